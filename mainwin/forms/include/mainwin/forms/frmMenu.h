// The toolbar chooser: one picture and one check box per toolbar button
// (Stop excepted) and one for the land-cover label, in coloured groups.
// Closing it in any way applies the choice to gToolbarShown.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmMenu : public forms::Form {
 public:
  frmMenu();
  forms::ControlArray<forms::Image> Image1{*this, "Image1", 1};
  forms::ControlArray<forms::CheckBox> Check1{*this, "Check1", 1};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};
