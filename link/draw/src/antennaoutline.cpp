/*
 * Draws an antenna's horizontal pattern around a unit's map position. It places the unit through
 * the placer, may darken a disc under it and loads the pattern file into a slot. It then traces
 * the 361-point outline twice: three pixels wide in black, then one pixel wide in yellow on top,
 * with a small yellow circle at the centre. Each step runs through Skip, so a failing step is
 * passed over and drawing goes on.
 */
#include "linkdraw/antennaoutline.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "link/antenna.h"
#include "network/model.h"
#include "platform/constants.h"
#include "platform/passover.h"

namespace {

// A statement that fails is passed over and the drawing goes on.
template <typename F>
void Skip(F&& f) {
  ksv::PassOver("antenna outline", f);
}

constexpr int32_t kBlack = forms::RGB(0, 0, 0);
constexpr int32_t kYellow = forms::RGB(255, 255, 0);
constexpr int kCopyPen = 13;
constexpr int kMaskPen = 9;
constexpr int kInvisiblePen = 5;

}  // namespace

void DrawAntennaPattern(forms::Canvas& picture, const PicturePlacer& place, int16_t unit,
                        const std::string& patternFile, float antAz, int16_t shade, int16_t large) {
  float x = 0, y = 0;
  bool inside = false;
  Skip([&] {
    const UnitRecord& u = gUnits(unit);
    // An empty placer or a failed unit lookup leaves inside false, and the function draws nothing.
    inside = place && place(u.lon, u.lat, x, y);
  });
  if (!inside) return;
  const double R = large != 0 ? 60.0 : 30.0;
  // The shading disc: the mask pen ANDs mid grey into the map.
  Skip([&] {
    picture.SetFillStyle(0);
    picture.SetDrawMode(kMaskPen);
    picture.SetDrawStyle(kInvisiblePen);
    picture.SetFillColor(forms::RGB(128, 128, 128));
    if (shade != 0) picture.Circle(x, y, R);
  });
  int16_t slot = 0;
  Skip([&] {
    picture.SetDrawStyle(0);
    picture.SetDrawMode(kCopyPen);
    picture.SetFillStyle(0);
    picture.SetFillColor(kBlack);
    picture.SetDrawWidth(1);
    picture.CanvasSurface().foreColor = kYellow;
    slot = LoadAntennaPattern(patternFile);
  });
  // The 361 points of the outline, 0 degrees up and 90 to the right.
  const auto outline = [&](int32_t colour) {
    for (int az = 0; az <= 360; ++az) {
      Skip([&] {
        const double g = AntennaGain(static_cast<float>(az), 0.0f, antAz, 0.0f, slot);
        // The radius grows 1/20 of R per dB, so 0 dB lands on R and -20 dB or less at the centre.
        // For example, R 30 with g -10 gives 15.
        const double r = std::max(0.0, R + g * R / 20);
        const double px = x + r * std::cos((az - 90) * kDegToRad);
        const double py = y + r * std::sin((az - 90) * kDegToRad);
        // The first point is set on its own and each later point is joined to the one before.
        // Azimuth 360 lands on azimuth 0 and closes the ring.
        if (az == 0)
          picture.PSet(px, py, colour);
        else
          picture.LineTo(px, py, colour);
      });
    }
  };
  Skip([&] { picture.SetDrawWidth(3); });
  outline(kBlack);
  Skip([&] {
    picture.SetDrawWidth(1);
    picture.Circle(x, y, 1, kYellow);
  });
  outline(kYellow);
  Skip([&] {
    picture.SetDrawWidth(1);
    picture.SetDrawMode(kCopyPen);
    picture.SetFillStyle(0);
    picture.SetFillColor(kBlack);
  });
}
