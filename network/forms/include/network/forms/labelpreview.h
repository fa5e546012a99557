// The station editor's preview of a unit's label and icon, below its "Small
// font" box: the word "Voorbeeld" placed, coloured and shown as the maps will
// draw the label (one reading of the position code, network/labelstyle.h),
// and the unit's icon centred under the box with its size in a caption.
#pragma once
#include <cstdint>

namespace forms {
class CheckBox;
class Form;
class Image;
class Label;
}  // namespace forms

// The editor's controls that the preview reads and sets.
struct LabelPreviewControls {
  forms::Form& editor;          // its font is the large label font
  forms::Label& label;          // Label4, "Voorbeeld"
  forms::Image& image;          // Image1, the icon
  forms::Label& iconCaption;    // Label6, "Geen Icoon" / "Icoon 16x16 Pixels"
  forms::CheckBox& smallFont;   // Check6, the place of the preview
  forms::CheckBox& enabled;     // Check1, "Geactiveerd"
  forms::CheckBox& transparent; // Check2, "Transparant"
  forms::CheckBox& noLabel;     // Check5, "Geen etiket"
};

// Redraws the preview from the unit's record, its icon and the boxes. Every
// step that fails is passed over; an icon number beyond the icon images
// leaves the image's picture as it was. The editor itself then redraws the
// unit on the maps when it is not filling its controls.
void DrawLabelPreview(const LabelPreviewControls& c, int16_t unit);
