// The grid dialog "Teken raster".
#include "render/forms/frmDrawGrid.h"

#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "render/forms/overlaydraw.h"
#include "render/griddialog.h"
#include "render/utmgrid.h"

namespace {

// Runs f through ksv::PassOver under the name "grid dialog".
template <class F>
void Skip(F&& f) {
  ksv::PassOver("grid dialog", f);
}

// Option row i lies at 300 + 330·i. Text1 takes row 4 (1620), under "Andere (m)" on row 3.
constexpr double kRow = 300;
constexpr double kRowStep = 330;

}  // namespace

// Frame2 (graticule spacing) and Frame3 (UTM spacing) share one place, and Option1_Click shows at
// most one of them. Option3 is indexed 8..11, and Command1_Click stores that index itself as the
// grid choice.
frmDrawGrid::frmDrawGrid() : Form("frmDrawGrid") {
  SetCaption("Teken raster");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 5280 + 120, 3360 + 420);

  Frame1.SetCaption("stijl");
  Frame1.Move(120, 60, 2640, 1380);
  const char* styles[3] = {"Geogr. Breedte-lengte", "QRA", "UTM"};
  for (int i = 0; i < 3; ++i) {
    Option1[i].SetCaption(styles[i]);
    Option1[i].Move(120, kRow + kRowStep * i, 2400, 285);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Frame2.SetCaption("Spatiëring");
  Frame2.Move(2880, 60, 2280, 2400);
  // The two "-" captions are filled in by Form_Load from the translated "1 graad".
  const char* spacings[6] = {"10 graden", "1 graad", "15 minuten", "1 minute", "-", "-"};
  for (int i = 0; i < 6; ++i) {
    Option2[i].SetCaption(spacings[i]);
    Option2[i].Move(120, kRow + kRowStep * i, 2040, 285);
  }
  Option2[0].SetValue(true);
  Frame3.SetCaption("Spatiëring");
  Frame3.Move(2880, 60, 2280, 2400);
  const char* utm[4] = {"100 m", "1 km", "10 km", "Andere (m)"};
  for (int i = 8; i <= 11; ++i) {
    Option3[i].SetCaption(utm[i - 8]);
    Option3[i].Move(120, kRow + kRowStep * (i - 8), 2040, 285);
    Option3[i].Click = [this, i] { Option3_Click(i); };
  }
  Option3[10].SetValue(true);
  Text1.Move(360, kRow + kRowStep * 4, 1200, 315);
  Text1.SetVisible(false);

  Check1.SetCaption("Toon labels");
  Check1.Move(120, 1560, 2640, 285);
  Check1.Click = [this] { Check1_Click(); };
  Check2.SetCaption("Transparant");
  Check2.Move(120, 1890, 2640, 285);
  Shape1.SetFillStyle(0);
  Shape1.Move(120, 2280, 900, 375);
  Command3.SetCaption("Kleur");
  Command3.Move(1140, 2280, 1380, 375);
  Command3.Click = [this] { Command3_Click(); };
  Command1.SetCaption("Teken");
  Command1.SetDefault(true);
  Command1.Move(2880, 2820, 1100, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(4080, 2820, 1100, 375);
  Command2.Click = [this] { Command2_Click(); };
}

// GRDindex is split by GridDialogChoiceOf into a style, a UTM option and a graticule option. The
// label, transparency and "Andere" settings are the ones the ring dialog also uses.
void frmDrawGrid::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { Shape1.SetFillColor(OverlayColourSetting()); });
  int16_t index = 1;
  Skip([&] { ReadSettingNumber("GRDindex", "1", index); });
  int16_t labels = 1, transparent = 0;
  Skip([&] { ReadSettingNumber("CircleLabel", "1", labels); });
  Skip([&] { ReadSettingNumber("CircleTrans", "0", transparent); });
  Check1.SetValue(labels != 0 ? forms::vbChecked : forms::vbUnchecked);
  Check2.SetValue(transparent != 0 ? forms::vbChecked : forms::vbUnchecked);
  const render::GridDialogChoice choice = render::GridDialogChoiceOf(index);
  Option1[choice.style].SetValue(true);
  if (choice.style == 2) Option3[choice.utm].SetValue(true);
  if (choice.style == 0) Option2[choice.graticule].SetValue(true);
  Option1_Click(choice.style);
  // Run for the stored UTM option even when the style is not UTM, so that Text1's visibility
  // matches it.
  Option3_Click(choice.utm);
  Skip([&] { Text1.SetText(GetSettingValue("CircleOther", "1")); });
  Skip([&] {
    // Runs after TranslateForm, so the captions use the translated text. For example, "1 graad"
    // gives "0.1 graad" and "0.01 graad".
    const std::string degree = GetCaptionU(&Option2[1]);
    SetCaptionU(&Option2[4], "0." + degree);
    SetCaptionU(&Option2[5], "0.0" + degree);
  });
}

// Style 0 shows the graticule spacing and style 2 the UTM spacing; the locator style shows
// neither. UTM hides the label check, and transparency shows only when labels are ticked.
void frmDrawGrid::Option1_Click(int Index) {
  Frame2.SetVisible(Index == 0);
  Frame3.SetVisible(Index == 2);
  Check1.SetVisible(Index != 2);
  Check2.SetVisible(Check1.Value() == forms::vbChecked && Index != 2);
}

void frmDrawGrid::Option3_Click(int Index) {
  Text1.SetVisible(Index == render::kGridChoiceUtmOther);
}

void frmDrawGrid::Check1_Click() {
  Check2.SetVisible(Check1.Value() == forms::vbChecked && !Option1[2].Value());
}

void frmDrawGrid::Command3_Click() {
  Skip([&] { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); });
}

// A graticule choice is the Option2 index 0..5, and the locator has its own code. A UTM choice is
// the ticked Option3 index, falling back to the "Andere" code.
void frmDrawGrid::Command1_Click() {
  int16_t choice = 0;
  float other = 0;
  if (Option1[0].Value()) {
    for (int i = 0; i < 6; ++i)
      if (Option2[i].Value()) {
        choice = static_cast<int16_t>(i);
        break;
      }
  } else if (Option1[1].Value()) {
    choice = render::kGridChoiceLocator;
  } else {
    choice = render::kGridChoiceUtmOther;
    for (int i = render::kGridChoiceUtmFirst; i <= render::kGridChoiceUtmOther; ++i)
      if (Option3[i].Value()) {
        choice = static_cast<int16_t>(i);
        break;
      }
    if (choice == render::kGridChoiceUtmOther) {
      // A spacing that is no number is said, and the dialog stays open.
      const std::optional<float> typed = render::UtmOtherSpacingFromText(Text1.Text());
      if (!typed) {
        MsgBoxU(Translate("De spatiëring moet een getal in meter zijn"), vbExclamation);
        return;
      }
      other = *typed;
    }
  }
  const int32_t colour = Shape1.FillColor();
  Skip([&] { SaveSettingValue("ContourCol", std::to_string(colour)); });
  if (choice == render::kGridChoiceUtmOther) Skip([&] { SaveSettingValue("CircleOther", vb::CStrSingle(other)); });
  Skip([&] { SaveSettingValue("GRDindex", std::to_string(choice)); });
  // The flags take the check values even when the boxes are hidden for UTM. Only the saved
  // settings skip hidden boxes.
  const int16_t flags = static_cast<int16_t>((Check1.Value() == forms::vbChecked ? kGridLabels : 0) |
                                             (Check2.Value() == forms::vbChecked ? kGridTransparent : 0));
  if (Check1.Visible()) Skip([&] { SaveSettingValue("CircleLabel", Check1.Value() == forms::vbChecked ? "1" : "0"); });
  if (Check2.Visible()) Skip([&] { SaveSettingValue("CircleTrans", Check2.Value() == forms::vbChecked ? "1" : "0"); });
  // The inputs are in locals, so the dialog is unloaded before the grid is drawn.
  Unload();
  DrawGridOnPicture(choice, colour, flags, other);
}

// Shows the default instance modally over owner.
void ShowGridDialog(forms::Form* owner) { forms::Default<frmDrawGrid>().Show(forms::vbModal, owner); }
