// Urban and forest shares of the path (used when no land-cover classes are
// available): Longley's urban factor and the vegetation loss of a terminal in
// woodland, each scaled by the share of the path.
#include <algorithm>
#include <cmath>

#include "itm/exp_log.h"
#include "terms.h"

namespace ksvcalc {

ShareFactors PathShareFactors(double f__mhz) {
  ShareFactors k;
  const double fUrban = std::clamp(f__mhz, kUrbanFreqMin__mhz, kUrbanFreqMax__mhz);
  k.urbanBase__db = kUrbanBase__db + kUrbanFreqSlope__db * std::log10(fUrban / 100.0);
  const double fForest = std::clamp(f__mhz, kForestFreqMin__mhz, kForestFreqMax__mhz);
  k.forestMax__db = kForestMaxA1__db * std::pow(fForest, kForestMaxAlpha);
  k.forestRate__db_per_m = kForestRate__db_per_m * std::pow(fForest / 1000.0, kForestRateExp);
  return k;
}

double UrbanLoss(double pct, const ShareFactors& k, double d__meter) {
  if (!(pct > 0.0)) return 0.0;
  const double share = std::min(pct, 100.0) / 100.0;
  const double U = k.urbanBase__db - kUrbanDistSlope__db_per_km * d__meter / 1000.0;
  return share * std::max(U, 0.0);
}

double ForestLoss(double pct, const ShareFactors& k, double d__meter) {
  if (!(pct > 0.0) || !(d__meter > 0.0)) return 0.0;
  const double depth__meter = std::min(pct, 100.0) / 100.0 * d__meter;
  const double A_m = k.forestMax__db;
  return A_m * (1.0 - itm::Exp(-depth__meter * k.forestRate__db_per_m / A_m));
}

}  // namespace ksvcalc
