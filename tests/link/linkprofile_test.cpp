// The computing half of the link profile: bulge, Fresnel zones, clearance,
// plot scaling and path colours.
#include "link/linkprofile.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/globals.h"
#include "fake_calc.h"
#include "link/antenna.h"
#include "link/profile.h"
#include "flat_link_fixture.h"
#include "link_fixture.h"
#include "network/model.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

TEST(LinkGeometry, EarthBulgeAndFresnelRadius) {
  // Ns 301 gives k of about 4/3; 50 km: 50^2 / (4 * 12.75 * 4/3) = 36.8 m.
  const double beta = EarthBulgeFactor(301);
  EXPECT_NEAR(1 / (12.75 * beta), 1.333, 0.001);
  EXPECT_NEAR(EarthBulge(0.5, 50, beta), 36.8, 0.05);
  EXPECT_EQ(EarthBulge(0, 50, beta), 0);
  EXPECT_EQ(EarthBulge(1, 50, beta), 0);
  EXPECT_NEAR(EarthBulge(0.25, 50, beta), 0.75 * 36.8, 0.05);
  // The textbook form 17.32 sqrt(d1 d2 / (f D)), km and GHz.
  const struct {
    double t, D, f;
  } cases[] = {{0.5, 10, 146}, {0.1, 30, 433}, {0.9, 2.5, 2400}};
  for (const auto& c : cases) {
    const double d1 = c.t * c.D, d2 = (1 - c.t) * c.D;
    const double textbook = 17.32 * std::sqrt(d1 * d2 / (c.f / 1000 * c.D));
    EXPECT_NEAR(FirstFresnelRadius(c.t, c.D, c.f), textbook, textbook * 0.002);
  }
}

// Flat at 0 m, both units on system 1.
class LinkProfileTest : public FlatLinkTest {
 protected:
  LinkProfileTest() : FlatLinkTest(0, 1) {}
};

TEST_F(LinkProfileTest, WithANetTheLinkIsComputedOverTheProfile) {
  gUnits(1).elev = 12;
  gUnits(2).elev = 7;
  gNetAntHeight(1, 1) = 60;
  gNetAntHeight(1, 2) = 50;
  const int32_t before = fake.calls();
  const LinkProfileResult r = ComputeLinkProfile(1, 2, 1);
  ASSERT_EQ(r.n, 80);
  EXPECT_NEAR(gLinkDistance, 44.5, 0.1);
  EXPECT_TRUE(r.computed);
  EXPECT_FALSE(r.loss.failed);
  EXPECT_EQ(fake.calls(), before + 1);
  EXPECT_EQ(fake.lastLink()->PointsWanted, 0);  // losses to every point
  EXPECT_EQ(gProfileLoss[3 + 80], 80);
  // The ends carry the units' grounds.
  EXPECT_EQ(gProfile[3], 12);
  EXPECT_EQ(gProfile[3 + 80], 7);
  EXPECT_EQ(gRayHeightA, 72);
  EXPECT_EQ(gRayHeightB, 57);
  // The curved heights: ground plus bulge.
  const double beta = EarthBulgeFactor(301);
  EXPECT_EQ(gProfileCurved[3], 12);
  EXPECT_NEAR(gProfileCurved[3 + 40], EarthBulge(0.5, gLinkDistance, beta), 1e-9);
  EXPECT_NEAR(gProfileCurved[3 + 80], 7, 1e-9);
  // Flat ground, high antennas: the ray clears the 29 m bulge by a fifth of
  // the first zone's radius.
  EXPECT_GT(gWorstClearance, 0.1);
  EXPECT_LT(gWorstClearance, 0.5);
  EXPECT_GT(gWorstClearanceKm, 0);
  EXPECT_LT(gWorstClearanceKm, gLinkDistance);
}

TEST_F(LinkProfileTest, ARidgeBlocksThePath) {
  for (int r = 0; r < 101; ++r)
    for (int c = 48; c <= 52; ++c) gElevGrid(c, r) = 400;  // across the middle of the path
  const LinkProfileResult res = ComputeLinkProfile(1, 2, 1);
  ASSERT_EQ(res.n, 80);
  EXPECT_LT(gWorstClearance, -1);
  EXPECT_NEAR(gWorstClearanceKm, gLinkDistance / 2, gLinkDistance / 80 * 2.5);
  // The profile itself keeps bare ground; the bulge is added in the curved copy.
  EXPECT_EQ(gProfile[3 + 40], 400);
  EXPECT_GT(gProfileCurved[3 + 40], 400);
}

TEST_F(LinkProfileTest, WithoutANetTheDefaultHeightsAndNoCall) {
  gDefHeight1 = 5;
  gDefHeight2 = 9;
  gLink.Refractivity = 250;
  const int32_t before = fake.calls();
  const LinkProfileResult r = ComputeLinkProfile(1, 2, 0);
  ASSERT_EQ(r.n, 80);
  EXPECT_FALSE(r.computed);
  EXPECT_EQ(fake.calls(), before);
  EXPECT_EQ(gLink.HeightA, 5);
  EXPECT_EQ(gLink.HeightB, 9);
  EXPECT_EQ(gLink.Refractivity, 301);
  EXPECT_EQ(gWorstClearance, 1e12f);
  EXPECT_EQ(gWorstClearanceKm, 0);
  for (int i = 0; i < kProfileSize; ++i) ASSERT_EQ(gProfileLoss[i], 0) << i;
}

TEST_F(LinkProfileTest, FixedElevationAntenna) {
  gFixElevThreshold = 300;
  gUnits(1).elev = 120;
  gNetAntHeight(1, 1) = 500;  // an elevation above sea level
  ComputeLinkProfile(1, 2, 1);
  EXPECT_EQ(gRayHeightA, 500);
  EXPECT_EQ(gLink.HeightA, 500);
  EXPECT_EQ(fake.lastLink()->HeightA, 100500);
  EXPECT_EQ(gRayHeightB, 2);  // the system's 2 m over ground 0
}

TEST_F(LinkProfileTest, NoProfileNoCall) {
  PlaceUnit(2, 10.8, 45.25, 0);  // off the map
  const int32_t before = fake.calls();
  const LinkProfileResult r = ComputeLinkProfile(1, 2, 1);
  EXPECT_EQ(r.n, 0);
  EXPECT_FALSE(r.computed);
  EXPECT_EQ(fake.calls(), before);
  EXPECT_EQ(ComputeLinkProfile(1, 9, 1).n, 0);  // a unit outside the table
}

TEST_F(LinkProfileTest, GreatCircleProfileWhenAsked) {
  gSrtmUse = 1;
  LinkProfileResult r = ComputeLinkProfile(1, 2, 1);
  // 44.5 km at 30 m spacing.
  EXPECT_EQ(r.n, std::lround(gLinkDistance * 1000 / 30));
  EXPECT_NEAR(gLinkDistance, 44.5, 0.1);
  EXPECT_TRUE(r.computed);
  // The great circle needs no map: 78.6 km, limited to the setting.
  PlaceUnit(1, 10, 45, 0);
  PlaceUnit(2, 11, 45, 0);
  r = ComputeLinkProfile(1, 2, 1);
  EXPECT_EQ(r.n, 2000);
  gMaxProfilePoints = 5000;
  EXPECT_EQ(ComputeLinkProfile(1, 2, 1).n, kMaxProfileIntervals);
}

TEST_F(LinkProfileTest, FailedCallIsReturned) {
  fake.answer(2, 0);
  const LinkProfileResult r = ComputeLinkProfile(1, 2, 1);
  EXPECT_EQ(r.n, 80);
  EXPECT_TRUE(r.loss.failed);
  EXPECT_EQ(gLink.LossTotal, 1000);
  EXPECT_TRUE(messages.empty());  // the caller shows it once
}

TEST_F(LinkProfileTest, PlotScaling) {
  ComputeLinkProfile(1, 2, 1);
  SetProfilePlotArea(800, 300);
  // Flat ground at 0, ray ends 2 m: 50 m of headroom for flat terrain and the
  // mid-path bulge, stretched by 1.75.
  const double bulge = EarthBulge(0.5, gLinkDistance, EarthBulgeFactor(301));
  EXPECT_EQ(gPlotYMin, 0);
  EXPECT_NEAR(gPlotYMax, (2 + 50 + bulge) * 1.75, 1e-3);
  EXPECT_EQ(gPlotXMax, 80);
  EXPECT_FLOAT_EQ(ProfileY(gPlotYMin), 0.98f * 300);
  EXPECT_NEAR(ProfileY(gPlotYMax), (0.98 - 1 / 1.04) * 300, 1e-3);
  EXPECT_FLOAT_EQ(ProfileX(0), 0.005f * 800);
  EXPECT_NEAR(ProfileX(80), (1 / 1.01 + 0.005) * 800, 1e-3);
  EXPECT_NEAR(ProfileX(40), 400, 0.1);
}

TEST_F(LinkProfileTest, PathColoursByMargin) {
  // Thresholds 47 and 53 dB + 50 (the network's defaults 175 and 181 with
  // their enable bits).
  const struct {
    double margin;
    int16_t colour;
  } cases[] = {{3, 10}, {3.9, 10}, {2.9, 14}, {-2.9, 14}, {-3, 12}, {-3.5, 12}, {30, 10}, {-40, 12}};
  for (const auto& c : cases) EXPECT_EQ(PathColourIndex(c.margin), c.colour) << c.margin;
  // The margin toward a point: omnidirectional antennas add nothing.
  ComputeLinkProfile(1, 2, 1);
  EXPECT_NEAR(PointMargin(1, 1, 2, 40), gNominalGainAB - 40, 1e-9);
  EXPECT_THROW(PointMargin(5, 1, 2, 40), std::out_of_range);
}

TEST_F(LinkProfileTest, HorizonRaysCross) {
  gProfile[1] = 100;
  gProfile[2] = 100;
  gRayHeightA = 0;
  gRayHeightB = 0;
  gLink.HorizonAngleA = 0.01;
  gLink.HorizonAngleB = 0.01;
  gLink.EarthCurvature = 0;
  gLink.LosFlag = 0;
  DiffractionCrossing c = HorizonRaysCrossing();
  ASSERT_TRUE(c.exists);
  EXPECT_NEAR(c.distance__km, 5, 1e-9);
  EXPECT_NEAR(c.height__m, 50, 1e-9);
  // A higher end B moves the crossing toward A... and the curvature lifts both rays.
  gRayHeightB = 40;
  c = HorizonRaysCrossing();
  EXPECT_NEAR(c.distance__km, 7, 1e-9);
  gLink.LosFlag = 1;
  EXPECT_FALSE(HorizonRaysCrossing().exists);
  gLink.LosFlag = 0;
  gLink.HorizonAngleA = -0.01;
  EXPECT_FALSE(HorizonRaysCrossing().exists);
}

}  // namespace
