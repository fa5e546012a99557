// The antenna pattern viewer: ring labels and scale, the cursor picked by
// mouse and keys in both cuts, fixed mode, and the colour settings.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMouseEvent>
#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>
#include <string>

#include "../coreforms/qt_app.h"
#include "core/settings.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "link/pathloss.h"
#include "link/pattern3d.h"
#include "link_fixture.h"
#include "linkforms/antennalist.h"
#include "linkforms/frmAntenna.h"
#include "network/model.h"

namespace fs = std::filesystem;

namespace {

class AntennaViewer : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    gSettingsPath = dir + "ksv.ini";
    gAntViewFile.clear();
    gAntViewAz = -1;
    gAntViewEl = 0;
    gAntViewTilt = 0;
    gAntGainA = 2.15;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::FindForm("frmAntenna")) forms::Default<frmAntenna>().Unload();
    forms::DoEvents();
    LinkTest::TearDown();
  }
};

TEST_F(AntennaViewer, RingsReadFromTheRoundedUpGain) {
  frmAntenna& f = forms::Default<frmAntenna>();
  EXPECT_EQ(f.Combo1.Text(), "omni.ant");
  ASSERT_EQ(f.RingLabels().size(), 11u);
  EXPECT_EQ(f.RingLabels()[0], " 3dBi ");
  EXPECT_EQ(f.RingLabels()[1], " 1 ");
  EXPECT_EQ(f.RingLabels()[10], " -17 ");
  f.Text2.SetText("-3.5");
  EXPECT_EQ(f.RingLabels()[0], " -3dBi ");
}

TEST_F(AntennaViewer, ScaleGoesToWholeTensInRange) {
  frmAntenna& f = forms::Default<frmAntenna>();
  const std::pair<const char*, float> cases[] = {{"25", 20}, {"35", 40}, {"5", 10}, {"150", 100}};
  for (const auto& [typed, scale] : cases) {
    f.Text3.SetText(typed);
    EXPECT_FLOAT_EQ(f.ScaleDb(), scale) << typed;
  }
}

TEST_F(AntennaViewer, MousePicksTheDirectionInBothCuts) {
  frmAntenna& f = forms::Default<frmAntenna>();
  struct Case {
    bool vertical;
    double x, y;
    int angle;
  };
  for (const Case& c : {Case{false, 0, 0.5, 0}, Case{false, 0.5, 0, 90}, Case{true, 0.5, 0, 0}, Case{true, 0, 0.5, 90},
                        Case{true, -0.5, 0, 180}, Case{true, 0, -0.5, -90}}) {
    f.Check3.SetValue(c.vertical ? 1 : 0);
    f.Picture1_MouseDown(1, 0, c.x, c.y);
    EXPECT_EQ(f.CursorAngle(), c.angle) << c.x << "," << c.y;
  }
  f.Check3.SetValue(0);
  f.Picture1_MouseDown(1, 0, 0, 0.5);
  EXPECT_NE(f.CursorText().find("Cursor:"), std::string::npos);
  EXPECT_NE(f.CursorText().find("Winst 2.2 dBi"), std::string::npos) << f.CursorText();
  f.Picture1_MouseDown(1, 0, 1.1, 0);  // outside the pick circle
  EXPECT_EQ(f.CursorAngle(), 0);
}

TEST_F(AntennaViewer, ArrowKeysWithAModifierWrapAround) {
  frmAntenna& f = forms::Default<frmAntenna>();
  int key = forms::vbKeyLeft;
  f.Form_KeyDown(key, 1);
  EXPECT_EQ(f.CursorAngle(), 359);
  EXPECT_EQ(key, 0);
  key = forms::vbKeyRight;
  f.Form_KeyDown(key, 1);
  EXPECT_EQ(f.CursorAngle(), 0);
  f.Check3.SetValue(1);
  f.Picture1_MouseDown(1, 0, -0.5, 0);  // 180
  key = forms::vbKeyRight;
  f.Form_KeyDown(key, 2);
  EXPECT_EQ(f.CursorAngle(), -179);
  key = forms::vbKeyLeft;
  f.Form_KeyDown(key, 2);
  EXPECT_EQ(f.CursorAngle(), 180);
  key = forms::vbKeyLeft;  // without a modifier the key goes on to the control
  f.Form_KeyDown(key, 0);
  EXPECT_EQ(key, forms::vbKeyLeft);
}

TEST_F(AntennaViewer, FixedModeShowsTheMarkedDirectionAndIgnoresPicks) {
  gAntViewAz = 45;
  gAntViewEl = 2;
  gAntViewTilt = -3;
  gStyle.antAzt = 120;
  frmAntenna& f = forms::Default<frmAntenna>();
  EXPECT_FALSE(f.Combo1.Enabled());
  EXPECT_FALSE(f.Text1.Enabled());
  EXPECT_EQ(f.CursorAngle(), 45);
  EXPECT_FLOAT_EQ(f.AntAzimuth(), 0);  // omni.ant: no pointing
  f.Picture1_MouseDown(1, 0, 0.5, 0);
  int key = forms::vbKeyRight;
  f.Form_KeyDown(key, 1);
  EXPECT_EQ(f.CursorAngle(), 45);
}

TEST_F(AntennaViewer, ColoursAreKeptInTheSettings) {
  SaveSettingValue("AntBackColor", std::to_string(forms::RGB(10, 20, 30)));
  frmAntenna& f = forms::Default<frmAntenna>();
  EXPECT_EQ(f.Picture1.BackColor(), forms::RGB(10, 20, 30));
  f.Unload();
  EXPECT_EQ(GetSettingValue("AntBackColor", ""), std::to_string(forms::RGB(10, 20, 30)));
  EXPECT_EQ(GetSettingValue("AntGridColor", ""), std::to_string(forms::RGB(100, 100, 100)));
  EXPECT_EQ(GetSettingValue("AntPlotColor", ""), std::to_string(forms::RGB(220, 220, 100)));
}

TEST_F(AntennaViewer, PatternChoiceListStartsWithTheIsotropicAntenna) {
  for (const char* name : {"Yagi.ant", "dipool.ANT", "omni.ant", "notes.txt"}) std::ofstream(dir + name) << "0\r\n";
  frmAntenna& f = forms::Default<frmAntenna>();
  f.Combo1.AddItem("old entry");
  FillAntennaList(f.Combo1);
  ASSERT_EQ(f.Combo1.ListCount(), 3);
  EXPECT_EQ(f.Combo1.List(0), "omni.ant");
  EXPECT_EQ(f.Combo1.List(1), "dipool.ANT");
  EXPECT_EQ(f.Combo1.List(2), "Yagi.ant");
}

// A damaged pattern file is no pattern: the viewer says so, with the file's
// path and line, in both views, where the pattern would be; a good file
// afterwards is drawn again.
TEST_F(AntennaViewer, ADamagedFileIsSaidNotDrawn) {
  std::string text;
  for (int k = 0; k < 360; ++k) text += (k == 11 ? "1.2e29" : "-3") + std::string("\r\n");
  std::ofstream(dir + "yagi.ant", std::ios::binary) << text;
  std::ofstream(dir + "dipool.ant", std::ios::binary) << "0\r\n";
  gAntViewFile = "YAGI.ANT";
  frmAntenna& f = forms::Default<frmAntenna>();
  ASSERT_EQ(f.Combo1.Text(), "yagi.ant");
  const std::string said = "Ongeldig antennebestand: " + dir + "yagi.ant (regel 12: 1.2e29)";
  EXPECT_EQ(f.FileFault(), said);
  // Not a trace of the plot's colour.
  const auto plotPixels = [&] {
    const QImage img = f.Picture1.Image();
    const QRgb plot = qRgb(220, 220, 100);
    int k = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) k += (img.pixel(x, y) & 0xFFFFFF) == (plot & 0xFFFFFF);
    return k;
  };
  EXPECT_EQ(plotPixels(), 0);
  EXPECT_EQ(f.CursorText(), "");  // no gain to read either
  forms::DoEvents();
  const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "linkforms-shots";
  fs::create_directories(shots);
  EXPECT_TRUE(f.Window()->grab().save(QString::fromStdString((shots / "antenna_damaged.png").string())));
  f.Command1.SetValue(true);  // the 3-D view says the same
  EXPECT_EQ(f.FileFault(), said);
  EXPECT_EQ(plotPixels(), 0);
  forms::DoEvents();
  EXPECT_TRUE(f.Window()->grab().save(QString::fromStdString((shots / "antenna_damaged_3d.png").string())));
  f.Combo1.SetListIndex(1);  // dipool.ant
  ASSERT_EQ(f.Combo1.Text(), "dipool.ant");
  EXPECT_EQ(f.FileFault(), "");
  EXPECT_GT(plotPixels(), 100);
}

// The button switches between the 3-D view and the diagram; any redraw
// brings the diagram back.
TEST_F(AntennaViewer, ButtonTogglesTheThreeDimensionalView) {
  frmAntenna& f = forms::Default<frmAntenna>();
  const QImage diagram = f.Picture1.Image();
  const auto redraws = std::vector<std::function<void()>>{[&] { f.Command1.SetValue(true); },
                                                          [&] { f.Check1.SetValue(0); },
                                                          [&] { f.Check3.SetValue(1); },
                                                          [&] { f.Text3.SetText("30"); }};
  for (const auto& redraw : redraws) {
    EXPECT_EQ(f.Command1.Caption(), "3D");
    f.Command1.SetValue(true);
    EXPECT_EQ(f.Command1.Caption(), "2D");
    EXPECT_FLOAT_EQ(gPatternPicWidth, static_cast<float>(f.Picture1.PixelWidth()));
    // The sphere of "omni.ant" (radius 0.9575 at 2.15 dBi) is brightest at
    // the centre, which the diagram's coordinates address again.
    EXPECT_EQ(f.Picture1.Point(0, 0), forms::RGB(200, 200, 91));
    EXPECT_NE(f.Picture1.Image(), diagram);
    redraw();
    EXPECT_EQ(f.Command1.Caption(), "3D");
  }
}

// After the 3-D view a click is read in the diagram's coordinates and the
// cursor is drawn over the kept 3-D picture.
TEST_F(AntennaViewer, ClickAfterTheThreeDimensionalViewUsesTheDiagramScale) {
  frmAntenna& f = forms::Default<frmAntenna>();
  f.Command1.SetValue(true);
  const QImage view = f.Picture1.Image();
  const int c = f.Picture1.PixelWidth() / 2;
  const double border = f.Picture1.BorderStyle() != 0 ? 2 : 0;  // the box's widget includes its border
  const QPointF at(f.Picture1.ToPixelX(0.5) + border, f.Picture1.ToPixelY(0) + border);
  QMouseEvent press(QEvent::MouseButtonPress, at, f.Picture1.Widget()->mapToGlobal(at), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f.Picture1.Widget(), &press);
  EXPECT_EQ(f.CursorAngle(), 90);
  EXPECT_EQ(f.Command1.Caption(), "2D");
  const QImage shown = f.Picture1.Image();
  EXPECT_EQ(shown.pixel(c - 100, c + 40), view.pixel(c - 100, c + 40));  // the 3-D picture stays
  // The cursor line runs from the centre to the right.
  const QRgb cursor = 0xFF000000u | forms::SwapRB(~f.Picture1.BackColor() & 0xFFFFFF);
  const auto cursorPixels = [&](const QImage& img, int x1, int x2) {
    int n = 0;
    for (int y = c - 3; y <= c + 3; ++y)
      for (int x = x1; x <= x2; ++x) n += img.pixel(x, y) == cursor;
    return n;
  };
  EXPECT_EQ(cursorPixels(view, 0, 2 * c - 1), 0);
  EXPECT_GT(cursorPixels(shown, c + 5, 2 * c - 5), c / 2);
  EXPECT_EQ(cursorPixels(shown, 5, c - 5), 0);
}

}  // namespace
