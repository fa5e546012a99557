/*
 * The coordinate options dialog. Four option buttons choose the grid system and five check boxes
 * choose the cursor read-out items; both are loaded from gGridSystem and from the bits of
 * gCursorLabel. Clicking an option stores its caption in gChosenSystem and writes it onto the
 * second check box, so that box names the chosen grid. "Toepassen" applies both choices and saves
 * them as settings, and "Annuleren" unloads the dialog without changing anything.
 */
#include "mainwin/forms/frmCoor.h"

#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/settings.h"
#include "core/text.h"
#include "mainwin/forms/frmMain.h"

frmCoor::frmCoor() : Form("frmCoor") {
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetCaption(Translate("Coördinaat opties"));
  Move(0, 0, 6885 + 120, 2520 + 420);
  Frame1.Move(120, 60, 3000, 1950);
  Frame2.Move(3240, 60, 3500, 2300);
  const char* systems[4] = {"QRA", "UTM", "MGRS", "GEOSYS.DAT"};
  for (int i = 0; i < 4; ++i) {
    Option1[i].Move(240, 360 * (i + 1), 2600, 300);
    Option1[i].SetCaption(systems[i]);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  const char* items[5] = {"LAT-LON", "", "X Y", "Hoogte", "Stoffering"};
  for (int i = 0; i < 5; ++i) {
    Check1[i].Move(240, 360 * (i + 1), 3100, 300);
    Check1[i].SetCaption(Translate(items[i]));
  }
  Command1.Move(240, 2100, 1300, 375);
  Command1.SetCaption(Translate("Toepassen"));
  Command1.SetDefault(true);
  Command1.Click = [this] { Command1_Click(); };
  Command2.Move(1680, 2100, 1300, 375);
  Command2.SetCaption(Translate("Annuleren"));
  Command2.SetCancel(true);
  Command2.Click = [this] { Command2_Click(); };
}

void frmCoor::Form_Load() {
  TranslateForm(*this);
  if (gMainForm) SetCaptionU(&Frame2, gMainForm->mnuViewStatusBar.Caption());
  // Any grid system other than QRA, UTM or MGRS selects option 3, GEOSYS.DAT.
  int option = 3;
  if (gGridSystem == "QRA")
    option = 0;
  else if (gGridSystem == "UTM")
    option = 1;
  else if (gGridSystem == "MGRS")
    option = 2;
  Option1[option].SetValue(true);
  // The direct call sets gChosenSystem and the caption of Check1[1] even when SetValue raises no
  // click.
  Option1_Click(option);  // also when it was chosen already
  // Check box i shows bit i of gCursorLabel, so bits 0 to 4 map to the five boxes.
  for (int i = 0; i < 5; ++i) Check1[i].SetValue((gCursorLabel & (1 << i)) != 0 ? 1 : 0);
}

void frmCoor::Option1_Click(int Index) {
  gChosenSystem = GetCaptionU(&Option1[Index]);
  SetCaptionU(&Check1[1], gChosenSystem);
}

void frmCoor::Command1_Click() {
  // An empty caption leaves the grid system unchanged, but the "Coor" setting is written in either
  // case.
  if (!gChosenSystem.empty()) SetGridSystem(gChosenSystem);
  SaveSettingValue("Coor", gChosenSystem);
  // Bit 5 (32) is always set. For example, with LAT-LON and Hoogte checked the result is 32 | 1 |
  // 8 = 41.
  int16_t bits = 32;
  for (int i = 0; i < 5; ++i)
    if (Check1[i].Value() == 1) bits = static_cast<int16_t>(bits | (1 << i));
  gCursorLabel = bits;
  SaveSettingValue("CursLabel", std::to_string(gCursorLabel));
  Unload();
}
