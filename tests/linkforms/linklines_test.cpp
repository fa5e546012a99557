// The link line on map picture windows, driven offscreen: the six line
// controls of a picture window, the arrowhead toward unit B, the black border
// option, units outside the picture and windows that are no map pictures.
#include "forms/formcheck.h"
#include "linkforms/linklines.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "../coreforms/qt_app.h"
#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/task.h"
#include "forms/form.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "platform/seams.h"

namespace {

constexpr int32_t kGreen = forms::RGB(0, 200, 0);

// A window that is not a map picture.
class frmOther : public forms::Form {
 public:
  frmOther() : Form("frmOther") {}
};

class LinkLines : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    NetworkSeams n = CurrentNetworkSeams();
    n.drawUnits = [this](int16_t unit, int16_t mode) { redrawn.emplace_back(unit, mode); };
    network_.emplace(SetNetworkSeams, n);
    gBusy = 0;
    gLinkThresholds = {0, 0, 0};
    // A 200 x 100 map, 4 to 6 E and 52 to 51 N; units 1 and 2 on it west to
    // east, unit 3 east of it.
    PlaceUnit(1, 4.5, 51.5);
    PlaceUnit(2, 5.5, 51.5);
    PlaceUnit(3, 7.0, 51.5);
    PlaceUnit(4, 4.5, 51.5);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gLinkThresholds = {0, 0, 0};
    network_.reset();
    windows_.reset();
    LinkTest::TearDown();
  }
  static frmPic* MapWindow() {
    frmPic* w = OpenPicWindow("", -1, false);
    w->Picture1.Move(0, 0, 200, 100);
    w->Picture1.SetVisible(true);
    w->PicSet();
    w->SetGeo({1, {4, 6, 6, 4}, {52, 52, 51, 51}});
    return w;
  }
  static std::pair<float, float> Pixel(frmPic& w, int unit) {
    float x = 0, y = 0;
    EXPECT_TRUE(picture::LonLatToPicXY(w.Geo(), w.PicWidth(), w.PicHeight(), gUnits(unit).lon, gUnits(unit).lat, x, y));
    return {x, y};
  }
  static int VisibleCount(frmPic& w) {
    int n = 0;
    for (int k = 0; k <= 5; ++k) n += w.Line4[k].Visible() ? 1 : 0;
    return n;
  }
  std::vector<std::pair<int16_t, int16_t>> redrawn;

 private:
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<NetworkSeams>> network_;
};

TEST_F(LinkLines, LineFromAToBWithAnArrowheadHalfwayTowardB) {
  frmPic* w = MapWindow();
  DrawLinkLine(*w, 1, 2, kGreen);
  const auto [xA, yA] = Pixel(*w, 1);
  const auto [xB, yB] = Pixel(*w, 2);
  const double mx = (xA + xB) / 2.0, my = (yA + yB) / 2.0;
  for (int k : {0, 3}) {
    EXPECT_DOUBLE_EQ(w->Line4[k].X1(), xA);
    EXPECT_DOUBLE_EQ(w->Line4[k].Y1(), yA);
    EXPECT_DOUBLE_EQ(w->Line4[k].X2(), xB);
    EXPECT_DOUBLE_EQ(w->Line4[k].Y2(), yB);
  }
  // B lies to the right: both barbs start at the midpoint and run back to
  // the left, 30 pixels long, one above and one below the line.
  for (int k : {1, 2, 4, 5}) {
    EXPECT_DOUBLE_EQ(w->Line4[k].X1(), mx);
    EXPECT_DOUBLE_EQ(w->Line4[k].Y1(), my);
    EXPECT_NEAR(std::hypot(w->Line4[k].X2() - mx, w->Line4[k].Y2() - my), 30, 1e-9);
    EXPECT_NEAR(w->Line4[k].X2(), mx + 30 * std::cos(2.7), 1e-9);
  }
  EXPECT_GT(w->Line4[1].Y2(), my);
  EXPECT_LT(w->Line4[2].Y2(), my);
  for (int k = 0; k <= 2; ++k) {
    EXPECT_TRUE(w->Line4[k].Visible()) << k;
    EXPECT_EQ(w->Line4[k].BorderColor(), kGreen) << k;
  }
  // Without the black-background option the border stays hidden.
  for (int k = 3; k <= 5; ++k) EXPECT_FALSE(w->Line4[k].Visible()) << k;
}

TEST_F(LinkLines, BlackBorderFollowsTheNetworkOption) {
  frmPic* w = MapWindow();
  gLinkThresholds = {0, 0, 1};
  DrawLinkLine(*w, 1, 2, kGreen);
  EXPECT_EQ(VisibleCount(*w), 6);
  for (int k = 0; k <= 5; ++k) {
    EXPECT_EQ(w->Line4[k].BorderColor(), k < 3 ? kGreen : 0) << k;
    EXPECT_EQ(w->Line4[k].BorderWidth(), k < 3 ? 2 : 4) << k;
  }
  gLinkThresholds = {0, 0, 2};  // another bit of the byte
  DrawLinkLine(*w, 1, 2, kGreen);
  EXPECT_EQ(VisibleCount(*w), 3);
}

TEST_F(LinkLines, UnitOutsideThePictureOrTheTableLeavesNoLine) {
  frmPic* w = MapWindow();
  struct Case {
    int16_t a, b;
  };
  for (const Case c : {Case{1, 3}, Case{3, 1}, Case{1, 999}}) {
    gLinkThresholds = {0, 0, 1};
    DrawLinkLine(*w, 1, 2, kGreen);
    ASSERT_EQ(VisibleCount(*w), 6);
    DrawLinkLine(*w, c.a, c.b, kGreen);
    EXPECT_EQ(VisibleCount(*w), 0) << c.a << "-" << c.b;
  }
}

TEST_F(LinkLines, UnitsOnOnePixelGiveAnArrowheadToTheRight) {
  frmPic* w = MapWindow();
  DrawLinkLine(*w, 1, 4, kGreen);
  const auto [x, y] = Pixel(*w, 1);
  EXPECT_DOUBLE_EQ(w->Line4[0].X1(), w->Line4[0].X2());
  // Angle 0: the barbs run back to the left of the point, so the head points right.
  EXPECT_LT(w->Line4[1].X2(), x);
  EXPECT_LT(w->Line4[2].X2(), x);
  EXPECT_EQ(VisibleCount(*w), 3);
}

TEST_F(LinkLines, ReliefPictureKeepsNoLine) {
  frmPic* w = MapWindow();
  DrawLinkLine(*w, 1, 2, kGreen);
  w->Pictype = 3;
  DrawLinkLine(*w, 1, 2, kGreen);
  EXPECT_EQ(VisibleCount(*w), 0);
}

TEST_F(LinkLines, EveryPictureGetsTheLineAndOtherWindowsArePassedOver) {
  frmPic* a = MapWindow();
  frmPic* b = MapWindow();
  frmOther* other = forms::New<frmOther>();
  other->Load();
  DrawLinkOnPictures(1, 2, kGreen);
  EXPECT_EQ(VisibleCount(*a), 3);
  EXPECT_EQ(VisibleCount(*b), 3);
  // The units' symbols are redrawn over the new line.
  EXPECT_EQ(redrawn, (std::vector<std::pair<int16_t, int16_t>>{{1, 3}, {2, 3}}));
  HideLinkLines(*other);
  DrawLinkLine(*other, 1, 2, kGreen);
  // Hiding on every window but the main window: the given main window keeps its line.
  HideLinkLinesEverywhere(a);
  EXPECT_EQ(VisibleCount(*a), 3);
  EXPECT_EQ(VisibleCount(*b), 0);
  HideLinkLines(*a);
  EXPECT_EQ(VisibleCount(*a), 0);
  other->Unload();
}

}  // namespace
