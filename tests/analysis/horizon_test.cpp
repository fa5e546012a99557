#include "analysis/horizon.h"

#include <gtest/gtest.h>

#include <cmath>

#include "core/text.h"
#include "draw/imagecanvas.h"
#include "gui_env.h"  // the graph writes text
#include "platform/constants.h"
#include "terrain/grid.h"

namespace {

// A flat map at 100 m, 10 km from south to north, 100 columns by 101 rows
// (100 m a cell), with one ridge of 300 m along column 70.
class HorizonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = gMap;
    savedCorners_ = gMapCorners;
    savedGrid_ = gElevGrid;
    gMap = MapRecord{};
    gMap.lon = 5;
    gMap.lat = 45;
    gMap.sizeKm = 10;
    gElevGrid.Redim(100, 101, 100);
    for (int32_t row = 0; row < gElevGrid.ny(); ++row) gElevGrid(kRidgeColumn, row) = 300;
    ComputeMapCorners(gMap);
  }
  void TearDown() override {
    gMap = savedMap_;
    gMapCorners = savedCorners_;
    gElevGrid.swap(savedGrid_);
  }
  // The position of a grid node.
  static float LonOf(float col) { return gMapCorners.lon1 + col / 99 * (gMapCorners.lon2 - gMapCorners.lon1); }
  static float LatOf(float row) { return gMapCorners.lat4 + row / 100 * (gMapCorners.lat2 - gMapCorners.lat4); }
  analysis::HorizonInputs At(float col, float row) {
    analysis::HorizonInputs in;
    in.lon = LonOf(col);
    in.lat = LatOf(row);
    in.ground = 100;
    in.sensorH = 2;
    in.targetH = 2;
    return in;
  }
  static constexpr int32_t kRidgeColumn = 70;

 private:
  MapRecord savedMap_{};
  MapCorners savedCorners_{};
  ElevGrid savedGrid_;
};

TEST_F(HorizonTest, RidgeRaisesTheHorizonEastwardAndHidesWhatLiesBehind) {
  const analysis::HorizonResult r = analysis::ComputeHorizon(At(50, 50));
  ASSERT_TRUE(r.onGrid);
  // Samples go half a cell at a time and round halves to the even cell, so
  // the ridge 20 cells east is met first at 19.5 cells (69.5 -> 70): its top
  // 300 m less the eye at 102 m less the curvature drop, 1950 m away.
  const double drop = 1950.0 * 1950.0 / 12750000.0;
  const double ridge = std::atan((300 - 102 - drop) / 1950) / kDegToRad;
  EXPECT_NEAR(r.angle[90], ridge, 1e-3);
  EXPECT_FLOAT_EQ(r.distance[90], 1950);
  EXPECT_NEAR(r.lon[90], LonOf(kRidgeColumn), 1e-5);
  EXPECT_NEAR(r.lat[90], LatOf(50), 1e-5);
  // Westward the flat land dips away: just below the eye, above the smooth-earth dip.
  EXPECT_LT(r.angle[270], 0);
  EXPECT_GT(r.angle[270], r.dip);
  EXPECT_NEAR(r.dip, -std::atan(std::sqrt(std::pow(102 / 6367000.0 + 1, 2) - 1)) / kDegToRad, 1e-9);
  // The farthest visible target westward stands on the map edge: the last
  // sample, 50.5 cells away, rounds from -0.5 to column 0.
  EXPECT_FLOAT_EQ(r.distance[270], 5050);
  EXPECT_EQ(r.angle[0], r.angle[360]);
  EXPECT_FLOAT_EQ(r.largest, r.angle[90]);
}

TEST_F(HorizonTest, EachComputationStartsFromClearedAzimuths) {
  const analysis::HorizonResult first = analysis::ComputeHorizon(At(50, 50));
  ASSERT_GT(first.distance[90], 0);
  // On the east edge (column 99) no sample eastward falls on the grid: the
  // radial gets -90 degrees and no horizon point, not the previous one.
  const analysis::HorizonResult edge = analysis::ComputeHorizon(At(99, 50));
  ASSERT_TRUE(edge.onGrid);
  EXPECT_FLOAT_EQ(edge.angle[90], -90);
  EXPECT_EQ(edge.distance[90], 0);
  EXPECT_EQ(edge.lon[90], 0);
  EXPECT_EQ(edge.lat[90], 0);
  // The ridge stands 29 columns west of this observer, met at 28.5 cells.
  EXPECT_FLOAT_EQ(edge.distance[270], 2850);
}

TEST_F(HorizonTest, ObserverOffTheGridComputesNothing) {
  analysis::HorizonInputs in = At(50, 50);
  in.lon += 5;
  EXPECT_FALSE(analysis::ComputeHorizon(in).onGrid);
}

TEST_F(HorizonTest, HeightsAreHeldToTheirRange) {
  struct Case {
    double typed;
    float held;
  } cases[] = {{0, 0.5f}, {-3, 0.5f}, {0.5, 0.5f}, {12.5, 12.5f}, {99999, 99999}, {1e9, 99999}, {NAN, 0.5f}};
  for (const Case& c : cases) EXPECT_EQ(analysis::HoldHorizonHeight(c.typed), c.held) << c.typed;
}

TEST_F(HorizonTest, ScalesOfTheElevationAxis) {
  analysis::HorizonResult flat;
  flat.angle.fill(1.5f);
  flat.largest = flat.smallest = 1.5f;
  flat.dip = -0.3;
  analysis::HorizonScale s = analysis::AutoHorizonScale(flat);
  EXPECT_EQ(s.range, 10);  // span 1
  EXPECT_EQ(s.min, -3);    // Int(1.5 - 4.5)
  EXPECT_EQ(s.max, 7);
  analysis::HorizonResult wide = flat;
  wide.smallest = -90;
  wide.largest = 20;
  EXPECT_EQ(analysis::AutoHorizonScale(wide).range, 90);
  s = analysis::ManualHorizonScale(flat, 10, 5);
  EXPECT_EQ(s.min, 10);
  EXPECT_NEAR(s.max, 10.001, 1e-9);
  s = analysis::ManualHorizonScale(flat, -200, 300);
  EXPECT_EQ(s.min, -90);
  EXPECT_EQ(s.max, 90);
  // A bound that is no number stays at the curve's extreme.
  s = analysis::ManualHorizonScale(flat, std::nullopt, 4);
  EXPECT_FLOAT_EQ(static_cast<float>(s.min), 1.5f);
  EXPECT_EQ(s.max, 4);
}

TEST_F(HorizonTest, AzimuthUnderTheGraphCursor) {
  struct Case {
    double x;
    int az;
  } cases[] = {{0, 0}, {84, 0}, {84.5, 0}, {85.5, 2}, {174, 90}, {444, 360}, {600, 360}};
  for (const Case& c : cases) EXPECT_EQ(analysis::HorizonAzimuthAt(c.x), c.az) << c.x;
}

TEST_F(HorizonTest, ReadoutAndExportShowNoAngleBelowTheTheoreticalHorizon) {
  analysis::HorizonResult r = analysis::ComputeHorizon(At(50, 50));
  r.angle[10] = -5;  // below the dip
  const std::string readout = analysis::HorizonReadout(r, 90);
  EXPECT_NE(readout.find("Afstand= 1.95 km"), std::string::npos) << readout;
  EXPECT_EQ(analysis::HorizonReadout(r, 10).find("-5.0"), std::string::npos);
  analysis::HorizonExportHead head;
  head.observer = "Alpha";
  head.lon = At(50, 50).lon;
  head.lat = At(50, 50).lat;
  head.ground = 100;
  head.sensorH = 2;
  head.targetH = 2;
  const std::string text = analysis::HorizonExportText(r, head);
  size_t lines = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", p + 2)) ++lines;
  EXPECT_EQ(lines, 3u + 360u);
  EXPECT_EQ(text.rfind("359\t", std::string::npos) != std::string::npos, true);
  EXPECT_EQ(text.find("360\t"), std::string::npos);
  const size_t row90 = text.find("\r\n090\t");
  ASSERT_NE(row90, std::string::npos);
  EXPECT_EQ(text.substr(row90 + 6, 16), "+05.789\t001.950\t");
  EXPECT_NE(text.find("Alpha\t"), std::string::npos);
  EXPECT_NE(text.find("\t0100.0\t0002.0\t0002.0\r\n"), std::string::npos);
  // Azimuth 10, below the dip, is written as the dip with the minus sign.
  const size_t row10 = text.find("\r\n010\t");
  EXPECT_EQ(text.substr(row10 + 6, 7), "-00.324");
}

TEST_F(HorizonTest, GraphDrawsTheCurveInBlueAndMarksAzimuthsBelowTheDipInRed) {
  analysis::HorizonResult r = analysis::ComputeHorizon(At(50, 50));
  for (int a = 200; a <= 205; ++a) r.angle[a] = -5;
  const analysis::HorizonScale s = analysis::AutoHorizonScale(r);
  forms::ImageCanvas canvas(536, 267);
  canvas.SetScaleMode(forms::vbPixels);
  analysis::DrawHorizonGraph(r, s, canvas);
  const int yRidge = static_cast<int>(std::lround(20 + (1 - (r.angle[90] - s.min) / s.range) * 200));
  EXPECT_EQ(canvas.Point(84 + 90, yRidge), forms::RGB(0, 0, 255));
  const int yDip = static_cast<int>(std::lround(20 + (1 - (r.dip - s.min) / s.range) * 200));
  bool red = false;
  for (int dy = -1; dy <= 1; ++dy) red = red || canvas.Point(84 + 202, yDip + dy) == forms::RGB(255, 0, 0);
  EXPECT_TRUE(red);
}

}  // namespace

namespace {

// The azimuth labels under the graph: none runs into the one before, the
// first (0) is always written, and a narrow enough font writes them all.
TEST(HorizonLabels, NoAzimuthLabelTouchesTheOneBefore) {
  struct Case {
    const char* what;
    double perChar;  // pixels per character of the label
    double gap;
    std::vector<int> want;
  };
  const Case cases[] = {
      {"narrow font: all nineteen", 2, 1, {0, 20, 40, 60, 80, 100, 120, 140, 160, 180, 200, 220, 240, 260, 280,
                                           300, 320, 340, 360}},
      {"6 px digits: every other three-digit label",
       6,
       3,
       {0, 20, 40, 60, 80, 100, 140, 180, 220, 260, 300, 340}},
      {"wide font: far apart", 20, 5, {0, 40, 100, 180, 260, 340}},
  };
  for (const Case& c : cases) {
    const auto width = [&](const std::string& t) { return c.perChar * static_cast<double>(t.size()); };
    const std::vector<int> got = analysis::HorizonAzimuthLabels(width, c.gap);
    EXPECT_EQ(got, c.want) << c.what;
    for (size_t i = 1; i < got.size(); ++i) {
      const double rightBefore = got[i - 1] + width(std::to_string(got[i - 1])) / 2;
      const double left = got[i] - width(std::to_string(got[i])) / 2;
      EXPECT_GE(left, rightBefore + c.gap) << c.what << " at " << got[i];
    }
  }
}

// With the canvas's own font, the label row under the plot holds separate
// labels: between two written labels there is a column without text.
TEST(HorizonLabels, TheDrawnLabelRowHasGapsBetweenItsLabels) {
  analysis::HorizonResult r;
  r.onGrid = true;
  r.dip = -0.5;
  r.smallest = -1;
  r.largest = 1;
  forms::ImageCanvas canvas(536, 267);
  canvas.SetScaleMode(forms::vbPixels);
  canvas.Cls();
  analysis::DrawHorizonGraph(r, analysis::AutoHorizonScale(r), canvas);
  const auto width = [&](const std::string& t) { return canvas.TextWidth(t); };
  const std::vector<int> labels = analysis::HorizonAzimuthLabels(width, canvas.TextWidth(" "));
  ASSERT_GE(labels.size(), 6u);
  EXPECT_LT(labels.size(), 19u);  // the three-digit labels do not all fit
  const int top = 225, bottom = 225 + static_cast<int>(canvas.TextHeight("0"));
  auto inkInColumn = [&](int x) {
    for (int y = top; y < bottom; ++y)
      if (canvas.Point(x, y) != canvas.BackColor()) return true;
    return false;
  };
  for (size_t i = 1; i < labels.size(); ++i) {
    bool gap = false;
    for (int x = 84 + labels[i - 1]; x < 84 + labels[i] && !gap; ++x) gap = !inkInColumn(x);
    EXPECT_TRUE(gap) << "between " << labels[i - 1] << " and " << labels[i];
  }
}

}  // namespace
