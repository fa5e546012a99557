// Presses on the units of a picture window, and the map objects on picture
// windows: the object commands, the objects and cities drawn after a map, the
// lines passed over named on the status line, and a network with cities and
// objects over a real SRTM map.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/track_headers.h"
#include "core/calcbind.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "mainwin/forms/icons.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/forms/objectoverlays.h"
#include "render/forms/unitpress.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }
constexpr int kLeft = 1, kRight = 2, kShift = 1, kCtrl = 2, kAlt = 4;

class UnitsAndObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    PictureFormsSeams ps;
    ps.showPngOptions = [] {};
    // The drawing as offered, then "Niet bewaren".
    ps.askKeep = [this](const std::string& caption) {
      keepCaptions_.push_back(caption);
      if (watched_) offered_ = watched_->Picture1.Image();
      gKeepChoice = 3;
    };
    pictureForms_.emplace(SetPictureFormsSeams, ps);
    MapOverlaySeams os;
    os.unitIcon = [](int16_t n) { return mainwin::UnitIcon(std::min<int>(n - 1, 88)); };
    overlays_.emplace(SetMapOverlaySeams, os);
    mapDrawing_.emplace(SetMapDrawingSeams, MapDrawingSeams{});
    UnitPressSeams press;
    press.showLink = [this](int16_t a, int16_t b) { links_.push_back({a, b}); };
    press.showStationEditor = [this] { editors_.push_back(gCurUnit); };
    press.closeToolWindows = [this] { ++toolWindowsClosed_; };
    press.setUnitPosition = [this](float lon, float lat) { moves_.push_back({lon, lat}); };
    press_.emplace(SetUnitPressSeams, press);
    UiSeams ui = CurrentUiSeams();
    ui.status = [](const std::string& text) { gStatusText = text; };
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages_.push_back(text);
      return (style & 0xF) == vbYesNo ? answer_ : vbOK;
    };
    ui_.emplace(SetUiSeams, ui);
    InstallMapOverlays();
    appdirs::SetProgramFolder(dir_.path());
    gBusy = 0;
    gPic = nullptr;
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gUnitFontSize = 0;
    gUnitShowIfMember = 0;
    gAprsMode = 0;
    gAprsLog = 0;
    gStatusText.clear();
    gObjectDrive = dir_.path() + "/library/";
    gDrawFontName = "Arial";
    gDrawFontSize = 8;
    gDrawFontBold = true;
    gDrawTransparent = true;
    saved_ = gModel;
    InitNetwork(1, 8, 1);
    for (int16_t u = 1; u <= 8; ++u) {
      SetUnitIcon(u, 0);
      Place(u, 4.2f + 0.2f * u, 51.5f, "Unit " + std::to_string(u));
    }
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gModel = saved_;
    gSoleSelectedUnit = 0;
    appdirs::SetProgramFolder("");
    ClearObjectNotices();
    ResetTaskState();
  }

  // A 200 x 100 map picture over 4..6 E, 51..52 N with the units drawn.
  static frmPic* Window() {
    frmPic* w = PaperMapWindow();
    DrawUnits(0, 0);
    return w;
  }
  static void Place(int16_t u, float lon, float lat, const std::string& name) {
    UnitRecord& r = gUnits(u);
    r.lon = lon;
    r.lat = lat;
    r.name = FixedText(name, kUnitNameLen);
    r.foreColor = Rgb(0, 0, 0);
    r.backColor = Rgb(255, 255, 255);
  }

  // "Teken objecten" > "Lijnen" over a picture window showing the map built
  // for the test, once for each copy of one track (written as the library's
  // L1track.plt): each copy is drawn (offered), none of its lines said to be
  // passed over, and every copy pixel for pixel as the first.
  void ExpectCopiesDrawnAlike(const std::vector<std::string>& copies) {
    gMap.Mapmode = 0;
    gPicBuilding = false;
    ASSERT_TRUE(DrawMapPicture(nullptr));
    frmPic& w = *gPic;
    watched_ = &w;
    const QImage map = w.Picture1.Image();
    fs::create_directories(dir_.path() + "/object");
    std::vector<QImage> offered;
    for (size_t i = 0; i < copies.size(); ++i) {
      SCOPED_TRACE(i);
      dir_.write("object/L1track.plt", copies[i]);
      gStatusText.clear();
      DrawObjectMenu(&w, 2);
      ASSERT_EQ(keepCaptions_.size(), offered.size() + 1);
      EXPECT_EQ(gStatusText.find("L1track.plt"), std::string::npos) << gStatusText;
      EXPECT_TRUE(messages_.empty());
      offered.push_back(offered_);
    }
    int drawn = 0;
    for (int y = 0; y < map.height(); ++y)
      for (int x = 0; x < map.width(); ++x) drawn += offered[0].pixel(x, y) != map.pixel(x, y);
    EXPECT_GT(drawn, 40);
    for (size_t i = 1; i < offered.size(); ++i) EXPECT_TRUE(offered[i] == offered[0]) << i;
    gHgtCache.Close();
  }

  NetworkModel saved_;
  TempDir dir_;
  int answer_ = vbNo;
  std::vector<std::string> keepCaptions_;
  QImage offered_;
  frmPic* watched_ = nullptr;
  int toolWindowsClosed_ = 0;
  std::vector<std::string> messages_;
  std::vector<std::pair<int16_t, int16_t>> links_;
  std::vector<int16_t> editors_;
  std::vector<std::pair<float, float>> moves_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
  std::optional<ksv::SeamGuard<MapOverlaySeams>> overlays_;
  std::optional<ksv::SeamGuard<MapDrawingSeams>> mapDrawing_;
  std::optional<ksv::SeamGuard<UnitPressSeams>> press_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
};

// --- Presses on units ------------------------------------------------------------

TEST_F(UnitsAndObjects, ShiftPressesSelectAndTheSoleSelectedUnitFollows) {
  frmPic& w = *Window();
  // Unit 5 carries another flag bit: it is no selection.
  gUnitFlags(5) = kUnitFlagPattern;
  w.Label4_MouseDown(3, kLeft, kShift, 1, 1);
  EXPECT_EQ(gSoleSelectedUnit, 3);
  EXPECT_EQ(gStatusText, "Unit 3 geselecteerd");
  w.Label4_MouseDown(7, kLeft, kShift, 1, 1);
  EXPECT_EQ(gSoleSelectedUnit, 0);
  EXPECT_TRUE(w.Label4[7].GetFont().Bold);
  w.Label4_MouseDown(7, kLeft, kShift, 1, 1);
  EXPECT_EQ(gSoleSelectedUnit, 3);
  EXPECT_EQ(gStatusText, "Unit 7 niet geselecteerd");
  EXPECT_FALSE(w.Label4[7].GetFont().Bold);
  EXPECT_EQ(gUnitFlags(5), kUnitFlagPattern);
  w.Image1_MouseDown(1, kLeft, kShift, 1, 1);  // an icon press is a label press
  EXPECT_EQ(gSoleSelectedUnit, 0);
  EXPECT_EQ(w.mLastDown, 11);
}

TEST_F(UnitsAndObjects, CtrlPressesPickTheLinkOnEverySecondPress) {
  frmPic& w = *Window();
  gCovUnitA = gCovUnitB = 0;
  w.Label4_MouseDown(3, kLeft, kCtrl, 1, 1);
  w.Label4_MouseDown(3, kLeft, kCtrl, 1, 1);
  EXPECT_TRUE(links_.empty());  // the second unit is not set
  w.Label4_MouseDown(3, kRight, kCtrl, 1, 1);
  w.Label4_MouseDown(3, kRight, kCtrl, 1, 1);
  EXPECT_TRUE(links_.empty());  // both the same unit
  w.Label4_MouseDown(5, kRight, kCtrl, 1, 1);  // arms
  EXPECT_TRUE(links_.empty());
  w.Label4_MouseDown(5, kRight, kCtrl, 1, 1);
  ASSERT_EQ(links_.size(), 1u);
  EXPECT_EQ(links_[0], (std::pair<int16_t, int16_t>{3, 5}));
  EXPECT_TRUE(moves_.empty());
}

TEST_F(UnitsAndObjects, RightPressMovesAnUnlockedUnitAfterAskingAndNeverALockedOne) {
  frmPic& w = *Window();
  gCursorLon = 5.5f;
  gCursorLat = 51.25f;
  gUnits(4).locked = 255;
  const QImage before = w.Picture1.Image();
  w.Label4_MouseDown(4, kRight, 0, 1, 1);
  ASSERT_EQ(messages_.size(), 1u);
  EXPECT_EQ(messages_[0], " Unit 4  positie is vergrendeld");
  EXPECT_TRUE(moves_.empty());
  EXPECT_EQ(w.Picture1.Image(), before);  // the pictures are not restored
  EXPECT_EQ(toolWindowsClosed_, 1);

  answer_ = vbNo;
  w.Label4_MouseDown(2, kRight, 0, 1, 1);
  EXPECT_EQ(messages_.back(), "Verplaats Unit 2 naar aanwijzer?");
  EXPECT_TRUE(moves_.empty());
  answer_ = vbYes;
  w.Label4_MouseDown(2, kRight, 0, 1, 1);
  ASSERT_EQ(moves_.size(), 1u);
  EXPECT_EQ(moves_[0], (std::pair<float, float>{5.5f, 51.25f}));
  EXPECT_EQ(gCurUnit, 2);
}

TEST_F(UnitsAndObjects, InformationLabelAwayFromTheUnitAsPlainText) {
  frmPic& w = *Window();
  gUnitText(7) = "<b>Toren</b> & mast\r\nTweede regel";
  w.Label4_MouseDown(7, kLeft, 0, 1, 1);  // unit 7 lies in the right half
  ASSERT_TRUE(w.Label1.Visible());
  EXPECT_EQ(w.Label1.Left(), 10);
  EXPECT_EQ(w.Label1.Caption(), "<b>Toren</b> && mast\r\nTweede regel");
  w.Label1_Click();
  EXPECT_FALSE(w.Label1.Visible());

  gUnitText(1) = "Links";
  w.Label4_MouseDown(1, kLeft, 0, 1, 1);
  EXPECT_NEAR(w.Label1.Left(), w.Picture1.ScaleWidth() - w.Label1.Width() - 10, 0.5);
  gUnitText(2) = "";
  w.Label4_MouseDown(2, kLeft, 0, 1, 1);
  EXPECT_FALSE(w.Label1.Visible());

  gAprsMode = kAprsOn;
  w.Label4_MouseDown(1, kLeft, 0, 1, 1);
  EXPECT_EQ(w.Label1.Caption(), "Unit 1\r\nNog niet ontvangen");
  UnitPressSeams s = CurrentUnitPressSeams();
  s.aprsText = [](const std::string& name) -> std::optional<std::string> {
    if (name == "unit 1") return std::string("  <i>73</i> de PA3  ");
    return std::nullopt;
  };
  ksv::SeamGuard<UnitPressSeams> aprs(SetUnitPressSeams, s);
  w.Label4_MouseDown(1, kLeft, 0, 1, 1);
  EXPECT_EQ(w.Label1.Caption(), "Unit 1\r\n<i>73</i> de PA3");
}

TEST_F(UnitsAndObjects, AltPressAlsoMovesTheMapCursorToThePressPoint) {
  frmPic& w = *Window();
  gUnitText(3) = "Drie";
  gCursorLon = gCursorLat = 0;
  w.Label4_MouseDown(3, kLeft, kAlt, 2, 3);
  EXPECT_TRUE(w.Label1.Visible());
  float lon = 0, lat = 0;
  ASSERT_TRUE(w.XYToLonLat(static_cast<float>(w.Label4[3].Left() + 2), static_cast<float>(w.Label4[3].Top() + 3),
                           lon, lat));
  EXPECT_NEAR(gCursorLon, lon, 0.02);
  EXPECT_NEAR(gCursorLat, lat, 0.02);
}

TEST_F(UnitsAndObjects, DoubleClickOpensTheEditorOnlyAfterAPlainLeftPress) {
  frmPic& w = *Window();
  w.Label4_MouseDown(6, kLeft, kShift, 1, 1);
  w.Label4_DblClick(6);
  w.Label4_MouseDown(6, kLeft, kCtrl, 1, 1);
  w.Image1_DblClick(6);
  EXPECT_TRUE(editors_.empty());
  w.Label4_MouseDown(6, kLeft, 0, 1, 1);
  w.Label4_DblClick(6);
  ASSERT_EQ(editors_.size(), 1u);
  EXPECT_EQ(editors_[0], 6);
}

// --- Objects on picture windows -----------------------------------------------------

TEST_F(UnitsAndObjects, ObjectMenuDrawsTheLayersAndNamesPassedOverLines) {
  frmPic& w = *Window();
  watched_ = &w;
  for (int16_t u = 1; u <= 8; ++u) Place(u, 0, 0, "");  // no units in the way
  DrawUnits(0, 0);
  fs::create_directories(dir_.path() + "/object");
  dir_.write("object/F1lakes.plt", "Track\n2\n3\n4\n0,1,16711680\n4\n51.9,4.1,1\n51.9,4.9,0\n51.6,4.9,0\n51.6,4.1,0\n");
  dir_.write("object/L2roads.plt", "Track\n2\n3\n4\n0,2,255\n2\n51.2,5.1,1\n51.2,5.9,0\n");
  dir_.write("object/labels.dat", "Kestavo Labels\n00FF00,51.4,5.5,,0,-1\n1FFFFFFFF,51.4,5.6,Bad\n");
  dir_.write("cities.dat", "FF00FF,51.5,-5.0,Stad\n");
  w.Picture1.SetAutoRedraw(true);
  struct Case {
    int index;
    bool blue, red, green, magenta;
  } cases[] = {
      {1, true, false, false, false}, {2, false, true, false, false}, {3, false, false, true, false},
      {4, false, false, false, true}, {5, true, true, true, true},
  };
  for (const Case& c : cases) {
    gStatusText.clear();
    DrawObjectMenu(&w, c.index);
    const QImage img = offered_;
    EXPECT_EQ(CountColour(img, Rgb(0, 0, 255)) > 0, c.blue) << c.index;
    EXPECT_EQ(CountColour(img, Rgb(255, 0, 0)) > 0, c.red) << c.index;
    EXPECT_EQ(CountColour(img, Rgb(0, 255, 0)) > 0, c.green) << c.index;
    EXPECT_EQ(CountColour(img, Rgb(255, 0, 255)) > 0, c.magenta) << c.index;
    EXPECT_EQ(gBusy, 0) << c.index;
    EXPECT_EQ(keepCaptions_.size(), static_cast<size_t>(&c - cases + 1)) << c.index;
    const bool named = gStatusText.find("labels.dat") != std::string::npos &&
                       gStatusText.find(" 3 ") != std::string::npos;
    EXPECT_EQ(named, c.index == 3 || c.index == 5) << gStatusText;
  }
  // Not on the world map.
  SetCaptionU(&w, gWorldMapTitle);
  DrawObjectMenu(&w, 5);
  EXPECT_EQ(keepCaptions_.size(), 5u);
}

// "Teken objecten" > labels over a picture window of 55 .. 65 E: a label
// whose longitude is beyond 360 either way (5100.5 mistyped, 420.5) is no
// position: it is not drawn on 60.5 E, where it would land read round the
// Earth, and its line is named on the status line; one within 360 (60.5,
// -299.5) is drawn and no line of it is named.
TEST_F(UnitsAndObjects, ObjectMenuPassesOverALabelBeyond360AndNamesItsLine) {
  frmPic& w = *PaperMapWindow();
  w.SetGeo({1, {55, 65, 65, 55}, {45, 45, 40, 40}});
  watched_ = &w;
  fs::create_directories(dir_.path() + "/object");
  const struct {
    const char* lon;
    bool drawn;
  } cases[] = {{"60.5", true}, {"-299.5", true}, {"5100.5", false}, {"420.5", false}, {"-1019.5", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lon);
    dir_.write("object/labels.dat", std::string("Kestavo Labels\r\n00FF00,42.5,") + c.lon + ",,0,-1\r\n");
    gStatusText.clear();
    offered_ = QImage();
    DrawObjectMenu(&w, 3);
    EXPECT_EQ(keepCaptions_.size(), static_cast<size_t>(&c - cases + 1));
    EXPECT_EQ(CountColour(offered_, Rgb(0, 255, 0)) > 0, c.drawn);
    if (c.drawn) {
      EXPECT_EQ(gStatusText.find("labels.dat"), std::string::npos) << gStatusText;
    } else {
      EXPECT_EQ(gStatusText, "Regel 2 van " + dir_.file("object/labels.dat") + " overgeslagen (onleesbare waarde)");
    }
    EXPECT_TRUE(messages_.empty());
  }
}

// With no object file for a layer, the menu draws nothing, says so and asks
// nothing; with one file of the layers asked for, it offers the drawing.
TEST_F(UnitsAndObjects, ObjectMenuWithoutFilesSaysSoAndAsksNothing) {
  frmPic& w = *Window();
  for (int index = 1; index <= 5; ++index) {
    messages_.clear();
    DrawObjectMenu(&w, index);
    EXPECT_TRUE(keepCaptions_.empty()) << index;
    EXPECT_EQ(messages_, std::vector<std::string>{kNoObjectFileText}) << index;
    EXPECT_EQ(gBusy, 0) << index;
  }
  fs::create_directories(dir_.path() + "/object");
  dir_.write("object/L2roads.plt", "Track\n2\n3\n4\n0,2,255\n2\n51.2,5.1,1\n51.2,5.9,0\n");
  messages_.clear();
  DrawObjectMenu(&w, 1);  // polygons: still none
  EXPECT_EQ(messages_, std::vector<std::string>{kNoObjectFileText});
  EXPECT_TRUE(keepCaptions_.empty());
  messages_.clear();
  DrawObjectMenu(&w, 5);  // all: the roads
  EXPECT_TRUE(messages_.empty());
  EXPECT_EQ(keepCaptions_.size(), 1u);
}

TEST_F(UnitsAndObjects, ImportDrawsTheFileAndSaysWhenABlankLineEndedIt) {
  frmPic& w = *Window();
  dir_.write("objects.txt", "BEGIN STYLE\n255,3,0,0\nEND\nBEGIN LINE\n51.5,4.2\n51.5,5.8\nEND\n\nBEGIN LINE\n51.2,4.2\n");
  watched_ = &w;
  ImportObjectFile(w, dir_.file("objects.txt"));
  EXPECT_EQ(gPic, &w);
  EXPECT_EQ(keepCaptions_.size(), 1u);
  EXPECT_GT(CountColour(offered_, Rgb(255, 0, 0)), 100);
  EXPECT_NE(gStatusText.find("lege regel 8"), std::string::npos) << gStatusText;
  EXPECT_EQ(gBusy, 0);
}

// "Teken objecten" > "Lijnen" over a picture window showing a map across the
// antimeridian: a track written east of 180 (180.10 .. 180.88) is offered
// drawn pixel for pixel as its copy written west of it (-179.90 .. -179.12),
// and no line of it is said to be passed over.
TEST_F(UnitsAndObjects, LinesEastOf180DrawAsTheirCopyWestOfItOnAMapAcrossTheAntimeridian) {
  const TestCalcAndSettings files(dir_);  // the real library
  gUseLandCover = false;
  ASSERT_TRUE(rendertest::BuildAntimeridianTestMap(dir_.path(), 180.2f, 45.5f, 100, 300, 200));
  ExpectCopiesDrawnAlike({trackheaders::TrackAcrossTheAntimeridian(0), trackheaders::TrackAcrossTheAntimeridian(-360)});
}

// The same over a picture window showing a map across Greenwich: a track
// written 0..360 (359.62 .. 359.98, 0.00 .. 0.40) is offered drawn pixel for
// pixel as its copy written the ordinary way (-0.38 .. 0.40), no line of it
// run to the map's east edge and none said to be passed over.
TEST_F(UnitsAndObjects, LinesWritten0To360DrawAsTheirOrdinaryCopyOnAMapAcrossGreenwich) {
  const TestCalcAndSettings files(dir_);  // the real library
  gUseLandCover = false;
  // (centred a hair east of 0.0, so that no point falls half way between
  // two pixels, where single-precision copies of a longitude might round
  // either way)
  ASSERT_TRUE(rendertest::BuildGreenwichTestMap(dir_.path(), 0.0003f, 45.5f, 100, 300, 200));
  ExpectCopiesDrawnAlike({rendertest::TrackAcrossGreenwich(true), rendertest::TrackAcrossGreenwich(false)});
}

// --- A network with cities and objects over a real map ---------------------------------

TEST_F(UnitsAndObjects, CitiesAndObjectsAfterAnSrtmMapWithANetwork) {
  const TestCalcAndSettings files(dir_);  // the real library
  gUseLandCover = false;
  // The cities list (west-positive, no header), a label file, a lake and a road.
  dir_.write("cities.dat", "FF,38.986,114.314,Wheeler Peak\nFF0000,39.0138,114.1247,Baker,1\n");
  fs::create_directories(dir_.path() + "/object");
  dir_.write("object/labels.dat",
             "Kestavo Labels\n800000,38.93,-114.40,Lehman Caves,4,C0FFFF\n0,38.95,-114.20,\"Snake Valley, east\",0\n"
             "FFFFFFFFFF,38.9,-114.3,Kapot\n");
  dir_.write("object/F1mlake.plt",
             "Lake\n2\n3\n4\n0,1,16763904\n6\n39.05,-114.45,1\n39.07,-114.40,0\n39.05,-114.36,0\n"
             "39.02,-114.37,0\n39.01,-114.42,0\n39.03,-114.46,0\n");
  dir_.write("object/L1road.plt",
             "Road\n2\n3\n4\n0,2,26367\n4\n38.90,-114.50,1\n38.96,-114.35,0\n39.00,-114.25,0\n39.06,-114.05,0\n");
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.3f, 38.98f, 40, 400));
  gMap.Mapmode = 5;
  gStratLegend = 0;
  gDrawObject = true;
  gMapCorners.city = 1;
  gPicBuilding = false;
  InstallObjectOverlays();
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic& w = *gPic;
  const QImage map = w.Picture1.Image();
  EXPECT_GT(CountColour(map, Rgb(255, 0, 0)), 9);    // Wheeler Peak's cross and name
  EXPECT_GT(CountColour(map, Rgb(0, 0, 255)), 9);    // Baker
  EXPECT_GT(CountColour(map, Rgb(255, 102, 0)), 50);  // the road
  EXPECT_NE(gStatusText.find("labels.dat"), std::string::npos) << gStatusText;
  EXPECT_NE(gStatusText.find(" 4 "), std::string::npos) << gStatusText;

  InitNetwork(1, 3, 1);
  struct Site {
    const char* name;
    float lat, lon;
    int16_t icon;
  } sites[] = {{"Top", 38.9843f, -114.3142f, 5}, {"Baker", 39.0138f, -114.1247f, 2}, {"Lehman", 38.93f, -114.22f, 1}};
  for (int16_t u = 1; u <= 3; ++u) {
    const Site& s = sites[u - 1];
    Place(u, s.lon, s.lat, s.name);
    gUnits(u).backColor = Rgb(255, 255, 200);
    SetUnitIcon(u, s.icon);
    gNetMember(1, u) = kMemberBit;
  }
  gNets(1).topology = kNetVisible;
  DrawUnits(0, 0);
  gUnitText(2) = "Baker: repeater op het dak van het bezoekerscentrum";
  w.Label4_MouseDown(2, kLeft, 0, 1, 1);
  EXPECT_TRUE(w.Label1.Visible());
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    w.Picture1.Image().save(QString::fromStdString(std::string(dir) + "/srtm_objects.png"));
    w.Move(0, 0, 420 * 15, 440 * 15);
    forms::DoEvents();
    w.Window()->grab().save(QString::fromStdString(std::string(dir) + "/srtm_objects_window.png"));
  }
  gHgtCache.Close();
}

}  // namespace
