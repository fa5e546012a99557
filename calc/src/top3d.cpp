// The red/cyan stereo picture of a map picture: every pixel of the map
// picture is seen by two eyes, shifted apart by a disparity that grows with
// the ground height under it (higher ground looks nearer). The red channel
// carries the left eye's image, green and blue the right eye's, both as the
// brightness of the map picture; the red image lies to the right of the cyan
// one for ground above the base height, as the stereo cursor's squares do.
#include <algorithm>
#include <cmath>
#include <vector>

#include "export.h"
#include "progress.h"

namespace ksvcalc {
namespace {

// The widest disparity a height gives, in pixels: twice what the top of the
// map's colour range gives (10 pixels), so that a map whose range leaves out
// its peaks keeps them in shape; heights below the base (and no-data values)
// lie in the screen plane.
constexpr double kMaxDisparity = 20;

int Brightness(int32_t p) {
  const int b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
  return (r * 299 + g * 587 + b * 114 + 500) / 1000;
}

// One eye's view of one picture row: each source pixel goes to x + shift, the
// nearest (largest disparity) winning; pixels no source pixel reaches take
// their left neighbour's value (the first ones their right neighbour's).
void EyeRow(const int32_t* src, const std::vector<double>& disparity, double side, std::vector<int>& out,
            std::vector<double>& depth) {
  const int w = static_cast<int>(out.size());
  std::fill(out.begin(), out.end(), -1);
  std::fill(depth.begin(), depth.end(), -1.0);
  for (int x = 0; x < w; ++x) {
    const double d = disparity[x];
    const long tx = std::lround(x + side * d / 2);
    if (tx < 0 || tx >= w || d <= depth[tx]) continue;
    depth[tx] = d;
    out[tx] = Brightness(src[x]);
  }
  int last = -1;
  for (int x = 0; x < w; ++x) {
    if (out[x] >= 0)
      last = out[x];
    else
      out[x] = last;
  }
  int next = -1;
  for (int x = w - 1; x >= 0; --x) {
    if (out[x] >= 0)
      next = out[x];
    else
      out[x] = next < 0 ? 0 : next;
  }
}

}  // namespace
}  // namespace ksvcalc

extern "C" int32_t top3d(const KsvGrid16* grid, const KsvPixels32* src, KsvPixels32* dst, float scale,
                         float minx) {
  using namespace ksvcalc;
  if (!grid || !src || !dst || !grid->data || !src->data || !dst->data || grid->nx < 2 || grid->ny < 2 ||
      src->width < 1 || src->height < 1 || dst->width != src->width || dst->height != src->height)
    return 0;
  if (!(scale > 0) || !std::isfinite(scale) || !std::isfinite(minx)) return 0;
  const int w = src->width, h = src->height;
  const double colStep = w > 1 ? static_cast<double>(grid->nx - 1) / (w - 1) : 0;
  const double rowStep = h > 1 ? static_cast<double>(grid->ny - 1) / (h - 1) : 0;
  std::vector<double> disparity(w), depth(w);
  std::vector<int> left(w), right(w);
  for (int y = 0; y < h; ++y) {
    const int row = std::clamp(grid->ny - 1 - static_cast<int>(std::lround(y * rowStep)), 0, grid->ny - 1);
    for (int x = 0; x < w; ++x) {
      const int col = std::clamp(static_cast<int>(std::lround(x * colStep)), 0, grid->nx - 1);
      const double height = grid->data[static_cast<size_t>(col) + static_cast<size_t>(row) * grid->nx];
      disparity[x] = std::clamp((height - minx) / scale, 0.0, kMaxDisparity);
    }
    const int32_t* in = src->data + static_cast<size_t>(y) * w;
    EyeRow(in, disparity, 1, left, depth);
    EyeRow(in, disparity, -1, right, depth);
    int32_t* out = dst->data + static_cast<size_t>(y) * w;
    for (int x = 0; x < w; ++x) out[x] = (left[x] << 16) | (right[x] << 8) | right[x];
    if (!ReportProgress(y + 1)) return 0;
  }
  return 1;
}
