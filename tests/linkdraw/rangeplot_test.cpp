// The range plot of a radio link on a canvas in memory, from the losses the
// last computation left.
#include "linkdraw/rangeplot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui_env.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "link_fixture.h"
#include "network/model.h"
#include "terrain/profile.h"

namespace {

constexpr int32_t kBack = forms::RGB(190, 190, 190);

// 40 points on 440 x 200 pixels: -2 .. 42 across gives 10 pixels a point
// from x = 20 at point 0; a nominal gain of 40 dB over 50 dB gives 4 pixels a
// dB from y = 0 at 40 dB (the zero line at y = 160). The loss of point j is
// 2j dB, so the margin 40 - 2j is good to point 18, marginal from 19 to 21
// and failed from 22 on.
class RangePlotTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 1);
    gProfile[1] = 40;
    gProfile[2] = 100;
    gNominalGainAB = 40;
    for (int j = 1; j <= 40; ++j) gProfileLoss[3 + j] = 2 * j;
  }
  void TearDown() override {
    ResetAntennaCache();
    LinkTest::TearDown();
  }
  static int X(double point) { return static_cast<int>(std::lround((point + 2) * 10)); }
  static int Y(double margin) { return static_cast<int>(std::lround((40 - margin) * 4)); }
  // Whether a colour appears in the rectangle (both corners included), in
  // pixels.
  static bool Has(const forms::ImageCanvas& c, int x0, int y0, int x1, int y1, int32_t colour) {
    for (int x = std::max(0, x0); x <= std::min(c.PixelWidth() - 1, x1); ++x)
      for (int y = std::max(0, y0); y <= std::min(c.PixelHeight() - 1, y1); ++y)
        if (c.Point(x, y) == colour) return true;
    return false;
  }
  static bool OnlyBackground(const forms::ImageCanvas& c) {
    for (int x = 0; x < c.PixelWidth(); ++x)
      for (int y = 0; y < c.PixelHeight(); ++y)
        if (c.Point(x, y) != kBack) return false;
    return true;
  }
  // A stroke on the canvas, for the clearing.
  static void Scribble(forms::ImageCanvas& c) {
    c.SetScaleMode(forms::vbPixels);
    c.Line(0, 0, 439, 199, forms::vbBlue);
  }
};

TEST_F(RangePlotTest, BandZeroLineAndCurveInTheColoursOfTheMargins) {
  forms::ImageCanvas c(440, 200, kBack);
  Scribble(c);
  const RangePlot p = DrawRangePlot(c, 1, 1, 2);
  ASSERT_TRUE(p.drawn);
  EXPECT_EQ(p.range, 22);
  EXPECT_DOUBLE_EQ(p.point0__px, 20);
  EXPECT_DOUBLE_EQ(p.pointStep__px, 10);
  // The picture keeps the plot's scale; the checks below go by pixels.
  EXPECT_DOUBLE_EQ(c.ScaleLeft(), -2);
  EXPECT_DOUBLE_EQ(c.ScaleWidth(), 44);
  EXPECT_DOUBLE_EQ(c.ScaleTop(), 40);
  EXPECT_DOUBLE_EQ(c.ScaleHeight(), -50);
  c.SetScaleMode(forms::vbPixels);
  EXPECT_EQ(c.Point(5, 5), kBack);
  // The threshold band from point 0 to n, under the zero line.
  EXPECT_EQ(c.Point(X(5), Y(2)), kRangeBandColour);
  EXPECT_EQ(c.Point(X(35), Y(-2)), kRangeBandColour);
  EXPECT_EQ(c.Point(X(-1), Y(2)), kBack);
  EXPECT_EQ(c.Point(X(41), Y(2)), kBack);
  EXPECT_EQ(c.Point(X(30), Y(0)), kRangeZeroLineColour);
  EXPECT_EQ(c.Point(X(-1), Y(0)), kBack);
  // "Ontvanger gevoeligheid" in black just under the left end of the line.
  EXPECT_TRUE(Has(c, X(0), Y(0) + 1, X(18), Y(0) + 25, forms::vbBlack));
  // The curve, two pixels wide.
  const auto curveAt = [&](double point, int32_t colour) {
    const int x = X(point), y = Y(40 - 2 * point);
    return Has(c, x - 1, y - 2, x + 1, y + 2, colour);
  };
  EXPECT_TRUE(curveAt(0.5, kRangeGoodColour));
  EXPECT_TRUE(curveAt(5, kRangeGoodColour));
  EXPECT_TRUE(curveAt(19, kRangeMarginalColour));
  EXPECT_FALSE(curveAt(19, kRangeGoodColour));
  EXPECT_TRUE(curveAt(23, kRangeFailedColour));
  EXPECT_FALSE(Has(c, X(5) - 1, 0, X(5) + 1, Y(3), kRangeFailedColour));
  // The pen is back to one pixel.
  EXPECT_EQ(c.DrawWidth(), 1);
}

TEST_F(RangePlotTest, RangeAtTheEndWhenTheMarginNeverFails) {
  for (int j = 1; j <= 40; ++j) gProfileLoss[3 + j] = 30;  // 10 dB all along
  forms::ImageCanvas c(440, 200, kBack);
  Scribble(c);
  const RangePlot p = DrawRangePlot(c, 1, 1, 2);
  EXPECT_EQ(p.range, 40);
  c.SetScaleMode(forms::vbPixels);
  EXPECT_FALSE(Has(c, 0, 0, 439, 199, kRangeFailedColour));
  EXPECT_TRUE(Has(c, X(20), Y(10) - 2, X(20), Y(10) + 2, kRangeGoodColour));
}

TEST_F(RangePlotTest, WithoutPerPointLossesOnlyCleared) {
  const struct {
    const char* what;
    double n, lossOfPoint2;
  } cases[] = {
      {"only the loss of the whole path", 40, 0},
      {"no profile", 0, 4},
  };
  for (const auto& k : cases) {
    gProfile[1] = k.n;
    gProfileLoss[5] = k.lossOfPoint2;
    forms::ImageCanvas c(440, 200, kBack);
    Scribble(c);
    const RangePlot p = DrawRangePlot(c, 1, 1, 2);
    EXPECT_FALSE(p.drawn) << k.what;
    EXPECT_EQ(p.range, 0) << k.what;
    EXPECT_TRUE(OnlyBackground(c)) << k.what;
  }
}

TEST_F(RangePlotTest, ANominalGainOfZeroFindsTheRangeAndDrawsNothing) {
  gNominalGainAB = 0;  // every margin below -3 dB from point 2 on
  forms::ImageCanvas c(440, 200, kBack);
  Scribble(c);
  const RangePlot p = DrawRangePlot(c, 1, 1, 2);
  EXPECT_TRUE(p.drawn);
  EXPECT_EQ(p.range, 2);
  EXPECT_DOUBLE_EQ(p.pointStep__px, 10);
  c.SetScaleMode(forms::vbPixels);
  EXPECT_TRUE(OnlyBackground(c));
}

}  // namespace
