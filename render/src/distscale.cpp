/*
 * Draws a distance scale bar in a picture corner. ScaleGroundKmOf50Pixels measures the ground
 * distance of 50 pixels across the picture's centre, ProposeScale turns it into a round bar length
 * or keeps the stored one, ScaleDistanceFromText limits a typed length, and DrawScaleBar clears
 * earlier drawings, paints a white box as long as the distance with its label centred inside and
 * offers the result to keep.
 */
#include "render/distscale.h"

#include <array>
#include <cmath>

#include "core/task.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "overlay_internal.h"
#include "picture/target.h"
#include "platform/constants.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/rangerings.h"
#include "terrain/grid.h"

namespace render {

namespace {
constexpr float kHalfSpan = 25;           // pixels either side of the centre
constexpr double kMetresBelow__km = 0.75;  // shorter spans are measured in metres
constexpr double kProposalFactor = 1.5;
constexpr std::array<double, 11> kScaleSeries = {1, 2, 5, 10, 20, 50, 100, 200, 500, 1000, 2000};
constexpr double kLongestProposal = 5000;
constexpr double kShortestDistance = 0.0001;
constexpr double kLongestDistance = 100000;
constexpr int32_t kCornerMargin = 8;
}  // namespace

std::optional<double> ScaleGroundKmOf50Pixels(const picture::PictureTarget& target) {
  int32_t w = 0, h = 0;
  target.PicSize(w, h);
  const float cx = w / 2.0f, cy = h / 2.0f;
  float lon1 = 0, lat1 = 0, lon2 = 0, lat2 = 0;
  if (!target.XYToLonLat(cx - kHalfSpan, cy, lon1, lat1) || !target.XYToLonLat(cx + kHalfSpan, cy, lon2, lat2))
    return std::nullopt;
  const double dLat = static_cast<double>(lat2) - lat1;
  // The longitude difference is scaled by the cosine of the mean latitude and the angle times the
  // earth radius gives the distance, an approximation good over 50 pixels.
  const double dLon = (static_cast<double>(lon2) - lon1) * std::cos((static_cast<double>(lat1) + lat2) / 2 * kDegToRad);
  return kEarthRadius__km * kDegToRad * std::sqrt(dLat * dLat + dLon * dLon);
}

ScaleProposal ProposeScale(double km50, int16_t storedUnit, std::string_view storedValue) {
  ScaleProposal p;
  // Unit codes below 3 get a proposal: unit 1 (metres) when 50 pixels span less than 0.75 km, else
  // unit 2 (kilometres).
  if (storedUnit < 3) {
    double d = km50;
    if (d < kMetresBelow__km) {
      p.unitCode = 1;
      d *= 1000;
    } else {
      p.unitCode = 2;
    }
    // Picks the first series value above 1.5 times the 50-pixel distance: 2 km gives 3, so 5 km;
    // 0.4 km gives 600 m, so 1000 m; anything from 2000 up gives 5000.
    const double v = kProposalFactor * d;
    p.distance = kLongestProposal;
    for (double s : kScaleSeries)
      if (s > v) {
        p.distance = s;
        break;
      }
    return p;
  }
  p.unitCode = storedUnit;
  // A stored unit keeps its stored length rounded half to even to a whole number; unreadable text
  // gives 0.
  p.distance = vb::RoundHalfEven(vb::ParseLocaleNumber(str::Trim(storedValue)).value_or(0));
  return p;
}

double ScaleDistanceFromText(std::string_view text) {
  const double v = vb::ParseLocaleNumber(str::Trim(text)).value_or(0);
  // NaN and anything below 0.0001 become 0.0001; anything above 100000 becomes 100000.
  if (!(v >= kShortestDistance)) return kShortestDistance;
  return v > kLongestDistance ? kLongestDistance : v;
}

ScaleBarOutcome DrawScaleBar(const ScaleBarInputs& in, picture::PictureTarget& target) {
  ScaleBarOutcome out;
  const DistanceUnit unit = DistanceUnitOf(in.unitCode);
  const double kmPerUnit = unit.metres / 1000;
  out.label = vb::CStrSingle(static_cast<float>(in.distance)) + " " + unit.suffix;
  // The bar's length in pixels: 5 km at 20 pixels per km gives 100 pixels.
  const int32_t L = static_cast<int32_t>(vb::RoundHalfEven(in.distance * in.pixelsPerKm * kmPerUnit));

  target.ClearDrawing();
  forms::Canvas& c = target.DrawingCanvas();
  forms::Surface& s = c.CanvasSurface();
  s.drawMode = forms::vbCopyPen;
  s.drawStyle = forms::vbSolid;
  s.drawWidth = 1;
  s.foreColor = forms::vbBlack;
  s.fillStyle = forms::vbFSSolid;
  s.fillColor = forms::vbWhite;
  overlay::SetSmallFont(c, in.fontName, in.fontSize, in.charset);
  const int32_t W = static_cast<int32_t>(vb::RoundHalfEven(c.TextWidth(out.label)));
  const int32_t H = static_cast<int32_t>(vb::RoundHalfEven(c.TextHeight(out.label)));
  int32_t w = 0, h = 0;
  target.PicSize(w, h);
  const bool right = in.corner == 2 || in.corner == 4;
  const bool bottom = in.corner == 3 || in.corner == 4;
  // Corners 2 and 4 sit on the right, 3 and 4 at the bottom, each 8 pixels from the edges; any
  // other corner value places the bar top left.
  const int32_t x = right ? w - kCornerMargin - L : kCornerMargin;
  const int32_t y = bottom ? h - kCornerMargin - H : kCornerMargin;
  // The box is the bar's length wide and the text height plus 2 high.
  out = {x, y, x + L, y + H + 2, out.label};
  target.FillBox(x, y, x + L, y + H + 2, forms::vbWhite, true);
  c.Line(x, y, x + L, y + H + 2, forms::vbBlack, "B");
  s.fontTransparent = true;
  // The label is centred on the bar, so a label wider than the bar reaches past both ends.
  c.SetCurrentX((x + (x + L) - W) / 2.0);
  c.SetCurrentY(y + 1);
  c.Print(out.label, false);
  target.ShowDrawing();

  gBusy = 1;
  target.ChooseOutput(Translate("Legenda opnieuw tekenen"));
  gBusy = 0;
  return out;
}

}  // namespace render
