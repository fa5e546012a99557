// The 3-D views driven offscreen: the 3-D picture properties dialog (what it
// opens with, its bars and texts, "Annuleren" and "Standaard"), the
// relief and stereo pictures of a real SRTM map of the Great Basin, the
// stereo cursor, and a 3-D picture's view restored for the cursor.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "imagery/forms/frm3Dpic.h"
#include "imagery/forms/view3dwindow.h"
#include "imagery/forms/view3dwiring.h"
#include "imagery/stereo.h"
#include "imagery/view3d.h"
#include "network/model.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/forms/frmPicPro.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"

namespace {

// Fixture for the 3-D dialog and picture tests: each test runs in its own temporary program folder
// with a one-line settings file, picture windows whose active child is active_, and message boxes
// that are recorded in questions and answered with answer. The 3-D parameters, the elevation grid
// and the network height are saved in SetUp and put back in TearDown; the other globals are set to
// fixed values so every test starts from the same map record and network.
class View3DWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.emplace(dir_);
    appdirs::SetProgramFolder(dir_.path());
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    PictureFormsSeams ps;
    ps.activeChild = [this]() -> forms::Form* { return active_.get(); };
    pictures_.emplace(ps, PictureWindowTestSeams::QuietOverlays());
    UiSeams ui;
    // Every question is answered No unless a test changes answer first, so a dialog that asks
    // cannot block the run.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      questions.push_back(text);
      return answer;
    };
    ui.status = [this](const std::string& text) { status = text; };
    ui_.emplace(SetUiSeams, ui);
    // These three are saved before the calls below overwrite them. TearDown puts them back so
    // later suites see the state they had.
    saved3D_ = imagery::Saved3DParams();
    savedGrid_ = gElevGrid;
    netHeight_ = gNetHeight;
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gDrawObject = false;
    gDegText = "°";
    gWorldMapTitle = "Wereldkaart";
    gColorMode = 0;
    gStratLegend = 0;
    LayeredElevationColours(100);
    gNetHeight = 2000;
    InitNetwork(1, 3, 1);
    RisingElevationGrid(60, 40);
    gMap = MapRecord{};
    gMap.sizeKm = 30;
    gMap.hmin = 50;
    gMap.hmax = 1000;
    gMap.hmoy = 525;
  }
  void TearDown() override {
    // The form check runs before anything is unloaded, while every shown window still exists. The
    // dialog is unloaded only if a test opened it, so Default is never asked to create one just to
    // close it.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    if (forms::FindForm("frm3Dpic")) forms::Default<frm3Dpic>().Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    // The seams are dropped only after the windows are gone, so unloading still goes through the
    // test seams.
    ui_.reset();
    pictures_.reset();
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    imagery::Load3DParams(saved3D_);
    // swap hands the saved grid back in one step and leaves the test's grid in savedGrid_, which
    // is destroyed with the fixture.
    gElevGrid.swap(savedGrid_);
    gNetHeight = netHeight_;
    appdirs::SetProgramFolder("");
    files_.reset();
  }
  // The dialog as the user sees it, saved where KSV_SCREENSHOTS points.
  static void Shot(forms::Form& f, const std::string& name) {
    // The form is shown first, so both the layout check and the grab see the window as laid out.
    // Without KSV_SCREENSHOTS the checks still run and nothing is written.
    f.Show();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  static void SavePicture(frmPic& w, const std::string& name) {
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      w.Picture1.Image().save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  // The Great Basin around Wheeler Peak as a coloured, shaded map picture.
  frmPic& GreatBasinPicture() {
    // The map is drawn in mode 5 after the SRTM files are built. An empty error means the drawing
    // gave a picture in gPic.
    EXPECT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.3f, 38.98f, 40, 281));
    gMap.Mapmode = 5;
    EXPECT_TRUE(DrawMapPicture(nullptr).error.empty());
    // Both flags are cleared after the draw, so the dialog and the drawing that follow do not see
    // a build still running.
    gPicBuilding = false;
    gBusy = 0;
    EXPECT_NE(gPic, nullptr);
    // The activeChild seam returns active_, so the new map becomes the window the dialog and
    // DrawStereoView work on.
    active_ = gPic;
    return *gPic;
  }
  // Alpha is masked off, so rgb is given as plain 0xRRGGBB, for example 0x00FF00 for the light
  // green of the sketch.
  static int CountColour(const QImage& img, QRgb rgb) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == rgb) ++n;
    return n;
  }

  // Declared before the optional guards, so it is destroyed after them.
  TempDir dir_;
  forms::FormRef<frmPic> active_;
  std::vector<std::string> questions;
  int answer = vbNo;
  std::string status;

 private:
  imagery::View3DParams saved3D_;
  ElevGrid savedGrid_;
  float netHeight_ = 0;
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
};

// With g3DFromPic set, opening the dialog drops the 200° angle and amplitude 7 for the defaults
// (10° and 1). The values it replaced are kept in SavedParams, so "Annuleren" can restore them.
TEST_F(View3DWindows, ANewPictureStartsFromTheDefaults) {
  g3DFromPic = true;
  g3DTheta = 200;
  g3DAmplx = 7;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  EXPECT_EQ(f.Caption(), "Eigenschappen nieuwe 3D afbeelding");
  EXPECT_EQ(g3DTheta, 10);
  EXPECT_EQ(g3DAmplx, 1);
  EXPECT_EQ(f.SavedParams.theta, 200);
  EXPECT_EQ(f.HScroll2.Value(), 10);
  EXPECT_EQ(f.VScroll2.Value(), 40);
  EXPECT_EQ(f.HScroll3.Value(), 850);
  EXPECT_EQ(f.Text1.Text(), std::to_string(g3DPicWidth));
  // The horizontal offset starts at half the width, rounded by CInt; for example a width of 640
  // gives 320.
  EXPECT_EQ(g3DOfx, vb::CInt(g3DPicWidth / 2.0));
  EXPECT_EQ(f.HScroll1.Max(), g3DPicWidth);
  // The horizontal angle is written with three digits, so 10 shows as "010".
  EXPECT_EQ(f.Label1[0].Caption(), "Horizontale hoek 010°");
  EXPECT_EQ(f.Label1[1].Caption(), "Vertikale hoek 40°");
  EXPECT_EQ(f.Label1[2].Caption(), "Relatieve afstand 850");
  EXPECT_EQ(f.Label1[3].Caption(), "Relief overdrijving 1");
  EXPECT_EQ(f.Label1[4].Caption(), "Perspektief effect 1");
  // The sketch: the footprint at the highest elevation in light green.
  EXPECT_GT(CountColour(f.Picture3.Image(), 0x00FF00), 20);
  Shot(f, "frm3Dpic_new.png");
}

TEST_F(View3DWindows, TheBarsAndTextsSetTheView) {
  g3DFromPic = true;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  f.HScroll2.SetValue(95);
  EXPECT_EQ(g3DTheta, 95);
  EXPECT_EQ(f.Label1[0].Caption(), "Horizontale hoek 095°");
  f.HScroll4.SetValue(0);
  EXPECT_FLOAT_EQ(g3DAmplx, 0.001f);  // clamped while the bar shows 0
  EXPECT_EQ(f.HScroll4.Value(), 0);
  // A width of 50 is not taken as typed: the width becomes 200, its offset 100, the bar follows,
  // and the text turns red.
  f.Text1.SetText("50");
  EXPECT_EQ(g3DPicWidth, 200);
  EXPECT_EQ(g3DOfx, 100);
  EXPECT_EQ(f.HScroll1.Value(), 100);
  EXPECT_EQ(f.Text1.ForeColor() & 0xFFFFFF, 0x0000FF);  // red
  // The height has no such limit here: 10000 is taken, and the vertical offset becomes its half,
  // 5000.
  f.Text2.SetText("10000");
  EXPECT_EQ(g3DPicHeight, 10000);
  EXPECT_EQ(g3DOfy, 5000);
  f.HScroll6.SetValue(3500);
  EXPECT_EQ(gNetHeight, 3500);
  EXPECT_EQ(f.Label1[5].Caption(), "Netwerk Hoogte  3500m");
  // A 200 x 10000 picture: a narrow sketch box.
  EXPECT_LT(f.Picture3.Width(), 10);
  Shot(f, "frm3Dpic_narrow.png");
  // "Annuleren" puts the view back but keeps the network height.
  const imagery::View3DParams before = f.SavedParams;
  f.Command2_Click();
  EXPECT_EQ(imagery::Saved3DParams(), before);
  EXPECT_EQ(gNetHeight, 3500);
}

TEST_F(View3DWindows, StandardPutsTheDefaultsBack) {
  g3DFromPic = true;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  f.HScroll3.SetValue(2000);
  f.Text1.SetText("640");
  EXPECT_EQ(g3DDisto, 2000);
  // "Standaard" puts the distance back to 850 and refills the width text from the current width.
  f.Command3_Click();
  EXPECT_EQ(g3DDisto, 850);
  EXPECT_EQ(f.HScroll3.Value(), 850);
  EXPECT_EQ(f.Text1.Text(), std::to_string(g3DPicWidth));
}

TEST_F(View3DWindows, UnitsAboveTheNetworkHeightRaiseIt) {
  gUnits(1).elev = 3100;
  gUnits(1).flags = 1;
  gUnits(2).elev = 4000;  // not counted: an all-zero flag word
  gUnits(2).flags = 0;
  g3DFromPic = true;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  // The network height starts at 2000 in SetUp and rises to unit 1's 3100 when the dialog opens.
  EXPECT_EQ(gNetHeight, 3100);
  EXPECT_EQ(f.HScroll6.Value(), 3100);
  EXPECT_EQ(f.Label1[5].Caption(), "Netwerk Hoogte  3100m");
}

TEST_F(View3DWindows, TheGreatBasinInThreeDimensionsAndInStereo) {
  frmPic& map = GreatBasinPicture();
  forms::FormRef<frmPic> mapRef(&map);
  ASSERT_TRUE(EnsureMapPicture());
  EXPECT_TRUE(questions.empty());
  // The relief picture, set up in the dialog: looking north-north-east
  // over the Snake Range.
  g3DFromPic = true;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  // The sketch uses the map's own 30 km size and its 525 m mean elevation.
  EXPECT_EQ(g3DSize, gMap.sizeKm);  // sketched with the map's own size
  EXPECT_EQ(g3DHmoy, gMap.hmoy);
  f.Text1.SetText("800");
  f.Text2.SetText("500");
  f.HScroll4.SetValue(2);
  f.HScroll3.SetValue(450);
  f.HScroll2.SetValue(20);
  f.VScroll2.SetValue(55);
  // The offsets follow the typed size and stay at the middle: 800/2 and 500/2.
  EXPECT_EQ(g3DOfx, 400);
  EXPECT_EQ(g3DOfy, 250);
  EXPECT_GT(CountColour(f.Picture3.Image(), 0x00FF00), 500);
  Shot(f, "frm3Dpic_great_basin.png");
  f.Command1_Click();  // "Tekenen"
  // Drawing closes the dialog.
  EXPECT_EQ(forms::FindForm("frm3Dpic"), nullptr);
  frmPic* view = gPic == &map ? nullptr : AsPicture(ActiveChildWindow());
  // The last picture window of type 3 is the new relief view.
  for (frmPic* w : PictureWindows())
    if (w->Pictype == 3) view = w;
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(view->Source, "3D afbeelding");
  EXPECT_EQ(view->filename.substr(0, 5), "Afb3D");
  EXPECT_EQ(view->filename.substr(view->filename.size() - 4), ".bmp");
  EXPECT_EQ(view->PicWidth(), 800);
  EXPECT_EQ(view->PicHeight(), 500);
  EXPECT_EQ(view->w3, 280);
  EXPECT_EQ(view->h3, 280);
  EXPECT_EQ(view->theta, 20);
  EXPECT_EQ(view->size, gMap.sizeKm);
  EXPECT_EQ(view->hmoy, gMap.hmoy);
  EXPECT_NE(view->dib, nullptr);  // persistent: it can be saved
  const QImage img = view->Picture1.Image();
  // Grey 0x808080 covers less than 60 % of the 400000 pixels, that is fewer than 240000.
  EXPECT_LT(CountColour(img, 0x808080), 800 * 500 * 6 / 10);  // much of it terrain
  SavePicture(*view, "great_basin_3d.png");

  // The view restored for the cursor: the map centre at the mean elevation
  // lies on the view centre.
  g3DTheta = 300;
  float x = 0, y = 0;
  // The map centre at the mean elevation projects onto the view's offsets (400, 250), within 2
  // pixels.
  ASSERT_TRUE(Restore3DParams(*view, (map.lon1 + map.lon2) / 2, (map.lat1 + map.lat4) / 2, gMap.hmoy, x, y));
  EXPECT_EQ(g3DTheta, 20);
  EXPECT_NEAR(x, 400, 2);
  EXPECT_NEAR(y, 250, 2);
  // The map picture is not a 3-D view, so there is nothing to restore and the call returns false.
  EXPECT_FALSE(Restore3DParams(map, map.lon1, map.lat1, 0, x, y));

  // The stereo picture of the same map.
  active_ = mapRef.get();
  DrawStereoView();
  frmPic* stereo = nullptr;
  for (frmPic* w : PictureWindows())
    if (IsStereoPicture(*w)) stereo = w;
  ASSERT_NE(stereo, nullptr);
  EXPECT_EQ(gPic, stereo);
  EXPECT_EQ(stereo->Source, "Stereo - Stereoscopisch zicht (Rood en Blauw)");
  EXPECT_EQ(stereo->Pictype, 1);
  EXPECT_EQ(stereo->lon1, map.lon1);
  EXPECT_EQ(stereo->PicWidth(), map.PicWidth());
  EXPECT_NE(stereo->dib, nullptr);
  const QImage anaglyph = stereo->Picture1.Image();
  int apart = 0;  // pixels where the two eyes see different things
  // Every fourth pixel in each direction is sampled. Green always equals blue, so one eye's image
  // is carried in red and the other in green and blue.
  for (int py = 0; py < anaglyph.height(); py += 4)
    for (int px = 0; px < anaglyph.width(); px += 4) {
      const QRgb p = anaglyph.pixel(px, py);
      EXPECT_EQ(qGreen(p), qBlue(p));
      if (qRed(p) != qGreen(p)) ++apart;
    }
  EXPECT_GT(apart, 100);
  // The stereo cursor on it, and none on the 3-D picture.
  imagery::gStereoCursor = {};
  PlaceStereoCursor(*stereo, 100, 80, 0, false);
  PlaceStereoCursor(*stereo, 0, 0, 4, true);
  EXPECT_TRUE(stereo->Shape1[0].Visible());
  EXPECT_EQ(stereo->Shape1[0].Left(), 98);
  EXPECT_EQ(stereo->Shape1[1].Left(), 94);
  EXPECT_EQ(stereo->Shape1[2].Width(), 11);
  SavePicture(*stereo, "great_basin_stereo.png");
  if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
    stereo->Window()->grab().save(QString::fromStdString(std::string(folder) + "/great_basin_stereo_window.png"));
  // On the relief view (type 3) the stereo cursor stays hidden: all four shapes remain invisible.
  PlaceStereoCursor(*view, 100, 80, 0, false);
  for (int i = 0; i < 4; ++i) EXPECT_FALSE(view->Shape1[i].Visible());
}

TEST_F(View3DWindows, ASourceWithoutPictureLeavesTheViewGrey) {
  // An empty file name with type 1 gives a picture window without a bitmap.
  frmPic* source = OpenPicWindow("", 1, false);  // no bitmap
  ASSERT_NE(source, nullptr);
  gPic = source;
  Set3DParams(0);
  g3DPicWidth = 300;
  g3DPicHeight = 200;
  g3DFromPic = true;
  // The failed draw reports its status text, leaves gBusy at 0, and still opens a 300 x 200 view,
  // filled grey at its centre pixel (150, 100).
  Draw3DPicture();
  EXPECT_EQ(status, "Ongeldige 2D bronafbeelding");
  EXPECT_EQ(gBusy, 0);
  frmPic* view = nullptr;
  for (frmPic* w : PictureWindows())
    if (w->Pictype == 3) view = w;
  ASSERT_NE(view, nullptr);
  const QImage img = view->Picture1.Image();
  EXPECT_EQ(img.pixel(150, 100) & 0xFFFFFF, 0x808080u);
}

TEST_F(View3DWindows, AnExistingPictureOpensWithItsViewAndTheCentreInTheMiddle) {
  frmPic* pic = OpenPicWindow("", 0, false);
  ASSERT_NE(pic, nullptr);
  pic->Pictype = 3;
  pic->Picture1.SetWidth(300);
  pic->Picture1.SetHeight(200);
  pic->amplx = 3, pic->phi = 20, pic->theta = 250, pic->disto = 1200, pic->aper = 2, pic->size = 40;
  pic->ofx = 10, pic->ofy = 20, pic->hmoy = 700;
  pic->filename = "Afb3D7.bmp";
  SetCaptionU(static_cast<forms::Form*>(pic), std::string("Afb3D7.bmp"));
  active_ = pic;
  // With g3DFromPic false, the dialog takes angle, distance and mean height from the active 3-D
  // picture. The offsets go to the middle of its 300 x 200 picture, not to its stored 10 and 20.
  g3DFromPic = false;
  frm3Dpic& f = forms::Default<frm3Dpic>();
  EXPECT_EQ(f.Caption(), "Eigenschappen van Afb3D7.bmp");
  EXPECT_EQ(g3DTheta, 250);
  EXPECT_EQ(g3DDisto, 1200);
  EXPECT_EQ(g3DHmoy, 700);
  EXPECT_EQ(g3DPicWidth, pic->PicWidth());
  EXPECT_EQ(g3DOfx, vb::CInt(pic->PicWidth() / 2.0));
  EXPECT_EQ(g3DOfy, vb::CInt(pic->PicHeight() / 2.0));
  EXPECT_EQ(f.HScroll2.Value(), 250);
}

TEST_F(View3DWindows, StartUpWiresTheCursorTheDialogsAndTheNewNetworkView) {
  // An empty set of picture-property seams is installed, so the checks below see only what
  // WireView3D fills in. The guard puts the previous set back when the test ends.
  ksv::SeamGuard pro(SetPicPropertiesSeams, PicPropertiesSeams{});
  int previous = 0;
  NetworkSeams n = CurrentNetworkSeams();
  n.newNetworkDefaults = [&] { ++previous; };
  ksv::SeamGuard network(SetNetworkSeams, n);
  WireView3D();
  EXPECT_TRUE(CurrentPicPropertiesSeams().show3DView);
  EXPECT_TRUE(CurrentPicPropertiesSeams().drawStereoView);
  ASSERT_TRUE(CurrentPictureFormsSeams().placeStereoCursor);
  ASSERT_TRUE(CurrentPictureFormsSeams().restore3D);
  EXPECT_TRUE(CurrentPictureFormsSeams().activeChild);  // the others stay
  frmPic* map = OpenPicWindow("", 1, false);
  ASSERT_NE(map, nullptr);
  float x = 0, y = 0;
  // restore3D refuses a window that is not a 3-D picture.
  EXPECT_FALSE(CurrentPictureFormsSeams().restore3D(*map, 5, 52, 0, x, y));
  g3DTheta = 123;
  // The new-network hook keeps calling the callback that was installed before wiring (previous
  // goes from 0 to 1) and also resets the angle to its default of 10.
  CurrentNetworkSeams().newNetworkDefaults();
  EXPECT_EQ(previous, 1);
  EXPECT_EQ(g3DTheta, 10);
}

}  // namespace
