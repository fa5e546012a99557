// The picture operations on picture windows and their dialogs: contour
// lines, flood, shadow relief and strata on a map of the Great Basin built
// from the SRTM3 test tiles, grey scale with the window's drawing mode, one
// window merged into another, and the four dialogs (settings, messages,
// screenshots).
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/frmContour.h"
#include "render/forms/frmFlood.h"
#include "render/forms/frmShadow.h"
#include "render/forms/frmStrat.h"
#include "render/forms/mapdraw.h"
#include "render/forms/pictureops.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

// The map's size in nodes a side and in km (about 115..113 W at 39 N).
constexpr int kNodes = 500;
constexpr float kMapSize__km = 150;

// Each test gets a fresh temporary folder for settings and registry. The seams record every keep
// question with the picture shown at that moment, and every message box. Any colour dialog answers
// green, written 0x00FF00 in the 0xBBGGRR convention.
class PictureOps : public ::testing::Test {
 protected:
  void SetUp() override {
    // Built first, so that settings and registry live in the temporary folder before any form or
    // drawing reads them.
    files_.emplace(dir_);
    PictureFormsSeams ps;
    // The caption and the picture as it stands when the question is asked are recorded. The tests
    // treat that picture as the operation's drawn result and compare it with the clean map. The
    // answer comes from keep_.
    ps.askKeep = [this](const std::string& caption) {
      captions_.push_back(caption);
      if (gPic) offered_.push_back(gPic->Picture1.Image());
      gKeepChoice = keep_;
    };
    pictures_.emplace(ps, MapDrawingSeams{});
    UiSeams ui = CurrentUiSeams();
    // Every message text is recorded. A box whose button set (style & 7) is Yes/No gets No, and
    // any other box gets OK, so no dialog ever waits.
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages_.push_back(text);
      return (style & 7) == vbYesNo ? static_cast<int>(vbNo) : static_cast<int>(vbOK);
    };
    ui_.emplace(SetUiSeams, ui);
    commondlg::DialogSeams d;
    d.answer = [](const commondlg::Request&) -> std::optional<commondlg::Answer> {
      commondlg::Answer a;
      a.color = 0x00FF00;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    // gStyle.area is cleared after this, so strata start without the solid bit and the strata
    // dialog opens unticked.
    NoPictureYet();
    gStyle.area = 0;
    gWorldMapTitle = "Wereldkaart";
  }
  void TearDown() override {
    // Checked before anything is unloaded, while the dialogs a test showed are still up.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    for (const char* name : {"frmContour", "frmFlood", "frmShadow", "frmStrat"})
      if (forms::Form* f = forms::FindForm(name)) f->Unload();
    // Cleared before the windows are unloaded, so teardown starts with no task marked, as a test
    // does.
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    // Lets the unloads finish before the globals that pointed at the windows are cleared.
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    gHgtCache.Close();
    // Reset last, after everything that may write settings. dir_ is declared first, so it is
    // destroyed after the remaining guards.
    files_.reset();
  }
  // The Great Basin map drawn in colours into a new picture window (gPic).
  frmPic* GreatBasin() {
    // Returns nullptr if the SRTM test map cannot be built; callers ASSERT on that.
    if (!rendertest::BuildSrtmTestMap(dir_.path(), -114.0f, 39.0f, kMapSize__km, kNodes)) return nullptr;
    gMap.Mapmode = 1;
    // Cleared so DrawMapPicture opens a new window, which then becomes gPic.
    gPicBuilding = false;
    if (!DrawMapPicture(nullptr)) return nullptr;
    return gPic;
  }
  // A small map of hand-made heights drawn white into a new window.
  frmPic* SmallMap(int nx, int ny, const std::function<int16_t(int, int)>& h) {
    gElevGrid.Redim(nx, ny);
    // h(c, r) gives column c of grid row r. The tests read row r at image y = height - 1 - r, so
    // row 0 is the bottom edge.
    for (int r = 0; r < ny; ++r)
      for (int c = 0; c < nx; ++c) gElevGrid(c, r) = h(c, r);
    gMap = MapRecord{};
    gMap.lat = 45.5f;
    gMap.lon = -73.5f;
    gMap.sizeKm = 10;
    gMap.Mapmode = 6;
    // The corners are derived from the centre and the 10 km size set above.
    ComputeMapCorners(gMap);
    gPicBuilding = false;
    if (!DrawMapPicture(nullptr)) return nullptr;
    return gPic;
  }
  void Shot(const QImage& img, const std::string& name) {
    // Images are saved only when KSV_SCREENSHOT_DIR is set; otherwise the call does nothing.
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
      EXPECT_TRUE(img.save(QString::fromStdString(std::string(dir) + "/" + name)));
    }
  }
  void ShotOf(forms::Form& f, const std::string& name) {
    f.Show();
    // Pending events run so the form is laid out and painted before it is checked and grabbed.
    forms::DoEvents();
    EXPECT_TRUE(formcheck::LooksRight(f));
    const QPixmap shot = f.Window()->grab();
    ASSERT_FALSE(shot.isNull());
    Shot(shot.toImage(), name);
  }
  // Compares full ARGB values over the size of a.
  static int Differing(const QImage& a, const QImage& b) {
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
      for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
    return n;
  }

  TempDir dir_;
  // Tests set this to 0 when the result should be kept in the picture.
  int16_t keep_ = 3;  // "Niet bewaren": every operation starts from the clean map
  std::vector<std::string> captions_;
  std::vector<QImage> offered_;
  std::vector<std::string> messages_;
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

TEST_F(PictureOps, GreatBasinContoursFloodShadowAndStrata) {
  frmPic* w = GreatBasin();
  ASSERT_NE(w, nullptr);
  // One pixel per grid node, so grid cell (c, r) is pixel (c, kNodes - 1 - r).
  ASSERT_EQ(w->PicWidth(), kNodes);
  const QImage clean = w->Picture1.Image();
  Shot(clean, "greatbasin_map.png");

  // Contours every 250 m, in dark brown, multiplied.
  const int32_t brown = 90 | (60 << 8) | (30 << 16);
  // Contours every 250 m in brown; the last argument is the multiplied mode.
  EXPECT_EQ(DrawContours(250, brown, 0, 1).status, render::PixelOpStatus::Drawn);
  ASSERT_EQ(offered_.size(), 1u);
  EXPECT_EQ(captions_.back(), Translate("Bewaren ") + "250.00 (m) Hoogtelijn" + Translate(" in afbeelding?"));
  const int contour = Differing(clean, offered_.back());
  // At least 2000 changed pixels, but fewer than a third of 500 × 500, which is 83333.
  EXPECT_GT(contour, 2000);
  EXPECT_LT(contour, kNodes * kNodes / 3);
  Shot(offered_.back(), "greatbasin_contours.png");
  // Not kept: the window shows its map again.
  EXPECT_EQ(Differing(clean, w->Picture1.Image()), 0);

  // The flood from the lowest cell, 60 m of water.
  int lowC = 0, lowR = 0;
  // The strict < keeps the first lowest cell in row order when several share the height.
  for (int r = 0; r < kNodes; ++r)
    for (int c = 0; c < kNodes; ++c)
      if (gElevGrid(c, r) < gElevGrid(lowC, lowR)) lowC = c, lowR = r;
  gCursorX = lowC;
  gCursorY = lowR;
  // 0xFF0000 here is blue in 0xBBGGRR, which Qt reads back as 0x0000FF.
  EXPECT_EQ(DrawFlood(0xFF0000, 60, 1).status, render::PixelOpStatus::Drawn);
  ASSERT_EQ(offered_.size(), 2u);
  const QImage flood = offered_.back();
  EXPECT_EQ(flood.pixel(lowC, kNodes - 1 - lowR) & 0xFFFFFF, 0x0000FFu);  // the seed in pure blue
  const int flooded = Differing(clean, flood);
  EXPECT_GT(flooded, 1000);
  // Every cell above the water level is as it was.
  const int level = gElevGrid(lowC, lowR) + 60;
  for (int r = 0; r < kNodes; r += 7)
    for (int c = 0; c < kNodes; c += 7)
      if (gElevGrid(c, r) > level) {
        EXPECT_EQ(flood.pixel(c, kNodes - 1 - r), clean.pixel(c, kNodes - 1 - r));
      }
  Shot(flood, "greatbasin_flood.png");

  // Shadow relief: the light of the map (335 degrees) low at 15 degrees.
  EXPECT_EQ(DrawShadowRelief(15, 50).status, render::PixelOpStatus::Drawn);
  ASSERT_EQ(offered_.size(), 3u);
  const QImage shadow = offered_.back();
  int darker = 0;
  for (int y = 0; y < kNodes; ++y)
    for (int x = 0; x < kNodes; ++x) {
      const QRgb a = clean.pixel(x, y), b = shadow.pixel(x, y);
      EXPECT_LE(qRed(b), qRed(a));
      if (a != b) ++darker;
    }
  EXPECT_GT(darker, 1000);
  Shot(shadow, "greatbasin_shadow.png");

  // Strata: 2000 to 2500 m in solid blue.
  gStyle.area = kStyleAreaSolid;
  EXPECT_EQ(DrawStrata(2000, 2500, 0xFF0000).status, render::PixelOpStatus::Drawn);
  ASSERT_EQ(offered_.size(), 4u);
  const QImage strata = offered_.back();
  int band = 0, painted = 0;
  // Both bounds are inclusive, as the strata test below also shows with 3..5. This checks that
  // each band cell is blue; it does not check cells outside the band.
  for (int r = 0; r < kNodes; ++r)
    for (int c = 0; c < kNodes; ++c) {
      const bool in = gElevGrid(c, r) >= 2000 && gElevGrid(c, r) <= 2500;
      band += in;
      const QRgb p = strata.pixel(c, kNodes - 1 - r) & 0xFFFFFF;
      if (in) painted += p == 0x0000FFu;
    }
  EXPECT_GT(band, 0);
  EXPECT_EQ(painted, band);
  Shot(strata, "greatbasin_strata.png");
  // One keep question for each of the four operations.
  EXPECT_EQ(captions_.size(), 4u);
}

TEST_F(PictureOps, GreyScaleKeptGivesTheWindowGreyDrawing) {
  frmPic* w = SmallMap(20, 10, [](int c, int) -> int16_t { return static_cast<int16_t>(c * 10); });
  ASSERT_NE(w, nullptr);
  // Not kept (keep_ is 3): the window's drawing mode must stay 1.
  w->Mapmode = 1;
  // Not kept: the drawing mode stays.
  GreyScalePicture();
  EXPECT_EQ(w->Mapmode, 1);
  keep_ = 0;  // kept in the picture
  w->Picture1.PSet(3, 3, 0x0000FF);  // red, drawn but not committed
  // Kept: the window's mode becomes 0, which is grey.
  GreyScalePicture();
  EXPECT_EQ(w->Mapmode, 0);
  // Each GreyScalePicture call asks once.
  EXPECT_EQ(captions_.size(), 2u);
}

TEST_F(PictureOps, OneWindowMergedIntoAnother) {
  frmPic* a = SmallMap(20, 20, [](int, int) -> int16_t { return 5; });
  ASSERT_NE(a, nullptr);
  // PicSet commits a's red fill, so the merge has a plain source.
  QImage red(20, 20, QImage::Format_RGB32);
  red.fill(qRgb(255, 0, 0));
  a->Picture1.SetPicture(red);
  a->PicSet();
  gPicBuilding = false;
  frmPic* b = nullptr;
  {
    gElevGrid(0, 0) = 6;  // draw a second window of the same map
    // b is given a's four corners below, so the two pictures cover the same ground.
    b = OpenPicWindow("", -1, true);
    ASSERT_NE(b, nullptr);
    b->Picture1.Move(0, 0, 20, 20);
    QImage white(20, 20, QImage::Format_RGB32);
    white.fill(qRgb(255, 255, 255));
    b->Picture1.SetPicture(white);
    b->PicSet();
    b->SetGeo({1, {a->lon1, a->lon2, a->lon3, a->lon4}, {a->lat1, a->lat2, a->lat3, a->lat4}});
  }
  keep_ = 0;
  // a is merged into b; b's middle pixel must then be red, which Qt reads as 0xFF0000.
  EXPECT_EQ(MergeIntoPicture(*a, *b, 0, false, false).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(captions_.back(), Translate("Bewaren ") + "merged picture" + Translate(" in afbeelding?"));
  EXPECT_EQ(b->Picture1.Image().pixel(10, 10) & 0xFFFFFF, 0xFF0000u);
}

TEST_F(PictureOps, ContourDialogStoresItsChoiceAndExplainsABadInterval) {
  frmPic* w = SmallMap(10, 10, [](int c, int) -> int16_t { return c < 5 ? 0 : 100; });
  ASSERT_NE(w, nullptr);
  const QImage clean = w->Picture1.Image();
  // A stored mode of "1" opens with Option1[0] selected. Later, picking Option1[1] stores "0", so
  // the option index and the stored value are swapped.
  SaveSettingValue("ContourMod", "1");
  frmContour& f = forms::Default<frmContour>();
  f.Load();
  EXPECT_EQ(f.Text1.Text(), "50");
  EXPECT_TRUE(f.Option1[0].Value());
  // Text "50" and this fill are what the dialog loads with no Contour or ContourCol stored, as in
  // this fresh settings file.
  EXPECT_EQ(f.Shape1.FillColor(), 200 | (180 << 8) | (160 << 16));
  EXPECT_FALSE(f.Label1.GetFont().Bold);
  // Command4 makes Label1 bold, not the button itself.
  f.Command4_Click();
  EXPECT_TRUE(f.Label1.GetFont().Bold);
  EXPECT_FALSE(f.Command4.GetFont().Bold);
  f.Command2_Click();
  EXPECT_EQ(f.Shape1.FillColor(), 0x00FF00);
  f.Option1[1].SetValue(true);
  f.Text1.SetText("abc");
  // "abc" closes the dialog with a message and no keep question, leaves the picture untouched, and
  // still stores all three settings.
  f.Command1_Click();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(messages_, std::vector<std::string>{Translate(render::kContourNotNumberText)});
  EXPECT_TRUE(captions_.empty());
  EXPECT_EQ(Differing(clean, w->Picture1.Image()), 0);
  // The settings are stored all the same.
  EXPECT_EQ(GetSettingValue("Contour", ""), "abc");
  EXPECT_EQ(GetSettingValue("ContourCol", ""), std::to_string(0x00FF00));
  EXPECT_EQ(GetSettingValue("ContourMod", ""), "0");

  // Interval 0 and -5 count as not positive, and 0.001 as too fine. Only 50 draws and asks the
  // keep question.
  struct Case {
    const char* text;
    bool drawn;
    std::string message;
  } cases[] = {{"0", false, Translate(render::kContourNotPositiveText)},
               {"-5", false, Translate(render::kContourNotPositiveText)},
               {"0.001", false, Translate(render::kContourTooFineText)},
               {"50", true, ""}};
  for (const Case& c : cases) {
    messages_.clear();
    captions_.clear();
    frmContour& g = forms::Default<frmContour>();
    g.Load();
    g.Text1.SetText(c.text);
    g.Command1_Click();
    EXPECT_EQ(captions_.size(), c.drawn ? 1u : 0u) << c.text;
    EXPECT_EQ(messages_.empty() ? "" : messages_.front(), c.message) << c.text;
  }
  // Each opening starts thin; "Standaard" brings back 50 and the colour.
  frmContour& h = forms::Default<frmContour>();
  h.Load();
  EXPECT_FALSE(h.Label1.GetFont().Bold);
  h.Text1.SetText("7");
  // "Standaard" puts back 50 and the default colour, and selects Option1[1].
  h.Command3_Click();
  EXPECT_EQ(h.Text1.Text(), "50");
  EXPECT_TRUE(h.Option1[1].Value());
  ShotOf(h, "frmContour.png");
}

TEST_F(PictureOps, FloodDialogOpensTickedForAStoredNegativeHeight) {
  // A stored height of -1 opens the dialog ticked, with the height box disabled. A stored mode of
  // 7 selects Mode[2] and sets action to 2.
  SaveSettingValue("FloodHeight", "-1");
  SaveSettingValue("FloodMod", "7");
  frmFlood& f = forms::Default<frmFlood>();
  f.Load();
  EXPECT_TRUE(f.Check1.Ticked());
  EXPECT_FALSE(f.Text1.Enabled());
  EXPECT_TRUE(f.Mode[2].Value());
  EXPECT_EQ(f.action, 2);
  f.Unload();

  frmPic* w = SmallMap(10, 10, [](int c, int) -> int16_t { return c < 5 ? 0 : 100; });
  ASSERT_NE(w, nullptr);
  SaveSettingValue("FloodHeight", "2");
  SaveSettingValue("FloodMod", "0");
  frmFlood& g = forms::Default<frmFlood>();
  g.Load();
  EXPECT_FALSE(g.Check1.Ticked());
  EXPECT_TRUE(g.Text1.Enabled());
  g.Text1.SetText("twee");
  // "twee" is refused with a message and no drawing, yet it is stored as FloodHeight.
  g.Command2_Click();
  EXPECT_EQ(messages_, std::vector<std::string>{Translate(render::kFloodNotNumberText)});
  EXPECT_TRUE(captions_.empty());
  EXPECT_EQ(GetSettingValue("FloodHeight", ""), "twee");

  // The cursor's own height: the height box becomes -1 and the lake floods.
  messages_.clear();
  // The cursor stands on a 0 m cell, so the flood covers columns 0..4 and stops at column 5, which
  // is 100 m.
  gCursorX = 1;
  gCursorY = 1;
  frmFlood& k = forms::Default<frmFlood>();
  k.Load();
  k.Check1.SetTicked(true);
  EXPECT_FALSE(k.Text1.Enabled());
  k.Mode[0].SetValue(true);
  k.Mode_Click(0);
  k.Command2_Click();
  EXPECT_TRUE(messages_.empty());
  ASSERT_EQ(offered_.size(), 1u);
  EXPECT_EQ(offered_[0].pixel(4, 5) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NE(offered_[0].pixel(5, 5) & 0xFFFFFF, 0x0000FFu);
  // The tick is not remembered: the height typed before is.
  EXPECT_EQ(GetSettingValue("FloodHeight", ""), "twee");
  frmFlood& again = forms::Default<frmFlood>();
  again.Load();
  // The existing comment explains why the box reopens ticked.
  EXPECT_TRUE(again.Check1.Ticked());  // "twee" is no number
  again.Check1.SetTicked(false);
  again.Text1.SetText("1");
  ShotOf(again, "frmFlood.png");
}

TEST_F(PictureOps, ShadowDialogLimitsTheStoredValues) {
  // 95 is shown as 80 and -4 as 0. Cancel (Command2) stores nothing, so "95" stays.
  SaveSettingValue("LightElevation", "95");
  SaveSettingValue("LightReduction", "-4");
  frmShadow& f = forms::Default<frmShadow>();
  f.Load();
  EXPECT_EQ(f.Text1.Text(), "80");
  EXPECT_EQ(f.Text2.Text(), "0");
  EXPECT_NE(f.Label1.Caption().find("(" + gDegText + ")"), std::string::npos);
  f.Command2_Click();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(GetSettingValue("LightElevation", ""), "95");

  frmPic* w = SmallMap(30, 30, [](int c, int) -> int16_t { return c == 20 ? 1500 : 0; });
  ASSERT_NE(w, nullptr);
  // Light from 90 degrees throws the shadow of the 1500 m wall in column 20 to the west. At 10
  // degrees of light elevation the shadow is 1500 / tan 10° ≈ 8.5 km long on a 10 km map.
  // Reduction 100 turns the shadow black.
  w->light = 90;
  frmShadow& g = forms::Default<frmShadow>();
  g.Load();
  g.Text1.SetText("10");
  g.Text2.SetText("100");
  g.Command1_Click();
  ASSERT_EQ(offered_.size(), 1u);
  EXPECT_EQ(offered_[0].pixel(10, 15) & 0xFFFFFF, 0u);     // west of the wall: black
  EXPECT_NE(offered_[0].pixel(26, 15) & 0xFFFFFF, 0u);     // east of it: lit
  EXPECT_EQ(GetSettingValue("LightElevation", ""), "10");
  EXPECT_EQ(GetSettingValue("LightReduction", ""), "100");
  frmShadow& h = forms::Default<frmShadow>();
  h.Load();
  ShotOf(h, "frmShadow.png");
}

TEST_F(PictureOps, StrataDialogSolidTickChangesTheStyleAtOnce) {
  // Each column's height equals its index, so heights 3..5 pick out exactly columns 3, 4 and 5.
  frmPic* w = SmallMap(10, 10, [](int c, int) -> int16_t { return static_cast<int16_t>(c); });
  ASSERT_NE(w, nullptr);
  frmStrat& f = forms::Default<frmStrat>();
  f.Load();
  EXPECT_EQ(f.Text1.Text(), "1");
  EXPECT_EQ(f.Text2.Text(), "1");
  EXPECT_FALSE(f.Check1.Ticked());
  // Ticking sets the solid bit in gStyle at once, before any drawing; Escape does not undo it.
  f.Check1.SetTicked(true);
  EXPECT_EQ(gStyle.area & kStyleAreaSolid, kStyleAreaSolid);
  int key = forms::vbKeyEscape;
  f.Form_KeyDown(key, 0);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(gStyle.area & kStyleAreaSolid, kStyleAreaSolid);  // stays after Escape
  EXPECT_TRUE(captions_.empty());

  frmStrat& g = forms::Default<frmStrat>();
  g.Load();
  // The dialog opens ticked because the solid bit is still set.
  EXPECT_TRUE(g.Check1.Ticked());
  g.Text1.SetText("3");
  g.Text2.SetText("5");
  g.Command2_Click();  // green
  g.Command1_Click();
  ASSERT_EQ(offered_.size(), 1u);
  for (int c = 0; c < 10; ++c)
    EXPECT_EQ((offered_[0].pixel(c, 4) & 0xFFFFFF) == 0x00FF00u, c >= 3 && c <= 5) << c;
  EXPECT_EQ(GetSettingValue("Strath1", ""), "3");
  EXPECT_EQ(GetSettingValue("Stratcol", ""), std::to_string(0x00FF00));
  frmStrat& h = forms::Default<frmStrat>();
  h.Load();
  ShotOf(h, "frmStrat.png");
}

}  // namespace
