// Window texts in the interface language: TranslateForm runs in the load
// handler of every window (except the full-screen view) and replaces the
// designer texts ("$!" + hex digits) by their translations; SetCaptionU and
// GetCaptionU set and read captions at run time; three helpers fill and read
// list and combo boxes. The toolkit shows every text as Unicode, so the wide
// path of Unicode mode and the narrow one differ only where the rules say
// (blank texts, trimming).
#pragma once
#include <string>

namespace forms {
class Control;
class Form;
class ListControl;
struct Font;
}  // namespace forms

// Translates a loaded window once (its Tag becomes "U").
void TranslateForm(forms::Form& form);
// Sets a caption; a "$!" text is translated first and the caller's variable
// receives the translation.
void SetCaptionU(forms::Control* control, std::string& text);
void SetCaptionU(forms::Form* form, std::string& text);
// Overloads for texts that the caller does not keep.
void SetCaptionU(forms::Control* control, const std::string& text);
void SetCaptionU(forms::Form* form, const std::string& text);
// The caption of a caption window (form, command button, check box, option
// button, frame); empty for any other control.
std::string GetCaptionU(const forms::Control* control);
std::string GetCaptionU(const forms::Form* form);
// Menus keep their texts (the toolkit shows them as Unicode); kept so the
// callers read as they are written.
void TranslateMenus(forms::Form& form);

void AddListItem(forms::ListControl& list, const std::string& text);
// The caption that shows text as it stands: every "&" doubled.
std::string LiteralCaption(const std::string& text);
// Entry index (0-based), or "" when index is not below the entry count.
std::string ListItemAt(const forms::ListControl& list, long index);
// Replaces entry index when it exists; otherwise nothing happens.
void SetListItem(forms::ListControl& list, long index, const std::string& text);

namespace wintext {
// The font rule: the language's charset, "Sans Serif" where a font has none
// for it or (under Wine) for the "MS" fonts.
void ApplyFontRule(forms::Font& font);
// Caption windows: the control kinds whose caption is a window text.
bool IsCaptionWindow(const forms::Control& c);
// Drawing controls: picture boxes, labels, text, list and combo boxes.
bool IsDrawingControl(const forms::Control& c);
}  // namespace wintext
