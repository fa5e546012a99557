/*
 * Draws one solid line between two points rounded half to even, switching the surface pen to the
 * colour only when it differs and putting it back afterwards.
 */
#include "render/lines.h"

#include "draw/canvas.h"
#include "draw/gdi.h"
#include "platform/vbnum.h"

namespace render {

void DrawDashedLine(forms::Canvas& box, float x1, float y1, float x2, float y2, int32_t colour) {
  forms::Surface& s = box.CanvasSurface();
  const int32_t old = s.foreColor;
  const bool changed = old != colour;
  if (changed) s.foreColor = colour;
  auto r = [](float v) { return static_cast<int>(vb::RoundHalfEven(v)); };
  gdi::MoveToEx(&s, r(x1), r(y1));
  gdi::LineTo(&s, r(x2), r(y2));
  if (changed) s.foreColor = old;
}

}  // namespace render
