// The S-meter options "S-meter opties": a preset (the program's own values,
// IARU region 1, personal values), relative or absolute S9 levels, the S9
// level and the dB per S-unit of both bands, and a sample of the S-meter with
// the microvolt level of every S-unit. The window works on its own copy and
// changes gSU1 .. gSU4 only on "OK". Always modal.
#pragma once
#include <array>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

class frmSunit : public forms::Form {
 public:
  frmSunit();

  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", 3};
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 2};
  forms::Frame Frame3{*this, "Frame3"};
  forms::Label Label3{Frame3, "Label3"};
  forms::Label Label1{Frame3, "Label1"};
  forms::Frame Frame4{*this, "Frame4"};
  forms::Label Label2{Frame4, "Label2"};
  forms::Label Label4{Frame4, "Label4"};
  // Boxes 1 and 2 sit in Frame3, boxes 3 and 4 in Frame4.
  forms::TextBox Text1_1{Frame3, "Text1", 1};
  forms::TextBox Text1_2{Frame3, "Text1", 2};
  forms::TextBox Text1_3{Frame4, "Text1", 3};
  forms::TextBox Text1_4{Frame4, "Text1", 4};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::PictureBox Picture1{*this, "Picture1"};
  forms::ControlArray<forms::Label> Label5{Picture1, "Label5", {1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12, 13,
                                                                 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 32, 33}};

  // The box of an index 1 .. 4.
  forms::TextBox& Text1(int Index);

  void Form_Load() override;
  void Option1_Click(int Index);
  void Option2_Click(int Index);
  void Text1_Change(int Index);
  void Command1_Click();
  void Command2_Click() { Unload(); }

  // Draws the S-meter sample.
  void draw();
  // Refreshes the level labels from the boxes' values and the mode.
  void update();

  // The values the boxes hold (clamped to their ranges).
  const std::array<float, 4>& Values() const { return su_; }

 private:
  std::array<float, 4> su_{};
  bool filling_ = false;
};

// Shows the S-meter options modally with the given owner.
void ShowSMeterOptions(forms::Form* owner);
