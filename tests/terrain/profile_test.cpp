// Geodesy helpers and great-circle profiles, on the map grid and on real tiles.
#include <cmath>
#include <sstream>

#include "core/globals.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"
#include "terrain_fixture.h"

namespace {

class ProfileTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    vb::SetDecimalSeparator('.');
    gCovNet = 0;
    gLink = KsvLinkParams{};
  }
};

TEST(Geodesy, AngleDeg) {
  const struct {
    double x, y, deg;
  } cases[] = {{1, 0, 0},   {0, 1, 90},  {-1, 0, 180}, {0, -1, 270}, {0, 0, 0},
               {1, 1, 45},  {-1, 1, 135}, {-1, -1, 225}, {1, -1, 315}, {2, 1, 26.56505117707799},
               {-2, -1, 206.56505117707799}, {-2, 1, 153.43494882292202}};
  for (auto& c : cases) EXPECT_NEAR(AngleDeg(c.x, c.y), c.deg, 1e-9) << c.x << "," << c.y;
  for (double a = 0; a < 360; a += 7.5) {
    const double r = AngleDeg(std::cos(a * 0.017453292519943278), std::sin(a * 0.017453292519943278));
    EXPECT_GE(r, 0);
    EXPECT_LT(r, 360);
  }
}

TEST(Geodesy, ArcSin) {
  EXPECT_NEAR(ArcSin(1), 1.5697968, 1e-7);  // the 0.999999 limit, not pi/2
  EXPECT_NEAR(ArcSin(1) / 0.017453292519943278, 89.9427, 1e-4);
  EXPECT_NEAR(ArcSin(0.5) / 0.017453292519943278, 30, 1e-12);
  EXPECT_NEAR(ArcSin(-0.5) / 0.017453292519943278, -30, 1e-12);
  EXPECT_EQ(ArcSin(0), 0);
  EXPECT_NEAR(ArcSin(0.99), std::asin(0.99), 1e-12);
}

TEST(Geodesy, DestinationPoint) {
  const struct {
    double lat, lon, km, bearing, outLat, outLon;
  } cases[] = {{45, -73, 10, 0, 45.08999, -73},
               {0, 179.9, 100, 90, 0, -179.2001},
               // a start written beyond 180, either way round
               {0, 180.1, 100, 270, 0, 179.2001},
               {0, -180.1, 100, 90, 0, -179.2001},
               {0, -180.1, 100, 270, 0, 179.0001},
               // a start written 0..360 across Greenwich
               {0, 359.9, 100, 90, 0, 0.7999},
               {0, 359.9, 100, 270, 0, -0.9999},
               {0, 0, 111.125, 90, 0, 1.0},
               {10, 20, 50, 180, 9.55004, 20}};
  for (auto& c : cases) {
    float la = 0, lo = 0;
    ASSERT_TRUE(DestinationPoint(c.lat, c.lon, c.km, c.bearing, la, lo));
    EXPECT_NEAR(la, c.outLat, 2e-4) << c.lat << " " << c.bearing;
    EXPECT_NEAR(lo, c.outLon, 2e-4) << c.lat << " " << c.bearing;
  }
  float la = 5, lo = 6;
  EXPECT_FALSE(DestinationPoint(90, 0, 10, 45, la, lo));
  EXPECT_EQ(la, 5);
  EXPECT_EQ(lo, 6);
  // Arriving at a pole fails too.
  EXPECT_FALSE(DestinationPoint(89.9, 0, 0.1 * 0.017453292519943278 * 6367, 0, la, lo));
}

struct CountCase {
  double lat1, lon1, lat2, lon2;
  int32_t maxPoints;
  int n;
  double spacing;  // m; 0: not checked
};

TEST_F(ProfileTest, PointCounts) {
  gElevGrid.Redim(10, 10);
  gMapCorners = MapCorners{-1, 1, 1, -1, 1, 1, -1, -1, 0};
  const double km1 = 1 / (6371.0 * 0.017453292519943278);  // about 1 km of latitude
  const CountCase cases[] = {
      {45, -73, 45, -72, 1999, 1999, 0},                       // 78.6 km, limited
      {45, -73, 45 + km1, -73, 1999, 33, 0},                   // 1000 / 30 = 33.3
      {45, -73, 45 + km1 / 10, -73, 1999, 5, 0},               // 100 m: 3 raised to 5
      {45, -73, 45, -72, 100, 100, 0},
  };
  for (auto& c : cases) {
    gMaxProfilePoints = c.maxPoints;
    ASSERT_TRUE(ExtractGreatCircleProfile(c.lat1, c.lon1, 10, c.lat2, c.lon2, 10, 0, 0));
    EXPECT_EQ(gProfile[1], c.n);
    EXPECT_NEAR(gProfile[2], gLinkDistance * 1000 / c.n, 1e-9);
  }
  // 45 N 73 W to 45 N 72 W: about 78,582 m.
  gMaxProfilePoints = 1999;
  ASSERT_TRUE(ExtractGreatCircleProfile(45, -73, 0, 45, -72, 0, 0, 0));
  EXPECT_NEAR(gLinkDistance * 1000, 78582, 15);
  EXPECT_NEAR(gAzimuthAB, 89.65, 0.02);
  EXPECT_NEAR(gAzimuthBA, 270.35, 0.02);
  // 100 m apart: spacing 20 m.
  ASSERT_TRUE(ExtractGreatCircleProfile(45, -73, 0, 45 + km1 / 10, -73, 0, 0, 0));
  EXPECT_NEAR(gProfile[2], 20, 0.2);
  EXPECT_NEAR(gAzimuthAB, 0, 1e-6);
}

TEST_F(ProfileTest, DegenerateEnds) {
  gProfile[1] = 77;
  gSrtmUse = 0;
  EXPECT_TRUE(ExtractGreatCircleProfile(0, 0, 0, 45, 5, 0, 0, 0));
  EXPECT_EQ(gProfile[1], 0);
  gSrtmUse = 2;
  gProfile[1] = 77;
  EXPECT_FALSE(ExtractGreatCircleProfile(10, 20, 0, -10, -160, 0, 0, 0));  // antipodal
  EXPECT_EQ(gProfile[1], 0);
  // Shorter than 1 m: no count, the old values stay.
  gSrtmUse = 0;
  gProfile[1] = 12;
  gLinkDistance = 3;
  EXPECT_FALSE(ExtractGreatCircleProfile(45, -73, 0, 45, -73, 0, 0, 0));
  EXPECT_EQ(gProfile[1], 12);
  EXPECT_EQ(gLinkDistance, 3);
  // A setting above what the buffers hold is limited to their 2002 intervals.
  gMaxProfilePoints = 5000;
  EXPECT_TRUE(ExtractGreatCircleProfile(45, -73, 0, 45, -71, 0, 0, 0));
  EXPECT_EQ(gProfile[1], kMaxProfileIntervals);
  EXPECT_NEAR(gProfile[2] * kMaxProfileIntervals, gLinkDistance * 1000, 1e-6);
  gMaxProfilePoints = 1999;
}

TEST_F(ProfileTest, GridProfileOnTheMap) {
  SetMap(45, 10, 20, 201, 201);
  for (int c = 0; c < 201; ++c)
    for (int r = 0; r < 201; ++r) gElevGrid(c, r) = static_cast<int16_t>(c + 1000);
  gUseLandCover = false;
  const MapCorners m = gMapCorners;
  ASSERT_TRUE(ExtractGreatCircleProfile(45, m.lon1 + 0.01, 0, 45, m.lon3 - 0.01, 0, 0, 0));
  const int n = static_cast<int>(gProfile[1]);
  EXPECT_GT(n, 5);
  // Heights rise west to east like the grid columns.
  EXPECT_LT(gProfile[3], gProfile[3 + n]);
  EXPECT_EQ(gProfileMinElev, static_cast<float>(gProfile[3]));
  EXPECT_EQ(gProfileMaxElev, static_cast<float>(gProfile[3 + n]));
  for (int i = 0; i <= n; ++i) EXPECT_EQ(gProfileCover[3 + i], 0);
}

TEST_F(ProfileTest, ProfileAlongRealTerrainAgreesWithTileReads) {
  gSrtmUse = 1;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {DataPath("srtm3"), "", "", "", ""};
  // Across Wheeler Peak and over the tile edge at 114 W.
  const double lat1 = 38.9, lon1 = -114.5, lat2 = 39.1, lon2 = -113.8;
  ASSERT_TRUE(ExtractGreatCircleProfile(lat1, lon1, 0, lat2, lon2, 0, 0, 0));
  const int n = static_cast<int>(gProfile[1]);
  EXPECT_EQ(n, std::min<int>(1999, static_cast<int>(std::nearbyint(gLinkDistance * 1000 / 30))));
  // The same points through the export form, whose records carry positions.
  ASSERT_TRUE(ExtractGreatCircleProfile(lat1, lon1, 0, lat2, lon2, 0, n, -1));
  ASSERT_EQ(gProfileGeo.size(), static_cast<size_t>(n) + 1);
  EXPECT_NEAR(gProfileGeo[0].lat, lat1, 1e-9);
  EXPECT_NEAR(gProfileGeo[n].lon, lon2, 1e-9);
  float top = 0;
  for (int i = 1; i < n; ++i) {
    float h = 0;
    const bool ok = ReadSrtmHeight(gProfileGeo[i].lat, gProfileGeo[i].lon, h, DataPath("srtm3"));
    if (!ok) continue;
    EXPECT_NEAR(gProfile[3 + i], std::nearbyint(h * 100.0) / 100, 0.006) << i;
    EXPECT_NEAR(gProfileGeo[i].ground, gProfile[3 + i], 0.006) << i;
    top = std::max(top, static_cast<float>(gProfile[3 + i]));
  }
  EXPECT_EQ(gProfileMaxElev, top);
  EXPECT_GT(top, 2500);
}

TEST_F(ProfileTest, RayHeightFresnelAndEnds) {
  gSrtmUse = 1;
  gSourceTypes = {1, 0, 0, 0, 0};
  WriteBytes(dir + "flat/N10E010.hgt", MakeHgt(1201, [](int, int) { return 100; }));
  gSourcePaths = {dir + "flat", "", "", "", ""};
  ASSERT_TRUE(ExtractGreatCircleProfile(10.1, 10.1, 0, 10.1, 10.9, 0, 0, 0));
  gProfile[3] = 111;  // the callers put the units' own ground heights at the ends
  const int m = static_cast<int>(gProfile[1]);
  gProfile[3 + m] = 222;
  gCovNet = 1;
  gLink.FreqMHz = 1000;
  gLink.Refractivity = 301;
  const int n = 10;
  ASSERT_TRUE(ExtractGreatCircleProfile(10.1, 10.1, 150, 10.1, 10.9, 250, n, -1));
  const double Dkm = gLinkDistance;
  const double K = (1 - 0.04665 * std::exp(301 / 179.3)) / 12.75;
  EXPECT_EQ(gProfileGeo[0].ground, 111);
  EXPECT_EQ(gProfileGeo[n].ground, 222);
  EXPECT_EQ(gProfileGeo[5].ground, 100);
  EXPECT_NEAR(gProfileGeo[5].rayHeight, 200 - 0.25 * Dkm * Dkm * K, 1e-6);
  EXPECT_NEAR(gProfileGeo[5].fresnel1, std::sqrt(0.25 * Dkm / 1000) / 0.001827906, 1e-6);
  EXPECT_EQ(gProfileGeo[0].fresnel1, 0);
  EXPECT_EQ(gProfileGeo[n].fresnel1, 0);
  // The export does not touch the distance, the azimuths or the spacing.
  EXPECT_EQ(gLinkDistance, Dkm);
  // Without a net: the plain 1/12.75 bulge and no Fresnel radius.
  gCovNet = 0;
  ASSERT_TRUE(ExtractGreatCircleProfile(10.1, 10.1, 150, 10.1, 10.9, 250, n, -1));
  EXPECT_NEAR(gProfileGeo[5].rayHeight, 200 - 0.25 * Dkm * Dkm / 12.75, 1e-6);
  EXPECT_EQ(gProfileGeo[5].fresnel1, 0);
}

std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  std::string cur;
  for (char c : s) {
    if (c == sep) {
      out.push_back(cur);
      cur.clear();
    } else {
      cur += c;
    }
  }
  out.push_back(cur);
  return out;
}

TEST_F(ProfileTest, PathProfileTextLines) {
  gSrtmUse = 1;
  gSourceTypes = {1, 0, 0, 0, 0};
  // Data only in the western tile: the eastern points have no data.
  WriteBytes(dir + "half/N10E010.hgt", MakeHgt(1201, [](int, int) { return 100; }));
  gSourcePaths = {dir + "half", "", "", "", ""};
  gNoDataElev = -9999;
  gUseLandCover = false;
  ASSERT_TRUE(ExtractGreatCircleProfile(10.5, 10.5, 0, 10.5, 11.5, 0, 0, 0));
  gCovNet = 1;
  gLink.FreqMHz = 1000;
  gLink.Refractivity = 301;
  std::string text;
  const int n = 4;
  ASSERT_TRUE(ExtractGreatCircleProfile(10.5, 10.5, 130, 10.5, 11.5, 130, n, 1, &text));
  const std::vector<std::string> lines = Split(text, '\n');
  ASSERT_EQ(lines.size(), static_cast<size_t>(n) + 2);  // n + 1 lines and the empty rest
  EXPECT_TRUE(lines.back().empty());
  for (int i = 0; i <= n; ++i) {
    ASSERT_FALSE(lines[i].empty());
    ASSERT_EQ(lines[i].back(), '\r');
    const std::vector<std::string> f = Split(lines[i].substr(0, lines[i].size() - 1), '\t');
    EXPECT_EQ(f[2], "0");      // class with land cover off
    EXPECT_EQ(f[3], "0");      // clutter
    EXPECT_EQ(f[4], "000.0");  // loss column
    if (i == 0) {
      EXPECT_EQ(f[0], "0000.0000");
      EXPECT_EQ(f[1], "0100.0");
      ASSERT_EQ(f.size(), 11u);  // F1 is 0 at the ends
      EXPECT_EQ(f[7], "0000.0");  // map x: source files sampled
      EXPECT_EQ(f[8], "0000.0");  // map y
      EXPECT_EQ(f[9], "0130.0");  // ray height
      EXPECT_EQ(f[10], "0030.0");  // clearance 130 - 100
      EXPECT_EQ(f[6], "010.500000");
    }
    if (i == 1) {
      ASSERT_EQ(f.size(), 13u);  // found, with F1 and the clearance ratio
      EXPECT_EQ(f[1], "0100.0");
    }
    if (i == 3) {
      // Beyond 11 E: no data; the line ends after the longitude and a TAB.
      ASSERT_EQ(f.size(), 8u);
      EXPECT_EQ(f[1], "NODATA");
      EXPECT_TRUE(f[7].empty());
    }
  }
}

TEST_F(ProfileTest, RefusedWhenNoPointHasData) {
  gSrtmUse = 2;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {dir + "nothing", "", "", "", ""};
  EXPECT_FALSE(ExtractGreatCircleProfile(20.1, 20.1, 0, 20.2, 20.2, 0, 0, 0));
  gSrtmUse = 1;
  EXPECT_TRUE(ExtractGreatCircleProfile(20.1, 20.1, 0, 20.2, 20.2, 0, 0, 0));
  EXPECT_EQ(gProfile[3], gNoDataElev);
}

}  // namespace

#include "core/grids.h"

namespace {

TEST_F(ProfileTest, PathLengthFollowsTheEllipsoid) {
  gElevGrid.Redim(2, 2);
  const double a = gEllipsoidA, b = gEllipsoidB;
  ASSERT_TRUE(ExtractGreatCircleProfile(45, -73, 0, 45, -72, 0, 0, 0));
  const double wgs = gLinkDistance;
  gEllipsoidA = gEllipsoidB = 6367000;  // a sphere
  ASSERT_TRUE(ExtractGreatCircleProfile(45, -73, 0, 45, -72, 0, 0, 0));
  const double sigma = 2 * ArcSin(std::sqrt(std::pow(std::cos(45 * 0.017453292519943278) *
                                                         std::sin(0.5 * 0.017453292519943278), 2)));
  EXPECT_NEAR(gLinkDistance, 6367 * sigma, 1e-9);
  EXPECT_NE(gLinkDistance, wgs);
  gEllipsoidA = a;
  gEllipsoidB = b;
}

}  // namespace
