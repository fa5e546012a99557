/*
 * Reads track files: comma-separated text whose first lines form a header and whose later lines
 * each give latitude, longitude, a segment flag and a height. Reader opens a file or an in-memory
 * buffer and reads the header at once, which gives the height unit and factor. Each Next call then
 * hands out one data line, with a Point when the line has a position on the globe. Next also
 * returns Turn after a run of skipped lines, stops at a bound on data lines, and keeps counts of
 * empty lines, lines without a position and any line too long to read. Points drains the reader
 * into a vector.
 */
#include "core/trackfile.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/decimalnumber.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace trackfile {

namespace {

constexpr int16_t kSplitComma = 0;

// A latitude or longitude: a number, never an empty field.
std::optional<double> Coordinate(const std::string& field) {
  if (str::TrimAny(field, " \t").empty()) return std::nullopt;
  return ReadNumberField(field);
}

// A line is empty when it has no fields, or one field holding only spaces and tabs. A line of bare
// commas is not empty.
bool IsEmptyLine(const Line& line) {
  return line.fieldCount == 0 || (line.fieldCount == 1 && str::TrimAny(line.fields[0], " \t").empty());
}

}  // namespace

// Latitude within ±90 and longitude within ±kMostLongitude, with the ends included.
bool OnTheGlobe(double lat, double lon) { return std::fabs(lat) <= 90 && std::fabs(lon) <= kMostLongitude; }

std::optional<Point> PointOf(const std::vector<std::string>& fields, int16_t fieldCount, double factor) {
  // Needs at least two fields read and a fields vector of at least four entries, and both
  // coordinates must be numbers on the globe. A third field that is not a number, or is 0 or less,
  // leaves segmentStart false. The height is the fourth field scaled by the header's factor.
  if (fieldCount < 2 || fields.size() < 4) return std::nullopt;
  const std::optional<double> lat = Coordinate(fields[0]);
  const std::optional<double> lon = Coordinate(fields[1]);
  if (!lat || !lon || !OnTheGlobe(*lat, *lon)) return std::nullopt;
  Point p;
  p.lat = *lat;
  p.lon = *lon;
  p.segmentStart = ReadNumberField(fields[2]).value_or(0) > 0;
  p.height = TrackAltitude(fields[3], factor);
  return p;
}

bool Reader::Open(const std::string& path, int32_t maxDataLines) {
  // Only an ordinary file is opened. On failure, no header is read.
  if (!paths::IsOrdinaryFile(paths::ResolvePath(path)) || !OpenForRead(file_, path)) return false;
  maxDataLines_ = maxDataLines;
  ReadHeader();
  return true;
}

void Reader::OpenBuffer(std::string bytes, std::string name, int32_t maxDataLines) {
  // A buffer is decoded as code page 1252 and always opens.
  file_.OpenBuffer(std::move(bytes), TextFile::Decoding::Cp1252, std::move(name));
  maxDataLines_ = maxDataLines;
  ReadHeader();
}

void Reader::ReadHeader() {
  open_ = true;
  file_.SetRecordLineEnds(true);
  // All kHeaderLines lines are taken as the header whatever they hold, and each is numbered from
  // 1.
  for (int i = 0; i < kHeaderLines; ++i) {
    Line& h = header_[i];
    h.number = i + 1;
    h.fieldCount = ReadFields(file_, h.fields, kSplitComma);
  }
  // A line too long to read is no header line of the file's.
  const int64_t read = file_.LineNumber() - (file_.LineTooLong() ? 1 : 0);
  // headerLines_ counts the lines actually read, at most kHeaderLines.
  headerLines_ = static_cast<int>(std::min<int64_t>(read, kHeaderLines));
  // The height unit is the first field of line kTrackUnitLine, and every point's height is scaled
  // by the factor it gives.
  heightFactor_ = TrackHeightFactor(header_[kTrackUnitLine - 1].fields[0]);
  length_ = file_.Length();
  // A too-long line in the header is recorded at once. Next records a too-long line only when no
  // error was recorded before.
  if (file_.LineTooLong()) {
    passed_.error = file_.LineError();
    passed_.tooLongLine = static_cast<int32_t>(file_.LineNumber());
  }
}

bool Reader::IsTrack() const { return IsTrackFile(header_[0].fields[0], header_[kTrackUnitLine - 1].fields[0]); }

bool Reader::Feet() const { return TrackAltitudeInFeet(header_[kTrackUnitLine - 1].fields[0]); }

double Reader::HeightFactor() const { return heightFactor_; }

// Returns Line for each non-empty data line, and Turn after kTurnLines lines skipped in one call.
// It returns End at the end of the file, on a line too long to read, or at the data-line bound,
// and every call after End also returns End.
Step Reader::Next(Line& line) {
  if (!open_) return Step::End;
  for (int32_t looked = 0; !file_.AtEnd(); ++looked) {
    // Skipped lines are empty ones and those read past the bound. After a Turn, the next call
    // resumes where this one stopped.
    if (looked == kTurnLines) return Step::Turn;
    if (dataLines_ >= maxDataLines_) {
      // The bound: said only when a line that is not empty is left.
      rest_.fieldCount = ReadFields(file_, rest_.fields, kSplitComma);
      // Past the bound, empty lines are read and passed over. The first line with content, or a
      // too-long one, ends the read and records how many data lines were kept and where the cut
      // fell.
      if (file_.LineTooLong() || !IsEmptyLine(rest_)) {
        passed_.cutAfter = dataLines_;
        passed_.cutAtLine = static_cast<int32_t>(file_.LineNumber()) - 1;
        open_ = false;
        return Step::End;
      }
      continue;
    }
    line.fieldCount = ReadFields(file_, line.fields, kSplitComma);
    line.number = static_cast<int32_t>(file_.LineNumber());
    // The point is cleared before the checks, so a line that breaks off or is empty never keeps
    // the point of the line before it.
    line.point.reset();
    if (file_.LineTooLong()) break;
    if (IsEmptyLine(line)) {
      // The count stops at INT32_MAX rather than wrapping around.
      if (passed_.emptyLines < INT32_MAX) ++passed_.emptyLines;
      continue;
    }
    ++dataLines_;
    line.point = PointOf(line.fields, line.fieldCount, heightFactor_);
    // A data line without a usable position still counts toward the bound and is returned without
    // a point. The number of the first such line is kept.
    if (!line.point) {
      ++passed_.noPosition;
      if (passed_.firstNoPosition == 0) passed_.firstNoPosition = line.number;
    }
    return Step::Line;
  }
  if (file_.LineTooLong() && passed_.error.empty()) {
    passed_.error = file_.LineError();
    passed_.tooLongLine = static_cast<int32_t>(file_.LineNumber());
  }
  open_ = false;
  return Step::End;
}

double Reader::Fraction() const {
  // The share of the bytes read so far; an empty source counts as done.
  return length_ == 0 ? 1.0 : static_cast<double>(file_.Position()) / static_cast<double>(length_);
}

// Reads to End and keeps only lines with a position. Turn steps are passed over, so the whole file
// is read in one call.
std::vector<Point> Reader::Points() {
  std::vector<Point> points;
  Line line;
  for (Step step; (step = Next(line)) != Step::End;)
    if (step == Step::Line && line.point) points.push_back(*line.point);
  return points;
}

}  // namespace trackfile
