// S-units and the S-meter options' values.
#include "link/sunits.h"

#include <gtest/gtest.h>

#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "platform/vbnum.h"

namespace {

class SUnits : public ::testing::Test {
 protected:
  void SetUp() override {
    // Saved before the first Scale call overwrites the globals, so TearDown can give later tests
    // the scale they had.
    saved_ = {gSU1, gSU2, gSU3, gSU4};
    separator_ = vb::DecimalSeparator();
    // Labels are compared with fixed strings that use a point; SampleLabels switches to a comma on
    // purpose.
    vb::SetDecimalSeparator('.');
    // The default relative scale: level 0 and a 6 dB step below 30 MHz, level 0 and a 3 dB step at
    // and above it, as SMeterPresetChoice(kSMeterDefault) returns.
    Scale(0, 6, 0, 3);
  }
  void TearDown() override {
    Scale(saved_[0], saved_[1], saved_[2], saved_[3]);
    vb::SetDecimalSeparator(separator_);
  }
  // Argument order: level and step below 30 MHz, then level and step at and above 30 MHz.
  static void Scale(float s1, float s2, float s3, float s4) {
    gSU1 = s1;
    gSU2 = s2;
    gSU3 = s3;
    gSU4 = s4;
  }

 private:
  std::array<float, 4> saved_{};
  char separator_ = '.';
};

// The absolute scales read dbm, the relative scale reads aboveThreshold; s is the expected
// S-value, where values past 9 count the dB over S9.
struct LevelCase {
  const char* what;
  float dbm, aboveThreshold, freq;
  int16_t s;
};

TEST_F(SUnits, RelativeToTheReceiverThreshold) {
  // With 6 dB steps the threshold is S1 and 48 dB above it is 8 steps more, S9; 25 dB over S9
  // gives 20 because halves round to even. At 144 MHz the 3 dB step makes 24 dB S9, while 29.99
  // MHz still uses 6 dB steps: 24 / 6 = 4 steps, S5.
  const LevelCase cases[] = {
      {"at the threshold", -120, 0, 7, 1},      {"8 steps up", -72, 48, 7, 9},
      {"4.9 dB over S9", -67.1f, 52.9f, 7, 9},  {"5 dB over S9", -67, 53, 7, 10},
      {"15 dB over S9", -57, 63, 7, 20},        {"25 dB over S9: halves to even", -47, 73, 7, 20},
      {"far above", 80, 200, 7, 60},            {"half a step under S1", -123, -3, 7, 0},
      {"just over half a step under S1", -122.9f, -2.9f, 7, 1},
      {"well under", -130, -10, 7, 0},          {"144 MHz: S9", 0, 24, 144, 9},
      {"144 MHz: 4.9 dB over S9", 0, 28.9f, 144, 9},
      {"144 MHz: 5 dB over S9", 0, 29, 144, 10}, {"30 MHz is the upper band", 0, 24, 30, 9},
      {"just under 30 MHz", 0, 24, 29.99f, 5},
  };
  for (const LevelCase& c : cases) EXPECT_EQ(LevelToSUnits(c.dbm, c.aboveThreshold, c.freq), c.s) << c.what;
}

TEST_F(SUnits, AbsoluteIaruScale) {
  // IARU levels in µV: 50.06 (S9 at -73 dBm) below 30 MHz and 5.01 (-93 dBm) above it, both with 6
  // dB steps. The margins of 99 and -99 show that the threshold is ignored, and -121 dBm is 8
  // steps under S9, so S1.
  Scale(50.06f, 6, 5.01f, 6);
  const LevelCase cases[] = {
      {"7 MHz S9", -73, 0, 7, 9},         {"7 MHz S8", -79, 0, 7, 8},
      {"7 MHz S9+10", -60, 0, 7, 10},     {"7 MHz S9+20", -50, 0, 7, 20},
      {"7 MHz S1", -121, 0, 7, 1},        {"145 MHz S9", -93, 99, 145, 9},
      {"145 MHz S8", -99, 99, 145, 8},    {"145 MHz S9+10", -80, -99, 145, 10},
  };
  for (const LevelCase& c : cases) EXPECT_EQ(LevelToSUnits(c.dbm, c.aboveThreshold, c.freq), c.s) << c.what;
}

TEST_F(SUnits, ZeroStepTakesItsDefaultAndKeepsIt) {
  // A zero step is written back only for the band of the call: gSU2 after 7 MHz, gSU4 after 144
  // MHz.
  Scale(0, 0, 0, 0);
  EXPECT_EQ(LevelToSUnits(0, 48, 7), 9);
  EXPECT_EQ(gSU2, 6);
  EXPECT_EQ(gSU4, 0);  // the other band is not touched
  EXPECT_EQ(LevelToSUnits(0, 24, 144), 9);
  EXPECT_EQ(gSU4, 3);
}

// Any setting other than the two presets, even one differing only in a step (5 instead of 6),
// counts as personal.
TEST_F(SUnits, PresetDetectionAndChoices) {
  EXPECT_EQ(DetectSMeterPreset(), kSMeterDefault);
  Scale(50.06f, 6, 5.01f, 6);
  EXPECT_EQ(DetectSMeterPreset(), kSMeterIaru);
  Scale(50.06f, 6, 5.01f, 5);
  EXPECT_EQ(DetectSMeterPreset(), kSMeterPersonal);

  SMeterChoice c = SMeterPresetChoice(kSMeterDefault);
  EXPECT_TRUE(c.relative);
  EXPECT_EQ(c.su, (std::array<float, 4>{0, 6, 0, 3}));
  c = SMeterPresetChoice(kSMeterIaru);
  EXPECT_FALSE(c.relative);
  EXPECT_EQ(c.su, (std::array<float, 4>{50.06f, 6, 5.01f, 6}));
  // Personal, absolute.
  Scale(20, 5, 2, 4);
  c = SMeterPresetChoice(kSMeterPersonal);
  EXPECT_FALSE(c.relative);
  EXPECT_EQ(c.su, (std::array<float, 4>{20, 5, 2, 4}));
  // A mixed setting opens relative, with the IARU levels in the hidden boxes;
  // a step of 0 gives both default steps.
  Scale(20, 0, 0, 4);
  c = SMeterPresetChoice(kSMeterPersonal);
  EXPECT_TRUE(c.relative);
  // The step of 4 is replaced by the default 3 as well.
  EXPECT_EQ(c.su, (std::array<float, 4>{50.06f, 6, 5.01f, 3}));
  // "OK" stores 0 for both levels in relative mode.
  ApplySMeterChoice(c);
  EXPECT_EQ(gSU1, 0);
  EXPECT_EQ(gSU2, 6);
  EXPECT_EQ(gSU3, 0);
  EXPECT_EQ(gSU4, 3);
  ApplySMeterChoice(SMeterPresetChoice(kSMeterIaru));
  EXPECT_EQ(DetectSMeterPreset(), kSMeterIaru);
}

// Out-of-range or unreadable text turns the box red and gives the nearer limit. Box 1 and 4 lower
// limits are 0.005 and 0.1, box 2 upper limit is 20, and 50000 is accepted in box 3.
TEST_F(SUnits, BoxRanges) {
  const struct {
    int box;
    const char* text;
    double value;
    bool red;
  } cases[] = {
      {2, "100", 20, true}, {1, "0", 0.005, true}, {3, "50000", 50000, false},
      {4, "0.05", 0.1, true}, {4, "3", 3, false}, {1, "abc", 0.005, true},
  };
  for (const auto& c : cases) {
    double min = 0, max = 0;
    SMeterBoxRange(c.box, min, max);
    const RangeCheck r = CheckRangeValue(min, max, c.text);
    EXPECT_EQ(r.value, c.value) << c.box << " " << c.text;
    EXPECT_EQ(r.color != 0, c.red) << c.box << " " << c.text;
  }
}

TEST_F(SUnits, SampleLabels) {
  // Index 0 is empty and 13 names the band. Down from S9 each 6 dB halves the µV (50.1, 25.09 …),
  // and up from it each 10 dB multiplies by about 3.16 (158.3, 500.6, 1583).
  SMeterLabels l = SMeterLevelLabels(SMeterPresetChoice(kSMeterIaru));
  const char* below[] = {"", "0.2", "0.4", "0.79", "1.58", "3.16", "6.3", "12.57", "25.09", "50.1",
                         "158.3", "500.6", "1583", "< 30MHz"};
  const char* above[] = {"", "0.02", "0.04", "0.08", "0.16", "0.32", "0.63", "1.26", "2.51", "5",
                         "15.8", "50.1", "158.4", ">= 30MHz"};
  for (int a = 0; a <= 13; ++a) {
    EXPECT_EQ(l.below[a], below[a]) << a;
    EXPECT_EQ(l.above[a], above[a]) << a;
  }
  // Relative mode: empty rows.
  l = SMeterLevelLabels(SMeterPresetChoice(kSMeterDefault));
  // Concatenating both rows checks that both are empty at once.
  for (int a = 0; a <= 13; ++a) EXPECT_EQ(l.below[a] + l.above[a], "") << a;
  // The user's decimal separator.
  vb::SetDecimalSeparator(',');
  l = SMeterLevelLabels(SMeterPresetChoice(kSMeterIaru));
  EXPECT_EQ(l.below[9], "50,1");
}

// The meter's face: below the scale S0 in red with nothing lit, the S-units
// lit up to their value, past S9 the 10 dB segments up to S9+30 while the
// caption counts on to S9+60; values round to whole first, halves to even.
TEST_F(SUnits, MeterFace) {
  const struct {
    double s;
    const char* caption;
    const char* lit;  // segments 1 .. 12
    bool below;
  } cases[] = {
      {0, "S0", "000000000000", true},       {0.5, "S0", "000000000000", true},
      {0.6, "S1", "100000000000", false},    {1.5, "S2", "110000000000", false},
      {4.4, "S4", "111100000000", false},    {9, "S9", "111111111000", false},
      {9.5, "S9+10", "111111111100", false}, {10, "S9+10", "111111111100", false},
      {20, "S9+20", "111111111110", false},  {30, "S9+30", "111111111111", false},
      {60, "S9+60", "111111111111", false},  {-100, "S-100", "000000000000", false},
  };
  for (const auto& c : cases) {
    const SMeterFace face = SMeterFaceOf(c.s);
    EXPECT_EQ(face.caption, c.caption) << c.s;
    std::string lit;
    // Index 0 is never lit; segments 1 to 9 are S1 to S9, and 10 to 12 are S9+10 to S9+30.
    for (int k = 1; k <= 12; ++k) lit += face.lit[static_cast<size_t>(k)] ? '1' : '0';
    EXPECT_EQ(lit, c.lit) << c.s;
    EXPECT_FALSE(face.lit[0]) << c.s;
    EXPECT_EQ(face.belowScale, c.below) << c.s;
  }
}

// Levels below the scale and far above S9 reach the meter's ends.
TEST_F(SUnits, LevelsBeyondTheScaleMeetTheMetersEnds) {
  // A margin of -80 dB falls under S1 and gives S0 below the scale; 140 dB gives the cap, S9+60.
  EXPECT_EQ(SMeterFaceOf(LevelToSUnits(-200, -80, 146)).caption, "S0");
  EXPECT_TRUE(SMeterFaceOf(LevelToSUnits(-200, -80, 146)).belowScale);
  EXPECT_EQ(SMeterFaceOf(LevelToSUnits(20, 140, 146)).caption, "S9+60");
  Scale(50.06f, 6, 5.01f, 6);  // absolute: S9 is -93 dBm at and above 30 MHz
  EXPECT_EQ(SMeterFaceOf(LevelToSUnits(-93, 0, 146)).caption, "S9");
  // 10 dB over -93 dBm is one 10 dB segment.
  EXPECT_EQ(SMeterFaceOf(LevelToSUnits(-83, 0, 146)).caption, "S9+10");
  EXPECT_EQ(SMeterFaceOf(LevelToSUnits(-150, 0, 146)).caption, "S0");
}

}  // namespace
