// The range of grid nodes a tile covers: node indexes computed in floating
// point and brought into range before they become integers. (The value of a
// node from the samples around it, with the void rule, is the shared
// ksvtiles::BlendSamples of ksvcalc32/tiles/voids.h.)
#pragma once
#include <cstdint>

namespace ksvcalc {

// A node index computed in floating point (possibly huge, infinite or NaN for
// absurd offsets or scales), brought into lo..hi before it becomes an integer.
inline int64_t ClampedIndex(double v, int64_t lo, int64_t hi) {
  if (!(v >= static_cast<double>(lo))) return lo;  // NaN too
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(v);
}

}  // namespace ksvcalc
