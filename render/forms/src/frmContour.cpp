// The contour dialog.
#include "render/forms/frmContour.h"

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/overlaydraw.h"
#include "render/forms/pictureops.h"

namespace {

// Runs f through ksv::PassOver under the name "contour dialog".
template <class F>
void Skip(F&& f) {
  ksv::PassOver("contour dialog", f);
}

// The dialog's defaults ("Standaard").
constexpr const char* kDefaultInterval = "50";

}  // namespace

// Key preview lets Form_KeyDown close the dialog on Escape. "Vermenigvuldigen" is chosen until
// Form_Load reads ContourMod.
frmContour::frmContour() : Form("frmContour") {
  SetCaption("Hoogtelijn gebruiker");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 4200 + 120, 2280 + 420);
  Label1.SetCaption("Hoogtelijn interval (m)");
  Label1.Move(120, 165, 2520, 255);
  Text1.Move(2760, 120, 1095, 285);
  Shape1.SetFillStyle(0);
  Shape1.Move(120, 570, 375, 315);
  Command2.SetCaption("Kleur");
  Command2.Move(600, 555, 1095, 345);
  Command4.SetCaption("B");
  Command4.Move(1800, 555, 375, 345);
  // The "B" button starts bold while Label1 does not. Command4_Click swaps the two, and Label1's
  // bold becomes the thick-line flag.
  forms::Font bold = Command4.GetFont();
  bold.Bold = true;
  Command4.SetFont(bold);
  Option1[0].SetCaption("Optelling");
  Option1[0].Move(120, 1050, 1800, 285);
  Option1[1].SetCaption("Vermenigvuldigen");
  Option1[1].Move(2040, 1050, 2040, 285);
  Option1[1].SetValue(true);
  Command3.SetCaption("Standaard");
  Command3.Move(120, 1680, 1800, 405);
  Command1.SetCaption("Toon");
  Command1.SetDefault(true);
  Command1.Move(2280, 1680, 1800, 405);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Text1.MouseUp = [this](int, int Shift, double, double) { Text1_MouseUp(Shift); };
}

void frmContour::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { SetTextSelected(GetSettingValue("Contour", kDefaultInterval), Text1); });
  Skip([&] { Shape1.SetFillColor(OverlayColourSetting()); });
  Skip([&] {
    // Only a stored ContourMod of 1 selects "Optelling".
    if (vb::Val(GetSettingValue("ContourMod", "0")) == 1) Option1[0].SetValue(true);
  });
}

void frmContour::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

// The trimmed text is saved even when it is not a valid interval. The dialog is unloaded before
// the check, so a refused interval closes it and only the message is shown.
void frmContour::Command1_Click() {
  const std::string text = str::Trim(Text1.Text());
  Skip([&] { SaveSettingValue("Contour", text); });
  Skip([&] { SaveSettingValue("ContourCol", std::to_string(Shape1.FillColor())); });
  Skip([&] { SaveSettingValue("ContourMod", Option1[0].Value() ? "1" : "0"); });
  const int32_t colour = Shape1.FillColor();
  const int16_t mode = Option1[0].Value() ? 1 : 0;
  // Thick lines follow Label1's bold, not the button's.
  const int16_t thick = Label1.GetFont().Bold ? 1 : 0;
  Hide();
  float interval = 0;
  const std::string problem = render::ContourIntervalFromText(text, interval);
  Unload();
  if (!problem.empty()) {
    MsgBoxU(problem, vbExclamation);
    return;
  }
  ShowPixelOpMessage(DrawContours(interval, colour, mode, thick));
}

void frmContour::Command2_Click() {
  Skip([&] { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); });
}

void frmContour::Command3_Click() {
  SetTextSelected(std::string(kDefaultInterval), Text1);
  Shape1.SetFillColor(kOverlayDefaultColour);
  Option1[1].SetValue(true);
}

// The button takes the label's old bold and the label flips, so exactly one of them is bold. For
// example, a normal label and a bold button become a bold label, meaning thick, and a normal
// button.
void frmContour::Command4_Click() {
  forms::Font label = Label1.GetFont();
  forms::Font button = Command4.GetFont();
  button.Bold = label.Bold;
  Command4.SetFont(button);
  label.Bold = !label.Bold;
  Label1.SetFont(label);
}

void frmContour::Text1_MouseUp(int Shift) {
  // Shift alone only.
  if (Shift != 1) return;
  gUnitSystem = 1;
  ShowConversionFor(Text1);
}

void ShowContourDialog(forms::Form* owner) { forms::Default<frmContour>().Show(forms::vbModal, owner); }
