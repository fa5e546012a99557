// The elevation palette: its defaults, the first fill from the colour file,
// and the thresholds that follow the map's colour range.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>

#include "core/globals.h"
#include "draw/constants.h"
#include "render/colorfile.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "test_files.h"

namespace fs = std::filesystem;

namespace {

using forms::RGB;

// Each test starts from an empty palette, zeroed thresholds and flags, and a fresh map record, so
// BuildElevationPalette always takes its first-fill path unless a test fills the colours itself;
// the folder name carries the process id so two runs at once use different folders.
struct PaletteState : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("render_palette_" + std::to_string(::getpid()));
  void SetUp() override {
    fs::create_directories(dir);
    gElevColors = {};
    gElevSteps = {};
    gElevColorRelative = 0;
    gElevLayered = 0;
    // The colour file named here is never written, so a test that does not point gColorFile at a
    // real file builds without one.
    gColorFile = (dir / "none.dat").string();
    gMap = MapRecord{};
  }
  void TearDown() override { fs::remove_all(dir); }
};

TEST(DefaultPalette, MatchesTheTableOfColours) {
  const std::array<int32_t, 12> want = {
      RGB(90, 150, 205),  RGB(100, 100, 255), RGB(100, 220, 255), RGB(100, 255, 255),
      RGB(100, 255, 192), RGB(100, 255, 100), RGB(100, 255, 100), RGB(192, 255, 100),
      RGB(255, 255, 100), RGB(255, 220, 100), RGB(255, 100, 100), RGB(255, 255, 255)};
  EXPECT_EQ(render::DefaultElevationColors(), want);
}

// With no colour file the twelve default colours are used and gElevColorRelative is cleared;
// threshold i then lies i tenths of the way from minx to maxx, so 0..1000 gives 0, 100, ..., 1000.
TEST_F(PaletteState, WithoutAColourFileTheDefaultsFollowTheColourRange) {
  gElevColorRelative = 1;
  gMap.minx = 0;
  gMap.maxx = 1000;
  render::BuildElevationPalette();
  EXPECT_EQ(gElevColors, render::DefaultElevationColors());
  EXPECT_EQ(gElevColorRelative, 0);
  for (int i = 0; i <= 10; ++i) EXPECT_EQ(gElevSteps[i], 100 * i) << i;
}

// The file's colours replace the palette and its settings set gElevColorRelative to 1; with that
// flag the file's thresholds of 50 per step are kept rather than respread over 0..1000.
TEST_F(PaletteState, FirstMapLoadsTheElevationColourFile) {
  render::ColorFileContent c;
  c.scale = 1;
  c.layered = 1;
  for (int i = 0; i < 11; ++i) c.steps[i] = 50 * i;
  for (int i = 0; i < 12; ++i) c.colors[i] = RGB(i, 2 * i, 3 * i + 1);
  const std::string path = (dir / "colors.dat").string();
  WriteBytes(path, render::EncodeColorFile(c));
  gColorFile = path;
  gMap.minx = 0;
  gMap.maxx = 1000;
  render::BuildElevationPalette();
  EXPECT_EQ(gElevColors[10], RGB(10, 20, 31));
  EXPECT_EQ(gElevColorRelative, 1);
  EXPECT_EQ(gElevSteps[10], 500);  // absolute: the file's heights stay
}

// Colour 10 being black is the test for an unfilled palette, so all twelve entries are replaced
// even though the others are set.
TEST_F(PaletteState, ABlackColourTenCountsAsNotFilled) {
  gElevColors.fill(RGB(1, 1, 1));
  gElevColors[10] = 0;
  render::BuildElevationPalette();
  EXPECT_EQ(gElevColors, render::DefaultElevationColors());
}

// The colours stay, but the thresholds still follow the range: 100..200 puts threshold 5 at 100 +
// 5 * 10 = 150.
TEST_F(PaletteState, AFilledPaletteIsKept) {
  gElevColors.fill(RGB(1, 2, 3));
  gMap.minx = 100;
  gMap.maxx = 200;
  render::BuildElevationPalette();
  EXPECT_EQ(gElevColors[0], RGB(1, 2, 3));
  EXPECT_EQ(gElevSteps[5], 150);
}

// Equal minx and maxx leave every threshold as it was; for 0..40000 threshold i would be 4000 * i,
// so 8 becomes 32000 while 9 (36000) and 10 (40000) exceed 32767 and keep their old 7.
TEST_F(PaletteState, ThresholdsStayWhenTheRangeIsEmptyOrTooWide) {
  gElevColors.fill(RGB(1, 2, 3));
  gElevSteps.fill(7);
  gMap.minx = gMap.maxx = 300;
  render::BuildElevationPalette();
  for (int16_t s : gElevSteps) EXPECT_EQ(s, 7);
  gMap.minx = 0;
  gMap.maxx = 40000;  // beyond 16 bits from threshold 9 on
  render::BuildElevationPalette();
  EXPECT_EQ(gElevSteps[8], 32000);
  EXPECT_EQ(gElevSteps[9], 7);
  EXPECT_EQ(gElevSteps[10], 7);
}

TEST_F(PaletteState, AbsoluteScaleKeepsTheThresholds) {
  gElevColors.fill(RGB(1, 2, 3));
  gElevSteps.fill(7);
  gElevColorRelative = 1;
  gMap.minx = 0;
  gMap.maxx = 1000;
  render::BuildElevationPalette();
  EXPECT_EQ(gElevSteps[10], 7);
}

// A range of 25 gives 2.5 per step: threshold 1 (2.5) rounds down to 2 and threshold 3 (7.5)
// rounds up to 8, both to the even neighbour.
TEST_F(PaletteState, ThresholdsRoundHalfToEven) {
  gElevColors.fill(RGB(1, 2, 3));
  gMap.minx = 0;
  gMap.maxx = 25;  // 2.5, 5, 7.5, ...
  render::BuildElevationPalette();
  EXPECT_EQ(gElevSteps[1], 2);
  EXPECT_EQ(gElevSteps[3], 8);
}

}  // namespace
