// The visual coverage dialog driven offscreen: the observer list, the values
// shown at opening, the target-height choice taking effect at once, the
// display boxes and colours, "Tekenen" storing clamped values and closing
// before the plot, the conversion pop-up kinds, a real plot on a picture
// window, and screenshots.
#include "coverage/forms/frmVisual.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPixmap>
#include <cmath>
#include <filesystem>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/globals.h"
#include "core/task.h"
#include "coverage/engines.h"
#include "coverage/forms/plotwiring.h"
#include "coverage/visual.h"
#include "dialog_fixture.h"
#include "forms/constants.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "qt_app.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace fs = std::filesystem;

namespace {

// VisualDialog stores known style values, counts plots and whether the dialog was already unloaded
// at that moment, records gUnitSystem at each conversion request, and answers colour requests by
// toggling between two colours.
class VisualDialog : public CoverageDialogTest {
 protected:
  void SetUp() override {
    CoverageDialogTest::SetUp();
    GetLandCoverHeight(-1);
    gCurUnit = 1;
    gVisualOption = -1;
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
    gStyle.sensorH = 2;
    gStyle.targetH = 2;
    gStyle.aztMin = 0;
    gStyle.aztMax = 360;
    gStyle.aztInc = 1;
    gStyle.dMin = 0.01f;
    gStyle.dMax = 30;
    gStyle.contour = 0;
    gStyle.area = kStyleAreaFill;
    gStyle.colorContour = 0;
    gStyle.visualColor = 0xFFFF;
    VisualDialogSeams s;
    s.plot = [this] {
      ++plots;
      dialogGoneAtPlot = !forms::FindForm("frmVisual") || !forms::FindForm("frmVisual")->IsLoaded();
    };
    // gUnitSystem at the moment the conversion opens tells what kind of box it was opened for; the
    // shift-click test expects 1, 2, 0 and 2.
    s.showConversion = [this](forms::TextBox&) { conversionKinds.push_back(gUnitSystem); };
    guard_ = std::make_unique<ksv::SeamGuard<VisualDialogSeams>>(SetVisualDialogSeams, s);
    commondlg::DialogSeams d;
    d.answer = [](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      commondlg::Answer a;
      // A request starting from 0x0000FF gets 0x00FF00 and any other gets 0x0000FF. So the contour
      // colour 0x0000FF becomes 0x00FF00, and the visual colour 0xFFFF becomes 0x0000FF.
      a.color = r.color == 0x0000FF ? 0x00FF00 : 0x0000FF;
      return a;
    };
    dialogs_ = std::make_unique<ksv::SeamGuard<commondlg::DialogSeams>>(commondlg::SetDialogSeams, d);
  }
  void TearDown() override {
    CloseDialogAndPictures("frmVisual");
    dialogs_.reset();
    guard_.reset();
    gVisualOption = -1;
    gVisualMinAngle = -89;
    gVisualMaxAngle = 89;
    CoverageDialogTest::TearDown();
  }
  frmVisual& Dialog() { return forms::Default<frmVisual>(); }
  static fs::path Shots() {
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "coverage-shots";
    fs::create_directories(shots);
    return shots;
  }
  // A map window of the fixture's grid, one pixel a node, shaded in grey by
  // height, and the engines drawing on it.
  frmPic* MapWindow() {
    // The picture window seams are installed only once, because one test opens a map window twice.
    if (!windows_)
      windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    gNoKeepQuestion = true;
    frmPic* w = OpenPicWindow("", -1, true);
    if (!w) return nullptr;
    w->Picture1.Move(0, 0, 121, 121);
    QImage relief(121, 121, QImage::Format_RGB32);
    for (int i = 0; i <= 120; ++i)
      for (int j = 0; j <= 120; ++j) {
        // Node (i, j) goes to column i, row 120 - j, so node row 0 ends up at the bottom. The grey
        // is 60 plus the height, clamped: a height of 100 gives 160, and -80 gives 0.
        const int g = std::clamp(60 + gElevGrid(i, j), 0, 255);
        relief.setPixel(i, 120 - j, qRgb(g, g, g));
      }
    w->Picture1.SetPicture(relief);
    w->PicSet();
    w->SetGeo({1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}});
    w->SetCaption("kaart");
    gPic = w;
    CoveragePlotSeams s = PictureWindowPlotSeams();
    s.showMessage = [this](const std::string& m) { shown.push_back(m); };
    Install(s);
    return w;
  }
  // Pixels the yellow fill was ANDed into: the grey keeps its red and green
  // and loses its blue.
  static int Yellow(const QImage& img) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb c = img.pixel(x, y);
        // Black pixels and pixels whose red and green differ are not counted, so untouched grey
        // (blue > 0) and other colours are left out.
        if (qBlue(c) == 0 && qRed(c) > 0 && qRed(c) == qGreen(c)) ++n;
      }
    return n;
  }

  int plots = 0;
  bool dialogGoneAtPlot = false;
  std::vector<int16_t> conversionKinds;

 private:
  std::unique_ptr<ksv::SeamGuard<VisualDialogSeams>> guard_;
  std::unique_ptr<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

TEST_F(VisualDialog, ListsTheUnitsThenTheCursorAndShowsTheStoredValues) {
  gCurUnit = 2;
  gStyle.sensorH = 12.5f;
  gVisualMinAngle = -5;
  frmVisual& f = Dialog();
  // The list holds six units and then the cursor entry "Aanwijzer". gCurUnit 2 selects index 1.
  ASSERT_EQ(f.Combo1.ListCount(), 7);
  EXPECT_EQ(f.Combo1.List(0), "Unit 1");
  EXPECT_EQ(f.Combo1.List(6), "Aanwijzer");
  EXPECT_EQ(f.Combo1.ListIndex(), 1);
  EXPECT_EQ(f.Text1.Text(), "12.5");
  EXPECT_EQ(f.Text7.Text(), "30");
  EXPECT_EQ(f.Text8.Text(), "-5");
  EXPECT_EQ(f.Text9.Text(), "89");
  EXPECT_EQ(f.Label7.Caption(), f.Label6.Caption());
  EXPECT_NE(f.Label7.Caption().find(" ("), std::string::npos);
  EXPECT_TRUE(f.Option2[0].Value());
  EXPECT_EQ(f.Label1.Caption(), "Hoogte van het doel boven de grond (m)");
  EXPECT_EQ(f.Label3.Caption(), "Hoogte waarnemer boven de grond (m)");
  EXPECT_EQ(f.Check1[1].Value(), 0);
  EXPECT_EQ(f.Check1[2].Value(), 1);
  EXPECT_FALSE(f.Command2[1].Enabled());
  EXPECT_TRUE(f.Command2[2].Enabled());
  EXPECT_FALSE(f.Command4.Visible());
  EXPECT_EQ(f.Check1[2].ForeColor(), 0xFFFF);
}

TEST_F(VisualDialog, AnObserverOutsideTheUnitsSelectsTheCursor) {
  // Unit 0 and unit 9 both fall outside the six units, so each selects the cursor entry at index 6
  // and rewrites gCurUnit to 7.
  for (const int16_t unit : {int16_t{0}, int16_t{9}}) {
    gCurUnit = unit;
    frmVisual& f = Dialog();
    EXPECT_EQ(f.Combo1.ListIndex(), 6);
    EXPECT_EQ(gCurUnit, 7);
    f.Unload();
  }
}

TEST_F(VisualDialog, TheTargetChoiceTakesEffectAtOnceEvenOnCancel) {
  frmVisual& f = Dialog();
  // The target-height choice is stored in gVisualOption at once, so Cancel keeps it, yet the typed
  // observer height of 50 is dropped.
  f.Option2[1].SetValue(true);
  EXPECT_EQ(f.Label1.Caption(), "Hoogte van het doel boven zeeniveau (m)");
  EXPECT_EQ(gVisualOption, 0);
  f.Text1.SetText("50");
  f.Cancel_Click();
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(gVisualOption, 0);
  EXPECT_FLOAT_EQ(gStyle.sensorH, 2);
  EXPECT_EQ(plots, 0);
  frmVisual& again = Dialog();
  EXPECT_TRUE(again.Option2[1].Value());
}

// box is 1 to 9 for Text1 to Text9, and want is the value expected in the store after Tekenen.
struct StoreCase {
  const char* name;
  int box;  // Text1..Text9
  const char* text;
  float want;
};

// Maps a box number to the global that Tekenen stores it in; any number other than 1 to 8 reads
// gVisualMaxAngle.
float StoredOf(int box) {
  switch (box) {
    case 1: return gStyle.sensorH;
    case 2: return gStyle.targetH;
    case 3: return gStyle.aztMin;
    case 4: return gStyle.aztMax;
    case 5: return gStyle.aztInc;
    case 6: return gStyle.dMin;
    case 7: return gStyle.dMax;
    case 8: return gVisualMinAngle;
    default: return gVisualMaxAngle;
  }
}

TEST_F(VisualDialog, TekenenStoresClampedValuesAndClosesBeforeThePlot) {
  // The cases show the clamping limits: an eye height of 0 becomes 0.5, a step of 90 becomes 45, a
  // D min of 0 becomes 0.001, and an angle of -95 becomes -89. Text that is no number keeps the
  // stored 2.
  const StoreCase cases[] = {
      {"eye 0", 1, "0", 0.5f},           {"eye too high", 1, "100000", 99999},
      {"target not a number", 2, "x", 2}, {"azimuth past north", 3, "300", 300},
      {"step 0", 5, "0", 0.01f},          {"step 90", 5, "90", 45},
      {"D min 0", 6, "0", 0.001f},        {"D max too far", 7, "2000", 1000},
      {"angle below", 8, "-95", -89},
  };
  for (const StoreCase& c : cases) {
    // Each case opens a fresh dialog because Apply_Click unloads it before plotting.
    frmVisual& f = Dialog();
    forms::TextBox* boxes[9] = {&f.Text1, &f.Text2, &f.Text3, &f.Text4, &f.Text5,
                                &f.Text6, &f.Text7, &f.Text8, &f.Text9};
    boxes[c.box - 1]->SetText(c.text);
    f.Apply_Click();
    EXPECT_FLOAT_EQ(StoredOf(c.box), c.want) << c.name;
    EXPECT_TRUE(dialogGoneAtPlot) << c.name;
  }
  // Every case plots exactly once.
  EXPECT_EQ(plots, static_cast<int>(std::size(cases)));
}

TEST_F(VisualDialog, RangesAndBandsOutOfOrderAreStoredInOrder) {
  frmVisual& f = Dialog();
  // D min 5 above D max 2 stores 2 in both, and a min angle of -10 above a max angle of -20 stores
  // -10 in both. The max angle box turns red while typing.
  f.Text6.SetText("5");
  f.Text7.SetText("2");
  f.Text8.SetText("-10");
  f.Text9.SetText("-20");
  EXPECT_EQ(f.Text9.ForeColor(), forms::RGB(255, 0, 0));
  f.Combo1.SetListIndex(6);
  f.Apply_Click();
  EXPECT_FLOAT_EQ(gStyle.dMin, 2);
  EXPECT_FLOAT_EQ(gStyle.dMax, 2);
  EXPECT_FLOAT_EQ(gVisualMinAngle, -10);
  EXPECT_FLOAT_EQ(gVisualMaxAngle, -10);
  EXPECT_EQ(gCurUnit, 7);  // the map cursor
}

TEST_F(VisualDialog, DisplayBoxesColoursAndTheThickLine) {
  gStyle.area = kStyleAreaBlend | kStyleAreaFill;  // the blend bit belongs to the polar dialog
  gStyle.contour = 2;
  gStyle.colorContour = 0x0000FF;
  frmVisual& f = Dialog();
  // Contour 2 shows as a bold caption on the line box, with the bold button visible but not bold
  // itself.
  EXPECT_TRUE(f.Check1[1].GetFont().Bold);
  EXPECT_TRUE(f.Command4.Visible());
  EXPECT_FALSE(f.Command4.GetFont().Bold);
  f.Command2_Click(1);
  EXPECT_EQ(f.Check1[1].ForeColor(), 0x00FF00);
  f.Command2_Click(2);
  EXPECT_EQ(f.Check1[2].ForeColor(), 0x0000FF);
  f.Check1[3].SetValue(1);
  // Unticking the line with a bold caption stores 0; ticking it again keeps the bold state.
  f.Check1[1].SetValue(0);
  EXPECT_FALSE(f.Command4.Visible());
  f.Apply_Click();
  EXPECT_EQ(gStyle.contour, 0);
  EXPECT_EQ(gStyle.area, 4 | 2 | 1);
  EXPECT_EQ(gStyle.colorContour, 0x00FF00);
  EXPECT_EQ(gStyle.visualColor, 0x0000FF);
  // The second opening ticks the line, makes it bold with Command4, then unticks and ticks it
  // again; contour is stored as 2, so the bold state survived.
  frmVisual& again = Dialog();
  again.Check1[1].SetValue(1);
  again.Command4_Click();
  EXPECT_TRUE(again.Check1[1].GetFont().Bold);
  again.Check1[1].SetValue(0);
  again.Check1[1].SetValue(1);
  again.Apply_Click();
  EXPECT_EQ(gStyle.contour, 2);
}

TEST_F(VisualDialog, ShiftClickOpensTheConversionOfTheBoxKind) {
  frmVisual& f = Dialog();
  // The second argument 1 is the shift state that opens the conversion; 2 is Ctrl, which opens
  // none.
  for (forms::TextBox* b : {&f.Text1, &f.Text3, &f.Text6, &f.Text9}) f.Text_MouseUp(*b, 1);
  f.Text_MouseUp(f.Text2, 2);  // Ctrl: nothing
  EXPECT_EQ(conversionKinds, (std::vector<int16_t>{1, 2, 0, 2}));
}

TEST_F(VisualDialog, EscapeCloses) {
  frmVisual& f = Dialog();
  int key = forms::vbKeyEscape;
  f.Form_KeyDown(key, 0);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(plots, 0);
}

TEST_F(VisualDialog, TekenenPlotsOnThePictureWindowFromTheUnitOrTheCursor) {
  // The map's node under unit 1 at the unit's ground: the cursor standing
  // there later has the same ground height, from the map.
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  // ElevationAt returns the grid position under unit 1 in x and y. That node is then set to the
  // unit's elevation, so the map and the unit agree on the ground.
  ElevationAt(gUnits(1).lon, gUnits(1).lat, x, y, h, true, cls);
  gElevGrid(static_cast<int32_t>(x), static_cast<int32_t>(y)) = static_cast<int16_t>(gUnits(1).elev);
  frmPic* w = MapWindow();
  ASSERT_NE(w, nullptr);
  VisualDialogSeams real;  // the real engine
  // A default-built seam set replaces the fixture's counting plot for as long as this guard lives.
  ksv::SeamGuard<VisualDialogSeams> plotForReal(SetVisualDialogSeams, real);
  gStyle.contour = 1;
  gStyle.sensorH = 10;
  frmVisual& f = Dialog();
  f.Text6.SetText("0.5");
  f.Apply_Click();
  const QImage byUnit = w->Picture1.Image();
  EXPECT_GT(Yellow(byUnit), 500);
  EXPECT_TRUE(shown.empty());
  // The picture is scaled four times so the 121-pixel plot is readable in the saved screenshot.
  EXPECT_TRUE(byUnit.scaled(byUnit.size() * 4).save(QString::fromStdString((Shots() / "visual-plot.png").string())));
  // The same from the map cursor standing on unit 1, on a fresh window.
  w->Unload();
  forms::DoEvents();
  w = MapWindow();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(Yellow(w->Picture1.Image()), 0);
  gCursorLon = gUnits(1).lon;
  gCursorLat = gUnits(1).lat;
  ASSERT_EQ(CursorElevation(), std::optional<float>(gUnits(1).elev));
  frmVisual& again = Dialog();
  // With the cursor entry selected, gCurUnit becomes 7, and the plot from the cursor on unit 1
  // must paint as many yellow pixels as the plot from unit 1 itself.
  again.Combo1.SetListIndex(6);
  again.Apply_Click();
  EXPECT_EQ(gCurUnit, 7);
  EXPECT_EQ(Yellow(w->Picture1.Image()), Yellow(byUnit));
}

TEST_F(VisualDialog, Screenshot) {
  // Contour 2 makes the bold button visible in the screenshot.
  gStyle.contour = 2;
  frmVisual& f = Dialog();
  f.Show();
  forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(f));
  const QPixmap shot = f.Window()->grab();
  ASSERT_FALSE(shot.isNull());
  EXPECT_TRUE(shot.save(QString::fromStdString((Shots() / "frmVisual.png").string())));
}

}  // namespace
