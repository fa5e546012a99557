// The range-ring dialog "Teken stapringen": distance unit, step (1, 10, 100
// or another step with a maximum), the centres (units chosen in the list or
// the map cursor), labels, rings, radials and the colour. "Teken" stores the
// choices and draws the rings on the current picture window.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmCircle : public forms::Form {
 public:
  frmCircle();

  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", {1, 2, 3, 4, 5}};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", {1, 2, 3, 4}};
  forms::TextBox Text1{Frame2, "Text1"};
  forms::Label Label1{Frame2, "Label1"};
  forms::TextBox Text2{Frame2, "Text2"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3", 2};
  forms::ListBox List1{Frame3, "List1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::CheckBox Check3{*this, "Check3"};
  forms::CheckBox Check4{*this, "Check4"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  // The colour sample: ContourCol around the cursor, else the background
  // colour of the unit at the list's current position.
  void UpdateColor();
  void Option2_Click(int Index);  // step
  void Option3_Click(int Index);  // centre
  void List1_Click() { UpdateColor(); }
  void Check1_Click();            // "Toon etiketten"
  void Command3_Click();          // "Kleur"
  void Command1_Click();          // "Teken"
  void Command2_Click() { Unload(); }
};

// Shows the ring dialog modally, owned by owner.
void ShowRangeRingDialog(forms::Form* owner);
