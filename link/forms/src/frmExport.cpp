// The export target dialog.
#include "linkforms/frmExport.h"

#include <optional>
#include <string>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "forms/constants.h"
#include "link/exporttarget.h"
#include "platform/passover.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

// Handler steps go through ksv::PassOver under this dialog's name, with one call per step, so each
// step is attempted on its own.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("export target dialog", f);
}

// The point count of the current profile.
int ProfilePointCount() { return static_cast<int>(gProfile[1]) + 1; }

}  // namespace

// Positions are in twips. The three destination options report their own index to Option1_Click.
// The first of the two resolution options starts checked, and the record-count box stays disabled
// until the second one is chosen.
frmExport::frmExport() : Form("frmExport") {
  SetCaption("Exporteer pad profiel");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 4800 + 120, 2280 + 420);

  Frame1.SetCaption("Bestemming");
  Frame1.Move(120, 120, 2040, 1575);
  const char* const destinations[3] = {"KSpath", "Notepad", "Google Earth"};
  for (int i = 0; i < 3; ++i) {
    Option1[i].SetCaption(destinations[i]);
    // Each option sits 390 twips below the one before it: option 2 gets top 300 + 2 * 390 = 1080.
    Option1[i].Move(120, 300 + i * 390, 1800, 300);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }

  Frame2.SetCaption("Resolutie");
  Frame2.Move(2280, 120, 2520, 1575);
  const char* const resolutions[2] = {"Origineel", "Gebruikersinstelling"};
  for (int i = 0; i < 2; ++i) {
    Option2[i].SetCaption(resolutions[i]);
    Option2[i].Move(120, 300 + i * 390, 2280, 300);
  }
  // The default is the original resolution, which fits Text1 starting out disabled.
  Option2[0].SetValue(true);
  for (int i = 0; i < 2; ++i) Option2[i].Click = [this, i] { Option2_Click(i); };
  Label1.SetCaption("Aantal records");
  Label1.Move(120, 1125, 1320, 255);
  Text1.Move(1500, 1080, 900, 285);
  Text1.SetEnabled(false);

  Command1.SetCaption("OK");
  Command1.Move(3600, 1800, 1200, 375);
  Command1.SetDefault(true);
  Command1.Click = [this] { Command1_Click(); };
}

void frmExport::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] {
    // A stored value that names no option leaves every option clear.
    const std::optional<double> v = vb::ParseLocaleNumber(GetSettingValue("pflExport", "0"));
    const std::optional<int16_t> index = v ? vb::ToInt16(*v) : std::nullopt;
    if (index && *index >= 0 && *index < 3) Option1[*index].SetValue(true);
  });
  Skip([&] { Option2[0].SetCaption(Option2[0].Caption() + " (" + std::to_string(ProfilePointCount()) + ")"); });
  // A nonzero limit is shown as it stands; otherwise the box shows the full point count, e.g. 251
  // when gProfile[1] is 250.
  Skip([&] { SetTextSelected(gProfileLimit != 0 ? gProfileLimit : ProfilePointCount(), Text1); });
  // Only a positive limit switches to the user setting; a negative one is shown in the box but
  // leaves the original resolution checked.
  if (gProfileLimit > 0) Skip([&] { Option2[1].SetValue(true); });
}

void frmExport::Option1_Click(int Index) {
  // Stored one above the option index so that 0 means no destination was clicked: Google Earth
  // (index 2) gives 3.
  destination_ = static_cast<int16_t>(Index + 1);
  // The zero-based index is saved, which is the form Form_Load reads back.
  Skip([&] { SaveSettingValue("pflExport", std::to_string(Index)); });
}

void frmExport::Option2_Click(int /*Index*/) { Text1.SetEnabled(Option2[1].Value()); }

void frmExport::Command1_Click() {
  // A limit of 0 stands for the original resolution.
  gProfileLimit = Option2[1].Value() ? ProfileLimitFromText(Text1.Text()) : 0;
  // The caller reads the chosen destination from gBusy; it is 0 when no option was clicked since
  // the dialog was built.
  gBusy = destination_;
  Unload();
}

void frmExport::Form_KeyDown(int& KeyCode, int /*Shift*/) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void ShowExportDialog(forms::Form* owner) { forms::Default<frmExport>().Show(forms::vbModal, owner); }
