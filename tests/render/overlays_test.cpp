// The map overlays on small pictures in memory: range rings against the
// great-circle destination points, the distance scale's proposals and bar,
// the latitude/longitude and locator grids, and the UTM grid with its
// limits, zone warning and grid-north azimuth, checked on the pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/grids.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/constants.h"
#include "gui_env.h"
#include "network/model.h"
#include "picture/target.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "render/distscale.h"
#include "render/latlongrid.h"
#include "render/rangerings.h"
#include "render/utmgrid.h"
#include "terrain/profile.h"

namespace {

using forms::RGB;
using picture::MemoryPicture;
using picture::PicGeo;

// A north-up picture from west to east and south to north.
PicGeo NorthUp(float west, float east, float south, float north) {
  return {1, {west, east, east, west}, {north, north, south, south}};
}

class Overlays : public ::testing::Test {
 protected:
  void SetUp() override {
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gCharset = 0;
    gDegText = "°";
    gHemNorth = "N";
    gHemSouth = "Z";
    gHemEast = "O";
    gHemWest = "W";
    SetGridSystem("UTM");
    ResetTaskState();
    UiSeams ui;
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages.push_back(text);
      return 1;
    };
    ui_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
  }
  void TearDown() override {
    ui_.reset();
    ResetTaskState();
    vb::SetDecimalSeparator(separator_);
  }
  static int32_t At(MemoryPicture& p, int x, int y) { return p.DrawingCanvas().Point(x, y); }
  // True when a pixel within `r` of (x, y) has the colour.
  static bool Near(MemoryPicture& p, float x, float y, int32_t colour, int r = 1) {
    for (int dy = -r; dy <= r; ++dy)
      for (int dx = -r; dx <= r; ++dx)
        if (At(p, static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(y)) + dy) == colour)
          return true;
    return false;
  }
  static int Count(MemoryPicture& p, int32_t colour) {
    int32_t w = 0, h = 0;
    p.PicSize(w, h);
    int n = 0;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) n += At(p, x, y) == colour ? 1 : 0;
    return n;
  }
  // The picture pixel of the point at km and bearing from (lon, lat).
  static bool Destination(MemoryPicture& p, float lon, float lat, double km, double bearing, float& x,
                          float& y) {
    float la = 0, lo = 0;
    if (!DestinationPoint(lat, lon, km, bearing, la, lo)) return false;
    return p.LonLatToXY(lo, la, x, y);
  }

  std::vector<std::string> messages;

 private:
  char separator_ = '.';
  std::unique_ptr<ksv::SeamGuard<UiSeams>> ui_;
};

// --- Range rings --------------------------------------------------------------

constexpr int32_t kRing = RGB(200, 0, 0);

render::RangeRingInputs Rings(float lon, float lat, float step, float maximum, int16_t options) {
  render::RangeRingInputs in;
  in.unitCode = 2;
  in.step = step;
  in.maximum = maximum;
  in.options = options;
  in.centres = render::RangeRingCentres(0, lon, lat, kRing, options);
  in.fontName = "Arial";
  in.fontSize = 8;
  return in;
}

TEST_F(Overlays, RingsEveryTenKilometresUpToTheFarthestCorner) {
  // The farthest corner lies 47 km from the centre.
  const float lon = 5.5f, lat = 52.0f;
  const double dLat = 0.25;
  const double across = std::sqrt(std::pow(47.0 / (6367.0 * M_PI / 180), 2) - dLat * dLat);
  const double dLon = across / std::cos(lat * M_PI / 180);
  MemoryPicture pic(300, 160, NorthUp(static_cast<float>(lon - dLon), static_cast<float>(lon + dLon),
                                      static_cast<float>(lat - dLat), static_cast<float>(lat + dLat)));
  EXPECT_NEAR(render::RangeRingReach(pic, lon, lat), 47000, 5);
  const render::RangeRingOutcome out = render::DrawRangeRings(Rings(lon, lat, 10, 0, kRingCircles), pic);
  EXPECT_TRUE(out.failure.empty());
  EXPECT_EQ(out.labels, (std::vector<std::string>{"10km", "20km", "30km", "40km"}));
  EXPECT_EQ(pic.OutputTitles(), std::vector<std::string>{"ringen"});
  float x = 0, y = 0;
  ASSERT_TRUE(pic.LonLatToXY(lon, lat, x, y));
  EXPECT_EQ(At(pic, static_cast<int>(x), static_cast<int>(y)), kRing);  // the centre dot
  // On the rings at the destination points, nothing halfway between them.
  for (double km : {10.0, 20.0}) {
    for (double bearing : {45.0, 100.0, 200.0, 315.0}) {
      ASSERT_TRUE(Destination(pic, lon, lat, km, bearing, x, y));
      EXPECT_TRUE(Near(pic, x, y, kRing)) << km << " km " << bearing;
      ASSERT_TRUE(Destination(pic, lon, lat, km + 5, bearing, x, y));
      EXPECT_FALSE(Near(pic, x, y, kRing)) << km + 5 << " km " << bearing;
    }
  }
  EXPECT_EQ(gBusy, 0);
}

TEST_F(Overlays, RingsStopAtTheMaximumEnlargedByACentimetre) {
  struct Case {
    float step, maximum;
    std::vector<std::string> labels;
  };
  const std::vector<Case> cases = {
      {5, 12, {"5km", "10km"}},
      {5, 15, {"5km", "10km", "15km"}},
      {10, 3, {"10km"}},  // a maximum below one step still gives one ring
  };
  for (const Case& c : cases) {
    MemoryPicture pic(200, 200, NorthUp(4, 7, 51, 53));
    const render::RangeRingOutcome out =
        render::DrawRangeRings(Rings(5.5f, 52, c.step, c.maximum, kRingCircles | kRingLabels), pic);
    EXPECT_EQ(out.labels, c.labels) << c.step << " " << c.maximum;
  }
}

TEST_F(Overlays, LabelsSitOnTheFourBearingsInTheContrastColour) {
  MemoryPicture pic(300, 300, NorthUp(4.5f, 6.5f, 51.4f, 52.6f));
  render::DrawRangeRings(Rings(5.5f, 52, 20, 0, kRingLabels), pic);  // no rings, labels only
  const int32_t contrast = render::ContrastColour(kRing);
  EXPECT_EQ(contrast, RGB(0, 255, 255));
  float x = 0, y = 0;
  for (double bearing : {0.0, 90.0, 180.0, 270.0}) {
    ASSERT_TRUE(Destination(pic, 5.5f, 52, 20, bearing, x, y));
    EXPECT_TRUE(Near(pic, x, y, kRing, 3)) << bearing;      // the box
    EXPECT_TRUE(Near(pic, x, y, contrast, 6)) << bearing;   // the text
  }
  // Without rings the diagonal stays empty.
  ASSERT_TRUE(Destination(pic, 5.5f, 52, 20, 45, x, y));
  EXPECT_FALSE(Near(pic, x, y, kRing, 1));
}

TEST_F(Overlays, AZeroStepIsRefusedAndANegativeOneDrawsOnlyTheDots) {
  MemoryPicture zero(100, 100, NorthUp(5, 6, 52, 53));
  const render::RangeRingOutcome refused =
      render::DrawRangeRings(Rings(5.5f, 52.5f, 0, 0, kRingCircles | kRingRadials | kRingLabels), zero);
  EXPECT_FALSE(refused.failure.empty());
  EXPECT_FALSE(render::RangeRingStepProblem(0).empty());
  EXPECT_TRUE(render::RangeRingStepProblem(-1).empty());
  EXPECT_EQ(Count(zero, forms::vbWhite), 100 * 100);
  EXPECT_TRUE(zero.OutputTitles().empty());

  MemoryPicture negative(100, 100, NorthUp(5, 6, 52, 53));
  const render::RangeRingOutcome dots =
      render::DrawRangeRings(Rings(5.5f, 52.5f, -5, 0, kRingCircles | kRingRadials | kRingLabels), negative);
  EXPECT_TRUE(dots.failure.empty());
  EXPECT_TRUE(dots.labels.empty());
  EXPECT_EQ(dots.centresDrawn, 1);
  const int coloured = Count(negative, kRing);
  EXPECT_GT(coloured, 0);
  EXPECT_LE(coloured, 49);  // within the dot of radius 3
  EXPECT_EQ(negative.OutputTitles(), std::vector<std::string>{"ringen"});
}

TEST_F(Overlays, RadialsRunFromTheCentreToTheReach) {
  MemoryPicture pic(200, 200, NorthUp(5, 6, 52, 52.6f));
  render::DrawRangeRings(Rings(5.5f, 52.3f, 10, 0, kRingRadials), pic);
  float x = 0, y = 0;
  for (double bearing : {0.0, 22.5, 67.5, 180.0, 292.5}) {
    ASSERT_TRUE(Destination(pic, 5.5f, 52.3f, 15, bearing, x, y));
    EXPECT_TRUE(Near(pic, x, y, kRing)) << bearing;
  }
  ASSERT_TRUE(Destination(pic, 5.5f, 52.3f, 15, 11, x, y));
  EXPECT_FALSE(Near(pic, x, y, kRing)) << "between two radials";
}

TEST_F(Overlays, RingsAcrossTheDateLineAreNotJoinedAcrossThePicture) {
  // The picture reaches from 179.5 degrees east to 179.5 degrees west.
  MemoryPicture pic(300, 300, NorthUp(179.5f, 180.5f, -0.5f, 0.5f));
  const float lon = 179.95f;
  const render::RangeRingOutcome out = render::DrawRangeRings(Rings(lon, 0, 20, 25, kRingCircles), pic);
  EXPECT_EQ(out.labels, std::vector<std::string>{"20km"});
  float x = 0, y = 0, cx = 0, cy = 0;
  ASSERT_TRUE(pic.LonLatToXY(lon, 0, cx, cy));
  // East of the date line the ring goes on where it belongs.
  ASSERT_TRUE(Destination(pic, lon, 0, 20, 90, x, y));
  EXPECT_GT(x, cx);
  EXPECT_TRUE(Near(pic, x, y, kRing));
  ASSERT_TRUE(Destination(pic, lon, 0, 20, 270, x, y));
  EXPECT_TRUE(Near(pic, x, y, kRing));
  // Nothing far from the ring: no line across the picture.
  const double radius = 20 / (6367 * M_PI / 180) * 300;
  for (int py = 0; py < 300; ++py)
    for (int px = 0; px < 300; ++px)
      if (At(pic, px, py) == kRing) ASSERT_LT(std::hypot(px - cx, py - cy), radius + 3) << px << "," << py;
}

// A radial across 180 on a picture across 180 is one line, however the
// picture and the centre are written (east of 180, west of -180, a centre
// written 0..360 across Greenwich): the rings reach the picture's farthest
// corner, and the radial due east along the equator covers every pixel from
// the centre to the picture's east edge.
TEST_F(Overlays, ARadialAcross180OnAPictureAcross180StaysWhole) {
  const struct {
    const char* what;
    float west, centre;  // the picture's west edge (a degree wide), the centre
  } cases[] = {
      {"the picture east of 180, the centre west of it", 179.5f, 179.95f},
      {"the picture east of 180, the centre west of -180", 179.5f, -180.05f},
      {"the picture west of -180, the centre west of it", -180.5f, -180.05f},
      {"the picture west of -180, the centre east of 180", -180.5f, 179.95f},
      {"across Greenwich, the centre written 0..360", -0.5f, 359.95f},
  };
  // (the farthest corners lie 0.55 degree east or west, 0.5 north or south)
  const double reach = 6367000 * M_PI / 180 * std::sqrt(0.55 * 0.55 + 0.5 * 0.5);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryPicture pic(301, 301, NorthUp(c.west, c.west + 1, -0.5f, 0.5f));
    EXPECT_NEAR(render::RangeRingReach(pic, c.centre, 0), reach, 5);  // (single-precision corners)
    render::DrawRangeRings(Rings(c.centre, 0, 20, 0, kRingRadials), pic);
    float cx = 0, cy = 0;
    ASSERT_TRUE(pic.LonLatToXY(c.centre, 0, cx, cy));
    ASSERT_EQ(cx, 135);
    ASSERT_EQ(cy, 150);
    for (int x = 135; x <= 300; ++x) EXPECT_EQ(At(pic, x, 150), kRing) << x;
  }
}

TEST_F(Overlays, RingCentresFollowTheCurrentUnitAndTheSelection) {
  InitNetwork(1, 3, 1);
  for (int16_t u = 1; u <= 3; ++u) {
    gUnits(u).lon = 5.0f + u;
    gUnits(u).lat = 52;
    gUnits(u).backColor = RGB(10 * u, 0, 0);
    gUnits(u).foreColor = RGB(0, 10 * u, 0);
    gUnitFlags(u) = u == 2 ? 0 : kUnitFlagSelected;
  }
  const auto all = render::RangeRingCentres(-1, 0, 0, kRing, kRingLabels);
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].lon, 6.0f);
  EXPECT_EQ(all[1].ringColour, RGB(30, 0, 0));
  EXPECT_EQ(all[1].labelColour, RGB(0, 30, 0));
  const auto one = render::RangeRingCentres(2, 0, 0, kRing, kRingLabels | kRingTransparent);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0].labelColour, RGB(20, 0, 0));  // transparent: the ring colour
  const auto cursor = render::RangeRingCentres(0, 4.5f, 51.5f, kRing, 0);
  ASSERT_EQ(cursor.size(), 1u);
  EXPECT_EQ(cursor[0].lat, 51.5f);
  EXPECT_TRUE(render::RangeRingCentres(9, 0, 0, kRing, 0).empty());
  EXPECT_EQ(render::DistanceUnitOf(3).suffix, "NM");
  EXPECT_EQ(render::DistanceUnitOf(7).suffix, "");
}

// --- Distance scale -------------------------------------------------------------

TEST_F(Overlays, ScaleProposalsFollowTheOneTwoFiveSeries) {
  struct Case {
    double km50;
    int16_t storedUnit;
    const char* stored;
    int16_t unit;
    double distance;
  };
  const std::vector<Case> cases = {
      {3, 2, "1", 2, 5},          // v = 4.5
      {0.3, 2, "7", 1, 500},      // metres, v = 450
      {4000, 1, "1", 2, 5000},    // beyond the series
      {0.8, 2, "1", 2, 2},        // 1.2 km
      {2, 3, "2.4", 3, 2},        // the stored nautical miles
      {2, 5, "2.5", 5, 2},        // halves to even
      {2, 4, "3.5", 4, 4},
  };
  for (const Case& c : cases) {
    const render::ScaleProposal p = render::ProposeScale(c.km50, c.storedUnit, c.stored);
    EXPECT_EQ(p.unitCode, c.unit) << c.km50;
    EXPECT_EQ(p.distance, c.distance) << c.km50;
  }
  EXPECT_EQ(render::ScaleDistanceFromText("0"), 0.0001);
  EXPECT_EQ(render::ScaleDistanceFromText("-3"), 0.0001);
  EXPECT_EQ(render::ScaleDistanceFromText("250000"), 100000);
  EXPECT_EQ(render::ScaleDistanceFromText("tien"), 0.0001);
  EXPECT_EQ(render::ScaleDistanceFromText("2.5"), 2.5);
}

TEST_F(Overlays, FiftyPixelsAreMeasuredAcrossThePictureCentre) {
  // 200 pixels on the equator over 0.1 degree: 50 pixels are 2.778 km.
  MemoryPicture pic(201, 101, NorthUp(0, 0.1f, -0.025f, 0.025f));
  const std::optional<double> km = render::ScaleGroundKmOf50Pixels(pic);
  ASSERT_TRUE(km);
  EXPECT_NEAR(*km, 6367 * M_PI / 180 * 0.025, 0.01);
  MemoryPicture blank(100, 100, PicGeo{});
  EXPECT_FALSE(render::ScaleGroundKmOf50Pixels(blank));
}

// A picture whose drawings are never kept.
class DiscardingPicture : public MemoryPicture {
 public:
  using MemoryPicture::MemoryPicture;
  picture::OutputChoice ChooseOutput(const std::string& title) override {
    offered.push_back(title);
    return {false, nullptr};
  }
  std::vector<std::string> offered;
};

TEST_F(Overlays, TheScaleBarSitsInItsCornerAndReplacesAnEarlierOne) {
  DiscardingPicture pic(300, 200, NorthUp(0, 0.3f, 0, 0.2f));
  render::ScaleBarInputs in;
  in.unitCode = 2;
  in.distance = 5;
  in.pixelsPerKm = 10;
  in.corner = 4;
  in.fontName = "Arial";
  const render::ScaleBarOutcome bottomRight = render::DrawScaleBar(in, pic);
  EXPECT_EQ(bottomRight.label, "5 km");
  EXPECT_EQ(bottomRight.right - bottomRight.left, 50);
  EXPECT_EQ(bottomRight.right, 300 - 8);
  EXPECT_EQ(At(pic, bottomRight.left, bottomRight.top), forms::vbBlack);
  EXPECT_EQ(At(pic, bottomRight.right, bottomRight.bottom), forms::vbBlack);
  EXPECT_EQ(At(pic, bottomRight.left + 2, bottomRight.top + 2), forms::vbWhite);
  EXPECT_EQ(pic.offered, std::vector<std::string>{"Legenda opnieuw tekenen"});
  EXPECT_EQ(gBusy, 0);
  // The earlier bar was not kept: a bar in the top-left corner replaces it.
  in.corner = 1;
  const render::ScaleBarOutcome topLeft = render::DrawScaleBar(in, pic);
  EXPECT_EQ(topLeft.left, 8);
  EXPECT_EQ(topLeft.top, 8);
  EXPECT_EQ(At(pic, 8, 8), forms::vbBlack);
  EXPECT_EQ(At(pic, bottomRight.left, bottomRight.top), forms::vbWhite);
}

// --- Latitude/longitude grid -----------------------------------------------------

constexpr int32_t kGrid = RGB(0, 0, 160);

render::LatLonGridInputs Grid(int code, int16_t flags, int32_t colour = kGrid) {
  render::LatLonGridInputs in;
  in.code = code;
  in.colour = colour;
  in.flags = flags;
  in.fontName = "Arial";
  in.fontSize = 8;
  return in;
}

int WidthOf(const render::LatLonGridOutcome& out, bool latitude, double value) {
  for (const render::GridLine& l : out.lines)
    if (l.latitude == latitude && std::fabs(l.value - value) < 1e-4) return l.width;
  return 0;
}

TEST_F(Overlays, GraticuleLinesAreThickOnTheirPeriods) {
  struct Case {
    int code;
    PicGeo geo;
    bool latitude;
    double value;
    int width;
  };
  const std::vector<Case> cases = {
      {1, NorthUp(3, 25, 35, 55), true, 50, 2},    // every 10 degrees
      {1, NorthUp(3, 25, 35, 55), true, 51, 1},
      {1, NorthUp(3, 25, 35, 55), false, 10, 2},
      {1, NorthUp(3, 25, 35, 55), false, 4, 1},
      {0, NorthUp(-30, 30, -40, 40), true, 0, 1},  // no thick line at all
      {0, NorthUp(-30, 30, -40, 40), false, -20, 1},
      {2, NorthUp(-3, -1, -3, -1), true, -2, 2},   // -8 quarter degrees
      {2, NorthUp(-3, -1, -3, -1), true, -1.75, 1},
      {2, NorthUp(-3, -1, -3, -1), false, -3, 2},
      {4, NorthUp(5, 5.5f, 52, 52.5f), true, 52, 2},
      {4, NorthUp(5, 5.5f, 52, 52.5f), true, 52.1, 1},
  };
  for (const Case& c : cases) {
    MemoryPicture pic(120, 120, c.geo);
    const render::LatLonGridOutcome out = render::DrawLatLonGrid(Grid(c.code, 0), pic);
    EXPECT_EQ(WidthOf(out, c.latitude, c.value), c.width) << c.code << " " << c.value;
  }
}

TEST_F(Overlays, AThickLineIsTwoPixelsWideOnThePicture) {
  MemoryPicture pic(200, 200, NorthUp(3, 25, 35, 55));
  render::DrawLatLonGrid(Grid(1, 0), pic);
  float x = 0, y50 = 0, y51 = 0;
  pic.LonLatToXY(14.3f, 50, x, y50);
  pic.LonLatToXY(14.3f, 51, x, y51);
  auto run = [&](float y) {
    int n = 0;
    for (int dy = -3; dy <= 3; ++dy) n += At(pic, static_cast<int>(x), static_cast<int>(std::lround(y)) + dy) == kGrid;
    return n;
  };
  EXPECT_EQ(run(y50), 2);
  EXPECT_EQ(run(y51), 1);
  EXPECT_EQ(pic.OutputTitles(), std::vector<std::string>{"raster"});
}

TEST_F(Overlays, TheLocatorGridIsFineUpToOneDegreeTall) {
  EXPECT_NEAR(render::GraticuleSpacingOf(6, 1.00).latStep, 1.0 / 24, 1e-12);
  EXPECT_NEAR(render::GraticuleSpacingOf(6, 1.00).lonStep, 1.0 / 12, 1e-12);
  EXPECT_EQ(render::GraticuleSpacingOf(6, 1.01).latStep, 1);
  EXPECT_EQ(render::GraticuleSpacingOf(6, 1.01).lonStep, 2);
  MemoryPicture fine(200, 200, NorthUp(4, 6, 51, 52));
  const render::LatLonGridOutcome f = render::DrawLatLonGrid(Grid(6, 0), fine);
  EXPECT_EQ(WidthOf(f, true, 51.5), 1);
  EXPECT_EQ(WidthOf(f, true, 51), 2);  // the edge of a locator square
  EXPECT_EQ(WidthOf(f, false, 4), 2);
  MemoryPicture coarse(200, 200, NorthUp(1, 9, 51, 52.01f));
  const render::LatLonGridOutcome c = render::DrawLatLonGrid(Grid(6, 0), coarse);
  EXPECT_EQ(WidthOf(c, true, 52), 2);
  EXPECT_EQ(WidthOf(c, false, 4), 2);
  EXPECT_EQ(WidthOf(c, false, 6), 1);
  EXPECT_EQ(WidthOf(c, true, 51.5), 0);
}

TEST_F(Overlays, GraticuleLabelsInTheirThreeForms) {
  using F = render::GridLabelForm;
  EXPECT_EQ(render::GraticuleLabel(52 + 10.0 / 60, true, F::DegreesMinutes), "52°10'N");
  EXPECT_EQ(render::GraticuleLabel(-4.5, false, F::DegreesMinutes), "004°30'W");
  EXPECT_EQ(render::GraticuleLabel(52.5, true, F::DegreesMinutesSeconds), "52°30'00\"N");
  EXPECT_EQ(render::GraticuleLabel(-0.3, false, F::DecimalOne), "-0.3°");
  EXPECT_EQ(render::GraticuleLabel(5.25, true, F::DecimalTwo), "5.25°");
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(render::GraticuleLabel(5.25, true, F::DecimalTwo), "5,25°");
}

TEST_F(Overlays, TransparentLabelsCopyOnlyTheTextPixels) {
  const int32_t ground = RGB(120, 160, 120);
  int white[2] = {}, black[2] = {}, other[2] = {};
  for (const bool transparent : {false, true}) {
    MemoryPicture pic(240, 240, NorthUp(4, 6, 51, 53));
    pic.FillBox(0, 0, 239, 239, ground, true);
    pic.Commit();
    const int16_t flags = kGridLabels | (transparent ? kGridTransparent : 0);
    const render::LatLonGridOutcome out = render::DrawLatLonGrid(Grid(4, flags, forms::vbWhite), pic);
    ASSERT_FALSE(out.latLabels.empty());
    ASSERT_FALSE(out.lonLabels.empty());
    // Longitude labels on a map stand at the top edge, clear of the latitude
    // labels at the left; a white grid writes black text.
    for (int y = 0; y < 40; ++y)
      for (int x = 60; x < 240; ++x) {
        const int32_t p = At(pic, x, y);
        black[transparent] += p == forms::vbBlack;
        white[transparent] += p == forms::vbWhite;
        other[transparent] += p != forms::vbBlack && p != forms::vbWhite && p != ground;
      }
  }
  EXPECT_GT(black[0], 20);
  EXPECT_EQ(black[1], black[0]);          // the same text pixels
  EXPECT_GT(white[0], white[1] + 300);    // the boxes are gone
  EXPECT_EQ(other[0], 0);                 // no smoothed text pixels
  EXPECT_EQ(other[1], 0);
}

// Lines closer than a label's size: labels that would touch a neighbour are
// left out, so every label drawn with its box shows all of its text, on a
// map and on a picture with the labels in the middle, in any font.
TEST_F(Overlays, OnANarrowGridNoLabelBoxCoversANeighboursText) {
  const int32_t ground = RGB(120, 160, 120);
  for (const PicGeo geo : {NorthUp(4, 4.3f, 51, 51.3f), PicGeo{2, {4, 4.3f, 4.3f, 4}, {51.3f, 51.3f, 51, 51}}}) {
    std::set<std::pair<int, int>> text[2];
    render::LatLonGridOutcome out[2];
    for (const bool transparent : {false, true}) {
      MemoryPicture pic(240, 240, geo);
      pic.FillBox(0, 0, 239, 239, ground, true);
      pic.Commit();
      const int16_t flags = kGridLabels | (transparent ? kGridTransparent : 0);
      out[transparent] = render::DrawLatLonGrid(Grid(5, flags, forms::vbWhite), pic);
      for (int y = 0; y < 240; ++y)
        for (int x = 0; x < 240; ++x)
          if (At(pic, x, y) == forms::vbBlack) text[transparent].insert({x, y});
    }
    // 31 lines each way, 8 pixels apart: some labels are left out, not all.
    const size_t lats = std::count_if(out[0].lines.begin(), out[0].lines.end(), [](auto& l) { return l.latitude; });
    EXPECT_GT(out[0].latLabels.size(), 2u) << geo.Pictype;
    EXPECT_LT(out[0].latLabels.size(), lats) << geo.Pictype;
    EXPECT_GT(out[0].lonLabels.size(), 2u) << geo.Pictype;
    EXPECT_EQ(out[1].latLabels, out[0].latLabels);
    EXPECT_EQ(out[1].lonLabels, out[0].lonLabels);
    // With boxes or without, the same text pixels: no box hides any.
    EXPECT_GT(text[0].size(), 50u);
    EXPECT_EQ(text[0], text[1]) << geo.Pictype;
  }
}

TEST_F(Overlays, OtherPicturesGetNoGrid) {
  MemoryPicture pic(50, 50, PicGeo{});
  const render::LatLonGridOutcome out = render::DrawLatLonGrid(Grid(1, kGridLabels), pic);
  EXPECT_TRUE(out.lines.empty());
  EXPECT_TRUE(pic.OutputTitles().empty());
  render::UtmGridInputs in;
  EXPECT_FALSE(render::DrawUtmGrid(in, pic).offered);
  EXPECT_TRUE(messages.empty());
}

// --- UTM grid ---------------------------------------------------------------

render::UtmGridInputs Utm(int16_t index, float other = 0) {
  render::UtmGridInputs in;
  in.index = index;
  in.colour = kGrid;
  in.other = other;
  return in;
}

TEST_F(Overlays, TheHundredMetreGridTakesPicturesUnderOneDegreeWide) {
  MemoryPicture narrow(200, 150, NorthUp(5, 5.99f, 52, 52.6f));
  const render::UtmGridOutcome ok = render::DrawUtmGrid(Utm(0), narrow);
  EXPECT_TRUE(ok.failure.empty());
  EXPECT_TRUE(ok.offered);
  EXPECT_GT(ok.eastings, 600);
  EXPECT_GT(Count(narrow, kGrid), 200 * 150 / 2);
  MemoryPicture wide(200, 150, NorthUp(5, 6, 52, 52.6f));
  const render::UtmGridOutcome refused = render::DrawUtmGrid(Utm(0), wide);
  EXPECT_EQ(refused.failure, "Zone te groot om een raster te tekenen");
  EXPECT_EQ(Count(wide, kGrid), 0);
  EXPECT_TRUE(wide.OutputTitles().empty());
  ASSERT_FALSE(messages.empty());
  EXPECT_EQ(messages.back(), "Zone te groot om een raster te tekenen");
}

TEST_F(Overlays, WidestPicturesAndSpacingsByIndex) {
  EXPECT_EQ(render::UtmGridWidestPicture(0), 1);
  EXPECT_EQ(render::UtmGridWidestPicture(3), 7);
  EXPECT_EQ(render::UtmGridSpacing(1, 0), 1000);
  EXPECT_EQ(render::UtmGridSpacing(3, 0.2f), 1);
  EXPECT_EQ(render::UtmGridSpacing(3, 5e6f), 1000000);
  EXPECT_EQ(render::UtmGridSpacing(3, 250), 250);
  EXPECT_EQ(render::UtmOtherSpacingFromText(" 250 "), 250.0f);
  EXPECT_FALSE(render::UtmOtherSpacingFromText("tien"));
  EXPECT_FALSE(render::UtmOtherSpacingFromText(""));
}

TEST_F(Overlays, AnOtherSpacingWithTooManyLinesIsRefused) {
  MemoryPicture wide(200, 200, NorthUp(3, 9, 50, 54));
  const render::UtmGridOutcome refused = render::DrawUtmGrid(Utm(3, 1), wide);
  EXPECT_FALSE(refused.failure.empty());
  EXPECT_EQ(refused.eastings, 0);
  EXPECT_EQ(Count(wide, kGrid), 0);
  EXPECT_TRUE(wide.OutputTitles().empty());
  // The same spacing on a small picture, and a coarse one on the wide picture.
  MemoryPicture small(100, 100, NorthUp(5, 5.01f, 52, 52.006f));
  EXPECT_TRUE(render::DrawUtmGrid(Utm(3, 1), small).offered);
  MemoryPicture wide2(200, 200, NorthUp(3, 9, 50, 54));
  const render::UtmGridOutcome coarse = render::DrawUtmGrid(Utm(3, 50000), wide2);
  EXPECT_TRUE(coarse.offered);
  EXPECT_LE(coarse.eastings, render::UtmGridMostLines());
}

TEST_F(Overlays, AGridOverTheZoneEdgeWarnsAndStillDraws) {
  // The Great Basin map from 115 to 113 degrees west crosses 114 west.
  MemoryPicture pic(240, 240, NorthUp(-115, -113, 38, 40));
  const render::UtmGridOutcome out = render::DrawUtmGrid(Utm(1), pic);
  EXPECT_TRUE(out.adjacentZone);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Raster breidt uit op een aangrenzende zone");
  EXPECT_EQ(messages[1].rfind("UTM raster\r\nAzimuth noorden = ", 0), 0u) << messages[1];
  EXPECT_TRUE(out.offered);
  EXPECT_EQ(pic.OutputTitles(), std::vector<std::string>{"UTM raster"});
  EXPECT_GT(Count(pic, kGrid), 1000);
}

TEST_F(Overlays, GridNorthLeansWestOfTheCentralMeridian) {
  // Zone 31 has its central meridian at 3 degrees east.
  MemoryPicture west(200, 200, NorthUp(1.9f, 2.1f, 29.9f, 30.1f));
  const render::UtmGridOutcome w = render::DrawUtmGrid(Utm(1), west);
  EXPECT_FALSE(w.adjacentZone);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "UTM raster\r\nAzimuth noorden = 359.50° (6391 mils)\r\nUTM\r\n");
  MemoryPicture east(200, 200, NorthUp(3.9f, 4.1f, 29.9f, 30.1f));
  const render::UtmGridOutcome e = render::DrawUtmGrid(Utm(1), east);
  EXPECT_NEAR(e.azimuthDeg, 0.5, 0.01);
}

TEST_F(Overlays, UtmLinesFallOnWholeMultiplesOfTheSpacing) {
  MemoryPicture pic(200, 200, NorthUp(2.9f, 3.1f, 49.9f, 50.1f));
  render::DrawUtmGrid(Utm(2), pic);
  // The central meridian is the 500 km easting line: vertical through 3 E.
  float x = 0, y = 0;
  ASSERT_TRUE(pic.LonLatToXY(3, 50, x, y));
  EXPECT_TRUE(Near(pic, x, 20, kGrid));
  EXPECT_TRUE(Near(pic, x, 180, kGrid));
  // The 5540 km northing line near 50 degrees north.
  ASSERT_TRUE(LatLonToUtm(3, 50, -1));
  const double northing = gUtmNorthing;
  const float lat = static_cast<float>(50 + (5540000 - northing) / 111200);
  ASSERT_TRUE(pic.LonLatToXY(3, lat, x, y));
  EXPECT_TRUE(Near(pic, x, y, kGrid, 2));
}

}  // namespace
