/*
 * Tests polar coverage in two layers: first the pure helpers that count and place the radials,
 * size the sampling along each radial, choose each sector's colour and whether it counts toward
 * the area, and check the colour settings; then the whole engine through the CoverageTest fixture.
 * The engine tests reach it three ways: PlotPolarCoverage and PolarCoverage read the globals,
 * while coverage::Run takes a PolarInputs taken from the globals beforehand. Each engine test
 * checks what reached the recorded or in-memory picture, the reported area, the coverage log, the
 * messages shown and that gBusy is back to 0.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <QImage>
#include <memory>
#include <string>
#include <vector>

#include "common/test_files.h"

#include "core/globals.h"
#include "core/task.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage_fixture.h"
#include "link/antenna.h"
#include "network/model.h"
#include "picture/target.h"
#include "platform/paths.h"

namespace {

// One radial count case: start azimuth, end azimuth, step and the expected number of radials.
struct CountCase {
  float min, max, inc;
  int32_t n;
};

TEST(PolarRadialCount, RangesThroughNorthAndRounding) {
  // From 300 to 60 the range passes north and spans 120 degrees, which gives 12 steps of 10. Equal
  // ends give 0. A step of 0.7 over 10 degrees is 14.28 steps, which comes out as 14.
  const CountCase cases[] = {
      {300, 60, 10, 12}, {0, 360, 1, 360}, {0, 360, 0.5f, 720}, {45, 45, 1, 0}, {0, 10, 0.7f, 14},
  };
  for (const auto& c : cases) EXPECT_EQ(PolarRadialCount(c.min, c.max, c.inc), c.n) << c.min << " " << c.max;
}

TEST(PolarAzimuths, StepPastNorthAndLastOfAnUnevenStep) {
  // The last azimuth is min + n * inc, with no wrap past 360: 300 + 12 * 10 = 420. With the uneven
  // step, 14 * 0.7 = 9.8 stops short of the 10 degree end.
  const auto a = PolarAzimuths(300, 10, 12);
  EXPECT_FLOAT_EQ(a.back(), 420);
  const auto b = PolarAzimuths(0, 0.7f, 14);
  EXPECT_NEAR(b.back(), 9.8, 1e-4);
}

TEST(PolarSampling, FarthestCornerCapsTheRange) {
  // Centre in the middle of a 100 x 100 grid of 50 km: the corner is 71 px away.
  const PolarSampling s = PolarSamplingFor(50, 50, 100, 100, 50, 1000, 2000);
  EXPECT_FLOAT_EQ(s.rangeKm, 71 * 50.f / 100);
  EXPECT_EQ(s.points, 71);
  const PolarSampling t = PolarSamplingFor(50, 50, 100, 100, 50, 10, 5);
  EXPECT_EQ(t.points, 5);
  EXPECT_FLOAT_EQ(t.step, 4);
}

// Twelve colours 1 to 12, a rainbow of 6 of them from L = 0 to U = 20, and link thresholds of 50
// and 70 with the 0x80 bit set plus a zero third.
PolarColours Colours() {
  static const int32_t colors[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  PolarColours c;
  c.colors = colors;
  c.rainbowCount = 6;
  c.L = 0;
  c.U = 20;
  c.thresholdMode = 1;
  c.linkThresholds = {128 | 50, 128 | 70, 0};
  return c;
}

TEST(PolarSectorFill, LinkColoursCountEvenWhenNotPainted) {
  PolarColours c = Colours();
  c.linkMode = true;
  // At 25 the sector lies above both thresholds and is not painted, yet it still counts toward the
  // area.
  const SectorFill strong = PolarSectorFill(c, 25);  // green switched off
  EXPECT_FALSE(strong.draw);
  EXPECT_TRUE(strong.counts);
  const SectorFill mid = PolarSectorFill(c, 5);
  EXPECT_TRUE(mid.draw);
  EXPECT_EQ(mid.rgb, 0x00FFFF);
  EXPECT_TRUE(mid.counts);
  // Below the range the sector is still painted, in 0x0000FF, but it is left out of the area.
  const SectorFill weak = PolarSectorFill(c, -1);
  EXPECT_EQ(weak.rgb, 0x0000FF);
  EXPECT_FALSE(weak.counts);
}

TEST(PolarSectorFill, SingleColourBand) {
  PolarColours c = Colours();
  c.colorArea = 0x123456;
  EXPECT_TRUE(PolarSectorFill(c, 30).draw);
  // In band mode only levels from L to U count. At 30, above U = 20, nothing is drawn or counted,
  // and at -0.5, below L, nothing is drawn.
  c.bandMode = true;
  EXPECT_FALSE(PolarSectorFill(c, 30).draw);
  EXPECT_FALSE(PolarSectorFill(c, 30).counts);
  EXPECT_TRUE(PolarSectorFill(c, 10).counts);
  EXPECT_FALSE(PolarSectorFill(c, -0.5f).draw);
}

TEST(PolarSectorFill, RainbowBelowTheLowerLevelIsLeftOutWhenOpaque) {
  PolarColours c = Colours();
  // In rainbow mode a level under L is drawn but not counted. Once opaque is set it is not drawn
  // at all.
  const SectorFill low = PolarSectorFill(c, -10);  // t below 0
  EXPECT_FALSE(low.counts);
  EXPECT_TRUE(low.draw);
  c.opaque = true;
  EXPECT_FALSE(PolarSectorFill(c, -10).draw);
  EXPECT_TRUE(PolarSectorFill(c, 10).counts);
}

TEST(PolarColourProblem, EqualThresholdsInRainbowOnly) {
  PolarColours c = Colours();
  EXPECT_EQ(PolarColourProblem(c), "");
  // Equal levels leave the rainbow nothing to spread over, so a problem text comes back. A single
  // area colour needs no span, so the same equality passes.
  c.U = c.L;
  EXPECT_NE(PolarColourProblem(c), "");
  c.colorArea = 5;
  EXPECT_EQ(PolarColourProblem(c), "");
}

using PolarEngineTest = CoverageTest;

TEST_F(PolarEngineTest, IncompleteInputsDoNothing) {
  // Unit B equal to unit A, and then a network of 0, each stop the plot before anything is drawn
  // or logged.
  gCovUnitB = gCovUnitA;
  EXPECT_FALSE(PlotPolarCoverage());
  gCovUnitB = 2;
  gCovNet = 0;
  EXPECT_FALSE(PlotPolarCoverage());
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(LogText(), "");
}

TEST_F(PolarEngineTest, RunsToItsEndAndReportsTheArea) {
  const CoverageOutcome r = PolarCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.areaKm2, 0);
  EXPECT_FALSE(drawn.empty());
  // The log entry names the picture, here the caption "kaart".
  EXPECT_NE(LogText().find("kaart"), std::string::npos);
  EXPECT_EQ(gBusy, 0);
}

// A coverage log that cannot take the plot's entry (read-only, whoever runs
// the program) is left as it is; the plot is drawn and the refusal said.
TEST_F(PolarEngineTest, ACoverageLogThatCannotBeWrittenIsKeptAndSaid) {
  const std::string log = paths::ResolvePath(CoverageLogFile());
  WriteBytes(log, "old\r\n");
  // The permissions are put back before any ASSERT, because a failed ASSERT returns at once and
  // would leave the file read-only for the fixture's cleanup.
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  const CoverageOutcome r = PolarCoverage();
  ::chmod(log.c_str(), 0644);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.areaKm2, 0);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(LogText(), "old\r\n");
  EXPECT_EQ(shown, std::vector<std::string>{"Kan niet schrijven naar " + CoverageLogFile() + " (alleen-lezen)"});
}

TEST_F(PolarEngineTest, ThreadsGiveTheSameDrawingAsOneThread) {
  // A contour, a directional pattern at azimuth 60 with tilt 2, then 1 and 4 threads. Area and
  // drawing are compared exactly, so the split over threads may not change a single step or float.
  gStyle.contour = 1;
  gAntViewFile = DirectionalPattern();
  gStyle.antAzt = 60;
  gAntViewTilt = 2;
  gCoverageThreads = 1;
  const CoverageOutcome one = PolarCoverage();
  const auto first = drawn;
  drawn.clear();
  gCoverageThreads = 4;
  const CoverageOutcome four = PolarCoverage();
  ASSERT_TRUE(one.ok);
  ASSERT_TRUE(four.ok);
  EXPECT_EQ(one.areaKm2, four.areaKm2);
  EXPECT_EQ(first, drawn);
  EXPECT_NE(LoadAntennaPattern(gAntViewFile), 0);  // the directional pattern took part
}

TEST_F(PolarEngineTest, AFailureReportsNoArea) {
  // Equal from and to levels make the rainbow colour check fail. The result is one message, no log
  // entry and no area.
  gCovThresholdTo = gCovThresholdFrom;  // rainbow colours between two equal levels
  const CoverageOutcome r = PolarCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.areaKm2, 0);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(LogText(), "");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(PolarEngineTest, AMemberWithoutASystemIsRefusedWithItsReason) {
  // A stale budget of an earlier pair must never colour the plot.
  ASSERT_TRUE(PolarCoverage().ok);
  drawn.clear();
  shown.clear();
  gNetSystem(gCovNet, gCovUnitB) = 0;
  const CoverageOutcome r = PolarCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("Geen systeem in het netwerk voor"), std::string::npos) << r.failure;
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(gBusy, 0);
}

// A picture on which the user stops the plot at its first refresh.
class StoppingPicture : public RecordingPicture {
 public:
  using RecordingPicture::RecordingPicture;
  // The stop comes after the base class has shown the drawing, so the plot ends at its first
  // refresh with what it drew so far.
  void ShowDrawing() override {
    RecordingPicture::ShowDrawing();
    StopTask();
  }
};

TEST_F(PolarEngineTest, AStopKeepsWhatWasDrawnAndReportsNothing) {
  picture = std::make_unique<StoppingPicture>(*this);
  const CoverageOutcome r = PolarCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.areaKm2, 0);
  EXPECT_EQ(LogText(), "");
  EXPECT_TRUE(shown.empty());
}

TEST_F(PolarEngineTest, DataTableListsEveryDrawnPoint) {
  // gCombSav 1 asks for the data table, and the save-file seam hands it the path. One step of 10
  // degrees keeps the table short.
  gCombSav = 1;
  gStyle.aztMin = 0;
  gStyle.aztMax = 10;
  gStyle.aztInc = 10;
  std::string path = dir + "cov.txt";
  CoveragePlotSeams s = Seams();
  s.askSaveFile = [&](const std::string&) { return path; };
  Install(s);
  ASSERT_TRUE(PlotPolarCoverage());
  std::string text = ReadBytes(path);
  // rfind at position 0 checks that the text begins with the header.
  ASSERT_EQ(text.rfind("Azimuth(deg)\tDistance(Km)", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
  // A doubled line end would mean an empty row in the table.
  EXPECT_EQ(text.find("\r\n\r\n"), std::string::npos);
}

TEST_F(PolarEngineTest, RunTakesItsInputsNotTheGlobals) {
  const CoverageOutcome viaGlobals = PolarCoverage();
  ASSERT_TRUE(viaGlobals.ok) << viaGlobals.failure;
  const auto first = drawn;
  drawn.clear();
  // The inputs are taken before the globals change. Each change below would alter or stop a plot
  // read from the globals, so an equal result shows that Run reads only its inputs.
  const coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  // Globals that would plot something else, or nothing at all.
  gCovUnitA = 3;
  gCovUnitB = 3;
  gCovNet = 0;
  gCovThresholdTo = gCovThresholdFrom;
  gStyle.aztInc = 0;
  gStyle.area = 0;
  gCombSav = 8192;
  const CoverageOutcome r = coverage::Run(in, *picture);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.areaKm2, viaGlobals.areaKm2);
  EXPECT_EQ(drawn, first);
}

TEST_F(PolarEngineTest, RunDrawsOnAPictureInMemoryWithoutSeams) {
  // With empty seams there is no current picture, so the memory picture passed to Run gets
  // everything. More than a tenth of its 121 x 121 pixels must be coloured.
  Install(CoveragePlotSeams{});
  const coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  picture::MemoryPicture pic(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}}, "geheugen");
  const CoverageOutcome r = coverage::Run(in, pic);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.areaKm2, 0);
  EXPECT_GT(ColouredPixels(pic), 121 * 121 / 10);
  EXPECT_GT(pic.Refreshes(), 0);
  // The result is offered under "dekking", and the log names this picture's caption "geheugen".
  EXPECT_EQ(pic.OutputTitles(), std::vector<std::string>{"dekking"});
  EXPECT_TRUE(drawn.empty());  // nothing went to the current picture
  EXPECT_EQ(refreshes, 0);
  EXPECT_NE(LogText().find("geheugen"), std::string::npos);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(PolarEngineTest, AContourAndThePatternOutlineAreDrawnOnThePicture) {
  // With no area fill, only the contour or the pattern outline can colour pixels.
  gStyle.area = 0;  // no fill: what is drawn are the lines
  gStyle.contour = 2;
  gStyle.colorContour = 0xFF0000;
  coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  picture::MemoryPicture lines(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  ASSERT_TRUE(coverage::Run(in, lines).ok);
  EXPECT_TRUE(drawn.empty());
  EXPECT_GT(ColouredPixels(lines), 0);
  in.style.contour = 0;
  picture::MemoryPicture none(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  ASSERT_TRUE(coverage::Run(in, none).ok);
  EXPECT_EQ(ColouredPixels(none), 0);
  // The same picture that stayed blank is used again, so any coloured pixel comes from the pattern
  // outline.
  in.drawPattern = true;
  ASSERT_TRUE(coverage::Run(in, none).ok);
  EXPECT_GT(ColouredPixels(none), 0);
}

}  // namespace
