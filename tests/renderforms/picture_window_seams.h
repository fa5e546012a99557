// What the window tests over picture windows set up alike: the calculation
// library beside the test programs with a registry, settings file and
// temporary folder of the test's own and the decimal point; the seams of the
// picture windows; and the elevation grid of a small sloping map.
#pragma once
#include <QImage>

#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "temp_dir.h"
#include "terrain/grid.h"

// For as long as it lives: the registry file "registry.ini" and the settings
// file "ksv.ini" in `dir`, which is also the temporary folder, the real
// calculation library bound afresh, and '.' as the decimal separator. At its
// end the registry variable, the settings path and the separator are as
// they were and the library is unbound.
class TestCalcAndSettings {
 public:
  explicit TestCalcAndSettings(const TempDir& dir) {
    if (const char* r = std::getenv("KSV_REGISTRY")) registry_ = r;
    ::setenv("KSV_REGISTRY", dir.file("registry.ini").c_str(), 1);
    settings_ = gSettingsPath;
    gSettingsPath = dir.file("ksv.ini");
    ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    separator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    gTempFolder = dir.path() + "/";
  }
  ~TestCalcAndSettings() {
    ksvcalc::ResetCalcBinding();
    vb::SetDecimalSeparator(separator_);
    gSettingsPath = settings_;
    if (registry_)
      ::setenv("KSV_REGISTRY", registry_->c_str(), 1);
    else
      ::unsetenv("KSV_REGISTRY");
  }
  TestCalcAndSettings(const TestCalcAndSettings&) = delete;
  TestCalcAndSettings& operator=(const TestCalcAndSettings&) = delete;

 private:
  std::optional<std::string> registry_;
  std::string settings_;
  char separator_ = '.';
};

// The picture windows' seams for as long as it lives: the windows' own, the
// picture forms' as the test gives them (the PNG options dialog never
// shows) and, when the test gives them, the map overlays a drawing calls.
class PictureWindowTestSeams {
 public:
  explicit PictureWindowTestSeams(PictureFormsSeams forms = {},
                                  std::optional<MapDrawingSeams> overlays = std::nullopt)
      : windows_(SetPictureWindowSeams, PicWindowSeams()), forms_(SetPictureFormsSeams, WithoutPngOptions(std::move(forms))) {
    if (overlays) overlays_.emplace(SetMapDrawingSeams, std::move(*overlays));
  }

  // Overlays that draw nothing for an objects or a cities file.
  static MapDrawingSeams QuietOverlays() {
    MapDrawingSeams ms;
    ms.drawObjects = [](frmPic&, const std::string&, int16_t, bool) {};
    ms.drawCitiesFile = [](frmPic&, const std::string&) {};
    return ms;
  }

 private:
  static PictureFormsSeams WithoutPngOptions(PictureFormsSeams forms) {
    forms.showPngOptions = [] {};
    return forms;
  }

  ksv::SeamGuard<PictureWindowSeams> windows_;
  ksv::SeamGuard<PictureFormsSeams> forms_;
  std::optional<ksv::SeamGuard<MapDrawingSeams>> overlays_;
};

// The default elevation colours in layers, a colour step every `step`
// metres from 0, no contour lines.
inline void LayeredElevationColours(int step) {
  gElevColors = render::DefaultElevationColors();
  for (int i = 0; i < 11; ++i) gElevSteps[i] = static_cast<int16_t>(step * i);
  gElevLayered = 1;
  gContourStep = 0;
}

// The record of a 30 km map around Utrecht (5.0 to 5.4 E, 52.0 to 52.3 N)
// drawn shaded (mode 5: brightness 70, contrast 30, light from 335 degrees)
// with the colours spread over 0 to 1000 m.
inline void UtrechtMapRecord() {
  gMap = MapRecord{};
  gMap.Mapmode = 5;
  gMap.sizeKm = 30;
  gMap.bri = 70;
  gMap.con = 30;
  gMap.light = 335;
  gMap.minx = 0;
  gMap.maxx = 1000;
  gMapCorners = {5.0f, 5.4f, 5.4f, 5.0f, 52.3f, 52.3f, 52.0f, 52.0f, 0};
}

// Before the first picture of a test: no task, no current picture and none
// being built, the keep question asked, no objects with a map, no strata
// legend, colour mode 0, and the interface font Arial 8. The language
// settings, which the first form a process opens loads and which set the
// interface font, are loaded first, so that every test draws with that
// font whichever test runs first.
inline void NoPictureYet() {
  gBusy = 0;
  gPic = nullptr;
  gPicBuilding = false;
  gNoKeepQuestion = false;
  gDrawObject = false;
  gStratLegend = 0;
  gColorMode = 0;
  LoadLanguage();
  gUiFontName = "Arial";
  gUiFontSize = 8;
}

// A picture window of 200 x 100 pixels over 4 to 6 E and 51 to 52 N in
// the beige of a paper map, its source "kaart.map".
inline frmPic* PaperMapWindow() {
  frmPic* w = OpenPicWindow("", -1, false);
  w->Picture1.Move(0, 0, 200, 100);
  w->Picture1.SetVisible(true);
  w->Picture1.Line(0, 0, 199, 99, 236 | (232 << 8) | (214 << 16), "BF");
  w->PicSet();
  w->SetGeo({1, {4, 6, 6, 4}, {52, 52, 51, 51}});
  w->Source = "kaart.map";
  return w;
}

// How many pixels of the image have the colour (0xBBGGRR).
inline int CountColour(const QImage& img, int32_t colour) {
  const QRgb want = qRgb(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if ((img.pixel(x, y) & 0xFFFFFF) == (want & 0xFFFFFF)) ++n;
  return n;
}

// A cols x rows elevation grid rising evenly from 50 m in the south row to
// 1000 m in the north row.
inline void RisingElevationGrid(int cols, int rows) {
  gElevGrid.Redim(cols, rows);
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) gElevGrid(c, r) = static_cast<int16_t>(50 + r * 950 / (rows - 1));
}
