// The visual coverage dialog's reading and storing, without its window.
#include "coverage/visualdialog.h"

#include <optional>

#include "core/helpers.h"
#include "coverage/polardialog.h"
#include "coverage/visual.h"
#include "network/model.h"
#include "platform/vbnum.h"

namespace {

// Empty when the text is not a number in the user's locale.
std::optional<double> Typed(const std::string& text) { return vb::ParseLocaleNumber(text); }

float Clamped(double lo, double hi, double v) { return static_cast<float>(MaxV(lo, MinV(hi, v))); }

}  // namespace

int VisualObserverIndex() {
  const int16_t units = static_cast<int16_t>(MaxV(0, gUnits.UBound()));
  // An out-of-range current unit becomes units + 1. With 5 units and gCurUnit 0, the result is
  // index 5, the entry after the last unit.
  if (gCurUnit < 1 || gCurUnit > units) gCurUnit = static_cast<int16_t>(units + 1);
  return gCurUnit - 1;
}

void StoreVisualChoice(const VisualDialogChoice& c) {
  gCurUnit = static_cast<int16_t>(c.observerIndex + 1);
  // A typed value is stored only when ToSingle accepts it. Both heights are then clamped to 0.5 ..
  // 99999 whatever was typed.
  if (auto v = Typed(c.sensorText); v && vb::ToSingle(*v)) gStyle.sensorH = static_cast<float>(*v);
  if (auto v = Typed(c.targetText); v && vb::ToSingle(*v)) gStyle.targetH = static_cast<float>(*v);
  StoreStyleRanges(c.aztMinText, c.aztMaxText, c.aztIncText, c.dMaxText, c.dMinText);
  gStyle.sensorH = Clamped(0.5, 99999, gStyle.sensorH);
  gStyle.targetH = Clamped(0.5, 99999, gStyle.targetH);
  // 0 is off, 1 normal and 2 bold, matching the 0 .. 2 width of the engine.
  gStyle.contour = static_cast<int16_t>(!c.contour ? 0 : c.contourBold ? 2 : 1);
  // Only the fill and solid bits are replaced; every other bit of area is kept.
  gStyle.area = static_cast<int16_t>((gStyle.area & ~(kStyleAreaFill | kStyleAreaSolid)) | (c.fill ? kStyleAreaFill : 0) |
                                     (c.solid ? kStyleAreaSolid : 0));
  gStyle.colorContour = c.contourColor;
  gStyle.visualColor = c.fillColor;
  // An untyped minimum keeps the previous value.
  if (auto v = Typed(c.minAngleText)) gVisualMinAngle = Clamped(-89, 89, *v);
  // The band's maximum is kept at or above its minimum, typed or not.
  gVisualMaxAngle = Clamped(gVisualMinAngle, 89, Typed(c.maxAngleText).value_or(gVisualMaxAngle));
}
