// The elevation grid window: the 5 x 5 node values around the cursor, the
// moves by key and by click, the window coming back where it was, the close
// box, and the magnifier over a drawn map.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPixmap>
#include <QWidget>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "temp_dir.h"
#include "terrain/forms/frmGrid.h"
#include "terrain/grid.h"

namespace {

class GridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    gTempFolder = dir_.path() + "/";
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    PictureFormsSeams ps;
    ps.showPngOptions = [] {};
    ps.updateGridWindow = [](float lon, float lat) { UpdateGridWindow(lon, lat); };
    ps.activeChild = [this]() -> forms::Form* { return active_; };
    pictureForms_.emplace(SetPictureFormsSeams, ps);
    GridWindowSeams gs;
    gs.closedByUser = [this] { ++closed_; };
    grid_.emplace(SetGridWindowSeams, gs);
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gGridExpanded = false;
    gGridWindowLeft = 0;
    gGridWindowTop = 0;
    ResetGridMagnifierClock();
    // 20 x 20 nodes; node (c, r) holds 100 c + r.
    gElevGrid.Redim(20, 20);
    for (int c = 0; c < 20; ++c)
      for (int r = 0; r < 20; ++r) gElevGrid(c, r) = static_cast<int16_t>(100 * c + r);
    gMap = MapRecord{};
    gMap.lon = -114.25f;
    gMap.lat = 39;
    gMap.sizeKm = 20;
    gMap.con = 30;
    gMap.bri = 70;
    gMap.light = 335;
    gMap.Mapmode = 5;
    gMap.minx = 0;
    gMap.maxx = 2000;
    ComputeMapCorners(gMap);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::Form* f = forms::FindForm("frmGrid")) f->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gGridExpanded = false;
    gGridWindowLeft = 0;
    gGridWindowTop = 0;
    ksvcalc::ResetCalcBinding();
  }
  static float ColumnLon(int c) { return gMapCorners.lon1 + (gMapCorners.lon2 - gMapCorners.lon1) * c / 19; }
  static float RowLat(int r) { return gMapCorners.lat3 + (gMapCorners.lat2 - gMapCorners.lat3) * r / 19; }
  static frmGrid* Window() { return static_cast<frmGrid*>(forms::FindForm("frmGrid")); }
  static std::string Node(int index) { return Window()->Label1[index].Caption(); }
  static void Key(int code) {
    int k = code;
    Window()->Form_KeyDown(k, 0);
  }

  TempDir dir_;
  forms::Form* active_ = nullptr;
  int closed_ = 0;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
  std::optional<ksv::SeamGuard<GridWindowSeams>> grid_;
};

TEST_F(GridWindow, CursorOnTheSouthWestNodeLeavesTheOuterLabelsEmpty) {
  ShowCursorInfo(gMapCorners.lon4, gMapCorners.lat4, false);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->Visible());
  EXPECT_EQ(Window()->Caption(), "Hoogteraster (m)");
  EXPECT_EQ(Node(12), "0");
  EXPECT_EQ(Node(13), "100");  // one node east
  EXPECT_EQ(Node(7), "1");     // one node north
  EXPECT_EQ(Node(4), "202");   // two east, two north
  for (int i = 0; i < 25; ++i) {
    const int row = i / 5, column = i % 5;
    if (row >= 3 || column <= 1) {
      EXPECT_EQ(Node(i), "-") << i;
    }
  }
  EXPECT_FALSE(Window()->Label2.Caption().empty());
  EXPECT_FALSE(Window()->Label4.Caption().empty());
}

// While no map is held (a network whose map was not found: the blank grid
// of zeros, no corners) no node has a height: every label is "-", wherever
// the cursor is, also where the blank grid's first nodes would lie.
TEST_F(GridWindow, WithNoMapHeldEveryNodeIsADash) {
  gElevGrid.Redim(20, 20);
  const MapCorners lost = gMapCorners;
  gMapCorners = MapCorners{};
  for (const auto& [lon, lat] : {std::pair{gMap.lon, gMap.lat}, std::pair{lost.lon4, lost.lat4},
                                 std::pair{0.0f, 0.0f}}) {
    SCOPED_TRACE(std::to_string(lon) + " " + std::to_string(lat));
    ShowCursorInfo(lon, lat, false);
    ASSERT_NE(Window(), nullptr);
    for (int i = 0; i < 25; ++i) EXPECT_EQ(Node(i), "-") << i;
  }
  EXPECT_FALSE(GridIsMap());
}

TEST_F(GridWindow, KeysAndClicksMoveNodeByNodeWithinTheGrid) {
  struct Case {
    int startColumn, startRow;
    int key;      // 0: click on the label `label`
    int label;
    int column, row;
  } cases[] = {
      {5, 19, forms::vbKeyUp, 0, 5, 19},     // the northernmost row is kept
      {0, 5, forms::vbKeyLeft, 0, 0, 5},     // column 0 is kept
      {5, 5, forms::vbKeyRight, 0, 6, 5},
      {5, 5, forms::vbKeyDown, 0, 5, 4},
      {5, 5, 0, 0, 3, 7},                    // two west, two north
      {5, 5, 0, 24, 7, 3},                   // two east, two south
      {1, 18, 0, 0, 0, 19},                  // held on the grid
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.startColumn << "," << c.startRow << " key " << c.key);
    ShowCursorInfo(ColumnLon(c.startColumn), RowLat(c.startRow), false);
    ASSERT_EQ(gCursorX, c.startColumn);
    ASSERT_EQ(gCursorY, c.startRow);
    if (c.key)
      Key(c.key);
    else
      Window()->Label1[c.label].Click();
    EXPECT_EQ(gCursorX, c.column);
    EXPECT_EQ(gCursorY, c.row);
    EXPECT_EQ(Node(12), std::to_string(100 * c.column + c.row));
  }
}

TEST_F(GridWindow, CentreButtonJumpsToTheMapCentre) {
  ShowCursorInfo(ColumnLon(2), RowLat(3), false);
  Window()->Command2.Click();
  EXPECT_NEAR(gCursorLon, gMap.lon, 1e-4);
  EXPECT_NEAR(gCursorLat, gMap.lat, 1e-4);
}

TEST_F(GridWindow, EscapeHidesUntilTheNextMoveAtTheSamePlace) {
  ShowCursorInfo(ColumnLon(5), RowLat(5), false);
  Window()->Move(1500, 1200);
  Key(forms::vbKeyEscape);
  forms::DoEvents();
  EXPECT_EQ(Window(), nullptr);
  EXPECT_EQ(closed_, 0);
  ShowCursorInfo(ColumnLon(6), RowLat(5), false);
  ASSERT_NE(Window(), nullptr);
  EXPECT_TRUE(Window()->Visible());
  EXPECT_EQ(Window()->Left(), 1500);
  EXPECT_EQ(Window()->Top(), 1200);
}

// The window a map click shows leaves the keys with the window that had
// them, as a read-out does; it comes to the front all the same.
TEST_F(GridWindow, ShownByAClickItLeavesTheFocusWhereItWas) {
  frmPic* pic = OpenPicWindow("", -1, false);
  ASSERT_NE(pic, nullptr);
  pic->Picture1.SetVisible(true);
  pic->Show();
  pic->Picture1.SetFocus();
  forms::DoEvents();
  QWidget* focused = QApplication::focusWidget();
  ASSERT_NE(focused, nullptr);
  ASSERT_EQ(forms::Screen::ActiveForm(), pic);
  for (int click = 0; click < 2; ++click) {
    ShowCursorInfo(ColumnLon(5 + click), RowLat(5), false);
    forms::DoEvents();
    ASSERT_NE(Window(), nullptr);
    EXPECT_TRUE(Window()->Visible());
    EXPECT_EQ(QApplication::focusWidget(), focused);
    EXPECT_EQ(QApplication::activeWindow(), focused->window());
    EXPECT_EQ(forms::Screen::ActiveForm(), pic);
  }
}

TEST_F(GridWindow, CloseBoxTakesTheCheckMarkAway) {
  ShowCursorInfo(ColumnLon(5), RowLat(5), false);
  Window()->Unload(forms::vbFormControlMenu);
  forms::DoEvents();
  EXPECT_EQ(closed_, 1);
}

TEST_F(GridWindow, MagnifierShowsThePictureAroundTheCursor) {
  gElevColors = render::DefaultElevationColors();
  for (int i = 0; i < 11; ++i) gElevSteps[i] = static_cast<int16_t>(200 * i);
  gElevLayered = 1;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  ASSERT_NE(gPic, nullptr);
  active_ = gPic;
  ShowCursorInfo(ColumnLon(10), RowLat(10), false);
  const double narrow = Window()->Width();
  Window()->Command1.Click();
  EXPECT_TRUE(gGridExpanded);
  EXPECT_EQ(Window()->Command1.Caption(), "<");
  EXPECT_GT(Window()->Width(), narrow);
  const QImage view = Window()->Picture1.Picture();
  ASSERT_EQ(view.width(), 151);
  // The drawn map, not the white of an empty magnifier, around the cross.
  EXPECT_NE(view.pixel(75, 75), QColor(Qt::white).rgb());
  EXPECT_TRUE(formcheck::LooksRight(*Window()));
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    Window()->Window()->grab().save(QString::fromStdString(std::string(dir) + "/grid_window.png"));
  const double wide = Window()->Width();
  Window()->Command1.Click();
  EXPECT_FALSE(gGridExpanded);
  EXPECT_EQ(Window()->Command1.Caption(), ">");
  EXPECT_LT(Window()->Width(), wide);
}

}  // namespace
