// The strata dialog.
#include "render/forms/frmStrat.h"

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "forms/constants.h"
#include "network/model.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/pictureops.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("strata dialog", f);
}

}  // namespace

frmStrat::frmStrat() : Form("frmStrat") {
  SetCaption("Afbeelding in lagen leggen");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 4200 + 120, 2280 + 420);
  Label1.SetCaption("Minimum Hoogte (m)");
  Label1.Move(120, 165, 2520, 255);
  Text1.Move(2760, 120, 1095, 285);
  Label2.SetCaption("Maximum Hoogte (m)");
  Label2.Move(120, 585, 2520, 255);
  Text2.Move(2760, 540, 1095, 285);
  Shape1.SetFillStyle(0);
  Shape1.Move(120, 1020, 375, 315);
  Command2.SetCaption("Kleur");
  Command2.Move(600, 1005, 1095, 345);
  Check1.SetCaption("Solide");
  Check1.Move(2040, 1035, 1800, 285);
  Command1.SetCaption("Tekenen");
  Command1.SetDefault(true);
  Command1.Move(2280, 1680, 1575, 405);
  Check1.Click = [this] { Check1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Text1.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text1, Shift); };
  Text2.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text2, Shift); };
}

void frmStrat::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Both heights default to "1" when no setting is stored.
  Skip([&] { SetTextSelected(GetSettingValue("Strath1", "1"), Text1); });
  Skip([&] { SetTextSelected(GetSettingValue("Strath2", "1"), Text2); });
  Skip([&] {
    int32_t colour = 0;
    ReadSettingNumber("Stratcol", "0", colour);
    Shape1.SetFillColor(colour);
  });
  // The Solide box starts from the kStyleAreaSolid bit of the shared style.
  Skip([&] { Check1.SetTicked((gStyle.area & kStyleAreaSolid) != 0); });
}

void frmStrat::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmStrat::Check1_Click() {
  // The style changes at once, also when the dialog is then closed.
  if (Check1.Ticked())
    gStyle.area = static_cast<int16_t>(gStyle.area | kStyleAreaSolid);
  else
    gStyle.area = static_cast<int16_t>(gStyle.area & ~kStyleAreaSolid);
}

void frmStrat::Command1_Click() {
  Skip([&] { SaveSettingValue("Strath1", Text1.Text()); });
  Skip([&] { SaveSettingValue("Strath2", Text2.Text()); });
  Skip([&] { SaveSettingValue("Stratcol", std::to_string(Shape1.FillColor())); });
  // The settings are saved from the controls first. Minimum, maximum and colour are then read into
  // locals before Unload, and the strata are drawn after the dialog is gone.
  Hide();
  const float minimum = static_cast<float>(vb::Val(Text1.Text()));
  const float maximum = static_cast<float>(vb::Val(Text2.Text()));
  const int32_t colour = Shape1.FillColor();
  Unload();
  ShowPixelOpMessage(DrawStrata(minimum, maximum, colour));
}

void frmStrat::Command2_Click() {
  // The colour dialog starts from the current fill colour, and its result replaces it. It is saved
  // only when Tekenen is pressed.
  Skip([&] { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); });
}

void frmStrat::Text_MouseUp(forms::TextBox& box, int Shift) {
  // Only a Shift value of exactly 1 opens the conversion dialog for the clicked height box, with
  // gUnitSystem set to 1 first.
  if (Shift != 1) return;
  gUnitSystem = 1;
  ShowConversionFor(box);
}

void ShowStrataDialog(forms::Form* owner) { forms::Default<frmStrat>().Show(forms::vbModal, owner); }
