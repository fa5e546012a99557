// The network properties editor "Netwerk eigenschappen": the nets, the radio
// systems and the taking part of units in nets, on five pages ("Parameters",
// "Topografie", "Lid", "Systemen", "Stijl"). Every edit goes into the model at
// once; "Annuleren" puts back the copies taken when the window opened, "OK"
// also stores the link colour thresholds and the propagation choice.
#pragma once
#include <array>
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "network/netedit.h"

class frmNet : public forms::Form {
 public:
  frmNet();

  // Outside the pages.
  forms::Label Label13{*this, "Label13"};
  forms::ListBox List1{*this, "List1"};
  forms::Label Label12{*this, "Label12"};
  forms::ListBox List5{*this, "List5"};
  forms::ControlArray<forms::CommandButton> Command4{*this, "Command4", 5};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command5{*this, "Command5"};
  forms::CommandButton Command6{*this, "Command6"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::ControlArray<forms::Frame> tabframe{*this, "tabframe", 5};

  // Page 0 "Parameters".
  forms::Label Label1{tabframe[0], "Label1"};
  forms::TextBox Text1{tabframe[0], "Text1"};
  forms::Label Label2{tabframe[0], "Label2"};
  forms::TextBox Text2{tabframe[0], "Text2"};
  forms::Label Label3{tabframe[0], "Label3"};
  forms::TextBox Text3{tabframe[0], "Text3"};
  forms::Frame Frame3{tabframe[0], "Frame3"};
  forms::ControlArray<forms::OptionButton> Option1{Frame3, "Option1", 2};
  forms::Label Label4{tabframe[0], "Label4"};
  forms::TextBox Text7{tabframe[0], "Text7"};
  forms::Label Label5{tabframe[0], "Label5"};
  forms::TextBox Text8{tabframe[0], "Text8"};
  forms::Label Label6{tabframe[0], "Label6"};
  forms::TextBox Text9{tabframe[0], "Text9"};
  forms::Frame Frame5{tabframe[0], "Frame5"};
  forms::ControlArray<forms::OptionButton> Option3{Frame5, "Option3", {1, 2, 3, 4, 5, 6, 7}};
  forms::Frame Frame4{tabframe[0], "Frame4"};
  forms::ControlArray<forms::OptionButton> Option2{Frame4, "Option2", 4};
  forms::Label Label31{tabframe[0], "Label31"};
  forms::TextBox Text4{tabframe[0], "Text4"};
  forms::Label Label32{tabframe[0], "Label32"};
  forms::TextBox Text5{tabframe[0], "Text5"};
  forms::Label Label33{tabframe[0], "Label33"};
  forms::TextBox Text6{tabframe[0], "Text6"};
  forms::Frame Frame7{tabframe[0], "Frame7"};
  forms::TextBox Text20{Frame7, "Text20"};
  forms::Label Label28{Frame7, "Label28"};
  forms::ControlArray<forms::OptionButton> Option7{Frame7, "Option7", {1, 2}};

  // Page 1 "Topografie".
  forms::ControlArray<forms::OptionButton> Option4{tabframe[1], "Option4", 3};
  forms::Label Label14{tabframe[1], "Label14"};
  forms::TextBox Text11{tabframe[1], "Text11"};
  forms::CheckBox Check1{tabframe[1], "Check1"};
  forms::CheckBox Check2{tabframe[1], "Check2"};
  forms::CheckBox Check6{tabframe[1], "Check6"};

  // Page 2 "Lid".
  forms::Label Label7{tabframe[2], "Label7"};
  forms::ListBox List2{tabframe[2], "List2"};
  forms::Frame Frame1{tabframe[2], "Frame1"};
  forms::Label Label10{Frame1, "Label10"};
  forms::ComboBox Combo2{Frame1, "Combo2"};
  forms::Label Label8{Frame1, "Label8"};
  forms::ComboBox Combo3{Frame1, "Combo3"};
  forms::Frame Frame2{Frame1, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option5{Frame2, "Option5", 2};
  forms::TextBox Text17{Frame2, "Text17"};
  forms::Label Label20{Frame2, "Label20"};
  forms::Frame Frame8{Frame1, "Frame8"};
  forms::ComboBox Combo5{Frame8, "Combo5"};
  forms::Label Label30{Frame8, "Label30"};
  forms::TextBox Text24{Frame8, "Text24"};
  forms::Label Label34{Frame8, "Label34"};
  forms::TextBox Text25{Frame8, "Text25"};
  forms::CommandButton Command10{Frame8, "Command10"};

  // Page 3 "Systemen".
  forms::Label Label11{tabframe[3], "Label11"};
  forms::TextBox Text10{tabframe[3], "Text10"};
  forms::Label Label15{tabframe[3], "Label15"};
  forms::TextBox Text12{tabframe[3], "Text12"};
  forms::Label Label22{tabframe[3], "Label22"};
  forms::TextBox Text21{tabframe[3], "Text21"};
  forms::Label Label18{tabframe[3], "Label18"};
  forms::TextBox Text13{tabframe[3], "Text13"};
  forms::Label Label9{tabframe[3], "Label9"};
  forms::TextBox Text22{tabframe[3], "Text22"};
  forms::Label Label16{tabframe[3], "Label16"};
  forms::TextBox Text14{tabframe[3], "Text14"};
  forms::Label Label25{tabframe[3], "Label25"};
  forms::Label Label17{tabframe[3], "Label17"};
  forms::TextBox Text15{tabframe[3], "Text15"};
  forms::Label Label27{tabframe[3], "Label27"};
  forms::TextBox Text23{tabframe[3], "Text23"};
  forms::Label Label19{tabframe[3], "Label19"};
  forms::TextBox Text16{tabframe[3], "Text16"};
  forms::Label Label26{tabframe[3], "Label26"};
  forms::Label Label23{tabframe[3], "Label23"};
  forms::TextBox Text19{tabframe[3], "Text19"};
  forms::Label Label24{tabframe[3], "Label24"};
  forms::Label Label29{tabframe[3], "Label29"};
  forms::ComboBox Combo4{tabframe[3], "Combo4"};
  forms::CommandButton Command9{tabframe[3], "Command9"};
  forms::ComboBox Combo6{tabframe[3], "Combo6"};
  forms::ComboBox Combo1{tabframe[3], "Combo1"};
  forms::CommandButton Command7{tabframe[3], "Command7"};
  forms::CommandButton Command8{tabframe[3], "Command8"};
  forms::Line Line1{tabframe[3], "Line1"};
  forms::Line Line2{tabframe[3], "Line2"};
  forms::Line Line3{tabframe[3], "Line3"};

  // Page 4 "Stijl".
  forms::ControlArray<forms::CheckBox> Check3{tabframe[4], "Check3", {1, 2, 3}};
  forms::ControlArray<forms::TextBox> Text18{tabframe[4], "Text18", {1, 2}};
  forms::CheckBox Check4{tabframe[4], "Check4"};
  forms::Frame Frame6{tabframe[4], "Frame6"};
  forms::CheckBox Check5{Frame6, "Check5"};
  forms::ControlArray<forms::OptionButton> Option6{Frame6, "Option6", 2};
  forms::Label Label21{tabframe[4], "Label21"};
  // Below the pages: the letters of a typed net or system name that the
  // network files cannot hold.
  forms::Label Label35{*this, "Label35"};

  // Public operations.
  void updatefields();
  void updateheight();
  void SetRadioSysDat(int n);

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  void List1_Click();
  void List2_Click();
  void List2_ItemCheck(int Item);
  void List5_Click();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click(int Index);
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command8_Click();
  void Command9_Click();
  void Command10_Click();
  void Check1_Click();
  void Check5_Click();
  void Check6_Click();
  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void Combo4_Click();
  void Combo5_Click();
  void Combo6_Click();
  void Option1_Click(int Index);
  void Option2_Click(int Index);
  void Option3_Click(int Index);
  void Option4_Click(int Index);
  void Option5_Click(int Index);
  void Option7_Click(int Index);
  void NetText_Change(forms::TextBox& box);
  void Text1_Change();
  void Text10_Change();
  void Text11_Change();
  void Text12_Change();
  void Text13_Change();
  void Text14_Change();
  void Text15_Change();
  void Text16_Change();
  void Text17_Change();
  void Text18_Change(int Index);
  void Text19_Change();
  void Text20_Change();
  void Text21_Change();
  void Text22_Change();
  void Text23_Change();
  void Text24_Change();
  void Text25_Change();
  void HeightBox_MouseUp(forms::TextBox& box, int Button, int Shift, int16_t kind);

  // The copies taken at opening (slot 0: the net clipboard).
  const NetEditorBackup& Backup() const { return mBak; }

 private:
  void updatemember(int line);
  // The selected system (1-based) or 0, and the selected unit of the
  // station list (1-based) or 0.
  int16_t SelectedSystem() const;
  int16_t SelectedUnit() const;
  void SelectAntennaEntry(const std::string& file);
  bool NetsListShown() const;
  // A box of a paired system field was typed into (the first box of the
  // pair, or the second): the other box follows and the selected system
  // stores the value into `field`, unless a system is only being shown.
  void PairedField_Change(const FieldPair& pair, forms::TextBox& first, forms::TextBox& second,
                          float SystemRecord::*field, bool typedInFirst);

  NetEditorBackup mBak;
  std::array<uint8_t, 3> mThresholdsAtOpen{};
  int32_t mSelectorAtOpen = 0;
  int16_t mChangedAtOpen = 0;
  bool mUpdating = false;       // guard of the paired system fields
  bool mShowingSystem = false;  // a system is being shown: nothing is stored
  bool mFillingLists = false;   // the role and station lists are refilled
  bool mClosedByCancel = false;
  std::string mAddCaption, mRemoveCaption;
  std::string mRadioSysFile;
};

// Shows the editor modally, owned by the main window; returns when it has
// closed.
void ShowNetEditor();
