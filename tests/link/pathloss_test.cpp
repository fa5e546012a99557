// Link parameters, the propagation call, the link budget and field strength.
#include "link/pathloss.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "core/calcbind.h"
#include "core/globals.h"
#include "link/antenna.h"
#include "fake_calc.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/constants.h"
#include "platform/strings.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {

class LinkParameters : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    ASSERT_TRUE(fake.Open());
    PlaceUnit(1, 10.0, 45.0, 100);
    PlaceUnit(2, 10.1, 45.05, 300);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 2);
    SystemRecord& s2 = gSystems(2);
    s2.txPower = 50;
    s2.rxThreshold = -110;
    s2.lineLoss = 1;
    s2.antGain = 6;
    s2.antHeight = 10;
    gNetClutterPct(1) = 0;
  }
  void TearDown() override {
    fake.Close();
    ResetAntennaCache();
    LinkTest::TearDown();
  }
  // A flat profile of n intervals.
  void FlatProfile(int n) {
    gProfile.fill(0);
    gProfile[1] = n;
    gProfile[2] = 100;
  }
  FakeCalc fake;
};

TEST_F(LinkParameters, FillTheBlockAndTheGains) {
  gAzimuthAB = 30;
  gAzimuthBA = 210;
  SetLinkParameters(1, 2, 1);
  EXPECT_EQ(gLink.FreqMHz, 146);
  EXPECT_EQ(gLink.Refractivity, 301);
  EXPECT_EQ(gLink.Permittivity, 15);
  EXPECT_FLOAT_EQ(static_cast<float>(gLink.Conductivity), 0.005f);
  EXPECT_EQ(gLink.Polarization, 1);
  EXPECT_EQ(gLink.Climate, 5);
  EXPECT_EQ(gLink.StatMode, 0);
  EXPECT_EQ(gLink.HeightA, 2);
  EXPECT_EQ(gLink.HeightB, 10);
  EXPECT_EQ(gLink.PctTime, 50);
  EXPECT_EQ(gLink.PctLocations, 50);
  EXPECT_EQ(gLink.PctSituations, 70);
  EXPECT_EQ(gElevAngleAB, UnitElevationAngle(1, 1, 2));
  EXPECT_EQ(gElevAngleBA, UnitElevationAngle(1, 2, 1));
  // Omnidirectional antennas: the nominal gains.
  EXPECT_EQ(gAntGainA, 2);
  EXPECT_EQ(gAntGainB, 6);
  // A to B: 10 W is 40 dBm, less both line losses, over a -110 dBm receiver.
  EXPECT_NEAR(gNominalGainAB, 40 - 0.5 - 1 + 110 + 2 + 6, 1e-9);
  EXPECT_NEAR(gGainAB, gNominalGainAB, 1e-9);
  // B to A: 50 W into a -107 dBm receiver.
  EXPECT_NEAR(gGainBA, 10 * std::log10(50.0) + 30 - 1.5 + 107 + 8, 1e-9);
  // A transmitter of 0 W counts as 1E-12 W, -90 dBm.
  gSystems(1).txPower = 0;
  SetLinkParameters(1, 2, 1);
  EXPECT_NEAR(gNominalGainAB, -90 - 1.5 + 110 + 8, 1e-9);
  // The model selector is the network's, not the link's.
  gLink.ModelMode = 1;
  SetLinkParameters(1, 2, 1);
  EXPECT_EQ(gLink.ModelMode, 1);
}

TEST_F(LinkParameters, PatternGainsJoinTheNominalGains) {
  std::string text;
  for (int k = 0; k < 360; ++k) text += (k == 0 ? "3" : "-20") + std::string("\r\n");
  WriteBytes(dir + "yagi.ant", text);
  gSystemAntenna(2) = "yagi.ant";
  UnitBearings(1, 2, gAzimuthAB, gAzimuthBA);
  gNetAntAzimuth(1, 2) = 10001;  // B aims at A
  SetLinkParameters(1, 2, 1);
  EXPECT_NEAR(gAntGainB, 6 + 3, 0.05);
  EXPECT_NEAR(gGainAB, gNominalGainAB + gAntGainB - 6, 1e-9);
  gNetAntAzimuth(1, 2) = 300;  // B looks away from A
  SetLinkParameters(1, 2, 1);
  EXPECT_NEAR(gAntGainB, 6 - 20, 0.5);
  EXPECT_NEAR(gGainBA, gNominalGainBA - 20, 0.5);
}

TEST_F(LinkParameters, UrbanAndForestShares) {
  FlatProfile(10);
  const struct {
    int16_t statMode;
    bool landCover;
    int32_t blockMode;
    double urban, forest;
  } cases[] = {
      {101, false, 101, 20, 0}, {101, true, 1, 0, 0}, {202, false, 202, 0, 20},
      {202, true, 2, 0, 0},     {3, false, 3, 0, 0},
  };
  gNetClutterPct(1) = 20;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.statMode);
    gNets(1).statMode = c.statMode;
    gUseLandCover = c.landCover;
    SetLinkParameters(1, 2, 1);
    EXPECT_EQ(gLink.StatMode, c.blockMode);
    const PathLossResult r = CalcPathLoss(1, 1);
    ASSERT_FALSE(r.failed) << r.error;
    EXPECT_EQ(fake.lastLink()->Urban, c.urban);
    EXPECT_EQ(fake.lastLink()->Forest, c.forest);
  }
  // Without a share the hundreds are dropped.
  gNetClutterPct(1) = 0;
  gNets(1).statMode = 101;
  gUseLandCover = false;
  SetLinkParameters(1, 2, 1);
  EXPECT_EQ(gLink.StatMode, 1);
}

TEST_F(LinkParameters, FailedStepsKeepThePreviousLink) {
  ASSERT_TRUE(SetLinkParameters(1, 2, 1).ok);
  EXPECT_EQ(gLinkBudget, LinkBudgetState{});
  const KsvLinkParams before = gLink;
  const double antA = gAntGainA;
  // A net outside the table: the block keeps its values, nothing escapes,
  // and the budget is not known.
  LinkBudgetState st;
  EXPECT_NO_THROW(st = SetLinkParameters(1, 2, 9));
  EXPECT_FALSE(st.ok);
  EXPECT_EQ(st.reason, "Geen netwerk 9");
  EXPECT_EQ(gLink.FreqMHz, before.FreqMHz);
  EXPECT_EQ(gLink.Refractivity, before.Refractivity);
  EXPECT_EQ(gLink.PctSituations, before.PctSituations);
  EXPECT_EQ(gAntGainA, antA);
  EXPECT_EQ(gLinkBudget, st);
}

// Unit 3 is a member of the net without a system. The link 1-3 after the
// link 1-2 has no budget: no system gain of 1-3 is formed from the parts
// that could not be computed (the previous receiver's gain stays as it was,
// never added in again), and the state says why.
TEST_F(LinkParameters, AMemberWithoutASystemLeavesTheLinkWithoutABudget) {
  gUnits(3).name = FixedText("Gamma", kUnitNameLen);
  PlaceUnit(3, 10.05, 45.1, 200);
  gNetMember(1, 3) = kMemberBit;
  gNetSystem(1, 3) = 0;
  gAzimuthAB = 30;
  gAzimuthBA = 210;
  ASSERT_TRUE(SetLinkParameters(1, 2, 1).ok);
  const double gainAB = gGainAB, gainBA = gGainBA, nominalAB = gNominalGainAB, nominalBA = gNominalGainBA;
  const double antB = gAntGainB;
  const LinkBudgetState st = SetLinkParameters(1, 3, 1);
  EXPECT_FALSE(st.ok);
  EXPECT_EQ(st.reason, "Geen systeem in het netwerk voor Gamma");
  EXPECT_EQ(NoLinkBudgetText(st), "Geen linkbudget: Geen systeem in het netwerk voor Gamma");
  EXPECT_EQ(gGainAB, gainAB);
  EXPECT_EQ(gGainBA, gainBA);
  EXPECT_EQ(gNominalGainAB, nominalAB);
  EXPECT_EQ(gNominalGainBA, nominalBA);
  EXPECT_EQ(gAntGainB, antB);
  EXPECT_EQ(gAntGainA, 2);  // A's own gain is known
  // The same with the ends exchanged, and a unit outside the table.
  EXPECT_EQ(SetLinkParameters(3, 1, 1).reason, "Geen systeem in het netwerk voor Gamma");
  EXPECT_EQ(SetLinkParameters(1, 99, 1).reason, "Geen systeem in het netwerk voor 99");
  // A good pair again: a budget.
  EXPECT_TRUE(SetLinkParameters(1, 2, 1).ok);
  EXPECT_EQ(NoLinkBudgetText(gLinkBudget), "");
}

TEST_F(LinkParameters, AnInvalidPatternFileLeavesTheLinkWithoutABudget) {
  std::string text;
  for (int k = 0; k < 360; ++k) text += (k == 7 ? "1e999" : "-3") + std::string("\r\n");
  WriteBytes(dir + "yagi.ant", text);
  gSystemAntenna(2) = "Yagi.ant";
  const LinkBudgetState st = SetLinkParameters(1, 2, 1);
  EXPECT_FALSE(st.ok);
  EXPECT_EQ(st.reason, "Ongeldig antennebestand: " + dir + "yagi.ant (regel 8: 1e999)");
  // A missing file is the isotropic antenna, as before.
  gSystemAntenna(2) = "gone.ant";
  EXPECT_TRUE(SetLinkParameters(1, 2, 1).ok);
}

// The elevation angle between the antennas over a sphere of the program's
// radius, 6367 km: unit 3 stands 10 km due north of unit 1. Seen from the
// centre of the earth, A's antenna is at radius R + 100 + 2 along the
// vertical, B's at R + 300 + 10 at the angle c = 10 / 6367 rad from it; the
// angle above A's horizontal is atan(((R + 310) cos c - (R + 102)) /
// ((R + 310) sin c)) = 1.146547 degrees. The height of the ellipsoid
// surface drops by some 34 m over those 10 km at 45 degrees north; it is
// no height difference between the antennas.
TEST_F(LinkParameters, ElevationAngleOverTheSphere) {
  const double R = 6367000, c = 10000 / R;
  PlaceUnit(3, 10.0, 45.0 + c / 0.017453292519943278, 300);
  gNetMember(1, 3) = kMemberBit;
  gNetSystem(1, 3) = 2;  // antenna 10 m; unit 1 has 2 m
  const double expected = std::atan(((R + 310) * std::cos(c) - (R + 102)) / ((R + 310) * std::sin(c))) / 0.017453292519943278;
  EXPECT_NEAR(expected, 1.146547, 5e-7);
  SetLinkParameters(1, 3, 1);
  EXPECT_NEAR(gElevAngleAB, expected, 1e-4);
  // Back from B: the same slope less the central angle.
  EXPECT_NEAR(gElevAngleBA, -expected - c / 0.017453292519943278, 1e-4);
}

TEST_F(LinkParameters, PathLossReturnsTheWeakerMargin) {
  FlatProfile(250);
  SetLinkParameters(1, 2, 1);
  gProfileLoss.fill(0);
  PathLossResult r = CalcPathLoss(1, 0);
  ASSERT_FALSE(r.failed) << r.error;
  EXPECT_EQ(fake.lastLink()->PointsWanted, 0);
  EXPECT_EQ(gLink.LossTotal, 120);
  EXPECT_NEAR(r.margin__db, std::min(gGainAB, gGainBA) - 120, 1e-9);
  EXPECT_EQ(gProfileLoss[3 + 1], 1);
  EXPECT_EQ(gProfileLoss[3 + 250], 250);
  // The whole path only.
  gProfileLoss.fill(-1);
  r = CalcPathLoss(1, 1);
  EXPECT_EQ(fake.lastLink()->PointsWanted, 250);
  EXPECT_EQ(gProfileLoss[3 + 5], -1);
  EXPECT_EQ(fake.lastIntervals(), 250);
  // The statistics mode reaches the model, the heights come back unchanged.
  EXPECT_EQ(gLink.HeightA, 2);
  EXPECT_EQ(gLink.HeightB, 10);
}

TEST_F(LinkParameters, FixedElevationMarkTravelsOnlyThroughTheCall) {
  FlatProfile(10);
  SetLinkParameters(1, 2, 1);
  gFixElevThreshold = 300;
  gLink.HeightA = 500;
  gLink.HeightB = 299.5;
  ASSERT_FALSE(CalcPathLoss(1, 1).failed);
  EXPECT_EQ(fake.lastLink()->HeightA, 100500);
  EXPECT_EQ(fake.lastLink()->HeightB, 299.5);
  EXPECT_EQ(gLink.HeightA, 500);
  EXPECT_EQ(gLink.HeightB, 299.5);
  gLink.HeightB = 300;
  CalcPathLoss(1, 1);
  EXPECT_EQ(fake.lastLink()->HeightB, 100300);
  EXPECT_EQ(gLink.HeightB, 300);
  // Without a threshold nothing is marked.
  gFixElevThreshold = 0;
  CalcPathLoss(1, 1);
  EXPECT_EQ(fake.lastLink()->HeightA, 500);
}

TEST_F(LinkParameters, FailuresAreValuesAndShownOncePerTask) {
  FlatProfile(10);
  SetLinkParameters(1, 2, 1);
  // A model error code.
  fake.answer(2, 0);
  PathLossResult r = CalcPathLoss(1, 0);
  EXPECT_TRUE(r.failed);
  EXPECT_EQ(r.message, (UserMessage{"DLL fout\r\nberekenng onmogelijk", vbExclamation}));
  EXPECT_EQ(gLink.LossTotal, 1000);
  EXPECT_NEAR(r.margin__db, std::min(gGainAB, gGainBA) - 1000, 1e-9);
  fake.answer(0, 120);
  r = CalcPathLoss(1, 0);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(r.message.text, "");

  // No library at all: a loop of calls gives one message.
  ::setenv("KSV_CALC_LIB", "/nonexistent/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
  gFixElevThreshold = 300;
  gLink.HeightA = 400;
  PathLossFailureNotice notice;
  for (int radial = 0; radial < 36; ++radial) {
    r = CalcPathLoss(1, 1);
    ASSERT_TRUE(r.failed);
    EXPECT_FALSE(r.error.empty());
    EXPECT_EQ(gLink.LossTotal, 1000);
    EXPECT_EQ(gLink.HeightA, 400);  // the mark is taken off after the failed call too
    EXPECT_NEAR(r.margin__db, std::min(gGainAB, gGainBA) - 1000, 1e-9);
    notice.Note(r);
  }
  EXPECT_TRUE(notice.Shown());
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "DLL fout\r\nberekenng onmogelijk");
  EXPECT_EQ(styles[0], vbExclamation);
  // A result that did not fail shows nothing.
  PathLossFailureNotice quiet;
  quiet.Note(PathLossResult{});
  EXPECT_FALSE(quiet.Shown());
  EXPECT_EQ(messages.size(), 1u);
}

TEST_F(LinkParameters, LinkBudgetLevels) {
  gLink.FreqMHz = 146;
  const double s9 = 20 * std::log10(50.06) - 107;  // -73 dBm
  const struct {
    const char* what;
    float su1, su2, su3, su4;
    int16_t unit;
    int32_t useSecond;
    int16_t reverse;
    float low, high, freq;
    double marginLow, marginHigh;
  } cases[] = {
      {"S5, S1 at the threshold", 0, 6, 0, 3, kLevelSUnits, 0, 0, 5, 0, 7, 21, 24},
      {"S9+20", 0, 6, 0, 3, kLevelSUnits, 0, 0, 20, 0, 7, 63, 66},
      {"S5 to S7", 0, 6, 0, 3, kLevelSUnits, 1, 0, 5, 7, 7, 21, 39},
      {"S5 to S9+30", 0, 6, 0, 3, kLevelSUnits, 1, 0, 5, 30, 7, 21, 48 + 30 + 5},
      {"step 0 reads 6", 0, 0, 0, 3, kLevelSUnits, 0, 0, 5, 0, 7, 21, 24},
      {"upper band", 0, 6, 0, 3, kLevelSUnits, 0, 0, 5, 0, 144, 10.5, 12},
      // S9 at -73 dBm lies 8 steps above S1, so S9 starts half a step below
      // -73 dBm, that is 110 - 73 - 3 dB above the -110 dBm threshold.
      {"absolute S9 of the upper band", 0, 6, 50.06f, 6, kLevelSUnits, 0, 0, 9, 0, 144, s9 + 110 - 3, s9 + 110},
      {"dBm", 0, 6, 0, 3, kLevelDbm, 1, 0, -100, -90, 144, 10, 20},
      {"microvolts as dBm", 0, 6, 0, 3, kLevelMicrovolt, 1, 0, -100, -90, 144, 10, 20},
      {"dBm, B transmits", 0, 6, 0, 3, kLevelDbm, 1, 1, -100, -90, 144, 7, 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gSU1 = c.su1;
    gSU2 = c.su2;
    gSU3 = c.su3;
    gSU4 = c.su4;
    LinkBudgetRecord rec;
    LinkBudget(rec, 1, 2, 1, c.unit, c.useSecond, c.reverse, c.low, c.high, c.freq);
    if (c.reverse) {
      EXPECT_NEAR(rec.Eirp, 10 * std::log10(50.0) + 30 - 1 + 6, 1e-4);
      EXPECT_EQ(rec.RxThreshold, -107);
      EXPECT_EQ(rec.RxGain, 2);
      EXPECT_FLOAT_EQ(rec.RxLineLoss, 0.5f);
    } else {
      EXPECT_NEAR(rec.Eirp, 40 - 0.5 + 2, 1e-4);
      EXPECT_EQ(rec.RxThreshold, -110);
      EXPECT_EQ(rec.RxGain, 6);
      EXPECT_EQ(rec.RxLineLoss, 1);
    }
    EXPECT_NEAR(rec.MarginLow, c.marginLow, 1e-4);
    EXPECT_NEAR(rec.MarginHigh, c.marginHigh, 1e-4);
  }
  // dBuV/m: unit B's threshold of -110 dBm behind 1 dB of line and a 6 dBi
  // antenna is, at 146 MHz (20 log10 146 = 43.2871), a field strength of
  // -110 + 1 - 6 + 77.21 + 43.2871 = 5.4971 dBuV/m; 20 and 40 dBuV/m lie
  // 14.5029 and 34.5029 dB above it.
  LinkBudgetRecord rec;
  LinkBudget(rec, 1, 2, 1, kLevelDbuvPerM, 1, 0, 20, 40, 146);
  EXPECT_NEAR(rec.MarginLow, 14.5029, 1e-4);
  EXPECT_NEAR(rec.MarginHigh, 34.5029, 1e-4);
  // Indexes outside the tables reach the caller.
  EXPECT_THROW(LinkBudget(rec, 1, 2, 7, kLevelDbm, 0, 0, 0, 0, 144), std::out_of_range);
  EXPECT_THROW(LinkBudget(rec, 1, 9, 1, kLevelDbm, 0, 0, 0, 0, 144), std::out_of_range);
}

TEST_F(LinkParameters, FieldStrength) {
  SetLinkParameters(1, 2, 1);
  // Unit B: line loss 1 dB, threshold -110 dBm, antenna 6 dBi, 146 MHz.
  EXPECT_NEAR(RequiredFieldStrength(1, 2), 5.4971, 1e-4);  // worked out above, in LinkBudgetLevels
  EXPECT_THROW(RequiredFieldStrength(1, 99), std::out_of_range);
  EXPECT_NEAR(MicrovoltsOfDbm(-107), 1, 1e-12);
  EXPECT_NEAR(MicrovoltsOfDbm(-73), 50.12, 0.01);
  EXPECT_NEAR(MicrovoltsOfDbm(-93), 5.012, 0.001);
}

}  // namespace
