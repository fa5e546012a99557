// Contour lines at a chosen interval, tinted into the elevation map picture
// (one pixel per grid cell: picture column j is grid column j, picture row i
// is grid row lastRow - i). A cell is on a contour when its height band,
// Floor(height / interval), differs from the band of the cell to its left or
// of the cell below it in the picture; the first column and the bottom row
// compare with themselves.
#pragma once
#include <cstdint>
#include <string>

#include "picture/target.h"
#include "render/pixelops.h"
#include "terrain/grid.h"

namespace render {

// The messages of an interval that cannot be drawn.
inline constexpr const char* kContourNotNumberText = "Het hoogtelijn interval is geen getal";
inline constexpr const char* kContourNotPositiveText = "Het hoogtelijn interval moet groter dan 0 zijn";
inline constexpr const char* kContourTooFineText = "Het hoogtelijn interval is te klein voor de hoogten van deze kaart";
// The caption the result is offered under, after the interval ("50.00").
inline constexpr const char* kContourTitleText = " (m) Hoogtelijn";

struct ContourInputs {
  const ElevGrid* grid = nullptr;  // the map's heights (gElevGrid)
  float interval__m = 50;
  int32_t rgb = 0;     // contour colour, red in the lowest byte
  bool blend = false;  // "Optelling": half-and-half; else "Vermenigvuldigen": multiply
  bool thick = false;  // each contour pixel is doubled onto the pixel up and to the left
};

// The interval typed in the dialog; "" when it is a number, else the
// (translated) message. Whether it is above 0 is DrawContours' test.
std::string ContourIntervalFromText(const std::string& text, float& interval__m);

// Draws the contours of the whole grid, or of the cells inside the target's
// selection, as task 18 on a copy of the target's clean picture, writes it
// back and offers it under "<interval> (m) Hoogtelijn". An interval of 0 or
// less (or not a number) or one whose bands leave 16 bits on this grid is
// refused with its message.
PixelOpOutcome DrawContours(const ContourInputs& in, picture::PictureTarget& target);

}  // namespace render
