// The land-cover class legend on a real picture window offscreen: the merge
// that draws it makes it one of the picture's legends, so a plot drawn over
// it leaves it whole, and what is merged or written over it afterwards makes
// the picture forget it.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/pixels.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage_fixture.h"
#include "draw/imagecanvas.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/target.h"
#include "picture_window_fixture.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/landcovermerge.h"
#include "render/legend.h"
#include "render/palette.h"
#include "terrain/landcover.h"

namespace {

namespace fs = std::filesystem;

// The fixture's white map window (121 x 121 pixels over 5.0 to 5.3 E, 52.0
// to 52.3 N) as a calibrated image, and the land-cover tile of 52..53 N,
// 5..6 E beside it: class 4 in the west half, class 11 in the east half. The
// result of every drawing stays in the window.
class LandCoverLegend : public PictureWindowTest {
 protected:
  void SetUp() override {
    PictureWindowTest::SetUp();
    PictureFormsSeams keep;
    keep.showPngOptions = [] {};
    keep.askKeep = [](const std::string&) { gKeepChoice = 0; };  // into this picture
    keep_.emplace(SetPictureFormsSeams, keep);
    savedFont_ = gUiFontName;
    savedFontSize_ = gUiFontSize;
    gUiFontName = "Arial";
    gUiFontSize = 6;  // the class names fit across the picture
    savedFactors_[0] = gMergeFactor1;
    savedFactors_[1] = gMergeFactor2;
    gMergeFactor1 = 1;
    gMergeFactor2 = 1;
    savedUseLandCover_ = gUseLandCover;
    gUseLandCover = false;
    savedLandCoverFile_ = gLandCoverFile;
    InitLandCoverTables();
    fs::create_directories(dir + "lcv");
    std::string bytes(121 * 121, '\0');
    for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i % 121 < 60 ? 4 : 11);
    std::ofstream(dir + "lcv/N52E005.lcv", std::ios::binary) << bytes;
    gLandCoverFile = dir + "lcv/N52E005.lcv";
    window_->Pictype = 2;
  }
  void TearDown() override {
    CloseEveryPictureWindow();
    CloseLandCoverCache();
    gLandCoverFile = savedLandCoverFile_;
    gUseLandCover = savedUseLandCover_;
    gMergeFactor1 = savedFactors_[0];
    gMergeFactor2 = savedFactors_[1];
    gUiFontName = savedFont_;
    gUiFontSize = savedFontSize_;
    keep_.reset();
    PictureWindowTest::TearDown();
  }

  // The pixels of a box of the window's picture (both corners inside), row
  // by row.
  std::vector<QRgb> PixelsIn(const picture::PicRect& r) const {
    const QImage img = window_->Picture1.Image();
    std::vector<QRgb> out;
    for (int y = r.top; y <= r.bottom; ++y)
      for (int x = r.left; x <= r.right; ++x) out.push_back(img.pixel(x, y) & 0xFFFFFFu);
    return out;
  }

  picture::PicRect Whole() const { return {0, 0, window_->PicWidth() - 1, window_->PicHeight() - 1}; }

 private:
  std::optional<ksv::SeamGuard<PictureFormsSeams>> keep_;
  std::string savedFont_, savedLandCoverFile_;
  int16_t savedFontSize_ = 0;
  float savedFactors_[2] = {1, 1};
  bool savedUseLandCover_ = false;
};

// What is drawn over the legend the merge left at the top left: a polar
// plot leaves it whole and listed; the merge drawn again with its legend
// lists the same box once; merged over without a legend, or with pixels
// written over its corner, it is forgotten.
TEST_F(LandCoverLegend, IsOneOfThePicturesLegendsUntilItIsDrawnOver) {
  const struct {
    const char* what;
    std::function<bool()> over;
    bool whole;    // the legend keeps every pixel and stays listed; else it is forgotten
    bool changes;  // the picture differs afterwards
  } cases[] = {
      {"polar plot",
       [this] {
         const CoverageOutcome r = PolarCoverage();
         EXPECT_TRUE(shown.empty());
         return r.ok;
       },
       true, true},
      {"merge with its legend again",
       [this] {
         MergeLandCover(kResampleReplace, window_, 1);
         return true;
       },
       true, false},
      {"merge without a legend",
       [this] {
         MergeLandCover(kResampleReplace, window_, 0);
         return true;
       },
       false, true},
      {"pixels written over its corner",
       [this] {
         PixelArray px;
         if (!window_->ReadPixels(px)) return false;
         const picture::PicRect legend = window_->LegendAreas()[0];
         px(legend.left + 1, legend.top + 1) = 0x123456;  // the array counts from 1
         return window_->WritePixels(px);
       },
       false, true},
  };
  // Where the legend goes: the same drawing on a canvas of the picture's size.
  forms::ImageCanvas canvas(window_->PicWidth(), window_->PicHeight());
  canvas.SetScaleMode(forms::vbPixels);
  const render::LandCoverLegendBox box = render::DrawLandCoverLegend(canvas, 1);
  ASSERT_GT(box.rows, 0);
  ASSERT_LT(box.x1, window_->PicWidth());
  const picture::PicRect expected{box.x0, box.y0, box.x1, box.y1};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const picture::PicRect all = Whole();
    window_->Picture1.Line(all.left, all.top, all.right, all.bottom, 0xFFFFFF, "BF");
    window_->PicSet();
    window_->ClearLegendAreas();
    gStratLegendCov = 0;
    gColorMode = 1;
    MergeLandCover(kResampleReplace, window_, 1);  // the legend at the top left
    ASSERT_EQ(window_->LegendAreas(), std::vector<picture::PicRect>{expected});
    const std::vector<QRgb> first = PixelsIn(expected);
    const std::vector<QRgb> before = PixelsIn(Whole());
    ASSERT_TRUE(c.over());
    if (c.whole) {
      EXPECT_EQ(PixelsIn(expected), first);
      EXPECT_EQ(window_->LegendAreas(), std::vector<picture::PicRect>{expected});
    } else {
      EXPECT_NE(PixelsIn(expected), first);
      EXPECT_TRUE(window_->LegendAreas().empty());
    }
    EXPECT_EQ(PixelsIn(Whole()) != before, c.changes);
  }
}

}  // namespace
