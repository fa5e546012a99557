// The coverage style preview.
#include "coverage/stylepreview.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "draw/gdi.h"
#include "platform/constants.h"

namespace {

// Seventy-two radials at the 5-degree step used in DrawStylePreview cover a full turn (72 × 5 =
// 360).
constexpr int kRadials = 72;  // 5 degrees apart
// Thirteen rings bound twelve bands, one for each signal colour index 0 .. 11 that
// StylePreviewBandColor can pick.
constexpr int kRings = 13;    // ring 0 outermost
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kGreen = 0x00FF00;

// Terrain height of the background at a pixel: hills of several sizes on a
// gently rolling ground.
double TerrainHeight(double x, double y) {
  struct Hill {
    double x, y, height, spread;
  };
  // Each hill adds height * exp(-distance² / spread). At the centre of the first hill that is 26;
  // about 9.5 pixels away (distance² = 90) it is 26 / e, about 9.6.
  static constexpr Hill kHills[] = {{14, 18, 26, 90},  {50, 12, 18, 60},  {60, 46, 30, 150}, {30, 44, 22, 110},
                                    {10, 62, 16, 70},  {44, 66, 20, 80},  {36, 28, 12, 40},  {66, 70, 14, 60}};
  // The rolling ground alone stays within ±8.5 (4 + 3 + 1.5) before the hills are added.
  double h = 4 * std::sin(x * 0.07 + 1.1) + 3 * std::cos(y * 0.09 - 0.5) + 1.5 * std::sin((x - 2 * y) * 0.13);
  for (const Hill& k : kHills) h += k.height * std::exp(-((x - k.x) * (x - k.x) + (y - k.y) * (y - k.y)) / k.spread);
  return h;
}

QImage MakeBackground() {
  QImage img(kStylePreviewSide, kStylePreviewSide, QImage::Format_RGB32);
  // Light from the north-west, 45 degrees high.
  const double lx = -0.5, ly = -0.5, lz = 0.7071;
  for (int y = 0; y < kStylePreviewSide; ++y) {
    for (int x = 0; x < kStylePreviewSide; ++x) {
      // Central differences also sample x - 1 and x + 1 at the image border; TerrainHeight is a
      // formula defined everywhere, so no bounds check is needed.
      const double dx = (TerrainHeight(x + 1, y) - TerrainHeight(x - 1, y)) / 2;
      const double dy = (TerrainHeight(x, y + 1) - TerrainHeight(x, y - 1)) / 2;
      const double n = std::sqrt(dx * dx + dy * dy + 1);
      // This is the dot product of the unit normal (-dx, -dy, 1) / n with the light. Flat ground
      // gives 0.7071, which becomes grey 60 + 190 × 0.7071 ≈ 194.
      const double shade = (-dx * lx - dy * ly + lz) / n;
      // Slopes facing away from the light give shade ≤ 0 and stay at grey 60. A slope facing it
      // fully reaches 250.
      const int g = std::clamp(static_cast<int>(std::lround(60 + 190 * std::max(0.0, shade))), 0, 255);
      img.setPixel(x, y, qRgb(g, g, g));
    }
  }
  return img;
}

}  // namespace

const QImage& StylePreviewBackground() {
  // A function-local static is built once, on the first call. Every later call returns the same
  // image.
  static const QImage img = MakeBackground();
  return img;
}

// Network style gives band 0 red, bands 1 .. 5 yellow and the rest green. Rainbow takes index
// min(rainbowCount - 1, band) clamped to 0 .. 11: with rainbowCount 4, band 7 gives index 3, and
// rainbowCount 0 gives index 0. Otherwise band 0 is white and every other band is areaColor.
int32_t StylePreviewBandColor(const StylePreviewStyle& s, int band) {
  if (s.networkStyle) return band == 0 ? kRed : band <= 5 ? kYellow : kGreen;
  if (s.rainbow) {
    const int i = std::clamp(std::min<int>(s.rainbowCount - 1, band), 0, 11);
    return s.signalColors[static_cast<size_t>(i)];
  }
  return band == 0 ? kWhite : s.areaColor;
}

void DrawStylePreview(forms::Canvas& canvas, const StylePreviewStyle& s, const std::function<double()>& random) {
  canvas.Cls();
  canvas.PaintPicture(StylePreviewBackground(), 0, 0);
  std::mt19937 own{std::random_device{}()};
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  // The caller's generator is used when one is given. Without one, a Mersenne twister seeded from
  // random_device makes each preview differ.
  auto next = [&] { return random ? random() : unit(own); };

  // The blob: ring d of radial b at (13 - d) / 24 of a random length.
  const double h = canvas.CanvasScale().ScaleWidth() * 0.5;
  // The extra last row gets a copy of radial 0, so the quads of the last radial can use b + 1
  // without wrapping.
  gdi::POINTAPI pt[kRadials + 1][kRings];
  for (int b = 0; b < kRadials; ++b) {
    // The length r lies between h and 2h, and ring d sits at (13 - d) × r / 24. For example, h =
    // 50 and next() = 0.5 give r = 75, with ring 0 at 40.6 and ring 12 at 3.1.
    const double r = (next() + 1) * h;
    const double a = b * kDegToRad * 5;
    for (int d = 0; d < kRings; ++d) {
      const double f = (kRings - d) * r / 24;
      pt[b][d].x = static_cast<int32_t>(std::nearbyint(h + f * std::cos(a)));
      pt[b][d].y = static_cast<int32_t>(std::nearbyint(h + f * std::sin(a)));
    }
  }
  for (int d = 0; d < kRings; ++d) pt[kRadials][d] = pt[0][d];

  gdi::HDC dc = &canvas.CanvasSurface();
  if (s.fill) {
    canvas.SetDrawStyle(5);  // no outline
    // R2_MASKPEN ANDs the pen with the shaded background, so the relief shows through when the
    // style is not solid.
    canvas.SetDrawMode(s.solid ? gdi::R2_COPYPEN : gdi::R2_MASKPEN);
    canvas.SetFillStyle(0);
    // Band o lies between ring o and ring o + 1. Band 0 is the outermost and takes band colour 0.
    for (int o = 0; o < kRings - 1; ++o) {
      canvas.SetFillColor(StylePreviewBandColor(s, o));
      for (int b = 0; b < kRadials; ++b) {
        const gdi::POINTAPI quad[4] = {pt[b][o], pt[b + 1][o], pt[b + 1][o + 1], pt[b][o + 1]};
        gdi::Polygon(dc, quad, 4);
      }
    }
  }
  // Fill style, pen mode and line style are reset whether or not the fill ran, so the contour is
  // drawn opaque and solid.
  canvas.SetFillStyle(1);
  canvas.SetDrawMode(gdi::R2_COPYPEN);
  canvas.SetDrawStyle(0);
  canvas.CanvasSurface().foreColor = s.contourColor;
  if (s.contour) {
    gdi::POINTAPI ring[kRadials + 1];
    // The contour follows ring 1, the inner edge of band 0. The copied 73rd point closes the
    // polygon on its start.
    for (int b = 0; b <= kRadials; ++b) ring[b] = pt[b][1];
    gdi::Polygon(dc, ring, kRadials + 1);
  }
}
