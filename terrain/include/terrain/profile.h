// Terrain profiles along great circles, the shared profile buffers, and the
// geodesy helpers the whole program uses (AngleDeg, ArcSin, DestinationPoint).
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"

// Profile buffers, indexed 0..2005: gProfile[1] = intervals n, gProfile[2] =
// spacing in metres, gProfile[3 .. 3 + n] = bare ground heights (no clutter);
// gProfileCover[3 + i] = land-cover class of point i; gProfileLoss[3 + i] =
// path loss of point i (filled by the propagation call, cleared by samplers).
inline constexpr int kProfileSize = 2006;
// The most intervals the buffers hold: point n sits at index n + 3.
inline constexpr int kMaxProfileIntervals = kProfileSize - 4;
// The setting MaxPflPts (gMaxProfilePoints) limited to kMaxProfileIntervals:
// every sampler takes its interval limit from here.
int32_t ProfileIntervalLimit();
extern std::array<double, kProfileSize> gProfile;
extern std::array<uint8_t, kProfileSize> gProfileCover;
extern std::array<double, kProfileSize> gProfileLoss;

extern double gLinkDistance;  // km
extern double gAzimuthAB;     // degrees from true north, 0 to below 360
extern double gAzimuthBA;
extern float gProfileMinElev;  // m, seeded 9999 by each sampler
extern float gProfileMaxElev;  // m, seeded -1000

// One point of a profile along the great circle (link export, KML).
struct ProfileGeoPoint {
  double lat = 0;
  double lon = 0;
  double rayHeight = 0;  // m above sea level
  double fresnel1 = 0;   // first Fresnel radius, m
  double ground = 0;     // m above sea level
  uint8_t cls = 0;       // land-cover class
};
extern std::vector<ProfileGeoPoint> gProfileGeo;

// The propagation parameter and result block of the current link (its
// frequency and surface refractivity are read here) and the net of the
// current link or plot (0 or less: none). They live here, below the link and
// coverage code that fill them, because the great-circle sampler reads them.
extern KsvLinkParams gLink;
extern int16_t gCovNet;
// The pair of units of the current link or plot (1-based, 0 none).
extern int16_t gCovUnitA;
extern int16_t gCovUnitB;

// Full-circle arctangent: the direction of (x, y) in degrees from the x axis
// toward the y axis, 0 <= result < 360; 0 for (0, 0).
double AngleDeg(double x, double y);
// 2 * atan(x / (1 + sqrt(1 - Min(x^2, 0.999999)))), radians.
double ArcSin(double x);
// The point at distance km and bearing degrees from (lat, lon) on a sphere of
// 6367 km, its longitude written within -180 .. 180 however the start's is
// (359.9 or -0.1); False (outputs unchanged) at a pole.
bool DestinationPoint(double lat, double lon, double distance, double bearing, float& outLat,
                      float& outLon);

// Samples the ground along the great circle from A to B.
//  mode 0: fills gProfile/gProfileCover, computes n from the length (30 m
//          spacing, 5 .. ProfileIntervalLimit()), sets the distance, azimuths and
//          lowest/highest heights;
//  mode -1: fills gProfileGeo(0 .. count);
//  mode > 0: appends count + 1 path-profile text lines (CR LF ended) to *lines.
// Heights come from the source files when gSrtmUse is not 0, else from the
// map grid. True when the profile may be used.
bool ExtractGreatCircleProfile(double lat1, double lon1, double height1, double lat2,
                               double lon2, double height2, int32_t count, int16_t mode,
                               std::string* lines = nullptr);
