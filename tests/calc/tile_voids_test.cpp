// The void fill shared by every elevation source (ksvcalc32/tiles/voids.h):
// a void takes the inverse-distance mean of the nearest valid sample in each
// of the eight directions, whatever the raster's shape; compared here with a
// direct walk from every void, and on rasters whose filled heights are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "ksvcalc32/tiles/voids.h"

namespace {

using ksvtiles::FillVoids;

// The fill as its definition reads: from each void, walk the eight
// directions to the first sample that was valid before the fill.
std::vector<double> WalkedFill(const std::vector<double>& raster, int rows, int cols, double noData) {
  std::vector<double> out = raster;
  const int dirs[8][2] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}, {1, 1}, {-1, -1}, {1, -1}, {-1, 1}};
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      if (!ksvtiles::IsVoidSample(raster[r * cols + c], noData)) continue;
      double sw = 0, swv = 0;
      for (const auto& d : dirs) {
        for (int k = 1;; ++k) {
          const int rr = r + k * d[0], cc = c + k * d[1];
          if (rr < 0 || cc < 0 || rr >= rows || cc >= cols) break;
          const double v = raster[rr * cols + cc];
          if (ksvtiles::IsVoidSample(v, noData)) continue;
          const double w = 1 / (k * std::hypot(d[0], d[1]));
          sw += w;
          swv += w * v;
          break;
        }
      }
      if (sw > 0) out[r * cols + c] = swv / sw;
    }
  return out;
}

TEST(FillVoids, AgreesWithAWalkFromEveryVoidOnRastersOfEveryShape) {
  std::mt19937 gen(20240613);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  int rasters = 0, filledTotal = 0;
  for (int rows : {1, 2, 3, 7, 16})
    for (int cols : {1, 2, 5, 9, 23})
      for (double voidShare : {0.05, 0.4, 0.9}) {
        SCOPED_TRACE(testing::Message() << rows << " x " << cols << " voids " << voidShare);
        std::uniform_real_distribution<double> height(-900, 4000), u(0, 1);
        std::vector<double> raster(static_cast<size_t>(rows) * cols);
        for (double& v : raster) {
          const double p = u(gen);
          v = p < voidShare / 3 ? -32768 : p < 2 * voidShare / 3 ? nan : p < voidShare ? -32767 : height(gen);
        }
        const std::vector<double> want = WalkedFill(raster, rows, cols, -32767);
        std::vector<double> got = raster;
        const long long filled = FillVoids(got.data(), rows, cols, -32767);
        int expectFilled = 0;
        for (size_t i = 0; i < raster.size(); ++i) {
          const bool wasVoid = ksvtiles::IsVoidSample(raster[i], -32767);
          const bool stillVoid = ksvtiles::IsVoidSample(want[i], -32767);
          expectFilled += wasVoid && !stillVoid;
          if (stillVoid) {
            EXPECT_TRUE(ksvtiles::IsVoidSample(got[i], -32767)) << i;
          } else {
            EXPECT_NEAR(got[i], want[i], 0.01) << i;
          }
        }
        EXPECT_EQ(filled, expectFilled);
        filledTotal += expectFilled;
        ++rasters;
      }
  EXPECT_EQ(rasters, 75);
  EXPECT_GT(filledTotal, 1000);
}

// Few voids are walked from, many are passed over: a block too wide to walk
// across within the raster's own size, among few voids, ends in the passes
// with the same result.
TEST(FillVoids, AWideBlockAmongFewVoidsGivesTheSameFill) {
  const int rows = 100, cols = 100;
  std::mt19937 gen(5);
  std::uniform_real_distribution<double> height(0, 3000);
  for (int side : {4, 22}) {
    SCOPED_TRACE(side);
    std::vector<double> raster(rows * cols);
    for (double& v : raster) v = height(gen);
    for (int r = 40; r < 40 + side; ++r)
      for (int c = 30; c < 30 + side; ++c) raster[r * cols + c] = -32768;
    for (int k = 0; k < 20; ++k) raster[(k * 37) % rows * cols + (k * 53) % cols] = -32768;
    const std::vector<double> want = WalkedFill(raster, rows, cols, -32768);
    std::vector<double> got = raster;
    EXPECT_EQ(FillVoids(got.data(), rows, cols), static_cast<long long>(std::count(raster.begin(), raster.end(), -32768.0)));
    for (size_t i = 0; i < raster.size(); ++i) ASSERT_NEAR(got[i], want[i], 0.01) << i;
  }
}

// Heights on a plane: a void block inside it is filled exactly (each pair of
// opposite directions interpolates along its line), and a void on an edge or
// in a corner, which sees only part of the directions, lies between the
// valid heights around it.
TEST(FillVoids, VoidsInsideAnEdgeOrACornerOfASlope) {
  const int rows = 40, cols = 50;
  const auto plane = [](int r, int c) { return 1000 + 7 * c - 4 * r; };
  const struct {
    const char* what;
    int r0, r1, c0, c1;  // the void block, inclusive
    bool exact;
  } cases[] = {
      {"block inside", 12, 20, 18, 30, true},   {"one sample inside", 5, 5, 5, 5, true},
      {"on the north edge", 0, 3, 10, 14, false}, {"on the east edge", 15, 19, 46, 49, false},
      {"north-west corner", 0, 0, 0, 0, false},   {"south-east corner block", 36, 39, 44, 49, false},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    std::vector<int16_t> raster(rows * cols);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        raster[r * cols + c] = r >= k.r0 && r <= k.r1 && c >= k.c0 && c <= k.c1 ? -32768 : plane(r, c);
    const long long filled = FillVoids(raster.data(), rows, cols, -32768);
    EXPECT_EQ(filled, (k.r1 - k.r0 + 1) * (k.c1 - k.c0 + 1));
    // The valid heights around the block.
    int lo = 1 << 20, hi = -(1 << 20);
    for (int r = k.r0 - 1; r <= k.r1 + 1; ++r)
      for (int c = k.c0 - 1; c <= k.c1 + 1; ++c) {
        if (r < 0 || c < 0 || r >= rows || c >= cols) continue;
        if (r >= k.r0 && r <= k.r1 && c >= k.c0 && c <= k.c1) continue;
        lo = std::min(lo, plane(r, c));
        hi = std::max(hi, plane(r, c));
      }
    for (int r = k.r0; r <= k.r1; ++r)
      for (int c = k.c0; c <= k.c1; ++c) {
        const int v = raster[r * cols + c];
        EXPECT_GE(v, lo) << r << "," << c;
        EXPECT_LE(v, hi) << r << "," << c;
        if (k.exact) {
          EXPECT_NEAR(v, plane(r, c), 0.5) << r << "," << c;
        }
      }
  }
}

TEST(FillVoids, ARasterWithoutVoidsOrWithoutDataStaysAsItIs) {
  std::vector<int16_t> plain = {1, 2, 3, -999, 5, 6};
  const std::vector<int16_t> plainBefore = plain;
  EXPECT_EQ(FillVoids(plain.data(), 2, 3, -32768), 0);
  EXPECT_EQ(plain, plainBefore);
  std::vector<int16_t> empty(12, -32768);
  EXPECT_EQ(FillVoids(empty.data(), 3, 4, -32768), 0);
  EXPECT_EQ(empty, std::vector<int16_t>(12, -32768));
  std::vector<float> nothing(5, std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(FillVoids(nothing.data(), 1, 5), 0);
  for (float v : nothing) EXPECT_TRUE(std::isnan(v));
  EXPECT_EQ(FillVoids<int16_t>(nullptr, 3, 3), 0);
  EXPECT_EQ(FillVoids(plain.data(), 0, 3), 0);
}

// One row: a void run takes the straight line between its two ends; a run
// at an end takes the one valid sample beside it; whole numbers are rounded.
TEST(FillVoids, OneRowIsFilledAlongTheStraightLine) {
  std::vector<int16_t> row = {-32768, 100, -32768, -32768, -32768, 200, -5000, -32768};
  EXPECT_EQ(FillVoids(row.data(), 1, 8), 6);
  EXPECT_EQ(row, (std::vector<int16_t>{100, 100, 125, 150, 175, 200, 200, 200}));
  std::vector<double> fine = {10, -1e9, 11};
  EXPECT_EQ(FillVoids(fine.data(), 1, 3), 1);
  EXPECT_DOUBLE_EQ(fine[1], 10.5);
}

}  // namespace
