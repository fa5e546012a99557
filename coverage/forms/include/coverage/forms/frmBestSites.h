// The best-sites search dialog "Zoek potentiëel beste plaatsen voor centraal
// station": the central unit, the source of the positions (the units of a net
// or a track, label or unit-list file with the mobile unit standing at each
// point), the net, the percentage range and its colours, the cell size, the
// link direction, the area and the frames option. "Teken" stores its choice
// in the settings and the shared stores (gCovUnitA, gCovUnitB, gCovNet,
// gCovDir, gCombSize, gCovSelectionOnly, gStyle's area colour), closes and
// runs the search on the current picture gPic. Always modal.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"

// What the dialog starts besides itself. An empty member does what is said
// beside it.
struct BestSitesDialogSeams {
  // The search, after the dialog has closed. Empty: SearchBestSites.
  std::function<void(const std::string& file, float minPct, float maxPct, int16_t saveFrames,
                     int16_t useFileHeights)>
      search;
};
BestSitesDialogSeams SetBestSitesDialogSeams(BestSitesDialogSeams s);
const BestSitesDialogSeams& CurrentBestSitesDialogSeams();

class frmBestSites : public forms::Form {
 public:
  frmBestSites();

  forms::ControlArray<forms::OptionButton> Option1{*this, "Option1", 2};
  forms::Label Label4{*this, "Label4"};
  forms::Label Label5{*this, "Label5"};
  forms::ControlArray<forms::ComboBox> Combo2{*this, "Combo2", 2};
  forms::Label Label6{*this, "Label6"};
  forms::ComboBox Combo3{*this, "Combo3"};

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::CommandButton Command1{Frame1, "Command1"};
  forms::CommandButton Command6{Frame1, "Command6"};
  forms::CheckBox Check2{Frame1, "Check2"};

  forms::Label Label3{*this, "Label3"};
  forms::TextBox Text2{*this, "Text2"};
  forms::Label Label7{*this, "Label7"};
  forms::TextBox Text4{*this, "Text4"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text3{*this, "Text3"};

  forms::Frame Frame6{*this, "Frame6"};
  forms::ControlArray<forms::OptionButton> Option2{Frame6, "Option2", 3};
  forms::Frame Frame3{*this, "Frame3"};
  forms::ControlArray<forms::OptionButton> Option3{Frame3, "Option3", 2};

  forms::CheckBox Check1{*this, "Check1"};
  forms::Shape Shape1{*this, "Shape1"};
  forms::CommandButton Command5{*this, "Command5"};
  forms::CheckBox Check6{*this, "Check6"};

  forms::CommandButton Command3{*this, "Command3"};
  forms::CommandButton Command4{*this, "Command4"};

  void Form_Load() override;

  void Combo2_Click();
  void Option1_Click(int Index);
  void Option3_Click(int Index);
  void Check1_Click();
  void Check2_Click();
  void Check6_Click();
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Command1_Click();  // "Doorzoeken..."
  void Command2_Click();  // "Kleur": the percentage colours
  void Command3_Click();  // "Teken"
  void Command4_Click();  // "Annuleren"
  void Command5_Click();  // "Kleur": the cells of the saved pictures
  void Command6_Click();  // "Teken route"

  int16_t CentreUnit() const { return mCentreUnit; }
  int16_t MobileUnit() const { return mMobileUnit; }
  const std::vector<int16_t>& NetOfItem() const { return mNetOfItem; }
  float MinCov() const { return mMinCov; }
  float MaxCov() const { return mMaxCov; }

 private:
  void Arrange(bool fileSource);

  std::array<double, 15> lowerTops_{};
  double lowerBottom_ = 0;
  int16_t mCentreUnit = 0;
  int16_t mMobileUnit = 0;
  std::vector<int16_t> mNetOfItem;
  std::string mRouteFile;
  float mMinCov = 90;
  float mMaxCov = 100;
  int16_t mUseFileHeight = 0;
  int16_t mSaveFrames = 0;
  int16_t mSourceMode = 0;
};

// Shows the dialog modally with the given owner.
void ShowBestSitesDialog(forms::Form* owner);
