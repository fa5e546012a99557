// The city list dialog "Steden": picks a place by name from the program
// folder's cities.dat. OK hands the chosen position to the caller as the
// centre of the map being edited (SetMapEditCentre); Annuleren, and OK
// before any city was chosen, leave it alone.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"

class frmCity : public forms::Form {
 public:
  frmCity();

  forms::ListBox List1{*this, "List1"};
  forms::Label Label1{*this, "Label1"};
  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command4{*this, "Command4"};

  void Form_Load() override;
  void List1_Click();
  void Command3_Click();
  void Command4_Click();

  float Lon() const { return mLon; }
  float Lat() const { return mLat; }
  const std::string& CityName() const { return mCityName; }

 private:
  float mLon = 0;
  float mLat = 0;
  std::string mCityName;
  bool mChosen = false;
};
