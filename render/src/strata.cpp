// Strata on the map picture.
#include "render/strata.h"

#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"

namespace render {

PixelOpOutcome DrawStrata(const StrataInputs& in, picture::PictureTarget& target) {
  // A missing or empty grid returns a default outcome without touching the picture.
  if (!in.grid || in.grid->Empty()) return {};
  const ElevGrid& g = *in.grid;
  const int32_t lastRow = g.UBound2();
  const CellRange area = OperationRange(g.UBound1(), lastRow, target);
  target.BringForward();
  return InTaskFrame(kTaskAdjust2D, "strata", [&] {
    PixelOpOutcome out;
    PixelArray px;
    if (target.ReadPixels(px)) {
      // A solid stratum copies its colour over the pixel; otherwise it is And-combined with it.
      const PixelMix mix = in.solid ? PixelMix::Copy : PixelMix::And;
      bool going = true;
      for (int32_t r = area.firstRow; r <= area.lastRow && going; ++r) {
        for (int32_t x = area.firstCol; x <= area.lastCol; ++x) {
          // Grid rows count from the bottom, so picture row 0 reads grid row lastRow.
          const float h = g(x, lastRow - r);
          // The negated range test also skips NaN heights.
          if (!(in.min__m <= h && h <= in.max__m)) continue;
          if (x >= px.Width() || r >= px.Height()) continue;  // beyond the picture
          px(x + 1, r + 1) = MixPixel(px(x + 1, r + 1), in.rgb, mix);
        }
        // A zero tick stops the loop, and the pixels are then never written back.
        going = TaskTick(r) != 0;
      }
      if (going) {
        TaskTick(area.lastRow);
        target.WritePixels(px);
        target.ShowDrawing();
        out.status = PixelOpStatus::Drawn;
        out.output = target.ChooseOutput(Translate(kStrataTitleText));
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

}  // namespace render
