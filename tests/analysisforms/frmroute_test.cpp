// The route window driven offscreen: the unit and net lists, and a route
// written across the Great Basin tiles computed on a map picture, with the
// level graph, the map colours, the data table and the KML, and screenshots
// of the window and the map.
#include "analysis/forms/frmRoute.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <filesystem>
#include <optional>

#include "analysis/routedraw.h"
#include "common/test_files.h"
#include "core/globals.h"
#include "core/settings.h"
#include "coverage/forms/plotwiring.h"
#include "coverage_fixture.h"
#include "forms/formcheck.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "srtm_map.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

class RouteWindow : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    oldSettings_ = gSettingsPath;
    gSettingsPath = dir + "ksv.ini";
    for (int n = 1; n <= 3; ++n) gNets(n).name = "Net " + std::to_string(n);
    for (int u = 1; u <= 6; ++u) gUnits(u).name = "Unit " + std::to_string(u) + "           ";
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    if (forms::Form* f = forms::FindForm("frmRoute")) f->Unload();
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gNoKeepQuestion = false;
    windows_.reset();
    gSettingsPath = oldSettings_;
    gCombSav = 0;
    CoverageTest::TearDown();
  }
  frmRoute& Window() { return forms::Default<frmRoute>(); }
  static fs::path Shots() {
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "analysis-shots";
    fs::create_directories(shots);
    return shots;
  }
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;

 private:
  std::string oldSettings_;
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
TEST_F(RouteWindow, ComputesARouteAcrossTheGreatBasinMap) {
  windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir + "map", -114.0f, 38.5f, 40, 300));
  gMap.Mapmode = 0;
  gPicBuilding = false;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = gPic;
  ASSERT_NE(w, nullptr);
  float elev = 0;
  ASSERT_TRUE(ElevationAt(gMap.lon, gMap.lat, elev));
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
  EXPECT_TRUE(formcheck::LooksRight(f));
  const QPixmap options = f.Window()->grab();
  ASSERT_FALSE(options.isNull());
  EXPECT_TRUE(options.save(QString::fromStdString((Shots() / "route_options.png").string())));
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
  // Closing with the route on show hands it over to the main window.
  f.Unload();
  EXPECT_EQ(gBusy, 1);
  gBusy = 0;
  EXPECT_EQ(GetSettingValue("RouteStep", ""), "250");
}

}  // namespace
