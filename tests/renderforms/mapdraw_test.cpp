// The elevation map drawn into picture windows: the window chosen, the
// record it gets, the white mode without the library, a stop during the
// drawing, the overlays of a fresh map in their order, the clearing of the
// overlays, and a real SRTM map in every drawing mode with its legend.
#include <gtest/gtest.h>

#include <QImage>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "common/pdf_pages.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "forms/printer.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/frmPrint.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

using forms::RGB;

// The drawing's overlay calls, in order.
std::vector<std::string> gOverlayCalls;

class MapDrawing : public ::testing::Test {
 protected:
  // SetUp creates files_ first, so the temp dir holds the calculation settings before the picture
  // seams go in. It then resets every global the drawing reads, because tests share them. The grid
  // is 40 by 30 and rises from south to north. The 50..1000 height range is what
  // NoWindowOpensANewMapPictureWithTheMapsRecord expects to find as hmax.
  void SetUp() override {
    files_.emplace(dir_);
    MapDrawingSeams ms;
    // The objects hook draws nothing. It logs "pattern:mode" and appends "+" when positions is
    // true, so pattern "F0*.plt", mode 1 and no positions is logged as "F0*.plt:1".
    ms.drawObjects = [](frmPic&, const std::string& pattern, int16_t mode, bool positions) {
      gOverlayCalls.push_back(pattern + ":" + std::to_string(mode) + (positions ? "+" : ""));
    };
    // The cities hook logs "cities " followed by the path it was given.
    ms.drawCitiesFile = [](frmPic&, const std::string& path) { gOverlayCalls.push_back("cities " + path); };
    pictures_.emplace(PictureFormsSeams{}, ms);
    // The log is cleared on each SetUp, so calls from an earlier test never count toward this one.
    gOverlayCalls.clear();
    gBusy = 0;
    gPic = nullptr;
    gPicBuilding = false;
    gDrawObject = false;
    gStratLegend = 0;
    gColorMode = 0;
    gLastLegendKind = 0;
    gUiFontName = "Arial";
    gUiFontSize = 8;
    LayeredElevationColours(100);
    RisingElevationGrid(40, 30);
    UtrechtMapRecord();
    gMap.hmin = 50;
    gMap.hmax = 1000;
    gMapFile = "c:\\kaarten\\utrecht.map";
  }
  // The form check runs while the windows are still shown. Every picture window is then unloaded
  // and events are pumped, so the closing finishes before the seams and then the temp dir are
  // released, in the reverse of their creation order.
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    pictures_.reset();
    files_.reset();
  }
  // Returns the canvas pixel as a packed colour. The tests read red from the low byte and blue
  // from bits 16..23.
  static int32_t At(frmPic& w, int x, int y) { return w.Picture1.CanvasSurface().GetPixel(x, y); }

  TempDir dir_;
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
};

// Passing no window opens exactly one new picture the size of the grid. It becomes gPic, stays
// marked as being built, and copies the source file, corners, mode and height range from the map
// record.
TEST_F(MapDrawing, NoWindowOpensANewMapPictureWithTheMapsRecord) {
  ASSERT_TRUE(DrawMapPicture(nullptr));
  ASSERT_EQ(PictureWindows().size(), 1u);
  frmPic* w = PictureWindows()[0];
  EXPECT_EQ(gPic, w);
  EXPECT_TRUE(gPicBuilding);
  EXPECT_EQ(w->PicWidth(), 40);
  EXPECT_EQ(w->PicHeight(), 30);
  EXPECT_EQ(w->Pictype, 1);
  EXPECT_EQ(w->Source, gMapFile);
  EXPECT_FLOAT_EQ(w->lon2, 5.4f);
  EXPECT_FLOAT_EQ(w->lat4, 52.0f);
  EXPECT_EQ(w->Mapmode, 5);
  EXPECT_FLOAT_EQ(w->hmax, 1000);
  EXPECT_TRUE(w->PicIsNew);
  EXPECT_TRUE(w->Picture1.Enabled());
  EXPECT_EQ(gBusy, 0);  // the task has ended
  // North (high, red-yellow bands) at the top, south (blue) at the bottom.
  const int32_t top = At(*w, 20, 1), bottom = At(*w, 20, 28);
  // At the top the red byte exceeds the blue byte, and at the bottom blue exceeds red, so the
  // rising grid is drawn north-up.
  EXPECT_GT(top & 0xFF, (top >> 16) & 0xFF);
  EXPECT_GT((bottom >> 16) & 0xFF, bottom & 0xFF);
  // No overlay runs, because gDrawObject, the city flag and gStratLegend are all off.
  EXPECT_TRUE(gOverlayCalls.empty());
}

// Pointing KSV_CALC_LIB at a file that does not exist and resetting the binding leaves no library.
// Mode 6 still gives a picture with the grid's size and a white pixel at both corners and the
// centre, and the record's mode and city flag are copied.
TEST_F(MapDrawing, WhiteModeNeedsNoLibraryAndStillGetsTheRecord) {
  ::setenv("KSV_CALC_LIB", dir_.file("no-library.so").c_str(), 1);
  ksvcalc::ResetCalcBinding();
  gMap.Mapmode = 6;
  gMapCorners.city = 1;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = gPic;
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->PicWidth(), 40);
  EXPECT_EQ(w->PicHeight(), 30);
  for (auto [x, y] : {std::pair{0, 0}, {39, 29}, {20, 15}}) EXPECT_EQ(At(*w, x, y), forms::vbWhite);
  EXPECT_EQ(w->Mapmode, 6);
  EXPECT_EQ(w->city, 1);
  // Only the cities overlay runs. The objects overlays stay off because gDrawObject is false.
  EXPECT_EQ(gOverlayCalls, std::vector<std::string>{"cities cities.dat"});
}

// In the default mode 5 the missing library does not make DrawMapPicture return false. The window
// still exists, enabled, and gBusy is back to 0.
TEST_F(MapDrawing, MissingLibraryEndsTheDrawingWithoutAPicture) {
  ::setenv("KSV_CALC_LIB", dir_.file("no-library.so").c_str(), 1);
  ksvcalc::ResetCalcBinding();
  EXPECT_TRUE(DrawMapPicture(nullptr));  // not stopped: the failure ends the drawing at once
  ASSERT_NE(gPic, nullptr);
  EXPECT_TRUE(gPic->Picture1.Enabled());
  EXPECT_EQ(gBusy, 0);
}

// A given window that is not being built is drawn into and turned into a map (Pictype 1). Once
// gPicBuilding is set, the same call opens a second window instead.
TEST_F(MapDrawing, PictureWindowIsDrawnIntoUnlessAPictureIsBeingBuilt) {
  frmPic* image = OpenPicWindow("", 2, false);
  ASSERT_NE(image, nullptr);
  image->Source = "foto";
  ASSERT_TRUE(DrawMapPicture(image));
  EXPECT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(gPic, image);
  EXPECT_EQ(image->Pictype, 1);  // the image became a map
  EXPECT_FALSE(gPicBuilding);

  gPicBuilding = true;
  ASSERT_TRUE(DrawMapPicture(image));
  EXPECT_EQ(PictureWindows().size(), 2u);
  EXPECT_NE(gPic, image);
}

// The doEvents seam sets gBusy to 0, which the drawing takes as Stop. The call returns false and
// leaves no dib. The objects and legend overlays are skipped even though gDrawObject and
// gStratLegend ask for them.
TEST_F(MapDrawing, StopDuringTheDrawingLeavesAnEmptyPictureAndNoOverlays) {
  gDrawObject = true;
  gStratLegend = 1;
  EventLoopSeams events;
  events.doEvents = [] { gBusy = 0; };  // the user presses Stop
  // The guard keeps this event loop until the end of the test.
  ksv::SeamGuard stop(SetEventLoopSeams, events);
  EXPECT_FALSE(DrawMapPicture(nullptr));
  ASSERT_NE(gPic, nullptr);
  EXPECT_EQ(gPic->dib, nullptr);
  EXPECT_EQ(gPic->Pictype, 1);  // the geo-reference is set all the same
  EXPECT_TRUE(gOverlayCalls.empty());
  EXPECT_EQ(gLastLegendKind, 0);
}

// The log holds 22 calls. For each digit 0..9 there is an "F<digit>*.plt" call in mode 1 followed
// by an "L<digit>*.plt" call in mode 0, which makes 20 calls, so index 19 is L9. Then come "*.dat"
// and the cities file.
TEST_F(MapDrawing, FreshMapGetsObjectsCitiesAndLegendInOrder) {
  gDrawObject = true;
  gMapCorners.city = 1;
  gStratLegend = 1;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  ASSERT_EQ(gOverlayCalls.size(), 22u);
  EXPECT_EQ(gOverlayCalls[0], "F0*.plt:1");
  EXPECT_EQ(gOverlayCalls[1], "L0*.plt:0");
  EXPECT_EQ(gOverlayCalls[2], "F1*.plt:1");
  EXPECT_EQ(gOverlayCalls[19], "L9*.plt:0");
  EXPECT_EQ(gOverlayCalls[20], "*.dat:0");
  EXPECT_EQ(gOverlayCalls[21], "cities cities.dat");
  EXPECT_EQ(gLastLegendKind, 1);
  // The legend became part of the picture: it survives a reset.
  gPic->PicCls();
  EXPECT_EQ(At(*gPic, 3, 3), forms::vbBlack);
}

// No legend is drawn for mode 1, even with gStratLegend 2. None is drawn for mode 5 with
// gStratLegend 0 either, which is a redraw into the same gPic.
TEST_F(MapDrawing, LegendOnlyForPaletteMaps) {
  gStratLegend = 2;
  gMap.Mapmode = 1;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  EXPECT_EQ(gLastLegendKind, 0);
  gMap.Mapmode = 5;
  gStratLegend = 0;
  ASSERT_TRUE(DrawMapPicture(gPic));
  EXPECT_EQ(gLastLegendKind, 0);
}

// The drawn pixel at (10, 10) is saved first. A filled RGB(1, 2, 3) rectangle is then painted over
// it, and a sample of overlay controls, including array elements, is shown. ClearMapOverlays must
// hide each control and restore the saved pixel.
TEST_F(MapDrawing, ClearMapOverlaysHidesEveryOverlayAndResetsThePicture) {
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic& w = *gPic;
  const int32_t before = At(w, 10, 10);
  w.Picture1.Line(5, 5, 30, 25, RGB(1, 2, 3), "BF");
  for (forms::Control* c : std::initializer_list<forms::Control*>{&w.Line1, &w.Line2, &w.Line3, &w.Line5, &w.Shape2,
                                                                  &w.Shape1[2], &w.Label4[0], &w.Image1[0], &w.Line4[3]})
    c->SetVisible(true);
  ClearMapOverlays();
  for (forms::Control* c : std::initializer_list<forms::Control*>{&w.Line1, &w.Line2, &w.Line3, &w.Line5, &w.Shape2,
                                                                  &w.Shape1[2], &w.Label4[0], &w.Image1[0], &w.Line4[3]})
    EXPECT_FALSE(c->Visible()) << c->Name();
  EXPECT_EQ(At(w, 10, 10), before);
}

// --- A real map -----------------------------------------------------------------------

TEST_F(MapDrawing, SrtmMapInEveryDrawingMode) {
  // Builds a 500 by 500 map from SRTM tiles at the given longitude and latitude, replacing the
  // fixture's grid and record.
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.25f, 39.0f, 60, 500));
  gMap.c1 = 2;  // contour lines every 100 m
  ASSERT_LT(gMap.hmin + 1000, gMap.hmax);  // Snake Valley to Wheeler Peak
  gStratLegend = 1;
  const char* dir = std::getenv("KSV_SCREENSHOT_DIR");
  // Modes 0..6 in turn. gPicBuilding is cleared each round, so after the first round opens the
  // window, later rounds redraw into that same gPic; the final check of one window depends on
  // this.
  for (int16_t mode = 0; mode <= 6; ++mode) {
    gMap.Mapmode = mode;
    gPicBuilding = false;
    ASSERT_TRUE(DrawMapPicture(gPic)) << mode;
    frmPic& w = *gPic;
    ASSERT_EQ(w.PicWidth(), 500);
    ASSERT_EQ(w.PicHeight(), 500);
    const QImage img = w.Picture1.Image();
    if (dir) img.save(QString::fromStdString(std::string(dir) + "/srtm_mode" + std::to_string(mode) + ".png"));
    // Counts colour changes between neighbours along row 250: 499 pairs for 500 pixels. The flat
    // white mode 6 must give 0 changes, and the other modes more than 20.
    int distinct = 0;
    QRgb last = img.pixel(0, 250);
    for (int x = 1; x < 500; ++x) {
      distinct += img.pixel(x, 250) != last;
      last = img.pixel(x, 250);
    }
    if (mode == 6)
      EXPECT_EQ(distinct, 0);
    else
      EXPECT_GT(distinct, 20) << mode;  // relief, not a flat picture
    // With gStratLegend 1, only mode 5 leaves legend kind 1. The value is reset after each round,
    // so a round only sees its own legend.
    EXPECT_EQ(gLastLegendKind, mode == 5 ? 1 : 0) << mode;
    gLastLegendKind = 0;
  }
  EXPECT_EQ(PictureWindows().size(), 1u);
  // The tile cache is closed before TearDown releases the temp dir that holds the tiles.
  gHgtCache.Close();
}

// A map over Andorra, wider than high, printed on the PDF printer of the
// printer list: the dialog asks for the file, and the file holds one
// landscape page with the map on it, read back from the PDF.
TEST_F(MapDrawing, AnAndorraMapPrintsToOneLandscapePdfPage) {
  // Builds a 450 by 300 map, wider than high, which the landscape page check depends on.
  ASSERT_TRUE(rendertest::BuildAndorraTestMap(dir_.path(), 20, 450, 300));
  ASSERT_LT(gMap.hmin + 1000, gMap.hmax);  // valleys and peaks of the Pyrenees
  gMap.Mapmode = 0;
  ASSERT_TRUE(DrawMapPicture(nullptr));
  frmPic* w = gPic;
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PicWidth(), 450);
  ASSERT_EQ(w->PicHeight(), 300);
  // The proposed PDF name "andorra.pdf" checked below is this file name with its extension
  // changed.
  w->filename = dir_.path() + "/andorra.bmp";
  const QImage map = w->Picture1.Image();
  const std::filesystem::path cwd = std::filesystem::current_path();  // a chosen file moves it
  std::vector<std::string> status;
  // Starts from the current UI seams and captures status texts and message boxes into status. Each
  // message box answers 1.
  UiSeams ui = CurrentUiSeams();
  ui.status = [&](const std::string& t) { status.push_back(t); };
  ui.msgBox = [&](const std::string& t, int, const std::string&) {
    status.push_back("message: " + t);
    return 1;
  };
  ksv::SeamGuard uiGuard(SetUiSeams, ui);
  const std::string pdf = dir_.path() + "/andorra.pdf";
  commondlg::DialogSeams d;
  std::string proposed;
  // The save dialog records the proposed name and always answers with the temp PDF path.
  d.answer = [&](const commondlg::Request& r) {
    proposed = r.proposedName;
    commondlg::Answer a;
    a.path = pdf;
    return std::optional<commondlg::Answer>(a);
  };
  ksv::SeamGuard dialogs(commondlg::SetDialogSeams, d);
  forms::PrinterObject& printer = forms::Printer();
  // The device name is saved so it can be restored at the end, because choosing the PDF entry
  // changes the printer.
  const std::string before = printer.DeviceName();
  forms::FormRef<frmPrint> f(forms::New<frmPrint>());
  f->Load();
  ASSERT_TRUE(f.Loaded());
  // The PDF entry must be the last one in the printer list.
  const int last = f->Combo1.ListCount() - 1;
  ASSERT_GE(last, 0);
  ASSERT_EQ(f->Combo1.List(last), "PDF-bestand");
  f->Combo1.SetListIndex(last);
  f->Show();
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR"))
    f->Window()->grab().save(QString::fromStdString(std::string(dir) + "/frmprint_andorra.png"));
  EXPECT_TRUE(formcheck::LooksRight(*f));
  // The click prints, and DoEvents lets the print job finish before its status and file are
  // checked.
  f->Command1_Click();
  forms::DoEvents();
  EXPECT_EQ(proposed, "andorra.pdf");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status.back(), "Afdruk klaar");
  const pdftest::PdfFacts facts = pdftest::ReadPdf(pdf);
  EXPECT_TRUE(facts.isPdf);
  EXPECT_EQ(facts.pages, 1);
  EXPECT_TRUE(facts.landscape);
  // The page's picture: the map across the top, as wide as the page, in its
  // colours; white below it.
  ASSERT_FALSE(facts.picture.isNull());
  const QImage& page = facts.picture;
  EXPECT_GT(page.width(), page.height());
  // Page pixels per map pixel. With a 900-pixel-wide page the scale is 2, and map pixel (20, 20)
  // is compared with page pixel ((20 + 0.5) * 2, (20 + 0.5) * 2) = (41, 41).
  const double scale = static_cast<double>(page.width()) / map.width();
  int close = 0, samples = 0;
  // A grid of 7 rows (y 20..260) by 11 columns (x 20..420) gives 77 samples. A sample counts as
  // close when each channel differs by less than 40.
  for (int y = 20; y < 300; y += 40) {
    for (int x = 20; x < 450; x += 40) {
      const QColor a = map.pixelColor(x, y);
      const QColor b = page.pixelColor(static_cast<int>((x + 0.5) * scale), static_cast<int>((y + 0.5) * scale));
      ++samples;
      close += std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
               std::abs(a.blue() - b.blue()) < 40;
    }
  }
  // 77 * 9 / 10 is 69 in integer division, so at least 70 of the 77 samples must be close.
  EXPECT_GT(close, samples * 9 / 10) << close << " of " << samples;
  // Looks 60 pixels below the scaled bottom of the map, kept inside the page. For example, a scale
  // of 2 gives row 660 unless the page is shorter than 662.
  const int below = std::min(page.height() - 2, static_cast<int>(300 * scale) + 60);
  EXPECT_EQ(page.pixelColor(page.width() - 5, below), QColor(255, 255, 255));
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    page.save(QString::fromStdString(std::string(dir) + "/andorra_pdf_page.png"));
    std::error_code ec;
    std::filesystem::copy_file(pdf, std::string(dir) + "/andorra.pdf", std::filesystem::copy_options::overwrite_existing,
                               ec);
  }
  // Restores the printer device, then the working directory that the chosen file moved.
  if (!before.empty()) printer.SetDeviceName(before);
  std::filesystem::current_path(cwd);
  gHgtCache.Close();
}

}  // namespace

// The search for the picture that shows the current map, and the offer to
// draw one when there is none.
class MapPictureSearch : public MapDrawing {
 protected:
  // The map is centred on 5.2 E, 52.15 N, and its corners are recomputed. Each message box is
  // recorded, must be a yes/no question, and is answered with answer_. The activeChild seam
  // reports active_ as the active window.
  void SetUp() override {
    MapDrawing::SetUp();
    gMap.lat = 52.15f;
    gMap.lon = 5.2f;
    ComputeMapCorners(gMap);
    UiSeams ui;
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      questions_.push_back(text);
      EXPECT_EQ(style, vbYesNo | vbQuestion);
      return answer_;
    };
    ui_.emplace(SetUiSeams, ui);
    PictureFormsSeams ps = CurrentPictureFormsSeams();
    ps.activeChild = [this] { return active_; };
    activeGuard_.emplace(SetPictureFormsSeams, ps);
  }
  // A map picture of the current map drawn into a new window.
  frmPic* DrawnMap() {
    // Drawing into a new window leaves gPicBuilding true, as the first MapDrawing test shows. It
    // is cleared before and after the draw, so later draws and searches do not treat the window as
    // still being built.
    gPicBuilding = false;
    EXPECT_TRUE(DrawMapPicture(nullptr));
    gPicBuilding = false;
    return gPic;
  }

  // Declines by default, so a test that does not set the answer gets no new drawing.
  int answer_ = vbNo;
  forms::Form* active_ = nullptr;
  std::vector<std::string> questions_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<PictureFormsSeams>> activeGuard_;
};

// With no picture and the offer declined, the search returns false, opens no window, and asks
// exactly one question with this text.
TEST_F(MapPictureSearch, DeclinedOfferGivesFalseAndNoWindow) {
  EXPECT_FALSE(EnsureMapPicture());
  EXPECT_EQ(gPic, nullptr);
  EXPECT_TRUE(PictureWindows().empty());
  ASSERT_EQ(questions_.size(), 1u);
  EXPECT_EQ(questions_[0], "Geen geldige 2D afbeelding gevonden\r\nEr een tekenen?");
}

// Accepting the offer draws a map into a new window, and the next search takes that window without
// a second question.
TEST_F(MapPictureSearch, AcceptedOfferDrawsTheMapIntoANewWindow) {
  answer_ = vbYes;
  ASSERT_TRUE(EnsureMapPicture());
  ASSERT_EQ(PictureWindows().size(), 1u);
  EXPECT_EQ(gPic, PictureWindows()[0]);
  EXPECT_EQ(gPic->Pictype, 1);
  // The new picture is found by the next search without a question.
  questions_.clear();
  gPicBuilding = false;
  EXPECT_TRUE(EnsureMapPicture());
  EXPECT_TRUE(questions_.empty());
  EXPECT_EQ(PictureWindows().size(), 1u);
}

// A Stop during the offered drawing makes the search return false.
TEST_F(MapPictureSearch, StoppedDrawingGivesFalse) {
  answer_ = vbYes;
  EventLoopSeams events;
  events.doEvents = [] { gBusy = 0; };
  ksv::SeamGuard stop(SetEventLoopSeams, events);
  EXPECT_FALSE(EnsureMapPicture());
}

// gPic points at a photo window. The search passes over it and selects the map window without
// asking.
TEST_F(MapPictureSearch, ExistingMapPictureIsTakenWithoutAQuestion) {
  frmPic* photo = OpenPicWindow("", 2, false);
  frmPic* map = DrawnMap();
  ASSERT_NE(map, nullptr);
  ASSERT_NE(photo, map);
  gPic = photo;
  ASSERT_TRUE(EnsureMapPicture());
  EXPECT_EQ(gPic, map);
  EXPECT_TRUE(questions_.empty());
}

// The active child is checked first. Without one, the first window in the forms collection wins.
TEST_F(MapPictureSearch, ActiveChildComesBeforeTheOtherWindows) {
  frmPic* first = DrawnMap();
  frmPic* second = DrawnMap();
  ASSERT_NE(first, second);
  active_ = second;
  ASSERT_TRUE(EnsureMapPicture());
  EXPECT_EQ(gPic, second);
  active_ = nullptr;
  ASSERT_TRUE(EnsureMapPicture());
  EXPECT_EQ(gPic, first);  // the forms collection's order
}

// w and h are the grid's highest indices, so the drawn picture is w + 1 by h + 1. A size of w by h
// also qualifies, while one two pixels wider or lower does not. A photo, a stereo source or the
// world map title disqualify the picture. Moving lon1 by 0.0002 fails the match, but moving lat3
// by 0.00005 does not.
TEST_F(MapPictureSearch, WhatQualifiesAsThePictureOfTheMap) {
  frmPic* map = DrawnMap();
  ASSERT_NE(map, nullptr);
  const int32_t w = gElevGrid.UBound1(), h = gElevGrid.UBound2();
  struct Case {
    const char* what;
    std::function<void(frmPic&)> change;
    int32_t width, height;
    bool qualifies;
  };
  const std::vector<Case> cases = {
      {"as drawn", [](frmPic&) {}, w + 1, h + 1, true},
      {"as wide as the highest index", [](frmPic&) {}, w, h, true},
      {"two pixels wider", [](frmPic&) {}, w + 2, h + 1, false},
      {"two pixels lower", [](frmPic&) {}, w + 1, h - 2, false},
      {"a photo", [](frmPic& p) { p.Pictype = 2; }, w + 1, h + 1, false},
      {"stereo copy", [](frmPic& p) { p.Source = "STEREO - rood en blauw"; }, w + 1, h + 1, false},
      {"world map", [](frmPic& p) { p.Source = gWorldMapTitle; }, w + 1, h + 1, false},
      {"corner 1 moved", [](frmPic& p) { p.lon1 += 0.0002f; }, w + 1, h + 1, false},
      {"corner 3 moved a little", [](frmPic& p) { p.lat3 += 0.00005f; }, w + 1, h + 1, true},
  };
  // Each case restores the four fields a change may touch, so every case starts from the map as
  // drawn.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int16_t type = map->Pictype;
    const std::string source = map->Source;
    const float lon1 = map->lon1, lat3 = map->lat3;
    c.change(*map);
    EXPECT_EQ(ShowsCurrentMap(*map, c.width, c.height), c.qualifies);
    map->Pictype = type;
    map->Source = source;
    map->lon1 = lon1;
    map->lat3 = lat3;
  }
}
