// The picture properties dialog driven offscreen: what it opens with for a
// new picture and for a map picture drawn through the calculation library,
// the modes' enabling, the range fields, the check boxes, and what
// "Tekenen", "Stereo", "3D afbeelding", "Annuleren", "Zoeken..." and
// "Kleuren..." do.
#include <gtest/gtest.h>

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/forms/frmColors.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"

namespace {

// Fixture that runs each test against a temporary program folder holding a settings file. It
// replaces the picture-window, file-dialog and dialog hooks with test versions, and sets the
// globals to a known 40 x 30 rising grid and map record. TearDown checks the forms that are still
// shown, then unloads them. It releases the seam guards in the reverse order of SetUp, so each
// guard undoes only its own replacement.
class PicPro : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.emplace(dir_);
    appdirs::SetProgramFolder(dir_.path());
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    PictureFormsSeams ps;
    // The active child is whatever active_ holds. That is nothing until MapPicture sets it, so a
    // plain Open has no picture window to describe.
    ps.activeChild = [this]() -> forms::Form* { return active_.get(); };
    pictures_.emplace(ps, PictureWindowTestSeams::QuietOverlays());
    commondlg::DialogSeams d;
    // Every request is recorded for the Search test and answered with folder_. An empty folder_ is
    // taken as a cancel (see the second click in SearchPutsTheChosenFolderInTheBox).
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests_.push_back(r);
      commondlg::Answer a;
      a.path = folder_;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    // Empty hooks: Stereo and 3D call nothing unless a test installs its own with
    // SetPicPropertiesSeams.
    seams_.emplace(SetPicPropertiesSeams, PicPropertiesSeams{});
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gDrawObject = false;
    gDrawTransparent = false;
    gObjectDrive = "/Data/Objecten";
    gDegText = "°";
    gWorldMapTitle = "Wereldkaart";
    // The Colours test expects 0 while frmColors is up, so starting from 1 shows that Command7
    // changes it.
    gColorMode = 1;
    LayeredElevationColours(7);
    gElevColorRelative = 0;
    RisingElevationGrid(40, 30);
    UtrechtMapRecord();
    // Bit 1 only: the new-picture dialog shows Check1[1] checked and Check1[0] unchecked, and Draw
    // adds its checked boxes to this 2.
    gMap.c1 = 2;
    gMapFile = "/kaarten/utrecht.map";
  }
  void TearDown() override {
    // Runs before the unloads below so it judges what the test itself left on screen.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmPicPro")) forms::Default<frmPicPro>().Unload();
    if (forms::FindForm("frmColors")) forms::Default<frmColors>().Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    seams_.reset();
    dialogs_.reset();
    pictures_.reset();
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gColorMode = 0;
    appdirs::SetProgramFolder("");
    files_.reset();
  }
  // A map picture of the grid in memory, drawn in mode 2 with its
  // statistics, made the active window.
  frmPic& MapPicture() {
    // These values differ from those set after the drawing (mode 5, 0..1000), so a dialog that
    // shows mode 2 and 40.00..1200.00 read the picture and not gMap.
    gMap.Mapmode = 2;
    gMap.minx = 40;
    gMap.maxx = 1200;
    gMap.hmin = 50;
    gMap.hmax = 1000;
    gMap.hmoy = 525;
    EXPECT_TRUE(DrawMapPicture(nullptr));
    gPicBuilding = false;  // the drawing's own mark; the opener sets it
    frmPic* w = gPic;
    EXPECT_NE(w, nullptr);
    w->filename = "/kaarten/utrecht/kaart1.bmp";
    // Through the activeChild hook in SetUp, this makes the new picture the window the dialog
    // describes.
    active_ = w;
    gMap.Mapmode = 5;  // the map in memory is no longer what the picture shows
    gMap.minx = 0;
    gMap.maxx = 1000;
    return *w;
  }
  static frmPicPro& Open() { return forms::Default<frmPicPro>(); }
  static bool IsOpen() { return forms::FindForm("frmPicPro") != nullptr; }
  // Checks the window as the user sees it; saves its picture when
  // KSV_SCREENSHOTS names a folder.
  static void Shot(frmPicPro& f, const std::string& name) {
    f.Show();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    // grab renders the shown window, which is why Show comes first. A null image would mean
    // nothing was drawn.
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // Returns the index of the first of the seven mode options that is set, or -1 when none is.
  static int SelectedMode(frmPicPro& f) {
    for (int i = 0; i < 7; ++i)
      if (f.Option1[i].Value()) return i;
    return -1;
  }

  TempDir dir_;
  forms::FormRef<frmPic> active_;
  std::vector<commondlg::Request> requests_;
  std::string folder_;
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
  std::optional<ksv::SeamGuard<PicPropertiesSeams>> seams_;
};

TEST_F(PicPro, ANewPictureOpensWithTheMapInMemory) {
  // Marks a picture being built. With no active window the dialog then takes its values from gMap
  // and titles itself as a new picture.
  gPicBuilding = true;
  frmPicPro& f = Open();
  EXPECT_EQ(f.Caption(), "..\\Nieuwe afbeelding eigenschappen");
  EXPECT_EQ(f.Label1.Caption(), "-");  // no picture window to describe
  EXPECT_EQ(SelectedMode(f), 5);
  EXPECT_TRUE(f.Command7.Enabled());
  EXPECT_EQ(f.Text1.Text(), "0.00");
  EXPECT_EQ(f.Text2.Text(), "1000.00");
  EXPECT_EQ(f.Text3.Text(), "30");
  EXPECT_EQ(f.Text4.Text(), "70");
  EXPECT_EQ(f.Text5.Text(), "335");
  EXPECT_EQ(f.Text7.Text(), "/Data/Objecten");  // as spelled: case names another folder
  EXPECT_EQ(f.Text8.Text(), "50");
  EXPECT_EQ(f.Label6.Caption(), "Licht Azimuth (°)");
  EXPECT_EQ(f.Check1[1].Value(), forms::vbChecked);
  EXPECT_EQ(f.Check1[0].Value(), forms::vbUnchecked);
  EXPECT_FALSE(f.Command4.Enabled());  // neither cities nor objects
  EXPECT_FALSE(f.Check5.Enabled());
  // Nothing to hand over to without the views.
  EXPECT_FALSE(f.Command3.Enabled());
  EXPECT_FALSE(f.Command6.Enabled());
  Shot(f, "picpro_new.png");
}

TEST_F(PicPro, AMapPictureShowsItsOwnDrawingAndItsSummary) {
  frmPic& w = MapPicture();
  int32_t width = 0, height = 0;
  // The picture's own size, which the summary must quote in pixels.
  w.PicSize(width, height);
  frmPicPro& f = Open();
  EXPECT_EQ(f.Caption(), "..\\kaart1.bmp eigenschappen");
  EXPECT_EQ(SelectedMode(f), 2);
  EXPECT_FALSE(f.Command7.Enabled());
  EXPECT_EQ(f.Text1.Text(), "40.00");
  EXPECT_EQ(f.Text2.Text(), "1200.00");
  const std::string summary = f.Label1.Caption();
  EXPECT_NE(summary.find("Hoogte gegevensbron: /kaarten/utrecht.map\r\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("\r\nPast hoogtegegevens in geheugen\r\n"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Breedte=" + std::to_string(width) + " Pixels  Hoogte=" + std::to_string(height) + " Pixels"),
            std::string::npos)
      << summary;
  EXPECT_NE(summary.find("\r\nPad: /kaarten/utrecht/"), std::string::npos) << summary;
  Shot(f, "picpro_map.png");
  // The summary fits inside the dialog.
  EXPECT_GE(f.ScaleHeight(), f.Label1.Top() + f.Label1.Height());
}

// Ctrl+I on a map picture without statistics of its own while no map is
// held (a network opened whose map was not found): the statistics are left
// empty, not those of the blank grid (0.0 m).
TEST_F(PicPro, WithNoMapHeldThePictureHasNoStatistics) {
  frmPic& w = MapPicture();
  // Clears the picture's statistics, the corners and gMap's statistics together, so no source has
  // heights to fall back on.
  w.hmin = w.hmax = w.hmoy = 0;
  gMapCorners = MapCorners{};
  gMap.hmin = gMap.hmax = gMap.hmoy = 0;
  frmPicPro& f = Open();
  const std::string summary = f.Label1.Caption();
  EXPECT_NE(summary.find("\r\nGegevens van de kaart: Minimum  - Maximum  - Gemiddeld \r\n"), std::string::npos)
      << summary;
  EXPECT_EQ(summary.find("0.0 m"), std::string::npos) << summary;
  EXPECT_NE(summary.find("Hoogte gegevensbron: /kaarten/utrecht.map\r\n"), std::string::npos) << summary;
  Shot(f, "picpro_nomap.png");
}

TEST_F(PicPro, TheWorldMapDoesNotFitTheGridInMemory) {
  frmPic& w = MapPicture();
  // A picture whose source is the world map gets the "does not fit" line even though gMap still
  // holds the grid.
  w.Source = gWorldMapTitle;
  frmPicPro& f = Open();
  EXPECT_NE(f.Label1.Caption().find("\r\nPast niet hoogtegegevens in geheugen"), std::string::npos)
      << f.Label1.Caption();
}

TEST_F(PicPro, ModesEnableTheirFields) {
  gPicBuilding = true;
  frmPicPro& f = Open();
  f.Show();
  // Choosing a mode writes gMapEdit at once. gMap stays at 5 until a button applies the edit, as
  // the last check shows.
  f.Option1[3].SetValue(true);
  EXPECT_EQ(gMapEdit.Mapmode, 3);
  EXPECT_FALSE(f.Text3.Enabled());
  EXPECT_FALSE(f.Text4.Enabled());
  EXPECT_FALSE(f.Text5.Enabled());
  EXPECT_TRUE(f.Text1.Enabled());
  EXPECT_FALSE(f.Command7.Enabled());
  Shot(f, "picpro_xray.png");
  f.Option1[5].SetValue(true);
  EXPECT_TRUE(f.Text5.Enabled());
  EXPECT_TRUE(f.Command7.Enabled());
  f.Option1[6].SetValue(true);
  EXPECT_FALSE(f.Frame2.Visible());
  EXPECT_FALSE(f.Command7.Enabled());
  Shot(f, "picpro_white.png");
  f.Option1[0].SetValue(true);
  EXPECT_TRUE(f.Frame2.Visible());
  EXPECT_EQ(gMap.Mapmode, 5);  // nothing applied yet
}

TEST_F(PicPro, OutOfRangeFieldsAreClampedAndRed) {
  gPicBuilding = true;
  frmPicPro& f = Open();
  // 123456 is above the range, so the edit gets the ceiling 99999 and the text turns red. The
  // in-range 2500 then clears the red.
  f.Text2.SetText("123456");
  EXPECT_EQ(gMapEdit.maxx, 99999.0f);
  EXPECT_EQ(f.Text2.ForeColor(), forms::RGB(255, 0, 0));
  f.Text2.SetText("2500");
  EXPECT_EQ(gMapEdit.maxx, 2500.0f);
  EXPECT_NE(f.Text2.ForeColor(), forms::RGB(255, 0, 0));
  // A negative light azimuth is clamped to 0 rather than wrapped.
  f.Text5.SetText("-20");
  EXPECT_EQ(gMapEdit.light, 0.0f);
  f.Text3.SetText("55");
  EXPECT_EQ(gMapEdit.con, 55.0f);
}

TEST_F(PicPro, CitiesAndObjectsEnableFontAndTransparent) {
  gPicBuilding = true;
  // Objects and cities (city = -1) both drawn. Unchecking cities disables the transparency box,
  // but font stays enabled until objects are unchecked too.
  gDrawObject = true;
  gMapCorners.city = -1;
  frmPicPro& f = Open();
  EXPECT_TRUE(f.Command4.Enabled());
  EXPECT_TRUE(f.Check5.Enabled());
  f.Check3.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Check5.Enabled());
  EXPECT_TRUE(f.Command4.Enabled());  // objects still drawn
  f.Check6.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Command4.Enabled());
}

TEST_F(PicPro, TransparentStaysAfterCancel) {
  gPicBuilding = true;
  gMapCorners.city = -1;
  // Snapshot taken before any edit, so the cancel can be checked against it.
  const MapRecord before = gMap;
  frmPicPro& f = Open();
  f.Text2.SetText("3000");
  f.Check5.SetValue(forms::vbChecked);
  EXPECT_TRUE(gDrawTransparent);
  f.Command5_Click();
  EXPECT_FALSE(IsOpen());
  // The transparency box writes its global directly, so a cancel does not undo it, while the maxx
  // edit is dropped.
  EXPECT_TRUE(gDrawTransparent);
  EXPECT_EQ(gMap.maxx, before.maxx);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(PicPro, DrawAppliesTheValuesAndSpreadsThePalette) {
  frmPic& w = MapPicture();
  // Held separately to show the picture window still exists after the dialog has unloaded.
  forms::FormRef<frmPic> ref(&w);
  frmPicPro& f = Open();
  f.Option1[5].SetValue(true);
  f.Text1.SetText("0");
  f.Text2.SetText("1000");
  f.Check1[0].SetValue(forms::vbChecked);
  f.Check1[3].SetValue(forms::vbChecked);
  f.Text8.SetText("20");
  f.Check3.SetValue(forms::vbChecked);
  f.Text7.SetText(" /Mijn/Objecten ");
  // Draw closes the dialog and leaves gBusy at 1. It copies the edit into gMap, including the
  // checked boxes and the trimmed object path.
  f.Command2_Click();
  EXPECT_FALSE(IsOpen());
  EXPECT_EQ(gBusy, 1);
  EXPECT_EQ(gMap.Mapmode, 5);
  // Check1[0] adds 1 and Check1[3] adds 8 to the 2 from SetUp, giving 11.
  EXPECT_EQ(gMap.c1, 2 + 1 + 8);
  EXPECT_EQ(gMapCorners.city, -1);
  EXPECT_EQ(gContourStep, 20.0f);
  EXPECT_EQ(gObjectDrive, "/Mijn/Objecten");
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref->ObjDrive, "/Mijn/Objecten");
  // The range 0..1000 spread over 11 steps: (1000 - 0) / 10 = 100 per step.
  const std::array<int16_t, 11> spread{0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000};
  EXPECT_EQ(gElevSteps, spread);
}

TEST_F(PicPro, StereoAppliesWithoutConfirmingAndHandsOver) {
  int stereo = 0;
  PicPropertiesSeams s;
  // Asserts inside the hook that the dialog is already unloaded when the stereo view is called.
  s.drawStereoView = [&] {
    ++stereo;
    EXPECT_FALSE(IsOpen());
  };
  SetPicPropertiesSeams(s);
  gPicBuilding = true;
  const std::array<int16_t, 11> before = gElevSteps;
  frmPicPro& f = Open();
  EXPECT_TRUE(f.Command6.Enabled());
  f.Text2.SetText("2000");
  f.Command6_Click();
  EXPECT_EQ(stereo, 1);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gMap.maxx, 2000.0f);
  // Stereo copies the ranges into gMap, as maxx 2000 shows, but leaves the elevation steps as they
  // were and gBusy at 0.
  EXPECT_EQ(gElevSteps, before);
}

TEST_F(PicPro, ThreeDClosesWithoutApplying) {
  int views = 0;
  PicPropertiesSeams s;
  s.show3DView = [&] { ++views; };
  SetPicPropertiesSeams(s);
  gPicBuilding = true;
  frmPicPro& f = Open();
  EXPECT_TRUE(f.Command3.Enabled());
  f.Text2.SetText("2000");
  f.Command3_Click();
  EXPECT_EQ(views, 1);
  EXPECT_FALSE(IsOpen());
  // The 3D button drops the edited maxx: gMap keeps 1000 from SetUp.
  EXPECT_EQ(gMap.maxx, 1000.0f);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(PicPro, SearchPutsTheChosenFolderInTheBox) {
  gPicBuilding = true;
  frmPicPro& f = Open();
  // Set after Open, so only the click's request gets this folder as its answer.
  folder_ = dir_.path();
  f.Command10_Click();
  ASSERT_EQ(requests_.size(), 1u);
  EXPECT_EQ(requests_[0].kind, commondlg::Kind::Folder);
  EXPECT_EQ(requests_[0].title, "Geef pad naar Objectbibliotheek");
  EXPECT_EQ(f.Text7.Text(), dir_.path());
  folder_.clear();  // cancelled: the box keeps its text
  f.Command10_Click();
  EXPECT_EQ(f.Text7.Text(), dir_.path());
}

TEST_F(PicPro, ColoursOpenTheElevationPalette) {
  gPicBuilding = true;
  frmPicPro& f = Open();
  int16_t mode = -1;
  bool modal = false;
  // Runs from the event loop while the colours dialog is up. It records gColorMode and modality at
  // that moment, then clicks frmColors's Command3 so that Command7_Click can return.
  QTimer::singleShot(0, [&] {
    mode = gColorMode;
    if (auto* c = static_cast<frmColors*>(forms::FindForm("frmColors"))) {
      modal = c->Window()->isModal();
      c->Command3_Click();
    }
  });
  f.Command7_Click();
  EXPECT_EQ(mode, 0);
  EXPECT_TRUE(modal);
  // The properties dialog stays open after the palette dialog closes.
  EXPECT_TRUE(IsOpen());
}

}  // namespace
