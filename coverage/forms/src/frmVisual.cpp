// The visual coverage dialog.
#include "coverage/forms/frmVisual.h"

#include <utility>

#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/landcoverpicture.h"
#include "core/forms/textbox.h"
#include "core/forms/wintext.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/visual.h"
#include "forms/constants.h"
#include "network/model.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "dialoglists.h"
#include "dialogparts.h"

namespace {

// Runs f through ksv::PassOver under the dialog's name and ignores its result. Form_Load wraps
// each step in its own call.
template <class F>
void Skip(F&& f) {
  ksv::PassOver("visual coverage dialog", f);
}

// A function-local static, so one seams record serves the whole program, built on first use.
// SetVisualDialogSeams and CurrentVisualDialogSeams both reach it here.
VisualDialogSeams& Installed() {
  static VisualDialogSeams s;
  return s;
}

// An empty or unparsable text gives fallback, so a bound that is still being typed keeps a usable
// limit.
double Number(const forms::TextBox& box, double fallback) {
  return vb::ParseLocaleNumber(box.Text()).value_or(fallback);
}

}  // namespace

// std::exchange installs s and returns the seams it replaced, so the caller can put them back
// later.
VisualDialogSeams SetVisualDialogSeams(VisualDialogSeams s) { return std::exchange(Installed(), std::move(s)); }
const VisualDialogSeams& CurrentVisualDialogSeams() { return Installed(); }

// Only places the controls and wires their events to the indexed handlers. The boxes' values, the
// observer list and the ticks come in Form_Load.
frmVisual::frmVisual() : Form("frmVisual") {
  SetCaption("Visuele dekking");
  SetBorderStyle(3);
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 8040 + 120, 4935 + 420);

  // Observer.
  Frame1.SetCaption("Waarnemer");
  Frame1.Move(120, 120, 3840, 1455);
  Combo1.SetStyle(2);
  Combo1.Move(120, 300, 3600, 315);
  Label3.Move(120, 720, 3600, 255);
  Text1.Move(120, 1020, 1095, 285);

  // Target.
  Frame6.SetCaption("Doel");
  Frame6.Move(120, 1680, 3840, 1695);
  Option2[0].SetCaption("Nap van de aarde");
  Option2[0].Move(120, 270, 3600, 285);
  Option2[1].SetCaption("Vaste hoogte");
  Option2[1].Move(120, 570, 3600, 285);
  Label1.Move(120, 960, 3600, 255);
  Text2.Move(120, 1260, 1095, 285);
  // i is captured by value, so each option button reports its own index.
  for (int i = 0; i < 2; ++i) Option2[i].Click = [this, i] { Option2_Click(i); };

  // Azimuth range, distance range and elevation band.
  Frame3.SetCaption("Azimutbereik");
  Frame3.Move(4080, 120, 3840, 1335);
  // Each label and box pair takes a row 330 below the last. For i = 2, the label's top is 300 +
  // 660 = 960 and the box's is 930.
  forms::Label* aztLabels[3] = {&Label7, &Label8, &Label9};
  forms::TextBox* aztBoxes[3] = {&Text3, &Text4, &Text5};
  const char* aztTexts[3] = {"Minimum", "Maximum", "Stap"};
  for (int i = 0; i < 3; ++i) {
    aztLabels[i]->SetCaption(aztTexts[i]);
    aztLabels[i]->Move(120, 300 + i * 330, 2100, 255);
    aztBoxes[i]->Move(2400, 270 + i * 330, 1095, 285);
  }
  Frame5.SetCaption("Reikwijdte");
  Frame5.Move(4080, 1560, 3840, 1005);
  Label2.SetCaption("Min. (km)");
  Label2.Move(120, 300, 2100, 255);
  Text6.Move(2400, 270, 1095, 285);
  Label5.SetCaption("Max. (km)");
  Label5.Move(120, 630, 2100, 255);
  Text7.Move(2400, 600, 1095, 285);
  Frame4.SetCaption("Bereik Hoogtehoek");
  Frame4.Move(4080, 2670, 3840, 1005);
  Label6.SetCaption("Minimum");
  Label6.Move(120, 300, 2100, 255);
  Text8.Move(2400, 270, 1095, 285);
  Label4.SetCaption("Maximum");
  Label4.Move(120, 630, 2100, 255);
  Text9.Move(2400, 600, 1095, 285);

  // Display.
  Frame2.SetCaption("Weergave");
  Frame2.Move(120, 3480, 3840, 1335);
  covdialog::LayOutStyleRows(*this, {.contourCaption = "Hoogtelijn",
                                     .areaCaption = "Oppervlak",
                                     .contourWidth = 1560,
                                     .boldLeft = 1740,
                                     .colourLeft = 2160,
                                     .areaWidth = 1920,
                                     .solidWidth = 1920});
  // Command4 starts hidden. Check1_Click shows it only while Command2[1] is enabled.
  Command4.SetVisible(false);
  // The two colour buttons stay disabled until their check boxes are ticked.
  for (int i = 1; i <= 2; ++i) {
    Command2[i].SetEnabled(false);
    Command2[i].Click = [this, i] { Command2_Click(i); };
  }
  for (int i = 1; i <= 3; ++i) Check1[i].Click = [this, i] { Check1_Click(i); };
  Command4.Click = [this] { Command4_Click(); };

  Apply.SetCaption("Tekenen");
  Apply.Move(4080, 4410, 1800, 405);
  Apply.SetDefault(true);
  Apply.Click = [this] { Apply_Click(); };
  Cancel.SetCaption("Annuleren");
  Cancel.Move(6120, 4410, 1800, 405);
  Cancel.SetCancel(true);
  Cancel.Click = [this] { Cancel_Click(); };

  // All nine boxes share two handlers, which tell the boxes apart by address.
  for (forms::TextBox* b : {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9}) {
    b->Change = [this, b] { Text_Change(*b); };
    b->MouseUp = [this, b](int, int Shift, double, double) { Text_MouseUp(*b, Shift); };
  }
}

void frmVisual::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  Skip([&] { ApplyLandCoverPicture(*this); });
  // The degree suffix is added after TranslateForm, so it is never translated. The elevation-band
  // labels then copy the azimuth captions, suffix included.
  Skip([&] {
    const std::string deg = " (" + gDegText + ")";
    Label7.SetCaption(Label7.Caption() + deg);
    Label8.SetCaption(Label8.Caption() + deg);
    Label9.SetCaption(Label9.Caption() + deg);
    Label6.SetCaption(Label7.Caption());
    Label4.SetCaption(Label8.Caption());
  });
  Skip([&] {
    // The list is filled before Skip sets its index, so the index has an item to point at.
    covdialog::AddUnitNames(Combo1);
    Combo1.AddItem(Translate("Aanwijzer"));
  });
  Skip([&] { Combo1.SetListIndex(VisualObserverIndex()); });
  Skip([&] {
    const float values[9] = {gStyle.sensorH, gStyle.targetH, gStyle.aztMin, gStyle.aztMax, gStyle.aztInc,
                             gStyle.dMin,    gStyle.dMax,    gVisualMinAngle, gVisualMaxAngle};
    forms::TextBox* boxes[9] = {&Text1, &Text2, &Text3, &Text4, &Text5, &Text6, &Text7, &Text8, &Text9};
    // The nine values go to Text1 to Text9 in this order, so the two arrays must stay aligned.
    for (int i = 0; i < 9; ++i) SetTextSelected(vb::CStrSingle(values[i]), *boxes[i]);
  });
  // A nonzero gVisualOption selects Option2[0], and zero selects Option2[1]. This matches the -1
  // and 0 that Option2_Click writes.
  Skip([&] { Option2[gVisualOption != 0 ? 0 : 1].SetValue(true); });
  Skip([&] {
    Check1[1].SetForeColor(gStyle.colorContour);
    Check1[2].SetForeColor(gStyle.visualColor);
  });
  Skip([&] {
    // A contour above 1 also sets bold through Command4_Click. The fill and solid ticks come from
    // separate bits of gStyle.area.
    if (gStyle.contour > 0) Check1[1].SetValue(1);
    if (gStyle.contour > 1) Command4_Click();
    if ((gStyle.area & kStyleAreaFill) != 0) Check1[2].SetValue(1);
    if ((gStyle.area & kStyleAreaSolid) != 0) Check1[3].SetValue(1);
  });
}

void frmVisual::Form_KeyDown(int& KeyCode, int) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmVisual::Option2_Click(int Index) {
  // Index 1 chooses the sea-level caption, and any other index the ground caption. The stored
  // option is read from Option2[0], not from Index.
  Label1.SetCaption(Translate(Index == 1 ? "Hoogte van het doel boven zeeniveau (m)"
                                         : "Hoogte van het doel boven de grond (m)"));
  Label3.SetCaption(Translate("Hoogte waarnemer boven de grond (m)"));
  // The choice takes effect at once, also when the dialog is cancelled.
  gVisualOption = Option2[0].Value() ? -1 : 0;
}

void frmVisual::Check1_Click(int Index) {
  // Only boxes 1 and 2 have colour buttons. Any click, including on box 3, rechecks whether
  // Command4 is shown.
  if (Index == 1 || Index == 2) Command2[Index].SetEnabled(Check1[Index].Ticked());
  Command4.SetVisible(Command2[1].Enabled());
}

void frmVisual::Command2_Click(int Index) {
  // The dialog opens on the current colour. The chosen colour becomes the check box's fore colour,
  // which Choice reads as the contour or fill colour.
  Skip([&] { Check1[Index].SetForeColor(ShowColorDialog(Window(), Check1[Index].ForeColor())); });
}

void frmVisual::Command4_Click() { covdialog::ToggleContourBold(Command4, Check1[1]); }

void frmVisual::Text_Change(forms::TextBox& box) {
  if (&box == &Text1 || &box == &Text2) {
    CheckRange(0.5, 99999, box);
  } else if (&box == &Text3 || &box == &Text4) {
    CheckRange(0, 360, box);
  } else if (&box == &Text5) {
    CheckRange(0.01, 45, box);
  } else if (&box == &Text6 || &box == &Text7) {
    // A change in either distance box checks both. The maximum is checked first, then the minimum
    // against it. With a maximum of "20" the minimum must lie in 0.001 to 20, and with no readable
    // maximum 1000 is used.
    CheckRange(0.01, 1000, Text7);
    CheckRange(0.001, Number(Text7, 1000), Text6);
  } else {
    // This branch is reached only by Text8 and Text9. The maximum angle may not fall below the
    // minimum, and an unreadable minimum lets it start at -89.
    CheckRange(-89, 89, Text8);
    CheckRange(Number(Text8, -89), 89, Text9);
  }
}

void frmVisual::Text_MouseUp(forms::TextBox& box, int Shift) {
  // Only a Shift value of exactly 1 opens the conversion. gUnitSystem is set by the box's group
  // first: heights, distances, and then azimuths and angles.
  if (Shift != 1) return;
  if (&box == &Text1 || &box == &Text2)
    gUnitSystem = 1;
  else if (&box == &Text6 || &box == &Text7)
    gUnitSystem = 0;
  else
    gUnitSystem = 2;
  const VisualDialogSeams& s = CurrentVisualDialogSeams();
  // An installed showConversion seam replaces ShowConversionFor.
  if (s.showConversion)
    s.showConversion(box);
  else
    ShowConversionFor(box);
}

// The boxes' texts are passed as typed. Bold comes from the font that ToggleContourBold sets on
// Check1[1].
VisualDialogChoice frmVisual::Choice() const {
  VisualDialogChoice c;
  c.observerIndex = Combo1.ListIndex();
  c.sensorText = Text1.Text();
  c.targetText = Text2.Text();
  c.aztMinText = Text3.Text();
  c.aztMaxText = Text4.Text();
  c.aztIncText = Text5.Text();
  c.dMinText = Text6.Text();
  c.dMaxText = Text7.Text();
  c.minAngleText = Text8.Text();
  c.maxAngleText = Text9.Text();
  c.contour = Check1[1].Ticked();
  c.contourBold = Check1[1].GetFont().Bold;
  c.fill = Check1[2].Ticked();
  c.solid = Check1[3].Ticked();
  c.contourColor = Check1[1].ForeColor();
  c.fillColor = Check1[2].ForeColor();
  return c;
}

void frmVisual::Apply_Click() {
  // The choice is stored before the dialog unloads, and the plot runs only after the dialog is
  // gone. An installed plot seam replaces PlotVisualCoverage.
  StoreVisualChoice(Choice());
  Unload();
  const VisualDialogSeams& s = CurrentVisualDialogSeams();
  if (s.plot)
    s.plot();
  else
    PlotVisualCoverage();
}

// Nothing is stored, but an option already clicked has written gVisualOption.
void frmVisual::Cancel_Click() { Unload(); }

// Shows the default instance modally over owner.
void ShowVisualCoverageDialog(forms::Form* owner) { forms::Default<frmVisual>().Show(forms::vbModal, owner); }
