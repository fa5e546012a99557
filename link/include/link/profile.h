// The terrain profile between two units on the map grid, and the elevation
// angles along it. The profile buffers themselves (gProfile, gProfileCover,
// gProfileLoss) and the link geometry results (gLinkDistance, gAzimuthAB,
// gAzimuthBA, gProfileMinElev, gProfileMaxElev) are declared with the
// great-circle sampler in terrain/profile.h; this adds the curved heights.
#pragma once
#include <array>
#include <cstdint>

#include "network/model.h"
#include "terrain/profile.h"

// gProfileCurved[3 + i]: ground height of point i plus the earth bulge, m;
// filled by the link profile computation, cleared by ExtractGridProfile.
extern std::array<double, kProfileSize> gProfileCurved;

// Samples the straight map line between two units into the profile buffers,
// about one point per grid cell, at most ProfileIntervalLimit() intervals.
// Clears gProfile, gProfileCover and gProfileCurved (gProfileLoss keeps its
// contents), sets the bearings through UnitBearings in any case, and sets the
// distance and the lowest ground / highest ground-plus-clutter heights.
// Heights are bare ground; classes come from the land-cover grid. Returns n,
// the number of intervals, or 0 when no profile could be made (no map, a unit
// off the map or not in the unit table, or units less than 1.5 cells apart).
int16_t ExtractGridProfile(int16_t unitA, int16_t unitB);

// What ExtractGridProfileInto found besides the profile.
struct GridProfileStats {
  double distanceKm = 0;
  float minElev = 0;  // lowest ground, m (9999 seeded when both ends lie on the map)
  float maxElev = 0;  // highest ground plus clutter, m (-1000 seeded)
};
// The same sampling between two positions into a caller's buffers of
// kProfileSize elements (cleared first), touching no module-level state, so
// that several threads can sample at once. Returns n, 0 when no profile.
int16_t ExtractGridProfileInto(const UnitRecord& a, const UnitRecord& b, double* profile,
                               uint8_t* cover, GridProfileStats& st);

// Direction of (x, y) from the x axis toward the y axis, radians, 0 <= a < 2 pi.
double AngleRad(double x, double y);

// Elevation angle in degrees on the current profile, with gLink.HeightA at
// point 0 and an antenna of gLink.HeightB at point i: fromPoint 0 gives the
// angle at A's antenna toward point i, any other value the angle at point i
// toward A's antenna. 0 for i <= 0, i > n or a failed computation.
double ProfileElevationAngle(int16_t i, int16_t fromPoint);
// The same on a given profile buffer and antenna heights (the coverage
// engines' own buffers on their worker threads).
double ProfileElevationAngleOn(const double* profile, double heightA, double heightB, int32_t i, bool fromPoint);
