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
#include "terrain/landcover.h"

namespace {

using forms::RGB;

// Each test starts from a 600 x 400 canvas in pixel units and the same legend globals, so the
// positions and colours expected below follow from these values. bri is passed to DrawLegendOn,
// which can change it: with bri at 0 the blended test reads back the map's 70.
struct Legend : ::testing::Test {
  forms::ImageCanvas canvas{600, 400};
  float bri = 70;
  void SetUp() override {
    canvas.SetScaleMode(forms::vbPixels);
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gCharset = 0;
    gElevColors = render::DefaultElevationColors();
    // Steps of 0, 100, … 1000 give the labels "0" to "1000"; with the leading "<" that makes the
    // 12 labels and 12 columns of the elevation legend.
    for (int i = 0; i < 11; ++i) gElevSteps[i] = static_cast<int16_t>(100 * i);
    gElevLayered = 1;
    gSignalColors = render::DefaultElevationColors();
    gSignalColors[11] = RGB(255, 50, 90);
    gRainbowCount = 12;
    // Levels run from -120 up to -70 in steps of 5; with three colours the labels show the first
    // and the last of them.
    for (int i = 0; i < 11; ++i) gRainbowLevels[i] = -120.0f + 5.0f * i;
    gStyle.thresholdMode = 1;
    gStratLegend = 1;
    gStratLegendCov = 1;
    gColorMode = 0;
    // Reset so each test can check what drawing leaves here: kind 0 leaves 1 and kind 3 leaves 4.
    gLastLegendKind = 0;
    gLinkThresholds = {175, 181, 129};
    gMap = MapRecord{};
  }
  int32_t At(int x, int y) const { return canvas.CanvasSurface().GetPixel(x, y); }
  // DrawLegendOn takes the legend kind from gColorMode rather than from an argument, so it is set
  // here. The tests then check that it reads 0 again after drawing.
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
  // gStratLegend 1 puts the box in the top-left corner, 3 pixels in from both edges.
  EXPECT_EQ(b.x0, 3);
  EXPECT_EQ(b.y0, 3);
  // Border black, inside the grey fill.
  EXPECT_EQ(At(3, 3), forms::vbBlack);
  // The right border lies 3 pixels past the last column and the bottom border 3 rows down. With 12
  // columns starting at x 3, that is x = 3 + 12·columnWidth + 3.
  EXPECT_EQ(At(3 + 12 * b.columnWidth + 3, 3 + 3 * b.rowHeight), forms::vbBlack);
  EXPECT_EQ(At(4, 3 + b.rowHeight + 1), RGB(200, 200, 200));
  // The first swatch reaches full sea blue at its right edge, dark at its left.
  const int top = 3 + 2 * b.rowHeight + 1;
  const int w = b.columnWidth;
  // The arguments are kind, entry, x within the column and column width. At x = w the ramp reaches
  // the entry's full colour. Pixel w − 1 is the last one painted, because pixel w is the outline.
  EXPECT_EQ(render::LegendSwatchColor(0, 0, w, w, bri), RGB(90, 150, 205));
  EXPECT_EQ(At(3 + w - 1, top), render::LegendSwatchColor(0, 0, w - 1, w, bri));
  EXPECT_EQ(At(3 + w, top), forms::vbBlack);  // the swatch's outline
  EXPECT_EQ(At(3 + 4, top), render::LegendSwatchColor(0, 0, 4, b.columnWidth, bri));
  EXPECT_NE(At(3 + 4, top), RGB(90, 150, 205));
  EXPECT_EQ(gColorMode, 0);
  EXPECT_EQ(gLastLegendKind, 1);
}

// With gStratLegend 4 the box goes to the bottom-right corner. The right border falls at 600 − 3 =
// 597 and the bottom at 400 − 3 = 397, and the pixel past it stays white.
TEST_F(Legend, BottomRightCornerLiesThreePixelsFromTheEdges) {
  gStratLegend = 4;
  const render::LegendBox b = Draw(0);
  EXPECT_EQ(b.x0 + b.columns * b.columnWidth + 3, 600 - 3);
  EXPECT_EQ(b.y0 + 3 * b.rowHeight, 400 - 3);
  EXPECT_EQ(At(597, 397), forms::vbBlack);
  EXPECT_EQ(At(598, 397), forms::vbWhite);
}

// The signal legend (kind 1) takes its corner from gStratLegendCov. A value of 0 selects no corner
// and falls back to top left.
TEST_F(Legend, UnknownPositionMeansTopLeft) {
  gStratLegendCov = 0;
  const render::LegendBox b = Draw(1);
  EXPECT_EQ(b.x0, 3);
  EXPECT_EQ(b.y0, 3);
}

// With gElevLayered 0 each swatch blends from its own colour at x 3 into the next entry's colour
// at x = w. The last entry has no next one, so it ends on its own colour.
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

// With gRainbowCount 3 only three entries remain: the "<"-style first, plus -120 and -70 from the
// first and last levels.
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

// The first drawing gives the column count with every colour shown. Making colour 4 white must
// then remove exactly one column.
TEST_F(Legend, WhiteSignalColourTakesNoColumn) {
  const render::LegendBox all = Draw(1);
  gSignalColors[4] = RGB(255, 255, 255);
  // Cls clears the canvas so the second drawing is not read over the first.
  canvas.Cls();
  const render::LegendBox less = Draw(1);
  EXPECT_EQ(less.columns, all.columns - 1);
  EXPECT_FALSE(render::LegendEntryShown(1, 4));
  // Column 4 now shows colour 5.
  const int w = less.columnWidth;
  // 3 + 5·w − 1 is the last pixel of the fifth column. With colour 4 dropped, that column carries
  // entry 5's ramp.
  EXPECT_EQ(At(3 + 5 * w - 1, 3 + 2 * less.rowHeight + 1), render::LegendSwatchColor(1, 5, w - 1, w, bri));
  EXPECT_EQ(render::LegendSwatchColor(1, 5, w, w, bri), gSignalColors[5]);
}

// thresholdMode 2 switches the signal units to microvolts. The labels drop the leading zero
// (".1"), and whole values show no decimals ("0", "1").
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

// Kind 3 has three columns. Entry 1 ramps from black at x 3 to yellow at x = w, entry 2 is green,
// and label 1 stays empty.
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
  // The colour value holds red in the low byte, green in the next and blue above them. Equal low
  // bytes and nothing from bit 16 up therefore mean a shade of yellow.
  EXPECT_EQ(yellowish & 0xFF, (yellowish >> 8) & 0xFF);  // red = green, no blue
  EXPECT_EQ(yellowish >> 16, 0);
  EXPECT_EQ(gLastLegendKind, 4);
  EXPECT_EQ(gColorMode, 0);
}

// --- The land-cover legend ------------------------------------------------------

TEST(LandCoverLegend, CornerOfTheBox) {
  // Positions 1 to 4 are top left, top right, bottom right and bottom left. The box keeps 2 pixels
  // from the left and top edges and 4 from the right and bottom: 800 − 150 − 4 = 646 and 600 − 100
  // − 4 = 496. Positions 7 and 0 land bottom left, like 4.
  struct Case {
    int position, x0, y0;
  };
  // An 800 x 600 picture and a box of 150 x 100.
  for (const Case& c : {Case{1, 2, 2}, Case{2, 646, 2}, Case{3, 646, 496}, Case{4, 2, 496}, Case{7, 2, 496},
                        Case{0, 2, 496}}) {
    int x0 = -1, y0 = -1;
    render::PlaceLandCoverLegend(800, 600, 150, 100, c.position, x0, y0);
    EXPECT_EQ(x0, c.x0) << c.position;
    EXPECT_EQ(y0, c.y0) << c.position;
  }
}

// Together the margins take 10 pixels, so the rows that fit are (height − 10) / rowHeight, capped
// at the rows available. For example, 310 gives 300 / 20 = 15, 309 gives 14, 30 gives 1 and 29
// gives 0. A row height of 0 or no rows gives 0.
TEST(LandCoverLegend, RowsThatFitThePicture) {
  struct Case {
    int height, rowHeight, rows, fit;
  };
  // 2 pixels above the frame, 4 below, 2 on each side inside it.
  for (const Case& c : {Case{310, 20, 15, 15}, Case{309, 20, 15, 14}, Case{300, 20, 15, 14}, Case{1000, 20, 15, 15},
                        Case{30, 20, 15, 1}, Case{29, 20, 15, 0}, Case{5, 20, 15, 0}, Case{0, 20, 15, 0},
                        Case{300, 0, 15, 0}, Case{300, 20, 0, 0}})
    EXPECT_EQ(render::LandCoverLegendRowsThatFit(c.height, c.rowHeight, c.rows), c.fit)
        << c.height << " " << c.rowHeight << " " << c.rows;
}

// In a 120 x 100 picture the 15 land-cover rows cannot all fit. Only (100 − 10) / rowHeight rows
// are drawn, at every corner.
TEST_F(Legend, LandCoverTallerThanThePictureKeepsItsFirstRowsInside) {
  InitLandCoverTables();
  for (int position : {1, 2, 3, 4}) {
    forms::ImageCanvas small(120, 100);
    small.SetScaleMode(forms::vbPixels);
    small.Cls();
    const render::LandCoverLegendBox b = render::DrawLandCoverLegend(small, position);
    const int rowHeight = b.rowHeight;
    ASSERT_EQ(rowHeight, static_cast<int>(small.TextHeight("Fj") + 0.5) + 4);
    EXPECT_EQ(b.rows, (100 - 10) / rowHeight) << position;
    ASSERT_GT(b.rows, 0);
    EXPECT_LT(b.rows, 15);
    EXPECT_GE(b.x0, 2) << position;
    EXPECT_GE(b.y0, 2) << position;
    EXPECT_LE(b.y1, 100 - 4) << position;
    // The frame adds 2 pixels inside at the top and 2 at the bottom around the rows.
    EXPECT_EQ(b.y1 - b.y0, b.rows * rowHeight + 4);
    // The frame closes: both corners drawn, the last row whole above it.
    EXPECT_EQ(small.CanvasSurface().GetPixel(b.x0, b.y0), forms::vbBlack) << position;
    EXPECT_EQ(small.CanvasSurface().GetPixel(b.x0, b.y1), forms::vbBlack) << position;
    // The top-left pixel inside the frame of the last row drawn carries that row's class colour,
    // so the row is painted whole.
    EXPECT_EQ(small.CanvasSurface().GetPixel(b.x0 + 2, b.y0 + 2 + (b.rows - 1) * rowHeight),
              LandCoverColor(static_cast<uint8_t>(b.rows - 1)))
        << position;
  }
}

TEST_F(Legend, LandCoverNoRowFitsDrawsNothing) {
  InitLandCoverTables();
  forms::ImageCanvas tiny(200, 20);
  tiny.SetScaleMode(forms::vbPixels);
  tiny.Cls();
  // In a picture 20 pixels high, no row fits under the 10-pixel margins. The call must then leave
  // every pixel white.
  const render::LandCoverLegendBox b = render::DrawLandCoverLegend(tiny, 3);
  EXPECT_EQ(b.rows, 0);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 200; ++x) ASSERT_EQ(tiny.CanvasSurface().GetPixel(x, y), forms::vbWhite) << x << "," << y;
}

TEST(LandCoverLegend, NameColourOnItsSwatch) {
  EXPECT_EQ(render::LandCoverLegendTextColor(RGB(0, 255, 255)), forms::vbBlack);
  // Both brown 140, 72, 9 and grey 160, 160, 160 take white text. Raising green by one to 161
  // switches the text to black, so the choice turns between those two greys.
  EXPECT_EQ(render::LandCoverLegendTextColor(RGB(140, 72, 9)), forms::vbWhite);
  EXPECT_EQ(render::LandCoverLegendTextColor(RGB(160, 160, 160)), forms::vbWhite);
  EXPECT_EQ(render::LandCoverLegendTextColor(RGB(160, 161, 160)), forms::vbBlack);
}

TEST_F(Legend, LandCoverRowsInClassOrder) {
  InitLandCoverTables();
  // Position 2 is top right: y0 is 2 and x1 is 600 − 4 = 596.
  const render::LandCoverLegendBox b = render::DrawLandCoverLegend(canvas, 2);
  ASSERT_EQ(b.rows, 15);
  EXPECT_EQ(b.rowHeight, static_cast<int>(canvas.TextHeight("Fj") + 0.5) + 4);
  EXPECT_EQ(b.y0, 2);
  EXPECT_EQ(b.x1, 600 - 4);
  EXPECT_EQ(b.y1, 2 + 15 * b.rowHeight + 4);
  EXPECT_EQ(b.x1 - b.x0, b.innerWidth + 4);
  EXPECT_EQ(At(b.x0, b.y0), forms::vbBlack);
  EXPECT_EQ(At(b.x1, b.y1), forms::vbBlack);
  EXPECT_EQ(At(b.x0 + 1, b.y0 + 1), forms::vbWhite);
  EXPECT_EQ(At(b.x0 - 1, b.y0 + 5), forms::vbWhite);  // outside: left alone
  bool whiteText = false, blackText = false;
  for (int r = 0; r < b.rows; ++r) {
    const int32_t colour = LandCoverColor(static_cast<uint8_t>(r));
    const int top = b.y0 + 2 + r * b.rowHeight;
    EXPECT_EQ(At(b.x0 + 2, top), colour) << r;
    EXPECT_EQ(At(b.x1 - 2, top), colour) << r;
    for (int x = b.x0 + 3; x < b.x1 - 2; ++x)
      for (int y = top + 1; y < top + b.rowHeight; ++y) {
        // Row 0 and row 13 are scanned for text pixels, to show that the text colour follows the
        // swatch in both directions.
        if (r == 0 && At(x, y) == forms::vbWhite) whiteText = true;   // "Water" on dark blue
        if (r == 13 && At(x, y) == forms::vbBlack) blackText = true;  // on cyan
      }
  }
  EXPECT_TRUE(whiteText);
  EXPECT_TRUE(blackText);
  // Drawing the legend leaves the canvas fill style solid.
  EXPECT_EQ(canvas.CanvasSurface().fillStyle, forms::vbFSSolid);
}

}  // namespace

namespace {

// The right and bottom edges are inclusive, so the last pixel column is width − 1.
bool Inside(const picture::PicRect& r, int width, int height) {
  return r.left >= 0 && r.top >= 0 && r.right <= width - 1 && r.bottom <= height - 1;
}

}  // namespace

// A single band fits when columns · w + 9 ≤ width. At 300 pixels, 12 columns of 34 need 417, so
// the legend wraps into two bands of 6 (213 pixels). At 100 pixels 3 columns need 111 but 2 need
// 77, giving 6 bands. At 20 pixels not even one column fits.
TEST(LegendPlace, AWideLegendWrapsIntoBandsInsideThePicture) {
  struct Case {
    int width, height, count, w, position;
    int columns, bands;
  } cases[] = {
      {600, 400, 12, 34, 1, 12, 1},  // fits: one band as the corner says
      {600, 400, 12, 34, 4, 12, 1},
      {300, 300, 12, 34, 1, 6, 2},   // a 300-pixel map: two bands of 6
      {300, 300, 12, 34, 2, 6, 2},
      {300, 300, 12, 34, 4, 6, 2},
      {300, 300, 11, 34, 1, 6, 2},   // 6 and 5
      {100, 300, 12, 34, 3, 2, 6},
      {80, 300, 5, 34, 1, 2, 3},     // 2, 2 and 1
      {20, 300, 3, 34, 1, 1, 3},     // not even one column fits: one per band
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " " + std::to_string(c.position));
    const render::LegendBox b = render::PlaceLegend(c.width, c.height, c.count, c.w, 12, c.position);
    EXPECT_EQ(b.columns, c.columns);
    EXPECT_EQ(b.bands, c.bands);
    EXPECT_GE(b.columns * b.bands, c.count);
    // The picture can hold the box only when its widest band fits, so the inside check is made
    // just then.
    if (c.columns * c.w + 9 <= c.width) EXPECT_TRUE(Inside(b.Area(), c.width, c.height));
    const bool right = c.position == 2 || c.position == 4;
    if (right && b.columns * c.w + 9 <= c.width) EXPECT_EQ(b.Area().right, c.width - 3);
    if (!right) EXPECT_EQ(b.x0, 3);
  }
}

// The legend is moved 3 pixels past an existing legend. Below one ending at y 40 it starts at 43;
// above one starting at y 250 it ends at 247.
TEST(LegendPlace, ALegendKeepsClearOfTheLegendsAlreadyThere) {
  const picture::PicRect elevation{3, 3, 290, 40};
  // From a top corner it moves down past the legend there.
  render::LegendBox b = render::PlaceLegend(300, 300, 4, 30, 12, 2, {elevation});
  EXPECT_EQ(b.y0, 43);
  EXPECT_FALSE(picture::OverlapsAny({elevation}, b.Area().left, b.Area().top, b.Area().right, b.Area().bottom));
  // From a bottom corner it moves up past one there.
  const picture::PicRect low{3, 250, 290, 296};
  b = render::PlaceLegend(300, 300, 4, 30, 12, 4, {low});
  EXPECT_EQ(b.Area().bottom, 247);
  // The same legend drawn again stays where it was.
  const render::LegendBox first = render::PlaceLegend(300, 300, 4, 30, 12, 1);
  // Its own earlier area in the list does not push the legend away.
  b = render::PlaceLegend(300, 300, 4, 30, 12, 1, {first.Area()});
  EXPECT_EQ(b.y0, first.y0);
  // Also where it went past another legend at its corner, from the top or
  // from the bottom.
  for (const picture::PicRect& other : {elevation, low}) {
    // The elevation rectangle is at the top, so it is met from top-right corner 2. The low
    // rectangle is met from bottom-right corner 4.
    const int16_t corner = other == elevation ? 2 : 4;
    const render::LegendBox below = render::PlaceLegend(300, 300, 4, 30, 12, corner, {other});
    // With the other legend and its own earlier place both listed, in either order, the legend
    // keeps that place.
    b = render::PlaceLegend(300, 300, 4, 30, 12, corner, {other, below.Area()});
    EXPECT_EQ(b.Area(), below.Area());
    b = render::PlaceLegend(300, 300, 4, 30, 12, corner, {below.Area(), other});
    EXPECT_EQ(b.Area(), below.Area());
  }
  // No room clear of them: the corner of the setting.
  b = render::PlaceLegend(300, 60, 4, 30, 12, 1, {picture::PicRect{0, 0, 299, 30}});
  EXPECT_EQ(b.y0, 3);
}

TEST_F(Legend, TheElevationLegendOfA300PixelMapIsWhole) {
  forms::ImageCanvas map(300, 300);
  map.SetScaleMode(forms::vbPixels);
  // These four-digit steps widen the columns enough that one band of 12 cannot fit in 300 pixels,
  // as checked below.
  const int16_t steps[11] = {943, 1139, 1336, 1532, 1729, 1925, 2121, 2318, 2514, 2711, 2907};
  for (int i = 0; i < 11; ++i) gElevSteps[i] = steps[i];
  for (int16_t position : {1, 2, 3, 4}) {
    SCOPED_TRACE(position);
    map.Cls();
    gStratLegend = position;
    gColorMode = 0;
    const render::LegendBox b = render::DrawLegendOn(map, bri);
    ASSERT_GT(b.columnWidth * 12 + 9, 300);  // one band would be cut
    EXPECT_GE(b.columns * b.bands, 12);
    const picture::PicRect a = b.Area();
    EXPECT_TRUE(Inside(a, 300, 300)) << a.left << " " << a.right;
    // The box's corners are drawn, inside the picture.
    EXPECT_EQ(map.CanvasSurface().GetPixel(a.left, a.top), forms::vbBlack);
    EXPECT_EQ(map.CanvasSurface().GetPixel(a.right, a.bottom), forms::vbBlack);
  }
}

TEST(LegendAreas, KeptWithThePictureAndDroppedWithItsDrawing) {
  picture::MemoryPicture pic(100, 100, picture::PicGeo{});
  // Adding the same rectangle twice keeps one entry.
  pic.AddLegendArea({3, 3, 40, 20});
  pic.AddLegendArea({3, 3, 40, 20});  // the same legend drawn again
  ASSERT_EQ(pic.LegendAreas().size(), 1u);
  pic.Commit();
  pic.AddLegendArea({50, 3, 96, 20});
  ASSERT_EQ(pic.LegendAreas().size(), 2u);
  // Commit keeps the areas added before it. ClearDrawing drops only those added after it.
  pic.ClearDrawing();  // the drawing not kept: its legend goes with it
  ASSERT_EQ(pic.LegendAreas().size(), 1u);
  // OverlapsAny treats edges as inclusive: x 40 touches the kept area's right edge, while x 41
  // lies clear of it.
  EXPECT_TRUE(picture::OverlapsAny(pic.LegendAreas(), 40, 20, 60, 60));  // a shared corner pixel
  EXPECT_FALSE(picture::OverlapsAny(pic.LegendAreas(), 41, 0, 60, 60));
  pic.ClearLegendAreas();
  EXPECT_TRUE(pic.LegendAreas().empty());
}
