// Tables over the longest profile that its shortened profiles share: running
// sums of the heights, the transmitter-side distances of the horizon search
// and the block maxima the horizon search skips by.
#include <algorithm>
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

}  // namespace

void ProfileTables::Build(const ItmTerrain& t) {
  np = t.np;
  xi__meter = t.xi__meter;
  exactSteps = EveryMultipleExact(t.xi__meter, np);
  const int n = std::max(np, 1);
  sum.resize(n + 1);
  sum[0] = 0.0;
  for (int k = 1; k <= np; ++k) sum[k] = sum[k - 1] + t.z[k - 1];
  s__meter.resize(n);
  s__meter[0] = 0.0;
  if (exactSteps) {
    for (int j = 1; j < np; ++j) s__meter[j] = j * t.xi__meter;  // the additions are exact
  } else {
    double s = 0.0;
    for (int j = 1; j < np; ++j) {
      s += t.xi__meter;  // accumulated by repeated addition
      s__meter[j] = s;
    }
  }
  const int blocks = n / kBlock + 1;
  blockMaxZ.assign(blocks, -std::numeric_limits<double>::infinity());
  for (int j = 1; j < np; ++j) blockMaxZ[j / kBlock] = std::max(blockMaxZ[j / kBlock], t.z[j]);
}

}  // namespace ksvcalc::itm
