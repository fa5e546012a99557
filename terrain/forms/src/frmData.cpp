// The data options dialog.
#include "terrain/forms/frmData.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "terrain/timingtest.h"
#include "platform/strings.h"
#include "core/forms/windowplace.h"
#include "platform/paths.h"

// The page survives between openings; Form_Load clamps it to 0 or 1 before use.
int16_t gDataPage = 0;

namespace {
// The order matches the combo list indexes stored in gSourceTypes. Indexes 4 and 5 are the ones
// Combo1_Click shows in red.
const char* const kSourceKinds[] = {"Geen", "SRTM", "DTED", "GTOPO30", "GLOBE", "BIL"};
// Where a page frame stands while another page is shown.
constexpr double kHiddenPageLeft = -20000;
// Room at the top of a page for its caption (the land-height file name on
// the land-cover page), twips.
constexpr double kPageCaption = 300;
constexpr int kClasses = 15;

using str::Trim;
// Only the last three characters are compared, case-insensitively, so "MAP.IMG" matches.
bool EndsWithImg(const std::string& path) {
  return path.size() >= 3 && cp::Lower(path.substr(path.size() - 3)) == "img";
}
// Locale-aware parse; text that is no number gives an empty optional.
std::optional<double> Number(const forms::TextBox& box) { return vb::ParseLocaleNumber(box.Text()); }
// The table as the rows show it; a box that is no number keeps the class's value.
void RowsToTables(const frmData& f, std::array<double, kLandCoverClasses>& heights,
                  std::array<double, kLandCoverClasses>& coefs) {
  for (int i = 0; i < kClasses; ++i) {
    if (gLandCoverNames[i].empty()) continue;
    if (auto h = Number(f.Text1[i])) heights[i] = std::clamp(*h, 0.0, kMaxClutterHeight);
    if (auto d = Number(f.Text2[i]))
      coefs[i] = std::nearbyint(std::clamp(*d, 0.0, kMaxClutterDensityPercent)) / 100.0;
  }
}
}  // namespace

frmData::frmData() : Form("frmData") {
  SetCaption("Gegevensopties");
  SetBorderStyle(3);
  Move(0, 0, 8400, 8200 + kPageCaption);
  Command5[0].SetCaption("Hoogtegegevens");
  Command5[0].Move(120, 90, 1800, 360);
  Command5[1].SetCaption("Stoffering");
  Command5[1].Move(1980, 90, 1800, 360);
  for (int p = 0; p < 2; ++p) {
    Frame4[p].SetBorderStyle(0);
    // Both pages share one place; Command5_Click moves the unseen one off to kHiddenPageLeft.
    Frame4[p].Move(120, 540, 8040, 6560 + kPageCaption);
  }
  Command1.SetCaption("OK");
  Command1.SetDefault(true);
  Command1.Move(5280, 7200 + kPageCaption, 1300, 375);
  Command2.SetCaption("Annuleren");
  Command2.SetCancel(true);
  Command2.Move(6720, 7200 + kPageCaption, 1300, 375);

  Frame1.SetCaption("Methode voor extractie van hoogte gegevens voor Radio Link en Netwerk performance");
  Frame1.Move(0, 0, 8000, 900);
  Option1[0].SetCaption("gebruik hoogtegegevens in geheugen, aangemaakt door kaarteigenschappen");
  Option1[0].Move(120, 270, 7700, 255);
  Option1[1].SetCaption("Extractie hoogtegegevens direct uit gegevensbestand");
  Option1[1].Move(120, 570, 7700, 255);
  Frame2.SetCaption("Database extractie regels (Enkel SRTM-DTED-GTOPO30)");
  Frame2.Move(0, 1000, 8000, 3500);
  Label5.SetCaption("Bovenste laag");
  Label5.Move(120, 270, 1500, 255);
  Label6.SetCaption("Disk of pad");
  Label6.Move(1800, 270, 2000, 255);
  Label7.SetCaption("Hoge kwaliteit");
  Label7.Move(6200, 270, 1600, 255);
  for (int i = 0; i < 5; ++i) {
    // With 375 twips per row, slot 4 sits at 570 and slot 0 at 2070.
    const double top = 570 + (4 - i) * 375;  // slot 4, the top layer, first
    Combo1[i].Move(120, top, 1560, 315);
    Text7[i].SetText("C");
    Text7[i].Move(1800, top, 4300, 315);
    Command7[i].SetCaption("Zoeken...");
    Command7[i].Move(6200, top, 1200, 315);
  }
  Label8.SetCaption("Onderste laag");
  Label8.Move(120, 2490, 1500, 255);
  Label9.SetCaption("Lage kwaliteit");
  Label9.Move(6200, 2490, 1600, 255);
  Label10.SetCaption("te gebruiken hoogte wanneer er geen gevonden werd (m)");
  Label10.Move(120, 2820, 5000, 255);
  Text8.SetText("0");
  Text8.Move(5200, 2790, 900, 315);
  Check1.SetCaption("Niet de verbinding berekenen bij ontbreken gegevens");
  Check1.Move(120, 3150, 7000, 255);
  Frame3.SetCaption("Profielextractie ");
  Frame3.Move(0, 4600, 8000, 800);
  Label11.SetCaption("Maximaal aantal gegevens te gebruiken met propagatiemodel");
  Label11.Move(120, 330, 5400, 255);
  Text3.Move(5580, 300, 900, 315);
  Command3.SetCaption("Prestatietest");
  Command3.Move(6600, 270, 1300, 375);

  // Page 1 starts below its caption, the land-height file name.
  Label12.SetCaption("Stofferingsbestand");
  Label12.Move(0, kPageCaption + 60, 1700, 255);
  Text24.Move(1740, kPageCaption + 30, 4200, 315);
  Command4.SetCaption("Zoeken...");
  Command4.Move(6000, kPageCaption + 30, 1000, 315);
  Frame5.SetBorderStyle(0);
  Frame5.Move(7060, kPageCaption, 980, 700);
  Option2[0].SetCaption("LCV");
  Option2[0].Move(0, 30, 900, 255);
  Option2[1].SetCaption("IMG");
  Option2[1].Move(0, 330, 900, 255);
  Check2.SetCaption("Insluiten hoogte landdekking");
  Check2.Move(0, kPageCaption + 420, 3500, 255);
  Check3.SetCaption("Icoon");
  Check3.Move(3600, kPageCaption + 420, 1500, 255);
  Label2.SetCaption("Hoogte (m)");
  Label2.Move(4100, kPageCaption + 780, 1100, 255);
  Label3.SetCaption("Dichtheid (%)");
  Label3.Move(5300, kPageCaption + 780, 1200, 255);
  for (int i = 0; i < kClasses; ++i) {
    // All class rows start stacked and hidden; updatelh spreads out and shows the named ones.
    Label1[i].Move(0, kPageCaption + 1080, 4000, 255);
    Text1[i].Move(4100, kPageCaption + 1080, 1100, 255);
    Text2[i].Move(5300, kPageCaption + 1080, 1100, 255);
    Label1[i].SetVisible(false);
    Text1[i].SetVisible(false);
    Text2[i].SetVisible(false);
  }
  Label4.SetCaption("-");
  Label4.Move(6600, kPageCaption + 1080, 1400, 1200);
  Command6.SetCaption("Standaard");
  Command6.Move(6600, kPageCaption + 4300, 1300, 375);
  Command8.SetCaption("Laden");
  Command8.Move(6600, kPageCaption + 4780, 1300, 375);
  Command9.SetCaption("Bewaar");
  Command9.Move(6600, kPageCaption + 5260, 1300, 375);

  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command6.Click = [this] { Command6_Click(); };
  Command8.Click = [this] { Command8_Click(); };
  Command9.Click = [this] { Command9_Click(); };
  Command5.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command5_Click(i); }; });
  Command7.OnEach([this](forms::CommandButton& c, int i) { c.Click = [this, i] { Command7_Click(i); }; });
  Combo1.OnEach([this](forms::ComboBox& c, int i) { c.Click = [this, i] { Combo1_Click(i); }; });
  Option1.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option1_Click(i); }; });
  Option2.OnEach([this](forms::OptionButton& c, int i) { c.Click = [this, i] { Option2_Click(i); }; });
  Text3.Change = [this] { Text3_Change(); };
  Text8.Change = [this] { Text8_Change(); };
  Text8.MouseUp = [this](int b, int s, double x, double y) { Text8_MouseUp(b, s, x, y); };
  Text1.OnEach([this](forms::TextBox& c, int i) {
    c.MouseUp = [this, i](int b, int s, double x, double y) { Text1_MouseUp(i, b, s, x, y); };
  });
}

void frmData::Form_Load() {
  TranslateForm(*this);
  // gSrtmUse 0 selects the memory option, and 1 or 2 the file option; Check1 is ticked only for 2.
  // Command1_Click writes the same encoding back.
  Option1[std::clamp<int>(gSrtmUse, 0, 1)].SetValue(true);
  // Called directly so Frame2's visibility follows the chosen option from the start.
  Option1_Click(std::clamp<int>(gSrtmUse, 0, 1));
  Check1.SetValue(gSrtmUse > 1 ? 1 : 0);
  for (int i = 0; i < 5; ++i) {
    // The slot paths and kinds are re-read from the settings into the globals each time the dialog
    // loads, with "C" and 0 as defaults.
    gSourcePaths[i] = GetSettingValue("DRV" + std::to_string(i), "C");
    SetTextSelected(gSourcePaths[i], Text7[i]);
    Combo1[i].Clear();
    for (const char* k : kSourceKinds) AddListItem(Combo1[i], Translate(k));
    const double kind = vb::Val(GetSettingValue("DATASOURCE" + std::to_string(i), "0"));
    // The stored kind is clamped to the list's 0..5 range before it selects an entry.
    gSourceTypes[i] = static_cast<int16_t>(std::clamp(kind, 0.0, 5.0));
    Combo1[i].SetListIndex(gSourceTypes[i]);
    Combo1_Click(i);
  }
  updatelh();
  SetTextSelected(static_cast<double>(gNoDataElev), Text8);
  // Each Change handler runs after its box is set, so mNoData and mPoints hold the shown values
  // even if the user edits nothing.
  Text8_Change();
  // The box shows one more than gMaxProfilePoints; Command1_Click subtracts it again, so 500
  // appears as 501 and is saved as 500.
  SetTextSelected(static_cast<double>(gMaxProfilePoints + 1), Text3);
  Text3_Change();
  Check2.SetValue(gUseLandCover ? 1 : 0);
  Command5_Click(std::clamp<int>(gDataPage, 0, 1));
  const std::string folder = PathOf(gLandCoverFile);
  // The current file picks the option. The other option's path comes from the settings, so
  // switching options shows both without losing either.
  if (EndsWithImg(gLandCoverFile)) {
    mWorldImage = gLandCoverFile;
    mTilePattern = GetSettingValue("LandcoverLCV", folder + "*.lcv");
    Option2[1].SetValue(true);
    Option2_Click(1);
  } else {
    mTilePattern = gLandCoverFile;
    mWorldImage = GetSettingValue("LandcoverIMG", folder + "UMD1km_L.img");
    Option2[0].SetValue(true);
    Option2_Click(0);
  }
  Check3.SetValue(gLandCoverIcon ? 1 : 0);
  // Opened at the screen's top-left it would cover the main window's menu
  // bar and toolbar.
  PlaceAtFirstOpening(*this);
}

void frmData::updatelh() {
  Frame4[1].SetCaption(FileNameOf(gLandHeightFile));
  // Rows are spaced by the label height plus 100 from row 0's top: with height 255, row 3 lands at
  // top0 + 1065.
  const double step = Label1[0].Height() + 100;
  const double top0 = Label1[0].Top();
  for (int i = 0; i < kClasses; ++i) {
    // Unnamed classes keep their current row state.
    if (gLandCoverNames[i].empty()) continue;
    Label1[i].SetTop(step * i + top0);
    Text1[i].SetTop(step * i + top0);
    Text2[i].SetTop(step * i + top0);
    const int32_t color = LandCoverColor(static_cast<uint8_t>(i));
    Label1[i].SetBackColor(color);
    // White text is used when all three colour bytes are below 161, black otherwise.
    const bool dark = (color & 0xFF) < 161 && ((color >> 8) & 0xFF) < 161 && ((color >> 16) & 0xFF) < 161;
    Label1[i].SetForeColor(dark ? forms::RGB(255, 255, 255) : 0);
    Label1[i].SetCaption(vb::Format(i, " 00   ") + gLandCoverNames[i]);
    // Heights show to 0.1 m and coefficients as whole percents; class 0 is shown but not editable.
    Text1[i].SetText(vb::CStrDouble(vb::RoundHalfEven(GetLandCoverHeight(static_cast<int16_t>(i)) * 10) / 10));
    Text2[i].SetText(vb::CStrDouble(vb::RoundHalfEven(gClutterCoef[i] * 100)));
    Label1[i].SetVisible(true);
    Text1[i].SetVisible(true);
    Text2[i].SetVisible(true);
    Text1[i].SetEnabled(i > 0);
    Text2[i].SetEnabled(i > 0);
  }
  // The M, K, X and Y parameters are listed only when M is at least 1.
  if (gClutterParamM < 1) {
    Label4.SetCaption("");
  } else {
    Label4.SetCaption("M=" + std::to_string(gClutterParamM) + "\r\nK=" + vb::Format(gClutterParamK, "0.000") +
                      "\r\nX=" + vb::Format(gClutterParamX, "0.000") + "\r\nY=" +
                      vb::Format(gClutterParamY, "0.000"));
  }
}

void frmData::Command5_Click(int Index) {
  for (int k = 0; k < 2; ++k) {
    forms::Font font = Command5[k].GetFont();
    font.Bold = k == Index;
    Command5[k].SetFont(font);
    // The chosen page moves under the first page button; the other goes off to the left.
    Frame4[k].SetLeft(k == Index ? Command5[0].Left() : kHiddenPageLeft);
  }
  gDataPage = static_cast<int16_t>(Index);
}

void frmData::Combo1_Click(int Index) {
  const bool red = Combo1[Index].ListIndex() == 4 || Combo1[Index].ListIndex() == 5;
  const int32_t color = red ? forms::RGB(255, 0, 0) : 0;
  Combo1[Index].SetForeColor(color);
  Text7[Index].SetForeColor(color);
}

// The source slots are shown only for direct extraction, and Command1_Click saves them only while
// they are visible.
void frmData::Option1_Click(int) { Frame2.SetVisible(Option1[1].Value()); }

// Both paths live in members, so the box always shows the one for the chosen option.
void frmData::Option2_Click(int Index) { Text24.SetText(Index == 1 ? mWorldImage : mTilePattern); }

void frmData::Command7_Click(int Index) {
  const std::string folder =
      BrowseForFolder(Window(), Translate("Geef pad naar bibliotheek ") + Combo1[Index].Text(), 0, Text7[Index].Text());
  if (!folder.empty()) Text7[Index].SetText(folder);
}

void frmData::Command4_Click() {
  const std::string title = Translate("Open een bestand met stofferingsgegevens");
  if (Option2[0].Value()) {
    const std::string folder = BrowseForFolder(Window(), title, 64, PathOf(mTilePattern));
    if (folder.empty()) return;
    const char last = folder.back();
    // A separator is added only when missing: "D:\lc" gives "D:\lc\*.lcv".
    mTilePattern = folder + (last == '\\' || last == '/' ? "" : "\\") + "*.lcv";
    Text24.SetText(mTilePattern);
  } else {
    const std::string path = ShowOpenFileDialog(Window(), PathOf(mWorldImage),
                                                Translate("Bestand met stofferingsgegevens (IMG)"), "*.img", title, "img");
    if (path.empty()) return;
    mWorldImage = path;
    Text24.SetText(path);
  }
}

// The profile-point count is taken from CheckRange between 50 and 2000 and rounded; the no-data
// height below uses the int16 range.
void frmData::Text3_Change() { mPoints = static_cast<int32_t>(std::nearbyint(CheckRange(50, 2000, Text3))); }

void frmData::Text8_Change() { mNoData = static_cast<int16_t>(std::nearbyint(CheckRange(-32768, 32767, Text8))); }

void frmData::Text1_MouseUp(int Index, int, int Shift, double, double) {
  // Only a shift-click opens the converter, with gUnitSystem set to 1 first.
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(Text1[Index]);
}

void frmData::Text8_MouseUp(int, int Shift, double, double) {
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(Text8);
}

void frmData::Command6_Click() {
  // The tables are copied, reset to defaults for display and then restored. The default values
  // reach the globals only through OK's RowsToTables.
  const auto heights = gClutterHeight;
  const auto coefs = gClutterCoef;
  GetLandCoverHeight(-1);
  updatelh();
  gClutterHeight = heights;
  gClutterCoef = coefs;
}

void frmData::Command8_Click() {
  const std::string path = ShowOpenFileDialog(Window(), gLandHeightFile, Translate("Grondhoogtebestand (DAT)"),
                                              "*.dat", Translate("Open een grondhoogtebestand"), "dat");
  if (path.empty() || !FileExists(path)) return;
  // Loading takes effect at once: the file name and the tables change without OK.
  gLandHeightFile = path;
  GetLandCoverHeight(-2);
  updatelh();
}

void frmData::Command9_Click() {
  const std::string path = ShowSaveFileDialog(Window(), gLandHeightFile, Translate("grondhoogtebestand (DAT)"),
                                              "*.dat", Translate("Bewaar grondhoogtebestand"), "dat");
  if (path.empty()) return;
  // Rows merge onto copies, so saving leaves the live tables untouched; the file name changes only
  // when the write succeeds.
  auto heights = gClutterHeight;
  auto coefs = gClutterCoef;
  RowsToTables(*this, heights, coefs);
  if (SaveLandHeightFile(path, heights, coefs))
    gLandHeightFile = path;
  else
    MsgBoxU(paths::WriteFailedText(path), vbExclamation);
}

void frmData::Command3_Click() {
  // Refused while busy; pointer 11 is shown during the test and reset to 0 afterwards.
  if (gBusy >= 1) return;
  forms::Screen::SetMousePointer(11);
  // The callback runs DoEvents, letting the window handle events while the test runs.
  const TimingTestResult result = RunTimingTest({}, [] { forms::DoEvents(); });
  forms::Screen::SetMousePointer(0);
  MsgBoxU(TimingTestMessage(result));
}

void frmData::Command1_Click() {
  gSrtmUse = Option1[0].Value() ? 0 : (Check1.Value() ? 2 : 1);
  SaveSettingValue("SRTMuse", std::to_string(gSrtmUse));
  gLandCoverIcon = Check3.Value() != 0;
  SaveSettingValue("LandCoverIcon", gLandCoverIcon ? "True" : "False");
  if (Frame2.Visible()) {
    gNoDataElev = mNoData;
    SaveSettingValue("mapNoData", std::to_string(gNoDataElev));
    for (int i = 0; i < 5; ++i) {
      gSourcePaths[i] = Trim(Text7[i].Text());  // as spelled, as the map properties keep it
      SaveSettingValue("DRV" + std::to_string(i), gSourcePaths[i]);
      // A combo with no selection (-1) is stored as 0.
      gSourceTypes[i] = static_cast<int16_t>(std::max(0, Combo1[i].ListIndex()));
      SaveSettingValue("DATASOURCE" + std::to_string(i), std::to_string(gSourceTypes[i]));
    }
  }
  gMaxProfilePoints = mPoints - 1;
  SaveSettingValue("MaxPflPts", std::to_string(gMaxProfilePoints));
  SaveSettingValue("LandcoverLCV", mTilePattern);
  SaveSettingValue("LandcoverIMG", mWorldImage);
  gLandCoverFile = Text24.Text();
  gUseLandCover = Check2.Value() != 0;
  SaveSettingValue("LandCoverFile", gLandCoverFile);
  SaveSettingValue("LandHeightFile", gLandHeightFile);
  // The rows go into the globals before InitLandCoverTables, which builds from them.
  RowsToTables(*this, gClutterHeight, gClutterCoef);
  InitLandCoverTables();
  Unload();
}

// Cancel discards page edits, but loading and saving the land-height file have already taken
// effect.
void frmData::Command2_Click() { Unload(); }

// Modal over the main window; the page buttons restore the last page shown.
void ShowDataOptions() { forms::Default<frmData>().Show(forms::vbModal, forms::MDIForm::Instance()); }
