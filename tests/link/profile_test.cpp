// The profile between two units on the map grid and the angles along it.
#include "link/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/globals.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/netfile.h"
#include "network/queries.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

class GridProfile : public LinkTest {
 protected:
  // 1 degree square, 100 cells per degree both ways, heights rising east.
  void SlopedMap(int nx = 101, int ny = 101) {
    SetMap(10, 10 + (nx - 1) / 100.0f, 45, 45 + (ny - 1) / 100.0f, nx, ny, 111);
    for (int c = 0; c < nx; ++c)
      for (int r = 0; r < ny; ++r) gElevGrid(c, r) = static_cast<int16_t>(1000 + 10 * c);
  }
};

TEST_F(GridProfile, SamplesOnePointPerCellAlongTheLine) {
  SlopedMap();
  PlaceUnit(1, 10.1, 45.5);
  PlaceUnit(2, 10.9, 45.5);
  gProfileLoss.fill(7);
  const int16_t n = ExtractGridProfile(1, 2);
  ASSERT_EQ(n, 80);
  EXPECT_EQ(gProfile[1], 80);
  EXPECT_NEAR(gLinkDistance, 0.8 * 111, 1e-3);
  EXPECT_NEAR(gProfile[2], gLinkDistance / 80 * 1000, 1e-9);
  for (int i = 0; i <= n; ++i) EXPECT_NEAR(gProfile[3 + i], 1100 + 10 * i, 0.11) << i;
  EXPECT_EQ(gProfile[3 + n + 1], 0);
  EXPECT_NEAR(gProfileMinElev, 1100, 0.11);
  EXPECT_NEAR(gProfileMaxElev, 1900, 0.11);  // land cover off: class 0, no clutter height
  // The bearings come from the units' positions; the loss buffer is left alone.
  double ab = 0, ba = 0;
  UnitBearings(1, 2, ab, ba);
  EXPECT_EQ(gAzimuthAB, ab);
  EXPECT_EQ(gAzimuthBA, ba);
  EXPECT_NEAR(gAzimuthAB, 90, 0.5);
  EXPECT_EQ(gProfileLoss[3], 7);
}

struct CountCase {
  const char* what;
  double lonA, latA, lonB, latB;
  int32_t maxPoints;
  int16_t n;
};

TEST_F(GridProfile, IntervalCounts) {
  SlopedMap(2101, 11);
  const CountCase cases[] = {
      {"1.49 cells: no profile", 10.10, 45.05, 10.1149, 45.05, 2000, 0},
      {"1.51 cells: two intervals", 10.10, 45.05, 10.1151, 45.05, 2000, 2},
      {"800.4 cells", 10.10, 45.05, 18.104, 45.05, 2000, 800},
      {"800.4 cells, setting 300", 10.10, 45.05, 18.104, 45.05, 300, 300},
      {"2090 cells, setting 5000: what the buffers hold", 10.05, 45.05, 30.95, 45.05, 5000, 2002},
      {"2090 cells, setting 2002", 10.05, 45.05, 30.95, 45.05, 2002, 2002},
      {"setting 0", 10.10, 45.05, 18.104, 45.05, 0, 0},
      {"setting -5", 10.10, 45.05, 18.104, 45.05, -5, 0},
      {"the same place", 10.10, 45.05, 10.10, 45.05, 2000, 0},
  };
  for (const CountCase& c : cases) {
    SCOPED_TRACE(c.what);
    gMaxProfilePoints = c.maxPoints;
    PlaceUnit(1, c.lonA, c.latA);
    PlaceUnit(2, c.lonB, c.latB);
    gProfile.fill(-1);
    EXPECT_EQ(ExtractGridProfile(1, 2), c.n);
    EXPECT_EQ(gProfile[1], c.n);
    if (c.n > 1) {
      EXPECT_NEAR(gProfile[2] * c.n, gLinkDistance * 1000, 1e-6);
      EXPECT_NE(gProfile[3 + c.n], 0);  // the last point is sampled
    }
    if (c.n + 4 < kProfileSize) {
      EXPECT_EQ(gProfile[3 + c.n + 1], 0);
    }
  }
}

TEST_F(GridProfile, NoProfileLeavesClearedBuffersAndTheBearings) {
  SlopedMap();
  PlaceUnit(1, 10.5, 45.5);
  const struct {
    const char* what;
    double lonB, latB;
    float sizeKm;
    int unitB;
  } cases[] = {
      {"unit east of the map", 11.2, 45.5, 111, 2},
      {"unit south of the map", 10.5, 44.9, 111, 2},
      {"map without size", 10.7, 45.5, 0, 2},
      {"unit not in the table", 10.7, 45.5, 111, 99},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gMap.sizeKm = c.sizeKm;
    PlaceUnit(2, c.lonB, c.latB);
    gProfile.fill(5);
    gProfileCover.fill(5);
    gProfileCurved.fill(5);
    gAzimuthAB = gAzimuthBA = 12345;
    EXPECT_EQ(ExtractGridProfile(1, static_cast<int16_t>(c.unitB)), 0);
    for (int i = 0; i < kProfileSize; ++i) {
      ASSERT_EQ(gProfile[i], 0) << i;
      ASSERT_EQ(gProfileCover[i], 0) << i;
      ASSERT_EQ(gProfileCurved[i], 0) << i;
    }
    EXPECT_EQ(gLinkDistance, 0);
    EXPECT_NE(gAzimuthAB, 12345);  // set (to -1 when they cannot be computed)
    if (c.unitB == 2) {
      EXPECT_NEAR(gAzimuthAB, c.latB < 45.5 ? 180 : 90, 1);
    }
  }
}

TEST_F(GridProfile, UnitsOnTheEastAndNorthEdgesAreOnTheMap) {
  SlopedMap();
  PlaceUnit(1, 10.0, 45.0);
  PlaceUnit(2, 11.0, 46.0);
  const int16_t n = ExtractGridProfile(1, 2);
  ASSERT_EQ(n, 141);  // 100 * sqrt(2)
  EXPECT_NEAR(gProfile[3], 1000, 0.01);
  EXPECT_NEAR(gProfile[3 + n], 2000, 0.11);
}

TEST_F(GridProfile, MapAcrossTheDateLine) {
  SetMap(179.5f, 180.5f, 45, 46, 101, 101, 111);
  for (int c = 0; c < 101; ++c)
    for (int r = 0; r < 101; ++r) gElevGrid(c, r) = static_cast<int16_t>(c);
  PlaceUnit(1, 179.6, 45.5);   // column 10
  PlaceUnit(2, -179.6, 45.5);  // column 90, east of the date line
  const int16_t n = ExtractGridProfile(1, 2);
  ASSERT_EQ(n, 80);
  EXPECT_NEAR(gProfile[3], 10, 0.11);
  EXPECT_NEAR(gProfile[3 + n], 90, 0.11);
}

TEST_F(GridProfile, LandCoverClassesAndClutter) {
  SlopedMap();
  gUseLandCover = true;
  gLandCover.Redim(101, 101);
  for (int c = 0; c < 101; ++c)
    for (int r = 0; r < 101; ++r) gLandCover(c, r) = c < 50 ? 1 : 13;
  PlaceUnit(1, 10.1, 45.5);
  PlaceUnit(2, 10.9, 45.5);
  const int16_t n = ExtractGridProfile(1, 2);
  ASSERT_EQ(n, 80);
  EXPECT_EQ(gProfileCover[3], 1);
  EXPECT_EQ(gProfileCover[3 + n], 13);
  // The heights stay bare ground; the highest point includes its clutter.
  EXPECT_NEAR(gProfile[3 + n], 1900, 0.11);
  EXPECT_NEAR(gProfileMaxElev, 1900 + GetLandCoverHeight(13), 0.11);
  EXPECT_NEAR(gProfileMinElev, 1100, 0.11);

  // A class grid of another row count is not used: every class is 0.
  gLandCover.Redim(101, 50, 13);
  ASSERT_EQ(ExtractGridProfile(1, 2), 80);
  for (int i = 0; i <= n; ++i) ASSERT_EQ(gProfileCover[3 + i], 0) << i;
  EXPECT_NEAR(gProfileMaxElev, 1900 + GetLandCoverHeight(0), 0.11);
}

// A link from the demo network's Casamanya transmitter down to Andorra la
// Vella, on the map the demo job builds around the transmitter from the
// tile shipped beside it (140 m cells over 20 km). The tile has voids along
// the path, which read as pits down to 637 m in 1500 .. 1600 m ground while
// they were taken as the no-data height; filled, the lowest point is the
// town's own ground, above 1000 m.
TEST_F(GridProfile, DemoLinkOverTheShippedTileHasNoPit) {
  const std::string demo = std::string(KSV_SHIPPED_DIR) + "/demo";
  std::vector<std::string> pictures;
  const NetFileResult read = ReadNetFile(demo + "/andorra.net", pictures);
  ASSERT_EQ(read.status, NetFileStatus::Read) << read.error;
  int16_t tx = 0;
  for (int16_t u = 1; u <= gModel.UnitCount(); ++u)
    if (std::string(gUnits(u).name).find("Casamanya") != std::string::npos) tx = u;
  ASSERT_GT(tx, 0);
  // Another station of the network moved into the town.
  const int16_t town = tx == 1 ? 2 : 1;
  ASSERT_LE(town, gModel.UnitCount());
  gUnits(town).lat = 42.507f;
  gUnits(town).lon = 1.521f;
  gUnits(town).elev = 1031;
  gMap = MapRecord{};
  gMap.lat = gUnits(tx).lat;
  gMap.lon = gUnits(tx).lon;
  gMap.sizeKm = 20;
  gNoDataElev = 0;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {demo, "", "", "", ""};
  const MapBuildResult built = BuildMapFromSources(143, 143, false);
  ASSERT_TRUE(built);
  EXPECT_GT(built.voidsFilled, 0);
  const int16_t n = ExtractGridProfile(tx, town);
  ASSERT_GT(n, 20);
  double lowest = 1e9;
  for (int i = 0; i <= n; ++i) lowest = std::min(lowest, gProfile[3 + i]);
  EXPECT_GT(lowest, 900);
  EXPECT_NEAR(gProfileMinElev, lowest, 0.11);
}

TEST(AngleRad, FullCircle) {
  const double pi = 3.14159265358979;
  const struct {
    double x, y, a;
  } cases[] = {
      {1, 0, 0},          {1, 1, pi / 4},        {0, 1, pi / 2},     {-1, 1, 3 * pi / 4},
      {-1, 0, pi},        {-1, -1, 5 * pi / 4},  {0, -1, 3 * pi / 2}, {1, -1, 7 * pi / 4},
      {2, -0.5, 2 * pi - std::atan(0.25)},       {0, 0, 0},
  };
  for (const auto& c : cases) EXPECT_NEAR(AngleRad(c.x, c.y), c.a, 1e-12) << c.x << "," << c.y;
}

class ElevationAngles : public LinkTest {
 protected:
  // A flat profile at height h: n intervals of the given spacing.
  void Flat(int n, double spacing, double h = 0) {
    gProfile.fill(0);
    gProfile[1] = n;
    gProfile[2] = spacing;
    for (int i = 0; i <= n; ++i) gProfile[3 + i] = h;
  }
};

TEST_F(ElevationAngles, EarthCurvatureTiltsTheRayDown) {
  Flat(100, 100);
  gLink.HeightA = 10;
  gLink.HeightB = 10;
  // 10 km: about half the centre angle below the horizontal, less the tiny
  // effect of the antenna heights.
  const double a = ProfileElevationAngle(100, 0);
  EXPECT_NEAR(a, -0.045, 0.001);
  EXPECT_NEAR(a, -10000 / 6.367e6 / 2 / 0.017453292519943278, 1e-4);
  // Equal heights at both ends: the same angle seen from the point.
  EXPECT_NEAR(ProfileElevationAngle(100, -1), a, 1e-9);
}

TEST_F(ElevationAngles, HigherEndLooksDown) {
  Flat(10, 100);
  gProfile[3 + 10] = 100;  // the point 1 km away stands 100 m higher
  gLink.HeightA = 0;
  gLink.HeightB = 0;
  const double up = ProfileElevationAngle(10, 0);
  const double down = ProfileElevationAngle(10, 1);
  EXPECT_NEAR(up, std::atan(0.1) / 0.017453292519943278, 0.01);
  EXPECT_NEAR(down, -up, 0.02);
  EXPECT_LT(down, -up);  // the earth's curvature lowers both
}

TEST_F(ElevationAngles, OutsideTheProfileIsZero) {
  Flat(10, 100);
  gLink.HeightA = 30;
  EXPECT_EQ(ProfileElevationAngle(0, 0), 0);
  EXPECT_EQ(ProfileElevationAngle(-3, 0), 0);
  EXPECT_EQ(ProfileElevationAngle(11, 0), 0);
  EXPECT_NE(ProfileElevationAngle(10, 0), 0);
  // A count beyond the buffers never reads past them.
  gProfile[1] = 30000;
  EXPECT_EQ(ProfileElevationAngle(2005, 0), 0);
}

}  // namespace
