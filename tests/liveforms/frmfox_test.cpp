// The direction-finding window "Vossenjacht" driven offscreen: what it opens
// with, the rows kept between openings, "Teken" on a picture, the keep offer
// only for what this opening drew, and wedges on a map of the Peak District
// built from the GTOPO30 cut-out of the test data.
#include "live/forms/frmFox.h"

#include <QImage>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/constants.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "live/foxhunt.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/target.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/palette.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"

namespace {

using forms::RGB;

// Installs recording seams so a test can see what frmFox did without real dialogs: keep questions,
// message boxes, units drawn and overlay clears. It also sets up a three-unit network and clears
// the fox rows before and after each test, because the rows outlive a window's closing.
class FoxWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.emplace(dir_);
    gDegText = "°";
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gCharset = 0;
    PictureFormsSeams ps;
    // Records the caption of each keep offer and answers with choice 0 at once, so no dialog waits
    // for a user.
    ps.askKeep = [this](const std::string& caption) {
      keepQuestions.push_back(caption);
      gKeepChoice = 0;
    };
    pictures_.emplace(ps);
    UiSeams ui;
    // Every message box is recorded and answered with 1.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages.push_back(text);
      return 1;
    };
    ui_.emplace(SetUiSeams, ui);
    live::LiveSeams ls;
    // Records each call as unit * 10 + mode (unit 2 in mode 2 gives 22) and still calls DrawUnits,
    // so the units do land on the picture.
    ls.drawUnits = [this](int unit, int mode) {
      unitsDrawn.push_back(unit * 10 + mode);
      DrawUnits(static_cast<int16_t>(unit), static_cast<int16_t>(mode));
    };
    live_.emplace(live::SetLiveSeams, ls);
    // Starts from the current network seams and overrides only clearMapOverlays, so the other
    // network hooks keep working.
    NetworkSeams net = CurrentNetworkSeams();
    net.clearMapOverlays = [this] { ++overlaysCleared; };
    network_.emplace(SetNetworkSeams, net);
    InitNetwork(1, 3, 1);
    // FixedText pads each name to kUnitNameLen; the window's combo boxes are checked against these
    // stored names.
    for (int16_t u = 1; u <= 3; ++u) gUnits(u).name = FixedText("Post " + std::to_string(u), kUnitNameLen);
    // The rows are kept between openings, so they are cleared here or one test's rows would show
    // in the next.
    live::ResetFoxRows();
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
  }
  // Looks are checked while the windows are still shown. gBusy is cleared after frmFox unloads
  // because closing it after a drawing leaves gBusy at 1.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    if (forms::Form* f = forms::FindForm("frmFox")) f->Unload();
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    live::ResetFoxRows();
    // Guards are dropped in reverse order of creation, files_ last, so each earlier seam set is
    // restored after the ones stacked on it.
    network_.reset();
    live_.reset();
    ui_.reset();
    pictures_.reset();
    files_.reset();
  }
  // Uses the default instance and sets the target before Show. DoEvents lets the pending events
  // run before the test reads any control.
  frmFox& Open(picture::PictureTarget* target) {
    frmFox& f = forms::Default<frmFox>();
    f.SetTarget(target);
    f.Show();
    forms::DoEvents();
    return f;
  }
  // Closes through Command2, the window's own button, so whatever the window does on closing (the
  // keep offer) takes place.
  static void Close(frmFox& f) {
    f.Command2_Click();
    forms::DoEvents();
  }
  // Writes nothing unless KSV_SCREENSHOT_DIR is set.
  static void Screenshot(const QImage& image, const std::string& name) {
    if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
      image.save(QString::fromStdString(std::string(dir) + "/" + name));
  }

  // Declared before files_, so the folder exists when files_ is created in SetUp and is removed
  // only after every guard is gone.
  TempDir dir_;
  std::vector<std::string> keepQuestions, messages;
  std::vector<int> unitsDrawn;
  int overlaysCleared = 0;

 private:
  // Optional so SetUp can build them in order and TearDown can drop them in a chosen order.
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
  std::optional<ksv::SeamGuard<NetworkSeams>> network_;
};

// A north-up picture of 201 x 201 pixels over one degree at the equator.
picture::PicGeo Degree() { return {1, {0, 1, 1, 0}, {1, 1, 0, 0}}; }

TEST_F(FoxWindow, FirstOpeningShowsEmptyRows) {
  frmFox& f = Open(nullptr);
  EXPECT_EQ(f.Caption(), "Vossenjacht");
  EXPECT_EQ(f.Label1.Caption(), "Van:");
  EXPECT_EQ(f.Label2.Caption(), "Azimuth (°)");
  EXPECT_EQ(f.Label4.Caption(), "Breedte (°)");
  EXPECT_EQ(f.Label3.Caption(), "Max. afstand (Km)");
  // Each row lists "Geen" and the three units (four entries) and starts at azimuth 0, width 5 and
  // 100 km, unticked, in its row colour.
  for (int i = 1; i <= live::kFoxRows; ++i) {
    ASSERT_EQ(f.Combo1[i].ListCount(), 4) << i;
    EXPECT_EQ(f.Combo1[i].List(0), "Geen");
    EXPECT_EQ(f.Combo1[i].List(2), gUnits(2).name);  // as stored, 20 characters
    EXPECT_EQ(f.Combo1[i].ListIndex(), 0);
    EXPECT_EQ(f.Text1[i].Text(), "0");
    EXPECT_EQ(f.Text2[i].Text(), "5");
    EXPECT_EQ(f.Text3[i].Text(), "100");
    EXPECT_FALSE(f.Check1[i].Ticked());
    EXPECT_EQ(f.Text1[i].BackColor(), live::FoxRowColour(i));
    EXPECT_EQ(f.Check1[i].BackColor(), live::FoxRowColour(i));
  }
  EXPECT_TRUE(formcheck::LooksRight(f));
  Screenshot(f.Window()->grab().toImage(), "fox_window.png");
  Close(f);
  // Nothing was drawn in this opening, so gBusy stays 0 and no keep is offered.
  EXPECT_EQ(gBusy, 0);  // nothing drawn: nothing to keep
}

TEST_F(FoxWindow, ChoosingAUnitTicksTheRowAndGeenLeavesTheTick) {
  frmFox& f = Open(nullptr);
  f.Combo1[2].SetListIndex(3);
  EXPECT_TRUE(f.Check1[2].Ticked());
  f.Combo1[2].SetListIndex(0);
  // Choosing "Geen" after a unit leaves the tick as it was.
  EXPECT_TRUE(f.Check1[2].Ticked());
  // Values outside their ranges turn red; the width box from 0.01.
  f.Text2[1].SetText("0");
  // 0 lies below the 0.01 minimum, so the text turns red; 150 is in range and goes back to black
  // (0).
  EXPECT_EQ(f.Text2[1].ForeColor(), RGB(255, 0, 0));
  f.Text2[1].SetText("150");
  EXPECT_EQ(f.Text2[1].ForeColor(), 0);
  f.Text1[1].SetText("361");
  EXPECT_EQ(f.Text1[1].ForeColor(), RGB(255, 0, 0));
  f.Text3[1].SetText("20001");
  EXPECT_EQ(f.Text3[1].ForeColor(), RGB(255, 0, 0));
}

TEST_F(FoxWindow, DrawingIsOfferedOnlyAfterTheOpeningThatDrewIt) {
  // The units sit in the middle of the picture (0.5, 0.5), so their wedges fall inside it.
  picture::MemoryPicture pic(201, 201, Degree());
  for (int16_t u = 1; u <= 3; ++u) {
    gUnits(u).lon = 0.5f;
    gUnits(u).lat = 0.5f;
  }
  frmFox& f = Open(&pic);
  f.Combo1[1].SetListIndex(2);
  f.Text1[1].SetText("45");
  f.Text2[1].SetText("12");
  f.Text3[1].SetText("50");
  // Row 3 gets unit 3 and is then unticked: it is stored but not drawn.
  f.Combo1[3].SetListIndex(3);
  f.Check1[3].SetTicked(false);
  f.Command1_Click();
  EXPECT_EQ(overlaysCleared, 1);
  // Only row 1 draws, for unit 2 in mode 2, giving 2 * 10 + 2 = 22.
  EXPECT_EQ(unitsDrawn, (std::vector<int>{22}));
  EXPECT_GT(CountColour(pic.Image(), RGB(255, 255, 192)), 100);  // the tint on white
  EXPECT_EQ(live::gFoxUnit[1], 2);
  // An unticked row stores its unit plus kFoxInactive, here 3 + kFoxInactive.
  EXPECT_EQ(live::gFoxUnit[3], 3 + live::kFoxInactive);
  Close(f);
  EXPECT_EQ(gBusy, 1);  // the main window offers the drawing

  // The next opening shows the rows again; closed without drawing, there is
  // nothing of its own to offer.
  gBusy = 0;
  // The rows come back as stored; row 2 was never touched and keeps its defaults.
  frmFox& again = Open(&pic);
  EXPECT_EQ(again.Combo1[1].ListIndex(), 2);
  EXPECT_TRUE(again.Check1[1].Ticked());
  EXPECT_EQ(again.Text1[1].Text(), "45");
  EXPECT_EQ(again.Text2[1].Text(), "12");
  EXPECT_EQ(again.Combo1[3].ListIndex(), 3);
  EXPECT_FALSE(again.Check1[3].Ticked());
  EXPECT_EQ(again.Combo1[2].ListIndex(), 0);
  EXPECT_EQ(again.Text3[2].Text(), "100");
  // Escape closes the window, and gBusy stays 0 because this opening drew nothing.
  int key = forms::vbKeyEscape;
  again.Form_KeyDown(key, 0);
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmFox"), nullptr);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(FoxWindow, TekenDoesNothingWhileAnotherTaskRuns) {
  picture::MemoryPicture pic(201, 201, Degree());
  frmFox& f = Open(&pic);
  f.Combo1[1].SetListIndex(1);
  // A nonzero gBusy marks another running task: Teken clears no overlays, stores no row and leaves
  // gBusy at 5.
  gBusy = 5;
  f.Command1_Click();
  EXPECT_EQ(overlaysCleared, 0);
  EXPECT_EQ(live::gFoxUnit[1], 0);
  EXPECT_EQ(gBusy, 5);
  gBusy = 0;
}

// The real GTOPO30 cut-out (big-endian) as a little-endian BIL raster with
// its header, in folder.
void WriteGtopoAsBil(const std::string& folder) {
  std::ifstream in(std::string(KSV_TEST_DATA) + "/gtopo30/W002N52.DEM", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 240 x 240 samples of 2 bytes each make 115200 bytes. The ASSERT returns from this void helper
  // on a short read.
  ASSERT_EQ(bytes.size(), 240u * 240u * 2u);
  // Swaps each byte pair to turn big-endian samples into little-endian ones; i + 1 < size keeps an
  // odd last byte untouched.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) std::swap(bytes[i], bytes[i + 1]);
  std::filesystem::create_directories(folder);
  std::ofstream(folder + "/w002n52.bil", std::ios::binary) << bytes;
  // A cell is 1/120 degree, so 240 cells span 2 degrees. The centres of the lower-left cell lie
  // half a cell (0.0041667) in from -2 and from 52, so the raster covers -2..0 in longitude and
  // 52..54 in latitude.
  std::ofstream(folder + "/w002n52.hdr")
      << "NROWS 240\nNCOLS 240\nCELLSIZE 0.00833333333333\nXLLCENTER -1.99583333333333\n"
         "YLLCENTER 52.0041666666667\n";
}

// Three posts around the Peak District take bearings on a transmitter near
// Castleton; their wedges cross over it on a shaded map.
TEST_F(FoxWindow, WedgesOnAPeakDistrictMapFromGtopo30) {
  const std::string bil = dir_.path() + "/bil";
  WriteGtopoAsBil(bil);
  // The first source slot takes the BIL folder and the other four stay empty.
  gSourceTypes = {5, 0, 0, 0, 0};
  gSourcePaths = {bil, "", "", "", ""};
  gIgnoreMissing = false;
  gNoDataElev = 0;
  // Starts from a fresh MapRecord, so no field is left over from an earlier test.
  gMap = MapRecord{};
  gMap.lon = -1.68f;
  gMap.lat = 53.33f;
  gMap.sizeKm = 40;
  gMap.con = 30;
  gMap.bri = 70;
  gMap.light = 335;
  // The grid is sized to the 500 x 500 that BuildMapFromSources is asked for.
  gElevGrid.Redim(500, 500);
  ComputeMapCorners(gMap);
  ASSERT_TRUE(BuildMapFromSources(500, 500, false).ok);
  gBusy = 0;
  ComputeMapStatistics();
  // The palette's range is set to the map's own lowest and highest elevation.
  gMap.minx = gMap.hmin;
  gMap.maxx = gMap.hmax;
  gElevColors = render::DefaultElevationColors();
  // Points at a file in dir_ that is never written.
  gColorFile = dir_.path() + "/none.dat";
  render::BuildElevationPalette();
  gMap.Mapmode = 5;
  // Drawing the map creates the picture window in gPic. The building flag and gBusy are cleared
  // afterwards so Teken will run.
  ASSERT_TRUE(DrawMapPicture(nullptr).error.empty());
  gPicBuilding = false;
  gBusy = 0;
  ASSERT_NE(gPic, nullptr);
  frmPic& w = *gPic;
  EXPECT_GT(gMap.hmax, 500);  // Kinder Scout's plateau

  const struct {
    const char* name;
    float lon, lat;
    const char* bearing;
  } posts[] = {{"Sheffield", -1.47f, 53.38f, "258"}, {"Buxton", -1.91f, 53.26f, "44"}, {"Kinder", -1.87f, 53.38f, "123"}};
  for (int16_t u = 1; u <= 3; ++u) {
    UnitRecord& r = gUnits(u);
    r.lon = posts[u - 1].lon;
    r.lat = posts[u - 1].lat;
    r.name = FixedText(posts[u - 1].name, kUnitNameLen);
    r.foreColor = RGB(0, 0, 0);
    r.backColor = RGB(255, 255, 200);
  }
  const QImage before = w.Picture1.Image();
  frmFox& f = Open(&w);
  // Row i takes unit i, its bearing, a width of 8 and a 30 km reach.
  for (int i = 1; i <= 3; ++i) {
    f.Combo1[i].SetListIndex(i);
    f.Text1[i].SetText(posts[i - 1].bearing);
    f.Text2[i].SetText("8");
    f.Text3[i].SetText("30");
  }
  f.Command1_Click();
  // All three rows draw, each unit in mode 2: 12, 22 and 32.
  EXPECT_EQ(unitsDrawn, (std::vector<int>{12, 22, 32}));
  const QImage after = w.Picture1.Image();
  // The map still shows under the wedges: many pixels changed, and the
  // changes are the map ANDed with a row colour (or the white and black sides
  // and the inverted far ends).
  int changed = 0;
  for (int y = 0; y < after.height(); ++y)
    for (int x = 0; x < after.width(); ++x) changed += before.pixel(x, y) != after.pixel(x, y);
  EXPECT_GT(changed, 2000);
  // Over the transmitter all three wedges overlap: each row colour ANDed in.
  float x = 0, y = 0;
  // Fails if the transmitter's point lies outside the picture.
  ASSERT_TRUE(w.LonLatToXY(-1.775f, 53.343f, x, y));
  const QRgb under = before.pixel(static_cast<int>(x), static_cast<int>(y));
  // Where all three wedges overlap, the pixel is the map's pixel ANDed with all three row colours.
  // Both sides are rebuilt through RGB so they compare in the same int32_t layout as FoxRowColour.
  const int32_t tints = live::FoxRowColour(1) & live::FoxRowColour(2) & live::FoxRowColour(3);
  const int32_t want = RGB(qRed(under), qGreen(under), qBlue(under)) & tints;
  const QRgb got = after.pixel(static_cast<int>(x), static_cast<int>(y));
  EXPECT_EQ(RGB(qRed(got), qGreen(got), qBlue(got)), want);
  Screenshot(after, "fox_wedges_peak_district.png");
  Screenshot(f.Window()->grab().toImage(), "fox_window_rows.png");
  Close(f);
  // This opening drew wedges, so closing it leaves gBusy at 1 for the keep offer. It is cleared
  // here for TearDown.
  EXPECT_EQ(gBusy, 1);
  gBusy = 0;
}

}  // namespace
