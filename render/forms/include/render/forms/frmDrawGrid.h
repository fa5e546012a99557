// The grid dialog "Teken raster": the grid style (latitude/longitude, the
// locator squares "QRA" or UTM), its spacing, the colour and the labels.
// "Teken" stores the choices (GRDindex, ContourCol, CircleLabel, CircleTrans,
// CircleOther) and draws the grid on the current picture window.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmDrawGrid : public forms::Form {
 public:
  frmDrawGrid();

  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 3};
  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", 6};
  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3", {8, 9, 10, 11}};
  forms::TextBox Text1{Frame3, "Text1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::CheckBox Check2{*this, "Check2"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Option1_Click(int Index);  // style
  void Option3_Click(int Index);  // UTM spacing
  void Check1_Click();            // "Toon labels"
  void Command3_Click();          // "Kleur"
  void Command1_Click();          // "Teken"
  void Command2_Click() { Unload(); }
};

// Shows the grid dialog modally, owned by owner.
void ShowGridDialog(forms::Form* owner);
