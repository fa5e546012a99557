// The network on the picture windows: unit icons and labels placed on the map
// windows only, the modes of the unit drawing, the link lines of the network
// drawing with a failed matrix, and a small network over a real SRTM map.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "core/calcbind.h"
#include "core/forms/pictures.h"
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
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/palette.h"
#include "render/seams.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace {

// Packs red into the low byte and blue into bits 16..23, matching the canvas pixels. For example,
// Rgb(0, 255, 0) is 0x00FF00 and Rgb(255, 0, 0) is 0x0000FF.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// Fixture for drawing units and networks on picture windows. The seams are held in optionals, and
// each guard restores its seams when reset or destroyed.
class NetworkOnPictures : public ::testing::Test {
 protected:
  // Sets up picture seams with a no-op PNG options hook, unit icons, and status text captured in
  // gStatusText. It then resets the network globals and saves the model for TearDown to restore.
  // Every unit starts with icon 0.
  void SetUp() override {
    windows_.emplace(SetPictureWindowSeams, PicWindowSeams());
    PictureFormsSeams ps;
    ps.showPngOptions = [] {};
    pictureForms_.emplace(SetPictureFormsSeams, ps);
    MapOverlaySeams os;
    // Icon number n shows UnitIcon(n - 1), capped at 88. Icon 4, for example, shows UnitIcon(3).
    os.unitIcon = [](int16_t n) { return mainwin::UnitIcon(std::min<int>(n - 1, 88)); };
    overlays_.emplace(SetMapOverlaySeams, os);
    UiSeams ui = CurrentUiSeams();
    ui.status = [](const std::string& text) { gStatusText = text; };
    ui_.emplace(SetUiSeams, ui);
    gBusy = 0;
    gPic = nullptr;
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gUnitFontSize = 0;
    gUnitShowIfMember = 0;
    gAprsMode = 0;
    gAprsLog = 0;
    gSrtmUse = 0;
    gSetSlave = false;
    gLinkThresholds = kDefaultLinkThresholds;
    saved_ = gModel;
    InitNetwork(2, 5, 2);
    for (int16_t u = 1; u <= 5; ++u) SetUnitIcon(u, 0);
  }
  // Checks the shown forms, unloads the windows, then restores the saved model, shrinks the link
  // matrix and clears the task state, so the next test starts from the saved network.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gModel = saved_;
    gLinkMatrix.Redim(1, 1);
    ResetTaskState();
  }

  // A 200 x 100 picture of the given type over 4..6 E, 51..52 N, in one colour.
  static frmPic* Window(int16_t type, const std::string& source = "kaart.map") {
    frmPic* w = OpenPicWindow("", type == 1 ? -1 : 2, false);
    w->Picture1.Move(0, 0, 200, 100);
    w->Picture1.SetVisible(true);
    // Fills the picture with one beige colour before PicSet. This is the colour ClearMapOverlays
    // and DrawUnits mode 1 bring back in the tests below.
    w->Picture1.Line(0, 0, 199, 99, Rgb(236, 232, 214), "BF");
    w->PicSet();
    // The corners run from 4 to 6 E and 52 to 51 N over 200 by 100 pixels, giving 100 pixels per
    // degree each way. So 5.0 E, 51.6 N lands at x 100, y 40, and 4.5 E, 51.5 N lands at x 50, y
    // 50.
    w->SetGeo({type, {4, 6, 6, 4}, {52, 52, 51, 51}});
    w->Source = source;
    return w;
  }
  // Positions a unit with a fixed-length name, a label style, and black text on a white ground.
  static void PlaceUnit(int16_t u, float lon, float lat, const std::string& name, uint8_t style = 0) {
    UnitRecord& r = gUnits(u);
    r.lon = lon;
    r.lat = lat;
    r.name = FixedText(name, kUnitNameLen);
    r.labelStyle = style;
    r.foreColor = Rgb(0, 0, 0);
    r.backColor = Rgb(255, 255, 255);
  }
  // Converts the packed colour to a QRgb and scans every pixel, comparing only the colour bits and
  // ignoring alpha.
  static bool Has(const QImage& img, int32_t colour) {
    const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x)
        if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) return true;
    return false;
  }

  NetworkModel saved_;
  TempDir dir_;
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> pictureForms_;
  std::optional<ksv::SeamGuard<MapOverlaySeams>> overlays_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
};

// Only the map window gets unit controls, and only for enabled units that have a position inside
// the picture. The blank, stereo (source matched in any case) and view windows are left with
// hidden controls and unchanged pixels.
TEST_F(NetworkOnPictures, UnitsGoOnMapWindowsOnly) {
  frmPic* map = Window(1);
  frmPic* blank = Window(0);
  frmPic* stereo = Window(1, "StErEo links.bmp");
  frmPic* view = Window(3);
  PlaceUnit(1, 4.5f, 51.5f, "Toren");
  PlaceUnit(2, 5.0f, 51.6f, "Brug & dijk", 2);
  SetUnitIcon(2, 4);
  PlaceUnit(3, 5.5f, 51.5f, "Uit");
  gUnits(3).flags = 0;                  // disabled
  PlaceUnit(4, 0, 0, "Nergens");        // no position
  PlaceUnit(5, 7.5f, 51.5f, "Buiten");  // off the picture
  const QImage blankBefore = blank->Picture1.Image(), stereoBefore = stereo->Picture1.Image();
  DrawUnits(0, 0);
  EXPECT_TRUE(map->Label4[1].Visible());
  EXPECT_EQ(map->Label4[1].Caption(), "Toren");
  EXPECT_FALSE(map->Image1[1].Visible());
  EXPECT_TRUE(map->Label4[2].Visible());
  // The label caption doubles the ampersand of the name.
  EXPECT_EQ(map->Label4[2].Caption(), "Brug && dijk");
  ASSERT_TRUE(map->Image1[2].Visible());
  EXPECT_EQ(map->Image1[2].Picture(), mainwin::UnitIcon(3));
  // The icon centred on the point (x 100, y 40), the label to its right below it.
  const QImage icon = mainwin::UnitIcon(3);
  // Unit 2 lies at (100, 40) and has icon 4, so its image is UnitIcon(3) centred there.
  EXPECT_DOUBLE_EQ(map->Image1[2].Left(), 100 - icon.width() / 2.0);
  EXPECT_DOUBLE_EQ(map->Image1[2].Top(), 40 - icon.height() / 2.0);
  EXPECT_DOUBLE_EQ(map->Label4[2].Left(), 100);
  EXPECT_DOUBLE_EQ(map->Label4[2].Top(), 40 + icon.height() / 2.0);
  // Toren: centred on x 50, under the painted cross.
  EXPECT_NEAR(map->Label4[1].Left() + map->Label4[1].Width() / 2, 50, 0.51);
  EXPECT_EQ(map->Picture1.CanvasSurface().GetPixel(50, 48), Rgb(0, 0, 0));
  for (int16_t u : {3, 4, 5}) {
    EXPECT_FALSE(map->Label4[u].Visible()) << u;
    EXPECT_FALSE(map->Label4[u].Enabled()) << u;
    EXPECT_FALSE(map->Image1[u].Visible()) << u;
  }
  // Units 1..5 stay hidden on each window that is not a map.
  for (frmPic* w : {blank, stereo, view})
    for (int16_t u = 1; u <= 5; ++u) {
      EXPECT_FALSE(w->Label4[u].Visible());
      EXPECT_FALSE(w->Image1[u].Visible());
    }
  EXPECT_EQ(blank->Picture1.Image(), blankBefore);
  EXPECT_EQ(stereo->Picture1.Image(), stereoBefore);
  // Clearing hides them all and shows the clean picture again.
  ClearMapOverlays();
  EXPECT_FALSE(map->Label4[1].Visible());
  EXPECT_FALSE(map->Image1[2].Visible());
  EXPECT_FALSE(Has(map->Picture1.Image(), Rgb(0, 0, 0)));
}

// In modes 3 and 1 the controls update without painting anything. Mode 0 paints the marks. Mode 2
// adds a dot without clearing. Mode 1 first restores the clean picture, then paints the marks of
// the unit it is given.
TEST_F(NetworkOnPictures, ModesRestoreAddADotOrPaintNothing) {
  frmPic* map = Window(1);
  PlaceUnit(1, 4.5f, 51.5f, "Toren");
  PlaceUnit(2, 5.0f, 51.6f, "Brug");
  for (int16_t u = 3; u <= 5; ++u) gUnits(u).flags = 0;
  const QImage clean = map->Picture1.Image();
  DrawUnits(3, 3);  // unit 3 is disabled: hidden
  DrawUnits(1, 3);  // controls only
  EXPECT_EQ(map->Picture1.Image(), clean);
  EXPECT_TRUE(map->Label4[1].Visible());
  DrawUnits(0, 0);
  const QImage marked = map->Picture1.Image();
  EXPECT_NE(marked, clean);
  DrawUnits(2, 2);  // a track dot more, nothing cleared
  QImage dotted = map->Picture1.Image();
  EXPECT_NE(dotted, marked);
  // The dot of mode 2 leaves unit 2's point (100, 40) white.
  EXPECT_EQ(map->Picture1.CanvasSurface().GetPixel(100, 40), Rgb(255, 255, 255));
  // Mode 1 restores the picture first: only unit 1's marks stay painted.
  DrawUnits(1, 1);
  EXPECT_NE(map->Picture1.CanvasSurface().GetPixel(50, 48), Rgb(236, 232, 214));
  // Unit 2's painted point returns to the background colour, while unit 1's marks are painted
  // again.
  EXPECT_EQ(map->Picture1.CanvasSurface().GetPixel(100, 40), Rgb(236, 232, 214));
  EXPECT_TRUE(map->Label4[2].Visible());  // its control stays
}

// With gUnitShowIfMember set, DrawUnits(0, 0) shows only unit 1, a member of a visible net.
// DrawUnits(2, 0) still shows unit 2, whose net is hidden.
TEST_F(NetworkOnPictures, OnlyMembersOfVisibleNetsUnlessDrawnAlone) {
  frmPic* map = Window(1);
  PlaceUnit(1, 4.5f, 51.5f, "Lid");
  PlaceUnit(2, 5.0f, 51.6f, "Verborgen");
  for (int16_t u = 3; u <= 5; ++u) gUnits(u).flags = 0;
  gNets(1).topology = kNetVisible;
  gNets(2).topology = 0;
  gNetMember(1, 1) = kMemberBit;
  gNetMember(2, 2) = kMemberBit;
  gUnitShowIfMember = 1;
  DrawUnits(0, 0);
  EXPECT_TRUE(map->Label4[1].Visible());
  EXPECT_FALSE(map->Label4[2].Visible());
  DrawUnits(2, 0);
  EXPECT_TRUE(map->Label4[2].Visible());
}

// Escape on a picture without a task: every unit's selection and every
// overlay go; the sole selected unit is what Shift+click starts from.
TEST_F(NetworkOnPictures, EscapeClearsTheSelectionAndTheOverlays) {
  // The guard restores the network seams at the end of the test. InstallMapOverlays must fill in
  // the drawUnits hook that is called below.
  ksv::SeamGuard<NetworkSeams> network(SetNetworkSeams, CurrentNetworkSeams());
  InstallMapOverlays();
  ASSERT_TRUE(CurrentNetworkSeams().drawUnits);
  frmPic* map = Window(1);
  PlaceUnit(1, 4.5f, 51.5f, "Toren");
  PlaceUnit(2, 5.0f, 51.6f, "Brug");
  // Bit 0 of gUnitFlags marks a selected unit. One selected unit gives SoleSelectedUnit 1, and two
  // give 0.
  gUnitFlags(1) = 1;
  EXPECT_EQ(SoleSelectedUnit(), 1);
  float lon = 0, lat = 0;
  ASSERT_TRUE(CurrentPictureFormsSeams().unitPosition(1, lon, lat));
  EXPECT_EQ(lon, 4.5f);
  gUnitFlags(2) = 1;
  EXPECT_EQ(SoleSelectedUnit(), 0);
  CurrentNetworkSeams().drawUnits(0, 0);
  EXPECT_TRUE(map->Label4[1].Visible());
  EXPECT_TRUE(map->Label4[1].GetFont().Bold);  // a selected unit's label is bold
  int key = forms::vbKeyEscape;
  // Escape clears bit 0 for both units and hides their labels.
  map->Form_KeyDown(key, 0);
  EXPECT_EQ(gUnitFlags(1) & 1, 0);
  EXPECT_EQ(gUnitFlags(2) & 1, 0);
  EXPECT_FALSE(map->Label4[1].Visible());
}

// Two members of a visible voice net 6 dB above the threshold, a third 20 dB
// short: a wide green line and a red one; the units on top.
class NetworkDrawing : public NetworkOnPictures {
 protected:
  // Places A at x 25 and B at x 175, both at y 50, and C at x 100, y 15, all members of visible
  // net 1. The render seams give every pair a profile of 50. The margin is 12 dB for the pair (1,
  // 2) and -20 dB otherwise, or an exception when fail_ is set.
  void SetUp() override {
    NetworkOnPictures::SetUp();
    PlaceUnit(1, 4.25f, 51.5f, "A");
    PlaceUnit(2, 5.75f, 51.5f, "B");
    PlaceUnit(3, 5.0f, 51.85f, "C");
    for (int16_t u = 4; u <= 5; ++u) gUnits(u).flags = 0;
    gNets(1).topology = kNetVisible;
    for (int16_t u = 1; u <= 3; ++u) gNetMember(1, u) = kMemberBit;
    RenderSeams rs;
    rs.gridProfile = [](int16_t, int16_t) -> int16_t { return 50; };
    rs.linkMargin = [this](int16_t, int16_t a, int16_t b) {
      if (fail_) throw std::runtime_error("geen profiel");
      return a == 1 && b == 2 ? 12.0 : -20.0;
    };
    render_.emplace(SetRenderSeams, rs);
  }
  bool fail_ = false;
  std::optional<ksv::SeamGuard<RenderSeams>> render_;
};

// The A-B line runs along y 50, so x 75 is green. Its dark edge gives exactly two dark green
// pixels in the column from y 44 to 56, and the C links draw red. The units are drawn as well, and
// gBusy is back to 0 at the end.
TEST_F(NetworkDrawing, AllLinesAndUnitsThenTheFrameIsClosed) {
  frmPic* map = Window(1);
  DrawNetworks(0);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gLinkMatrix.Units(), 1);
  const forms::Surface& s = map->Picture1.CanvasSurface();
  EXPECT_EQ(s.GetPixel(75, 50), Rgb(0, 255, 0));  // A-B, status 6
  int edge = 0;  // its dark edge, two pixels wider
  for (int y = 44; y <= 56; ++y) edge += s.GetPixel(75, y) == Rgb(0, 60, 0);
  EXPECT_EQ(edge, 2);
  EXPECT_TRUE(Has(map->Picture1.Image(), Rgb(255, 0, 0)));  // A-C and B-C, status 1
  EXPECT_TRUE(map->Label4[1].Visible());
  EXPECT_TRUE(map->Label4[3].Visible());
}

// Mode 2 draws only lines, leaving the labels hidden. Mode 1 draws only units after restoring the
// picture, so the green A-B line and the red lines are gone.
TEST_F(NetworkDrawing, LinesOnlyAndUnitsOnly) {
  frmPic* map = Window(1);
  DrawNetworks(2);
  EXPECT_EQ(map->Picture1.CanvasSurface().GetPixel(75, 50), Rgb(0, 255, 0));
  EXPECT_FALSE(map->Label4[1].Visible());
  EXPECT_EQ(gBusy, 0);
  DrawNetworks(1);
  EXPECT_NE(map->Picture1.CanvasSurface().GetPixel(75, 50), Rgb(0, 255, 0));
  EXPECT_FALSE(Has(map->Picture1.Image(), Rgb(255, 0, 0)));
  EXPECT_TRUE(map->Label4[1].Visible());
  EXPECT_EQ(gBusy, 0);
}

// When linkMargin throws, the matrix outcome is Failed and no line is drawn, but the units still
// show. The exception text reaches the status line.
TEST_F(NetworkDrawing, FailedMatrixDrawsNoLinesAndSaysSo) {
  frmPic* map = Window(1);
  fail_ = true;
  const render::NetDrawResult r = DrawNetworks(0);
  EXPECT_EQ(r.matrix.outcome, render::LinkMatrixOutcome::Failed);
  EXPECT_EQ(r.linesDrawn, 0);
  EXPECT_FALSE(Has(map->Picture1.Image(), Rgb(0, 255, 0)));
  EXPECT_FALSE(Has(map->Picture1.Image(), Rgb(255, 0, 0)));
  EXPECT_TRUE(map->Label4[1].Visible());  // the units are still shown
  EXPECT_NE(gStatusText.find("geen profiel"), std::string::npos) << gStatusText;
  EXPECT_EQ(gBusy, 0);
}

// --- A small network over a real map --------------------------------------------------

// Four units around Wheeler Peak on a map built from the SRTM3 tiles, their
// links through the calculation library's path loss over the map profile.
TEST_F(NetworkOnPictures, SmallNetworkOverAnSrtmMap) {
  // The fixture does not load the calculation library. This local object binds the real one for
  // the path loss computed below.
  const TestCalcAndSettings files(dir_);  // the real library
  gUseLandCover = false;
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.2f, 39.0f, 40, 400));
  gMap.Mapmode = 5;
  gStratLegend = 0;
  gPicBuilding = false;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic& w = *gPic;
  const QImage map = w.Picture1.Image();

  InitNetwork(1, 4, 1);
  struct Site {
    const char* name;
    float lat, lon;
    int16_t icon;
    uint8_t style;
  };
  const Site sites[] = {{"Wheeler Peak", 38.9843f, -114.3142f, 5, 2},
                        {"Baker", 39.0138f, -114.1247f, 2, 2},
                        {"West flank", 38.99f, -114.37f, 1, 4},
                        {"Mountain front", 39.0f, -114.19f, 4, 0}};
  for (int16_t u = 1; u <= 4; ++u) {
    const Site& s = sites[u - 1];
    UnitRecord& r = gUnits(u);
    r.lat = s.lat;
    r.lon = s.lon;
    // Each unit takes its height from the map, so every site must lie on the built map.
    ASSERT_TRUE(ElevationAt(s.lon, s.lat, r.elev));
    r.name = FixedText(s.name, kUnitNameLen);
    r.labelStyle = s.style;
    r.foreColor = Rgb(0, 0, 0);
    r.backColor = Rgb(255, 255, 200);
    SetUnitIcon(u, s.icon);
    gNetMember(1, u) = kMemberBit;
  }
  gNets(1).topology = kNetVisible;
  // 10 W, 2 dBi, 0.5 dB line loss, -107 dBm: 150 dB between two stations.
  RenderSeams rs;
  // Fills gProfile with the great-circle profile between the two units and clears the land cover.
  // Returns 0 when extraction fails, otherwise gProfile[1] as a 16-bit value.
  rs.gridProfile = [](int16_t a, int16_t b) -> int16_t {
    if (!ExtractGreatCircleProfile(gUnits(a).lat, gUnits(a).lon, 0, gUnits(b).lat, gUnits(b).lon, 0, 0, 0)) return 0;
    gProfileCover.fill(0);
    return static_cast<int16_t>(gProfile[1]);
  };
  // The margin is 150 dB minus the library's total loss. A nonzero return from LRnew counts as
  // failure and gives 150 - 1000 = -850 dB, which no threshold reaches.
  rs.linkMargin = [](int16_t, int16_t, int16_t) {
    gLink = KsvLinkParams{};
    gLink.FreqMHz = 146;
    gLink.Refractivity = 301;
    gLink.Permittivity = 15;
    gLink.Conductivity = 0.005;
    gLink.Polarization = 1;
    gLink.Climate = 5;
    gLink.HeightA = 10;
    gLink.HeightB = 10;
    gLink.PctTime = 50;
    gLink.PctLocations = 50;
    gLink.PctSituations = 50;
    gLink.ModelMode = 2;
    double clutterHeight[16] = {}, clutterCoef[16] = {};
    if (ksvcalc::LRnew(gProfile.data(), gProfileLoss.data(), clutterHeight, clutterCoef, gProfileCover.data(),
                       &gLink) != 0)
      return 150.0 - 1000.0;
    return 150.0 - gLink.LossTotal;
  };
  ksv::SeamGuard<RenderSeams> model(SetRenderSeams, rs);
  const render::NetDrawResult r = DrawNetworks(0);
  // All pairs must be computed and at least three links drawn, over a picture that changes.
  EXPECT_TRUE(r.matrix.Complete());
  EXPECT_GE(r.linesDrawn, 3);
  EXPECT_EQ(gBusy, 0);
  const QImage drawn = w.Picture1.Image();
  EXPECT_NE(drawn, map);
  for (int16_t u = 1; u <= 4; ++u) {
    EXPECT_TRUE(w.Label4[u].Visible()) << u;
    EXPECT_TRUE(w.Image1[u].Visible()) << u;
    // Each unit shows the icon for its site through the fixture's icon-1 mapping.
    EXPECT_EQ(w.Image1[u].Picture(), mainwin::UnitIcon(sites[u - 1].icon - 1)) << u;
  }
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    drawn.save(QString::fromStdString(std::string(dir) + "/srtm_network.png"));
    w.Move(0, 0, 420 * 15, 440 * 15);
    forms::DoEvents();
    w.Window()->grab().save(QString::fromStdString(std::string(dir) + "/srtm_network_window.png"));
  }
  // The tile cache is closed before the fixture's temp dir goes away.
  gHgtCache.Close();
}

}  // namespace
