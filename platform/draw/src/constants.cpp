// System colours of the drawing layer; see constants.h.
#include "draw/constants.h"

#include <QColor>
#include <QGuiApplication>
#include <QPalette>

namespace forms {

// A value with the top bit clear is an RGB Long and comes back unchanged. With the top bit set,
// the low byte picks a role in the application palette, and any unlisted index gives the Window
// colour.
int32_t SysColor(int32_t c) {
  if ((static_cast<uint32_t>(c) & 0x80000000u) == 0) return c;
  const QPalette pal = QGuiApplication::palette();
  QColor q;
  switch (c & 0xFF) {
    case 0x05: q = pal.color(QPalette::Base); break;
    case 0x08: q = pal.color(QPalette::Text); break;
    case 0x0D: q = pal.color(QPalette::Highlight); break;
    case 0x0E: q = pal.color(QPalette::HighlightedText); break;
    case 0x0F: q = pal.color(QPalette::Button); break;
    case 0x10: q = pal.color(QPalette::Dark); break;
    case 0x12: q = pal.color(QPalette::ButtonText); break;
    case 0x14: q = pal.color(QPalette::Light); break;
    case 0x11: q = pal.color(QPalette::Disabled, QPalette::Text); break;
    case 0x15: q = pal.color(QPalette::Shadow); break;
    case 0x16: q = pal.color(QPalette::Midlight); break;
    case 0x18: q = pal.color(QPalette::ToolTipBase); break;
    case 0x17: q = pal.color(QPalette::ToolTipText); break;
    default: q = pal.color(QPalette::Window); break;
  }
  // The palette colour is repacked as an RGB Long without alpha, so callers can use it like any
  // literal colour.
  return RGB(q.red(), q.green(), q.blue());
}

}  // namespace forms
