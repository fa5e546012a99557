#include "analysis/routefile.h"

#include <cmath>

#include "core/decimalnumber.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/trackheader.h"
#include "live/nmea.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace analysis {

namespace {

constexpr size_t kRouteFields = 10;
constexpr int16_t kSplitComma = 0;
constexpr int16_t kSplitTab = 1;

// The first comma field of a line is empty (as ReadFields splits it): the
// line after a route's last.
bool FirstFieldEmpty(const std::string& raw) {
  if (raw.empty()) return true;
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
  return line;
}

}  // namespace

std::string RouteTooLongText() {
  return "De route heeft meer dan " + std::to_string(kMaxRoutePoints) +
         " punten nodig; verklein de stap of de route.";
}

RouteFile ReadRouteFile(const std::string& path) {
  RouteFile out;
  TextFile file;
  if (!OpenForRead(file, path)) return out;
  out.found = true;
  // A log whose line ends are CR alone (as some receivers and older
  // recorders write it) is read line by line as the GPS log replay reads it.
  file.ChooseLineEnds();
  std::vector<std::string> f(kRouteFields);
  // A track by its first line or, whatever that names, by the altitude unit
  // on its third (another producer's tracks of the same layout).
  std::string first, unit;
  for (int i = 1; i < kTrackFirstDataLine; ++i) {
    ReadFields(file, f, kSplitComma);
    if (i == 1) first = f[0];
    if (i == kTrackUnitLine) unit = f[0];
  }
  if (IsTrackFile(first, unit)) {
    out.kind = RouteKind::Ozi;
    out.heightFactor = TrackHeightFactor(unit);
    // The count line is not used: the data lines are read up to the first
    // empty one or the end, as the text lines are counted.
    const uint64_t data = file.Position();
    int32_t count = 0;
    while (ReadFields(file, f, kSplitComma) > 0 && !f[0].empty() && count <= kMaxRouteLines) ++count;
    out.lineCount = count;
    file.Seek(data);
  } else {
    // The lines up to the first whose first field is empty, each read once
    // as it stands: the kind is that of the first RMC or GGA sentence among
    // them, found as the GPS reader finds it (from its "$", in either case).
    file.Seek(0);
    int32_t count = 0;
    bool kindSet = false;
    std::string raw;
    while (ReadTextLine(file, raw) && !FirstFieldEmpty(raw) && count <= kMaxRouteLines) {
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
  for (int32_t i = 1; i <= out.lineCount; ++i) {
    int16_t n = 0;
    if (nmea) {
      // An NMEA line goes whole to the GPS reader.
      if (!ReadTextLine(file, raw) || FirstFieldEmpty(raw)) break;
    } else {
      n = ReadFields(file, f, mode);
      if (f[0].empty()) break;
    }
    RouteLine line;
    // A line without the fields of a position (no longitude) gives none.
    const bool positionFields = n >= 2;
    switch (out.kind) {
      case RouteKind::Text:
        // The route data table writes its numbers in the user's format.
        if (!positionFields) break;
        line.hasPosition = true;
        line.lat = static_cast<float>(PointOrCommaNumber(f[0]));
        line.lon = static_cast<float>(PointOrCommaNumber(f[1]));
        line.hasHeight = !str::Trim(f[2]).empty();
        line.height = line.hasHeight ? static_cast<float>(PointOrCommaNumber(f[2])) : 0.0f;
        break;
      case RouteKind::Ozi: {
        if (!positionFields) break;
        line.hasPosition = true;
        line.lat = static_cast<float>(vb::Val(f[0]));
        line.lon = static_cast<float>(vb::Val(f[1]));
        line.brk = vb::Val(f[2]) > 0;
        const std::optional<double> altitude = TrackAltitude(f[3], out.heightFactor);
        line.hasHeight = altitude.has_value();
        line.height = static_cast<float>(altitude.value_or(0));
        break;
      }
      case RouteKind::NmeaRmc:
      case RouteKind::NmeaGga:
        line = NmeaLine(raw, out.kind == RouteKind::NmeaGga);
        break;
    }
    if (line.hasPosition && !(std::isfinite(line.lat) && std::isfinite(line.lon) && std::isfinite(line.height))) {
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
  const double dx = (lon2 - lon1) * std::cos((lat1 + lat2) * 0.5 * kRouteDegToRad) * kRouteDegToRad * kRouteEarthKm;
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
    if (havePrev && q.lat == prev.lat && q.lon == prev.lon && q.height == prev.height &&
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
        const double latQ = q.lat, lonQ = q.lon, hQ = q.height;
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
