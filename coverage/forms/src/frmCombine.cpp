// The combined coverage dialog.
#include "coverage/forms/frmCombine.h"

#include <cmath>
#include <string>

#include "core/forms/landcoverpicture.h"
#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/combinedsetup.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "coverage/polardialog.h"
#include "forms/constants.h"
#include "linkforms/antennalist.h"
#include "linkforms/frmAntenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"
#include "dialogparts.h"

namespace {

// Runs f through PassOver under this dialog's name, so a failing step is reported and the handler
// goes on.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("combined coverage dialog", f);
}

// A unit is a member of a net when the pair lies inside gNetMember and its cell has kMemberBit
// set. Pairs outside the table are never members.
bool Member(int16_t net, int16_t unit) {
  return gNetMember.InRange(net, unit) && (gNetMember(net, unit) & kMemberBit) != 0;
}

// Formats a float with vb::CStrSingle. Every number that the dialog writes into a box goes through
// this.
std::string Single(float v) { return vb::CStrSingle(v); }

// The number a box holds as typed (no limits, no colour).
double Typed(const forms::TextBox& box) {
  // Limits of ±1e300 accept any finite number, so only the parse matters. The parsed number is
  // taken, not the checked value.
  return CheckRangeValue(-1e300, 1e300, box.Text()).number;
}

}  // namespace

// Places every control and wires its events. Form_Load and ShowCovSettings then fill the values
// from the coverage globals.
frmCombine::frmCombine() : Form("frmCombine") {
  SetCaption("Gecombineerde cartesiaanse Radiodekking");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  // KeyPreview lets Form_KeyDown see Ctrl+A before the focused control does.
  SetKeyPreview(true);
  Move(0, 0, 9780 + 120, 7800 + 420);

  Label2.SetCaption("Mobiel station");
  Label2.Move(120, 150, 1500, 255);
  Combo1.SetStyle(2);
  Combo1.Move(1680, 90, 3840, 315);
  Label3.SetCaption("In netwerk");
  Label3.Move(120, 570, 1500, 255);
  Combo2.SetStyle(2);
  Combo2.Move(1680, 510, 3840, 315);

  Frame2.SetCaption("Vaste stations");
  Frame2.Move(120, 960, 5400, 4620);
  List1.SetStyle(1);
  List1.Move(120, 300, 2040, 4200);
  Frame4.Move(2280, 240, 3000, 3270);
  Label7.SetCaption("Antennediagram");
  Label7.Move(120, 270, 2760, 255);
  Combo3.SetStyle(2);
  Combo3.Move(120, 510, 2760, 315);
  Label1.SetCaption("Azimuth ");
  Label1.Move(120, 930, 1740, 255);
  Text3.Move(1920, 900, 960, 285);
  Label4.SetCaption("Hoogtehoek ");
  Label4.Move(120, 1290, 1740, 255);
  Text6.Move(1920, 1260, 960, 285);
  Label9.SetCaption("Antennehoogte (m)");
  Label9.Move(120, 1650, 1740, 255);
  Text4.Move(1920, 1620, 960, 285);
  Check3.SetCaption("Teken antennediagram");
  Check3.Move(120, 2010, 2760, 255);
  Command6.SetCaption("Toon antennediagram");
  Command6.Move(120, 2340, 2760, 345);
  Shape2.SetFillStyle(0);
  Shape2.Move(120, 2790, 375, 345);
  Command9.SetCaption("Achtergrondkleur");
  Command9.Move(600, 2790, 2280, 345);
  Frame5.SetCaption("Antennediagram");
  Frame5.Move(2280, 3570, 3000, 960);
  Check7.SetCaption("Klein");
  Check7.Move(120, 270, 780, 255);
  Check6.SetCaption("Teken achtergrond");
  Check6.Move(930, 270, 2010, 255);
  Command8.SetCaption("Bekijk vooraf");
  Command8.Move(120, 570, 2760, 315);

  Check2.SetCaption("Bewaar rastergegevens in bestand");
  Check2.Move(120, 5700, 5400, 255);
  // Check2 and Check15 start with the same caption. Form_Load appends " (TXT)" and " (SIG)" after
  // translation to tell them apart.
  Check15.SetCaption("Bewaar rastergegevens in bestand");
  Check15.Move(120, 5980, 5400, 255);
  Check5.SetCaption("Bewaar ook de niet geselekteerde stations");
  Check5.Move(120, 6260, 5400, 255);
  Check4.SetCaption("Bewaar dekkingsbeelden in \"frames\" bibliotheek");
  Check4.Move(120, 6540, 4680, 255);
  Check17.SetCaption("PNG");
  Check17.Move(4800, 6540, 720, 255);
  // "PNG" applies only to saved frames. Check4_Click shows it while Check4 is ticked.
  Check17.SetVisible(false);
  Check8.SetCaption("Gebruik antenne-instellingen netwerk");
  Check8.Move(120, 6820, 5400, 255);
  Check9.SetCaption("Maximum afstand (km)");
  Check9.Move(120, 7110, 2600, 255);
  Text5.Move(2760, 7080, 1000, 285);
  // The distance box is enabled only while Check9 limits the distance (Check9_Click).
  Text5.SetEnabled(false);
  Check11.SetCaption("Complete.wav");
  Check11.Move(120, 7400, 2600, 255);

  Frame1.SetCaption("Signaalbereik te tekenen");
  Frame1.Move(5640, 60, 4020, 3840);
  const char* units[4] = {"S-Unit", "dBm", "uV", "dBuV/m"};
  for (int i = 0; i < 4; ++i) {
    Option1[i].SetCaption(units[i]);
    // Two columns of two: item i goes to column i % 2 and row i / 2. dBm (1) sits right of S-Unit
    // (0), and uV (2) sits below it.
    Option1[i].Move(120 + (i % 2) * 1920, 300 + (i / 2) * 300, 1800, 255);
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Label11.SetCaption("Van ( >= )");
  Label11.Move(120, 1020, 1320, 255);
  Text1[0].Move(1500, 990, 1320, 285);
  Label5.SetCaption("Aan ( < )");
  Label5.Move(120, 1380, 1320, 255);
  Text1[1].Move(1500, 1350, 1320, 285);
  // The upper threshold starts disabled. ShowThresholdBoxes enables it for the upper-limit box or
  // for the rainbow.
  Text1[1].SetEnabled(false);
  Check13.Move(2940, 1365, 255, 255);
  Check1.SetCaption("Regenboog");
  Check1.Move(120, 1755, 1500, 255);
  Shape1.SetFillStyle(0);
  Shape1.Move(1680, 1725, 480, 315);
  Command1.SetCaption("Kleur");
  Command1.Move(2280, 1710, 1560, 345);
  Label6.SetCaption("Tekengrotte (pixels)");
  Label6.Move(120, 2190, 2040, 255);
  Text2.Move(2280, 2160, 780, 285);
  Check10.SetCaption("Vast");
  Check10.Move(120, 2550, 1500, 255);
  // The amplitude sum of all units: a sign for a caption.
  Check14.SetCaption("\xCE\xA3");  // Greek capital sigma
  Check14.Move(1680, 2550, 600, 255);
  Check12.SetCaption("Beste station");
  Check12.Move(120, 2880, 3780, 255);
  Label8.SetCaption("Minimum S/I (dB)");
  Label8.Move(360, 3195, 1860, 255);
  // The minimum S/I label and box show only while "Beste station" (Check12) is ticked.
  Label8.SetVisible(false);
  Text7.Move(2280, 3165, 780, 285);
  Text7.SetVisible(false);
  Check16.SetCaption("Stijl van het netwerk");
  Check16.Move(120, 3510, 3780, 255);

  Frame6.SetCaption("Link richting");
  Frame6.Move(5640, 3990, 4020, 900);
  Option2[0].SetCaption("Mobiel ontvangt");
  Option2[0].Move(120, 270, 3780, 255);
  Option2[1].SetCaption("Mobiele zend");
  Option2[1].Move(120, 555, 3780, 255);
  Frame3.SetCaption("Mode");
  Frame3.Move(5640, 4980, 4020, 900);
  Option3[0].SetCaption("Alle afbeeldingen");
  Option3[0].Move(120, 270, 3780, 255);
  Option3[1].SetCaption("Selektie");
  Option3[1].Move(120, 555, 3780, 255);
  Option3[0].SetValue(true);
  Option3[1].SetEnabled(false);
  for (int i = 0; i < 2; ++i) {
    Option2[i].Click = [this, i] { Option2_Click(i); };
    Option3[i].Click = [this, i] { Option3_Click(i); };
  }

  Command2.SetCaption("Toon");
  Command2.Move(5640, 6000, 1950, 375);
  // "Toon" stays disabled until EnableShow finds the mobile, net and unit choice complete.
  Command2.SetEnabled(false);
  Command2.SetDefault(true);
  Command7.SetCaption("Laad gegevens");
  Command7.Move(7710, 6000, 1950, 375);
  Command5.SetCaption("Bewaar instellingen");
  Command5.Move(5640, 6480, 1950, 375);
  Command5.SetEnabled(false);
  Command4.SetCaption("Laad instellingen ");
  Command4.Move(7710, 6480, 1950, 375);
  Command3.SetCaption("Annuleren");
  Command3.Move(7710, 7260, 1950, 375);
  Command3.SetCancel(true);

  Combo1.Click = [this] { Combo1_Click(); };
  Combo2.Click = [this] { Combo2_Click(); };
  Combo3.Click = [this] { Combo3_Click(); };
  List1.Click = [this] { List1_Click(); };
  List1.ItemCheck = [this](int item) { List1_ItemCheck(item); };
  // Each threshold box passes its own index, 0 for the lower bound and 1 for the upper, to
  // Text1_Change.
  Text1.OnEach([this](forms::TextBox& c, int i) { c.Change = [this, i] { Text1_Change(i); }; });
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Text5.Change = [this] { Text5_Change(); };
  Text6.Change = [this] { Text6_Change(); };
  Text7.Change = [this] { Text7_Change(); };
  // A Shift-release on a box opens the unit conversion. The third argument becomes gUnitSystem: 0
  // for the distance box, 1 for the height box, 2 for both angle boxes.
  Text5.MouseUp = [this](int, int s, double, double) { Conversion_MouseUp(Text5, s, 0); };
  Text4.MouseUp = [this](int, int s, double, double) { Conversion_MouseUp(Text4, s, 1); };
  Text3.MouseUp = [this](int, int s, double, double) { Conversion_MouseUp(Text3, s, 2); };
  Text6.MouseUp = [this](int, int s, double, double) { Conversion_MouseUp(Text6, s, 2); };

  Check1.Click = [this] { Check1_Click(); };
  // Most check boxes write one bit of gCombSav as soon as they are clicked. The rest also change
  // other controls through their own handlers.
  Check2.Click = [this] { SetCombSavBit(kCombSavDataTable, Check2.Value() == forms::vbChecked); };
  Check3.Click = [this] { Check3_Click(); };
  Check4.Click = [this] { Check4_Click(); };
  Check5.Click = [this] { SetCombSavBit(kCombSavListUnselected, Check5.Value() == forms::vbChecked); };
  // This is the one inverted box: kCombSavNoPatternBackground is set when the background is not
  // drawn, that is, when Check6 is clear.
  Check6.Click = [this] { SetCombSavBit(kCombSavNoPatternBackground, Check6.Value() != forms::vbChecked); };
  Check7.Click = [this] { SetCombSavBit(kCombSavSmallPattern, Check7.Value() == forms::vbChecked); };
  Check8.Click = [this] { Check8_Click(); };
  Check9.Click = [this] { Check9_Click(); };
  Check10.Click = [this] { SetCombSavBit(kCombSavOpaque, Check10.Value() == forms::vbChecked); };
  Check11.Click = [this] { SetCombSavBit(kCombSavCompleteSound, Check11.Value() == forms::vbChecked); };
  Check12.Click = [this] { Check12_Click(); };
  Check13.Click = [this] { Check13_Click(); };
  Check14.Click = [this] { SetCombSavBit(kCombSavAmplitudeSum, Check14.Value() == forms::vbChecked); };
  Check15.Click = [this] { SetCombSavBit(kCombSavSignalGrid, Check15.Value() == forms::vbChecked); };
  Check16.Click = [this] { Check16_Click(); };
  Check17.Click = [this] { SetCombSavBit(kCombSavPngFrames, Check17.Value() == forms::vbChecked); };

  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  Command9.Click = [this] { Command9_Click(); };
}

void frmCombine::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { ApplyLandCoverPicture(*this); });
  // Runs after TranslateForm, so the suffixes land on the translated caption. Check15 must copy
  // Check2's caption before Check2 gets " (TXT)".
  Check15.SetCaption(Check2.Caption() + " (SIG)");
  Check2.SetCaption(Check2.Caption() + " (TXT)");
  Label1.SetCaption(Label1.Caption() + " (" + gDegText + ")");
  Label4.SetCaption(Label4.Caption() + " (" + gDegText + ")");
  Option1[2].SetCaption(gMicroVoltText);
  Option1[3].SetCaption("dB" + gMicroVoltText + "/m");
  // The box reads the setting in the user's number format into gIntfSI.
  Skip([&] { SetTextSelected(GetSettingValue("IntfSI", "10"), Text7); });
  covdialog::OfferSelection(Option3, "combined coverage dialog");
  Skip([&] { FillAntennaList(Combo3); });
  // A nonzero stored rainbow flag selects colour mode 1, which ShowCovSettings then shows as a
  // ticked "Regenboog" box.
  if (gCombRainbow != 0) gColorMode = 1;
  const int16_t bits = gCombSav;
  struct Box {
    forms::CheckBox* box;
    int bit;
  };
  // Each box mirrors one gCombSav bit. Boxes are only ticked here, never cleared, so a clear bit
  // leaves the box in its constructed state.
  const Box boxes[] = {{&Check2, kCombSavDataTable},       {&Check4, kCombSavFrames},
                       {&Check5, kCombSavListUnselected},  {&Check7, kCombSavSmallPattern},
                       {&Check8, kCombSavNetAntennas},     {&Check9, kCombSavDistanceLimit},
                       {&Check10, kCombSavOpaque},         {&Check11, kCombSavCompleteSound},
                       {&Check12, kCombSavBestServer},     {&Check13, kCombSavUpperLimit},
                       {&Check14, kCombSavAmplitudeSum},   {&Check15, kCombSavSignalGrid},
                       {&Check16, kCombSavNetStyle},       {&Check17, kCombSavPngFrames}};
  for (const Box& b : boxes)
    if ((bits & b.bit) != 0) b.box->SetValue(forms::vbChecked);
  // The inverse of Check6's handler: the box is ticked when the no-background bit is clear.
  if ((bits & kCombSavNoPatternBackground) == 0) Check6.SetValue(forms::vbChecked);
  SetTextSelected(Single(gStyle.dMax), Text5);
  // ShowCovSettings is also called again after a COV file changes the globals (Command4_Click).
  ShowCovSettings();
}

void frmCombine::ShowCovSettings() {
  // While filling_ is set, the list handlers return at once. Clearing and refilling the lists
  // therefore writes no unit flags and loads no net antennas.
  filling_ = true;
  Combo1.Clear();
  Combo2.Clear();
  List1.Clear();
  for (int16_t i = 1; i <= gUnits.UBound(); ++i) {
    const std::string name = str::Trim(gUnits(i).name);
    Combo1.AddItem(name);
    List1.AddItem(name);
    // Item i-1 is unit i, and a unit's stored selected flag ticks its row.
    if (gUnitFlags.InRange(i) && (gUnitFlags(i) & kUnitFlagSelected) != 0) List1.SetSelected(i - 1, true);
  }
  for (int16_t n = 1; n <= gNets.UBound(); ++n) Combo2.AddItem(str::Trim(gNets(n).name));
  filling_ = false;
  // Saved choices are 1-based. A value outside 1..ListCount, such as gCombMobile 0, leaves the
  // list without a choice.
  if (gCombMobile >= 1 && gCombMobile <= Combo1.ListCount()) Combo1.SetListIndex(gCombMobile - 1);
  if (gCombNet >= 1 && gCombNet <= Combo2.ListCount()) Combo2.SetListIndex(gCombNet - 1);
  if (gCombLevelUnit >= 0 && gCombLevelUnit <= 3) Option1[gCombLevelUnit].SetValue(true);
  // Any gCombDir below 1 picks "Mobiel ontvangt"; 1 or more picks "Mobiele zend".
  Option2[gCombDir < 1 ? 0 : 1].SetValue(true);
  SetTextSelected(std::to_string(gCombSize), Text2);
  // List1_Click runs even on an empty list, so the antenna frames, the save button and "Toon"
  // follow the refilled lists.
  if (List1.ListCount() > 0) List1.SetListIndex(0);
  List1_Click();
  // Loads the saved level unit's threshold pair into both boxes and resets the colour swatch.
  if (gCombLevelUnit >= 0 && gCombLevelUnit <= 3) Option1_Click(gCombLevelUnit);
  if (gColorMode == 1) Check1.SetValue(forms::vbChecked);
  EnableShow();
}

// Ctrl+A alone ticks every unit, or unticks them all when all are ticked already; an empty list
// does nothing. The cursor row is put back, and KeyCode 0 keeps the key from the focused control.
void frmCombine::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode != forms::vbKeyA || Shift != forms::vbCtrlMask) return;
  const int cursor = List1.ListIndex();
  bool all = List1.ListCount() > 0;
  for (int i = 0; i < List1.ListCount(); ++i) all = all && List1.Selected(i);
  for (int i = 0; i < List1.ListCount(); ++i) List1.SetSelected(i, !all);
  if (List1.ListIndex() != cursor) List1.SetListIndex(cursor);
  KeyCode = 0;
}

// --- Units, nets and antennas ---------------------------------------------------

int16_t frmCombine::ShownUnit() const {
  // Index -1 and a unit past the table both give 0, and the per-unit stores skip unit 0.
  const int16_t u = static_cast<int16_t>(List1.ListIndex() + 1);
  return gUnits.InRange(u) ? u : int16_t{0};
}

// One entry per row in unit order, true where the row is ticked.
std::vector<bool> frmCombine::Checks() const {
  std::vector<bool> checks;
  for (int i = 0; i < List1.ListCount(); ++i) checks.push_back(List1.Selected(i));
  return checks;
}

void frmCombine::StoreUnitChecks() {
  // Writes the ticks back as unit flags, stopping at the end of the shorter of the flag table and
  // the list.
  for (int16_t i = 1; i <= gUnitFlags.UBound() && i <= List1.ListCount(); ++i)
    SetUnitFlag(i, kUnitFlagSelected, List1.Selected(i - 1));
}

void frmCombine::EnableShow() {
  const int16_t m = static_cast<int16_t>(Combo1.ListIndex() + 1);
  const int16_t n = static_cast<int16_t>(Combo2.ListIndex() + 1);
  // With no choice the mobile or net number is 0. CombinedPlotReady then decides from that
  // together with the ticks.
  Command2.SetEnabled(CombinedPlotReady(m, n, Checks()));
}

void frmCombine::Combo1_Click() {
  if (!filling_) EnableShow();
}

void frmCombine::Combo2_Click() {
  if (filling_) return;
  // While the network's antenna settings are in use, a new net loads that net's antennas before
  // the shown unit is refreshed.
  if (Check8.Value() == forms::vbChecked) LoadCombinedNetAntennas(static_cast<int16_t>(Combo2.ListIndex() + 1));
  List1_Click();
}

void frmCombine::Combo3_Click() {
  if (filling_) return;
  // Stores the chosen antenna file for the shown unit. The azimuth and tilt boxes and their labels
  // show only for an aimed antenna.
  covdialog::ChooseUnitAntenna(ShownUnit(), Combo3.Text(), {&Text3, &Text6, &Label1, &Label4});
  EnableShow();
}

void frmCombine::List1_ItemCheck(int Item) {
  if (filling_) return;
  // Item is 0-based, so unit Item+1 gets the ticked flag at once. The frame shows only for ticked
  // units, so ticking the shown row refreshes the whole unit view.
  SetUnitFlag(static_cast<int16_t>(Item + 1), kUnitFlagSelected, List1.Selected(Item));
  if (Item == List1.ListIndex()) List1_Click();
  else EnableShow();
}

void frmCombine::List1_Click() {
  if (filling_) return;
  const int16_t u = static_cast<int16_t>(List1.ListIndex() + 1);
  const int16_t n = static_cast<int16_t>(Combo2.ListIndex() + 1);
  // Without a net no per-unit value can be shown: the save button and both antenna frames go, and
  // only "Toon" is re-checked.
  if (n < 1) {
    Command5.SetEnabled(false);
    Frame4.SetVisible(false);
    Frame5.SetVisible(false);
    EnableShow();
    return;
  }
  Command5.SetEnabled(true);
  // The antenna frame shows only for a unit that is inside the table, a member of the chosen net
  // and ticked.
  if (gUnits.InRange(u) && Member(n, u) && List1.Selected(u - 1)) {
    Skip([&] {
      // gAntGainA takes the gain of the unit's system in this net. A failing lookup is passed over
      // and leaves the old gain.
      const int16_t s = gNetSystem(n, u);
      gAntGainA = gSystems(s).antGain;
    });
    // The unit's antenna is always the entry shown: the last entry of its
    // name, else the first ("omni.ant").
    const std::string want = gUnitCovAntenna.InRange(u) ? cp::Lower(gUnitCovAntenna(u)) : std::string();
    int chosen = 0;
    for (int i = 0; i < Combo3.ListCount(); ++i)
      if (cp::Lower(Combo3.List(i)) == want) chosen = i;
    if (Combo3.ListCount() > 0) {
      // The else branch calls Combo3_Click directly, so the stored antenna and the angle controls
      // follow the unit even when the index does not change.
      if (Combo3.ListIndex() != chosen) Combo3.SetListIndex(chosen);
      else Combo3_Click();
    }
    Frame4.SetCaption(List1.List(u - 1));
    SetTextSelected(Single(gUnitCovAzimuth(u)), Text3);
    SetTextSelected(Single(gUnitCovTilt(u)), Text6);
    const int check = (gUnitFlags(u) & kUnitFlagPattern) != 0 ? forms::vbChecked : forms::vbUnchecked;
    if (Check3.Value() != check) Check3.SetValue(check);
    // Text4_Change returns while the box is disabled. Filling the box while it is disabled keeps
    // the shown height from being written back into gNetAntHeight.
    Text4.SetEnabled(false);
    Text4.SetText("");
    SetTextSelected(Single(UnitAntennaHeight(n, u)), Text4);
    Text4.SetEnabled(true);
    Frame4.SetVisible(true);
    Frame5.SetVisible(Check3.Value() == forms::vbChecked);
    // The swatch shows the unit's background colour, which Command9_Click edits.
    Shape2.SetFillColor(gUnits(u).backColor);
  } else {
    Frame4.SetVisible(false);
    Frame5.SetVisible(false);
  }
  EnableShow();
}

void frmCombine::Check3_Click() {
  const bool on = Check3.Value() == forms::vbChecked;
  SetUnitFlag(ShownUnit(), kUnitFlagPattern, on);
  Frame5.SetVisible(on);
}

void frmCombine::Text3_Change() { covdialog::StoreUnitAzimuth(Text3, ShownUnit()); }

void frmCombine::Text6_Change() { covdialog::StoreUnitTilt(Text6, ShownUnit()); }

void frmCombine::Text4_Change() {
  if (!Text4.Enabled()) return;
  const double v = CheckRange(kCombinedHeightRange.lower, kCombinedHeightRange.upper, Text4);
  const int16_t u = ShownUnit();
  const int16_t n = static_cast<int16_t>(Combo2.ListIndex() + 1);
  // The height is stored per net and unit. A pair outside gNetAntHeight, such as no net chosen
  // (0), changes only the box.
  if (gNetAntHeight.InRange(n, u)) gNetAntHeight(n, u) = static_cast<float>(v);
}

void frmCombine::Conversion_MouseUp(forms::TextBox& box, int Shift, int16_t kind) {
  // Only Shift alone counts; Shift together with Ctrl or Alt does not open the conversion.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = kind;
  ShowConversionFor(box);
}

// --- Signal range and options -----------------------------------------------------

void frmCombine::Option1_Click(int Index) {
  // gCombThresholds keeps a lower and an upper value for each level unit 0..3. Switching the unit
  // therefore shows the pair last entered for it.
  gCombLevelUnit = static_cast<int16_t>(Index);
  const auto& t = gCombThresholds[static_cast<size_t>(Index)];
  const float upper = t[1];
  SetTextSelected(Single(t[0]), Text1[0]);
  SetTextSelected(Single(upper), Text1[1]);
  Shape1.SetFillColor(gCovColor);
}

void frmCombine::Option2_Click(int Index) { gCombDir = static_cast<int16_t>(Index); }

void frmCombine::Option3_Click(int Index) { covdialog::ChooseSelectionOnly(Index); }

void frmCombine::Text1_Change(int Index) {
  // Without a valid level unit, neither box stores anything.
  if (gCombLevelUnit < 0 || gCombLevelUnit > 3) return;
  // The allowed range depends on the level unit, as CombinedThresholdRange gives it.
  const CombinedRange r = CombinedThresholdRange(gCombLevelUnit);
  const double v = CheckRange(r.lower, r.upper, Text1[Index]);
  gCombThresholds[static_cast<size_t>(gCombLevelUnit)][static_cast<size_t>(Index)] = static_cast<float>(v);
}

void frmCombine::Text2_Change() {
  const double v = CheckRange(kCombinedCellRange.lower, kCombinedCellRange.upper, Text2);
  // The cell size is rounded to a whole number of pixels.
  gCombSize = static_cast<int16_t>(std::nearbyint(v));
}

void frmCombine::Text5_Change() {
  // This handler only colours the box. Command2_Click stores the distance through its own store
  // range.
  CheckRange(kCombinedDistanceCheck.lower, kCombinedDistanceCheck.upper, Text5);
}

void frmCombine::Text7_Change() {
  // gIntfSI changes at once. Command2_Click saves it to the IntfSI setting.
  gIntfSI = static_cast<float>(CheckRange(kCombinedSIRange.lower, kCombinedSIRange.upper, Text7));
}

void frmCombine::ShowThresholdBoxes() {
  const bool network = Check16.Value() == forms::vbChecked;
  const bool rainbow = Check1.Value() == forms::vbChecked;
  // The upper bound is editable when the upper-limit box or the rainbow is ticked. The
  // single-colour swatch shows only when neither the network style nor the rainbow colours the
  // plot.
  Text1[1].SetEnabled(Check13.Value() == forms::vbChecked || rainbow);
  Shape1.SetVisible(!network && !rainbow);
}

void frmCombine::Check1_Click() { ShowThresholdBoxes(); }

void frmCombine::Check13_Click() {
  SetCombSavBit(kCombSavUpperLimit, Check13.Value() == forms::vbChecked);
  ShowThresholdBoxes();
}

void frmCombine::Check16_Click() {
  const bool network = Check16.Value() == forms::vbChecked;
  SetCombSavBit(kCombSavNetStyle, network);
  // The network style takes over the colouring, so the thresholds, their labels and the
  // upper-limit box hide and the rainbow box is disabled.
  Text1[0].SetVisible(!network);
  Text1[1].SetVisible(!network);
  Label11.SetVisible(!network);
  Label5.SetVisible(!network);
  Check13.SetVisible(!network);
  Check1.SetEnabled(!network);
  ShowThresholdBoxes();
}

void frmCombine::Check12_Click() {
  const bool on = Check12.Value() == forms::vbChecked;
  SetCombSavBit(kCombSavBestServer, on);
  Text7.SetVisible(on);
  Label8.SetVisible(on);
}

void frmCombine::Check4_Click() {
  const bool on = Check4.Value() == forms::vbChecked;
  SetCombSavBit(kCombSavFrames, on);
  Check17.SetVisible(on);
}

void frmCombine::Check9_Click() {
  const bool on = Check9.Value() == forms::vbChecked;
  SetCombSavBit(kCombSavDistanceLimit, on);
  Text5.SetEnabled(on);
}

void frmCombine::Check8_Click() {
  const bool on = Check8.Value() == forms::vbChecked;
  SetCombSavBit(kCombSavNetAntennas, on);
  // While the network's antenna settings are in use, the per-unit antenna, azimuth and tilt cannot
  // be edited. The net handler reruns to load those settings.
  Combo3.SetEnabled(!on);
  Text3.SetEnabled(!on);
  Text6.SetEnabled(!on);
  Combo2_Click();
}

// The levels come from the boxes as typed, not from gCombThresholds, for the current level unit.
void frmCombine::MakeRainbowLevels() {
  ::MakeRainbowLevels(Typed(Text1[0]), Typed(Text1[1]), gCombLevelUnit, gRainbowLevels);
}

// --- Buttons ------------------------------------------------------------------------

void frmCombine::Command1_Click() {
  const bool network = Check16.Value() == forms::vbChecked;
  // The network style or the rainbow opens the level editor with freshly built levels, in colour
  // mode 3 or 1. Otherwise one colour is picked for the plot.
  if (network || Check1.Value() == forms::vbChecked) {
    MakeRainbowLevels();
    gColorMode = network ? int16_t{3} : int16_t{1};
    ShowColourEditor(this, network ? Check16.Caption() : std::string());
    return;
  }
  gCovColor = ShowColorDialog(Window(), gCovColor);
  Shape1.SetFillColor(gCovColor);
}

void frmCombine::Command2_Click() {
  const bool rainbow = Check1.Value() == forms::vbChecked;
  // A non-empty refusal text is shown instead of plotting.
  const std::string refusal = CombinedRainbowRefusal(rainbow, Check16.Value() == forms::vbChecked);
  if (!refusal.empty()) {
    MsgBoxU(refusal, vbOKOnly | vbExclamation);
    return;
  }
  // The ticks are stored first, so the plot reads the current unit selection.
  StoreUnitChecks();
  if (rainbow) {
    MakeRainbowLevels();
    gColorMode = 1;
  } else {
    gColorMode = 0;
  }
  // Stores -1 for rainbow and 0 otherwise; Form_Load reads this back as colour mode 1.
  gCombRainbow = gColorMode == 1 ? int16_t{-1} : int16_t{0};
  gCombMobile = static_cast<int16_t>(Combo1.ListIndex() + 1);
  gCombNet = static_cast<int16_t>(Combo2.ListIndex() + 1);
  // The distance is read with its own store range, separate from the range Text5_Change colours
  // by.
  gStyle.dMax = static_cast<float>(CheckRangeValue(kCombinedDistanceStore.lower, kCombinedDistanceStore.upper,
                                                   Text5.Text())
                                       .value);
  Skip([&] { SaveSettingValue("IntfSI", vb::CStrSingle(gIntfSI)); });
  // The dialog closes before the plot runs.
  Unload();
  PlotCombinedCoverage();
}

void frmCombine::Command3_Click() { Unload(); }

void frmCombine::Command4_Click() {
  const std::string path =
      ShowOpenFileDialog(Window(), gCovFile, Translate("Dekkingsbestand (COV)"), "*.cov",
                         Translate("Open een dekkingsbestand"), "cov");
  // A cancelled dialog or a missing file changes nothing, not even gCovFile.
  if (path.empty() || !FileExists(path)) return;
  gCovFile = path;
  const CovApplyResult r = ApplyCovSettingsFile(path);
  if (!r.readFailure.empty()) {
    MsgBoxU(r.readFailure, vbOKOnly | vbExclamation);
    return;
  }
  // Each message is shown in turn, and the OK or Cancel answer is not read.
  for (const std::string& m : r.messages) MsgBoxU(m, vbOKCancel | vbExclamation);
  // The refresh refills the lists and the choices from the globals that the file set.
  if (r.refresh) ShowCovSettings();
}

void frmCombine::Command5_Click() {
  const int16_t m = static_cast<int16_t>(Combo1.ListIndex() + 1);
  const int16_t n = static_cast<int16_t>(Combo2.ListIndex() + 1);
  // Saving needs a mobile unit, a net and at least one ticked unit; otherwise it returns silently.
  if (m < 1 || n < 1) return;
  bool any = false;
  for (int i = 0; i < List1.ListCount(); ++i) any = any || List1.Selected(i);
  if (!any) return;
  const std::string path =
      ShowSaveFileDialog(Window(), gCovFile, Translate("Dekkingsbestand (COV)"), "*.cov",
                         Translate("Bewaar een dekkingsbestand"), "cov");
  if (path.empty()) return;
  gCovFile = path;
  gCombMobile = m;
  gCombNet = n;
  StoreUnitChecks();
  // An empty error text means the file was written; any other text is shown.
  const std::string error = SaveCombinedCovFile(path, CombinedCovSettings(n, m));
  if (!error.empty()) MsgBoxU(error, vbOKOnly | vbExclamation);
}

void frmCombine::Command6_Click() {
  gStyle.antAzt = static_cast<float>(CheckRangeValue(0, 360, Text3.Text()).value);
  gAntViewTilt = static_cast<float>(CheckRangeValue(-90, 90, Text6.Text()).value);
  // The file name is lowered, matching the lower-case comparison in List1_Click.
  gAntViewFile = cp::Lower(Combo3.Text());
  gAntViewAz = -2;
  ShowAntennaViewer(this);
}

void frmCombine::Command7_Click() {
  // On first use the dialog proposes "Dekkingsgegevens.txt" as the file name.
  if (gCovTextFile.empty()) gCovTextFile = "Dekkingsgegevens.txt";
  const std::string path =
      ShowOpenFileDialog(Window(), gCovTextFile, Translate("Tekstbestand (TXT)"), "*.txt",
                         Translate("Laad dekkingsgegevens"), "txt");
  if (path.empty()) return;
  gCovTextFile = path;
  // The loaded data is coloured according to the rainbow box as well.
  gColorMode = Check1.Value() == forms::vbChecked ? int16_t{1} : int16_t{0};
  gCombRainbow = gColorMode == 1 ? int16_t{-1} : int16_t{0};
  Unload();
  LoadCombinedData(path);
}

void frmCombine::Command8_Click() {
  // The preview reads the same globals as the plot, so the ticks, the mobile and the net are
  // stored first.
  StoreUnitChecks();
  gCombMobile = static_cast<int16_t>(Combo1.ListIndex() + 1);
  gCombNet = static_cast<int16_t>(Combo2.ListIndex() + 1);
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  // Without a target seam or a picture, the overlays are still cleared but nothing is previewed.
  picture::PictureTarget* target = sm.currentTarget ? sm.currentTarget() : nullptr;
  if (target) target->BringForward();
  if (sm.clearOverlays) sm.clearOverlays();
  if (!target) return;
  // The pointer is set to 11 during the preview and back to 0 after it. Because the preview runs
  // inside Skip, a failure still reaches the reset.
  forms::Screen::SetMousePointer(11);
  Skip([&] { coverage::PreviewCombined(coverage::CombinedInputsFromGlobals(), *target); });
  forms::Screen::SetMousePointer(0);
  target->ShowDrawing();
}

void frmCombine::Command9_Click() {
  const int32_t c = ShowColorDialog(Window(), Shape2.FillColor());
  Shape2.SetFillColor(c);
  const int16_t u = ShownUnit();
  // The colour is stored in the shown unit; with no unit shown, only the swatch changes.
  if (u > 0) gUnits(u).backColor = c;
}

void ShowCombinedCoverage(forms::Form* owner) { forms::Default<frmCombine>().Show(forms::vbModal, owner); }
