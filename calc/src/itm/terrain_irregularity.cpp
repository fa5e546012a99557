// Terrain irregularity delta-h: the interdecile range of the detrended terrain
// over the analysed stretch, converted to its asymptotic value.
#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

double TerrainIrregularity(const ItmTerrain& t, double d_a__meter, double d_b__meter) {
  const double x_a = d_a__meter / t.xi__meter;
  const double x_b = d_b__meter / t.xi__meter;
  if (x_b - x_a < 2.0) return 0.0;
  int p = static_cast<int>(std::trunc(0.1 * (x_b - x_a + 8.0)));
  p = std::min(std::max(4, p), 25);
  const int n = 10 * p - 5;
  const double step = (x_b - x_a) / (n - 1);

  thread_local std::vector<double> S;
  S.resize(n);
  int i = static_cast<int>(std::trunc(x_a));
  double u = x_a - (i + 1);
  for (int j = 0; j < n; ++j) {
    while (u > 0.0 && i + 1 < t.np) {
      u -= 1.0;
      ++i;
    }
    S[j] = t.z[i + 1] + (t.z[i + 1] - t.z[i]) * u;
    u += step;
  }

  double F0 = 0.0, F1 = 0.0;
  LineFit(S.data(), n - 1, 1.0, 0.0, n - 1, F0, F1);
  const double m_s = (F1 - F0) / (n - 1);
  double yLine = F0;
  for (int j = 0; j < n; ++j) {
    S[j] -= yLine;  // residual
    yLine += m_s;   // accumulated by repeated addition
  }
  // Order statistics of the residuals in descending order: the p-th largest
  // and the p-th smallest (selection gives the same values as a full sort).
  std::nth_element(S.begin(), S.begin() + (p - 1), S.end(), std::greater<double>());
  const double q10 = S[p - 1];
  std::nth_element(S.begin() + p, S.begin() + (n - p), S.end(), std::greater<double>());
  const double q90 = S[n - p];
  const double dh_d = q10 - q90;
  return dh_d / (1.0 - kDeltaHAsymptote * std::exp(-(d_b__meter - d_a__meter) / kDeltaHScale__meter));
}

}  // namespace ksvcalc::itm
