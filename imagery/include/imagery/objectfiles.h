// The object editor's two files and its KML import: the track file (an
// OziExplorer track point file, ".plt") and the label file (".dat"), held as
// rows of text, one row per line, in the files' own forms; and the tuples of
// a KML file's "coordinates" elements read as a new track.
//
// Both files are 8-bit text in Windows-1252 with CR LF line ends, fields
// separated by "," without quoting, "." as the decimal point. The map drawing
// (render/objects.h) reads the same files; the label header is its
// kLabelHeader.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "network/kmlscan.h"
#include "render/objects.h"

namespace imagery {

// The kind of object in the editor (gObjectEdit2): 0 a track, 1 labels.
enum class ObjectKind : int16_t { Track = 0, Labels = 1 };

// The first data row of the list: six header rows in a track, one in a label
// set.
inline constexpr int kTrackFirstDataRow = 6;
inline constexpr int kLabelFirstDataRow = 1;
int FirstDataRow(ObjectKind kind);
// The style row of a track (width and colour) and its point-count row.
inline constexpr int kTrackStyleRow = 4;
inline constexpr int kTrackCountRow = 5;

// A file is read up to this many lines (empty ones counted): the cap the map
// drawing keeps for the same files.
inline constexpr int32_t kObjectFileMaxLines = render::kObjectFileMaxLines;

// The four fixed header lines of a new track file.
inline constexpr const char* kTrackHeaderLines[] = {"OziExplorer Track Point File Version 2.1", "WGS 84",
                                                    "Altitude is in metre", "Reserved 3"};
// The names proposed for a new track and a new label set.
inline constexpr const char* kNewTrackName = "L1X-line00.plt";
inline constexpr const char* kNewLabelName = "labels.dat";

// The coordinate text of both files: "-" for a negative value, at least one
// integer digit, ".", five decimals, rounded from the value as given.
std::string CoordinateText(double x);
// CoordinateText after the value has passed through single precision.
std::string FixNbr(float x);

// Field n (counted from 1) of a row, fields separated by ","; double quotes
// are left out, nothing is trimmed; "" when the row has no such field.
std::string GetField(std::string_view row, int n);

// The rows of a new track: the four header lines, the style row "0,1,0,"
// followed by the description (date and time of creation), and "0".
std::vector<std::string> NewTrackRows(const std::string& description);
// The rows of a new label set: the header "Kestavo Labels".
std::vector<std::string> NewLabelRows();

// --- Writing ---------------------------------------------------------------------

// The file's bytes for the rows: labels every row trimmed; a track its first
// five rows trimmed, then the number of point rows (rows from the seventh on)
// recomputed, then the point rows trimmed. Each line ends in CR LF; the text
// is converted to Windows-1252.
std::string EncodeObjectFile(const std::vector<std::string>& rows, ObjectKind kind);

// What a save did: on failure the message for the user; the old file stays.
struct ObjectSaveResult {
  bool ok = false;
  std::string error;
};
// Writes the rows to path through a temporary file that replaces the old
// file only when it is written whole.
ObjectSaveResult SaveObjectFile(const std::string& path, const std::vector<std::string>& rows, ObjectKind kind);

// --- Reading ---------------------------------------------------------------------

// A track or label file read as the editor's rows.
struct ObjectFileContent {
  bool opened = false;   // the file could be opened
  bool refused = false;  // a label file without its header line
  bool truncated = false;  // kObjectFileMaxLines lines were read and more followed (a track), or were read (labels)
  std::vector<std::string> rows;
  // The first data row (6 for a track; for labels the first row with more
  // than one field, -1 when there is none).
  int firstDataRow = -1;
  bool metric = true;  // a track's altitude unit: metres, else feet
  // A line longer than kMaxTextLineBytes ended the reading: the message
  // naming the file and the line (the rows before it are kept).
  std::string error;
};
// Reads a file's bytes: a track through the one track reader
// (core/trackfile.h: its line ends, a row for each of its header lines and
// for every data line it holds, empty lines passed over); each line split by
// ReadFields, at most 4 (track) or 6 (labels) fields kept, each trimmed, with
// every "," left in a quoted field turned into "." so the row keeps its
// fields; a label line of 3 to 5 fields completed to 6 (" ,0" for each
// missing field up to the fifth, " ,-1" for the sixth); label rows that are
// empty after trimming are left out. Label lines end as track lines do. A label file
// whose first non-blank line is no header (core/labelfile.h) is refused; the
// header line is never the first data row.
// A line longer than kMaxTextLineBytes ends the reading (error, naming the
// file as name).
ObjectFileContent DecodeObjectFile(std::string_view bytes, ObjectKind kind, std::string name = {});
// The same for a file, read line by line; opened is false when it cannot be
// read.
ObjectFileContent ReadObjectFile(const std::string& path, ObjectKind kind);
// The message of a file cut at the line limit, naming the limit and the file.
std::string TooManyLinesText(const std::string& path);

// --- KML import ------------------------------------------------------------------

// The terrain height at a point from the elevation sources, nothing where no
// source covers it.
using ElevationAt = std::function<std::optional<float>(double lat, double lon)>;
// SourceElevationAt of the configured elevation sources.
ElevationAt SourceElevation();

// The point rows of a KML file's "coordinates" elements, found by the
// program's one KML scanner (kml::Scanner: tags by their local name, with
// or without attributes, kml:coordinates counts; CDATA read as text;
// comments passed over) and split into tuples by its one tuple reader
// (kml::TupleReader: "5.1, 52.1", "x,y,z, x,y,z" and "5.1, 52.1, 0, 6.1, 52.2, 0"
// give each tuple). A tuple of longitude and latitude with or without an
// altitude makes the row latitude, longitude, code, altitude, the coordinate
// texts taken as they stand (lower-cased). The first point taken of each
// element has code 1, the others 0. A tuple at longitude and latitude 0, or
// off the globe (latitude beyond 90 or longitude beyond 180 degrees either
// way), is passed over. An altitude of 0 (or none) becomes the terrain height
// where a source covers the point (rounded to 0.01), else it stays ("0" when
// none was given). A tuple with a value longer than kKmlMaxValueChars
// characters is no tuple. At most kKmlMaxPoints points are taken: the points
// a track file holds when it is read back (kObjectFileMaxLines lines less the
// header rows).
std::vector<std::string> DecodeKmlCoordinates(std::string_view bytes, const ElevationAt& elevation);

inline constexpr size_t kKmlMaxPoints = static_cast<size_t>(kObjectFileMaxLines - kTrackFirstDataRow);
// The values of a tuple that are used: longitude, latitude, altitude.
inline constexpr size_t kKmlTupleValues = kml::kTupleValues;
// The longest coordinate value: more characters than any number written
// out needs (17 significant digits, sign, point and exponent, with room to
// spare); a longer value is no number.
inline constexpr size_t kKmlMaxValueChars = kml::kMaxValueChars;
// The pieces ReadKmlCoordinates reads a file in.
inline constexpr size_t kKmlReadChunkBytes = size_t{64} << 10;

// The decoding of DecodeKmlCoordinates fed piece by piece, so a file need not
// be held whole: the scanner and the tuple reader hold a bounded state, and
// once maxPoints points are taken the next point ends the reading
// (Truncated). What it holds is thus bounded by the point limit alone.
class KmlCoordinateReader {
 public:
  explicit KmlCoordinateReader(ElevationAt elevation, size_t maxPoints = kKmlMaxPoints);
  ~KmlCoordinateReader();
  KmlCoordinateReader(const KmlCoordinateReader&) = delete;
  KmlCoordinateReader& operator=(const KmlCoordinateReader&) = delete;
  // The next bytes; false once the reading has ended at the point limit.
  bool Feed(std::string_view bytes);
  bool Truncated() const { return truncated_; }
  // True while the text fed so far ends inside markup (a tag, a comment).
  bool EndedInTag() const;
  // Ends the text and hands over the rows.
  std::vector<std::string> Finish();

 private:
  struct Points;
  bool truncated_ = false;
  std::unique_ptr<Points> points_;
  std::unique_ptr<kml::Scanner> scanner_;
};

// A KML file read in pieces of chunkBytes through the reader above; the
// reading stops at the point limit maxPoints. The defaults are the
// program's; tests lower them.
struct KmlImport {
  bool opened = false;   // an ordinary file that could be opened
  bool truncated = false;  // more points followed the first maxPoints
  uint64_t bytesRead = 0;
  std::vector<std::string> rows;
  // For the user, when a file that is not empty and was not cut at the point
  // limit gave no point (KmlZippedText for a zip archive, else
  // KmlNoPointsText) or ended inside a tag (KmlCutShortText); the rows read
  // stay.
  std::string error;
};
KmlImport ReadKmlCoordinates(const std::string& path, const ElevationAt& elevation,
                             size_t maxPoints = kKmlMaxPoints, size_t chunkBytes = kKmlReadChunkBytes);
// "Bestand te lang: alleen de eerste <kKmlMaxPoints> punten zijn gelezen: <path>".
std::string KmlTooManyPointsText(const std::string& path);
// "<path> is een gecomprimeerd bestand (zip, zoals KMZ); ...".
std::string KmlZippedText(const std::string& path);
// "Het bestand <path> eindigt binnen een tag; het laatste deel is niet gelezen".
std::string KmlCutShortText(const std::string& path);
// "Geen punten gevonden in <path>".
std::string KmlNoPointsText(const std::string& path);
// The track name of an imported KML file: its path with the last three
// characters replaced by "plt".
std::string KmlTrackPath(const std::string& kmlPath);

}  // namespace imagery
