// Tables over the longest profile that its shortened profiles share: running
// sums of the heights, the transmitter-side distances of the horizon search
// and the block maxima the horizon search skips by.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "itm/itm.h"

namespace ksvcalc::itm {

namespace {

// True when k xi is a double exactly for every k <= np: xi = M 2^e with an odd
// integer M, and np M below 2^53.
bool EveryMultipleExact(double xi, int np) {
  int e = 0;
  const double m = std::frexp(xi, &e);  // xi = m 2^e, 0.5 <= m < 1
  auto M = static_cast<std::uint64_t>(std::ldexp(m, 53));
  if (M == 0) return false;
  while ((M & 1u) == 0) M >>= 1;
  return M <= (std::uint64_t{1} << 53) / (static_cast<std::uint64_t>(np) + 1);
}

// hi = a + b rounded, lo = carried + the rounding error of that addition.
inline void TwoSum(double a, double b, double carried, double& hi, double& lo) {
  hi = a + b;
  const double bb = hi - a;
  lo = carried + ((a - (hi - bb)) + (b - bb));
}

}  // namespace

// Within one binade the doubles are the multiples of one ulp. When
// v + step = next + r exactly (r the rounding error of that addition), v and
// next lie in one binade, and next + D, next + 2D, ... (D = next - v) stay
// strictly inside it, every further addition has the same exact error r on the
// same grid, so it rounds the same way and adds D again. A tie (|r| half an
// ulp) rounds to even and may alternate; those additions go one by one.
void RepeatedAddition(double start, double step, int count, double* out) {
  constexpr int kMantissaBits = 52;
  constexpr std::uint64_t kExponentMask = 0x7ff;
  double v = start;
  int k = 0;
  while (k < count) {
    const double prev = v;
    const double next = prev + step;
    out[k++] = next;
    v = next;
    // Only positive values within a factor 2 of each other (then D is exact).
    if (k >= count || !(prev > 0.0) || next < 0.5 * prev || next > 2.0 * prev) continue;
    const double D = next - prev;
    const double r = (prev - (next - D)) + (step - D);  // exact error of prev + step (two-sum)
    // The binade of next: [low, 2 low), its grid spacing 2^-52 low.
    const std::uint64_t e = (std::bit_cast<std::uint64_t>(next) >> kMantissaBits) & kExponentMask;
    const std::uint64_t ePrev = (std::bit_cast<std::uint64_t>(prev) >> kMantissaBits) & kExponentMask;
    // D is a multiple of the grid only within one binade; normal numbers only.
    if (e != ePrev || e <= kMantissaBits || e == kExponentMask || D == 0.0) continue;
    const double low = std::bit_cast<double>(e << kMantissaBits);
    const double high = 2.0 * low;
    const double ulp = std::bit_cast<double>((e - kMantissaBits) << kMantissaBits);
    if (std::fabs(r) * 2.0 == ulp) continue;  // a tie
    // Further additions while next + m D stays strictly inside the binade.
    auto m = static_cast<long long>(D > 0.0 ? (high - next) / D : (next - low) / -D);
    m = std::min<long long>(m, count - k);
    while (m > 0 && !(next + m * D > low && next + m * D < high)) --m;
    const int run = static_cast<int>(m);
    for (int q = 1; q <= run; ++q) out[k + q - 1] = next + q * D;
    k += run;
    if (run > 0) v = next + run * D;
  }
}

void ProfileTables::Build(const ItmTerrain& t) {
  const int np = t.np;
  exactSteps = EveryMultipleExact(t.xi__meter, np);
  const int n = std::max(np, 1);
  sum.resize(n + 1);
  sumLo.resize(n + 1);
  weighted.resize(n + 1);
  weightedLo.resize(n + 1);
  sum[0] = sumLo[0] = weighted[0] = weightedLo[0] = 0.0;
  for (int k = 1; k <= np; ++k) {
    const double y = t.z[k - 1];
    TwoSum(sum[k - 1], y, sumLo[k - 1], sum[k], sumLo[k]);
    TwoSum(weighted[k - 1], (k - 1) * y, weightedLo[k - 1], weighted[k], weightedLo[k]);
  }
  s__meter.resize(n);
  s__meter[0] = 0.0;
  if (exactSteps) {
    for (int j = 1; j < np; ++j) s__meter[j] = j * t.xi__meter;  // the additions are exact
  } else if (np > 1) {
    RepeatedAddition(0.0, t.xi__meter, np - 1, s__meter.data() + 1);  // s_j = xi + ... + xi
  }
  invDist.resize(n + 1);
  invDist[0] = 0.0;
  for (int k = 1; k <= np; ++k) invDist[k] = 1.0 / (k * t.xi__meter);
  const int blocks = n / kBlock + 1;
  blockMaxZ.assign(blocks, -std::numeric_limits<double>::infinity());
  for (int j = 1; j < np; ++j) blockMaxZ[j / kBlock] = std::max(blockMaxZ[j / kBlock], t.z[j]);
  txRise.clear();
  blockMaxTxRise.clear();
}

void ProfileTables::BuildTransmitterAngles(const ItmTerrain& t, double z_tx) {
  const int np = t.np;
  txHeight = z_tx;
  txRise.assign(std::max(np, 1), 0.0);
  blockMaxTxRise.assign(blockMaxZ.size(), -std::numeric_limits<double>::infinity());
  for (int j = 1; j < np; ++j) {
    txRise[j] = (t.z[j] - z_tx) / s__meter[j];  // as the horizon search computes it
    blockMaxTxRise[j / kBlock] = std::max(blockMaxTxRise[j / kBlock], txRise[j]);
  }
}

}  // namespace ksvcalc::itm
