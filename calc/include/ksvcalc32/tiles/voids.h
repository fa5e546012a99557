// The void rule of every elevation source (SRTM, DTED, GTOPO30, GLOBE, BIL),
// shared by the library's tile readers and by the importers and point readers
// of the terrain folder:
//  - a sample is void when it is not a number, lies at or below -1000 m, or
//    equals the format's own no-data value (GLOBE's -500 ocean, the NODATA of
//    a GTOPO30 header); SRTM's -32768 and DTED's -32767 fall below -1000;
//  - a node (or point) takes the bilinear value of the four samples around
//    it; when one of the samples that carry weight is void it gets nothing,
//    so the grid keeps what it held (the preset or a lower source). A sample
//    without weight (the point lies on the line or column of its neighbour,
//    up to the rounding of the placement) does not matter, so a point on a
//    good sample always gets that sample.
// Header-only C++, no dependency beyond the standard library.
#pragma once
#include <optional>

namespace ksvtiles {

// Samples at or below this height are voids in every source.
inline constexpr double kVoidAtOrBelow__m = -1000.0;
// A weight this small is the rounding of a point that lies on a sample line:
// the sample does not count.
inline constexpr double kNegligibleWeight = 1e-6;

// True when a sample is void; noData is the format's own no-data value (pass
// kVoidAtOrBelow__m when the format has none beyond the rule).
inline bool IsVoidSample(double v, double noData = kVoidAtOrBelow__m) {
  return !(v > kVoidAtOrBelow__m) || v == noData;
}

// Bilinear value of four samples: sAB lies A steps along the first axis and B
// along the second; f0 and f1 are the fractions (0..1) along them. Empty when
// a sample that carries weight is void.
inline std::optional<double> BlendSamples(double s00, double s01, double s10, double s11, double f0,
                                          double f1, double noData = kVoidAtOrBelow__m) {
  if (!(f0 >= 0 && f0 <= 1 && f1 >= 0 && f1 <= 1)) return std::nullopt;
  const double w[4] = {(1 - f0) * (1 - f1), (1 - f0) * f1, f0 * (1 - f1), f0 * f1};
  const double s[4] = {s00, s01, s10, s11};
  double v = 0, used = 0;
  for (int i = 0; i < 4; ++i) {
    if (!(w[i] > kNegligibleWeight)) continue;
    if (IsVoidSample(s[i], noData)) return std::nullopt;
    v += w[i] * s[i];
    used += w[i];
  }
  return v / used;
}

}  // namespace ksvtiles
