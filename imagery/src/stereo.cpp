// The stereo cursor and the stereo picture's texts (see stereo.h).
#include "imagery/stereo.h"

#include <algorithm>
#include <cmath>

#include "core/text.h"

namespace imagery {

StereoCursor gStereoCursor;

// Relative moves add x and y to the cursor and step to its clamped disparity; absolute moves set x
// and y and leave the disparity. Example: d 3, x 10.5 gives left[0] = 2 + 10 − 4 = 8 and left[1] =
// 10 − 1 − 4 = 5, three pixels apart.
StereoMarkers MoveStereoCursor(StereoCursor& c, float x, float y, float step, bool relative) {
  if (relative) {
    c.x += x;
    c.y += y;
    c.d = std::min(kStereoDisparityMax, std::max(kStereoDisparityMin, c.d + step));
  } else {
    c.x = x;
    c.y = y;
  }
  StereoMarkers m;
  const auto floorInt = [](double v) { return static_cast<int32_t>(std::floor(v)); };
  m.left[0] = floorInt((c.d + 1) / 2) + floorInt(c.x) - 4;
  m.left[1] = floorInt(c.x) - floorInt(c.d / 2) - 4;
  m.left[2] = m.left[0] - 1;
  m.left[3] = m.left[1] - 1;
  m.top[0] = m.top[1] = floorInt(c.y) - 4;
  m.top[2] = m.top[3] = floorInt(c.y) - 5;
  return m;
}

std::string StereoPictureSource() { return "Stereo - " + Translate("Stereoscopisch zicht (Rood en Blauw)"); }

// A span under 1 counts as 1, so the scale is never below 0.1.
float StereoHeightScale(float minx, float maxx) { return std::max(1.0f, std::fabs(maxx - minx)) / 10; }

}  // namespace imagery
