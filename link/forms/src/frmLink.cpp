// The radio link window.
#include "linkforms/frmLink.h"

#include <QCoreApplication>
#include <QResizeEvent>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <exception>
#include <utility>

#include "core/forms/frmConversion.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/pixels.h"
#include "core/postext.h"
#include "terrain/grid.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "draw/imagecanvas.h"
#include "forms/constants.h"
#include "link/antenna.h"
#include "link/details.h"
#include "link/linkprofile.h"
#include "link/profile.h"
#include "link/sunits.h"
#include "linkdraw/antennaoutline.h"
#include "linkdraw/profiledraw.h"
#include "linkdraw/rangeplot.h"
#include "linkforms/frmAntenna.h"
#include "linkforms/signalbar.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"
#include "platform/passover.h"
#include "core/forms/windowplace.h"

namespace {
// The function-local static makes one shared seams object that exists from its first use.
LinkWindowSeams& InstalledLinkWindowSeams() {
  static LinkWindowSeams seams;
  return seams;
}
}  // namespace

LinkWindowSeams SetLinkWindowSeams(LinkWindowSeams seams) {
  // The previous seams are returned so that a caller can put them back later.
  return std::exchange(InstalledLinkWindowSeams(), std::move(seams));
}
const LinkWindowSeams& CurrentLinkWindowSeams() { return InstalledLinkWindowSeams(); }

bool gLinkTracking = false;
// Set once any antenna pattern is drawn, so the next DrawAntennaOutlines clears the picture
// windows first.
bool gAntennaOutlinesDrawn = false;

namespace {

// Runs one step of a handler; a step that fails is skipped.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("radio link window", f);
}

std::string TrimBlanks(const std::string& s) {
  // Only spaces count as blanks, and an all-blank name becomes empty: "  Net 1 " gives "Net 1".
  const size_t a = s.find_first_not_of(' ');
  if (a == std::string::npos) return {};
  return s.substr(a, s.find_last_not_of(' ') - a + 1);
}

// Lays the window out at its present size, so that its client area
// (ScaleWidth, ScaleHeight) is known before it is first shown.
void LayOutNow(forms::Form& f) {
  QWidget* w = f.Window();
  if (!w) return;
  // A resize event whose old and new sizes are equal runs the layout without changing the size.
  QResizeEvent e(w->size(), w->size());
  QCoreApplication::sendEvent(w, &e);
}

// A number rounded to the decimals, in its short form.
std::string R(double v, int decimals) { return vb::CStrDouble(vb::RoundHalfEven(v, decimals)); }

// The line-loss text of a unit: the system's loss, then the extra loss of a
// height that differs from the system's.
std::string LineLossText(double unitLoss, double systemLoss) {
  // With a unit loss of 2.5 and a system loss of 2 this gives "2 + 0.5 dB"; equal losses give just
  // "2 dB".
  std::string t = R(systemLoss, 2);
  const double d = unitLoss - systemLoss;
  if (d > 0) t += " + " + R(d, 3);
  if (d < 0) t += " - " + R(std::fabs(d), 3);
  return t + " dB";
}

// The half-step grid of the height buttons: R((v + delta) * 2) / 2 in range.
double StepHeight(double v, double delta) {
  // For v = 3.2 and delta +0.5: 3.7 * 2 = 7.4 rounds to 7, which gives 3.5. For v = 0.5 and delta
  // -0.5 the result 0 is clamped up to 0.5.
  return std::clamp(vb::RoundHalfEven((v + delta) * 2) / 2, 0.5, 99999.0);
}

constexpr int32_t kGrey = forms::RGB(190, 190, 190);
constexpr int32_t kEditedBox = forms::RGB(160, 255, 160);
constexpr int32_t kReadOutText = forms::RGB(0, 0, 0);
constexpr int32_t kReadOutWarning = forms::RGB(255, 0, 0);
// The read-out's cells alternate like a chess board: even column + row, odd.
constexpr int32_t kReadOutCells[2] = {forms::RGB(160, 255, 160), forms::RGB(220, 255, 160)};
// The S-meters: the segments of the S-units and of the steps above S9, lit
// and dark, and the caption's colours (red below the scale).
constexpr int32_t kMeterUnitLit = forms::RGB(0, 255, 0), kMeterUnitDark = forms::RGB(0, 128, 0);
constexpr int32_t kMeterPlusLit = forms::RGB(255, 0, 0), kMeterPlusDark = forms::RGB(128, 0, 0);
constexpr int32_t kMeterCaption = forms::RGB(0, 0, 0), kMeterBelowScale = forms::RGB(255, 0, 0);
// In the read-out box's pixels: the texts' left margin and row offset, and
// the least room between two texts of a row.
constexpr double kReadOutTextLeft = 3, kReadOutTextTop = -1, kReadOutTextGap = 6;

// The window's arrangement, twips: the client area, the profile picture
// across the top, the two side frames below it and the network and
// frequency frames at the bottom, 50 twips above the client's lower edge.
namespace linklayout {
constexpr double kClientWidth = 10365, kClientHeight = 6885;
constexpr double kMargin = 45, kGap = 75;
constexpr double kPictureWidth = 10275, kPictureHeight = 2895;
constexpr double kSideWidth = 5100, kSideHeight = 2955, kSideTop = kMargin + kPictureHeight + 45;
constexpr double kBottomHeight = 855, kBottomTop = kSideTop + kSideHeight + 40;
// kSideTop = 45 + 2895 + 45 = 2985 and kBottomTop = 2985 + 2955 + 40 = 5980, so 5980 + 855 + 50
// lands exactly on 6885.
static_assert(kBottomTop + kBottomHeight + 50 == kClientHeight);
// Inside a frame (from its top left corner).
constexpr double kInset = 120;
constexpr double kMeterTop = 285, kMeterWidth = 4155, kMeterHeight = 150;
constexpr double kChooserTop = 510, kChooserHeight = 315;
constexpr double kRowTop = 900, kRowPitch = 290, kRowHeight = 240, kLabelDrop = 30;
constexpr double kCaptionWidth = 2000, kValueLeft = 2145, kSecondValue = 1230;
constexpr double kButtonHeight = 270, kSmallButton = 270, kHeightBoxWidth = 645, kButtonGap = 30;
constexpr double kBottomInnerTop = 330, kFrequencyCaption = 900, kFrequencyBox = 1290;
}  // namespace linklayout

}  // namespace

// Every control is placed from the linklayout constants. The two side frames are built by one
// loop, mirrored by the side index.
frmLink::frmLink() : Form("frmLink") {
  using namespace linklayout;
  SetCaption("Radio Link");
  SetBorderStyle(1);
  SetKeyPreview(true);
  SetClientSize(kClientWidth, kClientHeight);
  Picture1.Move(kMargin, kMargin, kPictureWidth, kPictureHeight);
  Picture1.SetBackColor(kGrey);
  Line1.SetVisible(false);
  Line1.SetBorderColor(forms::RGB(0, 0, 255));
  Picture3.SetVisible(false);
  Picture3.SetBackColor(kReadOutCells[0]);
  Label2.SetVisible(false);
  Label2.SetCaption("-");
  Label2.Move(kMargin, kMargin + kPictureHeight + 60, 4000, 240);

  Frame2.SetCaption("Zender");
  Frame3.SetCaption("Ontvanger");
  // The seven rows of each side frame: caption, then the value labels (-1
  // none) and controls of the row.
  static const char* const kRows[2][7] = {
      {"Rol", "Tx Systeem naam", "Tx vemogen", "Transmissie demping", "Antennewinst", "Uitgestraald vermogen",
       "Antennehoogte (m)"},
      {"Rol", "Rx Systeem naam", "Vereist E veld", "Antennewinst", "Transmissie demping", "Rx gevoeligheid",
       "Antennehoogte (m)"}};
  // Indices into Label5 for the value labels: 0 to 8 for side 0 and 10 to 17 for side 1. The
  // captions use (side + 1) * 100 + row, so the two kinds never share a number.
  static const int kValues[2][7][2] = {{{0, -1}, {-1, -1}, {2, 3}, {4, -1}, {5, 6}, {7, 8}, {-1, -1}},
                                       {{10, -1}, {-1, -1}, {12, -1}, {13, 14}, {15, -1}, {16, 17}, {-1, -1}}};
  // Command2 (the "+" beside the antenna gain) goes on row 4 for the transmitter and row 3 for the
  // receiver, matching kRows.
  const int gainRow[2] = {4, 3};
  for (int side = 0; side < 2; ++side) {
    // Side 1 starts at 45 + 5100 + 75 = 5220 twips.
    const double x = kMargin + side * (kSideWidth + kGap);
    (side == 0 ? Frame2 : Frame3).Move(x, kSideTop, kSideWidth, kSideHeight);
    Picture2[side].Move(x + kInset, kSideTop + kMeterTop, kMeterWidth, kMeterHeight);
    Label1[side].Move(x + kInset + kMeterWidth + 75, kSideTop + kMeterTop - 60, 660, kRowHeight);
    Label1[side].SetCaption("S");
    Combo1[side].Move(x + kInset, kSideTop + kChooserTop, kSideWidth - 2 * kInset, kChooserHeight);
    for (int row = 0; row < 7; ++row) {
      const double y = kSideTop + kRowTop + row * kRowPitch;
      Label5[(side + 1) * 100 + row].SetCaption(kRows[side][row]);
      Label5[(side + 1) * 100 + row].Move(x + kInset, y + kLabelDrop, kCaptionWidth, kRowHeight);
      for (int k = 0; k < 2; ++k) {
        const int v = kValues[side][row][k];
        if (v < 0) continue;
        Label5[v].SetCaption("-");
        // The second value of a row starts 1230 twips further right and is 60 twips narrower than
        // that pitch.
        Label5[v].Move(x + kValueLeft + k * kSecondValue, y + kLabelDrop, kSecondValue - 60, kRowHeight);
      }
    }
    const auto rowTop = [&](int row) { return kSideTop + kRowTop + row * kRowPitch; };
    Combo3[side].Move(x + kValueLeft, rowTop(1) - 15, kSideWidth - kInset - kValueLeft, kChooserHeight);
    Command2[side].Move(x + kSideWidth - kInset - kSmallButton, rowTop(gainRow[side]), kSmallButton, kButtonHeight);
    Command2[side].SetCaption("+");
    const double h = rowTop(6);
    Text1[side].Move(x + kValueLeft, h, kHeightBoxWidth, kButtonHeight);
    // Along the height row, with 30-twip gaps: box at 2145, minus at 2820, plus at 3120, then undo
    // at 3420, which takes the remaining 1650 twips.
    const double minus = kValueLeft + kHeightBoxWidth + kButtonGap, plus = minus + kSmallButton + kButtonGap;
    Command3[side].Move(x + minus, h, kSmallButton, kButtonHeight);
    Command3[side].SetCaption("-");
    Command4[side].Move(x + plus, h, kSmallButton, kButtonHeight);
    Command4[side].SetCaption("+");
    const double undoLeft = plus + kSmallButton + kButtonGap;
    Command1[side].Move(x + undoLeft, h, kSideWidth - kButtonGap - undoLeft, kButtonHeight);
  }
  Command1[1].SetCaption("Ongedaan maken");  // side 0 takes it over at load
  Frame1.SetCaption("Netwerk");
  Frame1.Move(kMargin, kBottomTop, kSideWidth, kBottomHeight);
  Combo2.Move(kInset, kBottomInnerTop, kSideWidth - 2 * kInset, kChooserHeight);
  Frame4.SetCaption("Frequentie (MHz)");
  const double f4 = kMargin + kSideWidth + kGap;
  Frame4.Move(f4, kBottomTop, kSideWidth, kBottomHeight);
  for (int k = 0; k < 2; ++k) {
    // The maximum half of the frequency frame starts at 120 + 2550 = 2670.
    const double left = kInset + k * (kSideWidth / 2);
    Label5[300 + k].SetCaption(k == 0 ? "Minimum" : "Maximum");
    Label5[300 + k].Move(f4 + left, kBottomTop + kBottomInnerTop + kLabelDrop, kFrequencyCaption, kRowHeight);
    Text2[k].Move(left + kFrequencyCaption, kBottomInnerTop, kFrequencyBox, kButtonHeight);
  }

  menu[1].SetCaption("&Aanpassen");
  SetUpEditMenu();
  menu[2].SetCaption("&Bekijk");
  // Entry 0 is blank so the captions line up with the menu2 indices 1 to 12; "-" entries are
  // separators.
  static const char* const kView[13] = {"", "&Profiel", "-", "&Details", "&Draagwijdte", "&Verdeling", "-",
                                        "&Groot venster", "-", "&Observeer", "-", "Antennepatroon", "Coördinaten"};
  for (int i = 1; i <= 12; ++i) menu2[i].SetCaption(kView[i]);
  menu2[1].SetChecked(true);
  static const char* const kObserve[14] = {"",  "5", "10", "20", "40", "80", "&Groot venster", "&Stereozicht", "-",
                                           "Creëer normale vlucht", "Creëer stereovlucht", "&Bekijk vlucht", "-",
                                           "&Opties"};
  for (int i = 1; i <= 13; ++i) menu21[i].SetCaption(kObserve[i]);
  // Only the first six observe items get shortcuts, Ctrl+F1 to Ctrl+F6.
  for (int i = 1; i <= 6; ++i) menu21[i].SetShortcut("Ctrl+F" + std::to_string(i));
  // Item k of this menu toggles bit 1 << k of antDraw_ (menu22_Click). The empty fourth caption is
  // filled at load.
  static const char* const kAnt[4] = {"Teken antennediagram", "Klein", "Teken achtergrond", ""};
  for (int i = 0; i < 4; ++i) menu22[i].SetCaption(kAnt[i]);
  menu[3].SetCaption("&Omkeren");
  menu[4].SetCaption("&Stop");
  menu[4].SetVisible(false);

  for (int i = 0; i < 2; ++i) {
    Combo1[i].Click = [this, i] { Combo1_Click(i); };
    Combo3[i].Click = [this, i] { Combo3_Click(i); };
    Command1[i].Click = [this, i] { Command1_Click(i); };
    Command2[i].Click = [this, i] { Command2_Click(i); };
    Command3[i].Click = [this, i] { Command3_Click(i); };
    Command4[i].Click = [this, i] { Command4_Click(i); };
    Text1[i].Change = [this, i] { Text1_Change(i); };
    Text1[i].Click = [this, i] { UpdateLinkControls(i); };
    Text1[i].MouseUp = [this, i](int b, int sh, double x, double y) { Text1_MouseUp(i, b, sh, x, y); };
    Text2[i].Change = [this, i] { Text2_Change(i); };
  }
  Combo2.Click = [this] { Combo2_Click(); };
  // Only items 1, 3 and 4 of the top menu have handlers here.
  for (int i : {1, 3, 4}) menu[i].Click = [this, i] { menu_Click(i); };
  for (int i = 1; i <= 12; ++i) menu2[i].Click = [this, i] {
      // menu2_Click takes its index by reference and may change it (12 becomes 1), so it gets a
      // copy, not the captured i.
      int index = i;
      menu2_Click(index);
    };
  for (int i = 1; i <= 13; ++i) menu21[i].Click = [this, i] { menu21_Click(i); };
  for (int i = 0; i < 4; ++i) menu22[i].Click = [this, i] { menu22_Click(i); };
  // The mouse gives twips; the cursor works in profile points.
  Picture1.MouseDown = [this](int b, int s, double x, double y) {
    const double px = x / forms::kTwipsPerPixel, p0 = CursorPixel(0), p1 = CursorPixel(1);
    // The pixel is turned into a point position. With p0 = 10, p1 = 12 and px = 30, the result is
    // (30 - 10) / 2 = 10. If both pixels coincide, 0 is passed.
    Picture1_MouseDown(b, s, p1 != p0 ? (px - p0) / (p1 - p0) : 0, y);
  };
  Picture3.Click = [this] { Picture3_Click(); };
}

void frmLink::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] {
    // Items 1 to 5 get the degree text appended to their numbers.
    for (int i = 1; i <= 5; ++i) menu21[i].SetCaption(menu21[i].Caption() + gDegText);
  });
  Skip([&] { menu22[3].SetCaption("omni.ant"); });
  Skip([&] {
    antDraw_ = static_cast<int>(vb::Val(GetSettingValue("LinkAntDraw", "3")));
    // The default "3" sets bits 0 and 1, so the first two items of menu22 start checked.
    for (int k = 0; k < 4; ++k) menu22[k].SetChecked((antDraw_ >> k) & 1);
  });
  Skip([&] {
    // The base captions are kept with a trailing space, so ProfileView can append coordinates to
    // them each time without the caption growing.
    sideCaption_[0] = Frame2.Caption() + " ";
    sideCaption_[1] = Frame3.Caption() + " ";
  });
  Skip([&] {
    const std::string v = GetSettingValue("ShwLnkCoor", "0");
    // Accepts "True", "-1" or any text whose numeric value is nonzero.
    showCoor_ = v == "True" || v == "-1" || (vb::Val(v) != 0);
    menu2[12].SetChecked(showCoor_);
  });
  if (gLinkTracking)
    for (int i = 6; i <= 12; ++i) Skip([&] { menu2[i].SetEnabled(false); });
  EnableObservationItems();
  Skip([&] { Picture1.SetPicture(QImage()); });
  for (int side = 0; side < 2; ++side) {
    // The units and systems are 1-based, so list index i stands for number i + 1, the mapping
    // Combo1_Click and Combo3_Click rely on.
    for (int u = 1; u <= gUnits.UBound(); ++u) Combo1[side].AddItem(TrimBlanks(gUnits(u).name));
    for (int s = 1; s <= gSystems.UBound(); ++s) Combo3[side].AddItem(TrimBlanks(gSystems(s).name));
  }
  // The heights to go back to come first: choosing the units below updates
  // the controls, which compare with them.
  Skip([&] {
    // Row and column 0 go unused so that net and unit numbers index directly. Heights are rounded
    // to three decimals, as UpdateLinkControls does when it compares.
    undoHeight_.assign(gNetAntHeight.Nets() + 1, std::vector<float>(gNetAntHeight.Units() + 1, 0));
    for (int n = 1; n <= gNetAntHeight.Nets(); ++n)
      for (int u = 1; u <= gNetAntHeight.Units(); ++u)
        undoHeight_[n][u] = static_cast<float>(vb::RoundHalfEven(UnitAntennaHeight(n, u), 3));
  });
  // A coverage unit of 0 still selects the first unit.
  Skip([&] { Combo1[0].SetListIndex(std::max(0, gCovUnitA - 1)); });
  Skip([&] { Combo1[1].SetListIndex(std::max(0, gCovUnitB - 1)); });
  // Side 0 takes over side 1's undo caption after translation.
  Skip([&] { Command1[0].SetCaption(Command1[1].Caption()); });
  // The client area of the design, measured once the window has laid out
  // its menu bar (a window not yet shown has not).
  Skip([&] {
    LayOutNow(*this);
    FitClientArea();
  });
  Skip([&] {
    const std::string savedLeft = GetSettingValue("LinkLeft", "");
    const std::string savedTop = GetSettingValue("LinkTop", "");
    if (savedLeft.empty() && savedTop.empty()) {
      // Never placed by the user: clear of the main window's menu bar and
      // toolbar.
      PlaceAtFirstOpening(*this);
      return;
    }
    const double left = vb::Val(savedLeft);
    const double top = vb::Val(savedTop);
    // The saved position is clamped so the whole window stays on screen, and never goes left of or
    // above 0.
    Move(std::max(0.0, std::min(forms::Screen::Width() - Width(), left)),
         std::max(0.0, std::min(forms::Screen::Height() - Height(), top)));
  });
  Skip([&] {
    // If Frame1 would end less than 50 twips above the client's lower edge, the window grows by
    // the shortfall.
    const double needed = std::floor(Frame1.Top() + Frame1.Height() - ScaleHeight() + 50 + Height());
    if (Height() < needed) SetHeight(needed);
  });
  // -1 refreshes the enabled states without marking either height box as edited.
  UpdateLinkControls(-1);
}

void frmLink::FitClientArea() {
  using namespace linklayout;
  if (fitting_) return;  // the resizing below comes back through Form_Resize
  fitting_ = true;
  // Within a pixel it fits; a window the system keeps smaller stays so.
  const double w = kClientWidth - ScaleWidth(), h = kClientHeight - ScaleHeight();
  // Size differences under one pixel are ignored, which keeps repeated resizes from chasing
  // rounding errors.
  if (std::fabs(w) >= forms::kTwipsPerPixel || std::fabs(h) >= forms::kTwipsPerPixel)
    SetClientSize(kClientWidth, kClientHeight);
  // A hidden window gets its layout run now, so ScaleWidth and ScaleHeight reflect the new size at
  // once.
  if (!Visible()) LayOutNow(*this);
  fitting_ = false;
}

// The window's frame may come only once it is shown, and takes its room from
// the size given before: the client area keeps the design's size.
void frmLink::Form_Resize() {
  // Minimised, maximised or hidden windows are left as they are.
  if (WindowState() != forms::vbNormal || !Visible()) return;
  Skip([&] { FitClientArea(); });
}

void frmLink::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // While a job runs, closing from the control menu or from code is refused once and clears gBusy
  // instead; the next attempt closes. Other unload modes close at once.
  if (gBusy >= 1 && (UnloadMode == forms::vbFormControlMenu || UnloadMode == forms::vbFormCode)) {
    Cancel = 1;
    gBusy = 0;
    return;
  }
  // The settings are saved only on an unload that goes ahead, i.e. past the early return above.
  Skip([&] { SaveSettingValue("LinkAntDraw", std::to_string(antDraw_)); });
  Skip([&] { SaveSettingValue("ShwLnkCoor", showCoor_ ? "True" : "False"); });
  Skip([&] { SaveSettingValue("LinkTop", std::to_string(static_cast<long>(Top()))); });
  Skip([&] { SaveSettingValue("LinkLeft", std::to_string(static_cast<long>(Left()))); });
  Skip([&] {
    if (CurrentLinkWindowSeams().hideLinkLines) CurrentLinkWindowSeams().hideLinkLines();
  });
  // Form_Load rebuilds the undo heights on the next opening.
  undoHeight_.clear();
}

void frmLink::Combo1_Click(int Index) {
  // netOfItem_ maps a Combo2 item to its net number. It is sized UBound + 1, which is enough for
  // one item per net.
  netOfItem_.assign(static_cast<size_t>(gNets.UBound()) + 1, 0);
  Combo2.Clear();
  unitA_ = static_cast<int16_t>(Combo1[0].ListIndex() + 1);
  unitB_ = static_cast<int16_t>(Combo1[1].ListIndex() + 1);
  // The details of the previous pair and its cursor and S-meters are cleared before the new pair
  // is looked at.
  for (auto& l : gLinkLines) l.clear();
  Line1.SetVisible(false);
  Picture3.SetVisible(false);
  smeter(0, 0);
  smeter(0, 1);
  if (unitA_ > 0 && unitB_ > 0 && unitA_ != unitB_) {
    int count = 0, selected = 0;
    Skip([&] {
      // If either unit is disabled the list stays empty, netOfItem_[0] stays 0, and ProfileView
      // then gets net 0.
      if (!(gUnits(unitA_).flags & kUnitEnabled) || !(gUnits(unitB_).flags & kUnitEnabled)) return;
      for (int n = 1; n <= gNets.UBound(); ++n) {
        if ((gNetMember(n, unitA_) & kMemberBit) && (gNetMember(n, unitB_) & kMemberBit)) {
          Combo2.AddItem(TrimBlanks(gNets(n).name));
          netOfItem_[count] = static_cast<int16_t>(n);
          // The current coverage net is preselected when it is shared by both units; otherwise
          // item 0 is.
          if (n == gCovNet) selected = count;
          ++count;
        }
      }
    });
    if (count == 0) Combo2.AddItem(Translate("Geen gemeenschappelijk netwerk"));
    notice_ = PathLossFailureNotice{};
    // When the wanted item is already selected, Combo2_Click is called directly instead of through
    // setting the list index.
    if (Combo2.ListIndex() == selected)
      Combo2_Click();
    else
      Combo2.SetListIndex(selected);
  } else {
    // Without two different units the picture is emptied.
    Picture1.SetPicture(QImage());
    Picture1.Cls();
  }
  UpdateLinkControls(Index);
}

void frmLink::Combo2_Click() { menu2_Click(1); }

void frmLink::Combo3_Click(int Index) {
  // Skipped while menu2_Click fills the controls, so ProfileView selecting a system is not written
  // back into the net.
  if (inUpdate_) return;
  const int16_t u = Index == 0 ? gCovUnitA : gCovUnitB;
  const int16_t n = gCovNet;
  Skip([&] {
    // List index 0 stores system 1.
    gNetSystem(n, u) = static_cast<int16_t>(Combo3[Index].ListIndex() + 1);
    const float h = gSystems(gNetSystem(n, u)).antHeight;
    // undoHeight_ is empty once the window has unloaded, hence the bounds check.
    if (static_cast<size_t>(n) < undoHeight_.size() && static_cast<size_t>(u) < undoHeight_[n].size())
      undoHeight_[n][u] = h;
    // The new system's antenna height becomes both the height to undo to and the text of the box.
    SetTextSelected(h, Text1[Index]);
  });
  menu2_Click(1);
}

void frmLink::smeter(double x, int i) {
  Skip([&] {
    forms::PictureBox& p = Picture2[i];
    p.SetAutoRedraw(true);
    // A 195 by 11 scale with twelve segments at a pitch of 16: segment 1 spans 2 to 14, and
    // segment 12 spans 178 to 190.
    p.Scale(0, 0, 195, 11);
    p.Cls();
    const SMeterFace face = SMeterFaceOf(x);
    for (int k = 1; k <= 12; ++k) {
      const bool lit = face.lit[static_cast<size_t>(k)];
      // Segments 1 to 9 use the S-unit colours; 10 to 12 use those of the steps above S9.
      const int32_t c = k <= 9 ? (lit ? kMeterUnitLit : kMeterUnitDark) : (lit ? kMeterPlusLit : kMeterPlusDark);
      p.Line(16 * k - 14, 2, 16 * k - 2, 8, c, "BF");
    }
    Label1[i].SetForeColor(face.belowScale ? kMeterBelowScale : kMeterCaption);
    Label1[i].SetCaption(face.caption);
  });
}

void frmLink::Command3_Click(int Index) {
  Skip([&] { SetTextSelected(StepHeight(vb::Val(Text1[Index].Text()), -0.5), Text1[Index]); });
}

void frmLink::Command4_Click(int Index) {
  Skip([&] { SetTextSelected(StepHeight(vb::Val(Text1[Index].Text()), 0.5), Text1[Index]); });
}

void frmLink::Command1_Click(int Index) {
  // Needs a net and two different units.
  if (gCovNet < 1 || unitA_ == unitB_) return;
  const int16_t u = Index == 0 ? gCovUnitA : gCovUnitB;
  // at() checks both indices against the undo table.
  Skip([&] { SetTextSelected(undoHeight_.at(gCovNet).at(u), Text1[Index]); });
  UpdateLinkControls(Index);
  // Focus goes back to the picture, since Form_KeyDown moves the cursor with the arrow keys only
  // when the picture has focus.
  Skip([&] { Picture1.SetFocus(); });
}

void frmLink::Command2_Click(int Index) {
  Skip([&] {
    // The chosen side's system, pointing and path angles and gain are copied into globals before
    // the antenna viewer opens with this window.
    const int16_t u = Index == 0 ? gCovUnitA : gCovUnitB;
    const int16_t s = gNetSystem(gCovNet, u);
    gAntViewFile = gSystemAntenna(s);
    gStyle.antAzt = static_cast<float>(Index == 0 ? antAzimuthA_ : antAzimuthB_);
    gAntViewAz = static_cast<float>(Index == 0 ? gAzimuthAB : gAzimuthBA);
    gAntViewEl = static_cast<float>(Index == 0 ? gElevAngleAB : gElevAngleBA);
    gAntViewTilt = static_cast<float>(Index == 0 ? antElevationA_ : antElevationB_);
    gAntGainA = gSystems(s).antGain;
    ShowAntennaViewer(this);
  });
}

void frmLink::menu_Click(int Index) {
  // Every item clears gBusy; only item 3 does more.
  gBusy = 0;
  if (Index == 3 && unitA_ > 0 && unitB_ > 0 && Combo2.ListIndex() >= 0) {
    // unitA_ is copied first because selecting in Combo1[0] may run Combo1_Click and change unitA_
    // before Combo1[1] is set.
    const int16_t a = unitA_;
    Combo1[0].SetListIndex(unitB_ - 1);
    Combo1[1].SetListIndex(a - 1);
  }
}

void frmLink::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) {
    // Escape closes the window when idle, and otherwise only stops the running job.
    if (gBusy < 1)
      Unload();
    else
      gBusy = 0;
    return;
  }
  // While busy, no other key has any effect.
  if (gBusy != 0) return;
  if (Shift == 2) {
    // Ctrl combinations go to the map window first, and focus then comes back here.
    Skip([&] {
      const LinkWindowSeams& seams = CurrentLinkWindowSeams();
      if (seams.activateMapWindow) seams.activateMapWindow(static_cast<int16_t>(KeyCode), static_cast<int16_t>(Shift));
      SetFocus();
    });
  }
  forms::Control* focus = ActiveControl();
  // A focused combo box keeps the keys for itself.
  if (focus && std::string(focus->TypeName()) == "ComboBox") return;
  if (unitA_ == unitB_) return;
  const bool pictureFocus = focus && std::string(focus->TypeName()) == "PictureBox";
  if (focus == &Text1[0]) activeSide_ = 0;
  if (focus == &Text1[1]) activeSide_ = 1;
  if (Shift == 2) {
    int side = -1;
    // Key codes 80 and 84 are P and T: Ctrl+P focuses the picture and Ctrl+T switches sides, while
    // 219 and 221 pick side 0 and side 1.
    if (KeyCode == 80) Skip([&] { Picture1.SetFocus(); });
    if (KeyCode == 84) side = 1 - activeSide_;
    if (KeyCode == 219) side = 0;
    if (KeyCode == 221) side = 1;
    if (side >= 0) {
      activeSide_ = side;
      Skip([&] {
        SetTextSelected(TrimBlanks(Text1[side].Text()), Text1[side]);
        if (pictureFocus)
          Picture1.SetFocus();
        else
          Text1[side].SetFocus();
      });
    }
  }
  UpdateLinkControls(activeSide_);
  // The step is 0.1 with Shift, 10 with Ctrl and 1 otherwise. Page Up with Shift on 12.34 gives
  // round(123.4 + 1) / 10 = 12.4; with Ctrl on 37 it gives round(3.7 + 1) / 0.1 = 50.
  const double step = Shift == 1 ? 0.1 : Shift == 2 ? 10 : 1;
  const double f = 1 / step;
  if (KeyCode == forms::vbKeyPageUp || KeyCode == forms::vbKeyPageDown) {
    Skip([&] {
      const double v = vb::Val(Text1[activeSide_].Text());
      const double d = KeyCode == forms::vbKeyPageUp ? 1 : -1;
      const double h = std::clamp(vb::RoundHalfEven(f * v + d) / f, 0.5, 99999.0);
      SetTextSelected(h, Text1[activeSide_]);
    });
  }
  // The arrow keys act only while the picture has focus.
  if (!pictureFocus) return;
  if (KeyCode == forms::vbKeyLeft) Picture1_MouseDown(1, Shift, cursorX_ - 1, 1);
  if (KeyCode == forms::vbKeyRight) Picture1_MouseDown(2, Shift, cursorX_ + 1, 1);
  // Up jumps to the point given by gWorstClearanceKm / gProfile[2] * 1000. The check keeps
  // gProfile[2] from dividing by zero.
  if (KeyCode == forms::vbKeyUp && gProfile[2] > 0)
    Picture1_MouseDown(1, 0, vb::RoundHalfEven(gWorstClearanceKm / gProfile[2] * 1000), 0);
}

void frmLink::menu2_Click(int& Index) {
  // menu2_Click works on Index as the caller's own variable: item 12 toggles the coordinates and
  // then redraws as item 1, which the caller sees. inUpdate_ holds off the change handlers while
  // the controls are filled.
  if (Index >= 6 && gLinkTracking) return;
  inUpdate_ = true;
  SetMousePointer(11);
  if (Index == 12) {
    showCoor_ = !showCoor_;
    menu2[12].SetChecked(showCoor_);
    Index = 1;
  }
  Label2.SetVisible((Index == 1 || Index == 4) && showCoor_);
  if (Index < 9) {
    Skip([&] {
      Picture1.SetPicture(QImage());
      Picture1.ScaleReset();
      Picture1.SetBackColor(kGrey);
    });
    Line1.SetVisible(false);
    Picture3.SetVisible(false);
    rangePointStep_ = 0;
    smeter(0, 0);
    smeter(0, 1);
    // Only the clicked item among the first six views ends up checked.
    for (int i = 1; i <= 6; ++i) Skip([&] { menu2[i].SetChecked(i == Index); });
    if (Index == 1) ProfileView();
    if (Index == 3) DetailsView();
    if (Index == 4) RangeView();
    if (Index == 7) {
      LargeWindow();
      if (!IsLoaded()) return;  // it closed the window: nothing of it is used afterwards
    }
    // The distribution bar needs a selected net item and two different units.
    if (Index == 5 && Combo2.ListIndex() >= 0 && unitA_ >= 1 && unitB_ >= 1 && unitA_ != unitB_) {
      Skip([&] {
        notice_.Note(DrawSignalBar(Picture1, netOfItem_.at(static_cast<size_t>(Combo2.ListIndex())), unitA_, unitB_));
      });
    }
  }
  inUpdate_ = false;
  SetMousePointer(0);
}

void frmLink::ProfileView() {
  if (Combo2.ListIndex() < 0 || unitA_ < 1 || unitB_ < 1 || unitA_ == unitB_) return;
  Line1.SetVisible(true);
  // The displayed pair becomes the coverage pair read by the rest of the code.
  gCovUnitA = unitA_;
  gCovUnitB = unitB_;
  Skip([&] {
    if (showCoor_) {
      const UnitRecord& a = gUnits(unitA_);
      const UnitRecord& b = gUnits(unitB_);
      Frame2.SetCaption(sideCaption_[0] + FormatLatDms(a.lat) + " " + FormatLonDms(a.lon));
      Frame3.SetCaption(sideCaption_[1] + FormatLatDms(b.lat) + " " + FormatLonDms(b.lon));
    } else {
      Frame2.SetCaption(sideCaption_[0]);
      Frame3.SetCaption(sideCaption_[1]);
    }
  });
  // A never-filled map gives net 0; otherwise the selected item is mapped to its net.
  gCovNet = netOfItem_.empty() ? 0 : netOfItem_.at(static_cast<size_t>(Combo2.ListIndex()));
  DrawProfilePicture();
  // Without a computed budget, reqField_ keeps its last value.
  if (gCovNet > 0 && gLinkBudget.ok) Skip([&] { reqField_ = static_cast<float>(RequiredFieldStrength(gCovNet, unitB_)); });
  // During an edit the cursor stays where it was; otherwise 1e9 is passed, beyond any profile
  // point.
  Picture1_MouseDown(0, 0, keepCursor_ ? cursorX_ : 1e9, 0);
  if (gCovNet < 1) {
    // Without a net the boxes show the default heights, unless the user is typing in them.
    if (keepCursor_) return;
    Skip([&] { SetTextSelected(gDefHeight1, Text1[0]); });
    Skip([&] { SetTextSelected(gDefHeight2, Text1[1]); });
    return;
  }
  // A side whose unit has no system in the net shows no values rather than
  // those of the link before.
  for (int i : {0, 2, 3, 4, 7, 8, 10, 12, 15, 16, 17}) Label5[i].SetCaption("-");
  const auto showSystem = [&](int side, int16_t sys) {
    // System 1 is list index 0. A number out of range clears the selection and skips the side's
    // values, and the index is set only when it changes.
    const int index = gSystems.InRange(sys) ? sys - 1 : -1;
    if (Combo3[side].ListIndex() != index) Combo3[side].SetListIndex(index);
    return index >= 0;
  };
  Skip([&] {
    const int16_t sysA = gNetSystem(gCovNet, unitA_);
    gTopology = static_cast<int16_t>(gNets(gCovNet).topology & kNetTopologyMask);
    NetRoleNames();
    // The role comes from the low two bits of the membership.
    Label5[0].SetCaption(gRoleNames.at(gNetMember(gCovNet, unitA_) & 3));
    if (!showSystem(0, sysA)) return;
    // The 1e-12 floor keeps log10 finite for a power of 0.
    const double P = std::max(1e-12, static_cast<double>(gSystems(sysA).txPower));
    // 2500 W shows as "2.5 kW" and 5 W as "5 W"; 0.001 W or less is shown unrounded.
    if (P > 1000)
      Label5[2].SetCaption(ValueWithUnit(R(P / 1000, 4), " kW"));
    else if (P > 0.001)
      Label5[2].SetCaption(ValueWithUnit(R(P, 4), " W"));
    else
      Label5[2].SetCaption(ValueWithUnit(vb::CStrDouble(P), "W"));
    // Watts to dBm: 10 * log10(5) + 30 = 36.99 for 5 W.
    Label5[3].SetCaption(ValueWithUnit(R(10 * std::log10(P) + 30, 2), " dBm"));
    const double lossA = UnitLineLoss(gCovNet, unitA_);
    // EIRP = P * 10^((gain - loss) / 10): 5 W with a gain of 6 and a loss of 3 gives about 9.98 W,
    // which the ERP line below turns into 6.09 W.
    double eirp = P * std::pow(10.0, (gAntGainA - lossA) / 10);
    std::string unit = " W";
    if (eirp >= 1000) {
      eirp /= 1000;
      unit = " kW";
    }
    Label5[7].SetCaption(Translate("EiRP=") + ValueWithUnit(R(eirp, 2), unit));
    Label5[8].SetCaption("ERP=" + ValueWithUnit(R(eirp * 0.60976, 2), unit));
    Label5[4].SetCaption(LineLossText(lossA, gSystems(sysA).lineLoss));
  });
  // While the user types, the boxes keep the typed text rather than the stored values.
  if (!keepCursor_) {
    Skip([&] { SetTextSelected(R(UnitAntennaHeight(gCovNet, unitA_), 3), Text1[0]); });
    Skip([&] { SetTextSelected(R(UnitAntennaHeight(gCovNet, unitB_), 3), Text1[1]); });
    Skip([&] { SetTextSelected(vb::CStrSingle(gNets(gCovNet).fmin), Text2[0]); });
    Skip([&] { SetTextSelected(vb::CStrSingle(gNets(gCovNet).fmax), Text2[1]); });
  }
  Skip([&] {
    const int16_t sysB = gNetSystem(gCovNet, unitB_);
    Label5[10].SetCaption(gRoleNames.at(gNetMember(gCovNet, unitB_) & 3));
    if (!showSystem(1, sysB)) return;
    const double T = gSystems(sysB).rxThreshold;
    Label5[15].SetCaption(LineLossText(UnitLineLoss(gCovNet, unitB_), gSystems(sysB).lineLoss));
    Label5[16].SetCaption(ValueWithUnit(R(MicrovoltsOfDbm(T), 4), gMicroVoltText));
    Label5[17].SetCaption(ValueWithUnit(R(T, 2), " dBm"));
    // Without a computed link the frequency is not known: no field strength.
    Label5[12].SetCaption(ValueWithUnit(R(reqField_, 2), " dB" + gMicroVoltText + "/m"));
  });
  if (!gLinkBudget.ok)
    for (int i : {7, 8, 12}) Label5[i].SetCaption("-");  // they need both antennas' gains
  // Where each antenna points.
  const auto aim = [&](int16_t u, int16_t other, double& az, double& el) {
    Skip([&] {
      const int16_t z = gNetAntAzimuth(gCovNet, u);
      // Azimuths below kAimedAtUnit are stored in tenths, e.g. 1235 gives 123.5. Above it, the
      // excess is the unit the antenna is aimed at, and the bearing and elevation are computed
      // toward that unit.
      if (z < kAimedAtUnit) {
        az = z / 10.0;
        el = gNetAntTilt(gCovNet, u) / 10.0;
      } else {
        const int16_t k = static_cast<int16_t>(z - kAimedAtUnit);
        double back = 0;
        // Only the forward bearing is kept; the back bearing is dropped.
        UnitBearings(u, k, az, back);
        el = UnitElevationAngle(gCovNet, u, k);
      }
    });
    (void)other;
  };
  aim(unitA_, unitB_, antAzimuthA_, antElevationA_);
  aim(unitB_, unitA_, antAzimuthB_, antElevationB_);
  DrawAntennaOutlines();
}

// The link is computed and drawn on a canvas of the picture's size, which
// then becomes the picture's background.
void frmLink::DrawProfilePicture() {
  Skip([&] {
    // The picture's size in pixels, at least 1 by 1.
    const int w = std::max(1, static_cast<int>(Picture1.ScaleX(Picture1.ScaleWidth(), Picture1.ScaleMode(), forms::vbPixels)));
    const int h = std::max(1, static_cast<int>(Picture1.ScaleY(Picture1.ScaleHeight(), Picture1.ScaleMode(), forms::vbPixels)));
    forms::ImageCanvas canvas(w, h, kGrey);
    const LinkProfileResult r = DrawLinkProfile(canvas, unitA_, unitB_, gCovNet);
    notice_.Note(r.loss);
    // The details text is composed only for a profile of more than one point.
    if (r.n > 1) ComposeLinkDetails(unitA_, unitB_, gCovNet);
    Picture1.SetPicture(canvas.Image());
  });
}

void frmLink::DrawAntennaOutlines() {
  std::string fileA, fileB;
  Skip([&] { fileA = gSystemAntenna(gNetSystem(gCovNet, unitA_)); });
  Skip([&] { fileB = gSystemAntenna(gNetSystem(gCovNet, unitB_)); });
  const int16_t shade = (antDraw_ & kLinkAntBackground) != 0 ? 1 : 0;
  const int16_t large = (antDraw_ & kLinkAntSmall) == 0 ? 1 : 0;
  const auto wanted = [&](const std::string& file) {
    // With the omni bit set, units without an antenna file are drawn too.
    return (antDraw_ & kLinkAntDraw) != 0 && (!file.empty() || (antDraw_ & kLinkAntOmni) != 0);
  };
  for (frmPic* w : PictureWindows()) {
    forms::FormRef<frmPic> ref(w);
    // Outlines from an earlier drawing are cleared first.
    if (gAntennaOutlinesDrawn) Skip([&] { w->PicCls(); });
    const PicturePlacer place = [w](float lon, float lat, float& x, float& y) {
      return picture::LonLatToPicXY(w->Geo(), w->PicWidth(), w->PicHeight(), lon, lat, x, y);
    };
    if (ref && wanted(fileA)) {
      gAntennaOutlinesDrawn = true;
      Skip([&] { DrawAntennaPattern(w->Picture1, place, unitA_, fileA, static_cast<float>(antAzimuthA_), shade, large); });
    }
    if (ref && wanted(fileB)) {
      gAntennaOutlinesDrawn = true;
      Skip([&] { DrawAntennaPattern(w->Picture1, place, unitB_, fileB, static_cast<float>(antAzimuthB_), shade, large); });
    }
  }
}

void frmLink::DetailsView() {
  Skip([&] {
    // At least 100 units wide, with 5% of room on each side: for 200 points, the left edge is -10
    // and the width 220.
    const double i = std::max(gProfile[1], 100.0);
    Picture1.SetScaleLeft(-0.05 * i);
    Picture1.SetScaleWidth(1.1 * i);
    Picture1.Cls();
    Picture1.SetCurrentY(Picture1.ScaleTop());
    for (const std::string& line : gLinkLines) {
      Picture1.SetCurrentX(Picture1.ScaleLeft());
      Picture1.Print(line);
    }
  });
}

// The range plot: the margin left along the path of the last computation,
// with the cursor at the first point below the lower link threshold.
void frmLink::RangeView() {
  int16_t net = 0;
  // An unselected list (index -1) fails at() and leaves net at 0, which ends the view.
  Skip([&] { net = netOfItem_.at(static_cast<size_t>(Combo2.ListIndex())); });
  if (net == 0 || unitA_ == unitB_) return;
  RangePlot plot;
  Skip([&] {
    const int w = std::max(1, static_cast<int>(Picture1.ScaleX(Picture1.ScaleWidth(), Picture1.ScaleMode(), forms::vbPixels)));
    const int h = std::max(1, static_cast<int>(Picture1.ScaleY(Picture1.ScaleHeight(), Picture1.ScaleMode(), forms::vbPixels)));
    forms::ImageCanvas canvas(w, h, kGrey);
    plot = DrawRangePlot(canvas, gCovNet, unitA_, unitB_);
    Picture1.SetPicture(canvas.Image());
  });
  if (!plot.drawn) return;
  Line1.SetVisible(true);
  // While rangePointStep_ is nonzero, CursorPixel maps points linearly onto the plot; menu2_Click
  // sets it back to 0 for the other views.
  rangePoint0_ = plot.point0__px;
  rangePointStep_ = plot.pointStep__px;
  Picture1_MouseDown(0, 0, plot.range, 0);
}

double frmLink::CursorPixel(double point) const {
  // With point0 = 40 and step 2.5, point 10 lies at pixel 65.
  if (rangePointStep_ != 0) return rangePoint0_ + point * rangePointStep_;
  return ProfileX(static_cast<float>(point));
}

void frmLink::menu22_Click(int Index) {
  const bool on = !menu22[Index].Checked();
  menu22[Index].SetChecked(on);
  // Toggles bit Index of antDraw_, then redraws the profile and with it the outlines.
  if (on)
    antDraw_ |= 1 << Index;
  else
    antDraw_ &= ~(1 << Index);
  menu2_Click(1);
}

void frmLink::Text1_MouseUp(int Index, int /*Button*/, int Shift, double /*X*/, double /*Y*/) {
  // Shift alone opens the feet/metres conversion bound to the height box.
  if (Shift != forms::vbShiftMask) return;
  Skip([&] {
    gUnitSystem = 1;
    ShowConversionFor(Text1[Index]);
  });
}

void frmLink::Text1_Change(int Index) {
  const int16_t u = Index == 0 ? unitA_ : unitB_;
  float h = 0;
  // The height is checked against 0.5 to 99999 and rounded to three decimals.
  Skip([&] { h = static_cast<float>(vb::RoundHalfEven(CheckRange(0.5, 99999, Text1[Index]), 3)); });
  UpdateLinkControls(Index);
  if (inUpdate_) return;
  // keepCursor_ keeps the cursor and the box texts in place through the redraw.
  keepCursor_ = true;
  Skip([&] {
    if (gCovNet > 0) {
      const float sysH = gSystems(gNetSystem(gCovNet, u)).antHeight;
      // A height equal to the system's, to three decimals, is stored as 0 rather than as a copy of
      // it.
      gNetAntHeight(gCovNet, u) = vb::RoundHalfEven(sysH, 3) != h ? h : 0.0f;
    } else if (Index == 0) {
      gDefHeight1 = h;
    } else {
      gDefHeight2 = h;
    }
  });
  menu2_Click(1);
  // Called again after the stored height has changed, so the undo button matches the new value.
  UpdateLinkControls(Index);
  keepCursor_ = false;
}

void frmLink::Text2_Change(int) {
  double fmin = 0, fmax = 0;
  Skip([&] { fmin = CheckRange(0.1, 100000, Text2[0]); });
  // The maximum may not go below the minimum's text: with a minimum of 144, the maximum must lie
  // between 144 and 100000.
  Skip([&] { fmax = CheckRange(std::min(100000.0, vb::Val(Text2[0].Text())), 100000, Text2[1]); });
  // Values put in by ProfileView are not written back into the net.
  if (inUpdate_) return;
  keepCursor_ = true;
  Skip([&] {
    if (gCovNet > 0) {
      gNets(gCovNet).fmin = static_cast<float>(fmin);
      gNets(gCovNet).fmax = static_cast<float>(fmax);
    }
  });
  menu2_Click(1);
  keepCursor_ = false;
}

void frmLink::UpdateLinkControls(int side) {
  // side selects the edited height box. -1 only refreshes the enabled states, and -2 or below
  // disables everything.
  if (side >= 0) {
    activeSide_ = side;
    Text1[activeSide_].SetBackColor(kEditedBox);
    Skip([&] { Text1[1 - activeSide_].SetBackColor(Text2[0].BackColor()); });
  }
  const bool ok = side > -2 && gCovNet > 0 && unitA_ > 0 && unitB_ > 0 && unitA_ != unitB_;
  for (int i = 0; i < 2; ++i) {
    const int16_t v = i == 0 ? unitA_ : unitB_;
    Command2[i].SetEnabled(ok);
    Combo3[i].SetEnabled(ok);
    bool differs = false;
    Skip([&] {
      // The undo button is enabled only when the height, rounded as the undo table is, differs
      // from it; any failure leaves it disabled.
      differs = static_cast<float>(vb::RoundHalfEven(UnitAntennaHeight(gCovNet, v), 3)) != undoHeight_.at(gCovNet).at(v);
    });
    Command1[i].SetEnabled(differs);
    Text2[i].SetEnabled(ok);
  }
  Combo2.SetEnabled(ok);
  if (!ok)
    for (int i = 0; i <= 17; ++i)
      if (Label5.Exists(i)) Label5[i].SetCaption("");
  // The heights stay editable without a net, since they then edit the default heights.
  const bool ok2 = side > -2 && unitA_ != unitB_;
  for (int i = 0; i < 2; ++i) {
    Text1[i].SetEnabled(ok2);
    Command3[i].SetEnabled(ok2);
    Command4[i].SetEnabled(ok2);
  }
}

void frmLink::Picture1_MouseDown(int Button, int Shift, double X, double Y) {
  (void)Y;
  // cursorBusy_ stops the DoEvents call at the end from starting another cursor move while this
  // one runs.
  if (cursorBusy_) return;
  // The cursor belongs to the profile and the range plot only.
  if (!Line1.Visible()) return;
  // gProfile[1] is the index of the last point, one less than the point count.
  const int n = static_cast<int>(gProfile[1]);
  if (n < 1) return;
  cursorBusy_ = true;
  const int i = LinkCursorPoint(X, n, Shift == forms::vbShiftMask, Button == forms::vbLeftButton);
  // During an edit with Button 0, the remembered cursor point is kept.
  if (!keepCursor_ || Button != 0) cursorX_ = i;
  Skip([&] {
    const double px = CursorPixel(i);
    // The cursor line spans the picture's full height, converted from pixels to twips.
    Line1.SetEnds(px * forms::kTwipsPerPixel, 0, px * forms::kTwipsPerPixel, Picture1.Height());
  });
  readOut_ = ComposeLinkReadOut(unitA_, unitB_, gCovNet, i, reqField_);
  if (readOut_.loss) {
    // The gains and the S-meters follow the point; without a budget they
    // show nothing rather than another link's values.
    for (int k = 0; k < 4; ++k) Label5[k < 2 ? 5 + k : 11 + k].SetCaption(readOut_.gainLabels[static_cast<size_t>(k)]);
    smeter(readOut_.sUnitsB, 1);
    smeter(readOut_.sUnitsA, 0);
  }
  PaintReadOut();
  Picture3.SetVisible(true);
  Skip([&] {
    const UnitRecord& a = gUnits(unitA_);
    const UnitRecord& b = gUnits(unitB_);
    const LinkMapPoint p = LinkPointOnMap(a.lon, a.lat, b.lon, b.lat, i, n, gMapCorners);
    const LinkWindowSeams& seams = CurrentLinkWindowSeams();
    if (seams.showCursorInfo) seams.showCursorInfo(p.lon, p.lat);
    if (showCoor_) {
      Label2.SetCaption(gLatText + " " + gLonText);
      // The coordinates are centred under the read-out box.
      Label2.Move(Picture1.Left() + Picture3.Left() + (Picture3.Width() - Label2.Width()) * 0.5,
                  Picture1.Top() + Picture3.Top() + Picture3.Height());
    }
    if (seams.showOnMap) seams.showOnMap(readOut_.onMap);
  });
  // Events are handled while cursorBusy_ is still set.
  forms::DoEvents();
  cursorBusy_ = false;
}

void frmLink::PaintReadOut() {
  for (auto& row : textSpan_) row.fill({0, 0});
  Skip([&] {
    const int rows = readOut_.rows;
    // Across the top of the profile, 2.2 or 3.2 text lines of the picture.
    const double lineHeight = Picture1.TextHeight("0");
    // The box takes the picture's full width and rows + 0.2 text lines of height.
    Picture3.Move(Picture1.ScaleLeft(), Picture1.ScaleTop(), Picture1.ScaleWidth(), std::fabs(lineHeight * (rows + 0.2)));
    Picture3.SetScaleMode(forms::vbPixels);
    Picture3.Cls();
    // Five equal columns; the colour index (k + r) % 2 alternates the cells.
    const double J = Picture3.ScaleWidth() / 5, I = Picture3.ScaleHeight() / rows;
    for (int r = 0; r < rows; ++r)
      for (int k = 0; k < 5; ++k) Picture3.Line(k * J, r * I, (k + 1) * J, (r + 1) * I, kReadOutCells[(k + r) % 2], "BF");
    Picture3.SetForeColor(kReadOutText);
    for (int r = 0; r < rows; ++r) {
      // The last row comes from row 2 of the texts whatever the box's rows.
      const size_t row = r == rows - 1 ? 2 : static_cast<size_t>(r);
      double end = 0;  // where the row's previous text ended: a long text pushes the next one on
      for (int k = 0; k < 5; ++k) {
        const std::string& text = readOut_.cells[row][static_cast<size_t>(k)];
        if (text.empty()) continue;
        // With J = 100, column 1 starts at 103, or at 126 when the previous text ended at 120.
        const double left = std::max(k * J + kReadOutTextLeft, end > 0 ? end + kReadOutTextGap : 0.0);
        Picture3.SetCurrentX(left);
        Picture3.SetCurrentY(r * I + kReadOutTextTop);
        // warningAt splits the text only when it falls inside it; only column 0 of row 2 is split.
        const bool warning = row == 2 && k == 0 && readOut_.warningAt < text.size();
        if (warning) {
          // The model's warning code after the path loss, in red.
          Picture3.Print(text.substr(0, readOut_.warningAt), false);
          Picture3.SetForeColor(kReadOutWarning);
          Picture3.Print(text.substr(readOut_.warningAt), false);
        } else {
          // Column 4 of row 2 turns red when the relative value is negative.
          if (row == 2 && k == 4 && readOut_.relativeNegative) Picture3.SetForeColor(kReadOutWarning);
          Picture3.Print(text, false);
        }
        Picture3.SetForeColor(kReadOutText);
        end = Picture3.CurrentX();
        // Each text's left and right ends are recorded by row and column.
        textSpan_[row][static_cast<size_t>(k)] = {left, end};
      }
    }
  });
}

void frmLink::Picture3_Click() {
  // A click on the read-out moves the cursor to the worst-clearance point, as the Up key does.
  if (gProfile[2] > 0) Picture1_MouseDown(1, 0, vb::RoundHalfEven(gWorstClearanceKm / gProfile[2] * 1000), 0);
}

void ShowLinkWindow() {
  frmLink& f = forms::Default<frmLink>();
  // The owner is the first open form, or none.
  f.Show(forms::vbModeless, forms::Forms().empty() ? nullptr : forms::Forms().front());
  f.SetFocus();
}

bool LinkWindowShown() {
  forms::Form* f = forms::FindForm("frmLink");
  return f && f->IsLoaded() && f->Visible();
}

void RefreshLinkWindow() {
  // Redraws only a window that already exists, so no window is created just to refresh it.
  if (forms::FindForm("frmLink")) forms::Default<frmLink>().menu2_Click(1);
}
