/*
 * Computes the radio link from a centre station to a mobile unit placed at each position of a
 * route file, and writes the result as a tab-separated table or as a KML document. Run builds a
 * RouteRun whose Go reads the file and sets the global link state, then makes two passes. The
 * first pass resamples the route and, for an output run, writes one row per file line. The second
 * computes the link at every resampled point into the RouteResult arrays and writes KML
 * placemarks. LinkAt moves the mobile unit's global record, and MobilePositionGuard and
 * RoutePointLinkGuard put back the global state they change; WriteClose writes the document built
 * in memory in one go.
 */
#include "analysis/route.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/helpers.h"
#include "core/longitude.h"
#include "core/pixels.h"
#include "core/text.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"

namespace analysis {

namespace {

constexpr const char* kCrLf = "\r\n";
// The style, the opening of the coordinates and the close are shared by every KML line segment:
// WriteHead opens the first, WriteRow closes and reopens one at each break, and Go or WriteClose
// closes the last.
constexpr const char* kSegmentStyle = "<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle></Style>";
constexpr const char* kSegmentCoords = "<LineString><altitudeMode>absolute</altitudeMode><coordinates>";
constexpr const char* kSegmentEnd = "</coordinates></LineString></Placemark>";

// The length of a leg in km: in three dimensions where both ends have a
// height of the file, along the ground where one has none; the short way
// round (RouteDistance3D).
double LegKm(double lat1, double lon1, double h1, bool has1, double lat2, double lon2, double h2, bool has2) {
  // A height is used only when both ends have one; otherwise both count as 0, so a leg from a
  // point with a height to one without is measured at ground level.
  const bool both = has1 && has2;
  return RouteDistance3D(lat1, lon1, both ? h1 : 0, lat2, lon2, both ? h2 : 0);
}

// The terrain's height at a point: from the elevation sources when the
// profiles run along the great circle over them, else from the map grid;
// nothing where neither has one.
std::optional<float> TerrainHeightAt(float lat, float lon, bool sources) {
  float h = 0;
  // SourceElevationAt reports success by a non-negative return and ElevationAt by true; the two
  // take latitude and longitude in opposite order.
  const bool found = sources ? SourceElevationAt(lat, lon, h) >= 0 : ElevationAt(lon, lat, h);
  if (!found) return std::nullopt;
  return h;
}

// A KML coordinate of a route position: its longitude written within
// -180 .. 180, as KML asks, whichever copy of it the route file gave (180.10
// is written -179.9, 359.9 as -0.1).
std::string RouteKmlCoord(double lon, double lat, double alt) {
  return KmlCoord(lonrule::LongitudeWithin180(lon), lat, alt);
}

// A KML coordinate whose altitude nobody gave: longitude and latitude alone.
std::string KmlCoordWithoutAltitude(double lon, double lat) {
  // The coordinate is built with altitude 0, and the text from its last comma on is erased, which
  // drops the altitude field; a space is then appended.
  std::string c = RouteKmlCoord(lon, lat, 0);
  c.erase(c.rfind(','));
  return c + " ";
}

// Puts the mobile unit back where it stood, however the run ends.
class MobilePositionGuard {
 public:
  // Only longitude and latitude are saved, because those are what LinkAt changes; the elevation is
  // left alone.
  explicit MobilePositionGuard(int16_t unit) : unit_(unit), lon_(gUnits(unit).lon), lat_(gUnits(unit).lat) {}
  ~MobilePositionGuard() {
    gUnits(unit_).lon = lon_;
    gUnits(unit_).lat = lat_;
  }
  // Copying is deleted so that the saved position is put back by exactly one destructor.
  MobilePositionGuard(const MobilePositionGuard&) = delete;
  MobilePositionGuard& operator=(const MobilePositionGuard&) = delete;

 private:
  int16_t unit_;
  float lon_, lat_;
};

// The link at one position of the mobile unit.
struct PointLink {
  bool profile = false;
  double signal = 0;
  double distance = 0;
  double azimuth = 0;
  double elevAngle = 0;
  double urban = 0;
  double forest = 0;
  // Set to 1 where the path loss reported a nonzero LosFlag, else 0.
  uint8_t los = 0;
  double groundHeight = 0;  // the mobile's ground: the last profile height, else the terrain's
  bool groundKnown = false; // false where neither the profile nor the terrain gave one
  bool failed = false;      // the propagation call failed
};

// Holds one run's inputs, the drawing target, the result and the output text being built; Go is
// the entry, and the state fields start at their initial values only when the object is made.
class RouteRun {
 public:
  RouteRun(const RouteInputs& in, picture::PictureTarget& target) : in_(in), target_(target) {}
  RouteResult Go();

 private:
  // Polls the caller's stop callback when one is given; once it has asked to stop, stopped_ stays
  // true even if later polls return false.
  bool Stop() {
    if (in_.stopRequested && in_.stopRequested()) stopped_ = true;
    return stopped_;
  }
  PointLink LinkAt(float lat, float lon, float hf, bool hasHeight);
  void WriteHead(const RouteFile& file);
  void WriteRow(const RouteLine& line, const PointLink& link, double odometer, bool firstRow);
  void WritePlacemark(int32_t i, bool heightKnown);
  void WriteClose();

  const RouteInputs& in_;
  picture::PictureTarget& target_;
  RouteResult r_;
  bool stopped_ = false;
  bool kml_ = false;
  bool output_ = false;
  // True between the opening Placemark of a KML LineString and its close; segment_ is the number
  // of the last segment opened.
  bool segmentOpen_ = false;
  int32_t segment_ = 0;
  std::string out_;  // the document, written whole at the end
  // The pattern slot returned by LoadAntennaPattern, passed to every AntennaGain call.
  int16_t slot_ = 0;
  // The nominal gain that Go picks by direction; each point's signal is built on it.
  double gain_ = 0;
  // Added to every KML altitude, so that coordinates stand at antenna height.
  float mobileAntenna_ = 0;
};

PointLink RouteRun::LinkAt(float lat, float lon, float hf, bool hasHeight) {
  // A point without a height of its own stands on the terrain.
  const bool fileHeight = in_.useFileHeight && hasHeight;
  PointLink p;
  UnitRecord& mobile = gUnits(in_.mobile);
  const UnitRecord& centre = gUnits(in_.centre);
  mobile.lon = lon;
  mobile.lat = lat;
  int32_t n = 0;
  // The great-circle extraction leaves its point count in gProfile[1], which is zeroed first; n is
  // read only on success, so a failed extraction leaves n at 0. The grid path returns the count
  // directly.
  if (in_.greatCircle) {
    gProfile[1] = 0;
    if (ExtractGreatCircleProfile(centre.lat, centre.lon, centre.elev + UnitAntennaHeight(in_.net, in_.centre),
                                  mobile.lat, mobile.lon, mobile.elev + UnitAntennaHeight(in_.net, in_.mobile), 0,
                                  0))
      n = vb::CInt(gProfile[1]);
  } else {
    n = ExtractGridProfile(in_.centre, in_.mobile);
  }
  // A negative count, or one whose last height index n + 3 would reach kProfileSize, counts as no
  // profile.
  if (n < 0 || n + 3 >= kProfileSize) n = 0;
  gProfile[3] = centre.elev;
  // With a height from the file, the mobile end of the profile is set to that height instead of
  // the extracted one.
  if (fileHeight) gProfile[n + 3] = hf;
  p.distance = gLinkDistance;
  // The ground is the last profile height (the file's, where it was just set), or the file height
  // itself when there is no profile.
  if (n > 0 || fileHeight) {
    p.groundHeight = n > 0 ? gProfile[n + 3] : hf;
    p.groundKnown = true;
  } else if (const std::optional<float> terrain = TerrainHeightAt(lat, lon, in_.greatCircle)) {
    // Too near the centre for a profile (or off the grid's profiles): the
    // terrain's own height there.
    p.groundHeight = *terrain;
    p.groundKnown = true;
  }
  // Without a profile no path loss is computed and the signal fields stay 0.
  if (n < 1) return p;
  p.profile = true;
  // The elevation angle is stored in the global gElevAngleAB before the path loss call and is read
  // back for the antenna gain and the result.
  gElevAngleAB = ProfileElevationAngle(static_cast<int16_t>(n), 0);
  const PathLossResult loss = CalcPathLoss(in_.net, 1);
  // A failed call marks the point and keeps only the run's first failure text, taking the message
  // when it has one and the error otherwise; the point's values are still filled in.
  if (loss.failed) {
    p.failed = true;
    if (r_.failure.empty()) r_.failure = loss.message.text.empty() ? loss.error : loss.message.text;
  }
  const double pattern = AntennaGain(static_cast<float>(gAzimuthAB), static_cast<float>(gElevAngleAB),
                                     in_.antAzimuth, in_.antTilt, slot_);
  // Relative signal in dB is the nominal gain plus the pattern gain toward the mobile, minus the
  // total loss: gain 30, pattern -3 and loss 120 give -93.
  p.signal = gain_ + pattern - gLink.LossTotal;
  p.azimuth = gAzimuthAB;
  p.elevAngle = gElevAngleAB;
  p.urban = gLink.Urban;
  p.forest = gLink.Forest;
  p.los = gLink.LosFlag != 0 ? 1 : 0;
  return p;
}

// For KML the head holds three icon styles named r, g and y, which are the names RouteLevelStyle
// returns. It then adds a folder named after the route file and opens segment 1. The text head
// lists the file, the stations and the net, then the column titles, all converted to code page
// 1252.
void RouteRun::WriteHead(const RouteFile& file) {
  if (!output_) return;
  if (kml_) {
    out_ += XmlUtf8Header() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>" +
            ToUtf8(XmlEscape(kRouteCaption)) + "</name>" + kCrLf;
    for (const char* id : {"r", "g", "y"}) {
      out_ += std::string("<Style id=\"") + id + "\"><IconStyle><Icon><href>" +
              ToUtf8(XmlEscape(in_.iconFolder + "/dot_" + id + ".png")) + "</href></Icon></IconStyle></Style>" + kCrLf;
    }
    out_ += "<Folder><name>" + ToUtf8(XmlEscape(FileNameOf(in_.routeFile))) + "</name>" + kCrLf;
    segment_ = 1;
    out_ += "<Placemark><name>Segment 1</name>" + std::string(kCrLf) + kSegmentStyle + kCrLf + kSegmentCoords + kCrLf;
    segmentOpen_ = true;
    return;
  }
  (void)file;
  const UnitRecord& c = gUnits(in_.centre);
  std::string t;
  t += Translate("Routebestand") + kCrLf;
  t += in_.routeFile + kCrLf;
  t += Translate("Center station") + kCrLf;
  t += str::Trim(c.name) + "\t" + vb::CStrSingle(c.lat) + "\t" + vb::CStrSingle(c.lon) + kCrLf;
  t += Translate("Mobiel station") + kCrLf;
  t += str::Trim(gUnits(in_.mobile).name) + kCrLf;
  t += Translate("Netwerk") + kCrLf;
  t += str::Trim(gNets(in_.net).name) + kCrLf;
  t += "Latitude\tLongitude\t" + Translate("Hoogte (m)") + "\t" + Translate("Odometer (Km)") + "\t" +
       Translate("Afstand (Km)") + "\tAzimuth(" + gDegText + ")\t" + Translate("Relatief signaal (dB)") +
       "\tdBm\tU(dB)\tF(dB)" + kCrLf;
  out_ += cp::ToCp1252(t);
}

// In KML each line becomes one coordinate of the current LineString, and a line marked brk after
// the first row closes that LineString and opens the next numbered segment. In text each line
// becomes one tab-separated row.
void RouteRun::WriteRow(const RouteLine& line, const PointLink& link, double odometer, bool firstRow) {
  if (!output_) return;
  if (kml_) {
    if (line.brk && !firstRow) {
      out_ += std::string(kSegmentEnd) + kCrLf;
      ++segment_;
      out_ += "<Placemark><name>Segment " + std::to_string(segment_) + "</name>" + kCrLf + kSegmentStyle + kCrLf +
              kSegmentCoords + kCrLf;
    }
    // With neither a file height nor a known ground, the coordinate has no altitude. Otherwise the
    // altitude is the file height (else the ground) plus the mobile antenna height: ground 12 m
    // and antenna 1.5 m give 13.5.
    if (!line.hasHeight && !link.groundKnown) {
      out_ += KmlCoordWithoutAltitude(line.lon, line.lat) + kCrLf;
      return;
    }
    const double height = line.hasHeight ? line.height : link.groundHeight;
    out_ += RouteKmlCoord(line.lon, line.lat, height + mobileAntenna_) + kCrLf;
    return;
  }
  // A line without a height has an empty height cell.
  const double threshold = link.profile ? r_.threshold : 0;
  std::string row = FormatSigned(line.lat, "00.00000") + "\t" + FormatSigned(line.lon, "000.00000") + "\t" +
                    (line.hasHeight ? FormatSigned(line.height, "0000.0") : std::string()) + "\t" +
                    FormatSigned(odometer, "000.000") + "\t" +
                    FormatSigned(link.distance, "000.000") + "\t" + FormatSigned(link.azimuth, "000.0") + "\t" +
                    FormatSigned(link.signal, "0.0") + "\t" + FormatSigned(link.signal + threshold, "0.0") + "\t" +
                    FormatSigned(link.urban, "0.0") + "\t" + FormatSigned(link.forest, "0.0");
  out_ += cp::ToCp1252(row) + kCrLf;
}

// Writes one placemark per resampled point. It is hidden by default, named by its level in dBm and
// styled by its relative signal. Its altitude is the file height, else the computed ground, plus
// the antenna height.
void RouteRun::WritePlacemark(int32_t i, bool heightKnown) {
  if (!output_ || !kml_) return;
  std::string level = FormatSigned(r_.signal[i] + r_.threshold, "0.0");
  // Gives the name a decimal point even where the formatter wrote a comma.
  CommaToPoint(level);
  out_ += std::string("<Placemark>") + kCrLf;
  out_ += "<name>" + level + " dBm</name>" + kCrLf;
  out_ += std::string("<visibility>0</visibility><styleUrl>#") + RouteLevelStyle(r_.signal[i], in_.thresholds) +
          "</styleUrl>" + kCrLf;
  const bool own = r_.points.hasHeight[i] != 0;
  out_ += "<Point><coordinates>" +
          (own || heightKnown
               ? RouteKmlCoord(r_.points.lon[i], r_.points.lat[i],
                          (own ? r_.points.fileHeight[i] : r_.height[i]) + mobileAntenna_)
               : KmlCoordWithoutAltitude(r_.points.lon[i], r_.points.lat[i])) +
          "</coordinates></Point>" + kCrLf;
  out_ += std::string("</Placemark>") + kCrLf;
}

// The KML segment is closed here only if Go did not already close it after the first pass; the
// text form ends with the row count. A failed write clears complete and reports the path and
// reason, unless an earlier failure is already kept.
void RouteRun::WriteClose() {
  if (!output_) return;
  if (kml_) {
    if (segmentOpen_) {
      out_ += std::string(kSegmentEnd) + "</Folder><Folder><name>Data</name>" + kCrLf;
      segmentOpen_ = false;
    }
    out_ += std::string("</Folder></Document></kml>") + kCrLf;
  } else {
    out_ += cp::ToCp1252(Translate("Aantal gegevens")) + "\t" + std::to_string(r_.rows) + kCrLf;
  }
  if (!paths::WriteFileAtomic(in_.outputFile, out_)) {
    r_.complete = false;
    if (r_.failure.empty()) r_.failure = WithWriteReason("Kan niet schrijven: " + in_.outputFile, paths::LastWriteError());
  }
}

RouteResult RouteRun::Go() {
  output_ = !in_.outputFile.empty();
  kml_ = output_ && IsRouteKmlFile(in_.outputFile);
  // A run needs a valid net and two distinct valid units with indices above 0; otherwise the
  // result comes back with nothing read or written.
  const bool selection = in_.net > 0 && gNets.InRange(in_.net) && in_.centre > 0 && in_.mobile > 0 &&
                         in_.centre != in_.mobile && gUnits.InRange(in_.centre) && gUnits.InRange(in_.mobile);
  if (!selection) return r_;
  const RouteFile file = ReadRouteFile(in_.routeFile, [this] { return Stop(); });
  if (file.stopped) {
    r_.stopped = true;
    return r_;
  }
  if (!file.found) {
    r_.failure = RouteFileMissingText(in_.routeFile);
    return r_;
  }
  if (!file.error.empty()) r_.failure = file.error;
  // A file whose count is not valid, or that reported an error, ends the run before started is
  // set, with that error as the failure.
  if (!file.countValid || !file.error.empty()) return r_;
  r_.started = true;
  // What the reading left is said where the user looks: the lines that gave
  // no position, the lines after the route's bound and after an empty line
  // that ended it.
  if (file.noPosition > 0) r_.notice = RouteNoPositionText(in_.routeFile, file.noPosition);
  if (file.cutAtLine > 0)
    r_.notice += (r_.notice.empty() ? "" : "\n") + FileCutText(in_.routeFile, file.cutAtLine);
  if (file.emptyLine > 0)
    r_.notice += (r_.notice.empty() ? "" : "\n") +
                 RouteEmptyLineText(in_.routeFile, file.emptyLine, file.linesAfterEmpty);

  // The global link state is set for this pair and net before any profile or path loss call.
  gCovUnitA = in_.centre;
  gCovUnitB = in_.mobile;
  gCovNet = in_.net;
  slot_ = LoadAntennaPattern(in_.antennaFile);
  SetLinkParameters(in_.centre, in_.mobile, in_.net);
  // Gain and the receiving side's threshold by direction.
  auto thresholdOf = [&](int16_t unit) {
    const int16_t sys = gNetSystem(in_.net, unit);
    return gSystems.InRange(sys) ? static_cast<double>(gSystems(sys).rxThreshold) : 0.0;
  };
  // Direction 1 takes the BA gain and the centre's threshold. Direction 2 takes the smaller gain,
  // with the threshold of the side it came from. Any other direction takes the AB gain and the
  // mobile's threshold. For example, AB 10 and BA 8 under direction 2 give gain 8 and the centre's
  // threshold.
  switch (in_.dir) {
    case 1:
      gain_ = gNominalGainBA;
      r_.threshold = thresholdOf(in_.centre);
      break;
    case 2:
      gain_ = std::min(gNominalGainAB, gNominalGainBA);
      r_.threshold = gain_ != gNominalGainAB ? thresholdOf(in_.centre) : thresholdOf(in_.mobile);
      break;
    default:
      gain_ = gNominalGainAB;
      r_.threshold = thresholdOf(in_.mobile);
      break;
  }
  mobileAntenna_ = UnitAntennaHeight(in_.net, in_.mobile);
  // From here on LinkAt moves the mobile unit; the guard puts it back on every return below.
  MobilePositionGuard guard(in_.mobile);
  WriteHead(file);

  // First pass: keep and resample; an output run writes a row per line.
  r_.points = ResampleRoute(file.lines, in_.maxStep, [this](float lon, float lat) {
    float x = 0, y = 0;
    return target_.LonLatToXY(lon, lat, x, y);
  }, in_.maxPoints, [this] { return Stop(); });
  // Too many points becomes the failure, which skips the row loop and the second pass, since both
  // require an empty failure.
  if (r_.points.tooMany) r_.failure = RouteTooLongText();
  if (output_) {
    const bool nmea = file.kind == RouteKind::NmeaRmc || file.kind == RouteKind::NmeaGga;
    RouteLine cur;
    RouteLine lastRow;
    bool haveRow = false;
    PointLink link;
    double odometer = 0;
    // The row loop also stops at the first failure that LinkAt records.
    for (size_t i = 0; i < file.lines.size() && r_.failure.empty(); ++i) {
      if (Stop()) break;
      const RouteLine& line = file.lines[i];
      if (line.hasPosition) {
        cur = line;
      } else if (nmea) {
        cur.brk = false;  // a sentence without position repeats the previous position only
      } else {
        continue;  // a line of a text route or track without a position is passed over
      }
      // Lines at exactly latitude 0 and longitude 0 give no row.
      if (cur.lat == 0 && cur.lon == 0) continue;
      // The link is recomputed only when the position or height changes, so repeated NMEA
      // sentences reuse the last link.
      if (!haveRow || cur.lat != lastRow.lat || cur.lon != lastRow.lon || cur.height != lastRow.height ||
          cur.hasHeight != lastRow.hasHeight) {
        // Without a profile the row's link values are 0; the ground stays.
        link = LinkAt(cur.lat, cur.lon, cur.height, cur.hasHeight);
      }
      // The odometer grows only for lines flagged in insideAfterLine; lines beyond the end of that
      // array add nothing.
      if (haveRow && i < r_.points.insideAfterLine.size() && r_.points.insideAfterLine[i]) {
        odometer += LegKm(lastRow.lat, lastRow.lon, lastRow.height, lastRow.hasHeight, cur.lat, cur.lon, cur.height,
                          cur.hasHeight);
      }
      WriteRow(cur, link, odometer, i == 0);
      ++r_.rows;
      lastRow = cur;
      haveRow = true;
    }
  }
  // The last KML segment is closed before the placemarks, which go into the Data folder;
  // WriteClose then finds it already closed.
  if (kml_ && segmentOpen_) {
    out_ += std::string(kSegmentEnd) + "</Folder><Folder><name>Data</name>" + kCrLf;
    segmentOpen_ = false;
  }

  // Second pass: the link at every route point.
  const int32_t n = r_.points.size();
  bool lastHadProfile = false;
  // Needs at least two points and no failure or stop so far; otherwise the link arrays stay empty.
  if (n > 1 && r_.failure.empty() && !stopped_) {
    r_.signal.assign(n, 0);
    r_.height.assign(n, 0);
    r_.distance.assign(n, 0);
    r_.odometer.assign(n, 0);
    r_.azimuth.assign(n, 0);
    r_.elevAngle.assign(n, 0);
    r_.los.assign(n, 0);
    int32_t computed = 0;
    for (int32_t i = 0; i < n; ++i) {
      if (Stop()) break;
      const bool own = r_.points.hasHeight[i] != 0;
      const PointLink p = LinkAt(r_.points.lat[i], r_.points.lon[i], r_.points.fileHeight[i], own);
      // The stored height is the file's where file heights are used, else the ground, which is 0
      // when no ground was found.
      r_.height[i] = static_cast<float>(in_.useFileHeight && own ? r_.points.fileHeight[i] : p.groundHeight);
      if (p.profile) {
        r_.distance[i] = static_cast<float>(p.distance);
        r_.azimuth[i] = static_cast<float>(p.azimuth);
        r_.elevAngle[i] = static_cast<float>(p.elevAngle);
        r_.signal[i] = static_cast<float>(p.signal);
        r_.los[i] = p.los;
      }
      // The odometer carries forward and adds the leg from the previous point unless this point
      // starts a segment: 1.2 km plus a 0.3 km leg gives 1.5.
      if (i > 0) {
        r_.odometer[i] = r_.odometer[i - 1];
        if (r_.points.segStart[i] != 1) {
          r_.odometer[i] += static_cast<float>(
              LegKm(r_.points.lat[i - 1], r_.points.lon[i - 1], r_.points.fileHeight[i - 1],
                    r_.points.hasHeight[i - 1] != 0, r_.points.lat[i], r_.points.lon[i], r_.points.fileHeight[i], own));
        }
      }
      WritePlacemark(i, p.groundKnown);
      lastHadProfile = p.profile;
      computed = i + 1;
      // A failed path loss ends the pass after this point's placemark; computed then falls short
      // of n and the run counts as incomplete.
      if (p.failed) break;
    }
    // Complete needs every point computed, no stop and no failure, and a profile at the last
    // point.
    r_.complete = !stopped_ && r_.failure.empty() && computed == n && lastHadProfile;
  }
  r_.stopped = stopped_;
  // An output run that did not complete reports that, unless a failure is already kept.
  if (output_ && !r_.complete && r_.failure.empty()) r_.failure = RouteIncompleteText();
  WriteClose();
  return r_;
}

}  // namespace

// Judged only by the last three characters, ignoring case, so both "x.KML" and "xkml" count.
bool IsRouteKmlFile(const std::string& outputFile) {
  return outputFile.size() >= 3 && cp::Lower(outputFile.substr(outputFile.size() - 3)) == "kml";
}

std::string RouteIncompleteText() { return "De route is niet volledig berekend."; }

std::string RouteNoPositionText(const std::string& path, int32_t lines) {
  return std::to_string(lines) + " " +
         Translate(lines == 1 ? "regel van het routebestand gaf geen positie en is overgeslagen:"
                              : "regels van het routebestand gaven geen positie en zijn overgeslagen:") +
         " " + path;
}

std::string RouteEmptyLineText(const std::string& path, int32_t line, int32_t linesAfter) {
  return Translate("Het routebestand") + " " + path + " " + Translate("stopt bij de lege regel") + " " +
         std::to_string(line) + "; " + std::to_string(linesAfter) + " " +
         Translate(linesAfter == 1 ? "regel erna is niet gelezen" : "regels erna zijn niet gelezen");
}

std::string RouteFileMissingText(const std::string& path) {
  if (!FileExists(path)) return Translate("Routebestand niet gevonden: ") + path;
  if (!paths::IsOrdinaryFile(paths::ResolvePath(path))) return NotAFileText(path);
  return Translate("Kan routebestand niet lezen: ") + path;
}

// Each threshold byte's low seven bits minus 50 give a level in dB. A signal at or above the
// second level is "g", above the first "y", else "r". Bytes 40 and 60 give -10 and 10, so 0 dB is
// "y"; byte 200 gives 22.
const char* RouteLevelStyle(float signal, const std::array<uint8_t, 3>& thresholds) {
  const int thrA = (thresholds[0] & 127) - 50;
  const int thrB = (thresholds[1] & 127) - 50;
  if (signal >= thrB) return "g";
  if (signal > thrA) return "y";
  return "r";
}

// Builds eight display lines for point i, shown counting from 1; an empty hasHeight array counts
// as every point having a height.
std::array<std::string, 8> RouteReadOutCells(const RouteResult& r, int32_t i, bool centreReceives,
                                             double centreGainDbi, double threshold) {
  const std::string d = centreReceives ? "Rx" : "Tx";
  std::array<std::string, 8> c;
  c[0] = "Route: index=" + std::to_string(i + 1);
  c[1] = "Route: odometer=" + FormatSigned(r.odometer[i], "0.000km");
  // A point without a height of the file shows none.
  c[2] = Translate("Route: Hoogte=") + (r.points.hasHeight.empty() || r.points.hasHeight[static_cast<size_t>(i)] != 0
                                            ? FormatSigned(r.points.fileHeight[i], "0.00m")
                                            : std::string());
  c[3] = Translate("Radiopad=") + FormatSigned(r.distance[i], "0.000km") + (r.los[i] != 0 ? " LOS" : "");
  c[4] = d + Translate("  Azimuth=") + FormatAzimuth(r.azimuth[i]);
  c[5] = d + Translate("  antennewinst=") + FormatSigned(centreGainDbi, "0.0dBi");
  c[6] = Translate("Rx niveau=") + FormatSigned(r.signal[i] + threshold, "0.0dBm");
  c[7] = Translate("Rx relatief=") + FormatSigned(r.signal[i], "0.0dB");
  return c;
}

// Saves the mobile's position and elevation, both systems' antenna files, and the centre's antenna
// azimuth and tilt in the net, then installs the given values. The centre system gets the trimmed
// antenna file and the mobile system's file is cleared. Azimuth and tilt are stored as whole
// tenths, so 12.34 becomes 123. The destructor restores all of it.
RoutePointLinkGuard::RoutePointLinkGuard(int16_t centre, int16_t mobile, int16_t net, float lat, float lon,
                                         float elev, const std::string& antennaFile, float antAzimuth,
                                         float antTilt)
    : centre_(centre), mobile_(mobile), net_(net) {
  UnitRecord& m = gUnits(mobile);
  lon_ = m.lon;
  lat_ = m.lat;
  elev_ = m.elev;
  centreSystem_ = gNetSystem(net, centre);
  mobileSystem_ = gNetSystem(net, mobile);
  // Antenna files are swapped only when both systems are valid indices of gSystemAntenna.
  systems_ = gSystemAntenna.InRange(centreSystem_) && gSystemAntenna.InRange(mobileSystem_);
  if (systems_) {
    centreFile_ = gSystemAntenna(centreSystem_);
    mobileFile_ = gSystemAntenna(mobileSystem_);
  }
  azimuth_ = gNetAntAzimuth(net, centre);
  tilt_ = gNetAntTilt(net, centre);
  if (systems_) {
    gSystemAntenna(mobileSystem_).clear();
    gSystemAntenna(centreSystem_) = str::Trim(antennaFile);
  }
  gNetAntAzimuth(net, centre) = vb::CInt(antAzimuth * 10.0);
  gNetAntTilt(net, centre) = vb::CInt(antTilt * 10.0);
  m.lon = lon;
  m.lat = lat;
  m.elev = elev;
}

RoutePointLinkGuard::~RoutePointLinkGuard() {
  UnitRecord& m = gUnits(mobile_);
  m.lon = lon_;
  m.lat = lat_;
  m.elev = elev_;
  if (systems_) {
    gSystemAntenna(centreSystem_) = centreFile_;
    gSystemAntenna(mobileSystem_) = mobileFile_;
  }
  gNetAntAzimuth(net_, centre_) = azimuth_;
  gNetAntTilt(net_, centre_) = tilt_;
}

// Clamps x to ±1e9 so that the rounded value fits an int32, rounds it to the nearest integer and
// limits it to 1 .. n. With n 3, x 4.6 gives 3 and -2 gives 1; an n below 1 gives 1.
int32_t RoutePointAt(double x, int32_t n) {
  const double v = std::nearbyint(std::max(-1.0e9, std::min(1.0e9, x)));
  return static_cast<int32_t>(std::max(1.0, std::min(static_cast<double>(n), v)));
}

RouteResult Run(const RouteInputs& in, picture::PictureTarget& target) {
  RouteRun run(in, target);
  return run.Go();
}

}  // namespace analysis
