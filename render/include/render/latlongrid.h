// The latitude/longitude grid: lines of equal latitude and longitude over a
// geo-referenced picture at six fixed spacings or as the Maidenhead locator
// squares, every line one straight segment between the picture points of its
// ends, with latitude labels in one column and longitude labels turned a
// quarter turn along their lines. Draws on a picture::PictureTarget; no
// widgets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/optionbits.h"

namespace picture {
class PictureTarget;
}

namespace render {

// How a grid code spaces and labels its lines.
enum class GridLabelForm { DegreesMinutes, DegreesMinutesSeconds, DecimalOne, DecimalTwo };
struct GraticuleSpacing {
  double latStep = 10, lonStep = 10;  // degrees
  int latPeriod = 0, lonPeriod = 0;   // every period-th line is thick; 0 none
  GridLabelForm form = GridLabelForm::DegreesMinutes;
};
// The spacing of a grid code: 0 "10 graden", 1 "1 graad", 2 "15 minuten",
// 3 "1 minute", 4 0.1 degree, 5 0.01 degree, 6 the locator grid (fine on a
// picture at most 1 degree of latitude tall, else coarse).
GraticuleSpacing GraticuleSpacingOf(int code, double heightDeg);
// True when the line at `value` is drawn thick (2 pixels).
bool GraticuleLineThick(double value, double step, int period);
// The label of a line in the given form ("52°10'N", "5.5°").
std::string GraticuleLabel(double value, bool latitude, GridLabelForm form);

struct LatLonGridInputs {
  int code = 1;                 // grid code 0 to 6
  int32_t colour = 0;           // grid colour
  int16_t flags = kGridLabels;  // kGridLabels, kGridTransparent
  std::string fontName;         // the small interface font
  double fontSize = 8;
  int32_t charset = 0;
};

// One line that was drawn.
struct GridLine {
  bool latitude = true;
  double value = 0;  // degrees
  int width = 1;
};
struct LatLonGridOutcome {
  std::vector<GridLine> lines;
  std::vector<std::string> latLabels, lonLabels;  // the labels drawn
  bool stopped = false;
  bool offered = false;
};

// Draws the grid on a picture of type 1 or 2 as a long task, then offers
// the result to keep ("raster"). Other pictures get nothing. Labels are
// spaced by their measured size: one whose place (its box, opaque or not)
// would touch a label already written is left out, so no box ever covers a
// neighbour's text.
LatLonGridOutcome DrawLatLonGrid(const LatLonGridInputs& in, picture::PictureTarget& target);

}  // namespace render
