// The shadow relief dialog "Schaduw": the light's elevation angle and the
// darkening of the shadowed pixels. "Tekenen" stores both texts unchanged
// (LightElevation, LightReduction), closes the dialog and draws the shadow
// relief on the map picture with the boxes' numeric values.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmShadow : public forms::Form {
 public:
  frmShadow();

  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text2{*this, "Text2"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Command1_Click();
  void Command2_Click();
};

// Shows the dialog modally over the owner.
void ShowShadowDialog(forms::Form* owner);
