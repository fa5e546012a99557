// The sketch of the 3-D picture properties dialog: where the map's footprint
// will lie in the 3-D picture, reduced into a small box of the picture's
// aspect ratio.
#pragma once
#include <array>
#include <cstdint>

#include "picture/target.h"

namespace imagery {

// The sketch area of the dialog (pixels).
inline constexpr double kSketchLeft = 8, kSketchTop = 8, kSketchWidth = 209, kSketchHeight = 145;

// The sketch box for a picture of picWidth x picHeight pixels: at most the
// sketch area, its inside (two pixels less) of the picture's aspect ratio.
struct SketchBox {
  double left = 0, top = 0, width = 0, height = 0;
};
SketchBox FitSketchBox(double picWidth, double picHeight);

// The sketch's shapes in pixels of the box, projected with the present 3-D
// view for a grid with highest indexes w3, h3: the footprint at the lowest
// and at the highest elevation, and the north line from 0.6 to 0.9 of the
// grid's height on its middle column. A shape whose points do not all project
// is left out (its flag false).
struct Sketch {
  bool low = false, high = false, north = false;
  std::array<picture::PicPoint, 4> lowQuad{}, highQuad{};
  picture::PicPoint north0, north1;
};
Sketch ProjectSketch(double sx, double sy, int32_t w3, int32_t h3, float lowest, float highest);

}  // namespace imagery
