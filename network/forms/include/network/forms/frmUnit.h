// The station editor "Stationseigenschappen": the list of all units and the
// fields of the current unit gCurUnit (name, elevation, position, enabled and
// locked, label style, colours, icon), with a one-level undo of the unit and
// commands on the whole list (reset, copy the style, sort, move, search,
// import, export). Every edit goes into the model at once.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "network/unitedit.h"

class frmUnit : public forms::Form {
 public:
  frmUnit();

  forms::ListBox List1{*this, "List1"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label3{Frame3, "Label3"};
  forms::TextBox Text1{Frame3, "Text1"};
  forms::Label Label5{Frame3, "Label5"};
  forms::TextBox Text2{Frame3, "Text2"};
  forms::CommandButton Command19{Frame3, "Command19"};
  forms::Frame Frame5{*this, "Frame5"};
  forms::TextBox Text3{Frame5, "Text3"};
  forms::CommandButton Command1{Frame5, "Command1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::Label Label2{Frame1, "Label2"};
  forms::CommandButton Command4{Frame1, "Command4"};
  forms::CommandButton Command10{Frame1, "Command10"};
  forms::CommandButton Command11{Frame1, "Command11"};
  forms::CommandButton Command5{Frame1, "Command5"};
  forms::CommandButton Command6{Frame1, "Command6"};
  forms::CheckBox Check4{Frame1, "Check4"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::CheckBox Check1{Frame2, "Check1"};
  forms::CheckBox Check2{Frame2, "Check2"};
  forms::CheckBox Check5{Frame2, "Check5"};
  forms::ControlArray<forms::OptionButton> Option1{Frame2, "Option1", 3};
  forms::CommandButton Command9{Frame2, "Command9"};
  forms::CommandButton Command8{Frame2, "Command8"};
  forms::CheckBox Check6{Frame2, "Check6"};
  forms::HScrollBar HScroll1{Frame2, "HScroll1"};
  forms::Label Label6{Frame2, "Label6"};
  forms::CommandButton Command20{Frame2, "Command20"};
  forms::Image Image1{Frame2, "Image1"};
  forms::Label Label4{Frame2, "Label4"};
  forms::Frame Frame4{*this, "Frame4"};
  forms::CommandButton Command7{Frame4, "Command7"};
  forms::CommandButton Command13{Frame4, "Command13"};
  forms::CommandButton Command14{Frame4, "Command14"};
  forms::CommandButton Command15{Frame4, "Command15"};
  forms::CommandButton Command17{Frame4, "Command17"};
  forms::CommandButton Command18{Frame4, "Command18"};
  forms::CommandButton Command16{*this, "Command16"};
  forms::CommandButton Command12{*this, "Command12"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CheckBox Check3{*this, "Check3"};

  // Public operations.
  void drawlabel();
  void updatefields();
  void ArrangeUnits(int16_t mode);

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_KeyPress(int& KeyAscii) override;

  void List1_Click();
  void Text1_Change();
  void Text2_Change();
  void Text2_MouseUp(int Button, int Shift);
  void Check1_Click();
  void Check2_Click();
  void Check4_Click();
  void Check5_Click();
  void Check6_Click();
  void Option1_Click(int Index);
  void HScroll1_Change();
  void Command1_Click();
  void Command2_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void Command11_Click();
  void Command12_Click();
  void Command13_Click();
  void Command14_Click();
  void Command15_Click();
  void Command16_Click();
  void Command17_Click();
  void Command18_Click();
  void Command19_Click();
  void Command20_Click();

  bool UndoEnabled() const { return mUndoEnabled; }

 private:
  void UndoOn();
  void ShowSearchPanel();
  void RedrawUnit();
  std::vector<bool> ListSelection() const;

  bool mFilling = false;
  bool mUndoEnabled = false;
  int16_t mUndoUnit = 0;
  UnitSnapshot mUndo;
  std::string mStyleCaption;
};

// Shows the editor modally, owned by the main window; returns when it has
// closed.
void ShowStationEditor();
