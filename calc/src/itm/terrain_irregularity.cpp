// Terrain irregularity delta-h: the interdecile range of the detrended terrain
// over the analysed stretch, converted to its asymptotic value.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "itm/four_lanes.h"

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

namespace {


// The k-th value of v[0 .. n - 1] in the order `before` (k = 1 the first):
// for small k one pass keeping the k first values seen, else a selection.
// The p-th largest of the values is both the p-th in descending order and
// the (n - p + 1)-th in ascending order; PthLargest and PthSmallest take
// whichever rank is the smaller.
template <typename Before>
double Rank(double* v, int n, int k, Before before) {
  constexpr int kSmallRank = 8;
  if (k > kSmallRank) {
    std::nth_element(v, v + (k - 1), v + n, before);
    return v[k - 1];
  }
  double kept[kSmallRank] = {};
  int size = 0;
  for (int i = 0; i < n; ++i) {
    const double x = v[i];
    if (size == k && !before(x, kept[k - 1])) continue;
    int m = size < k ? size++ : k - 1;
    while (m > 0 && before(x, kept[m - 1])) {
      kept[m] = kept[m - 1];
      --m;
    }
    kept[m] = x;
  }
  return kept[k - 1];
}

double PthLargest(double* v, int n, int p) {
  return n - p + 1 <= p ? Rank(v, n, n - p + 1, std::less<double>())
                        : Rank(v, n, p, std::greater<double>());
}

double PthSmallest(double* v, int n, int p) {
  return n - p + 1 <= p ? Rank(v, n, n - p + 1, std::greater<double>())
                        : Rank(v, n, p, std::less<double>());
}

// The values v[k .. n - 1] not yet dealt go to the ends of both lists, then
// the p-th largest and smallest are selected from the lists.
void SelectFromLists(const double* v, int k, int n, int p, double top, double bottom, double* high,
                     std::size_t nHigh, double* low, std::size_t nLow, double& pthLargest,
                     double& pthSmallest) {
  for (; k < n; ++k) {
    const double x = v[k];
    high[nHigh] = x;
    nHigh += x >= top ? 1 : 0;
    low[nLow] = x;
    nLow += x <= bottom ? 1 : 0;
  }
  pthLargest = PthLargest(high, static_cast<int>(nHigh), p);
  pthSmallest = PthSmallest(low, static_cast<int>(nLow), p);
}

// The p-th largest and the p-th smallest of the residuals v[k] - (F0 + k m)
// (p <= 25, 2p <= n), which replace v[0 .. n - 1]; `work` has room for 2n
// values.
// The values are dealt into p groups (v[g], v[g + p], v[g + 2p], ...); the
// lowest of the group maxima has at least p values at or above it, so the p
// largest are among those values, and selection over them alone gives the
// same p-th largest as over all. Likewise for the smallest.
void Extremes(double* v, int n, int p, double F0, double m, double* work, double& pthLargest,
              double& pthSmallest) {
  double groupMax[kMaxQuantileRank], groupMin[kMaxQuantileRank];
  const double first = v[0] - (F0 + 0 * m);
  v[0] = first;
  groupMax[0] = groupMin[0] = first;
  for (int g = 1; g < p; ++g) {
    const double x = v[g] - (F0 + g * m);
    v[g] = x;
    groupMax[g] = groupMin[g] = x;
  }
  for (int k = p; k < n; k += p) {
    const int count = std::min(p, n - k);
    for (int g = 0; g < count; ++g) {
      const double x = v[k + g] - (F0 + (k + g) * m);
      v[k + g] = x;
      groupMax[g] = x > groupMax[g] ? x : groupMax[g];
      groupMin[g] = x < groupMin[g] ? x : groupMin[g];
    }
  }
  double top = groupMax[0], bottom = groupMin[0];
  for (int g = 1; g < p; ++g) {
    top = std::min(top, groupMax[g]);
    bottom = std::max(bottom, groupMin[g]);
  }
  // Every value is written at the end of both lists, and an end moves on
  // only when the value passes (no branch); two values per round, the counts
  // kept as full-width indices.
  double* high = work;
  double* low = work + n;
  std::size_t nHigh = 0, nLow = 0;
  int k = 0;
  for (; k + 1 < n; k += 2) {
    const double x0 = v[k], x1 = v[k + 1];
    high[nHigh] = x0;
    nHigh += x0 >= top ? 1 : 0;
    low[nLow] = x0;
    nLow += x0 <= bottom ? 1 : 0;
    high[nHigh] = x1;
    nHigh += x1 >= top ? 1 : 0;
    low[nLow] = x1;
    nLow += x1 <= bottom ? 1 : 0;
  }
  SelectFromLists(v, k, n, p, top, bottom, high, nHigh, low, nLow, pthLargest, pthSmallest);
}


// The delta-h samples from j = 1 on in groups of four, sample j + q adding to
// part q of the line fit's sums; two samples at a time with SSE2, each lane
// doing what the scalar form does to its own sample: the same operations in
// the same order, so the same doubles. The index min(trunc(x), last) is taken
// as trunc(min(x, last + 0.5)), the same integer for every x. Returns the
// first sample not taken.
int SampleTwoLanes(const double* z, int lastInterval, double x_a, double step, int N,
                   double centre, double* out, double* as, double* bs) {
  int j = 1;
#if defined(__SSE2__)
  const __m128d xa = _mm_set1_pd(x_a), dx = _mm_set1_pd(step), mid = _mm_set1_pd(centre);
  const __m128d limit = _mm_set1_pd(lastInterval + 0.5);
  __m128d a01 = _mm_setzero_pd(), a23 = _mm_setzero_pd();
  __m128d b01 = _mm_setzero_pd(), b23 = _mm_setzero_pd();
  // The positions k, k + 1 as doubles, counted up by 2 (small integers,
  // exact); both indices leave the vector register in one move.
  __m128d pos = _mm_set_pd(2.0, 1.0);
  const __m128d two = _mm_set1_pd(2.0);
  const auto twoSamples = [&](int k, __m128d& aSum, __m128d& bSum) {
    const __m128d x = _mm_add_pd(xa, _mm_mul_pd(pos, dx));
    const __m128i i = _mm_cvttpd_epi32(_mm_min_pd(x, limit));
    const auto both = static_cast<std::uint64_t>(_mm_cvtsi128_si64(i));
    const auto i0 = static_cast<std::uint32_t>(both);  // indices are at least 0
    const auto i1 = static_cast<std::uint32_t>(both >> 32);
    const __m128d z0 = _mm_set_pd(z[i1], z[i0]);
    const __m128d z1 = _mm_set_pd(z[i1 + 1], z[i0 + 1]);
    const __m128d y = _mm_add_pd(z0, _mm_mul_pd(_mm_sub_pd(z1, z0), _mm_sub_pd(x, _mm_cvtepi32_pd(i))));
    _mm_storeu_pd(out + k, y);
    aSum = _mm_add_pd(aSum, y);
    bSum = _mm_add_pd(bSum, _mm_mul_pd(y, _mm_sub_pd(pos, mid)));
    pos = _mm_add_pd(pos, two);
  };
  for (; j + 3 < N; j += 4) {
    twoSamples(j, a01, b01);
    twoSamples(j + 2, a23, b23);
  }
  _mm_storeu_pd(as, a01);
  _mm_storeu_pd(as + 2, a23);
  _mm_storeu_pd(bs, b01);
  _mm_storeu_pd(bs + 2, b23);
#else
  for (; j + 3 < N; j += 4) {
    for (int q = 0; q < 4; ++q) {
      const double x = x_a + (j + q) * step;
      const int i = std::min(static_cast<int>(x), lastInterval);
      const double y = z[i] + (z[i + 1] - z[i]) * (x - i);
      out[j + q] = y;
      as[q] += y;
      bs[q] += y * (j + q - centre);
    }
  }
#endif
  return j;
}

#if defined(KSV_FOUR_LANES)
// Extremes with four lanes: the residuals four at a time by the same
// operations as above, so the same doubles. The groups are the indices
// modulo G, G the multiple of four at or above p: at least G >= p values lie
// at or above the lowest group maximum, which is all the selection needs
// (any such threshold leaves the same p-th largest). The lists take four
// values per step, the passing lanes moved to the front by a lane shuffle.
__attribute__((target("avx2,popcnt"))) void ExtremesFourLanes(double* v, int n, int p, double F0,
                                                             double m, double* work,
                                                             double& pthLargest,
                                                             double& pthSmallest) {
  constexpr int kMaxVectors = (kMaxQuantileRank + 3) / 4;
  const int G = (p + 3) & ~3;
  const int vectors = G / 4;
  __m256d groupMax[kMaxVectors], groupMin[kMaxVectors];
  const __m256d f0 = _mm256_set1_pd(F0), slope = _mm256_set1_pd(m), four = _mm256_set1_pd(4.0);
  __m256d index = _mm256_set_pd(3.0, 2.0, 1.0, 0.0);  // small integers, exact
  int k = 0;
  for (int q = 0; q < vectors; ++q, k += 4) {
    const __m256d x =
        _mm256_sub_pd(_mm256_loadu_pd(v + k), _mm256_add_pd(f0, _mm256_mul_pd(index, slope)));
    _mm256_storeu_pd(v + k, x);
    index = _mm256_add_pd(index, four);
    groupMax[q] = groupMin[q] = x;
  }
  for (; k + G <= n; k += G) {
    for (int q = 0; q < vectors; ++q) {
      const __m256d x = _mm256_sub_pd(_mm256_loadu_pd(v + k + 4 * q),
                                      _mm256_add_pd(f0, _mm256_mul_pd(index, slope)));
      _mm256_storeu_pd(v + k + 4 * q, x);
      index = _mm256_add_pd(index, four);
      groupMax[q] = _mm256_max_pd(x, groupMax[q]);
      groupMin[q] = _mm256_min_pd(x, groupMin[q]);
    }
  }
  // The last values (fewer than G) go to the first groups, four lanes at a
  // time with the lanes past the end masked off (not read, not written, not
  // counted).
  const __m256i laneIndex = _mm256_set_epi64x(3, 2, 1, 0);
  for (int q = 0; k + 4 * q < n; ++q) {
    const __m256i valid = _mm256_cmpgt_epi64(_mm256_set1_epi64x(n - k - 4 * q), laneIndex);
    const __m256d x = _mm256_sub_pd(_mm256_maskload_pd(v + k + 4 * q, valid),
                                    _mm256_add_pd(f0, _mm256_mul_pd(index, slope)));
    _mm256_maskstore_pd(v + k + 4 * q, valid, x);
    index = _mm256_add_pd(index, four);
    const __m256d keep = _mm256_castsi256_pd(valid);
    groupMax[q] = _mm256_blendv_pd(groupMax[q], _mm256_max_pd(x, groupMax[q]), keep);
    groupMin[q] = _mm256_blendv_pd(groupMin[q], _mm256_min_pd(x, groupMin[q]), keep);
  }
  // The lowest group maximum and the highest group minimum, four lanes at a
  // time and then across the lanes (which of two equal values is kept does
  // not matter: only comparisons with it follow).
  __m256d topV = groupMax[0], bottomV = groupMin[0];
  for (int q = 1; q < vectors; ++q) {
    topV = _mm256_min_pd(topV, groupMax[q]);
    bottomV = _mm256_max_pd(bottomV, groupMin[q]);
  }
  topV = _mm256_min_pd(topV, _mm256_permute2f128_pd(topV, topV, 1));
  topV = _mm256_min_pd(topV, _mm256_permute_pd(topV, 5));
  bottomV = _mm256_max_pd(bottomV, _mm256_permute2f128_pd(bottomV, bottomV, 1));
  bottomV = _mm256_max_pd(bottomV, _mm256_permute_pd(bottomV, 5));
  const double top = _mm256_cvtsd_f64(topV), bottom = _mm256_cvtsd_f64(bottomV);
  // For each mask of passing lanes, the 32-bit lanes that bring them to the
  // front in their order.
  alignas(32) static constexpr int kCompress[16][8] = {
      {0, 1, 2, 3, 4, 5, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {2, 3, 0, 1, 4, 5, 6, 7},
      {0, 1, 2, 3, 4, 5, 6, 7}, {4, 5, 0, 1, 2, 3, 6, 7}, {0, 1, 4, 5, 2, 3, 6, 7},
      {2, 3, 4, 5, 0, 1, 6, 7}, {0, 1, 2, 3, 4, 5, 6, 7}, {6, 7, 0, 1, 2, 3, 4, 5},
      {0, 1, 6, 7, 2, 3, 4, 5}, {2, 3, 6, 7, 0, 1, 4, 5}, {0, 1, 2, 3, 6, 7, 4, 5},
      {4, 5, 6, 7, 0, 1, 2, 3}, {0, 1, 4, 5, 6, 7, 2, 3}, {2, 3, 4, 5, 6, 7, 0, 1},
      {0, 1, 2, 3, 4, 5, 6, 7}};
  const auto* lanes = reinterpret_cast<const __m256i*>(kCompress);
  // Four values go to the end of each list and its end moves on by the
  // number that passed; n values leave room for the overhang.
  double* high = work;
  double* low = work + n;
  std::size_t nHigh = 0, nLow = 0;
  k = 0;
  for (; k + 4 <= n; k += 4) {
    const __m256d x = _mm256_loadu_pd(v + k);
    const int h = _mm256_movemask_pd(_mm256_cmp_pd(x, topV, _CMP_GE_OQ));
    const int l = _mm256_movemask_pd(_mm256_cmp_pd(x, bottomV, _CMP_LE_OQ));
    const __m256i bits = _mm256_castpd_si256(x);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(high + nHigh), _mm256_permutevar8x32_epi32(bits, _mm256_load_si256(lanes + h)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(low + nLow), _mm256_permutevar8x32_epi32(bits, _mm256_load_si256(lanes + l)));
    nHigh += static_cast<std::size_t>(_mm_popcnt_u32(static_cast<unsigned>(h)));
    nLow += static_cast<std::size_t>(_mm_popcnt_u32(static_cast<unsigned>(l)));
  }
  SelectFromLists(v, k, n, p, top, bottom, high, nHigh, low, nLow, pthLargest, pthSmallest);
}

// The delta-h samples from j = 1 on, four at a time, lane q holding part q
// of the line fit's sums: the two-lane loop below with twice the lanes, the
// same operations per sample. Returns the first sample not taken.
__attribute__((target("avx2"))) int SampleFourLanes(const double* z, int lastInterval, double x_a,
                                                    double step, int N, double centre, double* out,
                                                    double* as, double* bs) {
  const __m256d xa = _mm256_set1_pd(x_a), dx = _mm256_set1_pd(step), mid = _mm256_set1_pd(centre);
  const __m256d limit = _mm256_set1_pd(lastInterval + 0.5), four = _mm256_set1_pd(4.0);
  const __m256d all = _mm256_castsi256_pd(_mm256_set1_epi64x(-1));
  __m256d pos = _mm256_set_pd(4.0, 3.0, 2.0, 1.0);
  __m256d a = _mm256_setzero_pd(), b = _mm256_setzero_pd();
  int j = 1;
  for (; j + 3 < N; j += 4) {
    const __m256d x = _mm256_add_pd(xa, _mm256_mul_pd(pos, dx));
    const __m128i i = _mm256_cvttpd_epi32(_mm256_min_pd(x, limit));
    const __m256d z0 = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), z, i, all, 8);
    const __m256d z1 = _mm256_mask_i32gather_pd(_mm256_setzero_pd(), z + 1, i, all, 8);
    const __m256d y =
        _mm256_add_pd(z0, _mm256_mul_pd(_mm256_sub_pd(z1, z0), _mm256_sub_pd(x, _mm256_cvtepi32_pd(i))));
    _mm256_storeu_pd(out + j, y);
    a = _mm256_add_pd(a, y);
    b = _mm256_add_pd(b, _mm256_mul_pd(y, _mm256_sub_pd(pos, mid)));
    pos = _mm256_add_pd(pos, four);
  }
  _mm256_storeu_pd(as, a);
  _mm256_storeu_pd(bs, b);
  return j;
}
#endif

}  // namespace

bool HasFourLanes() {
#if defined(KSV_FOUR_LANES)
  static const bool has = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("popcnt");
  return has;
#else
  return false;
#endif
}

void DeltaHStart(const ItmTerrain& t, double d_a__meter, double d_b__meter, VectorWidth width,
                 DeltaHWork& w) {
  w.x_a = d_a__meter / t.xi__meter;
  const double x_b = d_b__meter / t.xi__meter;
  w.fourLanes = width == VectorWidth::kWidest && HasFourLanes();
  w.n = 0;
  if (x_b - w.x_a < 2.0) return;  // no stretch to analyse: delta-h is 0
  w.p = std::min(std::max(4, static_cast<int>(std::trunc(0.1 * (x_b - w.x_a + 8.0)))),
                 kMaxQuantileRank);
  w.n = 10 * w.p - 5;
  w.step = (x_b - w.x_a) / (w.n - 1);
  w.asymptote = 1.0 - kDeltaHAsymptote * Exp(-(d_b__meter - d_a__meter) / kDeltaHScale__meter);
}

void DeltaHSample(const ItmTerrain& t, DeltaHWork& w, double* room) {
  w.S = room;
  if (w.n == 0) return;
  // Linear interpolation at the fractional indices x_a + j step, each
  // position computed on its own rather than by a cursor carried from sample
  // to sample (the samples then differ from a carried cursor's only by
  // rounding, and do not wait for each other).
  const double* z = t.z;
  const int lastInterval = t.np - 1;
  const double x_a = w.x_a, step = w.step;
  const auto sample = [&](int j) {
    const double x = x_a + j * step;
    const int i = std::min(static_cast<int>(x), lastInterval);
    return z[i] + (z[i + 1] - z[i]) * (x - i);
  };

  // Detrending: the least-squares line over all samples (spacing 1, the
  // window the whole array), its sums taken while sampling. They are the
  // sums LineFit takes, in its order: trapezoid ends, the inner samples
  // 1 .. N - 1 in four parts by groups of four, the samples after the last
  // whole group in the first part.
  const int N = w.n - 1;
  const double L = N;
  const double centre = L + (-0.5 * L);
  double* S = room;
  double as[4] = {0.0, 0.0, 0.0, 0.0}, bs[4] = {0.0, 0.0, 0.0, 0.0};
  S[0] = sample(0);
  int j = 1;
#if defined(KSV_FOUR_LANES)
  if (w.fourLanes)
    j = SampleFourLanes(z, lastInterval, x_a, step, N, centre, S, as, bs);
  else
#endif
    j = SampleTwoLanes(z, lastInterval, x_a, step, N, centre, S, as, bs);
  for (; j < N; ++j) {
    const double y = sample(j);
    S[j] = y;
    as[0] += y;
    bs[0] += y * (j - centre);
  }
  S[N] = sample(N);
  w.a = 0.5 * (S[0] + S[N]) + ((as[0] + as[1]) + (as[2] + as[3]));
  w.b = 0.5 * (S[0] - S[N]) * (-0.5 * L) + ((bs[0] + bs[1]) + (bs[2] + bs[3]));
}

double DeltaHEnd(DeltaHWork& w) {
  if (w.n == 0) return 0.0;
  const int n = w.n;
  const double L = n - 1;
  const double centre = L + (-0.5 * L);
  const double a = w.a / L;
  const double b = w.b * 12.0 / ((L * L + 2.0) * L);
  const double F0 = a - b * centre;
  const double F1 = a + b * (L - centre);
  const double m_s = (F1 - F0) / (n - 1);

  // Order statistics of the residuals in descending order: the p-th largest
  // and the p-th smallest (the same values as a full sort gives).
  double q10 = 0.0, q90 = 0.0;
#if defined(KSV_FOUR_LANES)
  if (w.fourLanes)
    ExtremesFourLanes(w.S, n, w.p, F0, m_s, w.S + n, q10, q90);
  else
#endif
    Extremes(w.S, n, w.p, F0, m_s, w.S + n, q10, q90);
  return (q10 - q90) / w.asymptote;
}

double TerrainIrregularity(const ItmTerrain& t, double d_a__meter, double d_b__meter,
                           VectorWidth width) {
  DeltaHWork w;
  DeltaHStart(t, d_a__meter, d_b__meter, width, w);
  std::array<double, kDeltaHRoom> room;
  DeltaHSample(t, w, room.data());
  return DeltaHEnd(w);
}

}  // namespace ksvcalc::itm
