// The computing half of the interference coverage.
#include "coverage/interference.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "cov_internal.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/queries.h"
#include "platform/constants.h"

// Defaults here match the ones ReadInterferenceSettings falls back on. gIntfUnit is the second
// transmitter's unit, gIntfAD the delay window in seconds (0 turns delay mode off) and
// gIntfTO1/gIntfTO2 the start times of the two transmitters in seconds.
int16_t gIntfUnit = 3;
int32_t gIntfColor = 255;
float gIntfAD = 0;
int32_t gIntfADcol = 65535;
float gIntfTO1 = 0;
float gIntfTO2 = 0;

namespace {
}  // namespace

// Radius of the ellipsoid with axes a and b at this latitude, from 1/sqrt((cos φ/a)² + (sin
// φ/b)²). At 0° it gives a, and at 90° it gives b.
double LocalEarthRadius(double latDeg, double a, double b) {
  const double phi = latDeg * kDegToRad;
  const double c = std::cos(phi) / a, s = std::sin(phi) / b;
  return 1 / std::sqrt(c * c + s * s);
}

Arrival ComputeArrival(const InterferenceTx& tx, const UnitRecord& mobile, float lon, float lat,
                       double earthR, bool withPath) {
  Arrival r;
  std::vector<double> profile(kProfileSize, 0.0), loss(kProfileSize, 0.0);
  std::vector<uint8_t> cover(kProfileSize, 0);
  UnitRecord at = mobile;
  at.lon = lon;
  at.lat = lat;
  GridProfileStats st;
  // With no profile the result is neither evaluated nor failed, and the caller leaves that cell
  // unpainted.
  if (ExtractGridProfileInto(tx.unit, at, profile.data(), cover.data(), st) < 1) return r;
  r.evaluated = true;
  double azAB = -1, azBA = -1;
  PositionBearings(tx.unit, at, azAB, azBA);
  // The profile's first ground point is set to the transmitter's own stored elevation.
  profile[3] = tx.unit.elev;
  KsvLinkParams link = tx.link;
  const int32_t n = static_cast<int32_t>(std::nearbyint(profile[1]));
  const double el = covinternal::ElevationAngleOn(profile.data(), link, n);
  const PathLossResult pl = CalcPathLossOn(link, profile.data(), loss.data(), cover.data(), tx.net, 1);
  if (pl.failed) {
    r.failed = true;
    r.error = pl.error;
    return r;
  }
  const double g = AntennaGain(static_cast<float>(azAB), static_cast<float>(el), tx.antAzimuth, tx.antTilt, tx.slot);
  // Received level: nominal gain minus total path loss, plus the antenna gain toward the mobile's
  // bearing and elevation angle.
  r.level = static_cast<float>(tx.gain - link.LossTotal + g);
  if (withPath) {
    // Law of cosines between the two antennas seen from the earth's centre;
    // the mobile's antenna height is the unmarked one of the plan.
    const double rm = earthR + profile[static_cast<size_t>(n + 3)] + tx.link.HeightB;
    // profile[1] points times profile[2] spacing gives the ground distance, and dividing by the
    // radius gives the angle at the earth's centre.
    const double theta = profile[1] * profile[2] / earthR;
    const double rt = tx.centreDistanceM;
    // The start offset is added as extra metres, so a transmitter that starts later behaves like
    // one farther away. With theta 0 the distance is just |rt − rm|, and max() keeps rounding from
    // taking the root of a negative number.
    r.pathM = std::sqrt(std::max(0.0, rt * rt + rm * rm - 2 * rt * rm * std::cos(theta))) + tx.startM;
  }
  return r;
}

// Example with si 10 and no delay mode: s1 −80 and s2 −92 differ by 12, so the cell gets met; s2
// −85 would give notMet. In delay mode the difference is taken both ways, and the cell is left
// blank only when both levels are below minLevel. If the difference is below si, a path difference
// within windowM gives delayOk.
InterferencePaint InterferenceCellColour(const InterferenceColours& c, const Arrival& wanted,
                                         const Arrival& second) {
  const float s1 = wanted.level, s2 = second.level;
  if (c.delay) {
    if (s1 < c.minLevel && s2 < c.minLevel) return {};
    if (std::fabs(s1 - s2) >= c.si) return {true, c.met};
    if (std::fabs(wanted.pathM - second.pathM) > c.windowM) return {true, c.notMet};
    return {true, c.delayOk};
  }
  if (s1 < c.minLevel) return {};
  if (s1 - s2 >= c.si) return {true, c.met};
  return {true, c.notMet};
}
