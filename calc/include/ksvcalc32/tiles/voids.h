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
//  - a void that no source fills takes a height interpolated from the valid
//    samples around it (FillVoids): the readers blend from the tile's filled
//    samples where a void carries weight, and mark such heights as filled, so
//    that a lower source with data there keeps its value.
// Header-only C++, no dependency beyond the standard library.
#pragma once
#include <cmath>
#include <cstdint>
#include <optional>
#include <type_traits>
#include <vector>

namespace ksvtiles {

// Samples at or below this height are voids in every source.
inline constexpr double kVoidAtOrBelow__m = -1000.0;
// A weight this small is the rounding of a point that lies on a sample line:
// the sample does not count.
inline constexpr double kNegligibleWeight = 1e-6;

// The value a reader asked to mark voids writes into a grid node whose
// weighted samples include a void (the calculation library's DTED reader with
// KSVCALC_DTED_MARK_VOIDS); void under the rule, so never taken as a height.
inline constexpr int16_t kVoidNode = -32768;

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

// Fills the voids of a raster of rows x cols samples stored row by row
// (sample (r, c) at data[r * cols + c]) in place. Each void takes the
// inverse-distance weighted mean of the nearest valid sample in each of the
// eight directions along its row, its column and its two diagonals (distance
// in sample steps, a diagonal step counting sqrt 2; a direction that meets
// the raster's edge before a valid sample gives nothing). Only samples that
// were valid before the fill are used, so the result does not depend on the
// order of the voids. In a single row a void run takes the straight line
// between its two ends, and inside a plane a void takes the plane's height;
// the result lies between the lowest and the highest value it was made from
// (up to the rounding of the sums). A void that sees no valid sample in any
// direction (a raster that is all void) stays as it is. Integer samples are
// rounded to the nearest whole number. Returns the number of samples filled.
//
// Two passes over the rows that hold voids (and the row each comes from), in
// storage order, one from the first sample and one back from the last, each
// carrying the last valid sample seen along every row, column and diagonal:
// the time grows with those rows, never with the size of a void.
template <class T>
long long FillVoids(T* data, long long rows, long long cols, double noData = kVoidAtOrBelow__m) {
  if (data == nullptr || rows <= 0 || cols <= 0) return 0;
  // The rows a pass looks at: those that hold a void and the one it comes
  // from (the nearest valid sample along any line lies in one of them).
  std::vector<char> rowHasVoid(static_cast<size_t>(rows), 0);
  size_t voids = 0;
  for (long long r = 0; r < rows; ++r) {
    const size_t before = voids;
    for (long long c = 0; c < cols; ++c) voids += IsVoidSample(static_cast<double>(data[r * cols + c]), noData);
    rowHasVoid[static_cast<size_t>(r)] = voids > before;
  }
  if (voids == 0) return 0;
  // The sums of each void, in storage order.
  std::vector<float> sumW(voids, 0.0f), sumWV(voids, 0.0f);
  const double diagonal = std::sqrt(2.0);
  // The last valid sample seen along a line: its row (its column along a
  // row), or -1 for none yet.
  struct Last {
    long long at = -1;
    double v = 0;
  };
  const auto take = [&](size_t i, const Last& last, long long here, double step) {
    if (last.at < 0) return;
    const double w = 1.0 / (static_cast<double>(here > last.at ? here - last.at : last.at - here) * step);
    sumW[i] += static_cast<float>(w);
    sumWV[i] += static_cast<float>(w * last.v);
  };
  // Column c; diagonal r - c + cols - 1 (north-west to south-east);
  // anti-diagonal r + c (north-east to south-west).
  std::vector<Last> column, down, up;
  const auto pass = [&](bool forward) {
    column.assign(static_cast<size_t>(cols), Last{});
    down.assign(static_cast<size_t>(rows + cols - 1), Last{});
    up.assign(static_cast<size_t>(rows + cols - 1), Last{});
    size_t i = forward ? 0 : voids;
    for (long long k = 0; k < rows; ++k) {
      const long long r = forward ? k : rows - 1 - k;
      const long long next = forward ? r + 1 : r - 1;
      if (!rowHasVoid[static_cast<size_t>(r)] && !(next >= 0 && next < rows && rowHasVoid[static_cast<size_t>(next)]))
        continue;
      Last along;  // west of the sample going forward, east of it going back
      for (long long j = 0; j < cols; ++j) {
        const long long c = forward ? j : cols - 1 - j;
        const double v = static_cast<double>(data[r * cols + c]);
        Last& n = column[static_cast<size_t>(c)];
        Last& d = down[static_cast<size_t>(r - c + cols - 1)];
        Last& u = up[static_cast<size_t>(r + c)];
        if (!IsVoidSample(v, noData)) {
          along = Last{c, v};
          n = d = u = Last{r, v};
          continue;
        }
        const size_t at = forward ? i++ : --i;
        take(at, along, c, 1.0);
        take(at, n, r, 1.0);
        take(at, d, r, diagonal);
        take(at, u, r, diagonal);
      }
    }
  };
  pass(true);
  pass(false);
  long long filled = 0;
  size_t i = 0;
  for (long long k = 0; k < rows * cols; ++k) {
    if (!IsVoidSample(static_cast<double>(data[k]), noData)) continue;
    const size_t at = i++;
    if (!(sumW[at] > 0.0f)) continue;
    const double v = static_cast<double>(sumWV[at]) / sumW[at];
    if constexpr (std::is_integral_v<T>)
      data[k] = static_cast<T>(std::nearbyint(v));
    else
      data[k] = static_cast<T>(v);
    ++filled;
  }
  return filled;
}

}  // namespace ksvtiles
