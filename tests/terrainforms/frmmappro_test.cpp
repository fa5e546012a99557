// The map properties dialog: its preview and ranges, what Annuleren and the
// SRTM folder warning leave untouched, the history's pre-filling, and real
// builds from the Great Basin SRTM tiles drawn into a picture window.
#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/memory.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "temp_dir.h"
#include "terrain/forms/frmMapPro.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/maphistory.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

// Numbers as the dialog writes them, with "." whatever the user's separator.
std::string Dotted(std::string s) {
  // Under a locale whose decimal separator is a comma, the dialog's "100,00" becomes "100.00", so
  // one expected string serves every locale; a string without commas comes back unchanged.
  std::replace(s.begin(), s.end(), ',', '.');
  return s;
}

// Each test starts from a 40 x 30 grid centred on 5 E, 52 N, with all five data sources off, no
// units, an empty map history, and seams that record message boxes and SRTM preference requests
// instead of showing them.
class MapPro : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    // Builds write their settings to this ksv.ini, so GetSettingValue can read them back; TearDown
    // clears the path again.
    gSettingsPath = dir_.file("ksv.ini");
    gTempFolder = dir_.path() + "/";
    // The seam guards are held in optional members so they can be installed here and still last as
    // long as the fixture.
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    PictureFormsSeams ps;
    ps.showPngOptions = [] {};
    pictureForms_.emplace(SetPictureFormsSeams, ps);
    MapBuildSeams bs;
    // Counts the calls only, so a test can see that the warning's Cancel led to the preferences
    // without a window opening.
    bs.showSrtmPreferences = [this] { ++preferencesShown_; };
    build_.emplace(SetMapBuildSeams, bs);
    UiSeams ui;
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages_.push_back(text);
      // Every text is kept in messages_. Only a box whose button bits (style & 7) are vbOKCancel
      // gets answer_, which starts as vbOK; any other style is answered vbOK.
      return (style & 7) == vbOKCancel ? answer_ : vbOK;
    };
    ui_.emplace(SetUiSeams, ui);
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gMapFile.clear();
    gMap = MapRecord{};
    gMap.lon = 5;
    gMap.lat = 52;
    gMap.sizeKm = 30;
    gMap.con = 30;
    gMap.bri = 70;
    gMap.light = 335;
    gMap.Mapmode = 5;
    // Redim(40, 30) gives UBound1 39, which the tests compare with to see that a refused or
    // cancelled build left the grid alone.
    gElevGrid.Redim(40, 30);
    gNoDataElev = 0;
    gSrtmUse = 0;
    // The tests that want the SRTM folder warning set this to 1 and give a download folder.
    gSrtmInternet = 2;
    gSrtmLocalPath.clear();
    // With every source type 0 no source is chosen, so a test builds only after it picks
    // Combo1[0].
    gSourceTypes = {0, 0, 0, 0, 0};
    gSourcePaths = {"", "", "", "", ""};
    gIgnoreMissing = false;
    gUnits.data().clear();
    ResetMapHistory();
  }
  void TearDown() override {
    // The check runs before the dialog and picture windows are unloaded, so it judges what the
    // test left on screen.
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gSettingsPath.clear();
    gBusy = 0;
    if (forms::Form* f = forms::FindForm("frmMapPro")) f->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    gNoDataElev = 0;
    gUnits.data().clear();
    ResetMapHistory();
    // The tile cache filled by the builds is closed before the temporary folder of this test goes
    // away.
    gHgtCache.Close();
    ksvcalc::ResetCalcBinding();
  }
  // Returns the default instance, shown; after Unload the tests call it again to get the dialog
  // back.
  frmMapPro& Open() {
    frmMapPro& f = forms::Default<frmMapPro>();
    f.Show();
    return f;
  }
  // The four one-degree tiles around 39 N 114 W, linked into a folder.
  std::string Tiles() {
    const std::string tiles = dir_.file("srtm");
    // The folder is made only once per test, so a second call reuses the links already there.
    if (!fs::exists(tiles)) {
      fs::create_directories(tiles);
      // Symbolic links to the test data, so the large tiles are not copied for each test.
      for (const char* t : {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"})
        fs::create_symlink(std::string(KSV_TEST_DATA) + "/srtm3/" + t, tiles + "/" + t);
    }
    // The trailing "/" marks the path as a folder, as typed into Text7.
    return tiles + "/";
  }
  // Fills centre longitude, latitude, width and height in pixels, and size in km; the tests read
  // the derived fields only after all five are set.
  static void Propose(frmMapPro& f, const char* lon, const char* lat, const char* w, const char* h,
                      const char* km) {
    f.Text1.SetText(lon);
    f.Text2.SetText(lat);
    f.Text3.SetText(w);
    f.Text4.SetText(h);
    f.Text6.SetText(km);
  }
  // Nothing is saved unless KSV_SCREENSHOT_DIR is set.
  static void Screenshot(frmPic& w, const std::string& name) {
    const char* dir = std::getenv("KSV_SCREENSHOT_DIR");
    if (dir) w.Picture1.Image().save(QString::fromStdString(std::string(dir) + "/" + name));
  }

  TempDir dir_;
  int preferencesShown_ = 0;
  int answer_ = vbOK;
  std::vector<std::string> messages_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
  std::optional<ksv::SeamGuard<MapBuildSeams>> build_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
};

TEST_F(MapPro, LoadCopiesTheMapAndNamesANewMap) {
  gSourceTypes = {3, 0, 0, 0, 1};
  gSourcePaths = {"d:\\gtopo\\", "", "", "", "d:\\srtm\\"};
  gNoDataElev = -9999;
  frmMapPro& f = Open();
  EXPECT_EQ(gMapFile, "Nieuwe.map");
  const std::string caption = f.Caption();
  // "Nieuwe.map" is ten characters long, so the caption must end with the new map's name.
  EXPECT_EQ(caption.substr(caption.size() - 10), "Nieuwe.map");
  EXPECT_EQ(f.PixelWidth(), 40);
  EXPECT_EQ(f.PixelHeight(), 30);
  EXPECT_EQ(gMapEdit.lon, 5.0f);
  EXPECT_EQ(f.Combo1[0].ListIndex(), 3);
  EXPECT_EQ(f.Combo1[4].ListIndex(), 1);
  // Source 4 offers six choices, of which index 1 was restored from gSourceTypes.
  EXPECT_EQ(f.Combo1[4].ListCount(), 6);
  EXPECT_EQ(f.Text7[4].Text(), "d:\\srtm\\");
  EXPECT_EQ(f.Text8.Text(), "-9999");
  EXPECT_EQ(f.Combo2.ListCount(), 1);
}

TEST_F(MapPro, PreviewOfSizeAndResolution) {
  frmMapPro& f = Open();
  Propose(f, "10", "45", "400", "200", "50");
  // The 50 km covers the 200 rows, giving 250 m per pixel; 400 columns x 0.25 km makes the 100 km
  // shown here.
  EXPECT_EQ(Dotted(f.Text5.Text()), "100.00");
  const std::string preview = Dotted(f.Label10.Caption());
  EXPECT_NE(preview.find("250.0 m/pixel"), std::string::npos) << preview;
  // 250 m over an earth radius of 6367 km is 250 / 30.87 m per arcsecond, about 8.10 arcseconds.
  EXPECT_NE(preview.find("8.10 arcsecond"), std::string::npos) << preview;
  EXPECT_FALSE(f.Label14.Visible());
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    f.Window()->grab().save(QString::fromStdString(std::string(dir) + "/mappro_dialog.png"));
  EXPECT_TRUE(formcheck::LooksRight(f));
  EXPECT_EQ(f.Label11.Caption(), "Apparaat of pad");
  // The corners lie half the extent around the centre.
  EXPECT_NEAR(gMapEditCorners.lat1 - gMapEditCorners.lat3, 50 / 6367.0 / kDegToRad, 1e-4);
  EXPECT_LT(gMapEditCorners.lon1, 10.0f);
  EXPECT_GT(gMapEditCorners.lon2, 10.0f);
}

TEST_F(MapPro, OutOfRangeValuesAreClampedAndWarnedOf) {
  // 25000 km is cut to 19900 and marked red with the warning; a width of 2001 warns but keeps the
  // size; 0.1 km is raised to 0.5 and marked red without the warning.
  struct Case {
    const char* width;
    const char* km;
    float sizeKm;
    bool warning, red;
  } cases[] = {
      {"400", "25000", 19900, true, true},
      {"2001", "50", 50, true, false},
      {"400", "50", 50, false, false},
      {"400", "0.1", 0.5f, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.km);
    frmMapPro& f = Open();
    Propose(f, "10", "45", c.width, "200", c.km);
    EXPECT_EQ(gMapEdit.sizeKm, c.sizeKm);
    EXPECT_EQ(f.Label14.Visible(), c.warning);
    EXPECT_EQ(f.Text6.ForeColor() == forms::vbRed, c.red);
    // Each case unloads the dialog and processes events before the next case opens it again.
    f.Unload();
    forms::DoEvents();
  }
}

TEST_F(MapPro, StationPickerTakesAUnitAndItsHeadChangesNothing) {
  gUnits.data().resize(2);
  // Names are padded to 20 characters; the list shows them trimmed, as "Bravo".
  gUnits(1).name = "Alpha               ";
  gUnits(2).name = "Bravo               ";
  gUnits(2).lon = -114.3f;
  gUnits(2).lat = 39.1f;
  frmMapPro& f = Open();
  // Three entries: the head at index 0 and one per unit, so units are at their own 1-based number.
  ASSERT_EQ(f.Combo2.ListCount(), 3);
  EXPECT_EQ(f.Combo2.List(2), "Bravo");
  f.Combo2.SetListIndex(0);
  f.Combo2_Click();
  EXPECT_EQ(gMapEdit.lon, 5.0f);
  f.Combo2.SetListIndex(2);
  f.Combo2_Click();
  EXPECT_EQ(gMapEdit.lon, -114.3f);
  EXPECT_EQ(gMapEdit.lat, 39.1f);
  EXPECT_EQ(Dotted(f.Text2.Text()), "39.1");
}

TEST_F(MapPro, CancelKeepsTheNoDataElevationAndTheMap) {
  gNoDataElev = -9999;
  frmMapPro& f = Open();
  f.Text8.SetText("-32");
  Propose(f, "7", "50", "100", "100", "20");
  f.Combo1[0].SetListIndex(1);
  // Command6 is Annuleren: the no-data value, the proposal and the source choice typed above all
  // stay out of the globals.
  f.Command6.Click();
  forms::DoEvents();
  EXPECT_EQ(gNoDataElev, -9999);
  EXPECT_EQ(gMap.lon, 5.0f);
  EXPECT_EQ(gElevGrid.UBound1(), 39);
  EXPECT_EQ(gSourceTypes[0], 0);
  EXPECT_EQ(forms::FindForm("frmMapPro"), nullptr);
}

TEST_F(MapPro, NoSourceNoBuild) {
  frmMapPro& f = Open();
  Propose(f, "7", "50", "100", "100", "20");
  f.Command5.Click();
  EXPECT_TRUE(f.Visible());
  EXPECT_EQ(gMap.lon, 5.0f);
  EXPECT_TRUE(PictureWindows().empty());
}

TEST_F(MapPro, CancelAtTheSrtmFolderWarningLeavesTheMapInMemory) {
  gSrtmInternet = 1;
  gSrtmLocalPath = "d:\\Download";
  gElevGrid(3, 4) = 77;
  const MapRecord before = gMap;
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "100", "100", "20");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText("D:\\Srtm\\");
  answer_ = vbCancel;
  f.Command5.Click();
  forms::DoEvents();
  ASSERT_EQ(messages_.size(), 1u);
  // The message holds the typed folder, "<>", and the download folder with a backslash added after
  // "d:\Download".
  EXPECT_NE(messages_[0].find("D:\\Srtm\\\r\n<>\r\nd:\\Download\\"), std::string::npos) << messages_[0];
  EXPECT_EQ(preferencesShown_, 1);
  EXPECT_EQ(gMap.lon, before.lon);
  EXPECT_EQ(gMap.sizeKm, before.sizeKm);
  EXPECT_EQ(gElevGrid.UBound1(), 39);
  EXPECT_EQ(gElevGrid(3, 4), 77);
  EXPECT_EQ(gSourcePaths[0], "D:\\Srtm\\");  // the choice is kept for next time, as spelled
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(PictureWindows().empty());
  EXPECT_EQ(forms::FindForm("frmMapPro"), nullptr);
}

TEST_F(MapPro, GreatBasinIsBuiltDrawnAndRemembered) {
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "400", "400", "60");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Text8.SetText("-500");
  // No source is chosen again for the second build below: the reopened dialog takes over
  // gSourceTypes and gSourcePaths kept by this one.
  f.Command5.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmMapPro"), nullptr);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gNoDataElev, -500);
  EXPECT_EQ(GetSettingValue("mapNoData", ""), "-500");
  EXPECT_EQ(GetSettingValue("DATASOURCE0", ""), "1");
  EXPECT_EQ(gMap.lat, 39.0f);
  // 400 rows and columns give UBound1 399.
  EXPECT_EQ(gElevGrid.UBound1(), 399);
  EXPECT_LT(gMap.hmin + 1000, gMap.hmax);  // Snake Valley to Wheeler Peak
  EXPECT_GT(gMap.hmin, 1000);  // the tiles' voids are filled, none reads -500
  // The status line says how many nodes were filled voids.
  const std::string filledText = "Gaten in de hoogtegegevens opgevuld: ";
  // rfind with position 0 returns 0 only when the status line starts with the text; std::stoll
  // then reads the count that follows it.
  ASSERT_EQ(gStatusText.rfind(filledText, 0), 0u) << gStatusText;
  EXPECT_GT(std::stoll(gStatusText.substr(filledText.size())), 0) << gStatusText;
  // The map's lower bound is set to the lowest height found.
  EXPECT_EQ(gMap.minx, gMap.hmin);
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic& w = *PictureWindows()[0];
  EXPECT_EQ(w.PicWidth(), 400);
  EXPECT_EQ(w.Caption(), "..\\Nieuwe.bmp");  // the name as given, never folded
  Screenshot(w, "mappro_greatbasin.png");
  ASSERT_EQ(gMapHistory.size(), 1u);
  EXPECT_EQ(gMapHistoryPos, 1);
  EXPECT_EQ(gMapHistory[0].cols, 400);
  EXPECT_EQ(gMapHistory[0].fileName, "Nieuwe.map");
  // A second build draws into the same window and adds a history entry.
  frmMapPro& g = Open();
  // No source fields are set: the dialog is expected to carry over the SRTM folder of the first
  // build.
  Propose(g, "-114.6", "38.9", "300", "200", "30");
  g.Command5.Click();
  forms::DoEvents();
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(gMapHistory.size(), 2u);
  EXPECT_EQ(gMapHistoryPos, 2);
  Screenshot(*PictureWindows()[0], "mappro_greatbasin_second.png");
}

// Land cover on, and not one land-cover tile of the map anywhere: the map is
// built, and the status line says at the end that it has no land cover.
TEST_F(MapPro, ABuildWithoutLandCoverTilesSaysSo) {
  // The land-cover globals are saved and put back before any check, so a failing check cannot
  // leave them changed for later tests.
  const bool useBefore = gUseLandCover;
  const std::string fileBefore = gLandCoverFile;
  const int16_t internetBefore = gLcvInternet;
  fs::create_directories(dir_.file("no-tiles"));
  gUseLandCover = true;
  gLandCoverFile = dir_.file("no-tiles") + "/";
  gLcvInternet = 2;
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "100", "100", "20");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Command5.Click();
  forms::DoEvents();
  const std::string status = gStatusText;
  gUseLandCover = useBefore;
  gLandCoverFile = fileBefore;
  gLcvInternet = internetBefore;
  // Shrinks the land-cover grid the build filled.
  gLandCover.Redim(1, 1);
  EXPECT_EQ(gElevGrid.UBound1(), 99);
  EXPECT_GT(gMap.hmin, 1000);  // the elevations are there
  EXPECT_EQ(status.rfind("Geen stoffering: ", 0), 0u) << status;
}

TEST_F(MapPro, UnitGroundsFollowOnlyCoveredGround) {
  // The map reaches north of the tiles: its northern rows stay no-data.
  gUnits.data().resize(3);
  // An 80 km map centred on 40 N reaches about 0.36 degrees north, past the tiles' edge at 40 N,
  // so 40.2 N lies on no-data.
  gUnits(1).lon = -114.25f;  // covered, stored at 0 m
  gUnits(1).lat = 39.9f;
  gUnits(2).lon = -114.25f;  // uncovered, stored at 0 m
  gUnits(2).lat = 40.2f;
  gUnits(3).lon = -114.25f;  // covered but locked
  gUnits(3).lat = 39.8f;
  gUnits(3).locked = 255;
  gUnits(3).elev = 12;
  frmMapPro& f = Open();
  Propose(f, "-114.25", "40", "200", "200", "80");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Text8.SetText("-9999");
  f.Check2.SetValue(1);
  f.Check1.SetValue(1);
  f.Command5.Click();
  forms::DoEvents();
  // Bit 1 of adjust is set by this build with both boxes ticked.
  EXPECT_EQ(gMap.adjust & 1, 1);
  EXPECT_GT(gUnits(1).elev, 1000);
  EXPECT_EQ(gUnits(2).elev, 0);
  EXPECT_EQ(gUnits(3).elev, 12);
  // With -9999 as no-data, a minimum above 1000 m shows that the uncovered northern rows were left
  // out.
  EXPECT_EQ(gMap.hmin > 1000, true);  // the no-data cells stay out of the statistics
  ASSERT_EQ(PictureWindows().size(), 1u);
  Screenshot(*PictureWindows()[0], "mappro_partly_covered.png");
}

// A machine with room for blocks of at most `limit` bytes.
ksv::MemorySeams MemoryOf(size_t limit) {
  // Any single block of at most limit bytes may be allocated; a larger one is refused.
  ksv::MemorySeams m;
  m.mayAllocate = [limit](size_t bytes) { return bytes <= limit; };
  return m;
}

TEST_F(MapPro, AGridTheMemoryCannotHoldIsRefusedAndTheMapStays) {
  gElevGrid(3, 4) = 77;
  gMapUnsaved = 0;
  const MapRecord before = gMap;
  // 100 MiB is 104 857 600 bytes; 12000 x 9000 two-byte heights need 216 000 000, so the grid is
  // refused.
  ksv::SeamGuard memory(ksv::SetMemorySeams, MemoryOf(100u << 20));
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "12000", "9000", "60");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Command5.Click();
  forms::DoEvents();
  // The message is the only one shown, and the map, the unsaved flag and the DATASOURCE0 setting
  // all stay as they were.
  EXPECT_EQ(messages_, std::vector<std::string>{"Onvoldoende geheugen voor een kaart van 12000 x 9000"});
  EXPECT_EQ(gMap.lon, before.lon);
  EXPECT_EQ(gMap.sizeKm, before.sizeKm);
  EXPECT_EQ(gElevGrid.UBound1(), 39);
  EXPECT_EQ(gElevGrid(3, 4), 77);
  EXPECT_EQ(gMapUnsaved, 0);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(GetSettingValue("DATASOURCE0", ""), "");
  EXPECT_TRUE(PictureWindows().empty());
  // The dialog stays with the choices, for a size that fits.
  ASSERT_EQ(forms::FindForm("frmMapPro"), &f);
  EXPECT_TRUE(f.Visible());
  // The dialog keeps the refused width, so the user can correct the proposal in place.
  EXPECT_EQ(f.PixelWidth(), 12000);
  Propose(f, "-114.25", "39", "300", "200", "30");
  f.Command5.Click();
  forms::DoEvents();
  EXPECT_EQ(gElevGrid.UBound1(), 299);
  EXPECT_EQ(gMap.lat, 39.0f);
  EXPECT_EQ(PictureWindows().size(), 1u);
}

TEST_F(MapPro, APictureTheMemoryCannotHoldIsSaidAndLeavesNoEmptyWindow) {
  // Room for the grid of 400 x 300 elevations (240 000 bytes) but not for
  // its picture (480 000 bytes).
  ksv::SeamGuard memory(ksv::SetMemorySeams, MemoryOf(300000));
  // 400 x 300 heights at two bytes fit under 300 000; the picture at four bytes per pixel does
  // not.
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "400", "300", "40");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Command5.Click();
  forms::DoEvents();
  // The same text goes to the message box and to the status line.
  EXPECT_EQ(messages_, std::vector<std::string>{"Onvoldoende geheugen voor een afbeelding van 400 x 300"});
  EXPECT_EQ(gStatusText, messages_[0]);
  EXPECT_TRUE(PictureWindows().empty());
  EXPECT_EQ(gPic, nullptr);
  // The map itself was built and is remembered.
  EXPECT_EQ(gElevGrid.UBound1(), 399);
  EXPECT_GT(gMap.hmin, 1000);
  EXPECT_EQ(gMapHistory.size(), 1u);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(MapPro, OptionsWithoutTheirWindowsAreDisabledAndUnticked) {
  gMap.adjust = 1 + 2 + 4;
  struct Case {
    bool merge, grey;
  } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
  // Check3 goes with mergePictures and Check4 with greyScalePicture: each is enabled only when its
  // seam is set, and left unticked otherwise even though adjust sets the bits 1, 2 and 4.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.merge << c.grey);
    // Starts from the installed seams, so showSrtmPreferences set in SetUp still counts.
    MapBuildSeams bs = CurrentMapBuildSeams();
    if (c.merge) bs.mergePictures = [] {};
    if (c.grey) bs.greyScalePicture = [] {};
    ksv::SeamGuard guard(SetMapBuildSeams, bs);
    frmMapPro& f = Open();
    EXPECT_EQ(f.Check3.Enabled(), c.merge);
    EXPECT_EQ(f.Check3.Ticked(), c.merge);
    EXPECT_EQ(f.Check4.Enabled(), c.grey);
    EXPECT_EQ(f.Check4.Ticked(), c.grey);
    EXPECT_TRUE(formcheck::LooksRight(f));
    f.Unload();
    forms::DoEvents();
  }
}

TEST_F(MapPro, AChosenFolderKeepsItsSpellingAndTheWarningNamesIt) {
  // The folder browser gives a folder without a trailing separator, spelled
  // as the file system spells it.
  const std::string chosen = dir_.path() + "/Kaarten/Andorra";
  fs::create_directories(chosen);
  std::vector<commondlg::Request> asked;
  commondlg::DialogSeams d;
  // The browser answers the chosen folder without a trailing separator and notes each request.
  d.answer = [&](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
    asked.push_back(r);
    commondlg::Answer a;
    a.path = chosen;
    return a;
  };
  ksv::SeamGuard dialogs(commondlg::SetDialogSeams, d);
  gSrtmInternet = 1;
  gSrtmLocalPath = dir_.path() + "/SRTM";
  answer_ = vbCancel;
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "100", "100", "20");
  f.Combo1[0].SetListIndex(1);
  // Command7_Click(0) opens the folder browser for source 0 once and puts its answer into Text7[0]
  // unchanged.
  f.Command7_Click(0);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(f.Text7[0].Text(), chosen);
  f.Command5.Click();
  forms::DoEvents();
  // The folder is stored as chosen, without a separator, both in gSourcePaths and in the DRV0
  // setting.
  EXPECT_EQ(gSourcePaths[0], chosen);
  EXPECT_EQ(GetSettingValue("DRV0", ""), chosen);
  ASSERT_EQ(messages_.size(), 1u);
  // The folder chosen, not its parent ".../Kaarten/", and the download
  // folder itself, not the folder above it.
  EXPECT_NE(messages_[0].find("\r\n" + chosen + "/\r\n<>\r\n" + dir_.path() + "/SRTM/"), std::string::npos)
      << messages_[0];
}

TEST_F(MapPro, WithoutThePreferencesTheSrtmFolderWarningOffersOkAlone) {
  MapBuildSeams bs = CurrentMapBuildSeams();
  // Without the preferences seam the warning has nothing to offer behind Cancel.
  bs.showSrtmPreferences = nullptr;
  ksv::SeamGuard guard(SetMapBuildSeams, bs);
  std::vector<int> styles;
  UiSeams ui = CurrentUiSeams();
  // Every box is answered vbOK, with its style noted.
  ui.msgBox = [&](const std::string& text, int style, const std::string&) {
    messages_.push_back(text);
    styles.push_back(style);
    return vbOK;
  };
  ksv::SeamGuard answers(SetUiSeams, ui);
  gSrtmInternet = 1;
  gSrtmLocalPath = "d:\\download\\n39w114.hgt.zip";
  frmMapPro& f = Open();
  Propose(f, "-114.25", "39", "100", "100", "20");
  f.Combo1[0].SetListIndex(1);
  f.Text7[0].SetText(Tiles());
  f.Command5.Click();
  forms::DoEvents();
  ASSERT_FALSE(styles.empty());
  // The first box is the folder warning with a single OK button; it differs from the tile folder
  // because the download path here names a file.
  EXPECT_EQ(styles[0], vbOKOnly | vbExclamation);
  EXPECT_EQ(preferencesShown_, 0);
  EXPECT_EQ(gElevGrid.UBound1(), 99);  // OK builds the map
}

TEST_F(MapPro, HistoryEntryFillsTheDialog) {
  MapHistoryEntry e;
  e.lon = -114.5f;
  e.lat = 38.5f;
  e.sizeKm = 25;
  e.cols = 300;
  e.rows = 250;
  e.fileName = "alps.map";
  // The caption is made from the history number and the file name, and the dialog is filled from
  // the entry rather than from gMap.
  ShowMapPropertiesFor(MapHistoryCaption(1, e.fileName), e);
  frmMapPro* f = static_cast<frmMapPro*>(forms::FindForm("frmMapPro"));
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(f->Visible());
  // The history caption is followed by " Eigenschappen", and the file name is shown with the "..\"
  // before it.
  EXPECT_EQ(f->Caption(), "Kaart#1 ..\\alps.map Eigenschappen");
  EXPECT_EQ(gMapEdit.lon, -114.5f);
  EXPECT_EQ(gMapEdit.lat, 38.5f);
  EXPECT_EQ(gMapEdit.sizeKm, 25.0f);
  EXPECT_EQ(f->PixelWidth(), 300);
  EXPECT_EQ(f->PixelHeight(), 250);
}

}  // namespace
