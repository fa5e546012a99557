// The polar coverage dialog's logic: threshold units, rainbow levels, the
// direction rule, common nets, the network's antenna, the settings and the
// store of "Toon" into the engine's inputs.
#include "coverage/polardialog.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/globals.h"
#include "core/settings.h"
#include "coverage/engines.h"
#include "coverage_fixture.h"
#include "link/antenna.h"
#include "network/model.h"
#include "network/queries.h"
#include "render/palette.h"

namespace {

// Each test gets its own settings file inside the fixture's directory, automatic thresholds off
// and all rainbow levels at zero; TearDown puts the path back and leaves automatic thresholds on
// and the index at 0 for the next test.
class PolarDialogLogic : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    oldSettings_ = gSettingsPath;
    gSettingsPath = dir + "ksv.ini";
    // With automatic thresholds off, the stored pair comes from the boxes' texts rather than the
    // receiver's threshold.
    gCovAutoset = 0;
    // Zeroed so a level check sees only what the call under test wrote.
    gRainbowLevels.fill(0);
  }
  void TearDown() override {
    gSettingsPath = oldSettings_;
    gCovAutoset = 1;
    gCovIndex = 0;
    CoverageTest::TearDown();
  }
  // A ready choice: units 1 and 2 in net 1, dBm -107 .. -67, filled.
  static PolarDialogChoice Ready() {
    PolarDialogChoice c;
    c.centre = 1;
    c.mobile = 2;
    c.netSelected = true;
    c.net = 1;
    c.lowText = "-107";
    c.highText = "-67";
    c.direction = 0;
    c.antennaText = "omni.ant";
    c.fill = true;
    c.thresholdMode = 1;
    c.areaColor = 0x00FFFF;
    c.aztMinText = "0";
    c.aztMaxText = "360";
    c.aztIncText = "1";
    c.dMaxText = "20";
    c.dMinText = "0.01";
    return c;
  }

 private:
  std::string oldSettings_;
};

// Each case is a mode, the stored pair and the two texts expected. Mode 1 shows one decimal, mode
// 2 four and modes 0 and 3 none. An out-of-range pair is clamped: dBm -250/-5 becomes -200/-10 and
// an S value of 70 becomes 60. The dBm pair 5/20 shows -107/-67 instead.
TEST(ThresholdUnits, BoxTextsAfterASwitchComeFromTheStoredPair) {
  struct Case {
    int16_t mode;
    float low, high;
    const char* shownLow;
    const char* shownHigh;
  };
  const Case cases[] = {
      {0, -107, -67, "1", "40"},           {1, -107, -67, "-107.0", "-67.0"},
      {2, -107, -67, "1.0000", "100.0000"}, {3, -107, -67, "50", "200"},
      {1, 5, 20, "-107.0", "-67.0"},       {0, 5, 70, "5", "60"},
      {3, 60, 20, "60", "60"},             {1, -250, -5, "-200.0", "-10.0"},
  };
  for (const Case& c : cases) {
    const auto t = ThresholdBoxTexts(c.mode, c.low, c.high);
    EXPECT_EQ(t[0], c.shownLow) << c.mode << " " << c.low;
    EXPECT_EQ(t[1], c.shownHigh) << c.mode << " " << c.low;
  }
}

// Clamping ranges are S 1..60, dBm -200..-10 and mode 3 -9..200. Microvolts 1/100 are stored as
// -107/-67 dBm. With automatic thresholds on, dBm takes the receiver's -110 and that plus 40
// (-70), while modes 0 and 3 keep their boxes.
TEST(ThresholdUnits, StoringClampsAndConverts) {
  struct Case {
    int16_t mode;
    double low, high;
    bool autoset;
    float storedLow, storedHigh;
  };
  const Case cases[] = {
      {0, 0, 70, false, 1, 60},          {1, -60, -67, false, -60, -67},
      {1, -300, 0, false, -200, -10},    {2, 1, 100, false, -107, -67},
      {3, -20, 250, false, -9, 200},     {1, -107, -67, true, -110, -70},
      {0, 1, 40, true, 1, 40},           {3, 50, 200, true, 50, 200},
  };
  for (const Case& c : cases) {
    // The last argument is the receiver's threshold that the automatic setting uses.
    const StoredThresholds s = StoreThresholds(c.mode, c.low, c.high, c.autoset, -110);
    EXPECT_NEAR(s.low, c.storedLow, 1e-4) << c.mode << " " << c.low;
    EXPECT_NEAR(s.high, c.storedHigh, 1e-4) << c.mode << " " << c.low;
  }
  // Automatic microvolts: the boxes' pair goes back to microvolts.
  const StoredThresholds s = StoreThresholds(2, 1, 100, true, -113);
  // A receiver at -113 gives -113/-73 dBm. Back in microvolts that is 10^(-6/20) = 0.5012 and
  // 10^(34/20) = 50.12.
  EXPECT_NEAR(s.boxLow, 0.5012, 1e-4);
  EXPECT_NEAR(s.boxHigh, 50.12, 1e-2);
}

// Each bound keeps one step between the two boxes. In dBm the step is 0.1, so low is at most high
// - 0.1 (-67.1) and high at least low + 0.1 (-59.9), inside -200..-10. In microvolts the step is
// 0.0001.
TEST(ThresholdUnits, BoxLimitsKeepLowBelowHigh) {
  const ThresholdLimits l = ThresholdBoxLimits(1, -60, -67);
  EXPECT_DOUBLE_EQ(l.lowMin, -200);
  EXPECT_DOUBLE_EQ(l.lowMax, -67.1);
  EXPECT_DOUBLE_EQ(l.highMin, -59.9);
  EXPECT_DOUBLE_EQ(l.highMax, -10);
  EXPECT_DOUBLE_EQ(ThresholdBoxLimits(2, 1, 100).lowMax, 100 - 0.0001);
}

// Ten steps between low and high. For microvolts each step multiplies by 10^(1/5), about 1.585, so
// 1..100 runs 1, 1.58, 2.51 and so on. In dBm each step adds (high - low) / 10 = 4.
TEST(RainbowLevels, GeometricForMicrovoltsLinearInTenthsOtherwise) {
  StorePlotRainbowLevels(2, 1, 100);
  const float want[11] = {1, 1.58f, 2.51f, 3.98f, 6.31f, 10, 15.85f, 25.12f, 39.81f, 63.1f, 100};
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(gRainbowLevels[static_cast<size_t>(i)], want[i]) << i;
  StorePlotRainbowLevels(1, -107, -67);
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(gRainbowLevels[static_cast<size_t>(i)], -107 + 4 * i) << i;
  // Tenths, halves to even.
  StorePlotRainbowLevels(0, 1, 1.5);
  EXPECT_FLOAT_EQ(gRainbowLevels[1], 1.0f);
  EXPECT_FLOAT_EQ(gRainbowLevels[3], 1.2f);
  // A microvolt pair that is not above 0 keeps the levels.
  StorePlotRainbowLevels(2, 0, 100);
  EXPECT_FLOAT_EQ(gRainbowLevels[3], 1.2f);
}

// Direction 0 never makes the centre receive and 1 always does. Direction 2 makes it receive when
// ab >= ba, so a tie (10, 10) goes to the centre receiving.
TEST(Direction, WorstCaseWithEqualGainsMakesTheCentreReceive) {
  struct Case {
    int dir;
    double ab, ba;
    bool centreReceives;
  };
  for (const Case& c : {Case{0, 10, 5, false}, Case{0, 5, 10, false}, Case{1, 10, 5, true}, Case{2, 10, 10, true},
                        Case{2, 10, 5, true}, Case{2, 5, 10, false}})
    EXPECT_EQ(CentreIsReceiver(c.dir, c.ab, c.ba), c.centreReceives) << c.dir << " " << c.ab << " " << c.ba;
}

// After both units join net 3, the common nets come back ascending as {1, 3}. The same unit twice,
// a unit in no net, unit 0, or unit 2 with its flags cleared all give an empty list.
TEST_F(PolarDialogLogic, CommonNetsNeedTwoEnabledDifferentMembers) {
  JoinNet(3, 1, 1);
  JoinNet(3, 2, 1);
  EXPECT_EQ(CommonNets(1, 2), (std::vector<int16_t>{1, 3}));
  EXPECT_TRUE(CommonNets(1, 1).empty());
  EXPECT_TRUE(CommonNets(1, 5).empty());  // unit 5 is in no net
  EXPECT_TRUE(CommonNets(0, 2).empty());
  gUnits(2).flags = 0;
  EXPECT_TRUE(CommonNets(1, 2).empty());
}

// Aim values are held in tenths: 455 gives 45.5 degrees and -25 gives -2.5. A value of
// kAimedAtUnit + n instead aims at unit n, using the bearing and elevation angle from unit 1.
TEST_F(PolarDialogLogic, NetAntennaTakesTheSystemAndTheAim) {
  gSystemAntenna(1) = "Yagi.ANT";
  gSystems(1).antGain = 7.5f;
  gNetAntAzimuth(1, 1) = 455;
  gNetAntTilt(1, 1) = -25;
  auto a = NetAntennaOf(1, 1);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->file, "Yagi.ANT");
  EXPECT_DOUBLE_EQ(a->gain__dbi, 7.5);
  EXPECT_FLOAT_EQ(*a->azimuth__deg, 45.5f);
  EXPECT_FLOAT_EQ(*a->tilt__deg, -2.5f);
  // Aimed at unit 3: the bearing to it to a tenth of a degree.
  gNetAntAzimuth(1, 1) = static_cast<int16_t>(kAimedAtUnit + 3);
  a = NetAntennaOf(1, 1);
  double ab = 0, ba = 0;
  UnitBearings(1, 3, ab, ba);
  EXPECT_NEAR(*a->azimuth__deg, ab, 0.05);
  EXPECT_FLOAT_EQ(*a->tilt__deg, static_cast<float>(UnitElevationAngle(1, 1, 3)));
  // Aimed at a unit the network does not hold: no direction.
  gNetAntAzimuth(1, 1) = static_cast<int16_t>(kAimedAtUnit + 99);
  a = NetAntennaOf(1, 1);
  EXPECT_FALSE(a->azimuth__deg);
  // A first argument of 9 yields no antenna at all.
  EXPECT_FALSE(NetAntennaOf(9, 1));
}

// With no stored values, reading gives -107/-67, direction 2 and automatic thresholds on. After a
// save, each changed variable reads back as saved.
TEST_F(PolarDialogLogic, SettingsRoundTripAndDefaults) {
  gCovThresholdFrom = 0;
  gCovThresholdTo = 0;
  gCovDir = 0;
  ReadPolarDialogSettings();
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);
  EXPECT_FLOAT_EQ(gCovThresholdTo, -67);
  EXPECT_EQ(gCovDir, 2);
  EXPECT_EQ(gCovAutoset, 1);
  gCovThresholdFrom = -98.5f;
  gCovDir = 1;
  gCovDir2 = 1;
  gCovIndex = 3;
  gCovAutoset = 0;
  SavePolarDialogSettings();
  gCovThresholdFrom = 0;
  gCovDir = 0;
  gCovDir2 = 0;
  gCovIndex = 0;
  gCovAutoset = 1;
  ReadPolarDialogSettings();
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -98.5f);
  EXPECT_EQ(gCovDir, 1);
  EXPECT_EQ(gCovDir2, 1);
  EXPECT_EQ(gCovIndex, 3);
  EXPECT_EQ(gCovAutoset, 0);
  // A stored text that is no number keeps the variable.
  SaveSettingValue("CovHigh", "veel");
  gCovThresholdTo = -70;
  ReadPolarDialogSettings();
  EXPECT_FLOAT_EQ(gCovThresholdTo, -70);
}

// Out-of-range texts are clamped. Azimuth -5..400 becomes 0..360, a step of 60 becomes 45, and
// both distances become 1000. A bold contour stores 2. Fill and solid add bits 1 and 2 to the
// area, and rainbow sets colour mode 1 and area colour 0. Level 1 is -107 + 4 = -103.
TEST_F(PolarDialogLogic, ToonStoresEverythingTheEngineReads) {
  PolarDialogChoice c = Ready();
  c.contour = true;
  c.contourBold = true;
  c.contourColor = 0x123456;
  c.solid = true;
  c.rainbow = true;
  c.drawPattern = true;
  c.antennaIndex = 0;
  c.antennaText = " OMNI.ant";
  c.aztMinText = "-5";
  c.aztMaxText = "400";
  c.aztIncText = "60";
  c.dMaxText = "2000";
  c.dMinText = "5000";
  gStyle.area = 8;  // bits beyond the three are kept
  gStyle.antAzt = 12;
  gAntViewTilt = -3;
  // The view file keeps the leading space but is lowercased, while the unit's antenna name is also
  // trimmed. The unit's aim comes from gStyle.antAzt and gAntViewTilt.
  const PolarStoreResult r = StorePolarChoice(c);
  ASSERT_EQ(r.what, PolarStore::Plot);
  EXPECT_EQ(gCovUnitA, 1);
  EXPECT_EQ(gCovUnitB, 2);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_EQ(gCovDir, 0);
  EXPECT_EQ(gCovFlag, 0);
  EXPECT_EQ(gCovDir2, 1);
  EXPECT_EQ(gStyle.contour, 2);
  EXPECT_EQ(gStyle.colorContour, 0x123456);
  EXPECT_EQ(gStyle.area, 8 | 1 | 2);
  EXPECT_EQ(gStyle.colorArea, 0);
  EXPECT_EQ(gColorMode, 1);
  EXPECT_FLOAT_EQ(gStyle.aztMin, 0);
  EXPECT_FLOAT_EQ(gStyle.aztMax, 360);
  EXPECT_FLOAT_EQ(gStyle.aztInc, 45);
  EXPECT_FLOAT_EQ(gStyle.dMax, 1000);
  EXPECT_FLOAT_EQ(gStyle.dMin, 1000);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);
  EXPECT_FLOAT_EQ(gCovThresholdTo, -67);
  EXPECT_FLOAT_EQ(gRainbowLevels[1], -103);
  EXPECT_EQ(gAntViewFile, " omni.ant");
  EXPECT_EQ(gUnitCovAntenna(1), "omni.ant");
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(1), 12);
  EXPECT_FLOAT_EQ(gUnitCovTilt(1), -3);
}

// With the centre receiving, gCovFlag is 1 and the dBm pair follows the system's -110, giving
// -110/-70.
TEST_F(PolarDialogLogic, AutomaticThresholdFollowsTheReceiver) {
  gSystems(1).rxThreshold = -110;
  gCovAutoset = 1;
  PolarDialogChoice c = Ready();
  c.direction = 1;  // the centre receives
  ASSERT_EQ(StorePolarChoice(c).what, PolarStore::Plot);
  EXPECT_EQ(gCovFlag, 1);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -110);
  EXPECT_FLOAT_EQ(gCovThresholdTo, -70);
  // Not for S-units, even when ticked.
  c.thresholdMode = 0;
  c.lowText = "3";
  c.highText = "30";
  ASSERT_EQ(StorePolarChoice(c).what, PolarStore::Plot);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, 3);
  EXPECT_FLOAT_EQ(gCovThresholdTo, 30);
}

// With neither fill nor contour, only the direction is stored. The azimuth step and the thresholds
// keep their earlier values.
TEST_F(PolarDialogLogic, NothingToDrawStoresOnlyTheFirstHalf) {
  PolarDialogChoice c = Ready();
  c.fill = false;
  c.direction = 2;
  c.aztIncText = "7";
  c.lowText = "-90";
  gStyle.aztInc = 5;
  gCovThresholdFrom = -110;
  EXPECT_EQ(StorePolarChoice(c).what, PolarStore::NothingToDraw);
  EXPECT_EQ(gCovDir, 2);
  EXPECT_FLOAT_EQ(gStyle.aztInc, 5);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -110);
}

// A unit paired with itself, no net chosen, or centre 0 each return NotReady without touching any
// global, so gCovUnitA stays 4.
TEST_F(PolarDialogLogic, NoPairOrNoNetStoresNothing) {
  for (auto change : {+[](PolarDialogChoice& c) { c.mobile = 1; }, +[](PolarDialogChoice& c) { c.netSelected = false; },
                      +[](PolarDialogChoice& c) { c.centre = 0; }}) {
    PolarDialogChoice c = Ready();
    change(c);
    gCovUnitA = 4;
    EXPECT_EQ(StorePolarChoice(c).what, PolarStore::NotReady);
    EXPECT_EQ(gCovUnitA, 4);
  }
}

// Each pair ends equal after clamping, as mode 3's -20 and -9 both become -9. A refusal carries a
// message and stores neither the step nor the thresholds.
TEST_F(PolarDialogLogic, RainbowBetweenEqualThresholdsIsRefused) {
  struct Case {
    int16_t mode;
    const char* low;
    const char* high;
  };
  for (const Case& k : {Case{1, "-80", "-80"}, Case{0, "5", "5"}, Case{2, "1E-30", "1E-25"}, Case{3, "-20", "-9"}}) {
    PolarDialogChoice c = Ready();
    c.rainbow = true;
    c.thresholdMode = k.mode;
    c.lowText = k.low;
    c.highText = k.high;
    c.aztIncText = "9";
    gStyle.aztInc = 5;
    gCovThresholdFrom = -110;
    const PolarStoreResult r = StorePolarChoice(c);
    EXPECT_EQ(r.what, PolarStore::Refused) << k.mode;
    EXPECT_FALSE(r.message.text.empty());
    EXPECT_FLOAT_EQ(gStyle.aztInc, 5) << k.mode;
    EXPECT_FLOAT_EQ(gCovThresholdFrom, -110) << k.mode;
  }
  // One colour, the network style or no fill: equal thresholds divide nothing.
  for (auto change : {+[](PolarDialogChoice& c) { c.rainbow = false; },
                      +[](PolarDialogChoice& c) { c.networkStyle = true; },
                      +[](PolarDialogChoice& c) { c.fill = false, c.contour = true; }}) {
    PolarDialogChoice c = Ready();
    c.rainbow = true;
    c.lowText = c.highText = "-80";
    change(c);
    EXPECT_EQ(StorePolarChoice(c).what, PolarStore::Plot);
  }
}

// An empty or non-numeric text keeps the global's value (aztMax 270, upper threshold -70), while
// the valid low text is still stored.
TEST_F(PolarDialogLogic, TextsThatAreNoNumberKeepTheirValues) {
  PolarDialogChoice c = Ready();
  c.aztMaxText = "noord";
  c.highText = "";
  gStyle.aztMax = 270;
  gCovThresholdTo = -70;
  ASSERT_EQ(StorePolarChoice(c).what, PolarStore::Plot);
  EXPECT_FLOAT_EQ(gStyle.aztMax, 270);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);
  EXPECT_FLOAT_EQ(gCovThresholdTo, -70);
}

}  // namespace
