// Map objects over a geo-referenced picture: label files (the cities list
// and every ".dat" label file of the object library), track files drawn as
// lines or filled areas ("F<d>*.plt", "L<d>*.plt"), and the object text file
// of sections (STYLE, LINE, SYMBOL, NOTE) imported into one picture.
//
// Files are 8-bit text in the program's code page, fields separated by
// commas with double quotes around a field that holds one (ReadFields).
// Numbers are leading-number reads with "." as the decimal point; an empty
// field reads as 0. A record whose colour needs more than 32 bits or whose
// number cannot be read (no number at all, or one that fits no number), and
// a label whose latitude is beyond 90 or longitude beyond 360 degrees either
// way as the file gives it (no position, as in a track file), is passed
// over; the rest of the file is drawn and the file's first such line is
// reported (SkippedRecord), once per file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/decimalnumber.h"
#include "core/helpers.h"
#include "core/labelfile.h"
#include "draw/surface.h"
#include "picture/georef.h"

namespace picture {
class PictureTarget;
}

namespace render {

// A line of an overlay file that was passed over: the file and its line
// number (1 = the first line); tooLong for a line longer than the line
// reader takes (kMaxTextLineBytes), which ended the reading of the file;
// cut for a file whose reading stopped at its line cap, line then being the
// number of lines read.
struct SkippedRecord {
  std::string file;
  int32_t line = 0;
  bool tooLong = false;
  bool cut = false;
  bool operator==(const SkippedRecord&) const = default;
};
// The status-line text for a passed-over line:
// "Regel <n> van <file> overgeslagen (onleesbare waarde)" (SkippedLineText,
// core/helpers.h, which the city list says too), for a line too
// long LineTooLongText, for a file cut at its cap FileCutText (core/helpers.h).
std::string SkippedRecordText(const SkippedRecord& skipped);

// A number field: the leading number of the field; an empty (or blank) field
// is 0. Nothing when the field holds no number or one that is not finite
// (core/decimalnumber.h).
using ::ReadNumberField;
// A colour field of hex digits (either case), red in the lowest byte, is
// read by ReadHexValue (core/helpers.h): nothing when it needs more than 32
// bits.

// --- Label files ---------------------------------------------------------------

// The header text of label files; the header and the longitude sign follow
// the one rule of core/labelfile.h.
inline constexpr const char* kLabelHeader = labelfile::kHeader;
// The program's own cities list in the program folder.
inline constexpr const char* kCitiesFile = "cities.dat";
// The most lines a label or track file of the object library is read to
// (empty ones counted), here and in the object editor: a longer file is cut
// there and the cut is reported.
inline constexpr int32_t kObjectFileMaxLines = 32768;

// One record of a label file.
struct LabelRecord {
  int32_t line = 0;          // its line number
  int32_t colour = 0;        // cross and text, 24 bits
  float lat = 0, lon = 0;    // degrees, east positive
  std::string name;          // trimmed
  int16_t placement = 0;     // 0 below-right .. 4 centred; others act as 0
  std::string background;    // field 6 as it stands
};
struct LabelFileContent {
  std::vector<LabelRecord> records;
  int32_t badLine = 0;  // the first line passed over, 0 when none
  int32_t tooLongLine = 0;  // a line too long that ended the reading, 0 when none
  int32_t cutAfter = 0;  // lines read when more followed the line cap, 0 when none
};
// Reads a label file's bytes (Windows-1252) through the line reader, up to
// maxLines lines (empty ones counted), each of at most maxLineBytes bytes.
// The sixth field of the program's own cities list (ownList) is not read.
LabelFileContent DecodeLabelFile(std::string_view bytes, bool ownList = false,
                                 int32_t maxLines = kObjectFileMaxLines, size_t maxLineBytes = kMaxTextLineBytes);

// The font and box choice of label files.
struct LabelStyle {
  forms::Font font;
  bool transparent = true;  // no default box behind the names
};
// DrawFontName, DrawFontSize, DrawFontbold, DrawFontItalic, the language's
// character set and DrawTransparent.
LabelStyle LabelStyleFromGlobals();

// The file a label-file path names: a path whose first six characters are
// "cities" (any case) lies in the program folder; "cities.dat" there is the
// program's own cities list (ownList), whose sixth field never draws a box.
std::string ResolveLabelPath(const std::string& path, const std::string& programFolder, bool& ownList);

// Draws the records of a label file: a cross (not for placement 4) and the
// name in the record's colour, with its box, records outside the picture
// passed over. A missing or unreadable file draws nothing. The file is read
// line by line through the line reader and each record drawn as it is read,
// up to maxLines lines of at most maxLineBytes bytes. The result names a
// line too long that ended the reading, else the cut at maxLines when more
// lines followed, else the file's first passed-over line, if any.
std::optional<SkippedRecord> DrawLabelFile(picture::PictureTarget& pic, const std::string& path, bool ownList,
                                           const LabelStyle& style, int32_t maxLines = kObjectFileMaxLines,
                                           size_t maxLineBytes = kMaxTextLineBytes);
// The same for records already read.
void DrawLabelRecords(picture::PictureTarget& pic, const std::vector<LabelRecord>& records, bool ownList,
                      const LabelStyle& style);

// --- Object library --------------------------------------------------------------

// The folder of whole-degree tiles of a cell: "E005/N45/" for the cell whose
// west edge is 5 degrees east and south edge 45 degrees north; a longitude
// above 179 wraps back by 360, one below -180 forward.
std::string TileFolderName(int32_t lon, int32_t lat);
// The library folder named by ObjectDrive, ending with "/": any text but a
// single letter is a folder. A single letter (a drive of other systems, the
// setting's default "C") and an empty setting name none (""): the program's
// own "object" folder stands for them.
std::string ObjectDriveFolder(const std::string& objectDrive);
// The folders searched for a pattern without a folder, in order: the
// program's "object" folder, the ObjectDrive folder when it names one, then
// one tile folder per whole-degree cell the picture's corners cover, under
// "<root>/object/" (root: ObjectDrive without a trailing "object" folder, or
// the program folder when ObjectDrive names none), longitude outer, both
// ascending.
std::vector<std::string> ObjectFolders(const std::string& programFolder, const std::string& objectDrive,
                                       const picture::PicGeo& corners);

// What the object drawing reads besides the picture.
struct ObjectInputs {
  std::string programFolder;
  std::string objectDrive;
  LabelStyle labelStyle;
};
ObjectInputs ObjectInputsFromGlobals();

// What a drawing of object files passed over.
struct ObjectDrawResult {
  int32_t filesDrawn = 0;
  std::vector<SkippedRecord> skipped;
};

// Draws every file matching the pattern (wildcards, any letter case): label
// files (".dat") through DrawLabelFile, track files filled (filled) or as
// lines, with the line vertices marked (showPositions). A pattern with a
// folder searches that folder only and draws its first match. Stops when
// gBusy falls below 1.
ObjectDrawResult DrawObjects(picture::PictureTarget& pic, const std::string& pattern, bool filled,
                             bool showPositions, const ObjectInputs& in);

// One track file, read by the one track reader (core/trackfile.h): every
// point the file holds, whatever its count line says, drawn as lines, or as
// rings filled (a ring of at least three points); a third file-name
// character "m" (any case) ANDs the colour into the picture. False when its
// header does not qualify (a first line of one field, a style line with its
// width and colour; then nothing is drawn). Data lines without a position
// are passed over and the first is reported.
bool DrawTrackFile(picture::PictureTarget& pic, const std::string& path, bool filled, bool showPositions,
                   std::optional<SkippedRecord>& skipped);

// --- Object text file --------------------------------------------------------------

// What an import of an object text file did.
struct ImportResult {
  bool opened = false;
  // The blank line that ended the reading while further lines followed it,
  // 0 when the file ended otherwise.
  int32_t blankLine = 0;
  std::optional<SkippedRecord> skipped;
};
// The status-line text for an import that a blank line ended early:
// "Import van <file> gestopt bij de lege regel <n>; de regels erna zijn niet gelezen".
std::string BlankLineText(const std::string& file, int32_t line);

// The font of the texts of object text files: the small interface font.
forms::Font ImportTextFont();

// Draws the object text file: sections switched by "BEGIN STYLE",
// "BEGIN LINE", "BEGIN SYMBOL", "BEGIN NOTE" and "END" (any case, blanks
// around), data lines of the current section; a blank line ends it. Stops
// when gBusy falls below 1.
ImportResult ImportObjectText(picture::PictureTarget& pic, const std::string& path, const forms::Font& textFont);

}  // namespace render
