// The sketch of the 3-D picture properties dialog (see view3dsketch.h).
#include "imagery/view3dsketch.h"

#include "imagery/view3d.h"
#include "platform/vbnum.h"

namespace imagery {

// The box keeps the picture's width-to-height ratio r inside the sketch area with a 2-pixel
// border. If the area's inner ratio is at least r, the box takes the full height and is centred
// across. Otherwise it takes the full width and is centred down.
SketchBox FitSketchBox(double picWidth, double picHeight) {
  SketchBox b;
  // A height of 0 or less is sketched as a square, with r = 1.
  const double r = picHeight > 0 ? picWidth / picHeight : 1;
  if ((kSketchWidth - 2) / (kSketchHeight - 2) >= r) {
    b.height = kSketchHeight;
    b.top = kSketchTop;
    b.width = r * (kSketchHeight - 2) + 2;
    b.left = (kSketchWidth - b.width) / 2 + kSketchLeft;
  } else {
    b.width = kSketchWidth;
    b.left = kSketchLeft;
    b.height = (r > 0 ? 1 / r : 0) * (kSketchWidth - 2) + 2;
    b.top = (kSketchHeight - b.height) / 2 + kSketchTop;
  }
  return b;
}

namespace {

bool Scaled(float x, float y, float z, double sx, double sy, picture::PicPoint& p) {
  picture::PicPoint q;
  if (!ProjectGridPoint(x, y, z, q)) return false;
  p.x = vb::CLng(q.x * sx);
  p.y = vb::CLng(q.y * sy);
  return true;
}

// The corners run (0,0), (w3,0), (w3,h3), (0,h3) at height z. The && stops at the first corner
// that fails to project and leaves the later corners unwritten.
bool Footprint(double sx, double sy, float w3, float h3, float z, std::array<picture::PicPoint, 4>& quad) {
  return Scaled(0, 0, z, sx, sy, quad[0]) && Scaled(w3, 0, z, sx, sy, quad[1]) &&
         Scaled(w3, h3, z, sx, sy, quad[2]) && Scaled(0, h3, z, sx, sy, quad[3]);
}

}  // namespace

Sketch ProjectSketch(double sx, double sy, int32_t w3, int32_t h3, float lowest, float highest) {
  Sketch s;
  const float fw = static_cast<float>(w3), fh = static_cast<float>(h3);
  s.low = Footprint(sx, sy, fw, fh, lowest, s.lowQuad);
  s.high = Footprint(sx, sy, fw, fh, highest, s.highQuad);
  // The north arrow runs along the middle at the top height.
  s.north = Scaled(fw / 2, 0.6f * fh, highest, sx, sy, s.north0) &&
            Scaled(fw / 2, 0.9f * fh, highest, sx, sy, s.north1);
  return s;
}

}  // namespace imagery
