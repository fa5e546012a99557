#include "analysis/routefile.h"

#include <cfloat>
#include <cmath>
#include <limits>

#include "core/decimalnumber.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "core/trackheader.h"
#include "live/nmea.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace analysis {

namespace {

constexpr size_t kRouteFields = 10;
constexpr int16_t kSplitComma = 0;
constexpr int16_t kSplitTab = 1;

// The line after the last of a route other than a track, the one rule of
// both the counting and the reading of its lines: an empty line, that is
// one of nothing but blanks, TABs and CRs (as a spreadsheet writes an empty
// row, and as LinesAfter counts the lines left), or one whose first comma
// field is empty (as ReadFields splits it).
bool EndsRoute(const std::string& raw) {
  if (raw.find_first_not_of(" \t\r") == std::string::npos) return true;
  if (raw[0] != ',' && raw[0] != '"') return false;
  std::vector<std::string> first(1);
  TextFile one;
  one.OpenBuffer(raw);
  ReadFields(one, first, kSplitComma);
  return first[0].empty();
}

// The position of an NMEA line as read, by the GPS reader's rules: its
// sentence from its "$", only the chosen type of any talker, a checksum it
// carries matching, with a fix and its position fields whole.
RouteLine NmeaLine(std::string_view raw, bool gga) {
  RouteLine line;
  const std::string_view sentence = live::NmeaSentenceOf(raw);
  if (!live::NmeaChecksumSound(sentence)) return line;
  const live::NmeaFix fix = live::ReadNmeaFix(sentence.substr(0, sentence.find('*')), gga);
  if (!fix.valid) return line;
  line.hasPosition = true;
  line.lat = fix.lat;
  line.lon = fix.lon;
  // The log gives no height of the route: the mobile stands on the terrain.
  line.hasHeight = false;
  return line;
}

// A number of the route data table, written in the user's number format: a
// field that holds no number (a station's name, a column head) gives none.
std::optional<double> TableNumber(const std::string& field) {
  if (str::TrimAny(field, " \t").empty()) return std::nullopt;
  std::string s = field;
  CommaToPoint(s);
  return ReadNumberField(s);
}

// The lines that are not empty after line `line` of a route file read as
// its lines are counted: the lines an empty line leaves unread, every one
// of them, a line too long to read among them.
int32_t LinesAfter(const std::string& path, int32_t line) {
  TextFile file;
  if (!OpenForRead(file, path)) return 0;
  file.ChooseLineEnds();
  std::string raw;
  for (int32_t i = 0; i < line && ReadTextLine(file, raw); ++i) {
  }
  // Byte by byte from here, so that no line is too long to count: a line
  // ends at an LF (or at a CR where CRs end the file's lines), and one of
  // nothing but spaces, TABs and CRs is empty, as the line reader has it.
  int32_t left = 0;
  bool filled = false;
  for (int c; (c = file.ReadByte()) >= 0;) {
    if (c == '\n' || (c == '\r' && file.LoneCrEndsLine())) {
      left += filled ? 1 : 0;
      filled = false;
    } else if (c != '\r' && c != ' ' && c != '\t') {
      filled = true;
    }
  }
  return left + (filled ? 1 : 0);
}

// A number of a text route as the float a route line keeps it in: beyond
// what a float holds it is no finite number, and so no position.
float AsFloat(double v) {
  return std::fabs(v) <= FLT_MAX ? static_cast<float>(v) : std::numeric_limits<float>::infinity();
}

// A track, by the one track reader: every data line the file holds, up to
// the route's bound.
void ReadTrackLines(trackfile::Reader& track, RouteFile& out, const std::function<bool()>& stop) {
  out.kind = RouteKind::Ozi;
  out.heightFactor = track.HeightFactor();
  trackfile::Line l;
  for (trackfile::Step step; (step = track.Next(l)) != trackfile::Step::End;) {
    if (step == trackfile::Step::Turn) {
      // A long run of empty lines: the caller may stop the reading here.
      if (stop && stop()) {
        out.stopped = true;
        out.lines.clear();
        break;
      }
      continue;
    }
    RouteLine line;
    if (l.point) {
      line.hasPosition = true;
      line.lat = static_cast<float>(l.point->lat);
      line.lon = static_cast<float>(l.point->lon);
      line.brk = l.point->segmentStart;
      line.hasHeight = l.point->height.has_value();
      line.height = static_cast<float>(l.point->height.value_or(0));
    }
    out.lines.push_back(line);
  }
  const trackfile::Passed& passed = track.passed();
  out.noPosition = passed.noPosition;
  out.cutAtLine = passed.cutAtLine;
  out.error = passed.error;
  if (!out.error.empty()) out.lines.clear();
  out.lineCount = static_cast<int32_t>(out.lines.size());
  out.countValid = out.lineCount >= 1 && out.lineCount <= kMaxRouteLines;
}

}  // namespace

std::string RouteTooLongText() {
  return "De route heeft meer dan " + std::to_string(kMaxRoutePoints) +
         " punten nodig; verklein de stap of de route.";
}

RouteFile ReadRouteFile(const std::string& path, const std::function<bool()>& stop) {
  RouteFile out;
  trackfile::Reader track;
  if (!track.Open(path, kMaxRouteLines)) return out;
  out.found = true;
  if (track.IsTrack()) {
    ReadTrackLines(track, out, stop);
    return out;
  }
  TextFile file;
  if (!OpenForRead(file, path)) return out;
  // A log whose line ends are CR alone (as some receivers and older
  // recorders write it) is read line by line as the GPS log replay reads it.
  file.ChooseLineEnds();
  std::vector<std::string> f(kRouteFields);
  {
    // The lines up to the first whose first field is empty, each read once
    // as it stands: the kind is that of the first RMC or GGA sentence among
    // them, found as the GPS reader finds it (from its "$", in either case).
    int32_t count = 0;
    bool kindSet = false;
    std::string raw;
    bool emptyLine = false;
    while (ReadTextLine(file, raw) && !(emptyLine = EndsRoute(raw))) {
      // The route's bound: the lines before it are the route, the rest is
      // said to be left.
      if (count == kMaxRouteLines) {
        out.cutAtLine = count;
        break;
      }
      ++count;
      const std::string type = kindSet ? std::string() : live::NmeaSentenceType(live::NmeaSentenceOf(raw));
      if (type == "RMC") {
        out.kind = RouteKind::NmeaRmc;
        kindSet = true;
      } else if (type == "GGA") {
        out.kind = RouteKind::NmeaGga;
        kindSet = true;
      }
    }
    out.lineCount = count;
    if (emptyLine) {
      out.emptyLine = static_cast<int32_t>(file.LineNumber());
      out.linesAfterEmpty = LinesAfter(path, out.emptyLine);
      if (out.linesAfterEmpty == 0) out.emptyLine = 0;
    }
    file.Seek(0);
  }
  if (file.LineTooLong()) {
    out.error = file.LineError();
    return out;
  }
  out.countValid = out.lineCount >= 1 && out.lineCount <= kMaxRouteLines;
  if (!out.countValid) return out;

  const int16_t mode = out.kind == RouteKind::Text ? kSplitTab : kSplitComma;
  const bool nmea = out.kind == RouteKind::NmeaRmc || out.kind == RouteKind::NmeaGga;
  const std::string nmeaType = out.kind == RouteKind::NmeaGga ? "GGA" : "RMC";
  std::string raw;
  // The lines counted, read again as they were counted: the route ends where
  // the count found its end (EndsRoute), and nowhere else. A text line whose
  // first field alone is empty is a line without a position.
  for (int32_t i = 1; i <= out.lineCount; ++i) {
    int16_t n = 0;
    if (nmea) {
      // An NMEA line goes whole to the GPS reader.
      if (!ReadTextLine(file, raw)) break;
    } else {
      n = ReadFields(file, f, mode);
    }
    RouteLine line;
    if (nmea) {
      line = NmeaLine(raw, out.kind == RouteKind::NmeaGga);
    } else if (n >= 2) {
      // The route data table writes its numbers in the user's format; a
      // line without the fields of a position (no longitude), or whose first
      // two fields are no numbers (the table's head and count lines among
      // them), gives none.
      const std::optional<double> lat = TableNumber(f[0]), lon = TableNumber(f[1]);
      if (lat && lon) {
        line.hasPosition = true;
        line.lat = AsFloat(*lat);
        line.lon = AsFloat(*lon);
        const std::optional<double> height = TableNumber(f[2]);
        line.hasHeight = height.has_value();
        line.height = AsFloat(height.value_or(0));
      }
    }
    // A position no place on Earth has is none.
    if (line.hasPosition && !(std::isfinite(line.lat) && std::isfinite(line.lon) && std::isfinite(line.height) &&
                              trackfile::OnTheGlobe(line.lat, line.lon))) {
      line = RouteLine{};
    }
    // Sentences of other types in an NMEA log are no lines of the route.
    if (!line.hasPosition && (!nmea || live::NmeaSentenceType(live::NmeaSentenceOf(raw)) == nmeaType ||
                              live::NmeaSentenceOf(raw).empty()))
      ++out.noPosition;
    out.lines.push_back(line);
  }
  if (file.LineTooLong()) {
    out.error = file.LineError();
    out.lines.clear();
  }
  return out;
}

double RouteDistance3D(double lat1, double lon1, double h1, double lat2, double lon2, double h2) {
  const double dh = (h2 - h1) * 0.001;
  // The leg goes the short way round, however its ends are written.
  const double dx = lonrule::LongitudeStep(lon1, lon2) * std::cos((lat1 + lat2) * 0.5 * kRouteDegToRad) *
                    kRouteDegToRad * kRouteEarthKm;
  const double dy = (lat2 - lat1) * kRouteDegToRad * kRouteEarthKm;
  return std::sqrt(dh * dh + dx * dx + dy * dy);
}

RoutePoints ResampleRoute(const std::vector<RouteLine>& lines, double maxStep,
                          const std::function<bool(float lon, float lat)>& inside, int32_t maxPoints,
                          const std::function<bool()>& stop) {
  RoutePoints pts;
  // The route's end: the last line that gives a position away from 0, 0.
  int64_t lastLine = -1;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].hasPosition && !(lines[i].lat == 0 && lines[i].lon == 0)) lastLine = static_cast<int64_t>(i);
  }
  bool havePrev = false;
  RouteLine prev;
  bool insideFlag = false;
  int32_t lastSamples = 0;
  auto append = [&](float lat, float lon, float h, bool segStart, bool hasHeight) {
    if (pts.size() >= maxPoints) {
      pts.tooMany = true;
      return false;
    }
    pts.lat.push_back(lat);
    pts.lon.push_back(lon);
    pts.fileHeight.push_back(hasHeight ? h : 0.0f);
    pts.hasHeight.push_back(hasHeight ? 1 : 0);
    pts.segStart.push_back(segStart ? 1 : 0);
    return true;
  };
  const double step = maxStep > 0 ? maxStep : 1;
  for (size_t i = 0; i < lines.size() && !pts.tooMany; ++i) {
    if (stop && stop()) {
      pts.stopped = true;
      break;
    }
    const RouteLine& q = lines[i];
    pts.insideAfterLine.push_back(insideFlag ? 1 : 0);
    if (!q.hasPosition) continue;
    if (q.lat == 0 && q.lon == 0) continue;
    if (havePrev && q.lat == prev.lat && lonrule::LongitudeStep(prev.lon, q.lon) == 0 && q.height == prev.height &&
        q.hasHeight == prev.hasHeight)
      continue;
    if (havePrev) {
      if (q.brk) {
        if (inside(prev.lon, prev.lat) && pts.size() > 1 && lastSamples != -1) {
          if (!append(prev.lat, prev.lon, prev.height, false, prev.hasHeight)) break;
          lastSamples = -1;
        }
        insideFlag = false;
      } else {
        // A height between two points only where both have one; a point
        // without one (on the terrain) passes that on to its own samples.
        const bool bothHeights = prev.hasHeight && q.hasHeight;
        const double latP = prev.lat, lonP = prev.lon, hP = prev.height;
        // The leg goes the short way round: its end taken as the copy within
        // 180 degrees of its start (a track across 180 written -180 .. 180,
        // one across Greenwich written 0 .. 360), so its samples lie on it.
        const double latQ = q.lat, lonQ = lonrule::LongitudeNear(q.lon, lonP), hQ = q.height;
        double d = std::sqrt(std::pow((lonQ - lonP) * std::cos((latQ + latP) / 2 * kRouteDegToRad), 2) +
                             std::pow(latQ - latP, 2)) *
                   kRouteDegToRad * kRouteEarthKm * 1000 / step;
        const double whole = std::floor(d);
        const int64_t l = whole > maxPoints ? static_cast<int64_t>(maxPoints) + 1 : static_cast<int64_t>(whole);
        lastSamples = static_cast<int32_t>(std::min<int64_t>(l, INT32_MAX));
        d = std::max(1.0, d);
        const bool last = static_cast<int64_t>(i) == lastLine;
        for (int64_t s = 0; s <= l + (last ? 1 : 0); ++s) {
          // The extra sample of the last stretch is the route's end itself,
          // taken once: not again when the last whole step reached it.
          if (s > l && static_cast<double>(l) >= d) break;
          const double t = s > l ? 1.0 : static_cast<double>(s) / d;
          const float lat = static_cast<float>(latP + (latQ - latP) * t);
          const float lon = static_cast<float>(lonP + (lonQ - lonP) * t);
          const float h = static_cast<float>(hP + (hQ - hP) * t);
          const bool hasHeight = bothHeights || (t == 0 && prev.hasHeight) || (t == 1 && q.hasHeight);
          if (inside(lon, lat)) {
            if (!append(lat, lon, h, !insideFlag, hasHeight)) break;
            insideFlag = true;
          } else {
            insideFlag = false;
          }
        }
      }
    }
    prev = q;
    havePrev = true;
    pts.insideAfterLine.back() = insideFlag ? 1 : 0;
  }
  return pts;
}

}  // namespace analysis
