// Colour rendering of the elevation grid into a 24-bit BMP, one pixel per
// grid node, north at the top. Modes:
//   0 grey by height, 1 colours on an absolute height scale, 2 colours on the
//   map's own range, 3 X-ray (slope, bright edges), 4 inverted X-ray,
//   5 the 12-colour palette with its 11 thresholds (bands, or blends when the
//   blend flag is set).
// Modes 0, 1, 2 and 5 are shaded by the light azimuth (elevation 45 degrees)
// with the relief strength set by the contrast and the overall level by the
// brightness. Contour lines follow the bits of c1 (10 m, 100 m, 500 m and the
// free interval). The file appears only when every row was drawn.
#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "bmp_file.h"
#include "export.h"
#include "progress.h"

namespace ksvcalc {
namespace {

struct Rgb {
  double r, g, b;
};

struct Stop {
  double at;
  Rgb c;
};

Rgb Lerp(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

template <size_t N>
Rgb Ramp(const std::array<Stop, N>& stops, double v) {
  if (v <= stops[0].at) return stops[0].c;
  for (size_t i = 1; i < N; ++i)
    if (v <= stops[i].at) return Lerp(stops[i - 1].c, stops[i].c, (v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at));
  return stops[N - 1].c;
}

// Absolute hypsometric scale (metres).
constexpr std::array<Stop, 9> kAbsoluteStops{{{-1000.0, {0, 30, 120}},
                                              {0.0, {40, 110, 210}},
                                              {1.0, {30, 130, 50}},
                                              {200.0, {110, 170, 70}},
                                              {500.0, {200, 200, 100}},
                                              {1000.0, {200, 150, 70}},
                                              {2000.0, {150, 100, 60}},
                                              {3000.0, {170, 170, 170}},
                                              {5000.0, {255, 255, 255}}}};
// Relative scale over the colour range (0 .. 1).
constexpr std::array<Stop, 5> kRelativeStops{{{0.0, {0, 0, 255}},
                                              {0.25, {0, 255, 255}},
                                              {0.5, {0, 255, 0}},
                                              {0.75, {255, 255, 0}},
                                              {1.0, {255, 0, 0}}}};

constexpr double kLightElevation__rad = std::numbers::pi / 4.0;
constexpr double kBrightnessGain = 100.0 / 70.0;  // 70 % (a new map's value) gives the colours themselves
constexpr double kXraySlopeGain = 2.0;

struct Palette {
  Rgb colour[12];
  double step[11];
  bool blend;
};

Rgb PaletteColour(const Palette& p, double h) {
  int band = 0;  // colour 0 below threshold 0, colour i from threshold i - 1 up
  while (band < 11 && h >= p.step[band]) ++band;
  if (!p.blend || band == 0 || band == 11) return p.colour[band];
  const double lo = p.step[band - 1], hi = p.step[band];
  const double t = hi > lo ? (h - lo) / (hi - lo) : 0.0;
  return Lerp(p.colour[band], p.colour[band + 1], std::clamp(t, 0.0, 1.0));
}

uint8_t Byte(double v) {
  if (!(v > 0.0)) return 0;  // NaN too (a record with unusable numbers draws black, never fails)
  if (v >= 255.0) return 255;
  return static_cast<uint8_t>(std::lround(v));
}

bool Crosses(double a, double b, double interval) {
  return interval > 0.0 && std::floor(a / interval) != std::floor(b / interval);
}

}  // namespace
}  // namespace ksvcalc

static int32_t DrawMapChecked(KsvMapRecord* map, const KsvGrid16* grid, const char* bmpPath,
                            int32_t /*zero1*/, int32_t /*zero2*/, int16_t /*nx*/, int16_t /*ny*/,
                            const int16_t* elevSteps, const int16_t* red, const int16_t* green,
                            const int16_t* blue, int16_t blend, float contourStep) {
  using namespace ksvcalc;
  if (map == nullptr || grid == nullptr || grid->data == nullptr || bmpPath == nullptr) return 0;
  const int W = grid->nx, H = grid->ny;
  if (W <= 0 || H <= 0) return 0;
  const int mode = (map->Mapmode >= 0 && map->Mapmode <= 5) ? map->Mapmode : 0;

  Palette pal{};
  pal.blend = blend != 0;
  for (int i = 0; i < 12; ++i) {
    pal.colour[i] = {red != nullptr ? static_cast<double>(red[i] & 255) : 0.0,
                     green != nullptr ? static_cast<double>(green[i] & 255) : 0.0,
                     blue != nullptr ? static_cast<double>(blue[i] & 255) : 0.0};
  }
  for (int i = 0; i < 11; ++i) pal.step[i] = elevSteps != nullptr ? elevSteps[i] : 1e9;

  double lo = map->minx, hi = map->maxx;
  if (!(hi > lo)) {
    lo = map->hmin;
    hi = map->hmax;
  }
  const bool flatRange = !(hi > lo);
  const double cell__meter = (map->sizeKm > 0.0f && H > 1) ? map->sizeKm * 1000.0 / (H - 1) : 1.0;
  const double az = map->light * std::numbers::pi / 180.0;
  const double Lx = std::sin(az) * std::cos(kLightElevation__rad);
  const double Ly = std::cos(az) * std::cos(kLightElevation__rad);
  const double Lz = std::sin(kLightElevation__rad);
  const double gain = kBrightnessGain * std::clamp<double>(map->bri, 0.0, 100.0) / 100.0;
  const double contrast = std::clamp<double>(map->con, 0.0, 100.0) / 100.0;
  const uint8_t c1 = map->c1;

  const auto at = [&](int x, int y) {
    x = std::clamp(x, 0, W - 1);
    y = std::clamp(y, 0, H - 1);
    return static_cast<double>(grid->data[static_cast<int64_t>(y) * W + x]);
  };

  BmpWriter bmp;
  if (!bmp.Open(bmpPath, W, H)) return 0;
  std::vector<uint8_t> row(static_cast<size_t>(W) * 3);
  for (int y = 0; y < H; ++y) {  // bottom row of the picture = south row 0
    for (int x = 0; x < W; ++x) {
      const double h = at(x, y);
      const double dx = (at(x + 1, y) - at(x - 1, y)) / ((std::min(x + 1, W - 1) - std::max(x - 1, 0)) * cell__meter);
      const double dy = (at(x, y + 1) - at(x, y - 1)) / ((std::min(y + 1, H - 1) - std::max(y - 1, 0)) * cell__meter);
      const double gx = W > 1 ? dx : 0.0, gy = H > 1 ? dy : 0.0;
      const double t = flatRange ? 0.5 : std::clamp((h - lo) / (hi - lo), 0.0, 1.0);
      Rgb c{};
      bool shaded = true;
      switch (mode) {
        case 0: c = {255.0 * t, 255.0 * t, 255.0 * t}; break;
        case 1: c = Ramp(kAbsoluteStops, h); break;
        case 2: c = Ramp(kRelativeStops, t); break;
        case 3:
        case 4: {
          double v = 255.0 * std::min(1.0, kXraySlopeGain * std::hypot(gx, gy));
          if (mode == 4) v = 255.0 - v;
          c = {v, v, v};
          shaded = false;
          break;
        }
        default: c = PaletteColour(pal, h); break;
      }
      if (shaded) {
        const double nlen = std::sqrt(gx * gx + gy * gy + 1.0);
        const double relief = (-gx * Lx - gy * Ly + Lz) / nlen - Lz;  // 0 on flat ground
        const double f = gain * (1.0 + 2.0 * contrast * relief);
        c = {c.r * f, c.g * f, c.b * f};
      }
      // Contour lines where the height crosses an interval toward the east or north.
      const double he = at(x + 1, y), hn = at(x, y + 1);
      const auto crosses = [&](double interval) {
        return (x + 1 < W && Crosses(h, he, interval)) || (y + 1 < H && Crosses(h, hn, interval));
      };
      double darken = 1.0;
      if (((c1 & 4) != 0 && crosses(500.0)) || ((c1 & 8) != 0 && crosses(contourStep)))
        darken = 0.0;
      else if ((c1 & 2) != 0 && crosses(100.0))
        darken = 0.35;
      else if ((c1 & 1) != 0 && crosses(10.0))
        darken = 0.6;
      uint8_t* px = row.data() + static_cast<size_t>(x) * 3;
      px[0] = Byte(c.b * darken);
      px[1] = Byte(c.g * darken);
      px[2] = Byte(c.r * darken);
    }
    if (!bmp.WriteRow(row.data())) return 0;
    if (!ReportProgress(y + 1)) return 0;
  }
  return bmp.Commit() ? 1 : 0;
}

extern "C" int32_t fastdraw(KsvMapRecord* map, const KsvGrid16* grid, const char* bmpPath, int32_t zero1,
                            int32_t zero2, int16_t nx, int16_t ny, const int16_t* elevSteps,
                            const int16_t* red, const int16_t* green, const int16_t* blue,
                            int16_t blend, float contourStep) {
  try {
    return DrawMapChecked(map, grid, bmpPath, zero1, zero2, nx, ny, elevSteps, red, green, blue, blend,
                           contourStep);
  } catch (...) {  // out of memory: no exception may cross the C interface
    return 0;
  }
}
