/*
 * Writes the network model as a KML document. The first folder holds a placemark for each placed
 * unit at absolute altitude. Each visible net with at least two members then gets a folder with
 * one placemark per member pair; the line itself is drawn only when the pair's colour class is
 * switched on. The class comes from the link matrix, the three threshold bytes and the report
 * mode. WriteNetworkKml fills everything in from globals and writes the file atomically.
 */
#include "analysis/netkml.h"

#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/text.h"
#include "platform/paths.h"
#include "platform/strings.h"

namespace analysis {
namespace {

const std::string kCrLf = "\r\n";

// Text is XML-escaped before conversion to UTF-8.
std::string Text(std::string_view s) { return ToUtf8(XmlEscape(s)); }

bool IsMember(const NetworkModel& m, int16_t net, int16_t unit) {
  return m.netMember.InRange(net, unit) && (m.netMember(net, unit) & kMemberBit) != 0;
}

// The unit's antenna height in a net: the net's override, else its system's
// height; 0 when the system is unknown.
double AntennaHeight(const NetworkModel& m, int16_t net, int16_t unit) {
  if (!m.netAntHeight.InRange(net, unit)) return 0;
  const float own = m.netAntHeight(net, unit);
  if (own != 0) return own;
  const int16_t sys = m.netSystem(net, unit);
  return m.systems.InRange(sys) ? m.systems(sys).antHeight : 0;
}

// Uses the highest antenna height over all nets the unit belongs to, but at least
// kKmlMinUnitHeight__m, and adds the unit's ground elevation.
double PlacemarkAltitude(const NetworkModel& m, int16_t unit) {
  double h = kKmlMinUnitHeight__m;
  for (int16_t k = 1; k <= m.netMember.Nets(); ++k)
    if (IsMember(m, k, unit)) h = MaxV(h, AntennaHeight(m, k, unit));
  return h + m.units(unit).elev;
}

// Each threshold byte holds an on bit (Shown) and a level (Level).
bool Shown(uint8_t threshold) { return (threshold & kLinkThresholdOn) != 0; }
int Level(uint8_t threshold) { return threshold & kLinkThresholdLevelMask; }

// The colour of a pair, or nullptr when the class that applies is not shown.
const char* PairColour(const LinkMatrix& mx, const std::array<uint8_t, 3>& t, int16_t mode, int16_t net,
                       int16_t i, int16_t j) {
  // Relay mode reads entry (i, j) against kLinkDirectReach. Other modes read (j, i) against the
  // levels of t[1] and t[0]: with levels 10 and 30, 35 gives green, 20 gives yellow and 10 gives
  // red. Out-of-range entries count as 0.
  if (mode == kReportModeRelay) {
    const int s = mx.InRange(net, i, j) ? mx(net, i, j) : 0;
    if (s >= kLinkDirectReach) return Shown(t[2]) ? kKmlGreen : nullptr;
    if (s > 0) return Shown(t[1]) ? kKmlYellow : nullptr;
    return Shown(t[0]) ? kKmlRed : nullptr;
  }
  const int s = mx.InRange(net, j, i) ? mx(net, j, i) : 0;
  if (s >= Level(t[1])) return Shown(t[2]) ? kKmlGreen : nullptr;
  if (s > Level(t[0])) return Shown(t[1]) ? kKmlYellow : nullptr;
  return Shown(t[0]) ? kKmlRed : nullptr;
}

}  // namespace

// A unit counts as placed when its flags are nonzero and it is not at exactly longitude 0 and
// latitude 0.
bool UnitIsPlaced(const NetworkModel& m, int16_t unit) {
  if (!m.units.InRange(unit)) return false;
  const UnitRecord& u = m.units(unit);
  return u.flags != 0 && !(u.lon == 0 && u.lat == 0);
}

std::string NetworkKml(const NetworkModel& m, const LinkMatrix& matrix, const std::array<uint8_t, 3>& thresholds,
                       int16_t mode) {
  std::string o;
  o += XmlUtf8Header() + "<kml xmlns=\"http://www.opengis.net/kml/2.2\">" + kCrLf;
  o += "<Document>" + kCrLf;
  o += "<Folder>" + kCrLf;
  o += "<name>" + Text(Translate("Eenheden")) + "</name>" + kCrLf;
  const int16_t units = m.UnitCount();
  for (int16_t i = 1; i <= units; ++i) {
    if (!UnitIsPlaced(m, i)) continue;
    const UnitRecord& u = m.units(i);
    o += "<Placemark>" + kCrLf;
    o += "<name>" + Text(str::Trim(u.name)) + "</name>" + kCrLf;
    o += "<visibility>1</visibility>" + kCrLf;
    o += "<Point>" + kCrLf;
    o += "<extrude>1</extrude>" + kCrLf;
    o += "<altitudeMode>absolute</altitudeMode>" + kCrLf;
    o += "<coordinates>" + KmlCoord(u.lon, u.lat, PlacemarkAltitude(m, i)) + "</coordinates>" + kCrLf;
    o += "</Point>" + kCrLf;
    o += "</Placemark>" + kCrLf;
  }
  o += "</Folder>" + kCrLf;
  o += "<Folder>" + kCrLf;
  o += "<name>" + Text(Translate("Netwerken")) + "</name>" + kCrLf;
  for (int16_t k = 1; k <= m.netMember.Nets(); ++k) {
    // This count includes any nonzero membership value, not only those with kMemberBit; nets below
    // two are skipped.
    if (!m.nets.InRange(k) || m.nets(k).topology < kNetVisible) continue;
    int count = 0;
    for (int16_t i = 1; i <= units; ++i)
      if (m.netMember.InRange(k, i) && m.netMember(k, i) != 0) ++count;
    if (count < 2) continue;
    o += "<Folder>" + kCrLf;
    o += "<name>" + Text(str::Trim(m.nets(k).name)) + "</name>" + kCrLf;
    // Each unordered pair is visited once, with i < j.
    for (int16_t i = 1; i < units; ++i) {
      for (int16_t j = i + 1; j <= units; ++j) {
        if (!UnitIsPlaced(m, i) || !UnitIsPlaced(m, j) || !IsMember(m, k, i) || !IsMember(m, k, j)) continue;
        // Pairs in which both units have role value 1 get no placemark.
        if ((m.netMember(k, i) & kRoleMask) == 1 && (m.netMember(k, j) & kRoleMask) == 1) continue;
        const UnitRecord& a = m.units(i);
        const UnitRecord& b = m.units(j);
        o += "<Placemark>" + kCrLf;
        o += "<name>" + Text(str::Trim(a.name) + " - " + str::Trim(b.name)) + "</name>" + kCrLf;
        const char* colour = PairColour(matrix, thresholds, mode, k, i, j);
        // A pair whose class is switched off still gets a named placemark, just without a style or
        // a line.
        if (colour) {
          o += std::string("<Style><LineStyle><color>FF") + colour + "</color><width>5</width></LineStyle></Style>" +
               kCrLf;
          o += "<LineString>" + kCrLf;
          o += "<altitudeMode>absolute</altitudeMode>" + kCrLf;
          o += "<coordinates>" + kCrLf;
          // Line ends sit at each unit's antenna height in this net plus its ground elevation.
          o += KmlCoord(a.lon, a.lat, AntennaHeight(m, k, i) + a.elev) + kCrLf;
          o += KmlCoord(b.lon, b.lat, AntennaHeight(m, k, j) + b.elev) + kCrLf;
          o += "</coordinates>" + kCrLf;
          o += "</LineString>" + kCrLf;
        }
        o += "</Placemark>" + kCrLf;
      }
    }
    o += "</Folder>" + kCrLf;
  }
  o += "</Folder>" + kCrLf;
  o += "</Document>" + kCrLf;
  o += "</kml>" + kCrLf;
  return o;
}

bool WriteNetworkKml(const std::string& path, int16_t mode) {
  // An empty path returns false without writing anything.
  if (path.empty()) return false;
  return paths::WriteFileAtomic(path, NetworkKml(gModel, gLinkMatrix, gLinkThresholds, mode));
}

}  // namespace analysis
