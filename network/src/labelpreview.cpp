// The placement of the station editor's label preview.
#include "network/labelpreview.h"

#include "network/unitedit.h"

LabelPlace LabelPlaceOf(uint8_t labelStyle) { return static_cast<LabelPlace>(LabelPositionOf(labelStyle)); }

// Computes the label's left edge from the box centre cx. With cx 100 and width 40, Centre gives
// 80, Right gives 100 and Left gives 60. Any other place falls back to cx.
double LabelLeft(LabelPlace place, double cx, double width) {
  switch (place) {
    case LabelPlace::Centre: return cx - width / 2;
    case LabelPlace::Right: return cx;
    case LabelPlace::Left: return cx - width;
  }
  return cx;
}

LabelPreviewOut LayoutLabelPreview(const LabelPreviewIn& in) {
  LabelPreviewOut out;
  out.place = LabelPlaceOf(in.labelStyle);
  const double cx = in.boxLeft + in.boxWidth / 2;
  out.labelLeft = LabelLeft(out.place, cx, in.labelWidth);
  out.labelVisible = in.enabled && !in.noLabel;
  out.opaque = !in.transparent;
  out.showIcon = in.icon >= 1 && in.icon <= in.iconCount;
  // An icon number below 1 means no image, so the label drops two box heights below the box top.
  // Otherwise the label sits directly under an image that starts 1.2 box heights down.
  if (in.icon < 1) {
    out.labelTop = in.boxTop + 2 * in.boxHeight;
  } else {
    out.imageTop = in.boxTop + 1.2 * in.boxHeight;
    out.imageLeft = in.boxLeft + (in.boxWidth - in.iconWidth) / 2;
    out.labelTop = out.imageTop + in.iconHeight;
  }
  out.imageVisible = in.enabled && in.icon >= 1;
  return out;
}
