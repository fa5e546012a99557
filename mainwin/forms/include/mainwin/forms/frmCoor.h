// The coordinate display options: the grid system of the grid references
// and the items the cursor read-outs show (gCursorLabel).
#pragma once
#include <string>

#include "forms/forms.h"

class frmCoor : public forms::Form {
 public:
  frmCoor();
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 4};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::CheckBox> Check1{Frame2, "Check1", 5};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Option1_Click(int Index);
  void Command1_Click();
  void Command2_Click() { Unload(); }

  // The caption of the option last clicked.
  std::string gChosenSystem;
};
