#include "analysis/routedraw.h"

#include <gtest/gtest.h>

#include <QColor>

#include "draw/imagecanvas.h"
#include "draw/gui_env.h"  // the graph writes its dB labels
#include "network/model.h"

namespace {

using analysis::RouteResult;

// A route of levels along a line of latitude 50 from 5.0 to 5.1 degrees east.
RouteResult Levels(const std::vector<float>& levels, const std::vector<uint8_t>& segStarts = {}) {
  RouteResult r;
  const size_t n = levels.size();
  for (size_t i = 0; i < n; ++i) {
    r.points.lat.push_back(50);
    r.points.lon.push_back(5.0f + 0.1f * static_cast<float>(i) / static_cast<float>(n - 1));
    r.points.fileHeight.push_back(0);
    r.points.segStart.push_back(i == 0 || (i < segStarts.size() && segStarts[i]) ? 1 : 0);
  }
  r.signal = levels;
  r.height.assign(n, 100);
  r.los.assign(n, 1);
  return r;
}

// RGB of a canvas pixel as the drawing layer writes colours (red lowest).
int32_t PixelAt(const QImage& img, int x, int y) {
  const QRgb p = img.pixel(x, y);
  return forms::RGB(qRed(p), qGreen(p), qBlue(p));
}

bool HasColour(const QImage& img, int32_t colour) {
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (PixelAt(img, x, y) == colour) return true;
  return false;
}

TEST(RouteDraw, LevelColoursFollowTheThresholds) {
  struct Case {
    float level;
    int32_t colour;
  } cases[] = {{3, analysis::kRouteGreen},  {20, analysis::kRouteGreen}, {2.9f, analysis::kRouteYellow},
               {-2.9f, analysis::kRouteYellow}, {-3, analysis::kRouteRed}, {-50, analysis::kRouteRed}};
  for (const Case& c : cases) EXPECT_EQ(analysis::RouteLevelColour(c.level, kDefaultLinkThresholds), c.colour) << c.level;
  EXPECT_EQ(analysis::RouteThreshold1(kDefaultLinkThresholds), -3);
  EXPECT_EQ(analysis::RouteThreshold2(kDefaultLinkThresholds), 3);
}

TEST(RouteDraw, TheHeightScaleSpansAtLeastFiftyMetres) {
  double lo = 0, hi = 0;
  ASSERT_TRUE(analysis::RouteHeightScale({100, 120, 110, -600}, lo, hi));
  EXPECT_EQ(lo, 100);
  EXPECT_EQ(hi, 150);
  EXPECT_FALSE(analysis::RouteHeightScale({-500, -700}, lo, hi));
}

TEST(RouteDraw, TheGraphDrawsThresholdSegmentsBetweenClasses) {
  // Above T2, falling to below T1, then back up.
  const RouteResult r = Levels({10, 10, -10, -10, 10, 10});
  analysis::RouteDrawInputs in;
  in.showHeight = true;
  forms::ImageCanvas graph(400, 200);
  analysis::DrawRouteGraph(r, in, graph, graph);
  EXPECT_EQ(graph.ScaleTop(), analysis::kRouteGraphTop);
  EXPECT_EQ(graph.ScaleLeft() + graph.ScaleWidth(), 7);
  const QImage img = graph.Image();
  EXPECT_TRUE(HasColour(img, analysis::kRouteGreen));
  EXPECT_TRUE(HasColour(img, analysis::kRouteYellow));
  EXPECT_TRUE(HasColour(img, analysis::kRouteRed));
  EXPECT_TRUE(HasColour(img, analysis::kRouteSegmentColour));
  EXPECT_TRUE(HasColour(img, analysis::kRouteLosColour));
  // The level at point 1 (10 dB) is green, at point 3 (-10 dB) red.
  EXPECT_EQ(graph.Point(1, 10), analysis::kRouteGreen);
  EXPECT_EQ(graph.Point(3, -10), analysis::kRouteRed);
  // Halfway from point 2 to 3, the yellow segment lies between the thresholds.
  EXPECT_EQ(graph.Point(2.5, 0), analysis::kRouteYellow);
}

TEST(RouteDraw, TheMapShowsTheRouteInItsColoursOverAClearedPicture) {
  const picture::PicGeo geo{2, {4.95f, 5.15f, 5.15f, 4.95f}, {50.05f, 50.05f, 49.95f, 49.95f}};
  picture::MemoryPicture pic(200, 140, geo);
  pic.DrawingCanvas().Line(0, 0, 199, 99, analysis::kRouteSegmentColour);  // earlier drawing
  const RouteResult r = Levels({10, 10, 10, -10, -10});
  analysis::RouteDrawInputs in;
  in.outline = true;
  in.showPositions = true;
  analysis::DrawRouteOnMap(r, in, pic);
  const QImage img = pic.Image();
  EXPECT_FALSE(HasColour(img, analysis::kRouteSegmentColour));
  EXPECT_TRUE(HasColour(img, analysis::kRouteGreen));
  EXPECT_TRUE(HasColour(img, analysis::kRouteRed));
  EXPECT_TRUE(HasColour(img, forms::vbBlack));
  EXPECT_TRUE(HasColour(img, analysis::kRoutePositionColour));
  EXPECT_FALSE(HasColour(img, analysis::kRouteYellow));
  // The pattern: without a pattern file a yellow circle of 60 pixels on the
  // edge of a grey disc, drawn over the route.
  in.drawPattern = true;
  in.centreLon = 5.05f;
  in.centreLat = 50.0f;
  analysis::DrawRouteOnMap(r, in, pic);
  const QImage withPattern = pic.Image();
  EXPECT_EQ(PixelAt(withPattern, 100, 70 - 60), analysis::kRouteYellow);
  EXPECT_EQ(PixelAt(withPattern, 100 + 30, 70 - 30), analysis::kRouteDiscColour);
}

TEST(RouteDraw, LongRoutesAreDrawnWhole) {
  // More points than a 16-bit index reaches: the last ones are drawn too.
  std::vector<float> levels(40000, 10);
  for (size_t i = 39000; i < levels.size(); ++i) levels[i] = -20;
  const RouteResult r = Levels(levels);
  forms::ImageCanvas graph(4000, 100);
  analysis::DrawRouteGraph(r, analysis::RouteDrawInputs{}, graph, graph);
  EXPECT_EQ(graph.Point(39990, -20), analysis::kRouteRed);
  const picture::PicGeo geo{2, {4.95f, 5.15f, 5.15f, 4.95f}, {50.05f, 50.05f, 49.95f, 49.95f}};
  picture::MemoryPicture pic(400, 100, geo);
  analysis::DrawRouteOnMap(r, analysis::RouteDrawInputs{}, pic);
  float x = 0, y = 0;
  pic.LonLatToXY(5.0999f, 50, x, y);
  EXPECT_EQ(PixelAt(pic.Image(), static_cast<int>(x), static_cast<int>(y)), analysis::kRouteRed);
}

}  // namespace
