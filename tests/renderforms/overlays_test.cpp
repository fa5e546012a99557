// The ring, grid and scale dialogs driven offscreen over picture windows:
// what they open with, what "Teken" stores and refuses, and the overlays on
// a real SRTM map of the Great Basin.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/grids.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "qt_app.h"
#include "render/forms/frmCircle.h"
#include "render/forms/frmDrawGrid.h"
#include "render/forms/frmScale.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "render/forms/objectoverlays.h"
#include "render/utmgrid.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace {

using forms::RGB;

// Fixture that drives the grid, ring and scale dialogs against recording seams: every keep
// question is stored in keepQuestions and answered from keepAnswer, every message box is stored in
// messages, and the colour dialog answers with colour. Tests set these members before pressing a
// button, then check what was stored.
class OverlayDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    // The settings that the dialogs read and save go through files_, built over the temporary
    // folder, so it is emplaced before any other step of SetUp.
    files_.emplace(dir_);
    PictureFormsSeams ps;
    // The drawing code reads gKeepChoice once this question returns, so keepAnswer decides per
    // test whether an overlay stays on the picture.
    ps.askKeep = [this](const std::string& caption) {
      keepQuestions.push_back(caption);
      gKeepChoice = keepAnswer;
    };
    pictures_.emplace(ps);
    UiSeams ui;
    // Returns 1 whatever the style, so tests that refuse input check only the text that was shown.
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      messages.push_back(text);
      return 1;
    };
    ui_.emplace(SetUiSeams, ui);
    commondlg::DialogSeams d;
    // Only colour requests are answered, and only while colour is not negative; any other request,
    // or any colour request while colour is -1, gets std::nullopt.
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      if (r.kind != commondlg::Kind::Color || colour < 0) return std::nullopt;
      commondlg::Answer a;
      a.color = colour;
      return a;
    };
    dialogs_.emplace(commondlg::SetDialogSeams, d);
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gDrawObject = false;
    gStratLegend = 0;
    gColorMode = 0;
    gUiFontName = "Arial";
    gUiFontSize = 8;
    gCharset = 0;
    // The graticule labels use these strings for the degree sign and the four hemispheres.
    gDegText = "°";
    gHemNorth = "N";
    gHemSouth = "Z";
    gHemEast = "O";
    gHemWest = "W";
    SetGridSystem("UTM");
    InitNetwork(1, 3, 1);
    gCurUnit = 0;
    LayeredElevationColours(100);
  }
  // The three dialogs are unloaded before the picture windows; the seam guards are then reset in
  // the reverse order of SetUp, and the elevation cache is closed before files_ goes.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());
    for (const char* name : {"frmDrawGrid", "frmCircle", "frmScale"})
      if (forms::Form* f = forms::FindForm(name)) f->Unload();
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    dialogs_.reset();
    ui_.reset();
    pictures_.reset();
    gHgtCache.Close();
    files_.reset();
  }
  // Through the dialogs on the current picture, each kept as the picture
  // asks: a 15' graticule with labels in white, a 10 km UTM grid in
  // magenta, rings every 2 km around the cursor (with radials or without) in
  // yellow, and a scale in kilometres at the bottom right.
  static void DrawGridsRingsAndScale(bool radials) {
    // Each dialog reads its settings when forms::Default opens it, so every value is saved before
    // the matching Default call.
    SaveSettingValue("GRDindex", "2");
    SaveSettingValue("CircleLabel", "1");
    SaveSettingValue("CircleTrans", "0");
    SaveSettingValue("ContourCol", std::to_string(RGB(255, 255, 255)));
    // "Teken" closes the grid dialog, as the refused-spacing test shows, so the second Default
    // call opens a fresh dialog that reads GRDindex 10.
    forms::Default<frmDrawGrid>().Command1_Click();
    SaveSettingValue("GRDindex", "10");
    SaveSettingValue("ContourCol", std::to_string(RGB(255, 0, 255)));
    forms::Default<frmDrawGrid>().Command1_Click();
    SaveSettingValue("CircleStep", "2");
    SaveSettingValue("CircleRadial", radials ? "1" : "0");
    SaveSettingValue("ContourCol", std::to_string(RGB(255, 255, 0)));
    frmCircle& rings = forms::Default<frmCircle>();
    // Option3[1] puts the rings around the cursor rather than around a unit.
    rings.Option3[1].SetValue(true);
    rings.Command1_Click();
    // DistanceUnit 2 selects Option1[2] in the scale dialog; LegendPosition 4 is the corner named
    // in the comment above.
    SaveSettingValue("DistanceUnit", "2");
    SaveSettingValue("LegendPosition", "4");
    forms::Default<frmScale>().Command1_Click();
  }
  // A small map picture of a slope near Utrecht, 200 x 150 pixels.
  frmPic& SmallMap() {
    // The height rises 6 m per row, from 50 m at row 0 to 50 + 149 * 6 = 944 m at row 149, inside
    // the hmin..hmax range of 50..1000 set below.
    gElevGrid.Redim(200, 150);
    for (int r = 0; r < 150; ++r)
      for (int c = 0; c < 200; ++c) gElevGrid(c, r) = static_cast<int16_t>(50 + r * 6);
    UtrechtMapRecord();
    gMap.hmin = 50;
    gMap.hmax = 1000;
    gMapFile = dir_.file("utrecht.map");
    // DrawMapPicture sets gPic to the new window, which this method returns; an empty error means
    // the map was drawn.
    EXPECT_TRUE(DrawMapPicture(nullptr).error.empty());
    gPicBuilding = false;
    gBusy = 0;
    return *gPic;
  }
  static void Shot(forms::Form& f, const std::string& name) {
    f.Show();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    // The picture is checked for content on every run and saved only when KSV_SCREENSHOT_DIR is
    // set.
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOT_DIR"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }
  static int Count(frmPic& w, int32_t colour) {
    const QImage img = w.Picture1.Image();
    // The colour is in the layout that RGB builds, with red in the low byte, so RGB(255, 102, 0)
    // is split back into qRgb(255, 102, 0).
    const QRgb want = qRgb(colour & 255, (colour >> 8) & 255, (colour >> 16) & 255);
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) n += (img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF);
    return n;
  }

  TempDir dir_;
  std::vector<std::string> messages;
  std::vector<std::string> keepQuestions;
  // -1 means the colour dialog gets no answer.
  int32_t colour = -1;
  int16_t keepAnswer = 0;  // 0 keeps the drawing in its picture, 3 discards it

 private:
  // Held in optionals so that SetUp can build them in order and TearDown can drop them in a chosen
  // order.
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogs_;
};

// --- Grid dialog ---------------------------------------------------------------

TEST_F(OverlayDialogs, TheGridDialogOpensWithTheStoredChoice) {
  // style is the index of Option1 that is set: 0 is the graticule (Frame2), 1 the locator grid and
  // 2 UTM (Frame3).
  struct Case {
    const char* stored;
    int style;
    int graticule;  // -1: not looked at
    int utm;        // -1: not looked at
  };
  const std::vector<Case> cases = {
      {"7", 2, -1, 8},    // UTM 100 m
      {"9", 2, -1, 9},
      {"15", 2, -1, 11},  // "Andere (m)"
      {"-4", 0, 0, -1},   // "10 graden"
      {"3", 0, 3, -1},
      {"6", 1, -1, -1},   // the locator grid
  };
  // Each dialog is unloaded at the end of its case, so the next Default call reads the next stored
  // GRDindex.
  for (const Case& c : cases) {
    SaveSettingValue("GRDindex", c.stored);
    frmDrawGrid& f = forms::Default<frmDrawGrid>();
    EXPECT_TRUE(f.Option1[c.style].Value()) << c.stored;
    EXPECT_EQ(f.Frame2.Visible(), c.style == 0) << c.stored;
    EXPECT_EQ(f.Frame3.Visible(), c.style == 2) << c.stored;
    // The label box Check1 is hidden only for the UTM style.
    EXPECT_EQ(f.Check1.Visible(), c.style != 2) << c.stored;
    if (c.graticule >= 0) EXPECT_TRUE(f.Option2[c.graticule].Value()) << c.stored;
    if (c.utm >= 0) {
      EXPECT_TRUE(f.Option3[c.utm].Value()) << c.stored;
      // The free spacing box Text1 shows only with the "Andere (m)" option, index 11.
      EXPECT_EQ(f.Text1.Visible(), c.utm == 11) << c.stored;
    }
    if (std::string(c.stored) == "15") Shot(f, "frmDrawGrid_utm.png");
    if (std::string(c.stored) == "3") Shot(f, "frmDrawGrid_graticule.png");
    f.Unload();
  }
}

TEST_F(OverlayDialogs, TheGridDialogNamesItsDecimalSpacingsAndFollowsTheLabelBox) {
  SaveSettingValue("GRDindex", "1");
  SaveSettingValue("CircleLabel", "1");
  SaveSettingValue("CircleTrans", "1");
  SaveSettingValue("ContourCol", std::to_string(RGB(1, 2, 3)));
  frmDrawGrid& f = forms::Default<frmDrawGrid>();
  EXPECT_EQ(f.Caption(), "Teken raster");
  EXPECT_EQ(f.Option2[4].Caption(), "0.1 graad");
  EXPECT_EQ(f.Option2[5].Caption(), "0.01 graad");
  EXPECT_EQ(f.Shape1.FillColor(), RGB(1, 2, 3));
  // Check2 is visible here because Check1 comes up checked from CircleLabel 1; unchecking Check1
  // hides it, and so does the UTM style.
  EXPECT_TRUE(f.Check2.Visible());
  f.Check1.SetValue(forms::vbUnchecked);
  EXPECT_FALSE(f.Check2.Visible());
  f.Check1.SetValue(forms::vbChecked);
  f.Option1[2].SetValue(true);
  EXPECT_FALSE(f.Check1.Visible());
  EXPECT_FALSE(f.Check2.Visible());
  colour = RGB(9, 8, 7);
  // Command3 opens the colour dialog; the stub answers RGB(9, 8, 7) and Shape1 shows that colour.
  f.Command3_Click();
  EXPECT_EQ(f.Shape1.FillColor(), RGB(9, 8, 7));
  f.Unload();
}

TEST_F(OverlayDialogs, ANonNumericOtherSpacingIsRefusedAndTheDialogStays) {
  SmallMap();
  SaveSettingValue("GRDindex", "11");
  frmDrawGrid& f = forms::Default<frmDrawGrid>();
  f.Text1.SetText("tien");
  // "tien" is no number, so the dialog shows one message, stays open and asks no keep question.
  f.Command1_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "De spatiëring moet een getal in meter zijn");
  EXPECT_NE(forms::FindForm("frmDrawGrid"), nullptr);
  EXPECT_TRUE(keepQuestions.empty());
  // A number draws: 250 m lines on the small map.
  f.Text1.SetText("250");
  f.Command1_Click();
  EXPECT_EQ(forms::FindForm("frmDrawGrid"), nullptr);
  EXPECT_EQ(GetSettingValue("GRDindex", ""), "11");
  EXPECT_EQ(GetSettingValue("CircleOther", ""), "250");
  ASSERT_EQ(messages.size(), 2u);
  // rfind at position 0 tests that the second message starts with the UTM report heading.
  EXPECT_EQ(messages[1].rfind("UTM raster\r\n", 0), 0u);
  EXPECT_EQ(keepQuestions.size(), 1u);
}

TEST_F(OverlayDialogs, TekenDrawsTheGraticuleAndStoresTheLabelChoices) {
  frmPic& w = SmallMap();
  SaveSettingValue("GRDindex", "4");
  SaveSettingValue("CircleLabel", "0");
  frmDrawGrid& f = forms::Default<frmDrawGrid>();
  // Checking the boxes in the dialog overrides the stored CircleLabel 0, and "Teken" saves the
  // boxes as CircleLabel 1 and CircleTrans 1.
  f.Check1.SetValue(forms::vbChecked);
  f.Check2.SetValue(forms::vbChecked);
  colour = RGB(255, 255, 0);
  f.Command3_Click();
  f.Command1_Click();
  EXPECT_EQ(GetSettingValue("GRDindex", ""), "4");
  EXPECT_EQ(GetSettingValue("CircleLabel", ""), "1");
  EXPECT_EQ(GetSettingValue("CircleTrans", ""), "1");
  EXPECT_EQ(GetSettingValue("ContourCol", ""), std::to_string(RGB(255, 255, 0)));
  EXPECT_GT(Count(w, RGB(255, 255, 0)), 200);
  EXPECT_EQ(keepQuestions.size(), 1u);
}

// --- Ring dialog ------------------------------------------------------------------

TEST_F(OverlayDialogs, TheRingDialogOpensFromItsSettingsAndTheCurrentUnit) {
  for (int16_t u = 1; u <= 3; ++u) {
    // The trailing spaces are stored in the name; the list shows it trimmed, as "Post 1".
    gUnits(u).name = "Post " + std::to_string(u) + "   ";
    gUnits(u).backColor = RGB(40 * u, 0, 0);
  }
  gUnitFlags(2) = kUnitFlagSelected;
  gCurUnit = 3;
  SaveSettingValue("CircleStep", "4");
  SaveSettingValue("CircleUnit", "3");
  frmCircle& f = forms::Default<frmCircle>();
  EXPECT_EQ(f.Caption(), "Teken stapringen");
  EXPECT_TRUE(f.Option1[3].Value());
  EXPECT_TRUE(f.Option2[4].Value());
  EXPECT_TRUE(f.Text1.Visible());
  EXPECT_TRUE(f.Label1.Visible());
  EXPECT_TRUE(f.Option3[0].Value());
  EXPECT_EQ(f.List1.ListCount(), 3);
  EXPECT_EQ(f.List1.List(0), "Post 1");
  // The list mirrors the flags, so unit 2, at zero-based row 1, is selected, and the current unit
  // 3 is at ListIndex 2.
  EXPECT_TRUE(f.List1.Selected(1));
  EXPECT_EQ(f.List1.ListIndex(), 2);
  // Shape1 takes the current unit's back colour: unit 3 has RGB(40 * 3, 0, 0), which is RGB(120,
  // 0, 0).
  EXPECT_EQ(f.Shape1.FillColor(), RGB(120, 0, 0));
  Shot(f, "frmCircle.png");
  f.Unload();
  // 9 is beyond the three units, so the dialog sets gCurUnit to 0, chooses the cursor and hides
  // the list.
  gCurUnit = 9;  // no such unit: the cursor
  frmCircle& g = forms::Default<frmCircle>();
  EXPECT_TRUE(g.Option3[1].Value());
  EXPECT_EQ(gCurUnit, 0);
  EXPECT_FALSE(g.List1.Visible());
  g.Unload();
}

TEST_F(OverlayDialogs, AZeroStepIsRefusedAndRingsAroundTheCursorAreDrawn) {
  frmPic& w = SmallMap();
  gCursorLon = 5.2f;
  gCursorLat = 52.15f;
  SaveSettingValue("CircleStep", "4");
  frmCircle& f = forms::Default<frmCircle>();
  f.Option3[1].SetValue(true);
  f.Text1.SetText("0");
  // A step of 0 is refused with one message and the dialog stays open.
  f.Command1_Click();
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(forms::FindForm("frmCircle"), nullptr);
  EXPECT_TRUE(keepQuestions.empty());
  f.Text1.SetText("5");
  // Text2 holds the largest ring, saved as CircleMax; the step in Text1 is saved as CircleOther.
  f.Text2.SetText("12");
  colour = RGB(0, 0, 255);
  f.Command3_Click();
  f.Command1_Click();
  EXPECT_EQ(forms::FindForm("frmCircle"), nullptr);
  EXPECT_EQ(GetSettingValue("CircleOther", ""), "5");
  EXPECT_EQ(GetSettingValue("CircleMax", ""), "12");
  EXPECT_EQ(GetSettingValue("ContourCol", ""), std::to_string(RGB(0, 0, 255)));
  EXPECT_EQ(gCurUnit, 0);
  EXPECT_GT(Count(w, RGB(0, 0, 255)), 100);
  ASSERT_EQ(keepQuestions.size(), 1u);
}

// --- Scale dialog --------------------------------------------------------------------

TEST_F(OverlayDialogs, TheScaleDialogProposesADistanceAndDrawsTheBar) {
  frmPic& w = SmallMap();
  SaveSettingValue("DistanceUnit", "2");
  SaveSettingValue("LegendPosition", "3");
  frmScale& f = forms::Default<frmScale>();
  // 30 km over 200 pixels: 50 pixels are about 7.5 km, so 20 km.
  EXPECT_NEAR(f.PixelsPerKm(), 200 / (0.4 * 6367 * M_PI / 180 * std::cos(52.15 * M_PI / 180)), 0.5);
  EXPECT_EQ(f.Text1.Text(), "20");
  EXPECT_TRUE(f.Option1[2].Value());
  EXPECT_TRUE(f.Option2[3].Value());
  Shot(f, "frmScale.png");
  f.Command1_Click();
  EXPECT_EQ(GetSettingValue("LegendPosition", ""), "3");
  EXPECT_EQ(GetSettingValue("DistanceValue", ""), "20");
  ASSERT_EQ(keepQuestions.size(), 1u);
  EXPECT_EQ(gBusy, 0);
  // The bar at the bottom left: black outline from x = 8.
  const QImage img = w.Picture1.Image();
  bool black = false;
  // Column 8 in the lower third of the picture holds the black left edge of the outline.
  for (int y = 100; y < 150; ++y) black = black || (img.pixel(8, y) & 0xFFFFFF) == 0;
  EXPECT_TRUE(black);
  // With 150 rows, y = 150 - 8 - 3 = 139, a white pixel just inside the bar.
  EXPECT_EQ(img.pixel(12, 150 - 8 - 3) & 0xFFFFFF, 0xFFFFFFu);  // inside the bar
}

// --- The Great Basin map ---------------------------------------------------------------

TEST_F(OverlayDialogs, RingsScaleAndBothGridsOnTheGreatBasinMap) {
  // About 115 to 113 degrees west around 39 north, across the 114 west zone edge.
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.0f, 39.0f, 172, 500));
  gMap.Mapmode = 3;
  ASSERT_TRUE(DrawMapPicture(nullptr).error.empty());
  gPicBuilding = false;
  gBusy = 0;
  frmPic& w = *gPic;
  // The picture spans more than 1.8 degrees, across 114 W, where UTM zones 11 and 12 meet.
  EXPECT_LT(w.lon1, -114.9f);
  EXPECT_GT(w.lon2, -113.1f);

  // A 1 km grid warns of the neighbouring zone.
  render::UtmGridInputs km;
  km.index = 1;
  km.colour = RGB(255, 0, 0);
  // 3 discards the grid, so the red count below is 0 even though the grid was drawn.
  keepAnswer = 3;
  const render::UtmGridOutcome kmGrid = render::DrawUtmGrid(km, w);
  EXPECT_TRUE(kmGrid.adjacentZone);
  ASSERT_GE(messages.size(), 2u);
  EXPECT_EQ(messages[0], "Raster breidt uit op een aangrenzende zone");
  // 1.8 degrees at 39 N is about 111.2 * 0.777 * 1.8 = 156 km, so a 1 km grid has more than 150
  // eastings.
  EXPECT_GT(kmGrid.eastings, 150);
  EXPECT_EQ(Count(w, RGB(255, 0, 0)), 0);  // not kept
  keepAnswer = 0;
  // Both records are cleared so that the counts of four below include only the kept overlays.
  messages.clear();
  keepQuestions.clear();

  // The picture for the eye: rings around the cursor, a 15' graticule with
  // labels, a 10 km UTM grid and a scale, each kept.
  gCursorLon = -114.3f;
  gCursorLat = 39.0f;
  gCurUnit = 0;
  DrawGridsRingsAndScale(true);
  EXPECT_EQ(keepQuestions.size(), 4u);
  EXPECT_GT(Count(w, RGB(255, 255, 255)), 1000);
  EXPECT_GT(Count(w, RGB(255, 0, 255)), 1000);
  EXPECT_GT(Count(w, RGB(255, 255, 0)), 1000);
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    w.Picture1.Image().save(QString::fromStdString(std::string(dir) + "/great_basin_overlays.png"));
}

// The map a planner looks at: a network, cities, objects, rings, a scale and
// both grids on one picture of the Great Basin.
TEST_F(OverlayDialogs, EveryOverlayOnOneGreatBasinMap) {
  const std::string programFolder = appdirs::ProgramFolder();
  // The cities file is written into this folder; the old folder is put back at the end, since
  // TearDown does not reset it.
  appdirs::SetProgramFolder(dir_.path());
  ksv::SeamGuard<MapDrawingSeams> objects(SetMapDrawingSeams, MapDrawingSeams{});
  InstallObjectOverlays();
  dir_.write("cities.dat", "FF,38.986,114.314,Wheeler Peak\nFF0000,39.0138,114.1247,Baker,1\n");
  std::filesystem::create_directories(dir_.path() + "/object");
  dir_.write("object/F1mlake.plt",
             "Lake\n2\n3\n4\n0,1,16763904\n6\n39.05,-114.45,1\n39.07,-114.40,0\n39.05,-114.36,0\n"
             "39.02,-114.37,0\n39.01,-114.42,0\n39.03,-114.46,0\n");
  dir_.write("object/L1road.plt",
             "Road\n2\n3\n4\n0,2,26367\n4\n38.90,-114.50,1\n38.96,-114.35,0\n39.00,-114.25,0\n39.06,-114.05,0\n");
  gObjectDrive = dir_.path() + "/library/";
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.2f, 39.0f, 60, 500));
  gMap.Mapmode = 5;
  gDrawObject = true;
  gMapCorners.city = 1;
  ASSERT_TRUE(DrawMapPicture(nullptr).error.empty());
  gPicBuilding = false;
  gBusy = 0;
  frmPic& w = *gPic;
  // The cities line gives Wheeler Peak colour FF, which is red in the RGB layout; the road's 26367
  // is 0x0066FF, which is RGB(255, 102, 0).
  const int cities = Count(w, RGB(255, 0, 0));
  EXPECT_GT(cities, 9);                         // Wheeler Peak's cross and name
  EXPECT_GT(Count(w, RGB(255, 102, 0)), 50);    // the road

  InitNetwork(1, 3, 1);
  const struct {
    const char* name;
    float lat, lon;
  } sites[] = {{"Top", 38.9843f, -114.3142f}, {"Baker", 39.0138f, -114.1247f}, {"Lehman", 38.93f, -114.22f}};
  for (int16_t u = 1; u <= 3; ++u) {
    UnitRecord& r = gUnits(u);
    r.lon = sites[u - 1].lon;
    r.lat = sites[u - 1].lat;
    r.name = FixedText(sites[u - 1].name, kUnitNameLen);
    r.foreColor = RGB(0, 0, 0);
    r.backColor = RGB(255, 255, 200);
    gNetMember(1, u) = kMemberBit;
  }
  gNets(1).topology = kNetVisible;
  DrawUnits(0, 0);

  // Kept: a 15' graticule with labels, a 10 km UTM grid, rings around the top
  // and a scale.
  keepAnswer = 0;
  gCursorLon = -114.3142f;
  gCursorLat = 38.9843f;
  gCurUnit = 0;
  DrawGridsRingsAndScale(false);
  EXPECT_EQ(keepQuestions.size(), 4u);
  EXPECT_GT(Count(w, RGB(255, 255, 255)), 500);
  EXPECT_GT(Count(w, RGB(255, 0, 255)), 500);
  EXPECT_GT(Count(w, RGB(255, 255, 0)), 500);
  // The grids, rings and scale are drawn over the map, so only half of the first red count is
  // required to remain.
  EXPECT_GE(Count(w, RGB(255, 0, 0)), cities / 2);  // the cities are still there
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    w.Picture1.Image().save(QString::fromStdString(std::string(dir) + "/great_basin_every_overlay.png"));
  // TearDown does not reset these globals, so they are cleared here before the next test.
  gDrawObject = false;
  gMapCorners.city = 0;
  appdirs::SetProgramFolder(programFolder);
}

}  // namespace
