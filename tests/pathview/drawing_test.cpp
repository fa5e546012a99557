// The path viewer's drawing: the values it computes (earth bulge, Fresnel
// radius, clearance and its minimum, the vertical range, grid and tick steps,
// free-space loss), pixel probes on the picture, and the cursor read-out.
#include "pathview/drawing.h"

#include <gtest/gtest.h>

#include <cmath>

#include "gui_env.h"
#include "platform/vbnum.h"

using namespace pathview;

namespace {

constexpr int kW = 600, kH = 400;

// 10 km in 1 km steps over flat ground at 100 m with a 130 m hill at 5 km,
// antennas of 20 m at both ends, 1 GHz, K = 4/3.
ViewerProfile HillPath() {
  ViewerProfile p;
  p.names = {"  West ", "Oost"};
  p.antennaHeights = {20, 20};
  p.freqGHz = 1;
  p.kFactor = 4.0f / 3;
  for (int k = 1; k <= 11; ++k) {
    p.dist[k] = static_cast<float>(k - 1);
    p.elev[k] = 100;
  }
  p.elev[6] = 130;
  p.cls[3] = 5;
  p.clutter[3] = 10;
  return p;
}

class Drawing : public ::testing::Test {
 protected:
  void SetUp() override {
    old_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
  }
  void TearDown() override { vb::SetDecimalSeparator(old_); }

 private:
  char old_ = '.';
};

TEST_F(Drawing, FormulasOfTheProfile) {
  EXPECT_NEAR(EarthBulge(5, 5, 4.0 / 3), 25 / 17.0, 1e-9);
  EXPECT_NEAR(FresnelRadius(5, 5, 1), 17.3 * std::sqrt(2.5), 1e-4);
  EXPECT_NEAR(FreeSpaceLoss(1, 10), 112.4, 1e-9);
  EXPECT_NEAR(FreeSpaceLoss(0.3, 50), 92.4 + 20 * std::log10(15.0), 1e-9);
}

TEST_F(Drawing, GridAndTickSteps) {
  struct {
    double R, L, step;
  } const grid[] = {{1000, 10, 50}, {10, 100, 1}, {100000, 4, 5000}, {20, 5, 2}};
  for (const auto& g : grid) EXPECT_DOUBLE_EQ(GridStep(g.R, g.L), g.step) << g.R << " " << g.L;
  struct {
    int choice;
    double D, W, label, step;
  } const ticks[] = {{0, 0.5, 600, 20, 0.1}, {0, 10, 600, 20, 0.5}, {0, 100, 600, 30, 5},
                     {0, 1e5, 100, 30, 500}, {1, 100, 600, 30, 1}, {2, 0.5, 600, 30, 5},
                     {3, 0.5, 600, 30, 10}};
  for (const auto& t : ticks) EXPECT_DOUBLE_EQ(TickStep(t.choice, t.D, t.W, t.label), t.step) << t.D;
}

TEST_F(Drawing, ClearanceAndItsMinimum) {
  const ViewerProfile p = HillPath();
  const ProfileLayout l = ComputeLayout(p, ViewOptions{}, kW, kH);
  ASSERT_EQ(l.n, 11);
  const double r1 = 17.3 * std::sqrt(2.5);
  EXPECT_NEAR(l.bulge[6], 25 / 17.0, 1e-5);
  EXPECT_NEAR(l.fresnelRadius[6], r1, 1e-3);
  EXPECT_NEAR(l.clearance[6], (120 - 130 - 25 / 17.0) / r1, 1e-5);
  EXPECT_DOUBLE_EQ(l.minClearance, l.clearance[6]);
  EXPECT_DOUBLE_EQ(l.minClearanceDist, 5);
  EXPECT_EQ(l.clearance[1], 0);
  EXPECT_EQ(l.clearance[11], 0);
  EXPECT_EQ(l.bulge[11], 0);

  // Curvature on the ray: the same clearances.
  ViewOptions onRay;
  onRay.curvatureOnGround = false;
  EXPECT_EQ(ComputeLayout(p, onRay, kW, kH).clearance, l.clearance);
  // Clutter ticked: the clearance drops by clutter / r1 where there is clutter.
  ViewOptions clutter;
  clutter.clutter = true;
  const ProfileLayout c = ComputeLayout(p, clutter, kW, kH);
  EXPECT_NEAR(c.clearance[3], l.clearance[3] - 10 / l.fresnelRadius[3], 1e-5);
  EXPECT_EQ(c.clearance[6], l.clearance[6]);
}

TEST_F(Drawing, VerticalRanges) {
  const ViewerProfile p = HillPath();
  ViewOptions o;
  o.verticalScale = kScale1;  // 10 km at 600 x 400: about 6667 m around the mean antenna top
  ProfileLayout l = ComputeLayout(p, o, kW, kH);
  EXPECT_NEAR(l.heightMax - l.heightMin, 10000.0 * 400 / 600, 0.01);
  EXPECT_NEAR((l.heightMax + l.heightMin) / 2, 120, 0.01);
  o.verticalScale = kScale100;
  l = ComputeLayout(p, o, kW, kH);
  EXPECT_NEAR(l.heightMax - l.heightMin, 66.6667, 0.01);
  // Automatic on a flat path: never less than the 50:1 range.
  ViewerProfile flat = p;
  flat.elev[6] = 100;
  o.verticalScale = kScaleAuto;
  l = ComputeLayout(flat, o, kW, kH);
  const double s = 3333.333 / 50;
  EXPECT_NEAR(l.heightMin, 100 - 0.2 * s, 0.01);
  EXPECT_NEAR(l.heightMax - l.heightMin, 1.75 * s, 0.01);
}

TEST_F(Drawing, ProfileEndsAtARepeatedDistanceAndNeedsThreePoints) {
  ViewerProfile p = HillPath();
  p.dist[5] = p.dist[4];
  EXPECT_EQ(ComputeLayout(p, ViewOptions{}, kW, kH).n, 4);
  p.dist[3] = p.dist[2];
  forms::ImageCanvas c(kW, kH, kPictureBackColour);
  EXPECT_FALSE(DrawPathProfile(c, p, ViewOptions{}).Drawn());
  EXPECT_EQ(c.Point(300, 200), kPictureBackColour);
}

int32_t At(const forms::ImageCanvas& c, double x, double y) {
  return c.Point(std::floor(x + 0.5), std::floor(y + 0.5));
}

TEST_F(Drawing, PixelsOfThePicture) {
  const ViewerProfile p = HillPath();
  ViewOptions o;
  o.heightGrid = false;
  forms::ImageCanvas c(kW, kH, kPictureBackColour);
  const ProfileLayout l = DrawPathProfile(c, p, o);
  ASSERT_TRUE(l.Drawn());
  const auto x = [&](double d) { return l.DistanceToX(d); };
  const auto y = [&](double h) { return l.HeightToY(h); };
  EXPECT_NEAR(x(0), 2, 1e-9);
  EXPECT_NEAR(x(10), kW - 4, 1e-6);
  EXPECT_NEAR(y(l.heightMin), kH - 16, 1e-4);
  EXPECT_EQ(At(c, x(3.5), y(160)), kDefaultColours[kSky]);
  EXPECT_EQ(At(c, x(3.5), y(l.heightMin) - 2), kDefaultColours[kEarth]);
  EXPECT_EQ(At(c, x(3.5), y(98)), kDefaultColours[kGround]);
  EXPECT_EQ(At(c, x(5), y(120)), kRayColour);
  EXPECT_EQ(At(c, x(2), y(105)), LandCoverBarColour(5));
  EXPECT_EQ(At(c, x(0), y(110)), kRayColour);      // mast of end 1
  EXPECT_EQ(At(c, x(10) + 1, y(110)), kRayColour);  // mast of end 2
  EXPECT_EQ(c.Point(kW / 2, kH - 2), kScaleBandColour);

  // Curvature on the ray: no earth band under the ground.
  o.curvatureOnGround = false;
  const ProfileLayout flat = DrawPathProfile(c, p, o);
  EXPECT_EQ(At(c, x(5), flat.HeightToY(flat.heightMin) - 2), kDefaultColours[kGround]);
  // A chosen colour is used.
  o.colours[kSky] = forms::RGB(1, 2, 3);
  DrawPathProfile(c, p, o);
  EXPECT_EQ(At(c, x(3.5), flat.HeightToY(170)), forms::RGB(1, 2, 3));
}

TEST_F(Drawing, HeightGridIsDottedAndFollowsItsTick) {
  const ViewerProfile p = HillPath();
  ViewOptions o;
  o.curvatureOnGround = false;  // straight grid lines
  o.colours[kGrid] = forms::RGB(7, 8, 9);
  forms::ImageCanvas c(kW, kH, kPictureBackColour);
  const ProfileLayout l = DrawPathProfile(c, p, o);
  const double s = GridStep(l.heightMax - l.heightMin,
                            std::abs(l.HeightToY(l.heightMax) - l.HeightToY(l.heightMin)) / c.TextHeight("0") / 4);
  // The top grid line: the first multiple of the step at or above the hill.
  const double v = vb::Int(l.gridHi / s + 0.99) * s;
  ASSERT_GT(v, 120);
  ASSERT_LT(v, l.heightMax);
  const int row = static_cast<int>(std::floor(l.HeightToY(v) + 0.5));
  int grid = 0, other = 0;
  for (int x = 100; x < 500; ++x) (c.Point(x, row) == o.colours[kGrid] ? grid : other)++;
  EXPECT_GT(grid, 50);
  EXPECT_GT(other, 50);  // dotted, not solid
  // Off: no grid pixel anywhere on that row.
  o.heightGrid = false;
  DrawPathProfile(c, p, o);
  for (int x = 0; x < kW; ++x) ASSERT_NE(c.Point(x, row), o.colours[kGrid]) << x;
}

// Every drawing loop ends after a count: the grid lines and distance ticks of
// a plain path are all drawn, and paths at the limits of what a file may hold
// (heights of +-100 km, 50 points over 5 cm or over 39 200 km) draw within
// the bounds at every vertical scale and curvature, with automatic and 1 km
// ticks.
TEST_F(Drawing, GridLinesAndTicksAreCounted) {
  forms::ImageCanvas c(kW, kH, kPictureBackColour);
  {
    const ViewerProfile p = HillPath();
    ViewOptions o;
    o.curvatureOnGround = false;
    const ProfileLayout l = DrawPathProfile(c, p, o);
    const double s = GridStep(l.heightMax - l.heightMin,
                              std::abs(l.HeightToY(l.heightMax) - l.HeightToY(l.heightMin)) / c.TextHeight("0") / 4);
    const double first = vb::Int(l.gridLo / s) * s, last = vb::Int(l.gridHi / s + 0.99) * s;
    EXPECT_EQ(l.gridLines, static_cast<int>(std::lround((last - first) / s)) + 1);
    const double step = TickStep(0, 10, kW, c.TextWidth(vb::Format(10, " 0.0 ")));
    EXPECT_EQ(l.ticks, static_cast<int>(std::floor(10 / step + 1e-9)));
  }
  for (const double spacing : {0.001, 800.0}) {
    ViewerProfile p;
    p.antennaHeights = {100000, -100000};
    p.freqGHz = 1000;
    for (int k = 1; k <= 50; ++k) {
      p.dist[k] = static_cast<float>((k - 1) * spacing);
      p.elev[k] = k % 2 ? -100000.0f : 100000.0f;
      p.clutter[k] = 100000;
      p.cls[k] = static_cast<uint8_t>(k % 15);
    }
    for (int scale = kScaleAuto; scale <= 7; ++scale)
      for (const bool ground : {true, false})
        for (int tick : {0, 1}) {
          SCOPED_TRACE(testing::Message() << spacing << " km, scale " << scale << ", ground " << ground
                                          << ", ticks " << tick);
          ViewOptions o;
          o.verticalScale = scale;
          o.curvatureOnGround = ground;
          o.tickChoice = tick;
          o.clutter = true;
          const ProfileLayout l = DrawPathProfile(c, p, o);
          ASSERT_TRUE(l.Drawn());
          EXPECT_LE(l.gridLines, kMaxGridLines);
          EXPECT_LE(l.ticks, kW);  // never more ticks than pixel columns
        }
  }
}

TEST_F(Drawing, LabelsAndCursorReadOut) {
  const ViewerProfile p = HillPath();
  const ViewOptions o;
  forms::ImageCanvas c(kW, kH, kPictureBackColour);
  const ProfileLayout l = DrawPathProfile(c, p, o);
  EXPECT_EQ(EndLabelText(p, l, 0), "West\n\rAlt 0100.0 m\n\rAnt 0020.0 m");
  EXPECT_EQ(PropagationLabelText(p, l), "10.000 km\n\rK=1.333\n\r1.000 GHz\n\rVrije ruimte 112.4 dB");

  const int at = CursorPointAt(p, l.minClearanceDist);
  EXPECT_EQ(at, 6);
  CursorView v = CursorAt(p, l, o, at);
  ASSERT_TRUE(v.shown);
  EXPECT_EQ(v.text, "5.0 km\n\r130.0 m\n\r-0.4F1");
  EXPECT_EQ(v.x, 299);
  EXPECT_TRUE(v.rightOfLine);
  EXPECT_NEAR(v.labelTop, l.HeightToY(130 + 25 / 17.0), 1e-4);
  v = CursorAt(p, l, o, 9);
  EXPECT_FALSE(v.rightOfLine);
  EXPECT_EQ(CursorAt(p, l, o, 1).text, "0.0 km\n\r100.0 m\n\r0.0F1");
  // With clutter the read-out height includes it.
  ViewOptions withClutter;
  withClutter.clutter = true;
  EXPECT_EQ(CursorAt(p, l, withClutter, 3).height, 110);
  // Clicks left and right of the plot.
  EXPECT_EQ(CursorPointAtColumn(p, l, 0), 1);
  EXPECT_EQ(CursorPointAtColumn(p, l, kW + 50), 11);
  // Before any drawing nothing is shown.
  EXPECT_FALSE(CursorAt(p, ProfileLayout{}, o, 3).shown);
}

}  // namespace

#include "pathview/layout.h"

namespace {

TEST(ScrollBars, WhichBarsAWindowShows) {
  struct {
    int w, h;
    bool hBar, vBar;
    int visibleW, visibleH;
  } const cases[] = {
      {600, 400, false, false, 600, 400},  // the picture fills the client area
      {400, 200, false, false, 400, 200},
      {300, 400, true, true, 284, 384},    // the picture is as high as the window: the bar below takes room
      {300, 210, true, true, 284, 194},    // the horizontal bar makes the vertical one needed
      {500, 150, true, true, 484, 134},
  };
  for (const auto& c : cases) {
    const int picW = std::max(pathview::kMinPictureWidth, c.w), picH = std::max(pathview::kMinPictureHeight, c.h);
    const pathview::ScrollLayout s = pathview::ArrangeScrollBars(c.w, c.h, picW, picH, 16, 16);
    EXPECT_EQ(s.horizontal, c.hBar) << c.w << "x" << c.h;
    EXPECT_EQ(s.vertical, c.vBar) << c.w << "x" << c.h;
    EXPECT_EQ(s.visibleWidth, c.visibleW) << c.w << "x" << c.h;
    EXPECT_EQ(s.visibleHeight, c.visibleH) << c.w << "x" << c.h;
    EXPECT_EQ(s.hMax, picW - s.visibleWidth);
    EXPECT_EQ(s.vMax, picH - s.visibleHeight);
  }
}

}  // namespace
