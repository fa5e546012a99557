// The legend box drawn into a canvas in memory: its labels, columns, corner
// and swatch colours, checked on the pixels.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/text.h"
#include "draw/constants.h"
#include "draw/imagecanvas.h"
#include "gui_env.h"
#include "network/model.h"
#include "render/legend.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace {

using forms::RGB;

struct Legend : ::testing::Test {
  forms::ImageCanvas canvas{600, 400};
  float bri = 70;
  void SetUp() override {
    canvas.SetScaleMode(forms::vbPixels);
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gCharset = 0;
    gElevColors = render::DefaultElevationColors();
    for (int i = 0; i < 11; ++i) gElevSteps[i] = static_cast<int16_t>(100 * i);
    gElevLayered = 1;
    gSignalColors = render::DefaultElevationColors();
    gSignalColors[11] = RGB(255, 50, 90);
    gRainbowCount = 12;
    for (int i = 0; i < 11; ++i) gRainbowLevels[i] = -120.0f + 5.0f * i;
    gStyle.thresholdMode = 1;
    gStratLegend = 1;
    gStratLegendCov = 1;
    gColorMode = 0;
    gLastLegendKind = 0;
    gLinkThresholds = {175, 181, 129};
    gMap = MapRecord{};
  }
  int32_t At(int x, int y) const { return canvas.CanvasSurface().GetPixel(x, y); }
  render::LegendBox Draw(int kind) {
    gColorMode = static_cast<int16_t>(kind);
    return render::DrawLegendOn(canvas, bri);
  }
};

TEST_F(Legend, ElevationLegendWithTheDefaultPalette) {
  const std::vector<std::string> labels = render::LegendLabels(0);
  ASSERT_EQ(labels.size(), 12u);
  EXPECT_EQ(labels[0], "<");
  EXPECT_EQ(labels[1], "0");
  EXPECT_EQ(labels[11], "1000");
  const render::LegendBox b = Draw(0);
  EXPECT_EQ(b.columns, 12);
  EXPECT_EQ(b.x0, 3);
  EXPECT_EQ(b.y0, 3);
  // Border black, inside the grey fill.
  EXPECT_EQ(At(3, 3), forms::vbBlack);
  EXPECT_EQ(At(3 + 12 * b.columnWidth + 3, 3 + 3 * b.rowHeight), forms::vbBlack);
  EXPECT_EQ(At(4, 3 + b.rowHeight + 1), RGB(200, 200, 200));
  // The first swatch reaches full sea blue at its right edge, dark at its left.
  const int top = 3 + 2 * b.rowHeight + 1;
  const int w = b.columnWidth;
  EXPECT_EQ(render::LegendSwatchColor(0, 0, w, w, bri), RGB(90, 150, 205));
  EXPECT_EQ(At(3 + w - 1, top), render::LegendSwatchColor(0, 0, w - 1, w, bri));
  EXPECT_EQ(At(3 + w, top), forms::vbBlack);  // the swatch's outline
  EXPECT_EQ(At(3 + 4, top), render::LegendSwatchColor(0, 0, 4, b.columnWidth, bri));
  EXPECT_NE(At(3 + 4, top), RGB(90, 150, 205));
  EXPECT_EQ(gColorMode, 0);
  EXPECT_EQ(gLastLegendKind, 1);
}

TEST_F(Legend, BottomRightCornerLiesThreePixelsFromTheEdges) {
  gStratLegend = 4;
  const render::LegendBox b = Draw(0);
  EXPECT_EQ(b.x0 + b.columns * b.columnWidth + 3, 600 - 3);
  EXPECT_EQ(b.y0 + 3 * b.rowHeight, 400 - 3);
  EXPECT_EQ(At(597, 397), forms::vbBlack);
  EXPECT_EQ(At(598, 397), forms::vbWhite);
}

TEST_F(Legend, UnknownPositionMeansTopLeft) {
  gStratLegendCov = 0;
  const render::LegendBox b = Draw(1);
  EXPECT_EQ(b.x0, 3);
  EXPECT_EQ(b.y0, 3);
}

TEST_F(Legend, BlendedElevationSwatchRunsIntoTheNextColour) {
  gElevLayered = 0;
  bri = 0;
  gMap.bri = 70;  // f = 1
  const render::LegendBox b = Draw(0);
  EXPECT_FLOAT_EQ(bri, 70);  // taken from the map
  const int w = b.columnWidth;
  EXPECT_EQ(render::LegendSwatchColor(0, 1, 3, w, bri), gElevColors[1]);
  EXPECT_EQ(render::LegendSwatchColor(0, 1, w, w, bri), gElevColors[2]);
  EXPECT_EQ(render::LegendSwatchColor(0, 11, w, w, bri), gElevColors[11]);
  // Dark maps darken the legend, down to 40 %.
  EXPECT_EQ(render::LegendSwatchColor(0, 0, 3, w, 10), RGB(36, 60, 82));
}

TEST_F(Legend, SignalLegendWithThreeColours) {
  gRainbowCount = 3;
  const std::vector<std::string> labels = render::LegendLabels(1);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[1], "-120");
  EXPECT_EQ(labels[2], "-70");
  EXPECT_EQ(render::LegendTitle(1), "Signaal (dBm)");
  const render::LegendBox b = Draw(1);
  EXPECT_EQ(b.columns, 3);
  // Entry 0 has no swatch: its cell stays grey.
  EXPECT_EQ(At(3 + b.columnWidth / 2, 3 + 2 * b.rowHeight + 2), RGB(200, 200, 200));
}

TEST_F(Legend, WhiteSignalColourTakesNoColumn) {
  const render::LegendBox all = Draw(1);
  gSignalColors[4] = RGB(255, 255, 255);
  canvas.Cls();
  const render::LegendBox less = Draw(1);
  EXPECT_EQ(less.columns, all.columns - 1);
  EXPECT_FALSE(render::LegendEntryShown(1, 4));
  // Column 4 now shows colour 5.
  const int w = less.columnWidth;
  EXPECT_EQ(At(3 + 5 * w - 1, 3 + 2 * less.rowHeight + 1), render::LegendSwatchColor(1, 5, w - 1, w, bri));
  EXPECT_EQ(render::LegendSwatchColor(1, 5, w, w, bri), gSignalColors[5]);
}

TEST_F(Legend, SignalLevelsAndUnits) {
  gStyle.thresholdMode = 2;
  gMicroVoltText = "uV";
  for (int i = 0; i < 11; ++i) gRainbowLevels[i] = 0.1f * i;
  const std::vector<std::string> labels = render::LegendLabels(2);
  EXPECT_EQ(labels[1], "0");
  EXPECT_EQ(labels[2], ".1");
  EXPECT_EQ(labels[11], "1");
  EXPECT_EQ(render::LegendTitle(1), "Signaal (uV)");
  EXPECT_EQ(render::LegendTitle(2), "dekking (%)");
  gStyle.thresholdMode = 0;
  EXPECT_EQ(render::LegendTitle(1), "Signaal (S-Unit)");
}

TEST_F(Legend, LinkLegendHasAnEmptyMiddleAndAYellowRamp) {
  const std::vector<std::string> labels = render::LegendLabels(3);
  ASSERT_EQ(labels.size(), 3u);
  EXPECT_EQ(labels[0], "<-3");
  EXPECT_EQ(labels[1], "");
  EXPECT_EQ(labels[2], ">=3");
  const render::LegendBox b = Draw(3);
  EXPECT_EQ(b.columns, 3);
  const int top = 3 + 2 * b.rowHeight + 1;
  const int w = b.columnWidth;
  EXPECT_EQ(render::LegendSwatchColor(3, 1, w, w, bri), RGB(255, 255, 0));
  EXPECT_EQ(render::LegendSwatchColor(3, 2, w, w, bri), RGB(0, 233, 0));
  EXPECT_EQ(render::LegendSwatchColor(3, 1, 3, w, bri), forms::vbBlack);  // the ramp starts black
  const int32_t yellowish = At(3 + 2 * w - 1, top);
  EXPECT_EQ(yellowish, render::LegendSwatchColor(3, 1, w - 1, w, bri));
  EXPECT_EQ(yellowish & 0xFF, (yellowish >> 8) & 0xFF);  // red = green, no blue
  EXPECT_EQ(yellowish >> 16, 0);
  EXPECT_EQ(gLastLegendKind, 4);
  EXPECT_EQ(gColorMode, 0);
}

}  // namespace
