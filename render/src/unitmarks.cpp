/*
 * Decides which network units are shown, builds their label texts and paints one unit's mark on a
 * forms canvas: a small cross or an icon, plus a label that may have a filled background.
 * PaintUnitMark calls UnitMarkTexts for the texts, LabelLeft for the label position and
 * PaintIconImage for the icon. It returns where the label and icon sit even in modes where nothing
 * is painted. LoadUnitIconFile turns a picture file into a 32-bit QImage and keeps it only if both
 * sides lie within the icon size limits.
 */
#include "render/unitmarks.h"

#include <FreeImage.h>

#include <QString>
#include <cmath>
#include <cstring>

#include "core/picfiles.h"

#include "draw/canvas.h"
#include "draw/constants.h"
#include "platform/strings.h"

namespace render {

// A unit counts only when its index is in range and it is enabled. With onlyMembers it must also
// have the member bit in at least one visible net; nets are counted from 1 to NetCount.
bool UnitShown(const NetworkModel& m, int16_t unit, bool onlyMembers) {
  if (!m.units.InRange(unit) || (m.units(unit).flags & kUnitEnabled) == 0) return false;
  if (!onlyMembers) return true;
  for (int16_t k = 1; k <= m.NetCount(); ++k)
    if ((m.nets(k).topology & kNetVisible) && m.netMember.InRange(k, unit) && (m.netMember(k, unit) & kMemberBit))
      return true;
  return false;
}

// A hidden label style or a name that trims to nothing gives empty texts. The painted text gets a
// trailing space. The caption doubles every '&', so "A&B" becomes "A&&B".
UnitTexts UnitMarkTexts(const UnitRecord& u) {
  UnitTexts t;
  if (u.labelStyle & kLabelHidden) return t;
  t.name = str::Trim(u.name);
  if (t.name.empty()) return t;
  t.painted = t.name + " ";
  for (char ch : t.name) {
    t.caption += ch;
    if (ch == '&') t.caption += '&';
  }
  return t;
}

double LabelLeft(uint8_t labelStyle, double x, double labelWidth) {
  // Bits 1 to 3 of the style choose the alignment. With x = 100 and width 40, case 0 centres the
  // label at 80, case 2 ends it at x (60), and every other value starts it at 100.
  switch ((labelStyle >> 1) & 7) {
    case 0: return x - labelWidth / 2;
    case 2: return x - labelWidth;
    default: return x;
  }
}

void PaintIconImage(forms::Canvas& c, const QImage& icon, int x, int y) {
  // A null icon paints nothing. Pixels with alpha below 128 are skipped and the rest are plotted
  // fully opaque at the canvas's pixel position for (x, y). The colour is packed with red in the
  // low byte. NotifyChanged runs once, after all the plots.
  if (icon.isNull()) return;
  const QImage img = icon.convertToFormat(QImage::Format_ARGB32);
  forms::Surface& s = c.CanvasSurface();
  const int px = static_cast<int>(std::lround(c.CanvasScale().ToPixelX(x)));
  const int py = static_cast<int>(std::lround(c.CanvasScale().ToPixelY(y)));
  for (int j = 0; j < img.height(); ++j) {
    const QRgb* row = reinterpret_cast<const QRgb*>(img.constScanLine(j));
    for (int i = 0; i < img.width(); ++i) {
      if (qAlpha(row[i]) < 128) continue;
      s.Plot(px + i, py + j, qRed(row[i]) | (qGreen(row[i]) << 8) | (qBlue(row[i]) << 16), forms::vbCopyPen);
    }
  }
  s.NotifyChanged();
}

UnitMarkPlacement PaintUnitMark(forms::Canvas& c, const UnitRecord& u, bool bold, double x, double y,
                                const QImage& icon, double labelWidth, int mode, bool aprsSaveAll) {
  UnitMarkPlacement p;
  // Only modes 0 and 1 without aprsSaveAll paint the cross, label box and text. Other modes still
  // compute the placement, and mode 2 draws its circle either way.
  const bool paints = (mode == 0 || mode == 1) && !aprsSaveAll;
  const bool hasIcon = !icon.isNull();
  double top = y;
  if (!hasIcon) {
    if (paints) {
      c.Line(x - 2, y, x + 3, y, u.foreColor);
      c.Line(x, y - 2, x, y + 3, u.foreColor);
    }
  } else {
    // With an icon the label moves down by half the icon height and the icon sits above it. For
    // example, y = 100 with a 32-pixel icon gives top 116 and iconTop 84, so the icon is centred
    // on y.
    top = y + icon.height() / 2.0;
  }
  c.CanvasSurface().foreColor = u.foreColor;
  c.SetFontBold(bold);
  const UnitTexts t = UnitMarkTexts(u);
  // A negative width asks for the name to be measured; an empty name measures 0.
  if (labelWidth < 0) labelWidth = t.name.empty() ? 0 : c.TextWidth(t.name);
  const double left = LabelLeft(u.labelStyle, x, labelWidth);
  p.labelLeft = left;
  p.labelTop = top;
  if (!t.name.empty() && (u.labelStyle & kLabelTransparent) == 0) {
    if (paints) {
      const double w = c.TextWidth(t.painted), h = c.TextHeight(t.painted);
      // The "BF" line fills a box the size of the painted text, trailing space included. The fill
      // style is saved and restored around it.
      const int savedFill = c.FillStyle();
      c.Line(left, top, left + w - 1, top + h - 1, u.backColor, "BF");
      c.SetFillStyle(savedFill);
    }
    // This is set whether or not the box was painted, so callers learn the label's extent in every
    // mode.
    p.labelOpaque = true;
  }
  c.CanvasSurface().foreColor = u.foreColor;
  c.SetCurrentX(left);
  c.SetCurrentY(top);
  if (mode == 2) {
    c.SetFillStyle(forms::vbFSSolid);
    c.SetFillColor(u.backColor);
    c.Circle(x, y, 2, u.foreColor);
  } else if (paints && !t.painted.empty()) {
    c.SetFontTransparent(true);
    c.Print(t.painted, false);
  }
  if (hasIcon) {
    p.iconLeft = x - icon.width() / 2.0;
    p.iconTop = top - icon.height();
    // The icon is painted in modes 0 and 1 even with aprsSaveAll, and its placement is reported in
    // every mode.
    if (mode == 0 || mode == 1)
      PaintIconImage(c, icon, static_cast<int>(std::nearbyint(p.iconLeft)), static_cast<int>(std::nearbyint(p.iconTop)));
    p.iconShown = true;
  }
  p.labelShown = !t.name.empty();
  return p;
}

QImage LoadUnitIconFile(const std::string& path) {
  // The checked loader: ordinary files only, the declared size refused
  // before any pixel is decoded.
  const PictureLoad loaded = LoadPictureFile(path);
  if (!loaded.bitmap) return {};
  FIBITMAP* b32 = FreeImage_ConvertTo32Bits(loaded.bitmap);
  // The source bitmap is freed right after conversion; the converted one is freed after the copy,
  // whether or not the QImage was created.
  FreeImage_Unload(loaded.bitmap);
  if (!b32) return {};
  const int w = static_cast<int>(FreeImage_GetWidth(b32)), h = static_cast<int>(FreeImage_GetHeight(b32));
  QImage img(w, h, QImage::Format_ARGB32);
  if (!img.isNull())
    for (int y = 0; y < h; ++y)
      // FreeImage keeps its scan lines bottom-up, blue first as ARGB32 does:
      // the icon keeps its transparency.
      std::memcpy(img.scanLine(y), FreeImage_GetScanLine(b32, h - 1 - y), static_cast<size_t>(w) * 4);
  FreeImage_Unload(b32);
  if (img.isNull()) return {};
  // Icons whose width or height falls outside kMinUnitIconSide..kMaxUnitIconSide are refused as
  // empty images.
  if (img.width() < kMinUnitIconSide || img.width() > kMaxUnitIconSide || img.height() < kMinUnitIconSide ||
      img.height() > kMaxUnitIconSide)
    return {};
  return img;
}

}  // namespace render
