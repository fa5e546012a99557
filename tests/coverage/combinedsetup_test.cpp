// What the combined coverage dialog does to the stores: rainbow levels, when a
// plot may start, the refusal of an empty colour range, antennas from the
// net, start values, and the settings file saved and applied by names.
#include "coverage/combinedsetup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "../common/test_files.h"
#include "combined_stores.h"
#include "link/pathloss.h"
#include "network/queries.h"

namespace {

using CombinedSetup = CombinedStores;

TEST(CombinedRanges, ThresholdLimitsPerUnitOfMeasure) {
  struct Case {
    int16_t unit;
    double lower, upper;
  };
  for (const Case& c : {Case{0, 1, 60}, Case{1, -200, -10}, Case{2, 1e-20, 1e20}, Case{3, -9, 200},
                        Case{7, -200, -10}}) {
    EXPECT_EQ(CombinedThresholdRange(c.unit).lower, c.lower) << c.unit;
    EXPECT_EQ(CombinedThresholdRange(c.unit).upper, c.upper) << c.unit;
  }
}

TEST(CombinedRainbow, LinearStepsAndGeometricMicrovolts) {
  std::array<float, 11> levels{};
  MakeRainbowLevels(-107, -67, 1, levels);
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(levels[i], -107 + 4 * i) << i;
  MakeRainbowLevels(1, 100, 2, levels);
  const std::array<float, 11> expected{1, 1.58f, 2.51f, 3.98f, 6.31f, 10, 15.85f, 25.12f, 39.81f, 63.1f, 100};
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(levels[i], expected[i]) << i;
  // A lower threshold of 0 microvolt cannot be spread: the levels stay.
  MakeRainbowLevels(0, 100, 2, levels);
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(levels[i], expected[i]) << i;
  MakeRainbowLevels(50, 200, 3, levels);
  EXPECT_FLOAT_EQ(levels[1], 65);
  EXPECT_FLOAT_EQ(levels[10], 200);
}

TEST_F(CombinedSetup, PlotReadyNeedsAMobileInTheNetAndAnotherCheckedMember) {
  struct Case {
    int16_t mobile, net;
    std::vector<bool> checked;
    bool ready;
  };
  const Case cases[] = {
      {1, 1, {false, true, false, false, false}, true},
      {1, 1, {true, false, false, false, false}, false},  // only the mobile
      {1, 1, {false, false, false, true, false}, false},  // unit 4 is not in net 1
      {4, 1, {false, true, false, false, false}, false},  // the mobile is not in net 1
      {1, 2, {false, false, false, true, false}, true},
      {0, 1, {false, true, false, false, false}, false},
      {1, 0, {false, true, false, false, false}, false},
      {1, 3, {false, true, false, false, false}, false},  // no such net
  };
  for (const Case& c : cases)
    EXPECT_EQ(CombinedPlotReady(c.mobile, c.net, c.checked), c.ready) << c.mobile << " " << c.net;
}

TEST_F(CombinedSetup, RainbowWithEqualThresholdsIsRefused) {
  struct Case {
    int16_t unit;
    float lower, upper;
    bool rainbow, networkStyle, refused;
  };
  const Case cases[] = {
      {1, -90, -90, true, false, true},   {1, -90, -90, false, false, false},
      {1, -90, -90, true, true, false},   {1, -90, -80, true, false, false},
      {2, 10, 10, true, false, true},     {0, 5, 5, true, false, true},
      {3, 40, 40.01f, true, false, true},  // the same level to a tenth of a dB
  };
  for (const Case& c : cases) {
    gCombLevelUnit = c.unit;
    gCombThresholds[static_cast<size_t>(c.unit)] = {c.lower, c.upper};
    const std::string r = CombinedRainbowRefusal(c.rainbow, c.networkStyle);
    EXPECT_EQ(!r.empty(), c.refused) << c.unit << " " << c.lower << " " << c.upper;
    if (c.refused) {
      EXPECT_EQ(r, "De onderste en bovenste drempel zijn gelijk");
    }
  }
}

TEST_F(CombinedSetup, AntennasFromTheNetAimedAtAUnitPointAtIt) {
  gNetSystem(1, 2) = 2;
  gNetAntAzimuth(1, 2) = 1234;
  gNetAntTilt(1, 2) = -25;
  gNetAntAzimuth(1, 3) = static_cast<int16_t>(kAimedAtUnit + 1);
  gUnitCovAntenna(3) = "other.ant";
  LoadCombinedNetAntennas(1);
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(2), 123.4f);
  EXPECT_FLOAT_EQ(gUnitCovTilt(2), -2.5f);
  EXPECT_EQ(gUnitCovAntenna(3), "");  // system 1 has no pattern file
  double ab = 0, ba = 0;
  UnitBearings(3, 1, ab, ba);
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(3), static_cast<float>(ab));
  EXPECT_FLOAT_EQ(gUnitCovTilt(3), static_cast<float>(UnitElevationAngle(1, 3, 1)));
  EXPECT_EQ(gAntGainA, 6);  // the last unit's system
  // A net outside the table changes nothing.
  gUnitCovAntenna(2) = "keep.ant";
  LoadCombinedNetAntennas(3);
  LoadCombinedNetAntennas(0);
  EXPECT_EQ(gUnitCovAntenna(2), "keep.ant");
}

TEST_F(CombinedSetup, UnitFlagBitsSetAndClearedOneAtATime) {
  gUnitFlags(2) = kUnitFlagSelected;
  SetUnitFlag(2, kUnitFlagPattern, true);
  EXPECT_EQ(gUnitFlags(2), kUnitFlagSelected | kUnitFlagPattern);
  SetUnitFlag(2, kUnitFlagSelected, false);
  EXPECT_EQ(gUnitFlags(2), kUnitFlagPattern);
  SetUnitFlag(2, kUnitFlagPattern, true);  // already set: stays
  EXPECT_EQ(gUnitFlags(2), kUnitFlagPattern);
  // No unit, or one past the table: nothing changes and nothing throws.
  const int16_t last = static_cast<int16_t>(gUnitFlags.UBound());
  const int16_t before = gUnitFlags(last);
  SetUnitFlag(0, kUnitFlagPattern, true);
  SetUnitFlag(static_cast<int16_t>(last + 1), kUnitFlagPattern, true);
  EXPECT_EQ(gUnitFlags(last), before);
}

TEST_F(CombinedSetup, StartValuesOfANewNetwork) {
  gCombThresholds = {};
  gCombSize = 20;
  gStyle.colorArea = 0x00FFFF;
  SetCombinedStartValues();
  const std::array<std::array<float, 2>, 4> expected{{{1, 40}, {-107, -67}, {1, 100}, {50, 200}}};
  EXPECT_EQ(gCombThresholds, expected);
  EXPECT_EQ(gCombSize, 5);
  EXPECT_EQ(gCovColor, 0x00FFFF);
}

// Net 1, mobile 1, fixed units 2 (pattern drawn) and 3, thresholds and
// colour changed from their start values.
void ChooseSample() {
  gCombLevelUnit = 2;
  gCombSize = 7;
  gCombThresholds[2] = {0.5f, 250};
  gCombThresholds[1] = {-100.5f, -60};
  gCovColor = 0xFF0000;
  gCombDir = 1;
  gUnitFlags(2) = 3;
  gUnitFlags(3) = 1;
  gUnitCovAntenna(2) = "yagi.ant";
  gUnitCovAzimuth(2) = 45;
  gUnitCovTilt(2) = 10;
  gUnitCovAzimuth(3) = 270.5f;
}

TEST_F(CombinedSetup, SettingsFileSavedAndAppliedToAReorderedNetwork) {
  ChooseSample();
  const CovSettings s = CombinedCovSettings(1, 1);
  ASSERT_EQ(s.units.size(), 2u);
  EXPECT_EQ(s.unitCount, 2);
  const std::string path = Path("setup.cov");
  ASSERT_EQ(SaveCombinedCovFile(path, s), "");

  // Another network order: the units and nets swapped around, the stores
  // back at their start values.
  std::swap(gUnits(2), gUnits(4));
  std::swap(gNets(1), gNets(2));
  SetCombinedStartValues();
  gCombLevelUnit = 1;
  gCombDir = 0;
  gUnitFlags = {};
  gUnitFlags.Redim(5);
  const CovApplyResult r = ApplyCovSettingsBytes(ReadBytes(path));
  EXPECT_TRUE(r.messages.empty()) << r.messages.front();
  EXPECT_TRUE(r.refresh);
  EXPECT_EQ(gCombNet, 2);
  EXPECT_EQ(gCombMobile, 1);
  EXPECT_EQ(gCombLevelUnit, 2);
  EXPECT_EQ(gCombSize, 7);
  EXPECT_FLOAT_EQ(gCombThresholds[2][0], 0.5f);
  EXPECT_FLOAT_EQ(gCombThresholds[1][0], -100.5f);
  EXPECT_EQ(gCovColor, 0xFF0000);
  EXPECT_EQ(gCombDir, 1);
  // "Mast A" is unit 4 now and also unit 5: both take the line.
  for (int16_t u : {4, 5}) {
    EXPECT_EQ(gUnitFlags(u), 3) << u;
    EXPECT_EQ(gUnitCovAntenna(u), "yagi.ant") << u;
    EXPECT_FLOAT_EQ(gUnitCovAzimuth(u), 45) << u;
    EXPECT_FLOAT_EQ(gUnitCovTilt(u), 10) << u;
  }
  EXPECT_EQ(gUnitFlags(3), 1);
  EXPECT_FLOAT_EQ(gUnitCovAzimuth(3), 270.5f);
  EXPECT_EQ(gUnitFlags(2), 0);
}

// The file the user chose is read within its bound: over it (or unreadable)
// nothing is applied and one message names it.
TEST_F(CombinedSetup, ASettingsFileOverItsBoundChangesNothing) {
  ChooseSample();
  const std::string path = Path("setup.cov");
  ASSERT_EQ(SaveCombinedCovFile(path, CombinedCovSettings(1, 1)), "");
  const unsigned long long size = ReadBytes(path).size();
  EXPECT_LE(size, kCovSettingsMaxBytes);
  struct Case {
    std::string file;
    unsigned long long bound;
    std::string failure;  // "" when applied
  } cases[] = {
      {path, size - 1,
       "Bestand te groot: " + path + " (" + std::to_string(size) + " bytes, ten hoogste " + std::to_string(size - 1) +
           " bytes)"},
      {Path("none.cov"), size, "Kan niet lezen van " + Path("none.cov")},
      {path, size, ""},  // last: it applies the file
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    gCombSize = 5;
    gCombDir = 0;
    const CovApplyResult r = ApplyCovSettingsFile(c.file, c.bound);
    EXPECT_EQ(r.readFailure, c.failure);
    if (!c.failure.empty()) {
      EXPECT_TRUE(r.messages.empty());
      EXPECT_FALSE(r.refresh);
      EXPECT_EQ(gCombSize, 5);
      EXPECT_EQ(gCombDir, 0);
    } else {
      EXPECT_TRUE(r.refresh);
      EXPECT_EQ(gCombSize, 7);
      EXPECT_EQ(gCombDir, 1);
    }
  }
}

TEST_F(CombinedSetup, MissingNamesAreReported) {
  ChooseSample();
  const std::string bytes = EncodeCovSettings(CombinedCovSettings(1, 1));

  // Both fixed units renamed: two missing, the rest applied.
  gUnits(2).name = FixedText("Elders", kUnitNameLen);
  gUnits(3).name = FixedText("Ook elders", kUnitNameLen);
  gUnits(5).name = FixedText("Weg", kUnitNameLen);
  gCombSize = 5;
  CovApplyResult r = ApplyCovSettingsBytes(bytes);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "2 stations ontbreken");
  EXPECT_EQ(gCombSize, 7);
  EXPECT_EQ(gCombDir, 1);

  // No mobile of that name: the net is taken, then the reading stops.
  gUnits(1).name = FixedText("Fiets", kUnitNameLen);
  gCombSize = 5;
  gCombNet = 0;
  r = ApplyCovSettingsBytes(bytes);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "Mobiel Mobiel niet gevonden");
  EXPECT_TRUE(r.refresh);
  EXPECT_EQ(gCombNet, 1);
  EXPECT_EQ(gCombSize, 5);

  // No net of that name: nothing taken.
  gNets(1).name = FixedText("West", kNetNameLen);
  gCombNet = 0;
  r = ApplyCovSettingsBytes(bytes);
  ASSERT_EQ(r.messages.size(), 1u);
  EXPECT_EQ(r.messages[0], "Netwerk Noord niet gevonden");
  EXPECT_EQ(gCombNet, 0);
}

TEST_F(CombinedSetup, ForeignOrDamagedFilesChangeNothing) {
  ChooseSample();
  const std::string bytes = EncodeCovSettings(CombinedCovSettings(1, 1));
  SetCombinedStartValues();
  gCombLevelUnit = 1;
  const auto before = gCombThresholds;

  // Not a settings file: silently passed over, the dialog shows the stores.
  CovApplyResult r = ApplyCovSettingsBytes("1223.1223\r\n" + bytes.substr(bytes.find('\n') + 1));
  EXPECT_TRUE(r.messages.empty());
  EXPECT_TRUE(r.refresh);
  EXPECT_EQ(gCombNet, 0);

  // Cut short, or a unit of measure that would index past the thresholds:
  // a message, and every store as it was.
  for (const std::string& damaged :
       {bytes.substr(0, bytes.size() / 2), [&] {
          std::string b = bytes;
          b.replace(b.find("\r\n2\r\n7\r\n"), 8, "\r\n9\r\n7\r\n");
          return b;
        }()}) {
    r = ApplyCovSettingsBytes(damaged);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_FALSE(r.refresh);
    EXPECT_EQ(gCombNet, 0);
    EXPECT_EQ(gCombLevelUnit, 1);
    EXPECT_EQ(gCombThresholds, before);
    EXPECT_EQ(gUnitFlags(2), 3);
  }
}

TEST_F(CombinedSetup, SaveReplacesTheFileWholeOrLeavesItAlone) {
  ChooseSample();
  const std::string path = Path("setup.cov");
  WriteBytes(path, "old contents");
  ASSERT_EQ(SaveCombinedCovFile(path, CombinedCovSettings(1, 1)), "");
  EXPECT_EQ(ReadBytes(path), EncodeCovSettings(CombinedCovSettings(1, 1)));
  int files = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir_)) {
    (void)e;
    ++files;
  }
  EXPECT_EQ(files, 1);  // nothing left beside it
  // A folder that does not exist: a message, no file.
  const std::string bad = Path("missing/setup.cov");
  const std::string error = SaveCombinedCovFile(bad, CombinedCovSettings(1, 1));
  EXPECT_NE(error.find(bad), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(bad));
}

}  // namespace
