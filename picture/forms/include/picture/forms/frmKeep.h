// The question where a drawn result goes, and the picture output options.
#pragma once
#include "forms/forms.h"

class frmKeep : public forms::Form {
 public:
  frmKeep();
  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 4};
  forms::CommandButton OKButton{*this, "OKButton"};

  void Form_Load() override;
  void Form_Resize() override;
  void Option1_Click(int Index);
  // OK only unloads the form and reads no option itself.
  void OKButton_Click() { Unload(); }
};

class frmPng : public forms::Form {
 public:
  frmPng();
  forms::CheckBox Check1{*this, "Check1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Check1_Click();
  void Check2_Click();
  void Text1_Change();
  // Like OKButton, Command1 only unloads the form, reading neither check box nor the text.
  void Command1_Click() { Unload(); }
};
