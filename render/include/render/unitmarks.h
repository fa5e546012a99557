// The mark of one unit on a map picture: the position cross (units without
// an icon), the name on its background box, the track dot and the icon,
// painted into a canvas, and where the unit's label and icon controls go.
//
// Label style byte of a unit: bit 0 transparent (no background box); bits
// 1-3 the label position: 0 centred on the point, 1 to the right, 2 to the
// left, 3 to 7 to the right; bit 7 no label.
//
// Modes: 0 paint the cross or icon, the box and the name; 1 the same (the
// caller restores the picture first); 2 only a track dot (a circle of radius
// 2 filled with the background colour, outlined in the foreground colour);
// 3 nothing. While APRS input records everything, modes 0 and 1 paint only
// the icons.
#pragma once
#include <QImage>
#include <cstdint>
#include <string>

#include "network/model.h"

namespace forms {
class Canvas;
}

namespace render {

// Whether a unit is shown on the maps: enabled and, when only members are
// shown (UnitShowIfMember) and more than one unit is drawn, a member of at
// least one visible net.
bool UnitShown(const NetworkModel& m, int16_t unit, bool onlyMembers);

// The texts of a unit's mark: the painted name (trimmed, plus one blank) and
// the label caption (trimmed, every "&" doubled); both empty with style bit 7
// or a blank name.
struct UnitTexts {
  std::string painted;
  std::string caption;
  std::string name;  // the trimmed name
};
UnitTexts UnitMarkTexts(const UnitRecord& u);

// The left edge of a label of the given width by the style's position bits.
double LabelLeft(uint8_t labelStyle, double x, double labelWidth);

// Where the controls go after PaintUnitMark.
struct UnitMarkPlacement {
  double labelLeft = 0, labelTop = 0;
  bool labelShown = false;
  bool labelOpaque = false;
  double iconLeft = 0, iconTop = 0;
  bool iconShown = false;
};

// Paints the mark of unit u at (x, y) of the canvas (scale units = pixels)
// and returns the placement of its label and icon. icon is the unit's icon
// picture (null: no icon); labelWidth the width of the label control with
// the caption (below 0: the caption's text width on the canvas). The canvas
// keeps the unit's foreground colour and the label's bold state as its pen
// and font afterwards.
UnitMarkPlacement PaintUnitMark(forms::Canvas& c, const UnitRecord& u, bool bold, double x, double y,
                                const QImage& icon, double labelWidth, int mode, bool aprsSaveAll);

// Paints an icon with its top left at (x, y): opaque pixels only, so the
// picture shows around the icon's shape.
void PaintIconImage(forms::Canvas& c, const QImage& icon, int x, int y);

// The sides a unit icon read from a file may have, in pixels.
inline constexpr int kMinUnitIconSide = 16;
inline constexpr int kMaxUnitIconSide = 32;
// Reads a unit icon file (".ico", or any picture Qt recognises by its
// content): its picture, or a null image when it does not load or a side
// lies outside kMinUnitIconSide..kMaxUnitIconSide.
QImage LoadUnitIconFile(const std::string& path);

}  // namespace render
