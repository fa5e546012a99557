// The relief picture of the elevation grid: one quadrilateral per grid
// cell, each corner raised to its elevation and projected through the 3-D view
// (view3d.h), filled with the colour of the 2-D map picture at that cell.
// Cells are painted from the far side to the near side, so nearer terrain
// hides what lies behind it without a depth buffer.
#pragma once
#include <cstdint>
#include <functional>

#include "core/pixels.h"
#include "imagery/view3d.h"
#include "picture/target.h"
#include "terrain/grid.h"

namespace imagery {

// The painter's order for a viewing azimuth: the outer loop runs over the axis
// closest to the viewing direction, both loops from the far side.
struct Traversal3D {
  bool outerRows = true;   // outer loop over rows (else over columns)
  bool outerDown = true;   // outer index from high to low
  bool innerDown = true;   // inner index from high to low
  bool operator==(const Traversal3D&) const = default;
};
// theta in degrees, 0 .. 359 after clamping: one of eight 45-degree sectors,
// each starting at its lower bound.
Traversal3D TraversalFor(float theta);

struct Render3DInputs {
  const ElevGrid* grid = nullptr;  // gElevGrid
  // The 2-D map picture, top-down: grid point (x, y) is pixel (x + 1, h3 - y + 1)
  // when the picture has h3 + 1 rows. A cell whose pixel lies outside takes the
  // nearest edge pixel.
  const PixelArray* source = nullptr;
  View3DParams view;               // the parameters to draw with (clamped here)
  float sizeKm = 10;               // the map's size: g3DSize
  float meanElevation = 0;         // the map's mean elevation: g3DHmoy
  int16_t noData = 0;              // gNoDataElev: cells with such a corner stay undrawn
  // After every tenth outer line (index a multiple of 10): the cells done so
  // far, against w3 x h3. Empty: nothing.
  std::function<void(int64_t done)> progress;
  // After every outer line: False stops the drawing. Empty: go on.
  std::function<bool()> keepGoing;
};

struct Render3DOutcome {
  bool ok = false;         // every line was painted
  bool stopped = false;    // the user stopped it
  bool badSource = false;  // no source picture to take the colours from
  int64_t cellsDrawn = 0;
  int64_t cellsBehindEye = 0;  // a corner at or behind the eye
  int64_t cellsNoData = 0;     // a corner without elevation
};

// Draws the relief picture onto the target, over what it shows (the
// caller clears it to grey first). Loads in.view with the map's size and mean
// elevation into the 3-D view state, calls Set3DParams(1) and takes the view
// centre and height scale from in.grid; the state stays so for the
// properties the caller stores with the picture.
Render3DOutcome Run(const Render3DInputs& in, picture::PictureTarget& target);

// The RGB value (red in the low byte) of a pixel of a pixel array (blue in
// the low byte).
inline int32_t PixelToRgb(uint32_t p) {
  return static_cast<int32_t>(((p >> 16) & 0xFFu) | (p & 0xFF00u) | ((p & 0xFFu) << 16));
}

}  // namespace imagery
