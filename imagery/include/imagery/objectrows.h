// The rows of the object editor's list: which rows are header rows, the rows
// a click on a map adds (putWaypoint), the rows the editor's fields rebuild,
// and the start folder of its file dialogs. The window (imagery/forms
// frmObject) keeps the rows in its list and calls these.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "imagery/objectfiles.h"

namespace imagery {

// A data row: at or after the first data row of the kind.
bool IsDataRow(ObjectKind kind, int index);

// The row a click on a map adds at latitude, longitude (degrees) over ground
// elevation__m:
// - a track point: FixNbr(lat), FixNbr(lon), 1 when newSeries else 0, and
//   the elevation as a whole number (halves to even), in metres or, when not
//   metric, in feet; without an elevation the track's "no altitude" (-777);
// - a label: the first label row (row 1) with its latitude and longitude
//   replaced, or "FF," lat "," lon "," ",0,-1" when there is none yet.
std::string WaypointRow(ObjectKind kind, const std::vector<std::string>& rows, float lat, float lon,
                        std::optional<float> elevation__m, bool newSeries, bool metric);
// Where the added row goes: directly after the last selected row when that
// is not the last row, otherwise at the end (lastSelected -1: none).
int WaypointIndex(int lastSelected, int rowCount);

// The track point row the fields give: lat clamped to -90..90, lon to
// -180..180, code to 0..1, altitude to -777..29999; code and altitude as
// plain decimal text with ".".
std::string TrackPointRow(double lat, double lon, double code, double altitude);
// The label row the fields give: colour in hex, FixNbr of lat and lon (each
// clamped), the trimmed text with every "," turned into ".", the position
// and the background in hex or "-1" (transparent).
std::string LabelRow(int32_t colour, double lat, double lon, const std::string& text, int position,
                     bool transparent, int32_t background);
// The track style row with a new colour or a new width (one digit 1..9);
// the row unchanged unless its first field is "0".
std::string StyleRowWithColour(const std::string& row, int32_t colour);
std::string StyleRowWithWidth(const std::string& row, int width);

// Field ranges of the editor (the text box turns red outside them).
inline constexpr double kLatMin = -90, kLatMax = 90;
inline constexpr double kLonMin = -180, kLonMax = 180;
inline constexpr double kCodeMin = 0, kCodeMax = 1;
inline constexpr double kAltitudeMin = -777, kAltitudeMax = 29999;
inline constexpr double kWidthMin = 1, kWidthMax = 9;
// Feet in a metre's place.
inline constexpr double kMetresPerFoot = 0.3048;

// The rows left after deleting the selected data rows (header rows stay,
// selected or not).
std::vector<std::string> WithoutSelectedRows(const std::vector<std::string>& rows,
                                             const std::vector<bool>& selected, ObjectKind kind);

// The next segment start after row index (code field 1), searched from the
// larger of the first data row and index + 1; -1 when there is none.
int NextSeriesRow(const std::vector<std::string>& rows, int index);

// The folder the editor's file dialogs start in, ending in "/": the object
// folder setting when it names an existing folder; a single letter (a drive
// of other systems) or an empty setting stands for the "object" folder of
// the program folder, as does a folder that does not exist.
std::string ObjectStartFolder(const std::string& objectDrive, const std::string& programFolder,
                              const std::function<bool(const std::string&)>& folderExists);

}  // namespace imagery
