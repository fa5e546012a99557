// The HAAT dialog driven offscreen: the centre list, the presets, the held
// values and "Berekenen" handing the centre and plan to the report.
#include "analysis/forms/frmHaat.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <filesystem>

#include "common/message_boxes.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace {

class HaatDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    InitNetwork(2, 3, 1);
    gUnits(1).name = FixedText("  Berg", kUnitNameLen);
    gUnits(1).lat = 38.98f;
    gUnits(1).lon = -114.31f;
    gUnits(1).elev = 3950;
    gUnits(2).name = FixedText("Dal", kUnitNameLen);
    gUnits(3).name = FixedText("Meer", kUnitNameLen);
    gStyle.sensorH = 10;
    gCursorLat = 39;
    gCursorLon = -114.5f;
  }
  frmHaat& Open() {
    frmHaat& f = forms::Default<frmHaat>();
    f.Show();
    forms::DoEvents();
    return f;
  }
};

TEST_F(HaatDialog, ACursorOutsideTheUnitsSelectsTheCursorEntry) {
  gCurUnit = 9;
  frmHaat& f = Open();
  ASSERT_EQ(f.Combo1.ListCount(), 4);
  EXPECT_EQ(f.Combo1.List(0), "Berg");
  EXPECT_EQ(f.Combo1.List(3), "Cursor");
  EXPECT_EQ(f.Combo1.ListIndex(), 3);
  EXPECT_EQ(f.Text1.Text(), "10");
  f.Unload();
}

TEST_F(HaatDialog, PresetsFillTheBoxesAndBerekenenReportsTheChosenCentre) {
  gCurUnit = 1;
  std::vector<std::pair<analysis::HaatCentre, analysis::HaatPlan>> runs;
  HaatDialogSeams s;
  s.report = [&](const analysis::HaatCentre& c, const analysis::HaatPlan& p) {
    runs.emplace_back(c, p);
    return std::string();
  };
  ksv::SeamGuard guard(SetHaatDialogSeams, s);
  frmHaat& f = Open();
  f.Command4_Click();
  EXPECT_EQ(f.Text2.Text(), "10");
  EXPECT_EQ(f.Text3.Text(), "3");
  EXPECT_EQ(f.Text4.Text(), "5");
  EXPECT_EQ(f.Text5.Text(), "3");
  f.Command3_Click();
  EXPECT_EQ(f.Text4.Text(), "51");
  EXPECT_FLOAT_EQ(f.Plan().distanceStep, 0.26f);
  f.Text2.SetText("x");  // no number: held to the lowest step
  EXPECT_EQ(f.Plan().azimuthStep, 1);
  f.Text2.SetText("45");
  if (const char* dir = std::getenv("KSV_SCREENSHOTS"))
    f.Window()->grab().save(QString(dir) + "/frmHaat.png");
  EXPECT_TRUE(formcheck::LooksRight(f));
  f.Command1_Click();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].first.ground, 3950);
  EXPECT_EQ(runs[0].first.lat, 38.98f);
  EXPECT_EQ(runs[0].second.points, 51);
  EXPECT_EQ(runs[0].second.antennaH, 10);
  EXPECT_EQ(gCurUnit, 1);
}

// The cursor as centre where no map gives it a ground height: the message
// says why and no report is computed (not one over "Grondhoogte 0m"). With
// heights from the elevation files the cursor's ground comes from them; where
// no file gives one the message says so, not that no map is held.
TEST_F(HaatDialog, TheCursorWithoutGroundHeightMakesNoReport) {
  const MapCorners corners = gMapCorners;
  const int16_t srtmUse = gSrtmUse;
  const auto types = gSourceTypes;
  const auto paths = gSourcePaths;
  gMapCorners = MapCorners{};  // no map held: the blank grid
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {std::string(KSV_TEST_DATA) + "/srtm3/", "", "", "", ""};
  float tile = 0, none = 0;
  ASSERT_GE(SourceElevationAt(39, -114.5, tile), 0);
  ASSERT_GT(tile, 1000);
  ASSERT_LT(SourceElevationAt(37.5, -114.5, none), 0);  // no tile south of 38 N
  struct Case {
    const char* what;
    int16_t srtmUse;
    float lat;
    const char* message;  // null: the report is computed
  };
  const Case cases[] = {
      {"heights from the map", 0, 39,
       "Onmogelijk HAAT rapport te maken\r\nDe aanwijzer heeft geen grondhoogte: er is geen kaart in het geheugen"},
      {"heights from the files", 1, 39, nullptr},
      {"no file there", 1, 37.5f,
       "Onmogelijk HAAT rapport te maken\r\nDe aanwijzer heeft geen grondhoogte: geen hoogtegegevens op die plaats"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gSrtmUse = c.srtmUse;
    gCursorLat = c.lat;
    std::vector<analysis::HaatCentre> runs;
    HaatDialogSeams s;
    s.report = [&](const analysis::HaatCentre& centre, const analysis::HaatPlan&) {
      runs.push_back(centre);
      return std::string();
    };
    ksv::SeamGuard guard(SetHaatDialogSeams, s);
    std::vector<std::string> messages;
    {
      testmsg::MessageBoxes boxes;
      gCurUnit = 9;  // the cursor
      Open().Command1_Click();
      messages = boxes;
    }
    if (c.message) {
      EXPECT_TRUE(runs.empty());
      EXPECT_EQ(messages, std::vector<std::string>{c.message});
    } else {
      EXPECT_TRUE(messages.empty());
      ASSERT_EQ(runs.size(), 1u);
      EXPECT_EQ(runs[0].ground, std::optional<float>(tile));
    }
  }
  gSourceTypes = types;
  gSourcePaths = paths;
  gSrtmUse = srtmUse;
  gMapCorners = corners;
}

// "Berekenen" writes the report; when no program can show it the user is
// told where it is, and it stays.
TEST_F(HaatDialog, BerekenenNamesAReportNoProgramCanOpen) {
  const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                    ("haat_dialog_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  appdirs::SetProgramFolder(dir.string());
  const std::string settings = gSettingsPath;
  gSettingsPath = (dir / "ksv.ini").string();
  std::vector<std::string> messages, opened;
  {
    testmsg::MessageBoxes boxes;
    proc::ProcessSeams p;
    p.openDocument = [&](const std::string& path) {
      opened.push_back(path);
      return false;
    };
    ksv::SeamGuard procGuard(proc::SetProcessSeams, p);
    gCurUnit = 1;
    Open().Command1_Click();
    messages = boxes;
  }
  const std::string report = (dir / "Haat.txt").string();
  EXPECT_EQ(opened, std::vector<std::string>{report});
  EXPECT_EQ(messages, std::vector<std::string>{"Kan niet openen: " + report});
  EXPECT_TRUE(std::filesystem::is_regular_file(report));
  gSettingsPath = settings;
  appdirs::SetProgramFolder("");
  std::filesystem::remove_all(dir);
}

}  // namespace
