// The position entry dialog "Coördinaten": one position in three linked
// forms (degrees-minutes-seconds with hemisphere buttons, decimal degrees, a
// QRA locator or grid reference). Editing one form recomputes the others.
// It starts from the centre of the map being edited (GetMapEditCentre); OK
// writes the position back there and sets gBusy to 1, which the caller tests
// and clears. Annuleren and Escape touch neither.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmDMS : public forms::Form {
 public:
  frmDMS();

  forms::Label Label1{*this, "Label1"};  // "Longitude"
  forms::Label Label2{*this, "Label2"};  // "Latitude"
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1", 6};
  forms::Label Label3{*this, "Label3"};  // degree sign, longitude
  forms::Label Label4{*this, "Label4"};  // "'"
  forms::Label Label5{*this, "Label5"};  // seconds mark
  forms::Label Label6{*this, "Label6"};  // degree sign, latitude
  forms::Label Label7{*this, "Label7"};  // "'"
  forms::Label Label8{*this, "Label8"};  // seconds mark
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::ControlArray<forms::TextBox> Text3{*this, "Text3", 2};
  forms::TextBox Text2{*this, "Text2"};
  forms::Label Label9{*this, "Label9"};  // grid system name
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command4{*this, "Command4"};

  // Write one form of the position from mLon, mLat.
  void UpdateDms();
  void UpdateDec();
  void UpdateQra();
  // Read one form into mLon, mLat, then update the other two.
  void EnterDms();
  void EnterDec();
  void EnterQra();

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Text1_Change(int Index);
  void Text3_Change(int Index);
  void Text2_Change();
  void Command1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();

  float Lon() const { return mLon; }
  float Lat() const { return mLat; }

 private:
  float mLon = 0;
  float mLat = 0;
  bool mUpdating = false;
};
