// Terrain irregularity delta-h: the interdecile range of the detrended terrain
// over the analysed stretch, converted to its asymptotic value.
#include <algorithm>
#include <cmath>
#include <vector>

#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

namespace {

constexpr int kMaxQuantileRank = 25;

// The p-th largest and the p-th smallest of v[0 .. n - 1] (p <= 25, 2p <= n):
// one pass keeping the p largest values seen (descending) and the p smallest
// (ascending); a value is taken in only when it beats the last kept one.
void Extremes(const double* v, int n, int p, double& pthLargest, double& pthSmallest) {
  double hi[kMaxQuantileRank], lo[kMaxQuantileRank];
  for (int k = 0; k < p; ++k) {
    const double x = v[k];
    int m = k;
    while (m > 0 && hi[m - 1] < x) {
      hi[m] = hi[m - 1];
      --m;
    }
    hi[m] = x;
    m = k;
    while (m > 0 && lo[m - 1] > x) {
      lo[m] = lo[m - 1];
      --m;
    }
    lo[m] = x;
  }
  for (int k = p; k < n; ++k) {
    const double x = v[k];
    if (x > hi[p - 1]) {
      int m = p - 1;
      while (m > 0 && hi[m - 1] < x) {
        hi[m] = hi[m - 1];
        --m;
      }
      hi[m] = x;
    }
    if (x < lo[p - 1]) {
      int m = p - 1;
      while (m > 0 && lo[m - 1] > x) {
        lo[m] = lo[m - 1];
        --m;
      }
      lo[m] = x;
    }
  }
  pthLargest = hi[p - 1];
  pthSmallest = lo[p - 1];
}

}  // namespace

double TerrainIrregularity(const ItmTerrain& t, double d_a__meter, double d_b__meter) {
  const double x_a = d_a__meter / t.xi__meter;
  const double x_b = d_b__meter / t.xi__meter;
  if (x_b - x_a < 2.0) return 0.0;
  int p = static_cast<int>(std::trunc(0.1 * (x_b - x_a + 8.0)));
  p = std::min(std::max(4, p), kMaxQuantileRank);
  const int n = 10 * p - 5;
  const double step = (x_b - x_a) / (n - 1);

  // Linear interpolation at the fractional indices x_a + j step, each
  // position computed on its own rather than by a cursor carried from sample
  // to sample (the samples then differ from a carried cursor's only by
  // rounding, and do not wait for each other).
  thread_local std::vector<double> S;
  S.resize(n);
  const int lastInterval = t.np - 1;
  for (int j = 0; j < n; ++j) {
    const double x = x_a + j * step;
    const int i = std::min(static_cast<int>(x), lastInterval);
    S[j] = t.z[i] + (t.z[i + 1] - t.z[i]) * (x - i);
  }

  // Detrending: the line fit over all samples (spacing 1, trapezoid weights),
  // its sums in four independent parts.
  const int N = n - 1;
  const double centre = 0.5 * N;
  double a[4] = {0.0, 0.0, 0.0, 0.0}, b[4] = {0.0, 0.0, 0.0, 0.0};
  int j = 1;
  for (; j + 3 < N; j += 4) {
    for (int k = 0; k < 4; ++k) {
      a[k] += S[j + k];
      b[k] += S[j + k] * (j + k - centre);
    }
  }
  for (; j < N; ++j) {
    a[0] += S[j];
    b[0] += S[j] * (j - centre);
  }
  const double ends = 0.5 * (S[0] + S[N]);
  const double mean = (ends + ((a[0] + a[1]) + (a[2] + a[3]))) / N;
  const double tilt = (0.5 * (S[N] - S[0]) * centre + ((b[0] + b[1]) + (b[2] + b[3]))) * 12.0 /
                      ((static_cast<double>(N) * N + 2.0) * N);
  const double F0 = mean - tilt * centre;
  const double m_s = tilt;  // the line's rise per sample
  for (int k = 0; k < n; ++k) S[k] -= F0 + k * m_s;  // residual
  // Order statistics of the residuals in descending order: the p-th largest
  // and the p-th smallest (the same values as a full sort gives).
  double q10 = 0.0, q90 = 0.0;
  Extremes(S.data(), n, p, q10, q90);
  const double dh_d = q10 - q90;
  return dh_d / (1.0 - kDeltaHAsymptote * std::exp(-(d_b__meter - d_a__meter) / kDeltaHScale__meter));
}

}  // namespace ksvcalc::itm
