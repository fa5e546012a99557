// The route coverage window.
#include "analysis/forms/frmRoute.h"

#include <chrono>
#include <cmath>

#include "analysis/routedraw.h"
#include "core/forms/dialogs.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polardialog.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "linkforms/antennalist.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/frmLink.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "render/forms/mapoverlays.h"
#include "core/forms/pictures.h"
#include "draw/imagecanvas.h"
#include "linkdraw/profiledraw.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("route window", f);
}

// These are the bounds for the maximum step in metres. They are enforced both when the step is
// loaded from settings and when it is typed into Text2.
constexpr float kMinStep = 1;
constexpr float kMaxStep = 10000;
constexpr int kKeyEscape = 27;
constexpr int kKeyLeft = 37;
constexpr int kKeyRight = 39;
// This antenna file name counts as non-directional. It is compared in lower case, and when it is
// chosen the azimuth and tilt fields are hidden.
constexpr const char* kOmni = "omni.ant";
// The level graph's width in the window's scale per route point.
constexpr double kGraphWidthPerPoint = 1.1;
// What the antenna viewer is told to mark: no link direction.
constexpr float kAntViewNoDirection = -2;
// This is the scroll bar height in the window's scale. ProcessJob stacks the profile and the graph
// above it.
constexpr double kScrollBarHeight = 255;

RouteWindowSeams& Seams() {
  static RouteWindowSeams s;
  return s;
}

// A setting read as a number; a stored text that is no number gives the default.
double NumberSetting(const std::string& key, double fallback) {
  // The fallback also serves as the default text, so a missing key parses back to the fallback.
  // Stored text that does not parse gives the fallback too.
  const std::string text = GetSettingValue(key, vb::CStrDouble(fallback));
  const auto v = vb::ParseLocaleNumber(str::Trim(text));
  return v ? *v : fallback;
}

// Any non-zero value becomes 1, so stored values such as -1 or 2 read as switched on.
int16_t Flag(double v) { return v != 0 ? 1 : 0; }

}  // namespace

RouteWindowSeams SetRouteWindowSeams(RouteWindowSeams seams) {
  RouteWindowSeams previous = std::move(Seams());
  Seams() = std::move(seams);
  return previous;
}

const RouteWindowSeams& CurrentRouteWindowSeams() { return Seams(); }

frmRoute::frmRoute() : Form("frmRoute") {
  SetCaption(analysis::kRouteCaption);
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  SetClientSize(9435, 6630);
  mnuSave.Click = [this] { mnuSave_Click(); };
  mnuOptions.Click = [this] { mnuOptions_Click(); };
  mnuSwap.Click = [this] { mnuSwap_Click(); };
  mnuCopy.Click = [this] { mnuCopy_Click(); };
  mnuLink.Click = [this] { mnuLink_Click(); };
  // Swap, copy, link and options need a route result. ProcessJob enables them after a successful
  // run.
  mnuLink.SetEnabled(false);
  mnuSwap.SetEnabled(false);
  mnuCopy.SetEnabled(false);
  // Stop only clears gBusy. The stopRequested callback in ProcessJob polls gBusy and reports the
  // stop to the computation.
  mnuStop.Click = [] { gBusy = 0; };
  mnuStop.SetEnabled(false);
  mnuOptions.SetEnabled(false);

  Frame1.SetCaption("Opties");
  Frame1.Move(120, 60, 9195, 6450);
  Label4.SetCaption("Center station");
  Label4.Move(120, 300, 2000, 255);
  Combo2[0].Move(2160, 240, 2400, 315);
  Label5.SetCaption("Mobiel station");
  Label5.Move(120, 690, 2000, 255);
  Combo2[1].Move(2160, 630, 2400, 315);
  Label6.SetCaption("Netwerk");
  Label6.Move(120, 1080, 2000, 255);
  Combo3.Move(2160, 1020, 2400, 315);
  Combo3.SetStyle(2);
  for (int i = 0; i < 2; ++i) {
    Combo2[i].SetStyle(2);
    // Both unit lists share one handler because the list of common nets depends on the pair.
    Combo2[i].Click = [this] { Combo2_Click(); };
  }
  Combo3.Click = [this] { Combo3_Click(); };

  Frame6.SetCaption("Richting verbinding");
  Frame6.Move(120, 1500, 4440, 1200);
  const char* directions[3] = {"Center TX - Mobiele Rx", "Center Rx - Mobiele Tx", "Slechtste geval"};
  for (int i = 0; i < 3; ++i) {
    Option2[i].SetCaption(directions[i]);
    // The ticked option's index is stored as gCovDir, which ProcessJob and Form_Load read back.
    Option2[i].Move(120, 270 + i * 285, 4200, 255);
  }

  Frame4.SetCaption("Antennepatroon");
  Frame4.Move(120, 2820, 4440, 2520);
  Label10.SetCaption("Bestandsnaam");
  Label10.Move(120, 300, 1500, 255);
  Combo1.SetStyle(2);
  Combo1.Move(1680, 240, 2640, 315);
  Combo1.Click = [this] { Combo1_Click(); };
  Label1.SetCaption("Azimuth ");
  Label1.Move(120, 690, 1500, 255);
  Text4.Move(1680, 660, 1000, 285);
  Text4.SetText("0");
  Label7.SetCaption("Hoogtehoek ");
  Label7.Move(120, 1050, 1500, 255);
  Text3.Move(1680, 1020, 1000, 285);
  Text3.SetText("0");
  Check8.SetCaption("Gebruik antenne-instellingen netwerk");
  Check8.Move(120, 1440, 4200, 255);
  Check8.Click = [this] { Check8_Click(); };
  Check4.SetCaption("Teken antennediagram");
  Check4.Move(120, 1800, 4200, 255);
  Command5.SetCaption("Toon antennediagram");
  Command5.Move(120, 2100, 2640, 345);
  Command5.Click = [this] { Command5_Click(); };

  Frame2.SetCaption("Route");
  Frame2.Move(4680, 240, 4395, 3300);
  Label2.SetCaption("Routebestand");
  Label2.Move(120, 300, 4100, 255);
  Text1.Move(120, 600, 2880, 285);
  Command2.SetCaption("Zoek...");
  Command2.Move(3120, 570, 1155, 345);
  Command2.Click = [this] { Command2_Click(); };
  Label3.SetCaption("Maximale stap (m)");
  Label3.Move(120, 1050, 2400, 255);
  Text2.Move(2640, 1020, 1000, 285);
  Text2.Change = [this] { Text2_Change(); };
  const std::pair<forms::CheckBox*, const char*> checks[] = {{&Check1, "Gebruik hoogte uit bestand"},
                                                             {&Check2, "Zwarte omtrek"},
                                                             {&Check3, "Toon posities"},
                                                             {&Check5, "Toon hoogte"},
                                                             {&Check6, "Complete.wav"}};
  int row = 0;
  // The five boxes are stacked 345 twips apart, starting at 1440.
  for (const auto& [box, caption] : checks) {
    box->SetCaption(caption);
    box->Move(120, 1440 + row * 345, 4100, 255);
    ++row;
  }
  Check6.Click = [this] { Check6_Click(); };

  Command1.SetCaption("Tekenen");
  Command1.Move(4680, 5880, 2160, 375);
  Command1.SetDefault(true);
  // An empty output file name computes and shows the route without writing a data file.
  Command1.Click = [this] { ProcessJob(""); };
  Command3.SetCaption("Annuleren");
  Command3.Move(6915, 5880, 2160, 375);
  Command3.SetCancel(true);
  Command3.Click = [this] { Unload(); };

  // The result pictures and the scroll bar stay hidden until a run succeeds, so until then only
  // Frame1 is seen.
  Picture2.SetVisible(false);
  Picture1.SetVisible(false);
  Picture3.SetVisible(false);
  HScroll1.SetVisible(false);
  Picture1.SetBackColor(forms::vbBlack);
  Picture1.SetForeColor(forms::vbWhite);
  Picture1.SetAutoRedraw(true);
  Picture2.SetAutoRedraw(true);
  Picture1.MouseDown = [this](int b, int s, double x, double y) {
    Picture1_MouseDown(b, s, static_cast<float>(x), static_cast<float>(y));
  };
  Picture2.MouseDown = [this](int b, int s, double x, double y) {
    Picture2_MouseDown(b, s, static_cast<float>(x), static_cast<float>(y));
  };
  Line1.SetBorderColor(forms::vbWhite);
  HScroll1.Change = [this] { HScroll1_Change(); };
  HScroll1.GotFocus = [this] { HScroll1_GotFocus(); };
  HScroll1.LostFocus = [this] { HScroll1_LostFocus(); };
}

void frmRoute::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  // mFormState is 0 when idle, 1 while a read-out is being drawn and 2 once closing has begun.
  // Most handlers return when it is above 1, and some return when it is above 0.
  mFormState = 0;
  // gLinkTracking stays true while this window is open, and Form_QueryUnload clears it.
  gLinkTracking = true;
  Skip([&] {
    Label1.SetCaption(Label1.Caption() + " (" + gDegText + ")");
    Label7.SetCaption(Label7.Caption() + " (" + gDegText + ")");
  });
  Skip([&] {
    // The direction is clamped to 0..2 so it can index Option2 safely.
    gCovDir = static_cast<uint8_t>(MaxV(0, MinV(2, static_cast<int>(NumberSetting("CovDir", 2)))));
    gCovDir2 = static_cast<uint8_t>(Flag(NumberSetting("CovAntDraw", 0)));
    gCovIndex = static_cast<int16_t>(NumberSetting("CovIndex", 0));
    mRouteFile = GetSettingValue("RouteFile", "");
    // The step is clamped to 1..10000 m, the same range Text2_Change enforces.
    mMaxStep = static_cast<float>(MaxV(kMinStep, MinV(kMaxStep, NumberSetting("RouteStep", 100))));
    mUseFileHeight = Flag(NumberSetting("RouteHeight", 0));
    mOutline = Flag(NumberSetting("RouteOutLine", 1));
    mShowPositions = Flag(NumberSetting("RouteWaypoints", 0));
    mShowHeight = Flag(NumberSetting("RouteElevation", 0));
    mDataFile = GetSettingValue("RouteDataFile", "RouteData.txt");
  });
  Skip([&] {
    for (int16_t u = 1; u <= gUnits.UBound(); ++u) {
      const std::string name = str::Trim(gUnits(u).name);
      Combo2[0].AddItem(name);
      Combo2[1].AddItem(name);
    }
  });
  Skip([&] {
    Option2[MinV(2, static_cast<int>(gCovDir))].SetValue(true);
    Check4.SetTicked(gCovDir2 != 0);
    Check1.SetTicked(mUseFileHeight == 1);
    Check2.SetTicked(mOutline == 1);
    Check3.SetTicked(mShowPositions == 1);
    Check5.SetTicked(mShowHeight == 1);
  });
  Skip([&] {
    // The file is remembered before the list is filled because Combo1_Click overwrites
    // gAntViewFile with the first item.
    const std::string remembered = cp::Lower(gAntViewFile);
    FillAntennaList(Combo1);
    if (Combo1.ListCount() > 0) Combo1.SetListIndex(0);
    Combo1_Click();
    if (!remembered.empty()) {
      // The scan runs downwards and the last assignment wins, so when names repeat the matching
      // item with the lowest index ends up selected.
      for (int i = Combo1.ListCount() - 1; i >= 0; --i) {
        if (cp::Lower(Combo1.List(i)) == remembered) Combo1.SetListIndex(i);
      }
    }
    // For the non-directional pattern, azimuth and tilt are reset to 0.
    if (remembered == kOmni) {
      gAntViewTilt = 0;
      gStyle.antAzt = 0;
    }
  });
  Skip([&] {
    SetTextSelected(gStyle.antAzt, Text4);
    SetTextSelected(gAntViewTilt, Text3);
  });
  Skip([&] {
    // Stored unit numbers start at 1. The index is clamped into the list, so unit 0 selects the
    // first entry and a number past the end selects the last.
    if (Combo2[0].ListCount() > 0) Combo2[0].SetListIndex(MinV(Combo2[0].ListCount() - 1, MaxV(0, gCovUnitA - 1)));
    if (Combo2[1].ListCount() > 0) Combo2[1].SetListIndex(MinV(Combo2[1].ListCount() - 1, MaxV(0, gCovUnitB - 1)));
    // This is called directly so the net list fills for the pair just selected.
    Combo2_Click();
  });
  Skip([&] {
    SetTextSelected(mRouteFile, Text1);
    SetTextSelected(vb::CStrSingle(mMaxStep), Text2);
  });
  Skip([&] {
    // gCombSav bits carry two tick boxes between uses. Check8_Click is called so the manual
    // antenna controls are disabled and the net's antenna is loaded.
    if ((gCombSav & kCombSavNetAntennas) != 0) {
      Check8.SetTicked(true);
      Check8_Click();
    }
    Check6.SetTicked((gCombSav & kCombSavCompleteSound) != 0);
  });
  Skip([&] { ApplyLandCoverPicture(*this); });
}

// --- Units, nets and antenna ------------------------------------------------

void frmRoute::Combo2_Click() {
  if (mFormState > 1) return;
  // mNetOfItem maps a Combo3 item to a net number. It gets one slot per net and is reset to 0, so
  // entries left over from a previous pair give net 0.
  mNetOfItem.assign(static_cast<size_t>(MaxV(0, gNets.UBound())) + 1, 0);
  Combo3.Clear();
  mCentreUnit = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  mMobileUnit = static_cast<int16_t>(Combo2[1].ListIndex() + 1);
  // With an unselected unit, or the same unit chosen twice, the net list stays empty and no
  // antenna settings are loaded.
  if (mCentreUnit < 1 || mMobileUnit < 1 || mCentreUnit == mMobileUnit) return;
  int chosen = 0, item = 0;
  for (const int16_t net : CommonNets(mCentreUnit, mMobileUnit)) {
    Combo3.AddItem(gNets(net).name);
    mNetOfItem[static_cast<size_t>(item)] = net;
    // The net of the last coverage run stays selected if it is common to the new pair; otherwise
    // item 0 is selected.
    if (net == gCovNet) chosen = item;
    ++item;
  }
  // With no common net, a placeholder item is added. Its mNetOfItem entry is 0, so ProcessJob
  // receives net 0 and LoadNetAntennaSettings does nothing.
  if (item == 0) Combo3.AddItem(Translate("Geen gemeenschappelijk netwerk"));
  Combo3.SetListIndex(chosen);
  Combo3_Click();
}

void frmRoute::Combo3_Click() {
  if (mFormState > 1) return;
  LoadNetAntennaSettings();
}

void frmRoute::Combo1_Click() {
  if (mFormState > 1) return;
  gAntViewFile = cp::Lower(Combo1.Text());
  // The azimuth and tilt fields, with their labels, are hidden for the non-directional pattern.
  const bool directional = gAntViewFile != kOmni;
  for (forms::Control* c : std::initializer_list<forms::Control*>{&Text4, &Text3, &Label1, &Label7})
    c->SetVisible(directional);
}

void frmRoute::Check8_Click() {
  // Ticked means the net's own antenna settings are used, so the manual antenna controls are
  // disabled.
  Combo1.SetEnabled(!Check8.Ticked());
  Text4.SetEnabled(Combo1.Enabled());
  Text3.SetEnabled(Combo1.Enabled());
  // The bit is cleared and then set from the box, keeping gCombSav in step with Check8.
  gCombSav = static_cast<int16_t>(gCombSav & ~kCombSavNetAntennas);
  if (!Combo1.Enabled()) gCombSav = static_cast<int16_t>(gCombSav | kCombSavNetAntennas);
  LoadNetAntennaSettings();
}

void frmRoute::Check6_Click() {
  gCombSav = static_cast<int16_t>(gCombSav & ~kCombSavCompleteSound);
  if (Check6.Ticked()) gCombSav = static_cast<int16_t>(gCombSav | kCombSavCompleteSound);
}

void frmRoute::LoadNetAntennaSettings() {
  if (mFormState > 1) return;
  // Antenna settings are looked up for the centre unit in the chosen net.
  const int16_t unit = static_cast<int16_t>(Combo2[0].ListIndex() + 1);
  const int idx = Combo3.ListIndex();
  const int16_t net = idx >= 0 && static_cast<size_t>(idx) < mNetOfItem.size() ? mNetOfItem[idx] : 0;
  if (unit < 1 || net < 1) return;
  if (Check8.Ticked()) {
    // A net antenna replaces the file and the gain. Azimuth and tilt are replaced only when the
    // net provides them; otherwise the current values stay.
    if (const std::optional<NetAntenna> a = NetAntennaOf(unit, net)) {
      gAntViewFile = a->file;
      gAntGainA = a->gain__dbi;
      if (a->azimuth__deg) gStyle.antAzt = *a->azimuth__deg;
      if (a->tilt__deg) gAntViewTilt = *a->tilt__deg;
    }
  }
  SetTextSelected(gStyle.antAzt, Text4);
  SetTextSelected(gAntViewTilt, Text3);
  // An empty or non-directional file selects item 0. Otherwise the first case-insensitive name
  // match is selected, and if nothing matches the selection is left unchanged.
  if (gAntViewFile.empty() || cp::Lower(gAntViewFile) == kOmni) {
    if (Combo1.ListCount() > 0) Combo1.SetListIndex(0);
  } else {
    for (int i = 0; i < Combo1.ListCount(); ++i) {
      if (cp::Lower(Combo1.List(i)) == cp::Lower(gAntViewFile)) {
        Combo1.SetListIndex(i);
        break;
      }
    }
  }
}

void frmRoute::Text2_Change() {
  if (mFormState > 1) return;
  // CheckRange keeps the typed step between 1 and 10000 m.
  mMaxStep = static_cast<float>(CheckRange(kMinStep, kMaxStep, Text2));
}

void frmRoute::Command2_Click() {
  if (mFormState > 1) return;
  std::string start = str::Trim(Text1.Text());
  // If the typed file does not exist, its file name is tried in the net file's folder instead.
  if (!FileExists(start)) start = PathOf(gNetFile) + FileNameOf(start);
  const std::string path = ShowOpenFileDialog(Window(), start, Translate("Routebestand (PLT) GPS log (TXT)"),
                                              "*.plt;*.txt", "Laad een routebestand", "PLT");
  if (path.empty()) return;
  mRouteFile = path;
  SetTextSelected(path, Text1);
}

void frmRoute::Command5_Click() {
  if (mFormState > 1) return;
  Skip([&] {
    // Entries that do not parse leave the current value. Parsed values are clamped to 0..360 for
    // azimuth and -90..90 for tilt.
    if (const auto az = vb::ParseLocaleNumber(str::Trim(Text4.Text())))
      gStyle.antAzt = static_cast<float>(MaxV(0.0, MinV(360.0, *az)));
    if (const auto tilt = vb::ParseLocaleNumber(str::Trim(Text3.Text())))
      gAntViewTilt = static_cast<float>(MaxV(-90.0, MinV(90.0, *tilt)));
  });
  gAntViewFile = cp::Lower(Combo1.Text());
  Skip([&] {
    const int16_t sys = gNetSystem(gCovNet, mCentreUnit);
    // This is the gain of the centre unit's system in the coverage net. It is 0 when the system
    // number is out of range.
    gAntGainA = gSystems.InRange(sys) ? gSystems(sys).antGain : 0;
  });
  gAntViewAz = kAntViewNoDirection;
  // A showAntennaViewer seam, when set, takes the place of the real viewer.
  if (Seams().showAntennaViewer)
    Seams().showAntennaViewer(*this);
  else
    ShowAntennaViewer(this);
}

void frmRoute::mnuSave_Click() {
  // Saving runs only when the window is idle.
  if (mFormState != 0) return;
  const std::string t = Translate("Routegegevens (txt)");
  std::string k = t;
  // The kml description is built from the translated txt description by replacing its first "txt",
  // found case-insensitively. For example, "Route data (TXT)" becomes "Route data (kml)".
  const size_t at = cp::Lower(t).find("txt");
  if (at != std::string::npos) k.replace(at, 3, "kml");
  // The last data file's extension decides which pair comes first and which extension is the
  // default.
  const bool txt = mDataFile.size() >= 3 && cp::Lower(mDataFile.substr(mDataFile.size() - 3)) == "txt";
  const std::string ext = txt ? "txt" : "kml";
  const std::string filter = txt ? t + std::string(1, '\0') + "*.txt" + std::string(1, '\0') + k + std::string(1, '\0') + "*.kml"
                                 : k + std::string(1, '\0') + "*.kml" + std::string(1, '\0') + t + std::string(1, '\0') + "*.txt";
  // A data file in a different folder is replaced by RouteData with the chosen extension, placed
  // in the net file's folder.
  if (cp::Lower(PathOf(mDataFile)) != cp::Lower(PathOf(gNetFile))) mDataFile = PathOf(gNetFile) + "RouteData." + ext;
  // The last four characters, the dot and the extension, are dropped to form the proposed name.
  const std::string proposal = mDataFile.size() > 4 ? mDataFile.substr(0, mDataFile.size() - 4) : mDataFile;
  // The first NUL separates the first description from the rest of the filter, in the form
  // ShowSaveFileDialog takes.
  const size_t nul = filter.find('\0');
  const std::string path = ShowSaveFileDialog(Window(), proposal, filter.substr(0, nul), filter.substr(nul + 1),
                                              "Opslaan routegegevens", ext);
  if (path.empty()) return;
  mDataFile = path;
  // The chosen path goes to ProcessJob, which computes the route again and writes the data there.
  ProcessJob(path);
}

// This returns to the options view. The graph is hidden and the result menus are disabled, but
// result_ itself is kept.
void frmRoute::mnuOptions_Click() {
  Frame1.SetVisible(true);
  Frame1.SetEnabled(true);
  Picture1.SetVisible(false);
  Picture2.SetVisible(false);
  Picture3.SetVisible(false);
  HScroll1.SetVisible(false);
  mnuOptions.SetEnabled(false);
  mnuSwap.SetEnabled(false);
  mnuCopy.SetEnabled(false);
  mnuLink.SetEnabled(false);
}

void frmRoute::mnuSwap_Click() {
  // The cursor and scroll position are saved here because ProcessJob resets both.
  const int32_t kept = cursor_;
  const int scrolled = HScroll1.Value();
  // This ticks the direction opposite to the one just drawn: option 0 when the centre was
  // receiving (gCovFlag non-zero), otherwise option 1.
  Skip([&] { Option2[gCovFlag != 0 ? 0 : 1].SetValue(true); });
  ProcessJob("");
  // The saved scroll position is clamped because the new graph may have a different range.
  Skip([&] { HScroll1.SetValue(MaxV(HScroll1.Min(), MinV(HScroll1.Max(), scrolled))); });
  // This selects the same route point again. Point i sits at x = i + 1 in the graph (see
  // PlaceCursorLine).
  Skip([&] { Picture1_MouseDown(1, 0, static_cast<float>(kept + 1), 0); });
}

void frmRoute::mnuCopy_Click() {
  // The copy works in pixels; the graph keeps counting in route points.
  const int mode = Picture1.ScaleMode();
  // The scale is saved before copying and restored afterwards, so that cursor x values still match
  // point indexes.
  const double left = Picture1.ScaleLeft(), top = Picture1.ScaleTop();
  const double width = Picture1.ScaleWidth(), height = Picture1.ScaleHeight();
  Skip([&] { CopyPictureToClipboard(Picture1, 0, 0, 0, 0); });
  if (mode == forms::vbUser)
    Picture1.Scale(left, top, left + width, top + height);
  else
    Picture1.SetScaleMode(mode);
  // Line1 is placed again once the scale has been restored.
  Line1.Place();
}

void frmRoute::mnuLink_Click() {
  // A link view needs an idle window and at least one route point.
  if (mFormState > 0 || result_.size() < 1) return;
  // The cursor is clamped into the result before it is used as an index.
  const int32_t i = MaxV(0, MinV(result_.size() - 1, cursor_));
  const int16_t keptA = gCovUnitA, keptB = gCovUnitB;
  Skip([&] {
    // The guard is built from the centre and mobile units, the net, and the selected point's
    // position, height and antenna settings. It lives until the link window has closed.
    analysis::RoutePointLinkGuard guard(gCovUnitA, mMobileUnit, gCovNet, result_.points.lat[i],
                                        result_.points.lon[i], result_.height[i], gAntViewFile, gStyle.antAzt,
                                        gAntViewTilt);
    // The link window's first unit is the transmitting one.
    if (gCovFlag == 1) std::swap(gCovUnitA, gCovUnitB);
    Skip([&] {
      if (Seams().showLinkWindow)
        Seams().showLinkWindow(*this);
      else
        forms::Default<frmLink>().Show(forms::vbModal, this);
    });
    // The units are restored both inside the block and after it, so they end up restored whether
    // or not the block runs to its end.
    gCovUnitA = keptA;
    gCovUnitB = keptB;
  });
  gCovUnitA = keptA;
  gCovUnitB = keptB;
  // The route is redrawn after the link window, on the map and in the graph.
  drawRoute();
}

// --- The computation -------------------------------------------------------

void frmRoute::ProcessJob(const std::string& outputFile) {
  if (mFormState > 1) return;
  // gBusy = 1 marks a run in progress. mnuStop or closing the window clears it, and stopRequested
  // reports that.
  gBusy = 1;
  mnuStop.SetEnabled(true);
  mnuEdit.SetEnabled(true);
  mnuSave.SetEnabled(false);
  Frame1.SetEnabled(false);
  Picture1.SetVisible(false);
  Picture2.SetVisible(false);
  Picture3.SetVisible(false);
  HScroll1.SetVisible(false);
  mnuSwap.SetEnabled(false);
  mnuCopy.SetEnabled(false);
  mnuLink.SetEnabled(false);
  Skip([] { ClearMapOverlays(); });
  Frame1.SetVisible(false);
  // DoEvents lets the hidden frame and the menu changes appear before the long computation starts.
  forms::DoEvents();

  analysis::RouteInputs in;
  in.outputFile = outputFile;
  in.centre = mCentreUnit;
  in.mobile = mMobileUnit;
  const int idx = Combo3.ListIndex();
  in.net = idx >= 0 && static_cast<size_t>(idx) < mNetOfItem.size() ? mNetOfItem[idx] : 0;
  gCovDir2 = Check4.Ticked() ? 1 : 0;
  // gCovIndex stores the antenna list position, which Form_QueryUnload saves.
  gCovIndex = static_cast<int16_t>(Combo1.ListIndex());
  const auto az = vb::ParseLocaleNumber(str::Trim(Text4.Text()));
  const auto tilt = vb::ParseLocaleNumber(str::Trim(Text3.Text()));
  // Here a field that does not parse counts as 0, unlike in Command5_Click, where it keeps the
  // previous value.
  gStyle.antAzt = static_cast<float>(MaxV(0.0, MinV(360.0, az ? *az : 0.0)));
  gAntViewTilt = static_cast<float>(MaxV(-90.0, MinV(90.0, tilt ? *tilt : 0.0)));
  for (int i = 0; i < 3; ++i)
    if (Option2[i].Value()) gCovDir = static_cast<uint8_t>(i);
  gAntViewFile = cp::Lower(Combo1.Text());
  // The antenna choice is stored for the centre unit only when that unit number is in range.
  if (gUnitCovAntenna.InRange(mCentreUnit)) {
    gUnitCovAntenna(mCentreUnit) = str::Trim(Combo1.Text());
    gUnitCovAzimuth(mCentreUnit) = gStyle.antAzt;
    gUnitCovTilt(mCentreUnit) = gAntViewTilt;
  }
  mUseFileHeight = Check1.Ticked() ? 1 : 0;
  mOutline = Check2.Ticked() ? 1 : 0;
  mShowPositions = Check3.Ticked() ? 1 : 0;
  mShowHeight = Check5.Ticked() ? 1 : 0;
  mRouteFile = str::Trim(Text1.Text());
  in.routeFile = mRouteFile;
  in.maxStep = mMaxStep;
  in.useFileHeight = mUseFileHeight == 1;
  in.dir = gCovDir;
  in.antennaFile = gAntViewFile;
  in.antAzimuth = gStyle.antAzt;
  in.antTilt = gAntViewTilt;
  in.greatCircle = gSrtmUse != 0;
  in.thresholds = gLinkThresholds;
  in.iconFolder = appdirs::ProgramFolder();
  // A replay of a GPS log stops while the route is computed.
  gGpsStatus &= ~kGpsReplay;
  auto last = std::chrono::steady_clock::now();
  // The computation calls this repeatedly. At most once a second it processes pending events so
  // the window and the stop menu respond, and it returns true once gBusy is 0.
  in.stopRequested = [&last] {
    const auto now = std::chrono::steady_clock::now();
    if (now - last >= std::chrono::seconds(1)) {
      last = now;
      forms::DoEvents();
    }
    return gBusy == 0;
  };
  analysis::RouteResult r;
  // Without a map picture, r stays default-constructed and fails the size check below.
  if (gPic) {
    r = analysis::Run(in, *gPic);
  }
  gCovUnitA = mCentreUnit;
  gCovUnitB = mMobileUnit;
  gCovNet = in.net;
  // gCovFlag 1 means the centre receives. That holds for direction 1, and for the worst case when
  // gGainAB is greater than gGainBA.
  gCovFlag = static_cast<int16_t>(gCovDir == 1 || (gCovDir == 2 && gGainAB > gGainBA) ? 1 : 0);
  // These are copied out before r may be moved into result_.
  const bool complete = r.complete;
  const std::string failure = r.failure;
  const std::string notice = r.notice;
  // A result is kept only if it has more than one point, was not stopped, has no failure and has
  // one signal value per point. Otherwise the previous result_ remains.
  if (r.size() > 1 && !r.stopped && r.failure.empty() && r.signal.size() == static_cast<size_t>(r.size())) {
    result_ = std::move(r);
    cursor_ = 0;
    const double inner = ScaleWidth();
    const double readOut = 600, profile = 2400;
    // The graph takes 1.1 units per point when that is wider than the window. For example, 2000
    // points give 2200.
    const double graphWidth = MaxV(inner, kGraphWidthPerPoint * result_.size());
    Picture2.Move(0, 0, inner, readOut);
    // The layout puts the read-out (600) at the top and the scroll bar at the bottom, with the
    // profile (2400) above the scroll bar. The graph fills the space between them, with 30-unit
    // gaps.
    HScroll1.Move(0, ScaleHeight() - kScrollBarHeight, inner, kScrollBarHeight);
    Picture3.Move(0, ScaleHeight() - kScrollBarHeight - profile, inner, profile);
    Picture1.Move(0, readOut + 30, graphWidth, ScaleHeight() - kScrollBarHeight - profile - readOut - 60);
    Picture1.SetVisible(true);
    Picture2.SetVisible(true);
    Picture3.SetVisible(true);
    drawRoute();
    mnuSwap.SetEnabled(true);
    mnuCopy.SetEnabled(true);
    mnuLink.SetEnabled(true);
    // The scroll bar, in the window's scale, when the graph is wider.
    HScroll1.SetMin(0);
    // The scroll range is the hidden part of the graph. For example, a graph width of 12000
    // against an inner width of 9000 gives a maximum of 3000, a small change of 450 and a large
    // change of 4500.
    HScroll1.SetMax(static_cast<int>(MaxV(1.0, std::round(graphWidth - inner))));
    HScroll1.SetSmallChange(static_cast<int>(MaxV(1.0, std::round(inner / 20))));
    HScroll1.SetLargeChange(static_cast<int>(MaxV(1.0, std::round(inner / 2))));
    HScroll1.SetValue(0);
    // This is called by hand so that Picture1.Left follows the value 0 straight away.
    HScroll1_Change();
    HScroll1.SetVisible(graphWidth > inner);
    // This selects the first route point (x = 1) for the read-out.
    Picture1_MouseDown(1, 0, 1, 0);
  }
  // After an incomplete run, the options frame reappears only if no graph is shown.
  if (!complete) Frame1.SetVisible(!Picture1.Visible());
  if (!failure.empty()) ShowMessages({UserMessage{failure, vbExclamation}});
  if (!notice.empty()) ShowMessages({UserMessage{notice, vbInformation}});
  mnuOptions.SetEnabled(Picture1.Visible());
  if ((gCombSav & kCombSavCompleteSound) != 0) Skip([] { PlayCompleteSound(); });
  Frame1.SetEnabled(true);
  mnuStop.SetEnabled(false);
  mnuSave.SetEnabled(true);
  // gBusy is cleared last, after the menus are restored.
  gBusy = 0;
}

analysis::RouteDrawInputs frmRoute::DrawInputs() const {
  analysis::RouteDrawInputs d;
  d.outline = mOutline == 1;
  d.showPositions = mShowPositions == 1;
  d.showHeight = mShowHeight == 1;
  d.drawPattern = gCovDir2 != 0;
  // Centre coordinates are taken only when gCovUnitA is a valid unit; otherwise the
  // RouteDrawInputs defaults stay.
  if (gUnits.InRange(gCovUnitA)) {
    d.centreLon = gUnits(gCovUnitA).lon;
    d.centreLat = gUnits(gCovUnitA).lat;
  }
  d.antennaFile = gAntViewFile;
  d.antAzimuth = gStyle.antAzt;
  d.thresholds = gLinkThresholds;
  return d;
}

void frmRoute::drawRoute() {
  if (mFormState > 1) return;
  const analysis::RouteDrawInputs d = DrawInputs();
  // The map drawing needs a map picture, but the graph is always drawn.
  if (gPic) Skip([&] { analysis::DrawRouteOnMap(result_, d, *gPic); });
  Skip([&] { analysis::DrawRouteGraph(result_, d, Picture1, Picture1); });
  PlaceCursorLine();
}

void frmRoute::PlaceCursorLine() {
  // Point i sits at x = i + 1 in Picture1's scale, and the line spans the picture's full height.
  const double x = cursor_ + 1;
  Line1.SetEnds(x, Picture1.ScaleTop(), x, Picture1.ScaleTop() + Picture1.ScaleHeight());
}

// A negative Left slides the graph left by the scroll value.
void frmRoute::HScroll1_Change() { Picture1.SetLeft(-HScroll1.Value()); }

void frmRoute::Picture2_MouseDown(int, int, float, float) {
  if (mFormState > 0 || !HScroll1.Visible()) return;
  const double left = Picture1.ScaleLeft(), width = Picture1.ScaleWidth();
  if (width - left == 0) return;
  // This centres the cursor line. f is the cursor's fraction across the scale, and that position
  // on Picture1 minus half the window becomes the scroll value. For example, f 0.5 with a Picture1
  // width of 20000 and a window of 9000 gives 5500, which is then clamped into the scroll range.
  const double f = (Line1.X1() - left) / (width - left);
  const double v = MaxV(static_cast<double>(HScroll1.Min()),
                        MinV(static_cast<double>(HScroll1.Max()), Picture1.Width() * f - ScaleWidth() * 0.5));
  HScroll1.SetValue(static_cast<int>(std::lround(v)));
}

// --- Read-out ----------------------------------------------------------------

void frmRoute::Picture1_MouseDown(int Button, int Shift, float X, float Y) {
  (void)Y;
  if (mFormState > 0 || result_.size() < 1) return;
  // State 1 blocks re-entry while DoEvents runs below. It goes back to 0 only if nothing, such as
  // closing, has raised it in the meantime.
  mFormState = 1;
  int32_t point = analysis::RoutePointAt(X, result_.size());
  // With Shift equal to 1, button 1 jumps to the first point and any other button to the last, and
  // the graph scrolls to that end.
  if (Shift == 1) {
    point = Button == 1 ? 1 : result_.size();
    if (HScroll1.Visible()) Skip([&] { HScroll1.SetValue(Button == 1 ? HScroll1.Min() : HScroll1.Max()); });
  }
  // point counts from 1, while ShowReadOut takes a 0-based index.
  Skip([&] { ShowReadOut(point - 1); });
  forms::DoEvents();
  if (mFormState == 1) mFormState = 0;
}

void frmRoute::ShowReadOut(int32_t i) {
  // cursor_ is set first because DrawP and PlaceCursorLine read it.
  cursor_ = i;
  const analysis::RouteResult& r = result_;
  Skip([&] { ShowCursorInfo(r.points.lon[i], r.points.lat[i], false); });
  Skip([&] {
    // The mobile unit is moved to the route point just for drawing, and its stored position is put
    // back afterwards.
    const float lon = gUnits(mMobileUnit).lon, lat = gUnits(mMobileUnit).lat;
    gUnits(mMobileUnit).lon = r.points.lon[i];
    gUnits(mMobileUnit).lat = r.points.lat[i];
    Skip([&] { DrawP(); });
    Skip([&] {
      DrawUnits(gCovUnitA, 3);
      DrawUnits(mMobileUnit, 3);
    });
    gUnits(mMobileUnit).lon = lon;
    gUnits(mMobileUnit).lat = lat;
  });
  Skip([&] { PlaceCursorLine(); });
  const bool centreReceives = gCovFlag != 0;
  double gain = 0, threshold = 0;
  Skip([&] {
    const int16_t sys = gNetSystem(gCovNet, gCovUnitA);
    gain = UnitAntennaGain(gCovNet, gCovUnitA, r.azimuth[i], r.elevAngle[i]) +
           (gSystems.InRange(sys) ? gSystems(sys).antGain : 0);
    // The threshold comes from the receiving side's system, which is the centre when gCovFlag is
    // non-zero.
    const int16_t rx = gNetSystem(gCovNet, centreReceives ? gCovUnitA : mMobileUnit);
    threshold = gSystems.InRange(rx) ? gSystems(rx).rxThreshold : 0;
  });
  cells_ = analysis::RouteReadOutCells(r, i, centreReceives, gain, threshold);
  // The read-out board has 4 columns and 2 rows of cells, in two alternating colours.
  const double w = Picture2.ScaleWidth() / 4, h = Picture2.ScaleHeight() / 2;
  const int32_t board[2] = {forms::RGB(160, 255, 160), forms::RGB(220, 255, 160)};
  for (int k = 0; k < 4; ++k) {
    for (int row = 0; row < 2; ++row)
      Picture2.Line(k * w, row * h, (k + 1) * w, (row + 1) * h, board[(k + row) % 2], "BF");
  }
  for (int c = 0; c < 8; ++c) {
    const int k = c % 4, row = c / 4;
    // Cell 7 turns red when the point's signal is negative. The same cell is also shown on the
    // map.
    Picture2.SetForeColor(c == 7 && r.signal[i] < 0 ? forms::RGB(255, 0, 0) : forms::vbBlack);
    // Text starts 3 pixels in and 1 pixel down, converted into the picture's scale.
    Picture2.SetCurrentX(k * w + 3 * Picture2.ScaleX(1, forms::vbPixels, Picture2.ScaleMode()));
    Picture2.SetCurrentY(row * h + Picture2.ScaleY(1, forms::vbPixels, Picture2.ScaleMode()));
    Picture2.Print(cells_[c], false);
  }
  Picture2.SetForeColor(forms::vbBlack);
  Skip([&] { ShowOnMap(cells_[7]); });
}

void frmRoute::DrawP() {
  if (mFormState >= 2 || result_.size() < 1) return;
  const int32_t i = cursor_;
  Skip([&] {
    analysis::RoutePointLinkGuard guard(gCovUnitA, mMobileUnit, gCovNet, result_.points.lat[i],
                                        result_.points.lon[i], result_.height[i], gAntViewFile, gStyle.antAzt,
                                        gAntViewTilt);
    const bool centreReceives = gCovFlag != 0;
    // The profile puts the transmitting unit on the left, so when the centre receives, the mobile
    // unit is on the left.
    const int16_t left = centreReceives ? mMobileUnit : gCovUnitA;
    const int16_t right = centreReceives ? gCovUnitA : mMobileUnit;
    // The canvas size is Picture3's area in pixels, at least 1 by 1.
    const int pw = std::max(1, static_cast<int>(Picture3.ScaleX(Picture3.ScaleWidth(), Picture3.ScaleMode(), forms::vbPixels)));
    const int ph = std::max(1, static_cast<int>(Picture3.ScaleY(Picture3.ScaleHeight(), Picture3.ScaleMode(), forms::vbPixels)));
    forms::ImageCanvas canvas(pw, ph, forms::RGB(192, 192, 192));
    DrawLinkProfile(canvas, left, right, gCovNet);
    Picture3.SetPicture(canvas.Image());
    const std::string leftName = str::Trim(gUnits(left).name), rightName = str::Trim(gUnits(right).name);
    const std::string caption = Option2[MinV(2, static_cast<int>(gCovDir))].Caption();
    const double x0 = Picture3.ScaleLeft(), sw = Picture3.ScaleWidth();
    Picture3.SetForeColor(forms::vbBlack);
    Picture3.SetCurrentY(Picture3.ScaleTop());
    Picture3.SetCurrentX(x0 + 4);
    Picture3.Print(leftName, false);
    // The direction caption is centred, and the right unit's name is right-aligned 5 units from
    // the edge.
    Picture3.SetCurrentX(x0 + (sw - Picture3.TextWidth(caption)) * 0.5 - 5);
    Picture3.Print(caption, false);
    Picture3.SetCurrentX(x0 + sw - Picture3.TextWidth(rightName) - 5);
    Picture3.Print(rightName, false);
  });
}

// --- Keys and closing ----------------------------------------------------------

void frmRoute::Form_KeyDown(int& KeyCode, int Shift) {
  // Keys are handled only while the window is idle.
  if (mFormState != 0) return;
  Skip([&] { ActivateMapWindow(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift)); });
  // Left and right arrows move the cursor one point, except while mScrollFocus is set. With Shift
  // held, the graph also scrolls to centre the cursor.
  if (mScrollFocus == 0 && (KeyCode == kKeyLeft || KeyCode == kKeyRight) && Picture1.Visible()) {
    const double x = Line1.X1() + (KeyCode == kKeyLeft ? -1 : 1);
    Picture1_MouseDown(1, 0, static_cast<float>(x), 0);
    if (Shift > 0) Picture2_MouseDown(0, 0, 0, 0);
  }
  if (KeyCode == kKeyEscape) Unload();
}

void frmRoute::Form_QueryUnload(int& Cancel, int UnloadMode) {
  (void)UnloadMode;
  // If closing has already begun, only link tracking is cleared.
  if (mFormState > 1) {
    gLinkTracking = false;
    return;
  }
  // Settings are saved on every close attempt, including one cancelled below.
  mFormState = 2;
  Skip([&] {
    SaveSettingValue("CovDir", std::to_string(gCovDir));
    SaveSettingValue("CovAntDraw", std::to_string(gCovDir2));
    SaveSettingValue("CovIndex", std::to_string(gCovIndex));
    SaveSettingValue("RouteFile", mRouteFile);
    SaveSettingValue("RouteStep", vb::CStrSingle(mMaxStep));
    SaveSettingValue("RouteHeight", std::to_string(mUseFileHeight));
    SaveSettingValue("Routeoutline", std::to_string(mOutline));
    SaveSettingValue("RouteWaypoints", std::to_string(mShowPositions));
    SaveSettingValue("RouteElevation", std::to_string(mShowHeight));
    SaveSettingValue("RouteDataFile", mDataFile);
  });
  // A running computation is stopped and this close is cancelled, so the window stays open.
  if (gBusy > 0) {
    gBusy = 0;
    Cancel = 1;
    return;
  }
  // With a graph on show, gBusy is left at 1. ShowRouteWindow clears it after the modal window
  // returns.
  if (Picture1.Visible()) {
    gBusy = 1;
  } else {
    Skip([] { ClearMapOverlays(); });
    forms::DoEvents();
    gBusy = 0;
  }
  gLinkTracking = false;
}

void ShowRouteWindow(forms::Form* owner) {
  forms::Default<frmRoute>().Show(forms::vbModal, owner);
  // After the modal window closes, the map picture may be chosen as output. Overlays are cleared
  // when ChooseOutputPicture returns true.
  if (gPic) {
    frmPic* pic = gPic;
    if (ChooseOutputPicture(pic->Picture1, Translate("Route"))) Skip([] { ClearMapOverlays(); });
  }
  gBusy = 0;
}
