// Direction finding: the rows kept for the run (opening and storing) and the
// wedges on a small picture in memory, checked on the pixels: the tint ANDed
// into the map, the side dashes alternating white and black, the inverted
// far-end line, a width of 0 and wedges that leave or never enter the picture.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "draw/constants.h"
#include "live/foxhunt.h"
#include "picture/target.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

using forms::RGB;
using picture::MemoryPicture;
using picture::PicGeo;

// A north-up picture of 201 x 201 pixels over one degree at the equator:
// the unit in its middle is pixel (100, 100).
PicGeo Degree() { return {1, {0, 1, 1, 0}, {1, 1, 0, 0}}; }
constexpr float kLon = 0.5f, kLat = 0.5f;
constexpr int32_t kMap = RGB(200, 100, 50);
constexpr int32_t kWhite = RGB(255, 255, 255);
constexpr int32_t kBlack = RGB(0, 0, 0);

int32_t And(int32_t a, int32_t b) { return a & b; }
int32_t Inverted(int32_t c) { return ~c & 0xFFFFFF; }

class FoxHunt : public ::testing::Test {
 protected:
  void SetUp() override {
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    live::ResetFoxRows();
    pic_.FillBox(0, 0, 200, 200, kMap, true);
    step_ = *live::FoxDistanceStep(pic_);
  }
  void TearDown() override {
    live::ResetFoxRows();
    vb::SetDecimalSeparator(separator_);
  }
  int32_t At(int x, int y) { return pic_.DrawingCanvas().Point(x, y); }
  // The rounded pixel of the point at km and bearing from the unit.
  picture::PicPoint Pixel(double km, double bearing) {
    float la = 0, lo = 0, x = 0, y = 0;
    DestinationPoint(kLat, kLon, km, bearing, la, lo);
    pic_.LonLatToXY(lo, la, x, y);
    return {static_cast<int32_t>(std::lround(x)), static_cast<int32_t>(std::lround(y))};
  }
  // The colours within one pixel of (x, y).
  bool Near(int x, int y, int32_t colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (At(x + dx, y + dy) == colour) return true;
    return false;
  }
  live::FoxWedge Wedge(float azimuth, float width, float range) {
    return {kLon, kLat, azimuth, width, range, live::FoxRowColour(1)};
  }
  // The distances the wedge steps through below the range.
  std::vector<double> Steps(double range) {
    std::vector<double> d;
    for (double s = step_; s < range; s += step_) d.push_back(s);
    return d;
  }

  MemoryPicture pic_{201, 201, Degree()};
  double step_ = 0;

 private:
  char separator_ = '.';
};

// --- Rows --------------------------------------------------------------------

TEST_F(FoxHunt, FirstOpeningShowsTheDefaultsWithoutTouchingTheTick) {
  for (int row = 1; row <= live::kFoxRows; ++row) {
    const live::FoxRowView v = live::FoxRowOnOpening(row, 5);
    EXPECT_EQ(v.listIndex, 0);
    EXPECT_EQ(v.azimuth, "0");
    EXPECT_EQ(v.width, "5");
    EXPECT_EQ(v.range, "100");
    EXPECT_FALSE(v.ticked.has_value());
  }
}

TEST_F(FoxHunt, StoredRowsComeBackOnTheNextOpening) {
  live::StoreFoxRow(1, {3, "45.5", "10", "25", true});
  live::StoreFoxRow(2, {4, "120", "7", "12", false});
  EXPECT_EQ(live::gFoxUnit[1], 3);
  EXPECT_EQ(live::gFoxUnit[2], 4 + live::kFoxInactive);
  const live::FoxRowView ticked = live::FoxRowOnOpening(1, 5);
  EXPECT_EQ(ticked.listIndex, 3);
  EXPECT_EQ(ticked.azimuth, "45.5");
  EXPECT_EQ(ticked.width, "10");
  EXPECT_EQ(ticked.range, "25");
  EXPECT_EQ(ticked.ticked, std::optional<bool>(true));
  // A row left out keeps its unit and values, shown with the tick clear.
  const live::FoxRowView off = live::FoxRowOnOpening(2, 5);
  EXPECT_EQ(off.listIndex, 4);
  EXPECT_EQ(off.azimuth, "120");
  EXPECT_EQ(off.ticked, std::optional<bool>(false));
  // A unit that no longer exists gives the defaults.
  const live::FoxRowView gone = live::FoxRowOnOpening(2, 3);
  EXPECT_EQ(gone.listIndex, 0);
  EXPECT_EQ(gone.range, "100");
  EXPECT_FALSE(gone.ticked.has_value());
}

TEST_F(FoxHunt, BoxesAreClampedAndTextThatIsNoNumberKeepsTheStoredValue) {
  struct Case {
    const char* azimuth;
    const char* width;
    const char* range;
    float wantAzimuth, wantWidth, wantRange;
  };
  live::StoreFoxRow(1, {1, "10", "20", "30", true});
  const Case cases[] = {
      {"400", "-3", "0", 360, 0, 0.01f},
      {"-5", "200", "30000", 0, 150, 20000},
      {"abc", "", "12,5x", 0, 150, 20000},  // no numbers: the values before
      {"12.25", "0", "0.5", 12.25f, 0, 0.5f},
  };
  for (const Case& c : cases) {
    live::StoreFoxRow(1, {1, c.azimuth, c.width, c.range, true});
    EXPECT_FLOAT_EQ(live::gFoxAzimuth[1], c.wantAzimuth) << c.azimuth;
    EXPECT_FLOAT_EQ(live::gFoxWidth[1], c.wantWidth) << c.width;
    EXPECT_FLOAT_EQ(live::gFoxRange[1], c.wantRange) << c.range;
  }
}

TEST_F(FoxHunt, RowColours) {
  EXPECT_EQ(live::FoxRowColour(1), RGB(255, 255, 192));
  EXPECT_EQ(live::FoxRowColour(4), RGB(255, 224, 192));
  EXPECT_EQ(live::FoxRowColour(6), RGB(208, 208, 255));
  EXPECT_EQ(live::FoxRowColour(0), kWhite);
  EXPECT_EQ(live::FoxRowColour(7), kWhite);
}

// --- Wedges ------------------------------------------------------------------

TEST_F(FoxHunt, StepCoversSixPixelsOfThePicturesHeight) {
  EXPECT_NEAR(step_, 6 * (M_PI / 180 * 6367) / 201, 1e-9);
  // A very large-scale picture gets the smallest step.
  MemoryPicture fine(200, 200, {1, {0, 1e-5f, 1e-5f, 0}, {1e-5f, 1e-5f, 0, 0}});
  EXPECT_DOUBLE_EQ(*live::FoxDistanceStep(fine), live::kFoxStepMin__km);
  MemoryPicture none(0, 0, Degree());
  EXPECT_FALSE(live::FoxDistanceStep(none).has_value());
}

TEST_F(FoxHunt, WedgeTintsTheMapWithDashedSidesAndAnInvertedFarEnd) {
  const float range = 40;
  bool sideWhite = false;
  const live::FoxWedgeOutcome out = live::DrawFoxWedge(Wedge(90, 20, range), step_, pic_, sideWhite);
  const std::vector<double> d = Steps(range);
  ASSERT_GE(d.size(), 5u);
  EXPECT_EQ(out.steps, static_cast<int32_t>(d.size()));
  EXPECT_EQ(out.quads, static_cast<int32_t>(d.size()) - 1);
  EXPECT_TRUE(out.farEndLine);
  // The band is ANDed with the row colour: the map shows through tinted.
  const int32_t tinted = And(kMap, live::FoxRowColour(1));
  const picture::PicPoint inside = Pixel(d[2] + step_ / 2, 90);
  EXPECT_EQ(At(inside.x, inside.y), tinted);
  // The near end is open: nothing between the unit and the first step.
  const picture::PicPoint nearEnd = Pixel(step_ / 2, 90);
  EXPECT_EQ(At(nearEnd.x, nearEnd.y), kMap);
  // Outside the band the map is untouched.
  const picture::PicPoint beside = Pixel(d[2], 90 - 20);
  EXPECT_EQ(At(beside.x, beside.y), kMap);
  // The sides: one dash a step, white first, then alternating.
  for (size_t k = 0; k + 1 < d.size(); ++k) {
    const int32_t want = k % 2 == 0 ? kWhite : kBlack;
    const int32_t other = k % 2 == 0 ? kBlack : kWhite;
    for (const double bearing : {80.0, 100.0}) {
      const picture::PicPoint a = Pixel(d[k], bearing), b = Pixel(d[k + 1], bearing);
      const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
      EXPECT_TRUE(Near(mx, my, want)) << "dash " << k << " at bearing " << bearing;
      EXPECT_FALSE(Near(mx, my, other)) << "dash " << k << " at bearing " << bearing;
    }
  }
  EXPECT_EQ(sideWhite, (d.size() - 1) % 2 == 1);
  // The far end: an inverted line across the last step
  const picture::PicPoint farEnd = Pixel(d.back() * std::cos(10 * M_PI / 180), 90);
  // (on the band's outer boundary, so it inverts the map or the tint there).
  EXPECT_TRUE(Near(farEnd.x, farEnd.y, Inverted(kMap)) || Near(farEnd.x, farEnd.y, Inverted(tinted)));
  // Nothing beyond the maximum distance.
  const picture::PicPoint beyond = Pixel(range + step_, 90);
  EXPECT_EQ(At(beyond.x, beyond.y), kMap);
}

TEST_F(FoxHunt, WidthZeroDrawsOnlyTheCoincidingEdges) {
  bool sideWhite = false;
  const live::FoxWedgeOutcome out = live::DrawFoxWedge(Wedge(90, 0, 40), step_, pic_, sideWhite);
  EXPECT_GT(out.quads, 0);
  const std::vector<double> d = Steps(40);
  // The dashes lie on the axis; a pixel off it keeps the map.
  for (size_t k = 0; k + 1 < d.size(); ++k) {
    const picture::PicPoint a = Pixel(d[k], 90), b = Pixel(d[k + 1], 90);
    const int mx = (a.x + b.x) / 2, my = (a.y + b.y) / 2;
    EXPECT_EQ(At(mx, my), k % 2 == 0 ? kWhite : kBlack) << k;
    EXPECT_EQ(At(mx, my - 2), kMap) << k;
    EXPECT_EQ(At(mx, my + 2), kMap) << k;
  }
}

TEST_F(FoxHunt, WedgeThatLeavesThePictureEndsOpen) {
  bool sideWhite = false;
  const live::FoxWedgeOutcome out = live::DrawFoxWedge(Wedge(90, 10, 20000), step_, pic_, sideWhite);
  EXPECT_GT(out.quads, 10);
  EXPECT_FALSE(out.farEndLine);
  EXPECT_LT(out.steps, 30);
}

TEST_F(FoxHunt, WedgeFromOutsidePointingAwayDrawsNothingButStepsToItsEnd) {
  bool sideWhite = false;
  live::FoxWedge w = Wedge(270, 20, 50);
  w.lon = -0.5f;
  const live::FoxWedgeOutcome out = live::DrawFoxWedge(w, step_, pic_, sideWhite);
  EXPECT_EQ(out.quads, 0);
  EXPECT_FALSE(out.farEndLine);
  EXPECT_EQ(out.steps, static_cast<int32_t>(Steps(50).size()));
  EXPECT_FALSE(sideWhite);
}

TEST_F(FoxHunt, ShortRangesDrawNoQuads) {
  struct Case {
    double steps;  // the range in steps
    bool farEnd;
  };
  for (const Case c : {Case{0.5, false}, Case{1.0, false}, Case{1.5, true}, Case{2.0, true}}) {
    MemoryPicture pic(201, 201, Degree());
    bool sideWhite = false;
    const live::FoxWedgeOutcome out =
        live::DrawFoxWedge(Wedge(90, 20, static_cast<float>(c.steps * step_)), step_, pic, sideWhite);
    EXPECT_EQ(out.quads, 0) << c.steps;
    EXPECT_EQ(out.farEndLine, c.farEnd) << c.steps;
  }
}

TEST_F(FoxHunt, WedgeAcrossTheDateLineLeavesAGap) {
  MemoryPicture pic(201, 201, {1, {179.5f, 180.5f, 180.5f, 179.5f}, {1, 1, 0, 0}});
  pic.FillBox(0, 0, 200, 200, kMap, true);
  const double step = *live::FoxDistanceStep(pic);
  bool sideWhite = false;
  live::FoxWedge w{179.6f, 0.5f, 90, 10, 80, live::FoxRowColour(2)};
  const live::FoxWedgeOutcome out = live::DrawFoxWedge(w, step, pic, sideWhite);
  // One step's quad is left out where the longitudes jump by 360 degrees.
  EXPECT_EQ(out.quads, out.steps - 2);
  EXPECT_TRUE(out.farEndLine);
}

TEST_F(FoxHunt, RowsDrawTheActivatedOnesAndTheirUnits) {
  live::StoreFoxRow(1, {1, "90", "20", "30", true});
  live::StoreFoxRow(2, {2, "0", "20", "30", false});  // not activated
  live::StoreFoxRow(3, {0, "180", "20", "30", true});  // ticked without a unit
  live::StoreFoxRow(4, {2, "270", "20", "30", true});
  live::StoreFoxRow(5, {9, "180", "20", "30", true});  // no such unit
  std::vector<int16_t> units;
  live::FoxInputs in;
  in.unitPosition = [](int16_t u) -> std::optional<std::array<float, 2>> {
    if (u < 1 || u > 2) return std::nullopt;
    return std::array<float, 2>{kLon, kLat};
  };
  in.drawUnit = [&](int16_t u) { units.push_back(u); };
  const int before = pic_.Refreshes();
  const live::FoxOutcome out = live::DrawFoxRows(in, pic_);
  EXPECT_TRUE(out.drawn);
  EXPECT_EQ(out.rowsDrawn, (std::vector<int>{1, 4}));
  EXPECT_EQ(units, (std::vector<int16_t>{1, 2}));
  EXPECT_EQ(pic_.Refreshes(), before + 1);
  // Each wedge has its row's tint.
  const picture::PicPoint east = Pixel(15 + step_ / 2, 90), west = Pixel(15 + step_ / 2, 270);
  EXPECT_EQ(At(east.x, east.y), And(kMap, live::FoxRowColour(1)));
  EXPECT_EQ(At(west.x, west.y), And(kMap, live::FoxRowColour(4)));
  const picture::PicPoint north = Pixel(15, 0);
  EXPECT_EQ(At(north.x, north.y), kMap);
  // The dashes go on alternating from one wedge to the next.
  const std::vector<double> d = Steps(30);
  const size_t quads = d.size() - 1;
  const picture::PicPoint a = Pixel(d[0], 260), b = Pixel(d[1], 260);
  EXPECT_TRUE(Near((a.x + b.x) / 2, (a.y + b.y) / 2, quads % 2 == 0 ? kWhite : kBlack));
}

}  // namespace
