// The best-sites search dialog.
#include "coverage/forms/frmBestSites.h"

#include <cmath>
#include <iterator>
#include <string>
#include <utility>

#include "core/forms/dialogs.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/bestsites.h"
#include "coverage/engines.h"
#include "coverage/polardialog.h"
#include "forms/constants.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/frmColors.h"
#include "render/forms/mapdraw.h"
#include "render/palette.h"
#include "dialoglists.h"
#include "dialogparts.h"

namespace {

// Runs f through PassOver under this dialog's name. A failing step is reported, and the remaining
// steps of Form_Load or of the handler still run.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("best-sites dialog", f);
}

// A function-local static holds the installed seams and starts empty. An empty search member makes
// Command3_Click fall back to SearchBestSites.
BestSitesDialogSeams& Installed() {
  static BestSitesDialogSeams s;
  return s;
}

// A whole-number setting; a stored text that is no number gives the default.
float NumberSetting(const std::string& key, float fallback) {
  // An absent key returns the fallback written as text, which parses back to the fallback itself.
  const std::string text = GetSettingValue(key, vb::CStrSingle(fallback));
  const auto v = vb::ParseLocaleNumber(str::Trim(text));
  return v ? static_cast<float>(*v) : fallback;
}

// Where the rows below the file frame begin in the layout with the frame.
constexpr double kLowerTop = 3300;

float Whole(double v) { return static_cast<float>(std::nearbyint(v)); }

// Writes the rounded value as plain decimal text, independent of the locale: 89.6 gives "90".
std::string WholeText(double v) { return std::to_string(static_cast<long long>(std::nearbyint(v))); }

}  // namespace

// Installs a set and returns the one it replaces, so a caller can put the old set back afterwards.
BestSitesDialogSeams SetBestSitesDialogSeams(BestSitesDialogSeams s) { return std::exchange(Installed(), std::move(s)); }
const BestSitesDialogSeams& CurrentBestSitesDialogSeams() { return Installed(); }

// Places every control for the layout that has the file source and wires each event. Arrange later
// moves the rows below the net list when the source mode hides the file frame.
frmBestSites::frmBestSites() : Form("frmBestSites") {
  SetCaption("Zoek potentiëel beste plaatsen voor centraal station");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 6840 + 120, 7140 + 420);

  Option1[0].SetCaption("In een netwerk");
  Option1[0].Move(120, 120, 3000, 255);
  Option1[1].SetCaption("Met Waypoints");
  Option1[1].Move(3240, 120, 3000, 255);
  Label4.SetCaption("Centrale station");
  Label4.Move(120, 540, 1800, 255);
  Combo2[0].Move(2040, 480, 4680, 315);
  Label5.SetCaption("Mobiel station");
  Label5.Move(120, 930, 1800, 255);
  Combo2[1].Move(2040, 870, 4680, 315);
  Label6.SetCaption("Netwerk");
  Label6.Move(120, 1320, 1800, 255);
  Combo3.SetStyle(2);
  Combo3.Move(2040, 1260, 4680, 315);

  Frame1.SetCaption("Bestand mobiele route of posities");
  Frame1.Move(120, 1680, 6600, 1500);
  Label1.SetCaption("Bestandslocatie (PLT lijn, DAT label of TXT unit)");
  Label1.Move(120, 270, 6360, 255);
  Text1.Move(120, 570, 4800, 285);
  Command1.SetCaption("Doorzoeken...");
  Command1.Move(5040, 540, 1440, 345);
  Check2.SetCaption("Gebruik de hoogte van het routebestand");
  Check2.Move(120, 1020, 4800, 255);
  Command6.SetCaption("Teken route");
  Command6.Move(5040, 975, 1440, 345);

  Label3.SetCaption("Minimum dekking (%)");
  Label3.Move(120, 3330, 2400, 255);
  Text2.Move(2640, 3300, 900, 285);
  Label7.SetCaption("Maximum dekking (%)");
  Label7.Move(120, 3690, 2400, 255);
  Text4.Move(2640, 3660, 900, 285);
  Command2.SetCaption("Kleur");
  Command2.Move(3720, 3450, 1320, 375);
  Label2.SetCaption("Tekengrootte (pixels)");
  Label2.Move(120, 4050, 2400, 255);
  Text3.Move(2640, 4020, 900, 285);

  Frame6.SetCaption("Verbindingsrichting");
  Frame6.Move(120, 4440, 3240, 1140);
  const char* directions[3] = {"Center TX", "Center RX", "Slechtste geval"};
  for (int i = 0; i < 3; ++i) {
    Option2[i].SetCaption(directions[i]);
    Option2[i].Move(120, 270 + i * 285, 3000, 255);
  }
  Frame3.SetCaption("Mode");
  Frame3.Move(3480, 4440, 3240, 1140);
  Option3[0].SetCaption("Gans beeld");
  Option3[0].Move(120, 270, 3000, 255);
  Option3[1].SetCaption("Selektie");
  Option3[1].Move(120, 555, 3000, 255);
  // "Selektie" stays disabled until Form_Load finds a selection rectangle through OfferSelection.
  Option3[0].SetValue(true);
  Option3[1].SetEnabled(false);

  Check1.SetCaption("Bewaar dekkingsbeelden in \"frames\" bibliotheek");
  Check1.Move(120, 5730, 4800, 255);
  Shape1.SetFillStyle(0);
  Shape1.Move(5040, 5685, 375, 345);
  Command5.SetCaption("Kleur");
  Command5.Move(5520, 5670, 1200, 375);
  Check6.SetCaption("Complete.wav");
  Check6.Move(120, 6090, 2400, 255);

  Command3.SetCaption("Teken");
  Command3.Move(3480, 6600, 1560, 375);
  Command3.SetDefault(true);
  Command4.SetCaption("Annuleren");
  Command4.Move(5160, 6600, 1560, 375);
  Command4.SetCancel(true);
  // Records the tops of the lower rows in this exact order. Arrange lists the same controls in the
  // same order and shifts each one from its recorded top by a single offset.
  const forms::Control* lower[] = {&Label3, &Text2,  &Label7, &Text4,  &Command2, &Label2,   &Text3,    &Frame6,
                                   &Frame3, &Check1, &Shape1, &Command5, &Check6, &Command3, &Command4};
  for (size_t i = 0; i < std::size(lower); ++i) lowerTops_[i] = lower[i]->Top();
  // The bottom edge of the "Annuleren" button is the base that Arrange adds its shift and a margin
  // to for the form height.
  lowerBottom_ = Command4.Top() + Command4.Height();

  for (int i = 0; i < 2; ++i) {
    Combo2[i].SetStyle(2);
    // Both unit lists call the same handler, because the net list depends on the centre and the
    // mobile unit together.
    Combo2[i].Click = [this] { Combo2_Click(); };
    Option1[i].Click = [this, i] { Option1_Click(i); };
    Option3[i].Click = [this, i] { Option3_Click(i); };
  }
  Check1.Click = [this] { Check1_Click(); };
  Check2.Click = [this] { Check2_Click(); };
  Check6.Click = [this] { Check6_Click(); };
  Text1.Change = [this] { Text1_Change(); };
  Text2.Change = [this] { Text2_Change(); };
  Text3.Change = [this] { Text3_Change(); };
  Text4.Change = [this] { Text4_Change(); };
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
  Command4.Click = [this] { Command4_Click(); };
  Command5.Click = [this] { Command5_Click(); };
  Command6.Click = [this] { Command6_Click(); };
}

void frmBestSites::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { covdialog::AddUnitNames(Combo2[0], Combo2[1]); });
  Skip([&] {
    // The route path, the coverage range and the three flags come from the settings. Each step in
    // Form_Load is wrapped in Skip, so one failing setting does not stop the others.
    mRouteFile = GetSettingValue("MobileRoute", "L1.plt");
    // The maximum is clamped to 0..100 first, and then the minimum to 0..that maximum. A stored
    // pair of 95 minimum and 80 maximum therefore loads as 80 and 80.
    mMaxCov = Whole(MaxV(0.f, MinV(100.f, NumberSetting("MaxCovPer", 100))));
    mMinCov = Whole(MaxV(0.f, MinV(mMaxCov, NumberSetting("MinCovPer", 90))));
    // Any nonzero stored number counts as on. The flags are kept as 0 or 1, which Command3_Click
    // saves as text.
    mUseFileHeight = NumberSetting("UseMobElv", 0) != 0 ? 1 : 0;
    mSaveFrames = NumberSetting("SavMobPic", 0) != 0 ? 1 : 0;
    mSourceMode = NumberSetting("WayUseNet", 0) != 0 ? 1 : 0;
    Option1[mSourceMode].SetValue(true);
    // The click handler is called directly, so the layout and the net list follow the loaded
    // source mode.
    Option1_Click(mSourceMode);
  });
  Skip([&] {
    const float dir = NumberSetting("CovDir", 2);
    // The stored direction is truncated and clamped to 0..2, the three Option2 items: 2.7 gives 2
    // and -1 gives 0.
    gCovDir = static_cast<uint8_t>(MaxV(0, MinV(2, static_cast<int>(dir))));
    Option2[gCovDir].SetValue(true);
  });
  Skip([&] {
    // Each handler runs right after its box is ticked. This keeps the frame colour button and
    // swatch in step with Check1, and mUseFileHeight with Check2.
    Check1.SetTicked(mSaveFrames == 1);
    Check1_Click();
    Check2.SetTicked(mUseFileHeight == 1);
    Check2_Click();
  });
  Skip([&] {
    // Units are 1-based and list items 0-based, and the index is clamped into the list. gCovUnitA
    // 0 picks the first item, and a unit past the end picks the last.
    if (Combo2[0].ListCount() > 0) Combo2[0].SetListIndex(MinV(Combo2[0].ListCount() - 1, MaxV(0, gCovUnitA - 1)));
    if (Combo2[1].ListCount() > 0) Combo2[1].SetListIndex(MinV(Combo2[1].ListCount() - 1, MaxV(0, gCovUnitB - 1)));
  });
  // OfferSelection passes over its own failure. When the selection is offered, Option3_Click(1)
  // sets gCovSelectionOnly to -1 so that the plot stays inside the rectangle.
  if (covdialog::OfferSelection(Option3, "best-sites dialog")) Option3_Click(1);
  Skip([&] {
    SetTextSelected(mRouteFile, Text1);
    SetTextSelected(WholeText(mMinCov), Text2);
    SetTextSelected(WholeText(mMaxCov), Text4);
    // The drawing size is gCombSize, the same global that the combined dialog's size box edits.
    SetTextSelected(std::to_string(gCombSize), Text3);
  });
  Skip([&] { Shape1.SetFillColor(gStyle.colorArea); });
  // The sound box mirrors one bit of gCombSav, and Check6_Click writes that bit back at once.
  Skip([&] { Check6.SetTicked((gCombSav & kCombSavCompleteSound) != 0); });
  Skip([&] { ApplyLandCoverPicture(*this); });
}

// --- Units and nets ------------------------------------------------------------

void frmBestSites::Combo2_Click() {
  Combo3.Clear();
  // mNetOfItem gets one slot for each net number 0..UBound, the room AddNets needs. With no nets
  // it still holds a single zero slot.
  mNetOfItem.assign(static_cast<size_t>(MaxV(0, gNets.UBound())) + 1, 0);
  mCentreUnit = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  mMobileUnit = static_cast<int16_t>(Combo2[1].ListIndex() + 1);
  // A list with no choice gives index -1, and so unit 0. The net list then stays empty and every
  // slot in mNetOfItem stays 0.
  if (mCentreUnit < 1) return;
  const bool fileSource = Option1[1].Value();
  // BestSitesNets decides which nets qualify from both units and from whether the positions come
  // from a file.
  const std::vector<int16_t> nets = BestSitesNets(mCentreUnit, mMobileUnit, fileSource);
  const int chosen = covdialog::AddNets(Combo3, nets, mNetOfItem);
  // When no net qualifies, a placeholder item is shown. Its slot in mNetOfItem is 0, so
  // Command3_Click closes the dialog without a search.
  if (nets.empty()) Combo3.AddItem(Translate("Geen netwerk"));
  Combo3.SetListIndex(chosen);
}

void frmBestSites::Option1_Click(int Index) {
  // Item 1 ("Met Waypoints") takes the positions from a file. Only in that mode are the mobile
  // unit row and the file frame shown.
  const bool file = Index == 1;
  Combo2[1].SetVisible(file);
  Label5.SetVisible(file);
  Frame1.SetVisible(file);
  Arrange(file);
  Combo2_Click();
}

// The rows below the central unit move up over the mobile unit and the file
// frame while those are hidden.
void frmBestSites::Arrange(bool fileSource) {
  // Rows stack downward from the mobile row's top at 870. The mobile row takes 390, the net row
  // 420, and the file frame its own height plus 120. Each label sits 60 below its list.
  double y = 870;
  if (fileSource) {
    Label5.SetTop(y + 60);
    Combo2[1].SetTop(y);
    y += 390;
  }
  Label6.SetTop(y + 60);
  Combo3.SetTop(y);
  y += 420;
  if (fileSource) {
    Frame1.SetTop(y);
    y += Frame1.Height() + 120;
  }
  // shift is how far the lower rows move from where the constructor placed them. With the file:
  // 870+390+420+1500+120 = 3300 = kLowerTop, so the shift is 0. Without it: 870+420 = 1290, so the
  // shift is -2010.
  const double shift = y - kLowerTop;
  forms::Control* lower[] = {&Label3, &Text2,  &Label7, &Text4,  &Command2, &Label2,   &Text3,    &Frame6,
                             &Frame3, &Check1, &Shape1, &Command5, &Check6, &Command3, &Command4};
  for (size_t i = 0; i < std::size(lower); ++i) lower[i]->SetTop(lowerTops_[i] + shift);
  // The form height follows the shifted bottom of the buttons, with 540 added below them.
  SetHeight(lowerBottom_ + shift + 540);
}

void frmBestSites::Option3_Click(int Index) { covdialog::ChooseSelectionOnly(Index); }

// --- Check boxes and number boxes ----------------------------------------------

void frmBestSites::Check1_Click() {
  // Saving frames enables the frame colour button and shows its swatch. The setting itself is
  // written only by "Teken".
  mSaveFrames = Check1.Ticked() ? 1 : 0;
  Command5.SetEnabled(mSaveFrames == 1);
  Shape1.SetVisible(mSaveFrames == 1);
}

void frmBestSites::Check2_Click() { mUseFileHeight = Check2.Ticked() ? 1 : 0; }

void frmBestSites::Check6_Click() { SetCombSavBit(kCombSavCompleteSound, Check6.Ticked()); }

// The minimum's range ends at the current maximum, and the maximum's range starts at the current
// minimum (next handler). The value CheckRange returns is rounded with Whole.
void frmBestSites::Text2_Change() { mMinCov = Whole(CheckRange(0, mMaxCov, Text2)); }

void frmBestSites::Text4_Change() { mMaxCov = Whole(CheckRange(mMinCov, 100, Text4)); }

// The drawing size is checked against 1..50 pixels, rounded, and stored straight into the shared
// gCombSize.
void frmBestSites::Text3_Change() { gCombSize = static_cast<int16_t>(Whole(CheckRange(1, 50, Text3))); }

// The kind of source file decides which controls apply. A track allows drawing and its heights,
// labels allow drawing only, and a unit list allows heights only. Any other kind leaves both
// controls as they were.
void frmBestSites::Text1_Change() {
  const BestSitesSource kind = BestSitesSourceOf(Text1.Text());
  if (kind == BestSitesSource::Track) {
    Command6.SetEnabled(true);
    Check2.SetEnabled(true);
  } else if (kind == BestSitesSource::Labels) {
    Command6.SetEnabled(true);
    Check2.SetEnabled(false);
  } else if (kind == BestSitesSource::UnitList) {
    Command6.SetEnabled(false);
    Check2.SetEnabled(true);
  }
}

// --- Buttons ----------------------------------------------------------------------

void frmBestSites::Command1_Click() {
  std::string start = str::Trim(Text1.Text());
  // A path that does not exist starts the file browser in the network file's folder, with the same
  // file name.
  if (!FileExists(start)) start = PathOf(gNetFile) + FileNameOf(start);
  const std::string path =
      ShowOpenFileDialog(Window(), start, Translate("Bestand met posities (PLT DAT TXT)"), "*.plt;*.dat;*.txt",
                         Translate("Laad route"), "plt");
  // A cancelled dialog returns an empty path and leaves the box unchanged.
  if (path.empty()) return;
  SetTextSelected(path, Text1);
}

void frmBestSites::Command2_Click() {
  // The colour levels are built from the current coverage range. Colour mode 2 is set before the
  // level editor opens.
  gRainbowLevels = BestSiteLevels(mMinCov, mMaxCov);
  gColorMode = 2;
  ShowColourEditor(this);
}

void frmBestSites::Command5_Click() { Shape1.SetFillColor(ShowColorDialog(Window(), Shape1.FillColor())); }

void frmBestSites::Command6_Click() {
  // The dialog hides while the route file is drawn into the current picture between BeginTask and
  // EndTask, then shows again. Without a picture or a drawObjects seam, nothing is drawn.
  Hide();
  BeginTask(kTaskDraw2D);
  Skip([&] {
    const MapDrawingSeams& md = CurrentMapDrawingSeams();
    if (gPic && md.drawObjects) md.drawObjects(*gPic, str::Trim(Text1.Text()), 0, false);
  });
  Skip([&] {
    if (gPic) ChooseOutputPicture(gPic->Picture1, "route");
  });
  EndTask();
  Show();
}

void frmBestSites::Command3_Click() {
  // In file mode the source is the trimmed path. In network mode the word "net" is passed instead.
  mRouteFile = str::Trim(Text1.Text());
  const bool net = Option1[0].Value();
  const std::string source = net ? std::string("net") : mRouteFile;
  mSourceMode = net ? 0 : 1;
  // The last ticked direction wins. With none ticked, gCovDir keeps the value Form_Load loaded.
  for (int i = 0; i < 3; ++i)
    if (Option2[i].Value()) gCovDir = static_cast<uint8_t>(i);
  // The settings are saved before any check, so they persist even when no search starts.
  Skip([&] {
    SaveSettingValue("MobileRoute", mRouteFile);
    SaveSettingValue("MinCovPer", WholeText(mMinCov));
    SaveSettingValue("MaxCovPer", WholeText(mMaxCov));
    SaveSettingValue("UseMobElv", std::to_string(mUseFileHeight));
    SaveSettingValue("SavMobPic", std::to_string(mSaveFrames));
    SaveSettingValue("WayUseNet", std::to_string(mSourceMode));
    SaveSettingValue("CovDir", std::to_string(gCovDir));
  });
  // The swatch colour becomes the shared area colour whether or not the search runs.
  gStyle.colorArea = Shape1.FillColor();
  Hide();
  const int item = Combo3.ListIndex();
  // With no net item, or a unit choice that BestSitesChoiceComplete rejects, the dialog closes
  // without a search.
  if (item < 0 || !BestSitesChoiceComplete(mCentreUnit, mMobileUnit, mSourceMode == 1)) {
    Unload();
    return;
  }
  gCovUnitA = mCentreUnit;
  gCovUnitB = mMobileUnit;
  // An item past the table gives net 0. Net 0, as in the "Geen netwerk" placeholder, also ends the
  // dialog without a search.
  gCovNet = item < static_cast<int>(mNetOfItem.size()) ? mNetOfItem[static_cast<size_t>(item)] : int16_t{0};
  if (gCovNet <= 0) {
    Unload();
    return;
  }
  // The maximum is raised to the minimum when it lies below it, so lo <= hi always reaches the
  // search.
  mMaxCov = MaxV(mMinCov, mMaxCov);
  const float lo = mMinCov, hi = mMaxCov;
  // The search takes its flags as -1 for on and 0 for off.
  const int16_t frames = mSaveFrames == 1 ? int16_t{-1} : int16_t{0};
  const int16_t heights = mUseFileHeight == 1 ? int16_t{-1} : int16_t{0};
  // Everything the search needs is held in locals before Unload, so the search runs after the
  // dialog has closed.
  Unload();
  const BestSitesDialogSeams& sm = CurrentBestSitesDialogSeams();
  // An installed search seam replaces SearchBestSites and receives the same five arguments.
  if (sm.search) sm.search(source, lo, hi, frames, heights);
  else SearchBestSites(source, lo, hi, frames, heights);
}

void frmBestSites::Command4_Click() { Unload(); }

void ShowBestSitesDialog(forms::Form* owner) { forms::Default<frmBestSites>().Show(forms::vbModal, owner); }
