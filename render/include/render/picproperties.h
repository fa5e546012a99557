// What the picture properties dialog shows and stores: the proposed drawing
// of an elevation map (mode, colour range, shading, contour lines, cities and
// objects), the summary of the picture it opens for, the enabling of each
// drawing mode, and what "Tekenen" and "Stereo" hand to the map drawing. No
// widgets: the dialog (render/forms/frmPicPro.h) only moves values between
// its controls and these functions.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "terrain/grid.h"

namespace render {

// The active picture window as the dialog reads it: its record (the values
// the map was drawn with) and the size of its picture.
struct PicPropertiesWindow {
  std::string filename;
  std::string source;
  int16_t pictype = 0;
  float lon1 = 0, lon3 = 0, lat1 = 0, lat3 = 0;
  MapRecord drawn{};  // Mapmode, minx, maxx, light, con, bri, c1, adjust, hmin, hmax, hmoy
  uint8_t city = 0;
  int32_t width__px = 0;
  int32_t height__px = 0;
};

struct PicPropertiesInputs {
  bool building = false;  // gPicBuilding: a new picture, or no map picture is active
  std::string mapFile;    // gMapFile
  MapRecord map{};        // gMap
  MapCorners corners{};   // gMapCorners
  int32_t gridUpperX = 0;  // upper bounds of gElevGrid
  int32_t gridUpperY = 0;
  std::string worldMapTitle;
  std::optional<PicPropertiesWindow> window;  // empty: no picture window is active
};
// The inputs from the program's state and the active picture window.
PicPropertiesInputs PicPropertiesInputsFromGlobals(std::optional<PicPropertiesWindow> window);

// What the dialog opens with.
struct PicPropertiesOpening {
  MapRecord edit{};         // becomes gMapEdit
  MapCorners editCorners{};  // becomes gMapEditCorners
  std::string caption;      // "..\" + the picture's file name + " eigenschappen"
  bool gridMatches = false;  // the elevation grid in memory is the picture's
  // Five lines joined by CR LF; "-" while no picture window is active (the
  // lines need its size). While no map is held (corners that span nothing) a
  // new picture names no source, and the statistics are left empty unless
  // the picture carries its own.
  std::string summary = "-";
};
PicPropertiesOpening OpenPicProperties(const PicPropertiesInputs& in);

// Whether the elevation grid in memory is the one the window shows: a map
// picture (kind 1) at the corners of gMapCorners, neither a stereo picture
// nor the world map, its picture as large as the grid (within one pixel).
bool GridMatchesWindow(const PicPropertiesInputs& in);

// The numeric fields Text1..Text5 in order: lowest and highest ground height
// of the colour scale, contrast, brightness, light azimuth. A value outside
// its range is clamped (and shown red by the dialog).
struct PicPropertiesRange {
  double lower;
  double upper;
};
inline constexpr std::array<PicPropertiesRange, 5> kPicPropertiesRanges{{
    {-999, 9999},   // minx, m
    {-999, 99999},  // maxx, m
    {0, 100},       // contrast, %
    {0, 100},       // brightness, %
    {0, 360},       // light azimuth, degrees
}};
// Stores the clamped value of field 0..4 into its member of the record.
void StorePicPropertiesField(MapRecord& edit, int field, double value);

// The drawing modes 0..6 and what each leaves enabled in the dialog.
inline constexpr int16_t kPicModeCount = 7;
inline constexpr int16_t kPicModeRainbow = 5;  // the elevation palette ("Regenboog")
inline constexpr int16_t kPicModeWhite = 6;
struct PicModeEnabling {
  bool shading = true;       // contrast, brightness and light azimuth
  bool colours = false;      // "Kleuren...", the elevation palette
  bool heightsFrame = true;  // heights, shading and contour lines shown at all
};
PicModeEnabling PicPropertiesModeEnabling(int16_t mode);

// What the dialog holds besides gMapEdit when one of its applying buttons is
// used.
struct PicPropertiesChoice {
  std::array<bool, 4> contours{};  // 10 m, 100 m, 500 m, the free interval
  std::string contourText;         // the free interval as typed
  bool cities = false;             // "Steden tonen"
  bool objects = false;            // "Objecten tekenen"
  std::string objectDrive;         // the object library folder as typed
};

// "Tekenen" (draw = true) or "Stereo" (draw = false): the contour bits into
// gMapEdit.c1; for "Tekenen" with absolute elevation colours in the palette
// mode the palette thresholds spread over the colour range; the free contour
// interval into gContourStep and the setting "Contour" (a text that is no
// number keeps the interval); cities and objects; the object library folder
// trimmed, as spelled, into gObjectDrive; then gMapEdit and
// gMapEditCorners become the map in memory's. Only "Tekenen" sets gBusy to 1.
struct PicPropertiesApplied {
  std::string objectDrive;  // the folder, for the picture window's record
  std::string error;        // the settings store's message, "" when stored
};
PicPropertiesApplied ApplyPicProperties(const PicPropertiesChoice& choice, bool draw);

}  // namespace render
