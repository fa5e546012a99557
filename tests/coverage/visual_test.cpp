// The visual coverage: the seen states along a radial on small hand-made
// grids where the answer is known (flat earth with its curvature, a ridge,
// a forest), the engine's drawing through the picture seams, and the SRTM3
// test tiles.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/visual.h"
#include "coverage_fixture.h"
#include "hooked_picture.h"
#include "network/model.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

struct DrawnLine {
  CovPoint a, b;
  int32_t rgb = 0;
  int32_t width = 0;
  bool operator==(const DrawnLine&) const = default;
};

// The fixture's 121 x 121 grid of 33.4 km (pixel = node), observer unit 1.
class VisualTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    GetLandCoverHeight(-1);
    gCurUnit = 1;
    gVisualOption = -1;
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
    gStyle.sensorH = 2;
    gStyle.targetH = 2;
    gStyle.dMax = 50;
    gStyle.dMin = 0.01f;
    gStyle.area = 1;
    gStyle.contour = 0;
    gStyle.colorContour = 0x0000FF;
    gStyle.visualColor = 0x00FFFF;
    auto p = std::make_unique<HookedPicture>(*this);
    pic = p.get();
    picture = std::move(p);
    pic->line = [this](CovPoint a, CovPoint b, int32_t rgb, int32_t width) { lines.push_back({a, b, rgb, width}); };
    pic->choose = [this](const std::string& title) {
      offered.push_back(title);
      return picture::OutputChoice{true, pic};
    };
    CoveragePlotSeams s = Seams();
    s.clearOverlays = [this] { ++prepared; };
    Install(s);
  }
  void TearDown() override {
    gUseLandCover = false;
    gLandCover.Redim(1, 1);
    GetLandCoverHeight(-1);
    gVisualOption = -1;
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
    CoverageTest::TearDown();
  }
  static void Flat() {
    for (int i = 0; i <= gElevGrid.UBound1(); ++i)
      for (int j = 0; j <= gElevGrid.UBound2(); ++j) gElevGrid(i, j) = 0;
    gUnits(1).elev = 0;
  }
  // The radial toward the east from the middle of the west edge.
  static VisualRadial East() { return ComputeVisualRadial(VisualPlanFor(0, 60, 0), 90); }
  static float DistanceKm(int32_t k) { return VisualPlanFor(0, 60, 0).spacingM * static_cast<float>(k) / 1000; }
  // The plot on one thread and again on `threads` (0: as many as the
  // machine has) draws the same shapes and lines; what it drew.
  void ExpectTheSameOnOneAnd(int32_t threads) {
    gCoverageThreads = 1;
    ASSERT_TRUE(VisualCoverage().ok);
    const auto shapes = drawn;
    const auto outline = lines;
    drawn.clear();
    lines.clear();
    gCoverageThreads = threads;
    ASSERT_TRUE(VisualCoverage().ok);
    EXPECT_EQ(drawn, shapes);
    EXPECT_EQ(lines, outline);
  }

  std::vector<DrawnLine> lines;
  std::vector<std::string> offered;
  int prepared = 0;
  HookedPicture* pic = nullptr;
};

TEST(VisualSampling, OnePointAPixelOutToTheRangeWithDMinAsAnIndex) {
  // Observer in the middle of a 100 x 100 grid of 50 km: the corner is 71 px away.
  const VisualSampling s = VisualSamplingFor(50, 50, 100, 100, 50, 1000, 1);
  EXPECT_FLOAT_EQ(s.rangeKm, 35.5f);
  EXPECT_EQ(s.points, 71);
  EXPECT_EQ(s.dMinIndex, 2);
  EXPECT_FLOAT_EQ(s.spacingM, 500);
  // "D min" beyond "D max": only the outermost point can be shown.
  const VisualSampling t = VisualSamplingFor(50, 50, 100, 100, 50, 5, 50);
  EXPECT_EQ(t.points, 10);
  EXPECT_EQ(t.dMinIndex, t.points);
  // A tiny range keeps two points and a D min index of 1.
  const VisualSampling u = VisualSamplingFor(50, 50, 100, 100, 50, 0.001f, 0);
  EXPECT_FLOAT_EQ(u.rangeKm, 0.01f);
  EXPECT_EQ(u.points, 2);
  EXPECT_EQ(u.dMinIndex, 1);
}

struct HorizonCase {
  float targetH;
  float seenUpToKm;  // about where the curvature hides the target
};

TEST_F(VisualTest, FlatEarthHidesWhatLiesBeyondTheHorizon) {
  Flat();
  gStyle.sensorH = 10;
  // Target 0 m: seen out to where d^2 / 12750000 equals the eye height;
  // 10 m: out to where its own tangent falls below that greatest terrain tangent.
  for (const HorizonCase c : {HorizonCase{0, 11.29f}, HorizonCase{10, 22.58f}}) {
    gStyle.targetH = c.targetH;
    const VisualRadial r = East();
    ASSERT_EQ(r.J, 120);
    for (int32_t k = 1; k <= r.J; ++k) {
      const float d = DistanceKm(k);
      if (d < c.seenUpToKm - 0.3f) {
        EXPECT_EQ(r.seen[static_cast<size_t>(k)], 1) << c.targetH << " m at " << d;
      } else if (d > c.seenUpToKm + 0.3f) {
        EXPECT_EQ(r.seen[static_cast<size_t>(k)], 0) << c.targetH << " m at " << d;
      }
    }
  }
}

TEST_F(VisualTest, ARidgeHidesWhatIsBehindIt) {
  Flat();
  for (int j = 0; j <= gElevGrid.UBound2(); ++j) gElevGrid(30, j) = 100;
  for (const int16_t above : {int16_t{-1}, int16_t{0}}) {
    gVisualOption = above;
    const VisualRadial r = East();
    for (int32_t k = 1; k <= 30; ++k) EXPECT_EQ(r.seen[static_cast<size_t>(k)], above ? 1 : k < 30 ? 1 : 0) << k;
    for (int32_t k = 31; k <= r.J; ++k) EXPECT_EQ(r.seen[static_cast<size_t>(k)], 0) << k;
  }
  // A target tall enough shows again behind the ridge.
  gStyle.targetH = 600;
  const VisualRadial tall = East();
  EXPECT_EQ(tall.seen[31], 1);
  EXPECT_EQ(tall.seen[120], 1);
}

TEST_F(VisualTest, ClutterRaisesTheTerrainTopAndItsOwnCellStaysInSight) {
  Flat();
  gUseLandCover = true;
  gLandCover.Redim(gElevGrid.nx(), gElevGrid.ny());
  gClutterHeight[5] = 20;
  for (int j = 0; j <= gElevGrid.UBound2(); ++j) gLandCover(20, j) = 5;
  const VisualRadial r = East();
  EXPECT_EQ(r.seen[19], 1);
  EXPECT_EQ(r.seen[20], 1);  // the target stands 2 m above the trees
  for (int32_t k = 21; k <= 30; ++k) EXPECT_EQ(r.seen[static_cast<size_t>(k)], 0) << k;
  gClutterHeight[5] = 0;
  EXPECT_EQ(East().seen[25], 1);
}

TEST_F(VisualTest, TheElevationBandAndDMinLeaveOutPoints) {
  Flat();
  gStyle.sensorH = 10;
  gStyle.targetH = 10;
  gVisualMinAngle = 0;  // every target lies below the eye
  VisualRadial r = East();
  EXPECT_EQ(std::count(r.seen.begin(), r.seen.end(), 1), 0);
  gVisualMinAngle = -89;
  gVisualMaxAngle = -1;  // only steeply below: the nearest points
  gStyle.targetH = 0;
  r = East();
  EXPECT_EQ(r.seen[1], 1);
  EXPECT_EQ(r.seen[10], 0);
  gVisualMaxAngle = 89;
  gStyle.dMin = 2;  // 2 km is about 7 pixels
  r = East();
  EXPECT_EQ(r.seen[6], 0);
  EXPECT_EQ(r.seen[8], 1);
}

TEST_F(VisualTest, RadialsLeavingTheGridEndAtItsEdge) {
  const VisualPlan corner = VisualPlanFor(0, 0, 40);
  EXPECT_EQ(ComputeVisualRadial(corner, 270).J, 0);
  EXPECT_EQ(ComputeVisualRadial(corner, 0).J, 0);
  EXPECT_EQ(ComputeVisualRadial(corner, 180).J, 120);
  EXPECT_EQ(ComputeVisualRadial(corner, 90).J, 120);
}

TEST_F(VisualTest, ThreadsGiveTheStatesOfOneThread) {
  const VisualPlan plan = VisualPlanFor(60, 60, 40);
  const auto az = PolarAzimuths(0, 1, 359);
  gCoverageThreads = 1;
  const auto one = ComputeVisualRadials(plan, az, 0, 359);
  gCoverageThreads = 4;
  const auto four = ComputeVisualRadials(plan, az, 0, 359);
  ASSERT_EQ(one.size(), four.size());
  for (size_t i = 0; i < one.size(); ++i) {
    EXPECT_EQ(one[i].J, four[i].J);
    EXPECT_EQ(one[i].seen, four[i].seen) << i;
  }
}

// --- The engine ---------------------------------------------------------------

TEST_F(VisualTest, EngineFillsSeenSectorsAndOffersTheResult) {
  const CoverageOutcome r = VisualCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_FALSE(drawn.empty());
  for (const DrawnShape& s : drawn) {
    EXPECT_EQ(s.pts.size(), 6u);
    EXPECT_EQ(s.rgb, 0x00FFFF);
  }
  EXPECT_TRUE(lines.empty());  // "Contour" 0
  EXPECT_EQ(offered, std::vector<std::string>{"dekking"});
  EXPECT_EQ(prepared, 1);
  EXPECT_EQ(gProgressMax, 72);
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(shown.empty());
}

TEST_F(VisualTest, ContourWithoutFillDrawsOnlyLinesOfItsWidth) {
  gStyle.area = 0;
  gStyle.contour = 5;  // drawn 2 wide
  ASSERT_TRUE(VisualCoverage().ok);
  EXPECT_TRUE(drawn.empty());
  ASSERT_FALSE(lines.empty());
  for (const DrawnLine& l : lines) {
    EXPECT_EQ(l.width, 2);
    EXPECT_EQ(l.rgb, 0x0000FF);
  }
}

TEST_F(VisualTest, DMinBeyondDMaxShowsOnlyTheOutermostPoint) {
  Flat();
  gStyle.sensorH = 10;
  gStyle.targetH = 10;
  gStyle.dMax = 5;
  gStyle.dMin = 50;
  gStyle.aztInc = 10;
  ASSERT_TRUE(VisualCoverage().ok);
  // 37 radials (0..360), every one reaches its 18th point and fills it alone.
  ASSERT_EQ(drawn.size(), 37u);
  const CovPoint centre{60, 60};
  for (const DrawnShape& s : drawn) {
    const CovPoint inner = s.pts[5];
    const double r = std::hypot(inner.x - centre.x, inner.y - centre.y);
    EXPECT_NEAR(r, 17.5, 1.0);
  }
}

TEST_F(VisualTest, TheMapCursorIsTheObserverWhenNoUnitIsChosen) {
  ASSERT_TRUE(VisualCoverage().ok);
  const auto fromUnit = drawn;
  drawn.clear();
  gCurUnit = static_cast<int16_t>(gUnits.UBound() + 1);
  EXPECT_TRUE(VisualCoverage().failure.empty());
  EXPECT_TRUE(drawn.empty());  // no cursor: nothing happens
  CoveragePlotSeams s = CurrentCoveragePlotSeams();
  s.mapCursor = [](float& lon, float& lat, float& elev) {
    lon = gUnits(1).lon;
    lat = gUnits(1).lat;
    elev = gUnits(1).elev;
    return true;
  };
  Install(s);
  ASSERT_TRUE(VisualCoverage().ok);
  EXPECT_EQ(drawn, fromUnit);
}

TEST_F(VisualTest, AnObserverOutsideThePictureDoesNothing) {
  PlaceUnit(1, 6.0, 52.15, 10);
  const CoverageOutcome r = VisualCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.empty());
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(refreshes, 0);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(offered.empty());
}

TEST_F(VisualTest, EngineDrawsTheSameOnEveryThreadCount) {
  gStyle.contour = 1;
  gStyle.aztInc = 1;
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameOnOneAnd(4));
  EXPECT_FALSE(lines.empty());
}

TEST_F(VisualTest, AStopKeepsWhatWasDrawnAndOffersNothing) {
  pic->afterShow = [] { StopTask(); };
  const CoverageOutcome r = VisualCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.empty());
  EXPECT_FALSE(drawn.empty());  // radial 0 was drawn before the stop
  EXPECT_TRUE(offered.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(VisualTest, AZeroAzimuthStepIsAFailureShownToTheUser) {
  gStyle.aztInc = 0;
  const CoverageOutcome r = VisualCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(offered.empty());
  EXPECT_EQ(gBusy, 0);
}

// --- The SRTM3 test tiles -----------------------------------------------------

// 241 x 241 nodes (3 arc-seconds, about 22 km north to south) of N38W114.
class VisualSrtmTest : public VisualTest {
 protected:
  void SetUp() override {
    VisualTest::SetUp();
    std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/N38W114.hgt", std::ios::binary);
    std::vector<unsigned char> raw(1201 * 1201 * 2);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    ASSERT_TRUE(in) << "no SRTM3 tile";
    constexpr int kN = 241, kTop = 300, kLeft = 300;  // file rows run from the north
    SetMap(-114 + kLeft / 1200.f, -114 + (kLeft + kN - 1) / 1200.f, 39 - (kTop + kN - 1) / 1200.f,
           39 - kTop / 1200.f, kN, kN, 22.2f);
    for (int i = 0; i < kN; ++i)
      for (int j = 0; j < kN; ++j) {
        const size_t q = 2 * (static_cast<size_t>(kTop + kN - 1 - j) * 1201 + kLeft + i);
        gElevGrid(i, j) = static_cast<int16_t>((raw[q] << 8) | raw[q + 1]);
      }
    const float west = -114 + kLeft / 1200.f, north = 39 - kTop / 1200.f, span = (kN - 1) / 1200.f;
    pic->toXY = [=](float lon, float lat, float& x, float& y) {
      x = (lon - west) / span * (kN - 1);
      y = (north - lat) / span * (kN - 1);
      return x >= 0 && y >= 0 && x <= kN - 1 && y <= kN - 1;
    };
  }
  static int32_t Reached(const std::vector<VisualRadial>& rs) {
    int32_t n = 0;
    for (const auto& r : rs) n += r.J;
    return n;
  }
  static int32_t Seen(const std::vector<VisualRadial>& rs) {
    int32_t n = 0;
    for (const auto& r : rs) n += static_cast<int32_t>(std::count(r.seen.begin(), r.seen.end(), 1));
    return n;
  }
};

TEST_F(VisualSrtmTest, AHigherEyeSeesEverythingALowerOneSeesAndMore) {
  const float ground = gElevGrid(120, 120);
  const auto az = PolarAzimuths(0, 2, 179);
  gStyle.sensorH = 2;
  const auto low = ComputeVisualRadials(VisualPlanFor(120, 120, ground), az, 0, 179);
  gStyle.sensorH = 300;
  const auto high = ComputeVisualRadials(VisualPlanFor(120, 120, ground), az, 0, 179);
  for (size_t i = 0; i < low.size(); ++i) {
    ASSERT_EQ(low[i].J, high[i].J);
    for (int32_t k = 1; k <= low[i].J; ++k)
      if (low[i].seen[static_cast<size_t>(k)]) {
        EXPECT_EQ(high[i].seen[static_cast<size_t>(k)], 1) << i << " " << k;
      }
  }
  EXPECT_GT(Seen(low), 0);
  EXPECT_GT(Seen(high), Seen(low));
  // Real terrain hides part of what flat ground would show.
  EXPECT_LT(Seen(low), Reached(low) / 2);
}

TEST_F(VisualSrtmTest, EngineOnRealTerrainMatchesOneThread) {
  gStyle.contour = 1;
  PlaceUnit(1, -114 + 420 / 1200.0, 39 - 420 / 1200.0, gElevGrid(120, 120));
  ASSERT_NO_FATAL_FAILURE(ExpectTheSameOnOneAnd(0));
  EXPECT_FALSE(drawn.empty());
}

// The engine on a picture in memory with its own inputs: no seams, and the
// globals the inputs replace say something else.
TEST_F(VisualTest, RunsOnAMemoryPictureFromItsInputsAlone) {
  coverage::VisualInputs in;
  in.observer = 1;
  in.style = gStyle;
  in.style.visualColor = 0x0000FF;  // red
  in.style.area = 3;                // filled, opaque
  gCurUnit = static_cast<int16_t>(gUnits.UBound() + 1);  // the map cursor, and there is none
  gStyle.area = 0;
  gStyle.aztInc = 0;
  gVisualMinAngle = 0;
  gVisualMaxAngle = 0;
  Install(CoveragePlotSeams{});
  picture::MemoryPicture mem(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}}, "mem");
  const CoverageOutcome r = coverage::Run(in, mem);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(mem.OutputTitles(), std::vector<std::string>{"dekking"});
  EXPECT_GT(mem.Refreshes(), 0);
  const QImage img = mem.Image();
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 100);
  EXPECT_LT(red, 121 * 121);
  EXPECT_TRUE(drawn.empty());  // the fixture's picture was not drawn on
  EXPECT_EQ(prepared, 0);
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
