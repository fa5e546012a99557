// The HAAT dialog.
#include "analysis/forms/frmHaat.h"

#include <QDateTime>
#include <QLocale>
#include <cmath>

#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "network/model.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace {

// Each step wrapped in Skip is handed on its own to ksv::PassOver under the tag "HAAT dialog", so
// the load and the save below are split into separate passes rather than one.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("HAAT dialog", f);
}

// The function-local static lives for the whole program and starts default-constructed. Its report
// function is then empty, so Command1_Click writes the real report through WriteHaatReport.
HaatDialogSeams& Seams() {
  static HaatDialogSeams s;
  return s;
}

// The time and date of now in the system's formats.
std::string Generated() {
  // The time comes first and the date second, both in the system's short format and joined by ",
  // ". The result is handed to WriteHaatReport with the plan.
  const QLocale loc = QLocale::system();
  const QDateTime now = QDateTime::currentDateTime();
  return (loc.toString(now.time(), QLocale::ShortFormat) + ", " + loc.toString(now.date(), QLocale::ShortFormat))
      .toStdString();
}

}  // namespace

// The current seams are moved out before the new ones go in. A test can put the old ones back by
// passing the returned value in again.
HaatDialogSeams SetHaatDialogSeams(HaatDialogSeams seams) {
  HaatDialogSeams old = std::move(Seams());
  Seams() = std::move(seams);
  return old;
}

frmHaat::frmHaat() : Form("frmHaat") {
  SetCaption("Hoogte boven gemiddeld terrein");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 4800 + 120, 4440 + 420);

  Frame2.Move(120, 60, 4560, 1215);
  Label1.SetCaption("Center");
  Label1.Move(120, 270, 1200, 255);
  Combo1.SetStyle(2);
  Combo1.Move(1440, 240, 2985, 315);
  Label3.SetCaption("Antennehoogte boven de grond (m)");
  Label3.Move(120, 750, 3120, 255);
  Text1.Move(3300, 720, 1125, 285);

  Frame1.Move(120, 1380, 4560, 2355);
  Label2.SetCaption("Azimuthstap");
  Label2.Move(120, 270, 3000, 255);
  Text2.Move(3240, 240, 1185, 285);
  Label4.SetCaption("Afstandsstap (Km)");
  Label4.Move(120, 630, 3000, 255);
  Text3.Move(3240, 600, 1185, 285);
  Label5.SetCaption("Aantal punten per radiaal");
  Label5.Move(120, 990, 3000, 255);
  Text4.Move(3240, 960, 1185, 285);
  Label6.SetCaption("Start op afstand (Km)");
  Label6.Move(120, 1350, 3000, 255);
  Text5.Move(3240, 1320, 1185, 285);
  Command3.SetCaption("USA standaard");
  Command3.Move(120, 1800, 2100, 375);
  Command4.SetCaption("Euro standaard");
  Command4.Move(2325, 1800, 2100, 375);

  Command1.SetCaption("Berekenen");
  Command1.Move(1560, 3900, 1515, 405);
  Command1.SetDefault(true);
  Command2.SetCaption("Annuleren");
  Command2.Move(3165, 3900, 1515, 405);

  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  // Every keystroke writes CheckRange's result for the box into mPlan, so mPlan follows the boxes
  // while they are typed in. The bounds are: height 0–100000, azimuth step 1–90, distance step
  // 0.1–100, points 1–500 (turned into an integer by vb::CInt), start distance 0.1–500.
  Text1.Change = [this] { mPlan.antennaH = static_cast<float>(CheckRange(0, 100000, Text1)); };
  Text2.Change = [this] { mPlan.azimuthStep = static_cast<float>(CheckRange(1, 90, Text2)); };
  Text3.Change = [this] { mPlan.distanceStep = static_cast<float>(CheckRange(0.1, 100, Text3)); };
  Text4.Change = [this] { mPlan.points = vb::CInt(CheckRange(1, 500, Text4)); };
  Text5.Change = [this] { mPlan.startDistance = static_cast<float>(CheckRange(0.1, 500, Text5)); };
  // The kind given to gUnitSystem is 1 for the height, 2 for the azimuth step and 0 for the two
  // distances; Text4, a count, has no conversion.
  Text1.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text1, Shift, 1); };
  Text2.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text2, Shift, 2); };
  Text3.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text3, Shift, 0); };
  Text5.MouseUp = [this](int, int Shift, double, double) { Text_MouseUp(Text5, Shift, 0); };
}

void frmHaat::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { Label2.SetCaption(Label2.Caption() + " (" + gDegText + ")"); });
  Skip([&] {
    // The units come first and "Cursor" is added last, so list index i is unit i + 1 and the
    // cursor's index is UBound. A gCurUnit outside the units becomes UBound + 1, the cursor entry:
    // with 3 units and gCurUnit 0 it becomes 4, list index 3.
    for (int16_t u = 1; u <= gUnits.UBound(); ++u) Combo1.AddItem(str::Trim(gUnits(u).name));
    Combo1.AddItem("Cursor");
    if (!gUnits.InRange(gCurUnit)) gCurUnit = static_cast<int16_t>(gUnits.UBound() + 1);
    Combo1.SetListIndex(gCurUnit - 1);
  });
  Skip([&] {
    // The antenna height comes from gStyle.sensorH. The plan boxes come from the saved settings,
    // with the default preset texts where nothing is saved.
    const analysis::HaatPresetTexts d = analysis::HaatDefaultTexts();
    Text1.SetText(vb::CStrSingle(gStyle.sensorH));
    Text2.SetText(GetSettingValue("HaatAzt", d.azimuthStep));
    Text3.SetText(GetSettingValue("HaatDis", d.distanceStep));
    Text4.SetText(GetSettingValue("HaatNbr", d.points));
    Text5.SetText(GetSettingValue("HaatMin", d.startDistance));
  });
  tselect();
}

void frmHaat::tselect() {
  // Only the four plan boxes are selected; Text1 is left as it is.
  for (forms::TextBox* b : {&Text2, &Text3, &Text4, &Text5}) SetTextSelected(b->Text(), *b);
}

void frmHaat::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmHaat::Text_MouseUp(forms::TextBox& box, int Shift, int16_t kind) {
  // Only Shift alone (value 1) opens the conversion; any other combination does nothing.
  if (Shift != 1) return;
  gUnitSystem = kind;
  ShowConversionFor(box);
}

void frmHaat::ApplyPreset(const analysis::HaatPresetTexts& t) {
  Text2.SetText(t.azimuthStep);
  Text3.SetText(t.distanceStep);
  Text4.SetText(t.points);
  Text5.SetText(t.startDistance);
  tselect();
}

void frmHaat::Command3_Click() { ApplyPreset(analysis::HaatUsaPreset()); }

void frmHaat::Command4_Click() {
  analysis::HaatPresetTexts t = analysis::HaatEuroPreset();
  // The Euro preset's start distance is replaced by its distance step before the boxes are filled.
  t.startDistance = t.distanceStep;
  ApplyPreset(t);
}

void frmHaat::Command1_Click() {
  // The list index plus 1 is the unit number, so the entry after the last unit (the cursor) falls
  // outside gUnits and takes the cursor branch.
  gCurUnit = static_cast<int16_t>(Combo1.ListIndex() + 1);
  analysis::HaatCentre c;
  if (gUnits.InRange(gCurUnit)) {
    c = {gUnits(gCurUnit).lat, gUnits(gCurUnit).lon, gUnits(gCurUnit).elev};
  } else {
    c = {gCursorLat, gCursorLon, CursorElevation()};
  }
  Skip([&] {
    // The settings are saved from mPlan, the values held by the Change handlers, not from the box
    // texts.
    SaveSettingValue("HaatAzt", vb::CStrSingle(mPlan.azimuthStep));
    SaveSettingValue("HaatDis", vb::CStrSingle(mPlan.distanceStep));
    SaveSettingValue("HaatMin", vb::CStrSingle(mPlan.startDistance));
    SaveSettingValue("HaatNbr", std::to_string(mPlan.points));
  });
  // The plan is copied before Unload. The report or its refusal is made only after the dialog has
  // closed.
  const analysis::HaatPlan plan = mPlan;
  Unload();
  // The cursor without ground height: said, and no report computed.
  const std::string message =
      !c.ground    ? analysis::HaatRefusalText(NoCursorElevationText())
      : Seams().report ? Seams().report(c, plan)
                       : analysis::WriteHaatReport(c, plan, Generated());
  // An empty message (the report was written) shows nothing. A refusal or the report writer's text
  // is shown as a warning.
  if (!message.empty()) MsgBoxU(message, vbExclamation);
}

void frmHaat::Command2_Click() { Unload(); }

void ShowHaatDialog(forms::Form* owner) { forms::Default<frmHaat>().Show(forms::vbModal, owner); }
