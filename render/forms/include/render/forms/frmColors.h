// The colour editor "Regenboogkleuren": the twelve colours of a colour set
// with their thresholds, the layering and scale of the elevation palette, the
// number of signal colours, and whether and where the legend of that kind is
// drawn. gColorMode chooses the set when it opens: 0 the elevation palette,
// 1 the signal colours, 2 the signal colours of coverage percentages, 3 only
// the link-status legend. OK stores into the globals; "Laden" and "Bewaar"
// read and write a colour file. Always modal; it draws nothing itself.
#pragma once
#include <string>

#include "forms/controls.h"
#include "forms/form.h"
#include "render/coloreditor.h"

class frmColors : public forms::Form {
 public:
  frmColors();

  forms::Label Label7{*this, "Label7"};
  forms::Label Label1{*this, "Label1"};
  forms::ControlArray<forms::Shape> Shape1{*this, "Shape1", 12};
  forms::ControlArray<forms::CommandButton> Command1{*this, "Command1", 12};
  forms::Label Label8{*this, "Label8"};
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1", 11};

  forms::Frame Frame2{*this, "Frame2"};
  forms::ControlArray<forms::OptionButton> Option2{Frame2, "Option2", 2};
  forms::CheckBox Check4{*this, "Check4"};
  forms::ComboBox Combo1{*this, "Combo1"};
  forms::CheckBox Check1{*this, "Check1"};
  forms::Frame Frame1{*this, "Frame1"};
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", {1, 2, 3, 4}};
  forms::Label Label2{*this, "Label2"};
  forms::CommandButton Command4{*this, "Command4"};
  forms::CommandButton Command7{*this, "Command7"};
  forms::CommandButton Command2{*this, "Command2"};
  forms::CommandButton Command3{*this, "Command3"};

  void Form_Load() override;

  void Option2_Click(int Index);  // scale
  void Combo1_Click();            // number of signal colours
  void Text1_Change(int Index);
  void Text1_MouseUp(int Index, int Button, int Shift, double X, double Y);
  void Command1_Click(int Index);  // a colour
  void Check1_Click();             // "Toon legenda"
  void Command4_Click();           // "Laden"
  void Command7_Click();           // "Bewaar"
  void Command2_Click();           // "OK"
  void Command3_Click();           // "Annuleren"

  // The scale choice last clicked (0 when none was).
  int16_t ScaleChoice() const { return scale_; }

 private:
  // The controls from the colour set of the mode.
  void ShowValues();
  render::ColorEditorChoice Choice() const;

  int16_t mode_ = 0;
  int16_t scale_ = 0;
};

// Shows the colour editor modally, owned by owner, for the colour set of
// gColorMode; a caption that is not empty replaces the window title.
void ShowColourEditor(forms::Form* owner, const std::string& caption = "");
