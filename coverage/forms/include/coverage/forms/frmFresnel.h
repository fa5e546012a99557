// The Fresnel clearance dialog "Dekking Fresnel zone": centre and mobile
// unit, their common net, the clearance band with its colour, the azimuth
// sector and the distance range. "Teken" stores everything into the engine's
// inputs (coverage/fresnel.h), closes the dialog and runs the Fresnel engine
// on the current picture gPic. Always modal.
#pragma once
#include <cstdint>
#include <vector>

#include "coverage/fresnel.h"
#include "forms/controls.h"
#include "forms/form.h"

class frmFresnel : public forms::Form {
 public:
  frmFresnel();

  forms::Label Label4{*this, "Label4"};
  forms::Label Label5{*this, "Label5"};
  forms::ControlArray<forms::ComboBox> Combo2{*this, "Combo2", 2};
  forms::Label Label6{*this, "Label6"};
  forms::ComboBox Combo3{*this, "Combo3"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Label Label10{Frame1, "Label10"};
  forms::TextBox Text2{Frame1, "Text2"};
  forms::CheckBox Check1{Frame1, "Check1"};
  forms::CommandButton Command2{Frame1, "Command2"};
  forms::Shape Shape1{Frame1, "Shape1"};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label7{Frame3, "Label7"};
  forms::TextBox Text5{Frame3, "Text5"};
  forms::Label Label8{Frame3, "Label8"};
  forms::TextBox Text6{Frame3, "Text6"};
  forms::Frame Frame5{*this, "Frame5"};
  forms::Label Label3{Frame5, "Label3"};
  forms::TextBox Text3{Frame5, "Text3"};
  forms::Label Label2{Frame5, "Label2"};
  forms::TextBox Text4{Frame5, "Text4"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command3{*this, "Command3"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Combo2_Click(int Index);
  void Check1_Click();
  void Command1_Click();  // "Teken"
  void Command2_Click();  // "Kleur"
  void Command3_Click();  // "Annuleren"
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Text6_Change();

  // The chosen units (list index + 1) and the nets behind the net list.
  int16_t CentreUnit() const { return mCentreUnit; }
  int16_t MobileUnit() const { return mMobileUnit; }
  const std::vector<int16_t>& NetOfItem() const { return mNetOfItem; }
  // What "Teken" reads from the controls.
  FresnelDialogChoice Choice() const;

 private:
  int16_t mCentreUnit = 0;
  int16_t mMobileUnit = 0;
  std::vector<int16_t> mNetOfItem;
};

// Shows the dialog modally with the given owner.
void ShowFresnelCoverageDialog(forms::Form* owner);
