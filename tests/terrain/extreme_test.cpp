// A grid node's position is the inverse of ElevationAt.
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
