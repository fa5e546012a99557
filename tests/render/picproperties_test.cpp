// The picture properties logic: what the dialog opens with for a new picture,
// a map picture with and without its statistics, and pictures that do not
// show the grid in memory; the field ranges, the modes' enabling, and what
// "Tekenen" and "Stereo" store.
#include "render/picproperties.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/vbnum.h"
#include "render/palette.h"
#include "temp_dir.h"
#include "terrain/grid.h"

namespace {

using render::PicPropertiesInputs;
using render::PicPropertiesWindow;

// The statistics set here (12, 812.5, 301.25) are what the summaries show when the map in memory
// is used; 301.25 prints with one decimal as 301.3.
MapRecord Map(float minx, float maxx) {
  MapRecord m{};
  m.Mapmode = 1;
  m.minx = minx;
  m.maxx = maxx;
  m.con = 50;
  m.bri = 40;
  m.light = 315;
  m.c1 = 2;
  m.hmin = 12;
  m.hmax = 812.5f;
  m.hmoy = 301.25f;
  return m;
}

// Only corners 1 and 3 are set; the rest stay zero in every record built here.
MapCorners Corners() {
  MapCorners c{};
  c.lon1 = 5.0f;
  c.lat1 = 51.0f;
  c.lon3 = 6.0f;
  c.lat3 = 50.0f;
  return c;
}

// A 514 x 514 map picture of the grid in memory, drawn in mode 2.
PicPropertiesWindow MapWindow() {
  // Source, pictype 1, corners and the 513-pixel size all match what Inputs() reports for the grid
  // in memory, so this picture counts as showing that grid; its drawn record differs from Inputs'
  // map (mode 2, -10..900, c1 9, statistics 3/877/120) so a test can tell which record the dialog
  // opened with.
  PicPropertiesWindow w;
  w.filename = "/kaarten/limburg/kaart1.bmp";
  w.source = "/kaarten/limburg.map";
  w.pictype = 1;
  const MapCorners c = Corners();
  w.lon1 = c.lon1;
  w.lat1 = c.lat1;
  w.lon3 = c.lon3;
  w.lat3 = c.lat3;
  w.drawn = Map(-10, 900);
  w.drawn.Mapmode = 2;
  w.drawn.c1 = 9;
  w.drawn.hmin = 3;
  w.drawn.hmax = 877;
  w.drawn.hmoy = 120;
  w.city = 1;
  w.width__px = 513;
  w.height__px = 513;
  return w;
}

// The map in memory runs 0..1000 in mode 1 with c1 2; a nullopt window stands for no picture
// window being open.
PicPropertiesInputs Inputs(std::optional<PicPropertiesWindow> window) {
  PicPropertiesInputs in;
  in.mapFile = "/kaarten/limburg.map";
  in.map = Map(0, 1000);
  in.corners = Corners();
  in.gridUpperX = 513;
  in.gridUpperY = 513;
  in.worldMapTitle = "Wereldkaart";
  in.window = std::move(window);
  return in;
}

// With building set, the opening uses the new-picture caption and the map in memory's record, even
// though the window carries its own statistics.
TEST(PicPropertiesOpening, NewPictureNamesItselfAndTheMapFile) {
  PicPropertiesInputs in = Inputs(MapWindow());
  in.building = true;
  const render::PicPropertiesOpening o = render::OpenPicProperties(in);
  EXPECT_EQ(o.caption, "..\\Nieuwe afbeelding eigenschappen");
  EXPECT_EQ(o.summary.substr(0, o.summary.find("\r\n")), "Hoogte gegevensbron: /kaarten/limburg.map");
  // A new picture takes the map in memory's drawing, not the active window's.
  EXPECT_EQ(o.edit.Mapmode, 1);
  EXPECT_EQ(o.edit.maxx, 1000.0f);
}

// The summary is five CRLF-joined lines: source, statistics with one decimal, the fit verdict, the
// pixel size, and the folder of the picture's file with its trailing slash.
TEST(PicPropertiesOpening, SummaryOfAMapPicture) {
  const render::PicPropertiesOpening o = render::OpenPicProperties(Inputs(MapWindow()));
  EXPECT_EQ(o.caption, "..\\kaart1.bmp eigenschappen");
  EXPECT_TRUE(o.gridMatches);
  EXPECT_EQ(o.summary,
            "Hoogte gegevensbron: /kaarten/limburg.map\r\n"
            "Gegevens van de kaart: Minimum 3.0 m - Maximum 877.0 m - Gemiddeld 120.0 m\r\n"
            "Past hoogtegegevens in geheugen\r\n"
            "Breedte=513 Pixels  Hoogte=513 Pixels\r\n"
            "Pad: /kaarten/limburg/");
}

// Nonzero statistics in the window's drawn record make it the record edited; city comes out -1
// although the window's city is 1, and the corners are the window's.
TEST(PicPropertiesOpening, APictureWithStatisticsBringsItsOwnDrawing) {
  const render::PicPropertiesOpening o = render::OpenPicProperties(Inputs(MapWindow()));
  EXPECT_EQ(o.edit.Mapmode, 2);
  EXPECT_EQ(o.edit.minx, -10.0f);
  EXPECT_EQ(o.edit.maxx, 900.0f);
  EXPECT_EQ(o.edit.c1, 9);
  EXPECT_EQ(o.editCorners.city, -1);
  EXPECT_EQ(o.editCorners.lon3, Corners().lon3);
}

// Zero hmin and hmax count as no statistics even with hmoy left at 120, so the map in memory's
// record and statistics are shown instead and city comes out 0.
TEST(PicPropertiesOpening, APictureWithoutStatisticsShowsTheMapInMemory) {
  PicPropertiesWindow w = MapWindow();
  w.drawn.hmin = w.drawn.hmax = 0;
  const render::PicPropertiesOpening o = render::OpenPicProperties(Inputs(w));
  EXPECT_EQ(o.edit.Mapmode, 1);
  EXPECT_EQ(o.edit.minx, 0.0f);
  EXPECT_EQ(o.edit.maxx, 1000.0f);
  EXPECT_EQ(o.edit.c1, 2);
  EXPECT_EQ(o.editCorners.city, 0);
  EXPECT_NE(o.summary.find("Minimum 12.0 m - Maximum 812.5 m - Gemiddeld 301.3 m"), std::string::npos)
      << o.summary;
}

// While no map is held (the blank grid of a network whose map was not found:
// no corners, the record's statistics zeros) what cannot be known is left
// empty: the statistics, unless the picture carries its own, and the source
// of a new picture. With a map held, or from the picture itself, they show.
TEST(PicPropertiesOpening, WithNoMapHeldWhatCannotBeKnownIsLeftEmpty) {
  struct Case {
    const char* what;
    bool mapHeld, ownStatistics, building;
    const char* source;  // the first line
    const char* statistics;  // the second line
  };
  const Case cases[] = {
      {"no map, a picture without statistics", false, false, false, "/kaarten/limburg.map",
       "Gegevens van de kaart: Minimum  - Maximum  - Gemiddeld "},
      {"no map, a picture with its own", false, true, false, "/kaarten/limburg.map",
       "Gegevens van de kaart: Minimum 3.0 m - Maximum 877.0 m - Gemiddeld 120.0 m"},
      {"no map, a new picture", false, true, true, "", "Gegevens van de kaart: Minimum  - Maximum  - Gemiddeld "},
      {"a map, a picture without statistics", true, false, false, "/kaarten/limburg.map",
       "Gegevens van de kaart: Minimum 0.0 m - Maximum 0.0 m - Gemiddeld 0.0 m"},
      {"a map, a new picture", true, true, true, "/kaarten/limburg.map",
       "Gegevens van de kaart: Minimum 0.0 m - Maximum 0.0 m - Gemiddeld 0.0 m"},
  };
  for (const Case& c : cases) {
    PicPropertiesWindow w = MapWindow();
    if (!c.ownStatistics) w.drawn.hmin = w.drawn.hmax = w.drawn.hmoy = 0;
    PicPropertiesInputs in = Inputs(w);
    in.building = c.building;
    in.map.hmin = in.map.hmax = in.map.hmoy = 0;  // a new network's flat record
    // All-zero corners stand for no map being held.
    if (!c.mapHeld) in.corners = MapCorners{};
    const render::PicPropertiesOpening o = render::OpenPicProperties(in);
    // The second line lies between the first and second CRLF; the + 2 steps over the two
    // characters of the first CRLF.
    const size_t first = o.summary.find("\r\n"), second = o.summary.find("\r\n", first + 2);
    EXPECT_EQ(o.summary.substr(0, first), std::string("Hoogte gegevensbron: ") + c.source) << c.what;
    EXPECT_EQ(o.summary.substr(first + 2, second - first - 2), c.statistics) << c.what;
  }
}

// With no picture window the summary is only a dash and nothing can match the grid; building still
// picks the new-picture caption.
TEST(PicPropertiesOpening, WithoutAPictureWindowTheSummaryStaysADash) {
  PicPropertiesInputs in = Inputs(std::nullopt);
  in.building = true;
  const render::PicPropertiesOpening o = render::OpenPicProperties(in);
  EXPECT_EQ(o.summary, "-");
  EXPECT_FALSE(o.gridMatches);
  EXPECT_EQ(o.caption, "..\\Nieuwe afbeelding eigenschappen");
}

// The cases bound the match: a width one pixel short of 513 still fits but two short does not, a
// height two over fails, a calibrated picture type fails, a corner off by 0.001 fails while one
// off by 0.00005 fits, and a world-map or stereo source never fits.
TEST(PicPropertiesOpening, WhenThePictureShowsTheGridInMemory) {
  struct Case {
    const char* what;
    void (*change)(PicPropertiesWindow&);
    bool fits;
  };
  const Case cases[] = {
      {"the map itself", [](PicPropertiesWindow&) {}, true},
      {"one pixel narrower", [](PicPropertiesWindow& w) { w.width__px = 512; }, true},
      {"two pixels narrower", [](PicPropertiesWindow& w) { w.width__px = 511; }, false},
      {"two pixels higher", [](PicPropertiesWindow& w) { w.height__px = 515; }, false},
      {"a calibrated image", [](PicPropertiesWindow& w) { w.pictype = 2; }, false},
      {"a corner moved", [](PicPropertiesWindow& w) { w.lat3 += 0.001f; }, false},
      {"a corner within the tolerance", [](PicPropertiesWindow& w) { w.lon1 += 0.00005f; }, true},
      {"the world map", [](PicPropertiesWindow& w) { w.source = "Wereldkaart"; }, false},
      {"a stereo picture", [](PicPropertiesWindow& w) { w.source = "STEREO limburg"; }, false},
  };
  for (const Case& c : cases) {
    PicPropertiesWindow w = MapWindow();
    c.change(w);
    const render::PicPropertiesOpening o = render::OpenPicProperties(Inputs(w));
    EXPECT_EQ(o.gridMatches, c.fits) << c.what;
    // The verdict line is checked as well as the flag, so both must agree.
    const std::string verdict = c.fits ? "\r\nPast hoogtegegevens" : "\r\nPast niet hoogtegegevens";
    EXPECT_NE(o.summary.find(verdict), std::string::npos) << c.what;
  }
}

// Field indices 0..4 store into minx, maxx, con, bri and light; each typed value lies outside its
// range, so clamping shows the bounds: lower -999 for 0, upper 99999 for 1, upper 100 for 2, lower
// 0 for 3, upper 360 for 4.
TEST(PicPropertiesFields, RangesClampIntoTheirMembers) {
  MapRecord m{};
  const float expected[5] = {-999, 99999, 100, 0, 360};
  const double typed[5] = {-5000, 123456, 150, -3, 400};
  for (int f = 0; f < 5; ++f) {
    const auto& r = render::kPicPropertiesRanges[f];
    render::StorePicPropertiesField(m, f, std::max(r.lower, std::min(r.upper, typed[f])));
  }
  EXPECT_EQ(m.minx, expected[0]);
  EXPECT_EQ(m.maxx, expected[1]);
  EXPECT_EQ(m.con, expected[2]);
  EXPECT_EQ(m.bri, expected[3]);
  EXPECT_EQ(m.light, expected[4]);
}

// Only mode 5 enables the colours, modes 3 and 4 disable shading, and mode 6 disables the heights
// frame.
TEST(PicPropertiesModes, WhatEachModeEnables) {
  struct Case {
    int16_t mode;
    bool shading, colours, frame;
  };
  const Case cases[] = {{0, true, false, true}, {1, true, false, true}, {2, true, false, true},
                        {3, false, false, true}, {4, false, false, true}, {5, true, true, true},
                        {6, true, false, false}};
  for (const Case& c : cases) {
    const render::PicModeEnabling e = render::PicPropertiesModeEnabling(c.mode);
    EXPECT_EQ(e.shading, c.shading) << c.mode;
    EXPECT_EQ(e.colours, c.colours) << c.mode;
    EXPECT_EQ(e.heightsFrame, c.frame) << c.mode;
  }
}

// Registry, program folder and settings file all point into a temporary folder, and the decimal
// separator is forced to a point so texts such as " 25" parse the same on any locale; TearDown
// restores the separator and clears the paths.
class PicPropertiesApply : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir_.file("registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir_.path());
    gSettingsPath = dir_.file("ksv.ini");
    // Writing a first line makes the settings file exist before any value is stored in it.
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    gMap = Map(0, 500);
    gMapCorners = Corners();
    // gMapEdit is the record Apply copies into gMap; its maxx of 1000 differs from gMap's 500 so
    // the copy shows.
    gMapEdit = Map(0, 1000);
    gMapEdit.Mapmode = 5;
    gMapEditCorners = Corners();
    // Thresholds of 7 * i are distinct, so any that Apply leaves alone can be recognised.
    for (int i = 0; i <= 10; ++i) gElevSteps[i] = static_cast<int16_t>(7 * i);
    gElevColorRelative = 0;
    gContourStep = 50;
    gBusy = 0;
  }
  void TearDown() override {
    vb::SetDecimalSeparator(separator_);
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    ::unsetenv("KSV_REGISTRY");
    gBusy = 0;
  }
  // The contour text has a leading space and the object drive is padded with spaces, so the tests
  // also cover the trimming.
  static render::PicPropertiesChoice Choice() {
    render::PicPropertiesChoice c;
    c.contours = {true, false, true, true};
    c.contourText = " 25";
    c.cities = true;
    c.objects = true;
    c.objectDrive = "  /Data/Objecten/ ";
    return c;
  }
  static std::array<int16_t, 11> Steps(std::initializer_list<int> v) {
    std::array<int16_t, 11> a{};
    int i = 0;
    for (int x : v) a[i++] = static_cast<int16_t>(x);
    return a;
  }

  TempDir dir_;
  char separator_ = '.';
};

// Drawing copies the edited record and corners into gMap, trims and stores the object drive,
// stores the contour interval both in gContourStep and in the settings file, and sets gBusy to 1.
TEST_F(PicPropertiesApply, DrawStoresEverythingAndConfirms) {
  const render::PicPropertiesApplied a = render::ApplyPicProperties(Choice(), true);
  EXPECT_EQ(a.error, "");
  EXPECT_EQ(a.objectDrive, "/Data/Objecten/");  // as spelled
  EXPECT_EQ(gObjectDrive, "/Data/Objecten/");
  EXPECT_TRUE(gDrawObject);
  EXPECT_EQ(gMap.c1, 13);
  EXPECT_EQ(gMap.maxx, 1000.0f);
  EXPECT_EQ(gMapCorners.city, -1);
  EXPECT_EQ(gContourStep, 25.0f);
  EXPECT_EQ(GetSettingValue("Contour", "50"), "25");
  EXPECT_EQ(gBusy, 1);
}

TEST_F(PicPropertiesApply, PaletteThresholdsFollowTheRangeOnlyWhenAbsoluteInPaletteMode) {
  struct Case {
    const char* what;
    int16_t relative;
    int16_t mode;
    bool draw;
    float minx, maxx;
    std::array<int16_t, 11> steps;
  };
  const std::array<int16_t, 11> kept = Steps({0, 7, 14, 21, 28, 35, 42, 49, 56, 63, 70});
  const Case cases[] = {
      {"absolute, 0..1000", 0, 5, true, 0, 1000, Steps({0, 100, 200, 300, 400, 500, 600, 700, 800, 900, 1000})},
      {"halves to even", 0, 5, true, 0, 5, Steps({0, 0, 1, 2, 2, 2, 3, 4, 4, 4, 5})},
      {"below sea level", 0, 5, true, -100, 0, Steps({-100, -90, -80, -70, -60, -50, -40, -30, -20, -10, 0})},
      {"beyond 16 bits keeps those", 0, 5, true, 0, 99999,
       Steps({0, 10000, 20000, 30000, 28, 35, 42, 49, 56, 63, 70})},
      {"relative colours", 1, 5, true, 0, 1000, kept},
      {"another mode", 0, 1, true, 0, 1000, kept},
      {"stereo", 0, 5, false, 0, 1000, kept},
  };
  for (const Case& c : cases) {
    // SetUp is run again by hand so each case starts from the fixture's globals, with the
    // thresholds back at 7 * i.
    SetUp();
    gElevColorRelative = c.relative;
    gMapEdit.Mapmode = c.mode;
    gMapEdit.minx = c.minx;
    gMapEdit.maxx = c.maxx;
    render::ApplyPicProperties(Choice(), c.draw);
    EXPECT_EQ(gElevSteps, c.steps) << c.what;
  }
}

// Without drawing (stereo), the choice is still applied but gBusy stays 0.
TEST_F(PicPropertiesApply, StereoAppliesWithoutConfirming) {
  gBusy = 0;
  render::ApplyPicProperties(Choice(), false);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gMap.c1, 13);
  EXPECT_EQ(gObjectDrive, "/Data/Objecten/");
}

// A contour text that is no number keeps the interval of 50, and that kept value is what the
// settings file then holds.
TEST_F(PicPropertiesApply, AContourIntervalThatIsNoNumberKeepsTheInterval) {
  render::PicPropertiesChoice c = Choice();
  c.contourText = "veel";
  render::ApplyPicProperties(c, true);
  EXPECT_EQ(gContourStep, 50.0f);
  EXPECT_EQ(GetSettingValue("Contour", ""), "50");
}

}  // namespace
