// The coverage engines drawing on a real picture window offscreen: a polar
// plot changes the window's pixels, a combined plot fills its signal raster.
#include <gtest/gtest.h>

#include "core/globals.h"
#include "core/task.h"
#include "coverage/combined.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/sigfile.h"
#include "qt_app.h"
#include "render/palette.h"

namespace {

// Opens a real picture window offscreen and makes it the current picture. Messages from the plots
// are gathered in shown.
class PlotWiringTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    // The window seams stay installed until TearDown has unloaded every window, and only then are
    // they reset.
    windows_ = std::make_unique<ksv::SeamGuard<PictureWindowSeams>>(SetPictureWindowSeams, PicWindowSeams());
    gNoKeepQuestion = true;
    // A white map window of the fixture's grid, one pixel a node.
    window_ = OpenPicWindow("", -1, true);
    ASSERT_NE(window_, nullptr);
    // A 121 x 121 picture filled white with a filled box ("BF"), so NonWhitePixels starts at 0.
    window_->Picture1.Move(0, 0, 121, 121);
    window_->Picture1.Line(0, 0, 120, 120, 0xFFFFFF, "BF");
    window_->PicSet();
    // 5.0 to 5.3 E and 52.3 to 52.0 N over 121 pixels. The point 5.15 E 52.15 N falls near the
    // middle, about pixel (60, 60).
    window_->SetGeo({1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
    window_->SetCaption("kaart");
    // The plot seams find their picture through gPic. Clearing it, as at the end of the first
    // test, leaves them with no picture.
    gPic = window_;
    CoveragePlotSeams s = PictureWindowPlotSeams();
    s.showMessage = [this](const std::string& m) { shown.push_back(m); };
    Install(s);
  }
  void TearDown() override {
    // gBusy is cleared in case a test ended during a task.
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    // Events are processed so the unloads finish before the seams are taken away.
    forms::DoEvents();
    gPic = nullptr;
    gNoKeepQuestion = false;
    windows_.reset();
    CoverageTest::TearDown();
  }
  // The alpha byte is masked off, so only the RGB value is compared with white.
  int NonWhitePixels() const {
    const QImage img = window_->Picture1.Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) ++n;
    return n;
  }

  frmPic* window_ = nullptr;
  std::unique_ptr<ksv::SeamGuard<PictureWindowSeams>> windows_;
};

TEST_F(PlotWiringTest, PictureSizeAndGeoReferenceComeFromTheWindow) {
  const CoveragePlotSeams& s = CurrentCoveragePlotSeams();
  int32_t w = 0, h = 0;
  ASSERT_TRUE(s.pictureSize(w, h));
  EXPECT_EQ(w, window_->PicWidth());
  EXPECT_EQ(h, window_->PicHeight());
  float x = 0, y = 0, lon = 0, lat = 0;
  ASSERT_TRUE(s.lonLatToPicXY(5.15f, 52.15f, x, y));
  ASSERT_TRUE(s.picXYToLonLat(x, y, lon, lat));
  EXPECT_NEAR(lon, 5.15, 0.01);
  EXPECT_NEAR(lat, 52.15, 0.01);
  EXPECT_GT(s.pictureAreaKm2(), 0);
  gPic = nullptr;
  EXPECT_FALSE(s.pictureSize(w, h));
  EXPECT_FALSE(s.lonLatToPicXY(5.15f, 52.15f, x, y));
}

TEST_F(PlotWiringTest, PolarPlotChangesThePicture) {
  ASSERT_EQ(NonWhitePixels(), 0);
  const CoverageOutcome r = PolarCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_GT(NonWhitePixels(), 100);
  EXPECT_TRUE(shown.empty());
}

TEST_F(PlotWiringTest, BoxesIncludeBothCornersAndMaskWithoutCopyPen) {
  const CoveragePlotSeams& s = CurrentCoveragePlotSeams();
  // Both corners are included: (10, 10) to (12, 11) fills 3 x 2 pixels, and x = 13 stays white.
  s.box(10, 10, 12, 11, 0x00FF00, true);
  const QImage img = window_->Picture1.Image();
  EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(img.pixel(12, 11) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(img.pixel(13, 11) & 0xFFFFFF, 0xFFFFFFu);
  // ANDing red into green leaves black.
  s.box(10, 10, 12, 11, 0x0000FF, false);
  EXPECT_EQ(window_->Picture1.Image().pixel(11, 10) & 0xFFFFFF, 0u);
}

TEST_F(PlotWiringTest, SignalGridFillsAndClearsTheRaster) {
  const CoveragePlotSeams& s = CurrentCoveragePlotSeams();
  picture::SigHeader h;
  h.GridW = 2;
  h.GridH = 1;
  h.CellSize = 10;
  h.LevelUnit = 1;
  // Bounds 2 and 1 take (2 + 1) * (1 + 1) = 6 values, row by row, so At(2, 1) is the last one, 6.
  s.setSignalGrid(h, {1, 2, 3, 4, 5, 6}, 2, 1);
  picture::SigGrid g;
  ASSERT_TRUE(window_->GetSig(g));
  EXPECT_EQ(g.At(2, 1), 6);
  EXPECT_EQ(window_->Signal().Header().CellSize, 10);
  // An empty header and no values clear the raster.
  s.setSignalGrid(picture::SigHeader{}, {}, 0, 0);
  EXPECT_FALSE(window_->GetSig(g));
  // A grid that does not match its bounds is not taken.
  s.setSignalGrid(h, {1, 2, 3}, 2, 1);
  EXPECT_FALSE(window_->GetSig(g));
}

TEST_F(PlotWiringTest, CombinedPlotFillsTheSignalRaster) {
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombDir = 0;
  gIntfSI = 6;
  // The cell size of 4 set here reappears as the raster's CellSize below.
  gCombSize = 4;
  gCombSav = 4096;
  gCovSelectionOnly = 0;
  gCovFile.clear();
  gCovTextFile.clear();
  // Units 1, 3 and 4 are flagged.
  for (int k : {1, 3, 4}) gUnitFlags(k) = 1;
  const CoverageOutcome r = CombinedCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  picture::SigGrid g;
  ASSERT_TRUE(window_->GetSig(g));
  // An UpperW above 1 shows that the raster spans more than one cell across.
  EXPECT_GT(g.UpperW(), 1);
  EXPECT_EQ(window_->Signal().Header().CellSize, 4);
  EXPECT_GT(NonWhitePixels(), 100);
}

}  // namespace
