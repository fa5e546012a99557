// What the interference coverage dialog does to the stores: the nets three
// units share, the settings it reads and writes, the store of "Tekenen" and
// the antennas taken from a net.
#include "coverage/interferencesetup.h"

#include <gtest/gtest.h>

#include <string>

#include "combined_stores.h"
#include "core/settings.h"
#include "coverage/interference.h"
#include "link/pathloss.h"
#include "network/queries.h"

namespace {

// Redirects the settings file to ksv.ini in the fixture's folder and saves the interference
// globals. TearDown restores them and the settings path before the store fixture tears down.
class InterferenceSetup : public CombinedStores {
 protected:
  void SetUp() override {
    CombinedStores::SetUp();
    settings_ = gSettingsPath;
    gSettingsPath = Path("ksv.ini");
    // The order of this list must match the fields of Saved: unit, color, ad, adColor, to1, to2,
    // low, a, b, net.
    saved_ = {gIntfUnit, gIntfColor, gIntfAD, gIntfADcol, gIntfTO1, gIntfTO2, gCovThresholdFrom,
              gCovUnitA, gCovUnitB, gCovNet};
  }
  void TearDown() override {
    gIntfUnit = saved_.unit;
    gIntfColor = saved_.color;
    gIntfAD = saved_.ad;
    gIntfADcol = saved_.adColor;
    gIntfTO1 = saved_.to1;
    gIntfTO2 = saved_.to2;
    gCovThresholdFrom = saved_.low;
    gCovUnitA = saved_.a;
    gCovUnitB = saved_.b;
    gCovNet = saved_.net;
    gSettingsPath = settings_;
    CombinedStores::TearDown();
  }

 private:
  struct Saved {
    int16_t unit;
    int32_t color;
    float ad;
    int32_t adColor;
    float to1, to2, low;
    int16_t a, b, net;
  } saved_{};
  std::string settings_;
};

TEST_F(InterferenceSetup, NetsOfThreeDifferentEnabledMembers) {
  struct Case {
    int16_t wanted, second, mobile;
    std::vector<int16_t> nets;
  };
  const Case cases[] = {
      {2, 3, 1, {1}},        // all three in "Noord"
      {2, 4, 1, {}},         // Mast C is only in "Zuid"
      {2, 1, 4, {}},         // the same three roles changed: still no net of all three
      {2, 2, 1, {}},         // one unit twice
      {2, 3, 3, {}},
      {3, 2, 3, {}},
      {0, 2, 1, {}},         // nothing chosen
  };
  // A net is listed only when wanted, second and mobile are three different units, all members of
  // it.
  for (const Case& c : cases)
    EXPECT_EQ(InterferenceNets(c.wanted, c.second, c.mobile), c.nets) << c.wanted << c.second << c.mobile;
  // Adding unit 2 to net 2 and unit 4 to net 1 puts all three in both nets; the result is in net
  // order.
  gNetMember(2, 2) = kMemberBit;
  gNetMember(1, 4) = kMemberBit;
  EXPECT_EQ(InterferenceNets(2, 4, 1), (std::vector<int16_t>{1, 2}));
  // With unit 4's flags cleared, it drops out of every net.
  gUnits(4).flags = 0;  // a unit that is not enabled
  EXPECT_TRUE(InterferenceNets(2, 4, 1).empty());
}

TEST_F(InterferenceSetup, LabelOfTheNetList) {
  EXPECT_EQ(InterferenceNetsLabel(0), "Geen gemeenschappelijk netwerk");
  EXPECT_EQ(InterferenceNetsLabel(2), "2 Gemeenschappelijk(e) netwerk(en)");
}

TEST_F(InterferenceSetup, SettingsReadWithTheirDefaults) {
  ReadInterferenceSettings();
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);
  EXPECT_EQ(gIntfUnit, 3);
  EXPECT_FLOAT_EQ(gIntfSI, 10);
  EXPECT_FLOAT_EQ(gIntfAD, 0);
  EXPECT_EQ(gIntfColor, 255);
  EXPECT_EQ(gIntfADcol, 65535);
  EXPECT_FLOAT_EQ(gIntfTO1, 0);
  EXPECT_FLOAT_EQ(gIntfTO2, 0);
  // A value that does not parse leaves the global as it was, 7 here, while a valid value such as
  // "0.25" is read.
  SaveSettingValue("IntfSI", "geen getal");
  SaveSettingValue("IntfTO2", "0.25");
  gIntfSI = 7;
  ReadInterferenceSettings();
  EXPECT_FLOAT_EQ(gIntfSI, 7);
  EXPECT_FLOAT_EQ(gIntfTO2, 0.25f);
}

TEST_F(InterferenceSetup, DrawStoresTheChoiceAndWritesTheSettings) {
  gIntfTO1 = 0.5f;
  gIntfTO2 = 0.75f;
  InterferenceChoice c;
  c.thresholdMode = 2;
  c.lowText = "1";
  c.colours = {0x00FF00, 0x0000FF, 0x00FFFF};
  c.wanted = 2;
  c.second = 3;
  c.mobile = 1;
  c.net = 1;
  c.delay = false;
  c.delayText = "0.001";
  StoreInterferenceChoice(c);
  EXPECT_EQ(gStyle.thresholdMode, 2);
  EXPECT_FLOAT_EQ(gCovThresholdFrom, -107);  // microvolts are kept in dBm
  EXPECT_EQ(gStyle.colorArea, 0x00FF00);
  EXPECT_EQ(gIntfColor, 0x0000FF);
  EXPECT_EQ(gIntfADcol, 0x00FFFF);
  EXPECT_EQ(gCovUnitA, 2);
  EXPECT_EQ(gIntfUnit, 3);
  EXPECT_EQ(gCovUnitB, 1);
  EXPECT_EQ(gCovNet, 1);
  // Without delay analysis the delay is 0 and the start times stay.
  EXPECT_FLOAT_EQ(gIntfAD, 0);
  EXPECT_FLOAT_EQ(gIntfTO1, 0.5f);
  // Settings are written as text: 0.5 as "0.5", the colour 0x0000FF as "255".
  EXPECT_EQ(GetSettingValue("IntfTO1", ""), "0.5");
  EXPECT_EQ(GetSettingValue("IntfAD", ""), "0");
  EXPECT_EQ(GetSettingValue("CovLow", ""), "-107");
  EXPECT_EQ(GetSettingValue("IntfUnit", ""), "3");
  EXPECT_EQ(GetSettingValue("IntfColor", ""), "255");

  struct Case {
    int16_t mode;
    const char* text;
    float stored;
  };
  // The stored threshold depends on thresholdMode: 0 µV in mode 2 gives -200, "-5" in mode 1 gives
  // -10, "70" in mode 0 gives 60 and "-20" in mode 3 gives -9. Unreadable text keeps the previous
  // value, -9.
  for (const Case& k : {Case{2, "0", -200}, Case{1, "-5", -10}, Case{0, "70", 60}, Case{3, "-20", -9},
                        Case{1, "geen", -9}}) {
    c.thresholdMode = k.mode;
    c.lowText = k.text;
    StoreInterferenceChoice(c);
    EXPECT_FLOAT_EQ(gCovThresholdFrom, k.stored) << k.mode << " " << k.text;
  }

  c.delay = true;
  c.delayText = "0.001";
  c.start1Text = "-3";
  c.start2Text = "geen getal";
  // With delay analysis the delay text is read; a negative start time ends as 0 and an unreadable
  // one keeps 0.75.
  StoreInterferenceChoice(c);
  EXPECT_FLOAT_EQ(gIntfAD, 0.001f);
  EXPECT_FLOAT_EQ(gIntfTO1, 0);
  EXPECT_FLOAT_EQ(gIntfTO2, 0.75f);
  EXPECT_EQ(GetSettingValue("IntfAD", ""), "0.001");
}

TEST_F(InterferenceSetup, NetAntennasLeaveTheViewersGainAlone) {
  gNetSystem(1, 2) = 2;
  // A net azimuth of 1234 is stored in tenths and becomes 123.4 degrees.
  gNetAntAzimuth(1, 2) = 1234;
  // kAimedAtUnit + 1 aims unit 3 at unit 1: the azimuth equals the computed bearing without
  // rounding.
  gNetAntAzimuth(1, 3) = static_cast<int16_t>(kAimedAtUnit + 1);
  gAntGainA = 99;
  LoadNetCoverageAntennas(1);
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 123.4f);
  double ab = 0, ba = 0;
  UnitBearings(3, 1, ab, ba);
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(3), static_cast<float>(ab));  // not rounded
  // LoadNetCoverageAntennas leaves gAntGainA at 99, while LoadCombinedNetAntennas sets it.
  EXPECT_EQ(gAntGainA, 99);
  LoadCombinedNetAntennas(1);
  EXPECT_NE(gAntGainA, 99);
}

}  // namespace
