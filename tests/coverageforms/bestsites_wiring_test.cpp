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

}  // namespace
