// The interference coverage dialog.
#include "coverage/forms/frmInterference.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/interferencesetup.h"
#include "coverage/polardialog.h"
#include "forms/constants.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "linkforms/antennalist.h"
#include "linkforms/frmAntenna.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "dialoglists.h"
#include "dialogparts.h"

namespace {

// Runs one step through ksv::PassOver, tagged with this dialog's name.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("interference coverage dialog", f);
}

// A function-local static, so every dialog shares a single set of seams. Members left empty make
// callers fall back to ShowConversionFor, ShowAntennaViewer and PlotInterferenceCoverage.
InterferenceDialogSeams& Installed() {
  static InterferenceDialogSeams s;
  return s;
}

// Formats a float the way vb::CStrSingle does, for filling the text boxes.
std::string Single(float v) { return vb::CStrSingle(v); }

}  // namespace

// Installs new seams and returns the previous set, so a caller can put it back afterwards.
InterferenceDialogSeams SetInterferenceDialogSeams(InterferenceDialogSeams s) {
  return std::exchange(Installed(), std::move(s));
}
const InterferenceDialogSeams& CurrentInterferenceDialogSeams() { return Installed(); }

frmInterference::frmInterference() : Form("frmInterference") {
  SetCaption("Interferentie Radioreikwijdte");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 9600 + 120, 7740 + 420);

  // The two transmitters side by side, the rule below them across the
  // dialog, the mobile under it; the three station lists lie over their
  // frames.
  Frame2.SetCaption("Gewenst");
  Frame2.Move(120, 60, 4620, 2640);
  Frame5.SetCaption("Interferentie");
  Frame5.Move(4860, 60, 4620, 2640);
  Frame6.SetCaption("Mobiel");
  Frame6.Move(120, 5460, 4620, 1560);
  // Frame origins for the three station lists (wanted, interferer, mobile). Combo1 is placed at
  // form coordinates offset from these, so each list lies over its frame; index i matches the unit
  // read in Combo1_Click.
  const int frameLeft[3] = {120, 4860, 120}, frameTop[3] = {60, 60, 5460};
  for (int i = 0; i < 3; ++i) {
    Combo1[i].SetStyle(2);
    Combo1[i].Move(frameLeft[i] + 1620, frameTop[i] + 270, 2880, 315);
    // Captures i, so each list reports its own index to Combo1_Click.
    Combo1[i].Click = [this, i] { Combo1_Click(i); };
  }
  // One column of antenna controls. blocks[0] is the wanted transmitter (Combo4, Text4, Text10)
  // and blocks[1] is the interferer (Combo5, Text5, Text9), so both get identical layouts.
  struct Block {
    forms::Label *station, *file, *az, *el, *start;
    forms::ComboBox* list;
    forms::TextBox *azBox, *elBox, *startBox;
    forms::CheckBox* draw;
    forms::CommandButton* show;
  };
  const Block blocks[2] = {
      {&Label4, &Label10, &Label5, &Label22, &Label18, &Combo4, &Text4, &Text10, &Text7, &Check1, &Command4},
      {&Label9, &Label13, &Label12, &Label21, &Label20, &Combo5, &Text5, &Text9, &Text8, &Check2, &Command5}};
  for (const Block& b : blocks) {
    b.station->SetCaption("Tx station");
    b.station->Move(120, 330, 1440, 255);
    b.file->SetCaption("Antennediagram");
    b.file->Move(120, 720, 1440, 255);
    b.list->SetStyle(2);
    b.list->Move(1620, 660, 2880, 315);
    b.az->SetCaption("Azimuth ");
    b.az->Move(120, 1110, 2700, 255);
    b.azBox->Move(3360, 1080, 1140, 285);
    b.el->SetCaption("Hoogtehoek ");
    b.el->Move(120, 1470, 2700, 255);
    b.elBox->Move(3360, 1440, 1140, 285);
    b.draw->SetCaption("Teken antennediagram");
    b.draw->Move(120, 1860, 2400, 255);
    b.show->SetCaption("Toon antennediagram");
    b.show->Move(2580, 1800, 1920, 345);
    b.start->SetCaption("Starttijd (sec)");
    b.start->Move(120, 2250, 2700, 255);
    // The start-time rows stay hidden until Check3_Click turns on delay mode.
    b.start->SetVisible(false);
    b.startBox->Move(3360, 2220, 1140, 285);
    b.startBox->SetVisible(false);
  }
  Label16.SetCaption("Mobiel Rx station");
  Label16.Move(120, 330, 1440, 255);
  Label7.SetCaption("In netwerk");
  Label7.Move(120, 720, 1440, 255);
  Combo6.SetStyle(2);
  Combo6.Move(1620, 660, 2880, 315);
  Label1.Move(120, 1110, 4380, 255);

  // The rule and its colours.
  Frame4.SetCaption("Dekking op basis van benodigde Signaal/Interferentie (S/I) verhouding of toegestane tijdvertraging ");
  Frame4.Move(120, 2760, 9360, 2580);
  const char* units[4] = {"S-Unit", "dBm", "uV", "dBuV/m"};
  for (int i = 0; i < 4; ++i) {
    Option1[i].SetCaption(units[i]);
    // Lays the four unit options out in a 2×2 grid: i=1 goes to (2280, 330), and i=3 to (2280,
    // 630).
    Option1[i].Move(120 + (i % 2) * 2160, 330 + (i / 2) * 300, 2040, 255);
    Option1[i].Click = [this, i] { Option1_Click(i); };
    Option1[i].KeyDown = [this, i](int& key, int shift) { Option1_KeyDown(i, key, shift); };
  }
  struct Row {
    forms::Label* label;
    forms::TextBox* box;
    const char* caption;
    int top;
  };
  for (const Row& r : {Row{&Label11, &Text1, "Minimum signaal (>=)", 990}, Row{&Label14, &Text2, "Minimum S/I (dB)", 1350},
                       Row{&Label6, &Text3, "Tekengrootte (pixels)", 1710}}) {
    r.label->SetCaption(r.caption);
    r.label->Move(120, r.top + 30, 2760, 255);
    r.box->Move(3000, r.top, 1380, 285);
  }
  Check3.SetCaption("Tijdvertraging");
  Check3.Move(120, 2100, 2760, 255);
  Label8.SetCaption("Maximale tijdvertraging (sec)");
  Label8.Move(4740, 2100, 2880, 255);
  Text6.Move(7680, 2070, 1560, 285);
  // The maximum-delay row appears only in delay mode.
  Label8.SetVisible(false);
  Text6.SetVisible(false);
  const char* legends[3] = {"Vereiste S/I voldoende", "Vereiste S/I onvoldoende",
                            "S/I onvoldoende maar met aanvaardbare tijdvertraging"};
  forms::Label* legendLabels[3] = {&Label19, &Label2, &Label3};
  for (int i = 0; i < 3; ++i) {
    const int top = 330 + i * 420;
    Shape1[i].SetFillStyle(0);
    Shape1[i].Move(4740, top, 375, 315);
    Command1[i].SetCaption("Kleur");
    Command1[i].Move(5220, top - 15, 900, 345);
    Command1[i].Click = [this, i] { Command1_Click(i); };
    legendLabels[i]->SetCaption(legends[i]);
    legendLabels[i]->Move(6240, top + 30, 3000, 255);
  }
  // The third legend gets a taller, word-wrapped label, starting at 330+840-60 = 1110, because its
  // text is longer than the others.
  Label3.Move(6240, 330 + 2 * 420 - 60, 3000, 420);
  Label3.SetWordWrap(true);
  // The third colour row belongs only to delay mode and is shown by Check3_Click.
  Shape1[2].SetVisible(false);
  Command1[2].SetVisible(false);
  Label3.SetVisible(false);
  Label15.SetCaption("Onvoldoende signaal");
  Label15.Move(4740, 1680, 2340, 255);
  Label17.SetCaption("Geen kleur");
  Label17.Move(7140, 1680, 2100, 255);

  // The options, the mode and the buttons beside the mobile.
  Check8.SetCaption("Gebruik antenne-instellingen netwerk");
  Check8.Move(4980, 5460, 4500, 255);
  Check6.SetCaption("Teken achtergrond");
  Check6.Move(4980, 5760, 2280, 255);
  Check7.SetCaption("Klein");
  Check7.Move(7320, 5760, 1200, 255);
  Check4.SetCaption("Solide");
  Check4.Move(4980, 6060, 2280, 255);

  Frame3.SetCaption("Mode");
  Frame3.Move(4860, 6420, 2280, 1020);
  Option3[0].SetCaption("Gans beeld");
  Option3[0].Move(120, 300, 2040, 255);
  Option3[1].SetCaption("Selektie");
  Option3[1].Move(120, 630, 2040, 255);
  // The whole picture is the default, and Selektie starts disabled; OfferSelection in Form_Load
  // decides whether to offer it.
  Option3[0].SetValue(true);
  Option3[1].SetEnabled(false);
  for (int i = 0; i < 2; ++i) Option3[i].Click = [this, i] { Option3_Click(i); };

  Command2.SetCaption("Tekenen");
  Command2.Move(7320, 6420, 2160, 375);
  Command2.SetDefault(true);
  // Stays disabled until Combo1_Click finds at least one net common to the three units.
  Command2.SetEnabled(false);
  Command3.SetCaption("Annuleren");
  Command3.Move(7320, 6870, 2160, 375);
  Command6.SetCaption("Omkeren");
  Command6.Move(7320, 7320, 2160, 375);

  Combo4.Click = [this] { Combo4_Click(); };
  Combo5.Click = [this] { Combo5_Click(); };
  Combo6.Click = [this] { Combo6_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Text5.Change = [this] { Text5_Change(); };
  Text9.Change = [this] { Text9_Change(); };
  Text10.Change = [this] { Text10_Change(); };
  // Each angle box opens the unit conversion on a shift-click; see Angle_MouseUp.
  for (forms::TextBox* box : {&Text4, &Text10, &Text5, &Text9})
    box->MouseUp = [this, box](int, int shift, double, double) { Angle_MouseUp(*box, shift); };
  Check1.Click = [this] { Check1_Click(); };
  Check2.Click = [this] { Check2_Click(); };
  Check3.Click = [this] { Check3_Click(); };
  Check4.Click = [this] { Check4_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  Check7.Click = [this] { Check7_Click(); };
  Check8.Click = [this] { Check8_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
}

void frmInterference::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { ApplyLandCoverPicture(*this); });
  Option1[2].SetCaption(gMicroVoltText);
  Option1[3].SetCaption("dB" + gMicroVoltText + "/m");
  // Label5 and Label22 then copy these captions, so both antenna columns show the same translated
  // text with its degree suffix.
  Label12.SetCaption(Label12.Caption() + " (" + gDegText + ")");
  Label21.SetCaption(Label21.Caption() + " (" + gDegText + ")");
  Label5.SetCaption(Label12.Caption());
  Label22.SetCaption(Label21.Caption());
  // Must run first, because the lines below read gStyle, gIntf* and gCombSav.
  Skip([] { ReadInterferenceSettings(); });
  // Out-of-range modes are limited to 0..3, so a stored 7 selects dBuV/m.
  Option1[std::clamp<int>(gStyle.thresholdMode, 0, 3)].SetValue(true);
  covdialog::AddUnitNames(Combo1[0], Combo1[1], Combo1[2]);
  // Nets are numbered from 1 to UBound, and Combo6 shows them trimmed.
  for (int16_t n = 1; n <= gNets.UBound(); ++n) Combo6.AddItem(str::Trim(gNets(n).name));
  Skip([&] { FillAntennaList(Combo4); });
  Skip([&] { FillAntennaList(Combo5); });
  // Listed in Combo1 order: wanted, interferer, mobile. A stored unit n selects item n-1, limited
  // to at least 0; an index past the list's end is left unselected.
  const int16_t chosen[3] = {gCovUnitA, gIntfUnit, gCovUnitB};
  for (int i = 0; i < 3; ++i) {
    const int p = std::max(0, chosen[i] - 1);
    if (p < Combo1[i].ListCount()) Combo1[i].SetListIndex(p);
  }
  // Shows the stored S/I limited to -50..50 dB.
  SetTextSelected(Single(std::clamp(gIntfSI, -50.f, 50.f)), Text2);
  SetTextSelected(std::to_string(gCombSize), Text3);
  Shape1[0].SetFillColor(gStyle.colorArea);
  Shape1[1].SetFillColor(gIntfColor);
  Shape1[2].SetFillColor(gIntfADcol);
  covdialog::OfferSelection(Option3, "interference coverage dialog");
  SetTextSelected(Single(gIntfAD), Text6);
  SetTextSelected(Single(gIntfTO1), Text7);
  SetTextSelected(Single(gIntfTO2), Text8);
  if (gIntfAD > 0) Check3.SetValue(forms::vbChecked);
  const int16_t bits = gCombSav;
  // The background bit is inverted: set means no background, so the box is ticked when the bit is
  // clear. Check6_Click writes it back the same way.
  if ((bits & kCombSavNoPatternBackground) == 0) Check6.SetValue(forms::vbChecked);
  if ((bits & kCombSavSmallPattern) != 0) Check7.SetValue(forms::vbChecked);
  if ((bits & kCombSavNetAntennas) != 0) Check8.SetValue(forms::vbChecked);
  if ((bits & kCombSavOpaque) != 0) Check4.SetValue(forms::vbChecked);
}

// --- Stations, net and antennas ---------------------------------------------

int16_t frmInterference::UnitOf(int side) const {
  // Gives 0 when nothing is selected or the unit lies outside gUnits.
  const int16_t u = static_cast<int16_t>(Combo1[side].ListIndex() + 1);
  return gUnits.InRange(u) ? u : int16_t{0};
}

// Recomputes the common nets from all three units each time any station list changes.
void frmInterference::Combo1_Click(int) {
  mNetOfEntry.clear();
  Combo6.Clear();
  mWantedUnit = static_cast<int16_t>(Combo1[0].ListIndex() + 1);
  mInterfererUnit = static_cast<int16_t>(Combo1[1].ListIndex() + 1);
  mReceiverUnit = static_cast<int16_t>(Combo1[2].ListIndex() + 1);
  const int16_t w = mWantedUnit, i = mInterfererUnit, m = mReceiverUnit;
  int remembered = 0;
  // Nets are looked up only when all three units are chosen and distinct; otherwise Combo6 stays
  // empty and drawing is disabled.
  if (w > 0 && i > 0 && m > 0 && w != i && w != m && i != m) {
    for (int16_t n : InterferenceNets(w, i, m)) {
      // Records the entry's index before it is pushed, so the stored gCovNet is preselected. For
      // nets {2,5,7} with gCovNet 5 that index is 1; with no match it stays 0.
      if (n == gCovNet) remembered = static_cast<int>(mNetOfEntry.size());
      mNetOfEntry.push_back(n);
      Combo6.AddItem(gNets(n).name);
    }
    auto tick = [](forms::CheckBox& box, int16_t unit) {
      // Ticks a unit's pattern box only when that unit's flags exist and have the pattern bit set.
      const bool on = gUnitFlags.InRange(unit) && (gUnitFlags(unit) & kUnitFlagPattern) != 0;
      box.SetValue(on ? forms::vbChecked : forms::vbUnchecked);
    };
    tick(Check1, w);
    tick(Check2, i);
  }
  Label1.SetCaption(InterferenceNetsLabel(mNetOfEntry.size()));
  if (!mNetOfEntry.empty()) {
    Combo6.SetListIndex(remembered);
    Command2.SetEnabled(true);
  } else {
    Command2.SetEnabled(false);
  }
  ShowAntennaSettings();
}

// Net antennas replace the manual choice only while Check8 is ticked.
void frmInterference::Combo6_Click() {
  if (Check8.Ticked()) LoadNetAntenna();
}

void frmInterference::LoadNetAntenna() {
  const int p = Combo6.ListIndex();
  // A missing or out-of-range selection gives net 0, which loads nothing but still refreshes the
  // antenna controls.
  const int16_t n = p >= 0 && p < static_cast<int>(mNetOfEntry.size()) ? mNetOfEntry[static_cast<size_t>(p)] : 0;
  if (n > 0) LoadNetCoverageAntennas(n);
  ShowAntennaSettings();
}

void frmInterference::ShowAntenna(int16_t unit, forms::ComboBox& list, forms::TextBox& azimuth,
                                  forms::TextBox& tilt) {
  // Matches the unit's stored antenna name to the list entries without regard to case. If no entry
  // matches, nothing is changed.
  if (unit <= 0 || !gUnitCovAntenna.InRange(unit)) return;
  const std::string want = cp::Lower(gUnitCovAntenna(unit));
  for (int k = 0; k < list.ListCount(); ++k) {
    if (cp::Lower(list.List(k)) != want) continue;
    // Calls the click handler directly when the entry is already selected, so the antenna choice
    // is applied even though the index doesn't change.
    if (list.ListIndex() != k) list.SetListIndex(k);
    else if (list.Click) list.Click();
    SetTextSelected(Single(gUnitCovAzimuth(unit)), azimuth);
    SetTextSelected(Single(gUnitCovTilt(unit)), tilt);
    return;
  }
}

void frmInterference::ShowAntennaSettings() {
  ShowAntenna(mWantedUnit, Combo4, Text4, Text10);
  ShowAntenna(mInterfererUnit, Combo5, Text5, Text9);
}

void frmInterference::Antenna_Click(int side, forms::ComboBox& list, forms::TextBox& azimuth,
                                    forms::TextBox& tilt, forms::Label& azimuthLabel, forms::Label& tiltLabel) {
  covdialog::ChooseUnitAntenna(UnitOf(side), list.Text(), {&azimuth, &tilt, &azimuthLabel, &tiltLabel});
}

void frmInterference::Combo4_Click() { Antenna_Click(0, Combo4, Text4, Text10, Label5, Label22); }
void frmInterference::Combo5_Click() { Antenna_Click(1, Combo5, Text5, Text9, Label12, Label21); }

// Each angle edit is stored for the unit on its own side: wanted for Text4 and Text10, interferer
// for Text5 and Text9.
void frmInterference::Text4_Change() { covdialog::StoreUnitAzimuth(Text4, UnitOf(0)); }
void frmInterference::Text10_Change() { covdialog::StoreUnitTilt(Text10, UnitOf(0)); }
void frmInterference::Text5_Change() { covdialog::StoreUnitAzimuth(Text5, UnitOf(1)); }
void frmInterference::Text9_Change() { covdialog::StoreUnitTilt(Text9, UnitOf(1)); }

void frmInterference::Angle_MouseUp(forms::TextBox& box, int Shift) {
  // Only Shift on its own counts; Shift together with another modifier gives a different mask and
  // is ignored.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 2;
  const InterferenceDialogSeams& s = CurrentInterferenceDialogSeams();
  if (s.showConversion) s.showConversion(box);
  else ShowConversionFor(box);
}

void frmInterference::Check1_Click() { SetUnitFlag(UnitOf(0), kUnitFlagPattern, Check1.Ticked()); }
void frmInterference::Check2_Click() { SetUnitFlag(UnitOf(1), kUnitFlagPattern, Check2.Ticked()); }

// --- The rule and its options -------------------------------------------------

int16_t frmInterference::ThresholdUnit() const {
  // The first ticked unit option gives the mode; with none ticked the mode is 0.
  for (int i = 0; i < 4; ++i)
    if (Option1[i].Value()) return static_cast<int16_t>(i);
  return 0;
}

void frmInterference::Option1_Click(int Index) {
  // Switching units replaces the minimum-signal text with the first text that ThresholdBoxTexts
  // gives for the new unit.
  const auto texts = ThresholdBoxTexts(static_cast<int16_t>(Index), gCovThresholdFrom, gCovThresholdTo);
  SetTextSelected(texts[0], Text1);
}

void frmInterference::Option1_KeyDown(int, int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmInterference::Option3_Click(int Index) { covdialog::ChooseSelectionOnly(Index); }

void frmInterference::Text1_Change() {
  // The allowed minimum-signal range depends on the unit currently chosen.
  const CombinedRange r = CombinedThresholdRange(ThresholdUnit());
  CheckRange(r.lower, r.upper, Text1);
}

void frmInterference::Text2_Change() {
  // Writes the value returned by CheckRange straight into gIntfSI on every edit.
  gIntfSI = static_cast<float>(CheckRange(kCombinedSIRange.lower, kCombinedSIRange.upper, Text2));
}

void frmInterference::Text3_Change() {
  // Rounds to whole pixels under the current rounding mode; with the default mode 12.6 becomes 13
  // and 12.5 becomes 12.
  gCombSize = static_cast<int16_t>(std::nearbyint(CheckRange(kCombinedCellRange.lower, kCombinedCellRange.upper, Text3)));
}

void frmInterference::Check3_Click() {
  const bool delay = Check3.Ticked();
  // Delay mode shows its own rows, hides the swap button and renames both transmitter frames;
  // unticking reverses all of these.
  Command6.SetVisible(!delay);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Label8, &Text6, &Label3, &Shape1[2], &Command1[2],
                                                                  &Text7, &Text8, &Label18, &Label20})
    c->SetVisible(delay);
  Frame2.SetCaption(Translate(delay ? "Tx #1" : "Gewenst"));
  Frame5.SetCaption(Translate(delay ? "Tx #2" : "Interfereerder"));
}

void frmInterference::Check4_Click() { SetCombSavBit(kCombSavOpaque, Check4.Ticked()); }
// Stores the inverse of the tick, matching how Form_Load reads the bit.
void frmInterference::Check6_Click() { SetCombSavBit(kCombSavNoPatternBackground, !Check6.Ticked()); }
void frmInterference::Check7_Click() { SetCombSavBit(kCombSavSmallPattern, Check7.Ticked()); }

void frmInterference::Check8_Click() {
  const bool net = Check8.Ticked();
  SetCombSavBit(kCombSavNetAntennas, net);
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Combo4, &Combo5, &Text4, &Text10, &Text5, &Text9})
    c->SetEnabled(!net);
  // Reloads the selected net's antennas straight away when the option is turned on.
  Combo6_Click();
}

// --- Buttons --------------------------------------------------------------------

void frmInterference::Command1_Click(int Index) {
  // Index 0..2 selects one of the three legend colours: sufficient, insufficient and delay.
  Shape1[Index].SetFillColor(ShowColorDialog(Window(), Shape1[Index].FillColor()));
}

void frmInterference::ShowPattern(int16_t unit, forms::ComboBox& list, forms::TextBox& azimuth,
                                  forms::TextBox& tilt) {
  // Limits the azimuth to 0..360 and the tilt to -90..90, so 400 becomes 360. Each read runs in
  // its own Skip.
  Skip([&] { gStyle.antAzt = static_cast<float>(std::clamp(vb::ParseLocaleNumber(azimuth.Text()).value(), 0.0, 360.0)); });
  Skip([&] { gAntViewTilt = static_cast<float>(std::clamp(vb::ParseLocaleNumber(tilt.Text()).value(), -90.0, 90.0)); });
  gAntViewFile = cp::Lower(list.Text());
  // The gain comes from the system this unit uses in the stored coverage net.
  Skip([&] { gAntGainA = gSystems(gNetSystem(gCovNet, unit)).antGain; });
  gAntViewAz = -2;
  const InterferenceDialogSeams& s = CurrentInterferenceDialogSeams();
  if (s.showAntennaViewer) s.showAntennaViewer(*this);
  else ShowAntennaViewer(this);
}

void frmInterference::Command4_Click() { ShowPattern(mWantedUnit, Combo4, Text4, Text10); }
void frmInterference::Command5_Click() { ShowPattern(mInterfererUnit, Combo5, Text5, Text9); }

void frmInterference::Command6_Click() {
  // Swaps the wanted and interferer units; both must be selected, and the mobile stays as it is.
  const int a = Combo1[0].ListIndex(), b = Combo1[1].ListIndex();
  if (a < 0 || b < 0) return;
  Combo1[0].SetListIndex(b);
  Combo1[1].SetListIndex(a);
}

void frmInterference::Command2_Click() {
  // Does nothing unless Combo1_Click has found at least one net.
  if (Combo6.ListCount() == 0) return;
  InterferenceChoice c;
  c.thresholdMode = ThresholdUnit();
  c.lowText = Text1.Text();
  for (int i = 0; i < 3; ++i) c.colours[static_cast<size_t>(i)] = Shape1[i].FillColor();
  c.wanted = mWantedUnit;
  c.second = mInterfererUnit;
  c.mobile = mReceiverUnit;
  const int p = Combo6.ListIndex();
  // A selection outside mNetOfEntry stores net 0.
  c.net = p >= 0 && p < static_cast<int>(mNetOfEntry.size()) ? mNetOfEntry[static_cast<size_t>(p)] : int16_t{0};
  c.delay = Check3.Ticked();
  c.delayText = Text6.Text();
  c.start1Text = Text7.Text();
  c.start2Text = Text8.Text();
  // Stores the choice before the dialog closes and the plot (the seam, if installed) runs.
  Skip([&] { StoreInterferenceChoice(c); });
  Unload();
  const InterferenceDialogSeams& s = CurrentInterferenceDialogSeams();
  if (s.plot) s.plot();
  else PlotInterferenceCoverage();
}

void frmInterference::Command3_Click() { Unload(); }

// Shows the default instance modally over owner.
void ShowInterferenceCoverage(forms::Form* owner) { forms::Default<frmInterference>().Show(forms::vbModal, owner); }
