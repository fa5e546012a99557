/*
 * Builds and runs the APRS options window. The constructor lays out the controls and wires each
 * control event to a member handler. Form_Load fills the controls from the global APRS settings,
 * and update refills both lists from the unit table and the heard-station table. Apply (Command1)
 * writes the controls back into the globals, stores a new host/port pair and reconnects. The arrow
 * button copies a heard station into the selected unit. The host list and the first-unit choice
 * live in a function-local static that outlives each opening of the window, until
 * ForgetAprsWindowMemory resets it.
 */
#include "live/forms/frmAPRS.h"

#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/optionbits.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "live/aprs.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/appdirs.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "terrain/grid.h"

namespace {

// Layout, twips: the client area's width and the row of the two buttons at
// its foot, with a margin below them.
constexpr double kWidth = 7600;
constexpr double kButtonsTop = 7860;
// The client height is the button row's top plus the 375 button height plus a 120 margin: 7860 +
// 375 + 120 = 8355.
constexpr double kClientHeight = kButtonsTop + 375 + 120;
// The frames are placed at left 120 and are 7600 - 240 = 7360 wide, which leaves a 120 margin on
// each side.
constexpr double kInner = kWidth - 240;

// The default height of 285 suits single-line controls; taller controls pass their own height.
void Place(forms::Control& c, double left, double top, double width, double height = 285) {
  c.Move(left, top, width, height);
}

// Each statement of a handler whose failure is passed over.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("APRS options", std::forward<F>(f));
}

// When no drawUnits seam is installed the call is skipped, so the window also works without the
// drawing side.
void DrawAllUnits() {
  if (const auto& draw = live::CurrentLiveSeams().drawUnits) draw(0, 1);
}

}  // namespace

frmAPRS::frmAPRS() : Form("frmAPRS") {
  SetCaption("APRS opties");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  SetClientSize(kWidth, kClientHeight);

  Frame1.SetCaption("");
  Place(Frame1, 120, 60, kInner, 1500);
  Check1.SetCaption("APRS activeren");
  Place(Check1, 120, 240, 2200);
  Check3.SetCaption("Alles opslaan");
  Place(Check3, 2440, 240, 1900);
  Check4.SetCaption("o-o-o");
  Place(Check4, 4460, 240, 1200);
  Label1.SetCaption("APRS Server of AGW Host");
  Place(Label1, 120, 660, 2600);
  Combo1.SetStyle(0);
  Place(Combo1, 120, 960, 3600, 315);
  Label2.SetCaption("Poort");
  Place(Label2, 3840, 660, 1000);
  Place(Text2, 3840, 960, 1000, 315);
  Command6.SetCaption("Lezen");
  // Right-aligned in the frame: the button starts at kInner - 1320, is 1200 wide and leaves a 120
  // gap at the right.
  Place(Command6, kInner - 1320, 930, 1200, 375);

  Frame2.SetCaption("");
  Place(Frame2, 120, 1620, kInner, 6120);
  Command3.SetCaption("APRS stations gehoord");
  Place(Command3, 120, 240, 2400, 375);
  Command4.SetCaption("Wissen");
  Place(Command4, 120, 660, 2400, 375);
  Place(List1, 120, 1080, 2400, 3240);
  Command2.SetCaption("->");
  Place(Command2, 2640, 2400, 600, 375);
  Label3.SetCaption("Kestavo Stationslijst");
  Place(Label3, 3360, 240, kInner - 3480);
  Label4.SetCaption("(Controleer eerst station in te gebruiken volgorde)");
  Label4.SetWordWrap(true);
  Place(Label4, 3360, 540, kInner - 3480, 500);
  List2.SetStyle(1);
  Place(List2, 3360, 1080, kInner - 3480, 3240);
  Label5.SetCaption("-");
  Label5.SetWordWrap(true);
  Place(Label5, 120, 4400, kInner - 240, 900);
  Command8.SetCaption("Filter stations volgens kaart in geheugen");
  Place(Command8, 120, 5400, 3800, 375);
  // The width 7360 - 4040 - 720 = 2600 ends the filter box at 6640, which leaves 120 before
  // Command7 at kInner - 600 = 6760.
  Place(Text1, 4040, 5430, kInner - 4040 - 720, 315);
  Command7.SetCaption("R");
  Place(Command7, kInner - 600, 5400, 480, 375);

  Command1.SetCaption("Toepassen");
  Command1.SetDefault(true);
  Command5.SetCaption("Annuleren");
  Command5.SetCancel(true);
  // Both buttons are right-aligned, Apply at 4600 and Cancel at 6040, each 1300 wide.
  Command1.Move(kWidth - 3000, kButtonsTop, 1300, 375);
  Command5.Move(kWidth - 1560, kButtonsTop, 1300, 375);

  // These three start disabled; Form_Load calls Check1_Click, which sets them to match the APRS
  // switch.
  List1.SetEnabled(false);
  Command2.SetEnabled(false);
  Command3.SetEnabled(false);

  Check1.Click = [this] { Check1_Click(); };
  Combo1.Click = [this] { Combo1_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  List1.Click = [this] { List1_Click(); };
  List2.ItemCheck = [this](int item) { List2_ItemCheck(item); };
}

void frmAPRS::LoadAprsHostList() {
  Combo1.Clear();
  // The text is set after the list is rebuilt, so the current host shows even when it is not one
  // of the listed hosts.
  for (const std::string& host : live::LoadAprsHostList(AprsWindowKept().hosts)) Combo1.AddItem(host);
  Combo1.SetText(gAprsHost);
}

void frmAPRS::Form_Load() {
  // Each load step runs on its own, so a failure in one step does not stop the steps after it.
  Skip([&] { TranslateForm(*this); });
  Skip([&] { LoadAprsHostList(); });
  Skip([&] { Combo1.SetText(str::Trim(gAprsHost)); });
  Skip([&] { SetTextSelected(std::to_string(gAprsPort), Text2); });
  Skip([&] {
    Check1.SetValue((gAprsMode & kAprsOn) ? 1 : 0);
    // Called directly so that the enabled state of the dependent controls always follows the
    // loaded switch value.
    Check1_Click();
  });
  Skip([&] { Check3.SetValue(gAprsLog > 0 ? 1 : 0); });
  Skip([&] { Check4.SetValue((gAprsMode & kAprsPathDisplay) ? 1 : 0); });
  Skip([&] { Text1.SetText(gAprsServerFilter); });
  // Not wrapped, because update wraps each of its own steps.
  update();
}

void frmAPRS::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmAPRS::Check1_Click() {
  const bool on = Check1.Value() == 1;
  // These six controls depend on the APRS switch and are enabled or disabled together.
  for (forms::Control* c : std::initializer_list<forms::Control*>{&List1, &Command2, &Command3, &Combo1, &Text2, &Check3})
    c->SetEnabled(on);
}

void frmAPRS::update() {
  Skip([&] {
    List1.Clear();
    List2.Clear();
  });
  Skip([&] {
    // The units are listed 1..UBound in order, so list item k stands for unit k + 1. The rest of
    // the window relies on this mapping.
    for (int32_t u = 1; u <= gUnits.UBound(); ++u) List2.AddItem(gUnits(u).name);
  });
  Skip([&] {
    for (const live::AprsStation& s : live::gAprsStations) {
      // Stations with an empty call get no row, so List1 indices need not match gAprsStations
      // indices; lookups go by call text.
      if (!s.call.empty()) List1.AddItem(s.call);
    }
  });
  Skip([&] { Label5.SetCaption(LiteralCaption(live::AprsCounterText(static_cast<size_t>(List1.ListCount())))); });
  Skip([&] {
    const int k = gAprsMinUnit - 1;
    // Only the single item of the first unit is marked here. For example, gAprsMinUnit 5 selects
    // item 4, and an out-of-range value selects nothing.
    if (k >= 0 && k < List2.ListCount()) List2.SetSelected(k, true);
  });
  Skip([&] {
    if (List2.ListCount() > 0) List2.SetListIndex(0);
  });
  Skip([&] { DrawAllUnits(); });
}

void frmAPRS::List2_ItemCheck(int Item) {
  // The loop below calls SetSelected, and any ItemCheck it raises while the flag is set returns at
  // once instead of recursing.
  if (inItemCheck_) return;
  inItemCheck_ = true;
  // Selects every item from Item on and clears the ones before it. For example, Item 3 in a
  // 10-item list selects units 4..10 and stores 4.
  for (int i = 0; i < List2.ListCount(); ++i) List2.SetSelected(i, i >= Item);
  // Only the window memory changes here; Apply and Lezen copy this value into gAprsMinUnit.
  AprsWindowKept().firstUnit = Item + 1;
  inItemCheck_ = false;
}

void frmAPRS::Combo1_Click() {
  const int i = Combo1.ListIndex();
  // The port list runs parallel to the combo items. A typed host (index -1) or an index past the
  // port list leaves the port box unchanged.
  if (i >= 0 && i < static_cast<int>(AprsWindowKept().hosts.port.size())) Text2.SetText(std::to_string(AprsWindowKept().hosts.port[static_cast<size_t>(i)]));
}

void frmAPRS::Command1_Click() {
  Skip([&] {
    // The mode is rebuilt from these two boxes alone, so any other bit in gAprsMode is cleared.
    gAprsMode = static_cast<int16_t>((Check1.Value() == 1 ? kAprsOn : 0) | (Check4.Value() == 1 ? kAprsPathDisplay : 0));
  });
  Skip([&] { gAprsLog = static_cast<int16_t>(Check3.Value()); });
  // Host, port and first unit are taken only while APRS is switched on; otherwise the old values
  // stay.
  if (gAprsMode & kAprsOn) {
    Skip([&] { gAprsHost = str::Trim(Combo1.Text()); });
    Skip([&] { gAprsPort = live::AprsPortFromText(Text2.Text()); });
    Skip([&] { gAprsMinUnit = live::AprsFirstUnitToApply(AprsWindowKept().firstUnit); });
    Skip([&] {
      // The combo is rebuilt only when the pair was new to the kept host list.
      if (live::AddAprsHostPair(AprsWindowKept().hosts, gAprsHost, gAprsPort)) LoadAprsHostList();
    });
  }
  Skip([&] { gAprsServerFilter = str::Trim(Text1.Text()); });
  // Runs whether APRS is on or off; ConnectAprs closes the old connection either way.
  Skip([&] { live::ConnectAprs(); });
  update();
}

void frmAPRS::Command2_Click() {
  const std::string call = List1.Text();
  const int selected = List2.ListIndex();
  if (call.empty() || selected < 0) return;
  // gCurUnit changes even when no station matches the call.
  gCurUnit = static_cast<int16_t>(selected + 1);
  for (const live::AprsStation& s : live::gAprsStations) {
    if (s.call != call) continue;
    if (!gUnits.InRange(gCurUnit)) return;
    UnitRecord& u = gUnits(gCurUnit);
    // Only the first station whose call matches is copied. The name is fixed to the unit name
    // length, and the flags keep only the kUnitEnabled bit.
    u.name = FixedText(call, kUnitNameLen);
    if (gUnitIcon.InRange(gCurUnit)) gUnitIcon(gCurUnit) = s.icon;
    u.flags = static_cast<int16_t>(u.flags & kUnitEnabled);
    SetUnitPosition(s.lon, s.lat);
    List2.SetList(selected, call);
    return;
  }
}

void frmAPRS::Command4_Click() {
  const size_t units = live::AprsUnitsToClear().size();
  // The question is asked only when some units would be cleared; with none, the stations are
  // cleared without asking.
  if (units > 0 &&
      MsgBoxU(Translate("Alle APRS stations wissen? De eenheden vanaf nummer ") + std::to_string(gAprsMinUnit) +
                  Translate(" worden leeggemaakt (vergrendelde eenheden blijven)."),
              vbYesNo | vbQuestion) != vbYes)
    return;
  Skip([&] { live::ClearAprsStations(); });
  update();
}

void frmAPRS::Command6_Click() {
  const std::string path = ShowOpenFileDialog(Window(), appdirs::ProgramFolder() + "/APRS_log.txt",
                                              Translate("Tekstbestand (TXT)"), "*.txt", gTitle, "txt");
  if (path.empty()) return;
  // The first-unit choice is applied before the replay, so replayed stations take slots from that
  // unit upward.
  gAprsMinUnit = live::AprsFirstUnitToApply(AprsWindowKept().firstUnit);
  // The window unloads before the replay runs. A line error is shown afterwards on its own.
  Unload();
  std::string lineError;
  live::ReplayAprsLog(path, &lineError);
  if (!lineError.empty()) MsgBoxU(lineError, vbExclamation);
}

void frmAPRS::Command7_Click() { Text1.SetText("t/p"); }

// Builds the server filter from the centre and size of the map in memory.
void frmAPRS::Command8_Click() { Text1.SetText(live::AprsRangeFilter(gMap.lat, gMap.lon, gMap.sizeKm)); }

void frmAPRS::List1_Click() {
  const std::string call = List1.Text();
  // The current unit follows the List2 selection. When List2 has no selection this gives 0.
  gCurUnit = static_cast<int16_t>(List2.ListIndex() + 1);
  for (const live::AprsStation& s : live::gAprsStations) {
    // Every matching station overwrites the label, so when calls repeat the last match is shown.
    if (s.call == call) Label5.SetCaption(LiteralCaption(s.info));
  }
}

AprsWindowMemory& AprsWindowKept() {
  // Created on first use and kept for the whole run, independent of the form's load and unload.
  static AprsWindowMemory memory;
  return memory;
}

// Assigning a default-constructed value drops the kept hosts and the first-unit choice together.
void ForgetAprsWindowMemory() { AprsWindowKept() = AprsWindowMemory{}; }

int32_t frmAPRS::FirstUnitChoice() { return AprsWindowKept().firstUnit; }

void ShowAprsOptions(forms::Form* owner) { forms::Default<frmAPRS>().Show(forms::vbModal, owner); }
