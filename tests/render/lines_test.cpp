// The line helper on a canvas in memory: rounding, the unpainted end point,
// the caller's pen style and the ForeColor left as it was.
#include <gtest/gtest.h>

#include "draw/constants.h"
#include "draw/imagecanvas.h"
#include "render/lines.h"

namespace {

TEST(DrawDashedLine, CoversTheRoundedSpanWithoutItsEnd) {
  forms::ImageCanvas c(40, 10);
  c.SetScaleMode(forms::vbPixels);
  // 10.4 rounds to 10 and 20.6 to 21. The end pixel 21 is not painted, so only x 10 to 20 turn
  // red.
  render::DrawDashedLine(c, 10.4f, 5, 20.6f, 5, forms::vbRed);
  for (int x = 0; x < 40; ++x)
    EXPECT_EQ(c.CanvasSurface().GetPixel(x, 5), x >= 10 && x <= 20 ? forms::vbRed : forms::vbWhite) << x;
  // The colour argument is not written to ForeColor, which stays at its default black.
  EXPECT_EQ(c.ForeColor(), forms::vbBlack);
}

TEST(DrawDashedLine, KeepsTheForeColour) {
  forms::ImageCanvas c(40, 10);
  c.SetForeColor(forms::vbBlue);
  // The colour is passed both equal to and different from the current ForeColor, and in each case
  // ForeColor comes back unchanged.
  render::DrawDashedLine(c, 0, 1, 5, 1, forms::vbBlue);
  EXPECT_EQ(c.ForeColor(), forms::vbBlue);
  EXPECT_EQ(c.CanvasSurface().GetPixel(4, 1), forms::vbBlue);
  render::DrawDashedLine(c, 0, 2, 5, 2, forms::vbGreen);
  EXPECT_EQ(c.ForeColor(), forms::vbBlue);
}

TEST(DrawDashedLine, DottedPenGivesGapsAndWidePenWidth) {
  forms::ImageCanvas c(40, 10);
  c.SetDrawStyle(forms::vbDot);
  render::DrawDashedLine(c, 0, 3, 30, 3, forms::vbRed);
  int painted = 0;
  // A dotted pen paints some of the 30 pixels but not all of them.
  for (int x = 0; x < 30; ++x) painted += c.CanvasSurface().GetPixel(x, 3) == forms::vbRed;
  EXPECT_GT(painted, 0);
  EXPECT_LT(painted, 30);
  c.SetDrawStyle(forms::vbSolid);
  // Width 3 spreads the line one pixel above and below y 7.
  c.SetDrawWidth(3);
  render::DrawDashedLine(c, 5, 7, 30, 7, forms::vbGreen);
  EXPECT_EQ(c.CanvasSurface().GetPixel(15, 6), forms::vbGreen);
  EXPECT_EQ(c.CanvasSurface().GetPixel(15, 8), forms::vbGreen);
}

TEST(DrawDashedLine, FollowsTheDrawMode) {
  forms::ImageCanvas c(20, 4, forms::vbBlack);
  c.SetDrawMode(forms::vbXorPen);
  render::DrawDashedLine(c, 0, 1, 10, 1, forms::vbRed);
  // Under XOR the second line crosses x 0 to 4 twice, restoring black at x 2. Pixel 7 is drawn
  // once and stays red.
  render::DrawDashedLine(c, 0, 1, 5, 1, forms::vbRed);
  EXPECT_EQ(c.CanvasSurface().GetPixel(2, 1), forms::vbBlack);
  EXPECT_EQ(c.CanvasSurface().GetPixel(7, 1), forms::vbRed);
}

}  // namespace
