// The observation view: the terrain of the grid as an eye sees it when it
// looks from one point toward another, coloured by the map picture.
//
// Geometry. Positions are map picture pixels (x east, y south), which address
// grid nodes one for one (column x, row ny - 1 - y); heights are metres above
// sea level. The node spacing is the map size over the highest row index. The
// camera turns about the vertical only: every screen column is a vertical
// plane through the eye at its own angle from the viewing direction (a plane
// projection, so straight lines stay straight), and the vertical look is a
// shift of the horizon row chosen so that the target lands exactly on the
// centre of the picture. The ground drops away with the earth's curvature
// (radius four thirds of the earth's, as radio paths see it).
//
// Each column is marched from the eye outward with a step that starts at the
// given fraction of a cell and grows with the distance; a sample paints the
// rows between its projected height and the highest row painted so far, so
// nearer terrain hides what lies behind it. What no terrain covers is sky.
// Far terrain is faded toward the sky colour.
//
// Colours come in as 0x00BBGGRR; pixels are written as 0x00RRGGBB. The terrain
// takes the map picture's colour under each sample (blended from the four
// pixels around it); where the picture has none
// (it is smaller than the grid) it takes the ground colour. With a tint, the
// brightness of that colour scales the tint (one eye of a stereo pair).
//
// Voids (samples at or below -1000 m): a cell with a void corner is drawn at
// the height of its good corners; a cell without any good corner lies at sea
// level in the ground colour. No cell is left out, so the sky never shows
// through the terrain.
//
// Result: the highest screen row that terrain covers in the centre column up
// to the target's distance (the picture height when none does), so that the
// caller can mark the target when it is not hidden. 0 when the arguments cannot
// be used (the output is then left as it was) or when the caller stopped.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "export.h"
#include "ksvcalc32/tiles/voids.h"
#include "progress.h"

namespace ksvcalc {
namespace {

// The earth radius that radio paths see (4/3 of 6371 km), metres.
constexpr double kEffectiveEarthRadius__m = 6371000.0 * 4.0 / 3.0;
// The march step grows by one start step for every this many cells of distance.
constexpr double kStepGrowth__cells = 300.0;
// How far the farthest terrain is faded toward the sky.
constexpr double kFarFade = 0.45;
// The widest and narrowest field of view taken, radians.
constexpr double kFovMin__rad = 0.001;
constexpr double kFovMax__rad = 3.0;
// The step fraction taken when the one given is not usable, and its limits.
constexpr double kStepDefault__cells = 0.5;
constexpr double kStepMin__cells = 0.05;
constexpr double kStepMax__cells = 4.0;

struct Rgb {
  double r, g, b;
};

// 0x00BBGGRR into channels.
Rgb FromColourRef(int32_t c) {
  const auto u = static_cast<uint32_t>(c);
  return {static_cast<double>(u & 0xFF), static_cast<double>((u >> 8) & 0xFF), static_cast<double>((u >> 16) & 0xFF)};
}

// A pixel (byte 0 blue, 1 green, 2 red) into channels.
Rgb FromPixel(int32_t p) {
  const auto u = static_cast<uint32_t>(p);
  return {static_cast<double>((u >> 16) & 0xFF), static_cast<double>((u >> 8) & 0xFF), static_cast<double>(u & 0xFF)};
}

int32_t ToPixel(const Rgb& c) {
  auto byte = [](double v) { return static_cast<uint32_t>(std::clamp(std::lround(v), 0L, 255L)); };
  return static_cast<int32_t>((byte(c.r) << 16) | (byte(c.g) << 8) | byte(c.b));
}

Rgb Mix(const Rgb& a, const Rgb& b, double t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

bool Finite(std::initializer_list<float> values) {
  return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

// Height and colour of the terrain at a fractional node position.
struct Sample {
  double h__m;
  bool anyGood;
};

Sample HeightAt(const KsvGrid16& g, double col, double row) {
  const int32_t c0 = std::clamp(static_cast<int32_t>(std::floor(col)), 0, g.nx - 2);
  const int32_t r0 = std::clamp(static_cast<int32_t>(std::floor(row)), 0, g.ny - 2);
  const double fx = std::clamp(col - c0, 0.0, 1.0);
  const double fy = std::clamp(row - r0, 0.0, 1.0);
  const int16_t* base = g.data + static_cast<size_t>(c0) + static_cast<size_t>(r0) * static_cast<size_t>(g.nx);
  double h[4] = {static_cast<double>(base[0]), static_cast<double>(base[1]), static_cast<double>(base[g.nx]),
                 static_cast<double>(base[g.nx + 1])};
  double sum = 0;
  int good = 0;
  for (double v : h) {
    if (!ksvtiles::IsVoidSample(v)) {
      sum += v;
      ++good;
    }
  }
  if (good == 0) return {0.0, false};
  if (good < 4) {
    const double mean = sum / good;
    for (double& v : h)
      if (ksvtiles::IsVoidSample(v)) v = mean;
  }
  const double south = h[0] + (h[1] - h[0]) * fx;
  const double north = h[2] + (h[3] - h[2]) * fx;
  return {south + (north - south) * fy, true};
}

// The map picture's colour at a fractional node position, blended from the
// four pixels around it; False (colour unchanged) outside the picture.
bool MapColourAt(const KsvPixels32& map, double col, double row, Rgb& colour) {
  if (col > map.width - 1 || row > map.height - 1) return false;
  const int32_t c0 = std::min(static_cast<int32_t>(col), std::max(0, map.width - 2));
  const int32_t r0 = std::min(static_cast<int32_t>(row), std::max(0, map.height - 2));
  const int32_t c1 = std::min(c0 + 1, map.width - 1);
  const int32_t r1 = std::min(r0 + 1, map.height - 1);
  const double fx = std::clamp(col - c0, 0.0, 1.0);
  const double fy = std::clamp(row - r0, 0.0, 1.0);
  auto at = [&](int32_t c, int32_t r) {
    return FromPixel(map.data[static_cast<size_t>(r) * static_cast<size_t>(map.width) + static_cast<size_t>(c)]);
  };
  colour = Mix(Mix(at(c0, r0), at(c1, r0), fx), Mix(at(c0, r1), at(c1, r1), fx), fy);
  return true;
}

}  // namespace
}  // namespace ksvcalc

extern "C" int32_t drawpic3D(const KsvGrid16* grid, const KsvPixels32* mapPic, KsvPixels32* out,
                             float sizeKm, float fov, float half, float obsX, float obsY, float obsH,
                             float tgtX, float tgtY, float tgtH, int32_t sky, int32_t ground,
                             int32_t tint) {
  using namespace ksvcalc;
  if (grid == nullptr || grid->data == nullptr || grid->nx < 2 || grid->ny < 2) return 0;
  if (out == nullptr || out->data == nullptr || out->width < 1 || out->height < 1) return 0;
  if (!Finite({sizeKm, fov, half, obsX, obsY, obsH, tgtX, tgtY, tgtH}) || !(sizeKm > 0)) return 0;
  const double dx = static_cast<double>(tgtX) - obsX;
  const double dy = static_cast<double>(tgtY) - obsY;
  const double dist = std::hypot(dx, dy);
  if (!(dist > 1e-3)) return 0;  // no viewing direction

  const KsvGrid16& g = *grid;
  const bool haveMap = mapPic != nullptr && mapPic->data != nullptr && mapPic->width > 0 && mapPic->height > 0;
  const int32_t W = out->width;
  const int32_t H = out->height;
  const double cell__m = static_cast<double>(sizeKm) * 1000.0 / (g.ny - 1);
  const double theta = std::atan2(dy, dx);
  const double fovUsed = std::clamp(static_cast<double>(fov), kFovMin__rad, kFovMax__rad);
  const double focal = (W / 2.0) / std::tan(fovUsed / 2.0);
  const double step0 = half > 0 ? std::clamp(static_cast<double>(half), kStepMin__cells, kStepMax__cells)
                                : kStepDefault__cells;
  auto drop__m = [&](double cells) {
    const double d = cells * cell__m;
    return d * d / (2.0 * kEffectiveEarthRadius__m);
  };
  const double eye__m = obsH;
  // The row of the eye's own height at distance z is the horizon row; the
  // target, straight ahead at its distance, lands on the centre row.
  const double centreRow = H / 2.0;
  const double horizonRow = centreRow + (tgtH - drop__m(dist) - eye__m) / cell__m * focal / dist;

  // The farthest grid corner from the eye bounds the march.
  double reach = 0;
  for (double cx : {0.0, g.nx - 1.0})
    for (double cy : {0.0, g.ny - 1.0}) reach = std::max(reach, std::hypot(cx - obsX, cy - obsY));
  reach += 1.0;

  const Rgb skyRgb = FromColourRef(sky);
  const Rgb groundRgb = FromColourRef(ground);
  const Rgb tintRgb = FromColourRef(tint);
  const int32_t skyPixel = ToPixel(skyRgb);
  const int32_t centreColumn = W / 2;
  int32_t targetRow = H;

  for (int32_t c = 0; c < W; ++c) {
    const double u = (c + 0.5) - W / 2.0;
    const double a = std::atan(u / focal);
    const double dirX = std::cos(theta + a);
    const double dirY = std::sin(theta + a);
    const double depthFactor = std::cos(a);
    int32_t top = H;  // rows top .. H - 1 hold terrain
    bool targetPassed = c != centreColumn;
    for (double s = step0; s <= reach && top > 0; s += step0 * (1.0 + s / kStepGrowth__cells)) {
      if (!targetPassed && s > dist) {
        targetRow = top;
        targetPassed = true;
      }
      const double px = obsX + dirX * s;
      const double py = obsY + dirY * s;
      const double col = px;
      const double row = (g.ny - 1) - py;
      if (col < 0 || row < 0 || col > g.nx - 1 || row > g.ny - 1) continue;
      const Sample smp = HeightAt(g, col, row);
      const double z = s * depthFactor;
      const double y = horizonRow - (smp.h__m - drop__m(s) - eye__m) / cell__m * focal / z;
      if (!(y < top)) continue;
      const int32_t from = std::max<int32_t>(0, static_cast<int32_t>(std::ceil(y)));
      if (from >= top) continue;
      Rgb colour = groundRgb;
      if (smp.anyGood && haveMap) MapColourAt(*mapPic, col, row, colour);
      if (tint != 0) {
        const double lum = (0.30 * colour.r + 0.59 * colour.g + 0.11 * colour.b) / 255.0;
        colour = {tintRgb.r * lum, tintRgb.g * lum, tintRgb.b * lum};
      }
      colour = Mix(colour, skyRgb, kFarFade * std::min(1.0, s / reach));
      const int32_t pixel = ToPixel(colour);
      for (int32_t yy = from; yy < top; ++yy) out->data[static_cast<size_t>(yy) * W + c] = pixel;
      top = from;
    }
    if (!targetPassed) targetRow = top;
    for (int32_t yy = 0; yy < top; ++yy) out->data[static_cast<size_t>(yy) * W + c] = skyPixel;
    if (!ReportProgress(c + 1)) return 0;
  }
  return targetRow;
}
