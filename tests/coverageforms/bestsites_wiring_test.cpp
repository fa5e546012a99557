// The best-sites search drawing on a real picture window offscreen: the
// percentage map in the signal colours, ANDed into the map, and the mobile
// unit shown at each position; a track over a map across the antimeridian
// and one across Greenwich.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/trackfile.h"
#include "coverage/bestsites.h"
#include "coverage/engines.h"
#include "coverage/forms/plotwiring.h"
#include "common/test_files.h"
#include "common/track_headers.h"
#include "coverage_fixture.h"
#include "picture_window_fixture.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/outputchoice.h"
#include "qt_app.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "terrain/grid.h"

namespace {

class BestSitesWiring : public PictureWindowTest {
 protected:
  void ExpectCopiesSearchedAlike(const std::vector<std::pair<std::string, std::string>>& copies);
};

TEST_F(BestSitesWiring, ThePercentageMapIsPaintedInTheSignalColours) {
  static const int32_t rainbow[12] = {0xFFFFFF, 0xFF0000, 0xFF4000, 0xFF8000, 0xFFC000, 0xFFFF00,
                                      0xC0FF00, 0x80FF00, 0x40FF00, 0x00FF00, 0x00C000, 0x008000};
  for (int i = 0; i < 12; ++i) gSignalColors[static_cast<size_t>(i)] = rainbow[i];
  gCombSize = 4;
  gCovDir = 2;
  gCovSelectionOnly = 0;
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_TRUE(shown.empty());
  const QImage img = window_->Picture1.Image();
  if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
    img.scaled(363, 363).save(QString::fromStdString(std::string(folder) + "/bestsites_result.png"));
  // On white the mask pen leaves the colours themselves; the cells that
  // reach no position stay white, the others show their share.
  std::set<uint32_t> seen;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) seen.insert(img.pixel(x, y) & 0xFFFFFF);
  EXPECT_GT(seen.size(), 2u);
  EXPECT_EQ(gUnits(1).lon, 5.15f);
}

// A track whose two points lie either side of a run of empty lines longer
// than the reader passes over in one call: the search reads on through the
// run and paints its map on the picture, saying nothing. Stop pressed while
// the run is read ends the search there: the picture keeps what it showed
// (not even the mobile unit is marked on it) and the status line says the
// stop.
TEST_F(BestSitesWiring, ALongRunOfEmptyLinesIsReadThroughAndAStopInItLeavesThePicture) {
  gCombSize = 4;
  gCovDir = 2;
  gCovSelectionOnly = 0;
  const std::string run = dir + "run.plt";
  WriteBytes(run, "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n2\r\n52.15,5.15,1,0\r\n" +
                      std::string(3 * trackfile::kTurnLines, '\n') + "52.2,5.2,0,0\r\n");
  const QImage blank = window_->Picture1.Image();
  const BestSitesOutcome r = BestSites(run, 0, 100, false, false);
  EXPECT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.positionsEvaluated, 2);
  EXPECT_TRUE(window_->Picture1.Image() != blank) << "no map painted";
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gStatusText, "Beëindigd");

  // Stop at the first pass of events once the positions are being read (the
  // overlays are cleared just before).
  window_->Picture1.Line(0, 0, 120, 120, 0xFFFFFF, "BF");
  window_->PicSet();
  const QImage before = window_->Picture1.Image();
  bool reading = false;
  CoveragePlotSeams s = CurrentCoveragePlotSeams();
  s.clearOverlays = [&, clear = s.clearOverlays] {
    reading = true;
    if (clear) clear();
  };
  Install(s);
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [&] {
    if (reading) StopTask();
  };
  ksv::SeamGuard<EventLoopSeams> guard(SetEventLoopSeams, events);
  const BestSitesOutcome stopped = BestSites(run, 0, 100, false, false);
  EXPECT_FALSE(stopped.ok);
  EXPECT_EQ(stopped.positionsEvaluated, 0);
  EXPECT_TRUE(window_->Picture1.Image() == before) << "the picture was drawn on";
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Gestopt door gebruiker");
}

// A track whose third point stands on a line too long to read: the search
// says the line and why (the message the user is shown) and ends there, the
// picture as it was, not computed over the two points before the line as if
// the track ended there.
TEST_F(BestSitesWiring, ALineTooLongToReadInATrackIsSaidAndLeavesThePicture) {
  gCombSize = 4;
  gCovDir = 2;
  gCovSelectionOnly = 0;
  const std::string track = dir + "long.plt";
  WriteBytes(track, "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n3\r\n52.15,5.15,1,0\r\n52.2,5.2,0,0\r\n" +
                        std::string(kMaxTextLineBytes + 1, '5') + "\r\n52.25,5.25,0,0\r\n");
  const QImage before = window_->Picture1.Image();
  const BestSitesOutcome r = BestSites(track, 0, 100, false, false);
  const std::string said = LineTooLongText(track, 9, kMaxTextLineBytes);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.failure, said);
  EXPECT_EQ(r.positions, 2);
  EXPECT_EQ(r.positionsEvaluated, 0);
  EXPECT_EQ(shown, std::vector<std::string>{said});
  EXPECT_TRUE(window_->Picture1.Image() == before) << "the picture was drawn on";
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Beëindigd");
}

// On a map built for the test, the search over two copies of one track
// (name, contents), the picture cleared before each: every position of each
// worked through, nothing said, the same share of them reached from each cell
// and the same percentage map painted, but for a grazing link in a few cells
// (the grid column of a position written beyond 180 or near 360 is found in
// single precision, a metre off: such a link may go either way).
void BestSitesWiring::ExpectCopiesSearchedAlike(const std::vector<std::pair<std::string, std::string>>& copies) {
  const MapCorners& m = gMapCorners;
  window_->SetGeo({1, {m.lon1, m.lon2, m.lon3, m.lon4}, {m.lat1, m.lat2, m.lat3, m.lat4}});
  float ground = 0;
  ASSERT_TRUE(ElevationAt(gMap.lon, gMap.lat, ground));
  PlaceUnit(1, gMap.lon, gMap.lat, ground);
  gCombSize = 4;
  gCovDir = 0;
  gCovSelectionOnly = 0;
  std::vector<BestSitesOutcome> runs;
  std::vector<QImage> painted;
  for (const auto& [name, contents] : copies) {
    SCOPED_TRACE(name);
    const std::string track = dir + name;
    WriteBytes(track, contents);
    window_->Picture1.Line(0, 0, 120, 120, 0xFFFFFF, "BF");
    window_->PicSet();
    gNoKeepQuestion = true;  // the keep question is left out once
    runs.push_back(BestSites(track, 0, 100, false, false));
    const BestSitesOutcome& r = runs.back();
    ASSERT_TRUE(r.ok) << r.failure;
    EXPECT_EQ(r.positions, 40);
    EXPECT_EQ(r.positionsEvaluated, 40);
    EXPECT_TRUE(r.notice.empty()) << r.notice;
    EXPECT_TRUE(shown.empty());
    painted.push_back(window_->Picture1.Image());
  }
  ASSERT_EQ(runs.size(), 2u);
  ASSERT_EQ(runs[1].counts.size(), runs[0].counts.size());
  EXPECT_GT(std::set<int16_t>(runs[0].counts.begin(), runs[0].counts.end()).size(), 2u);
  EXPECT_GT(std::set<int16_t>(runs[1].counts.begin(), runs[1].counts.end()).size(), 2u);
  size_t cellsApart = 0;
  for (size_t k = 0; k < runs[0].counts.size(); ++k) {
    EXPECT_LE(std::abs(runs[1].counts[k] - runs[0].counts[k]), 1) << k;
    cellsApart += runs[1].counts[k] != runs[0].counts[k];
  }
  EXPECT_LE(cellsApart, runs[0].counts.size() / 100);
  int pixelsApart = 0;
  for (int y = 0; y < painted[0].height(); ++y)
    for (int x = 0; x < painted[0].width(); ++x) pixelsApart += painted[1].pixel(x, y) != painted[0].pixel(x, y);
  EXPECT_LE(pixelsApart, static_cast<int>(cellsApart) * gCombSize * gCombSize);
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);  // the mobile back where it stood
}

// On a map across the antimeridian a track written east of 180 (180.10 ..
// 180.88) gives the search the positions of its copy written west of it
// (-179.90 .. -179.12).
TEST_F(BestSitesWiring, ATrackEastOf180GivesWhatItsCopyWestOfItGivesOnAMapAcrossTheAntimeridian) {
  ASSERT_TRUE(rendertest::BuildAntimeridianTestMap(dir + "map", 180.2f, 45.5f, 100, 300, 200));
  ExpectCopiesSearchedAlike({{"east.plt", trackheaders::TrackAcrossTheAntimeridian(0)},
                             {"west.plt", trackheaders::TrackAcrossTheAntimeridian(-360)}});
}

// On a map across Greenwich a track written 0..360 (359.62 .. 359.98, 0.00
// .. 0.40) gives the search the positions of its ordinary copy (-0.38 ..
// 0.40).
TEST_F(BestSitesWiring, ATrackWritten0To360GivesWhatItsOrdinaryCopyGivesOnAMapAcrossGreenwich) {
  ASSERT_TRUE(rendertest::BuildGreenwichTestMap(dir + "map", 0.0f, 45.5f, 100, 300, 200));
  ExpectCopiesSearchedAlike({{"0to360.plt", rendertest::TrackAcrossGreenwich(true)},
                             {"ordinary.plt", rendertest::TrackAcrossGreenwich(false)}});
}

}  // namespace
