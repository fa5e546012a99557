/*
 * Builds and runs the GPS options window. The constructor lays out the controls, placing children
 * relative to their frame, and hooks the buttons. Form_Load copies a live::GpsOptionsForm read
 * from the settings into the controls; Read copies them back into one, and update passes it to
 * ApplyGpsOptions. OK and "Speel terug" both apply the form and restart GPS input through
 * StartStopGps, the latter first setting kGpsReplay. Each then unloads before showing any refusal.
 * The serial and TCP frames share one place, and Option3 picks which of them is visible.
 */
#include "live/forms/frmGPS.h"

#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/optionbits.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "live/gps.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/strings.h"

namespace {

// Layout, twips.
constexpr double kLeftColumn = 120, kLeftWidth = 4400;
// The right column starts at 120 + 4400 + 160. The window is 4680 + 5300 + 240 = 10220 wide.
constexpr double kRightColumn = 4680, kRightWidth = 5300;
// The vertical step between the stacked check boxes and option rows.
constexpr double kRow = 330;

void Place(forms::Control& c, double left, double top, double width, double height = 285) {
  c.Move(left, top, width, height);
}

}  // namespace

frmGPS::frmGPS() : Form("frmGPS") {
  SetCaption("GPS opties");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, kRightColumn + kRightWidth + 240, 6300);

  // The local GPS.
  Frame1.SetCaption("Lokale GPS ( NMEA0183 )");
  Place(Frame1, kLeftColumn, 60, kLeftWidth, 2760);
  Option3[0].SetCaption("Seriële poort");
  Place(Option3[0], 120, 300, 2000);
  Option3[1].SetCaption("TCP Klant");
  Place(Option3[1], 2280, 300, 2000);
  Check7.SetCaption("Gebruik ChkSum");
  Place(Check7, 120, 300 + kRow, 2000);
  // A borderless frame holds the two sentence options in their own container, apart from the
  // source options in Frame1.
  Frame6.SetBorderStyle(0);
  Place(Frame6, 2280, 300 + kRow, 2000, 300);
  Option2[0].SetCaption("GPRMC");
  Place(Option2[0], 0, 0, 980);
  Option2[1].SetCaption("GPGGA");
  Place(Option2[1], 1000, 0, 980);
  // Both frames get the same rectangle. Frame8 is hidden at first, and Option3_Click shows exactly
  // one of them.
  for (forms::Frame* f : {&Frame5, &Frame8}) {
    f->SetCaption("");
    Place(*f, 120, 1080, kLeftWidth - 240, 1560);
  }
  Label2.SetCaption("Serële poort");
  Place(Label2, 120, 300, 1800);
  Place(Text1, 2040, 270, 900, 315);
  Frame7.SetCaption("");
  // Frame7 gives the two speed options their own container inside the serial frame.
  Place(Frame7, 120, 720, kLeftWidth - 480, 720);
  Option1[0].SetCaption("4800 bps");
  Place(Option1[0], 120, 300, 1600);
  Option1[1].SetCaption("9600 bps");
  Place(Option1[1], 1920, 300, 1600);
  Label10.SetCaption("IP adres");
  Place(Label10, 120, 300, 1200);
  Place(Text2, 1440, 270, 2520, 315);
  Label11.SetCaption("Poort");
  Place(Label11, 120, 720, 1200);
  Place(Text10, 1440, 690, 1100, 315);
  Frame8.SetVisible(false);

  // The unit the GPS moves.
  Label1.SetCaption("Mijn station");
  Place(Label1, kLeftColumn + 120, 3000, 1500);
  Place(Combo1, kLeftColumn + 1680, 2960, kLeftWidth - 1680, 315);
  Combo1.SetStyle(2);

  // The GPS log.
  Frame3.SetCaption("Afspelen");
  Place(Frame3, kLeftColumn, 3480, kLeftWidth, 1860);
  Label8.SetCaption("GPS logbestand");
  Place(Label8, 120, 300, 2400);
  Place(Text8, 120, 620, kLeftWidth - 1560, 315);
  Command4.SetCaption("Zoeken...");
  Place(Command4, kLeftWidth - 1320, 600, 1200, 360);
  Label9.SetCaption("Lees Interval (s)");
  Place(Label9, 120, 1140, 2400);
  Place(Text9, 2640, 1110, 900, 315);

  // The option bits.
  Frame2.SetCaption("Opties");
  Place(Frame2, kRightColumn, 60, kRightWidth, 2400);
  // The check boxes and captions are paired by position, and the loop count of 6 must match both
  // arrays.
  forms::CheckBox* checks[] = {&Check1, &Check2, &Check3, &Check4, &Check5, &Check8};
  const char* captions[] = {"Gebruik lokale GPS om mijn station te plaatsen",
                            "Stuur positie van mijn station bij elke Tx interval",
                            "Ontvang en verstuur posities via multicast",
                            "Herteken netwerk bij elke Rx interval",
                            "Bewaar mijn positie in het logbestand",
                            "Teken track op de kaart"};
  for (int i = 0; i < 6; ++i) {
    checks[i]->SetCaption(captions[i]);
    // The rows fall at 300, 630, ... 1950; the last one ends at 2235, inside the 2400-high frame.
    Place(*checks[i], 120, 300 + i * kRow, kRightWidth - 240);
  }

  // The sharing.
  Frame4.SetCaption("Multicast channel");
  Place(Frame4, kRightColumn, 2580, kRightWidth, 2760);
  struct Row {
    forms::Label* label;
    forms::TextBox* text;
    const char* caption;
    double width;
  };
  const Row rows[] = {{&Label4, &Text3, "IP adres", 2400}, {&Label6, &Text4, "Poort", 1100},
                      {&Label5, &Text5, "TTL", 700},       {&Label7, &Text6, "Tx Interval (s)", 1100},
                      {&Label3, &Text7, "Rx Interval (s)", 1100}};
  // The rows step by 390. Each label sits 30 below its box so the texts line up, and the last box
  // ends at 2175, above Check9 at 2280.
  for (int i = 0; i < 5; ++i) {
    rows[i].label->SetCaption(rows[i].caption);
    Place(*rows[i].label, 120, 330 + i * 390, 2100);
    Place(*rows[i].text, 2280, 300 + i * 390, rows[i].width, 315);
  }
  Check9.SetCaption("Alles opnemen");
  Place(Check9, 120, 2280, 2400);
  Command5.SetCaption("Lezen");
  Place(Command5, kRightWidth - 1320, 2240, 1200, 360);

  Command1.SetCaption("OK");
  Command1.SetDefault(true);
  Command2.SetCaption("Speel terug");
  Command3.SetCaption("Annuleren");
  Command3.SetCancel(true);
  // The three buttons are right-aligned 1380 apart, at 5840, 7220 and 8600. The last one ends at
  // 9900, short of the right column's edge at 9980.
  Command1.Move(kRightColumn + kRightWidth - 4140, 5460, 1300, 375);
  Command2.Move(kRightColumn + kRightWidth - 2760, 5460, 1300, 375);
  Command3.Move(kRightColumn + kRightWidth - 1380, 5460, 1300, 375);

  for (int i = 0; i < 2; ++i) Option3[i].Click = [this, i] { Option3_Click(i); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
}

void frmGPS::Form_Load() {
  TranslateForm(*this);
  const live::GpsOptionsForm f = live::GpsOptionsFromSettings(gUnits.UBound());
  Check1.SetValue(f.liveInput ? 1 : 0);
  Check2.SetValue(f.sendOwn ? 1 : 0);
  Check3.SetValue(f.shareUdp ? 1 : 0);
  Check4.SetValue(f.redrawTimed ? 1 : 0);
  Check5.SetValue(f.logOn ? 1 : 0);
  Check7.SetValue(f.useChecksum ? 1 : 0);
  Check8.SetValue(f.drawTrack ? 1 : 0);
  Check9.SetValue(f.recordAll ? 1 : 0);
  // A true flag selects option index 1 and false selects index 0; the same rule applies to the two
  // option pairs below.
  Option3[f.tcpSource ? 1 : 0].SetValue(true);
  // Called directly so that the frame of the loaded source is the visible one.
  Option3_Click(f.tcpSource ? 1 : 0);
  Option2[f.useGga ? 1 : 0].SetValue(true);
  Option1[f.speed9600 ? 1 : 0].SetValue(true);
  SetTextSelected(f.serial, Text1);
  SetTextSelected(f.udp, Text3);
  SetTextSelected(f.port, Text4);
  SetTextSelected(f.ttl, Text5);
  SetTextSelected(f.tx, Text6);
  SetTextSelected(f.draw, Text7);
  SetTextSelected(f.log, Text8);
  SetTextSelected(f.play, Text9);
  SetTextSelected(f.host, Text2);
  SetTextSelected(f.hostPort, Text10);
  Combo1.Clear();
  AddListItem(Combo1, Translate("Geen"));
  for (int u = 1; u <= gUnits.UBound(); ++u) AddListItem(Combo1, str::Trim(gUnits(u).name));
  // Set after the list is filled. Index 0 is "Geen" and index u is unit u.
  Combo1.SetListIndex(f.unit);
}

void frmGPS::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmGPS::Option3_Click(int Index) {
  // Reads the first option directly, so the Index argument does not matter.
  const bool serial = Option3[0].Value();
  Frame5.SetVisible(serial);
  Frame8.SetVisible(!serial);
}

live::GpsOptionsForm frmGPS::Read() const {
  live::GpsOptionsForm f;
  f.tcpSource = Option3[1].Value();
  f.useChecksum = Check7.Value() == 1;
  f.useGga = Option2[1].Value();
  f.liveInput = Check1.Value() == 1;
  f.sendOwn = Check2.Value() == 1;
  f.shareUdp = Check3.Value() == 1;
  f.redrawTimed = Check4.Value() == 1;
  f.logOn = Check5.Value() == 1;
  f.drawTrack = Check8.Value() == 1;
  f.recordAll = Check9.Value() == 1;
  // Taken from the 4800 option, so when neither speed option is set the form reads as 9600.
  f.speed9600 = !Option1[0].Value();
  // No selection (-1) is stored as 0, the same as "Geen".
  f.unit = Combo1.ListIndex() < 0 ? 0 : Combo1.ListIndex();
  f.serial = Text1.Text();
  f.udp = Text3.Text();
  f.port = Text4.Text();
  f.ttl = Text5.Text();
  f.tx = Text6.Text();
  f.draw = Text7.Text();
  f.log = Text8.Text();
  f.play = Text9.Text();
  f.host = Text2.Text();
  f.hostPort = Text10.Text();
  return f;
}

// Applies the settings without restarting input; the buttons call StartStopGps afterwards.
void frmGPS::update() { live::ApplyGpsOptions(Read()); }

namespace {
void ClearOverlaysForTrack() {
  // Clears the overlays only when the kGpsDrawMode2 bit is set and a clearMapOverlays seam is
  // installed.
  if ((gGpsStatus & kGpsDrawMode2) == 0) return;
  if (const auto& clear = CurrentNetworkSeams().clearMapOverlays) clear();
}
}  // namespace

void frmGPS::Command1_Click() {
  update();
  // The refusal text is kept and shown only after the window has unloaded.
  const std::string refusal = live::StartStopGps();
  ClearOverlaysForTrack();
  Unload();
  if (!refusal.empty()) MsgBoxU(refusal, vbExclamation);
}

void frmGPS::Command2_Click() {
  update();
  // Set after the form is applied and before the restart, so StartStopGps sees the replay request.
  gGpsStatus |= kGpsReplay;
  const std::string refusal = live::StartStopGps();
  ClearOverlaysForTrack();
  Unload();
  if (!refusal.empty()) MsgBoxU(refusal, vbExclamation);
}

void frmGPS::Command4_Click() {
  const std::string path =
      ShowOpenFileDialog(Window(), Text8.Text(), Translate("Tekstbestand (TXT)"), "*.txt", gTitle, "gps.txt");
  if (!path.empty()) Text8.SetText(path);
}

void frmGPS::Command5_Click() {
  const std::string path =
      ShowOpenFileDialog(Window(), "log.txt", Translate("Tekstbestand (TXT)"), "*.txt", gTitle, "txt");
  // Unlike Command4, this unloads even when the dialog is cancelled. The replay runs only after
  // the window has closed.
  Unload();
  if (path.empty()) return;
  const std::string lineError = live::ReplayGpsLog(path);
  if (!lineError.empty()) MsgBoxU(lineError, vbExclamation);
}

void ShowGpsOptions(forms::Form* owner) { forms::Default<frmGPS>().Show(forms::vbModal, owner); }
