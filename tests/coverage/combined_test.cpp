/*
 * Tests the combined coverage plot, first through its pure helpers (grid bounds, cell points,
 * best-server choice, cell colours, frame names) checked against case tables, then through whole
 * runs. The CombinedRun fixture builds on the coverage fixture and chooses the combined plot.
 * Subclasses of RecordingPicture change one behaviour each: a map moved across 180 degrees, a huge
 * size, saving answered by a lambda, or recording which unit a position was asked for. Seams
 * installed with Install or a SeamGuard answer file choice, overlays, event-loop steps and message
 * boxes, and results are read from the CoverageOutcome, the recorded drawn shapes, shown messages,
 * the log and files under dir. GreyOffer checks the offer to redraw the map in grey.
 */
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QImage>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "core/task.h"
#include "core/settings.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage_fixture.h"
#include "network/model.h"
#include "picture/target.h"
#include "render/palette.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

// Picture width and height, cell size s, the expected upper cell indices W and H, and whether the
// grid is accepted.
struct BoundsCase {
  int32_t w, h, s, W, H;
  bool ok;
};

TEST(CombinedGridBounds, CellsOfAPictureAndTheLimit) {
  // 500 by 400 pixels with cells of 5 gives 100 by 80 cells, so upper indices 99 and 79; with
  // cells of 3 the indices are 166 and 132. A zero cell size, an empty picture, a width of 200000
  // or 20000 squared at one pixel a cell are refused, and W and H come back as -1.
  const BoundsCase cases[] = {
      {500, 400, 5, 99, 79, true},  {500, 400, 3, 166, 132, true}, {500, 400, 1, 499, 399, true},
      {500, 400, 0, -1, -1, false}, {0, 0, 5, -1, -1, false},      {200000, 400, 1, -1, -1, false},
      {20000, 20000, 1, -1, -1, false},
  };
  for (const auto& c : cases) {
    int32_t W = 0, H = 0;
    const std::string why = CombinedGridBounds(c.w, c.h, c.s, W, H);
    EXPECT_EQ(why.empty(), c.ok) << c.w << " " << c.s;
    EXPECT_EQ(W, c.W);
    EXPECT_EQ(H, c.H);
  }
}

// With one pixel a cell the point is the cell index itself; with cells of 2, cell (3, 4) gives
// 3*2+1 = 7 and 4*2+1 = 9.
TEST(CombinedCellPoint, OriginForOnePixelCentreOtherwise) {
  float x = 0, y = 0;
  CombinedCellPoint(3, 4, 1, x, y);
  EXPECT_FLOAT_EQ(x, 3);
  EXPECT_FLOAT_EQ(y, 4);
  CombinedCellPoint(3, 4, 2, x, y);
  EXPECT_FLOAT_EQ(x, 7);
  EXPECT_FLOAT_EQ(y, 9);
}

// The best level so far and its server, the new unit's level a and number k, the limit m, and the
// pair expected afterwards.
struct ServerCase {
  int16_t best, server, a, k;
  float m;
  int16_t bestAfter, serverAfter;
};

TEST(UpdateBestServer, TheSignalToInterferenceRule) {
  // A lower level is the stronger one, and a best of 20000 means no unit yet. The best level
  // always becomes the lower of the two; the server changes to k only when k leads by at least m,
  // and drops to 0 when the lead is smaller or the levels tie under a non-zero limit.
  const ServerCase cases[] = {
      {20000, 0, -50, 3, 60, -50, 3},   // first unit at a cell leads by far
      {-50, 3, -110, 4, 60, -110, 4},   // exactly the limit: the stronger one serves
      {-50, 3, -100, 4, 60, -100, 0},   // less than the limit: nobody
      {-50, 3, -50, 4, 60, -50, 0},     // a tie removes the server
      {-50, 3, -50, 4, 0, -50, 3},      // a tie with limit 0 keeps it
      {-50, 3, -51, 4, 0, -51, 4},      // limit 0: every improvement serves
      {-50, 3, 20, 4, 60, -50, 3},      // a weak unit changes nothing
  };
  for (const auto& c : cases) {
    int16_t best = c.best, server = c.server;
    UpdateBestServer(c.a, c.k, c.m, best, server);
    EXPECT_EQ(best, c.bestAfter) << c.a;
    EXPECT_EQ(server, c.serverAfter) << c.a;
  }
}

// The second argument is the cell's level and the third its difference from the lower level v: 100
// against v 100 paints, 101 is uncovered. With leaveOutHigh, 40 is past the upper level 50 and is
// neither painted nor counted covered.
TEST(CombinedCellColour, SingleColourAndLeftOutHighLevels) {
  CombinedColours c;
  c.single = 0x112233;
  EXPECT_TRUE(CombinedCellColour(c, 100, 0, 100, 50).paint);
  EXPECT_TRUE(CombinedCellColour(c, 101, 1, 100, 50).uncovered);
  c.leaveOutHigh = true;
  const CellPaint high = CombinedCellColour(c, 40, -60, 100, 50);
  EXPECT_FALSE(high.paint);
  EXPECT_TRUE(high.uncovered);
}

// Six rainbow colours: the lower level (a = 0) takes colors[1] = 11 and the upper level (a = -200)
// takes colors[5] = 15.
TEST(CombinedCellColour, RainbowIndexAndOpaqueZero) {
  static const int32_t colors[12] = {10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21};
  CombinedColours c;
  c.rainbow = true;
  c.rainbowCount = 6;
  c.colors = colors;
  c.levelUnit = 1;
  // v = 1000, w = 800: a from 0 (lower level) to -200 (upper level).
  EXPECT_EQ(CombinedCellColour(c, 1000, 0, 1000, 800).rgb, 11);
  EXPECT_EQ(CombinedCellColour(c, 800, -200, 1000, 800).rgb, 15);
  // A cell weaker than the lower level is uncovered yet still painted, unless the colours are
  // opaque.
  const CellPaint weak = CombinedCellColour(c, 1100, 100, 1000, 800);
  EXPECT_TRUE(weak.uncovered);
  EXPECT_TRUE(weak.paint);
  c.opaque = true;
  EXPECT_FALSE(CombinedCellColour(c, 1100, 100, 1000, 800).paint);
}

TEST(FrameNamePart, UnsafeCharactersBecomeOneUnderscore) {
  // Trailing and edge spaces go, each run of spaces, separators, reserved characters or
  // underscores becomes one underscore, and a name of only dots becomes a single underscore.
  const std::pair<const char*, const char*> cases[] = {
      {"Site 1/A            ", "Site_1_A"}, {"A - B", "A_B"},     {"  x__y  ", "x_y"},
      {"a:b*c?d|e<f>g\\h", "a_b_c_d_e_f_g_h"}, {"Toren", "Toren"}, {"..", "_"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(FrameNamePart(in), want) << in;
}


// Every test here starts from the coverage fixture with the combined plot chosen and colour mode
// 1.
class CombinedRun : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    ChooseCombinedPlot();
    gColorMode = 1;
  }
};

TEST_F(CombinedRun, InvalidMobileOrNetDoesNothing) {
  // A mobile of 0 is refused, and so is mobile 2 once it is taken out of net 1; neither attempt
  // draws anything.
  gCombMobile = 0;
  EXPECT_FALSE(PlotCombinedCoverage());
  gCombMobile = 2;
  gNetMember(1, 2) = 0;
  EXPECT_FALSE(PlotCombinedCoverage());
  EXPECT_TRUE(drawn.empty());
}

TEST_F(CombinedRun, ATransmitterWithoutASystemEndsThePlotWithItsReason) {
  // Transmitter 3 loses its system in the chosen net; the run fails with the message naming it,
  // and gBusy back at 0 shows the busy state is cleared on that path too.
  gNetSystem(gCombNet, 3) = 0;
  const CoverageOutcome r = CombinedCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("Geen systeem in het netwerk voor"), std::string::npos) << r.failure;
  EXPECT_EQ(gBusy, 0);
}

// A coverage log that cannot take the plot's entry is left as it is; the
// plot is drawn and the refusal said.
TEST_F(CombinedRun, ACoverageLogThatCannotBeWrittenIsKeptAndSaid) {
  const std::string log = paths::ResolvePath(CoverageLogFile());
  std::ofstream(log, std::ios::binary) << "old\r\n";
  // The log is made read-only; it is made writable again right after the run and before any
  // assertion, so a failing assertion cannot leave a file the fixture cannot remove.
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  const CoverageOutcome r = CombinedCoverage();
  ::chmod(log.c_str(), 0644);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.areaKm2, 0);
  EXPECT_EQ(LogText(), "old\r\n");
  EXPECT_EQ(shown, std::vector<std::string>{"Kan niet schrijven naar " + CoverageLogFile() + " (alleen-lezen)"});
}

TEST_F(CombinedRun, ThreeUnitsRunToTheEndAndThreadsChangeNothing) {
  // Unit 3 gets a directional pattern aimed at 200 and unit 1 a tilt of 3, then the plot runs on
  // one thread and on four; area and recorded shapes must match exactly.
  gUnitCovAntenna(3) = DirectionalPattern();
  gUnitCovAzimuth(3) = 200;
  gUnitCovTilt(1) = 3;
  gCoverageThreads = 1;
  const CoverageOutcome one = CombinedCoverage();
  ASSERT_TRUE(one.ok) << one.failure;
  EXPECT_GT(one.areaKm2, 0);
  EXPECT_NE(LogText().find("Cartesiaanse"), std::string::npos);
  const auto first = drawn;
  drawn.clear();
  gCoverageThreads = 4;
  const CoverageOutcome four = CombinedCoverage();
  ASSERT_TRUE(four.ok);
  EXPECT_EQ(one.areaKm2, four.areaKm2);
  EXPECT_EQ(first, drawn);
  // The run leaves the units' stored positions as the fixture set them.
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);
}

TEST_F(CombinedRun, CellsLeftOutByTheDistanceLimitDoNotCountAsCovered) {
  const CoverageOutcome whole = CombinedCoverage();
  ASSERT_TRUE(whole.ok);
  // Save flag 64 with a distance limit of 3 leaves out far cells, and the covered area must fall
  // below a quarter of the unlimited one.
  gCombSav = 64;
  gStyle.dMax = 3;
  const CoverageOutcome near = CombinedCoverage();
  ASSERT_TRUE(near.ok);
  EXPECT_LT(near.areaKm2, whole.areaKm2 / 4);
}

// The fixture's picture and map moved 174.9 degrees east: 179.9 .. 180.2 E,
// the east edge beyond 180.
constexpr float kToThe180 = 174.9f;
// Positions are first brought to their copy near 180.05 and then moved back by kToThe180 into the
// fixture's frame; -179.95 becomes 180.05 and then 5.15. XYToLonLat adds the shift back.
class PictureAcross180 : public RecordingPicture {
 public:
  using RecordingPicture::RecordingPicture;
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    const auto near = static_cast<float>(lonrule::LongitudeNear(lon, 180.05));
    return RecordingPicture::LonLatToXY(near - kToThe180, lat, x, y);
  }
  bool XYToLonLat(float x, float y, float& lon, float& lat) const override {
    const bool in = RecordingPicture::XYToLonLat(x, y, lon, lat);
    lon += kToThe180;
    return in;
  }
};

// On a map across 180 the units written the ordinary way (-179.95 for 180.05)
// give the plot of their copies written east of 180, also within the
// distance limit, measured the short way round.
TEST_F(CombinedRun, UnitsWrittenWestOf180GiveWhatTheirCopiesEastOf180GiveOnAMapAcross180) {
  picture = std::make_unique<PictureAcross180>(*this);
  // The map corners move by the same amount so map and picture agree.
  Install(Seams());
  MapCorners& m = gMapCorners;
  for (float* lon : {&m.lon1, &m.lon2, &m.lon3, &m.lon4}) *lon += kToThe180;
  gCombSav = 64;
  gStyle.dMax = 3;
  const struct {
    int unit;
    double east, lat;
  } units[] = {{1, 180.05, 52.15}, {2, 180.0, 52.10}, {3, 180.15, 52.25}, {4, 179.95, 52.25}};
  std::vector<CoverageOutcome> runs;
  for (const bool ordinary : {false, true}) {
    SCOPED_TRACE(ordinary);
    for (const auto& u : units) {
      // The second pass writes each longitude within 180, so 180.05 and 180.15 become -179.95 and
      // -179.85, while 180.0 and 179.95 stay as they are.
      gUnits(u.unit).lon = static_cast<float>(ordinary ? lonrule::LongitudeWithin180(u.east) : u.east);
      gUnits(u.unit).lat = static_cast<float>(u.lat);
    }
    runs.push_back(CombinedCoverage());
    ASSERT_TRUE(runs.back().ok) << runs.back().failure;
  }
  EXPECT_GT(runs[0].areaKm2, 0);
  // Both ways of writing the positions must cover the same area to within one percent.
  EXPECT_NEAR(runs[1].areaKm2, runs[0].areaKm2, runs[0].areaKm2 / 100);
}

// A picture that says it is 30000 pixels square.
class HugePicture : public RecordingPicture {
 public:
  using RecordingPicture::RecordingPicture;
  // With one pixel a cell this size exceeds the grid limit, as the 20000-square case does.
  bool PicSize(int32_t& w, int32_t& h) const override {
    w = 30000;
    h = 30000;
    return true;
  }
};

// A picture whose saving is answered by the test.
class SavingPicture : public RecordingPicture {
 public:
  // The lambda's answer stands for SaveTo's result: an empty string is success, any other text the
  // failure message.
  SavingPicture(CoverageTest& test, std::function<std::string(const std::string&)> save)
      : RecordingPicture(test), save_(std::move(save)) {}
  std::string SaveTo(const std::string& path) override { return save_(path); }

 private:
  std::function<std::string(const std::string&)> save_;
};

TEST_F(CombinedRun, ATooLargeGridIsRefusedWithAReason) {
  picture = std::make_unique<HugePicture>(*this);
  gCombSize = 1;
  const CoverageOutcome r = CombinedCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CombinedRun, FramesThatCannotBeSavedAreReportedAndCounted) {
  // Save flag 2 saves frames; each of the four saves fails, so four failures are counted and
  // shown, yet the plot counts as done and the folder frames001 is still made.
  gCombSav = 2;
  picture = std::make_unique<SavingPicture>(*this, [](const std::string&) { return std::string("disk full"); });
  const CoverageOutcome r = CombinedCoverage();
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.framesFailed, 4);  // three units and the combined picture
  EXPECT_EQ(shown.size(), 4u);
  EXPECT_TRUE(fs::is_directory(dir + "frames001"));
}

TEST_F(CombinedRun, FramesGoIntoTheNextFreeFolder) {
  // frames001 already exists, so the frames go to frames002: unit frames start with cov0001_ and
  // the last save is Combined.bmp.
  fs::create_directories(dir + "frames001");
  gCombSav = 2;
  std::vector<std::string> saved;
  picture = std::make_unique<SavingPicture>(*this, [&](const std::string& p) {
    saved.push_back(p);
    return std::string();
  });
  ASSERT_TRUE(PlotCombinedCoverage());
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[0].rfind(dir + "frames002/cov0001_", 0), 0u) << saved[0];
  EXPECT_EQ(saved[3], dir + "frames002/Combined.bmp");
}

TEST_F(CombinedRun, RefusingToOverwriteFramesIsNoSuccess) {
  // Every folder from frames001 to frames999 exists and frames999 holds a file, so no free folder
  // is left and the plot asks about overwriting.
  for (int e = 1; e <= 999; ++e) {
    char name[16];
    std::snprintf(name, sizeof name, "frames%03d", e);
    fs::create_directories(dir + name);
  }
  { std::ofstream(dir + "frames999/cov0001_A.bmp") << "x"; }
  gCombSav = 2;
  const CoverageOutcome r = CombinedCoverage();  // the message box answers OK, not Yes
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(fs::exists(dir + "frames999/cov0001_A.bmp"));
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CombinedRun, DataTableOfTheCombinedGrid) {
  // Save flag 1 writes the data table to the path askSaveFile returns; the test checks its first
  // header line, the station lines and the column header.
  gCombSav = 1;
  const std::string path = dir + "comb.txt";
  CoveragePlotSeams s = Seams();
  s.askSaveFile = [&](const std::string&) { return path; };
  Install(s);
  ASSERT_TRUE(PlotCombinedCoverage());
  const std::string text = ReadBytes(path);
  EXPECT_EQ(text.rfind("Reikwijdte\t30.0dB\t", 0), 0u) << text.substr(0, 40);
  EXPECT_NE(text.find("Mobiel station\t2\t"), std::string::npos);
  EXPECT_NE(text.find("Vast station\t3\t"), std::string::npos);
  EXPECT_NE(text.find("Latitude\tLongitude\tRx (dB)\tBeste station\r\n"), std::string::npos);
}

// The data table is written as a task: its status text, a row of cells a
// step, and Stop between two rows keeps the lines written so far.
TEST_F(CombinedRun, WritingTheDataTableIsATaskThatStopEndsBetweenRows) {
  gCombSav = 1;
  const std::string path = dir + "comb.txt";
  CoveragePlotSeams s = Seams();
  s.askSaveFile = [&](const std::string&) { return path; };
  Install(s);
  const std::string saving = " gecombineerd (opslaan gegevens op bestand)";
  // Counts the line ends after the column header, whose text "Beste station\r\n" is 15 characters
  // long; -1 means the header was not written.
  auto cellLines = [&] {
    const std::string text = ReadBytes(path);
    const size_t head = text.find("Beste station\r\n");
    if (head == std::string::npos) return -1;
    int n = 0;
    for (size_t i = head + 15; i < text.size(); ++i) n += text[i] == '\n';
    return n;
  };
  // Run to its end: every row is a progress step under the saving status.
  int steps = 0;
  bool stopAtFirstRow = false;
  EventLoopSeams events = CurrentEventLoopSeams();
  // Only steps taken while the saving status shows and the task is busy are counted, one for each
  // row of cells.
  events.doEvents = [&] {
    if (gStatusText.find(saving) == std::string::npos || gBusy == 0) return;
    ++steps;
    if (stopAtFirstRow) StopTask();
  };
  ksv::SeamGuard<EventLoopSeams> guard(SetEventLoopSeams, events);
  ASSERT_TRUE(PlotCombinedCoverage());
  const int all = cellLines();
  ASSERT_GT(steps, 1);
  ASSERT_GT(all, 0);
  // Rows 0 to H give H + 1 steps, so the progress maximum is one less than the steps counted.
  EXPECT_FLOAT_EQ(gProgressMax, static_cast<float>(steps - 1));  // rows 0..H
  // Stopped after the first row: the table keeps that row's lines only.
  steps = 0;
  // The second run stops at the first counted step: one step, fewer cell lines than the whole
  // table, the busy state cleared and the stop text shown.
  stopAtFirstRow = true;
  PlotCombinedCoverage();
  EXPECT_EQ(steps, 1);
  const int kept = cellLines();
  EXPECT_GE(kept, 0);
  EXPECT_LT(kept, all);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Gestopt door gebruiker");
}

TEST_F(CombinedRun, RunTakesItsInputsNotTheGlobals) {
  const CoverageOutcome viaGlobals = CombinedCoverage();
  ASSERT_TRUE(viaGlobals.ok) << viaGlobals.failure;
  const auto first = drawn;
  drawn.clear();
  // Inputs are taken while the globals are still valid; the globals are then spoiled and a
  // selection set, and Run must still give the same area and shapes.
  const coverage::CombinedInputs in = coverage::CombinedInputsFromGlobals();
  // Globals that would plot something else, or nothing at all.
  gCombMobile = 0;
  gCombNet = 0;
  gCombSize = 0;
  gCombLevelUnit = 0;
  gCombThresholds = {};
  gCombSav = 512;
  gCovSelectionOnly = -1;
  picture->SetSelection(picture::PicRect{0, 0, 10, 10});
  const CoverageOutcome r = coverage::Run(in, *picture);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.areaKm2, viaGlobals.areaKm2);
  EXPECT_EQ(drawn, first);
}

TEST_F(CombinedRun, RunDrawsOnAPictureInMemoryWithoutSeams) {
  Install(CoveragePlotSeams{});
  // Flag 4096 keeps the signal grid with the picture; an upper column index of 121/4 - 1 = 29
  // matches cells of 4 pixels. More than a tenth of the 121 by 121 pixels must be coloured, and
  // nothing may reach the fixture's picture.
  gCombSav = 4096;  // the combined signal grid goes with the picture
  const coverage::CombinedInputs in = coverage::CombinedInputsFromGlobals();
  picture::MemoryPicture pic(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}}, "geheugen");
  const CoverageOutcome r = coverage::Run(in, pic);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(r.areaKm2, 0);
  EXPECT_GT(ColouredPixels(pic), 121 * 121 / 10);
  EXPECT_EQ(pic.OutputTitles(), std::vector<std::string>{"gecombineerde dekking"});
  EXPECT_EQ(pic.SignalGrid().UpperW(), 121 / 4 - 1);
  EXPECT_TRUE(drawn.empty());  // nothing went to the current picture
  EXPECT_NE(LogText().find("geheugen"), std::string::npos);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(CombinedRun, OnlyTheSelectionIsComputedWhenAskedFor) {
  gCombSav = 0;
  // With selection-only set to -1, every shape drawn must start inside the 60 by 40 selection.
  gCovSelectionOnly = -1;
  picture->SetSelection(picture::PicRect{0, 0, 60, 40});
  ASSERT_TRUE(PlotCombinedCoverage());
  ASSERT_FALSE(drawn.empty());
  for (const DrawnShape& d : drawn) {
    EXPECT_LT(d.pts[0].x, 60);
    EXPECT_LT(d.pts[0].y, 40);
  }
}

TEST_F(CombinedRun, CellsKeepClearOfTheLegendsOnThePicture) {
  gCombSav = 0;
  const picture::PicRect mapLegend{3, 3, 80, 30};
  // A legend at 3..80 by 3..30 is kept on the picture: no cell may overlap it, though cells in the
  // same rows are painted beside it, and without the legend more shapes are drawn.
  picture->AddLegendArea(mapLegend);
  picture->KeepLegendAreas();  // part of the map picture, as the map drawing keeps it
  ASSERT_TRUE(PlotCombinedCoverage());
  ASSERT_FALSE(drawn.empty());
  int beside = 0;
  for (const DrawnShape& d : drawn) {
    ASSERT_EQ(d.pts.size(), 2u);
    EXPECT_FALSE(picture::OverlapsAny({mapLegend}, d.pts[0].x, d.pts[0].y, d.pts[1].x, d.pts[1].y))
        << d.pts[0].x << "," << d.pts[0].y;
    if (d.pts[0].y <= mapLegend.bottom) ++beside;  // the rows of the legend are painted beside it
  }
  EXPECT_GT(beside, 0);
  // Without a legend the same cells are painted there.
  const size_t withLegend = drawn.size();
  drawn.clear();
  picture->ClearLegendAreas();
  ASSERT_TRUE(PlotCombinedCoverage());
  EXPECT_GT(drawn.size(), withLegend);
}

TEST_F(CombinedRun, APngOverlayIsDrawnAndSavedOnTheOverlayPicture) {
  // Flags 16384 and 2 draw a PNG overlay and save frames; the overlay picture takes all four
  // saves, ending in Combined.png, while the map picture gets no coloured pixels.
  gCombSav = 16384 | 2;
  std::vector<std::string> saved;
  SavingPicture overlay(*this, [&](const std::string& p) {
    saved.push_back(p);
    return std::string();
  });
  CoveragePlotSeams s = Seams();
  s.overlayTarget = [&]() -> picture::PictureTarget* { return &overlay; };
  Install(s);
  ASSERT_TRUE(PlotCombinedCoverage());
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[3].substr(saved[3].size() - 13), "/Combined.png");
  EXPECT_FALSE(drawn.empty());  // the overlay records into the test as well
  EXPECT_EQ(ColouredPixels(*picture), 0);  // the map under it is left as it was
  EXPECT_GT(ColouredPixels(overlay), 0);
}

}  // namespace

namespace {

// A picture that tells which units an outline was placed for: an outline
// asks for the position of its unit first.
class PlacingPicture : public RecordingPicture {
 public:
  // Records the first unit found at exactly the asked position, once for each position lookup.
  PlacingPicture(CoverageTest& test, std::vector<int16_t>& placed) : RecordingPicture(test), placed_(placed) {}
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    for (int16_t k = 1; k <= gUnits.UBound(); ++k)
      if (gUnits(k).lon == lon && gUnits(k).lat == lat) {
        placed_.push_back(k);  // the first of the units at that place
        break;
      }
    return RecordingPicture::LonLatToXY(lon, lat, x, y);
  }

 private:
  std::vector<int16_t>& placed_;
};

TEST_F(CombinedRun, PreviewOutlinesSelectedMembersThatAskForOne) {
  std::vector<int16_t> outlined;
  picture = std::make_unique<PlacingPicture>(*this, outlined);
  // Flag 3 is selected with outline, 2 outline only. Unit 2 is the mobile, 3 is not selected and 4
  // is no longer a member, so only units 1 and 5 are outlined, in that order.
  gUnitFlags(1) = 3;  // selected, outline
  gUnitFlags(2) = 3;  // the mobile unit
  gUnitFlags(3) = 2;  // outline but not selected
  gUnitFlags(4) = 3;
  gNetMember(1, 4) = 0;  // not a member
  gUnitFlags(5) = 3;
  JoinNet(1, 5, 1);
  PreviewCombinedCoverage();
  EXPECT_EQ(outlined, (std::vector<int16_t>{1, 5}));
}

// Fixture for the grey-map offer: its own settings file under dir, scripted message-box answers
// (No once the list is empty), each question recorded, and redraws of the fixture's picture
// counted.
class GreyOffer : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    oldSettings_ = gSettingsPath;
    gSettingsPath = dir + "ksv.ini";  // a settings file of the test's own
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      asked.push_back(text);
      const int a = answers.empty() ? static_cast<int>(vbNo) : answers.front();
      if (!answers.empty()) answers.erase(answers.begin());
      return a;
    };
    guard_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
    picture = std::make_unique<ModePicture>(*this, mode);
    CoveragePlotSeams s = Seams();
    s.redrawGreyMap = [this](picture::PictureTarget& target) {
      if (&target == picture.get()) ++redraws;
      return true;
    };
    Install(s);
  }
  // A picture drawn in the test's drawing mode.
  class ModePicture : public RecordingPicture {
   public:
    // Holds a reference to the fixture's mode so a test can change the mode after the picture is
    // made.
    ModePicture(CoverageTest& test, const int16_t& mode) : RecordingPicture(test), mode_(mode) {}
    int16_t MapMode() const override { return mode_; }

   private:
    const int16_t& mode_;
  };
  // The settings path and the message-box seams are put back before the base fixture tears down.
  void TearDown() override {
    gSettingsPath = oldSettings_;
    guard_.reset();
    CoverageTest::TearDown();
  }
  int16_t mode = 3;
  int redraws = 0;
  std::vector<int> answers;
  std::vector<std::string> asked;
  std::unique_ptr<ksv::SeamGuard<UiSeams>> guard_;
  std::string oldSettings_;
};

TEST_F(GreyOffer, NoQuestionForGreyOrPlainPictures) {
  // Modes 0 and 6 are never asked about.
  for (int16_t m : {0, 6}) {
    mode = m;
    OfferGreyMap(*picture);
  }
  EXPECT_TRUE(asked.empty());
}

TEST_F(GreyOffer, YesRedrawsInGrey) {
  // Yes asks once and redraws once.
  answers = {vbYes};
  OfferGreyMap(*picture);
  EXPECT_EQ(asked.size(), 1u);
  EXPECT_EQ(redraws, 1);
}

TEST_F(GreyOffer, NoThenNeverAgain) {
  // No brings a second question, whether to never ask again; answering Yes means the next offer
  // asks nothing and nothing is redrawn.
  answers = {vbNo, vbYes};
  OfferGreyMap(*picture);
  ASSERT_EQ(asked.size(), 2u);
  EXPECT_NE(asked[1].find("Nooit meer vragen?"), std::string::npos);
  EXPECT_EQ(redraws, 0);
  asked.clear();
  OfferGreyMap(*picture);
  EXPECT_TRUE(asked.empty());
}

}  // namespace
