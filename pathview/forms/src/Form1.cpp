/*
 * Builds the path viewer's window and routes its events into the pathview library: menu clicks
 * change check marks or colours and redraw, while a picture click or an arrow key moves the
 * cursor. Every redraw goes through DrawPathProfile. It reads the options back from the menus via
 * Options(), draws into the off-screen canvas_, pastes that onto Picture1, and then places the
 * labels and the cursor. The layout a drawing returns is kept in layout_, and the cursor search
 * and read-out use it afterwards, so they are only meaningful after a drawing. Resizing gives
 * Picture1 at least the minimum picture size, redraws, and then sets up the scroll bars that slide
 * Picture1 inside the window.
 */
#include "pathviewforms/Form1.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>

#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/clipboard.h"
#include "forms/constants.h"
#include "forms/windowgone.h"
#include "pathview/layout.h"

namespace {

// The mouse pointer shown while reading and drawing; SetMousePointer(0) restores the normal one.
constexpr int kHourglass = 11;
constexpr int kWindowWidth = 600, kWindowHeight = 400;  // outer size at start, pixels
// Move takes twips, so the window's pixel size and centring are multiplied by this factor.
constexpr double kTwipsPerPixel = 15;

// The labels show the line break as a plain new line.
std::string Shown(std::string text) {
  size_t at;
  while ((at = text.find("\n\r")) != std::string::npos) text.replace(at, 2, "\n");
  return text;
}

// The major and minor numbers of the program's version.
std::string MajorMinor() {
  const std::string v = kProgramVersion;
  // Cuts before the second dot, so "3.2.1" gives "3.2". With fewer than two dots, find returns
  // npos and substr keeps the whole text.
  const size_t second = v.find('.', v.find('.') + 1);
  return v.substr(0, second);
}

}  // namespace

Form1::Form1() : Form("Form1") {
  SetCaption("KSpath");
  SetKeyPreview(true);
  // The captions are written in Dutch here; Form_Load later passes them through TranslateForm.
  const std::pair<forms::ControlArray<forms::Menu>*, std::vector<std::pair<int, const char*>>> captions[] = {
      {&menu, {{1, "&Bestand"}, {2, "&Editeren"}, {3, "&Opties"}, {4, "&Help"}}},
      {&menu1, {{1, "&Openen"}, {3, "-"}, {4, "&Sluiten"}}},
      {&menu2, {{1, "&Kopiëren"}, {2, "-"}, {3, "&Verwisselen"}}},
      {&menu3,
       {{1, "&Fresnel zones"}, {2, "&Aardkromming"}, {3, "&Vertikale schaal"}, {4, "&Horizontale schaal"},
        {5, "&Kleuren"}, {6, "&Etiketten"}, {7, "-"}, {8, "Clutter"}}},
      {&menu31, {{1, "&0.6F1"}, {2, "&1F1"}, {3, "&1.41F1"}, {4, "&Vrije ruimte"}}},
      {&menu32, {{1, "&Grond"}, {2, "&Straalrichting"}}},
      {&menu33,
       {{1, "&Automatisch"}, {2, "&1     1:1"}, {3, "&2   10:1"}, {4, "&3   20:1"}, {5, "&4   50:1"}, {6, "&5 100:1"}}},
      {&mnuhorz, {{1, "&Automatisch"}, {2, "&1 Km"}, {3, "&5 Km"}, {4, "&10 Km"}}},
      {&menu34, {{1, "&Aarde"}, {2, "&Grond"}, {3, "&Lucht"}}},
      {&menu35, {{1, "&Systeem"}, {2, "&Propagatie"}}},
      {&menu4, {{1, "&Over"}}},
  };
  for (const auto& [array, items] : captions)
    for (const auto& [index, text] : items) (*array)[index].SetCaption(text);

  // Each item's Click carries its own index, so one handler serves a whole menu array.
  menu1.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu1_Click(i); }; });
  menu2.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu2_Click(i); }; });
  menu3.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu3_Click(i); }; });
  menu31.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu31_Click(i); }; });
  menu32.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu32_Click(i); }; });
  menu33.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu33_Click(i); }; });
  mnuhorz.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { mnuhorz_Click(i); }; });
  menu34.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu34_Click(i); }; });
  menu35.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu35_Click(i); }; });
  menu4.OnEach([this](forms::Menu& m, int i) { m.Click = [this, i] { menu4_Click(i); }; });

  // A click uses only its pixel column (mode 1) to choose the cursor point.
  Picture1.MouseDown = [this](int, int, double x, double) { ShowProfileCursor(x, 1); };
  // Scroll values become negative offsets, sliding the larger picture under the window.
  HScroll1.Change = [this] { Picture1.SetLeft(-HScroll1.Value()); };
  VScroll1.Change = [this] { Picture1.SetTop(-VScroll1.Value()); };

  Picture1.SetBorderStyle(0);
  Picture1.SetBackColor(pathview::kPictureBackColour);
  Picture1.SetAutoRedraw(true);
  forms::Font numbers;
  numbers.Name = "Small Fonts";
  numbers.Size = 6.75;
  Picture1.SetFont(numbers);
  forms::Font labels;
  labels.Name = "Fixedsys";
  labels.Size = 9;
  // The labels stay hidden until a successful drawing places them.
  for (int i : {1, 2}) {
    Label1[i].SetFont(labels);
    Label1[i].SetAutoSize(true);
    Label1[i].SetVisible(false);
  }
  // The right end's label is right-aligned (1), and the propagation label below is centred (2).
  Label1[2].SetAlignment(1);
  Label2.SetFont(labels);
  Label2.SetAutoSize(true);
  Label2.SetAlignment(2);
  Label2.SetVisible(false);
  Label3.SetAutoSize(true);
  Label3.SetVisible(false);
  Line1.SetVisible(false);
  HScroll1.SetVisible(false);
  VScroll1.SetVisible(false);
  Picture2.SetBorderStyle(0);
  Picture2.SetVisible(false);
}

void Form1::Form_Load() {
  ReadLanguageIndexSetting();
  // These two items take menu3[3]'s caption before TranslateForm runs, so they are translated with
  // the rest.
  menu34[4].SetCaption(menu3[3].Caption());
  menu35[3].SetCaption(menu3[3].Caption());
  TranslateForm(*this);
  // These check marks match ViewOptions' start values: 0.6F1 and free zone, curvature on the
  // ground, automatic scales, and both labels plus the height grid.
  for (auto* m : {&menu31[1], &menu31[4], &menu32[1], &menu33[1], &menu35[1], &menu35[2], &menu35[3], &mnuhorz[1]})
    m->SetChecked(true);
  // Clutter stays disabled until LoadPathFile finds clutter heights in a file.
  menu3[8].SetEnabled(false);
  SetScaleMode(forms::vbPixels);
  Picture1.SetScaleMode(forms::vbPixels);
  // Without a primary screen, the window is centred on a 1024 x 768 area. Example: on a
  // 1920-pixel-wide screen, the left edge is (1920 - 600) / 2 * 15 = 9900 twips.
  QRect screen(0, 0, 1024, 768);
  if (QScreen* s = QGuiApplication::primaryScreen()) screen = s->geometry();
  Move((screen.width() - kWindowWidth) / 2 * kTwipsPerPixel, (screen.height() - kWindowHeight) / 2 * kTwipsPerPixel,
       kWindowWidth * kTwipsPerPixel, kWindowHeight * kTwipsPerPixel);
}

void Form1::Form_Resize() {
  // Nothing is sized while the window is minimized.
  if (WindowState() == forms::vbMinimized) return;
  Picture1.SetLeft(0);
  // The picture is never smaller than the minimum, so a small window scrolls it instead. Example:
  // a 350 x 500 client area gives a 400 x 500 picture.
  Picture1.Move(0, Picture1.Top(), std::max<double>(pathview::kMinPictureWidth, std::floor(ScaleWidth())),
                std::max<double>(pathview::kMinPictureHeight, std::floor(ScaleHeight())));
  DrawPathProfile();
  ArrangeViewer();
}

void Form1::ArrangeViewer() {
  if (WindowState() == forms::vbMinimized) return;
  // Offsets above 0 are reset, so the picture never starts inside the window.
  if (Picture1.Left() > 0) Picture1.SetLeft(0);
  if (Picture1.Top() > 0) Picture1.SetTop(0);
  const pathview::ScrollLayout s = pathview::ArrangeScrollBars(
      static_cast<int>(ScaleWidth()), static_cast<int>(ScaleHeight()), static_cast<int>(Picture1.Width()),
      static_cast<int>(Picture1.Height()), static_cast<int>(HScroll1.Height()), static_cast<int>(VScroll1.Width()));
  HScroll1.Move(0, s.visibleHeight, s.visibleWidth, HScroll1.Height());
  VScroll1.Move(s.visibleWidth, 0, VScroll1.Width(), s.visibleHeight);
  for (forms::ScrollBar* bar : {static_cast<forms::ScrollBar*>(&HScroll1), static_cast<forms::ScrollBar*>(&VScroll1)}) {
    bar->SetLargeChange(10);
    bar->SetMin(0);
  }
  VScroll1.SetMax(s.vMax);
  HScroll1.SetMax(s.hMax);
  HScroll1.SetVisible(s.horizontal);
  VScroll1.SetVisible(s.vertical);
  // Brought to the front so the bars lie over Picture1.
  if (s.horizontal) HScroll1.ZOrder(0);
  if (s.vertical) VScroll1.ZOrder(0);
  // With both bars shown, Picture2 covers the corner square where they meet.
  if (s.Corner()) {
    Picture2.Move(s.visibleWidth, s.visibleHeight, VScroll1.Width(), HScroll1.Height());
    Picture2.SetVisible(true);
    Picture2.ZOrder(0);
  } else {
    Picture2.SetVisible(false);
  }
}

void Form1::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // A window the window system destroyed is gone already: nothing to ask.
  if (UnloadMode == forms::vbAppWindows) return;
  const std::string text = Translate("Programma afsluiten...") + "\r" + Translate("Ben je zeker?");
  // Any answer other than Yes sets Cancel and keeps the window open.
  if (MsgBoxU(text, vbYesNo + vbQuestion, gTitle) != vbYes) Cancel = 1;
}

void Form1::Form_Unload(int&) {
  // Queued, so that the unloading finishes first; without a running event
  // loop (tests) nothing ends.
  if (QCoreApplication* app = QCoreApplication::instance()) QMetaObject::invokeMethod(app, "quit", Qt::QueuedConnection);
}

void Form1::Form_KeyDown(int& KeyCode, int) {
  // vbKeyLeft + 2 is the right-arrow code; each arrow moves the cursor one point (mode 0).
  if (KeyCode == forms::vbKeyLeft) ShowProfileCursor(-1, 0);
  else if (KeyCode == forms::vbKeyLeft + 2) ShowProfileCursor(1, 0);
}

void Form1::menu1_Click(int Index) {
  if (Index == 1) {
    // The dialog starts from lastPath_. A cancelled dialog gives an empty path, and nothing is
    // loaded.
    const std::string path = ShowOpenFileDialog(Window(), lastPath_, Translate("Geformatteerd tekstbestand (TXT)"),
                                                "*.txt", Translate("Open een radiopad"), "");
    if (!path.empty()) LoadPathFile(path);
  } else if (Index == 4) {
    Unload();
  }
}

void Form1::menu2_Click(int Index) {
  if (Index == 1) {
    forms::Clipboard::Clear();
    // The copy is the canvas image only; the labels and cursor line are separate controls and are
    // not in it.
    forms::Clipboard::SetData(canvas_.Image());
  } else if (Index == 3) {
    pathview::SwapPathEnds(profile_);
    DrawPathProfile();
  }
}

void Form1::menu3_Click(int Index) {
  // Only Clutter (item 8) is a toggle here.
  if (Index != 8) return;
  menu3[8].SetChecked(!menu3[8].Checked());
  DrawPathProfile();
}

void Form1::menu31_Click(int Index) {
  menu31[Index].SetChecked(!menu31[Index].Checked());
  DrawPathProfile();
}

void Form1::menu35_Click(int Index) {
  menu35[Index].SetChecked(!menu35[Index].Checked());
  DrawPathProfile();
}

void Form1::menu32_Click(int Index) {
  menu32[Index].SetChecked(true);
  // The two items exclude each other: 3 - Index is the other one (1 gives 2, 2 gives 1).
  menu32[3 - Index].SetChecked(false);
  DrawPathProfile();
}

void Form1::menu33_Click(int Index) {
  for (auto& [i, m] : menu33) m->SetChecked(i == Index);
  DrawPathProfile();
}

void Form1::mnuhorz_Click(int Index) {
  for (auto& [i, m] : mnuhorz) m->SetChecked(i == Index);
  // Item 1 (automatic) gives 0 and item 4 (10 km) gives 3, the numbering of
  // ViewOptions.tickChoice.
  tickChoice_ = Index - 1;
  DrawPathProfile();
}

void Form1::menu34_Click(int Index) {
  // The dialog offers a grey ramp from 15 to 255 as its custom colours.
  for (int k = 1; k <= 16; ++k) gCustomColors[k] = forms::RGB(16 * k - 1, 16 * k - 1, 16 * k - 1);
  // Item k edits colour slot k - 1 (kEarth, kGround, kSky, kGrid).
  colours_[Index - 1] = ShowColorDialog(Window(), colours_[Index - 1]);
  DrawPathProfile();
}

void Form1::menu4_Click(int) {
  MsgBoxU(gProductLine + "\r" + Translate("versie ") + MajorMinor() + "\r" + "Kestavo", vbOKOnly, gTitle);
}

// Rebuilt from the menus on every call, so a drawing or cursor read-out always follows the current
// check marks.
pathview::ViewOptions Form1::Options() const {
  pathview::ViewOptions o;
  for (int i = 0; i < 4; ++i) o.fresnel[i] = menu31[i + 1].Checked();
  o.curvatureOnGround = menu32[1].Checked();
  // Stays 7 when no vertical-scale item is ticked.
  o.verticalScale = 7;
  for (int i = 1; i <= 6; ++i)
    if (menu33[i].Checked()) {
      o.verticalScale = i;
      break;
    }
  o.tickChoice = tickChoice_;
  o.systemLabels = menu35[1].Checked();
  o.propagationLabel = menu35[2].Checked();
  o.heightGrid = menu35[3].Checked();
  o.clutter = menu3[8].Checked();
  o.colours = colours_;
  return o;
}

void Form1::LoadPathFile(const std::string& path) {
  SetMousePointer(kHourglass);
  const pathview::LoadResult r = pathview::ReadPathFile(path, profile_);
  // The old layout is dropped at once, so the cursor never pairs new points with the previous
  // drawing's layout.
  layout_ = pathview::ProfileLayout{};
  // lastPath_ follows any file that could be opened, even a damaged one.
  if (r.opened) lastPath_ = path;
  if (r.ShowsMessage()) {
    std::string text = Translate("Fout in bestand!") + "\r" + path + "\r";
    if (r.line > 0) text += Translate("regel ") + std::to_string(r.line) + ": ";
    text += r.problem;
    // The hourglass is dropped before the message box is shown.
    SetMousePointer(0);
    MsgBoxU(text, vbExclamation, gTitle);
  }
  SetMousePointer(0);
  menu3[8].SetEnabled(r.hasClutter);
  // Drawn only once both ends were read (stage above 2).
  if (r.Draws()) DrawPathProfile();
}

void Form1::PlaceLabel(forms::Label& label, const std::string& text, double left, double top) {
  label.SetCaption(Shown(text));
  label.Move(left, top);
}

void Form1::DrawPathProfile() {
  SetMousePointer(kHourglass);
  const int W = static_cast<int>(Picture1.ScaleWidth()), H = static_cast<int>(Picture1.ScaleHeight());
  // The canvas follows Picture1's inner size, at least 1 x 1, and is resized only when that size
  // changed.
  if (canvas_.PixelWidth() != W || canvas_.PixelHeight() != H) canvas_.SetPixelSize(std::max(1, W), std::max(1, H));
  // Labels and the cursor line are hidden first and shown again only when a profile of 3 or more
  // points is drawn.
  for (int i : {1, 2}) Label1[i].SetVisible(false);
  Label2.SetVisible(false);
  Label3.SetVisible(false);
  Line1.SetVisible(false);
  const pathview::ViewOptions o = Options();
  layout_ = pathview::DrawPathProfile(canvas_, profile_, o);
  Picture1.Cls();
  Picture1.PaintPicture(canvas_.Image(), 0, 0);
  if (layout_.Drawn()) {
    if (o.systemLabels) {
      for (int i : {1, 2}) {
        Label1[i].SetBackColor(o.colours[pathview::kSky]);
        Label1[i].SetCaption(Shown(pathview::EndLabelText(profile_, layout_, i - 1)));
        // Example: with W = 600 and a 100-pixel label, the right end's label starts at 600 - 100 -
        // 4 = 496.
        Label1[i].Move(i == 1 ? 3 : W - Label1[i].Width() - 4, 3);
        Label1[i].SetVisible(true);
      }
    }
    if (o.propagationLabel) {
      Label2.SetBackColor(o.colours[pathview::kSky]);
      Label2.SetCaption(Shown(pathview::PropagationLabelText(profile_, layout_)));
      Label2.Move((W - Label2.Width()) / 2, 3);
      Label2.SetVisible(true);
    }
    // After each drawing, the cursor starts at the point of least clearance.
    ShowProfileCursor(layout_.minClearanceDist, 2);
  }
  SetMousePointer(0);
}

void Form1::ShowProfileCursor(double value, int mode) {
  // Any other mode keeps cursorIndex_ and only refreshes the read-out.
  if (mode == 0) cursorIndex_ = pathview::CursorStep(profile_, cursorIndex_, value);
  else if (mode == 1) cursorIndex_ = pathview::CursorPointAtColumn(profile_, layout_, value);
  else if (mode == 2) cursorIndex_ = pathview::CursorPointAt(profile_, value);
  const pathview::CursorView v = pathview::CursorAt(profile_, layout_, Options(), cursorIndex_);
  // When nothing is to be shown, the label and line keep their current visibility.
  if (!v.shown) return;
  Label3.SetCaption(Shown(v.text));
  Label3.SetAlignment(v.rightOfLine ? 0 : 1);
  double top = v.labelTop;
  // A label that would run past the picture's bottom moves up by its own height. Example: top 190,
  // height 20, picture 200 gives 170.
  if (top + Label3.Height() > Picture1.ScaleHeight()) top -= Label3.Height();
  Label3.Move(v.rightOfLine ? v.x : v.x - Label3.Width(), top);
  Label3.SetVisible(true);
  Line1.SetEnds(v.x, 0, v.x, Picture1.ScaleHeight());
  Line1.SetVisible(true);
}

Form1& StartPathViewer(const std::string& commandLine) {
  Form1& f = forms::Default<Form1>();
  f.Show();
  // The whole line is taken as one path, so a path with blanks in it opens.
  if (!commandLine.empty()) f.LoadPathFile(commandLine);
  return f;
}

Form1& StartPathViewerProgram(const std::string& commandLine) {
  LoadLanguage();
  InstallMessageBoxPresenter();
  // A registry too large to read leaves the viewer on its default language
  // and is never rewritten: said at start, as the main program says it.
  if (const std::string why = SettingsStoreRefusal(); !why.empty()) MsgBoxU(why, vbExclamation);
  Form1& f = StartPathViewer(commandLine);
  // The program ends with its window, also when the window system destroys it.
  forms::WhenWindowDestroyed(f, [form = forms::FormRef<Form1>(&f)] {
    // vbAppWindows makes Form_QueryUnload skip the exit question; Loaded() skips a window that is
    // already unloaded.
    if (form.Loaded()) form->Unload(forms::vbAppWindows);
    QCoreApplication::quit();
  });
  return f;
}
