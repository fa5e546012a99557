// The options of the observation views "Opties": the distance between the
// eyes of the stereo views (g3DParam3), the frames per second of a flight
// (g3DParam2) and its speed (g3DParam1). The values follow every edit;
// "Annuleren" puts back those of the moment the dialog opened. The numbers
// are shown and read in the user's number format, so that opening the dialog
// under a comma locale changes nothing.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmObs : public forms::Form {
 public:
  frmObs();

  forms::Frame Frame1{*this, "Frame1"};
  forms::Label Label1{Frame1, "Label1"};
  forms::TextBox Text1{Frame1, "Text1"};
  forms::Frame Frame2{*this, "Frame2"};
  forms::Label Label2{Frame2, "Label2"};
  forms::TextBox Text2{Frame2, "Text2"};
  forms::Label Label3{Frame2, "Label3"};
  forms::TextBox Text3{Frame2, "Text3"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text1_MouseUp(int Shift);
  void Command1_Click();
  void Command2_Click();

 private:
  // The three values as they were when the dialog opened.
  float eyes_ = 0, rate_ = 0, speed_ = 0;
};

// Shows the dialog modally over the owner.
void ShowObservationOptions(forms::Form& owner);
