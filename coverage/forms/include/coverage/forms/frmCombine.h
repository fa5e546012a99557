// The combined coverage dialog "Gecombineerde cartesiaanse Radiodekking":
// the mobile unit, the net, the fixed units with their antennas, the signal
// range and its colours, the output options. Its controls write the shared
// stores as they change (gCombMobile, gCombNet, gCombThresholds, gCombSize,
// gCovColor, gCombSav, gUnitFlags, the units' coverage antennas, ...);
// "Toon" closes it and runs the combined engine on the current picture gPic,
// "Laad gegevens" draws a coverage data table there instead. The settings can
// be saved to and loaded from a coverage settings file (".cov"). Always modal.
#pragma once
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

class frmCombine : public forms::Form {
 public:
  frmCombine();

  forms::Label Label2{*this, "Label2"};
  forms::ComboBox Combo1{*this, "Combo1"};
  forms::Label Label3{*this, "Label3"};
  forms::ComboBox Combo2{*this, "Combo2"};

  forms::Frame Frame2{*this, "Frame2"};
  forms::ListBox List1{Frame2, "List1"};
  forms::Frame Frame4{Frame2, "Frame4"};
  forms::Label Label7{Frame4, "Label7"};
  forms::ComboBox Combo3{Frame4, "Combo3"};
  forms::Label Label1{Frame4, "Label1"};
  forms::TextBox Text3{Frame4, "Text3"};
  forms::Label Label4{Frame4, "Label4"};
  forms::TextBox Text6{Frame4, "Text6"};
  forms::Label Label9{Frame4, "Label9"};
  forms::TextBox Text4{Frame4, "Text4"};
  forms::CheckBox Check3{Frame4, "Check3"};
  forms::CommandButton Command6{Frame4, "Command6"};
  forms::Shape Shape2{Frame4, "Shape2"};
  forms::CommandButton Command9{Frame4, "Command9"};
  forms::Frame Frame5{Frame2, "Frame5"};
  forms::CheckBox Check7{Frame5, "Check7"};
  forms::CheckBox Check6{Frame5, "Check6"};
  forms::CommandButton Command8{Frame5, "Command8"};

  forms::CheckBox Check2{*this, "Check2"};
  forms::CheckBox Check15{*this, "Check15"};
  forms::CheckBox Check5{*this, "Check5"};
  forms::CheckBox Check4{*this, "Check4"};
  forms::CheckBox Check17{*this, "Check17"};
  forms::CheckBox Check8{*this, "Check8"};
  forms::CheckBox Check9{*this, "Check9"};
  forms::TextBox Text5{*this, "Text5"};
  forms::CheckBox Check11{*this, "Check11"};

  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 4};
  forms::Label Label11{Frame1, "Label11"};
  forms::Label Label5{Frame1, "Label5"};
  forms::ControlArray<forms::TextBox> Text1{Frame1, "Text1", 2};
  forms::CheckBox Check13{Frame1, "Check13"};
  forms::CheckBox Check1{Frame1, "Check1"};
  forms::Shape Shape1{Frame1, "Shape1"};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::Label Label6{Frame1, "Label6"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::CheckBox Check10{Frame1, "Check10"};
  forms::CheckBox Check14{Frame1, "Check14"};
  forms::CheckBox Check12{Frame1, "Check12"};
  forms::Label Label8{Frame1, "Label8"};
  forms::TextBox Text7{Frame1, "Text7"};
  forms::CheckBox Check16{Frame1, "Check16"};

  forms::Frame Frame6{*this, "Frame6"};
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 2};
  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3", 2};

  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command7{*this, "Command7"};
  forms::CommandButton Command5{*this, "Command5"};
  forms::CommandButton Command4{*this, "Command4"};
  forms::CommandButton Command3{*this, "Command3"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;

  void Combo1_Click();
  void Combo2_Click();
  void Combo3_Click();
  void List1_Click();
  void List1_ItemCheck(int Item);
  void Option1_Click(int Index);
  void Option2_Click(int Index);
  void Option3_Click(int Index);
  void Text1_Change(int Index);
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text6_Change();
  void Text7_Change();
  void Check1_Click();
  void Check3_Click();
  void Check4_Click();
  void Check8_Click();
  void Check9_Click();
  void Check12_Click();
  void Check13_Click();
  void Check16_Click();

  void Command1_Click();  // "Kleur"
  void Command2_Click();  // "Toon"
  void Command3_Click();  // "Annuleren"
  void Command4_Click();  // "Laad instellingen "
  void Command5_Click();  // "Bewaar instellingen"
  void Command6_Click();  // "Toon antennediagram"
  void Command7_Click();  // "Laad gegevens"
  void Command8_Click();  // "Bekijk vooraf"
  void Command9_Click();  // "Achtergrondkleur"

  // The controls from the stores (on loading and after a settings file).
  void ShowCovSettings();

 private:
  void MakeRainbowLevels();
  void EnableShow();
  // Bit 0 of every unit's flags from the list's checks.
  void StoreUnitChecks();
  std::vector<bool> Checks() const;
  // The unit at the list cursor, 0 when none.
  int16_t ShownUnit() const;
  void Conversion_MouseUp(forms::TextBox& box, int Shift, int16_t kind);
  void ShowThresholdBoxes();

  bool filling_ = false;
};

// Shows the combined coverage dialog modally with the given owner.
void ShowCombinedCoverage(forms::Form* owner);
