// The Fresnel clearance dialog driven offscreen: the unit and net lists, the
// band and range checks, the solid bit and the colour, "Teken" storing,
// closing and plotting, Escape and "Annuleren"; and a plot on a map picture
// of the SRTM3 test tiles, with screenshots of both.
#include "coverage/forms/frmFresnel.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <optional>

#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/settings.h"
#include "coverage/engines.h"
#include "coverage/forms/plotwiring.h"
#include "coverage/fresnel.h"
#include "dialog_fixture.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "hooked_picture.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "srtm_map.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

class FresnelDialog : public CoverageDialogTest {
 protected:
  void SetUp() override {
    CoverageDialogTest::SetUp();
    // An aztMin of 400 is out of range on purpose: the opening test expects Text5 to show it
    // clamped to 360, while aztMax 90 shows unchanged in Text6.
    gStyle.colorArea = 0x00FFFF;
    gStyle.dMin = 0.5f;
    gStyle.aztMin = 400;
    gStyle.aztMax = 90;
    // With both band bounds at zero, the opening test expects the default band 0.55 to 1.05 in
    // Text1 and Text2 instead of the stored zeros.
    gFresnelMin = 0;
    gFresnelMax = 0;
    commondlg::DialogSeams d;
    // Every colour request is counted and answered with 0x0000FF, the value the plot test calls
    // red and then finds as 0xFF0000 in the picture's QImage.
    d.answer = [this](const commondlg::Request&) -> std::optional<commondlg::Answer> {
      ++colourAsked;
      commondlg::Answer a;
      a.color = 0x0000FF;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    // The plot reads the picture's pixels first, and finds none.
    auto p = std::make_unique<HookedPicture>(*this);
    p->read = [this](PixelArray&) {
      ++plots;
      // This runs while the plot is under way, so a true value means the dialog had already been
      // unloaded before plotting began.
      dialogGoneAtPlot = !forms::FindForm("frmFresnel") || !forms::FindForm("frmFresnel")->IsLoaded();
      return false;
    };
    picture = std::move(p);
  }
  // The dialog and its pictures close before the seams are released, and gCombSav is reset because
  // several tests set its opaque bit.
  void TearDown() override {
    CloseDialogAndPictures("frmFresnel");
    dialogs_.reset();
    gCombSav = 0;
    CoverageDialogTest::TearDown();
  }
  frmFresnel& Dialog() { return forms::Default<frmFresnel>(); }
  // A fore colour of 255, which is 0x0000FF, is the colour the range checks use to mark a box out
  // of range.
  static bool Red(const forms::TextBox& box) { return box.ForeColor() == 255; }
  // The folder is created on every call, so saving a screenshot does not depend on an earlier test
  // having made it.
  static fs::path Shots() {
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "coverage-shots";
    fs::create_directories(shots);
    return shots;
  }

  int plots = 0, colourAsked = 0;
  bool dialogGoneAtPlot = false;

 private:
  // This is held in an optional so the guard can be built in SetUp and released in TearDown,
  // before the base fixture tears down.
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

TEST_F(FresnelDialog, OpensOnTheStoredChoicesWithTheDefaultBand) {
  ShareNetThree();
  gCombSav = kCombSavOpaque;
  frmFresnel& f = Dialog();
  EXPECT_EQ(f.Caption(), "Dekking Fresnel zone");
  EXPECT_EQ(f.Frame3.Caption(), "Bereik (openingshoek) (\xC2\xB0)");
  ASSERT_NO_FATAL_FAILURE(ExpectTheStoredUnitsAndNet(f));
  EXPECT_EQ(f.Text1.Text(), "0.55");
  EXPECT_EQ(f.Text2.Text(), "1.05");
  EXPECT_EQ(f.Text3.Text(), "0.5");
  EXPECT_EQ(f.Text4.Text(), "30");
  EXPECT_EQ(f.Text5.Text(), "360");  // clamped to 0..360
  EXPECT_EQ(f.Text6.Text(), "90");
  EXPECT_EQ(f.Shape1.FillColor(), 0x00FFFF);
  EXPECT_EQ(f.Check1.Value(), 1);
}

TEST_F(FresnelDialog, SameUnitOrNoCommonNetDisablesTeken) {
  frmFresnel& f = Dialog();
  // List index n stands for unit n + 1. Index 0 picks the same unit as the other list, so there is
  // no common net and Teken is disabled.
  f.Combo2[1].SetListIndex(0);
  ASSERT_EQ(f.Combo3.ListCount(), 1);
  EXPECT_EQ(f.Combo3.List(0), "Geen gemeenschappelijk netwerk");
  EXPECT_FALSE(f.Command1.Enabled());
  f.Combo2[1].SetListIndex(4);  // unit 5 is in no net
  EXPECT_EQ(f.Combo3.List(0), "Geen gemeenschappelijk netwerk");
  EXPECT_FALSE(f.Command1.Enabled());
  f.Command1_Click();  // nothing stored, the dialog stays
  EXPECT_TRUE(forms::FindForm("frmFresnel")->IsLoaded());
  EXPECT_EQ(plots, 0);
  // Index 2 is unit 3, which shares a net with the other unit, so Teken is enabled again and
  // MobileUnit reports 3.
  f.Combo2[1].SetListIndex(2);
  EXPECT_TRUE(f.Command1.Enabled());
  EXPECT_EQ(f.MobileUnit(), 3);
}

TEST_F(FresnelDialog, BoxesOutsideTheirRangesTurnRed) {
  frmFresnel& f = Dialog();
  struct Case {
    forms::TextBox* box;
    const char* text;
    forms::TextBox* red;
    bool isRed;
  };
  // Each case names the box typed into, the box that is checked (not always the same one) and the
  // expected red state. For example, Text1 "2" lies above Text2's 1.05, so both boxes turn red;
  // Text3 "40" lies above Text4's 30, so Text4 turns red.
  const Case cases[] = {{&f.Text1, "2", &f.Text1, true},     {&f.Text1, "2", &f.Text2, true},
                        {&f.Text1, "-1001", &f.Text1, true}, {&f.Text1, "0.5", &f.Text1, false},
                        {&f.Text2, "1001", &f.Text2, true},  {&f.Text3, "0", &f.Text3, true},
                        {&f.Text3, "40", &f.Text4, true},    {&f.Text3, "1", &f.Text3, false},
                        {&f.Text5, "361", &f.Text5, true},   {&f.Text6, "-1", &f.Text6, true},
                        {&f.Text6, "180", &f.Text6, false}};
  for (const Case& c : cases) {
    // Before each case the four band and range boxes are reset to valid values, so only that
    // case's one change decides the colour.
    f.Text1.SetText("0.55");
    f.Text2.SetText("1.05");
    f.Text3.SetText("0.5");
    f.Text4.SetText("30");
    c.box->SetText(c.text);
    EXPECT_EQ(Red(*c.red), c.isRed) << c.box->Name() << "=" << c.text << " " << c.red->Name();
  }
}

TEST_F(FresnelDialog, SolidBitAndColour) {
  frmFresnel& f = Dialog();
  // The solid tick changes the opaque bit of gCombSav at once, before any Teken.
  f.Check1.SetValue(1);
  EXPECT_EQ(gCombSav & kCombSavOpaque, kCombSavOpaque);
  f.Check1.SetValue(0);
  EXPECT_EQ(gCombSav & kCombSavOpaque, 0);
  f.Command2.SetValue(true);
  EXPECT_EQ(colourAsked, 1);
  EXPECT_EQ(f.Shape1.FillColor(), 0x0000FF);
  EXPECT_EQ(gStyle.colorArea, 0x00FFFF);  // stored by "Teken" only
}

TEST_F(FresnelDialog, TekenStoresClosesAndThenPlots) {
  frmFresnel& f = Dialog();
  // List indices 2 and 3 are units 3 and 4, which become gCovUnitA and gCovUnitB. The band and
  // range values are stored as typed, including a negative minimum of -1.
  f.Combo2[0].SetListIndex(2);
  f.Combo2[1].SetListIndex(3);
  f.Text1.SetText("-1");
  f.Text2.SetText("0.5");
  f.Text5.SetText("300");
  f.Text6.SetText("60");
  f.Text3.SetText("2");
  f.Text4.SetText("12");
  f.Command2.SetValue(true);
  f.Command1.SetValue(true);
  EXPECT_EQ(plots, 1);
  EXPECT_TRUE(dialogGoneAtPlot);
  EXPECT_EQ(gCovUnitA, 3);
  EXPECT_EQ(gCovUnitB, 4);
  EXPECT_EQ(gCovNet, 1);
  EXPECT_EQ(gStyle.colorArea, 0x0000FF);
  EXPECT_FLOAT_EQ(gFresnelMin, -1);
  EXPECT_FLOAT_EQ(gFresnelMax, 0.5f);
  EXPECT_FLOAT_EQ(gStyle.aztMin, 300);
  EXPECT_FLOAT_EQ(gStyle.aztMax, 60);
  EXPECT_FLOAT_EQ(gStyle.dMin, 2);
  EXPECT_FLOAT_EQ(gStyle.dMax, 12);
  // The next opening shows the band last used.
  frmFresnel& again = Dialog();
  EXPECT_EQ(again.Text1.Text(), "-1");
  EXPECT_EQ(again.Text2.Text(), "0.5");
}

// Escape closes the dialog, then a fresh default instance is closed with Annuleren. Neither way
// reaches the picture's read hook.
TEST_F(FresnelDialog, EscapeAndAnnulerenCloseWithoutPlotting) {
  frmFresnel& f = Dialog();
  int key = forms::vbKeyEscape;
  f.Form_KeyDown(key, 0);
  EXPECT_FALSE(forms::FindForm("frmFresnel") && forms::FindForm("frmFresnel")->IsLoaded());
  Dialog().Command3.SetValue(true);
  EXPECT_FALSE(forms::FindForm("frmFresnel") && forms::FindForm("frmFresnel")->IsLoaded());
  EXPECT_EQ(plots, 0);
}

TEST_F(FresnelDialog, Screenshot) {
  frmFresnel& f = Dialog();
  f.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f));
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((Shots() / "fresnel_dialog.png").string())));
}

// "Teken" over a map picture of the Great Basin tiles, 200 x 200 nodes over
// 20 km: the band is painted into the window's picture.
TEST_F(FresnelDialog, TekenPaintsTheBandOnTheMapPicture) {
  windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
  // The test map is 200 nodes square over 20 km, so DrawMapPicture makes a 200-pixel-wide picture
  // window that becomes gPic.
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir + "map", -114.5f, 38.5f, 20, 200));
  gMap.Mapmode = 0;
  gPicBuilding = false;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = gPic;
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PicWidth(), 200);
  float elev = 0;
  ASSERT_TRUE(ElevationAt(gMap.lon, gMap.lat, elev));
  // Unit 1 stands on the ground at the map centre, and unit 2 stands 0.05 degrees of longitude
  // east at height 0.
  PlaceUnit(1, gMap.lon, gMap.lat, elev);
  PlaceUnit(2, gMap.lon + 0.05, gMap.lat, 0);
  // Net 1 is set to a single frequency of 450 (fmin equals fmax), with antennas 30 and 10 high on
  // units 1 and 2.
  gNets(1).fmin = gNets(1).fmax = 450;
  gNetAntHeight(1, 1) = 30;
  gNetAntHeight(1, 2) = 10;
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
  gCombSav = kCombSavOpaque;
  // gNoKeepQuestion suppresses the question after plotting, and any message is caught in shown,
  // which the test expects to stay empty.
  gNoKeepQuestion = true;
  CoveragePlotSeams s = PictureWindowPlotSeams();
  s.showMessage = [this](const std::string& m) { shown.push_back(m); };
  Install(s);
  frmFresnel& f = Dialog();
  f.Text1.SetText("0.55");
  f.Text2.SetText("1.05");
  f.Text3.SetText("0.1");
  f.Text4.SetText("30");
  // Azimuths 0 to 360 cover the full circle from a range of 0.1 up to 30.
  f.Text5.SetText("0");
  f.Text6.SetText("360");
  f.Command2.SetValue(true);  // red
  f.Command1.SetValue(true);
  EXPECT_TRUE(shown.empty());
  const QImage img = w->Picture1.Image();
  int red = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) red += (img.pixel(x, y) & 0xFFFFFF) == 0xFF0000;
  EXPECT_GT(red, 200);
  EXPECT_LT(red, 200 * 200 - 200);
  // Committed into the window: its clean copy holds the band too.
  PixelArray clean;
  ASSERT_TRUE(FreeImageToDib(w->dib, clean, false));
  // The window's dib, read back, holds at (101, 1) the colour the image shows at (100, 0).
  EXPECT_EQ(clean(101, 1), static_cast<uint32_t>(img.pixel(100, 0) & 0xFFFFFF));
  EXPECT_TRUE(img.save(QString::fromStdString((Shots() / "fresnel_plot.png").string())));
}

// A new picture window that holds no bitmap yet: the plot ends with nothing
// drawn, no question and no message.
TEST_F(FresnelDialog, APictureWindowWithoutBitmapGetsNothing) {
  windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
  // A new picture window gets the geo corners 5.0 to 5.3 east and 52.0 to 52.3 north, but it has
  // no dib.
  frmPic* w = OpenPicWindow("", -1, true);
  ASSERT_NE(w, nullptr);
  w->Picture1.Move(0, 0, 121, 121);
  w->SetGeo({1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
  ASSERT_EQ(w->dib, nullptr);
  gPic = w;
  CoveragePlotSeams s = PictureWindowPlotSeams();
  s.showMessage = [this](const std::string& m) { shown.push_back(m); };
  int prepared = 0;
  // The original clearOverlays is captured by value and still called, so counting it does not
  // change what the plot does.
  s.clearOverlays = [&prepared, clear = s.clearOverlays] {
    ++prepared;
    clear();
  };
  Install(s);
  // The engine is called directly, without the dialog. It must fail after preparing once, show
  // nothing and leave gBusy back at 0.
  const CoverageOutcome r = FresnelCoverage();
  EXPECT_EQ(prepared, 1);  // the centre lies on the picture
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
