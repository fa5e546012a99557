// The picture properties dialog: how the elevation map is drawn into a
// picture window (mode, colour range, shading, contour lines, cities and
// objects), with a summary of the picture. It works on gMapEdit and
// gMapEditCorners; "Tekenen" makes them the map in memory's and confirms
// with gBusy = 1, and the opener draws. It draws nothing itself. What it
// shows and stores is render/picproperties.h.
#pragma once
#include <functional>

#include "forms/controls.h"
#include "forms/form.h"
#include "picture/forms/frmPic.h"

// The views the dialog hands over to. An empty member leaves its button
// disabled.
struct PicPropertiesSeams {
  // "3D afbeelding": the 3-D view parameters over a map picture of the map
  // in memory (after the dialog has closed, nothing applied).
  std::function<void()> show3DView;
  // "Stereo": the stereo view of the map in memory, after the dialog's
  // values were applied.
  std::function<void()> drawStereoView;
};
PicPropertiesSeams SetPicPropertiesSeams(PicPropertiesSeams seams);
const PicPropertiesSeams& CurrentPicPropertiesSeams();

class frmPicPro : public forms::Form {
 public:
  frmPicPro();

  forms::Frame Frame1{*this, "Frame1"};  // "Tekenmode"
  forms::ControlArray<forms::OptionButton> Option1{Frame1, "Option1", 7};
  forms::CommandButton Command7{Frame1, "Command7"};  // "Kleuren..."
  forms::CheckBox Check6{Frame1, "Check6"};           // "Objecten tekenen"
  forms::CheckBox Check3{Frame1, "Check3"};           // "Steden tonen"
  forms::CommandButton Command4{Frame1, "Command4"};  // "Font"
  forms::CheckBox Check5{Frame1, "Check5"};           // "Transparant"
  forms::Frame Frame2{Frame1, "Frame2"};              // heights, shading, contour lines
  forms::Label Label2{Frame2, "Label2"};
  forms::TextBox Text1{Frame2, "Text1"};
  forms::Label Label3{Frame2, "Label3"};
  forms::TextBox Text2{Frame2, "Text2"};
  forms::Label Label4{Frame2, "Label4"};
  forms::TextBox Text3{Frame2, "Text3"};
  forms::Label Label5{Frame2, "Label5"};
  forms::TextBox Text4{Frame2, "Text4"};
  forms::Label Label6{Frame2, "Label6"};
  forms::TextBox Text5{Frame2, "Text5"};
  forms::ControlArray<forms::CheckBox> Check1{Frame2, "Check1", 4};
  forms::TextBox Text8{Frame2, "Text8"};
  forms::CommandButton Command2{*this, "Command2"};  // "Tekenen"
  forms::CommandButton Command5{*this, "Command5"};  // "Annuleren"
  forms::CommandButton Command3{*this, "Command3"};  // "3D afbeelding"
  forms::CommandButton Command6{*this, "Command6"};  // "Stereo"
  forms::Label Label8{*this, "Label8"};               // "Object apparaat/pad"
  forms::TextBox Text7{*this, "Text7"};
  forms::CommandButton Command10{*this, "Command10"};  // "Zoeken..."
  forms::Label Label1{*this, "Label1"};                // the summary

  void Form_Load() override;
  // Fills every control from the map in memory and the active window.
  void updatefields();

  void Option1_Click(int Index);
  void Text1_Change();
  void Text2_Change();
  void Text3_Change();
  void Text4_Change();
  void Text5_Change();
  void Check3_Click();
  void Check5_Click();
  void Check6_Click();
  void Command2_Click();
  void Command3_Click();
  void Command4_Click();
  void Command5_Click();
  void Command6_Click();
  void Command7_Click();
  void Command10_Click();
  // Shift + release over a height box opens the height conversion for it.
  void Height_MouseUp(forms::TextBox& box, int Shift);

 private:
  void StoreField(int field, forms::TextBox& box);
  void EnableFont();
  void Apply(bool draw);

  forms::FormRef<frmPic> active_;  // the active picture window at load
};

// Shows the dialog modally over owner; the opener sets gPicBuilding first
// and draws when gBusy is above 0 afterwards.
void ShowPictureProperties(forms::Form* owner);
