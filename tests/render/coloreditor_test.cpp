// What the colour editor opens with in each mode, the thresholds of its scale
// choices and signal counts, what OK stores in each mode, the colour file
// "Bewaar" writes from it, and where its file dialogs start.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/globals.h"
#include "draw/constants.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/vbnum.h"
#include "render/coloreditor.h"
#include "render/palette.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using forms::RGB;
using render::StepTexts;

// Colour i of a list is RGB(base + i, 2 * i, 255 - i), so the lists of different tests can be told
// apart by their base.
std::array<int32_t, 12> Colours(int base) {
  std::array<int32_t, 12> c{};
  for (int i = 0; i < 12; ++i) c[i] = RGB(base + i, 2 * i, 255 - i);
  return c;
}

// Fills the slots in order from 0; slots past the list keep their default text.
StepTexts Texts(std::initializer_list<const char*> items) {
  StepTexts t;
  int i = 0;
  for (const char* s : items) t[i++] = s;
  return t;
}

// Before each test the separator is pinned to '.' and every global the editor reads is set to a
// known value; TearDown restores the separator. Reset is static so that a test looping over modes
// can reset the globals between rounds.
struct ColourEditor : ::testing::Test {
  void SetUp() override {
    separator = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    Reset();
  }
  static void Reset() {
    gElevColors = Colours(10);
    // The thresholds are 50i - 5: -5, 45, …, 495. Index 3 is 145, 4 is 195 and 5 is 245, the
    // values the OK tests expect to be kept.
    for (int i = 0; i <= 10; ++i) gElevSteps[i] = static_cast<int16_t>(50 * i - 5);
    gElevColorRelative = 1;
    gElevLayered = 0;
    gSignalColors = Colours(100);
    // Eleven levels from -110 to -80 in steps of 3.
    gRainbowLevels = {-110, -107, -104, -101, -98, -95, -92, -89, -86, -83, -80};
    gRainbowCount = 12;
    gStratLegend = 1;
    gStratLegendCov = 2;
    gStyle.thresholdMode = 1;
    gColorFile = "/data/hoogte.dat";
    gColorFile2 = "/data/signaal.dat";
  }
  void TearDown() override { vb::SetDecimalSeparator(separator); }
  char separator = '.';
};

TEST_F(ColourEditor, ElevationModeOpensWithThePaletteAsItIs) {
  const render::ColorEditorValues v = render::ColorEditorOpening(0);
  EXPECT_EQ(v.colors, Colours(10));
  EXPECT_EQ(v.steps[0], "-5");
  EXPECT_EQ(v.steps[10], "495");
  EXPECT_EQ(v.columnTitle, "Hoogte (m)");
  EXPECT_EQ(v.scale, 1);
  EXPECT_EQ(v.count, 0);
  EXPECT_EQ(v.file, "/data/hoogte.dat");
  EXPECT_TRUE(v.legendShown);
  EXPECT_EQ(v.legendCorner, 1);
  // A scale left at -1 by a failed load selects no choice.
  gElevColorRelative = -1;
  EXPECT_EQ(render::ColorEditorOpening(0).scale, -1);
}

// Mode 0 takes its legend setting from gStratLegend and the other modes from gStratLegendCov. A
// setting of 0 or below shows the legend hidden at corner 1. Settings 1 to 4 show that corner, and
// a setting above 4 (9) shows corner 4.
TEST_F(ColourEditor, LegendPositionOfEachKind) {
  struct Case {
    int16_t mode;
    int16_t setting;
    bool shown;
    int16_t corner;
  };
  const Case cases[] = {{0, 0, false, 1}, {0, 3, true, 3}, {0, 9, true, 4}, {1, -2, false, 1},
                        {1, 4, true, 4},  {2, 2, true, 2}, {3, 0, false, 1}, {3, 3, true, 3}};
  for (const Case& c : cases) {
    gStratLegend = c.mode == 0 ? c.setting : int16_t{1};
    gStratLegendCov = c.mode == 0 ? int16_t{2} : c.setting;
    const render::ColorEditorValues v = render::ColorEditorOpening(c.mode);
    EXPECT_EQ(v.legendShown, c.shown) << c.mode << " " << c.setting;
    EXPECT_EQ(v.legendCorner, c.corner) << c.mode << " " << c.setting;
  }
}

TEST_F(ColourEditor, SignalModesShowTheLevels) {
  gRainbowCount = 5;
  const render::ColorEditorValues one = render::ColorEditorOpening(1);
  EXPECT_EQ(one.colors, Colours(100));
  EXPECT_EQ(one.columnTitle, "Signaal");
  EXPECT_EQ(one.count, 5);
  EXPECT_EQ(one.file, "/data/signaal.dat");
  // Five colours: thresholds 0 and 3 are the lowest and the highest level.
  EXPECT_EQ(one.steps[0], "-110");
  // With five colours there are four thresholds spread evenly from -110 to -80, so threshold 1 is
  // -110 + 30 / 3 = -100.
  EXPECT_EQ(one.steps[1], "-100");
  EXPECT_EQ(one.steps[3], "-80");
  EXPECT_EQ(one.legendCorner, 2);

  const render::ColorEditorValues two = render::ColorEditorOpening(2);
  EXPECT_EQ(two.columnTitle, "%");
  EXPECT_EQ(two.count, 0);
  // Mode 2 shows the stored levels as they are, so threshold 1 is -107.
  EXPECT_EQ(two.steps[1], "-107");
  // A count outside 3..12 is shown as the nearest one.
  gRainbowCount = 0;
  EXPECT_EQ(render::ColorEditorOpening(1).count, 3);
  gRainbowCount = 40;
  EXPECT_EQ(render::ColorEditorOpening(1).count, 12);
}

// Under threshold mode 1 a level is shown with one decimal, halves to even (1.25 → 1.2). Under
// mode 2 it is shown with three decimals (0.12345 → 0.123, 2.35 stays 2,35). The separator ',' is
// used throughout.
TEST_F(ColourEditor, LevelsAreRoundedByTheThresholdUnit) {
  gRainbowLevels = {0.12345f, 1.25f, 2.35f, 0, 0, 0, 0, 0, 0, 0, 10};
  vb::SetDecimalSeparator(',');
  StepTexts t = render::RainbowLevelTexts();
  EXPECT_EQ(t[0], "0,1");
  EXPECT_EQ(t[1], "1,2");  // half to even
  gStyle.thresholdMode = 2;  // microvolt
  t = render::RainbowLevelTexts();
  EXPECT_EQ(t[0], "0,123");
  EXPECT_EQ(t[2], "2,35");
  // The count change always takes 3 decimals: 0.12345 + 9.87655 / 7 * i.
  t = render::SignalStepTexts(9);
  EXPECT_EQ(t[0], "0,123");
  // With nine colours there are eight thresholds. Threshold 1 is 0.12345 + 9.87655 / 7 = 1.53439,
  // shown as 1,534, and threshold 7 is the top level 10.
  EXPECT_EQ(t[1], "1,534");
  EXPECT_EQ(t[7], "10");
}

TEST_F(ColourEditor, ScaleChoicesFillTheirThresholds) {
  // Eleven thresholds are spread evenly from the low bound to the high bound. Choice 1 writes 1 at
  // the first threshold where choice 0 writes 0.
  EXPECT_EQ(render::ScaleStepTexts(0, 0, 1000),
            Texts({"0", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}));
  EXPECT_EQ(render::ScaleStepTexts(1, 0, 1000),
            Texts({"1", "100", "200", "300", "400", "500", "600", "700", "800", "900", "1000"}));
  // Halves go to the even whole number.
  const StepTexts t = render::ScaleStepTexts(0, 0, 25);
  EXPECT_EQ(t[1], "2");
  EXPECT_EQ(t[3], "8");
  EXPECT_EQ(render::ScaleStepTexts(0, -40, -40)[7], "-40");
}

render::ColorEditorChoice Choice() {
  render::ColorEditorChoice c;
  c.scale = 0;
  c.layered = true;
  c.legendShown = true;
  c.legendCorner = 4;
  c.colors = Colours(200);
  // The texts mix whole numbers, two halves, a non-number, empty text and 40000, which is beyond
  // 16 bits.
  c.steps = Texts({"1", "2.4", "2.5", "x", "", "40000", "-7", "8", "9", "10", "11"});
  c.count = 7;
  return c;
}

// Mode 0 stores the scale, the layered flag as 1, the legend corner in gStratLegend, the colours
// and the thresholds. Each threshold goes through the locale parse and the Int16 conversion, and
// keeps its old value when either fails. The signal colours and the count are left alone.
TEST_F(ColourEditor, OkInElevationModeStoresThePaletteAndItsLegend) {
  render::ApplyColorEditor(0, Choice());
  EXPECT_EQ(gElevColorRelative, 0);
  EXPECT_EQ(gElevLayered, 1);
  EXPECT_EQ(gStratLegend, 4);
  EXPECT_EQ(gStratLegendCov, 2);
  EXPECT_EQ(gElevColors, Colours(200));
  EXPECT_EQ(gElevSteps[1], 2);
  EXPECT_EQ(gElevSteps[2], 2);   // half to even
  EXPECT_EQ(gElevSteps[3], 145);  // no number: kept
  EXPECT_EQ(gElevSteps[4], 195);
  EXPECT_EQ(gElevSteps[5], 245);  // beyond 16 bits: kept
  EXPECT_EQ(gElevSteps[6], -7);
  EXPECT_EQ(gSignalColors, Colours(100));
  EXPECT_EQ(gRainbowCount, 12);
}

// Modes 1 to 3 store the legend corner in gStratLegendCov. Modes 1 and 2 take the colours into
// gSignalColors, and mode 3 does not.
TEST_F(ColourEditor, OkInOtherModesLeavesTheElevationPalette) {
  for (int16_t mode : {1, 2, 3}) {
    Reset();
    render::ApplyColorEditor(mode, Choice());
    EXPECT_EQ(gElevColors, Colours(10)) << mode;
    EXPECT_EQ(gElevSteps[3], 145) << mode;
    EXPECT_EQ(gElevColorRelative, 1) << mode;
    EXPECT_EQ(gStratLegend, 1) << mode;
    EXPECT_EQ(gStratLegendCov, 4) << mode;
    EXPECT_EQ(gSignalColors, mode == 3 ? Colours(100) : Colours(200)) << mode;
    // Only the colour list of mode 1 gives a count.
    EXPECT_EQ(gRainbowCount, mode == 1 ? 7 : 12) << mode;
  }
}

// A hidden legend stores 0 in whichever setting the mode uses.
TEST_F(ColourEditor, LegendOffStoresPositionZero) {
  render::ColorEditorChoice c = Choice();
  c.legendShown = false;
  render::ApplyColorEditor(3, c);
  EXPECT_EQ(gStratLegendCov, 0);
  render::ApplyColorEditor(0, c);
  EXPECT_EQ(gStratLegend, 0);
}

// The thresholds are parsed with the current separator, so "12,5" becomes 12.5, and fractions are
// kept as doubles. The legend entry is the corner, or 0 when the legend is hidden.
TEST_F(ColourEditor, SavedFileHoldsWhatTheEditorShows) {
  vb::SetDecimalSeparator(',');
  render::ColorEditorChoice c = Choice();
  c.steps = Texts({"1", "12,5", "-3", "4", "5", "6", "7", "8", "9", "10", "1000"});
  c.scale = 1;
  const render::ColorEditorFile f = render::ColorEditorFileContent(c);
  EXPECT_EQ(f.error, "");
  EXPECT_EQ(f.content.scale, 1);
  EXPECT_EQ(f.content.layered, 1);
  EXPECT_DOUBLE_EQ(f.content.steps[1], 12.5);
  EXPECT_DOUBLE_EQ(f.content.steps[10], 1000);
  EXPECT_EQ(f.content.colors, Colours(200));
  EXPECT_EQ(f.content.legend, 4);
  c.legendShown = false;
  EXPECT_EQ(render::ColorEditorFileContent(c).content.legend, 0);
}

TEST_F(ColourEditor, ThresholdThatIsNoNumberIsNotSaved) {
  // Under ',' an empty text, letters or "1.5" at any single threshold give an error instead of
  // file content.
  for (const char* text : {"", "abc", "1.5"}) {  // "." is no decimal point here
    vb::SetDecimalSeparator(',');
    render::ColorEditorChoice c = Choice();
    c.steps = Texts({"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11"});
    c.steps[6] = text;
    const render::ColorEditorFile f = render::ColorEditorFileContent(c);
    EXPECT_NE(f.error, "") << text;
  }
}

TEST_F(ColourEditor, FileDialogsStartFromTheFileOfTheMode) {
  // A folder per process keeps parallel test runs from sharing files.
  const fs::path dir = fs::temp_directory_path() / ("render_coloreditor_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const std::string file = (dir / "eigen.dat").string();
  WriteBytes(file, "Color File\r\n");
  gColorFile = file;
  appdirs::SetProgramFolder(dir.string());
  // Opening starts at the mode's file when it exists, and otherwise at "*.dat" in the program
  // folder. Saving starts at the mode's file name even when that file is missing.
  EXPECT_EQ(render::ColorEditorOpenStart(0), file);
  EXPECT_EQ(render::ColorEditorOpenStart(1), (dir / "*.dat").string());  // signaal.dat is missing
  EXPECT_EQ(render::ColorEditorSaveStart(0), file);
  EXPECT_EQ(render::ColorEditorSaveStart(2), "/data/signaal.dat");
  // The program folder is global state, so it is cleared before the folder is removed.
  appdirs::SetProgramFolder("");
  fs::remove_all(dir);
}

}  // namespace
