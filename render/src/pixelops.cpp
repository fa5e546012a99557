// Shared helpers of the pixel operations.
#include "render/pixelops.h"

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Zero, negatives and NaN give 0, values above 255 are capped, and everything else rounds to
// nearest.
uint32_t Byte(double v) {
  if (!(v > 0)) return 0;
  if (v > 255) v = 255;
  return static_cast<uint32_t>(std::nearbyint(v));
}

}  // namespace

uint32_t MixPixel(uint32_t pixel, int32_t rgb, PixelMix mix) {
  const uint32_t colour = static_cast<uint32_t>(rgb);
  // The colour's channels in the pixel's byte order: blue, green, red.
  const uint32_t k[3] = {(colour >> 16) & 0xFF, (colour >> 8) & 0xFF, colour & 0xFF};
  uint32_t out = 0;
  for (int c = 0; c < 3; ++c) {
    const uint32_t p = (pixel >> (8 * c)) & 0xFF;
    uint32_t v = k[c];
    switch (mix) {
      case PixelMix::Copy: break;
      case PixelMix::Blend: v = Byte((static_cast<double>(p) + k[c]) * 0.5); break;
      // Example: a pixel channel of 200 times a colour channel of 128 gives 200·128/255 = 100.4,
      // stored as 100.
      case PixelMix::Multiply: v = Byte(static_cast<double>(p) * k[c] / 255.0); break;
      case PixelMix::And: v = p & k[c]; break;
    }
    out |= v << (8 * c);
  }
  return out;
}

CellRange OperationRange(int32_t lastCol, int32_t lastRow, const picture::PictureTarget& target) {
  CellRange r{0, lastCol, 0, lastRow};
  if (const std::optional<picture::PicRect> s = target.SelectionRect()) {
    // The selection's right and bottom edges are exclusive, and the result is clipped to the cell
    // range. Example: left 10, right 20 gives columns 10 to 19.
    r.firstRow = std::max(s->top, 0);
    r.lastRow = std::min(s->bottom - 1, lastRow);
    r.firstCol = std::max(s->left, 0);
    r.lastCol = std::min(s->right - 1, lastCol);
  }
  return r;
}

}  // namespace render
