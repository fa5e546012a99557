// The contour dialog "Hoogtelijn gebruiker": the interval, the colour, how
// it goes onto the picture ("Optelling" or "Vermenigvuldigen") and thin or
// doubled lines ("B"). "Toon" stores the interval, colour and mode
// (settings Contour, ContourCol, ContourMod), closes the dialog and draws
// the contours on gPic; an interval that cannot be drawn gets its message.
// The thickness is not stored: every opening starts thin.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmContour : public forms::Form {
 public:
  frmContour();

  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 2};
  forms::CommandButton Command4{*this, "Command4"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Text1_MouseUp(int Shift);
};

// Shows the dialog modally over the owner.
void ShowContourDialog(forms::Form* owner);
