// The position entry dialog.
#include "core/forms/frmDMS.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/longitude.h"
#include "core/mapcentre.h"
#include "core/postext.h"
#include "core/task.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "platform/vbnum.h"

namespace {
// Returns an empty optional when the box's text is not a number, so each caller can keep its
// previous value.
std::optional<double> Number(const forms::TextBox& box) { return vb::ParseLocaleNumber(box.Text()); }
// Returns a float because the position fields are written back as single precision. For example,
// Clamp(200, -180, 180) gives 180.
float Clamp(double v, double lo, double hi) { return static_cast<float>(std::max(lo, std::min(hi, v))); }
}  // namespace

frmDMS::frmDMS() : Form("frmDMS") {
  SetCaption("Coördinaten");
  SetBorderStyle(3);
  SetKeyPreview(true);
  Move(0, 0, 5400, 3500);
  Label1.SetCaption("Longitude");
  Label1.Move(120, 180, 1000, 255);
  Label2.SetCaption("Latitude");
  Label2.Move(120, 600, 1000, 255);
  // Six boxes in two rows: indexes 0–2 are longitude degrees, minutes and seconds, and 3–5 are
  // latitude. The column (i % 3) picks the x position and width.
  const double x[3] = {1150, 1850, 2550};
  const double w[3] = {540, 420, 660};
  for (int i = 0; i < 6; ++i) {
    const int col = i % 3;
    Text1[i].Move(x[col], i < 3 ? 120 : 540, w[col], 315);
    Text1[i].SetAlignment(1);
  }
  Label3.Move(1700, 120, 150, 255);
  Label4.SetCaption("'");
  Label4.Move(2280, 120, 150, 255);
  Label5.SetCaption("\"");
  Label5.Move(3220, 120, 150, 255);
  Label6.Move(1700, 540, 150, 255);
  Label7.SetCaption("'");
  Label7.Move(2280, 540, 150, 255);
  Label8.SetCaption("\"");
  Label8.Move(3220, 540, 150, 255);
  Command1.Move(3420, 120, 420, 315);
  Command2.Move(3420, 540, 420, 315);
  Text3[0].Move(1150, 1080, 2060, 315);
  Text3[1].Move(3300, 1080, 1920, 315);
  Text2.Move(1150, 1560, 2700, 315);
  Label9.SetCaption("QRA");
  Label9.Move(120, 1620, 1000, 255);
  Command3.SetCaption("OK");
  Command3.SetDefault(true);
  Command3.Move(1560, 2340, 1200, 375);
  Command4.SetCaption("Annuleren");
  Command4.Move(2880, 2340, 1200, 375);
  // Each box's Change handler captures its own index, so one method serves the whole array.
  Text1.OnEach([this](forms::TextBox& c, int i) { c.Change = [this, i] { Text1_Change(i); }; });
  Text3.OnEach([this](forms::TextBox& c, int i) { c.Change = [this, i] { Text3_Change(i); }; });
  Text2.Change = [this] { Text2_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
}

void frmDMS::Form_Load() {
  TranslateForm(*this);
  // The dialog starts from the map edit centre, and all three views (DMS, decimal and locator) are
  // filled from that one position.
  GetMapEditCentre(mLon, mLat);
  UpdateDms();
  UpdateDec();
  UpdateQra();
  Label3.SetCaption(gDegText);
  Label6.SetCaption(gDegText);
  Label9.SetCaption(gGridSystem);
}

void frmDMS::UpdateDms() {
  // While mUpdating is set, the Change events fired by filling the boxes do not call
  // EnterDms/EnterDec/EnterQra, which would otherwise re-read half-filled fields.
  mUpdating = true;
  using postext::MidChars;
  FormatLonDms(mLon);
  std::string t = gLonText;
  const size_t n = postext::CharCount(t);
  // The parts are cut at fixed 1-based character positions of the formatted text: longitude
  // degrees are characters 1–3, minutes 5–6 and seconds 8–11. Latitude has two-digit degrees, so
  // its positions are one lower. The hemisphere letter is the last character.
  SetTextSelected(MidChars(t, 1, 3), Text1[0]);
  SetTextSelected(MidChars(t, 5, 2), Text1[1]);
  SetTextSelected(MidChars(t, 8, 4), Text1[2]);
  Command1.SetCaption(MidChars(t, n, 1));
  FormatLatDms(mLat);
  t = gLatText;
  const size_t m = postext::CharCount(t);
  SetTextSelected(MidChars(t, 1, 2), Text1[3]);
  SetTextSelected(MidChars(t, 4, 2), Text1[4]);
  SetTextSelected(MidChars(t, 7, 4), Text1[5]);
  Command2.SetCaption(MidChars(t, m, 1));
  mUpdating = false;
}

void frmDMS::UpdateDec() {
  mUpdating = true;
  // Rounded as a Single stays a Single: written with its 7 digits.
  SetTextSelected(vb::CStrSingle(static_cast<float>(vb::RoundHalfEven(mLon, 6))), Text3[0]);
  SetTextSelected(vb::CStrSingle(static_cast<float>(vb::RoundHalfEven(mLat, 6))), Text3[1]);
  mUpdating = false;
}

void frmDMS::UpdateQra() {
  mUpdating = true;
  Text2.SetForeColor(0);
  SetTextSelected(FormatLocator(mLon, mLat), Text2);
  mUpdating = false;
}

void frmDMS::EnterDms() {
  mUpdating = true;
  // A degrees field that is no number keeps the previous value; minutes or
  // seconds that are no number add nothing.
  if (auto v = Number(Text1[0])) mLon = static_cast<float>(*v);
  // Minutes add a sixtieth and seconds a 3600th. For example, 5, 30 and 0 give 5.5.
  if (auto v = Number(Text1[1])) mLon = static_cast<float>(mLon + *v / 60);
  if (auto v = Number(Text1[2])) mLon = static_cast<float>(mLon + *v / 3600);
  // The magnitude is clamped before the sign is applied. Any caption other than gHemEast makes the
  // longitude negative.
  mLon = Clamp(mLon, -180, 180);
  if (Command1.Caption() != gHemEast) mLon = -mLon;
  if (auto v = Number(Text1[3])) mLat = static_cast<float>(*v);
  if (auto v = Number(Text1[4])) mLat = static_cast<float>(mLat + *v / 60);
  if (auto v = Number(Text1[5])) mLat = static_cast<float>(mLat + *v / 3600);
  mLat = Clamp(mLat, -90, 90);
  // Likewise, any caption other than gHemNorth makes the latitude negative.
  if (Command2.Caption() != gHemNorth) mLat = -mLat;
  mUpdating = false;
  UpdateDec();
  UpdateQra();
}

void frmDMS::EnterDec() {
  // mUpdating is not cleared here. UpdateDms and UpdateQra each set it and clear it at their end,
  // so it is false once this method returns.
  mUpdating = true;
  // A decimal longitude as tracks, logs and maps across 180 write it
  // (359.95 for 0.05 W) is that place, shown within -180 .. 180.
  if (auto v = Number(Text3[0])) mLon = static_cast<float>(lonrule::TypedLongitude(*v, trackfile::kMostLongitude));
  // Latitude is only clamped, never wrapped. For example, 95 becomes 90.
  if (auto v = Number(Text3[1])) mLat = Clamp(*v, -90, 90);
  UpdateDms();
  UpdateQra();
}

void frmDMS::EnterQra() {
  mUpdating = true;
  // For a grid system other than QRA, the text is parsed as a grid reference and the box turns red
  // when parsing fails. QRA locators are decoded without colour feedback.
  if (gGridSystem != "QRA") {
    if (ParseGridRef(Text2.Text(), mLon, mLat)) {
      Text2.SetForeColor(0);
    } else {
      Text2.SetForeColor(forms::vbRed);
    }
  } else {
    DecodeLocator(Text2.Text(), mLon, mLat);
  }
  // Cleared before the refreshes, which set and clear the flag themselves.
  mUpdating = false;
  UpdateDms();
  UpdateDec();
}

void frmDMS::Text1_Change(int Index) {
  if (!mUpdating) EnterDms();
}

void frmDMS::Text3_Change(int Index) {
  if (!mUpdating) EnterDec();
}

void frmDMS::Text2_Change() {
  if (!mUpdating) EnterQra();
}

void frmDMS::Command1_Click() {
  // A caption other than gHemWest becomes west, and west becomes east. The longitude sign is then
  // re-derived from the fields.
  Command1.SetCaption(Command1.Caption() != gHemWest ? gHemWest : gHemEast);
  if (!mUpdating) EnterDms();
}

void frmDMS::Command2_Click() {
  // Any caption other than gHemNorth becomes north, and north becomes south.
  Command2.SetCaption(Command2.Caption() != gHemNorth ? gHemNorth : gHemSouth);
  if (!mUpdating) EnterDms();
}

void frmDMS::Command3_Click() {
  // gBusy is set to kBusyMark before the map edit centre is moved. The dialog then closes.
  gBusy = kBusyMark;
  SetMapEditCentre(mLon, mLat);
  Unload();
}

void frmDMS::Command4_Click() { Unload(); }

void frmDMS::Form_KeyDown(int& KeyCode, int Shift) {
  // SetKeyPreview(true) in the constructor lets the form see Escape before the focused control
  // does.
  if (KeyCode == forms::vbKeyEscape) Unload();
}
