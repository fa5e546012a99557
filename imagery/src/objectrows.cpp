/*
 * Builds and edits the comma-separated text rows of the object lists: waypoint or label rows for a
 * clicked position, and track-point and label rows with each value clamped to its range. It also
 * rewrites style rows with a new colour or width, removes selected data rows and finds the next
 * series start. FieldOfBox maps the edit boxes to row fields, which lets KeepUneditedFields put
 * back the original text of each field the user left unchanged. ObjectStartFolder chooses the
 * folder where object files are browsed first.
 */
#include "imagery/objectrows.h"

#include <algorithm>

#include "core/helpers.h"
#include "core/trackheader.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/objects.h"

namespace imagery {

namespace {

// Significant digits of the plain decimal text of a Double.
constexpr int kPlainDigits = 15;
// The label row a click makes while the list has no label: red, no text,
// position 0, no background.
constexpr const char* kFirstLabelColour = "FF";
constexpr const char* kFirstLabelTail = ",0,-1";
// The label row that serves as the template of new labels.
constexpr int kLabelTemplateRow = 1;

// Formats with 15 significant digits and "." as the decimal separator, whatever the locale.
std::string Plain(double v) { return vb::GeneralForm(v, kPlainDigits, '.', true); }

double Clamp(double v, double lo, double hi) { return MaxV(lo, MinV(hi, v)); }

std::string Hex(int32_t colour) { return helpers::HexText(static_cast<uint32_t>(colour)); }

}  // namespace

bool IsDataRow(ObjectKind kind, int index) { return index >= FirstDataRow(kind); }

std::string WaypointRow(ObjectKind kind, const std::vector<std::string>& rows, float lat, float lon,
                        std::optional<float> elevation__m, bool newSeries, bool metric) {
  const std::string position = FixNbr(lat) + "," + FixNbr(lon);
  if (kind == ObjectKind::Labels) {
    // A template needs at least two rows, because the label template is row 1.
    if (rows.size() > static_cast<size_t>(kLabelTemplateRow)) {
      // The template's colour, then the new position, then its text,
      // placement and background from its third "," on.
      const std::string& t = rows[kLabelTemplateRow];
      // For example, the template "FF00,52.1,4.3,Name,0,-1" gives "FF00," + position +
      // ",Name,0,-1". A template with fewer than three commas falls through to the default row.
      const size_t a = t.find(',');
      const size_t b = a == std::string::npos ? a : t.find(',', a + 1);
      const size_t c = b == std::string::npos ? b : t.find(',', b + 1);
      if (c != std::string::npos) return t.substr(0, a + 1) + position + t.substr(c);
    }
    // This yields "FF,lat,lon,,0,-1": the text field stays empty.
    return std::string(kFirstLabelColour) + "," + position + "," + kFirstLabelTail;
  }
  // Code 1 starts a new series. NextSeriesRow looks for this value in field 3.
  const std::string code = newSeries ? ",1," : ",0,";
  // With no elevation, the track's no-altitude value is written.
  if (!elevation__m) return position + code + Plain(kTrackNoAltitude);
  // Non-metric lists store feet. 100 m / kMetresPerFoot is about 328.08, which rounds half-even to
  // 328.
  const double altitude = metric ? static_cast<double>(*elevation__m) : *elevation__m / kMetresPerFoot;
  return position + code + Plain(vb::RoundHalfEven(altitude));
}

// A new point goes right after the last selected row. With no selection (negative) or the last row
// selected, it is appended. For example, (3, 10) gives 4 and (9, 10) gives 10.
int WaypointIndex(int lastSelected, int rowCount) {
  if (lastSelected >= 0 && lastSelected < rowCount - 1) return lastSelected + 1;
  return rowCount;
}

// Each value is clamped to its allowed range before it is formatted.
std::string TrackPointRow(double lat, double lon, double code, double altitude) {
  return CoordinateText(Clamp(lat, kLatMin, kLatMax)) + "," + CoordinateText(Clamp(lon, kLonMin, kLonMax)) + "," +
         Plain(Clamp(code, kCodeMin, kCodeMax)) + "," + Plain(Clamp(altitude, kAltitudeMin, kAltitudeMax));
}

std::string LabelRow(int32_t colour, double lat, double lon, const std::string& text, int position,
                     bool transparent, int32_t background) {
  // Trimming and turning commas into points keep the name from splitting the row into extra
  // fields.
  std::string name = str::Trim(text);
  CommaToPoint(name);
  // A transparent background is written as -1 instead of a colour.
  return Hex(colour) + "," + CoordinateText(Clamp(lat, kLatMin, kLatMax)) + "," +
         CoordinateText(Clamp(lon, kLonMin, kLonMax)) + "," + name + "," + std::to_string(position) + "," +
         (transparent ? std::string("-1") : Hex(background));
}

// Field numbers are 1-based and 0 means "no field". For labels, boxes 0 to 2 map to fields 2 to 4
// and the other boxes have no field. For other kinds, box k maps to field k+1.
int FieldOfBox(ObjectKind kind, int box) {
  if (box < 0 || box >= kFieldBoxes) return 0;
  if (kind == ObjectKind::Labels) return box < 3 ? box + 2 : 0;
  return box + 1;
}

std::string KeepUneditedFields(const std::string& rebuilt, ObjectKind kind, int index, const ShownRow& shown,
                               const FieldBoxTexts& boxes) {
  // Only the row whose values are shown in the boxes can be compared, so any other row is returned
  // as rebuilt.
  if (index < 0 || index != shown.index) return rebuilt;
  // Split as the rows hold them: "," separates the fields (a "," of a
  // quoted field was turned into "." on reading), quotes stay.
  std::vector<std::string> fields = SplitText(rebuilt, ",");
  const std::vector<std::string> before = SplitText(shown.row, ",");
  for (int box = 0; box < kFieldBoxes; ++box) {
    const size_t n = static_cast<size_t>(FieldOfBox(kind, box));
    if (n == 0 || n > fields.size() || n > before.size()) continue;
    // An unchanged box restores the field's original text, so reformatting, such as of
    // coordinates, never alters a field the user did not touch.
    if (boxes[static_cast<size_t>(box)] == shown.boxes[static_cast<size_t>(box)]) fields[n - 1] = before[n - 1];
  }
  std::string row;
  for (size_t i = 0; i < fields.size(); ++i) row += (i ? "," : "") + fields[i];
  return row;
}

std::string StyleRowWithColour(const std::string& row, int32_t colour) {
  // Only rows whose first field is "0" are changed. The rebuilt row keeps four fields and drops
  // any after them.
  if (GetField(row, 1) != "0") return row;
  return "0," + GetField(row, 2) + "," + std::to_string(colour) + "," + GetField(row, 4);
}

std::string StyleRowWithWidth(const std::string& row, int width) {
  // A width outside kWidthMin..kWidthMax leaves the row unchanged.
  if (GetField(row, 1) != "0" || width < kWidthMin || width > kWidthMax) return row;
  return "0," + std::to_string(width) + "," + GetField(row, 3) + "," + GetField(row, 4);
}

std::vector<std::string> WithoutSelectedRows(const std::vector<std::string>& rows,
                                             const std::vector<bool>& selected, ObjectKind kind) {
  std::vector<std::string> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    // Header rows are kept even when selected. Rows past the end of the selection vector are kept
    // too.
    const bool drop = IsDataRow(kind, static_cast<int>(i)) && i < selected.size() && selected[i];
    if (!drop) kept.push_back(rows[i]);
  }
  return kept;
}

int NextSeriesRow(const std::vector<std::string>& rows, int index) {
  // The search starts after index, but never before the first track data row. It returns -1 when
  // no later row starts a series.
  for (int i = std::max(kTrackFirstDataRow, index + 1); i < static_cast<int>(rows.size()); ++i)
    if (vb::Val(GetField(rows[static_cast<size_t>(i)], 3)) == 1) return i;
  return -1;
}

std::string ObjectStartFolder(const std::string& objectDrive, const std::string& programFolder,
                              const std::function<bool(const std::string&)>& folderExists) {
  const std::string folder = render::ObjectDriveFolder(objectDrive);
  // The program's "object" folder is used when the drive folder is empty, no existence check is
  // given, or the folder does not exist.
  if (!folder.empty() && folderExists && folderExists(folder)) return folder;
  return JoinPath(programFolder, "object") + "/";
}

}  // namespace imagery
