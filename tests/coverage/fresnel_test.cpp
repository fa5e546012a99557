// The Fresnel clearance coverage: its geometry (edge targets, azimuths,
// sectors), the clearance on a hand-made grid where it is known, the painting,
// the engine's ending paths, and one run over the SRTM3 test tiles that gives
// the same picture on one and on four threads.
#include "coverage/fresnel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <functional>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "link/linkprofile.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/seams.h"
#include "srtm_map.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

TEST(FresnelGeometry, EdgeTargetsGoRoundTheGridClockwise) {
  EXPECT_EQ(FresnelPassTargets(1, 4, 3), (std::vector<CovPoint>{{1, 1}, {2, 1}, {3, 1}}));
  EXPECT_EQ(FresnelPassTargets(2, 4, 3), (std::vector<CovPoint>{{3, 1}, {3, 2}}));
  EXPECT_EQ(FresnelPassTargets(3, 4, 3), (std::vector<CovPoint>{{3, 2}, {2, 2}, {1, 2}}));
  EXPECT_EQ(FresnelPassTargets(4, 4, 3), (std::vector<CovPoint>{{1, 2}, {1, 1}}));
  EXPECT_TRUE(FresnelPassTargets(5, 4, 3).empty());
}

TEST(FresnelGeometry, AzimuthIsClockwiseFromUp) {
  struct Case {
    float X, Y, a;
  };
  for (const Case c : {Case{10, 0, 0}, Case{20, 10, 90}, Case{10, 20, 180}, Case{0, 10, 270}, Case{20, 0, 45}})
    EXPECT_NEAR(FresnelAzimuth(10, 10, c.X, c.Y), c.a, 1e-4) << c.X << "," << c.Y;
}

TEST(FresnelGeometry, SectorThroughNorthAndEmptySector) {
  struct Case {
    float a, lo, hi;
    bool in;
  };
  const Case cases[] = {{350, 300, 60, true}, {0, 300, 60, true},   {59.9f, 300, 60, true}, {60, 300, 60, false},
                        {180, 300, 60, false}, {300, 300, 60, true}, {90, 90, 180, true},    {180, 90, 180, true},
                        {200, 90, 180, false}, {90, 90, 90, false},  {0, 0, 360, true}};
  for (const Case& c : cases) EXPECT_EQ(FresnelInSector(c.a, c.lo, c.hi), c.in) << c.a << " " << c.lo << ".." << c.hi;
}

TEST(FresnelGeometry, RefractivityOf301GivesTheUsualEarthFactor) {
  EXPECT_NEAR(1 / (12.75 * EarthBulgeFactor(301)), 1.33332, 1e-4);
}

class FresnelTest;

// A picture of one pixel per grid node whose pixels are read and written in
// the test; the units' longitude and latitude stand for their pixel.
class FresnelPicture : public picture::MemoryPicture {
 public:
  explicit FresnelPicture(FresnelTest& t) : picture::MemoryPicture(1, 1, {}), t_(t) {}
  bool PicSize(int32_t& w, int32_t& h) const override {
    w = gElevGrid.nx();
    h = gElevGrid.ny();
    return true;
  }
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    x = lon;
    y = lat;
    return true;
  }
  bool ReadPixels(PixelArray& p) override;
  bool PutPixels(const PixelArray& p) override;
  picture::OutputChoice ChooseOutput(const std::string& title) override;
  void SetSignalGrid(const picture::SigHeader&, const std::vector<int16_t>& g, int32_t, int32_t) override;

 private:
  FresnelTest& t_;
};

// A flat grid of 41 x 41 nodes, 100 m apart, with a wall of 50 m from column
// 25 eastward; centre at pixel (20, 20), both antennas 10 m high at 1 GHz.
class FresnelTest : public LinkTest {
  friend class FresnelPicture;

 protected:
  void SetUp() override {
    LinkTest::SetUp();
    oldSettings_ = gSettingsPath;
    gSettingsPath = dir + "ksv.ini";
    SetMap(5.0f, 5.06f, 52.0f, 52.036f, 41, 41, 4.0f);
    for (int c = 25; c <= 40; ++c)
      for (int r = 0; r <= 40; ++r) gElevGrid(c, r) = 50;
    gNets(1).fmin = gNets(1).fmax = 1000;
    gNets(1).refractivity = 301;
    PlaceUnit(1, 20, 20, 0);
    PlaceUnit(2, 5, 5, 0);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 1);
    gNetAntHeight(1, 1) = 10;
    gNetAntHeight(1, 2) = 10;
    gCovUnitA = 1;
    gCovUnitB = 2;
    gCovNet = 1;
    gStyle = CoverageStyle{};
    gStyle.dMin = 0.001f;
    gStyle.dMax = 100;
    gStyle.aztMin = 0;
    gStyle.aztMax = 360;
    gStyle.colorArea = 0x0000FF;  // red
    gFresnelMin = 0.55f;
    gFresnelMax = 1.05f;
    gCombSav = kCombSavOpaque;
    gCoverageThreads = 0;
    Install(Seams());
  }
  void TearDown() override {
    guards_.clear();
    gSettingsPath = oldSettings_;
    gCoverageThreads = 0;
    gCombSav = 0;
    LinkTest::TearDown();
  }
  // Seams that plot on the test's picture.
  CoveragePlotSeams Seams() {
    CoveragePlotSeams s;
    s.currentTarget = [this]() -> picture::PictureTarget* { return &target; };
    s.showMessage = [this](const std::string& m) { shown.push_back(m); };
    return s;
  }
  void Install(CoveragePlotSeams s) {
    guards_.push_back(std::make_unique<ksv::SeamGuard<CoveragePlotSeams>>(SetCoveragePlotSeams, std::move(s)));
  }
  // Whether the pixel (0-based) of the last picture shown took the colour.
  bool Coloured(int x, int y) const { return picture(x + 1, y + 1) == 0x00FF0000u; }
  int ColouredCount() const {
    int n = 0;
    for (int y = 1; y <= picture.Height(); ++y)
      for (int x = 1; x <= picture.Width(); ++x) n += picture(x, y) != background;
    return n;
  }

  uint32_t background = 0x00FFFFFF;
  PixelArray picture;
  int reads = 0, writes = 0, rasterCleared = 0;
  bool keep = true;
  bool hasBitmap = true;
  std::function<void()> afterWrite;
  // The picture that holds the result after the output choice: the one
  // drawn on, unless a test moves it into `other`.
  FresnelPicture target{*this}, other{*this};
  picture::PictureTarget* holder = &target;
  std::vector<std::string> titles, shown;

 private:
  std::string oldSettings_;
  std::vector<std::unique_ptr<ksv::SeamGuard<CoveragePlotSeams>>> guards_;
};

bool FresnelPicture::ReadPixels(PixelArray& p) {
  ++t_.reads;
  if (!t_.hasBitmap || !AllocPixelArray(p, gElevGrid.nx(), gElevGrid.ny())) return false;
  for (int y = 1; y <= p.Height(); ++y)
    for (int x = 1; x <= p.Width(); ++x) p(x, y) = t_.background;
  return true;
}

bool FresnelPicture::PutPixels(const PixelArray& p) {
  t_.picture = p;
  ++t_.writes;
  if (t_.afterWrite) t_.afterWrite();
  return true;
}

picture::OutputChoice FresnelPicture::ChooseOutput(const std::string& title) {
  t_.titles.push_back(title);
  return {t_.keep, t_.holder};
}

void FresnelPicture::SetSignalGrid(const picture::SigHeader&, const std::vector<int16_t>& g, int32_t, int32_t) {
  if (g.empty()) ++t_.rasterCleared;
}

TEST_F(FresnelTest, ClearanceOverFlatGroundIsKnown) {
  const FresnelPlanResult pr = FresnelPlanFor(20, 20);
  ASSERT_EQ(pr.failure, "");
  EXPECT_DOUBLE_EQ(pr.plan.cellKm, 0.1);
  EXPECT_DOUBLE_EQ(pr.plan.heightA, 10);
  EXPECT_DOUBLE_EQ(pr.plan.freqMHz, 1000);
  // West to the edge: at 2 km the midpoint decides, 9.9412 m clear of the
  // bulge over a first zone of 12.2329 m.
  const auto cells = ComputeFresnelRay(pr.plan, {0, 20}, nullptr);
  ASSERT_EQ(cells.size(), 20u);
  EXPECT_EQ(cells[19].px, 0);
  EXPECT_EQ(cells[19].py, 20);
  EXPECT_NEAR(cells[19].worst, 0.81266, 2e-4);
  EXPECT_TRUE(cells[19].inBand);
  // The first step has no point in between.
  EXPECT_EQ(cells[0].worst, kFresnelNoPoint);
  EXPECT_FALSE(cells[0].inBand);
  // East, behind the 50 m wall, the line of sight is blocked.
  const auto east = ComputeFresnelRay(pr.plan, {39, 20}, nullptr);
  ASSERT_EQ(east.size(), 19u);
  EXPECT_LT(east.back().worst, 0);
}

TEST_F(FresnelTest, BandColoursTheClearPlacesAndObstructedOnesApart) {
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(writes, 4);
  EXPECT_EQ(titles, std::vector<std::string>{"Fresnel dekking"});
  EXPECT_FALSE(Coloured(15, 20));  // 0.5 km: the zone is wide clear
  EXPECT_TRUE(Coloured(5, 20));    // 1.5 km: between 55 and 105 %
  EXPECT_FALSE(Coloured(21, 20));  // next to the centre: never
  EXPECT_FALSE(Coloured(35, 20));  // behind the wall
  gFresnelMin = -1000;
  gFresnelMax = 0;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_TRUE(Coloured(35, 20));
  EXPECT_FALSE(Coloured(5, 20));
  EXPECT_FALSE(Coloured(21, 20));
}

TEST_F(FresnelTest, NearestDistanceLeavesADiscAndTheSectorLimitsTheRays) {
  gFresnelMin = -1000;
  gFresnelMax = 1000;
  gStyle.dMin = 0.5f;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_FALSE(Coloured(16, 20));  // 0.4 km
  EXPECT_TRUE(Coloured(14, 20));   // 0.6 km
  EXPECT_FALSE(Coloured(20, 16));
  EXPECT_TRUE(Coloured(20, 14));
  // The northern sector through 0 only.
  gStyle.dMin = 0.001f;
  gStyle.aztMin = 300;
  gStyle.aztMax = 60;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_TRUE(Coloured(20, 5));
  EXPECT_FALSE(Coloured(20, 35));
  EXPECT_FALSE(Coloured(35, 20));
  gStyle.aztMax = 300;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(ColouredCount(), 0);
}

TEST_F(FresnelTest, SeeThroughColourIsAndedIntoTheMap) {
  background = 0x00808080;
  gCombSav = 0;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(picture(6, 21), 0x00800000u);  // red kept, green and blue gone
  gCombSav = kCombSavOpaque;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(picture(6, 21), 0x00FF0000u);
}

TEST_F(FresnelTest, IncompleteInputsDoNothing) {
  struct Case {
    int16_t a, b, net;
  };
  for (const Case c : {Case{1, 1, 1}, Case{0, 2, 1}, Case{1, 0, 1}, Case{1, 2, 0}, Case{1, 9, 1}}) {
    gCovUnitA = c.a;
    gCovUnitB = c.b;
    gCovNet = c.net;
    const CoverageOutcome r = FresnelCoverage();
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(reads, 0);
  }
  // A centre outside the picture.
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
  PlaceUnit(1, 41, 20, 0);
  EXPECT_FALSE(PlotFresnelCoverage());
  EXPECT_EQ(reads, 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(FresnelTest, APictureWithoutBitmapDrawsNothingAndIsNoSuccess) {
  hasBitmap = false;
  const CoverageOutcome r = FresnelCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(writes, 0);
  EXPECT_TRUE(titles.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(FresnelTest, AStopKeepsTheFinishedEdgesAndAsksNothing) {
  afterWrite = [] { StopTask(); };
  EXPECT_FALSE(FresnelCoverage().ok);
  EXPECT_EQ(writes, 1);
  EXPECT_TRUE(titles.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(FresnelTest, TheRasterIsDroppedWhereTheResultStays) {
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(rasterCleared, 1);
  // Left on screen or removed: the window keeps its raster and its map mode
  // comes back.
  keep = false;
  gMap.Mapmode = 3;
  CoveragePlotSeams s = Seams();
  s.clearOverlays = [] { gMap.Mapmode = 0; };
  Install(s);
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(rasterCleared, 1);
  EXPECT_EQ(gMap.Mapmode, 3);
  // Moved into a new window: the raster it carried is dropped.
  holder = &other;
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_EQ(rasterCleared, 2);
}

// The engine on a picture in memory with its own inputs: no seams, and the
// globals the inputs replace say something else.
TEST_F(FresnelTest, RunsOnAMemoryPictureFromItsInputsAlone) {
  // The memory picture's own pixels; the units' longitude and latitude
  // stand for their pixel.
  struct GridPicture : picture::MemoryPicture {
    GridPicture() : picture::MemoryPicture(gElevGrid.nx(), gElevGrid.ny(), {}, "grid") {}
    bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
      x = lon;
      y = lat;
      return true;
    }
  } mem;
  coverage::FresnelInputs in;
  in.centre = 1;
  in.mobile = 2;
  in.net = 1;
  in.style = gStyle;  // red, the whole circle
  in.bandMin = 0.55f;
  in.bandMax = 1.05f;
  in.options = kCombSavOpaque;
  gCovUnitA = 2;
  gCovUnitB = 1;
  gCovNet = 0;
  gFresnelMin = -1000;
  gFresnelMax = 0;
  gStyle.colorArea = 0xFF0000;
  gStyle.aztMax = 0;
  gCombSav = 0;
  Install(CoveragePlotSeams{});
  const CoverageOutcome r = coverage::Run(in, mem);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(mem.OutputTitles(), std::vector<std::string>{"Fresnel dekking"});
  const QImage img = mem.Image();
  EXPECT_EQ(img.pixel(5, 20) & 0xFFFFFF, 0xFF0000u);   // 1.5 km: in the band
  EXPECT_EQ(img.pixel(15, 20) & 0xFFFFFF, 0xFFFFFFu);  // 0.5 km: the zone is wide clear
  EXPECT_EQ(img.pixel(35, 20) & 0xFFFFFF, 0xFFFFFFu);  // behind the wall
  EXPECT_EQ(reads + writes, 0);                        // the test's picture was not used
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(FresnelTest, TekenStoresTheChoiceClampedWithItsSettings) {
  ReadFresnelSettings();
  EXPECT_FLOAT_EQ(gFresnelMin, 0.55f);
  EXPECT_FLOAT_EQ(gFresnelMax, 1.05f);
  FresnelDialogChoice c{1, 2, true, 1, 0x00FF00, "2", "1", "-5", "400", "9", "3"};
  ASSERT_TRUE(StoreFresnelChoice(c));
  EXPECT_EQ(gStyle.colorArea, 0x00FF00);
  EXPECT_FLOAT_EQ(gFresnelMin, 1);  // the smaller of the two
  EXPECT_FLOAT_EQ(gFresnelMax, 1);
  EXPECT_FLOAT_EQ(gStyle.aztMin, 0);
  EXPECT_FLOAT_EQ(gStyle.aztMax, 360);
  EXPECT_FLOAT_EQ(gStyle.dMin, 3);
  EXPECT_FLOAT_EQ(gStyle.dMax, 3);
  gFresnelMin = gFresnelMax = 0;
  ReadFresnelSettings();
  EXPECT_FLOAT_EQ(gFresnelMin, 1);
  EXPECT_FLOAT_EQ(gFresnelMax, 1);
  c.minText = "-5000";
  c.maxText = "abc";  // no number counts as 0
  c.dMinText = "0";
  c.dMaxText = "5000";
  ASSERT_TRUE(StoreFresnelChoice(c));
  EXPECT_FLOAT_EQ(gFresnelMin, -1000);
  EXPECT_FLOAT_EQ(gFresnelMax, 0);
  EXPECT_FLOAT_EQ(gStyle.dMin, 0.001f);
  EXPECT_FLOAT_EQ(gStyle.dMax, 1000);
}

TEST_F(FresnelTest, TekenStoresNothingWithoutAPairAndACommonNet) {
  gCovUnitA = 4;
  for (const FresnelDialogChoice& c : {FresnelDialogChoice{1, 1, true, 1}, FresnelDialogChoice{1, 2, false, 1},
                                      FresnelDialogChoice{1, 2, true, 0}, FresnelDialogChoice{0, 2, true, 1}})
    EXPECT_FALSE(StoreFresnelChoice(c));
  EXPECT_EQ(gCovUnitA, 4);
}

// The Great Basin tiles: 151 x 151 nodes over 20 km, the centre at pixel
// (75, 75) 30 m high, the mobile 10 m.
class FresnelSrtmTest : public FresnelTest {
 protected:
  void SetUp() override {
    FresnelTest::SetUp();
    ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir + "map", -114.5f, 38.5f, 20, 151));
    PlaceUnit(1, 75, 75, gElevGrid(75, 150 - 75));
    gNetAntHeight(1, 1) = 30;
    gNets(1).fmin = gNets(1).fmax = 450;
    gStyle.dMax = 30;
  }
};

TEST_F(FresnelSrtmTest, OneRowOfRealTerrainHasTheClearanceOfItsProfile) {
  // Pixel (145, 75) lies on the ray due east and is reached first by it: its
  // clearance from the grid's own heights along the row.
  const int n = 70;
  const double s = 20.0 / 150, D = n * s;
  const double hA = 30 + gElevGrid(75, 75), hB = 10 + gElevGrid(145, 75);
  const double k = EarthBulgeFactor(301);
  double worst = 1e19;
  for (int j = 1; j < n; ++j) {
    const double t = static_cast<double>(j) / n;
    const double h = hA + (hB - hA) * t - gElevGrid(75 + j, 75) - EarthBulge(t, D, k);
    worst = std::min(worst, h / FirstFresnelRadius(t, D, 450));
  }
  gFresnelMin = static_cast<float>(worst - 0.01);
  gFresnelMax = static_cast<float>(worst + 0.01);
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_TRUE(Coloured(145, 75)) << worst;
  gFresnelMin = static_cast<float>(worst + 0.01);
  gFresnelMax = static_cast<float>(worst + 0.02);
  ASSERT_TRUE(PlotFresnelCoverage());
  EXPECT_FALSE(Coloured(145, 75)) << worst;
}

TEST_F(FresnelSrtmTest, FourThreadsPaintWhatOneThreadPaints) {
  gFresnelMin = 0.3f;
  gFresnelMax = 2;
  gCoverageThreads = 1;
  ASSERT_TRUE(PlotFresnelCoverage());
  const PixelArray one = picture;
  gCoverageThreads = 4;
  ASSERT_TRUE(PlotFresnelCoverage());
  ASSERT_EQ(one.Width(), picture.Width());
  int differ = 0;
  for (int y = 1; y <= one.Height(); ++y)
    for (int x = 1; x <= one.Width(); ++x) differ += one(x, y) != picture(x, y);
  EXPECT_EQ(differ, 0);
  const int coloured = ColouredCount();
  EXPECT_GT(coloured, 100);
  EXPECT_LT(coloured, 151 * 151 - 100);
}

}  // namespace
