// Where the radio link window's export goes: the destinations of the export
// dialog, the number of profile points it asks for, the file name offered for
// the next export, the file type of each destination and the program that
// opens the written file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The destinations of the export dialog, as it hands them back in gBusy.
inline constexpr int16_t kExportCancelled = 0;
inline constexpr int16_t kExportPathViewer = 1;  // path-profile text file, the path viewer
inline constexpr int16_t kExportTextEditor = 2;  // path-profile text file, a text editor
inline constexpr int16_t kExportGlobe = 3;       // KML document, the desktop's opener

// The profile points of the dialog's own setting: the leading number of the
// text (always with a point as decimal separator), held to 3 .. 2000 and
// rounded to a whole number, halves to even. A text without a leading number
// gives 3.
int16_t ProfileLimitFromText(std::string_view text);

// "profile<k>.txt" in the folder (given with its closing separator) for the
// smallest k = 0, 1, 2, ... such that the folder holds no file
// "profile<k>.<anything>" (letter case ignored).
std::string NextFreeProfileName(const std::string& folder);
// The file name offered for an export: NextFreeProfileName in the folder of
// gCovFile when there is one; else the setting "profile" (default
// "profile.txt" in the program folder).
std::string OfferedProfileName();

// The save dialog's filter description (translated) and the extension
// ("kml" for the globe, "txt" otherwise) of a destination.
struct ExportFileType {
  std::string description;
  std::string extension;
};
ExportFileType ExportFileTypeFor(int16_t destination);
// The name with its last three characters replaced by the extension (so
// "x.html" becomes "x.htxt"); nothing when the name is shorter than three.
std::optional<std::string> WithExportExtension(const std::string& name, const std::string& extension);

// Opens the written file: the path viewer of this installation with the
// path as its one argument for kExportPathViewer (not waited for); the
// desktop's opener for kExportTextEditor and kExportGlobe (StartOpening, not
// waited for either). False when the destination is none of these or the
// program does not start; an opener that fails later says so itself.
bool OpenExportedFile(int16_t destination, const std::string& path);
