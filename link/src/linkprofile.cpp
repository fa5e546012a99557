/*
 * Computes the terrain profile of a link between two units and the figures drawn over it.
 * ComputeLinkProfile fills gProfile by great-circle extraction when gSrtmUse is set, else from the
 * grid, and pins the ends to the units' ground elevations. It then sets the link parameters, adds
 * earth bulge into gProfileCurved and finds the worst first-Fresnel clearance. SetProfilePlotArea
 * must run before ProfileX and ProfileY, which map points and heights through the ranges it
 * stores. The other functions give a margin for each point, a colour index and the crossing of the
 * horizon rays from these same globals.
 */
#include "link/linkprofile.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "core/globals.h"
#include "link/antenna.h"
#include "link/constants.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

double gRayHeightA = 0;
double gRayHeightB = 0;
// Smallest ratio of ray clearance to first Fresnel radius found, and its distance from A in km;
// kNoClearance means no ratio was found.
float gWorstClearance = 1e12f;
float gWorstClearanceKm = 0;
float gPlotYMin = 0, gPlotYMax = 0, gPlotHeight = 0;
float gPlotXMin = 0, gPlotXMax = 0, gPlotWidth = 0;

namespace {

constexpr float kNoClearance = 1e12f;
constexpr float kFlatTerrain__m = 50;  // less variation than this gets this much headroom
constexpr float kHeadroom = 1.75f;
constexpr int16_t kPaletteGreen = 10, kPaletteYellow = 14, kPaletteRed = 12;

double RayHeight(double antennaHeight, double ground) {
  // An antenna height at or above a positive gFixElevThreshold is taken as an absolute elevation:
  // with a threshold of 500, 620 stays 620, while 30 over ground at 100 gives 130.
  if (gFixElevThreshold > 0 && static_cast<float>(antennaHeight) >= gFixElevThreshold) return antennaHeight;
  return antennaHeight + ground;
}

}  // namespace

double EarthBulgeFactor(double refractivity) {
  return (1 - linkc::kRefractivityA * std::exp(refractivity / linkc::kRefractivityB)) / linkc::kBulgeDivisor;
}

// Zero at both ends and largest at t = 0.5, where it equals D² times the factor divided by 4.
double EarthBulge(double t, double distance__km, double bulgeFactor) {
  return t * (1 - t) * distance__km * distance__km * bulgeFactor;
}

// Zero at t = 0 and t = 1, so it can be used as a divisor only at interior points.
double FirstFresnelRadius(double t, double distance__km, double freq__mhz) {
  return std::sqrt((1 - t) * t * distance__km / freq__mhz) / kFresnelDivisor;
}

LinkProfileResult ComputeLinkProfile(int16_t unitA, int16_t unitB, int16_t net) {
  LinkProfileResult r;
  gWorstClearance = kNoClearance;
  gWorstClearanceKm = 0;
  const bool units = gUnits.InRange(unitA) && gUnits.InRange(unitB);
  if (gSrtmUse != 0) {
    gProfile[1] = 0;
    if (units) {
      const UnitRecord& a = gUnits(unitA);
      const UnitRecord& b = gUnits(unitB);
      if (ExtractGreatCircleProfile(a.lat, a.lon, a.elev + UnitAntennaHeight(net, unitA), b.lat, b.lon,
                                    b.elev + UnitAntennaHeight(net, unitB), 0, 0))
        r.n = vb::CInt(gProfile[1]);
    }
  } else {
    r.n = ExtractGridProfile(unitA, unitB);
  }
  // Returns r.n as found when the profile has at most one interval, a unit is out of range, or the
  // end index would not fit gProfile.
  if (r.n <= 1 || !units || 3 + r.n >= kProfileSize) return r;
  const int16_t n = r.n;

  gProfile[3] = gUnits(unitA).elev;
  gProfile[3 + n] = gUnits(unitB).elev;
  gProfileLoss.fill(0);
  // Only a net gives real link parameters and a path loss; without one, default heights and
  // refractivity are used.
  if (net != 0) {
    SetLinkParameters(unitA, unitB, net);
    r.loss = CalcPathLoss(net, 0);
    r.computed = true;
  } else {
    gLink.HeightA = gDefHeight1;
    gLink.HeightB = gDefHeight2;
    gLink.Refractivity = linkc::kDefaultRefractivity;
  }
  gRayHeightA = RayHeight(gLink.HeightA, gProfile[3]);
  gRayHeightB = RayHeight(gLink.HeightB, gProfile[3 + n]);

  const double D = gLinkDistance;
  const double beta = EarthBulgeFactor(gLink.Refractivity);
  gProfileCurved[3] = gProfile[3];
  for (int i = 1; i <= n; ++i) {
    const double t = static_cast<double>(i) / n;
    gProfileCurved[3 + i] = gProfile[3 + i] + EarthBulge(t, D, beta);
  }
  // Clearance is measured only for a positive net, at interior points, against the straight line
  // between the two ray heights.
  if (net > 0) {
    for (int i = 1; i < n; ++i) {
      const double t = static_cast<double>(i) / n;
      const double ray = gRayHeightA * (1 - t) + gRayHeightB * t;
      const double q = (ray - gProfileCurved[3 + i]) / FirstFresnelRadius(t, D, gLink.FreqMHz);
      if (std::isfinite(q) && q < gWorstClearance) {
        gWorstClearance = static_cast<float>(q);
        gWorstClearanceKm = static_cast<float>(t * D);
      }
    }
  }
  return r;
}

void SetProfilePlotArea(float width, float height) {
  const int n = vb::CInt(gProfile[1]);
  gPlotHeight = height;
  gPlotWidth = width;
  gPlotXMin = 0;
  gPlotXMax = static_cast<float>(n);
  // The lowest Y is the lower of the profile minimum and the two end elevations.
  const double endLow = n >= 0 && 3 + n < kProfileSize ? std::min(gProfile[3], gProfile[3 + n]) : gProfile[3];
  gPlotYMin = static_cast<float>(std::min(static_cast<double>(gProfileMinElev), endLow));
  gPlotYMax = static_cast<float>(std::max(static_cast<double>(gProfileMaxElev), std::max(gRayHeightA, gRayHeightB)));
  if (gProfileMaxElev - gProfileMinElev < kFlatTerrain__m) gPlotYMax += kFlatTerrain__m;
  gPlotYMax += static_cast<float>(EarthBulge(0.5, gLinkDistance, EarthBulgeFactor(gLink.Refractivity)));
  // After the flat-terrain headroom and the midpoint bulge, the span above the minimum is
  // stretched by 1.75: a minimum of 100 and a top of 300 give 450.
  gPlotYMax = (gPlotYMax - gPlotYMin) * kHeadroom + gPlotYMin;
}

float ProfileY(float height) {
  // YMin maps to 0.98 of the height and YMax to about 0.019, so larger heights give smaller y.
  return (0.98f - ((height - gPlotYMin) / (gPlotYMax - gPlotYMin)) / 1.04f) * gPlotHeight;
}

float ProfileX(float point) {
  // XMin maps to 0.005 of the width and XMax to about 0.995.
  return ((point - gPlotXMin) / (gPlotXMax - gPlotXMin) / 1.01f + 0.005f) * gPlotWidth;
}

double PointMargin(int16_t net, int16_t unitA, int16_t unitB, int16_t i) {
  const double g = gNominalGainAB +
                   UnitAntennaGain(net, unitA, static_cast<float>(gAzimuthAB),
                                   static_cast<float>(ProfileElevationAngle(i, 0))) +
                   UnitAntennaGain(net, unitB, static_cast<float>(gAzimuthBA),
                                   static_cast<float>(ProfileElevationAngle(i, -1)));
  // A point outside the loss array counts as zero loss.
  const double loss = i >= 0 && 3 + i < kProfileSize ? gProfileLoss[3 + i] : 0;
  return g - loss;
}

int16_t PathColourIndex(double margin__db) {
  // The margin is truncated toward zero and offset before it is compared with the masked threshold
  // levels. At or above the second level gives green, above the first gives yellow, and anything
  // else gives red.
  const double m = vb::Fix(margin__db) + kLinkThresholdLevelOffset__db;
  if (m >= (gLinkThresholds[1] & kLinkThresholdLevelMask)) return kPaletteGreen;
  if (m > (gLinkThresholds[0] & kLinkThresholdLevelMask)) return kPaletteYellow;
  return kPaletteRed;
}

DiffractionCrossing HorizonRaysCrossing() {
  DiffractionCrossing c;
  const double L = gProfile[1] * gProfile[2];
  const double aA = gLink.HorizonAngleA + 0.5 * gLink.EarthCurvature * L;
  const double aB = gLink.HorizonAngleB + 0.5 * gLink.EarthCurvature * L;
  // There is no crossing when the slopes sum to zero or to NaN, or when the link has line of
  // sight.
  if (!(std::fabs(aA + aB) > 0) || gLink.LosFlag != 0) return c;
  // Setting hA + aA·x equal to hB + aB·(L - x) gives this x in metres, which is converted to km;
  // the height then follows from A's ray.
  const double x = (gRayHeightB - gRayHeightA + aB * L) / (aA + aB) / 1000;
  if (!std::isfinite(x)) return c;
  c.exists = true;
  c.distance__km = x;
  c.height__m = aA * x * 1000 + gRayHeightA;
  return c;
}
