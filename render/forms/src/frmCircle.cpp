// The range-ring dialog "Teken stapringen".
#include "render/forms/frmCircle.h"

#include <optional>
#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "network/model.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/overlaydraw.h"
#include "render/rangerings.h"

namespace {

// Runs f through ksv::PassOver under the name "ring dialog". Every settings read and write and the
// colour dialog below go through it.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("ring dialog", f);
}

// The vertical distance between option rows: row i of a frame sits at 270 + 300·(i − 1). The
// fourth step option "Andere" therefore sits at 1170, the row Text1 is placed beside.
constexpr double kRowStep = 300;
// Option2 index whose choice shows Text1, Text2 and Label1. Command1_Click then reads both the
// step and the maximum from those boxes.
constexpr int kOtherStep = 4;          // the step option "Andere"
// Option3 indices of the two centres. With the station centre the unit list is shown and the
// sample takes the unit's colour.
constexpr int kStationCentre = 0;      // "Locatie station"
constexpr int kCursorCentre = 1;       // "Aanwijzer positie"

// Trims the text, parses it as a locale number and narrows it to single. Empty or unreadable text,
// or a value that does not fit a single, gives 0, which RangeRingStepProblem then refuses as a
// step.
float NumberOf(const std::string& text) {
  const std::optional<double> v = vb::ParseLocaleNumber(str::Trim(text));
  return v ? vb::ToSingle(*v).value_or(0) : 0;
}

}  // namespace

// Lays out the unit options Option1[1..5], the step options Option2[1..4], the centre options
// Option3[0..1], the unit list and the check boxes. Only Option2, Option3, List1, Check1 and the
// buttons get click handlers; the unit option is read only when "Teken" is pressed.
frmCircle::frmCircle() : Form("frmCircle") {
  SetCaption("Teken stapringen");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 6480 + 120, 4200 + 420);

  Frame1.SetCaption("Eenheid");
  Frame1.Move(120, 60, 1800, 1920);
  const char* units[5] = {"Meter", "Kilometer", "Zeemijl", "Voet", "Mijl"};
  for (int i = 1; i <= 5; ++i) {
    Option1[i].SetCaption(units[i - 1]);
    Option1[i].Move(120, 270 + kRowStep * (i - 1), 1560, 285);
  }
  Frame2.SetCaption("Stap");
  Frame2.Move(120, 2040, 1800, 2160);
  const char* steps[4] = {"1", "10", "100", "Andere"};
  for (int i = 1; i <= 4; ++i) {
    Option2[i].SetCaption(steps[i - 1]);
    Option2[i].Move(120, 270 + kRowStep * (i - 1), 900, 285);
    Option2[i].Click = [this, i] { Option2_Click(i); };
  }
  // Text1 holds the "Andere" step on that option's row; Text2, under Label1, holds the maximum.
  Text1.Move(1080, 270 + kRowStep * 3, 600, 285);
  Label1.SetCaption("Maximum stap");
  Label1.Move(120, 1500, 1560, 255);
  Text2.Move(1080, 1770, 600, 285);

  Frame3.SetCaption("Centrum");
  Frame3.Move(2040, 60, 2400, 4140);
  const char* centres[2] = {"Locatie station", "Aanwijzer positie"};
  for (int i = 0; i < 2; ++i) {
    Option3[i].SetCaption(centres[i]);
    Option3[i].Move(120, 270 + kRowStep * i, 2160, 285);
    Option3[i].Click = [this, i] { Option3_Click(i); };
  }
  List1.SetMultiSelect(2);
  List1.Move(120, 900, 2160, 3000);
  List1.Click = [this] { List1_Click(); };

  Check1.SetCaption("Toon etiketten");
  Check1.Move(4560, 120, 1900, 285);
  Check1.Click = [this] { Check1_Click(); };
  Check2.SetCaption("Transparant");
  Check2.Move(4800, 420, 1660, 285);
  Check3.SetCaption(" Ringen");
  Check3.Move(4560, 780, 1900, 285);
  Check4.SetCaption(" Radialen");
  Check4.Move(4560, 1080, 1900, 285);
  Shape1.SetFillStyle(0);
  Shape1.Move(4560, 1560, 780, 375);
  Command3.SetCaption("Kleur");
  Command3.Move(5400, 1560, 1000, 375);
  Command3.Click = [this] { Command3_Click(); };
  Command1.SetCaption("Teken");
  Command1.SetDefault(true);
  Command1.Move(4560, 3120, 1840, 375);
  Command1.Click = [this] { Command1_Click(); };
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(4560, 3600, 1840, 375);
  Command2.Click = [this] { Command2_Click(); };
}

void frmCircle::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // Defaults used when a setting cannot be read: Kilometer, step 10, labels on, not transparent,
  // circles on, no radials.
  int16_t unit = 2, step = 2, label = 1, trans = 0, show = 1, radial = 0;
  Skip([&] {
    ReadSettingNumber("CircleUnit", "2", unit);
    ReadSettingNumber("CircleStep", "2", step);
    ReadSettingNumber("CircleLabel", "1", label);
    ReadSettingNumber("CircleTrans", "0", trans);
    ReadSettingNumber("CircleShow", "1", show);
    ReadSettingNumber("CircleRadial", "0", radial);
  });
  Check1.SetTicked(label != 0);
  Check2.SetTicked(trans != 0);
  Check3.SetTicked(show != 0);
  Check4.SetTicked(radial != 0);
  // Run so that Check2 is shown only when labels are ticked.
  Check1_Click();
  // A stored unit outside 1..5 leaves no unit option set; Command1_Click then falls back to 2.
  if (Option1.Exists(unit)) Option1[unit].SetValue(true);
  if (!Option2.Exists(step)) step = 2;
  Option2[step].SetValue(true);
  // Called directly so that the "Andere" fields' visibility follows the restored step.
  Option2_Click(step);
  Skip([&] {
    Text1.SetText(GetSettingValue("CircleOther", "1"));
    Text2.SetText(GetSettingValue("CircleMax", "10"));
  });

  // List row u − 1 is unit u, and its selection mirrors the unit's kUnitFlagSelected bit.
  List1.Clear();
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) List1.AddItem(str::Trim(gUnits(u).name));
  for (int16_t u = 1; u <= gUnits.UBound(); ++u)
    if (gUnitFlags.InRange(u) && (gUnitFlags(u) & kUnitFlagSelected) != 0) List1.SetSelected(u - 1, true);
  // A valid current unit, or −1 for several, opens on the station centre. Anything else opens on
  // the cursor centre and resets gCurUnit to 0. The list's current row is set only for a single
  // unit above 0.
  if (gUnits.InRange(gCurUnit) || gCurUnit == -1) {
    Option3[kStationCentre].SetValue(true);
    if (gCurUnit > 0) List1.SetListIndex(gCurUnit - 1);
  } else {
    Option3[kCursorCentre].SetValue(true);
    gCurUnit = 0;
  }
  // Brings the list's visibility and the colour sample in line with the centre just chosen.
  Option3_Click(Option3[kCursorCentre].Value() ? kCursorCentre : kStationCentre);
}

// With the cursor centre the sample shows the stored overlay colour. Otherwise it shows the
// backColor of the list's current unit. When no row is current, ListIndex + 1 is not a unit and
// the sample keeps its colour.
void frmCircle::UpdateColor() {
  if (Option3[kCursorCentre].Value()) {
    Shape1.SetFillColor(OverlayColourSetting());
    return;
  }
  const int u = List1.ListIndex() + 1;
  if (gUnits.InRange(u)) Shape1.SetFillColor(gUnits(u).backColor);
}

void frmCircle::Option2_Click(int Index) {
  const bool other = Index == kOtherStep;
  Text1.SetVisible(other);
  Text2.SetVisible(other);
  Label1.SetVisible(other);
}

void frmCircle::Option3_Click(int Index) {
  List1.SetVisible(Index == kStationCentre);
  UpdateColor();
}

void frmCircle::Check1_Click() { Check2.SetVisible(Check1.Ticked()); }

// With the station centre the chosen colour is written into the unit's backColor at once, before
// "Teken", and the sample is refreshed from it.
void frmCircle::Command3_Click() {
  Skip([&] {
    const int32_t colour = ShowColorDialog(Window(), Shape1.FillColor());
    const int u = List1.ListIndex() + 1;
    if (Option3[kStationCentre].Value() && gUnits.InRange(u)) {
      gUnits(u).backColor = colour;
      UpdateColor();
    } else {
      // Around the cursor the chosen colour stays in the sample until "Teken"
      // stores it; showing the stored colour again would lose the choice.
      Shape1.SetFillColor(colour);
    }
  });
}

// Fixed steps 1, 10 and 100 keep the maximum at 0. Only "Andere" takes both the step and the
// maximum from the text boxes; for example, option 3 gives step 100 and maximum 0.
void frmCircle::Command1_Click() {
  int stepOption = 2;
  for (int i = 1; i <= 4; ++i)
    if (Option2[i].Value()) stepOption = i;
  float step = 1, maximum = 0;
  if (stepOption == kOtherStep) {
    step = NumberOf(Text1.Text());
    maximum = NumberOf(Text2.Text());
  } else {
    step = stepOption == 1 ? 1.0f : stepOption == 2 ? 10.0f : 100.0f;
  }
  // A step of 0 never reaches a ring: said here, and the dialog stays open.
  const std::string problem = render::RangeRingStepProblem(step);
  if (!problem.empty()) {
    MsgBoxU(problem, vbExclamation);
    return;
  }

  // Copies the list selection back into gUnitFlags. The loop stops at whichever is shorter, gUnits
  // or the list.
  int16_t last = 0, count = 0;
  for (int16_t u = 1; u <= gUnits.UBound() && u <= List1.ListCount(); ++u) {
    const bool selected = List1.Selected(u - 1);
    if (gUnitFlags.InRange(u))
      gUnitFlags(u) = static_cast<int16_t>(selected ? (gUnitFlags(u) | kUnitFlagSelected)
                                                    : (gUnitFlags(u) & ~kUnitFlagSelected));
    if (selected) {
      last = u;
      ++count;
    }
  }
  // One selected unit becomes current and several give −1. With none selected gCurUnit stays as it
  // was.
  if (count == 1) gCurUnit = last;
  if (count > 1) gCurUnit = -1;

  int16_t unit = 2;
  for (int i = 1; i <= 5; ++i)
    if (Option1[i].Value()) unit = static_cast<int16_t>(i);
  const int32_t colour = Shape1.FillColor();
  Skip([&] {
    SaveSettingValue("CircleUnit", std::to_string(unit));
    SaveSettingValue("CircleStep", std::to_string(stepOption));
    // CircleOther is saved only for "Andere". CircleMax is saved from Text2 even when it is
    // hidden.
    if (stepOption == kOtherStep) SaveSettingValue("CircleOther", vb::CStrSingle(step));
    SaveSettingValue("CircleMax", vb::CStrSingle(NumberOf(Text2.Text())));
    SaveSettingValue("CircleLabel", Check1.Ticked() ? "1" : "0");
    SaveSettingValue("CircleTrans", Check2.Ticked() ? "1" : "0");
    SaveSettingValue("CircleShow", Check3.Ticked() ? "1" : "0");
    SaveSettingValue("CircleRadial", Check4.Ticked() ? "1" : "0");
    // ContourCol is the colour shared with the grid and contour dialogs. With the station centre
    // it is the unit colour shown in the sample.
    SaveSettingValue("ContourCol", std::to_string(colour));
  });
  // The cursor centre overrides whatever the selection set, since 0 is what Form_Load reads as the
  // cursor.
  if (Option3[kCursorCentre].Value()) gCurUnit = 0;
  const int16_t options = static_cast<int16_t>((Check1.Ticked() ? kRingLabels : 0) |
                                               (Check2.Ticked() ? kRingTransparent : 0) |
                                               (Check4.Ticked() ? kRingRadials : 0) |
                                               (Check3.Ticked() ? kRingCircles : 0));
  // All inputs are already in locals, so the dialog is unloaded before the rings are drawn.
  Unload();
  DrawRangeRings(unit, step, options, colour, maximum);
}

// Shows the default instance modally over owner.
void ShowRangeRingDialog(forms::Form* owner) { forms::Default<frmCircle>().Show(forms::vbModal, owner); }
