/*
 * Translates and sets the texts and fonts of forms and controls. A text starting with "$!" is a
 * translation key: the rest of it is passed to Translate. TranslateForm loads the language, then
 * translates the form caption, each control's caption and tool tip, raises small fonts for some
 * code pages and applies the font rule. It marks the form's Tag as "U" so later calls stop after
 * loading the language. The SetCaptionU overloads do the same for a single caption, and
 * GetCaptionU reads a caption back, trimmed in Unicode mode.
 */
#include "core/forms/wintext.h"
#include "platform/passover.h"

#include <cstring>

#include "core/helpers.h"
#include "core/text.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/menu.h"
#include "platform/strings.h"

namespace wintext {

namespace {
bool StartsWithMs(const std::string& name) {
  return name.size() >= 2 && (name[0] == 'm' || name[0] == 'M') && (name[1] == 's' || name[1] == 'S');
}
bool Is(const forms::Control& c, const char* type) { return std::strcmp(c.TypeName(), type) == 0; }

// Needs more than two characters, so "$!" on its own is kept as literal text.
bool IsDesignerText(const std::string& s) { return s.size() > 2 && s.compare(0, 2, "$!") == 0; }

}  // namespace

void ApplyFontRule(forms::Font& font) {
  // Under Wine, font names starting with "ms" in any case become Sans Serif. The charset is always
  // forced to gCharset.
  if (IsWine() && StartsWithMs(font.Name)) font.Name = "Sans Serif";
  if (font.Charset != gCharset) font.Charset = gCharset;
}

bool IsCaptionWindow(const forms::Control& c) {
  return Is(c, "CheckBox") || Is(c, "CommandButton") || Is(c, "Frame") || Is(c, "OptionButton");
}

bool IsDrawingControl(const forms::Control& c) {
  return Is(c, "PictureBox") || Is(c, "Label") || Is(c, "TextBox") || Is(c, "ListBox") ||
         Is(c, "ComboBox");
}

// Translates and sets; returns whether a translated text was formed.
bool TranslateInPlace(std::string& text) {
  if (!IsDesignerText(text)) return false;
  text = Translate(std::string_view(text).substr(2));
  return true;
}

void SetCaptionWindowText(forms::Control& c, const std::string& text) {
  forms::Font f = c.GetFont();
  ApplyFontRule(f);
  // The font is set only when the rule changed it.
  if (!(f == c.GetFont())) c.SetFont(f);
  // In Unicode mode, a non-blank text is set and repainted even if unchanged. Otherwise the
  // caption is set only when it differs.
  if (gUnicodeMode && !str::Trim(text).empty()) {
    c.SetCaption(text);
    c.Refresh();
  } else if (c.Caption() != text) {
    c.SetCaption(text);
  }
}

}  // namespace wintext

using namespace wintext;

void SetCaptionU(forms::Control* control, std::string& text) {
  if (!control) return;
  try {
    const bool translated = TranslateInPlace(text);
    // Controls that are not caption windows take the text only when it was translated and is
    // non-empty.
    if (!IsCaptionWindow(*control)) {
      if (translated && !text.empty()) control->SetCaption(text);
      return;
    }
    SetCaptionWindowText(*control, text);
  } catch (...) {
    ksv::ReportPassedOver("wintext: SetCaptionU");
  }
}

void SetCaptionU(forms::Form* form, std::string& text) {
  if (!form) return;
  try {
    TranslateInPlace(text);
    // The main window keeps its font; every other form takes the font rule.
    if (!dynamic_cast<forms::MDIForm*>(form)) {
      forms::Font f = form->GetFont();
      ApplyFontRule(f);
      if (!(f == form->GetFont())) form->SetFont(f);
    }
    if (gUnicodeMode && !str::Trim(text).empty())
      form->SetCaption(text);
    else if (form->Caption() != text)
      form->SetCaption(text);
  } catch (...) {
    ksv::ReportPassedOver("wintext: SetCaptionU");
  }
}

void SetCaptionU(forms::Control* control, const std::string& text) {
  std::string t = text;
  SetCaptionU(control, t);
}

void SetCaptionU(forms::Form* form, const std::string& text) {
  std::string t = text;
  SetCaptionU(form, t);
}

std::string GetCaptionU(const forms::Control* control) {
  if (!control || !IsCaptionWindow(*control)) return {};
  return gUnicodeMode ? str::Trim(control->Caption()) : control->Caption();
}

std::string GetCaptionU(const forms::Form* form) {
  if (!form) return {};
  return gUnicodeMode ? str::Trim(form->Caption()) : form->Caption();
}

void TranslateMenus(forms::Form&) {}

void TranslateForm(forms::Form& form) {
  try {
    LoadLanguage();
  } catch (...) {
    ksv::ReportPassedOver("wintext: TranslateForm");
  }
  // The language is loaded on every call. Only the per-control work is skipped once the form's Tag
  // is "U".
  if (form.Tag() == "U") return;
  try {
    std::string caption = form.Caption();
    SetCaptionU(&form, caption);
  } catch (...) {
    ksv::ReportPassedOver("wintext: TranslateForm");
  }
  for (forms::Control* c : form.Controls()) {
    if (!c) continue;
    // Each step has its own try, so one failing control property does not stop the others or the
    // rest of the loop.
    try {
      std::string cap = c->Caption();
      // "$!" texts are translated here, so SetCaptionU further down sees a plain caption and only
      // applies the font rule and repaint.
      if (IsDesignerText(cap)) c->SetCaption(Translate(std::string_view(cap).substr(2)));
    } catch (...) {
      ksv::ReportPassedOver("wintext: TranslateForm");
    }
    try {
      std::string tip = c->ToolTipText();
      if (IsDesignerText(tip)) c->SetToolTipText(Translate(std::string_view(tip).substr(2)));
    } catch (...) {
      ksv::ReportPassedOver("wintext: TranslateForm");
    }
    try {
      // For the Windows code pages 936, 950 and 1256 (Simplified Chinese, Traditional Chinese and
      // Arabic), fonts smaller than 10 points are raised to 10.
      if (gCodePage == 936 || gCodePage == 950 || gCodePage == 1256) {
        forms::Font f = c->GetFont();
        if (f.Size < 10) {
          f.Size = 10;
          c->SetFont(f);
        }
      }
    } catch (...) {
      ksv::ReportPassedOver("wintext: TranslateForm");
    }
    try {
      if (IsDrawingControl(*c)) {
        forms::Font f = c->GetFont();
        ApplyFontRule(f);
        if (!(f == c->GetFont())) c->SetFont(f);
      } else if (!c->Caption().empty()) {
        std::string cap = c->Caption();
        SetCaptionU(c, cap);
      }
    } catch (...) {
      ksv::ReportPassedOver("wintext: TranslateForm");
    }
  }
  TranslateMenus(form);
  form.SetTag("U");
}

// Doubles each '&' so it shows literally instead of marking an access key. For example, "R&D"
// becomes "R&&D".
std::string LiteralCaption(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

void AddListItem(forms::ListControl& list, const std::string& text) { list.AddItem(text); }

std::string ListItemAt(const forms::ListControl& list, long index) {
  // An index outside 0..ListCount-1 returns an empty string.
  if (index < 0 || index >= list.ListCount()) return {};
  return list.List(static_cast<int>(index));
}

void SetListItem(forms::ListControl& list, long index, const std::string& text) {
  // An index outside 0..ListCount-1 is ignored without error.
  if (index < 0 || index >= list.ListCount()) return;
  list.SetList(static_cast<int>(index), text);
}
