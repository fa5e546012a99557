// The map rendering through the calculation library: the palette split, a
// small grid drawn into a bitmap north up, the stopped drawing and the
// missing library, and the order of the object passes.
#include <gtest/gtest.h>

#include <unistd.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>

#include "core/calcbind.h"
#include "draw/constants.h"
#include "gui_env.h"
#include "render/mapdraw.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

using forms::RGB;

// Progress callback returning 0, which the stopped-drawing test registers so drawing ends at its
// first progress report; GoOn returns 1 to let it continue.
int32_t StopAtOnce(int32_t) { return 0; }
int32_t GoOn(int32_t) { return 1; }

// Each test gets its own temporary directory, the calculation library path set in the environment,
// a fresh binding, and a 6 x 4 grid whose rows rise by 300 m from 50 m.
struct MapRendering : ::testing::Test {
  fs::path dir = fs::temp_directory_path() / ("render_mapdraw_" + std::to_string(::getpid()));
  std::string bmp;
  void SetUp() override {
    fs::create_directories(dir);
    bmp = (dir / "map.bmp").string();
    ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    // The reset must come after setenv so the next binding reads the new path; TearDown resets
    // again so later tests do not inherit this binding.
    ksvcalc::ResetCalcBinding();
    ksvcalc::RegisterProgressCallback(&GoOn);
    gElevGrid.Redim(6, 4);
    for (int r = 0; r < 4; ++r)
      for (int c = 0; c < 6; ++c) gElevGrid(c, r) = static_cast<int16_t>(r * 300 + 50);
    gMap = MapRecord{};
    gMap.Mapmode = 5;
    gMap.bri = 70;
    gMap.minx = 0;
    gMap.maxx = 1000;
    gElevColors = render::DefaultElevationColors();
    // Band limits 0, 100, ... 1000 m in eleven steps; layered colouring is on and contour lines
    // off.
    for (int i = 0; i < 11; ++i) gElevSteps[i] = static_cast<int16_t>(100 * i);
    gElevLayered = 1;
    gContourStep = 0;
  }
  void TearDown() override {
    fs::remove_all(dir);
    ksvcalc::ResetCalcBinding();
  }
};

// Index 11 is the last entry, so the split covers the whole twelve-entry palette.
TEST(SplitPalette, TakesRedGreenAndBlueBytes) {
  std::array<int32_t, 12> colours{};
  colours[3] = RGB(1, 2, 3);
  colours[11] = RGB(255, 128, 7);
  const render::PaletteComponents p = render::SplitPalette(colours);
  EXPECT_EQ(p.red[3], 1);
  EXPECT_EQ(p.green[3], 2);
  EXPECT_EQ(p.blue[3], 3);
  EXPECT_EQ(p.red[11], 255);
  EXPECT_EQ(p.green[11], 128);
  EXPECT_EQ(p.blue[11], 7);
}

TEST_F(MapRendering, DrawsOnePixelPerCellNorthUp) {
  ASSERT_EQ(render::RenderMapBitmap(bmp), render::MapRender::Drawn);
  QImage img(QString::fromStdString(bmp));
  ASSERT_EQ(img.width(), 6);
  ASSERT_EQ(img.height(), 4);
  // Row 3 (north, 950 m) on top is in band 10, row 0 (50 m) at the bottom in band 0.
  const QRgb top = img.pixel(2, 0), bottom = img.pixel(2, 3);
  EXPECT_GT(qRed(top), qBlue(top));
  EXPECT_GT(qBlue(bottom), qRed(bottom));
}

TEST_F(MapRendering, StoppedDrawingLeavesNoFile) {
  ksvcalc::RegisterProgressCallback(&StopAtOnce);
  gElevGrid.Redim(300, 300);
  EXPECT_EQ(render::RenderMapBitmap(bmp), render::MapRender::NoFile);
  EXPECT_FALSE(fs::exists(bmp));
}

TEST_F(MapRendering, MissingLibraryIsAFailure) {
  ::setenv("KSV_CALC_LIB", (dir / "no-library.so").c_str(), 1);
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(render::RenderMapBitmap(bmp), render::MapRender::Failed);
}

// Twenty passes, two per leading digit 0 to 9: the filled pattern F<d>*.plt with mode 1, then the
// line pattern L<d>*.plt with mode 0.
TEST(ObjectPasses, FilledThenLinesPerDigit) {
  const std::vector<render::ObjectPass> p = render::MapObjectPasses();
  ASSERT_EQ(p.size(), 20u);
  EXPECT_EQ(p[0].pattern, "F0*.plt");
  EXPECT_EQ(p[0].mode, 1);
  EXPECT_EQ(p[1].pattern, "L0*.plt");
  EXPECT_EQ(p[1].mode, 0);
  EXPECT_EQ(p[19].pattern, "L9*.plt");
}

}  // namespace
