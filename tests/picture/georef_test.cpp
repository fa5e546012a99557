/*
 * Checks the mapping between longitude/latitude and pixel positions over a picture's four corners.
 * LonLatToPicXY maps forward and says whether the point lies inside, PicXYToLonLat maps back,
 * CornerLonLatToXY does the inside test on bare corner arrays, and PictureScaleKm gives the ground
 * area. Only types 1 and 2 are mapped. Corners may straddle the 180th meridian or Greenwich, and a
 * point may be written in either longitude range. Pixel positions run from 0 to W-1 and H-1 across
 * the corners.
 */
#include "picture/georef.h"

#include <gtest/gtest.h>

using namespace picture;

namespace {

// Corners go north-west, north-east, south-east, south-west, the order every test here relies on.
PicGeo NorthUp(int16_t type, float lonW, float lonE, float latN, float latS) {
  PicGeo g;
  g.Pictype = type;
  g.lon = {lonW, lonE, lonE, lonW};
  g.lat = {latN, latN, latS, latS};
  return g;
}

// Takes the four corners as lon,lat pairs in that same order, for turned or skewed pictures.
PicGeo Corners(int16_t type, std::array<std::pair<float, float>, 4> c) {
  PicGeo g;
  g.Pictype = type;
  for (int i = 0; i < 4; ++i) {
    g.lon[i] = c[i].first;
    g.lat[i] = c[i].second;
  }
  return g;
}

}  // namespace

TEST(GeoRef, ForwardMappingTable) {
  struct Case {
    const char* what;
    PicGeo geo;
    int32_t W, H;
    float lon, lat;
    bool inside;
    float x, y;
  };
  const PicGeo map = NorthUp(1, 10, 11, 50, 49);
  // With W = 101, one degree of longitude spans 100 pixels, so 10.5 maps to x = 50 and 9.5 to -50.
  // Results come back as whole pixels and are written even when outside. A point a hair past the
  // edge (11.00005) still counts as inside, but 11.0002 does not. A longitude is read in whichever
  // form lies among the corners: -175 against 170..190 is 185, giving 15/20 of 100 = 75.
  const Case cases[] = {
      {"centre", map, 101, 101, 10.5f, 49.5f, true, 50, 50},
      {"corner 1", map, 101, 101, 10, 50, true, 0, 0},
      {"corner 3", map, 101, 101, 11, 49, true, 100, 100},
      {"just beyond the east edge", map, 101, 101, 11.00005f, 49.5f, true, 100, 50},
      {"beyond the tolerance", map, 101, 101, 11.0002f, 49.5f, false, 100, 50},
      {"west of the picture", map, 101, 101, 9.5f, 49.5f, false, -50, 50},
      {"across 180 degrees", NorthUp(1, 170, 190, 10, 0), 101, 101, -175, 5, true, 75, 50},
      {"across -180 degrees", NorthUp(1, -190, -170, 10, 0), 101, 101, 175, 5, true, 25, 50},
      {"across 180 degrees, written east of it", NorthUp(1, 170, 190, 10, 0), 101, 101, 185, 5, true, 75, 50},
      {"across -180 degrees, written west of it", NorthUp(1, -190, -170, 10, 0), 101, 101, -185, 5, true, 25, 50},
      {"across Greenwich, written 0..360", NorthUp(1, -1, 1, 10, 0), 101, 101, 359.9f, 5, true, 45, 50},
      {"across Greenwich, written -180..180", NorthUp(1, -1, 1, 10, 0), 101, 101, -0.1f, 5, true, 45, 50},
      {"the world: 180 at its east edge", NorthUp(1, -180, 180, 90, -90), 101, 101, 180, 0, true, 100, 50},
      {"the world: -180 at its west edge", NorthUp(1, -180, 180, 90, -90), 101, 101, -180, 0, true, 0, 50},
      {"type 2 north-up", NorthUp(2, 10, 11, 50, 49), 101, 101, 10.5f, 49.5f, true, 50, 50},
      {"type 2 turned a quarter", Corners(2, {{{10, 45}, {10, 46}, {11, 46}, {11, 45}}}), 101, 101, 10.25f, 45.5f,
       true, 50, 25},
      {"type 2 across 180 degrees", NorthUp(2, 170, 190, 10, 0), 101, 101, -175, 5, true, 75, 50},
      {"type 2 across 180 degrees, written east of it", NorthUp(2, 170, 190, 10, 0), 101, 101, 185, 5, true, 75, 50},
      {"type 2 across -180 degrees", NorthUp(2, -190, -170, 10, 0), 101, 101, 175, 5, true, 25, 50},
      {"type 2 across -180 degrees, written west of it", NorthUp(2, -190, -170, 10, 0), 101, 101, -185, 5, true, 25,
       50},
      {"type 2 across Greenwich, written 0..360", NorthUp(2, -1, 1, 10, 0), 101, 101, 359.9f, 5, true, 45, 50},
      {"type 2 across Greenwich, written -180..180", NorthUp(2, -1, 1, 10, 0), 101, 101, -0.1f, 5, true, 45, 50},
      {"type 2 turned a quarter across 180 degrees",
       Corners(2, {{{179.5f, 45}, {179.5f, 46}, {180.5f, 46}, {180.5f, 45}}}), 101, 101, -179.75f, 45.5f, true, 50,
       75},
      {"type 2 turned a quarter across 180 degrees, written east of it",
       Corners(2, {{{179.5f, 45}, {179.5f, 46}, {180.5f, 46}, {180.5f, 45}}}), 101, 101, 180.25f, 45.5f, true, 50, 75},
      {"type 2 turned a quarter across Greenwich, written 0..360",
       Corners(2, {{{-0.5f, 45}, {-0.5f, 46}, {0.5f, 46}, {0.5f, 45}}}), 101, 101, 359.75f, 45.5f, true, 50, 25},
      {"type 2 quadrilateral", Corners(2, {{{10, 50}, {11, 50.2f}, {11.1f, 49.2f}, {10.1f, 49}}}), 101, 101, 10.3f,
       49.8f, true, 27, 25},
      {"type 0", NorthUp(0, 10, 11, 50, 49), 101, 51, 10.5f, 49.5f, false, -100, -50},
      {"type 3", NorthUp(3, 10, 11, 50, 49), 101, 51, 10.5f, 49.5f, false, -100, -50},
      {"type 4", NorthUp(4, 10, 11, 50, 49), 101, 51, 10.5f, 49.5f, false, -100, -50},
      {"all corners 0", NorthUp(2, 0, 0, 0, 0), 101, 101, 0, 0, false, -1, -1},
      {"all corners 0, type 1", NorthUp(1, 0, 0, 0, 0), 101, 101, 0, 0, false, -1, -1},
  };
  // In the quarter-turned case corner 1 is (10,45) and corner 2 is (10,46), so the top edge runs
  // north. x follows latitude (45.5 is halfway, so 50) and y follows longitude (10.25 is a
  // quarter, so 25). Types 0, 3 and 4 and all-zero corners return false and write the fixed values
  // in the table.
  for (const Case& c : cases) {
    // Starting at 7 shows the outputs are written in every case.
    float x = 7, y = 7;
    EXPECT_EQ(LonLatToPicXY(c.geo, c.W, c.H, c.lon, c.lat, x, y), c.inside) << c.what;
    EXPECT_EQ(x, c.x) << c.what;
    EXPECT_EQ(y, c.y) << c.what;
  }
}

TEST(GeoRef, InsideTestWithoutSize) {
  const PicGeo map = NorthUp(1, 10, 11, 50, 49);
  float x, y;
  // Arguments come latitudes first, then longitudes, the type, a zero size and the point as lat
  // then lon. With no size only the inside answer counts; 48.5 is south of 49.
  EXPECT_TRUE(CornerLonLatToXY(map.lat, map.lon, 1, 0, 0, 49.5f, 10.5f, x, y));
  EXPECT_FALSE(CornerLonLatToXY(map.lat, map.lon, 1, 0, 0, 48.5f, 10.5f, x, y));
}

TEST(GeoRef, WidePictureJustBeyondTheEdgeGivesOnePastTheLastPixel) {
  const PicGeo map = NorthUp(1, 0, 1, 1, 0);
  float x, y;
  // 0.00009 degrees past the east edge is still inside, yet on an 8001-pixel width it rounds to
  // 8001, one past the last column 8000. An inside answer does not guarantee x below W.
  EXPECT_TRUE(LonLatToPicXY(map, 8001, 11, 1.00009f, 0.5f, x, y));
  EXPECT_EQ(x, 8001);
}

TEST(GeoRef, InverseMapping) {
  const PicGeo map = NorthUp(1, 10, 11, 50, 49);
  float lon = 0, lat = 0;
  EXPECT_TRUE(PicXYToLonLat(map, 101, 101, 100, 100, lon, lat));
  EXPECT_EQ(lon, 11);
  EXPECT_EQ(lat, 49);
  EXPECT_TRUE(PicXYToLonLat(map, 101, 101, 50, 50, lon, lat));
  EXPECT_FLOAT_EQ(lon, 10.5f);
  EXPECT_FLOAT_EQ(lat, 49.5f);
  // Column 101 lies past the last column 100, so the answer is false, but the longitude is still
  // computed and lies beyond 11.
  EXPECT_FALSE(PicXYToLonLat(map, 101, 101, 101, 0, lon, lat));
  EXPECT_GT(lon, 11);

  const PicGeo quad = Corners(2, {{{10, 50}, {11, 50.2f}, {11.1f, 49.2f}, {10.1f, 49}}});
  // (27,25) is what (10.3, 49.8) gave going forward. Going back gives 10.295, 49.804 because
  // forward rounding dropped the fraction.
  EXPECT_TRUE(PicXYToLonLat(quad, 101, 101, 27, 25, lon, lat));
  EXPECT_NEAR(lon, 10.295, 0.001);
  EXPECT_NEAR(lat, 49.804, 0.001);

  // Unlike the forward call, an unmapped type leaves lon and lat untouched.
  for (int16_t type : {0, 3, 4}) {
    lon = 7;
    lat = 8;
    EXPECT_FALSE(PicXYToLonLat(NorthUp(type, 10, 11, 50, 49), 101, 101, 5, 5, lon, lat));
    EXPECT_EQ(lon, 7);
    EXPECT_EQ(lat, 8);
  }
  // A single-column picture cannot be mapped back and returns false.
  EXPECT_FALSE(PicXYToLonLat(map, 1, 101, 0, 5, lon, lat));
}

// Every third column and fifth row of a 64x48 picture must come back to the same whole pixel after
// the round trip.
TEST(GeoRef, NorthUpRoundTripsEveryPixel) {
  const PicGeo map = NorthUp(1, 4.5f, 5.25f, 52.75f, 52.0f);
  for (int px = 0; px < 64; px += 3)
    for (int py = 0; py < 48; py += 5) {
      float lon, lat, x, y;
      ASSERT_TRUE(PicXYToLonLat(map, 64, 48, static_cast<float>(px), static_cast<float>(py), lon, lat));
      ASSERT_TRUE(LonLatToPicXY(map, 64, 48, lon, lat, x, y));
      EXPECT_EQ(x, px);
      EXPECT_EQ(y, py);
    }
}

TEST(GeoRef, GroundAreaOfAPicture) {
  // One degree is 6367 * pi / 180, about 111.1 km, so a one-degree square at the equator has an
  // area of degree squared. At 60 degrees, two by two degrees give 2 * 0.5 * 2 = 2 degree squared.
  const double degree = 6367.0 * 3.14159265358979323846 / 180;  // km
  EXPECT_NEAR(PictureScaleKm(NorthUp(1, 10, 11, 0.5f, -0.5f)), degree * degree, 1e-6 * degree * degree);
  // At 60 degrees a degree of longitude is half as long.
  EXPECT_NEAR(PictureScaleKm(NorthUp(1, 10, 12, 61, 59)), 2 * degree * degree, 0.01 * degree * degree);
  // Across the 180 degree meridian in one continuous range.
  EXPECT_NEAR(PictureScaleKm(NorthUp(1, 179.5f, 180.5f, 0.5f, -0.5f)), degree * degree, 1e-3 * degree * degree);
  EXPECT_EQ(PictureScaleKm(NorthUp(2, 0, 0, 0, 0)), 0);
}
