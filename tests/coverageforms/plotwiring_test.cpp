// The coverage engines drawing on a real picture window offscreen: a polar
// plot changes the window's pixels, a combined plot fills its signal raster;
// the grey redraw, the antenna outline, the selection, the questions, the
// status line and the PNG overlay of the combined plot.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>

#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/task.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "picture_window_fixture.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/outputchoice.h"
#include "picture/sigfile.h"
#include "picture/target.h"
#include "qt_app.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace {

class PlotWiringTest : public PictureWindowTest {
 protected:
  // The caption is set here so that the target's Title() can be checked against "kaart" below.
  void SetUp() override {
    PictureWindowTest::SetUp();
    window_->SetCaption("kaart");
  }
  // The alpha byte is masked off, so only a change of colour counts. Since the fixture paints the
  // whole window white, this is the number of pixels a drawing left behind.
  int NonWhitePixels() const { return Pixels([](QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; }); }
  // Walks every pixel of a copy of the window's image, row by row, and counts those the predicate
  // accepts; the predicate gets the full QRgb, alpha included.
  template <class F>
  int Pixels(F&& counts) const {
    const QImage img = window_->Picture1.Image();
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if (counts(img.pixel(x, y))) ++n;
    return n;
  }
};

// The fixture made this window gPic, so the seams' current target is that window, seen through its
// PictureTarget base.
TEST_F(PlotWiringTest, TheCurrentTargetIsTheCurrentPictureWindow) {
  const CoveragePlotSeams& s = CurrentCoveragePlotSeams();
  picture::PictureTarget* target = s.currentTarget();
  ASSERT_EQ(target, static_cast<picture::PictureTarget*>(window_));
  int32_t w = 0, h = 0;
  ASSERT_TRUE(target->PicSize(w, h));
  EXPECT_EQ(w, window_->PicWidth());
  EXPECT_EQ(h, window_->PicHeight());
  float x = 0, y = 0, lon = 0, lat = 0;
  // 5.15 E, 52.15 N is the middle of the fixture's 5.0 to 5.3 E and 52.0 to 52.3 N. Converting it
  // to pixels and back must land within 0.01 degree of where it started.
  ASSERT_TRUE(target->LonLatToXY(5.15f, 52.15f, x, y));
  ASSERT_TRUE(target->XYToLonLat(x, y, lon, lat));
  EXPECT_NEAR(lon, 5.15, 0.01);
  EXPECT_NEAR(lat, 52.15, 0.01);
  EXPECT_GT(target->AreaKm2(), 0);
  EXPECT_EQ(target->Title(), "kaart");
  gPic = nullptr;
  EXPECT_EQ(s.currentTarget(), nullptr);
  // Without a picture window a plot has nothing to place its centre on.
  const CoverageOutcome r = PolarCoverage();
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.empty());
  EXPECT_EQ(LogText(), "");
}

TEST_F(PlotWiringTest, PolarPlotChangesThePicture) {
  ASSERT_EQ(NonWhitePixels(), 0);
  gStyle.contour = 1;
  gStyle.colorContour = 0x0000FF;
  const CoverageOutcome r = PolarCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  // With KSV_SCREENSHOTS set, the plot is saved three times enlarged, 121 x 3 = 363 pixels a side.
  if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
    window_->Picture1.Image().scaled(363, 363).save(QString::fromStdString(std::string(folder) + "/polar_plot.png"));
  EXPECT_GT(NonWhitePixels(), 100);
  EXPECT_TRUE(shown.empty());
}

// FillBox includes both corners: (10,10) to (12,11) fills 3 x 2 pixels, and (13,11), just past the
// right edge, stays white. Passing false ANDs the colour into the pixels instead of copying it.
TEST_F(PlotWiringTest, BoxesIncludeBothCornersAndMaskWithoutCopyPen) {
  picture::PictureTarget& s = *window_;
  s.FillBox(10, 10, 12, 11, 0x00FF00, true);
  const QImage img = window_->Picture1.Image();
  EXPECT_EQ(img.pixel(10, 10) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(img.pixel(12, 11) & 0xFFFFFF, 0x00FF00u);
  EXPECT_EQ(img.pixel(13, 11) & 0xFFFFFF, 0xFFFFFFu);
  // ANDing red into green leaves black.
  s.FillBox(10, 10, 12, 11, 0x0000FF, false);
  EXPECT_EQ(window_->Picture1.Image().pixel(11, 10) & 0xFFFFFF, 0u);
}

// Upper bounds of 2 and 1 give a 3 x 2 raster of six values stored row by row. The last value, 6,
// is therefore at (2, 1): row 1 times 3, plus 2, is index 5.
TEST_F(PlotWiringTest, SignalGridFillsAndClearsTheRaster) {
  picture::PictureTarget& s = *window_;
  picture::SigHeader h;
  h.GridW = 2;
  h.GridH = 1;
  h.CellSize = 10;
  h.LevelUnit = 1;
  s.SetSignalGrid(h, {1, 2, 3, 4, 5, 6}, 2, 1);
  picture::SigGrid g;
  ASSERT_TRUE(window_->GetSig(g));
  EXPECT_EQ(g.At(2, 1), 6);
  EXPECT_EQ(window_->Signal().Header().CellSize, 10);
  // An empty header with no values clears the raster, so GetSig then reports none.
  s.SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
  EXPECT_FALSE(window_->GetSig(g));
  // A grid that does not match its bounds is not taken.
  s.SetSignalGrid(h, {1, 2, 3}, 2, 1);
  EXPECT_FALSE(window_->GetSig(g));
}

// Besides drawing pixels, the combined plot leaves its signal raster on the window, with the
// header's cell size of 4.
TEST_F(PlotWiringTest, CombinedPlotFillsTheSignalRaster) {
  ChooseCombinedPlot();
  gCombSav = 4096;
  const CoverageOutcome r = CombinedCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  picture::SigGrid g;
  ASSERT_TRUE(window_->GetSig(g));
  EXPECT_GT(g.UpperW(), 1);
  EXPECT_EQ(window_->Signal().Header().CellSize, 4);
  EXPECT_GT(NonWhitePixels(), 100);
}

// The window's own map mode, contrast, brightness and city flag differ from the globals on
// purpose. Comparing gMap byte for byte afterwards shows the redraw put every global back after
// using the window's values.
TEST_F(PlotWiringTest, GreyRedrawUsesTheWindowsParametersAndLeavesTheMapAsItWas) {
  gMap.Mapmode = 3;
  gMap.con = 10;
  gMap.bri = 20;
  gMapCorners.city = 0;
  window_->Mapmode = 3;
  window_->con = 55;
  window_->bri = 45;
  window_->city = 1;
  const MapRecord map = gMap;
  const MapCorners corners = gMapCorners;
  ASSERT_TRUE(CurrentCoveragePlotSeams().redrawGreyMap(*window_));
  EXPECT_EQ(gPic, window_);
  EXPECT_EQ(window_->Mapmode, 0);
  EXPECT_EQ(std::memcmp(&gMap, &map, sizeof map), 0);
  EXPECT_EQ(gMapCorners.city, corners.city);
  // Grey everywhere, and not the blank picture it was.
  EXPECT_EQ(Pixels([](QRgb c) { return qRed(c) != qGreen(c) || qGreen(c) != qBlue(c); }), 0);
  EXPECT_GT(NonWhitePixels(), 1000);
  // A picture that is no picture window is not redrawn.
  picture::MemoryPicture memory(10, 10, picture::PicGeo{});
  EXPECT_FALSE(CurrentCoveragePlotSeams().redrawGreyMap(memory));
}

// Yellow is 0xFFFF00 in either byte order, so the count does not depend on how colours are stored.
TEST_F(PlotWiringTest, AntennaOutlineIsDrawnAtTheUnit) {
  auto yellow = [](QRgb c) { return (c & 0xFFFFFF) == 0xFFFF00; };
  ASSERT_EQ(Pixels(yellow), 0);
  coverage::DrawAntennaPattern(*window_, 1, "", 0, false, false);
  const int small = Pixels(yellow);
  EXPECT_GT(small, 50);
  // Unit 1 stands in the middle of the picture: the outline is around it.
  const QImage img = window_->Picture1.Image();
  // The three neighbouring rows allow for rounding where the outline crosses column 60. The centre
  // pixel (60,60) stays clear because the outline goes around the unit, not through it.
  EXPECT_TRUE(yellow(img.pixel(60, 30)) || yellow(img.pixel(60, 31)) || yellow(img.pixel(60, 29)));
  EXPECT_FALSE(yellow(img.pixel(60, 60)));
  // Large doubles the circle.
  window_->PicCls();
  coverage::DrawAntennaPattern(*window_, 1, "", 0, false, true);
  EXPECT_GT(Pixels(yellow), small * 3 / 2);
}

// The selection runs from the shape's left and top to left plus width and top plus height. Moving
// it to (10, 20) with a size of 30 x 40 gives {10, 20, 40, 60}. A hidden shape means there is no
// selection at all.
TEST_F(PlotWiringTest, SelectionIsTheVisibleRectangle) {
  const picture::PictureTarget& s = *window_;
  window_->Shape2.Move(10, 20, 30, 40);
  window_->Shape2.SetVisible(false);
  EXPECT_FALSE(s.SelectionRect());
  window_->Shape2.SetVisible(true);
  ASSERT_TRUE(s.SelectionRect());
  EXPECT_EQ(*s.SelectionRect(), (picture::PicRect{10, 20, 40, 60}));
}

TEST_F(PlotWiringTest, DataTableFileIsAskedWithTheSaveDialog) {
  std::optional<commondlg::Request> asked;
  std::string answer = dir + "dekking.txt";
  commondlg::DialogSeams d;
  // An empty answer stands for a cancelled dialog, which askSaveFile passes on as an empty path.
  d.answer = [&](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
    asked = r;
    if (answer.empty()) return std::nullopt;
    commondlg::Answer a;
    a.path = answer;
    return a;
  };
  ksv::SeamGuard<commondlg::DialogSeams> guard(commondlg::SetDialogSeams, d);
  EXPECT_EQ(CurrentCoveragePlotSeams().askSaveFile("CoverageData.txt"), answer);
  ASSERT_TRUE(asked);
  EXPECT_EQ(asked->kind, commondlg::Kind::Save);
  EXPECT_EQ(asked->title, "Opslaan dekkingsgegevens");
  EXPECT_EQ(asked->proposedName, "CoverageData.txt");
  EXPECT_EQ(asked->defaultExtension, "txt");
  ASSERT_FALSE(asked->filters.empty());
  EXPECT_EQ(asked->filters.front().second, "*.txt");
  answer.clear();
  EXPECT_EQ(CurrentCoveragePlotSeams().askSaveFile("CoverageData.txt"), "");
}

// Each call to askOverwriteFrames asks the same question through msgBox and turns vbYes into true
// and any other reply into false.
TEST_F(PlotWiringTest, OldFramesQuestionAndStatusLine) {
  const CoveragePlotSeams& s = CurrentCoveragePlotSeams();
  UiSeams ui = CurrentUiSeams();
  int reply = vbNo;
  ui.msgBox = [&](const std::string& text, int, const std::string&) {
    messages.push_back(text);
    return reply;
  };
  ksv::SeamGuard<UiSeams> guard(SetUiSeams, ui);
  EXPECT_FALSE(s.askOverwriteFrames(dir + "frames001/"));
  reply = vbYes;
  EXPECT_TRUE(s.askOverwriteFrames(dir + "frames001/"));
  EXPECT_EQ(messages, (std::vector<std::string>(2, "Overschrijven cov BMP bestanden ?")));
  s.setStatus("Bedekte oppervlakte is 12 km²");
  EXPECT_EQ(gStatusText, "Bedekte oppervlakte is 12 km²");
}

TEST_F(PlotWiringTest, PngOverlayOptionDrawsAndSavesOnATransparentCopy) {
  window_->filename = dir + "kaart.bmp";
  int optionsShown = 0;
  PictureFormsSeams p;
  // The active child is the map window, so the overlay copy is made from it.
  p.activeChild = [this]() -> forms::Form* { return window_; };
  p.showPngOptions = [&] { ++optionsShown; };
  ksv::SeamGuard<PictureFormsSeams> guard(SetPictureFormsSeams, p);
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombDir = 0;
  gIntfSI = 0;
  gCombSize = 4;
  // The frames bit 2 is set together with 16384; the end of this test clears it again to show that
  // no overlay is made without it.
  gCombSav = 16384 | 2;
  gCovSelectionOnly = 0;
  gCovFile = dir + "net.cov";
  gCovTextFile.clear();
  gUnitFlags(1) = 1;
  const CoverageOutcome r = CombinedCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  // The plot went onto the overlay copy; the map window stayed blank.
  ASSERT_NE(gPic, nullptr);
  EXPECT_NE(gPic, window_);
  EXPECT_EQ(gPic->filename, picture::OverlayPngName(window_->filename));
  EXPECT_EQ(optionsShown, 1);
  // The map window itself stays blank because every drawing went onto the copy.
  EXPECT_EQ(NonWhitePixels(), 0);
  // The frame of the unit was saved as PNG.
  std::vector<std::string> frames;
  for (const auto& f : std::filesystem::directory_iterator(dir + "frames001"))
    frames.push_back(f.path().extension().string());
  EXPECT_FALSE(frames.empty());
  for (const std::string& ext : frames)
    EXPECT_TRUE(ext == ".png" || ext == ".dat" || ext == ".inf" || ext == ".geo" || ext == ".kml" || ext == ".sig")
        << ext;
  EXPECT_NE(std::find(frames.begin(), frames.end(), ".png"), frames.end());
  // Without the frames bit there is no overlay.
  gPic = window_;
  gCombSav = 16384;
  gNoKeepQuestion = true;
  optionsShown = 0;
  ASSERT_TRUE(CombinedCoverage().ok);
  EXPECT_EQ(gPic, window_);
  EXPECT_EQ(optionsShown, 0);
}

// gIntfColor 0x0000FF is stored with red in the lowest byte and reads back from the image as QRgb
// 0xFF0000. 0x00FF00 looks the same in both byte orders.
TEST_F(PlotWiringTest, InterferencePlotPaintsTheCellsInItsColours) {
  gCovUnitA = 1;
  gIntfUnit = 3;
  gCovUnitB = 2;
  gCovNet = 1;
  gIntfSI = 10;
  gIntfAD = 0;
  gIntfColor = 0x0000FF;
  gStyle.colorArea = 0x00FF00;
  gCovThresholdFrom = -110;
  gCombSize = 4;
  gCombSav = 128;  // opaque cells: the colours as they are
  gCovSelectionOnly = 0;
  gUnitFlags(1) = 2;
  const CoverageOutcome r = InterferenceCoverage();
  ASSERT_TRUE(r.ok) << r.failure;
  if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
    window_->Picture1.Image().save(QString::fromStdString(std::string(folder) + "/interference_plot.png"));
  const int met = Pixels([](QRgb c) { return (c & 0xFFFFFF) == 0x00FF00; });
  const int notMet = Pixels([](QRgb c) { return (c & 0xFFFFFF) == 0xFF0000; });
  EXPECT_GT(met, 100);
  EXPECT_GT(notMet, 100);
  EXPECT_TRUE(shown.empty());
  // gUnitFlags is global, so unit 1's flag is cleared once the checks have run.
  gUnitFlags(1) = 0;
}

}  // namespace
