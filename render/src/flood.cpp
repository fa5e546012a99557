// The flood picture.
#include "render/flood.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/vbnum.h"

namespace render {

namespace {

// Cells taken from the queue between two stop checks.
constexpr size_t kFloodCellsPerTick = 1u << 16;

// Action 1 blends, 2 multiplies, any other value copies the colour.
PixelMix MixOfAction(int16_t action) {
  switch (action) {
    case 1: return PixelMix::Blend;
    case 2: return PixelMix::Multiply;
    default: return PixelMix::Copy;
  }
}

struct Cell {
  int32_t c, r;
};

// Grows the region; false when stopped (tick returned false).
template <class OnFlood, class Tick>
bool Grow(const ElevGrid& g, int32_t seedCol, int32_t seedRow, float height, Grid2D<uint8_t>& flags,
          OnFlood&& onFlood, Tick&& tick) {
  const int32_t lastCol = g.UBound1(), lastRow = g.UBound2();
  // A negative height floods only cells of exactly the seed's height; otherwise every cell up to
  // the seed's height plus the height joins, e.g. seed 50 m and height 3 m reach up to 53 m.
  const bool equalOnly = height < 0;
  const float level = equalOnly ? static_cast<float>(g(seedCol, seedRow))
                                : static_cast<float>(g(seedCol, seedRow)) + height;
  flags(seedCol, seedRow) = 1;
  // Used as a stack, so the order is depth first; each cell is flagged before it is pushed, so
  // none is pushed twice and the region does not depend on the order.
  std::vector<Cell> queue{{seedCol, seedRow}};
  size_t taken = 0;
  while (!queue.empty()) {
    const Cell at = queue.back();
    queue.pop_back();
    // The stop check runs once every 65536 cells taken.
    if (++taken % kFloodCellsPerTick == 0 && !tick(taken)) return false;
    // All eight neighbours count, diagonals included, clamped to the grid's edges.
    for (int32_t r = std::max(0, at.r - 1); r <= std::min(lastRow, at.r + 1); ++r)
      for (int32_t c = std::max(0, at.c - 1); c <= std::min(lastCol, at.c + 1); ++c) {
        if (flags(c, r)) continue;
        const float h = static_cast<float>(g(c, r));
        if (equalOnly ? h != level : h > level) continue;
        flags(c, r) = 1;
        onFlood(c, r);
        queue.push_back({c, r});
      }
  }
  return true;
}

}  // namespace

std::string FloodHeightFromText(const std::string& text, float& height__m) {
  const std::optional<double> v = vb::ParseLocaleNumber(text);
  if (!v || !std::isfinite(*v)) return Translate(kFloodNotNumberText);
  height__m = static_cast<float>(*v);
  return "";
}

Grid2D<uint8_t> FloodRegion(const ElevGrid& grid, int32_t seedCol, int32_t seedRow, float height__m) {
  Grid2D<uint8_t> flags;
  if (grid.Empty()) return flags;
  flags.Redim(grid.UBound1() + 1, grid.UBound2() + 1);
  // The seed is clamped into the grid; an empty grid returns an empty flag grid.
  seedCol = std::clamp(seedCol, 0, grid.UBound1());
  seedRow = std::clamp(seedRow, 0, grid.UBound2());
  // No painting and a tick that never stops, so the region is always grown to its end.
  Grow(grid, seedCol, seedRow, height__m, flags, [](int32_t, int32_t) {}, [](size_t) { return true; });
  return flags;
}

PixelOpOutcome DrawFlood(const FloodInputs& in, picture::PictureTarget& target) {
  // NaN and infinite heights are refused; any finite height is accepted.
  if (!(in.height__m == in.height__m) || std::isinf(in.height__m)) {
    PixelOpOutcome refused;
    refused.status = PixelOpStatus::Refused;
    refused.message = Translate(kFloodNotNumberText);
    return refused;
  }
  if (!in.grid || in.grid->Empty()) return {};
  const ElevGrid& g = *in.grid;
  const int32_t lastRow = g.UBound2();
  const int32_t seedCol = std::clamp(in.seedCol, 0, g.UBound1());
  const int32_t seedRow = std::clamp(in.seedRow, 0, lastRow);

  target.BringForward();
  return InTaskFrame(kTaskAdjust2D, "flood", [&] {
    PixelOpOutcome out;
    gProgressMax = 100;
    PixelArray px;
    if (target.ReadPixels(px)) {
      auto paint = [&](int32_t c, int32_t r, PixelMix mix) {
        // The pixel array is indexed from 1 and picture rows run opposite to grid rows.
        const int32_t x = c + 1, y = lastRow - r + 1;
        if (x > px.Width() || y > px.Height()) return;  // beyond the picture
        px(x, y) = MixPixel(px(x, y), in.rgb, mix);
      };
      // Grow flags the seed before it starts and never reports it, so the seed is painted here,
      // always as a plain copy whatever the action.
      paint(seedCol, seedRow, PixelMix::Copy);
      const PixelMix mix = MixOfAction(in.action);
      const double cells = static_cast<double>(g.size());
      Grid2D<uint8_t> flags;
      flags.Redim(g.UBound1() + 1, lastRow + 1);
      const bool done = Grow(
          g, seedCol, seedRow, in.height__m, flags, [&](int32_t c, int32_t r) { paint(c, r, mix); },
          [&](size_t taken) {
            // Progress is the share of all grid cells taken, held at 99 until the growth ends.
            return TaskTick(static_cast<int32_t>(std::min(99.0, 100.0 * static_cast<double>(taken) / cells))) != 0;
          });
      // Pixels are written only when the growth ran to its end and gBusy is still positive;
      // otherwise the outcome is stopped and the picture stays as it was.
      if (done && gBusy > 0) {
        TaskTick(100);
        target.WritePixels(px);
        target.ShowDrawing();
        out.status = PixelOpStatus::Drawn;
        out.output = target.ChooseOutput(Translate(kFloodTitleText));
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

}  // namespace render
