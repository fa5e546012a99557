// The shadow relief dialog.
#include "render/forms/frmShadow.h"

#include <algorithm>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "forms/constants.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/pictureops.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("shadow dialog", f);
}

}  // namespace

frmShadow::frmShadow() : Form("frmShadow") {
  SetCaption("Schaduw");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  // The window is the 4560 by 1800 client area plus 120 and 420 for border and title.
  Move(0, 0, 4560 + 120, 1800 + 420);
  Label1.SetCaption("Hoogtehoek van het licht");
  Label1.Move(120, 165, 3120, 255);
  Text1.Move(3360, 120, 1095, 285);
  Label2.SetCaption("Reductiefactor van het licht (%)");
  Label2.Move(120, 585, 3120, 255);
  Text2.Move(3360, 540, 1095, 285);
  Command1.SetCaption("Tekenen");
  Command1.SetDefault(true);
  Command1.Move(840, 1200, 1695, 405);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(2760, 1200, 1695, 405);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmShadow::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { Label1.SetCaption(Label1.Caption() + " (" + gDegText + ")"); });
  Skip([&] {
    // The light elevation shown is clamped to 0..80 degrees, so a stored "95" shows as 80 and "-5"
    // as 0.
    const double e = std::clamp(vb::Val(GetSettingValue("LightElevation", "15")), 0.0, 80.0);
    SetTextSelected(e, Text1);
  });
  Skip([&] {
    // The reduction is a percentage, clamped to 0..100 when shown.
    const double r = std::clamp(vb::Val(GetSettingValue("LightReduction", "30")), 0.0, 100.0);
    SetTextSelected(r, Text2);
  });
}

void frmShadow::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmShadow::Command1_Click() {
  Hide();
  // The texts are saved and read with vb::Val as typed. The clamping in Form_Load applies only to
  // what is shown, not to what is drawn.
  Skip([&] { SaveSettingValue("LightElevation", Text1.Text()); });
  Skip([&] { SaveSettingValue("LightReduction", Text2.Text()); });
  const double elevation = vb::Val(Text1.Text()), reduction = vb::Val(Text2.Text());
  Unload();
  // The values are read before Unload, so drawing uses none of the form's controls.
  DrawShadowRelief(elevation, reduction);
}

void frmShadow::Command2_Click() { Unload(); }

void ShowShadowDialog(forms::Form* owner) { forms::Default<frmShadow>().Show(forms::vbModal, owner); }
