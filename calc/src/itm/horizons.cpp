// Horizon search: the elevation angle and distance of each terminal's radio
// horizon over the profile, with earth curvature.
//
// The search visits the points in blocks. A block whose highest ground cannot
// give an angle above the best one so far is passed over: rounding is
// monotonic, so the bound computed in floating point is at least every angle
// of the block computed in floating point, and skipping it changes nothing. The transmitter side goes from the transmitter outward;
// the receiver side from the receiver back, keeping the point nearest the
// transmitter among equal angles, which is what one scan from the
// transmitter with strict comparisons keeps.
#include <algorithm>
#include <bit>
#include <cmath>
#include <vector>

#include "itm/four_lanes.h"
#include "itm/itm.h"

namespace ksvcalc::itm {

namespace {

// Within a block each point is first judged by a cheap estimate of its angle
// (reciprocals of k xi instead of the divisions): relative errors of the
// estimate stay below 1e-9 (the running distances drift from k xi by at most
// k rounding steps, k <= 10^6), so a point whose estimate falls short of the
// best angle by more than this margin cannot reach it.
constexpr double kRoughMargin = 1e-8;

// Room for the distances to the receiver, kept by each thread.
std::vector<double>& ReceiverDistances() {
  thread_local std::vector<double> kept;
  return kept;
}

#if defined(KSV_FOUR_LANES)
// Which points of a block may reach the best angle: bit k for the point
// lo + k when its estimate less its dip does not fall short of `best` by more
// than the margin, the test the scalar loops make, four points at a time with
// the same operations. The best angle only grows while a block is searched,
// so a point that fails here fails the scalar loop's test too; the scalar
// loop judges the points that pass, in their order.
//
// Transmitter side: the estimate is txRise[j], the dip s_j / 2a.
__attribute__((target("avx2"))) unsigned TxCandidates(const double* rise, const double* s, int lo,
                                                     int count, double invTwoA, double best) {
  const __m256d inv = _mm256_set1_pd(invTwoA), bestV = _mm256_set1_pd(best);
  const __m256d margin = _mm256_set1_pd(kRoughMargin);
  const __m256d sign = _mm256_set1_pd(-0.0);
  unsigned mask = 0;
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const __m256d r = _mm256_loadu_pd(rise + lo + k);
    const __m256d dip = _mm256_mul_pd(_mm256_loadu_pd(s + lo + k), inv);
    const __m256d bound =
        _mm256_sub_pd(bestV, _mm256_mul_pd(margin, _mm256_add_pd(_mm256_andnot_pd(sign, r), dip)));
    const __m256d fails = _mm256_cmp_pd(_mm256_sub_pd(r, dip), bound, _CMP_LT_OQ);
    mask |= static_cast<unsigned>(~_mm256_movemask_pd(fails) & 0xf) << k;
  }
  for (; k < count; ++k) {
    const double r = rise[lo + k];
    const double dip = s[lo + k] * invTwoA;
    if (!(r - dip < best - kRoughMargin * (std::fabs(r) + dip))) mask |= 1u << k;
  }
  return mask;
}

// Receiver side: the estimate (z_j - z_rx) / t_j by the reciprocal
// invDist[np - j], the dip t_j / 2a with t_j = (np - j) xi when every step is
// exact and the distances tr[j] otherwise.
__attribute__((target("avx2"))) unsigned RxCandidates(const double* z, const double* invDist,
                                                     const double* tr, double xi, int np, int lo,
                                                     int count, double z_rx, double invTwoA,
                                                     double best) {
  const __m256d inv = _mm256_set1_pd(invTwoA), bestV = _mm256_set1_pd(best);
  const __m256d margin = _mm256_set1_pd(kRoughMargin), zRx = _mm256_set1_pd(z_rx);
  const __m256d sign = _mm256_set1_pd(-0.0), step = _mm256_set1_pd(xi);
  unsigned mask = 0;
  int k = 0;
  for (; k + 4 <= count; k += 4) {
    const int j = lo + k;
    // invDist[np - j - q] for the lanes q = 0 .. 3: loaded upwards from
    // np - j - 3 (at least 1) and turned round.
    const __m256d recip = _mm256_permute4x64_pd(_mm256_loadu_pd(invDist + (np - j - 3)), 0x1B);
    const __m256d t =
        tr != nullptr ? _mm256_loadu_pd(tr + j)
                      : _mm256_mul_pd(_mm256_cvtepi32_pd(_mm_set_epi32(np - j - 3, np - j - 2, np - j - 1, np - j)), step);
    const __m256d rough = _mm256_mul_pd(_mm256_sub_pd(_mm256_loadu_pd(z + j), zRx), recip);
    const __m256d dip = _mm256_mul_pd(t, inv);
    const __m256d bound =
        _mm256_sub_pd(bestV, _mm256_mul_pd(margin, _mm256_add_pd(_mm256_andnot_pd(sign, rough), dip)));
    const __m256d fails = _mm256_cmp_pd(_mm256_sub_pd(rough, dip), bound, _CMP_LT_OQ);
    mask |= static_cast<unsigned>(~_mm256_movemask_pd(fails) & 0xf) << k;
  }
  for (; k < count; ++k) {
    const int j = lo + k;
    const double tj = tr != nullptr ? tr[j] : (np - j) * xi;
    const double rough = (z[j] - z_rx) * invDist[np - j];
    const double dip = tj * invTwoA;
    if (!(rough - dip < best - kRoughMargin * (std::fabs(rough) + dip))) mask |= 1u << k;
  }
  return mask;
}
#endif

}  // namespace

void FindHorizons(const ItmTerrain& t, double h1__meter, double h2__meter, double a_e__meter,
                  const ProfileTables* tables, double& theta1, double& theta2, double& dL1,
                  double& dL2, HorizonHints* hints, VectorWidth width) {
  if (tables == nullptr) {
    ProfileTables local;
    local.Build(t);
    FindHorizons(t, h1__meter, h2__meter, a_e__meter, &local, theta1, theta2, dL1, dL2, hints, width);
    return;
  }
#if defined(KSV_FOUR_LANES)
  const bool fourLanes = width == VectorWidth::kWidest && HasFourLanes();
#endif
  const ProfileTables& tab = *tables;
  constexpr int B = ProfileTables::kBlock;
  const int np = t.np;
  const double xi = t.xi__meter;
  const double d = np * xi;
  const double z_tx = t.z[0] + h1__meter;
  const double z_rx = t.z[np] + h2__meter;
  const double twoA = 2.0 * a_e__meter;
  const double invTwoA = 1.0 / twoA;
  theta1 = (z_rx - z_tx) / d - d / twoA;
  theta2 = (z_tx - z_rx) / d - d / twoA;
  dL1 = d;
  dL2 = d;
  const int last = np - 1;  // interior points 1 .. np - 1
  if (last < 1) {
    if (hints != nullptr) hints->tx = hints->rx = -1;
    return;
  }

  // The horizon is the highest angle, and among equal angles the point
  // nearest the transmitter. A hinted point is taken first: with a high angle
  // from the start, most blocks are passed over; the comparisons below keep
  // the same point as a plain scan would.
  int best1 = -1;
  const bool risesKnown = !tab.txRise.empty() && tab.txHeight == z_tx &&
                          static_cast<int>(tab.txRise.size()) > last;
  if (hints != nullptr && hints->tx >= 1 && hints->tx <= last) {
    const int j = hints->tx;
    const double elTx = (t.z[j] - z_tx) / tab.s__meter[j] - tab.s__meter[j] / twoA;
    if (elTx > theta1) {
      theta1 = elTx;
      best1 = j;
    }
  }
  // With the angles without curvature at hand, the highest of a block less
  // the smallest curvature term bounds the block's angles; the bound and each
  // point are judged by the estimate with reciprocals first.
  for (int b = 0; risesKnown && b * B <= last; ++b) {
    const int lo = std::max(1, b * B);
    const double topRise = tab.blockMaxTxRise[b];
    const double lowDip = tab.s__meter[lo] * invTwoA;
    if (topRise - lowDip < theta1 - kRoughMargin * (std::fabs(topRise) + lowDip)) continue;
    const int hi = std::min(last, b * B + B - 1);
    const auto judge = [&](int j) {
      const double rise = tab.txRise[j];
      const double dip = tab.s__meter[j] * invTwoA;
      if (rise - dip < theta1 - kRoughMargin * (std::fabs(rise) + dip)) return;
      const double elTx = rise - tab.s__meter[j] / twoA;
      if (elTx > theta1 || (elTx == theta1 && j < best1)) {
        theta1 = elTx;
        best1 = j;
      }
    };
#if defined(KSV_FOUR_LANES)
    if (fourLanes) {
      for (unsigned m = TxCandidates(tab.txRise.data(), tab.s__meter.data(), lo, hi - lo + 1,
                                     invTwoA, theta1);
           m != 0; m &= m - 1)
        judge(lo + std::countr_zero(m));
      continue;
    }
#endif
    for (int j = lo; j <= hi; ++j) judge(j);
  }
  for (int b = 0; !risesKnown && b * B <= last; ++b) {
    const int lo = std::max(1, b * B);
    const int hi = std::min(last, b * B + B - 1);
    const double rise = tab.blockMaxZ[b] - z_tx;
    const double bound =
        (rise >= 0.0 ? rise / tab.s__meter[lo] : rise / tab.s__meter[hi]) - tab.s__meter[lo] / twoA;
    if (bound < theta1 || (bound == theta1 && (best1 < 0 || lo >= best1))) continue;
    for (int j = lo; j <= hi; ++j) {
      const double rough = (t.z[j] - z_tx) * tab.invDist[j];
      const double dip = tab.s__meter[j] * invTwoA;
      if (rough - dip < theta1 - kRoughMargin * (std::fabs(rough) + dip)) continue;
      const double elTx = (t.z[j] - z_tx) / tab.s__meter[j] - tab.s__meter[j] / twoA;
      if (elTx > theta1 || (elTx == theta1 && j < best1)) {
        theta1 = elTx;
        best1 = j;
      }
    }
  }
  if (best1 >= 0) dL1 = tab.s__meter[best1];

  // Distances to the receiver, t_j = d - xi - ... - xi (j subtractions);
  // when every k xi is exact they are (np - j) xi, taken as needed.
  const bool exact = tab.exactSteps;
  const double* tr = nullptr;
  if (!exact) {
    std::vector<double>& kept = ReceiverDistances();
    if (kept.size() < static_cast<size_t>(np)) kept.resize(np);
    RepeatedAddition(d, -xi, last, kept.data() + 1);
    tr = kept.data();
  }
  const auto toRx = [&](int j) { return exact ? (np - j) * xi : tr[j]; };
  int best = -1;
  if (hints != nullptr && hints->rx >= 1 && hints->rx <= last) {
    const int j = hints->rx;
    const double tj = toRx(j);
    const double elRx = (t.z[j] - z_rx) / tj - tj / twoA;
    if (elRx > theta2) {
      theta2 = elRx;
      best = j;
    }
  }
  for (int b = last / B; b >= 0; --b) {
    const int lo = std::max(1, b * B);
    const int hi = std::min(last, b * B + B - 1);
    if (lo > hi) continue;
    const double rise = tab.blockMaxZ[b] - z_rx;
    const double tLo = toRx(lo), tHi = toRx(hi);
    const double bound = (rise >= 0.0 ? rise / tHi : rise / tLo) - tHi / twoA;
    if (bound < theta2 || (bound == theta2 && (best < 0 || lo >= best))) continue;
    const auto judge = [&](int j) {
      const double tj = toRx(j);
      const double rough = (t.z[j] - z_rx) * tab.invDist[np - j];
      const double dip = tj * invTwoA;
      if (rough - dip < theta2 - kRoughMargin * (std::fabs(rough) + dip)) return;
      const double elRx = (t.z[j] - z_rx) / tj - tj / twoA;
      if (elRx > theta2 || (elRx == theta2 && best > j)) {
        theta2 = elRx;
        best = j;
      }
    };
#if defined(KSV_FOUR_LANES)
    if (fourLanes) {
      for (unsigned m = RxCandidates(t.z, tab.invDist.data(), tr, xi, np, lo, hi - lo + 1, z_rx,
                                     invTwoA, theta2);
           m != 0; m &= m - 1)
        judge(lo + std::countr_zero(m));
      continue;
    }
#endif
    for (int j = lo; j <= hi; ++j) judge(j);
  }
  if (best >= 0) dL2 = toRx(best);
  if (hints != nullptr) {
    hints->tx = best1;
    hints->rx = best;
  }
}

}  // namespace ksvcalc::itm
