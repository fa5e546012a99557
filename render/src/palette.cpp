/*
 * Builds the elevation colour table and the eleven height steps that colours are keyed to. The
 * colour file is read only while entry 10 is still zero; if that load fails, colours fall back to
 * a computed default and are marked absolute. Unless colours are relative, the steps are then
 * spread evenly over the map's height range.
 */
#include "render/palette.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "platform/vbnum.h"
#include "render/colorfile.h"
#include "terrain/grid.h"

std::array<int32_t, 12> gElevColors{};
std::array<int16_t, 11> gElevSteps{};
int16_t gElevColorRelative = 0;
int16_t gElevLayered = 0;
int16_t gColorMode = 0;
int16_t gLastLegendKind = 0;
std::array<float, 11> gRainbowLevels{};
float gContourStep = 0;

namespace render {

namespace {
// Red goes in the low byte and blue in the high byte. Each channel is rounded half-even and capped
// at 255, with no floor at 0.
int32_t Rgb(double r, double g, double b) {
  auto c = [](double v) { return std::min(255, static_cast<int>(vb::RoundHalfEven(v))); };
  return c(r) | (c(g) << 8) | (c(b) << 16);
}
}  // namespace

std::array<int32_t, 12> DefaultElevationColors() {
  std::array<int32_t, 12> c{};
  c[0] = Rgb(90, 150, 205);
  c[11] = Rgb(255, 255, 255);
  for (int i = 1; i <= 10; ++i) {
    const double b = i - 5.5;
    // b runs from -4.5 to 4.5, so red rises and blue falls along the ramp while green peaks in the
    // middle, each channel at least 100. Example: i=1 gives (100, 100, 255) and i=10 gives (255,
    // 100, 100).
    c[i] = Rgb(std::max(100.0, b * 128), std::max(100.0, (4.5 - std::fabs(b)) * 220),
               std::max(100.0, (5.5 - i) * 128));
  }
  return c;
}

void BuildElevationPalette() {
  if (gElevColors[10] == 0) {
    if (!LoadColorFile(gColorFile, 0)) {
      gElevColorRelative = 0;
      gElevColors = DefaultElevationColors();
    }
  }
  // The minx < maxx test keeps a flat or unset range from collapsing every step onto one height.
  if (gElevColorRelative == 0 && gMap.maxx > gMap.minx) SpreadElevationSteps(gMap.minx, gMap.maxx);
}

void SpreadElevationSteps(float minx, float maxx) {
  for (int i = 0; i <= 10; ++i) {
    // Example: minx 0 and maxx 1000 give steps 0, 100 … 1000. A value ToInt16 returns nothing for
    // leaves that step as it was.
    const float v = minx + (maxx - minx) * static_cast<float>(i) / 10.0f;
    if (const auto s = vb::ToInt16(v)) gElevSteps[i] = *s;
  }
}

}  // namespace render
