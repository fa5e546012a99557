/*
 * Runs the program's MDI main window: it builds the toolbar strip, the status bar with its lamps
 * and grip, and the menu routing, then drives loading, layout, closing and a polling timer. Each
 * menu click and toolbar press goes through RunCommand by a string key, which tries the window's
 * own handlers in own_ before the shared registry reached through FindCommand. RefreshRouting
 * greys or enables items and buttons by whether a handler exists. Much of the state lives in
 * globals shared with other code, among them gBusy, gHotButton, gButtonLeft/gButtonTop and
 * gToolbarShown. MainWindowSeams supplies optional hooks for closing GPS, port and socket
 * resources and for the object and picture windows.
 */
#include "mainwin/forms/frmMain.h"
#include "platform/passover.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>

#include "core/forms/frmAbout.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmSplash.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/forms/dialogs.h"
#include "mainwin/commands.h"
#include "mainwin/forms/frmHelp.h"
#include "mainwin/forms/frmMenu.h"
#include "mainwin/forms/icons.h"
#include "mainwin/forms/seams.h"
#include "skip.h"
#include "mainwin/mainsettings.h"
#include "mainwin/menutable.h"
#include "mainwin/statusbar.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/vbnum.h"
#include "platform/process.h"
#include "render/unitmarks.h"
#include "web/download.h"
#include "network/model.h"
#include "network/netio.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/pointreaders.h"

// Global pointer to the main window; the destructor clears it only while it still points at the
// window being destroyed.
frmMain* gMainForm = nullptr;

namespace mainwin {
namespace {
// The function-local static is created on first use and is the single set that SetMainWindowSeams
// replaces and CurrentMainWindowSeams reads.
MainWindowSeams& InstalledMainWindow() {
  static MainWindowSeams seams;
  return seams;
}
}  // namespace

// Returns the previously installed set, so a caller can restore it later by passing that value
// back.
MainWindowSeams SetMainWindowSeams(MainWindowSeams seams) {
  return std::exchange(InstalledMainWindow(), std::move(seams));
}

// Returns a reference to the live set; callers here copy it into a local before calling its hooks,
// so a replacement during the call does not change the hooks in hand.
const MainWindowSeams& CurrentMainWindowSeams() { return InstalledMainWindow(); }
}  // namespace mainwin

using namespace mainwin;

namespace {
// Packs red into the low byte and blue into bits 16-23, e.g. Rgb(0, 0, 160) = 0xA00000; the size
// grip code unpacks a system colour with the same layout.
constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// A greyed copy of a picture for the buttons whose command is not available.
QImage Greyed(const QImage& src) {
  // Converting to ARGB32 first lets each scan line be read and written as QRgb values whatever the
  // source format.
  QImage img = src.convertToFormat(QImage::Format_ARGB32);
  for (int y = 0; y < img.height(); ++y) {
    QRgb* line = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int x = 0; x < img.width(); ++x) {
      const int g = qGray(line[x]);
      // Squeezes grey 0..255 into 70..223 (white becomes 70 + 153 = 223, black becomes 70) and
      // keeps 80% of the alpha (255 becomes 204), giving a flatter, fainter icon.
      const int v = 70 + g * 6 / 10;
      line[x] = qRgba(v, v, v, qAlpha(line[x]) * 4 / 5);
    }
  }
  return img;
}


// Tool windows that opening a menu closes.
const char* const kToolWindows[] = {"frmGrid", "frmLink", "frmMapPro", "frmCustom"};
}  // namespace

// Builds all controls before the timer and routing are wired; BuildMenus ends with RefreshRouting,
// so items and buttons start in their routed state. poll_ holds addresses of the globals, so each
// PollTick reads and writes their live values.
frmMain::frmMain() : MDIForm("frmMain") {
  SetCaption("Kestavo");
  BuildToolbar();
  BuildStatusBar();
  BuildMenus();
  Timer1.SetInterval(960);
  Timer1.Tick = [this] { Timer1_Timer(); };
  poll_.busy = &gBusy;
  poll_.gpsStatus = &gGpsStatus;
  poll_.gpsUnit = &gGpsUnit;
  poll_.gpsTx = &gGpsTx;
  poll_.gpsDraw = &gGpsDraw;
  poll_.gpsPlay = &gGpsPlay;
  poll_.aprsMode = &gAprsMode;
  // Hands the command layer a callback that reruns RefreshRouting; the destructor installs an
  // empty set so no callback refers to this window after it is gone.
  SetCommandSeams({[this] { RefreshRouting(); }});
}

frmMain::~frmMain() {
  SetCommandSeams({});
  if (gMainForm == this) gMainForm = nullptr;
}

// ---------------------------------------------------------------------------
// Building the window

void frmMain::BuildToolbar() {
  // The strip is docked at the top, measured in pixels and 26 pixels high, converted to twips for
  // SetHeight.
  Picture1.SetAlign(forms::vbAlignTop);
  Picture1.SetBorderStyle(0);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.SetHeight(26 * kTwipsPerPixel);
  Line1.SetBorderColor(forms::vbButtonShadow);
  Line3[0].SetBorderColor(forms::vbButtonShadow);
  Line3[0].SetVisible(false);
  const auto& buttons = ToolbarButtons();
  // Each button starts hidden as a 16 by 16 image at the origin; MDIForm_Resize places and shows
  // them. The MouseMove handler copies k into a local because Image1_MouseMove takes its index by
  // reference and writes back the resolved hot index.
  for (int k = 0; k < kButtonCount; ++k) {
    forms::Image& b = Image1[k];
    b.SetPicture(ToolbarIcon(k));
    b.SetToolTipText(std::string(buttons[k].toolTip));
    b.Move(0, 0, 16, 16);
    b.SetVisible(false);
    b.MouseDown = [this, k](int Button, int Shift, double X, double Y) { Image1_MouseDown(k, Button, Shift, X, Y); };
    b.MouseMove = [this, k](int Button, int Shift, double X, double Y) {
      int index = k;
      Image1_MouseMove(index, Button, Shift, X, Y);
    };
    b.MouseUp = [this, k](int Button, int Shift, double X, double Y) { Image1_MouseUp(k, Button, Shift, X, Y); };
  }
  // The pictures of the map-history buttons: 0 and 1 available, 2 and 3 not.
  Image2[0].SetPicture(ToolbarIcon(9));
  Image2[1].SetPicture(ToolbarIcon(10));
  // RefreshRouting shows Image2[k - 7] on a disabled history button: button 9 takes Image2[2] and
  // button 10 takes Image2[3], the greyed copies.
  Image2[2].SetPicture(Greyed(ToolbarIcon(9)));
  Image2[3].SetPicture(Greyed(ToolbarIcon(10)));
  for (auto& [i, img] : Image2) img->SetVisible(false);
  for (int i = 0; i < 4; ++i) {
    // The four lines form the hover frame around the hot button: the first two in highlight, the
    // last two in shadow. Image1_MouseMove repositions them and sets the same colours each time it
    // draws them.
    Line2[i].SetBorderColor(i < 2 ? forms::vb3DHighlight : forms::vbButtonShadow);
    Line2[i].SetVisible(false);
  }
  Label4.SetCaption("Stoffering");
  Label4.SetBorderStyle(1);
  Label4.SetAlignment(2);
  Label4.Click = [this] { Label4_Click(); };
  LandIcon[0].SetPicture(LandCoverIcon(true));
  LandIcon[1].SetPicture(LandCoverIcon(false));
  LandIcon[0].SetVisible(false);
  LandIcon[1].SetVisible(false);
  smallks.SetPicture(ProgramIcon(32));
  smallks.SetVisible(false);
  // The preloaded unit icon slots get their built-in pictures; LoadUnitIconFiles appends further
  // slots after the last index.
  for (auto& [i, img] : ImgIcons) {
    img->SetPicture(UnitIcon(i));
    img->SetVisible(false);
  }
  DecLat.SetVisible(false);
  DecLon.SetVisible(false);
  // Mouse events on the strip itself are hit-tested against the button positions, so a press
  // between button images still reaches the nearest button zone.
  Picture1.MouseDown = [this](int B, int S, double X, double Y) { Picture1_MouseDown(B, S, X, Y); };
  Picture1.MouseMove = [this](int B, int S, double X, double Y) { Picture1_MouseMove(B, S, X, Y); };
  Picture1.MouseUp = [this](int B, int S, double X, double Y) { Picture1_MouseUp(B, S, X, Y); };
}

void frmMain::BuildStatusBar() {
  // The bar is 300 twips high with three text panels (0 to 1550, 1550 to 4550, 4550 to 7550) and
  // the grip box at 8000; MDIForm_Resize recomputes panels 1 to 3 from the window width.
  Picture2.SetAlign(forms::vbAlignBottom);
  Picture2.SetBorderStyle(0);
  Picture2.SetHeight(300);
  Picture3[0].Move(0, 30, 1550, 270);
  Picture3[1].Move(1550, 30, 3000, 270);
  Picture3[2].Move(4550, 30, 3000, 270);
  Picture3[3].Move(8000, 40, 240, 240);
  Picture3[3].SetBorderStyle(0);
  Picture3[3].SetBackColor(forms::vbButtonFace);
  {
    // The box has no transparency: the grip goes on the button face.
    QImage grip(16, 16, QImage::Format_RGB32);
    // SysColor returns the same packed layout as Rgb, so red is the low byte and blue the third.
    const int32_t face = forms::SysColor(forms::vbButtonFace);
    grip.fill(QColor(face & 255, (face >> 8) & 255, (face >> 16) & 255));
    QPainter p(&grip);
    p.drawImage(0, 0, SizeGripIcon());
    p.end();
    Picture3[3].SetPicture(grip);
  }
  for (int i = 0; i < 4; ++i) {
    Picture3[i].SetVisible(true);
    Picture3[i].MouseDown = [this, i](int B, int S, double X, double Y) { Picture3_MouseDown(i, B, S, X, Y); };
    Picture3[i].MouseUp = [this, i](int B, int S, double X, double Y) { Picture3_MouseUp(i, B, S, X, Y); };
  }
  // Each lamp keeps three pixels clear of its caption and the next caption
  // six of the lamp before it, whatever the font (the design places them
  // for a narrower one).
  double nextCaption = 0;
  // For a caption at x that is 40 pixels wide, the lamp goes at least 43 pixels right of x, and
  // the next caption at least 6 pixels past that lamp's right edge. Each value is taken as the
  // larger of the design position and these minimums.
  for (int i = 0; i < 3; ++i) {
    const PanelRect c = LampCaptionRect(i), l = LampRect(i);
    Label3[i].SetCaption(kLampCaptions[i]);
    Label3[i].SetBackStyle(0);
    const double captionLeft = std::max<double>(c.left, nextCaption);
    Label3[i].Move(captionLeft, c.top + 30, c.width + 60, c.height);
    Label3[i].SetVisible(true);
    Label3[i].DblClick = [this, i] { Label3_DblClick(i); };
    Shape2[i].SetShape(0);
    Shape2[i].SetBackStyle(1);
    Shape2[i].SetFillStyle(0);
    // Lamps start in kLampClosed; SetLamp recolours them from the timer through PollTick's
    // setLampColor hook.
    Shape2[i].SetFillColor(static_cast<int32_t>(kLampClosed));
    Shape2[i].SetBorderColor(Rgb(64, 64, 64));
    const int captionPx = QFontMetrics(Label3[i].Widget()->font()).horizontalAdvance(QString::fromUtf8(kLampCaptions[i]));
    const double lampLeft = std::max<double>(l.left, captionLeft + (captionPx + 3) * kTwipsPerPixel);
    Shape2[i].Move(lampLeft, l.top + 20, l.width, l.height);
    nextCaption = lampLeft + l.width + 6 * kTwipsPerPixel;
    Shape2[i].SetVisible(true);
  }
  Label1.SetCaption("Klaar");
  Label1.SetBackStyle(0);
  Label1.Move(60, 20, 420, 210);
  // Shape1[1] is a hollow frame whose width MDIForm_Resize sets from progressFrameWidth; Shape1[0]
  // is a filled 20-twip bar at the same left edge. Both start hidden.
  Shape1[1].SetShape(0);
  Shape1[1].SetBorderColor(Rgb(96, 96, 96));
  Shape1[1].Move(480, 20, 2000, 180);
  Shape1[1].SetVisible(false);
  Shape1[0].SetShape(0);
  Shape1[0].SetBackStyle(1);
  Shape1[0].SetFillStyle(0);
  Shape1[0].SetFillColor(Rgb(0, 0, 160));
  Shape1[0].SetBorderColor(Rgb(0, 0, 160));
  Shape1[0].Move(480, 20, 20, 180);
  Shape1[0].SetVisible(false);
  Label2.SetCaption("-");
  Label2.SetBackStyle(0);
  Label2.Move(60, 20, 2800, 210);
}

void frmMain::BuildMenus() {
  // Every Menu control is indexed by CommandKey(name, index), the same key the menu table, toolbar
  // and RunCommand use; table rows without a matching control are skipped below.
  for (forms::Control* c : Controls()) {
    if (std::string(c->TypeName()) != "Menu") continue;
    menus_[CommandKey(c->Name(), c->Index())] = static_cast<forms::Menu*>(c);
  }
  for (const MenuDef& d : MainMenuTable()) {
    forms::Menu* m = MenuItem(CommandKey(d));
    if (!m) continue;
    m->SetCaption(std::string(d.caption));
    if (!d.shortcut.empty()) m->SetShortcut(std::string(d.shortcut));
    m->SetEnabled(d.enabled);
    m->SetVisible(d.visible);
  }
  // The window's own commands.
  auto own = [this](const std::string& key, std::function<void()> f) { own_[key] = std::move(f); };
  own("mnuStop", [this] { mnuStop_Click(); });
  own("mnuFileExit", [this] { mnuFileExit_Click(); });
  // One entry per recent-file slot 0 to 7, matching the range loadprevious accepts.
  for (int i = 0; i < 8; ++i) own(CommandKey("mnuFileMRU", i), [this, i] { mnuFileMRU_Click(i); });
  own("mnuFileOpenNet", [this] { mnuFileOpenNet_Click(); });
  own("mnuFileSaveNet", [this] { mnuFileSaveNet_Click(); });
  own("mnuFileOpenMap", [this] { mnuFileOpenMap_Click(); });
  own("mnuFileMapPrev", [this] { mnuFileMapPrev_Click(); });
  own("mnuFileMapNext", [this] { mnuFileMapNext_Click(); });
  own("mnuFileSaveMap", [this] { mnuFileSaveMap_Click(); });
  own("mnuFileNewNet", [this] { mnuFileNewNet_Click(); });
  own("mnuFileNewPic", [this] { mnuFileNewPic_Click(); });
  own("mnuFilePic", [this] { mnuFilePic_Click(); });
  own("mnuFileSavePic", [this] { mnuFileSavePic_Click(); });
  own("mnuEditCopy", [this] { mnuEditCopy_Click(); });
  own("mnuEditPaste", [this] { mnuEditPaste_Click(); });
  own("mnuEditPasteNew", [this] { mnuEditPasteNew_Click(); });
  own("mnuViewHideNet", [this] { mnuViewHideNet_Click(); });
  own("mnuCoor", [this] { mnuCoor_Click(); });
  own("mnuViewGrid", [this] { mnuViewGrid_Click(); });
  own("mnuViewAutoRedraw", [this] { mnuViewAutoRedraw_Click(); });
  own("mnuViewToolbar", [this] { mnuViewToolbar_Click(); });
  own("mnuViewStatusBar", [this] { mnuViewStatusBar_Click(); });
  own("mnuMouseCoor", [this] { mnuMouseCoor_Click(); });
  own("mnuTool", [this] { mnuTool_Click(); });
  own("mnuKSpath", [this] { mnuKSpath_Click(); });
  own("mnuHelpAbout", [this] { mnuHelpAbout_Click(); });
  own("mnuHelpContents", [] { ShowHelpContents(); });
  own("mnuHelpSearch", [] { ShowHelpSearch(); });
  own("mnuDonate", [] { OpenDonatePage(); });
  own("mnuMetric", [this] { mnuMetric_Click(); });
  // Only language item 1 is registered here; MDIForm_Load loads and registers further items once
  // the language names are known.
  own(CommandKey("mnuLanguage", 1), [this] { mnuLanguage_Click(1); });
  own("mnuWindowCascade", [this] { mnuWindowCascade_Click(); });
  own("mnuWindowTileHorizontal", [this] { mnuWindowTileHorizontal_Click(); });
  own("mnuWindowTileVertical", [this] { mnuWindowTileVertical_Click(); });
  own("mnuWindowArrangeIcons", [this] { mnuWindowArrangeIcons_Click(); });

  // Items named "menu" go to menu_Click with their index. Every other item calls RunCommand with
  // its key at click time, so a handler added later to own_ or the registry is found without
  // rewiring the menu.
  for (const auto& [key, m] : menus_) {
    forms::Menu* item = m;
    if (item->Name() == "menu") {
      const int index = item->Index();
      item->Click = [this, index] { menu_Click(index); };
    } else {
      const std::string k = key;
      item->Click = [this, k] { RunCommand(k); };
    }
  }
  RefreshRouting();
}

// Returns null for a key with no menu control.
forms::Menu* frmMain::MenuItem(const std::string& key) const {
  auto it = menus_.find(key);
  return it == menus_.end() ? nullptr : it->second;
}

// A key counts as wired when either own_ or the registry has a handler, the same two places
// RunCommand searches.
bool frmMain::CommandWired(const std::string& key) const {
  return own_.count(key) || FindCommand(key);
}

// Top-level entries, separators and submenu openers are skipped, and so is Stop. wired_ remembers
// the last result per key. An unwired item is disabled. A newly wired item, never seen or
// previously unwired, gets its table's design state. An item that stays wired is left as it is, so
// enabling done elsewhere, such as by the map history on Prev/Next, survives a rerun.
void frmMain::RefreshRouting() {
  const auto& table = MainMenuTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const MenuDef& d = table[i];
    if (d.level == MenuLevel::Top || IsSeparator(d) || OpensSubMenu(i)) continue;
    const std::string key = CommandKey(d);
    forms::Menu* m = MenuItem(key);
    if (!m || key == "mnuStop") continue;  // the task frame enables Stop
    const bool wired = CommandWired(key);
    auto it = wired_.find(key);
    const bool known = it != wired_.end();
    if (!wired)
      m->SetEnabled(false);
    else if (!known || !it->second)
      m->SetEnabled(d.enabled);  // newly routed: its design state
    wired_[key] = wired;
  }
  // Buttons of unavailable commands carry a greyed picture.
  const auto& buttons = ToolbarButtons();
  for (int k = 0; k < kButtonCount; ++k) {
    const std::string key = CommandKey(buttons[k].command, buttons[k].commandIndex);
    const bool wired = CommandWired(key);
    // History buttons 9 and 10 are only switched to the greyed picture here, when the command is
    // unwired, has no menu item or is disabled; otherwise their picture is left to the map
    // history.
    if (k == 9 || k == 10) {
      // The map history sets these two as it moves.
      forms::Menu* m = MenuItem(key);
      if (!wired || !m || !m->Enabled()) Image1[k].SetPicture(Image2[k - 7].Picture());
      continue;
    }
    Image1[k].SetPicture(wired ? ToolbarIcon(k) : Greyed(ToolbarIcon(k)));
  }
}

// Uses the same row filter as RefreshRouting but does not exclude Stop. It returns, in table
// order, each key that neither own_ nor the registry can handle.
std::vector<std::string> frmMain::UnwiredCommands() const {
  std::vector<std::string> out;
  const auto& table = MainMenuTable();
  for (size_t i = 0; i < table.size(); ++i) {
    const MenuDef& d = table[i];
    if (d.level == MenuLevel::Top || IsSeparator(d) || OpensSubMenu(i)) continue;
    const std::string key = CommandKey(d);
    if (!CommandWired(key)) out.push_back(key);
  }
  return out;
}

// Own handlers win over registry handlers with the same key, and an unknown key does nothing. Any
// exception from a handler is caught and reported under this method's name instead of leaving the
// click handler.
void frmMain::RunCommand(const std::string& key) {
  try {
    auto it = own_.find(key);
    if (it != own_.end()) {
      it->second();
      return;
    }
    if (CommandHandler h = FindCommand(key)) h();
  } catch (...) {
    ksv::ReportPassedOver("frmMain::RunCommand");
  }
}

// Restores a minimised main window to ChildState, the state read from the stored placement at
// load.
void RestoreMainWindow() {
  Skip([] {
    if (gMainForm && gMainForm->WindowState() == forms::vbMinimized) gMainForm->SetWindowState(gMainForm->ChildState);
  });
}

// ---------------------------------------------------------------------------
// Loading and activation

void frmMain::MDIForm_Load() {
  // A help file name not starting with '/' is taken as relative to the shipped folder and made
  // absolute once here.
  TranslateForm(*this);
  Skip([&] { SetCaptionU(static_cast<forms::Form*>(this), gTitle); });
  Skip([&] {
    if (!gHelpFile.empty() && gHelpFile[0] != '/') gHelpFile = JoinPath(appdirs::ShippedFolder(), gHelpFile);
  });
  Skip([&] {
    // When the stored state is not normal, the rectangle is applied before the state change, so it
    // becomes the restore position. For a normal window the move follows the state change, so the
    // window lands where it was stored.
    const Placement p = ReadPlacement(forms::Screen::Width(), forms::Screen::Height());
    ChildState = p.childState;
    // A maximised window keeps the four values as the place it is restored to.
    if (ChildState != forms::vbNormal) Move(p.left, p.top, p.width, p.height);
    SetWindowState(ChildState);
    if (ChildState == forms::vbNormal) Move(p.left, p.top, p.width, p.height);
  });
  Skip([&] {
    // Button positions are cleared here; LayoutToolbar fills them on each resize. gToolbarShown is
    // parsed from the ActBut setting.
    gButtonLeft.fill(0);
    gButtonTop.fill(0);
    gToolbarShown = ParseActBut(GetSettingValue("ActBut", ""));
  });
  Skip([&] { LoadUnitIconFiles(); });
  Skip([&] {
    // Empty recent-file slots are hidden so the menu lists only stored paths.
    for (int i = 0; i < 8; ++i)
      if (gRecentFiles[i].empty()) mnuFileMRU[i].SetVisible(false);
  });
  // -1 matches no real button state, so the first hover over any button always draws the frame.
  gHotMouse = -1;
  Skip([&] {
    mnuViewGrid.SetChecked(true);
    mnuViewToolbar.SetChecked(true);
    mnuViewStatusBar.SetChecked(true);
    mnuMouseCoor.SetChecked(true);
    const std::string ar = GetSettingValue("NetAutoRedraw", "False");
    // "True" in three spellings or "-1" turns auto-redraw on; any other value, including the
    // "False" default for a missing setting, leaves it off.
    mnuViewAutoRedraw.SetChecked(ar == "True" || ar == "true" || ar == "TRUE" || ar == "-1");
  });
  Skip([&] {
    // Runs only while the language menu is hidden, a language index is set and names exist; since
    // it shows the menu, a second pass is skipped. Name n goes to item n + 1, so three names fill
    // items 1 to 3. Items not yet loaded are created, entered in menus_ and own_, and routed
    // through RunCommand; existing items only get the caption.
    if (!mnuLang.Visible() && gLanguageIndex > 0 && !gLanguageNames.empty()) {
      // Item i (from 1) carries language name i.
      for (size_t n = 0; n < gLanguageNames.size(); ++n) {
        const int idx = static_cast<int>(n) + 1;
        const std::string key = CommandKey("mnuLanguage", idx);
        if (!mnuLanguage.Exists(idx)) {
          forms::Menu& m = mnuLanguage.Load(idx);
          menus_[key] = &m;
          own_[key] = [this, idx] { mnuLanguage_Click(idx); };
          m.Click = [this, key] { RunCommand(key); };
          m.SetEnabled(true);
        }
        mnuLanguage[idx].SetCaption(gLanguageNames[n]);
      }
      if (mnuLanguage.Exists(gLanguageIndex)) mnuLanguage[gLanguageIndex].SetChecked(true);
      mnuLang.SetVisible(true);
    }
  });
  // Lays out the toolbar and status bar now that the placement and toolbar choice are known.
  MDIForm_Resize();
}

// Icons from the program folder come first, then those from its "icon" subfolder. Each is appended
// after the highest loaded slot: with UBound 20 the first new icon takes slot 21. A file that does
// not load takes no slot, and loading stops once slot 1023 would be reached.
void frmMain::LoadUnitIconFiles() {
  std::vector<std::string> files;
  const std::string folder = appdirs::ProgramFolder();
  // Both folders contribute all their icon files: the program folder's first.
  ListFiles(folder, "*.ico", files, true);
  ListFiles(JoinPath(folder, "icon"), "*.ico", files, true);
  int next = ImgIcons.UBound() + 1;
  for (const std::string& f : files) {
    if (next >= 1023) break;
    const QImage img = render::LoadUnitIconFile(f);
    if (img.isNull()) continue;
    forms::Image& icon = ImgIcons.Load(next);
    icon.SetPicture(img);
    icon.SetVisible(false);
    ++next;
  }
}

// Sets the window icon from the hidden 32-pixel program icon image.
void frmMain::MDIForm_Activate() {
  Skip([&] { SetIcon(smallks.Picture()); });
}

// ---------------------------------------------------------------------------
// Layout

void frmMain::MDIForm_Resize() {
  // A minimised window gets no layout, only the tool-window closing that menu_Click performs.
  if (WindowState() == forms::vbMinimized) {
    menu_Click(0);
    return;
  }
  const double tpp = kTwipsPerPixel;
  Skip([&] { Line1.SetEnds(0, 0, Width() / tpp, 0); });
  ToolbarLayoutIn in;
  in.innerWidthTw = static_cast<int>(ScaleWidth());
  in.shown = gToolbarShown;
  in.busy = gBusy;
  in.useLandCover = gUseLandCover;
  // Auto-sizing measures the label's caption; the size plus 6 by 2 pixels of padding is then fixed
  // and passed to the toolbar layout.
  Skip([&] {
    Label4.SetAutoSize(true);
    in.labelWidthPx = static_cast<int>(Label4.Width()) + 6;
    in.labelHeightPx = static_cast<int>(Label4.Height()) + 2;
    Label4.SetAutoSize(false);
    Label4.SetWidth(in.labelWidthPx);
    Label4.SetHeight(in.labelHeightPx);
  });
  // LayoutToolbar writes the button positions into gButtonLeft and gButtonTop, which the hover and
  // hit-test code read later.
  const ToolbarLayoutOut out = LayoutToolbar(in, gButtonLeft, gButtonTop);
  // Separator lines are loaded on demand from the lowest index up, one per separator in the layout
  // result.
  int s = Line3.LBound();
  for (const StripLine& l : out.separators) {
    Skip([&] {
      if (!Line3.Exists(s)) Line3.Load(s);
      Line3[s].SetEnds(l.x1, l.y1, l.x2, l.y2);
      Line3[s].SetVisible(true);
    });
    ++s;
  }
  for (int k = 0; k < kButtonCount; ++k) {
    Skip([&] {
      // Only buttons the user chose are moved; visibility comes from the layout result, which also
      // weighs busy state and land-cover use.
      if (gToolbarShown[k]) Image1[k].Move(gButtonLeft[k], gButtonTop[k]);
      Image1[k].SetVisible(out.visible[k]);
    });
  }
  Skip([&] {
    Label4.SetBackColor(static_cast<int32_t>(out.labelBackColor));
    if (out.labelVisible) {
      Label4.Move(out.labelLeft, out.labelTop);
      Label4.SetVisible(true);
    } else {
      Label4.SetVisible(false);
    }
  });
  Skip([&] { Picture1.SetHeight(out.stripHeightTw); });
  // Panel 0 keeps its place and the layout derives panels 1 to 3, the grip's visibility and the
  // progress frame width from the outer width. Each text label is its panel width less 120 twips
  // but at least 100: a 3000-twip panel gives 2880, a 150-twip panel gives 100.
  Skip([&] {
    StatusLayoutIn sin;
    sin.outerWidthTw = static_cast<int>(Width());
    sin.normalState = WindowState() == forms::vbNormal;
    sin.panel0 = {static_cast<int>(Picture3[0].Left()), 30, static_cast<int>(Picture3[0].Width()), 270};
    const StatusLayoutOut so = LayoutStatusBar(sin);
    Picture3[3].SetVisible(so.gripVisible);
    Picture3[1].Move(so.panels[1].left, 30, so.panels[1].width, 270);
    Picture3[2].Move(so.panels[2].left, 30, so.panels[2].width, 270);
    Picture3[3].Move(so.panels[3].left, 40, 240, 240);
    Shape1[1].SetWidth(so.progressFrameWidth);
    Label1.SetWidth(std::max(100, so.panels[1].width - 120));
    Label2.SetWidth(std::max(100, so.panels[2].width - 120));
  });
  Skip([&] { Picture1.Refresh(); });
}

// ---------------------------------------------------------------------------
// Closing

void frmMain::MDIForm_QueryUnload(int& Cancel, int UnloadMode) {
  // While a task runs, the first close only clears gBusy and cancels; closing again once the task
  // has stopped proceeds. gExitCancelled tells callers such as mnuLanguage_Click that the close
  // did not happen.
  if (gBusy != 0) {
    gBusy = 0;
    Cancel = 1;
    gExitCancelled = true;
    return;
  }
  // Closing is refused until startup has finished.
  if (!gStartupDone) {
    Cancel = 1;
    gExitCancelled = true;
    return;
  }
  if (MsgBoxU(Translate("Ben je zeker het programma te beëindigen "), vbYesNo | vbQuestion) != vbYes) {
    Cancel = 1;
    gExitCancelled = true;
    return;
  }
  Skip([&] { SetStatus(Translate("Instellingen bewaren...")); });
  std::string failure;
  // Each save step returns an error text or an empty string; only the first failure is kept and
  // shown once, and the close continues regardless.
  auto keepFirst = [&failure](std::string f) {
    if (failure.empty()) failure = std::move(f);
  };
  Skip([&] { keepFirst(SavePlacement(WindowState(), Left(), Top(), Width(), Height())); });
  Skip([&] { keepFirst(SaveExitSettings(mnuViewAutoRedraw.Checked())); });
  Skip([&] { keepFirst(SaveRecentFiles()); });
  Skip([&] { keepFirst(SaveToolbarChoice()); });
  if (!failure.empty()) MsgBoxU(failure, vbExclamation);
  // CleanNet returns true when the user stopped during its save prompt, which cancels the close
  // after settings are already saved.
  if (CleanNet()) {
    Cancel = 1;
    gExitCancelled = true;
    return;
  }
  // The timer is stopped before caches, files, ports and sockets close.
  Skip([&] { Timer1.SetInterval(0); });
  const MainWindowSeams s = CurrentMainWindowSeams();
  Skip([&] {
    gHgtCache.Close();
    gDtedCache.Close();
    gDemCache.Close();
    CloseLandCoverCache();
  });
  Skip([&] {
    // Each close hook runs only if the installed seams provide it.
    if (s.closeGpsFile) s.closeGpsFile();
  });
  Skip([&] { CloseInternetSession(); });
  Skip([&] {
    if (s.closeComPort) s.closeComPort();
  });
  Skip([&] {
    if (s.closeGpsUdpSocket) s.closeGpsUdpSocket();
  });
  Skip([&] {
    if (s.stopSockets) s.stopSockets();
  });
  Skip([&] { Hide(); });
  Skip([&] { WaitSeconds(2); });
  Cancel = 0;
  gExitCancelled = false;
}

// The quit request is queued, so it runs after the current event handling returns rather than
// inside this handler.
void frmMain::MDIForm_Unload(int& Cancel) {
  // With the main window gone the program ends.
  if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

// A name with no open window is passed over. The object window is closed only while the
// objectEditing hook reports true, and the debug window is always closed.
void frmMain::CloseToolWindows() {
  for (const char* name : kToolWindows) {
    Skip([&] {
      if (forms::Form* f = forms::FindForm(name)) f->Unload();
    });
  }
  Skip([&] {
    const MainWindowSeams s = CurrentMainWindowSeams();
    if (s.objectEditing && s.objectEditing())
      if (forms::Form* f = forms::FindForm("frmObject")) f->Unload();
  });
  Skip([&] {
    if (forms::Form* f = forms::FindForm("frmDebug")) f->Unload();
  });
}

// Returns true when the caller must stop, false when the network was cleared. gBusy is set to
// kBusyMark while the save prompt may run; anything that clears gBusy meanwhile, such as
// mnuStop_Click, turns the call into a cancel.
bool frmMain::CleanNet() {
  const MainWindowSeams s = CurrentMainWindowSeams();
  CloseToolWindows();
  Skip([&] {
    if (forms::Form* f = forms::FindForm("frmObject")) f->Unload();
  });
  gBusy = kBusyMark;
  Skip([&] {
    // Any picture window other than the world map that the pictureIsNew hook reports as new marks
    // the network as changed, so the save prompt below is offered.
    for (forms::Form* f : forms::Forms()) {
      if (!f || f == this || f->Name() != "frmPic") continue;
      if (f->Caption() == gWorldMapTitle) continue;
      if (s.pictureIsNew && s.pictureIsNew(*f)) gNetChanged = 1;
    }
  });
  Skip([&] {
    // Only a held map is offered: the blank grid of a network whose map was
    // not found is nothing to save.
    if (((gMapInMemory && gMapUnsaved) || gNetChanged) && s.showSaveNetDialog) s.showSaveNetDialog();
  });
  if (gBusy == 0) return true;
  gBusy = 0;
  // Unload every other window; a window that refuses to go is left and the
  // loop ends instead of asking it again and again.
  for (int guard = 0; guard < 1000; ++guard) {
    forms::Form* other = nullptr;
    for (forms::Form* f : forms::Forms())
      if (f && f != this) {
        other = f;
        break;
      }
    if (!other) break;
    const size_t before = forms::Forms().size();
    bool gone = true;
    Skip([&] { gone = other->Unload(); });
    forms::DoEvents();
    if (!gone && forms::Forms().size() >= before) break;
  }
  return false;
}

// Only slots 0 to 7 are valid. A path equal to the open network, ignoring case, does nothing.
void frmMain::loadprevious(int i) {
  if (i < 0 || i > 7) return;
  const std::string path = gRecentFiles[i];
  // The same network in another spelling is the same network.
  if (path.empty() || cp::EqualsNoCase(path, gNetFile)) return;
  // A file that is gone (moved, deleted, or a new network never saved) is
  // said before anything is asked or closed, and leaves the list and the
  // stored list.
  if (!FileExists(path)) {
    std::string stored;
    Skip([&] {
      // The slot is dropped and the shortened list saved before the message, so the stored list no
      // longer holds the path even if the user closes the program next.
      DropRecentFile(i);
      stored = SaveRecentFiles();
    });
    MsgBoxU(Translate("Bestand niet gevonden") + ": " + path, vbExclamation);
    if (!stored.empty()) MsgBoxU(stored, vbExclamation);
    return;
  }
  // The current network is cleared only after the file is known to exist.
  if (CleanNet()) return;
  Skip([&] { ShowMessages(OpenNetwork(path).messages); });
}

// ---------------------------------------------------------------------------
// Menu commands

void frmMain::menu_Click(int Index) {
  CloseToolWindows();
  if (Index == 6) ListChildWindows();
}

// Old list items are unloaded from the highest index down. Item 0 is a separator loaded only once
// the first visible, loaded child window is found. Items 1..n carry an "&n" accelerator and the
// caption, and the active window is checked: two children give "-", "&1 …" and "&2 …". windowList_
// keeps the windows in the same order for mnuWindowList_Click.
void frmMain::ListChildWindows() {
  Skip([&] {
    for (int i = mnuWindowList.UBound(); i >= 0; --i)
      if (mnuWindowList.Exists(i)) mnuWindowList.Unload(i);
    windowList_.clear();
    const forms::Form* active = ActiveForm();
    for (forms::Form* f : forms::Forms()) {
      if (!f || f == this || !f->MDIChild() || !f->IsLoaded() || !f->Visible()) continue;
      if (windowList_.empty()) mnuWindowList.Load(0).SetCaption("-");
      windowList_.push_back(f);
      const int i = static_cast<int>(windowList_.size());
      forms::Menu& m = mnuWindowList.Load(i);
      m.SetCaption("&" + std::to_string(i) + " " + f->Caption());
      m.SetChecked(f == active);
      m.Click = [this, i] { mnuWindowList_Click(i); };
    }
  });
}

// Index is 1-based like the items; index n refers to windowList_[n - 1]. A minimised window is
// restored to normal before it is shown.
void frmMain::mnuWindowList_Click(int Index) {
  Skip([&] {
    if (Index < 1 || Index > static_cast<int>(windowList_.size())) return;
    // The window may have gone since the menu was made.
    forms::Form* f = windowList_[Index - 1].get();
    if (!f || !f->IsLoaded()) return;
    if (f->WindowState() == forms::vbMinimized) f->SetWindowState(forms::vbNormal);
    f->Show();
  });
}

// Clearing gBusy is the stop request that busy work and CleanNet check.
void frmMain::mnuStop_Click() { gBusy = 0; }

void frmMain::mnuFileExit_Click() { Unload(); }

void frmMain::mnuFileMRU_Click(int Index) { loadprevious(Index); }

namespace {
// "Netwerkbestand (NET)" and the two descriptions made from it.
std::string NetDescription() { return Translate("Netwerkbestand (NET)"); }
// Drops the last character and appends " CSV)": "Netwerkbestand (NET)" becomes "Netwerkbestand
// (NET CSV)".
std::string NetCsvDescription() {
  std::string d = NetDescription();
  if (!d.empty()) d.pop_back();
  return d + " CSV)";
}
// Drops the last four characters and appends "CSV)": "Netwerkbestand (NET)" becomes
// "Netwerkbestand (CSV)". A translation shorter than four characters yields just "CSV)".
std::string CsvDescription() {
  std::string d = NetDescription();
  d = d.size() >= 4 ? d.substr(0, d.size() - 4) : std::string();
  return d + "CSV" + ")";
}
}  // namespace

// The file is chosen before CleanNet runs, so cancelling the dialog leaves the current network
// untouched.
void frmMain::mnuFileOpenNet_Click() {
  std::string path;
  Skip([&] {
    path = ShowOpenFileDialog(Window(), "", NetCsvDescription(), "*.net;*.csv", Translate("Open netwerken"), "net");
  });
  if (path.empty()) return;
  if (CleanNet()) return;
  Skip([&] { ShowMessages(OpenNetwork(path).messages); });
}

void frmMain::mnuFileSaveNet_Click() {
  Skip([&] {
    // The proposal keeps the name as it is spelled; the type is compared in
    // lower case.
    const std::string name = FileNameOf(gNetFile);
    // For "/d/Alps.CSV" the type is "csv" and the proposal "/d/Alps", so the CSV filter comes
    // first with default extension csv. A name without a dot proposes the full path with NET
    // first.
    std::string type = "net", proposed = gNetFile;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos) {
      type = cp::Lower(name.substr(dot + 1));
      proposed = gNetFile.substr(0, gNetFile.size() - (name.size() - dot));
    }
    const std::string net = NetDescription(), csv = CsvDescription();
    std::string path;
    if (type == "csv")
      path = ShowSaveFileDialog(Window(), proposed, csv, std::string("*.csv") + '\0' + net + '\0' + "*.net",
                                Translate("Bewaar netwerken"), "csv");
    else
      path = ShowSaveFileDialog(Window(), proposed, net, std::string("*.net") + '\0' + csv + '\0' + "*.csv",
                                Translate("Bewaar netwerken"), "net");
    if (!path.empty()) ShowMessages(SaveNetwork(path).messages);
  });
}

void frmMain::mnuFileOpenMap_Click() {
  Skip([&] {
    // A remembered map name not ending in "map" (any case) is forgotten; shorter names are
    // forgotten too.
    if (gMapFile.size() < 3 || cp::Lower(gMapFile.substr(gMapFile.size() - 3)) != "map") gMapFile.clear();
  });
  std::string path;
  Skip([&] {
    path = ShowOpenFileDialog(Window(), "", Translate("Kaartbestand (MAP)"), "*.map", Translate("Kaart openen"), "map");
  });
  if (path.empty()) return;
  Skip([&] {
    const MapFileResult loaded = LoadMapFile(path);
    if (!loaded.error.empty()) MsgBoxU(loaded.error, vbCritical);
    if (loaded) {
      // Width and height are each reported as the grid's upper bound plus one.
      std::string text = path + "\r\n" + Translate("Breedte=") + vb::StrDouble(gElevGrid.UBound1() + 1) + "\r\n" +
                         Translate("Hoogte=") + vb::StrDouble(gElevGrid.UBound2() + 1) + "\r\n" +
                         Translate("Hoogtegegevens succesvol geladen");
      // The map is there; its land cover may not be.
      if (!loaded.landCoverError.empty()) text += "\r\n" + loaded.landCoverError;
      MsgBoxU(text, loaded.landCoverError.empty() ? vbInformation : vbExclamation);
    } else {
      MsgBoxU(Translate("Fout bij het laden ") + "\r\n" + path, vbExclamation);
    }
  });
}

void frmMain::mnuFileSaveMap_Click() {
  Skip([&] {
    // With no map held there is nothing to save: said before a name is asked.
    if (const std::string none = NoMapToSaveText(); !none.empty()) {
      MsgBoxU(none, vbExclamation);
      return;
    }
    const std::string path = ShowSaveFileDialog(Window(), gMapFile, Translate("Kaartbestand (MAP)"), "*.map",
                                                Translate("Kaart opslaan"), "map");
    if (path.empty()) return;
    const MapFileResult saved = SaveMapFile(path);
    if (!saved.error.empty()) MsgBoxU(saved.error, vbCritical);
  });
}

// The history moves only while the menu item is enabled; 1 steps back, 2 steps forward.
void frmMain::mnuFileMapPrev_Click() {
  if (mnuFileMapPrev.Enabled()) Skip([] { UpdateMapHistory(1); });
}

void frmMain::mnuFileMapNext_Click() {
  if (mnuFileMapNext.Enabled()) Skip([] { UpdateMapHistory(2); });
}

// The check mark toggles, and then the cursor read-out hook runs if one is installed.
void frmMain::mnuViewGrid_Click() {
  mnuViewGrid.SetChecked(!mnuViewGrid.Checked());
  Skip([&] {
    if (const auto& show = CurrentMainWindowSeams().showCursorInfo) show();
  });
}

void frmMain::mnuViewAutoRedraw_Click() { mnuViewAutoRedraw.SetChecked(!mnuViewAutoRedraw.Checked()); }

void frmMain::mnuViewToolbar_Click() {
  if (mnuViewToolbar.Checked()) {
    Picture1.SetVisible(false);
    mnuViewToolbar.SetChecked(false);
  } else {
    Picture1.SetVisible(true);
    mnuViewToolbar.SetChecked(true);
  }
}

void frmMain::mnuViewStatusBar_Click() {
  if (mnuViewStatusBar.Checked()) {
    Picture2.SetVisible(false);
    mnuViewStatusBar.SetChecked(false);
  } else {
    Picture2.SetVisible(true);
    mnuViewStatusBar.SetChecked(true);
  }
}

void frmMain::mnuMouseCoor_Click() { mnuMouseCoor.SetChecked(!mnuMouseCoor.Checked()); }

void frmMain::mnuTool_Click() {
  // The toolbar is laid out again after the modal dialog returns, so the strip shows whatever the
  // dialog changed.
  Skip([&] { forms::Default<frmMenu>().Show(forms::vbModal, this); });
  MDIForm_Resize();
}

void frmMain::mnuHelpAbout_Click() {
  Skip([&] { forms::Default<frmAbout>().Show(forms::vbModal, this); });
}

void frmMain::mnuMetric_Click() {
  // gUnitSystem is set to -1 before the modeless conversion window opens.
  gUnitSystem = -1;
  Skip([&] { forms::Default<frmConversion>().Show(forms::vbModeless, this); });
}

void frmMain::mnuKSpath_Click() {
  Skip([&] { proc::Start(JoinPath(appdirs::ExeFolder(), "kspathned"), {}); });
}

void frmMain::mnuLanguage_Click(int Index) {
  // Choosing the current language does nothing. The new index is saved only after the close
  // succeeded, so a cancelled close keeps the old language; the program is then started again and
  // this instance exits.
  if (Index == gLanguageIndex) return;
  forms::Menu* item = MenuItem(CommandKey("mnuLanguage", Index));
  const std::string name = item ? item->Caption() : std::string();
  if (MsgBoxU("Switch to " + name + " ?\r\n\r\n** Must close and re-open the program **", vbYesNo | vbQuestion) != vbYes)
    return;
  Unload();
  if (gExitCancelled) return;
  Skip([&] {
    const std::string failure = SaveRegistryValue(kLanguageApp, "LangueIndex", std::to_string(Index));
    if (!failure.empty()) MsgBoxU(failure, vbExclamation);
  });
  Skip([&] { proc::Start(JoinPath(appdirs::ExeFolder(), "ksvned"), {}); });
  QCoreApplication::exit(0);
}

void frmMain::mnuWindowCascade_Click() { Arrange(forms::vbCascade); }
void frmMain::mnuWindowTileHorizontal_Click() { Arrange(forms::vbTileHorizontal); }
void frmMain::mnuWindowTileVertical_Click() { Arrange(forms::vbTileVertical); }
void frmMain::mnuWindowArrangeIcons_Click() { Arrange(forms::vbArrangeIcons); }

// ---------------------------------------------------------------------------
// Toolbar

void frmMain::Image1_MouseMove(int& Index, int Button, int Shift, double X, double Y) {
  // Index goes in as the button under the pointer and comes back as the resolved hot button, or -1
  // when the pointer is outside the button or the test throws.
  int k = Index;
  if (k >= 0) {
    try {
      const forms::Image& img = Image1[k];
      if (!PointerOnButton(static_cast<int>(std::floor(X)), static_cast<int>(std::floor(Y)),
                           static_cast<int>(img.Width()), static_cast<int>(img.Height())))
        k = -1;
    } catch (...) {
      k = -1;
    }
  }
  if (k != -1) {
    Skip([&] {
      forms::Image& img = Image1[k];
      // The frame is redrawn only when the hot button or the mouse state changed and the button is
      // visible, which avoids redrawing on every move. A pressed button (Button not 0) gets the
      // pressed frame offsets.
      if ((k != gHotButton || Button != gHotMouse) && img.Visible()) {
        // The former hot button goes back to its place.
        if (gHotButton >= 0 && gHotButton != k) Image1[gHotButton].Move(gButtonLeft[gHotButton], gButtonTop[gHotButton]);
        const HoverFrame f = ComputeHoverFrame(gButtonLeft[k], gButtonTop[k], static_cast<int>(img.Width()),
                                               static_cast<int>(img.Height()), Button != 0);
        img.Move(f.imageLeft, f.imageTop);
        for (int i = 0; i < 4; ++i) {
          Line2[i].SetEnds(f.lines[i].x1, f.lines[i].y1, f.lines[i].x2, f.lines[i].y2);
          Line2[i].SetBorderColor(i < 2 ? forms::vb3DHighlight : forms::vbButtonShadow);
          Line2[i].SetVisible(true);
        }
      }
    });
  } else if (gHotButton >= 0) {
    Skip([&] {
      Image1[gHotButton].Move(gButtonLeft[gHotButton], gButtonTop[gHotButton]);
      for (int i = 0; i < 4; ++i) Line2[i].SetVisible(false);
    });
  }
  // The globals always take the new state, so the next event compares against this one.
  gHotButton = k;
  gHotMouse = Button;
  Index = k;
}

void frmMain::Image1_MouseDown(int Index, int Button, int Shift, double X, double Y) {
  int k = Index;
  // Passes button 1 at (0, 0) so the button's frame is drawn pressed.
  Image1_MouseMove(k, 1, 0, 0, 0);
}

void frmMain::Image1_MouseUp(int Index, int Button, int Shift, double X, double Y) {
  int k = Index;
  // The hover is updated with the real release point first; releasing outside the button leaves
  // gHotButton at -1 and nothing runs.
  Image1_MouseMove(k, 0, 0, X, Y);
  int hot = -1;
  try {
    hot = gHotButton;
    // While a task runs only the Stop button acts.
    if (hot != kStopButton && gBusy > 0) hot = -1;
  } catch (...) {
    hot = -1;
  }
  if (hot < 0) return;
  int none = -1;
  // Clears the hover and closes the tool windows before the command runs.
  Image1_MouseMove(none, 0, 0, 0, 0);
  menu_Click(0);
  const ButtonDef& b = ToolbarButtons()[hot];
  // Button 33 only turns the grid read-out on and runs the cursor read-out hook; it does not go
  // through RunCommand.
  if (hot == 33) {
    // The elevation grid button switches the read-out on; it never clears it.
    mnuViewGrid.SetChecked(true);
    Skip([&] {
      if (const auto& show = CurrentMainWindowSeams().showCursorInfo) show();
    });
    return;
  }
  const std::string key = CommandKey(b.command, b.commandIndex);
  // The map-history buttons act only while their menu item is enabled.
  if (hot == 9 || hot == 10) {
    forms::Menu* m = MenuItem(key);
    if (m && !m->Enabled()) return;
  }
  RunCommand(key);
}

void frmMain::Picture1_MouseMove(int Button, int Shift, double X, double Y) {
  std::array<bool, kButtonCount> vis{};
  for (int k = 0; k < kButtonCount; ++k) vis[k] = Image1[k].Visible();
  // The hit test covers visible buttons only and returns the index or -1; either value is passed
  // on, and -1 clears the hover.
  int hit = ToolbarHitTest(static_cast<int>(std::floor(X)), static_cast<int>(std::floor(Y)), gButtonLeft,
                           gButtonTop, &vis);
  if (hit >= 0) {
    // The hit is measured on the strip: within the button's zone.
    int k = hit;
    const double bx = X - gButtonLeft[k], by = Y - gButtonTop[k];
    (void)bx;
    (void)by;
    Image1_MouseMove(k, Button, 0, 0, 0);
  } else {
    Image1_MouseMove(hit, Button, 0, 0, 0);
  }
}

void frmMain::Picture1_MouseDown(int Button, int Shift, double X, double Y) {
  // A right press while idle opens the toolbar menu modally and lays out again afterwards; every
  // press is then treated as a pressed move.
  if (Button == forms::vbRightButton && gBusy == 0) {
    Skip([&] { forms::Default<frmMenu>().Show(forms::vbModal, this); });
    MDIForm_Resize();
  }
  Picture1_MouseMove(1, 0, X, Y);
}

void frmMain::Picture1_MouseUp(int Button, int Shift, double X, double Y) {
  Picture1_MouseMove(0, 0, X, Y);
  // Releasing over the strip fires the hot button, if any, as a button release would.
  if (gHotButton >= 0) Image1_MouseUp(gHotButton, 1, 0, 0, 0);
}

void frmMain::Label4_Click() {
  menu_Click(0);
  // Toggling land cover and laying out again updates the label's colour, then the land cover is
  // refreshed.
  gUseLandCover = !gUseLandCover;
  MDIForm_Resize();
  Skip([&] { RefreshLandCover(0); });
}

// ---------------------------------------------------------------------------
// Status bar

void frmMain::Label3_DblClick(int Index) {
  // Lamp 0 opens the GPS command and the others the monitor command; both go through RunCommand,
  // so an unregistered key does nothing.
  if (Index == 0)
    RunCommand("mnuGPS");
  else
    RunCommand("mnuMonitor");
}

void frmMain::Picture3_MouseDown(int Index, int Button, int Shift, double X, double Y) {
  // Only the grip box (panel 3) resizes. The press point is kept for the release, where GripResize
  // computes the new size and only changed dimensions are applied.
  if (Index != 3) return;
  gGripX = X;
  gGripY = Y;
}

void frmMain::Picture3_MouseUp(int Index, int Button, int Shift, double X, double Y) {
  if (Index != 3) return;
  Skip([&] {
    int w = static_cast<int>(Width()), h = static_cast<int>(Height());
    const int w0 = w, h0 = h;
    GripResize(WindowState() == forms::vbNormal, gGripX, gGripY, X, Y, w, h);
    if (w != w0) SetWidth(w);
    if (h != h0) SetHeight(h);
  });
}

void frmMain::SetLamp(int i, uint32_t rgb) {
  Skip([&] { Shape2[i].SetFillColor(static_cast<int32_t>(rgb)); });
}

// ---------------------------------------------------------------------------
// The polling timer

void frmMain::SplashAnimate() {
  // Each tick adds a dot to the splash label and mirrors the current status text when it differs.
  Skip([&] {
    auto* s = dynamic_cast<frmSplash*>(forms::FindForm("frmSplash"));
    if (!s) return;
    s->Label2.SetCaption(s->Label2.Caption() + ".");
    if (!gStatusText.empty() && gStatusText != s->Label1.Caption()) s->Label1.SetCaption(gStatusText);
  });
}

void frmMain::Timer1_Timer() {
  // The poll hooks are fetched fresh each tick and the window-specific ones filled in. doEvents
  // defaults to the form library's when the installed set has none. gpsTimes and linkRefresh are
  // copied into poll_ before PollTick runs.
  PollSeams h = CurrentPollSeams();
  h.splashShown = [] { return gSplashShown; };
  h.splashAnimate = [this] { SplashAnimate(); };
  h.setLampColor = [this](int i, uint32_t c) { SetLamp(i, c); };
  h.hidePicLabels = [this] {
    for (forms::Form* f : forms::Forms()) {
      if (!f || f == this || f->Name() != "frmPic") continue;
      for (forms::Control* c : f->Controls())
        if (c->Name() == "Label1") c->SetVisible(false);
    }
  };
  if (!h.doEvents) h.doEvents = [] { forms::DoEvents(); };
  poll_.gpsTimes = h.gpsTimes;
  poll_.linkRefresh = h.linkRefresh;
  PollTick(poll_, h, Timer());
}
