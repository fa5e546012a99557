// The best-sites search drawing on a real picture window offscreen: the
// percentage map in the signal colours, ANDed into the map, and the mobile
// unit shown at each position.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <memory>
#include <set>
#include <string>

#include "core/globals.h"
#include "core/task.h"
#include "core/trackfile.h"
#include "coverage/bestsites.h"
#include "coverage/engines.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "picture_window_fixture.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/outputchoice.h"
#include "qt_app.h"
#include "render/palette.h"

namespace {

using BestSitesWiring = PictureWindowTest;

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

}  // namespace
