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
#include <cmath>
#include <vector>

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

}  // namespace

void FindHorizons(const ItmTerrain& t, double h1__meter, double h2__meter, double a_e__meter,
                  const ProfileTables* tables, double& theta1, double& theta2, double& dL1,
                  double& dL2, HorizonHints* hints) {
  if (tables == nullptr) {
    ProfileTables local;
    local.Build(t);
    FindHorizons(t, h1__meter, h2__meter, a_e__meter, &local, theta1, theta2, dL1, dL2, hints);
    return;
  }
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
    for (int j = lo; j <= hi; ++j) {
      const double rise = tab.txRise[j];
      const double dip = tab.s__meter[j] * invTwoA;
      if (rise - dip < theta1 - kRoughMargin * (std::fabs(rise) + dip)) continue;
      const double elTx = rise - tab.s__meter[j] / twoA;
      if (elTx > theta1 || (elTx == theta1 && j < best1)) {
        theta1 = elTx;
        best1 = j;
      }
    }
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
    for (int j = lo; j <= hi; ++j) {
      const double tj = toRx(j);
      const double rough = (t.z[j] - z_rx) * tab.invDist[np - j];
      const double dip = tj * invTwoA;
      if (rough - dip < theta2 - kRoughMargin * (std::fabs(rough) + dip)) continue;
      const double elRx = (t.z[j] - z_rx) / tj - tj / twoA;
      if (elRx > theta2 || (elRx == theta2 && best > j)) {
        theta2 = elRx;
        best = j;
      }
    }
  }
  if (best >= 0) dL2 = toRx(best);
  if (hints != nullptr) {
    hints->tx = best1;
    hints->rx = best;
  }
}

}  // namespace ksvcalc::itm
