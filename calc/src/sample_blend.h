// Value of a grid node from the four tile samples around it: bilinear when
// all four hold data, else the nearest sample when that one does.
#pragma once
#include <cmath>
#include <cstdint>

namespace ksvcalc {

// vAB: sample A steps along the first axis, B along the second; f0, f1 the
// fractions along them. False when nothing should be written.
inline bool BlendSamples(int v00, int v01, int v10, int v11, double f0, double f1, int noData,
                         int16_t& out) {
  if (v00 == noData || v01 == noData || v10 == noData || v11 == noData) {
    const int nearest = f0 < 0.5 ? (f1 < 0.5 ? v00 : v01) : (f1 < 0.5 ? v10 : v11);
    if (nearest == noData) return false;
    out = static_cast<int16_t>(nearest);
    return true;
  }
  const double v = (1 - f0) * ((1 - f1) * v00 + f1 * v01) + f0 * ((1 - f1) * v10 + f1 * v11);
  out = static_cast<int16_t>(std::lround(v));
  return true;
}

}  // namespace ksvcalc
