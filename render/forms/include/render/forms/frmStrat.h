// The strata dialog "Afbeelding in lagen leggen": the lowest and highest
// height of the band, the colour and "Solide" (the display style's solid
// bit, changed at once when clicked). "Tekenen" stores the two heights as
// typed and the colour (Strath1, Strath2, Stratcol), closes the dialog and
// colours the band on gPic.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmStrat : public forms::Form {
 public:
  frmStrat();

  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text2{*this, "Text2"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Check1_Click();
  void Command1_Click();
  void Command2_Click();
  void Text_MouseUp(forms::TextBox& box, int Shift);
};

// Shows the dialog modally over the owner.
void ShowStrataDialog(forms::Form* owner);
