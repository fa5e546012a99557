// The horizon window offscreen over the Great Basin map: the observer list,
// "Tekenen" holding the heights into the network's style, the cursor and its
// read-out, and the export written and opened.
#include "analysis/forms/frmHorizon.h"

#include <gtest/gtest.h>

#include <QPixmap>
#include <QTemporaryDir>

#include "common/message_boxes.h"
#include "common/test_files.h"
#include "core/globals.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "greatbasin_map.h"
#include "network/model.h"
#include "picture/forms/picwindows.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"

namespace {

class HorizonWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = gMap;
    savedCorners_ = gMapCorners;
    savedGrid_ = gElevGrid;
    ASSERT_TRUE(analysistest::LoadGreatBasinMap());
    InitNetwork(1, 2, 1);
    float lon = 0, lat = 0, h = 0;
    analysistest::Summit(lon, lat);
    ElevationAt(lon, lat, h);
    gUnits(1).name = FixedText("Wheeler Peak", kUnitNameLen);
    gUnits(1).lon = lon;
    gUnits(1).lat = lat;
    gUnits(1).elev = h;
    gUnits(2).name = FixedText("Baker", kUnitNameLen);
    gCursorLon = -114.55f;
    gCursorLat = 38.95f;
    gStyle.sensorH = 10;
    gStyle.targetH = 10;
    proc::ProcessSeams fake;
    fake.openDocument = [this](const std::string& p) {
      opened.push_back(p);
      return true;
    };
    procGuard_.emplace(proc::SetProcessSeams, fake);
  }
  void TearDown() override {
    procGuard_.reset();
    gMap = savedMap_;
    gMapCorners = savedCorners_;
    gElevGrid.swap(savedGrid_);
  }
  frmHorizon& Open() {
    frmHorizon& f = forms::Default<frmHorizon>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  void Shoot(frmHorizon& f, const char* name) {
    if (const char* dir = std::getenv("KSV_SCREENSHOTS")) f.Window()->grab().save(QString(dir) + "/" + name);
  }
  std::vector<std::string> opened;
  QTemporaryDir dir;

 private:
  MapRecord savedMap_{};
  MapCorners savedCorners_{};
  ElevGrid savedGrid_;
  std::optional<ksv::SeamGuard<proc::ProcessSeams>> procGuard_;
};

TEST_F(HorizonWindow, TheCursorEntryDrawsTheValleyViewWithHeldHeights) {
  gCurUnit = 7;  // no unit: the cursor
  frmHorizon& f = Open();
  ASSERT_EQ(f.Combo1.ListCount(), 3);
  EXPECT_EQ(f.Combo1.ListIndex(), 2);
  EXPECT_EQ(f.Combo1.List(2), "Aanwijzer");
  f.Text1.SetText("0.1");     // below the least sensor height
  f.Text4.SetText("200000");  // above the largest target height
  f.Command1_Click();
  ASSERT_TRUE(f.GraphDrawn());
  EXPECT_EQ(gStyle.sensorH, 0.5f);
  EXPECT_EQ(gStyle.targetH, 99999.0f);
  f.Text4.SetText("10");
  f.Command1_Click();
  f.Picture1_MouseDown(1, 0, 84 + 75, 100);
  EXPECT_TRUE(f.Line1.Visible());
  EXPECT_NE(f.Label5.Caption().find("Azimuth= 75"), std::string::npos) << f.Label5.Caption();
  EXPECT_EQ(gCursorLon, -114.55f);  // the map cursor stays with the cursor as observer
  Shoot(f, "frmHorizon_valley.png");
  EXPECT_TRUE(formcheck::LooksRight(f));
  f.Unload();
}

TEST_F(HorizonWindow, WheelerPeakAndItsExport) {
  gCurUnit = 1;
  HorizonDialogSeams s;
  const std::string path = dir.filePath("horizon van de top.txt").toStdString();
  s.chooseFile = [&](const std::string&) { return path; };
  ksv::SeamGuard guard(SetHorizonDialogSeams, s);
  frmHorizon& f = Open();
  f.Command3_Click();  // no graph yet: nothing
  EXPECT_TRUE(opened.empty());
  f.Command1_Click();
  ASSERT_TRUE(f.GraphDrawn());
  EXPECT_LT(f.Result().largest, 0.5);
  Shoot(f, "frmHorizon_peak.png");
  f.Command3_Click();
  ASSERT_EQ(opened, std::vector<std::string>{path});
  const std::string text = ReadBytes(path);
  EXPECT_EQ(text.substr(0, 15), "Observeer vanaf");
  EXPECT_NE(text.find("\r\nWheeler Peak\t"), std::string::npos);
  EXPECT_NE(text.find("\r\n359\t"), std::string::npos);
  f.Unload();
}

}  // namespace

namespace {

// A height box that holds no number turns red and "Tekenen" computes nothing
// (the style keeps its heights, the graph drawn before stays); a number
// turns it black again and the graph is drawn with it.
TEST_F(HorizonWindow, AHeightThatIsNoNumberIsMarkedAndNothingIsComputed) {
  gCurUnit = 1;
  frmHorizon& f = Open();
  f.Command1_Click();
  ASSERT_TRUE(f.GraphDrawn());
  const float before = f.Result().largest;
  EXPECT_EQ(f.Text1.ForeColor(), 0);
  for (forms::TextBox* box : {&f.Text1, &f.Text4}) {
    box->SetText("abc");
    EXPECT_EQ(box->ForeColor(), forms::RGB(255, 0, 0));
    f.Command1_Click();
    EXPECT_EQ(gStyle.sensorH, 10.0f);
    EXPECT_EQ(gStyle.targetH, 10.0f);
    EXPECT_TRUE(f.GraphDrawn());
    EXPECT_EQ(f.Result().largest, before);
    box->SetText("10");
    EXPECT_EQ(box->ForeColor(), 0);
  }
  f.Text1.SetText("abc");
  Shoot(f, "frmHorizon_badheight.png");
  f.Text1.SetText("500");  // a higher eye sees the horizon lower
  f.Command1_Click();
  EXPECT_EQ(gStyle.sensorH, 500.0f);
  EXPECT_LT(f.Result().largest, before);
  Shoot(f, "frmHorizon_labels.png");
  EXPECT_TRUE(formcheck::LooksRight(f));
  f.Unload();
}

// The cursor's ground height is where it stands now: on the map its height;
// once the map is gone (a network opened whose map was not found) none, not
// the old map's: the read-out is empty and "Tekenen" says why on the status
// line and computes nothing. With heights from the elevation files the reason
// where no file gives a height is that, not that no map is held.
TEST_F(HorizonWindow, TheCursorWithoutMapHasNoHeightAndDrawsNothing) {
  const int16_t srtmUse = gSrtmUse;
  const auto types = gSourceTypes;
  const auto paths = gSourcePaths;
  gSrtmUse = 0;
  gCurUnit = 7;  // the cursor
  frmHorizon& f = Open();
  const std::optional<float> onMap = CursorElevation();
  ASSERT_TRUE(onMap);
  EXPECT_GT(*onMap, 1000);
  EXPECT_EQ(f.Label3.Caption(), vb::CStrSingle(*onMap));
  f.Unload();
  gMapCorners = MapCorners{};
  gElevGrid.Redim(20, 20);
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {std::string(KSV_TEST_DATA) + "/srtm3/", "", "", "", ""};
  const struct {
    int16_t srtmUse;
    float lat;  // of the cursor
    const char* status;
  } cases[] = {
      {0, 38.95f, "De aanwijzer heeft geen grondhoogte: er is geen kaart in het geheugen"},
      {1, 37.5f, "De aanwijzer heeft geen grondhoogte: geen hoogtegegevens op die plaats"},  // no tile south of 38 N
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.status);
    gSrtmUse = c.srtmUse;
    gCursorLat = c.lat;
    gStatusText = "";
    frmHorizon& g = Open();
    EXPECT_EQ(g.Label3.Caption(), "");
    g.Command1_Click();
    EXPECT_FALSE(g.GraphDrawn());
    EXPECT_EQ(gStatusText, c.status);
    if (c.srtmUse == 0) Shoot(g, "frmHorizon_nomap.png");
    g.Unload();
    EXPECT_EQ(gStatusText, "");
  }
  gSourceTypes = types;
  gSourcePaths = paths;
  gSrtmUse = srtmUse;
}

// The status line says why "Tekenen" computes nothing; a number, 0 among
// them (a network may hold it), is never red and is held by "Tekenen".
TEST_F(HorizonWindow, TheStatusLineSaysWhichHeightIsNoNumber) {
  struct Case {
    const char* sensor;
    const char* target;
    bool sensorRed, targetRed;
    const char* status;  // after "Tekenen"; empty: drawn
  };
  const Case cases[] = {
      {"abc", "10", true, false, "De hoogte is geen getal: abc"},
      {"10", "hoog", false, true, "De doelhoogte is geen getal: hoog"},
      {"x", "y", true, true, "De hoogte is geen getal: x"},
      {"0", "0", false, false, ""},
      {"0.1", "200000", false, false, ""},
  };
  gCurUnit = 1;
  frmHorizon& f = Open();
  for (const Case& c : cases) {
    gStatusText = "";
    f.Text1.SetText(c.sensor);
    f.Text4.SetText(c.target);
    EXPECT_EQ(f.Text1.ForeColor(), c.sensorRed ? forms::RGB(255, 0, 0) : 0) << c.sensor;
    EXPECT_EQ(f.Text4.ForeColor(), c.targetRed ? forms::RGB(255, 0, 0) : 0) << c.target;
    f.Command1_Click();
    EXPECT_EQ(gStatusText, c.status) << c.sensor << " " << c.target;
  }
  EXPECT_EQ(gStyle.sensorH, 0.5f);
  EXPECT_EQ(gStyle.targetH, 99999.0f);
  // The reason goes with the next drawing, another text of the status line stays.
  f.Text1.SetText("abc");
  f.Command1_Click();
  Shoot(f, "frmHorizon_nonumber.png");
  f.Text1.SetText("10");
  f.Command1_Click();
  EXPECT_EQ(gStatusText, "");
  SetStatus("Klaar");
  f.Command1_Click();
  EXPECT_EQ(gStatusText, "Klaar");
  // Closing the window takes its reason away, not another text.
  f.Text4.SetText("?");
  f.Command1_Click();
  EXPECT_EQ(gStatusText, "De doelhoogte is geen getal: ?");
  f.Unload();
  EXPECT_EQ(gStatusText, "");
  frmHorizon& g = Open();
  g.Text1.SetText("?");
  g.Command1_Click();
  SetStatus("Klaar");
  g.Unload();
  EXPECT_EQ(gStatusText, "Klaar");
  SetStatus("");
}

// An export no program can show: the user is told where it was written, and
// it stays.
TEST_F(HorizonWindow, AnExportNoProgramCanOpenIsNamed) {
  gCurUnit = 1;
  HorizonDialogSeams s;
  const std::string path = dir.filePath("horizon.txt").toStdString();
  s.chooseFile = [&](const std::string&) { return path; };
  ksv::SeamGuard guard(SetHorizonDialogSeams, s);
  proc::ProcessSeams failing;
  failing.openDocument = [this](const std::string& p) {
    opened.push_back(p);
    return false;
  };
  ksv::SeamGuard procGuard(proc::SetProcessSeams, failing);
  testmsg::MessageBoxes messages;
  frmHorizon& f = Open();
  f.Command1_Click();
  ASSERT_TRUE(f.GraphDrawn());
  f.Command3_Click();
  EXPECT_EQ(opened, std::vector<std::string>{path});
  EXPECT_EQ(messages, std::vector<std::string>{"Kan niet openen: " + path});
  EXPECT_EQ(ReadBytes(path).substr(0, 15), "Observeer vanaf");
  f.Unload();
}

}  // namespace
