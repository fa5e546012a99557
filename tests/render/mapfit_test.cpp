// The map proposed for a picture, its selection or the units, the picture's
// ground area, and the highest and lowest point of the map under a picture.
#include <gtest/gtest.h>

#include <cmath>

#include "core/optionbits.h"
#include "network/model.h"
#include "picture/target.h"
#include "render/mapfit.h"
#include "terrain/grid.h"
#include "gui_env.h"

namespace {

picture::PicGeo Box(int16_t type, float west, float east, float north, float south) {
  return picture::PicGeo{type, {west, east, east, west}, {north, north, south, south}};
}

TEST(ProposeMapForPicture, TheWholePictureOrItsSelection) {
  picture::MemoryPicture pic(200, 100, Box(1, 4, 6, 52, 51));
  auto p = render::ProposeMapForPicture(pic);
  ASSERT_TRUE(p);
  EXPECT_FLOAT_EQ(p->lon, 5);
  EXPECT_FLOAT_EQ(p->lat, 51.5f);
  EXPECT_EQ(p->cols, 200);
  EXPECT_EQ(p->rows, 100);
  EXPECT_EQ(render::MapSizeText(p->sizeKm), "111.13");  // one degree of latitude

  // The selection's corners are its outer pixels: left/top to left/top + size - 1.
  pic.SetSelection(picture::PicRect{0, 0, 100, 50});
  p = render::ProposeMapForPicture(pic);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->cols, 100);
  EXPECT_EQ(p->rows, 50);
  EXPECT_NEAR(p->lon, 4 + 49.5 / 199 * 2, 1e-5);
  EXPECT_NEAR(p->lat, 52 - 24.5 / 99, 1e-5);
  EXPECT_NEAR(p->sizeKm, 49.0 / 99 * 111.1251, 1e-3);
}

TEST(ProposeMapForPicture, OnlyGeoReferencedPicturesWithExtent) {
  for (int16_t type : {0, 3, 4}) {
    picture::MemoryPicture pic(200, 100, Box(type, 4, 6, 52, 51));
    EXPECT_FALSE(render::ProposeMapForPicture(pic)) << type;
  }
  picture::MemoryPicture flat(200, 100, Box(2, 4, 6, 52, 52));
  EXPECT_FALSE(render::ProposeMapForPicture(flat));
}

TEST(PictureArea, OneDegreeSquareAtTheEquator) {
  picture::MemoryPicture pic(100, 100, Box(1, 10, 11, 0.5f, -0.5f));
  EXPECT_NEAR(pic.AreaKm2(), 111.1251 * 111.1251, 1.0);
  // Edges 360 degrees apart: no horizontal span.
  picture::MemoryPicture world(721, 361, Box(1, -180, 180, 90, -90));
  EXPECT_EQ(world.AreaKm2(), 0);
}

class UnitsTest : public testing::Test {
 protected:
  void SetUp() override { InitNetworkModel(m, 2, 4, 1); }
  void Place(int16_t u, float lon, float lat, bool enabled = true) {
    m.units(u).lon = lon;
    m.units(u).lat = lat;
    m.units(u).flags = enabled ? kUnitEnabled : 0;
  }
  void Member(int16_t net, int16_t u) { m.netMember(net, u) = kMemberBit; }
  NetworkModel m;
};

TEST_F(UnitsTest, TwoUnitsADegreeApartOnOneMeridian) {
  Place(1, 5, 52);
  Place(2, 5, 53);
  const render::MapProposal p = render::ProposeMapForUnits(m, 100, 100);
  EXPECT_FLOAT_EQ(p.lon, 5);
  EXPECT_FLOAT_EQ(p.lat, 52.5f);
  EXPECT_EQ(render::MapSizeText(p.sizeKm), "122.24");
  EXPECT_EQ(p.cols, 0);  // the dialog keeps its pixel size
}

TEST_F(UnitsTest, OneUnitOrNoneGivesTheLeastExtent) {
  Place(1, -73.5f, 45.5f);
  render::MapProposal p = render::ProposeMapForUnits(m, 100, 100);
  EXPECT_FLOAT_EQ(p.lon, -73.5f);
  EXPECT_FLOAT_EQ(p.lat, 45.5f);
  EXPECT_EQ(render::MapSizeText(p.sizeKm), "1.22");
  Place(1, -73.5f, 45.5f, false);  // disabled: no unit qualifies
  p = render::ProposeMapForUnits(m, 100, 100);
  EXPECT_FLOAT_EQ(p.lon, 0);
  EXPECT_FLOAT_EQ(p.lat, 0);
  EXPECT_EQ(render::MapSizeText(p.sizeKm), "1.22");
}

TEST_F(UnitsTest, MembersOfVisibleNetsFirstThenAllUnits) {
  Place(1, 5, 52);
  Place(2, 5, 53);
  Place(3, 5, 60);
  Member(1, 1);
  Member(1, 2);
  Member(2, 3);
  m.nets(1).topology = kNetVisible;
  m.nets(2).topology = 0;
  EXPECT_FLOAT_EQ(render::ProposeMapForUnits(m, 100, 100).lat, 52.5f);
  m.nets(1).topology = 0;  // no visible net: every placed, enabled unit
  EXPECT_FLOAT_EQ(render::ProposeMapForUnits(m, 100, 100).lat, 56);
}

TEST_F(UnitsTest, AWideSpreadNeedsTheGridShape) {
  Place(1, 0, 0.1f);
  Place(2, 2, 0.1f);
  // East-west 2 degrees on a grid twice as wide as high: 1 degree north-south.
  const render::MapProposal p = render::ProposeMapForUnits(m, 200, 100);
  EXPECT_NEAR(p.sizeKm, 2 * std::cos(0.1 * 0.017453292519943278) / 2 * 1.1 * 111.1251, 0.01);
}

// The map over units across 180 or Greenwich is the smallest span of
// longitude that holds them, however their longitudes are written: both
// writings of one network give the same centre (written within -180 .. 180)
// and size. On a grid of 600 x 400, all at latitude 45.5.
TEST_F(UnitsTest, UnitsAcross180OrGreenwichGetTheSmallMapWrittenEitherWay) {
  struct Case {
    const char* what;
    float lons[2][3];  // one network written two ways
    double centre, sizeKm;
  };
  const Case cases[] = {
      {"across 180", {{179.95f, -179.8f, -179.0f}, {179.95f, 180.2f, 181.0f}}, -179.525, 59.97},
      {"at Greenwich", {{359.95f, 0.2f, 1.0f}, {-0.05f, 0.2f, 1.0f}}, 0.475, 59.97},
  };
  for (const Case& c : cases) {
    for (const auto& lons : c.lons) {
      SCOPED_TRACE(testing::Message() << c.what << ": " << lons[0] << " " << lons[1] << " " << lons[2]);
      for (int16_t u = 1; u <= 3; ++u) Place(u, lons[u - 1], 45.5f);
      const render::MapProposal p = render::ProposeMapForUnits(m, 600, 400);
      EXPECT_NEAR(p.lon, c.centre, 1e-4);
      EXPECT_FLOAT_EQ(p.lat, 45.5f);
      EXPECT_NEAR(p.sizeKm, c.sizeKm, 0.01);
    }
  }
}

// Units that neither cross 180 nor are written beyond it keep the map they
// always had, to the last bit (values as the least..greatest rule gives).
TEST_F(UnitsTest, UnitsThatDoNotCross180KeepTheirMapToTheLastBit) {
  struct Case {
    const char* what;
    float lons[2], lats[2];
    float lon, lat;
    double sizeKm;
  };
  const Case cases[] = {
      {"Andorra", {1.5f, 1.6f}, {42.5f, 42.6f}, 1.54999995f, 42.5499992f, 12.223575962379408},
      {"west of Greenwich", {-73.6f, -73.5f}, {45.5f, 45.7f}, -73.5500031f, 45.5999985f, 24.447618224291979},
      {"across Greenwich", {-0.05f, 1.0f}, {45.5f, 45.5f}, 0.474999994f, 45.5f, 59.97423862114502},
      {"up to 180", {179.5f, 179.95f}, {-17, -16}, 179.725006f, -16.5f, 122.23762482192674},
      {"from -180", {-179.9f, -179.2f}, {65, 66}, -179.549988f, 65.5f, 122.23762482192674},
      {"160 degrees wide", {-100, 60}, {10, 50}, -20, 30, 11291.828095366387},
      {"half the Earth apart", {-90, 90}, {1, 2}, 0, 1.5f, 14663.48844490237},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int16_t u = 1; u <= 2; ++u) Place(u, c.lons[u - 1], c.lats[u - 1]);
    const render::MapProposal p = render::ProposeMapForUnits(m, 600, 400);
    EXPECT_EQ(p.lon, c.lon);
    EXPECT_EQ(p.lat, c.lat);
    EXPECT_EQ(p.sizeKm, c.sizeKm);
  }
}

class ExtremeTest : public testing::Test {
 protected:
  void SetUp() override {
    savedGrid.swap(gElevGrid);
    savedCorners = gMapCorners;
    gElevGrid.Redim(11, 11, 10);  // 5..6 E, 52..53 N, a tenth of a degree apart
    gMapCorners = MapCorners{5, 6, 6, 5, 53, 53, 52, 52, 0};
  }
  void TearDown() override {
    gElevGrid.swap(savedGrid);
    gMapCorners = savedCorners;
  }
  ElevGrid savedGrid;
  MapCorners savedCorners;
  // The map's own area as a picture of 101 x 101 pixels.
  picture::MemoryPicture pic{101, 101, Box(1, 5, 6, 53, 52)};
};

TEST_F(ExtremeTest, TheFirstOfEqualValuesWestwardThenSouthward) {
  gElevGrid(7, 4) = 500;
  gElevGrid(3, 8) = 500;
  gElevGrid(3, 2) = 500;
  gElevGrid(9, 9) = -5;
  gElevGrid(2, 9) = -5;
  auto high = render::FindExtremeElevation(pic, false);
  ASSERT_TRUE(high);
  EXPECT_EQ(high->column, 3);
  EXPECT_EQ(high->row, 2);
  EXPECT_EQ(high->elevation, 500);
  EXPECT_NEAR(high->lon, 5.3f, 1e-5);
  EXPECT_NEAR(high->lat, 52.2f, 1e-5);
  auto low = render::FindExtremeElevation(pic, true);
  ASSERT_TRUE(low);
  EXPECT_EQ(low->column, 2);
  EXPECT_EQ(low->row, 9);
  EXPECT_EQ(low->elevation, -5);
}

TEST_F(ExtremeTest, OnlyTheSelectionCountsClampedToThePicture) {
  gElevGrid(1, 1) = 900;  // outside the selection
  gElevGrid(8, 3) = 400;
  // Pixels 60..200 x 50..300: columns 6..10 (clamped at the east edge), rows 0..5.
  pic.SetSelection(picture::PicRect{60, 50, 200, 300});
  auto high = render::FindExtremeElevation(pic, false);
  ASSERT_TRUE(high);
  EXPECT_EQ(high->column, 8);
  EXPECT_EQ(high->row, 3);
}

TEST_F(ExtremeTest, NothingWhenNoCornerLiesOnTheGrid) {
  picture::MemoryPicture away(101, 101, Box(1, 10, 11, 53, 52));
  EXPECT_FALSE(render::FindExtremeElevation(away, false));
  picture::MemoryPicture plain(101, 101, Box(0, 5, 6, 53, 52));
  EXPECT_FALSE(render::FindExtremeElevation(plain, false));
  EXPECT_FALSE(render::NoExtremeFoundText().empty());
}

}  // namespace
