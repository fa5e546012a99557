// The network properties editor.
#include "network/forms/frmNet.h"

#include <algorithm>
#include <cmath>

#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "network/forms/editorseams.h"
#include "network/model.h"
#include "network/queries.h"
#include "network/radiosys.h"
#include "network/unitedit.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"

namespace {

// Colours use the BGR order of the form library's colour values. 0x80FFFF holds blue 0x80 and
// green and red 0xFF, which is the light yellow flagging unusual frequencies.
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kLightYellow = 0x80FFFF;  // RGB(255, 255, 128)
// Controls moved to this x position are off screen. Pages and side lists are hidden this way, and
// NetsListShown tests for it by Left >= 0.
constexpr double kHidden = -20000;

// A Single as the fields show it; a Double with the given decimals.
std::string SingleText(float v) { return vb::CStrSingle(v); }
// Rounds half to even at the given number of decimals before formatting, as used for the µV
// threshold shown to 4 decimals.
std::string Rounded(double v, int decimals) { return vb::CStrDouble(vb::RoundHalfEven(v, decimals)); }

}  // namespace

// Builds all five pages and the side lists at fixed twip positions and wires every event.
// Form_Load fills them from the model.
frmNet::frmNet() : Form("frmNet") {
  SetCaption("Netwerk eigenschappen");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 11880, 7080);

  Label13.SetCaption("Lijs van alle netwerken");
  Label13.Move(120, 120, 2400, 255);
  List1.Move(120, 420, 2400, 5460);
  Label12.SetCaption("Lijst van alle systemen");
  // The systems list and its label start off screen. Command4_Click brings them in only for the
  // "Systemen" page.
  Label12.Move(kHidden, 120, 2400, 255);
  List5.Move(kHidden, 420, 2400, 5460);
  const char* tabs[5] = {"Parameters", "Topografie", "Lid", "Systemen", "Stijl"};
  for (int i = 0; i < 5; ++i) {
    Command4[i].SetCaption(tabs[i]);
    Command4[i].Move(2640 + i * 1500, 120, 1440, 375);
  }
  Shape1.Move(2640, 540, 9000, 5400);
  Command5.SetCaption("Kopieer net");
  Command5.Move(120, 6120, 1560, 420);
  Command6.SetCaption("plakken net");
  Command6.Move(1800, 6120, 1560, 420);
  Command6.SetEnabled(false);
  Command2.SetCaption("Standaardparameters");
  Command2.Move(4200, 6120, 2160, 420);
  Command1.SetCaption("OK");
  Command1.Move(8520, 6120, 1440, 420);
  Command3.SetCaption("Annuleren");
  Command3.Move(10080, 6120, 1440, 420);
  // Only page 0 starts on screen, at 2700. Command4_Click moves the active page in and the others
  // out.
  for (int i = 0; i < 5; ++i) tabframe[i].Move(i == 0 ? 2700 : kHidden, 600, 8880, 5280);
  Label35.SetForeColor(forms::RGB(192, 0, 0));
  Label35.Move(2700, 5895, 8880, 225);

  // Page 0 "Parameters".
  const double lx = 120, tx = 4080, tw = 1200, rowH = 300;
  // Lays out one labelled box. The label runs from x 120 to 60 twips short of the box at 4080, and
  // the box is 1200 by 300.
  auto row = [&](forms::Label& l, forms::TextBox& t, double y, const char* caption, const char* tip) {
    l.SetCaption(caption);
    l.Move(lx, y + 30, tx - lx - 60, 255);
    t.Move(tx, y, tw, rowH);
    t.SetToolTipText(tip);
  };
  Label1.SetCaption("Naam van het Netwerk");
  Label1.Move(lx, 270, 2000, 255);
  Text1.Move(2160, 240, 3120, rowH);
  Text1.SetToolTipText("Maximaal 30 tekens");
  row(Label2, Text2, 600, "Minimum frequentie (MHz)", "20 tot 20 000 MHz");
  row(Label3, Text3, 960, "Maximum frequentie (MHz)", "20 tot 20 000 MHz");
  row(Label4, Text7, 1320, "Refractivity van de oppervlakte (N-eenheden)", "250 to 400 N-eenheden");
  row(Label5, Text8, 1680, "Grondgeleiding (S/m)", "0,005 voor gemiddelde grond");
  row(Label6, Text9, 2040, "Relatieve grond permittiviteit", "15 voor gemiddelde grond");
  Frame3.SetCaption("Polarisatie");
  Frame3.Move(lx, 2460, 1800, 960);
  // Option1 indices match the stored polarization value (1 vertical, 0 horizontal), because
  // Option1_Click stores the index as it is.
  Option1[1].SetCaption("Vertikaal");
  Option1[1].Move(120, 300, 1560, 255);
  Option1[0].SetCaption("Horizontaal");
  Option1[0].Move(120, 600, 1560, 255);
  Frame4.SetCaption("Statistiekmode");
  Frame4.Move(2040, 2460, 3240, 1380);
  const char* modes[4] = {"Punt", "Toevallig", "Mobiel", "Uitzenden"};
  for (int i = 0; i < 4; ++i) {
    Option2[i].SetCaption(modes[i]);
    Option2[i].Move(120, 300 + i * 255, 2900, 255);
  }
  row(Label31, Text4, 4020, "% van tijd", "0.001 to 99.999%");
  row(Label32, Text5, 4380, "% van locaties", "0.001 to 99.999%");
  row(Label33, Text6, 4740, "% van situaties", "0.001 to 99.999%");
  Frame5.SetCaption("Klimaat");
  Frame5.Move(5520, 180, 3240, 2400);
  const char* climates[8] = {"", "Equatoriaal", "Continentaal subtropisch", "Maritiem subtropisch", "Woestijn",
                             "Continentaal gematigd", "Maritiem gematigd over land", "Maritiem gematigd over zee"};
  // The climate options use indices 1 to 7, matching the stored climate value. Index 0 has an
  // empty caption and is never placed, and updatefields clamps the climate to 1 to 7.
  for (int i = 1; i <= 7; ++i) {
    Option3[i].SetCaption(climates[i]);
    Option3[i].Move(120, 300 + (i - 1) * 285, 3000, 255);
  }
  Frame7.SetCaption("Aanvullende demping");
  Frame7.Move(5520, 2760, 3240, 1080);
  Text20.Move(120, 300, 840, rowH);
  Label28.SetCaption("%");
  Label28.SetToolTipText("0 to 100%");
  Label28.Move(1020, 330, 300, 255);
  // Only indices 1 and 2 are used. They match the hundreds digit of statMode that Text20_Change
  // reads.
  Option7[1].SetCaption("Stad");
  Option7[1].Move(1440, 300, 1600, 255);
  Option7[2].SetCaption("Bos");
  Option7[2].Move(1440, 660, 1600, 255);

  // Page 1 "Topografie".
  Option4[0].SetCaption("Spraak netwerk (Commando/Ondergeschikt/Heruitzending)");
  Option4[1].SetCaption("Data net, ster netwerk (Master/Slave)");
  Option4[2].SetCaption("Data net, cluster (Node/terminal)");
  for (int i = 0; i < 3; ++i) Option4[i].Move(240, 300 + i * 360, 8400, 285);
  Label14.SetCaption("Maximum aantal toegelaten heruitzendingen");
  Label14.Move(600, 1470, 4200, 255);
  Text11.Move(4920, 1440, 840, rowH);
  Text11.SetToolTipText("0 tot 20");
  Text11.SetText("1");
  Check1.SetCaption("Zichtbaar");
  Check1.Move(240, 2040, 4000, 285);
  Check2.SetCaption("Als een station 'master' wordt, zet alle andere als 'slave'");
  Check2.Move(240, 2520, 8400, 285);
  Check6.SetCaption("Slave enhet må ha en retningsbestemt antenne peker mot en master");
  Check6.Move(240, 2880, 8400, 285);

  // Page 2 "Lid".
  Label7.SetCaption("Lijst van alle stations");
  Label7.Move(120, 180, 3360, 255);
  // List2 shows a tick box per unit. A ticked line means the unit is a member of the current net
  // and raises ItemCheck.
  List2.SetStyle(1);
  List2.Move(120, 480, 3360, 4620);
  Frame1.Move(3600, 180, 5160, 4920);
  Label10.SetCaption("Rol");
  Label10.Move(120, 300, 4900, 255);
  Combo2.SetStyle(2);
  Combo2.Move(120, 570, 2880, 315);
  Label8.SetCaption("Systeem");
  Label8.Move(120, 990, 4900, 255);
  Combo3.SetStyle(2);
  Combo3.Move(120, 1260, 3600, 315);
  Frame2.SetCaption("Antennehoogte (m)");
  Frame2.Move(120, 1740, 4920, 1000);
  Option5[0].SetCaption("Systeem");
  Option5[0].Move(120, 300, 1560, 255);
  Label20.Move(1800, 300, 1440, 255);
  Option5[1].SetCaption("Andere");
  Option5[1].Move(120, 630, 1560, 255);
  Text17.Move(1800, 600, 1200, rowH);
  Text17.SetToolTipText("0,5 tot 2999m");
  Frame8.SetCaption("Antennerichting");
  Frame8.Move(120, 2820, 4920, 1980);
  Combo5.SetStyle(2);
  Combo5.Move(120, 300, 4680, 315);
  Label30.SetCaption("Azimuth ");
  Label30.SetToolTipText("0 to 359.9");
  Label30.Move(120, 780, 1920, 255);
  Text24.Move(2160, 750, 1200, rowH);
  Label34.SetCaption("Hoogtehoek ");
  Label34.SetToolTipText("-90 to 90");
  Label34.Move(120, 1140, 1920, 255);
  Text25.Move(2160, 1110, 1200, rowH);
  Command10.SetCaption("Toon antennediagram");
  Command10.Move(120, 1500, 3240, 375);

  // Page 3 "Systemen".
  const double sx = 3000, dx = 4560, dtx = 5160;
  auto sysRow = [&](forms::Label& l, forms::TextBox& t, double y, const char* caption, const char* tip) {
    l.SetCaption(caption);
    l.Move(120, y + 30, sx - 180, 255);
    t.Move(sx, y, 1440, rowH);
    t.SetToolTipText(tip);
  };
  auto partner = [&](forms::Label& l, forms::TextBox& t, double y, const char* caption, const char* tip) {
    l.SetCaption(caption);
    l.Move(dx, y + 30, 600, 255);
    t.Move(dtx, y, 1200, rowH);
    t.SetToolTipText(tip);
  };
  auto note = [&](forms::Label& l, double y, const char* caption) {
    l.SetCaption(caption);
    l.Move(dx, y + 30, 4200, 255);
  };
  Label11.SetCaption("Systeemnaam");
  Label11.Move(120, 210, sx - 180, 255);
  Text10.Move(sx, 180, 3360, rowH);
  Text10.SetToolTipText("Maximaal 30 tekens");
  sysRow(Label15, Text12, 540, "Zendvermogen (Watt)", "1.0E-12 tot 1.0E+6 Watt");
  partner(Label22, Text21, 540, "(dBm)", "-90 tot 90 dBm");
  sysRow(Label18, Text13, 900, "Ontvangergevoeligheid", "0,01 tot 2000 µV");
  partner(Label9, Text22, 900, "(dBm)", "-187 tot 41 dBm");
  sysRow(Label16, Text14, 1260, "Transmissieverlies (dB)", "0 tot 500 dB");
  note(Label25, 1260, "(Kabels+Filters+Connectoren)");
  sysRow(Label17, Text15, 1620, "Antennewinst (dBi)", "-50 tot 100 dBi");
  partner(Label27, Text23, 1620, "(dBd)", "-52 tot 97 dBd");
  sysRow(Label19, Text16, 1980, "Antennehoogte (m)", "0.5 tot 2999m");
  note(Label26, 1980, "(Boven de grond)");
  sysRow(Label23, Text19, 2340, "Kabelverlies (dB/m)", "0 tot 1000 dB/m");
  note(Label24, 2340, "(Bij afwijkende antennehoogte)");
  Line1.SetEnds(120, 2820, 8700, 2820);
  Label29.SetCaption("Antennetype");
  Label29.Move(120, 3030, sx - 180, 255);
  Combo4.SetStyle(2);
  Combo4.Move(sx, 3000, 2880, 315);
  Command9.SetCaption("Bekijk");
  Command9.Move(6000, 2970, 1200, 375);
  Line2.SetEnds(120, 3540, 8700, 3540);
  Combo6.SetStyle(2);
  Combo6.Move(120, 3720, 840, 315);
  Combo1.SetStyle(2);
  Combo1.Move(1080, 3720, 7560, 315);
  Command7.SetCaption("Voeg toe aan radiosys.dat");
  Command7.Move(120, 4200, 4200, 420);
  Command8.SetCaption("Verwijder uit radiosys.dat");
  Command8.Move(4440, 4200, 4200, 420);
  Line3.SetEnds(120, 4800, 8700, 4800);

  // Page 4 "Stijl".
  Check3[3].SetCaption("Teken een groene lijn als het relatieve Rx signaal is >=");
  Check3[3].SetBackColor(forms::RGB(128, 255, 128));
  Check3[3].Move(120, 300, 7200, 315);
  Text18[2].Move(7440, 300, 840, 315);
  Check3[2].SetCaption("Anders teken een gele lijn als het relatieve Rx signaal (dB) is >=");
  Check3[2].SetBackColor(forms::RGB(255, 255, 128));
  Check3[2].Move(120, 720, 7200, 315);
  Text18[1].Move(7440, 720, 840, 315);
  Check3[1].SetCaption("Anders teken een rode lijn");
  Check3[1].SetBackColor(forms::RGB(255, 128, 128));
  Check3[1].Move(120, 1140, 7200, 315);
  Check4.SetCaption("Teken lijnen met zwarte achtergrond");
  Check4.Move(120, 1620, 7200, 315);
  Frame6.SetCaption("Propagatiemode");
  Frame6.Move(120, 2100, 8520, 1080);
  Check5.SetCaption("Gebruik \"Twee Stralen\" voor Line-Of-Sight");
  Check5.Move(120, 300, 7800, 285);
  Option6[0].SetCaption("Normaal");
  Option6[0].Move(480, 660, 2400, 285);
  Option6[1].SetCaption("Interferentie");
  Option6[1].Move(3000, 660, 2400, 285);
  Label21.SetWordWrap(true);
  Label21.Move(120, 3360, 8520, 900);

  // Events.
  List1.Click = [this] { List1_Click(); };
  List2.Click = [this] { List2_Click(); };
  List2.ItemCheck = [this](int item) { List2_ItemCheck(item); };
  List5.Click = [this] { List5_Click(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command4_Click(i); }; });
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  Command9.Click = [this] { Command9_Click(); };
  Command10.Click = [this] { Command10_Click(); };
  Check1.Click = [this] { Check1_Click(); };
  Check5.Click = [this] { Check5_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  Combo1.Click = [this] { Combo1_Click(); };
  Combo2.Click = [this] { Combo2_Click(); };
  Combo3.Click = [this] { Combo3_Click(); };
  Combo4.Click = [this] { Combo4_Click(); };
  Combo5.Click = [this] { Combo5_Click(); };
  Combo6.Click = [this] { Combo6_Click(); };
  Option1.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option1_Click(i); }; });
  Option2.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option2_Click(i); }; });
  Option3.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option3_Click(i); }; });
  Option4.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option4_Click(i); }; });
  Option5.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option5_Click(i); }; });
  Option7.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option7_Click(i); }; });
  Text1.Change = [this] { Text1_Change(); };
  // All eight parameter boxes share one handler. It tells them apart by the address of the box it
  // receives.
  for (forms::TextBox* t : {&Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9})
    t->Change = [this, t] { NetText_Change(*t); };
  Text10.Change = [this] { Text10_Change(); };
  Text11.Change = [this] { Text11_Change(); };
  Text12.Change = [this] { Text12_Change(); };
  Text13.Change = [this] { Text13_Change(); };
  Text14.Change = [this] { Text14_Change(); };
  Text15.Change = [this] { Text15_Change(); };
  Text16.Change = [this] { Text16_Change(); };
  Text17.Change = [this] { Text17_Change(); };
  Text18.OnEach([this](forms::TextBox& c, int i) { c.Change = [this, i] { Text18_Change(i); }; });
  Text19.Change = [this] { Text19_Change(); };
  Text20.Change = [this] { Text20_Change(); };
  Text21.Change = [this] { Text21_Change(); };
  Text22.Change = [this] { Text22_Change(); };
  Text23.Change = [this] { Text23_Change(); };
  Text24.Change = [this] { Text24_Change(); };
  Text25.Change = [this] { Text25_Change(); };
  // Shift plus mouse-up opens the unit conversion for the box. Kind 1 is passed for the two height
  // boxes and 3 for the cable-loss box.
  Text16.MouseUp = [this](int b, int s, double, double) { HeightBox_MouseUp(Text16, b, s, 1); };
  Text17.MouseUp = [this](int b, int s, double, double) { HeightBox_MouseUp(Text17, b, s, 1); };
  Text19.MouseUp = [this](int b, int s, double, double) { HeightBox_MouseUp(Text19, b, s, 3); };
}

// --- Opening and closing ------------------------------------------------------

void frmNet::Form_Load() {
  TranslateForm(*this);
  // The unit texts are appended after TranslateForm, so translation sees only the plain captions.
  Label30.SetCaption(Label30.Caption() + " (" + gDegText + ")");
  Label34.SetCaption(Label34.Caption() + " (" + gDegText + ")");
  Label18.SetCaption(Label18.Caption() + " (" + gMicroVoltText + ")");
  // The setting is stored as text. A missing or unparsable value leaves the box unticked, and
  // Form_QueryUnload writes it back.
  Check2.SetValue(vb::ParseTruth(GetSettingValue("SetMaster", "False")).value_or(false) ? forms::vbChecked
                                                                                        : forms::vbUnchecked);
  Check6.SetValue(gSetSlave ? forms::vbChecked : forms::vbUnchecked);
  // The copies for "Annuleren"; the network counts as changed only when
  // something differs from them at closing.
  mBak = TakeNetEditorBackup();
  // These copies, together with mBak, are what Form_QueryUnload compares against. They let
  // "Annuleren" put the network back.
  mThresholdsAtOpen = gLinkThresholds;
  mSelectorAtOpen = LinkModelSelector();
  mChangedAtOpen = gNetChanged;
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.clearPictures) seams.clearPictures();
  // Clamps gCurNet to 1 through the net count, and to 1 when there are no nets.
  gCurNet = static_cast<int16_t>(std::clamp<int>(gCurNet, 1, std::max<int>(1, gNets.UBound())));

  const std::vector<std::string> antennas = seams.antennaFiles ? seams.antennaFiles() : DefaultAntennaFiles();
  for (const std::string& a : antennas) AddListItem(Combo4, a);
  // Entry 0 stands for "no pattern file". Combo4_Click stores an empty name for it, and
  // SelectAntennaEntry picks it for an empty name.
  Combo4.SetListIndex(0);
  // Combo3 and List5 are filled in the same order, so entry s - 1 of each is system s.
  // Text10_Change and updatemember rely on this.
  for (int16_t s = 1; s <= gSystems.UBound(); ++s) {
    const std::string name = str::Trim(gSystems(s).name);
    AddListItem(Combo3, name);
    AddListItem(List5, name);
  }
  List5.SetListIndex(std::max<int>(1, gNetEditSystem) - 1);
  for (int16_t n = 1; n <= gNets.UBound(); ++n) AddListItem(List1, str::Trim(gNets(n).name));
  // Entry 0 is the fixed direction, and entry k aims at unit k. Combo5_Click and AimedUnitOf
  // depend on this order.
  AddListItem(Combo5, Translate("Vast") + " (" + gDegText + ")");
  for (int16_t u = 1; u <= gUnits.UBound(); ++u) {
    AddListItem(Combo5, gUnits(u).name);
    std::string line = gUnits(u).name;
    if ((gUnits(u).flags & kUnitEnabled) == 0) line += Translate(" (Uitgeschakeld)");
    AddListItem(List2, line);
  }

  // "Stijl": the link colour levels and switches, the propagation choice.
  for (int i = 1; i <= 2; ++i) Text18[i].SetText(std::to_string(LinkLevelOf(gLinkThresholds[i - 1])));
  for (int i = 1; i <= 3; ++i)
    Check3[i].SetValue((gLinkThresholds[i - 1] & kLinkThresholdOn) ? forms::vbChecked : forms::vbUnchecked);
  // The dark-background switch is a flag in the third threshold word.
  Check4.SetValue((gLinkThresholds[2] & kLinkThresholdDarkEdges) ? forms::vbChecked : forms::vbUnchecked);
  const int32_t selector = LinkModelSelector();
  // A selector of 2 or more shows the two-ray switch off with Normal chosen. Selector 0 or 1 turns
  // it on and chooses the matching option, and Command1_Click rebuilds the selector from the same
  // controls.
  if (selector >= 2) {
    Option6[0].SetValue(true);
  } else {
    Check5.SetValue(forms::vbChecked);
    Option6[std::clamp(selector, 0, 1)].SetValue(true);
  }
  // Brings the enabled state of the two mode options in line with the switch just set.
  Check5_Click();

  List1.SetListIndex(gCurNet - 1);
  Label21.SetCaption(Translate("Opgelet: Als de nettopologie van het type cluster is en het aantal sprongen > 0, ") +
                     Translate("dan wordt de gele kleur niet gebruikt en de drempel wordt op 0 gezet voor rood en groen"));
  List2.SetListIndex(std::max<int>(1, gNetEditUnit) - 1);
  Frame7.SetVisible(!gUseLandCover);
  // Opens the remembered page, clamped to 0 to 4. Command4_Click also fills the fields of the
  // current net.
  Command4_Click(std::clamp<int>(gNetEditTab, 0, 4));
  // One entry for each library slot, 00 to 99, so entry n is slot n.
  for (int i = 0; i <= 99; ++i) AddListItem(Combo6, vb::Format(i, "00"));
  SetRadioSysDat(gRadioSysIndex);
}

void frmNet::Form_QueryUnload(int& /*Cancel*/, int /*UnloadMode*/) {
  // Cancel is never set, so closing always goes ahead and the settings below are always saved.
  SaveSettingValue("SetMaster", Check2.Value() == forms::vbChecked ? "True" : "False");
  gNetEditUnit = static_cast<int16_t>(List2.ListIndex() + 1);
  // The changed flag becomes -1 only if the model, the thresholds or the selector differ from
  // their state at opening. Otherwise the flag from opening is restored, so edits undone by hand
  // leave no change mark.
  if (ModelDiffersFromBackup(mBak) || gLinkThresholds != mThresholdsAtOpen ||
      LinkModelSelector() != mSelectorAtOpen)
    gNetChanged = -1;
  else
    gNetChanged = mChangedAtOpen;
}

void frmNet::Form_KeyDown(int& KeyCode, int Shift) {
  // Ctrl+A on the "Lid" page ticks every unit, or unticks all when all are.
  if (KeyCode != 'A' || Shift != forms::vbCtrlMask || !Command4[2].GetFont().Bold) return;
  // Zeroing KeyCode keeps the Ctrl+A keystroke from reaching the focused control.
  KeyCode = 0;
  const int keep = List2.ListIndex();
  const bool tick = ToggleAllMembers(gCurNet, Combo2.ListCount());
  for (int i = 0; i < List2.ListCount(); ++i) List2.SetSelected(i, tick);
  List2.SetListIndex(keep);
  // The tick loop may store only the member bits of other lines. This call shows and stores the
  // line the user was on.
  updatemember(keep);
}

// --- Nets ---------------------------------------------------------------------

bool frmNet::NetsListShown() const { return List1.Left() >= 0; }

void frmNet::List1_Click() {
  const int n = List1.ListIndex() + 1;
  // With no selection the index is 0 and fails InRange, so gCurNet is unchanged.
  if (!gNets.InRange(n)) return;
  gCurNet = static_cast<int16_t>(n);
  updatefields();
}

// Copies the current net into every control on the net pages. It also normalises the stored name
// to its fixed length as it goes.
void frmNet::updatefields() {
  if (gNets.UBound() < 1) return;
  const int16_t k = static_cast<int16_t>(std::clamp<int>(gCurNet, 1, gNets.UBound()));
  NetRecord& net = gNets(k);
  net.name = FixedText(str::Trim(net.name), kNetNameLen);
  Text1.SetText(str::Trim(net.name));
  SetTextSelected(SingleText(net.fmin), Text2);
  SetTextSelected(SingleText(net.fmax), Text3);
  SetTextSelected(SingleText(net.pctTime), Text4);
  SetTextSelected(SingleText(net.pctLocations), Text5);
  SetTextSelected(SingleText(net.pctSituations), Text6);
  SetTextSelected(SingleText(net.refractivity), Text7);
  SetTextSelected(SingleText(net.conductivity), Text8);
  SetTextSelected(SingleText(net.permittivity), Text9);
  SetTextSelected(vb::CStrDouble(gNetClutterPct(k)), Text20);
  Option1[std::clamp<int>(net.polarization, 0, 1)].SetValue(true);
  Option3[std::clamp<int>(net.climate, 1, 7)].SetValue(true);
  // The statistics mode is statMode modulo 100, and the hundreds digit holds the clutter choice.
  // For example, 203 shows mode 3 "Uitzenden", and Text20_Change reads 2 as "Bos".
  Option2[std::clamp(vb::Mod(net.statMode, 100), 0, 3)].SetValue(true);

  // The roles of the topology and the ticks of the station list; the
  // membership refresh waits until both are filled.
  mFillingLists = true;
  const int keep = List2.ListIndex();
  Combo2.Clear();
  // gTopology is set first; gRoleNames is then read right after NetRoleNames. Empty role names are
  // skipped.
  gTopology = static_cast<int16_t>(net.topology & kNetTopologyMask);
  NetRoleNames();
  for (const std::string& r : gRoleNames)
    if (!r.empty()) AddListItem(Combo2, r);
  // The loop stops at whichever is shorter, the unit table or List2. Line u - 1 is ticked when the
  // member bit for (net, unit) is set.
  for (int16_t u = 1; u <= gUnits.UBound() && u <= List2.ListCount(); ++u)
    List2.SetSelected(u - 1, gNetMember.InRange(k, u) && (gNetMember(k, u) & kMemberBit) != 0);
  // Going through -1 makes the next assignment a change even when keep equals the old index.
  List2.SetListIndex(-1);
  List2.SetListIndex(keep);
  mFillingLists = false;
  updatemember(keep);

  // Topology values at or above kNetVisible count as visible. The low bits under the mask select
  // the topology.
  Check1.SetValue(net.topology >= kNetVisible ? forms::vbChecked : forms::vbUnchecked);
  const int topology = net.topology & kNetTopologyMask;
  // Only topology 0 to 2 has an option button. Any other value leaves the options as they were.
  if (topology <= 2) Option4[topology].SetValue(true);
}

void frmNet::Text1_Change() {
  // The warning is updated on every keystroke, even when no net is selected.
  Label35.SetCaption(UnstorableNameWarning(Text1.Text()));
  if (!gNets.InRange(gCurNet)) return;
  NetRecord& net = gNets(gCurNet);
  // The name is stored padded or cut to kNetNameLen, and the list shows it trimmed.
  net.name = FixedText(str::Trim(Text1.Text()), kNetNameLen);
  SetListItem(List1, gCurNet - 1, str::Trim(net.name));
}

void frmNet::NetText_Change(forms::TextBox& box) {
  if (!gNets.InRange(gCurNet)) return;
  NetRecord& net = gNets(gCurNet);
  // CheckRange reads the box against the range, and its result is stored into the net's Single
  // field.
  auto store = [&](float& field, FieldRange r) { StoreSingleField(field, CheckRange(r.min, r.max, box)); };
  if (&box == &Text2 || &box == &Text3) {
    float& f = &box == &Text2 ? net.fmin : net.fmax;
    store(f, kFreqRange);
    // A frequency outside the usual band is still stored. The box only turns light yellow.
    box.SetBackColor(FrequencyIsUsual(f) ? kWhite : kLightYellow);
  } else if (&box == &Text4) {
    store(net.pctTime, kPercentRange);
  } else if (&box == &Text5) {
    store(net.pctLocations, kPercentRange);
  } else if (&box == &Text6) {
    store(net.pctSituations, kPercentRange);
  } else if (&box == &Text7) {
    store(net.refractivity, kRefractivityRange);
  } else if (&box == &Text8) {
    store(net.conductivity, kGroundRange);
  } else if (&box == &Text9) {
    store(net.permittivity, kGroundRange);
  }
}

void frmNet::Text11_Change() {
  if (!gNets.InRange(gCurNet)) return;
  gNets(gCurNet).maxRelays = RelaysOf(CheckRange(kRelaysRange.min, kRelaysRange.max, Text11));
}

void frmNet::Option1_Click(int Index) {
  // The option index is stored directly as the polarization value.
  if (gNets.InRange(gCurNet)) gNets(gCurNet).polarization = static_cast<int16_t>(Index);
}

void frmNet::Option3_Click(int Index) {
  if (gNets.InRange(gCurNet)) gNets(gCurNet).climate = static_cast<int16_t>(Index);
}

void frmNet::Option2_Click(int Index) {
  if (!gNets.InRange(gCurNet)) return;
  NetRecord& net = gNets(gCurNet);
  // Only the mode part of statMode changes; StatModeWithVariability keeps the rest. The time box
  // is enabled for modes 1 to 3, and the locations box for mode 3 only.
  net.statMode = StatModeWithVariability(net.statMode, Index);
  Text4.SetEnabled(Index > 0);
  Text5.SetEnabled(Index == 3);
}

void frmNet::Option7_Click(int Index) {
  // Calls for a button that is not on are ignored, so only the chosen clutter index is stored.
  if (!gNets.InRange(gCurNet) || !Option7[Index].Value()) return;
  NetRecord& net = gNets(gCurNet);
  net.statMode = StatModeWithClutter(net.statMode, Index);
}

void frmNet::Option4_Click(int Index) {
  if (!gNets.InRange(gCurNet)) return;
  NetRecord& net = gNets(gCurNet);
  // Cluster (2) shows the relay limit with the stored value. Star (1) shows the master/slave
  // switches.
  net.topology = TopologyWith(net.topology, Index);
  if (Index == 2) SetTextSelected(std::to_string(net.maxRelays), Text11);
  Label14.SetVisible(Index == 2);
  Text11.SetVisible(Index == 2);
  Check2.SetVisible(Index == 1);
  Check6.SetVisible(Index == 1);
}

void frmNet::Text20_Change() {
  if (!gNets.InRange(gCurNet)) return;
  // A percentage above 0 turns on the clutter option given by the hundreds digit of statMode, or
  // "Stad" if that digit is neither 1 nor 2. A percentage of 0 clears both options.
  const double pct = CheckRange(kClutterRange.min, kClutterRange.max, Text20);
  gNetClutterPct(gCurNet) = pct;
  if (pct > 0) {
    const int hundreds = vb::IntDiv(gNets(gCurNet).statMode, 100);
    if (hundreds == 1 || hundreds == 2) Option7[hundreds].SetValue(true);
    if (!Option7[1].Value() && !Option7[2].Value()) Option7[1].SetValue(true);
  } else {
    Option7[1].SetValue(false);
    Option7[2].SetValue(false);
  }
}

void frmNet::Check1_Click() {
  if (gNets.InRange(gCurNet))
    gNets(gCurNet).topology = TopologyWithVisible(gNets(gCurNet).topology, Check1.Value() == forms::vbChecked);
}

void frmNet::Check6_Click() { gSetSlave = Check6.Value() == forms::vbChecked; }

// --- Pages and commands ---------------------------------------------------------

void frmNet::Command4_Click(int Index) {
  // The bold font marks the active tab, which Form_KeyDown reads. Every tab switch reloads the
  // fields from the model.
  for (int b = 0; b <= 4; ++b) {
    forms::Font f = Command4[b].GetFont();
    f.Bold = b == Index;
    Command4[b].SetFont(f);
    if (b == Index) {
      updatefields();
      // Centres the page in Shape1: 2640 + (9000 - 8880) / 2 = 2700.
      tabframe[b].SetLeft(Shape1.Left() + (Shape1.Width() - tabframe[b].Width()) / 2);
      tabframe[b].SetEnabled(true);
      tabframe[b].ZOrder(0);
      // The systems list is shown for page 3 and the nets list for pages 0 to 2. Page 4 shows
      // neither.
      const bool systems = b == 3, nets = b <= 2;
      List5.SetLeft(systems ? 120 : kHidden);
      Label12.SetLeft(systems ? 120 : kHidden);
      List1.SetLeft(nets ? 120 : kHidden);
      Label13.SetLeft(nets ? 120 : kHidden);
      gNetEditTab = static_cast<int16_t>(b);
    } else {
      tabframe[b].SetLeft(kHidden);
      tabframe[b].SetEnabled(false);
    }
  }
}

void frmNet::Command2_Click() {
  // Acts only while the nets list is on screen, so not from the "Systemen" or "Stijl" pages.
  if (!NetsListShown() || !gNets.InRange(gCurNet)) return;
  SetNetDefaults(gCurNet);
  updatefields();
}

void frmNet::Command5_Click() {
  if (!NetsListShown() || !gNets.InRange(gCurNet)) return;
  // Pasting becomes possible only after a successful copy.
  if (CopyNetToClipboard(mBak, gCurNet)) Command6.SetEnabled(true);
}

void frmNet::Command6_Click() {
  if (!NetsListShown() || !gNets.InRange(gCurNet)) return;
  if (PasteNetFromClipboard(mBak, gCurNet)) updatefields();
}

void frmNet::Command1_Click() {
  // Only OK writes the "Stijl" values. "Annuleren" needs no undo for them, and the QueryUnload
  // check sees the new values.
  gLinkThresholds = EncodeLinkThresholds(
      gLinkThresholds, Text18[2].Text(), Text18[1].Text(),
      {Check3[1].Value() == forms::vbChecked, Check3[2].Value() == forms::vbChecked,
       Check3[3].Value() == forms::vbChecked},
      Check4.Value() == forms::vbChecked);
  LinkModelSelector() = ModelSelectorOf(Check5.Value() == forms::vbChecked, Option6[1].Value());
  Unload();
}

void frmNet::Command3_Click() {
  // Puts the model back as it was at opening before closing.
  RestoreNetEditorBackup(mBak);
  Unload();
}

void frmNet::Check5_Click() {
  const bool on = Check5.Value() == forms::vbChecked;
  Option6[0].SetEnabled(on);
  Option6[1].SetEnabled(on);
}

// Only checks and marks the box. The value is read by Command1_Click.
void frmNet::Text18_Change(int Index) { CheckRange(kLinkLevelRange.min, kLinkLevelRange.max, Text18[Index]); }

// --- Membership ("Lid") -----------------------------------------------------------

int16_t frmNet::SelectedUnit() const {
  // Returns 0 when no line is selected or the line has no unit.
  const int u = List2.ListIndex() + 1;
  return gUnits.InRange(u) ? static_cast<int16_t>(u) : 0;
}

void frmNet::List2_Click() { updatemember(List2.ListIndex()); }

void frmNet::List2_ItemCheck(int Item) { updatemember(Item); }

void frmNet::updatemember(int line) {
  // Line -1 gives unit 0, which fails InRange.
  const int16_t u = static_cast<int16_t>(line + 1);
  if (!gUnits.InRange(u) || mFillingLists || !gNets.InRange(gCurNet)) return;
  const int16_t net = gCurNet;
  const bool ticked = List2.Selected(line);
  const int roles = Combo2.ListCount();
  if (line != List2.ListIndex()) {
    // Another line than the one shown (select-all): only its member bit.
    StoreMembership(net, u, ticked, roles);
    return;
  }
  // Showing the unit's role and system stores nothing: the values are the
  // unit's own, and the master rule runs only when the user picks a role.
  mFillingLists = true;
  // mFillingLists stays set while both combos are set, so their Click handlers store nothing.
  Combo2.SetListIndex(ShownRole(net, u, roles));
  const int16_t sys = gNetSystem(net, u);
  // The system number is 1-based. A number of 0 or one beyond the list shows no choice.
  Combo3.SetListIndex(sys >= 1 && sys <= Combo3.ListCount() ? sys - 1 : -1);
  mFillingLists = false;
  Label10.SetCaption(Translate("Rol van ") + TrimUnitName(u));
  StoreMembership(net, u, ticked, roles);
  // The member frame is enabled and captioned only for a ticked unit. The name is normalised to
  // its fixed length here as well.
  if (ticked) {
    NetRecord& rec = gNets(net);
    rec.name = FixedText(str::Trim(rec.name), kNetNameLen);
    SetCaptionU(&Frame1, Translate("Lid van ") + str::Trim(rec.name));
    Frame1.SetForeColor(0);
    Frame1.SetEnabled(true);
  } else {
    SetCaptionU(&Frame1, Translate("Geen lid"));
    Frame1.SetForeColor(forms::RGB(200, 0, 0));
    Frame1.SetEnabled(false);
  }
  updateheight();
}

void frmNet::updateheight() {
  const int line = List2.ListIndex();
  const int16_t u = static_cast<int16_t>(line + 1);
  // The system chosen in Combo3. StoreMemberSystem stores it for the unit and returns the system
  // number.
  const int m = Combo3.ListIndex();
  bool direction = false;
  if (m >= 0 && gUnits.InRange(u) && gNets.InRange(gCurNet)) {
    const int16_t net = gCurNet;
    const int16_t s = StoreMemberSystem(net, u, m);
    if (gSystems.InRange(s)) Label20.SetCaption(SingleText(gSystems(s).antHeight));
    // Both options are cleared first, so the option set next is always a change.
    Option5[0].SetValue(false);
    Option5[1].SetValue(false);
    const float own = gNetAntHeight(net, u);
    // A stored height of 0 means "use the system height". The box still shows at least 0.5, the
    // lower end of the range.
    SetTextSelected(SingleText(std::max(0.5f, own)), Text17);
    CheckRange(kAntHeightRange.min, kAntHeightRange.max, Text17);
    Option5[own != 0 ? 1 : 0].SetValue(true);
    // The direction controls appear only for a ticked unit whose system has a pattern file.
    if (gSystemAntenna.InRange(s) && !gSystemAntenna(s).empty() && List2.Selected(line)) {
      // Maps the stored azimuth to a Combo5 entry: 0 is fixed, and k means aimed at unit k.
      const int16_t k = AimedUnitOf(gNetAntAzimuth(net, u));
      mFillingLists = true;
      // A unit number beyond the list (units removed elsewhere) shows no
      // choice and leaves the stored direction alone.
      Combo5.SetListIndex(k < Combo5.ListCount() ? k : -1);
      mFillingLists = false;
      // Called directly because the guarded assignment above is ignored by Combo5_Click.
      Combo5_Click();
      direction = true;
    } else {
      mFillingLists = true;
      Combo5.SetListIndex(-1);
      mFillingLists = false;
    }
  }
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Combo5, &Text24, &Text25, &Label30, &Label34})
    c->SetVisible(direction);
}

void frmNet::Combo2_Click() {
  const int16_t u = SelectedUnit();
  const int r = Combo2.ListIndex();
  if (mFillingLists || u < 1 || r < 0) return;
  // Stores the picked role. MasterRuleApplies uses the net and the "SetMaster" switch to decide
  // whether the master rule runs.
  StoreRole(gCurNet, u, r, MasterRuleApplies(gCurNet, Check2.Value() == forms::vbChecked));
}

void frmNet::Combo3_Click() {
  if (mFillingLists) return;
  updateheight();
}

// Entry 0 shows the stored fixed direction for editing. An entry k of 1 or more aims the unit at
// unit k and shows the computed bearing and elevation read-only. With no entry, both boxes are
// disabled.
void frmNet::Combo5_Click() {
  const int16_t u = SelectedUnit();
  if (mFillingLists || u < 1 || !gNets.InRange(gCurNet)) return;
  const int16_t net = gCurNet;
  const int e = Combo5.ListIndex();
  if (e == 0) {
    const int16_t az = gNetAntAzimuth(net, u);
    Text24.SetEnabled(true);
    Text25.SetEnabled(true);
    // Direction values are stored in tenths of a degree. For example, 1275 is shown as 127.5, and
    // 3600 or more is shown as 0, 0.
    if (az >= 3600) {
      Text24.SetText("0");
      Text25.SetText("0");
    } else {
      Text24.SetText(vb::CStrDouble(az / 10.0));
      Text25.SetText(vb::CStrDouble(gNetAntTilt(net, u) / 10.0));
    }
  } else if (e >= 1) {
    StoreMemberAimedAt(net, u, static_cast<int16_t>(e));
    // If UnitBearings leaves ab at -1, the box shows 0.0.
    double ab = -1, ba = -1;
    UnitBearings(u, static_cast<int16_t>(e), ab, ba);
    Text24.SetText(vb::Format(ab >= 0 ? ab : 0.0, "0.0"));
    Text25.SetText(vb::Format(UnitElevationAngle(net, u, static_cast<int16_t>(e)), "0.000000"));
    Text24.SetEnabled(false);
    Text25.SetEnabled(false);
  } else {
    Text24.SetEnabled(false);
    Text25.SetEnabled(false);
  }
}

void frmNet::Option5_Click(int Index) {
  const int16_t u = SelectedUnit();
  if (u < 1 || !gNets.InRange(gCurNet)) return;
  // Option 1 stores the height from Text17. Option 0 stores 0, meaning the system height.
  if (Index == 1) {
    Text17.SetEnabled(true);
    StoreMemberHeight(gCurNet, u, true, CheckRangeValue(kAntHeightRange.min, kAntHeightRange.max, Text17.Text()).value);
  } else {
    StoreMemberHeight(gCurNet, u, false, 0);
    Text17.SetEnabled(false);
  }
}

void frmNet::Text17_Change() {
  const int16_t u = SelectedUnit();
  if (u < 1 || !gNets.InRange(gCurNet)) return;
  // Typing a positive height while "Systeem" is chosen switches to "Andere", and the height is
  // then stored.
  if (Option5[0].Value() && CheckRangeValue(kAntHeightRange.min, kAntHeightRange.max, Text17.Text()).number > 0)
    Option5[1].SetValue(true);
  if (Option5[1].Value())
    StoreMemberHeight(gCurNet, u, true, CheckRange(kAntHeightRange.min, kAntHeightRange.max, Text17));
}

void frmNet::Text24_Change() {
  const int16_t u = SelectedUnit();
  // Direction values are stored only while the fixed-direction entry is chosen.
  if (u < 1 || Combo5.ListIndex() != 0 || !gNets.InRange(gCurNet)) return;
  StoreMemberAzimuth(gCurNet, u, CheckRange(kAzimuthRange.min, kAzimuthRange.max, Text24));
}

void frmNet::Text25_Change() {
  const int16_t u = SelectedUnit();
  if (u < 1 || Combo5.ListIndex() != 0 || !gNets.InRange(gCurNet)) return;
  StoreMemberTilt(gCurNet, u, CheckRange(kTiltRange.min, kTiltRange.max, Text25));
}

void frmNet::Command10_Click() {
  const int16_t u = SelectedUnit();
  if (u < 1 || !gNets.InRange(gCurNet)) return;
  const AntennaView view = MemberAntennaView(gCurNet, u);
  // gStyle.antAzt is set to the pointing value before the viewer is shown.
  gStyle.antAzt = static_cast<float>(view.pointing);
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showAntennaViewer) seams.showAntennaViewer(view, *this);
}

void frmNet::HeightBox_MouseUp(forms::TextBox& box, int /*Button*/, int Shift, int16_t kind) {
  if (Shift != forms::vbShiftMask) return;
  // gUnitSystem tells the conversion what the box holds: 1 for heights, 3 for cable loss.
  gUnitSystem = kind;
  ShowConversionFor(box);
}

// --- Systems ("Systemen") ---------------------------------------------------------

int16_t frmNet::SelectedSystem() const {
  const int s = List5.ListIndex() + 1;
  return gSystems.InRange(s) ? static_cast<int16_t>(s) : 0;
}

void frmNet::SelectAntennaEntry(const std::string& file) {
  // The match ignores case and surrounding spaces, so " Dipole.ANT" finds "dipole.ant". An empty
  // name selects entry 0.
  const std::string wanted = cp::Lower(str::Trim(file));
  int found = wanted.empty() ? 0 : -1;
  for (int i = 0; found < 0 && i < Combo4.ListCount(); ++i)
    if (cp::Lower(str::Trim(Combo4.List(i))) == wanted) found = i;
  if (found < 0) {
    // A pattern file that the antenna folder does not hold is offered as it
    // is, so showing or loading a system keeps it.
    AddListItem(Combo4, str::Trim(file));
    found = Combo4.ListCount() - 1;
  }
  Combo4.SetListIndex(found);
}

void frmNet::List5_Click() {
  const int16_t s = SelectedSystem();
  if (s < 1) return;
  const SystemRecord rec = gSystems(s);
  // Showing a system stores nothing: the fields show the stored values (a
  // value outside its range turns red but stays as it is).
  mShowingSystem = true;
  SetTextSelected(str::Trim(rec.name), Text10);
  SetTextSelected(SingleText(rec.txPower), Text12);
  // The threshold is stored in dBm and shown in µV, rounded to 4 decimals.
  SetTextSelected(Rounded(MicrovoltsOfDbm(rec.rxThreshold), 4), Text13);
  SetTextSelected(SingleText(rec.lineLoss), Text14);
  SetTextSelected(SingleText(rec.antGain), Text15);
  SetTextSelected(SingleText(rec.antHeight), Text16);
  SetTextSelected(SingleText(gSystemExtraLoss(s)), Text19);
  SelectAntennaEntry(gSystemAntenna(s));
  mShowingSystem = false;
  // Remembered so the next opening shows the same system.
  gNetEditSystem = s;
}

void frmNet::Text10_Change() {
  Label35.SetCaption(UnstorableNameWarning(Text10.Text()));
  const int16_t s = SelectedSystem();
  if (s < 1) return;
  SystemRecord& rec = gSystems(s);
  // Only typing stores the name. Showing a system just refreshes both lists.
  if (!mShowingSystem) rec.name = FixedText(Text10.Text(), kSystemNameLen);
  SetListItem(List5, s - 1, str::Trim(rec.name));
  SetListItem(Combo3, s - 1, str::Trim(rec.name));
}

// The two boxes show one stored value in two units. Typing in either one stores the value and
// rewrites the other box.
void frmNet::PairedField_Change(const FieldPair& pair, forms::TextBox& first, forms::TextBox& second,
                                float SystemRecord::*field, bool typedInFirst) {
  const int16_t s = SelectedSystem();
  // The other box's change that the update below causes is not a typing.
  if (s < 1 || mUpdating) return;
  mUpdating = true;
  float& stored = gSystems(s).*field;
  // While a system is being shown, the stored value is passed, so the other box is derived from it
  // rather than from the text.
  const std::optional<double> shown = mShowingSystem ? std::optional<double>(stored) : std::nullopt;
  const FieldPairUpdate u = typedInFirst ? FirstFieldOfPairChanged(pair, first.Text(), shown)
                                         : SecondFieldOfPairChanged(pair, second.Text());
  if (u.firstText) first.SetText(*u.firstText);
  if (u.firstColour) first.SetForeColor(*u.firstColour);
  if (u.stored && !mShowingSystem) StoreSingleField(stored, *u.stored);
  if (u.secondText) second.SetText(*u.secondText);
  if (u.secondColour) second.SetForeColor(*u.secondColour);
  mUpdating = false;
}

// Power in watts and dBm, the threshold in µV and dBm, and gain in dBi and dBd. Each pair stores
// into one field.
void frmNet::Text12_Change() { PairedField_Change(kPowerFieldPair, Text12, Text21, &SystemRecord::txPower, true); }
void frmNet::Text21_Change() { PairedField_Change(kPowerFieldPair, Text12, Text21, &SystemRecord::txPower, false); }
void frmNet::Text13_Change() {
  PairedField_Change(kThresholdFieldPair, Text13, Text22, &SystemRecord::rxThreshold, true);
}
void frmNet::Text22_Change() {
  PairedField_Change(kThresholdFieldPair, Text13, Text22, &SystemRecord::rxThreshold, false);
}
void frmNet::Text15_Change() { PairedField_Change(kGainFieldPair, Text15, Text23, &SystemRecord::antGain, true); }
void frmNet::Text23_Change() { PairedField_Change(kGainFieldPair, Text15, Text23, &SystemRecord::antGain, false); }

void frmNet::Text14_Change() {
  const int16_t s = SelectedSystem();
  if (s < 1) return;
  const double loss = CheckRange(kLineLossRange.min, kLineLossRange.max, Text14);
  if (!mShowingSystem) StoreSingleField(gSystems(s).lineLoss, loss);
}

void frmNet::Text16_Change() {
  const int16_t s = SelectedSystem();
  if (s < 1) return;
  const double h = CheckRange(kAntHeightRange.min, kAntHeightRange.max, Text16);
  if (!mShowingSystem) StoreSingleField(gSystems(s).antHeight, h);
  // A change of system height can change the height shown for the current member, so the member
  // part is refreshed.
  Combo3_Click();
}

void frmNet::Text19_Change() {
  const int16_t s = SelectedSystem();
  if (s < 1) return;
  const double loss = CheckRange(kExtraLossRange.min, kExtraLossRange.max, Text19);
  if (!mShowingSystem) StoreSingleField(gSystemExtraLoss(s), loss);
  Combo3_Click();
}

void frmNet::Combo4_Click() {
  const int16_t s = SelectedSystem();
  if (s < 1 || mShowingSystem) return;
  // Entry 0 stores an empty name, which means no pattern file.
  gSystemAntenna(s) = Combo4.ListIndex() >= 1 ? Combo4.Text() : std::string();
}

void frmNet::Command9_Click() {
  AntennaView view;
  view.file = cp::Lower(Combo4.Text());
  // The typed gain is rounded to one decimal; unreadable text gives 0. Pointing and antAzt are
  // reset to 0.
  view.gain = vb::RoundHalfEven(vb::ParseLocaleNumber(Text15.Text()).value_or(0), 1);
  view.azimuth = -2;
  view.tilt = 0;
  view.pointing = 0;
  gStyle.antAzt = 0;
  const NetEditorSeams& seams = CurrentNetEditorSeams();
  if (seams.showAntennaViewer) seams.showAntennaViewer(view, *this);
}

// --- Radio-systems library ------------------------------------------------------

void frmNet::SetRadioSysDat(int n) {
  // The translated button captions are captured once. Later calls always rebuild from them instead
  // of from captions already holding a file name.
  if (mAddCaption.empty()) {
    mAddCaption = GetCaptionU(&Command7);
    mRemoveCaption = GetCaptionU(&Command8);
  }
  const std::string prompt = Translate("Selekteer uit Radiosys.dat");
  // Each caption is split at the library-name marker, and the current slot's file name is put in
  // its place.
  n = ClampRadioSysIndex(n);
  gRadioSysIndex = static_cast<int16_t>(n);
  // Setting Combo6 raises Combo6_Click, which calls this method again. It is set only when it
  // differs.
  if (Combo6.ListIndex() != n && n < Combo6.ListCount()) Combo6.SetListIndex(n);
  const std::string file = RadioSysFileName(n);
  mRadioSysFile = RadioSysPath(n);
  std::string left, right;
  SplitAtLibraryName(mAddCaption, left, right);
  SetCaptionU(&Command7, left + file + right);
  SplitAtLibraryName(mRemoveCaption, left, right);
  SetCaptionU(&Command8, left + file + right);
  SplitAtLibraryName(prompt, left, right);
  Combo1.Clear();
  AddListItem(Combo1, left + file + right);
  const std::vector<std::string> names = ListRadioSystems(mRadioSysFile);
  for (const std::string& name : names) AddListItem(Combo1, name);
  // Entry 0 is the prompt. When the library holds systems, the prompt also previews the first one
  // or two names.
  if (!names.empty()) {
    std::string shown = left + names[0] + " ... ";
    if (names.size() >= 2) shown += names[1] + " ... ";
    SetListItem(Combo1, 0, shown + right);
  }
  Combo1.SetListIndex(0);
}

void frmNet::Combo6_Click() {
  if (Combo6.ListIndex() >= 0) SetRadioSysDat(Combo6.ListIndex());
}

void frmNet::Combo1_Click() {
  const int i = Combo1.ListIndex();
  // Entry 0 is the prompt and loads nothing.
  if (i < 1) return;
  if (const std::optional<RadioSysEntry> e = FindRadioSystem(mRadioSysFile, Combo1.List(i))) {
    // Filling the boxes runs their Change handlers, which store the values into the selected
    // system.
    Text10.SetText(e->name);
    Text12.SetText(e->power);
    Text13.SetText(e->threshold);
    Text14.SetText(e->lineLoss);
    Text15.SetText(e->gain);
    SelectAntennaEntry(e->antenna);
    // Called directly so the chosen pattern name is stored for the system.
    Combo4_Click();
    Text16.SetText(e->height);
    Text19.SetText(e->extraLoss);
  }
  // Returns to the prompt, so the same system can be picked again.
  Combo1.SetListIndex(0);
}

void frmNet::Command7_Click() {
  RadioSysEntry e;
  // The raw box texts are stored in the library as they are typed.
  e.name = Text10.Text();
  e.power = Text12.Text();
  e.threshold = Text13.Text();
  e.lineLoss = Text14.Text();
  e.gain = Text15.Text();
  e.antenna = Combo4.Text();
  e.height = Text16.Text();
  e.extraLoss = Text19.Text();
  std::string existing, failure;
  const RadioSysResult added = AddRadioSystem(mRadioSysFile, e, &existing, &failure);
  if (added == RadioSysResult::Duplicate)
    MsgBoxU(Translate("Systeem ") + existing + Translate(" bestaat al!") + "\r\n" + Translate("Verwijder het eerst!"),
            vbExclamation);
  else if (added == RadioSysResult::Failed)
    MsgBoxU(failure, vbExclamation);
  // The list is reloaded whatever the result.
  SetRadioSysDat(gRadioSysIndex);
}

void frmNet::Command8_Click() {
  std::string failure;
  // Removes the library entry named in Text10, then reloads the list.
  if (RemoveRadioSystem(mRadioSysFile, Text10.Text(), &failure) == RadioSysResult::Failed)
    MsgBoxU(failure, vbExclamation);
  SetRadioSysDat(gRadioSysIndex);
}

// Shows the shared instance modally, owned by the main MDI window.
void ShowNetEditor() { forms::Default<frmNet>().Show(forms::vbModal, forms::MDIForm::Instance()); }
