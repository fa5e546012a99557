// The merge dialog offscreen: what it opens on, the settings it keeps, the
// zoom and resolution it proposes, and the operation "Tekenen" calls for
// each source (fake operations installed for the test).
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QWindow>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "forms/forms.h"
#include "imagery/forms/frmMerge.h"
#include "imagery/mergeops.h"
#include "mosaic_window_fixture.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/merge.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "temp_dir.h"

namespace {

using imagery::MergeOperations;

// One recorded call of a fake merge operation. A value of -1 stands for an argument the operation
// does not take, and the defaulted == lets a whole call be compared in one EXPECT_EQ.
struct Call {
  std::string op;
  int16_t mode = -1, arg = -1, zoom = -1;
  bool operator==(const Call&) const = default;
};

std::ostream& operator<<(std::ostream& o, const Call& c) {
  return o << c.op << "(" << c.mode << ", " << c.arg << ", " << c.zoom << ")";
}

// A north-up picture geo whose corners go north-west, north-east, south-east, south-west, as the
// lon and lat arrays below are filled.
picture::PicGeo Rectangle(float lonW, float lonE, float latN, float latS) {
  picture::PicGeo g;
  g.Pictype = 2;
  g.lon = {lonW, lonE, lonE, lonW};
  g.lat = {latN, latN, latS, latS};
  return g;
}

// Drives the merge dialog over the mosaic picture. The settings file, program folder and
// KSV_REGISTRY are pointed into the test's folder, and every merge operation is replaced by a fake
// that only records its call.
class MergeDialogTest : public MosaicWindowTest {
 protected:
  MergeDialogTest() : MosaicWindowTest({"frmMerge"}) {}

  void SetUp() override {
    MosaicWindowTest::SetUp();
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir_.path());
    settings_ = gSettingsPath;
    gSettingsPath = dir_.file("ksv.ini");
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    // The sub-choices persist between openings of the dialog within a run, so each test starts and
    // ends with them at 0.
    MergeSubChoices().fill(0);
    link2_ = gMapLink2;
    link4_ = gMapLink4;
    // Both map links get a host so that the tile sources hidden without one are shown.
    gMapLink2 = "http://ve.example/";
    gMapLink4 = "http://google.example/";
    adrg_ = gAdrgDrive;
    MergeOperations ops;
    // Each fake records the mode, the service or kind, and the zoom, then returns a default
    // outcome.
    ops.mergeInternetTiles = [this](int16_t mode, int16_t service, picture::PictureTarget&, int16_t zoom) {
      calls_.push_back({"tiles", mode, service, zoom});
      return render::PixelOpOutcome{};
    };
    ops.mergeToporamaSheets = [this](int16_t mode, int16_t kind, picture::PictureTarget&) {
      calls_.push_back({"sheets", mode, kind, -1});
      return render::PixelOpOutcome{};
    };
    ops.loadAdrg = [this](int16_t mode, picture::PictureTarget&) {
      calls_.push_back({"adrg", mode, -1, -1});
      return render::PixelOpOutcome{};
    };
    ops.loadCadrg = [this](int16_t mode, picture::PictureTarget&) {
      calls_.push_back({"cadrg", mode, -1, -1});
      return render::PixelOpOutcome{};
    };
    ops_.emplace(imagery::SetMergeOperations, ops);
  }
  void TearDown() override {
    MosaicWindowTest::TearDown();
    ops_.reset();
    gSettingsPath = settings_;
    vb::SetDecimalSeparator(separator_);
    appdirs::SetProgramFolder("");
    gMapLink2 = link2_;
    gMapLink4 = link4_;
    gAdrgDrive = adrg_;
    MergeSubChoices().fill(0);
  }

  frmMerge& Open() { return forms::Default<frmMerge>(); }
  // Cancel also stores the dialog's choices (see CancelStillStoresTheChoices). DoEvents lets the
  // close finish before the next Open.
  static void Close(frmMerge& f) { f.Cancel.Click(); forms::DoEvents(); }

  // A second picture window (a copy of the tile under another name).
  frmPic* Other(const std::string& name) {
    // Another picture window, calibrated from the world file, which the dialog lists in Combo1 as
    // a picture to merge from.
    const std::string path = dir_.file(name);
    std::filesystem::copy_file(kMosaic, path, std::filesystem::copy_options::overwrite_existing);
    frmPic* w = OpenPicWindow(path, 2, false);
    EXPECT_NE(w, nullptr);
    if (w) w->SetGeo(GeoOfWorldFile(kMosaicWorld, w->PicWidth(), w->PicHeight()));
    return w;
  }

  std::vector<Call> calls_;
  // This is optional so that a test can swap in another set of operations, as
  // TekenenCallsTheSourcesOperation does with an empty one.
  std::optional<ksv::SeamGuard<MergeOperations>> ops_;
  std::string settings_, link2_, link4_, adrg_;
  char separator_ = '.';
};

TEST_F(MergeDialogTest, WithoutSettingsOpensOnLandCover) {
  ASSERT_NE(Mosaic(), nullptr);
  frmMerge& f = Open();
  // With no MergeSource stored, the dialog starts on land cover (5), the first merge mode,
  // contrast bar 10, brightness bar 20 and no legend.
  EXPECT_EQ(f.mSourceIndex, imagery::kSourceLandCover);
  EXPECT_TRUE(f.Source(5).Value());
  EXPECT_TRUE(f.Frame3[5].Visible());
  EXPECT_FALSE(f.Frame3[1].Visible());
  EXPECT_TRUE(f.Mode[0].Value());
  EXPECT_EQ(f.mMergeMode, 0);
  EXPECT_EQ(f.HScroll1.Value(), 10);
  EXPECT_EQ(f.HScroll2.Value(), 20);
  EXPECT_EQ(f.Label9.Caption(), "Contrast=1");
  EXPECT_FALSE(f.Check1.Ticked());
  EXPECT_FALSE(f.Frame5.Visible());
  EXPECT_EQ(f.Caption(), "Samenvoegen afbeeldingen over " + GetCaptionU(active_));
  f.Show();
  Shot(f, "frmMerge_landcover.png");
  f.Source(6).SetValue(true);
  Shot(f, "frmMerge_adrg.png");
  Close(f);
}

// "Contrast" and "Helderheid" move from the keyboard: Tab reaches each bar
// from the chosen action, the arrows move it a step, End to its greatest,
// each shown in its caption at once. Before, Tab never reached them and the
// keys changed nothing.
TEST_F(MergeDialogTest, ContrastAndBrightnessMoveFromTheKeyboard) {
  ASSERT_NE(Mosaic(), nullptr);
  frmMerge& f = Open();
  f.Show();
  // The key events go to the window's handle, so the test pumps events, up to 200 times, until the
  // window is active.
  f.Window()->activateWindow();
  for (int i = 0; i < 200 && !f.Window()->isActiveWindow(); ++i) forms::DoEvents();
  ASSERT_TRUE(f.Window()->isActiveWindow());
  f.Mode[0].SetFocus();
  forms::DoEvents();
  // Press and release are posted through the event queue rather than set on the bar, so Qt's own
  // Tab order and key handling are what is exercised.
  const auto key = [&](int k, const QString& text = {}) {
    QCoreApplication::postEvent(f.Window()->windowHandle(), new QKeyEvent(QEvent::KeyPress, k, Qt::NoModifier, text));
    QCoreApplication::postEvent(f.Window()->windowHandle(), new QKeyEvent(QEvent::KeyRelease, k, Qt::NoModifier, text));
    forms::DoEvents();
  };
  key(Qt::Key_Tab, "\t");
  EXPECT_EQ(QApplication::focusWidget(), f.HScroll1.Widget());
  key(Qt::Key_Right);
  key(Qt::Key_Right);
  // The bar counts tenths: two steps from 10 give 12, shown as Contrast=1.2.
  EXPECT_EQ(f.HScroll1.Value(), 12);
  EXPECT_EQ(f.Label9.Caption(), "Contrast=1.2");
  key(Qt::Key_Tab, "\t");
  EXPECT_EQ(QApplication::focusWidget(), f.HScroll2.Widget());
  key(Qt::Key_Left);
  EXPECT_EQ(f.HScroll2.Value(), 19);
  key(Qt::Key_End);
  EXPECT_EQ(f.HScroll2.Value(), f.HScroll2.Max());
  EXPECT_EQ(f.Label13.Caption(), "Helderheid=2.5");
  Close(f);
}

// The cases show that the main source is the stored value divided by 100, held to 0..11. So 1234
// gives 12, held to 11; -5 gives 0; and 901 gives 9.
TEST_F(MergeDialogTest, StoredMainSourceIsLimited) {
  ASSERT_NE(Mosaic(), nullptr);
  const struct {
    const char* stored;
    int16_t source;
  } cases[] = {{"1234", 11}, {"-5", 0}, {"901", 9}};
  for (const auto& c : cases) {
    SaveSettingValue("MergeSource", c.stored);
    SCOPED_TRACE(c.stored);
    frmMerge& f = Open();
    EXPECT_EQ(f.mSourceIndex, c.source) << c.stored;
    EXPECT_TRUE(f.Source(c.source).Value()) << c.stored;
    EXPECT_TRUE(f.Frame3[c.source].Visible()) << c.stored;
    Close(f);
  }
  // Source 7 has no option: nothing is chosen and "Tekenen" calls nothing.
  SaveSettingValue("MergeSource", "700");
  // A stored 700 gives source 7, which no option button stands for.
  frmMerge& f = Open();
  EXPECT_EQ(f.mSourceIndex, 7);
  f.Apply.Click();
  forms::DoEvents();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(messages_.empty());
  // A Terraserver sub-choice beyond the resolutions is passed over.
  SaveSettingValue("MergeSource", "200");
  // Sub-choice 29 lies past the resolutions source 2 offers, so the opening falls back to option
  // 220.
  MergeSubChoices()[2] = 29;
  frmMerge& t = Open();
  EXPECT_EQ(t.mSourceIndex, 2);
  EXPECT_TRUE(t.Source(220).Value());
  Close(t);
}

TEST_F(MergeDialogTest, CancelStillStoresTheChoices) {
  ASSERT_NE(Mosaic(), nullptr);
  // Two other pictures make Combo1 list two names; choosing the second is stored as LastMerge.
  ASSERT_NE(Other("first.png"), nullptr);
  ASSERT_NE(Other("second.png"), nullptr);
  frmMerge& f = Open();
  ASSERT_EQ(f.Combo1.ListCount(), 2);
  EXPECT_EQ(f.Combo1.ListIndex(), 0);
  EXPECT_TRUE(f.Picture1.Visible());
  f.Combo1.SetListIndex(1);
  f.Source(4).SetValue(true);
  // Bar 25 on source 4 is stored as MergeCon 04 = 2.5. Each source keeps its own contrast, so
  // switching to source 0 and back returns 25.
  f.HScroll1.SetValue(25);
  f.Mode[2].SetValue(true);
  f.Show();
  f.Source(0).SetValue(true);
  Shot(f, "frmMerge_other_picture.png");
  f.Source(4).SetValue(true);
  EXPECT_EQ(f.HScroll1.Value(), 25);  // the source's own contrast comes back
  Close(f);
  EXPECT_EQ(GetSettingValue("MergeCon 04", ""), "2.5");
  EXPECT_EQ(GetSettingValue("MergeCon 00", ""), "1");
  EXPECT_EQ(GetSettingValue("MergeBri 11", ""), "1");
  EXPECT_EQ(GetSettingValue("MergeMode", ""), "2");
  EXPECT_EQ(GetSettingValue("LastMerge", ""), "second.png");
  EXPECT_EQ(GetSettingValue("ToporamaGrid", ""), " 0");
  // The next opening takes them up again.
  frmMerge& again = Open();
  EXPECT_EQ(again.Combo1.Text(), "second.png");
  EXPECT_TRUE(again.Mode[2].Value());
  EXPECT_FLOAT_EQ(again.mContrast[4], 2.5f);
  Close(again);
}

TEST_F(MergeDialogTest, ZoomFromThePicturesScale) {
  frmPic* w = Mosaic();
  ASSERT_NE(w, nullptr);
  // The longitude span is spread over PicWidth - 1 pixel steps, so each pixel is 1.40625 / 256
  // degrees. At zoom z a 256-pixel tile covers 360 / 2^z degrees, and 360 / 256 = 1.40625 gives
  // zoom 8.
  const int span = w->PicWidth() - 1;
  // 256 pixels over 1.40625 degrees: zoom 8.
  w->SetGeo(Rectangle(10, 10 + 1.40625f * span / 256, 44, 43.8f));
  frmMerge& f = Open();
  EXPECT_EQ(f.HScroll3.Value(), 8);
  EXPECT_EQ(f.HScroll4.Value(), 8);
  EXPECT_EQ(f.HScroll5.Value(), 8);
  EXPECT_EQ(f.HScroll6.Value(), 8);
  EXPECT_EQ(f.HScroll7.Value(), 8);
  EXPECT_EQ(f.Label14.Caption(), "Zoom= 8");
  EXPECT_EQ(f.Label12.Caption(), "Zoom = 8");
  Close(f);
  // Very fine: 18 where allowed, 15 for the National Map.
  w->SetGeo(Rectangle(10, 10.0001f, 44.0001f, 44));
  frmMerge& fine = Open();
  // At 0.0001 degrees across the picture the proposals are capped: 18 on these bars and 15 on
  // HScroll7.
  EXPECT_EQ(fine.HScroll3.Value(), 18);
  EXPECT_EQ(fine.HScroll5.Value(), 18);
  EXPECT_EQ(fine.HScroll7.Value(), 15);
  Close(fine);
}

TEST_F(MergeDialogTest, ResolutionFromThePicturesScale) {
  frmPic* w = Mosaic();
  ASSERT_NE(w, nullptr);
  const int rows = w->PicHeight() - 1;
  // One metre on a sphere of radius 6367 km, in degrees: about 9.0e-6.
  const double degreesPerMetre = 180 / 3.14159265358979323846 / 6367000;
  // rows * 10 m spread over the picture's rows makes 10 m per pixel, for which the 8m option is
  // chosen. At 0.5 m per pixel below, none of the six options is chosen.
  w->SetGeo(Rectangle(5, 5.01f, 52 + static_cast<float>(rows * 10 * degreesPerMetre), 52));
  frmMerge& f = Open();
  EXPECT_TRUE(f.Option1[3].Value());
  EXPECT_EQ(f.Option1[3].Caption(), "8m");
  Close(f);
  w->SetGeo(Rectangle(5, 5.001f, 52 + static_cast<float>(rows * 0.5 * degreesPerMetre), 52));
  frmMerge& fine = Open();
  for (int i = 0; i < 6; ++i) EXPECT_FALSE(fine.Option1[i].Value()) << i;
  Close(fine);
}

TEST_F(MergeDialogTest, NoOtherPictureLeavesTheListEmpty) {
  ASSERT_NE(Mosaic(), nullptr);
  frmMerge& f = Open();
  EXPECT_EQ(f.Combo1.ListCount(), 0);
  EXPECT_FALSE(f.Picture1.Visible());
  // Source 0 merges from another picture. With none listed, "Tekenen" calls nothing and leaves the
  // picture unchanged, yet still stores the source.
  f.Source(0).SetValue(true);
  const QImage before = active_->Picture1.Image();
  f.Apply.Click();
  forms::DoEvents();
  EXPECT_TRUE(calls_.empty());
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(active_->Picture1.Image(), before);
  EXPECT_EQ(GetSettingValue("MergeSource", ""), "0");
}

TEST_F(MergeDialogTest, TileSourcesWithoutHostAreHidden) {
  ASSERT_NE(Mosaic(), nullptr);
  // With both hosts empty, sources 2, 3, 8 and 10 are hidden and 11 stays. Giving gMapLink4 back
  // shows 10 again, while 8 stays hidden.
  gMapLink2.clear();
  gMapLink4.clear();
  frmMerge& f = Open();
  EXPECT_FALSE(f.Source(8).Visible());
  EXPECT_FALSE(f.Source(10).Visible());
  EXPECT_TRUE(f.Source(11).Visible());
  EXPECT_FALSE(f.Source(2).Visible());
  EXPECT_FALSE(f.Source(3).Visible());
  Close(f);
  gMapLink4 = "http://google.example/";
  frmMerge& g = Open();
  EXPECT_FALSE(g.Source(8).Visible());
  EXPECT_TRUE(g.Source(10).Visible());
  Close(g);
}

TEST_F(MergeDialogTest, SubChoiceSurvivesReopening) {
  ASSERT_NE(Mosaic(), nullptr);
  frmMerge& f = Open();
  f.Source(10).SetValue(true);
  // Sub-choice buttons are numbered source * 100 + sub. Choosing source 10 picks 1001, and
  // choosing 1002 is stored as sub-choice 2 of source 10.
  EXPECT_TRUE(f.Source(1001).Value());
  f.Source(1002).SetValue(true);
  EXPECT_EQ(MergeSubChoices()[10], 2);
  f.Apply.Click();  // stores MergeSource 1002
  forms::DoEvents();
  ASSERT_EQ(calls_.size(), 1u);
  frmMerge& again = Open();
  EXPECT_EQ(again.mSourceIndex, 10);
  EXPECT_TRUE(again.Source(1002).Value());
  EXPECT_FALSE(again.Source(1001).Value());
  Close(again);
  // A new run starts with every sub-choice at 0.
  MergeSubChoices().fill(0);
  frmMerge& run = Open();
  EXPECT_TRUE(run.Source(1001).Value());
  Close(run);
}

TEST_F(MergeDialogTest, FolderButtonPicksThePatternOfTheFiles) {
  ASSERT_NE(Mosaic(), nullptr);
  const std::filesystem::path jpegs = std::filesystem::path(dir_.path()) / "jpegs";
  std::filesystem::create_directories(jpegs);
  std::ofstream(jpegs / "a.jpg") << "x";
  std::vector<commondlg::Request> asked;
  // The folder browser is answered with the folder holding a.jpg; a null answer means the browser
  // was cancelled.
  std::optional<std::string> answer = jpegs.string();
  ksv::SeamGuard<commondlg::DialogSeams> dialogs(
      commondlg::SetDialogSeams, {[&](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
        asked.push_back(r);
        if (!answer) return std::nullopt;
        return commondlg::Answer{*answer};
      }});
  frmMerge& f = Open();
  f.Source(1).SetValue(true);
  f.Command4.Click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(f.Text2.Text(), jpegs.string());
  // The pattern is taken from the files in the chosen folder: a single .jpg gives *.jpg.
  EXPECT_EQ(f.Text3.Text(), "*.jpg");
  // A cancelled browser changes nothing.
  answer.reset();
  f.Text3.SetText("*.png");
  f.Command4.Click();
  EXPECT_EQ(f.Text3.Text(), "*.png");
  // "Tekenen" takes the folder and pattern whatever the source.
  f.Source(6).SetValue(true);
  // On "Tekenen", gMergePath and gMergeFilter are set from Text2 and Text3 even though the ADRG
  // source is chosen.
  f.Apply.Click();
  forms::DoEvents();
  EXPECT_EQ(gMergePath, jpegs.string());
  EXPECT_EQ(gMergeFilter, "*.png");
}

TEST_F(MergeDialogTest, TekenenCallsTheSourcesOperation) {
  ASSERT_NE(Mosaic(), nullptr);
  // Each case maps a source and sub-choice to the fake it must reach. The tile sources pass their
  // service number and zoom, and Toporama sheets pass a kind (401 gives 1, 400 gives 2). Source 6
  // goes to ADRG, or to CADRG when Check2 is ticked.
  const struct {
    int source, sub;
    bool cadrg;
    Call call;
  } cases[] = {
      {11, 0, false, {"tiles", 1, 6, 7}},      {10, 1002, false, {"tiles", 1, 5, 7}},
      {10, 1001, false, {"tiles", 1, 17, 7}},  {9, 902, false, {"tiles", 1, 16, 7}},
      {9, 901, false, {"tiles", 1, 15, 7}},    {8, 803, false, {"tiles", 1, 3, 7}},
      {4, 401, false, {"sheets", 1, 1, -1}},   {4, 400, false, {"sheets", 1, 2, -1}},
      {6, 0, false, {"adrg", 1, -1, -1}},      {6, 0, true, {"cadrg", 1, -1, -1}},
  };
  for (const auto& c : cases) {
    calls_.clear();
    frmMerge& f = Open();
    f.Mode[1].SetValue(true);
    f.Source(c.source).SetValue(true);
    if (c.sub) f.Source(c.sub).SetValue(true);
    f.Check2.SetTicked(c.cadrg);
    // All five zoom bars are set to 7, so the tile call shows 7 whichever bar its source reads.
    for (forms::HScrollBar* z : {&f.HScroll3, &f.HScroll4, &f.HScroll5, &f.HScroll6, &f.HScroll7}) z->SetValue(7);
    f.HScroll1.SetValue(15);
    f.Text6.SetText("  /Charts/ADRG ");
    f.Apply.Click();
    forms::DoEvents();
    ASSERT_EQ(calls_.size(), 1u) << c.source << "/" << c.sub;
    EXPECT_EQ(calls_[0], c.call) << c.source << "/" << c.sub;
    // Contrast bar 15 becomes the factor 1.5. The ADRG path is trimmed and lower-cased before it
    // is stored.
    EXPECT_FLOAT_EQ(gMergeFactor1, 1.5f);
    EXPECT_EQ(gAdrgDrive, "/charts/adrg");
    EXPECT_EQ(GetSettingValue("CADRG", ""), c.cadrg ? "1" : "0");
  }
  // An operation this build lacks: the user is told.
  ops_.emplace(imagery::SetMergeOperations, MergeOperations{});
  frmMerge& f = Open();
  f.Source(11).SetValue(true);
  f.Apply.Click();
  forms::DoEvents();
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], imagery::kMergeSourceMissingText);
}

// "Bestand" from a folder that does not exist, or holds no picture with its
// geo-reference companion: the user is told and nothing is offered to keep.
TEST_F(MergeDialogTest, BestandWithoutAPictureSaysSoAndAsksNothing) {
  ASSERT_NE(Mosaic(), nullptr);
  std::vector<std::string> asked;
  PictureFormsSeams ps = CurrentPictureFormsSeams();
  // The keep question, if asked, records its caption and answers with choice 3; the test expects
  // it never to be asked.
  ps.askKeep = [&](const std::string& caption) {
    asked.push_back(caption);
    gKeepChoice = 3;
  };
  ksv::SeamGuard keep(SetPictureFormsSeams, ps);
  std::filesystem::create_directories(dir_.file("leeg"));
  std::ofstream(dir_.file("leeg/los.png"), std::ios::binary) << "geen companion";
  // One folder that does not exist and one whose only picture has no geo-reference companion. Each
  // must give the message naming that folder and the pattern.
  for (const std::string& folder : {dir_.file("bestaat niet"), dir_.file("leeg")}) {
    messages_.clear();
    frmMerge& f = Open();
    f.Source(imagery::kSourceFile).SetValue(true);
    f.Text2.SetText(folder);
    f.Text3.SetText("*.png");
    f.Apply.Click();
    forms::DoEvents();
    ASSERT_EQ(messages_.size(), 1u) << folder;
    EXPECT_EQ(messages_[0], render::NoMergePictureText(folder, "*.png"));
    EXPECT_TRUE(asked.empty()) << folder;
  }
}

// "Tekenen" of land cover while no map is held (a network opened whose map
// was not found: the blank grid, its record still placing the lost map) makes
// no map of the blank grid: it gets no corners, so no coverage is computed on
// its zeros.
TEST_F(MergeDialogTest, ALandCoverMergeWithNoMapHeldMakesNoMap) {
  ASSERT_NE(Mosaic(), nullptr);
  active_->SetGeo(Rectangle(5.0f, 5.2f, 52.2f, 52.0f));  // one land-cover cell
  // The map-related globals are saved here and put back at the end. The elevation grid is swapped
  // out rather than copied.
  const bool landCover = gUseLandCover;
  const MapRecord map = gMap;
  const MapCorners corners = gMapCorners;
  ElevGrid grid;
  grid.swap(gElevGrid);
  gUseLandCover = true;
  gLandCoverFile.clear();
  // A blank 30 x 20 grid whose map record sits at the picture's centre, but with all corners zero.
  gElevGrid.Redim(30, 20);
  gMap = MapRecord{};
  gMap.lon = (active_->lon1 + active_->lon2) / 2;
  gMap.lat = (active_->lat1 + active_->lat3) / 2;
  gMap.sizeKm = 20;
  gMapCorners = MapCorners{};
  gNoKeepQuestion = true;  // what is drawn is kept in the picture, unasked
  frmMerge& f = Open();
  ASSERT_EQ(f.mSourceIndex, imagery::kSourceLandCover);
  f.Apply.Click();
  forms::DoEvents();
  EXPECT_FALSE(GridIsMap());
  EXPECT_EQ(gMapCorners.lon1, 0);
  EXPECT_EQ(gMapCorners.lat3, 0);
  // The merge may already have closed the dialog, so it is closed only if the form is still found.
  if (forms::FindForm("frmMerge")) Close(f);
  gUseLandCover = landCover;
  gMap = map;
  gMapCorners = corners;
  gElevGrid.swap(grid);
}

TEST_F(MergeDialogTest, LegendPositionAndHerstel) {
  ASSERT_NE(Mosaic(), nullptr);
  // A stored legend position of 3 ticks the legend box and selects option 3 when the dialog opens.
  SaveSettingValue("LandCoverLegend", "3");
  frmMerge& f = Open();
  EXPECT_TRUE(f.Check1.Ticked());
  EXPECT_TRUE(f.Frame5.Visible());
  EXPECT_TRUE(f.Option2[3].Value());
  f.Check1.SetTicked(false);
  EXPECT_FALSE(f.Frame5.Visible());
  f.Mode[3].SetValue(true);
  f.HScroll1.SetValue(40);
  f.HScroll2.SetValue(5);
  // Command3 (Herstel) puts the mode, contrast and brightness back to their defaults of 0, 10 and
  // 20.
  f.Command3.Click();
  EXPECT_TRUE(f.Mode[0].Value());
  EXPECT_EQ(f.HScroll1.Value(), 10);
  EXPECT_EQ(f.HScroll2.Value(), 20);
  Close(f);
  EXPECT_EQ(GetSettingValue("LandCoverLegend", ""), "3");  // stored by "Tekenen" only
}

}  // namespace
