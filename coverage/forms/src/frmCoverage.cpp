// The polar coverage dialog.
#include "coverage/forms/frmCoverage.h"

#include <utility>

#include "core/forms/landcoverpicture.h"
#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "forms/constants.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "linkforms/antennalist.h"
#include "linkforms/frmAntenna.h"
#include "network/model.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/frmColors.h"
#include "render/palette.h"
#include "dialoglists.h"
#include "dialogparts.h"

namespace {

// Runs f through ksv::PassOver, tagged with this dialog's name; each optional load, layout or
// redraw step below goes through it one at a time, so steps are handed over separately rather than
// as one block.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("polar coverage dialog", f);
}

// A function-local static, built on first use, holds the seams installed for every instance of the
// dialog; it starts default-constructed, so each hook is empty and the built-in behaviour is used
// until something is installed.
PolarDialogSeams& Installed() {
  static PolarDialogSeams s;
  return s;
}

}  // namespace

// Swaps in the new set and hands back the one it replaced, so a caller can restore the earlier
// hooks by passing the returned value back in.
PolarDialogSeams SetPolarDialogSeams(PolarDialogSeams s) { return std::exchange(Installed(), std::move(s)); }
// Returns a reference to the live set, not a copy, so a later SetPolarDialogSeams changes what an
// already-held reference sees.
const PolarDialogSeams& CurrentPolarDialogSeams() { return Installed(); }

frmCoverage::frmCoverage() : Form("frmCoverage") {
  SetCaption("Enkelvoudige polaire Radioreikwijdte");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 10290 + 120, 6240 + 420);

  // Units and net.
  covdialog::LayOutStationLists(*this);
  // Changing the chosen net reloads the antenna data for that centre unit and net.
  Combo3.Click = [this] { Combo3_Click(); };

  // Link direction.
  Frame6.SetCaption("Verbindingsrichting");
  Frame6.Move(120, 2160, 3000, 1215);
  // The button index is the direction code: Choice reports the ticked index, and Form_Load ticks
  // gCovDir clamped to 0..2.
  const char* directions[3] = {"Center TX - Mobiele RX", "Center RX - Mobiele TX", "Slechtste geval"};
  for (int i = 0; i < 3; ++i) {
    Option2[i].SetCaption(directions[i]);
    Option2[i].Move(120, 270 + i * 300, 2760, 285);
  }

  // Azimuth and distance ranges.
  Frame3.SetCaption("Bereik (openingshoek)");
  Frame3.Move(120, 3480, 3000, 1335);
  // Rows i = 0..2 sit 330 apart, labels at top 300 + i*330 and boxes 30 higher; the step row (i =
  // 2) lands at 960 and 930.
  forms::Label* aztLabels[3] = {&Label2, &Label3, &Label7};
  forms::TextBox* aztBoxes[3] = {&Text1, &Text2, &Text3};
  const char* aztTexts[3] = {"Minimum", "Maximum", "Stap"};
  for (int i = 0; i < 3; ++i) {
    aztLabels[i]->SetCaption(aztTexts[i]);
    aztLabels[i]->Move(120, 300 + i * 330, 1200, 255);
    aztBoxes[i]->Move(1440, 270 + i * 330, 1095, 285);
  }
  Frame5.SetCaption("Reikwijdte (km)");
  Frame5.Move(120, 4920, 3000, 1005);
  Label8.SetCaption("Minimum");
  Label8.Move(120, 300, 1200, 255);
  Text8.Move(1440, 270, 1095, 285);
  Label9.SetCaption("Maximum");
  Label9.Move(120, 630, 1200, 255);
  Text5.Move(1440, 600, 1095, 285);

  // Threshold.
  Frame1.SetCaption("Drempel");
  Frame1.Move(3240, 120, 3240, 2400);
  // The button index is the threshold unit code that ThresholdUnit returns. The grid is two
  // columns by two rows: column i%2 and row i/2, so i = 3 sits at left 1680, top 570.
  const char* units[4] = {"S-Unit", "dBm", "uV", "dBuV/m"};
  for (int i = 0; i < 4; ++i) {
    Option1[i].SetCaption(units[i]);
    Option1[i].Move(120 + (i % 2) * 1560, 270 + (i / 2) * 300, 1440, 285);
    // i is captured by value so each button reports its own index.
    Option1[i].Click = [this, i] { Option1_Click(i); };
  }
  Label11.SetCaption("Van");
  Label11.Move(120, 960, 600, 255);
  Text6.Move(840, 930, 1335, 285);
  Check2.Move(480, 1290, 240, 255);
  Label12.SetCaption("Tot");
  Label12.Move(120, 1620, 600, 255);
  Text7.Move(840, 1590, 1335, 285);
  Check5.SetCaption("Auto instelling");
  Check5.Move(120, 1980, 2900, 285);

  // Display.
  Frame2.SetCaption("Weergeven");
  Frame2.Move(3240, 2640, 3240, 3285);
  covdialog::LayOutStyleRows(*this, {.contourCaption = "Contourlijn",
                                     .areaCaption = "Gebied vullen",
                                     .contourWidth = 1380,
                                     .boldLeft = 1500,
                                     .colourLeft = 1860,
                                     .areaWidth = 1680,
                                     .solidWidth = 1560});
  Check1[4].SetCaption("Vervagen");
  Check1[4].Move(120, 1320, 1560, 285);
  Check3.SetCaption("Regenboog");
  Check3.Move(120, 1650, 1560, 285);
  Check10.SetCaption("Stijl van het netwerk");
  Check10.Move(120, 2280, 3000, 285);
  Check9.SetCaption("Complete.wav");
  Check9.Move(120, 2640, 3000, 285);
  Picture1.SetBorderStyle(0);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.Move(1860, 1005, kStylePreviewSide * 15, kStylePreviewSide * 15);
  Picture1.SetAutoRedraw(true);
  // Check1 and Command2 are wired from index 1; index 0 gets no handler here.
  for (int i = 1; i <= 4; ++i) Check1[i].Click = [this, i] { Check1_Click(i); };
  for (int i = 1; i <= 2; ++i) Command2[i].Click = [this, i] { Command2_Click(i); };
  Command4.Click = [this] { Command4_Click(); };

  // Antenna.
  Frame4.SetCaption("Antennediagram");
  Frame4.Move(6600, 120, 3690, 3735);
  Check8.SetCaption("Gebruik antenne-instellingen netwerk");
  Check8.Move(120, 270, 3540, 285);
  Combo1.SetStyle(2);
  Combo1.Move(120, 630, 3420, 315);
  Label1.SetCaption("Azimuth ");
  Label1.Move(120, 1050, 1800, 255);
  Text4.Move(2460, 1020, 1080, 285);
  Label10.SetCaption("Hoogtehoek ");
  Label10.Move(120, 1410, 1800, 255);
  Text9.Move(2460, 1380, 1080, 285);
  Command5.SetCaption("Toon antennediagram");
  Command5.Move(120, 1800, 3420, 375);
  Check4.SetCaption("Toon");
  Check4.Move(120, 2310, 3000, 285);
  Check6.SetCaption("Teken achtergrond");
  Check6.Move(120, 2670, 3000, 285);
  Check7.SetCaption("Klein");
  Check7.Move(120, 3030, 3000, 285);
  Combo1.Click = [this] { Combo1_Click(); };
  Command5.Click = [this] { Command5_Click(); };

  Check11.SetCaption("Opslaan dekkingsgegevens");
  Check11.Move(6600, 4020, 3690, 285);
  Command1.SetCaption("Toon");
  Command1.Move(6600, 5520, 1695, 405);
  Command1.SetDefault(true);
  Command1.Click = [this] { Command1_Click(); };
  Command3.SetCaption("Annuleren");
  Command3.Move(8595, 5520, 1695, 405);
  Command3.Click = [this] { Command3_Click(); };

  Check2.Click = [this] { Check2_Click(); };
  Check3.Click = [this] { Check3_Click(); };
  Check4.Click = [this] { Check4_Click(); };
  Check5.Click = [this] { Check5_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  Check7.Click = [this] { Check7_Click(); };
  Check8.Click = [this] { Check8_Click(); };
  Check9.Click = [this] { Check9_Click(); };
  Check10.Click = [this] { Check10_Click(); };
  Check11.Click = [this] { Check11_Click(); };

  // Each box's Change goes to the one Text_Change, which tells the boxes apart by address.
  for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9})
    b->Change = [this, b] { Text_Change(*b); };
  // Text6 and Text7 (threshold) are left out, so Shift-click conversion only works on the angle
  // and distance boxes.
  for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text8, &Text9})
    b->MouseUp = [this, b](int, int Shift, double, double) { Text_MouseUp(*b, Shift); };
}

void frmCoverage::Form_Load() {
  // Captions are translated first so the suffixes added in the next step are appended to the
  // translated text.
  Skip([&] { TranslateForm(*this); });
  Skip([&] { ApplyLandCoverPicture(*this); });
  Skip([&] {
    const std::string deg = " (" + gDegText + ")";
    Check11.SetCaption(Check11.Caption() + " (TXT)");
    Frame3.SetCaption(Frame3.Caption() + deg);
    Label1.SetCaption(Label1.Caption() + deg);
    Label10.SetCaption(Label10.Caption() + deg);
    Option1[2].SetCaption(gMicroVoltText);
    Option1[3].SetCaption("dB" + gMicroVoltText + "/m");
  });
  Skip([&] { covdialog::AddUnitNames(Combo2[0], Combo2[1]); });
  Skip([&] {
    const std::string f = cp::Lower(gAntViewFile);
    // The first entry is selected first; the backward scan then overrides it with a
    // case-insensitive match on the stored file, and because it runs down to 0, the lowest
    // matching index wins when names repeat.
    FillAntennaList(Combo1);
    Combo1.SetListIndex(0);
    if (!f.empty())
      for (int i = Combo1.ListCount() - 1; i >= 0; --i)
        if (cp::Lower(Combo1.List(i)) == f) Combo1.SetListIndex(i);
    // An omni pattern has its azimuth and tilt reset to 0 here, before those values are written
    // into Text4 and Text9 just below.
    if (f == "omni.ant") {
      gAntViewTilt = 0;
      gStyle.antAzt = 0;
    }
  });
  Skip([&] { SetTextSelected(vb::CStrSingle(gStyle.antAzt), Text4); });
  Skip([&] { SetTextSelected(vb::CStrSingle(gAntViewTilt), Text9); });
  Skip([&] {
    // ReadPolarDialogSettings runs before the ticks and boxes below, which all read the globals.
    ReadPolarDialogSettings();
    Check5.SetTicked(gCovAutoset != 0);
  });
  Skip([&] {
    // Clamping keeps a stored direction outside 0..2 from indexing past the buttons: 5 ticks
    // button 2, -1 ticks button 0.
    Option2[MaxV(0, MinV(2, static_cast<int>(gCovDir)))].SetValue(true);
    Check4.SetTicked(gCovDir2 != 0);
  });
  Skip([&] {
    Check11.SetTicked((gCombSav & kCombSavDataTable) != 0);
    Check6.SetTicked((gCombSav & kCombSavNoPatternBackground) == 0);
    Check7.SetTicked((gCombSav & kCombSavSmallPattern) != 0);
    Check2.SetTicked((gCombSav & kCombSavUpperLimit) != 0);
    // With the dBuV/m unit (mode 3) the network-style bit is cleared before Check10 is ticked,
    // matching EnableCovOptions, which disables Check10 for that unit.
    if (gStyle.thresholdMode == 3) SetCombSavBit(kCombSavNetStyle, false);
    Check10.SetTicked((gCombSav & kCombSavNetStyle) != 0);
  });
  Skip([&] { Option1[MaxV(0, MinV(3, static_cast<int>(gStyle.thresholdMode)))].SetValue(true); });
  Skip([&] {
    if (gStyle.contour > 0) Check1[1].SetTicked(true);
    // A contour value above 1 toggles the bold contour through the same handler as the button.
    if (gStyle.contour > 1) Command4_Click();
    Check1[2].SetTicked((gStyle.area & kStyleAreaFill) != 0);
    Check1[3].SetTicked((gStyle.area & kStyleAreaSolid) != 0);
    Check1[4].SetTicked((gStyle.area & kStyleAreaBlend) != 0);
  });
  Skip([&] {
    // Azimuths are clamped to 0..360 and the step to 0.01..45, so a stored step of 0 shows as
    // 0.01; the distances are written unclamped and checked later in Text_Change.
    SetTextSelected(vb::CStrSingle(MaxV(0.f, MinV(360.f, gStyle.aztMin))), Text1);
    SetTextSelected(vb::CStrSingle(MaxV(0.f, MinV(360.f, gStyle.aztMax))), Text2);
    SetTextSelected(vb::CStrSingle(MaxV(0.01f, MinV(45.f, gStyle.aztInc))), Text3);
    SetTextSelected(vb::CStrSingle(gStyle.dMax), Text5);
    SetTextSelected(vb::CStrSingle(gStyle.dMin), Text8);
  });
  Skip([&] {
    mContourColor = gStyle.colorContour;
    mAreaColor = gCovColor;
    // An area colour of 0 selects rainbow filling.
    if (gStyle.colorArea == 0) Check3.SetTicked(true);
  });
  Skip([&] {
    // Stored units beyond the network (a smaller one opened since) fall back
    // to the first units, so the lists and "Toon" are ready to use.
    const PolarUnits u = PolarOpeningUnits(gCovUnitA, gCovUnitB, gUnits.UBound());
    // Units are numbered from 1 and list rows from 0, hence the minus one.
    Combo2[0].SetListIndex(u.centre - 1);
    Combo2[1].SetListIndex(u.mobile - 1);
  });
  Skip([&] {
    if ((gCombSav & kCombSavNetAntennas) != 0) Check8.SetTicked(true);
    if ((gCombSav & kCombSavCompleteSound) != 0) Check9.SetTicked(true);
  });
  // EnableCovOptions runs last so the enabling and the preview reflect every value loaded above.
  EnableCovOptions();
}

// Saves the dialog settings when closing is requested, whichever of Escape, Annuleren or Toon
// started it.
void frmCoverage::Form_QueryUnload(int&, int) { SavePolarDialogSettings(); }

void frmCoverage::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

// The first ticked button wins; with none ticked, unit 0 (S-Unit) is assumed.
int16_t frmCoverage::ThresholdUnit() const {
  for (int i = 0; i < 4; ++i)
    if (Option1[i].Value()) return static_cast<int16_t>(i);
  return 0;
}

// --- Units, net and antenna --------------------------------------------------

void frmCoverage::Combo2_Click(int) {
  // The item-to-net map is zero-filled with one slot per possible net, so any list row AddNets
  // does not assign maps to net 0, which LoadNetAntenna ignores.
  mNetOfItem.assign(static_cast<size_t>(MaxV(0, gNets.UBound())) + 1, 0);
  Combo3.Clear();
  // A list with no selection has index -1, giving unit 0, which fails the check below.
  mCentreUnit = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  mMobileUnit = static_cast<int16_t>(Combo2[1].ListIndex() + 1);
  size_t n = 0;
  // Only two different, selected units get a net list; choosing the same unit twice leaves Combo3
  // empty and n at 0.
  if (mCentreUnit >= 1 && mMobileUnit >= 1 && mCentreUnit != mMobileUnit) {
    const std::vector<int16_t> nets = CommonNets(mCentreUnit, mMobileUnit);
    const int chosen = covdialog::AddNets(Combo3, nets, mNetOfItem);
    n = nets.size();
    if (n == 0) Combo3.AddItem(Translate("Geen gemeenschappelijk net"));
    Combo3.SetListIndex(chosen);
  }
  // Toon is enabled only when the two units share at least one net.
  Command1.SetEnabled(n > 0);
}

void frmCoverage::Combo3_Click() { LoadNetAntenna(); }

void frmCoverage::LoadNetAntenna() {
  const int16_t u = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  const int item = Combo3.ListIndex();
  // Reading the map only within its bounds guards against a row index beyond the nets it was built
  // for.
  const int16_t net =
      item >= 0 && item < static_cast<int>(mNetOfItem.size()) ? mNetOfItem[static_cast<size_t>(item)] : 0;
  if (u <= 0 || net <= 0) return;
  // With network antennas chosen, the file and gain come from the net; azimuth and tilt are
  // overwritten only when the net supplies them, otherwise the current values stay.
  if (Check8.Ticked()) {
    const std::optional<NetAntenna> a = NetAntennaOf(u, net);
    if (!a) return;
    gAntViewFile = a->file;
    gAntGainA = a->gain__dbi;
    if (a->azimuth__deg) gStyle.antAzt = *a->azimuth__deg;
    if (a->tilt__deg) gAntViewTilt = *a->tilt__deg;
    Skip([&] { SetTextSelected(vb::CStrSingle(gStyle.antAzt), Text4); });
    Skip([&] { SetTextSelected(vb::CStrSingle(gAntViewTilt), Text9); });
    const std::string f = cp::Lower(a->file);
    // An empty file or omni.ant selects the first list row; any other file is put into the combo
    // as lowercase text.
    if (f.empty() || f == "omni.ant")
      Combo1.SetListIndex(0);
    else
      Combo1.SetText(f);
  } else {
    // With own settings, a missing selection falls back to the first row, and CheckRange's
    // returned values become the tilt (-90..90) and azimuth (0..359.999).
    if (Combo1.ListIndex() < 0) Combo1.SetListIndex(0);
    gAntViewFile = Combo1.Text();
    gAntViewTilt = static_cast<float>(CheckRange(-90, 90, Text9));
    gStyle.antAzt = static_cast<float>(CheckRange(0, 359.999, Text4));
  }
}

void frmCoverage::Combo1_Click() {
  gAntViewFile = cp::Lower(Combo1.Text());
  // Only a directed pattern shows the azimuth and tilt controls.
  const bool directed = gAntViewFile != "omni.ant";
  Text4.SetVisible(directed);
  Text9.SetVisible(directed);
  Label1.SetVisible(directed);
  Label10.SetVisible(directed);
}

void frmCoverage::Check8_Click() {
  // Ticking network antennas disables the dialog's own antenna controls, stores the choice in
  // gCombSav and reloads from the selected net at once.
  const bool own = !Check8.Ticked();
  Combo1.SetEnabled(own);
  Text4.SetEnabled(own);
  Text9.SetEnabled(own);
  SetCombSavBit(kCombSavNetAntennas, !own);
  LoadNetAntenna();
}

void frmCoverage::Command5_Click() {
  // gAntViewAz is set to -2 before the viewer opens; an installed seam replaces the built-in
  // viewer.
  gAntViewAz = -2;
  const PolarDialogSeams& s = CurrentPolarDialogSeams();
  if (s.showAntennaViewer)
    s.showAntennaViewer(*this);
  else
    ShowAntennaViewer(this);
}

// --- Thresholds and ranges ---------------------------------------------------

void frmCoverage::Option1_Click(int Index) {
  // EnableCovOptions runs first, since whether auto-setting is available depends on the newly
  // chosen unit; the boxes are then refilled from the stored thresholds in that unit.
  EnableCovOptions();
  const auto texts = ThresholdBoxTexts(static_cast<int16_t>(Index), gCovThresholdFrom, gCovThresholdTo);
  Text6.SetText(texts[0]);
  Text7.SetText(texts[1]);
  SetTextSelected(str::Trim(Text6.Text()), Text6);
  SetTextSelected(str::Trim(Text7.Text()), Text7);
}

void frmCoverage::Text_Change(forms::TextBox& box) {
  if (&box == &Text1 || &box == &Text2 || &box == &Text3) {
    // Minimum and maximum are held to 0..360 and the step to 0.01..45. Check11 stays visible only
    // while (max - min) / step is at most 360: 0..360 by 1 gives 360 (shown), by 0.5 gives 720
    // (hidden).
    if (&box != &Text3) CheckRange(0, 360, box);
    if (&box == &Text3) CheckRange(0.01, 45, Text3);
    const double a = vb::ParseLocaleNumber(Text1.Text()).value_or(0);
    const double b = vb::ParseLocaleNumber(Text2.Text()).value_or(0);
    const auto step = vb::ParseLocaleNumber(Text3.Text());
    // A step that is no number or 0 gives no count: the box stays as it is.
    if (step && *step != 0) Check11.SetVisible((b - a) / *step <= 360);
  } else if (&box == &Text5 || &box == &Text8) {
    // Both distances are read before either is checked, and each is bounded by the other: the
    // minimum must stay at least 0.001 below the maximum, and the maximum at least 0.001 above the
    // minimum and at most 1000.
    const double dMax = vb::ParseLocaleNumber(Text5.Text()).value_or(0);
    const double dMin = vb::ParseLocaleNumber(Text8.Text()).value_or(0);
    CheckRange(0.001, dMax - 0.001, Text8);
    CheckRange(dMin + 0.001, 1000, Text5);
  } else if (&box == &Text6 || &box == &Text7) {
    const double low = vb::ParseLocaleNumber(Text6.Text()).value_or(0);
    const double high = vb::ParseLocaleNumber(Text7.Text()).value_or(0);
    // Threshold limits depend on the current unit and on both values, so each box is checked
    // against bounds worked out with the other.
    const ThresholdLimits l = ThresholdBoxLimits(ThresholdUnit(), low, high);
    CheckRange(l.lowMin, l.lowMax, Text6);
    CheckRange(l.highMin, l.highMax, Text7);
  } else if (&box == &Text4) {
    gStyle.antAzt = static_cast<float>(CheckRange(0, 359.999, Text4));
  } else if (&box == &Text9) {
    gAntViewTilt = static_cast<float>(CheckRange(-90, 90, Text9));
  }
}

void frmCoverage::Text_MouseUp(forms::TextBox& box, int Shift) {
  // Only a click with Shift alone (Shift = 1) opens the conversion dialog; distance boxes set unit
  // system 0, the other boxes 2.
  if (Shift != 1) return;
  gUnitSystem = (&box == &Text5 || &box == &Text8) ? 0 : 2;
  const PolarDialogSeams& s = CurrentPolarDialogSeams();
  if (s.showConversion)
    s.showConversion(box);
  else
    ShowConversionFor(box);
}

// --- Display options -----------------------------------------------------------

void frmCoverage::EnableCovOptions() {
  const int16_t unit = ThresholdUnit();
  Skip([&] {
    // The colour buttons are updated before DrawCov because the preview reads their Enabled state.
    Command2[1].SetEnabled(Check1[1].Ticked());
    Command2[2].SetEnabled(Check1[2].Ticked());
  });
  DrawCov();
  Skip([&] {
    // The order matters: each line reads an Enabled state set by an earlier line, so solid comes
    // before network style and rainbow, rainbow before fade, background before small, and the
    // contour colour button before Command4.
    Check1[3].SetEnabled(Check1[2].Ticked());
    Check10.SetEnabled(Check1[3].Enabled() && unit != 3);
    Check3.SetEnabled(Check1[3].Enabled() && !Check10.Ticked());
    Check1[4].SetEnabled(Check1[3].Enabled() && Check3.Enabled() && Check3.Ticked());
    Check5.SetEnabled(unit == 1 || unit == 2);
    Text6.SetEnabled((Check1[1].Ticked() || Check1[2].Ticked()) && !Check5.Ticked());
    // The upper threshold box needs the lower one enabled, no auto-setting, and either an upper
    // limit or rainbow colouring.
    Text7.SetEnabled(Text6.Enabled() && !Check5.Ticked() && (Check2.Ticked() || Check3.Ticked()));
    Check6.SetEnabled(Check4.Ticked());
    Check7.SetEnabled(Check6.Enabled());
    // Network style hides the threshold frame.
    Frame1.SetVisible(!Check10.Ticked());
    Command4.SetVisible(Command2[1].Enabled());
  });
}

void frmCoverage::Check1_Click(int) { EnableCovOptions(); }
void frmCoverage::Check2_Click() {
  SetCombSavBit(kCombSavUpperLimit, Check2.Ticked());
  EnableCovOptions();
}
void frmCoverage::Check3_Click() { EnableCovOptions(); }
void frmCoverage::Check4_Click() { EnableCovOptions(); }
void frmCoverage::Check5_Click() {
  gCovAutoset = Check5.Ticked() ? 1 : 0;
  EnableCovOptions();
}
// The stored bit is the inverse of the tick: it marks no background.
void frmCoverage::Check6_Click() { SetCombSavBit(kCombSavNoPatternBackground, !Check6.Ticked()); }
void frmCoverage::Check7_Click() { SetCombSavBit(kCombSavSmallPattern, Check7.Ticked()); }
void frmCoverage::Check9_Click() { SetCombSavBit(kCombSavCompleteSound, Check9.Ticked()); }
void frmCoverage::Check10_Click() {
  SetCombSavBit(kCombSavNetStyle, Check10.Ticked());
  EnableCovOptions();
}
void frmCoverage::Check11_Click() { SetCombSavBit(kCombSavDataTable, Check11.Ticked()); }

void frmCoverage::Command4_Click() { covdialog::ToggleContourBold(Command4, Check1[1]); }

void frmCoverage::Command2_Click(int Index) {
  if (Index == 1) {
    // Index 1 picks the contour colour; any other index handles the area colour.
    Skip([&] { mContourColor = ShowColorDialog(Window(), mContourColor); });
    DrawCov();
    return;
  }
  Skip([&] {
    // Rainbow and network style build colour levels from the two threshold boxes in the current
    // unit, then open the colour editor in mode 3 for network style or 1 for rainbow; only network
    // style passes a caption.
    if (Check10.Ticked() || Check3.Ticked()) {
      const double low = vb::ParseLocaleNumber(Text6.Text()).value_or(0);
      const double high = vb::ParseLocaleNumber(Text7.Text()).value_or(0);
      MakeRainbowLevels(low, high, ThresholdUnit(), gRainbowLevels);
      gColorMode = Check10.Ticked() ? 3 : 1;
      const std::string caption = Check10.Ticked() ? Check10.Caption() : std::string();
      const PolarDialogSeams& s = CurrentPolarDialogSeams();
      if (s.showColorEditor)
        s.showColorEditor(*this, caption);
      else
        ShowColourEditor(this, caption);
    } else {
      mAreaColor = ShowColorDialog(Window(), mAreaColor);
    }
    DrawCov();
  });
}

StylePreviewStyle frmCoverage::PreviewStyle() const {
  StylePreviewStyle s;
  // Fill and contour follow the Enabled state of their colour buttons, which EnableCovOptions
  // keeps equal to the matching ticks.
  s.fill = Command2[2].Enabled();
  s.contour = Command2[1].Enabled();
  s.solid = Check1[3].Ticked();
  s.networkStyle = Check10.Ticked();
  s.rainbow = Check3.Ticked();
  s.areaColor = mAreaColor;
  s.contourColor = mContourColor;
  s.signalColors = gSignalColors;
  s.rainbowCount = gRainbowCount;
  return s;
}

void frmCoverage::DrawCov() {
  Skip([&] {
    // The previewRandom seam is passed through, so an installed value reaches the preview drawing.
    DrawStylePreview(Picture1, PreviewStyle(), CurrentPolarDialogSeams().previewRandom);
    Picture1.Refresh();
  });
}

// --- "Toon" and closing ----------------------------------------------------------

PolarDialogChoice frmCoverage::Choice() const {
  PolarDialogChoice c;
  c.centre = mCentreUnit;
  c.mobile = mMobileUnit;
  const int item = Combo3.ListIndex();
  // netSelected is true for any chosen row, even one beyond the map, in which case net keeps its
  // default.
  c.netSelected = item >= 0;
  if (item >= 0 && item < static_cast<int>(mNetOfItem.size())) c.net = mNetOfItem[static_cast<size_t>(item)];
  c.lowText = Text6.Text();
  c.highText = Text7.Text();
  // If several buttons are ticked, the last one wins; if none is, direction keeps its default.
  for (int i = 0; i < 3; ++i)
    if (Option2[i].Value()) c.direction = static_cast<int16_t>(i);
  c.drawPattern = Check4.Ticked();
  // The index is -1 when no antenna row is selected.
  c.antennaIndex = static_cast<int16_t>(Combo1.ListIndex());
  c.antennaText = Combo1.Text();
  c.contour = Check1[1].Ticked();
  c.contourBold = Check1[1].GetFont().Bold;
  c.contourColor = mContourColor;
  c.fill = Check1[2].Ticked();
  c.solid = Check1[3].Ticked();
  c.fade = Check1[4].Ticked();
  c.thresholdMode = ThresholdUnit();
  c.rainbow = Check3.Ticked();
  c.networkStyle = Check10.Ticked();
  c.areaColor = mAreaColor;
  // Angle and distance fields are passed as raw text for StorePolarChoice to handle.
  c.aztMinText = Text1.Text();
  c.aztMaxText = Text2.Text();
  c.aztIncText = Text3.Text();
  c.dMaxText = Text5.Text();
  c.dMinText = Text8.Text();
  return c;
}

void frmCoverage::Command1_Click() {
  const PolarStoreResult r = StorePolarChoice(Choice());
  // A refused choice shows its message and leaves the dialog open; any other result except Plot
  // also returns with the dialog still open.
  if (r.what == PolarStore::Refused) {
    MsgBoxU(r.message.text, r.message.style);
    return;
  }
  if (r.what != PolarStore::Plot) return;
  // The dialog is unloaded before plotting starts; an installed plot seam replaces
  // PlotPolarCoverage.
  Unload();
  const PolarDialogSeams& s = CurrentPolarDialogSeams();
  if (s.plot)
    s.plot();
  else
    PlotPolarCoverage();
}

void frmCoverage::Command3_Click() { Unload(); }

// Shows the default frmCoverage instance modally over owner.
void ShowPolarCoverageDialog(forms::Form* owner) { forms::Default<frmCoverage>().Show(forms::vbModal, owner); }
