// The calibration dialog.
#include "imagery/forms/frmCustom.h"

#include <cmath>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmDMS.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/mapcentre.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "imagery/calibration.h"
#include "picture/companions.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

using namespace imagery;

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("calibration dialog", f);
}

// Both method panels share one rectangle; the panel not in use is moved to kOffPanel, far left of
// the window, so only one of them can be seen at a time.
constexpr int kPanelLeft = 120, kPanelTop = 600, kPanelWidth = 8940, kPanelHeight = 2460;
constexpr int kOffPanel = -20000;

// Returns an empty optional when the box text does not parse as a number; Command6_Click then
// falls back to the current centre, and Command8_Click hands the empty value on to Calibrate.
std::optional<double> NumberIn(const forms::TextBox& box) { return vb::ParseLocaleNumber(box.Text()); }

// Strips leading and trailing spaces only, not tabs; empty or all-space text gives an empty
// string. Example: "  ab " gives b = 2 and a last non-space index of 3, so substr(2, 2) is "ab".
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  return b == std::string::npos ? std::string() : s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

frmCustom::frmCustom() : Form("frmCustom") {
  SetCaption("Beeld door gebruiker gemaakt");
  SetBorderStyle(3);
  SetKeyPreview(true);
  SetStartUpPosition(1);
  Move(0, 0, kPanelWidth + 360, kPanelTop + kPanelHeight + 2040);
  Command7[0].SetCaption("Vier hoeken ");
  Command7[0].Move(120, 120, 4320, 375);
  Command7[1].SetCaption("Centreer en herdimensioneer");
  Command7[1].Move(4560, 120, 4500, 375);
  Frame1[0].SetCaption("Vier hoeken methode");
  Frame1[1].SetCaption(
      "Centreer en herdimensioneer methode(enkel Noord geöriënteerde rechthoek, lat-long projectie)");
  for (int k = 0; k < 2; ++k) Frame1[k].Move(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
  const char* const places[] = {"Hoek links bovenaan", "Hoek rechts bovenaan", "Hoek rechts onderaan",
                                "Hoek links onderaan", "Centreer positie"};
  // Five rows are built. Rows 0 to 3 are the corners on panel 0, spaced 480 apart (row 2 has top
  // 360 + 2 * 480 = 1320). Row 4 is the centre on panel 1 and reuses the first row's top of 360.
  for (int i = 0; i < 5; ++i) {
    forms::Frame& panel = Frame1[i < 4 ? 0 : 1];
    const int top = 360 + (i < 4 ? i : 0) * 480;
    auto caption = std::make_unique<forms::Label>(panel, "Label1", i);
    caption->SetCaption(places[i]);
    caption->Move(120, top + 30, 2160, 255);
    auto lonBox = std::make_unique<forms::TextBox>(panel, "lon", i);
    lonBox->Move(2340, top, 1200, 285);
    // Each handler captures its row index, so one handler per control kind serves all five rows.
    lonBox->Change = [this, i] { lon_Change(i); };
    auto latBox = std::make_unique<forms::TextBox>(panel, "lat", i);
    latBox->Move(3600, top, 1200, 285);
    latBox->Change = [this, i] { lat_Change(i); };
    auto pointer = std::make_unique<forms::CommandButton>(panel, "Command3", i);
    pointer->SetCaption("Aanwijzer");
    pointer->Move(4920, top - 30, 1140, 345);
    pointer->Click = [this, i] { Command3_Click(i); };
    auto edit = std::make_unique<forms::CommandButton>(panel, "Command6", i);
    edit->SetCaption("Aanpassen");
    edit->Move(6120, top - 30, 1140, 345);
    edit->Click = [this, i] { Command6_Click(i); };
    // The dialog keeps ownership of the controls in its arrays; the handlers are wired before each
    // pointer is moved in.
    captions_[i] = std::move(caption);
    lon_[i] = std::move(lonBox);
    lat_[i] = std::move(latBox);
    pointer_[i] = std::move(pointer);
    edit_[i] = std::move(edit);
  }
  Label6.SetCaption("Vertikale afmeting (Km)");
  Label6.Move(120, 870, 2160, 255);
  SizeKm.Move(2340, 840, 1200, 285);
  Label7.SetCaption("Gegevensbron");
  Label7.Move(120, kPanelTop + kPanelHeight + 180, 2160, 255);
  Text1.Move(2460, kPanelTop + kPanelHeight + 150, kPanelWidth - 2340, 285);
  Label5.Move(120, kPanelTop + kPanelHeight + 600, kPanelWidth, 255);
  Command8.SetCaption("OK");
  Command8.SetDefault(true);
  Command8.Move(kPanelWidth - 3600, kPanelTop + kPanelHeight + 1020, 1695, 405);
  Command4.SetCaption("Annuleren");
  Command4.SetCancel(true);
  Command4.Move(kPanelWidth - 1695 + 120, kPanelTop + kPanelHeight + 1020, 1695, 405);
  Command7.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command7_Click(i); }; });
  Command8.Click = [this] { Command8_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  SizeKm.Change = [this] { SizeKm_Change(); };
  SizeKm.MouseUp = [this](int b, int s, double x, double y) { SizeKm_MouseUp(b, s, x, y); };
}

// With no active picture window, window_ stays null and the boxes stay empty; Command8_Click then
// only closes the dialog.
void frmCustom::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  frmPic* w = AsPicture(ActiveChildWindow());
  window_ = w;
  if (!w) return;
  const picture::PicGeo g = w->Geo();
  // The centre row gets the mean of the four corners. Example: longitudes 10, 12, 12 and 10 give
  // 11.
  double lonSum = 0, latSum = 0;
  for (int i = 0; i < 4; ++i) {
    lon(i).SetText(FormatSigned(g.lon[i], "000.00000"));
    lat(i).SetText(FormatSigned(g.lat[i], " 00.00000"));
    lonSum += g.lon[i];
    latSum += g.lat[i];
  }
  lon(4).SetText(FormatSigned(lonSum / 4, "000.00000"));
  lat(4).SetText(FormatSigned(latSum / 4, " 00.00000"));
  // A north-oriented picture opens on the centre-and-size panel with its vertical size filled in;
  // any other picture opens on the four-corner panel.
  const bool rectangle = IsNorthOriented(g);
  if (rectangle) {
    SetTextSelected(FormatSigned(VerticalSizeKm(g), "0.000"), SizeKm);
    Command7_Click(1);
  } else {
    Command7_Click(0);
  }
  Label5.SetCaption(ShapeLabel(rectangle, w->PicWidth(), w->PicHeight()));
  SetTextSelected(w->Source, Text1);
}

void frmCustom::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

// Index picks the method, 0 for four corners and 1 for centre and size, so other is the remaining
// one. The chosen panel and a bold button mark the active method, and method_ is what
// Command8_Click passes to Calibrate.
void frmCustom::Command7_Click(int Index) {
  const int other = 1 - Index;
  Frame1[other].Move(kOffPanel, kPanelTop, kPanelWidth, kPanelHeight);
  forms::Font normal = Command7[other].GetFont();
  normal.Bold = false;
  Command7[other].SetFont(normal);
  Frame1[Index].Move(kPanelLeft, kPanelTop, kPanelWidth, kPanelHeight);
  forms::Font bold = Command7[Index].GetFont();
  bold.Bold = true;
  Command7[Index].SetFont(bold);
  method_ = Index;
}

// Copies the current cursor position into the row.
void frmCustom::Command3_Click(int Index) {
  lat(Index).SetText(vb::CStrSingle(gCursorLat));
  lon(Index).SetText(vb::CStrSingle(gCursorLon));
}

// Seeds the map edit centre from the row, keeping the current centre for a coordinate that does
// not parse, then shows frmDMS modally. Only when gBusy is 1 afterwards is the edited centre
// copied back into the row; gBusy is reset to 0 then.
void frmCustom::Command6_Click(int Index) {
  Skip([&] {
    const auto lo = NumberIn(lon(Index)), la = NumberIn(lat(Index));
    float cLon = 0, cLat = 0;
    GetMapEditCentre(cLon, cLat);
    SetMapEditCentre(lo ? static_cast<float>(*lo) : cLon, la ? static_cast<float>(*la) : cLat);
  });
  forms::Default<frmDMS>().Show(forms::vbModal, this);
  if (gBusy != 1) return;
  gBusy = 0;
  float cLon = 0, cLat = 0;
  GetMapEditCentre(cLon, cLat);
  lon(Index).SetText(FormatSigned(cLon, "000.00000"));
  lat(Index).SetText(FormatSigned(cLat, "00.00000"));
}

void frmCustom::Command4_Click() { Unload(); }

// Each keystroke in a box is checked against the allowed range for that field.
void frmCustom::lat_Change(int Index) { CheckRange(-kCalTypedLatMax, kCalTypedLatMax, lat(Index)); }
void frmCustom::lon_Change(int Index) { CheckRange(-kCalTypedLonMax, kCalTypedLonMax, lon(Index)); }
void frmCustom::SizeKm_Change() { CheckRange(kCalTypedSizeMin__km, kCalTypedSizeMax__km, SizeKm); }

// Only a mouse-up with Shift held does anything: it sets gUnitSystem to 0 and opens the unit
// conversion for the size box.
void frmCustom::SizeKm_MouseUp(int, int Shift, double, double) {
  if (!(Shift & forms::vbShiftMask)) return;
  gUnitSystem = 0;
  ShowConversionFor(SizeKm);
}

// A failed calibration shows its message and returns without unloading, so the user can correct
// the entries. On success the new geometry and source are applied, and a calibration file is
// offered only when the picture exists as an ordinary file on disk. Cancelling the save dialog
// gives an empty path and skips saving. The dialog closes in every success case.
void frmCustom::Command8_Click() {
  frmPic* w = window_.get();
  if (!w) {
    Unload();
    return;
  }
  CalibrationInput in;
  in.method = method_;
  for (int i = 0; i < 4; ++i) {
    in.lon[i] = NumberIn(lon(i));
    in.lat[i] = NumberIn(lat(i));
  }
  in.centreLon = NumberIn(lon(4));
  in.centreLat = NumberIn(lat(4));
  in.sizeKm = NumberIn(SizeKm);
  in.width = w->PicWidth();
  in.height = w->PicHeight();
  const CalibrationResult r = Calibrate(w->Geo(), in);
  if (!r.ok) {
    MsgBoxU(Translate(r.message), vbExclamation);
    return;
  }
  w->SetGeo(r.geo);
  w->Source = Trimmed(Text1.Text());
  if (!w->filename.empty() && paths::IsOrdinaryFile(paths::ResolvePath(w->filename))) {
    const std::string path =
        ShowSaveFileDialog(Window(), ProposedCalibrationPath(w->filename), Translate("Calibratiebestand (dat)"),
                           "*.dat", Translate("Bewaar calibratiebestand"), "dat");
    if (!path.empty()) {
      const std::vector<std::string> errors = SaveCalibrationFile(*w, path);
      std::string text;
      // Joins the errors with line breaks; for example {"a","b"} becomes "a\nb". An empty list
      // shows no message.
      for (const std::string& e : errors) text += (text.empty() ? "" : "\n") + e;
      if (!text.empty()) MsgBoxU(text, vbExclamation);
    }
  }
  Unload();
}

// Declining to overwrite an existing companion .dat file returns an empty list, so the caller
// shows nothing and nothing is written.
std::vector<std::string> SaveCalibrationFile(frmPic& window, const std::string& path) {
  const std::string base = picture::CompanionBase(path);
  if (paths::FileExists(base + "dat") &&
      MsgBoxU(Translate("Overschrijven ") + base + "dat" + "?", vbYesNo | vbQuestion) != vbYes)
    return {};
  picture::CompanionSave save;
  save.picturePath = path;
  save.fileName = FileNameOf(window.filename);
  save.title = gTitle;
  save.record = window.Record();
  save.width = window.PicWidth();
  save.height = window.PicHeight();
  // Only a grid the window holds is written; an old grid file is kept.
  if (picture::SigHeaderWritable(window.Signal().Header())) {
    save.sigHeader = &window.Signal().Header();
    save.sigGrid = &window.Signal().Grid();
  }
  return picture::WriteCompanions(save).errors;
}

// Shown modeless, unlike the merge dialog.
void ShowCalibrationDialog(forms::Form* owner) { forms::Default<frmCustom>().Show(forms::vbModeless, owner); }
