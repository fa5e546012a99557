// The picture operations on a pixel copy of a picture, on small hand-made
// grids in memory pictures: contour lines, the flood picture, shadow relief,
// grey scale, strata and merging by geographic position.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "picture/geofile.h"
#include "picture/target.h"
#include "platform/seams.h"
#include "render/contours.h"
#include "render/flood.h"
#include "render/merge.h"
#include "render/pixelops.h"
#include "render/shading.h"
#include "render/strata.h"
#include "memory_pictures.h"
#include "test_files.h"

namespace {

using picture::MemoryPicture;
using picture::PicGeo;
using render::PixelOpStatus;

using Pixel = std::pair<int32_t, int32_t>;  // picture column, row (0-based)

// A pixel of a PixelArray from red, green and blue.
uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
// A colour as the program keeps it: red in the lowest byte.
int32_t Rgb(uint32_t r, uint32_t g, uint32_t b) { return static_cast<int32_t>(r | (g << 8) | (b << 16)); }

PicGeo UnitGeo() {
  PicGeo g;
  g.Pictype = 2;
  g.lon = {0, 1, 1, 0};
  g.lat = {1, 1, 0, 0};
  return g;
}

// A picture of w x h pixels of one colour, committed as its clean picture.
std::unique_ptr<MemoryPicture> Filled(int32_t w, int32_t h, uint32_t bgr, PicGeo geo = UnitGeo()) {
  return FilledPicture(w, h, bgr, geo);
}

// The pixels that differ from the background.
std::set<Pixel> Changed(MemoryPicture& pic, uint32_t background) {
  std::set<Pixel> out;
  const PixelArray px = PixelsOf(pic);
  for (int32_t y = 1; y <= px.Height(); ++y)
    for (int32_t x = 1; x <= px.Width(); ++x)
      if (px(x, y) != background) out.insert({x - 1, y - 1});
  return out;
}

// A grid of nx x ny cells from a function of (column, grid row).
ElevGrid MakeGrid(int32_t nx, int32_t ny, const std::function<int16_t(int32_t, int32_t)>& h) {
  ElevGrid g;
  g.Redim(nx, ny);
  for (int32_t r = 0; r < ny; ++r)
    for (int32_t c = 0; c < nx; ++c) g(c, r) = h(c, r);
  return g;
}

class PixelOpsTest : public ::testing::Test {
 protected:
  void SetUp() override { ResetTaskState(); }
  void TearDown() override { ResetTaskState(); }
};

// --- Colour mixes ---------------------------------------------------------------

TEST_F(PixelOpsTest, MixesRoundHalvesToEven) {
  struct Case {
    uint32_t pixel;
    int32_t rgb;
    render::PixelMix mix;
    uint32_t want;
  } cases[] = {
      {Bgr(0, 0, 0), Rgb(255, 255, 255), render::PixelMix::Blend, Bgr(128, 128, 128)},
      {Bgr(1, 3, 5), Rgb(0, 0, 0), render::PixelMix::Blend, Bgr(0, 2, 2)},
      {Bgr(10, 20, 30), Rgb(255, 255, 255), render::PixelMix::Multiply, Bgr(10, 20, 30)},
      {Bgr(10, 20, 30), Rgb(0, 0, 0), render::PixelMix::Multiply, Bgr(0, 0, 0)},
      {Bgr(200, 100, 50), Rgb(128, 255, 0), render::PixelMix::Multiply, Bgr(100, 100, 0)},
      {Bgr(255, 255, 255), Rgb(255, 0, 0), render::PixelMix::And, Bgr(255, 0, 0)},
      {Bgr(7, 8, 9), Rgb(1, 2, 3), render::PixelMix::Copy, Bgr(1, 2, 3)},
  };
  for (const Case& c : cases) EXPECT_EQ(render::MixPixel(c.pixel, c.rgb, c.mix), c.want) << c.want;
}

// --- Contour lines --------------------------------------------------------------

struct ContourCase {
  const char* name;
  std::function<int16_t(int32_t, int32_t)> height;
  std::set<Pixel> marked;  // picture pixels, row 0 at the top
};

TEST_F(PixelOpsTest, ContoursMarkTheCellWhoseBandDiffersFromItsLeftOrLowerNeighbour) {
  const std::vector<ContourCase> cases = {
      // Side by side: the right-hand cell of the pair, whichever is higher.
      {"49 left of 50", [](int32_t c, int32_t) -> int16_t { return c == 0 ? 49 : 50; }, {{1, 0}, {1, 1}, {1, 2}}},
      {"50 left of 49", [](int32_t c, int32_t) -> int16_t { return c == 0 ? 50 : 49; }, {{1, 0}, {1, 1}, {1, 2}}},
      // One above the other: the upper cell (grid row 1 is picture row 1 of 0..2).
      {"49 below 50", [](int32_t, int32_t r) -> int16_t { return r == 0 ? 49 : 50; }, {{0, 1}, {1, 1}, {2, 1}}},
      {"50 below 49", [](int32_t, int32_t r) -> int16_t { return r == 0 ? 50 : 49; }, {{0, 1}, {1, 1}, {2, 1}}},
      // Negative heights band by their floor.
      {"-1 beside 0", [](int32_t c, int32_t) -> int16_t { return c == 0 ? -1 : 0; }, {{1, 0}, {1, 1}, {1, 2}}},
      {"0 beside 49", [](int32_t c, int32_t) -> int16_t { return c == 0 ? 0 : 49; }, {}},
      {"flat", [](int32_t, int32_t) -> int16_t { return 700; }, {}},
  };
  for (const ContourCase& c : cases) {
    const ElevGrid g = MakeGrid(3, 3, c.height);
    auto pic = Filled(3, 3, Bgr(255, 255, 255));
    render::ContourInputs in;
    in.grid = &g;
    in.interval__m = 50;
    in.rgb = Rgb(0, 0, 0);
    const render::PixelOpOutcome o = render::DrawContours(in, *pic);
    EXPECT_EQ(o.status, PixelOpStatus::Drawn) << c.name;
    EXPECT_EQ(Changed(*pic, Bgr(255, 255, 255)), c.marked) << c.name;
    ASSERT_EQ(pic->OutputTitles().size(), 1u) << c.name;
    EXPECT_EQ(pic->OutputTitles()[0], "50.00 (m) Hoogtelijn") << c.name;
  }
}

TEST_F(PixelOpsTest, ContourColourModes) {
  struct Case {
    uint32_t background;
    int32_t rgb;
    bool blend;
    uint32_t want;
  } cases[] = {
      {Bgr(0, 0, 0), Rgb(255, 255, 255), true, Bgr(128, 128, 128)},  // "Optelling" white on black
      {Bgr(90, 60, 30), Rgb(255, 255, 255), false, Bgr(90, 60, 30)},  // "Vermenigvuldigen" with white
      {Bgr(90, 60, 30), Rgb(0, 0, 0), false, Bgr(0, 0, 0)},           // with black
      {Bgr(100, 100, 100), Rgb(200, 180, 160), false, Bgr(78, 71, 63)},
  };
  const ElevGrid g = MakeGrid(2, 1, [](int32_t c, int32_t) -> int16_t { return c == 0 ? 49 : 50; });
  for (const Case& c : cases) {
    auto pic = Filled(2, 1, c.background);
    render::ContourInputs in{&g, 50, c.rgb, c.blend, false};
    render::DrawContours(in, *pic);
    const PixelArray px = PixelsOf(*pic);
    EXPECT_EQ(px(1, 1), c.background);
    EXPECT_EQ(px(2, 1), c.want) << c.want;
  }
}

TEST_F(PixelOpsTest, ThickContoursDoubleUpAndLeftClampedToTheEdges) {
  // A step between columns 1 and 2 of a 4 x 3 grid, and one between grid
  // rows 1 and 2 (picture rows 1 and 0).
  const ElevGrid cols = MakeGrid(4, 3, [](int32_t c, int32_t) -> int16_t { return c < 2 ? 0 : 60; });
  auto pic = Filled(4, 3, Bgr(255, 255, 255));
  render::ContourInputs in{&cols, 50, Rgb(0, 0, 0), false, true};
  render::DrawContours(in, *pic);
  // Column 2 in every row, doubled onto column 1 of the row above; the first
  // row doubles onto its own row.
  EXPECT_EQ(Changed(*pic, Bgr(255, 255, 255)), (std::set<Pixel>{{2, 0}, {2, 1}, {2, 2}, {1, 0}, {1, 1}}));

  const ElevGrid rows = MakeGrid(3, 3, [](int32_t, int32_t r) -> int16_t { return r < 2 ? 0 : 60; });
  auto pic2 = Filled(3, 3, Bgr(255, 255, 255));
  in.grid = &rows;
  render::DrawContours(in, *pic2);
  // Picture row 0 (grid row 2); the first column doubles onto itself.
  EXPECT_EQ(Changed(*pic2, Bgr(255, 255, 255)), (std::set<Pixel>{{0, 0}, {1, 0}, {2, 0}}));
}

TEST_F(PixelOpsTest, ContoursOnlyInsideTheSelection) {
  const ElevGrid g = MakeGrid(6, 6, [](int32_t c, int32_t) -> int16_t { return c < 3 ? 0 : 60; });
  auto pic = Filled(6, 6, Bgr(255, 255, 255));
  pic->SetSelection(picture::PicRect{2, 1, 5, 3});  // columns 2..4, rows 1..2
  render::ContourInputs in{&g, 50, Rgb(0, 0, 0), false, false};
  render::DrawContours(in, *pic);
  EXPECT_EQ(Changed(*pic, Bgr(255, 255, 255)), (std::set<Pixel>{{3, 1}, {3, 2}}));
}

TEST_F(PixelOpsTest, ContourIntervalsThatCannotBeDrawnGetAMessage) {
  const ElevGrid g = MakeGrid(3, 3, [](int32_t c, int32_t) -> int16_t { return static_cast<int16_t>(c * 1000); });
  struct Case {
    float interval;
    const char* message;
  } cases[] = {
      {0, render::kContourNotPositiveText},
      {-10, render::kContourNotPositiveText},
      {std::nanf(""), render::kContourNotNumberText},
      {0.01f, render::kContourTooFineText},  // 2000 m / 0.01 leaves 16 bits
  };
  for (const Case& c : cases) {
    auto pic = Filled(3, 3, Bgr(255, 255, 255));
    render::ContourInputs in{&g, c.interval, Rgb(0, 0, 0), false, false};
    const render::PixelOpOutcome o = render::DrawContours(in, *pic);
    EXPECT_EQ(o.status, PixelOpStatus::Refused) << c.interval;
    EXPECT_EQ(o.message, c.message) << c.interval;
    EXPECT_TRUE(Changed(*pic, Bgr(255, 255, 255)).empty());
    EXPECT_TRUE(pic->OutputTitles().empty());
    EXPECT_EQ(gBusy, 0);
  }
  // The finest interval that still fits: 2000 / 0.0625 = 32000 bands.
  auto pic = Filled(3, 3, Bgr(255, 255, 255));
  render::ContourInputs in{&g, 0.0625f, Rgb(0, 0, 0), false, false};
  EXPECT_EQ(render::DrawContours(in, *pic).status, PixelOpStatus::Drawn);
}

TEST_F(PixelOpsTest, ContourIntervalText) {
  struct Case {
    const char* text;
    bool ok;
    float value;
  } cases[] = {{"50", true, 50}, {" 12.5 ", true, 12.5f}, {"-3", true, -3}, {"abc", false, 0}, {"", false, 0}};
  for (const Case& c : cases) {
    float v = 0;
    const std::string m = render::ContourIntervalFromText(c.text, v);
    EXPECT_EQ(m.empty(), c.ok) << c.text;
    if (c.ok) {
      EXPECT_FLOAT_EQ(v, c.value) << c.text;
    } else {
      EXPECT_EQ(m, render::kContourNotNumberText);
    }
  }
}

TEST_F(PixelOpsTest, AStopLeavesThePictureAsItWas) {
  EventLoopSeams loop = CurrentEventLoopSeams();
  loop.doEvents = [] { gBusy = 0; };
  ksv::SeamGuard<EventLoopSeams> guard(SetEventLoopSeams, loop);
  const ElevGrid g = MakeGrid(4, 4, [](int32_t c, int32_t) -> int16_t { return c < 2 ? 0 : 60; });
  auto pic = Filled(4, 4, Bgr(255, 255, 255));
  render::ContourInputs in{&g, 50, Rgb(0, 0, 0), false, false};
  EXPECT_EQ(render::DrawContours(in, *pic).status, PixelOpStatus::Stopped);
  render::StrataInputs st{&g, 0, 100, Rgb(255, 0, 0), true};
  EXPECT_EQ(render::DrawStrata(st, *pic).status, PixelOpStatus::Stopped);
  EXPECT_EQ(render::GreyScalePicture(*pic).status, PixelOpStatus::Stopped);
  EXPECT_TRUE(Changed(*pic, Bgr(255, 255, 255)).empty());
  EXPECT_TRUE(pic->OutputTitles().empty());
}

TEST_F(PixelOpsTest, AStopDuringFloodOrShadowLeavesThePictureAsItWas) {
  // The clock moves two seconds at every look, so the shadow looks at the
  // stop on its first row; the flood looks after its first 65536 cells.
  double now = 0;
  EventLoopSeams loop = CurrentEventLoopSeams();
  loop.doEvents = [] { gBusy = 0; };
  loop.timer = [&now] { return now += 2; };
  ksv::SeamGuard<EventLoopSeams> guard(SetEventLoopSeams, loop);
  const ElevGrid flat = MakeGrid(300, 300, [](int32_t, int32_t) -> int16_t { return 10; });
  auto pic = Filled(300, 300, Bgr(255, 255, 255));
  render::FloodInputs flood{&flat, 0, 0, 0, 150, 150};
  EXPECT_EQ(render::DrawFlood(flood, *pic).status, PixelOpStatus::Stopped);
  const ElevGrid wall = MakeGrid(300, 300, [](int32_t c, int32_t) -> int16_t { return c == 200 ? 3000 : 0; });
  render::ShadowInputs shadow{&wall, 30, 90, 10, 100};
  EXPECT_EQ(render::DrawShadowRelief(shadow, *pic).status, PixelOpStatus::Stopped);
  EXPECT_TRUE(Changed(*pic, Bgr(255, 255, 255)).empty());
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_EQ(gBusy, 0);
}

// --- Flood ----------------------------------------------------------------------

// Columns 0..2 a valley at 100 m, column 3 a ridge, columns 4..6 a second
// valley at 100 m; 7 x 3 cells.
ElevGrid Valleys(int16_t ridge) {
  return MakeGrid(7, 3, [ridge](int32_t c, int32_t) -> int16_t { return c == 3 ? ridge : 100; });
}

std::set<Pixel> Flooded(const ElevGrid& g, int32_t col, int32_t row, float height) {
  const Grid2D<uint8_t> f = render::FloodRegion(g, col, row, height);
  std::set<Pixel> out;
  for (int32_t r = 0; r <= g.UBound2(); ++r)
    for (int32_t c = 0; c <= g.UBound1(); ++c)
      if (f(c, r)) out.insert({c, r});
  return out;
}

std::set<Pixel> Columns(int32_t from, int32_t to, int32_t rows) {
  std::set<Pixel> out;
  for (int32_t c = from; c <= to; ++c)
    for (int32_t r = 0; r < rows; ++r) out.insert({c, r});
  return out;
}

TEST_F(PixelOpsTest, FloodFillsWhatTheWaterReaches) {
  EXPECT_EQ(Flooded(Valleys(106), 1, 1, 5), Columns(0, 2, 3));  // stops at the 106 m ridge
  EXPECT_EQ(Flooded(Valleys(105), 1, 1, 5), Columns(0, 6, 3));  // flows over a ridge at the level
  EXPECT_EQ(Flooded(Valleys(106), 3, 1, 0), Columns(0, 6, 3));   // from the highest point, all of it
  // Cursor outside the map: clamped to the nearest edge cell.
  EXPECT_EQ(Flooded(Valleys(106), -40, 99, 5), Columns(0, 2, 3));
  EXPECT_EQ(Flooded(Valleys(106), 400, -2, 5), Columns(4, 6, 3));

  // The sea at 0 m behind a 2 m dyke, with 1 m of water.
  const ElevGrid sea = MakeGrid(5, 1, [](int32_t c, int32_t) -> int16_t { return c == 2 ? 2 : 0; });
  EXPECT_EQ(Flooded(sea, 0, 0, 1), Columns(0, 1, 1));
}

TEST_F(PixelOpsTest, FloodConnectsDiagonally) {
  // Two low cells touching only at a corner.
  const ElevGrid g = MakeGrid(3, 3, [](int32_t c, int32_t r) -> int16_t { return c == r && c < 2 ? 100 : 200; });
  EXPECT_EQ(Flooded(g, 0, 0, 0), (std::set<Pixel>{{0, 0}, {1, 1}}));
}

TEST_F(PixelOpsTest, ANegativeHeightFloodsTheEqualHeightsOnly) {
  // A lake at 50 m with a cell of 51 m in it and one of 49 m beside it.
  const ElevGrid g = MakeGrid(4, 1, [](int32_t c, int32_t) -> int16_t {
    const int16_t h[4] = {50, 50, 49, 51};
    return h[c];
  });
  EXPECT_EQ(Flooded(g, 0, 0, -1), Columns(0, 1, 1));
  const ElevGrid lake = MakeGrid(5, 1, [](int32_t c, int32_t) -> int16_t { return c == 2 ? 51 : 50; });
  EXPECT_EQ(Flooded(lake, 0, 0, -1), Columns(0, 1, 1));  // the 51 m cell stops the region
}

TEST_F(PixelOpsTest, FloodPaintsByTheActionAndTheSeedInTheColourItself) {
  const ElevGrid g = Valleys(106);
  struct Case {
    int16_t action;
    uint32_t flooded;  // a flooded pixel other than the seed
  } cases[] = {
      {0, Bgr(0, 0, 255)},    // "Kopiëren"
      {1, Bgr(50, 50, 178)},  // "Toevoegen": (100 + 255) / 2 = 177.5 -> 178
      {2, Bgr(0, 0, 100)},    // "Vermenigvuldig"
  };
  for (const Case& c : cases) {
    auto pic = Filled(7, 3, Bgr(100, 100, 100));
    render::FloodInputs in{&g, Rgb(0, 0, 255), 5, c.action, 1, 0};
    const render::PixelOpOutcome o = render::DrawFlood(in, *pic);
    ASSERT_EQ(o.status, PixelOpStatus::Drawn);
    const PixelArray px = PixelsOf(*pic);
    EXPECT_EQ(px(2, 3), Bgr(0, 0, 255)) << c.action;  // the seed: grid row 0 is the bottom row
    EXPECT_EQ(px(1, 1), c.flooded) << c.action;
    EXPECT_EQ(px(6, 2), Bgr(100, 100, 100)) << c.action;  // behind the ridge
    EXPECT_EQ(px(4, 2), Bgr(100, 100, 100)) << c.action;  // the ridge
    EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"kleur"});
  }
  // Multiplying with white leaves everything but the seed as it was.
  auto pic = Filled(7, 3, Bgr(100, 100, 100));
  render::FloodInputs in{&g, Rgb(255, 255, 255), 5, 2, 1, 0};
  render::DrawFlood(in, *pic);
  EXPECT_EQ(Changed(*pic, Bgr(100, 100, 100)), (std::set<Pixel>{{1, 2}}));
}

TEST_F(PixelOpsTest, FloodHeightThatIsNotANumberGetsAMessage) {
  float h = 0;
  EXPECT_EQ(render::FloodHeightFromText("abc", h), render::kFloodNotNumberText);
  EXPECT_EQ(render::FloodHeightFromText("-1", h), "");
  EXPECT_FLOAT_EQ(h, -1);
  const ElevGrid g = Valleys(106);
  auto pic = Filled(7, 3, Bgr(100, 100, 100));
  render::FloodInputs in{&g, 0, std::nanf(""), 0, 1, 1};
  const render::PixelOpOutcome o = render::DrawFlood(in, *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Refused);
  EXPECT_EQ(o.message, render::kFloodNotNumberText);
  EXPECT_TRUE(Changed(*pic, Bgr(100, 100, 100)).empty());
}

// --- Shadow relief and grey scale -------------------------------------------------

int Shadowed(const Grid2D<uint8_t>& m) {
  int n = 0;
  for (int32_t r = 0; r <= m.UBound2(); ++r)
    for (int32_t c = 0; c <= m.UBound1(); ++c) n += m(c, r);
  return n;
}

TEST_F(PixelOpsTest, ShadowFallsAwayFromTheLight) {
  // A 1000 m wall in column 15 of a 20 x 20 grid of 2 km, light from the east.
  const ElevGrid g = MakeGrid(20, 20, [](int32_t c, int32_t) -> int16_t { return c == 15 ? 1000 : 0; });
  render::ShadowInputs in{&g, 2, 90, 10, 30};
  const Grid2D<uint8_t> m = render::ShadowMask(in);
  EXPECT_EQ(m(10, 10), 1);
  EXPECT_EQ(m(2, 5), 1);
  EXPECT_EQ(m(18, 10), 0);
  EXPECT_EQ(m(17, 3), 0);
  // The light straight above: no shadow at all.
  in.elevation__deg = 90;
  EXPECT_EQ(Shadowed(render::ShadowMask(in)), 0);
}

TEST_F(PixelOpsTest, ShadowSamplesTheTopRowOfThePicture) {
  // The northern edge (the last grid row, the top picture row) is a wall;
  // the light comes from the north, so the wall shades the cells south of it.
  const ElevGrid g = MakeGrid(12, 12, [](int32_t, int32_t r) -> int16_t { return r == 11 ? 2000 : 0; });
  render::ShadowInputs in{&g, 1, 0, 10, 30};
  const Grid2D<uint8_t> m = render::ShadowMask(in);
  EXPECT_EQ(m(5, 3), 1);
  EXPECT_EQ(m(5, 8), 1);
  // A grid of two rows works as well: every sample lies on the last row.
  const ElevGrid two = MakeGrid(3, 2, [](int32_t, int32_t) -> int16_t { return 5; });
  render::ShadowInputs flat{&two, 1, 0, 10, 30};
  EXPECT_EQ(Shadowed(render::ShadowMask(flat)), 0);
}

TEST_F(PixelOpsTest, ShadowDarkensByTheReduction) {
  const ElevGrid g = MakeGrid(20, 20, [](int32_t c, int32_t) -> int16_t { return c == 15 ? 1000 : 0; });
  struct Case {
    double reduction;
    uint32_t want;
  } cases[] = {{30, Bgr(140, 70, 35)}, {100, 0}, {150, 0}, {0, Bgr(200, 100, 50)}, {-20, Bgr(200, 100, 50)}};
  for (const Case& c : cases) {
    auto pic = Filled(20, 20, Bgr(200, 100, 50));
    render::ShadowInputs in{&g, 2, 90, 10, c.reduction};
    const render::PixelOpOutcome o = render::DrawShadowRelief(in, *pic);
    ASSERT_EQ(o.status, PixelOpStatus::Drawn);
    const PixelArray px = PixelsOf(*pic);
    EXPECT_EQ(px(11, 11), c.want) << c.reduction;
    EXPECT_EQ(px(19, 11), Bgr(200, 100, 50)) << c.reduction;
    EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"schaduw"});
  }
}

TEST_F(PixelOpsTest, GreyIsTheMeanOfTheChannels) {
  struct Case {
    uint32_t in, want;
  } cases[] = {{Bgr(255, 0, 0), Bgr(85, 85, 85)},
               {Bgr(0, 255, 0), Bgr(85, 85, 85)},
               {Bgr(1, 2, 2), Bgr(2, 2, 2)},
               {Bgr(255, 255, 255), Bgr(255, 255, 255)}};
  for (const Case& c : cases) {
    EXPECT_EQ(render::GreyPixel(c.in), c.want);
    auto pic = Filled(3, 40, c.in);
    const render::PixelOpOutcome o = render::GreyScalePicture(*pic);
    EXPECT_EQ(o.status, PixelOpStatus::Drawn);
    EXPECT_TRUE(o.output.stays);
    EXPECT_TRUE(Changed(*pic, c.want).empty());
    EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"grijswaarden"});
  }
}

// --- Strata ---------------------------------------------------------------------

TEST_F(PixelOpsTest, StrataColourTheBandInsideTheSelection) {
  const ElevGrid ones = MakeGrid(30, 20, [](int32_t, int32_t) -> int16_t { return 1; });
  auto pic = Filled(30, 20, Bgr(255, 255, 255));
  pic->SetSelection(picture::PicRect{10, 5, 20, 10});  // Left 10, Width 10, Top 5, Height 5
  render::StrataInputs in{&ones, 1, 1, Rgb(255, 0, 0), false};
  EXPECT_EQ(render::DrawStrata(in, *pic).status, PixelOpStatus::Drawn);
  const std::set<Pixel> changed = Changed(*pic, Bgr(255, 255, 255));
  EXPECT_EQ(changed.size(), 50u);
  EXPECT_EQ(*changed.begin(), Pixel(10, 5));
  EXPECT_EQ(*changed.rbegin(), Pixel(19, 9));
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"kleuren"});
}

TEST_F(PixelOpsTest, StrataBandsAndColours) {
  // Heights 0..9 m along the columns.
  const ElevGrid g = MakeGrid(10, 2, [](int32_t c, int32_t) -> int16_t { return static_cast<int16_t>(c); });
  struct Case {
    float lo, hi;
    int32_t rgb;
    bool solid;
    uint32_t background, want;
    std::set<int32_t> columns;
  } cases[] = {
      {1, 1, Rgb(0, 0, 255), true, Bgr(255, 255, 255), Bgr(0, 0, 255), {1}},
      {3, 5, Rgb(255, 0, 0), false, Bgr(255, 255, 255), Bgr(255, 0, 0), {3, 4, 5}},  // tint keeps red
      {3, 5, Rgb(255, 0, 0), false, Bgr(100, 200, 30), Bgr(100, 0, 0), {3, 4, 5}},
      {0, 9, Rgb(0, 0, 0), true, Bgr(255, 255, 255), 0, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}},  // solid black
      {5, 2, Rgb(0, 0, 0), true, Bgr(255, 255, 255), 0, {}},  // minimum above maximum
  };
  for (const Case& c : cases) {
    auto pic = Filled(10, 2, c.background);
    render::StrataInputs in{&g, c.lo, c.hi, c.rgb, c.solid};
    render::DrawStrata(in, *pic);
    const PixelArray px = PixelsOf(*pic);
    for (int32_t x = 0; x < 10; ++x)
      for (int32_t y = 1; y <= 2; ++y)
        EXPECT_EQ(px(x + 1, y), c.columns.count(x) ? c.want : c.background) << c.lo << " " << x;
  }
}

// --- Merging --------------------------------------------------------------------

std::array<float, 4> Lat(float n, float s) { return {n, n, s, s}; }
std::array<float, 4> Lon(float w, float e) { return {w, e, e, w}; }

TEST_F(PixelOpsTest, PicturesOverlapByCornersOrCentres) {
  struct Case {
    const char* name;
    std::array<float, 4> latA, lonA, latB, lonB;
    bool want;
  } cases[] = {
      {"B inside A", Lat(10, 0), Lon(0, 10), Lat(6, 4), Lon(4, 6), true},
      {"A inside B", Lat(6, 4), Lon(4, 6), Lat(10, 0), Lon(0, 10), true},
      {"corner overlap", Lat(10, 0), Lon(0, 10), Lat(15, 5), Lon(5, 15), true},
      // A plus sign: no corner of either inside the other, the centres are.
      {"plus sign", Lat(6, 4), Lon(0, 10), Lat(10, 0), Lon(4, 6), true},
      {"apart", Lat(10, 0), Lon(0, 10), Lat(10, 0), Lon(20, 30), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(render::PicturesOverlap(c.latA, c.lonA, c.latB, c.lonB), c.want) << c.name;
}

TEST_F(PixelOpsTest, MergeLeavesNearWhiteTransparent) {
  // Two pixels over the same ground as the target's.
  auto src = Filled(2, 1, Bgr(253, 253, 253));
  PixelArray s = PixelsOf(*src);
  s(2, 1) = Bgr(252, 255, 255);
  src->WritePixels(s);
  src->Commit();
  auto dst = Filled(2, 1, Bgr(10, 20, 30));
  render::MergeIntoInputs in;
  in.nearestAndWhite = true;
  gProgressMax = 1234;
  const render::PixelOpOutcome o = render::MergeIntoPicture(*src, *dst, in);
  EXPECT_EQ(o.status, PixelOpStatus::Drawn);
  EXPECT_FLOAT_EQ(gProgressMax, 1);  // the progress counts the target's rows
  const PixelArray d = PixelsOf(*dst);
  EXPECT_EQ(d(1, 1), Bgr(10, 20, 30));
  EXPECT_EQ(d(2, 1), Bgr(252, 255, 255));
  EXPECT_EQ(dst->OutputTitles(), std::vector<std::string>{"merged picture"});
  // Without white transparency the near-white pixel is painted too.
  auto dst2 = Filled(2, 1, Bgr(10, 20, 30));
  render::MergeIntoPicture(*src, *dst2, render::MergeIntoInputs{});
  EXPECT_EQ(PixelsOf(*dst2)(1, 1), Bgr(253, 253, 253));
}

TEST_F(PixelOpsTest, MergeIntoATargetOnePixelWideOrHigh) {
  // Source columns (and rows) of distinct colours over the unit square.
  auto src = Filled(4, 4, 0);
  PixelArray s = PixelsOf(*src);
  for (int32_t y = 1; y <= 4; ++y)
    for (int32_t x = 1; x <= 4; ++x) s(x, y) = Bgr(static_cast<uint32_t>(x * 10), static_cast<uint32_t>(y * 10), 0);
  src->WritePixels(s);
  src->Commit();
  auto column = Filled(1, 4, Bgr(1, 1, 1));
  render::MergeIntoPicture(*src, *column, render::MergeIntoInputs{kResampleReplace, 1, 1, true});
  const PixelArray c = PixelsOf(*column);
  for (int32_t y = 1; y <= 4; ++y) EXPECT_EQ(c(1, y), Bgr(10, static_cast<uint32_t>(y * 10), 0)) << y;
  auto row = Filled(4, 1, Bgr(1, 1, 1));
  render::MergeIntoPicture(*src, *row, render::MergeIntoInputs{kResampleReplace, 1, 1, true});
  const PixelArray r = PixelsOf(*row);
  for (int32_t x = 1; x <= 4; ++x) EXPECT_EQ(r(x, 1), Bgr(static_cast<uint32_t>(x * 10), 10, 0)) << x;
}

// A picture file of one colour with its geo-reference companion.
void WritePictureWithCompanion(const std::string& path, uint32_t bgr, const PicGeo& geo, bool companion = true) {
  auto pic = Filled(8, 8, bgr, geo);
  ASSERT_EQ(pic->SaveTo(path), "");
  if (!companion) return;
  picture::PicGeoRecord rec;
  rec.geo = geo;
  const std::string stem = path.substr(0, path.size() - 3);
  WriteBytes(stem + "dat", picture::EncodeGeoFile(rec));
}

PicGeo Box(float west, float east, float south, float north) {
  PicGeo g;
  g.Pictype = 2;
  g.lon = Lon(west, east);
  g.lat = Lat(north, south);
  return g;
}

class MergeFolderTest : public PixelOpsTest {
 protected:
  void SetUp() override {
    PixelOpsTest::SetUp();
    folder_ = (std::filesystem::path(::testing::TempDir()) / ("merge_" + std::to_string(::getpid()))).string();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    PixelOpsTest::TearDown();
  }
  render::MergeFolderInputs Inputs() {
    render::MergeFolderInputs in;
    in.folder = folder_;
    in.filter = "*.png";
    in.status = [this](const std::string& t) { status_.push_back(t); };
    return in;
  }
  std::string folder_;
  std::vector<std::string> status_;
};

TEST_F(MergeFolderTest, PaintsTheOverlappingPicturesOnly) {
  // The target covers 0..10 E, 0..10 N. The west half comes from one file;
  // another lies far away; a third has no companion; a plus-sign crossing
  // covers the middle band.
  WritePictureWithCompanion(folder_ + "/west.png", Bgr(255, 0, 0), Box(0, 5, 0, 10));
  WritePictureWithCompanion(folder_ + "/far.png", Bgr(0, 255, 0), Box(50, 60, 0, 10));
  WritePictureWithCompanion(folder_ + "/bare.png", Bgr(0, 0, 255), Box(0, 10, 0, 10), false);
  auto target = Filled(11, 11, Bgr(200, 200, 200), Box(0, 10, 0, 10));
  const render::PixelOpOutcome o = render::MergePictures(Inputs(), *target);
  EXPECT_EQ(o.status, PixelOpStatus::Drawn);
  EXPECT_FLOAT_EQ(gProgressMax, 11);  // the painting counts the target's rows
  EXPECT_EQ(target->OutputTitles(), std::vector<std::string>{"Samengevoegde afbeelding"});
  const PixelArray px = PixelsOf(*target);
  EXPECT_EQ(px(2, 6), Bgr(255, 0, 0));       // west
  EXPECT_EQ(px(10, 6), Bgr(200, 200, 200));  // east: nothing from the others
  ASSERT_FALSE(status_.empty());
  EXPECT_NE(status_.front().find("1/3 - "), std::string::npos) << status_.front();
}

TEST_F(MergeFolderTest, APlusSignCrossingIsMerged) {
  // A tall narrow picture across a wide flat target: no corner of either
  // lies inside the other.
  WritePictureWithCompanion(folder_ + "/tall.png", Bgr(0, 0, 0), Box(4, 6, -10, 20));
  auto target = Filled(11, 3, Bgr(200, 200, 200), Box(0, 10, 4, 6));
  render::MergePictures(Inputs(), *target);
  EXPECT_FLOAT_EQ(gProgressMax, 3);  // the painting counts the target's rows
  const PixelArray px = PixelsOf(*target);
  EXPECT_EQ(px(6, 2), Bgr(0, 0, 0));
  EXPECT_EQ(px(1, 2), Bgr(200, 200, 200));
}

// A folder with nothing to merge offers no result: it says so and asks
// nothing, the picture unchanged.
TEST_F(MergeFolderTest, NothingToMergeIsSaidAndNotOffered) {
  struct Case {
    const char* what;
    std::function<void(render::MergeFolderInputs&)> setUp;
  };
  const Case cases[] = {
      {"empty folder", [](render::MergeFolderInputs&) {}},
      {"folder that does not exist", [](render::MergeFolderInputs& in) { in.folder += "/geen"; }},
      {"picture without its companion",
       [this](render::MergeFolderInputs&) {
         WritePictureWithCompanion(folder_ + "/bare.png", Bgr(0, 0, 255), Box(0, 10, 0, 10), false);
       }},
      {"picture elsewhere",
       [this](render::MergeFolderInputs&) {
         WritePictureWithCompanion(folder_ + "/far.png", Bgr(0, 255, 0), Box(50, 60, 0, 10));
       }},
      {"companion of a picture that does not load",
       [this](render::MergeFolderInputs&) {
         WritePictureWithCompanion(folder_ + "/kapot.png", Bgr(0, 255, 0), Box(0, 10, 0, 10));
         std::ofstream(folder_ + "/kapot.png", std::ios::binary | std::ios::trunc) << "geen png";
       }},
  };
  for (const Case& c : cases) {
    auto target = Filled(5, 5, Bgr(200, 200, 200), Box(0, 10, 0, 10));
    render::MergeFolderInputs in = Inputs();
    c.setUp(in);
    const render::PixelOpOutcome o = render::MergePictures(in, *target);
    EXPECT_EQ(o.status, PixelOpStatus::Refused) << c.what;
    EXPECT_EQ(o.message, render::NoMergePictureText(in.folder, "*.png")) << c.what;
    EXPECT_NE(o.message.find("Geen afbeelding"), std::string::npos) << c.what;
    EXPECT_TRUE(target->OutputTitles().empty()) << c.what;
    EXPECT_TRUE(Changed(*target, Bgr(200, 200, 200)).empty()) << c.what;
    for (const auto& e : std::filesystem::directory_iterator(folder_)) std::filesystem::remove(e.path());
  }
}

}  // namespace
