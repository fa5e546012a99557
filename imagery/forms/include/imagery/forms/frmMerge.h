// The merge dialog "Samenvoegen afbeeldingen over ...": imagery from another
// picture window, picture files, internet map tiles, Canadian map sheets,
// land cover or ADRG/CADRG charts merged into the active picture window (the
// target). It keeps the choices, stores them as settings when it closes (also
// when cancelled) and, on "Tekenen", closes and calls the chosen source's
// merge operation. The decisions are in imagery/mergechoice.h.
#pragma once
#include <array>
#include <map>
#include <memory>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"
#include "imagery/mergechoice.h"

class frmPic;

class frmMerge : public forms::Form {
 public:
  frmMerge();

  forms::Frame Frame2{*this, "Frame2"};  // "Bron"
  forms::ControlArray<forms::Frame> Frame3{*this, "Frame3", {0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11}};
  forms::CommandButton Apply{*this, "Apply"};
  forms::CommandButton Cancel{*this, "Cancel"};
  forms::Frame Frame4{*this, "Frame4"};  // "Actie "
  forms::ControlArray<forms::OptionButton> Mode{Frame4, "Mode", 4};
  forms::HScrollBar HScroll1{Frame4, "HScroll1"};
  forms::Label Label9{Frame4, "Label9"};
  forms::HScrollBar HScroll2{Frame4, "HScroll2"};
  forms::Label Label13{Frame4, "Label13"};
  forms::CommandButton Command3{Frame4, "Command3"};
  // "Bestand"
  forms::Label Label1{Frame3[1], "Label1"};
  forms::TextBox Text2{Frame3[1], "Text2"};
  forms::CommandButton Command4{Frame3[1], "Command4"};
  forms::Label Label2{Frame3[1], "Label2"};
  forms::TextBox Text3{Frame3[1], "Text3"};
  forms::CheckBox Check4{Frame3[1], "Check4"};
  // "Bron afbeelding"
  forms::ComboBox Combo1{Frame3[0], "Combo1"};
  forms::PictureBox Picture1{Frame3[0], "Picture1"};
  forms::CheckBox Check5{Frame3[0], "Check5"};
  // Terraserver
  forms::Frame Frame6{Frame3[2], "Frame6"};  // "Resolutie"
  forms::ControlArray<forms::OptionButton> Option1{Frame6, "Option1", 6};
  // Toporama
  forms::CheckBox Check3{Frame3[4], "Check3"};
  // Land cover
  forms::Label Label5{Frame3[5], "Label5"};
  forms::CheckBox Check1{Frame3[5], "Check1"};
  forms::Frame Frame5{Frame3[5], "Frame5"};
  forms::ControlArray<forms::OptionButton> Option2{Frame5, "Option2", {1, 2, 3, 4}};
  forms::CommandButton Command1{Frame3[5], "Command1"};
  // ADRG - CADRG
  forms::Label Label6{Frame3[6], "Label6"};
  forms::TextBox Text6{Frame3[6], "Text6"};
  forms::CommandButton Command2{Frame3[6], "Command2"};
  forms::CheckBox Check2{Frame3[6], "Check2"};
  // Zoom sliders and their labels.
  forms::HScrollBar HScroll3{Frame3[8], "HScroll3"};
  forms::Label Label14{Frame3[8], "Label14"};
  forms::HScrollBar HScroll4{Frame3[10], "HScroll4"};
  forms::Label Label16{Frame3[10], "Label16"};
  forms::HScrollBar HScroll5{Frame3[11], "HScroll5"};
  forms::Label Label18{Frame3[11], "Label18"};
  forms::HScrollBar HScroll6{Frame3[3], "HScroll6"};
  forms::Label Label19{Frame3[3], "Label19"};
  forms::HScrollBar HScroll7{Frame3[9], "HScroll7"};
  forms::Label Label12{Frame3[9], "Label12"};

  // Source(i): the main sources 0..11 in "Bron" and the sub-choices
  // m x 100 + s in panel m.
  bool HasSource(int index) const { return source_.count(index) != 0; }
  forms::OptionButton& Source(int index) { return *source_.at(index); }
  // The note of panel i ("Openbaar domein", ...).
  forms::Label& Note(int index) { return *note_.at(index); }

  void Form_Load() override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Apply_Click();
  void Cancel_Click();
  void Source_Click(int Index);
  void Option1_Click(int Index);
  void Mode_Click(int Index);
  void Check1_Click();
  void Combo1_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void HScroll1_Change();
  void HScroll2_Change();
  void HScroll3_Change();
  void HScroll4_Change();
  void HScroll5_Change();
  void HScroll6_Change();
  void HScroll7_Change();

  // State (see the choices in imagery/mergechoice.h).
  forms::FormRef<frmPic> mTargetPic;
  std::vector<forms::FormRef<frmPic>> mOtherPics;
  int16_t mSourceIndex = 0;
  std::array<float, imagery::kMergeSourceCount> mContrast{}, mBrightness{};
  int16_t mMergeMode = 0;
  int16_t mMergeSource = imagery::kDefaultMergeSource;
  int16_t mLegendPos = 0;
  int16_t mCadrg = 0;

 private:
  void AddSource(forms::Container& in, int index, const char* caption);
  forms::HScrollBar& ZoomSlider(int number);
  void LoadForTarget(frmPic& target);

  std::map<int, std::unique_ptr<forms::OptionButton>> source_;
  std::map<int, std::unique_ptr<forms::Label>> note_;
};

// The sub-choice of each main source, kept from one opening to the next
// within a run (every run starts with all of them 0).
std::array<int16_t, imagery::kMergeSourceCount>& MergeSubChoices();

// Shows the dialog modally over the owner for the active picture window.
void ShowMergeDialog(forms::Form* owner);
