// One straight line with the box's current pen.
#pragma once
#include <cstdint>

namespace forms {
class Canvas;
}

namespace render {

// Draws from (x1, y1) to (x2, y2) (pixels, rounded half to even) through the
// device context, so with the box's pen colour, width, style and draw mode;
// the end point is not painted. The colour becomes the ForeColor for the
// line only.
void DrawDashedLine(forms::Canvas& box, float x1, float y1, float x2, float y2, int32_t colour);

}  // namespace render
