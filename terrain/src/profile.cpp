/*
 * Samples terrain heights along the great circle between two points and keeps them in shared
 * arrays that later passes read. A call with mode 0 measures the path, sets its interval count,
 * step length, distance, both azimuths and the height range, and stores one height per point from
 * index 3 on. A later call with another mode walks the same path with a given count, takes the end
 * heights from that stored profile, and weighs each point against a straight ray bent down by the
 * earth's bulge. Mode -1 fills the per-point geometry list; any other such mode writes one
 * tab-separated text line per point when given a string. AngleDeg, ArcSin and DestinationPoint
 * supply the spherical angles.
 */
#include "terrain/profile.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/grids.h"
#include "core/longitude.h"
#include "core/pixels.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/pointreaders.h"
#include "terrain_internal.h"

// Index 1 holds the interval count n, index 2 the step length (D / n, in the metres of the 30 m
// spacing), and indices 3 .. 3 + n the heights; gProfileCover uses the same indices for land-cover
// classes.
std::array<double, kProfileSize> gProfile{};
std::array<uint8_t, kProfileSize> gProfileCover{};
std::array<double, kProfileSize> gProfileLoss{};
double gLinkDistance = 0;
double gAzimuthAB = 0;
double gAzimuthBA = 0;
float gProfileMinElev = 0;
float gProfileMaxElev = 0;
// Sized n + 1 only by a mode -1 call; other modes that get past the endpoint checks reset it to
// one default point.
std::vector<ProfileGeoPoint> gProfileGeo(1);
KsvLinkParams gLink{};
int16_t gCovNet = 0;
int16_t gCovUnitA = 0;
int16_t gCovUnitB = 0;

namespace {
constexpr double kPointSpacing__m = 30;
constexpr int kMinIntervals = 5;
constexpr double kEarthBulgeDivisor = 12.75;
constexpr double kRefractivityA = 0.04665;
constexpr double kRefractivityB = 179.3;
constexpr double kPoleEpsilon = 1e-12;

}  // namespace

// The interval count may exceed neither the configured point limit nor what the buffers hold.
int32_t ProfileIntervalLimit() { return std::min(gMaxProfilePoints, int32_t{kMaxProfileIntervals}); }

// Angle of the vector (x, y) from the x axis, in degrees within [0, 360); the atan ratio always
// has the smaller component on top, (0, 0) gives 0, and a non-finite angle becomes 0.
double AngleDeg(double x, double y) {
  double a = 0;
  if (std::fabs(y) >= std::fabs(x)) {
    if (y > 0)
      a = kPi15 * 0.5 - std::atan(x / y);
    else if (y < 0)
      a = -std::atan(x / y) - kPi15 * 0.5;
    else
      a = 0;
  } else if (x > 0) {
    a = std::atan(y / x);
  } else {
    const double t = std::atan(y / x);
    a = t > 0 ? t - kPi15 : t + kPi15;
  }
  if (!std::isfinite(a)) a = 0;
  a /= kDegToRad;
  if (a < 0) a += 360;
  if (a >= 360) a -= 360;
  return a;
}

// Arcsine through the half-angle form; x² is capped at 0.999999 so the root stays real when
// rounding pushes |x| past 1, which leaves ±1 a little short of ±90 degrees.
double ArcSin(double x) {
  return 2 * std::atan(x / (1 + std::sqrt(1 - std::min(x * x, 0.999999))));
}

// Point reached from (lat, lon) after distance along the starting bearing on a sphere of
// kEarthRadius__km, so distance is in kilometres; on false the outputs are left untouched.
bool DestinationPoint(double lat, double lon, double distance, double bearing, float& outLat,
                      float& outLon) {
  const double phi = lat * kDegToRad;
  const double delta = distance / kEarthRadius__km;
  const double theta = bearing * kDegToRad;
  // s is the sine of the destination latitude; X and Y share the positive factor cos(phi)·q, so
  // AngleDeg still yields the longitude change.
  const double s = std::sin(phi) * std::cos(delta) + std::sin(delta) * std::cos(phi) * std::cos(theta);
  const double q = std::sqrt(1 - s * s);
  // At a pole (start or end) the direction is undefined. The degree constant
  // leaves cos(90 degrees) a hair above 0, so "at" means within 1e-12.
  if (!(std::cos(phi) * q > kPoleEpsilon) || !(q > kPoleEpsilon)) return false;
  const double X = (std::cos(delta) - std::sin(phi) * s) / (std::cos(phi) * q);
  const double Y = std::sin(theta) * std::sin(delta) / q;
  const float la = static_cast<float>(ArcSin(s) / kDegToRad);
  float lo = static_cast<float>(AngleDeg(X, Y) + lon);
  if (!std::isfinite(la) || !std::isfinite(lo)) return false;
  // Written within -180 .. 180 (180 stays 180), whatever the start's writing.
  lo = static_cast<float>(lonrule::LongitudeWithin180(lo));
  outLat = la;
  outLon = lo;
  return true;
}

// False when the path cannot be sampled or the buffers run out; with gSrtmUse of 2 or more it is
// also false when no point had data.
bool ExtractGreatCircleProfile(double lat1, double lon1, double height1, double lat2,
                               double lon2, double height2, int32_t count, int16_t mode,
                               std::string* lines) {
  gProfileCover.fill(0);
  gProfileLoss.fill(0);
  // An end at exactly 0, 0 or an antipodal pair gets no samples: the count becomes 0 and the
  // result is true only while gSrtmUse is below 2.
  if ((lat1 == 0 && lon1 == 0) || (lat2 == 0 && lon2 == 0) ||
      (lat1 + lat2 == 0 && std::fabs(lon1 - lon2) == 180)) {
    gProfile[1] = 0;
    return gSrtmUse < 2;
  }
  const double p1 = lat1 * kDegToRad, l1 = lon1 * kDegToRad;
  const double p2 = lat2 * kDegToRad, l2 = lon2 * kDegToRad;
  const double sp = std::sin((p1 - p2) / 2), sl = std::sin((l1 - l2) / 2);
  const double hav = sp * sp + std::cos(p1) * std::cos(p2) * sl * sl;
  // Haversine central angle in radians between the two ends.
  const double sigma = 2 * ArcSin(std::sqrt(hav));
  // The ellipsoid of the grid system in use (a grid definition file may set it).
  auto radius = [](double phi) {
    const double c = std::cos(phi) / gEllipsoidA, s = std::sin(phi) / gEllipsoidB;
    return 1 / std::sqrt(c * c + s * s);
  };
  // Path length: the mean of the ellipse radii at both end latitudes times the central angle.
  const double D = (radius(p1) + radius(p2)) / 2 * sigma;
  const double ax = std::cos(p1) * std::cos(l1), ay = std::cos(p1) * std::sin(l1), az = std::sin(p1);
  const double bx = std::cos(p2) * std::cos(l2), by = std::cos(p2) * std::sin(l2), bz = std::sin(p2);
  const double sinSigma = std::sin(sigma);

  int32_t n = 0;
  double K = 0;
  if (mode == 0) {
    if (!(D >= 1)) {  // no count: the step 1 / n fails
      gProfileGeo.assign(1, ProfileGeoPoint{});
      return false;
    }
    // One interval per 30 m, then clamped: a 3000 m path gives 100 intervals; a 100 m path rounds
    // to 3 and is raised to 5.
    n = static_cast<int32_t>(terrain_detail::RoundEven(D / kPointSpacing__m));
    n = std::max(kMinIntervals, std::min(n, ProfileIntervalLimit()));
    const double azAB = AngleDeg((std::sin(p2) - std::cos(sigma) * std::sin(p1)) / (std::cos(p1) * sinSigma),
                                 std::cos(p2) * std::sin(l2 - l1) / sinSigma);
    const double azBA = AngleDeg((std::sin(p1) - std::cos(sigma) * std::sin(p2)) / (std::cos(p2) * sinSigma),
                                 std::cos(p1) * std::sin(l1 - l2) / sinSigma);
    gProfile[1] = n;
    gProfile[2] = D / n;
    gLinkDistance = D / 1000;
    gAzimuthAB = azAB;
    gAzimuthBA = azBA;
    // Start values that the first sample replaces in both.
    gProfileMaxElev = -1000;
    gProfileMinElev = 9999;
  } else {
    n = count;
    // Curvature factor: 1 / 12.75 without a coverage net, otherwise reduced by the refractivity
    // term.
    K = gCovNet <= 0 ? 1 / kEarthBulgeDivisor
                     : (1 - kRefractivityA * std::exp(gLink.Refractivity / kRefractivityB)) /
                           kEarthBulgeDivisor;
  }
  gProfileGeo.assign(mode == -1 && n >= 0 ? static_cast<size_t>(n) + 1 : 1, ProfileGeoPoint{});
  if (n <= 0 || n > 32766 || sinSigma == 0) return false;  // 1 / n, the 16-bit counter
  const double step = 1.0 / n;
  const double Dkm = D / 1000;
  bool anyFound = false;
  double f = 0;
  for (int32_t i = 0; i <= n; ++i, f += step) {
    // Spherical interpolation between the unit vectors of A and B: f = 0 gives A, f = 1 gives B.
    const double a = std::sin((1 - f) * sigma) / sinSigma;
    const double b = std::sin(f * sigma) / sinSigma;
    const double x = a * ax + b * bx, y = a * ay + b * by, z = a * az + b * bz;
    // AngleDeg returns 0 .. 360, so southern latitudes come back above 180 and move down by 360;
    // longitudes of 180 or more likewise.
    double lat = AngleDeg(std::sqrt(x * x + y * y), z);
    if (lat > 180) lat -= 360;
    double lon = AngleDeg(x, y);
    if (lon >= 180) lon -= 360;

    float height = 0;
    float mapX = 0, mapY = 0;
    bool found;
    // Map coordinates come only from the grid lookup; with source files they stay 0.
    if (gSrtmUse != 0) {
      found = SourceElevationAt(lat, lon, height) >= 0;
    } else {
      uint8_t unused = 0;
      found = ElevationAt(static_cast<float>(lon), static_cast<float>(lat), mapX, mapY, height, false,
                          unused);
    }
    anyFound = anyFound || found;

    if (mode == 0) {
      // On overflow the heights already written stay in gProfile.
      if (3 + i >= kProfileSize) return false;  // more intervals than the buffers hold
      gProfile[3 + i] = height;
      if (gProfileMaxElev < height) gProfileMaxElev = height;
      if (gProfileMinElev > height) gProfileMinElev = height;
      if (gUseLandCover) gProfileCover[3 + i] = LandCoverAt(static_cast<float>(lat), static_cast<float>(lon));
      continue;
    }
    double ground = height;
    // The ends take the heights stored by the mode 0 pass, whose count locates the last one, so
    // that pass must come first.
    if (i == 0) ground = gProfile[3];
    if (i == n) {
      const double m = terrain_detail::RoundEven(gProfile[1]);
      if (m < 0 || 3 + m >= kProfileSize) return false;
      ground = gProfile[3 + static_cast<size_t>(m)];
    }
    // Straight line between the end heights, lowered by f(1 − f)·D²·K: at the midpoint of a 10 km
    // path with K = 1/12.75 that is 0.25 × 100 / 12.75 ≈ 1.96.
    const double ray = height1 + (height2 - height1) * f - f * (1 - f) * Dkm * Dkm * K;
    double f1 = 0;
    if (i > 0 && i < n && gCovNet >= 1) {
      // Fresnel radius, only between the ends and with a coverage net.
      f1 = std::sqrt(f * (1 - f) * Dkm / gLink.FreqMHz) / kFresnelDivisor;
      if (!std::isfinite(f1)) return false;  // no frequency
    }
    const double clearance = ray - ground;
    if (mode == -1) {
      gProfileGeo[i] = ProfileGeoPoint{lat, lon, ray, f1, ground,
                                       LandCoverAt(static_cast<float>(lat), static_cast<float>(lon))};
    } else if (lines) {
      uint8_t cls = 0;
      double clutter = 0;
      if (gUseLandCover) {
        cls = LandCoverAt(static_cast<float>(lat), static_cast<float>(lon));
        clutter = GetLandCoverHeight(cls);
      }
      // Columns: distance in km, ground or NODATA, class, clutter, a fixed 000.0, latitude,
      // longitude; then map X/Y, ray and clearance when found, plus the Fresnel radius and
      // clearance in radii when it is positive.
      std::string s = vb::Format(f * Dkm, "0000.0000") + "\t";
      s += (found ? FormatSigned(ground, "0000.0") : std::string("NODATA")) + "\t";
      s += vb::Format(cls, "0") + "\t";
      s += FormatSigned(clutter, "0") + "\t";
      s += "000.0\t";
      s += FormatSigned(lat, "00.000000") + "\t";
      s += FormatSigned(lon, "000.000000") + "\t";
      if (found) {
        s += vb::Format(mapX, "0000.0") + "\t" + vb::Format(mapY, "0000.0") + "\t" +
             FormatSigned(ray, "0000.0") + "\t" + FormatSigned(clearance, "0000.0");
        if (f1 > 0) {
          s += '\t';
          s += FormatSigned(f1, "0000.0") + "\t" + FormatSigned(clearance / f1, "0000.00");
        }
      }
      *lines += s + "\r\n";
    }
  }
  // With gSrtmUse of 2 or more, a path with no data anywhere fails.
  return gSrtmUse < 2 || anyFound;
}
