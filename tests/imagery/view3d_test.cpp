// The 3-D view: the parameters with their defaults and clamps, the projection
// of grid points, restoring a 3-D picture's view, the stereo cursor, and the
// relief renderer's order, colours and skipped cells.
#include <gtest/gtest.h>

#include <QImage>
#include <utility>
#include <vector>

#include "gui_env.h"
#include "imagery/render3d.h"
#include "imagery/stereo.h"
#include "imagery/view3d.h"
#include "imagery/view3dsketch.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace {

using picture::PicPoint;

// Keeps the grid and the 3-D view state of the test binary as they were.
class View3DTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved_ = imagery::Saved3DParams();
    savedGrid_ = gElevGrid;
  }
  void TearDown() override {
    imagery::Load3DParams(saved_);
    gElevGrid.swap(savedGrid_);
    Set3DParams(1);
  }
  // The defaults with the view centre at (400, 300) over a grid whose highest
  // indexes are ub1 and ub2.
  static void Defaults(int32_t ub1, int32_t ub2, float hmoy) {
    gElevGrid.Redim(ub1 + 1, ub2 + 1);
    Set3DParams(0);
    g3DOfx = 400;
    g3DOfy = 300;
    g3DHmoy = hmoy;
    Set3DParams(1);
  }

 private:
  imagery::View3DParams saved_;
  ElevGrid savedGrid_;
};

TEST_F(View3DTest, TheWorkedExampleProjectsAsComputed) {
  Defaults(512, 512, 100);
  EXPECT_FLOAT_EQ(g3DHeightScale, 0.0512f);
  EXPECT_EQ(g3DCentreX, 256);
  EXPECT_EQ(g3DCentreY, 256);
  struct Case {
    const char* what;
    float x, y, z;
    PicPoint want;
  };
  const Case cases[] = {
      {"the centre at the base height", 256, 256, 100, {400, 300}},
      {"100 cells east", 356, 256, 100, {514, 285}},
      {"100 cells north", 256, 356, 100, {381, 217}},
      {"1000 m above the centre", 256, 256, 1100, {400, 259}},
  };
  for (const Case& c : cases) {
    PicPoint p;
    EXPECT_TRUE(ProjectGridPoint(c.x, c.y, c.z, p)) << c.what;
    EXPECT_EQ(p, c.want) << c.what;
  }
}

// The scale of the view is 1000 / distance pixels per grid cell whatever the
// picture's size, and a map's grid has about as many cells as its picture
// has pixels. At the default distance of 850 the terrain is drawn larger
// than the picture: with the default tilt its near (south) edge comes out
// below the picture's bottom and its near corners beyond the sides, while
// the far edge stays inside. A distance raised in the 3-D picture dialog
// brings the whole terrain inside.
TEST_F(View3DTest, AtTheDefaultDistanceTheNearEdgeOfAMapSizedGridLiesBelowThePicture) {
  const int32_t width = 800, height = 600;  // the picture, and the grid's highest indexes
  const auto edges = [&](float distance) {
    gElevGrid.Redim(width + 1, height + 1);
    Set3DParams(0);
    g3DOfx = width / 2.0f;
    g3DOfy = height / 2.0f;
    g3DHmoy = 0;
    g3DDisto = distance;
    Set3DParams(1);
    struct {
      PicPoint nearMiddle, nearWest, nearEast, farWest, farEast;
    } e;
    EXPECT_TRUE(ProjectGridPoint(width / 2.0f, 0, 0, e.nearMiddle));
    EXPECT_TRUE(ProjectGridPoint(0, 0, 0, e.nearWest));
    EXPECT_TRUE(ProjectGridPoint(width, 0, 0, e.nearEast));
    EXPECT_TRUE(ProjectGridPoint(0, height, 0, e.farWest));
    EXPECT_TRUE(ProjectGridPoint(width, height, 0, e.farEast));
    return e;
  };
  const auto atDefault = edges(850);
  EXPECT_GT(atDefault.nearMiddle.y, height);
  EXPECT_GT(atDefault.nearWest.y, height);
  EXPECT_GT(atDefault.nearEast.x, width);
  EXPECT_GT(atDefault.farWest.y, 0);
  EXPECT_GT(atDefault.farEast.y, 0);
  const auto fartherAway = edges(1800);
  for (const PicPoint& p : {fartherAway.nearMiddle, fartherAway.nearWest, fartherAway.nearEast, fartherAway.farWest,
                            fartherAway.farEast}) {
    EXPECT_GE(p.x, 0);
    EXPECT_LT(p.x, width);
    EXPECT_GE(p.y, 0);
    EXPECT_LT(p.y, height);
  }
}

TEST_F(View3DTest, DefaultsLeaveTheBaseHeightAndCentreThePicture) {
  gElevGrid.Redim(101, 51);
  g3DHmoy = 1234;
  g3DTheta = 200;
  Set3DParams(0);
  EXPECT_EQ(g3DTheta, 10);
  EXPECT_EQ(g3DPhi, 40);
  EXPECT_EQ(g3DDisto, 850);
  EXPECT_EQ(g3DAmplx, 1);
  EXPECT_EQ(g3DAper, 1);
  EXPECT_EQ(g3DSize, 10);
  EXPECT_EQ(g3DHmoy, 1234);
  EXPECT_GT(g3DPicWidth, 0);
  EXPECT_EQ(g3DOfx, g3DPicWidth / 2.0f);
  EXPECT_EQ(g3DOfy, g3DPicHeight / 2.0f);
  // The centre at the base height lands on the picture's centre.
  PicPoint p;
  ASSERT_TRUE(ProjectGridPoint(50, 25, 1234, p));
  EXPECT_EQ(p.x, vb::CLng(g3DOfx));
  EXPECT_EQ(p.y, vb::CLng(g3DOfy));
}

TEST_F(View3DTest, ClampingKeepsEveryParameterInItsRange) {
  gElevGrid.Redim(11, 11);
  struct Case {
    float* param;
    float given, want;
  };
  const Case cases[] = {
      {&g3DTheta, 360, 359}, {&g3DTheta, -5, 0},     {&g3DPhi, 90, 89},     {&g3DAmplx, 0, 0.001f},
      {&g3DAmplx, 11, 10},   {&g3DDisto, 100, 200},  {&g3DDisto, 9000, 3000}, {&g3DSize, 0, 0.1f},
      {&g3DSize, 5000, 4000}, {&g3DAper, 0, 1},      {&g3DAper, 6, 5},      {&g3DPhi, 45, 45},
  };
  for (const Case& c : cases) {
    Set3DParams(0);
    *c.param = c.given;
    Set3DParams(1);
    EXPECT_FLOAT_EQ(*c.param, c.want) << c.given;
  }
}

TEST_F(View3DTest, TheGridCentreRoundsHalvesToEven) {
  for (auto [ub, centre] : {std::pair{501, 250}, {503, 252}, {512, 256}, {1, 0}}) {
    Defaults(ub, ub, 0);
    EXPECT_EQ(g3DCentreX, centre) << ub;
    EXPECT_EQ(g3DCentreY, centre) << ub;
  }
}

TEST_F(View3DTest, TheViewingDirectionTurnsTheMap) {
  Defaults(100, 100, 0);
  PicPoint east, south;
  g3DTheta = 0;
  Set3DParams(1);
  ASSERT_TRUE(ProjectGridPoint(60, 50, 0, east));
  EXPECT_GT(east.x, 400);
  g3DTheta = 90;
  Set3DParams(1);
  ASSERT_TRUE(ProjectGridPoint(50, 40, 0, south));
  EXPECT_GT(south.x, 400);
}

TEST_F(View3DTest, LookingStraightDownKeepsTheMapsShapeAndEnlargesHeights) {
  Defaults(100, 100, 0);
  g3DPhi = 0;
  g3DTheta = 0;
  Set3DParams(1);
  PicPoint low, high, north;
  ASSERT_TRUE(ProjectGridPoint(60, 50, 0, low));
  ASSERT_TRUE(ProjectGridPoint(60, 50, 20000, high));
  ASSERT_TRUE(ProjectGridPoint(50, 60, 0, north));
  EXPECT_EQ(low.y, 300);
  EXPECT_GT(high.x, low.x);  // nearer the eye: farther from the centre
  EXPECT_EQ(north.x, 400);
  EXPECT_EQ(300 - north.y, low.x - 400);  // as far north as east
}

TEST_F(View3DTest, APointAtTheEyeLeavesTheOutputAlone) {
  Defaults(100, 100, 0);
  g3DPhi = 0;
  g3DDisto = 200;
  Set3DParams(1);
  g3DHeightScale = 1;  // so that 199 m is 199 cells: depth exactly 1
  PicPoint p{-7, -9};
  EXPECT_FALSE(ProjectGridPoint(50, 50, 199, p));
  EXPECT_EQ(p, (PicPoint{-7, -9}));
  EXPECT_FALSE(ProjectGridPoint(50, 50, 500, p));
  EXPECT_TRUE(ProjectGridPoint(50, 50, 198, p));
}

TEST_F(View3DTest, RestoringAPicturesViewProjectsWithItsOwnGrid) {
  gElevGrid.Redim(11, 11);  // the grid in memory is not the picture's
  imagery::Picture3DView pic;
  pic.pictype = 3;
  pic.lon1 = 5, pic.lon2 = 6, pic.lat1 = 53, pic.lat4 = 52;
  pic.amplx = 1, pic.phi = 40, pic.theta = 10, pic.disto = 850, pic.aper = 1, pic.size = 10;
  pic.ofx = 400, pic.ofy = 300, pic.w3 = 512, pic.h3 = 512, pic.q3 = 0.0512f, pic.hmoy = 100;
  float x = -1, y = -1;
  // Corner 4 (u = 0, v = 0) is grid point (0, 0); the centre is (256, 256).
  ASSERT_TRUE(Restore3DParams(pic, 5.5f, 52.5f, 100, x, y));
  EXPECT_EQ(x, 400);
  EXPECT_EQ(y, 300);
  EXPECT_EQ(g3DCentreX, 256);
  EXPECT_EQ(g3DHeightScale, 0.0512f);
  EXPECT_EQ(g3DHmoy, 100);
  EXPECT_TRUE(Restore3DParams(pic, 5, 53, 100, x, y));  // corner 1 is inside
  x = y = -1;
  EXPECT_FALSE(Restore3DParams(pic, 4.999f, 53, 100, x, y));
  EXPECT_FALSE(Restore3DParams(pic, 5.5f, 53.01f, 100, x, y));
  pic.pictype = 1;
  EXPECT_FALSE(Restore3DParams(pic, 5.5f, 52.5f, 100, x, y));
  EXPECT_EQ(x, -1);
}

TEST(StereoCursor, TheDisparityStaysInItsBounds) {
  imagery::StereoCursor c;
  for (int i = 0; i < 50; ++i) imagery::MoveStereoCursor(c, 0, 0, 1, true);
  EXPECT_EQ(c.d, 30);
  for (int i = 0; i < 80; ++i) imagery::MoveStereoCursor(c, 0, 0, -1, true);
  EXPECT_EQ(c.d, -10);
}

TEST(StereoCursor, TheSquaresLieTheDisparityApart) {
  imagery::StereoCursor c;
  c.d = 3;
  const imagery::StereoMarkers m = imagery::MoveStereoCursor(c, 100, 50, 0, false);
  EXPECT_EQ(c.d, 3);  // an absolute move keeps the disparity
  EXPECT_EQ(m.left[0], 98);
  EXPECT_EQ(m.left[1], 95);
  EXPECT_EQ(m.left[2], 97);
  EXPECT_EQ(m.left[3], 94);
  EXPECT_EQ(m.top[0], 46);
  EXPECT_EQ(m.top[1], 46);
  EXPECT_EQ(m.top[2], 45);
  EXPECT_EQ(m.top[3], 45);
  const imagery::StereoMarkers moved = imagery::MoveStereoCursor(c, 2, -1, 1, true);
  EXPECT_EQ(c.x, 102);
  EXPECT_EQ(c.y, 49);
  EXPECT_EQ(moved.left[0] - moved.left[1], 4);
  EXPECT_FLOAT_EQ(imagery::StereoHeightScale(100, 600), 50);
  EXPECT_FLOAT_EQ(imagery::StereoHeightScale(100, 100), 0.1f);
}

// --- The renderer ---------------------------------------------------------------

// A memory picture that also notes the colour of every polygon, in order.
class RecordingPicture : public picture::MemoryPicture {
 public:
  RecordingPicture(int w, int h) : MemoryPicture(w, h, picture::PicGeo{}, "3d") {}
  void FillPolygon(const std::vector<PicPoint>& pts, int32_t rgb, bool copyPen) override {
    colours.push_back(rgb);
    MemoryPicture::FillPolygon(pts, rgb, copyPen);
  }
  std::vector<int32_t> colours;
};

// A grid of nx x ny nodes at height 0 and its map picture of nx x ny pixels,
// pixel (x + 1, ny - y) coloured by the cell number x + 16 y + 1 in its blue
// byte (red in the RGB value the polygon gets).
struct Scene {
  ElevGrid grid;
  PixelArray pixels;
  Scene(int32_t nx, int32_t ny) {
    grid.Redim(nx, ny);
    EXPECT_TRUE(AllocPixelArray(pixels, nx, ny));
    for (int32_t y = 0; y < ny; ++y)
      for (int32_t x = 0; x < nx; ++x) pixels(x + 1, ny - y) = static_cast<uint32_t>(x + 16 * y + 1) << 16;
  }
  imagery::Render3DInputs Inputs(float theta, float phi) const {
    imagery::Render3DInputs in;
    in.grid = &grid;
    in.source = &pixels;
    in.view.theta = theta;
    in.view.phi = phi;
    in.view.disto = 200;  // 5 pixels per cell
    in.view.ofx = 20;
    in.view.ofy = 20;
    in.sizeKm = 10;
    in.meanElevation = 0;
    in.noData = -9999;
    return in;
  }
};

std::pair<int32_t, int32_t> CellOf(int32_t rgb) { return {(rgb - 1) % 16, (rgb - 1) / 16}; }

TEST_F(View3DTest, EachSectorPaintsFromItsFarSide) {
  EXPECT_EQ(imagery::TraversalFor(44.9f), (imagery::Traversal3D{true, true, true}));
  struct Case {
    float theta;
    std::pair<int32_t, int32_t> first, second, last;
  };
  // w3 = 3 columns of cells (x 0..2), h3 = 2 rows (y 0..1).
  const Case cases[] = {
      {0, {2, 1}, {1, 1}, {0, 0}},   {44, {2, 1}, {1, 1}, {0, 0}},  {45, {2, 1}, {2, 0}, {0, 0}},
      {90, {2, 0}, {2, 1}, {0, 1}},  {135, {2, 0}, {1, 0}, {0, 1}}, {180, {0, 0}, {1, 0}, {2, 1}},
      {225, {0, 0}, {0, 1}, {2, 1}}, {270, {0, 1}, {0, 0}, {2, 0}}, {315, {0, 1}, {1, 1}, {2, 0}},
      {359, {0, 1}, {1, 1}, {2, 0}},
  };
  Scene s(4, 3);
  for (const Case& c : cases) {
    RecordingPicture pic(40, 40);
    const imagery::Render3DOutcome r = imagery::Run(s.Inputs(c.theta, 0), pic);
    ASSERT_TRUE(r.ok) << c.theta;
    ASSERT_EQ(pic.colours.size(), 6u) << c.theta;
    EXPECT_EQ(CellOf(pic.colours.front()), c.first) << c.theta;
    EXPECT_EQ(CellOf(pic.colours[1]), c.second) << c.theta;
    EXPECT_EQ(CellOf(pic.colours.back()), c.last) << c.theta;
  }
}

TEST_F(View3DTest, LookingDownNorthUpTheCellsShowTheirMapColours) {
  Scene s(5, 5);  // 4 x 4 cells of 5 pixels around (20, 20)
  picture::MemoryPicture pic(40, 40, picture::PicGeo{}, "3d");
  const imagery::Render3DOutcome r = imagery::Run(s.Inputs(0, 0), pic);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.cellsDrawn, 16);
  EXPECT_EQ(g3DSize, 10);  // the view stays as drawn
  const QImage img = pic.Image();
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) {
      // The cell's own colour (grid point (x, y)): red byte x + 16 y + 1.
      const QRgb want = static_cast<QRgb>(x + 16 * y + 1) << 16;
      EXPECT_EQ(img.pixel(12 + 5 * x, 27 - 5 * y) & 0xFFFFFF, want) << x << "," << y;
    }
  EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0xFFFFFFu);  // outside the map: untouched
}

TEST_F(View3DTest, CellsWithoutElevationOrBehindTheEyeStayUndrawn) {
  Scene s(5, 5);
  s.grid(2, 2) = -9999;  // no data: the four cells around it
  picture::MemoryPicture pic(40, 40, picture::PicGeo{}, "3d");
  imagery::Render3DOutcome r = imagery::Run(s.Inputs(0, 0), pic);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.cellsNoData, 4);
  EXPECT_EQ(r.cellsDrawn, 12);
  const QImage img = pic.Image();
  EXPECT_EQ(img.pixel(17, 22) & 0xFFFFFF, 0xFFFFFFu);  // cell (1, 1)
  EXPECT_EQ(img.pixel(22, 17) & 0xFFFFFF, 0xFFFFFFu);  // cell (2, 2)
  EXPECT_NE(img.pixel(12, 27) & 0xFFFFFF, 0xFFFFFFu);  // cell (0, 0)

  // A node far above the eye: 600 m at 0.4 cells per metre.
  Scene high(5, 5);
  high.grid(2, 2) = 600;
  imagery::Render3DInputs in = high.Inputs(0, 0);
  in.view.amplx = 10;
  in.sizeKm = 0.1f;
  picture::MemoryPicture pic2(40, 40, picture::PicGeo{}, "3d");
  r = imagery::Run(in, pic2);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.cellsBehindEye, 4);
  EXPECT_EQ(r.cellsDrawn, 12);
}

TEST_F(View3DTest, AStopEndsAfterTheLineAndNoSourceDrawsNothing) {
  Scene s(5, 5);
  imagery::Render3DInputs in = s.Inputs(0, 0);
  int lines = 0;
  std::vector<int64_t> reported;
  in.keepGoing = [&] { return ++lines < 2; };
  in.progress = [&](int64_t done) { reported.push_back(done); };
  picture::MemoryPicture pic(40, 40, picture::PicGeo{}, "3d");
  imagery::Render3DOutcome r = imagery::Run(in, pic);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.stopped);
  EXPECT_EQ(r.cellsDrawn, 8);
  EXPECT_TRUE(reported.empty());  // rows 3 and 2: neither a multiple of 10

  in.keepGoing = nullptr;
  r = imagery::Run(in, pic);
  ASSERT_EQ(reported.size(), 1u);  // row 0, the last line
  EXPECT_EQ(reported[0], 16);

  PixelArray none;
  in.source = &none;
  RecordingPicture empty(40, 40);
  r = imagery::Run(in, empty);
  EXPECT_TRUE(r.badSource);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(empty.colours.empty());
}

// --- The dialog's sketch ----------------------------------------------------------

TEST(View3DSketch, TheBoxTakesThePicturesAspectRatio) {
  struct Case {
    double w, h;
    imagery::SketchBox want;
  };
  const Case cases[] = {
      {10000, 200, {8, 8 + (145 - (200.0 / 10000 * 207 + 2)) / 2, 209, 200.0 / 10000 * 207 + 2}},
      {200, 10000, {8 + (209 - (0.02 * 143 + 2)) / 2, 8, 0.02 * 143 + 2, 145}},
      {207, 143, {8, 8, 209, 145}},
  };
  for (const Case& c : cases) {
    const imagery::SketchBox b = imagery::FitSketchBox(c.w, c.h);
    EXPECT_NEAR(b.left, c.want.left, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(b.top, c.want.top, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(b.width, c.want.width, 1e-9) << c.w << "x" << c.h;
    EXPECT_NEAR(b.height, c.want.height, 1e-9) << c.w << "x" << c.h;
  }
  EXPECT_NEAR(imagery::FitSketchBox(10000, 200).height, 6.14, 0.01);
}

TEST_F(View3DTest, TheSketchShowsTheFootprintAndTheNorthLine) {
  Defaults(512, 512, 100);
  const imagery::Sketch s = imagery::ProjectSketch(0.5, 0.5, 512, 512, 100, 1100);
  ASSERT_TRUE(s.low);
  ASSERT_TRUE(s.high);
  ASSERT_TRUE(s.north);
  // The highest footprint lies above the lowest; the north line points up.
  EXPECT_LT(s.highQuad[0].y, s.lowQuad[0].y);
  EXPECT_LT(s.north1.y, s.north0.y);
  // Nothing of it projects when the eye is inside the terrain.
  g3DPhi = 0;
  g3DDisto = 200;
  g3DAmplx = 10;
  g3DSize = 0.1f;
  Set3DParams(1);
  const imagery::Sketch inside = imagery::ProjectSketch(0.5, 0.5, 512, 512, 100, 30000);
  EXPECT_TRUE(inside.low);
  EXPECT_FALSE(inside.high);
  EXPECT_FALSE(inside.north);
}

}  // namespace
