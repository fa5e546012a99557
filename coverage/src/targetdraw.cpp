/*
 * Wraps the picture target's drawing so that nothing is painted over a legend. Each helper takes
 * the bounding box of its shape (the rectangle, the polygon's extreme points, or a line grown by
 * half its width) and draws only when that box overlaps none of the target's legend areas.
 * DrawLegend draws a legend and records its area, so shapes drawn after it avoid it.
 * DrawAntennaPattern hands the target's lon/lat conversion to the shared pattern drawer.
 */
#include "coverage/targetdraw.h"

#include <algorithm>

#include "linkdraw/antennaoutline.h"
#include "platform/passover.h"
#include "render/legend.h"

namespace coverage {

bool ClearOfLegends(const std::vector<picture::PicRect>& legends, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1) {
  return !picture::OverlapsAny(legends, x0, y0, x1, y1);
}

void PaintBox(picture::PictureTarget& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb,
              bool copyPen) {
  if (ClearOfLegends(target.LegendAreas(), x0, y0, x1, y1)) target.FillBox(x0, y0, x1, y1, rgb, copyPen);
}

void PaintPolygon(picture::PictureTarget& target, const std::vector<picture::PicPoint>& pts, int32_t rgb,
                  bool copyPen) {
  // An empty polygon draws nothing. The bounds start from the first point.
  if (pts.empty()) return;
  int32_t x0 = pts[0].x, y0 = pts[0].y, x1 = x0, y1 = y0;
  for (const picture::PicPoint& p : pts) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  if (ClearOfLegends(target.LegendAreas(), x0, y0, x1, y1)) target.FillPolygon(pts, rgb, copyPen);
}

void PaintLine(picture::PictureTarget& target, picture::PicPoint a, picture::PicPoint b, int32_t rgb,
               int32_t width) {
  // A negative width counts as 0. Width 3 gives half 1, which grows the box by one pixel on each
  // side.
  const int32_t half = std::max(0, width) / 2;
  if (ClearOfLegends(target.LegendAreas(), std::min(a.x, b.x) - half, std::min(a.y, b.y) - half,
                     std::max(a.x, b.x) + half, std::max(a.y, b.y) + half))
    target.DrawLine(a, b, rgb, width);
}

void DrawLegend(picture::PictureTarget& target) {
  ksv::PassOver("legend", [&] {
    const render::LegendBox box =
        render::DrawLegendOn(target.DrawingCanvas(), target.LegendBrightness(), target.LegendAreas());
    // The area is recorded after drawing, so later Paint calls skip shapes that overlap this
    // legend.
    target.AddLegendArea(box.Area());
  });
}

// Shade and large become the flags -1 or 0. Placement returns whatever the target's LonLatToXY
// returns.
void DrawAntennaPattern(picture::PictureTarget& target, int16_t unit, const std::string& file,
                        float azimuth, bool shade, bool large) {
  const PicturePlacer place = [&target](float lon, float lat, float& x, float& y) {
    return target.LonLatToXY(lon, lat, x, y);
  };
  ::DrawAntennaPattern(target.DrawingCanvas(), place, unit, file, azimuth, shade ? -1 : 0, large ? -1 : 0);
}

}  // namespace coverage
