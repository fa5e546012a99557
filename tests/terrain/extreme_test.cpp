// The highest and lowest node of a grid: the first met on a tie, only the
// nodes the caller counts, and the node's position the inverse of
// ElevationAt.
#include "terrain/extreme.h"

#include <gtest/gtest.h>

namespace {

ElevGrid Grid() {
  ElevGrid g;
  g.Redim(5, 4);
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) g(c, r) = static_cast<int16_t>(10 * c + r);
  return g;
}

const MapCorners kCorners{5.0f, 6.0f, 6.0f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};

TEST(GridExtreme, HighestAndLowestOfTheWholeGrid) {
  const ElevGrid g = Grid();
  const GridExtreme high = FindGridExtreme(g, kCorners, false, nullptr);
  ASSERT_TRUE(high.found);
  EXPECT_EQ(high.col, 4);
  EXPECT_EQ(high.row, 3);
  EXPECT_EQ(high.elevation, 43);
  EXPECT_FLOAT_EQ(high.lon, 6.0f);
  EXPECT_FLOAT_EQ(high.lat, 52.3f);  // row 3 is the north edge
  const GridExtreme low = FindGridExtreme(g, kCorners, true, nullptr);
  EXPECT_EQ(low.col, 0);
  EXPECT_EQ(low.row, 0);
  EXPECT_FLOAT_EQ(low.lon, 5.0f);
  EXPECT_FLOAT_EQ(low.lat, 52.0f);
}

TEST(GridExtreme, TheFirstNodeMetWinsATie) {
  ElevGrid g = Grid();
  g(1, 2) = 100;
  g(3, 0) = 100;  // a later column
  g(1, 3) = 100;  // a later row of the same column
  const GridExtreme high = FindGridExtreme(g, kCorners, false, nullptr);
  EXPECT_EQ(high.col, 1);
  EXPECT_EQ(high.row, 2);
  g(2, 1) = -5;
  g(2, 2) = -5;
  const GridExtreme low = FindGridExtreme(g, kCorners, true, nullptr);
  EXPECT_EQ(low.col, 2);
  EXPECT_EQ(low.row, 1);
}

TEST(GridExtreme, OnlyTheNodesCounted) {
  const ElevGrid g = Grid();
  // The western half: columns 0..2 (longitudes up to 5.5).
  const GridExtreme high = FindGridExtreme(g, kCorners, false, [](float lon, float) { return lon <= 5.5f; });
  EXPECT_EQ(high.col, 2);
  EXPECT_EQ(high.row, 3);
  EXPECT_FALSE(FindGridExtreme(g, kCorners, false, [](float, float) { return false; }).found);
}

TEST(GridExtreme, NodePositionsInvertElevationAt) {
  gElevGrid = Grid();
  gMapCorners = kCorners;
  for (int c = 0; c < 5; ++c)
    for (int r = 0; r < 4; ++r) {
      float lon = 0, lat = 0, x = 0, y = 0, h = 0;
      uint8_t cls = 0;
      GridNodeLonLat(kCorners, gElevGrid, c, r, lon, lat);
      ASSERT_TRUE(ElevationAt(lon, lat, x, y, h, true, cls));
      EXPECT_EQ(x, c);
      EXPECT_EQ(y, r);
      EXPECT_FLOAT_EQ(h, gElevGrid(c, r));
    }
}

}  // namespace
