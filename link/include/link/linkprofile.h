// The computing half of the link profile: the profile between two units with
// the link computed over it, the earth bulge, the ray between the antenna
// tops, the Fresnel zones and the worst clearance, and the plot scaling and
// colours the profile drawing uses. The values below live until the next
// computation; the drawing, the profile read-out and the details read them.
#pragma once
#include <cstdint>

#include "link/pathloss.h"

// Heights above sea level of the ray's ends, m: the antenna height over the
// end's ground, or the antenna height alone when it is at or above the
// fixed-elevation threshold (an elevation above sea level).
extern double gRayHeightA;
extern double gRayHeightB;
// The smallest clearance of the ray over the bulged terrain, in first
// Fresnel radii (negative when the terrain rises above the ray), and its
// distance from A in km. 1E12 and 0 when no point was compared.
extern float gWorstClearance;
extern float gWorstClearanceKm;
// Plot scaling of the profile picture: heights gPlotYMin .. gPlotYMax (m) over
// gPlotHeight pixels, points gPlotXMin .. gPlotXMax over gPlotWidth pixels.
extern float gPlotYMin, gPlotYMax, gPlotHeight;
extern float gPlotXMin, gPlotXMax, gPlotWidth;

// The earth-bulge factor 1 / (12.75 k) for a surface refractivity, with the
// effective earth-radius factor k = 1 / (1 - 0.04665 exp(Ns / 179.3)).
double EarthBulgeFactor(double refractivity);
// The bulge in m at the fraction t of a path of distance km.
double EarthBulge(double t, double distance__km, double bulgeFactor);
// The radius in m of the first Fresnel zone at the fraction t of a path.
double FirstFresnelRadius(double t, double distance__km, double freq__mhz);

// What a link profile computation gave.
struct LinkProfileResult {
  int16_t n = 0;        // intervals; 0 (or 1) when no profile could be made
  bool computed = false;  // the propagation call was made (a common net)
  PathLossResult loss;  // its result; failed tells the caller to show the message once
};

// The profile between the units (along the great circle when "SRTMuse" is
// on, else on the map grid) with the units' ground elevations at its ends;
// with a net, SetLinkParameters and CalcPathLoss with the losses to every
// point; without one (net 0) the default antenna heights Def_h1 and Def_h2
// and a refractivity of 301, and no propagation call. Then the ray heights,
// gProfileCurved (ground plus bulge) and, with a net, the worst clearance.
LinkProfileResult ComputeLinkProfile(int16_t unitA, int16_t unitB, int16_t net);

// Sets the plot scaling for a picture of the given inner size after
// ComputeLinkProfile: the heights from the lowest ground to the highest of
// ground-plus-clutter and the ray's ends (50 m more when the terrain varies
// by less than 50 m), plus the mid-path bulge, stretched by 1.75 for room
// above the terrain; the points 0 .. n.
void SetProfilePlotArea(float width, float height);
// Pixel coordinates of a height and of a point index on the profile picture.
float ProfileY(float height);
float ProfileX(float point);

// The margin in dB toward profile point i: the nominal system gain A to B with
// both antennas' pattern gains toward the point, less the loss to the point.
// A net, unit or system outside the tables throws std::out_of_range.
double PointMargin(int16_t net, int16_t unitA, int16_t unitB, int16_t i);
// Palette colour of a path point by its margin + 50 dB (whole dB, fraction
// dropped) against the network's link thresholds: 10 light green at or above
// the second, 14 yellow above the first, else 12 light red.
int16_t PathColourIndex(double margin__db);

// Where the two horizon rays of a path beyond the horizon cross.
struct DiffractionCrossing {
  bool exists = false;  // a path beyond the horizon with rays that meet
  double distance__km = 0;
  double height__m = 0;  // above sea level, on the bulged plot
};
DiffractionCrossing HorizonRaysCrossing();
