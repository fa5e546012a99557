// The direction-finding window "Vossenjacht": six bearing rows (unit,
// bearing, width, maximum distance, activated) drawn as wedges on a map
// picture by "Teken". Modal. The rows are kept for the whole run
// (live/foxhunt.h); closing tells the main window through gBusy whether this
// opening drew anything it may offer to keep.
#pragma once
#include "forms/forms.h"

namespace picture {
class PictureTarget;
}

class frmFox : public forms::Form {
 public:
  frmFox();

  forms::Label Label1{*this, "Label1"};  // "Van:"
  forms::Label Label2{*this, "Label2"};  // "Azimuth"
  forms::Label Label4{*this, "Label4"};  // "Breedte"
  forms::Label Label3{*this, "Label3"};  // "Max. afstand (Km)"
  forms::ControlArray<forms::ComboBox> Combo1{*this, "Combo1", {1, 2, 3, 4, 5, 6}};
  forms::ControlArray<forms::TextBox> Text1{*this, "Text1", {1, 2, 3, 4, 5, 6}};  // bearing
  forms::ControlArray<forms::TextBox> Text2{*this, "Text2", {1, 2, 3, 4, 5, 6}};  // width
  forms::ControlArray<forms::TextBox> Text3{*this, "Text3", {1, 2, 3, 4, 5, 6}};  // distance
  forms::ControlArray<forms::CheckBox> Check1{*this, "Check1", {1, 2, 3, 4, 5, 6}};
  forms::CommandButton Command1{*this, "Command1"};  // "Teken"
  forms::CommandButton Command2{*this, "Command2"};  // "Annuleren"

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Combo1_Click(int Index);
  void Text_Change(forms::TextBox& box);
  void Text_MouseUp(forms::TextBox& box, int Shift);
  void Command1_Click();
  void Command2_Click() { Unload(); }

  // The picture the wedges go on (nothing: "Teken" draws nothing).
  void SetTarget(picture::PictureTarget* target) { target_ = target; }
  // This opening drew wedges.
  bool Drawn() const { return drawn_; }

 private:
  picture::PictureTarget* target_ = nullptr;
  bool drawn_ = false;
};

// Shows the window modally, owned by owner, drawing on target. Afterwards
// gBusy is 1 when this opening drew wedges, else 0.
void ShowFoxWindow(forms::Form* owner, picture::PictureTarget& target);
