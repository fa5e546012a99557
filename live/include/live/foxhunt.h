// Direction finding ("Vossenjacht"): up to six bearing rows, each a unit, a
// bearing, a beam width and a maximum distance, drawn as tinted wedges on a
// map picture. The rows live for the whole run (not in the settings). The
// wedges are drawn on a picture::PictureTarget; no widgets.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace picture {
class PictureTarget;
}

namespace live {

// Rows 1 to 6 (index 0 is not used).
inline constexpr int kFoxRows = 6;
// Added to a row's unit when the row was not activated at the last drawing.
inline constexpr int16_t kFoxInactive = 10000;
// The ranges of the three boxes.
inline constexpr double kFoxAzimuthMin = 0, kFoxAzimuthMax = 360;
inline constexpr double kFoxWidthMin = 0, kFoxWidthMax = 150;
inline constexpr double kFoxWidthBoxMin = 0.01;  // the width box turns red below this
inline constexpr double kFoxRangeMin__km = 0.01, kFoxRangeMax__km = 20000;
// The shortest distance step of a wedge.
inline constexpr double kFoxStepMin__km = 0.01;
// A step covers about this many pixels of the picture's height.
inline constexpr double kFoxStepPixels = 6;

// The stored rows: unit (0 none, + kFoxInactive when not activated),
// bearing in degrees true, full width in degrees, maximum distance in km.
extern std::array<int16_t, kFoxRows + 1> gFoxUnit;
extern std::array<float, kFoxRows + 1> gFoxAzimuth;
extern std::array<float, kFoxRows + 1> gFoxWidth;
extern std::array<float, kFoxRows + 1> gFoxRange;

// Row i's colour (RGB as the drawing layer takes it); its controls' back
// colour and its wedge's tint. Rows outside 1..6 are white.
int32_t FoxRowColour(int row);

// Back to the start of a run: every row 0.
void ResetFoxRows();

// What a row shows when the window opens.
struct FoxRowView {
  int16_t listIndex = 0;            // 0 "Geen", else the unit
  std::string azimuth, width, range;
  std::optional<bool> ticked;       // nothing: the check box is not touched
};
// Row i as the window opens with unitCount units: its unit, values and tick
// when the stored unit still exists, else "Geen", "0", "5", "100".
FoxRowView FoxRowOnOpening(int row, int16_t unitCount);

// The controls of a row at "Teken".
struct FoxRowForm {
  int16_t listIndex = 0;
  std::string azimuth, width, range;
  bool ticked = false;
};
// Stores row i: the unit, the three numbers read locale-aware and clamped
// (a box that holds no number keeps the stored value), and kFoxInactive
// added when the row is not ticked.
void StoreFoxRow(int row, const FoxRowForm& form);

// One wedge to draw.
struct FoxWedge {
  float lon = 0, lat = 0;  // the unit
  float azimuth = 0;       // axis, degrees true
  float width = 0;         // full width, degrees
  float range = 0;         // km
  int32_t tint = 0;        // ANDed into the picture
};

// What one wedge drew.
struct FoxWedgeOutcome {
  int32_t quads = 0;        // tinted quadrilaterals
  bool farEndLine = false;  // the inverted line across the far end
  int32_t steps = 0;        // distance steps taken
};

// The distance step of a picture in km: about kFoxStepPixels of its height,
// at least kFoxStepMin__km. Nothing for a picture without size.
std::optional<double> FoxDistanceStep(const picture::PictureTarget& target);

// Draws one wedge: quads ANDed with the tint between successive edge points
// one step apart, the sides as dashes alternating white and black (sideWhite
// holds the colour of the last dash and carries over to the next wedge), and
// an inverted line across the far end when the wedge reaches its maximum
// distance inside the picture.
FoxWedgeOutcome DrawFoxWedge(const FoxWedge& wedge, double step__km, picture::PictureTarget& target,
                             bool& sideWhite);

// The drawing of "Teken": the stored rows that are activated and have a unit.
struct FoxInputs {
  // The position of unit k (lon, lat); nothing when there is no such unit.
  std::function<std::optional<std::array<float, 2>>(int16_t)> unitPosition;
  // Called after each drawn wedge with its unit, to draw the unit over it.
  std::function<void(int16_t)> drawUnit;
};
struct FoxOutcome {
  bool drawn = false;               // the drawing completed
  std::vector<int> rowsDrawn;       // the rows drawn as wedges
  std::vector<FoxWedgeOutcome> wedges;
};
// Draws every activated row of the stored rows on the target, then refreshes
// it. Nothing is drawn for a picture without size.
FoxOutcome DrawFoxRows(const FoxInputs& in, picture::PictureTarget& target);

}  // namespace live
