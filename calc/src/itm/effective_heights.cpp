// Effective antenna heights above the fitted terrain, and the smooth-earth
// horizon override for paths well within line of sight.
#include <algorithm>
#include <cmath>

#include "itm/exp_log.h"
#include "itm/itm.h"

namespace ksvcalc::itm {

namespace {

// The smooth-earth horizon distance sqrt(2 h_e a_e), which the horizon
// distance below, the horizon angles and the reference attenuation all use.
double SmoothHorizon(double he__meter, double a_e__meter) {
  return std::sqrt(2.0 * he__meter * a_e__meter);
}

// The horizon distance of an effective height whose smooth-earth horizon
// distance is dLs.
double HorizonDistance(double dLs__meter, double he__meter, double delta_h__meter) {
  return dLs__meter * Exp(-0.07 * std::sqrt(delta_h__meter / std::max(he__meter, 5.0)));
}

}  // namespace

void EffectiveHeights(const ItmTerrain& t, const ProfileTables& tab, double h1, double h2,
                      double a_e, double d_a, double d_b, ItmResult& r, FitStart* transmitterFit) {
  const double d = r.d__meter;
  const double z0 = t.z[0];
  const double zn = t.z[t.np];
  if (r.dL1__meter + r.dL2__meter > 1.5 * d) {
    r.caseA = true;
    double yStart = 0.0, yEnd = 0.0;
    ProfileLineFit(t, tab, d_a, d_b, yStart, yEnd);
    r.he1__meter = h1 + std::max(z0 - yStart, 0.0);
    r.he2__meter = h2 + std::max(zn - yEnd, 0.0);
    double s1 = SmoothHorizon(r.he1__meter, a_e);
    double s2 = SmoothHorizon(r.he2__meter, a_e);
    r.dL1__meter = HorizonDistance(s1, r.he1__meter, r.delta_h__meter);
    r.dL2__meter = HorizonDistance(s2, r.he2__meter, r.delta_h__meter);
    if (r.dL1__meter + r.dL2__meter <= d) {
      const double q = std::pow(d / (r.dL1__meter + r.dL2__meter), 2.0);
      r.he1__meter *= q;
      r.he2__meter *= q;
      s1 = SmoothHorizon(r.he1__meter, a_e);
      s2 = SmoothHorizon(r.he2__meter, a_e);
      r.dL1__meter = HorizonDistance(s1, r.he1__meter, r.delta_h__meter);
      r.dL2__meter = HorizonDistance(s2, r.he2__meter, r.delta_h__meter);
    }
    r.dLs1__meter = s1;
    r.dLs2__meter = s2;
    r.theta1 = (0.65 * r.delta_h__meter * (s1 / r.dL1__meter - 1.0) - 2.0 * r.he1__meter) / s1;
    r.theta2 = (0.65 * r.delta_h__meter * (s2 / r.dL2__meter - 1.0) - 2.0 * r.he2__meter) / s2;
    return;
  }
  r.caseA = false;
  double yEnd = 0.0, unused = 0.0;
  const double yStart = ProfileLineFitStart(t, tab, d_a, 0.9 * r.dL1__meter, transmitterFit);
  ProfileLineFit(t, tab, d - 0.9 * r.dL2__meter, d_b, unused, yEnd);
  r.he1__meter = h1 + std::max(z0 - yStart, 0.0);
  r.he2__meter = h2 + std::max(zn - yEnd, 0.0);
  r.dLs1__meter = SmoothHorizon(r.he1__meter, a_e);
  r.dLs2__meter = SmoothHorizon(r.he2__meter, a_e);
}

}  // namespace ksvcalc::itm
