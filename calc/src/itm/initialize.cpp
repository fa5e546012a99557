// Profile preliminaries and initialization: mean elevation of the central
// part of the path, surface refractivity, effective earth curvature and the
// ground transfer impedance.
#include <cmath>

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

double MeanElevation(const ItmTerrain& t, const ProfileTables* tables) {
  const int np = t.np;
  const int m = static_cast<int>(std::trunc(0.1 * np));
  const int hi = np - m;
  // The sum of z_m .. z_hi as the difference of two running sums in index
  // order, z_0 + ... + z_(k-1): the same for a profile and its shortened ones.
  double below = 0.0, through = 0.0;
  if (tables != nullptr) {
    below = tables->sum[m];
    through = hi < np ? tables->sum[hi + 1] : tables->sum[np] + t.z[np];
  } else {
    double run = 0.0;
    for (int j = 0; j <= hi; ++j) {
      if (j == m) below = run;
      run += t.z[j];
    }
    through = run;
  }
  return (through - below) / (np - 2 * m + 1);
}

double SurfaceRefractivity(double N_0__n, double h_sys__meter) {
  if (h_sys__meter == 0.0) return N_0__n;
  return N_0__n * Exp(-h_sys__meter / kRefractivityScaleHeight__meter);
}

double EffectiveCurvature(double N_s__n) {
  return kCurvatureActual__per_meter *
         (1.0 - kCurvatureRefractivityFactor * Exp(N_s__n / kCurvatureRefractivityScale__n));
}

std::complex<double> GroundImpedance(double f__mhz, double epsilon, double sigma, int pol) {
  const std::complex<double> eps_r(epsilon, kConductivityFactor * sigma / f__mhz);
  std::complex<double> Z = std::sqrt(eps_r - 1.0);
  if (pol == 1) Z = Z / eps_r;
  return Z;
}

}  // namespace ksvcalc::itm
