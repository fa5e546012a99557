// Urban and forest shares of the path (used when no land-cover classes are
// available): Longley's urban factor and the vegetation loss of a terminal in
// woodland, each scaled by the share of the path.
#include <algorithm>
#include <cmath>

#include "terms.h"

namespace ksvcalc {

double UrbanLoss(double pct, double f__mhz, double d__meter) {
  if (!(pct > 0.0)) return 0.0;
  const double share = std::min(pct, 100.0) / 100.0;
  const double f = std::clamp(f__mhz, kUrbanFreqMin__mhz, kUrbanFreqMax__mhz);
  const double U = kUrbanBase__db + kUrbanFreqSlope__db * std::log10(f / 100.0) -
                   kUrbanDistSlope__db_per_km * d__meter / 1000.0;
  return share * std::max(U, 0.0);
}

double ForestLoss(double pct, double f__mhz, double d__meter) {
  if (!(pct > 0.0) || !(d__meter > 0.0)) return 0.0;
  const double depth__meter = std::min(pct, 100.0) / 100.0 * d__meter;
  const double f = std::clamp(f__mhz, kForestFreqMin__mhz, kForestFreqMax__mhz);
  const double A_m = kForestMaxA1__db * std::pow(f, kForestMaxAlpha);
  const double gamma = kForestRate__db_per_m * std::pow(f / 1000.0, kForestRateExp);
  return A_m * (1.0 - std::exp(-depth__meter * gamma / A_m));
}

}  // namespace ksvcalc
