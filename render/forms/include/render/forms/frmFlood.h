// The flood dialog "Overstromingsbeeld": the height above the cursor's ground
// (or "Op hoogte van aanwijzer": the cursor cell's own height, equal heights
// only), the action ("Kopiëren", "Toevoegen", "Vermenigvuldig") and the
// colour. "Teken" stores the height text as typed, the colour and the action
// (FloodHeight, FloodCol, FloodMod), closes the dialog and draws the flood;
// a height that is not a number gets its message.
#pragma once
#include <cstdint>

#include "forms/controls.h"
#include "forms/form.h"

class frmFlood : public forms::Form {
 public:
  frmFlood();

  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Mode{Frame1, "Mode", 3};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Mode_Click(int Index);
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Text1_MouseUp(int Shift);

  // The current action, 0 to 2.
  int16_t action = 0;
};

// Shows the dialog modally over the owner.
void ShowFloodDialog(forms::Form* owner);
