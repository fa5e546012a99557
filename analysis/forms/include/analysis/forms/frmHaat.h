// The dialog "Hoogte boven gemiddeld terrein": the centre (a unit or the map
// cursor), the antenna height and the sampling plan with its two presets.
// "Berekenen" stores the plan, closes the dialog and writes the HAAT report
// (analysis/haat.h), which is then opened. Always modal.
#pragma once
#include <cstdint>

#include "analysis/haat.h"
#include "forms/controls.h"
#include "forms/form.h"

class frmHaat : public forms::Form {
 public:
  frmHaat();

  forms::Frame Frame2{*this, "Frame2"};
  forms::Label Label1{Frame2, "Label1"};
  forms::ComboBox Combo1{Frame2, "Combo1"};
  forms::Label Label3{Frame2, "Label3"};
  forms::TextBox Text1{Frame2, "Text1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label2{Frame1, "Label2"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::Label Label4{Frame1, "Label4"};
  forms::TextBox Text3{Frame1, "Text3"};
  forms::Label Label5{Frame1, "Label5"};
  forms::TextBox Text4{Frame1, "Text4"};
  forms::Label Label6{Frame1, "Label6"};
  forms::TextBox Text5{Frame1, "Text5"};
  forms::CommandButton Command3{Frame1, "Command3"};
  forms::CommandButton Command4{Frame1, "Command4"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void tselect();
  void Command1_Click();  // "Berekenen"
  void Command2_Click();  // "Annuleren"
  void Command3_Click();  // "USA standaard"
  void Command4_Click();  // "Euro standaard"

  // The values held from the boxes.
  const analysis::HaatPlan& Plan() const { return mPlan; }

 private:
  void Text_MouseUp(forms::TextBox& box, int Shift, int16_t kind);
  void ApplyPreset(const analysis::HaatPresetTexts& t);
  analysis::HaatPlan mPlan;
};

// Where "Berekenen" sends the report and its message. For tests only: empty
// (the program's state) is the real report (WriteHaatReport) and MsgBoxU.
struct HaatDialogSeams {
  std::function<std::string(const analysis::HaatCentre&, const analysis::HaatPlan&)> report;
};
HaatDialogSeams SetHaatDialogSeams(HaatDialogSeams seams);

// Shows the dialog modally with the given owner.
void ShowHaatDialog(forms::Form* owner);
