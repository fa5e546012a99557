// The visual coverage dialog "Visuele dekking": the observer (a unit or the
// map cursor) and its eye height, the target height above the ground or above
// sea level, the azimuth range and step, the distance range, the band of
// elevation angles that counts as seen, and the display (contour line, filled
// area, solid fill, colours, thick line). "Tekenen" stores everything
// (coverage/visualdialog.h), closes the dialog and runs the visual engine.
// Always modal.
#pragma once
#include <functional>

#include "coverage/visualdialog.h"
#include "forms/controls.h"
#include "forms/form.h"

// What the dialog starts besides itself. Empty members do what is said
// beside them; the colour choice goes through the common dialogs' seam.
struct VisualDialogSeams {
  // The unit conversion pop-up bound to a box. Empty: ShowConversionFor(box).
  std::function<void(forms::TextBox& box)> showConversion;
  // The plot, after the dialog has closed. Empty: PlotVisualCoverage().
  std::function<void()> plot;
};
VisualDialogSeams SetVisualDialogSeams(VisualDialogSeams s);
const VisualDialogSeams& CurrentVisualDialogSeams();

class frmVisual : public forms::Form {
 public:
  frmVisual();

  forms::Frame Frame1{*this, "Frame1"};
  forms::ComboBox Combo1{Frame1, "Combo1"};
  forms::Label Label3{Frame1, "Label3"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Frame Frame6{*this, "Frame6"};
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 2};
  forms::Label Label1{Frame6, "Label1"};
  forms::TextBox Text2{Frame6, "Text2"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label7{Frame3, "Label7"};
  forms::TextBox Text3{Frame3, "Text3"};
  forms::Label Label8{Frame3, "Label8"};
  forms::TextBox Text4{Frame3, "Text4"};
  forms::Label Label9{Frame3, "Label9"};
  forms::TextBox Text5{Frame3, "Text5"};
  forms::Frame Frame5{*this, "Frame5"};
  forms::Label Label2{Frame5, "Label2"};
  forms::TextBox Text6{Frame5, "Text6"};
  forms::Label Label5{Frame5, "Label5"};
  forms::TextBox Text7{Frame5, "Text7"};
  forms::Frame Frame4{*this, "Frame4"};
  forms::Label Label6{Frame4, "Label6"};
  forms::TextBox Text8{Frame4, "Text8"};
  forms::Label Label4{Frame4, "Label4"};
  forms::TextBox Text9{Frame4, "Text9"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::CheckBox> Check1{Frame2, "Check1", {1, 2, 3}};
  forms::ControlArray<forms::CommandButton> Command2{Frame2, "Command2", {1, 2}};
  forms::CommandButton Command4{Frame2, "Command4"};
  forms::CommandButton Apply{*this, "Apply"};
  forms::CommandButton Cancel{*this, "Cancel"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Option2_Click(int Index);
  void Check1_Click(int Index);
  void Command2_Click(int Index);
  void Command4_Click();
  void Apply_Click();
  void Cancel_Click();
  void Text_Change(forms::TextBox& box);
  void Text_MouseUp(forms::TextBox& box, int Shift);

  // What "Tekenen" reads from the controls.
  VisualDialogChoice Choice() const;
};

// Shows the dialog modally with the given owner.
void ShowVisualCoverageDialog(forms::Form* owner);
