// The coverage style preview drawn on a canvas in memory: the bands'
// colours, see-through and solid fill, the contour ring, and the background.
#include "coverage/stylepreview.h"

#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>

#include "draw/constants.h"
#include "draw/imagecanvas.h"

namespace {

constexpr int kMid = kStylePreviewSide / 2;

struct Preview {
  forms::ImageCanvas canvas{kStylePreviewSide, kStylePreviewSide};
  Preview() { canvas.SetScaleMode(forms::vbPixels); }
  // Draws with every radial at 1.5 times the half side.
  QImage Draw(const StylePreviewStyle& s) {
    DrawStylePreview(canvas, s, [] { return 0.5; });
    return canvas.Image();
  }
};

uint32_t Rgb(const QImage& img, int x, int y) { return img.pixel(x, y) & 0xFFFFFF; }
uint32_t QtRgb(int32_t rgbLong) {
  return static_cast<uint32_t>(((rgbLong & 0xFF) << 16) | (rgbLong & 0xFF00) | ((rgbLong >> 16) & 0xFF));
}
// A pixel of band o on the +x axis (radius between rings o and o + 1 with
// every radial at r = 1.5 h: ring d lies at (13 - d) * r / 24).
int BandX(int band) {
  const double h = kStylePreviewSide * 0.5, r = 1.5 * h;
  return static_cast<int>(h + ((13 - band) - 0.5) * r / 24);
}

TEST(StylePreview, BackgroundIsGreyShadedRelief) {
  const QImage& bg = StylePreviewBackground();
  ASSERT_EQ(bg.width(), kStylePreviewSide);
  ASSERT_EQ(bg.height(), kStylePreviewSide);
  int lo = 255, hi = 0;
  for (int y = 0; y < bg.height(); ++y)
    for (int x = 0; x < bg.width(); ++x) {
      const QRgb p = bg.pixel(x, y);
      ASSERT_EQ(qRed(p), qGreen(p));
      ASSERT_EQ(qGreen(p), qBlue(p));
      lo = std::min(lo, qRed(p));
      hi = std::max(hi, qRed(p));
    }
  EXPECT_GT(hi - lo, 60);  // shaded, not flat
}

TEST(StylePreview, NeitherFillNorContourShowsOnlyTheBackground) {
  Preview p;
  EXPECT_EQ(p.Draw({}), StylePreviewBackground().convertToFormat(QImage::Format_RGB32));
}

TEST(StylePreview, BandColoursByStyle) {
  StylePreviewStyle s;
  s.areaColor = 0x00FFFF;
  for (int i = 0; i < 12; ++i) s.signalColors[static_cast<size_t>(i)] = 0x10 * (i + 1);
  s.rainbowCount = 5;
  struct Case {
    bool network, rainbow;
    int band;
    int32_t colour;
  };
  const Case cases[] = {
      {true, true, 0, 0x0000FF},  {true, false, 1, 0x00FFFF}, {true, false, 5, 0x00FFFF}, {true, false, 6, 0x00FF00},
      {true, false, 11, 0x00FF00}, {false, true, 0, 0x10},    {false, true, 3, 0x40},     {false, true, 4, 0x50},
      {false, true, 11, 0x50},    {false, false, 0, 0xFFFFFF}, {false, false, 7, 0x00FFFF},
  };
  for (const Case& c : cases) {
    s.networkStyle = c.network;
    s.rainbow = c.rainbow;
    EXPECT_EQ(StylePreviewBandColor(s, c.band), c.colour) << c.network << c.rainbow << " " << c.band;
  }
}

TEST(StylePreview, SolidFillPaintsTheBandsSeeThroughFillMasksTheTerrain) {
  StylePreviewStyle s;
  s.fill = true;
  s.networkStyle = true;
  s.solid = true;
  Preview p;
  QImage img = p.Draw(s);
  EXPECT_EQ(Rgb(img, BandX(0), kMid), QtRgb(0x0000FF));
  EXPECT_EQ(Rgb(img, BandX(3), kMid), QtRgb(0x00FFFF));
  EXPECT_EQ(Rgb(img, BandX(9), kMid), QtRgb(0x00FF00));

  // See-through: white leaves the terrain, green keeps only its green.
  s.networkStyle = false;
  s.solid = false;
  s.areaColor = 0x00FF00;
  img = p.Draw(s);
  const QImage& bg = StylePreviewBackground();
  EXPECT_EQ(Rgb(img, BandX(0), kMid), Rgb(bg, BandX(0), kMid));
  const uint32_t under = Rgb(bg, BandX(6), kMid);
  EXPECT_EQ(Rgb(img, BandX(6), kMid), under & 0x00FF00u);
}

TEST(StylePreview, ContourWithoutFillIsRingOneOnly) {
  StylePreviewStyle s;
  s.contour = true;
  s.contourColor = 0xFF0000;  // blue
  Preview p;
  const QImage img = p.Draw(s);
  const QImage bg = StylePreviewBackground().convertToFormat(QImage::Format_RGB32);
  int changed = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x)
      if (img.pixel(x, y) != bg.pixel(x, y)) {
        ++changed;
        ASSERT_EQ(Rgb(img, x, y), QtRgb(0xFF0000)) << x << "," << y;
        // On ring 1: 12/24 of r = 1.5 h from the centre.
        const double d = std::hypot(x - 36.5, y - 36.5);
        EXPECT_NEAR(d, 0.75 * 36.5, 1.5) << x << "," << y;
      }
  EXPECT_GT(changed, 100);
}

TEST(StylePreview, EveryCallDrawsNewLengths) {
  StylePreviewStyle s;
  s.fill = true;
  s.solid = true;
  s.areaColor = 0x0000FF;
  Preview p;
  double v = 0;
  DrawStylePreview(p.canvas, s, [&] { return v = v > 0.9 ? 0 : v + 0.37; });
  const QImage a = p.canvas.Image();
  DrawStylePreview(p.canvas, s, [&] { return v = v > 0.9 ? 0 : v + 0.11; });
  EXPECT_NE(a, p.canvas.Image());
  DrawStylePreview(p.canvas, s);  // its own generator
  EXPECT_EQ(p.canvas.Image().width(), kStylePreviewSide);
}

}  // namespace
