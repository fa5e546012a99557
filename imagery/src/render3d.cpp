// The relief picture renderer (see render3d.h).
#include "imagery/render3d.h"

#include <algorithm>
#include <vector>

namespace imagery {

// The angle in degrees is split into 45-degree sectors: 100 degrees gives sector 2. Values below 0
// clamp to sector 0 and values of 360 or more clamp to sector 7.
Traversal3D TraversalFor(float theta) {
  const int sector = std::clamp(static_cast<int>(theta / 45), 0, 7);
  switch (sector) {
    case 0: return {true, true, true};     // north first, east first
    case 1: return {false, true, true};    // east first, north first
    case 2: return {false, true, false};   // east first, south first
    case 3: return {true, false, true};    // south first, east first
    case 4: return {true, false, false};   // south first, west first
    case 5: return {false, false, false};  // west first, south first
    case 6: return {false, false, true};   // west first, north first
    default: return {true, true, false};   // north first, west first
  }
}

Render3DOutcome Run(const Render3DInputs& in, picture::PictureTarget& target) {
  Render3DOutcome out;
  // The 3D parameters and the grid are set before the source check, so these globals change even
  // when the call ends with badSource.
  Load3DParams(in.view);
  g3DSize = in.sizeKm;
  g3DHmoy = in.meanElevation;
  Set3DParams(1);
  if (in.grid) Use3DGrid(in.grid->UBound1(), in.grid->UBound2());
  if (!in.grid || !in.source || in.source->Empty()) {
    out.badSource = true;
    return out;
  }
  const ElevGrid& grid = *in.grid;
  const PixelArray& src = *in.source;
  const int32_t w3 = grid.UBound1(), h3 = grid.UBound2();
  const Traversal3D t = TraversalFor(g3DTheta);
  const int32_t outerLen = t.outerRows ? h3 : w3;
  const int32_t innerLen = t.outerRows ? w3 : h3;
  std::vector<picture::PicPoint> quad(4);
  const auto paint = [&](int32_t x, int32_t y) {
    // Each cell is a quad made from four neighbouring grid points. If any corner has no data, the
    // whole cell is skipped and counted.
    const int16_t z0 = grid(x, y), z1 = grid(x + 1, y), z2 = grid(x + 1, y + 1), z3 = grid(x, y + 1);
    if (z0 == in.noData || z1 == in.noData || z2 == in.noData || z3 == in.noData) {
      ++out.cellsNoData;
      return;
    }
    const float fx = static_cast<float>(x), fy = static_cast<float>(y);
    // If any corner fails to project, the cell is skipped and counted as behind the eye.
    if (!ProjectGridPoint(fx, fy, z0, quad[0]) || !ProjectGridPoint(fx + 1, fy, z1, quad[1]) ||
        !ProjectGridPoint(fx + 1, fy + 1, z2, quad[2]) || !ProjectGridPoint(fx, fy + 1, z3, quad[3])) {
      ++out.cellsBehindEye;
      return;
    }
    // The source pixel is flipped vertically: y = 0 reads row h3+1, which is then clamped to the
    // source height.
    const int32_t px = std::clamp(x + 1, 1, src.Width());
    const int32_t py = std::clamp(h3 - y + 1, 1, src.Height());
    target.FillPolygon(quad, PixelToRgb(src(px, py)), true);
    ++out.cellsDrawn;
  };
  for (int32_t i = 0; i < outerLen; ++i) {
    const int32_t outer = t.outerDown ? outerLen - 1 - i : i;
    for (int32_t j = 0; j < innerLen; ++j) {
      const int32_t inner = t.innerDown ? innerLen - 1 - j : j;
      if (t.outerRows)
        paint(inner, outer);
      else
        paint(outer, inner);
    }
    // Every tenth outer line refreshes the drawing. Progress is reported as cells visited so far,
    // (i+1)*innerLen.
    if (outer % 10 == 0) {
      target.ShowDrawing();
      if (in.progress) in.progress(static_cast<int64_t>(i + 1) * innerLen);
    }
    // The stop check runs after each outer line. A stop returns with ok still false.
    if (in.keepGoing && !in.keepGoing()) {
      out.stopped = true;
      return out;
    }
  }
  out.ok = true;
  return out;
}

}  // namespace imagery
