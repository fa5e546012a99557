/*
 * Tests for the interference coverage plot. The per-cell colour rule and the local earth radius
 * are tested as plain functions. Whole runs use the coverage fixture's hilly map through a
 * HookedPicture. InterferenceRun sets the globals the plot reads; each test then changes some of
 * them and runs PlotInterferenceCoverage or InterferenceCoverage. It then checks the shapes drawn,
 * the messages shown, the output titles offered and that gBusy is back at 0. The last tests run
 * coverage::Run from explicit inputs on a MemoryPicture, and run the plot with no current picture.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <set>

#include "core/globals.h"
#include "core/grids.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/polar.h"
#include "coverage_fixture.h"
#include "hooked_picture.h"
#include "network/model.h"
#include "terrain/grid.h"

namespace {

constexpr int32_t kMet = 0x00FF00, kNotMet = 0x0000FF, kDelayOk = 0x00FFFF;

// Builds an arrival the colour rule treats as evaluated, with a field strength and a path length
// in metres.
Arrival At(float level, double pathM = 0) {
  Arrival a;
  a.evaluated = true;
  a.level = level;
  a.pathM = pathM;
  return a;
}

struct ColourCase {
  bool delay;
  float s1, s2;
  double d1, d2;
  bool paint;
  int32_t rgb;
  const char* what;
};

// With least level 0, S/I 10 and window 300 m, 20 against 10 leads by exactly 10 and is met, while
// 20 against 11 is not. With delay analysis, paths of 1000 and 1300 m differ by exactly the window
// and are acceptable; 1300.5 m is not. Without delay analysis a cell is painted only when the
// wanted arrival reaches the least level.
TEST(InterferenceCellColour, TheRuleWithAndWithoutDelayAnalysis) {
  const ColourCase cases[] = {
      {false, -1, -30, 0, 0, false, 0, "wanted below the least level"},
      {false, 20, 10, 0, 0, true, kMet, "wanted leads by exactly the S/I"},
      {false, 20, 11, 0, 0, true, kNotMet, "wanted leads by less"},
      {false, 5, 30, 0, 0, true, kNotMet, "a stronger interferer fails without delay analysis"},
      {true, 5, 30, 0, 0, true, kMet, "either arrival may dominate with delay analysis"},
      {true, -1, -2, 0, 0, false, 0, "both below the least level"},
      {true, -1, 20, 0, 0, true, kMet, "the second alone reaches it"},
      {true, 10, 5, 1000, 1000, true, kDelayOk, "equal path lengths"},
      {true, 10, 5, 1000, 1300, true, kDelayOk, "difference on the window"},
      {true, 10, 5, 1000, 1300.5, true, kNotMet, "difference beyond the window"},
  };
  InterferenceColours c;
  c.minLevel = 0;
  c.si = 10;
  c.windowM = 300;
  c.met = kMet;
  c.notMet = kNotMet;
  c.delayOk = kDelayOk;
  for (const ColourCase& k : cases) {
    c.delay = k.delay;
    const InterferencePaint p = InterferenceCellColour(c, At(k.s1, k.d1), At(k.s2, k.d2));
    EXPECT_EQ(p.paint, k.paint) << k.what;
    if (k.paint) {
      EXPECT_EQ(p.rgb, k.rgb) << k.what;
    }
  }
}

// The radius must equal the half axis a at latitude 0 and b at 90, and lie strictly between them
// in between.
TEST(LocalEarthRadius, HalfAxesAtTheEquatorAndThePole) {
  EXPECT_NEAR(LocalEarthRadius(0, 6378137, 6356752.3), 6378137, 1e-6);
  EXPECT_NEAR(LocalEarthRadius(90, 6378137, 6356752.3), 6356752.3, 1e-6);
  const double mid = LocalEarthRadius(52, 6378137, 6356752.3);
  EXPECT_GT(mid, 6356752.3);
  EXPECT_LT(mid, 6378137);
}

// Wanted transmitter 1, second transmitter 3, mobile 2 in net 1 of the
// coverage fixture's hilly map.
class InterferenceRun : public CoverageTest {
 protected:
  // The picture is owned by the fixture's picture member; pic keeps a raw pointer so tests can set
  // hooks. It is taken before the move, which leaves p empty.
  void SetUp() override {
    CoverageTest::SetUp();
    gCovUnitA = 1;
    gIntfUnit = 3;
    gCovUnitB = 2;
    gCovNet = 1;
    gIntfSI = 10;
    gIntfAD = 0;
    gIntfTO1 = gIntfTO2 = 0;
    gIntfColor = kNotMet;
    gIntfADcol = kDelayOk;
    gStyle.colorArea = kMet;
    gCovThresholdFrom = -110;
    gCombSize = 6;
    gCombSav = 0;
    gCovSelectionOnly = 0;
    gEllipsoidA = 6378137;
    gEllipsoidB = 6356752.3142;
    // Clearing the flags of units 1 to 4 means no unit draws an outline unless a test asks for
    // one.
    for (int u = 1; u <= 4; ++u) gUnitFlags(u) = 0;
    auto p = std::make_unique<HookedPicture>(*this);
    pic = p.get();
    picture = std::move(p);
  }
  // The set of distinct colours over all recorded shapes.
  std::set<int32_t> Colours() const {
    std::set<int32_t> c;
    for (const auto& d : drawn) c.insert(d.rgb);
    return c;
  }
  size_t Count(int32_t rgb) const {
    return static_cast<size_t>(std::count_if(drawn.begin(), drawn.end(), [&](const DrawnShape& d) { return d.rgb == rgb; }));
  }
  HookedPicture* pic = nullptr;
};

TEST_F(InterferenceRun, IncompleteInputsDoNothing) {
  struct Case {
    int16_t a, b, mobile, net;
  };
  // Each case changes one of the working values 1, 3, 2, 1: no wanted unit, another second unit,
  // another net, or a mobile equal to the wanted or the second transmitter.
  for (const Case& c : {Case{0, 3, 2, 1}, Case{1, 9, 2, 1}, Case{1, 3, 2, 7}, Case{1, 3, 1, 1}, Case{1, 3, 3, 1}}) {
    gCovUnitA = c.a;
    gIntfUnit = c.b;
    gCovUnitB = c.mobile;
    gCovNet = c.net;
    EXPECT_FALSE(PlotInterferenceCoverage()) << c.a << c.b << c.mobile << c.net;
  }
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(shown.empty());
}

TEST_F(InterferenceRun, ATransmitterWithoutASystemEndsWithItsReason) {
  // Removing the second transmitter's system from the net must stop the run with the message
  // shown, nothing drawn and gBusy reset.
  gNetSystem(gCovNet, gIntfUnit) = 0;
  EXPECT_FALSE(PlotInterferenceCoverage());
  ASSERT_FALSE(shown.empty());
  EXPECT_NE(shown.back().find("Geen systeem in het netwerk voor"), std::string::npos) << shown.back();
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(InterferenceRun, ATransmitterOffTheMapEndsBeforeTheTask) {
  PlaceUnit(3, 6.5, 52.1, 30);
  int offers = 0;
  CoveragePlotSeams s = Seams();
  // Counting calls to clearOverlays shows whether the run got as far as the task; zero means it
  // ended before.
  s.clearOverlays = [&] { ++offers; };
  Install(s);
  EXPECT_FALSE(PlotInterferenceCoverage());
  EXPECT_EQ(offers, 0);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(InterferenceRun, RunsToItsEndAndOffersTheResult) {
  const CoverageOutcome r = InterferenceCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"interferentiedekking"});
  // A single empty signal grid was passed to the picture.
  EXPECT_EQ(pic->gridsCleared, 1);
  EXPECT_EQ(r.areaKm2, 0);
  EXPECT_EQ(LogText(), "");  // no log entry of its own
  EXPECT_EQ(gBusy, 0);
  // Near each transmitter it dominates: both colours appear, and only they.
  EXPECT_GT(Count(kMet), 0u);
  EXPECT_GT(Count(kNotMet), 0u);
  EXPECT_EQ(Colours(), (std::set<int32_t>{kMet, kNotMet}));
  // Cells of 6 pixels over 121 pixels: 20 x 20 cells at most.
  EXPECT_LE(drawn.size(), 400u);
  for (const auto& d : drawn) {
    // Every cell starts on a multiple of the 6-pixel cell size and is exactly 6 wide.
    EXPECT_EQ(d.pts[0].x % 6, 0);
    EXPECT_EQ(d.pts[1].x - d.pts[0].x, 6);
  }
  // The mobile's stored position is the same after the run.
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);
  EXPECT_FLOAT_EQ(gUnits(2).lat, 52.10f);
}

TEST_F(InterferenceRun, ThreadsChangeNothing) {
  // A directional wanted antenna, a tilted second antenna and delay analysis make the run take
  // more paths. The 2e-5 s window is about 6 km at the speed of light. One thread and four threads
  // must draw the same shapes in the same order.
  gUnitCovAntenna(1) = DirectionalPattern();
  gUnitCovAzimuth(1) = 45;
  gUnitCovTilt(3) = 2;
  gIntfAD = 2e-5f;
  gIntfTO2 = 1e-5f;
  gCoverageThreads = 1;
  ASSERT_TRUE(PlotInterferenceCoverage());
  const auto first = drawn;
  drawn.clear();
  gCoverageThreads = 4;
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(first, drawn);
  EXPECT_EQ(Count(kDelayOk) > 0, true);
}

TEST_F(InterferenceRun, SignalToInterferenceLimitDecidesTheColour) {
  // The colour rule shown in the first test says that, without delay analysis, painting depends
  // only on the wanted level reaching the least level. So the S/I of -500 and of 500 paint the
  // same cells, all met or all not met.
  gIntfSI = -500;  // any wanted level that reaches the least level will do
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(Colours(), std::set<int32_t>{kMet});
  const size_t reached = drawn.size();
  drawn.clear();
  gIntfSI = 500;  // nothing will do
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(Colours(), std::set<int32_t>{kNotMet});
  EXPECT_EQ(drawn.size(), reached);
  // A least level nobody reaches paints nothing.
  drawn.clear();
  gCovThresholdFrom = -10;
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_TRUE(drawn.empty());
}

TEST_F(InterferenceRun, DelayAnalysisWindowAndStartTimes) {
  // A window wider than the map: every cell that fails the S/I is acceptable.
  gIntfAD = 1;
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(Count(kNotMet), 0u);
  EXPECT_GT(Count(kDelayOk), 0u);
  const size_t painted = drawn.size();
  // 0.001 s on the second transmitter adds about 300 km, beyond a window of
  // 3 km: nothing is acceptable any more, the same cells are painted.
  drawn.clear();
  gIntfAD = 1e-5f;
  gIntfTO2 = 0.001f;
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(Count(kDelayOk), 0u);
  EXPECT_GT(Count(kNotMet), 0u);
  EXPECT_EQ(drawn.size(), painted);
  // The same start time on both puts them back in the window.
  drawn.clear();
  gIntfTO1 = 0.001f;
  gIntfAD = 1;
  ASSERT_TRUE(PlotInterferenceCoverage());
  EXPECT_EQ(Count(kNotMet), 0u);
}

TEST_F(InterferenceRun, OnlyCellsCentredInTheSelection) {
  // With selection-only on, a cell is drawn when its centre (corner plus 3) lies in x 30..59 and y
  // 40..69. Corners 30..54 and 42..66 give 5 by 5 cells.
  pic->SetSelection(picture::PicRect{30, 40, 60, 70});
  gIntfSI = -500;
  gCovSelectionOnly = -1;
  ASSERT_TRUE(PlotInterferenceCoverage());
  ASSERT_FALSE(drawn.empty());
  for (const auto& d : drawn) {
    const int32_t cx = d.pts[0].x + 3, cy = d.pts[0].y + 3;
    EXPECT_TRUE(cx >= 30 && cx < 60 && cy >= 40 && cy < 70) << cx << " " << cy;
  }
  EXPECT_EQ(drawn.size(), 25u);  // centres 33..57 by 45..69
}

TEST_F(InterferenceRun, CellsBeyondTheElevationGridStayUnpainted) {
  // The hook makes the picture report 240 by 121 pixels while the terrain stays as the fixture set
  // it. No cell corner may lie right of pixel 120.
  pic->size = [](int32_t& w, int32_t& h) {
    w = 240;
    h = 121;
    return true;
  };
  gIntfSI = -500;
  ASSERT_TRUE(PlotInterferenceCoverage());
  ASSERT_FALSE(drawn.empty());
  for (const auto& d : drawn) EXPECT_LE(d.pts[0].x, 120);
}

TEST_F(InterferenceRun, OutlinesOfTheTransmittersThatAskForOne) {
  gCombSav = 16;  // shaded, of the small radius (30 pixels)
  ASSERT_TRUE(PlotInterferenceCoverage());
  const QImage plain = pic->Image();
  // The second run draws on a fresh RecordingPicture, so the only differences between the images
  // are the outlines asked for by the unit flags.
  picture = std::make_unique<RecordingPicture>(*this);
  gUnitFlags(3) = 2;
  gUnitFlags(2) = 2;  // the mobile draws none
  ASSERT_TRUE(PlotInterferenceCoverage());
  const QImage outlined = picture->Image();
  // Only around transmitter 3 (pixel 100, 20) the picture changed: the
  // outline at 30 pixels (3 wide) and the shade inside it.
  int changed = 0, shaded = 0;
  double farthest = 0;
  for (int y = 0; y < plain.height(); ++y)
    for (int x = 0; x < plain.width(); ++x) {
      if (plain.pixel(x, y) == outlined.pixel(x, y)) continue;
      const double d = std::hypot(x - 100, y - 20);
      ++changed;
      farthest = std::max(farthest, d);
      if (d > 5 && d < 25) ++shaded;
    }
  EXPECT_GT(changed, 0);
  // 34 allows for the 30-pixel radius plus the 3-pixel line width.
  EXPECT_LE(farthest, 34);
  EXPECT_GT(shaded, 100);
}

TEST_F(InterferenceRun, AStopKeepsTheCellsAndOffersNothing) {
  // The hook stops the task after the first filled box, so only the row being drawn can be
  // finished.
  pic->afterBox = [] { StopTask(); };
  gIntfSI = -500;
  const CoverageOutcome r = InterferenceCoverage();
  EXPECT_FALSE(r.ok);
  // A stop gives a result that is not ok but has no failure text, unlike a real failure.
  EXPECT_TRUE(r.failure.empty());
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_FALSE(drawn.empty());
  EXPECT_LE(drawn.size(), 20u);  // the rest of the first row at most
  EXPECT_TRUE(shown.empty());
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(InterferenceRun, AFailureIsReportedAndIsNoResult) {
  // An unknown system for the mobile is reported once through shown, and no output is offered.
  gNetSystem(1, 2) = 99;  // the mobile's system is not in the table
  const CoverageOutcome r = InterferenceCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(InterferenceRun, ATooLargeGridIsRefusedWithAReason) {
  // 30000 by 30000 pixels at a cell size of 1 is 900 million cells, which the run refuses with a
  // reason.
  pic->size = [](int32_t& w, int32_t& h) {
    w = 30000;
    h = 30000;
    return true;
  };
  gCombSize = 1;
  const CoverageOutcome r = InterferenceCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

// The engine on a picture in memory with its own inputs: no seams, and the
// globals the inputs replace say something else.
TEST_F(InterferenceRun, RunsOnAMemoryPictureFromItsInputsAlone) {
  coverage::InterferenceInputs in;
  in.tx[0].unit = 1;
  in.tx[1].unit = 3;
  in.mobile = 2;
  in.net = 1;
  in.si = 10;
  in.thresholdFrom = -110;
  in.thresholdTo = -80;
  in.style = gStyle;
  in.style.colorArea = kMet;
  in.colorNotMet = kNotMet;
  in.colorDelayOk = kDelayOk;
  in.cellSize = 6;
  in.options = 128;  // opaque cells
  // Each global the inputs replace is set to something that would fail or change the result, so a
  // pass shows coverage::Run reads only in.
  gCovUnitA = 0;
  gIntfUnit = 9;
  gCovUnitB = 0;
  gCovNet = 7;
  gCombSize = 0;
  gCovThresholdFrom = -10;
  gStyle.colorArea = 0x123456;
  gStyle.thresholdMode = 0;
  gIntfColor = 0x654321;
  gCovSelectionOnly = -1;
  // Empty seams take away the fixture's hooks.
  Install(CoveragePlotSeams{});
  // A 121 by 121 picture whose corners span longitude 5.0 to 5.3 and latitude 52.0 to 52.3.
  picture::MemoryPicture mem(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}}, "mem");
  const CoverageOutcome r = coverage::Run(in, mem);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(mem.OutputTitles(), std::vector<std::string>{"interferentiedekking"});
  const QImage img = mem.Image();
  int met = 0, notMet = 0, other = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      // kNotMet's bytes come back reversed in the QRgb read here, so 0x0000FF is counted as
      // 0xFF0000. Anything other than the two colours and 0xFFFFFF counts as other.
      const QRgb c = img.pixel(x, y) & 0xFFFFFF;
      met += c == 0x00FF00;
      notMet += c == 0xFF0000;
      other += c != 0x00FF00 && c != 0xFF0000 && c != 0xFFFFFF;
    }
  EXPECT_GT(met, 100);
  EXPECT_GT(notMet, 100);
  EXPECT_EQ(other, 0);
  EXPECT_TRUE(drawn.empty());  // the fixture's picture was not drawn on
  EXPECT_EQ(gBusy, 0);
}

// Without a current picture there is nothing to draw on: the plot ends with
// the reason, as it did without a picture window.
TEST_F(InterferenceRun, WithoutAPictureTheGridIsTooSmall) {
  CoveragePlotSeams s = Seams();
  // With no current target the run must fail with a reason, draw nothing and reset gBusy.
  s.currentTarget = [] { return nullptr; };
  Install(s);
  const CoverageOutcome r = InterferenceCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
