// The read-out of the radio link window's profile cursor.
#include "link/readout.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/globals.h"
#include "link/antenna.h"
#include "link/details.h"
#include "link/linkprofile.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

// A computed link of 10 points, 1 km apart, as the profile computation and
// the link details leave it: losses 101 .. 110 dB, a flat 50 m terrain,
// both antennas 10 m up.
class ReadOut : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    PlaceUnit(1, 5.0, 52.0, 50);
    PlaceUnit(2, 5.1, 52.05, 50);
    gUnits(2).name = FixedText("Beta", kUnitNameLen);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 2);
    gSystems(2).rxThreshold = -110;
    gSystems(1).antGain = 2.4f;
    gSystems(2).antGain = 6.3f;
    gSystemAntenna(1) = "";
    gSystemAntenna(2) = "";
    gProfile[1] = 10;
    gProfile[2] = 1000;
    for (int i = 0; i <= 10; ++i) {
      gProfile[3 + i] = 50;
      gProfileCurved[3 + i] = 50;
      gProfileLoss[3 + i] = i == 0 ? 0 : 100 + i;
    }
    gLink.HeightA = 10;
    gLink.HeightB = 10;
    gLink.FreqMHz = 146;
    gRayHeightA = 60;
    gRayHeightB = 60;
    gAzimuthAB = 205.0449;
    gAzimuthBA = 25.1;
    gElevAngleAB = -0.02344;
    gWorstClearance = 1.5f;
    gWorstClearanceKm = 4;
    gNominalGainAB = 150;
    gGainBA = 149;
    gLossTerms = {"Vrije ruimte= 97.5 dB", "Obstruktie= 10.0 dB TR", "Stedelijk = 2.0 dB", "Bos = 0.0 dB",
                  "Statistieken = 0.5 dB", ""};
  }
  void TearDown() override {
    ResetAntennaCache();
    LinkTest::TearDown();
  }
};

TEST_F(ReadOut, AtUnitBTheEndTextsAndTheLevels) {
  const LinkReadOut r = ComposeLinkReadOut(1, 2, 1, 10, 30);
  ASSERT_TRUE(r.loss);
  ASSERT_TRUE(r.levels);
  EXPECT_EQ(r.rows, 2);
  const auto& first = r.cells[0];
  EXPECT_EQ(first[0], "Azimuth=205.04\xC2\xB0");
  EXPECT_EQ(first[1], "Elev. Hoek=-0.023\xC2\xB0");
  EXPECT_EQ(first[2], "Vrije ruimte bij 4.00km");
  EXPECT_EQ(first[3], "Slechtste Fresnel=1.5F1");
  EXPECT_EQ(first[4], "Afstand=10.00km ");
  // Two isotropic patterns: the level is B's threshold + the nominal gain
  // less the loss, 40 dB above the threshold.
  const auto& last = r.cells[2];
  EXPECT_EQ(last[0], "Padverlies=110.0dB");
  EXPECT_EQ(last[2], "Rx niveau=-70.0dBm");
  EXPECT_EQ(last[3], "Rx niveau=" + vb::Format(MicrovoltsOfDbm(-70), "0.00") + "\xC2\xB5V");
  EXPECT_EQ(last[4], "Rx relatief=40.0dB");
  EXPECT_EQ(last[1], "E veld=70.0dB\xC2\xB5V/m");
  EXPECT_FALSE(r.relativeNegative);
  EXPECT_EQ(r.warningAt, std::string::npos);
  EXPECT_EQ(r.gainLabels, (std::array<std::string, 4>{"2.4 dBi", "0.3 dBd", "6.3 dBi", "4.2 dBd"}));
  EXPECT_EQ(r.sUnitsB, LevelToSUnits(-70, 40, 146));
  EXPECT_EQ(r.sUnitsA, LevelToSUnits(static_cast<float>(-107 + 149 - 110), 149 - 110, 146));
  for (const std::string& t : r.cells[1]) EXPECT_EQ(t, "");  // no loss-term row without its terms
}

TEST_F(ReadOut, InnerPointsGiveHeightClearanceAndFresnelRatio) {
  gRayHeightB = 2060;  // the ray rises 2 km over the path
  const LinkReadOut r = ComposeLinkReadOut(1, 2, 1, 5, 30);
  ASSERT_TRUE(r.levels);
  EXPECT_EQ(r.cells[0][0], "Hoogte=50.0m");
  EXPECT_EQ(r.cells[0][2], "Vrije ruimte=1.01km");  // 1010 m above the terrain
  const double f = 1010 * 0.001827906 / std::sqrt(0.25 * 10 / 146.0);
  EXPECT_EQ(r.cells[0][3], "Fresnel=" + vb::Format(f, "0.0") + "F1");
  EXPECT_EQ(r.cells[0][4], "Afstand=5.00km ");
  EXPECT_EQ(r.cells[2][0], "Padverlies=105.0dB");
  // Terrain exactly on the ray is an obstruction.
  gRayHeightB = 50;
  gRayHeightA = 50;
  EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 5, 30).cells[0][2], "Obstructies=0.00m");
}

// The loss terms' row exists with land cover or an urban or forest term, and
// is filled only at unit B; the model's warning goes after the loss there.
TEST_F(ReadOut, LossTermRowAndWarning) {
  const struct {
    double urban, forest;
    bool landCover;
    int rows;
  } cases[] = {{0, 0, false, 2}, {2, 0, false, 3}, {0, 1.5, false, 3}, {0, 0, true, 3}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rows);
    gLink.Urban = c.urban;
    gLink.Forest = c.forest;
    gUseLandCover = c.landCover;
    const LinkReadOut atB = ComposeLinkReadOut(1, 2, 1, 10, 30);
    EXPECT_EQ(atB.rows, c.rows);
    EXPECT_EQ(atB.cells[1][0], c.rows == 3 ? "Vrije ruimte= 97.5 dB" : "");  // no " = " to close up
    EXPECT_EQ(atB.cells[1][2], c.rows == 3 ? "Stedelijk=2.0 dB" : "");
    EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 4, 30).cells[1][0], "");
  }
  gLink.WarningCode = 3;
  LinkReadOut r = ComposeLinkReadOut(1, 2, 1, 10, 30);
  EXPECT_EQ(r.cells[2][0], "Padverlies=110.0dB (3)");
  EXPECT_EQ(r.warningAt, std::string("Padverlies=110.0dB").size());
  r = ComposeLinkReadOut(1, 2, 1, 9, 30);
  EXPECT_EQ(r.cells[2][0], "Padverlies=109.0dB");
  EXPECT_EQ(r.warningAt, std::string::npos);
}

TEST_F(ReadOut, WithoutALossOnlyTheDistance) {
  for (const auto& [point, net] : {std::pair{0, 1}, std::pair{4, 0}}) {
    const LinkReadOut r = ComposeLinkReadOut(1, 2, static_cast<int16_t>(net), point, 30);
    EXPECT_FALSE(r.loss);
    EXPECT_FALSE(r.levels);
    EXPECT_EQ(r.cells[0][4], "Afstand=" + vb::Format(point, "0.00km "));
    EXPECT_EQ(r.cells[0][0], "");
    EXPECT_EQ(r.cells[2][0], "");
  }
  EXPECT_FALSE(ComposeLinkReadOut(1, 2, 1, 11, 30).loss);
  EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 11, 30).cells[0][4], "");
}

// Without a budget: the loss stands, the levels and gains that would need it
// do not, and the reason takes their place.
TEST_F(ReadOut, NoBudgetNoLevels) {
  gNetSystem(1, 2) = 0;
  gLinkBudget = CheckLinkBudget(1, 2, 1);
  ASSERT_FALSE(gLinkBudget.ok);
  const LinkReadOut r = ComposeLinkReadOut(1, 2, 1, 10, 30);
  EXPECT_TRUE(r.loss);
  EXPECT_FALSE(r.levels);
  EXPECT_EQ(r.cells[2][0], "Padverlies=110.0dB");
  EXPECT_EQ(r.cells[2][1], "Geen linkbudget: Geen systeem in het netwerk voor Beta");
  for (int k : {2, 3, 4}) EXPECT_EQ(r.cells[2][static_cast<size_t>(k)], "") << k;
  EXPECT_EQ(r.gainLabels, (std::array<std::string, 4>{}));
  EXPECT_EQ(r.sUnitsA, 0);
  EXPECT_EQ(r.sUnitsB, 0);
  EXPECT_EQ(r.cells[0][0], "Azimuth=205.04\xC2\xB0");  // the positions stay
}

// Either end of the path: unit A's point has no path loss, so only the
// distance; unit B's gives the whole path's texts and the levels, and both
// S-meters.
TEST_F(ReadOut, EitherEndOfThePath) {
  const LinkReadOut atA = ComposeLinkReadOut(1, 2, 1, 0, 30);
  EXPECT_EQ(atA.cells[0][4], "Afstand=0.00km ");
  EXPECT_FALSE(atA.loss);
  EXPECT_FALSE(atA.levels);
  EXPECT_EQ(atA.onMap, "");
  EXPECT_EQ(atA.gainLabels, (std::array<std::string, 4>{}));
  const LinkReadOut atB = ComposeLinkReadOut(1, 2, 1, 10, 30);
  EXPECT_TRUE(atB.levels);
  EXPECT_EQ(atB.cells[0][4], "Afstand=10.00km ");
  EXPECT_EQ(atB.onMap, atB.cells[2][4]);
  EXPECT_EQ(atB.onMap, "Rx relatief=40.0dB");
  EXPECT_NE(atB.sUnitsA, 0);
  EXPECT_NE(atB.sUnitsB, 0);
  // Without a budget the status line gets nothing either.
  gNetSystem(1, 2) = 0;
  gLinkBudget = CheckLinkBudget(1, 2, 1);
  EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 10, 30).onMap, "");
}

// The Fresnel ratio of a point is its clearance over the first Fresnel
// radius there, the measure of the worst clearance: the point that has the
// worst clearance says so.
TEST_F(ReadOut, TheWorstPointIsNamedAsSuch) {
  gProfileCurved[3 + 4] = 58;  // 2 m under the ray at 4 km
  const double q = 2 / FirstFresnelRadius(0.4, 10, 146);
  gWorstClearance = static_cast<float>(q);
  gWorstClearanceKm = 4;
  EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 4, 30).cells[0][3], "Slechtste Fresnel=" + vb::Format(q, "0.0") + "F1");
  EXPECT_EQ(ComposeLinkReadOut(1, 2, 1, 3, 30).cells[0][3].rfind("Fresnel=", 0), 0u);
}

// A link without length: the grid profile of two units at one place has no
// points, so nothing is read out (the window shows no cursor then).
TEST_F(ReadOut, ZeroLengthLinkReadsNothing) {
  gProfile[1] = 0;
  for (int point : {0, 1}) {
    const LinkReadOut r = ComposeLinkReadOut(1, 2, 1, point, 30);
    EXPECT_FALSE(r.loss) << point;
    for (const auto& row : r.cells)
      for (const std::string& t : row) EXPECT_EQ(t, "") << point;
  }
  EXPECT_EQ(LinkCursorPoint(5, 0, false, true), 0);
  const LinkMapPoint p = LinkPointOnMap(5.5, 52.25, 5.5, 52.25, 0, 1, MapCorners{});
  EXPECT_FLOAT_EQ(p.lon, 5.5f);
  EXPECT_FLOAT_EQ(p.lat, 52.25f);
}

// Levels below the S-meter's scale and far above S9 reach its ends.
TEST_F(ReadOut, SMetersAtTheEndsOfTheirScale) {
  const struct {
    float threshold;
    double nominal;
    int16_t sB;
  } cases[] = {{-110, 150, LevelToSUnits(-70, 40, 146)}, {-110, 60, 0}, {-110, 250, 60}};
  for (const auto& c : cases) {
    gSystems(2).rxThreshold = c.threshold;
    gNominalGainAB = c.nominal;
    gGainBA = c.nominal;
    const LinkReadOut r = ComposeLinkReadOut(1, 2, 1, 10, 30);
    ASSERT_TRUE(r.levels) << c.nominal;
    EXPECT_EQ(r.sUnitsB, c.sB) << c.nominal;
    EXPECT_EQ(r.sUnitsA, c.sB) << c.nominal;  // the same margin back
    EXPECT_EQ(r.relativeNegative, c.nominal < 110) << c.nominal;
  }
}

// Where a click puts the cursor.
TEST(LinkCursor, PointOfAClick) {
  const double nan = std::nan("");
  const struct {
    double x;
    int n;
    bool shift, left;
    int point;
  } cases[] = {
      {3.4, 10, false, true, 3},  {3.5, 10, false, true, 4},   {2.5, 10, false, false, 3},
      {-0.4, 10, false, true, 0}, {-0.5, 10, false, true, 0},  {-7, 10, false, true, 0},
      {9.6, 10, false, true, 10}, {1e9, 10, false, false, 10}, {nan, 10, false, true, 0},
      {5, 10, true, true, 0},     {5, 10, true, false, 10},    {-5, 10, true, false, 10},
      {0.6, 1, false, true, 1},   {0.4, 1, false, true, 0},    {3, 0, false, true, 0},
  };
  for (const auto& c : cases)
    EXPECT_EQ(LinkCursorPoint(c.x, c.n, c.shift, c.left), c.point) << c.x << " " << c.n << " " << c.shift << c.left;
}

// The cursor's point on the maps: along the straight line between the units;
// a map past 180 degrees east counts the western longitudes on past it, one
// past 180 degrees west counts the eastern ones back.
TEST(LinkCursor, PointOnTheMaps) {
  MapCorners plain{};
  plain.lon1 = 4;
  plain.lon2 = 6;
  MapCorners east{};
  east.lon1 = 179;
  east.lon2 = 181;
  MapCorners west{};
  west.lon1 = -181;
  west.lon2 = -179;
  const struct {
    const char* what;
    double lonA, latA, lonB, latB;
    int point, n;
    const MapCorners& map;
    float lon, lat;
  } cases[] = {
      {"unit A", 5, 52, 5.4, 52.2, 0, 4, plain, 5, 52},
      {"unit B", 5, 52, 5.4, 52.2, 4, 4, plain, 5.4f, 52.2f},
      {"a quarter", 5, 52, 5.4, 52.2, 1, 4, plain, 5.1f, 52.05f},
      {"east of the date line", 179.5, -17, -179.5, -18, 1, 2, east, 180, -17.5f},
      {"west of it", 179.5, -17, -179.5, -18, 1, 2, west, -180, -17.5f},
      {"a map past it that the link does not cross", 179.2, -17, 179.6, -18, 1, 2, east, 179.4f, -17.5f},
      {"the same place", 5.5, 52.25, 5.5, 52.25, 3, 4, plain, 5.5f, 52.25f},
  };
  for (const auto& c : cases) {
    const LinkMapPoint p = LinkPointOnMap(c.lonA, c.latA, c.lonB, c.latB, c.point, c.n, c.map);
    EXPECT_FLOAT_EQ(p.lon, c.lon) << c.what;
    EXPECT_FLOAT_EQ(p.lat, c.lat) << c.what;
  }
}

}  // namespace
