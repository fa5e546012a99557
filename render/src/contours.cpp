// Contour lines on the map picture.
#include "render/contours.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/vbnum.h"

namespace render {

namespace {

// Floor(height / interval) in the single precision the heights are banded in.
int32_t Band(int16_t h, float interval) {
  // Floor rather than truncation keeps negative heights in the right band: -1 m at a 10 m interval
  // is band -1, not 0.
  return static_cast<int32_t>(std::floor(static_cast<float>(h) / interval));
}

// Whether every band of the grid fits the 16 bits the bands are kept in.
bool BandsFit(const ElevGrid& g, float interval) {
  // Only the lowest and highest heights matter, since the band grows with the height.
  int16_t lo = std::numeric_limits<int16_t>::max(), hi = std::numeric_limits<int16_t>::min();
  for (int32_t r = 0; r <= g.UBound2(); ++r)
    for (int32_t c = 0; c <= g.UBound1(); ++c) {
      lo = std::min(lo, g(c, r));
      hi = std::max(hi, g(c, r));
    }
  const float bLo = std::floor(static_cast<float>(lo) / interval);
  const float bHi = std::floor(static_cast<float>(hi) / interval);
  // With an interval of 0.001 m a height of 100 m falls in band 100000, beyond 32767, so such an
  // interval is refused before drawing.
  return bLo >= std::numeric_limits<int16_t>::min() && bHi <= std::numeric_limits<int16_t>::max();
}

PixelOpOutcome Refused(const char* text) {
  PixelOpOutcome o;
  o.status = PixelOpStatus::Refused;
  o.message = Translate(text);
  return o;
}

}  // namespace

std::string ContourIntervalFromText(const std::string& text, float& interval__m) {
  const std::optional<double> v = vb::ParseLocaleNumber(text);
  if (!v || !std::isfinite(*v)) return Translate(kContourNotNumberText);
  interval__m = static_cast<float>(*v);
  return "";
}

PixelOpOutcome DrawContours(const ContourInputs& in, picture::PictureTarget& target) {
  const float interval = in.interval__m;
  // NaN is the only value unequal to itself, so this refuses an interval that is not a number.
  if (!(interval == interval)) return Refused(kContourNotNumberText);
  if (!(interval > 0)) return Refused(kContourNotPositiveText);
  // Without heights nothing is drawn and the default outcome is returned.
  if (!in.grid || in.grid->Empty()) return PixelOpOutcome{};
  const ElevGrid& g = *in.grid;
  if (!BandsFit(g, interval)) return Refused(kContourTooFineText);
  const int32_t lastCol = g.UBound1(), lastRow = g.UBound2();
  const CellRange area = OperationRange(lastCol, lastRow, target);

  target.BringForward();
  return InTaskFrame(kTaskAdjust2D, "contour lines", [&] {
    PixelOpOutcome out;
    PixelArray px;
    if (target.ReadPixels(px)) {
      const PixelMix mix = in.blend ? PixelMix::Blend : PixelMix::Multiply;
      bool going = true;
      for (int32_t i = area.firstRow; i <= area.lastRow && going; ++i) {
        // Picture row i shows grid row lastRow - i, so the sweep goes down the picture while the
        // grid rows go down in index.
        const int32_t r = lastRow - i;
        for (int32_t j = area.firstCol; j <= area.lastCol; ++j) {
          // A cell lies on a contour when its band differs from the cell to its left or from grid
          // row r - 1; at column 0 or grid row 0 that neighbour index clamps to the cell itself,
          // leaving only the other comparison.
          const int32_t b0 = Band(g(j, r), interval);
          const int32_t b1 = Band(g(std::max(0, j - 1), r), interval);
          const int32_t b2 = Band(g(j, std::max(0, r - 1)), interval);
          if (b0 == b1 && b0 == b2) continue;
          if (j >= px.Width() || i >= px.Height()) continue;  // beyond the picture
          // Pixels are only ever doubled onto ones already passed, so this
          // one still holds the clean picture.
          const uint32_t v = MixPixel(px(j + 1, i + 1), in.rgb, mix);
          px(j + 1, i + 1) = v;
          // A thick line also colours the pixel one left and one up, clamped to column and row 1
          // at the edges, with the same value.
          if (in.thick) px(std::max(1, j), std::max(1, i)) = v;
        }
        // A stop is checked once per picture row; when it comes the pixels are never written, so
        // the picture stays as it was.
        if (TaskTick(i) == 0) going = false;
      }
      if (going) {
        target.WritePixels(px);
        target.ShowDrawing();
        out.status = PixelOpStatus::Drawn;
        // The caption starts with the interval formatted with two decimals, followed by the
        // contour title text.
        out.output = target.ChooseOutput(FormatSigned(interval, "0.00") + Translate(kContourTitleText));
      } else {
        out.status = PixelOpStatus::Stopped;
      }
    }
    return out;
  });
}

}  // namespace render
