// The rows of the object editor's list: which rows are header rows, the rows
// a click on a map adds (putWaypoint), the rows the editor's fields rebuild,
// and the start folder of its file dialogs. The window (imagery/forms
// frmObject) keeps the rows in its list and calls these.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/trackfile.h"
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

// The track point row the fields give: lat clamped to kLatMin..kLatMax, lon
// to kLonMin..kLonMax, code to 0..1, altitude to -777..29999; lat and lon as
// CoordinateText, rounded from the value itself, not from its single
// precision copy (which beyond 256 degrees is too coarse for five decimals:
// 359.9 would become 359.89999); code and altitude as plain decimal text
// with ".".
std::string TrackPointRow(double lat, double lon, double code, double altitude);
// The label row the fields give: colour in hex, lat and lon (each clamped)
// as in TrackPointRow, the trimmed text with every "," turned into ".", the
// position and the background in hex or "-1" (transparent).
std::string LabelRow(int32_t colour, double lat, double lon, const std::string& text, int position,
                     bool transparent, int32_t background);

// The editor's text boxes of the selected row: latitude, longitude, and a
// track point's code and altitude or a label's text.
inline constexpr int kFieldBoxes = 4;
using FieldBoxTexts = std::array<std::string, kFieldBoxes>;
// The field of a row (counted from 1) that box `box` (0..3) edits; 0 for
// none (a label has no fourth box).
int FieldOfBox(ObjectKind kind, int box);
// The selected row as the editor showed it in its boxes: its index in the
// list (-1: none), its text, and the text each box was given for its field.
struct ShownRow {
  int index = -1;
  std::string row;
  FieldBoxTexts boxes;
};
// The row at index as the boxes rebuild it (`rebuilt`, by TrackPointRow or
// LabelRow), with every field whose box still holds the text it was given
// when the row was shown (`boxes`: their texts now) as the shown row has it.
// A box shows a coordinate as a number in single precision (a text that is
// no number as 0), which the rebuilt row writes again clamped to the field's
// range: a field the user did not edit keeps its text instead, and so its
// place (45.12 stays 45.12, 359.123456 is not rounded, a longitude of
// another form or an empty altitude stay as they are). `rebuilt` as it is
// when the shown row is not the one at index, and in the fields the shown
// row does not have.
std::string KeepUneditedFields(const std::string& rebuilt, ObjectKind kind, int index, const ShownRow& shown,
                               const FieldBoxTexts& boxes);
// The track style row with a new colour or a new width (one digit 1..9);
// the row unchanged unless its first field is "0".
std::string StyleRowWithColour(const std::string& row, int32_t colour);
std::string StyleRowWithWidth(const std::string& row, int width);

// Field ranges of the editor (the text box turns red outside them, and the
// row takes the bound). The longitude is that of every track reader
// (trackfile::OnTheGlobe): a track written east of 180 or 0..360 keeps its
// points.
inline constexpr double kLatMin = -90, kLatMax = 90;
inline constexpr double kLonMin = -trackfile::kMostLongitude, kLonMax = trackfile::kMostLongitude;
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
