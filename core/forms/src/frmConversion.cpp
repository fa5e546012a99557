// The unit conversion pop-up.
#include "core/forms/frmConversion.h"
#include "platform/passover.h"

#include <QPointer>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/text.h"
#include "platform/vbnum.h"
#include "core/forms/windowplace.h"

// Selects one of the four rows of kKinds. KindOf maps any value outside 0..3 to row 0. The value
// -1 is handled in Form_Load, which then resets it to 0.
int16_t gUnitSystem = 0;

namespace {
forms::TextBox* gTarget = nullptr;
QPointer<QWidget> gTargetWidget;

// Each row holds the frame caption, the left unit, the right unit and the factor, where right =
// left × factor. For example, 10 Mijlen × 1.6093 gives 16.093 Kilometers.
constexpr conversion::Kind kKinds[4] = {
    {"Afstand", "Mijlen", "Kilometers", 1.6093},
    {"Hoogte", "Voet", "Meters", 0.3048},
    {"Hoek", "Mils", "Graden", 0.05625},
    {"Verlies", "dB/voet", "dB/meter", 3.28084},
};
}  // namespace

namespace conversion {
// Out-of-range values fall back to the first kind: both 7 and -1 return the Afstand row.
const Kind& KindOf(int16_t unitSystem) { return kKinds[unitSystem >= 0 && unitSystem <= 3 ? unitSystem : 0]; }
}  // namespace conversion

forms::TextBox* ConversionTarget() {
  // The QPointer becomes null when the box's widget is destroyed. A raw pointer still set while
  // the QPointer is null would dangle, so it is dropped here and callers get nullptr instead.
  if (gTarget && !gTargetWidget) gTarget = nullptr;  // its window has gone
  return gTarget;
}

void SetConversionTarget(forms::TextBox* box) {
  gTarget = box;
  gTargetWidget = box ? box->Widget() : nullptr;
}

void ShowConversionFor(forms::TextBox& box) {
  try {
    SetConversionTarget(&box);
    // A visible instance is unloaded first, so the default form is shown modally only after any
    // earlier showing has ended.
    if (forms::Form* open = forms::FindForm("frmConversion")) {
      if (open->Visible()) open->Unload();
    }
    forms::Default<frmConversion>().Show(forms::vbModal, &box.Parent());
  } catch (...) {
    ksv::ReportPassedOver("frmConversion: ShowConversionFor");
  }
}

frmConversion::frmConversion() : Form("frmConversion") {
  SetCaption("Conversiegereedschap");
  SetBorderStyle(3);
  Move(0, 0, 5000, 2900);
  Frame1.Move(120, 60, 4700, 1700);
  Label1.Move(150, 300, 1800, 255);
  Text1.Move(150, 570, 1800, 315);
  Label2.Move(2750, 300, 1800, 255);
  Text2.Move(2750, 570, 1800, 315);
  Command1.SetCaption("-->");
  Command1.Move(2070, 480, 560, 315);
  Command2.SetCaption("<--");
  Command2.Move(2070, 900, 560, 315);
  Command3.SetCaption("Eenheden");
  Command3.Move(120, 1900, 1300, 375);
  Command3.SetVisible(false);
  Command4.SetCaption("OK");
  Command4.SetDefault(true);
  Command4.Move(2060, 1900, 1300, 375);
  Command5.SetCaption("Annuleren");
  Command5.SetCancel(true);
  Command5.Move(3500, 1900, 1300, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
}

void frmConversion::Form_Load() {
  try {
    TranslateForm(*this);
  } catch (...) {
    ksv::ReportPassedOver("frmConversion::Form_Load");
  }
  // Only -1 reveals the unit-cycling button, and it then starts the cycle from the first kind.
  if (gUnitSystem == -1) {
    Command3.SetVisible(true);
    gUnitSystem = 0;
  }
  LoadUnits();
  // Opened at the screen's top-left it would cover the main window's menu
  // bar and toolbar.
  PlaceAtFirstOpening(*this);
}

void frmConversion::LoadUnits() {
  Text1.SetText("0");
  Text2.SetText("0");
  const conversion::Kind& k = conversion::KindOf(gUnitSystem);
  Frame1.SetCaption(Translate(k.frame));
  Label1.SetCaption(Translate(k.left));
  Label2.SetCaption(Translate(k.right));
  mFactor = k.factor;
  // The target's text is treated as a right-hand value. The left field gets it divided by the
  // factor, and the right field gets the text unchanged. For example, "16.093" under Afstand gives
  // Text1 10 and Text2 "16.093". If the text does not parse, Text1 keeps the "0" set above.
  if (forms::TextBox* target = ConversionTarget()) {
    if (auto v = vb::ParseLocaleNumber(target->Text())) SetTextSelected(*v / mFactor, Text1);
    SetTextSelected(target->Text(), Text2);
  }
}

void frmConversion::Command1_Click() {
  // Left to right multiplies by the factor. A left field that is not a number leaves Text2
  // unchanged.
  if (auto v = vb::ParseLocaleNumber(Text1.Text())) Text2.SetText(vb::CStrDouble(*v * mFactor));
}

void frmConversion::Command2_Click() {
  // Right to left divides by the same factor, so the two arrows undo each other.
  if (auto v = vb::ParseLocaleNumber(Text2.Text())) Text1.SetText(vb::CStrDouble(*v / mFactor));
}

void frmConversion::Command3_Click() {
  // The & 3 wraps 3 back to 0, so repeated clicks cycle through all four kinds. LoadUnits then
  // resets both fields and the captions.
  gUnitSystem = static_cast<int16_t>((gUnitSystem + 1) & 3);
  LoadUnits();
}

void frmConversion::Command4_Click() {
  // OK writes the right-hand value back into the target, if its window still exists. The form is
  // unloaded either way.
  if (forms::TextBox* target = ConversionTarget()) target->SetText(Text2.Text());
  Unload();
}

void frmConversion::Command5_Click() { Unload(); }
