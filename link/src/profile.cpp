/*
 * Samples the elevation grid along the straight line between two units into the shared profile
 * buffers. It also provides the elevation angle of any profile point as seen over a curved earth.
 * The profile layout is: [1] the interval count n, [2] the spacing in metres, and [3+i] the height
 * of point i for i from 0 to n. ExtractGridProfile also sets the bearings, the height extremes and
 * the link distance in globals, and ProfileElevationAngle reads gLink's heights.
 */
#include "link/profile.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "link/constants.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

// Zeroed on every ExtractGridProfile call and filled elsewhere; the read-out subtracts it from the
// ray height.
std::array<double, kProfileSize> gProfileCurved{};

namespace {

// The angles in the program's 15-digit pi (each the same double as the
// 15-digit value written out).
constexpr double kHalfPi = kPi15 / 2;
constexpr double kThreeHalfPi = 3 * kPi15 / 2;
constexpr double kTwoPi = 2 * kPi15;

// Column and row of a unit on the current map, wrapped across the 180th
// meridian against the north-west corner.
void GridPosition(const UnitRecord& u, float scaleX, float scaleY, float& x, float& y) {
  // Wraps the longitude difference into ±180, so a unit just across the date line still lands near
  // the corner.
  float dLon = u.lon - gMapCorners.lon1;
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  x = dLon * scaleX;
  y = (u.lat - gMapCorners.lat3) * scaleY;
}

bool OnGrid(float x, float y) {
  return x >= 0 && x <= gElevGrid.UBound1() && y >= 0 && y <= gElevGrid.UBound2();
}

}  // namespace

int16_t ExtractGridProfile(int16_t unitA, int16_t unitB) {
  // The curved copy is cleared and the bearings set even when the units are invalid. In that case
  // all buffers are zeroed and the stats stay at their defaults.
  gProfileCurved.fill(0);
  UnitBearings(unitA, unitB, gAzimuthAB, gAzimuthBA);
  GridProfileStats st;
  int16_t n = 0;
  if (gUnits.InRange(unitA) && gUnits.InRange(unitB)) {
    n = ExtractGridProfileInto(gUnits(unitA), gUnits(unitB), gProfile.data(), gProfileCover.data(), st);
  } else {
    gProfileCover.fill(0);
    gProfile.fill(0);
  }
  gProfileMinElev = st.minElev;
  gProfileMaxElev = st.maxElev;
  gLinkDistance = st.distanceKm;
  return n;
}

int16_t ExtractGridProfileInto(const UnitRecord& a, const UnitRecord& b, double* profile,
                               uint8_t* cover, GridProfileStats& st) {
  // Every call starts from zeroed buffers and default stats, so a failed extraction leaves no old
  // profile behind.
  st = GridProfileStats{};
  std::fill(cover, cover + kProfileSize, uint8_t{0});
  std::fill(profile, profile + kProfileSize, 0.0);

  int16_t n = 0;
  const int32_t cols = gElevGrid.UBound1(), rows = gElevGrid.UBound2();
  const double lonSpan = static_cast<double>(gMapCorners.lon2) - gMapCorners.lon1;
  const double latSpan = static_cast<double>(gMapCorners.lat2) - gMapCorners.lat3;
  if (gMap.sizeKm > 0 && cols >= 0 && rows > 0 && lonSpan != 0 && latSpan != 0) {
    const float scaleX = static_cast<float>(cols / lonSpan);
    const float scaleY = static_cast<float>(rows / latSpan);
    float xA = 0, yA = 0, xB = 0, yB = 0;
    GridPosition(a, scaleX, scaleY, xA, yA);
    GridPosition(b, scaleX, scaleY, xB, yB);
    if (OnGrid(xA, yA) && OnGrid(xB, yB)) {
      st.maxElev = -1000;
      st.minElev = 9999;
      const float dx = xB - xA, dy = yB - yA;
      const double d = std::sqrt(static_cast<double>(dx) * dx + static_cast<double>(dy) * dy);
      // Grid distance is scaled by the map size over the row count. For example, 200 cells on a
      // 400-row map of 50 km give 25 km. With n = 200, the spacing is 125 m.
      st.distanceKm = d / rows * gMap.sizeKm;
      // About one point per cell, never more intervals than the buffers hold.
      const double limit = ProfileIntervalLimit();
      n = vb::CInt(d < limit ? d : limit);
      if (n > 1) {
        profile[2] = st.distanceKm / n * 1000;
        const float stepX = dx / n, stepY = dy / n;
        const GridSampler grid;
        for (int16_t i = 0; i <= n; ++i) {
          float h = 0;
          uint8_t cls = 0;
          grid.At(stepX * i + xA, stepY * i + yA, h, cls);
          profile[3 + i] = h;
          cover[3 + i] = cls;
          if (st.minElev > h) st.minElev = h;
          // The minimum is taken on bare ground; the maximum includes the land-cover height.
          h += static_cast<float>(GetLandCoverHeight(cls));
          if (st.maxElev < h) st.maxElev = h;
        }
      } else {
        // A line of one interval or less counts as no profile.
        n = 0;
      }
    }
  }
  profile[1] = n;
  return n;
}

// Gives the angle of the point (x, y) in the range [0, 2π), and 0 at the origin. For example, (0,
// 1) gives π/2, (-1, 0) gives π, and (1, -1) gives 7π/4.
double AngleRad(double x, double y) {
  if (std::fabs(y) >= std::fabs(x)) {
    if (y > 0) return kHalfPi - std::atan(x / y);
    if (y < 0) return kThreeHalfPi - std::atan(x / y);
    return 0;
  }
  const double a = std::atan(y / x);
  if (x > 0) return a < 0 ? a + kTwoPi : a;
  return a + kPi15;
}

// Solves the triangle formed by the earth's centre, the start point and point i, with the antenna
// heights added to the radii. s and q are the sine and cosine of the angle at the viewing end.
// Subtracting 90 turns that angle into an elevation above the local horizontal. With fromPoint,
// the view is from point i. The result is 0 for an index outside 1..n, a zero distance or a
// non-finite angle.
double ProfileElevationAngleOn(const double* profile, double heightA, double heightB, int32_t i, bool fromPoint) {
  const double n = profile[1];
  if (!(i <= n) || i <= 0 || 3 + i >= kProfileSize) return 0;
  const double R = linkc::kProfileEarthRadius__m;
  const double theta = i * profile[2] / R;
  double a = R + profile[3] + heightA;
  double b = R + profile[3 + i] + heightB;
  if (fromPoint) std::swap(a, b);
  const double d = std::sqrt(b * b + a * a - 2 * a * b * std::cos(theta));
  if (!(d > 0)) return 0;
  const double s = b * (std::sin(theta) / d);
  const double q = (a * a + d * d - b * b) / 2 / a / d;
  const double angle = AngleRad(q, s) / kDegToRad - 90;
  return std::isfinite(angle) ? angle : 0;
}

double ProfileElevationAngle(int16_t i, int16_t fromPoint) {
  return ProfileElevationAngleOn(gProfile.data(), gLink.HeightA, gLink.HeightB, i, fromPoint != 0);
}
