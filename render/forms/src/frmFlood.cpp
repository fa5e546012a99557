// The flood dialog.
#include "render/forms/frmFlood.h"

#include <algorithm>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/pictureops.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("flood dialog", f);
}

// 255 shifted 16 bits is 16711680. It is the fill colour used, and the default written for
// FloodCol, when no colour is stored yet.
constexpr int32_t kDefaultFloodColour = 255 << 16;  // blue

}  // namespace

frmFlood::frmFlood() : Form("frmFlood") {
  SetCaption("Overstromingsbeeld");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  // The window is the 4320 by 2760 client area plus 120 and 420 for the window's border and title,
  // the same extra sizes the picture properties dialog names.
  Move(0, 0, 4320 + 120, 2760 + 420);
  Label1.SetCaption("Hoogte boven (m)");
  Label1.Move(120, 165, 2400, 255);
  Text1.SetText("1");
  Text1.Move(2640, 120, 1095, 285);
  Check1.SetCaption("Op hoogte van aanwijzer");
  Check1.Move(120, 540, 3960, 285);
  Frame1.SetCaption("Actie ");
  Frame1.Move(120, 930, 2400, 1215);
  const char* modes[3] = {"Kopiëren", "Toevoegen", "Vermenigvuldig"};
  for (int i = 0; i < 3; ++i) {
    Mode[i].SetCaption(modes[i]);
    Mode[i].Move(120, 270 + i * 300, 2160, 285);
    // Each option's Click captures its own index i by value, so Mode_Click learns which of the
    // three was picked. Capturing by reference would leave every handler reading i after the loop,
    // 3, which is past the end of Mode.
    Mode[i].Click = [this, i] { Mode_Click(i); };
  }
  Shape1.SetFillStyle(0);
  Shape1.Move(2760, 1020, 375, 315);
  Command1.SetCaption("Kleur");
  Command1.Move(3240, 1005, 975, 345);
  Command2.SetCaption("Teken");
  Command2.SetDefault(true);
  Command2.Move(2760, 2250, 1455, 405);
  Check1.Click = [this] { Check1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  // Only the Shift state of the mouse-up is passed on; the button and the coordinates are dropped.
  Text1.MouseUp = [this](int, int Shift, double, double) { Text1_MouseUp(Shift); };
}

void frmFlood::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] {
    const std::string height = GetSettingValue("FloodHeight", "1");
    SetTextSelected(height, Text1);
    // A stored height below 0 (or one that is no number) is the cursor's own height.
    const std::optional<double> h = vb::ParseLocaleNumber(height);
    if (!h || *h < 0) {
      Check1.SetTicked(true);
      // Check1_Click is called after ticking, so Text1 is disabled to match the ticked box just as
      // a user's click would leave it.
      Check1_Click();
    }
  });
  Skip([&] {
    int32_t colour = kDefaultFloodColour;
    ReadSettingNumber("FloodCol", std::to_string(kDefaultFloodColour), colour);
    Shape1.SetFillColor(colour);
  });
  Skip([&] {
    // FloodMod goes through vb::Val, is truncated to int and clamped to 0..2. A stored "5" selects
    // index 2 and "-1" selects index 0, so Mode[index] stays in range. action is set here too, so
    // it matches the ticked option.
    const int index = std::clamp(static_cast<int>(vb::Val(GetSettingValue("FloodMod", "0"))), 0, 2);
    Mode[index].SetValue(true);
    action = static_cast<int16_t>(index);
  });
}

void frmFlood::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmFlood::Mode_Click(int Index) { action = static_cast<int16_t>(Index); }

void frmFlood::Check1_Click() { Text1.SetEnabled(!Check1.Ticked()); }

void frmFlood::Command1_Click() {
  Skip([&] { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); });
}

// The three settings are saved from the controls as they stand. Colour, mode and parsed height are
// then copied into locals before Hide and Unload, so drawing no longer reads the form.
void frmFlood::Command2_Click() {
  Skip([&] { SaveSettingValue("FloodHeight", Text1.Text()); });
  Skip([&] { SaveSettingValue("FloodCol", std::to_string(Shape1.FillColor())); });
  Skip([&] { SaveSettingValue("FloodMod", std::to_string(action)); });
  // "-1" is below 0, the same rule Form_Load uses for the pointer's own height. It is what
  // FloodHeightFromText then parses.
  if (Check1.Ticked()) Text1.SetText("-1");
  const int32_t colour = Shape1.FillColor();
  const int16_t mode = action;
  float height = 0;
  const std::string problem = render::FloodHeightFromText(Text1.Text(), height);
  Hide();
  Unload();
  // The problem text is shown only once the dialog is gone. An empty string means the height
  // parsed, and the flood is drawn with its pixel-operation message.
  if (!problem.empty()) {
    MsgBoxU(problem, vbExclamation);
    return;
  }
  ShowPixelOpMessage(DrawFlood(colour, height, mode));
}

void frmFlood::Text1_MouseUp(int Shift) {
  // Only a Shift value of exactly 1 opens the conversion dialog for Text1, with gUnitSystem set to
  // 1 first. Shift combined with another key, e.g. 3, does nothing.
  if (Shift != 1) return;
  gUnitSystem = 1;
  ShowConversionFor(Text1);
}

// Shows the form's default instance modally over owner.
void ShowFloodDialog(forms::Form* owner) { forms::Default<frmFlood>().Show(forms::vbModal, owner); }
