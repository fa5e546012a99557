// The route window driven offscreen: the unit and net lists, and a route
// written across the Great Basin tiles computed on a map picture, with the
// level graph, the map colours, the data table and the KML, and screenshots
// of the window and the map; routes on a map across the antimeridian.
#include "analysis/forms/frmRoute.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <utility>
#include <vector>

#include "analysis/routedraw.h"
#include "common/hgt_tiles.h"
#include "common/queued_input.h"
#include "common/route_outputs.h"
#include "common/test_files.h"
#include "common/track_headers.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "core/settings.h"
#include "core/ui.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/seams.h"
#include "platform/strings.h"
#include "coverage/forms/plotwiring.h"
#include "dialog_fixture.h"
#include "forms/formcheck.h"
#include "golden.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmKeep.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "srtm_map.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

class RouteWindow : public CoverageDialogTest {
 protected:
  void SetUp() override {
    CoverageDialogTest::SetUp();
  }
  void TearDown() override {
    CloseDialogAndPictures("frmRoute");
    gCombSav = 0;
    CoverageDialogTest::TearDown();
  }
  frmRoute& Window() { return forms::Default<frmRoute>(); }
  // The Great Basin map (40 x 40 km around 114.0 W 38.5 N) drawn in a
  // picture window, the centre (unit 1) on the ground in its middle and the
  // mobile (unit 2) 0.1 degree east, chosen with net 1 at 150 MHz (antennas
  // 30 m and 2 m, threshold -110 dBm) for the route; no keep question. The
  // map's window, null when it could not be drawn.
  frmPic* GreatBasinLink() {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    EXPECT_TRUE(rendertest::BuildSrtmTestMap(dir + "map", -114.0f, 38.5f, 40, 300));
    return LinkOnTheMap();
  }
  // The map across the antimeridian (300 x 200 nodes, 100 km north to
  // south, around 180.2 E 45.5 N: 179.24 E .. 178.84 W, or around the
  // longitude given, as "Eigenschappen kaart" takes it: -179.5 for 179.54 E
  // .. 178.54 W) with the link chosen as on the Great Basin map.
  frmPic* AntimeridianLink(float lon = 180.2f) {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    EXPECT_TRUE(rendertest::BuildAntimeridianTestMap(dir + "map", lon, 45.5f, 100, 300, 200));
    return LinkOnTheMap();
  }
  // The map across Greenwich (300 x 200 nodes, 100 km north to south,
  // around 0.0 E 45.5 N: about 0.96 W .. 0.96 E) from the two SRTM3 tiles
  // either side of it, N45W001 and N45E000, of the antimeridian map's hills
  // (counted on from Greenwich), written into <dir>map/srtm; the link chosen
  // as on the Great Basin map.
  frmPic* GreenwichLink() {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    const std::string folder = dir + "map";
    fs::create_directories(folder + "/srtm");
    for (const auto& [name, west] : {std::pair{"N45W001.hgt", -1}, std::pair{"N45E000.hgt", 0}}) {
      WriteBytes(folder + "/srtm/" + name, hgttiles::Encode(1201, [west = west](int r, int c) {
                   return std::lround(rendertest::AntimeridianHeight(46 - r / 1200.0, west + c / 1200.0));
                 }));
    }
    EXPECT_TRUE(rendertest::BuildMapOfTheTilesIn(folder, 0.0f, 45.5f, 100, 300, 200));
    return LinkOnTheMap();
  }
  // The map built drawn in a picture window and the link chosen on it.
  frmPic* LinkOnTheMap() {
    gMap.Mapmode = 0;
    gPicBuilding = false;
    EXPECT_TRUE(DrawMapPicture(nullptr));
    float elev = 0;
    EXPECT_TRUE(ElevationAt(gMap.lon, gMap.lat, elev));
    PlaceUnit(1, gMap.lon, gMap.lat, elev);
    PlaceUnit(2, gMap.lon + 0.1, gMap.lat, 0);
    gNets(1).fmin = gNets(1).fmax = 150;
    gNetAntHeight(1, 1) = 30;
    gNetAntHeight(1, 2) = 2;
    gSystems(1).rxThreshold = -110;
    gCovUnitA = 1;
    gCovUnitB = 2;
    gCovNet = 1;
    gNoKeepQuestion = true;
    return gPic;
  }
  // A route of two legs across the Great Basin link's map, computed in the
  // window with the given step.
  frmRoute& ComputedRoute(const std::string& step) {
    GreatBasinLink();
    gSystems(1).antGain = 6.5f;
    const std::string route = dir + "legs.txt";
    WriteBytes(route, "Latitude\tLongitude\tHoogte\r\n38.40\t-114.18\t1800\r\n38.52\t-114.05\t1900\r\n"
                      "38.45\t-113.90\t1700\r\n");
    frmRoute& f = Window();
    f.Text1.SetText(route);
    f.Text2.SetText(step);
    f.Option2[0].SetValue(true);  // the centre transmits
    f.Show();
    forms::DoEvents();
    f.Command1.SetValue(true);
    EXPECT_TRUE(f.Result().complete) << f.Result().failure;
    return f;
  }
  static fs::path Shots() {
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "analysis-shots";
    fs::create_directories(shots);
    return shots;
  }
};

TEST_F(RouteWindow, ListsTheCommonNetsOfTheTwoUnits) {
  JoinNet(3, 1, 1);
  JoinNet(3, 2, 1);
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 3;
  frmRoute& f = Window();
  EXPECT_EQ(f.Combo2[0].ListCount(), 6);
  EXPECT_EQ(f.Combo3.ListCount(), 2);
  EXPECT_EQ(f.Combo3.ListIndex(), 1);  // the current net
  EXPECT_EQ(f.NetOfItem()[1], 3);
  f.Combo2[1].SetListIndex(0);  // same unit: no list
  EXPECT_EQ(f.Combo3.ListCount(), 0);
  f.Combo2[1].SetListIndex(5);  // unit 6 shares no net
  ASSERT_EQ(f.Combo3.ListCount(), 1);
  EXPECT_EQ(f.NetOfItem()[0], 0);
}

TEST_F(RouteWindow, TheStepIsHeldToItsRange) {
  frmRoute& f = Window();
  const struct {
    const char* text;
    float step;
    bool red;
  } cases[] = {{"0", 1, true}, {"20000", 10000, true}, {"250", 250, false}};
  for (const auto& c : cases) {
    f.Text2.SetText(c.text);
    EXPECT_EQ(f.MaxStep(), c.step) << c.text;
    EXPECT_EQ(f.Text2.ForeColor() == 255, c.red) << c.text;
  }
}

// A route written across the Great Basin tiles, 40 x 40 km around
// 114.0 W 38.5 N, computed on the map picture.
// A route file that is not there ends the run with a message naming it,
// and the options stay shown.
TEST_F(RouteWindow, AMissingRouteFileIsSaid) {
  ASSERT_NE(GreatBasinLink(), nullptr);
  std::vector<std::string> messages;
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [&](const std::string& text, int, const std::string&) {
    messages.push_back(text);
    return static_cast<int>(vbOK);
  };
  ksv::SeamGuard guard(SetUiSeams, ui);
  frmRoute& f = Window();
  f.Text1.SetText(dir + "geen route.txt");
  f.Show();
  forms::DoEvents();
  f.Command1.SetValue(true);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Routebestand niet gevonden: " + dir + "geen route.txt");
  EXPECT_TRUE(f.Frame1.Visible());
  EXPECT_FALSE(f.Picture1.Visible());
}

TEST_F(RouteWindow, ComputesARouteAcrossTheGreatBasinMap) {
  frmPic* w = GreatBasinLink();
  ASSERT_FALSE(HasFailure());  // the map drawn, the centre's ground found
  ASSERT_NE(w, nullptr);
  const std::string route = dir + "great basin route.txt";
  WriteBytes(route, "Latitude\tLongitude\tHoogte\r\n38.40\t-114.18\t1800\r\n38.52\t-114.05\t1900\r\n"
                    "38.45\t-113.90\t1700\r\n38.62\t-113.85\t2000\r\n");
  frmRoute& f = Window();
  f.Text1.SetText(route);
  f.Text2.SetText("250");
  f.Check5.SetTicked(true);
  f.Check3.SetTicked(false);
  f.Check4.SetTicked(true);
  f.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f, {.desktopFrame = true}));
  const QPixmap options = f.Window()->grab();
  ASSERT_FALSE(options.isNull());
  EXPECT_TRUE(options.save(QString::fromStdString((Shots() / "route_options.png").string())));
  EXPECT_TRUE(formcheck::WithTitleBar(f).save(QString::fromStdString((Shots() / "route_options_desktop.png").string())));
  f.Command1.SetValue(true);
  const analysis::RouteResult& r = f.Result();
  ASSERT_TRUE(r.complete) << r.failure;
  EXPECT_GT(r.size(), 100);
  EXPECT_TRUE(f.Picture1.Visible());
  EXPECT_FALSE(f.Frame1.Visible());
  EXPECT_EQ(gBusy, 0);
  // The map carries the route's colours.
  const QImage map = w->Picture1.Image();
  int coloured = 0;
  for (int y = 0; y < map.height(); ++y)
    for (int x = 0; x < map.width(); ++x) {
      const int32_t c = forms::RGB(qRed(map.pixel(x, y)), qGreen(map.pixel(x, y)), qBlue(map.pixel(x, y)));
      coloured += c == analysis::kRouteGreen || c == analysis::kRouteYellow || c == analysis::kRouteRed;
    }
  EXPECT_GT(coloured, 100);
  EXPECT_TRUE(map.save(QString::fromStdString((Shots() / "route_map.png").string())));
  // The read-out follows the arrow keys.
  int key = 39;
  f.Form_KeyDown(key, 0);
  EXPECT_EQ(f.ReadOutPoint(), 1);
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((Shots() / "route_window.png").string())));
  // The table and the KML of the same route.
  f.ProcessJob(dir + "RouteData.txt");
  const std::string table = ReadBytes(dir + "RouteData.txt");
  EXPECT_NE(table.find("Aantal gegevens\t4\r\n"), std::string::npos);
  f.ProcessJob(dir + "route.kml");
  const std::string kml = ReadBytes(dir + "route.kml");
  EXPECT_NE(kml.find("</Folder></Document></kml>"), std::string::npos);
  EXPECT_NE(kml.find("dot_g.png"), std::string::npos);
  // Whole, with every computed line, against golden files (the test's
  // folder and the program folder read "<dir>/" and "<prog>/").
  const auto normalized = [this](std::string text) {
    for (const std::string& from : {dir, appdirs::ProgramFolder() + "/"}) {
      const std::string to = from == dir ? "<dir>/" : "<prog>/";
      for (size_t p = text.find(from); p != std::string::npos; p = text.find(from, p)) text.replace(p, from.size(), to);
    }
    return text;
  };
  analysistest::ExpectGolden(normalized(table), "great_basin_route.txt");
  analysistest::ExpectGolden(normalized(kml), "great_basin_route.kml");
  // Closing with the route on show hands it over to the main window.
  f.Unload();
  EXPECT_EQ(gBusy, 1);
  gBusy = 0;
  EXPECT_EQ(GetSettingValue("RouteStep", ""), "250");
}

// The route window run on a route file of the Great Basin link's map, file
// heights ticked or not, every message the user is shown kept.
struct WindowRun {
  std::vector<std::string> messages;
  analysis::RouteResult result;
  std::array<std::string, 8> lastCells;
};
WindowRun RunRouteWindow(frmRoute& f, const std::string& route, bool fileHeights, const std::string& step = "500") {
  WindowRun run;
  UiSeams ui = CurrentUiSeams();
  ui.msgBox = [&](const std::string& text, int, const std::string&) {
    run.messages.push_back(text);
    return static_cast<int>(vbOK);
  };
  ksv::SeamGuard guard(SetUiSeams, ui);
  f.Text1.SetText(route);
  f.Text2.SetText(step);
  f.Check1.SetTicked(fileHeights);
  f.Option2[0].SetValue(true);
  f.Show();
  forms::DoEvents();
  f.Command1.SetValue(true);
  run.result = f.Result();
  if (f.Result().size() > 0) {
    f.Picture1_MouseDown(2, 1, 0, 0);  // Shift-click with the right button: the last point
    run.lastCells = f.ReadOutCells();
  }
  f.mnuOptions_Click();
  return run;
}

std::string OziTrack(const std::vector<std::string>& points, const char* end = "\r\n") {
  std::string s = std::string("OziExplorer Track Point File Version 2.1") + end + "WGS 84" + end +
                  "Altitude is in Feet" + end + "Reserved 3" + end + "0,2,255,rit,0,0,2,8421376" + end + "3" + end;
  for (const std::string& p : points) s += p + end;
  return s;
}

// What a route file leaves is said in the window: the lines that gave no
// position, and the lines after the route's bound, whose first lines are
// computed; an empty line inside a track leaves nothing out; a CR alone or
// CR CR LF line ends give every point.
TEST_F(RouteWindow, WhatTheRouteFileLeavesIsSaidAndTheRestComputed) {
  ASSERT_NE(GreatBasinLink(), nullptr);
  frmRoute& f = Window();
  const std::vector<std::string> points = {"38.40,-114.18,1,5000", "38.52,-114.05,0,5000", "38.45,-113.90,0,5000"};
  const std::string whole = dir + "whole.plt";
  WriteBytes(whole, OziTrack(points));
  const WindowRun w = RunRouteWindow(f, whole, false);
  ASSERT_TRUE(w.result.complete) << w.result.failure;
  EXPECT_TRUE(w.messages.empty());
  for (const auto& [name, bytes] : std::vector<std::pair<std::string, std::string>>{
           {"empty line.plt", OziTrack({points[0], "", points[1], points[2]})},
           {"cr.plt", OziTrack(points, "\r")},
           {"crcrlf.plt", OziTrack(points, "\r\r\n")},
           {"mixed.plt", OziTrack({points[0], points[1] + "\r" + points[2]})}}) {
    SCOPED_TRACE(name);
    WriteBytes(dir + name, bytes);
    const WindowRun r = RunRouteWindow(f, dir + name, false);
    EXPECT_TRUE(r.messages.empty());
    ASSERT_EQ(r.result.size(), w.result.size());
    EXPECT_FLOAT_EQ(r.result.points.lat.back(), w.result.points.lat.back());
  }

  // A text route that an empty line ends: the lines after it are told, every
  // one, a line too long to read among them; a height beyond what a float
  // holds is no position, told with the others.
  const std::string text = dir + "tekst.txt";
  WriteBytes(text, "38.40\t-114.18\r\n38.52\t-114.05\r\n\r\n38.45\t-113.90\r\n");
  const WindowRun t = RunRouteWindow(f, text, false);
  ASSERT_EQ(t.messages.size(), 1u);
  EXPECT_EQ(t.messages[0], analysis::RouteEmptyLineText(text, 3, 1));
  EXPECT_EQ(t.messages[0], "Het routebestand " + text + " stopt bij de lege regel 3; 1 regel erna is niet gelezen");
  const std::string longLine(kMaxTextLineBytes + 1, '5');
  for (const auto& [bytes, said] : std::vector<std::pair<std::string, std::string>>{
           {"38.40\t-114.18\r\n38.52\t-114.05\r\n\r\n" + longLine + "\r\n38.45\t-113.90\r\n",
            analysis::RouteEmptyLineText(text, 3, 2)},
           {"38.40\t-114.18\r\n38.52\t-114.05\r\n\r\n38.45\t-113.90\r\n" + longLine,
            analysis::RouteEmptyLineText(text, 3, 2)},
           // A line of TABs (a spreadsheet's empty row) or of blanks is an
           // empty line too: the route ends there and the line after it is
           // told, as after a truly empty line.
           {"38.40\t-114.18\r\n38.52\t-114.05\r\n\t\t\r\n38.45\t-113.90\r\n",
            "Het routebestand " + text + " stopt bij de lege regel 3; 1 regel erna is niet gelezen"},
           {"38.40\t-114.18\r\n38.52\t-114.05\r\n   \r\n38.45\t-113.90\r\n",
            analysis::RouteEmptyLineText(text, 3, 1)},
           {"38.40\t-114.18\t1e39\r\n38.45\t-114.10\r\n38.52\t-114.05\t-1e39\r\n38.45\t-113.90\r\n",
            analysis::RouteNoPositionText(text, 2)}}) {
    SCOPED_TRACE(said);
    WriteBytes(text, bytes);
    const WindowRun r = RunRouteWindow(f, text, false);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_EQ(r.messages[0], said);
    EXPECT_TRUE(r.result.complete) << r.result.failure;
  }

  // A line without a position, and 100 010 data lines: the first 99 999 are
  // the route (the repeats of the last point add no points); so too when the
  // line after the first 99 999 is too long to read.
  std::vector<std::string> many = {points[0], "38.45", points[1]};
  while (many.size() < 100010) many.push_back(points[1]);
  std::vector<std::string> wide(many.begin(), many.begin() + analysis::kMaxRouteLines);
  wide.push_back(std::string(kMaxTextLineBytes + 1, '5'));
  for (const auto& [name, lines] :
       std::vector<std::pair<std::string, std::vector<std::string>>>{{"lang.plt", many}, {"breed.plt", wide}}) {
    SCOPED_TRACE(name);
    const std::string longTrack = dir + name;
    WriteBytes(longTrack, OziTrack(lines));
    const WindowRun l = RunRouteWindow(f, longTrack, false);
    ASSERT_EQ(l.messages.size(), 1u);
    EXPECT_EQ(l.messages[0], analysis::RouteNoPositionText(longTrack, 1) + "\n" +
                                 FileCutText(longTrack, 6 + analysis::kMaxRouteLines));
    EXPECT_TRUE(l.result.complete) << l.result.failure;
    EXPECT_GT(l.result.size(), 10);
  }
}

// With "Gebruik hoogte uit bestand" ticked, the points of an NMEA log, a
// track's point at -777 and the samples towards it stand on the terrain, as
// without it: the read-out shows no height of the file and the link is the
// terrain's.
TEST_F(RouteWindow, PointsWithoutAFileHeightStandOnTheTerrainWithFileHeightsTicked) {
  ASSERT_NE(GreatBasinLink(), nullptr);
  frmRoute& f = Window();
  const std::string log = dir + "rit.log";
  WriteBytes(log,
             "$GPGGA,120000,3824.00,N,11410.80,W,1,08,0.9,1800.0,M,46.0,M,,\r\n"
             "$GPGGA,120010,3831.20,N,11403.00,W,1,08,0.9,1800.0,M,46.0,M,,\r\n");
  const std::string track = dir + "zonder.plt";
  WriteBytes(track, OziTrack({"38.40,-114.18,1,5000", "38.52,-114.05,0,-777"}));
  for (const std::string& route : {log, track}) {
    SCOPED_TRACE(route);
    const WindowRun ground = RunRouteWindow(f, route, false);
    const WindowRun file = RunRouteWindow(f, route, true);
    ASSERT_TRUE(file.result.complete) << file.result.failure;
    ASSERT_EQ(file.result.size(), ground.result.size());
    EXPECT_EQ(file.lastCells[2], "Route: Hoogte=");
    EXPECT_EQ(file.lastCells[7], ground.lastCells[7]);
    for (int32_t i = route == log ? 0 : 1; i < file.result.size(); ++i) {
      EXPECT_EQ(file.result.points.hasHeight[i], 0) << i;
      EXPECT_FLOAT_EQ(file.result.height[i], ground.result.height[i]) << i;
      EXPECT_FLOAT_EQ(file.result.signal[i], ground.result.signal[i]) << i;
    }
  }
}

// The heights the level graph's height curve shows in the column of route
// point i (index i of the result, graph point i + 1): from its lowest pixel
// there to its highest, widened by two pixels each way, in metres of the
// graph's own height scale. Empty when the column holds no pixel of the curve.
std::optional<std::pair<double, double>> GraphHeightsAt(const frmRoute& f, int32_t i) {
  const QImage graph = f.Picture1.Image();
  const analysis::RouteResult& r = f.Result();
  double lowest = 0, highest = 0;
  if (graph.isNull() || !analysis::RouteHeightScale(r.height, lowest, highest)) return std::nullopt;
  const double top = highest + 10, bottom = lowest - 10;
  const int x = static_cast<int>(std::lround(
      f.Picture1.ScaleX(i + 1 - f.Picture1.ScaleLeft(), f.Picture1.ScaleMode(), forms::vbPixels)));
  std::optional<std::pair<double, double>> seen;
  for (int y = 0; y < graph.height(); ++y) {
    const QRgb p = graph.pixel(x, y);
    const int32_t c = forms::RGB(qRed(p), qGreen(p), qBlue(p));
    if (c != analysis::kRouteLosColour && c != analysis::kRouteNoLosColour) continue;
    const double h = top - (y + 0.5) / graph.height() * (top - bottom);
    seen = seen ? std::make_pair(std::min(seen->first, h), std::max(seen->second, h)) : std::make_pair(h, h);
  }
  const double twoPixels = 2 * (top - bottom) / graph.height();
  if (seen) seen = std::make_pair(seen->first - twoPixels, seen->second + twoPixels);
  return seen;
}

// A track through the centre station saved as KML, its points at -777 but
// for one off the map at 1000 ft of its own: the point beside the centre,
// which has no profile, stands on the terrain's height there in the result,
// on the level graph's height curve and in the KML's track and placemark, as
// its neighbours do; none is written at the antenna height over 0 m. So with
// the heights from the map and from the elevation files (SRTM in the first
// source slot), "Gebruik hoogte uit bestand" ticked or not. The line off the
// map, where the terrain gives no height, is written at its own altitude.
TEST_F(RouteWindow, TheKmlPutsThePointBesideTheCentreOnTheTerrain) {
  struct Restore {
    int16_t srtmUse = gSrtmUse;
    std::array<int16_t, 5> types = gSourceTypes;
    std::array<std::string, 5> paths = gSourcePaths;
    ~Restore() {
      gSrtmUse = srtmUse;
      gSourceTypes = types;
      gSourcePaths = paths;
    }
  } restore;
  ASSERT_NE(GreatBasinLink(), nullptr);
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {std::string(KSV_TEST_DATA) + "/srtm3/", "", "", "", ""};
  char centre[64];
  std::snprintf(centre, sizeof centre, "%.4f,%.4f", gMap.lat, gMap.lon);
  const std::string track = dir + "centre.plt";
  // 37.5 N lies off the map and off the elevation files (no tile south of 38 N).
  WriteBytes(track, OziTrack({"37.50,-114.00,1,1000", "38.45,-114.10,1,-777", std::string(centre) + ",0,-777",
                              "38.55,-113.90,0,-777"}));
  const float antenna = UnitAntennaHeight(1, 2);
  const std::string own = KmlCoord(-114.0f, 37.5f, static_cast<float>(1000 * 0.3048) + antenna);
  const struct {
    const char* what;
    int16_t srtmUse;
    bool fileHeights;
  } cases[] = {{"the map, file heights", 0, true},
               {"the map", 0, false},
               {"the elevation files, file heights", 1, true},
               {"the elevation files", 1, false}};
  frmRoute& f = Window();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    gSrtmUse = c.srtmUse;
    f.Text1.SetText(track);
    f.Text2.SetText("500");
    f.Check1.SetTicked(c.fileHeights);
    f.Check5.SetTicked(true);  // the height curve in the level graph
    f.Option2[0].SetValue(true);
    f.Show();
    forms::DoEvents();
    f.ProcessJob(dir + "centre.kml");
    const analysis::RouteResult& r = f.Result();
    ASSERT_TRUE(r.complete) << r.failure;
    const std::string kml = ReadBytes(dir + "centre.kml");
    // The route point at the centre.
    int32_t at = -1;
    for (int32_t i = 0; i < r.size(); ++i)
      if (std::fabs(r.points.lat[i] - gMap.lat) < 1e-4 && std::fabs(r.points.lon[i] - gMap.lon) < 1e-4) at = i;
    ASSERT_GE(at, 0);
    const float lon = r.points.lon[at], lat = r.points.lat[at];
    float terrain = 0;
    if (c.srtmUse != 0)
      ASSERT_EQ(SourceElevationAt(lat, lon, terrain), 0);
    else
      ASSERT_TRUE(ElevationAt(lon, lat, terrain));
    ASSERT_GT(terrain, 1000);
    EXPECT_FLOAT_EQ(r.height[at], terrain);
    // The height curve there: the terrain's height, within a pixel or two.
    const auto graph = GraphHeightsAt(f, at);
    ASSERT_TRUE(graph);
    EXPECT_GE(terrain, graph->first);
    EXPECT_LE(terrain, graph->second);
    const std::string coord = KmlCoord(lon, lat, terrain + antenna);
    EXPECT_NE(kml.find("\r\n" + coord + "\r\n"), std::string::npos) << kml.substr(0, 1200);
    EXPECT_NE(kml.find("<Point><coordinates>" + coord + "</coordinates>"), std::string::npos);
    EXPECT_EQ(kml.find("," + KmlNumber(antenna) + " "), std::string::npos) << kml.substr(0, 1200);
    EXPECT_NE(kml.find("\r\n" + own + "\r\n"), std::string::npos) << own << "\n" << kml.substr(0, 1200);
    f.mnuOptions_Click();
  }
}

// The data table "Opslaan gegevens" writes, opened as the route, is the
// route it describes: no point off the route, the same odometer.
TEST_F(RouteWindow, TheDataTableOpenedAsTheRouteIsThatRoute) {
  frmRoute& f = ComputedRoute("500");
  const analysis::RouteResult route = f.Result();
  f.ProcessJob(dir + "RouteData.txt");
  ASSERT_TRUE(FileExists(dir + "RouteData.txt"));
  f.mnuOptions_Click();
  const WindowRun table = RunRouteWindow(f, dir + "RouteData.txt", false);
  ASSERT_TRUE(table.result.complete) << table.result.failure;
  ASSERT_EQ(table.result.size(), route.size());
  for (int32_t i = 0; i < route.size(); ++i) {
    EXPECT_FLOAT_EQ(table.result.points.lat[i], route.points.lat[i]) << i;
    EXPECT_FLOAT_EQ(table.result.points.lon[i], route.points.lon[i]) << i;
    EXPECT_FLOAT_EQ(table.result.odometer[i], route.odometer[i]) << i;
  }
}

// "Kopiëren" puts the whole level graph on the clipboard; the graph keeps
// counting in route points, so a click afterwards still selects by point.
TEST_F(RouteWindow, CopyPutsTheGraphOnTheClipboardAndKeepsItsScale) {
  frmRoute& f = ComputedRoute("250");
  ASSERT_GT(f.Result().size(), 20);
  EXPECT_TRUE(f.mnuCopy.Enabled());
  QGuiApplication::clipboard()->clear();
  const double left = f.Picture1.ScaleLeft(), width = f.Picture1.ScaleWidth();
  const QImage graph = f.Picture1.Image();
  f.mnuCopy_Click();
  const QImage copied = QGuiApplication::clipboard()->image();
  ASSERT_FALSE(copied.isNull());
  EXPECT_EQ(copied.size(), graph.size());
  EXPECT_EQ(copied.convertToFormat(QImage::Format_RGB32), graph.convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(f.Picture1.ScaleLeft(), left);
  EXPECT_EQ(f.Picture1.ScaleWidth(), width);
  f.Picture1_MouseDown(1, 0, 7.5f, 0);  // halves go to the even neighbour
  EXPECT_EQ(f.ReadOutPoint(), 7);
  EXPECT_EQ(f.Line1.X1(), 8);
  f.Picture1_MouseDown(1, 0, 6.5f, 0);
  EXPECT_EQ(f.ReadOutPoint(), 5);
  // The cursor line is a control of its own: the graph under it is not
  // redrawn by a read-out, and the copy does not carry it.
  EXPECT_EQ(f.Picture1.Image(), graph);
  // "Opties" leaves the copy, the swap and the link disabled.
  f.mnuOptions_Click();
  EXPECT_FALSE(f.mnuCopy.Enabled());
  EXPECT_FALSE(f.mnuLink.Enabled());
  EXPECT_FALSE(f.HScroll1.Visible());
  EXPECT_TRUE(f.Frame1.Visible());
}

// A graph wider than the window scrolls: the ends by Shift-clicks, the
// middle by a click on the read-out, and the arrows leave the cursor alone
// while the scroll bar has the focus.
TEST_F(RouteWindow, AWideGraphScrollsWithTheCursor) {
  frmRoute& f = ComputedRoute("3");
  const int32_t n = f.Result().size();
  ASSERT_GT(1.1 * n, f.ScaleWidth());
  EXPECT_TRUE(f.HScroll1.Visible());
  EXPECT_EQ(f.HScroll1.Value(), 0);
  // (sizes and places are whole pixels of 15 twips)
  EXPECT_NEAR(f.Picture1.Width(), 1.1 * n, 15);
  EXPECT_NEAR(f.HScroll1.Max(), 1.1 * n - f.ScaleWidth(), 15);
  f.HScroll1.SetValue(300);
  EXPECT_EQ(f.Picture1.Left(), -300);
  // Shift with the other button: the last point, scrolled fully right.
  f.Picture1_MouseDown(2, 1, 3, 0);
  EXPECT_EQ(f.ReadOutPoint(), n - 1);
  EXPECT_EQ(f.HScroll1.Value(), f.HScroll1.Max());
  // Shift with the left button: the first point, fully left.
  f.Picture1_MouseDown(1, 1, 3, 0);
  EXPECT_EQ(f.ReadOutPoint(), 0);
  EXPECT_EQ(f.HScroll1.Value(), 0);
  // Ctrl+Shift is a plain click.
  f.Picture1_MouseDown(1, 3, static_cast<float>(n / 2), 0);
  EXPECT_EQ(f.ReadOutPoint(), n / 2 - 1);
  // A click on the read-out centres the cursor.
  f.Picture2_MouseDown(1, 0, 0, 0);
  const double fraction = (f.Line1.X1() - f.Picture1.ScaleLeft()) / (f.Picture1.ScaleWidth() - f.Picture1.ScaleLeft());
  const double want = f.Picture1.Width() * fraction - f.ScaleWidth() * 0.5;
  EXPECT_NEAR(f.HScroll1.Value(), want, 1);
  EXPECT_NEAR(f.Picture1.Left(), -f.HScroll1.Value(), 15);
  // The arrows move the cursor by one point; Shift also centres.
  int right = 39, left = 37;
  f.HScroll1.SetValue(0);
  f.Form_KeyDown(right, 1);
  EXPECT_EQ(f.ReadOutPoint(), n / 2);
  EXPECT_GT(f.HScroll1.Value(), 0);
  f.HScroll1_GotFocus();
  EXPECT_TRUE(f.ScrollFocus());
  f.Form_KeyDown(left, 0);
  EXPECT_EQ(f.ReadOutPoint(), n / 2);
  f.HScroll1_LostFocus();
  f.Form_KeyDown(left, 0);
  EXPECT_EQ(f.ReadOutPoint(), n / 2 - 1);
  // "Omkeren" computes the other direction and comes back to the same point
  // and scroll position.
  const int scrolled = f.HScroll1.Value();
  f.mnuSwap_Click();
  EXPECT_TRUE(f.Option2[1].Value());
  EXPECT_EQ(f.ReadOutPoint(), n / 2 - 1);
  EXPECT_EQ(f.HScroll1.Value(), scrolled);
  const QPixmap shot = f.Window()->grab();
  EXPECT_TRUE(shot.save(QString::fromStdString((Shots() / "route_window_scrolled.png").string())));
}

// The arrow keys as the user presses them: each Right or Left moves the
// read-out one point, before a click on the level graph and after it (the
// graph then has the focus). Delivered two ways: each event sent where the
// focus is, one after the other, and queued on the window as the window
// system delivers them, so that a key's release comes while its press is
// still handled (moving the read-out redraws and runs the event loop).
void ArrowKeysMoveTheReadOutOnePoint(frmRoute& f, bool queued) {
  ASSERT_GT(f.Result().size(), 40);
  f.Window()->activateWindow();
  forms::DoEvents();
  QWindow* window = f.Window()->windowHandle();
  ASSERT_NE(window, nullptr);
  const auto press = [&](Qt::Key key) {
    if (queued) {
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
      QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    } else {
      QWidget* focus = f.Window()->focusWidget();
      QWidget* target = focus ? focus : f.Window();
      QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
      QApplication::sendEvent(target, &down);
      QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
      QApplication::sendEvent(target, &up);
    }
    forms::DoEvents();
  };
  const int32_t first = f.ReadOutPoint();
  for (int i = 1; i <= 3; ++i) {
    press(Qt::Key_Right);
    EXPECT_EQ(f.ReadOutPoint(), first + i) << "before the click, press " << i;
  }
  // A click on the graph at point 20 (pixels of the graph's scale).
  QWidget* graph = f.Picture1.Widget();
  ASSERT_NE(graph, nullptr);
  const QPoint at(static_cast<int>(std::lround(f.Picture1.ScaleX(20 - f.Picture1.ScaleLeft(),
                                                                   f.Picture1.ScaleMode(), forms::vbPixels))),
                  graph->height() / 2);
  const QPoint global = graph->mapToGlobal(at);
  if (queued) {
    const QPointF inWindow = graph->mapTo(f.Window(), at);
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonPress, inWindow, inWindow, global,
                                                        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QMouseEvent(QEvent::MouseButtonRelease, inWindow, inWindow, global,
                                                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier));
  } else {
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(graph, &up);
  }
  forms::DoEvents();
  const int32_t clicked = f.ReadOutPoint();
  EXPECT_NEAR(clicked, 19, 1);
  EXPECT_EQ(f.Window()->focusWidget(), graph);
  for (int i = 1; i <= 3; ++i) {
    press(Qt::Key_Right);
    EXPECT_EQ(f.ReadOutPoint(), clicked + i) << "after the click, press " << i;
  }
  press(Qt::Key_Left);
  EXPECT_EQ(f.ReadOutPoint(), clicked + 2);
}

TEST_F(RouteWindow, EachArrowKeyMovesTheReadOutOnePointBeforeAndAfterAClickOnTheGraph) {
  ArrowKeysMoveTheReadOutOnePoint(ComputedRoute("250"), false);
}

TEST_F(RouteWindow, EachArrowKeyQueuedAsTheWindowSystemDeliversItMovesTheReadOutOnePoint) {
  ArrowKeysMoveTheReadOutOnePoint(ComputedRoute("250"), true);
}

// The graph's scroll bar takes the focus when clicked, as a scroll bar does,
// and then has the arrows: Right moves the bar and the graph by its small
// change, Home to its start, and the read-out stays.
// Before, the bar never took the focus and the arrows always moved the
// read-out.
TEST_F(RouteWindow, ArrowsMoveTheGraphsScrollBarWhileItHasTheFocus) {
  frmRoute& f = ComputedRoute("3");
  ASSERT_TRUE(f.HScroll1.Visible());
  f.Window()->activateWindow();
  forms::DoEvents();
  QWindow* window = f.Window()->windowHandle();
  ASSERT_NE(window, nullptr);
  const auto press = [&](Qt::Key key) {
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyPress, key, Qt::NoModifier));
    QCoreApplication::postEvent(window, new QKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier));
    forms::DoEvents();
  };
  f.HScroll1.SetValue(0);
  QWidget* bar = f.HScroll1.Widget();
  queuedinput::QueueClick(bar, QPoint(bar->width() / 2, bar->height() / 2));
  forms::DoEvents();
  ASSERT_EQ(QApplication::focusWidget(), bar);
  EXPECT_TRUE(f.ScrollFocus());
  const int32_t point = f.ReadOutPoint();
  const int value = f.HScroll1.Value();
  press(Qt::Key_Right);
  EXPECT_EQ(f.ReadOutPoint(), point);
  EXPECT_GT(f.HScroll1.Value(), value);
  EXPECT_NEAR(f.Picture1.Left(), -f.HScroll1.Value(), 15);  // whole pixels of 15 twips
  press(Qt::Key_Home);
  EXPECT_EQ(f.HScroll1.Value(), 0);
  EXPECT_EQ(f.ReadOutPoint(), point);
}

// The route's save question as the user answers it, the keys delivered to
// the window as the window system does: a click on the first choice, three
// Downs and Enter. Each arrow chooses the button it moves to, so "Niet
// bewaren" is the answer and nothing of the route stays in the picture.
// (Before, the arrows only moved the focus and "Bewaar in huidige
// afbeelding" drew the route into the picture.)
TEST_F(RouteWindow, ThreeDownsFromTheFirstChoiceOfTheSaveQuestionAnswerNietBewaren) {
  frmPic* w = GreatBasinLink();
  ASSERT_NE(w, nullptr);
  gNoKeepQuestion = false;
  gKeepChoice = 0;
  const QImage before = w->Picture1.Image();
  const std::string route = dir + "legs.txt";
  WriteBytes(route, "Latitude\tLongitude\tHoogte\r\n38.40\t-114.18\t1800\r\n38.52\t-114.05\t1900\r\n"
                    "38.45\t-113.90\t1700\r\n");
  bool computed = false, drawnOnTheMap = false, asked = false;
  std::string question;
  std::vector<bool> chosenAfterTheDowns;
  const auto waitActive = [](forms::Form& f) {
    for (int i = 0; i < 500 && !f.Window()->isActiveWindow(); ++i) forms::DoEvents();
    return f.Window()->isActiveWindow();
  };
  QTimer poll;
  poll.setInterval(10);
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (!computed) {
      forms::Form* shown = forms::FindForm("frmRoute");
      if (!shown || !shown->Visible()) return;
      computed = true;
      frmRoute& f = Window();
      f.Text1.SetText(route);
      f.Text2.SetText("250");
      f.Command1.SetValue(true);
      drawnOnTheMap = w->Picture1.Image() != before;
      f.Unload();
      return;
    }
    auto* found = dynamic_cast<frmKeep*>(forms::FindForm("frmKeep"));
    if (asked || !found || !found->Visible()) return;
    asked = true;
    forms::FormRef<frmKeep> k(found);
    question = k->Caption();
    ASSERT_TRUE(waitActive(*k));
    QWidget* first = k->Option1[0].Widget();
    queuedinput::QueueClick(first, QPoint(8, first->height() / 2));
    for (int i = 0; i < 3; ++i) queuedinput::QueueKey(k->Window(), Qt::Key_Down);
    forms::DoEvents();
    ASSERT_TRUE(k.Loaded());
    for (int i = 0; i < 4; ++i) chosenAfterTheDowns.push_back(k->Option1[i].Value());
    queuedinput::QueueKey(k->Window(), Qt::Key_Return, QStringLiteral("\r"));
    forms::DoEvents();
    if (k.Loaded()) k->OKButton_Click();  // ends the question all the same
  });
  poll.start();
  ShowRouteWindow(nullptr);
  poll.stop();
  EXPECT_TRUE(computed);
  EXPECT_TRUE(drawnOnTheMap);
  EXPECT_EQ(question, "Bewaren Route in afbeelding?");
  EXPECT_EQ(chosenAfterTheDowns, (std::vector<bool>{false, false, false, true}));
  EXPECT_EQ(gKeepChoice, 3);
  EXPECT_EQ(forms::FindForm("frmKeep"), nullptr);
  EXPECT_TRUE(w->Picture1.Image() == before);  // nothing of the route drawn into the picture
}

// "Radioverbinding" opens the link window with the mobile at the selected
// point (first when it transmits) and puts everything back afterwards.
TEST_F(RouteWindow, TheLinkWindowOpensAtTheSelectedPoint) {
  frmRoute& f = ComputedRoute("250");
  EXPECT_TRUE(f.mnuLink.Enabled());
  gSystemAntenna(1) = "yagi.ant";
  gNetAntAzimuth(1, 1) = 450;
  gNetAntTilt(1, 1) = -20;
  f.Picture1_MouseDown(1, 0, 10, 0);
  const UnitRecord mobile = gUnits(2);
  const analysis::RouteResult& r = f.Result();
  struct Seen {
    int16_t a = 0, b = 0;
    float lat = 0, lon = 0, elev = 0;
    std::string pattern;
    forms::Form* owner = nullptr;
  };
  std::vector<Seen> seen;
  RouteWindowSeams seams;
  seams.showLinkWindow = [&](forms::Form& owner) {
    seen.push_back({gCovUnitA, gCovUnitB, gUnits(2).lat, gUnits(2).lon, gUnits(2).elev, gSystemAntenna(1), &owner});
    gCovUnitA = 6;  // the link window changes the current pair
    gCovUnitB = 5;
  };
  ksv::SeamGuard<RouteWindowSeams> guard(SetRouteWindowSeams, seams);
  for (int16_t flag : {0, 1}) {
    gCovFlag = flag;
    f.mnuLink_Click();
  }
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0].a, 1);  // the centre transmits: first
  EXPECT_EQ(seen[0].b, 2);
  EXPECT_EQ(seen[1].a, 2);  // the mobile transmits: first
  EXPECT_EQ(seen[1].b, 1);
  EXPECT_EQ(seen[0].owner, &f);
  EXPECT_EQ(seen[0].lat, r.points.lat[9]);
  EXPECT_EQ(seen[0].lon, r.points.lon[9]);
  EXPECT_EQ(seen[0].elev, r.height[9]);
  // Both use system 1: it carries the route window's pattern for the centre.
  EXPECT_EQ(seen[0].pattern, str::Trim(gAntViewFile));
  EXPECT_NE(seen[0].pattern, "yagi.ant");
  // Everything as before.
  EXPECT_EQ(gCovUnitA, 1);
  EXPECT_EQ(gCovUnitB, 2);
  EXPECT_EQ(gUnits(2).lat, mobile.lat);
  EXPECT_EQ(gUnits(2).lon, mobile.lon);
  EXPECT_EQ(gUnits(2).elev, mobile.elev);
  EXPECT_EQ(gSystemAntenna(1), "yagi.ant");
  EXPECT_EQ(gNetAntAzimuth(1, 1), 450);
  EXPECT_EQ(gNetAntTilt(1, 1), -20);
  gCovFlag = 0;
}

// "Toon antennediagram" hands the viewer the centre's pattern, azimuth, tilt
// and gain, with no link direction to mark; text that is no number keeps the
// value before.
TEST_F(RouteWindow, TheAntennaViewerShowsTheCentresPattern) {
  JoinNet(1, 1, 1);
  JoinNet(1, 2, 1);
  gSystems(1).antGain = 8.5f;
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
  gStyle.antAzt = 30;
  gAntViewTilt = 2;
  frmRoute& f = Window();
  f.Show();
  forms::DoEvents();
  struct Seen {
    float azimuth = 0, tilt = 0, az = 0;
    double gain = 0;
    std::string file;
  };
  std::vector<Seen> seen;
  RouteWindowSeams seams;
  seams.showAntennaViewer = [&](forms::Form&) {
    seen.push_back({gStyle.antAzt, gAntViewTilt, gAntViewAz, gAntGainA, gAntViewFile});
  };
  ksv::SeamGuard<RouteWindowSeams> guard(SetRouteWindowSeams, seams);
  EXPECT_EQ(f.Command5.Caption(), "Toon antennediagram");
  const struct {
    const char* azimuth;
    const char* tilt;
    float wantAzimuth, wantTilt;
  } cases[] = {{"400", "-95", 360, -90}, {"abc", "", 360, -90}, {"45.5", "3", 45.5f, 3}};
  for (const auto& c : cases) {
    f.Text4.SetText(c.azimuth);
    f.Text3.SetText(c.tilt);
    f.Command5_Click();
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back().azimuth, c.wantAzimuth) << c.azimuth;
    EXPECT_EQ(seen.back().tilt, c.wantTilt) << c.tilt;
  }
  EXPECT_EQ(seen.back().az, -2);
  EXPECT_DOUBLE_EQ(seen.back().gain, 8.5);
  EXPECT_EQ(seen.back().file, cp::Lower(f.Combo1.Text()));
}

}  // namespace

// --- The route window reading route files ------------------------------------

namespace {

// A track in feet whose lines end LF CR is read as the same track ended LF:
// with file heights the mobile stands at the file's 300 ft (91.44 m) at the
// first point, not at 300 m, and no line is said to give no position. A CR
// inside a field of a CR LF track ends its line: the tail (latitude 90000)
// is no position, said with the other line that gave none, and the route is
// that of the other points.
TEST_F(RouteWindow, TrackLineEndsAndPositionsOffTheGlobeAsTheOtherReadersTakeThem) {
  ASSERT_NE(GreatBasinLink(), nullptr);
  frmRoute& f = Window();
  const std::vector<std::string> points = {"38.40,-114.18,1,300", "38.52,-114.05,0,300", "38.45,-113.90,0,300"};
  WriteBytes(dir + "lf.plt", OziTrack(points, "\n"));
  WriteBytes(dir + "lfcr.plt", OziTrack(points, "\n\r"));
  const WindowRun lf = RunRouteWindow(f, dir + "lf.plt", true);
  ASSERT_TRUE(lf.result.complete) << lf.result.failure;
  ASSERT_GT(lf.result.size(), 0);
  EXPECT_FLOAT_EQ(lf.result.points.fileHeight[0], static_cast<float>(300 * 0.3048));
  const WindowRun lfcr = RunRouteWindow(f, dir + "lfcr.plt", true);
  EXPECT_TRUE(lfcr.messages.empty()) << lfcr.messages.front();
  ASSERT_TRUE(lfcr.result.complete) << lfcr.result.failure;
  ASSERT_EQ(lfcr.result.size(), lf.result.size());
  for (int32_t i = 0; i < lf.result.size(); ++i) {
    EXPECT_FLOAT_EQ(lfcr.result.points.fileHeight[i], lf.result.points.fileHeight[i]) << i;
    EXPECT_FLOAT_EQ(lfcr.result.points.lat[i], lf.result.points.lat[i]) << i;
  }

  const std::string cr = dir + "cr in a field.plt";
  WriteBytes(cr, OziTrack({points[0], "42.5\r90000,1.570000,0,300", points[1], points[2]}));
  const WindowRun c = RunRouteWindow(f, cr, true);
  ASSERT_EQ(c.messages.size(), 1u);
  EXPECT_EQ(c.messages[0], analysis::RouteNoPositionText(cr, 2));
  ASSERT_TRUE(c.result.complete) << c.result.failure;
  ASSERT_EQ(c.result.size(), lf.result.size());
  for (int32_t i = 0; i < c.result.size(); ++i) {
    EXPECT_LE(std::fabs(c.result.points.lat[i]), 90.0f) << i;
    EXPECT_FLOAT_EQ(c.result.points.lat[i], lf.result.points.lat[i]) << i;
  }
}

// On a map across the antimeridian a track written east of 180 (180.10 ..
// 180.88) is computed as its copy written west of it (-179.90 .. -179.12):
// nothing said, as many route points at the same places, the same ground
// and levels, the same read-out of the last point.
TEST_F(RouteWindow, ATrackEastOf180IsComputedAsItsCopyWestOfItOnAMapAcrossTheAntimeridian) {
  ASSERT_NE(AntimeridianLink(), nullptr);
  ASSERT_FALSE(HasFailure());  // the map built and drawn, the centre's ground found
  frmRoute& f = Window();
  WriteBytes(dir + "east.plt", trackheaders::TrackAcrossTheAntimeridian(0));
  WriteBytes(dir + "west.plt", trackheaders::TrackAcrossTheAntimeridian(-360));
  const WindowRun east = RunRouteWindow(f, dir + "east.plt", false);
  const WindowRun west = RunRouteWindow(f, dir + "west.plt", false);
  for (const WindowRun* run : {&east, &west}) {
    EXPECT_TRUE(run->messages.empty()) << run->messages.front();
    EXPECT_TRUE(run->result.complete) << run->result.failure;
  }
  ASSERT_GT(east.result.size(), 40);
  ASSERT_EQ(west.result.size(), east.result.size());
  EXPECT_NEAR(east.result.height[0], rendertest::AntimeridianHeight(45.10, 180.10), 5);  // the tiles' hills
  for (int32_t i = 0; i < east.result.size(); ++i) {
    EXPECT_FLOAT_EQ(west.result.points.lat[i], east.result.points.lat[i]) << i;
    EXPECT_NEAR(west.result.points.lon[i] + 360, east.result.points.lon[i], 1e-4) << i;
    // (the grid column of a point west of 180 is found through a longitude
    // beyond 358 in single precision: a metre off, a few tenths of a dB where
    // the path grazes a hill)
    EXPECT_NEAR(west.result.height[i], east.result.height[i], 0.5) << i;
    EXPECT_NEAR(west.result.distance[i], east.result.distance[i], 0.005) << i;
    EXPECT_NEAR(west.result.signal[i], east.result.signal[i], 0.5) << i;
  }
  EXPECT_EQ(west.lastCells, east.lastCells);
}

using routeoutputs::KmlLongitudes;
using routeoutputs::StraightOn;
using routeoutputs::TableOdometer;
using routeoutputs::Within0To360;
using routeoutputs::WithinMinus180To180;

// What the route window gives for a track: the run, the map picture with
// the route drawn on it, the saved table's odometer and the KML's longitudes.
struct TrackInTheWindow {
  WindowRun run;
  QImage map;
  std::vector<double> odometer, kml;
};
TrackInTheWindow TrackRunInTheWindow(frmRoute& f, frmPic& map, const std::string& track) {
  TrackInTheWindow t;
  t.run = RunRouteWindow(f, track, false);
  t.map = map.Picture1.Image().convertToFormat(QImage::Format_RGB32);
  const std::string folder = track.substr(0, track.rfind('/') + 1);
  f.ProcessJob(folder + "RouteData.txt");
  t.odometer = TableOdometer(folder + "RouteData.txt");
  f.ProcessJob(folder + "route.kml");
  t.kml = KmlLongitudes(ReadBytes(folder + "route.kml"));
  f.mnuOptions_Click();
  return t;
}

// A track across 180 or Greenwich as it is written (`written`) and its copy
// written straight on (`straight`) give one route in the window: nothing
// said, as many route points at the same places, the same ground, levels
// and odometer, the same read-out of the last point, the same drawing on the
// map (one line: not a line from the crossing to either edge of the map),
// the same odometer in the saved table (`crossingKm` at the first row past
// the crossing, row `crossing` counted from 0) and a KML whose longitudes
// lie within -180 .. 180 at the same places.
void ExpectOneRoute(const TrackInTheWindow& written, const TrackInTheWindow& straight, size_t crossing,
                    double crossingKm) {
  for (const TrackInTheWindow* t : {&written, &straight}) {
    EXPECT_TRUE(t->run.messages.empty()) << t->run.messages.front();
    EXPECT_TRUE(t->run.result.complete) << t->run.result.failure;
  }
  const analysis::RouteResult &a = written.run.result, &b = straight.run.result;
  // About 108 km at 500 m steps.
  ASSERT_GT(b.size(), 200);
  ASSERT_LT(b.size(), 240);
  ASSERT_EQ(a.size(), b.size());
  int32_t levelsApart = 0;
  for (int32_t i = 0; i < a.size(); ++i) {
    EXPECT_FLOAT_EQ(a.points.lat[i], b.points.lat[i]) << i;
    // (a position beyond 180 or 360 is held in single precision: within
    // 4 m; a few metres take a profile's grid samples along, a few tenths of
    // a dB where it grazes a hill, rarely more where its length in cells
    // comes to one sample more or less)
    EXPECT_NEAR(lonrule::LongitudeStep(b.points.lon[i], a.points.lon[i]), 0, 5e-5) << i;
    EXPECT_NEAR(a.height[i], b.height[i], 0.5) << i;
    EXPECT_NEAR(a.distance[i], b.distance[i], 0.005) << i;
    EXPECT_NEAR(a.odometer[i], b.odometer[i], 0.005) << i;
    EXPECT_NEAR(a.signal[i], b.signal[i], 3) << i;
    levelsApart += std::fabs(a.signal[i] - b.signal[i]) > 0.5;
  }
  EXPECT_LE(levelsApart, a.size() / 50);
  EXPECT_EQ(written.run.lastCells, straight.run.lastCells);
  // The drawing: the map's pixels alike but for a few where a position a
  // metre apart rounds to the next pixel; the route drawn.
  ASSERT_EQ(written.map.size(), straight.map.size());
  int differ = 0, coloured = 0;
  for (int y = 0; y < written.map.height(); ++y)
    for (int x = 0; x < written.map.width(); ++x) {
      const QRgb p = written.map.pixel(x, y);
      differ += p != straight.map.pixel(x, y);
      const int32_t c = forms::RGB(qRed(p), qGreen(p), qBlue(p));
      coloured += c == analysis::kRouteGreen || c == analysis::kRouteYellow || c == analysis::kRouteRed;
    }
  EXPECT_GT(coloured, 100);
  EXPECT_LE(differ, 20);
  // The saved table: a row per track point, the odometer alike.
  ASSERT_EQ(written.odometer.size(), 40u);
  ASSERT_EQ(straight.odometer.size(), 40u);
  for (size_t i = 0; i < 40; ++i) EXPECT_NEAR(written.odometer[i], straight.odometer[i], 0.0015) << i;
  EXPECT_NEAR(written.odometer[crossing], crossingKm, 0.0015);
  EXPECT_NEAR(straight.odometer[crossing], crossingKm, 0.0015);
  // The KML.
  ASSERT_GT(written.kml.size(), 40u);
  ASSERT_EQ(written.kml.size(), straight.kml.size());
  for (size_t i = 0; i < written.kml.size(); ++i) {
    for (double lon : {written.kml[i], straight.kml[i]}) {
      EXPECT_GE(lon, -180) << i;
      EXPECT_LE(lon, 180) << i;
    }
    EXPECT_NEAR(lonrule::LongitudeStep(straight.kml[i], written.kml[i]), 0, 5e-5) << i;
  }
}

// On a map across the antimeridian centred at -179.5 (as "Eigenschappen
// kaart" takes it), a track from 45.10, 179.90 to 45.88, -179.32 written as
// every GPS receiver writes it (..., 179.98, 180.00, -179.98, ...) is
// computed and drawn as its copy written 179.90 .. 180.68: one line, the same
// levels, the odometer 16.317 km at the crossing (not 28 196 km).
TEST_F(RouteWindow, ATrackAcross180WrittenAsAReceiverWritesItIsItsCopyWrittenStraightOn) {
  frmPic* map = AntimeridianLink(-179.5f);
  ASSERT_NE(map, nullptr);
  ASSERT_FALSE(HasFailure());  // the map built and drawn, the centre's ground found
  frmRoute& f = Window();
  WriteBytes(dir + "across.plt", routeoutputs::TrackEastFrom(179.90, WithinMinus180To180, "Altitude is in Feet"));
  WriteBytes(dir + "straight.plt", routeoutputs::TrackEastFrom(179.90, StraightOn, "Altitude is in Feet"));
  ASSERT_NE(ReadBytes(dir + "across.plt").find("\r\n45.20,180.00,0,10\r\n45.22,-179.98,0,10\r\n"),
            std::string::npos);
  const TrackInTheWindow written = TrackRunInTheWindow(f, *map, dir + "across.plt");
  const TrackInTheWindow straight = TrackRunInTheWindow(f, *map, dir + "straight.plt");
  ExpectOneRoute(written, straight, 6, 16.317);
}

// On a map across Greenwich a track from 45.10, 0.30 W to 45.88, 0.48 E
// written 0 .. 360 (359.70 .. 359.98, 0.00 .. 0.48) is computed and drawn as
// its ordinary copy written -0.30 .. 0.48.
TEST_F(RouteWindow, ATrackWritten0To360IsItsOrdinaryCopyOnAMapAcrossGreenwich) {
  frmPic* map = GreenwichLink();
  ASSERT_NE(map, nullptr);
  ASSERT_FALSE(HasFailure());
  frmRoute& f = Window();
  WriteBytes(dir + "0-360.plt", routeoutputs::TrackEastFrom(-0.30, Within0To360, "Altitude is in Feet"));
  WriteBytes(dir + "ordinary.plt", routeoutputs::TrackEastFrom(-0.30, StraightOn, "Altitude is in Feet"));
  ASSERT_NE(ReadBytes(dir + "0-360.plt").find("\r\n45.38,359.98,0,10\r\n45.40,0.00,0,10\r\n"), std::string::npos);
  const TrackInTheWindow written = TrackRunInTheWindow(f, *map, dir + "0-360.plt");
  const TrackInTheWindow ordinary = TrackRunInTheWindow(f, *map, dir + "ordinary.plt");
  ExpectOneRoute(written, ordinary, 15, 40.770);
}

// On a map across the antimeridian a text route at 180.5, 181.0 and 179.5
// keeps its three points: nothing said, the route runs through each, and its
// data table counts three.
TEST_F(RouteWindow, ATextRouteAcrossTheAntimeridianKeepsEveryPoint) {
  ASSERT_NE(AntimeridianLink(), nullptr);
  ASSERT_FALSE(HasFailure());
  frmRoute& f = Window();
  const std::string text = dir + "across.txt";
  WriteBytes(text, "45.3\t180.5\r\n45.4\t181.0\r\n45.6\t179.5\r\n");
  const WindowRun t = RunRouteWindow(f, text, false);
  EXPECT_TRUE(t.messages.empty()) << t.messages.front();
  EXPECT_TRUE(t.result.complete) << t.result.failure;
  const std::pair<float, float> given[] = {{45.3f, 180.5f}, {45.4f, 181.0f}, {45.6f, 179.5f}};
  for (const auto& [lat, lon] : given) {
    int32_t found = 0;
    for (int32_t i = 0; i < t.result.size(); ++i)
      found += t.result.points.lat[i] == lat && t.result.points.lon[i] == lon;
    EXPECT_EQ(found, 1) << lat << " " << lon;
  }
  f.ProcessJob(dir + "RouteData.txt");
  EXPECT_NE(ReadBytes(dir + "RouteData.txt").find("Aantal gegevens\t3\r\n"), std::string::npos);
}

}  // namespace

