// Value of a grid node from the four tile samples around it: bilinear when
// all four hold data, else the nearest sample when that one does; and the
// range of grid nodes a tile covers.
#pragma once
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ksvcalc {

// A node index computed in floating point (possibly huge, infinite or NaN for
// absurd offsets or scales), brought into lo..hi before it becomes an integer.
inline int64_t ClampedIndex(double v, int64_t lo, int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;  // NaN too
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(v);
}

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
