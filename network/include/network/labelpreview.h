// The station editor's preview of a unit's label and icon: where the label
// and the icon stand below the editor's "Small font" box. The position code
// is read with the editor's own reading, so the two agree on every code.
#pragma once
#include <cstdint>

// Where the label stands around the centre line: the position code as the
// station editor reads it (LabelPositionOf of unitedit.h: 0 centred, 1 to the
// right, 2 and any higher code to the left).
enum class LabelPlace : int { Centre = 0, Right = 1, Left = 2 };
LabelPlace LabelPlaceOf(uint8_t labelStyle);

// Left edge of a label of the given width placed around the centre line cx:
// centred on it, starting at it (right) or ending at it (left).
double LabelLeft(LabelPlace place, double cx, double width);

// The station editor's preview below its "Small font" box (all measures in
// the editor's units, twips).
struct LabelPreviewIn {
  uint8_t labelStyle = 0;
  int16_t icon = 0;           // GetUnitIcon of the unit
  int iconCount = 0;          // number of icon images
  double iconWidth = 0;       // size of that icon image (0 when there is none)
  double iconHeight = 0;
  bool enabled = true;        // "Geactiveerd"
  bool transparent = false;   // "Transparant"
  bool noLabel = false;       // "Geen etiket"
  double boxLeft = 0, boxTop = 0, boxWidth = 0, boxHeight = 0;  // the check box's frame
  double labelWidth = 0;      // width of the preview label in its font
};
struct LabelPreviewOut {
  LabelPlace place = LabelPlace::Centre;
  bool labelVisible = false;
  bool opaque = true;
  double labelLeft = 0, labelTop = 0;
  bool showIcon = false;      // an icon number with a picture
  bool imageVisible = false;
  double imageLeft = 0, imageTop = 0;
};
LabelPreviewOut LayoutLabelPreview(const LabelPreviewIn& in);
