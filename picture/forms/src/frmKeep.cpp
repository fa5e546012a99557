/*
 * Two small modal option dialogs that write their answers straight into globals. frmKeep offers
 * four ways to keep a drawn result as option buttons: load preselects gKeepChoice after
 * picture::KeepChoiceOnOpen has adjusted it, and each click stores the index of the option chosen.
 * frmPng edits the picture output options: its two check boxes mirror gPngWhiteTrans and
 * gPngOptPalette, and its text box mirrors gPngTransparency. Each control writes back on every
 * change, so the globals change as the user edits rather than when OK is pressed.
 */
#include "picture/forms/frmKeep.h"

#include <algorithm>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "picture/forms/picwindows.h"
#include "picture/outputchoice.h"
#include "platform/vbnum.h"

frmKeep::frmKeep() : Form("frmKeep") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 4200, 2700);
  // The index of each caption is the gKeepChoice value it stands for, 0 to 3; load and
  // Option1_Click both use it.
  const char* captions[4] = {"Bewaar in huidige afbeelding", "Bewaar in een nieuwe afbeelding", "Bewaar tijdelijk",
                             "Niet bewaren"};
  for (int i = 0; i < 4; ++i) {
    // Rows are 420 twips apart, with tops at 150, 570, 990 and 1410.
    Option1[i].Move(240, 150 + i * 420, 3700, 330);
    Option1[i].SetCaption(Translate(captions[i]));
    Option1[i].SetVisible(true);
    // The index is captured by value, so each button reports its own index.
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  OKButton.Move(1500, 1900, 1200, 375);
  OKButton.SetCaption("OK");
  OKButton.SetDefault(true);
  OKButton.Click = [this] { OKButton_Click(); };
}

void frmKeep::Form_Load() {
  TranslateForm(*this);
  const auto& s = CurrentPictureFormsSeams();
  if (s.restoreMainWindow) s.restoreMainWindow();
  // The stored choice passes through KeepChoiceOnOpen before it selects an option, and the result
  // is stored back.
  gKeepChoice = picture::KeepChoiceOnOpen(gKeepChoice);
  // A stored value outside the table selects nothing; OK then discards.
  if (gKeepChoice >= 0 && gKeepChoice <= 3) Option1[gKeepChoice].SetValue(true);
}

// The window is as wide as its question (the caption); OK stays in the middle.
void frmKeep::Form_Resize() { OKButton.SetLeft(std::max(0.0, (ScaleWidth() - OKButton.Width()) / 2)); }

// The choice is stored as soon as an option is clicked.
void frmKeep::Option1_Click(int Index) { gKeepChoice = static_cast<int16_t>(Index); }

frmPng::frmPng() : Form("frmPng") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetCaption(Translate("Afbeelding opslaan - Opties"));
  Move(0, 0, 4300, 2500);
  Check1.Move(240, 150, 3800, 330);
  Check1.SetCaption(Translate("Wit transparant"));
  Check2.Move(240, 570, 3800, 330);
  Check2.SetCaption(Translate("Optimalisatie van kleurenpalet"));
  Label1.Move(240, 1030, 2200, 300);
  Label1.SetCaption(Translate("Opaciteitssignaal"));
  Text1.Move(2600, 990, 900, 330);
  Command1.Move(1500, 1560, 1200, 375);
  Command1.SetCaption("OK");
  Check1.Click = [this] { Check1_Click(); };
  Check2.Click = [this] { Check2_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Command1.Click = [this] { Command1_Click(); };
}

void frmPng::Form_Load() {
  TranslateForm(*this);
  // Load fills the controls from the globals, and the change handlers below then write them back.
  SetTextSelected(std::to_string(gPngTransparency), Text1);
  Check1.SetValue(gPngWhiteTrans ? 1 : 0);
  Check2.SetValue(gPngOptPalette ? 1 : 0);
}

// Only the value 1 (checked) counts as on; any other value stores false.
void frmPng::Check1_Click() { gPngWhiteTrans = Check1.Value() == 1; }
void frmPng::Check2_Click() { gPngOptPalette = Check2.Value() == 1; }

void frmPng::Text1_Change() {
  // CheckRangeValue colours the text to show whether it is within 0..255 and returns a value. That
  // value is rounded half to even before the byte is stored, so 127.5 gives 128 and 126.5 gives
  // 126.
  const RangeCheck r = CheckRangeValue(0, 255, Text1.Text());
  Text1.SetForeColor(r.color);
  gPngTransparency = static_cast<uint8_t>(vb::CLng(vb::RoundHalfEven(r.value)));
}
