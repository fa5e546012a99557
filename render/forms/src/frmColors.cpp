// The colour editor "Regenboogkleuren".
#include "render/forms/frmColors.h"

#include <string>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "platform/passover.h"
#include "render/colorfile.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace {

// Runs f through ksv::PassOver under the name "colour editor".
template <class F>
void Skip(F&& f) {
  ksv::PassOver("colour editor", f);
}

// Rows of the colour column, in twips.
constexpr double kRowTop = 420;
// Row i lies at 420 + 330·i, so the twelfth row (i = 11) sits at 4050.
constexpr double kRowStep = 330;
constexpr double kRowHeight = 285;
constexpr double kRight = 2880;  // left edge of the right-hand column

// Translated before being passed to the load and save file dialogs.
constexpr const char* kFilter = "Kleurbestand (DAT)";

}  // namespace

// Builds twelve colour rows, each with a sample Shape1[i] and a button Command1[i] numbered i + 1.
// Text box Text1[i − 1] sits on row i, so the eleven texts 0..10 lie on rows 1..11. Row 0 carries
// Label8 instead.
frmColors::frmColors() : Form("frmColors") {
  SetCaption("Regenboogkleuren");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  Move(0, 0, 5460 + 120, 4560 + 420);

  Label7.SetCaption("Kleur");
  Label7.Move(120, 120, 1335, 255);
  Label1.SetCaption("Hoogte (m)");
  Label1.Move(1560, 120, 1200, 255);
  for (int i = 0; i < 12; ++i) {
    const double y = kRowTop + i * kRowStep;
    Shape1[i].SetFillStyle(0);
    Shape1[i].Move(120, y, 900, kRowHeight);
    Command1[i].SetCaption(std::to_string(i + 1));
    Command1[i].Move(1080, y, 375, kRowHeight);
    Command1[i].Click = [this, i] { Command1_Click(i); };
    if (i >= 1) Text1[i - 1].Move(1560, y, 1200, kRowHeight);
  }
  Label8.SetCaption("<");
  // Label8 stands on row 0, which has no text box, and Text1_Change keeps it as "< " plus the
  // first value.
  Label8.Move(1620, kRowTop + 30, 1140, 255);
  Text1.OnEach([this](forms::TextBox& c, int i) {
    c.Change = [this, i] { Text1_Change(i); };
    c.MouseUp = [this, i](int b, int s, double x, double y) { Text1_MouseUp(i, b, s, x, y); };
  });

  Frame2.SetCaption("Schaal");
  Frame2.Move(kRight, 60, 2460, 900);
  Option2[0].SetCaption("Relatieve");
  Option2[0].Move(120, 270, 2220, 255);
  Option2[1].SetCaption("Absolute");
  Option2[1].Move(120, 555, 2220, 255);
  for (int i = 0; i < 2; ++i) Option2[i].Click = [this, i] { Option2_Click(i); };
  Check4.SetCaption("Gelaagde kleuren");
  Check4.Move(kRight, 1050, 2460, 255);
  Combo1.SetStyle(2);
  Combo1.Move(kRight, 120, 1200, 315);  // in the place of the scale, never shown with it
  Combo1.SetVisible(false);
  Combo1.Click = [this] { Combo1_Click(); };

  Check1.SetCaption("Toon legenda");
  Check1.Move(kRight, 1800, 2460, 255);
  Check1.Click = [this] { Check1_Click(); };
  Frame1.SetCaption("Locatie");
  Frame1.Move(kRight, 2100, 2460, 1050);
  // Corners of Frame1 for Option1[1..4], in order: top-left, top-right, bottom-left and
  // bottom-right. Each is a 255-twip square inset from the frame's edges.
  const double corners[4][2] = {{120, 270}, {2460 - 375, 270}, {120, 1050 - 330}, {2460 - 375, 1050 - 330}};
  for (int i = 1; i <= 4; ++i) {
    Option1[i].Move(corners[i - 1][0], corners[i - 1][1], 255, 255);
  }
  Label2.Move(kRight, 3240, 2460, 255);

  Command4.SetCaption("Laden");
  Command4.Move(kRight, 3600, 1170, 375);
  Command7.SetCaption("Bewaar");
  Command7.Move(kRight + 1290, 3600, 1170, 375);
  Command2.SetCaption("OK");
  Command2.Move(kRight, 4080, 1170, 375);
  Command2.SetDefault(true);
  Command3.SetCaption("Annuleren");
  Command3.Move(kRight + 1290, 4080, 1170, 375);
  Command3.SetCancel(true);

  Command4.Click = [this] { Command4_Click(); };
  Command7.Click = [this] { Command7_Click(); };
  Command2.Click = [this] { Command2_Click(); };
  Command3.Click = [this] { Command3_Click(); };
}

// Mode 3 hides every control except OK, Cancel, the legend check and the corner options. Frame1 is
// hidden as well, but Check1_Click in ShowValues shows it again when the legend is ticked.
void frmColors::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  mode_ = gColorMode;
  if (mode_ == 3) {
    for (forms::Control* c : Controls()) {
      const std::string& name = c->Name();
      if (name != "Command2" && name != "Command3" && name != "Check1" && name != "Option1") c->SetVisible(false);
    }
    // What is left moves to the left, in a window of its size.
    Check1.Move(120, 120);
    Frame1.Move(120, 420);
    Command2.Move(120, 1590);
    Command3.Move(1410, 1590);
    Move(0, 0, 2700 + 120, 2070 + 420);
  }
  ShowValues();
}

// Fills the dialog from ColorEditorOpening for mode_. The values are editable only in mode 0; mode
// 1 adds the count list 3..12; any mode other than 0 hides the scale frame and the layered check.
void frmColors::ShowValues() {
  const render::ColorEditorValues v = render::ColorEditorOpening(mode_);
  if (mode_ != 3) {
    // Selecting the scale fills its thresholds; the palette's own follow.
    if (v.scale >= 0) {
      // When the scale option is already chosen, its click is run directly; otherwise it is
      // selected. Either way the thresholds are refilled before the opening's own steps overwrite
      // them.
      if (Option2[v.scale].Value()) Option2_Click(v.scale);
      else Option2[v.scale].SetValue(true);
    }
    for (int i = 0; i < 12; ++i) Shape1[i].SetFillColor(v.colors[i]);
    Label1.SetCaption(Translate(v.columnTitle));
    for (int i = 0; i <= 10; ++i) {
      Text1[i].SetText(v.steps[i]);
      Text1[i].SetEnabled(mode_ == 0);
    }
    if (mode_ == 1) {
      Combo1.SetVisible(true);
      Combo1.Clear();
      for (int n = 3; n <= 12; ++n) Combo1.AddItem(std::to_string(n));
      Combo1.SetListIndex(v.count - 3);  // runs the count change
    }
    if (mode_ != 0) {
      Check4.SetVisible(false);
      Frame2.SetVisible(false);
    }
  }
  Check4.SetValue(v.layered ? forms::vbChecked : forms::vbUnchecked);
  Check1.SetValue(v.legendShown ? forms::vbChecked : forms::vbUnchecked);
  // legendCorner must be 1..4, the indices of Option1.
  Option1[v.legendCorner].SetValue(true);
  Check1_Click();
  // Only the file name part of the colour file is shown.
  Label2.SetCaption(FileNameOf(v.file));
}

// Computes the threshold texts for the scale from gMapEdit's minx and maxx. scale_ is recorded
// even when the text fill is passed over.
void frmColors::Option2_Click(int Index) {
  Skip([&] {
    const render::StepTexts t = render::ScaleStepTexts(static_cast<int16_t>(Index), gMapEdit.minx, gMapEdit.maxx);
    for (int i = 0; i <= 10; ++i) Text1[i].SetText(t[i]);
  });
  scale_ = static_cast<int16_t>(Index);
}

void frmColors::Combo1_Click() {
  const int n = Combo1.ListIndex() + 3;
  if (n < 3) return;
  const render::StepTexts t = render::SignalStepTexts(n);
  for (int i = 0; i <= 10; ++i) {
    Text1[i].SetText(t[i]);
    Text1[i].SetVisible(i < n - 1);
  }
  for (int i = 0; i < 12; ++i) {
    Shape1[i].SetVisible(i < n);
    Command1[i].SetVisible(i < n);
  }
}

void frmColors::Text1_Change(int Index) {
  if (Index == 0) Label8.SetCaption("< " + Text1[0].Text());
}

// Only Shift alone opens the conversion dialog for that box, after gUnitSystem is set to 1.
void frmColors::Text1_MouseUp(int Index, int, int Shift, double, double) {
  if (Shift != forms::vbShiftMask) return;
  gUnitSystem = 1;
  ShowConversionFor(Text1[Index]);
}

void frmColors::Command1_Click(int Index) {
  Shape1[Index].SetFillColor(ShowColorDialog(Window(), Shape1[Index].FillColor()));
}

void frmColors::Check1_Click() { Frame1.SetVisible(Check1.Value() == forms::vbChecked); }

// A file that fails to load is reported and the dialog keeps its values. After a successful load
// ShowValues reads everything afresh through ColorEditorOpening.
void frmColors::Command4_Click() {
  const std::string path = ShowOpenFileDialog(Window(), render::ColorEditorOpenStart(mode_), Translate(kFilter),
                                              "*.dat", gTitle, "dat");
  if (path.empty()) return;
  const render::ColorFileLoaded r = render::LoadWholeColorFile(path, mode_);
  if (!r.loaded) {
    MsgBoxU(r.error, vbOKOnly | vbExclamation);
    return;
  }
  ShowValues();
}

// An error in building the content is reported before any save is tried. Label2 shows the chosen
// name even when saving fails.
void frmColors::Command7_Click() {
  const std::string path = ShowSaveFileDialog(Window(), render::ColorEditorSaveStart(mode_), Translate(kFilter),
                                              "*.dat", gTitle, "dat");
  if (path.empty()) return;
  const render::ColorEditorFile file = render::ColorEditorFileContent(Choice());
  std::string error = file.error;
  if (error.empty()) error = render::SaveColorFile(path, file.content, mode_).error;
  Label2.SetCaption(FileNameOf(path));
  if (!error.empty()) MsgBoxU(error, vbOKOnly | vbExclamation);
}

// Gathers what the dialog shows. When no corner is chosen, legendCorner keeps its default. count
// comes from the list index plus 3 even when the list is hidden, which gives 2 with no row chosen.
render::ColorEditorChoice frmColors::Choice() const {
  render::ColorEditorChoice c;
  c.scale = scale_;
  c.layered = Check4.Value() == forms::vbChecked;
  c.legendShown = Check1.Value() == forms::vbChecked;
  for (int i = 1; i <= 4; ++i)
    if (Option1[i].Value()) c.legendCorner = static_cast<int16_t>(i);
  for (int i = 0; i < 12; ++i) c.colors[i] = Shape1[i].FillColor();
  for (int i = 0; i <= 10; ++i) c.steps[i] = Text1[i].Text();
  c.count = static_cast<int16_t>(Combo1.ListIndex() + 3);
  return c;
}

// OK applies the choice for mode_. Cancel only unloads, so edited colours and values are dropped.
void frmColors::Command2_Click() {
  render::ApplyColorEditor(mode_, Choice());
  Unload();
}

void frmColors::Command3_Click() { Unload(); }

// An empty caption leaves the form's caption as it is.
void ShowColourEditor(forms::Form* owner, const std::string& caption) {
  frmColors& f = forms::Default<frmColors>();
  if (!caption.empty()) f.SetCaption(caption);
  f.Show(forms::vbModal, owner);
}
