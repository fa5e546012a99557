// Turning, stretching, reprojecting and ortho adjusting the active picture
// window into a new picture window (the old picture merged into it by
// position, kept there without a question), and the rotate dialog that asks
// for the angle and the stretch factor.
#pragma once
#include "forms/forms.h"

class frmPic;

class frmRotate : public forms::Form {
 public:
  frmRotate();
  forms::Label Label1{*this, "Label1"};
  forms::TextBox Text1{*this, "Text1"};
  forms::Label Label2{*this, "Label2"};
  forms::TextBox Text2{*this, "Text2"};
  forms::CommandButton Command1{*this, "Command1"};
  forms::CommandButton Command2{*this, "Command2"};

  void Form_Load() override;
  void Command1_Click();
  void Command2_Click() { Unload(); }
};

// Shows the rotate dialog modally over the main window.
void ShowRotateDialog();

// The active picture window turned clockwise by angle degrees and scaled by
// scale into a new picture window (see picture/reshape.h). A picture of type
// 0 becomes type 2 first, one without corners gets the unit square. The new
// window, or nullptr when none was made (a refused size is said first).
frmPic* RotatePicture(float angle, float scale);
// The active picture reprojected between the parallels of its highest and
// lowest corner; a picture spanning more than half the world is refused with
// a message before any window is made.
frmPic* ReprojectPicture();
// The active calibrated picture ortho adjusted.
frmPic* OrthoAdjustPicture();
// The active picture scaled to fit its window.
frmPic* FitPictureToWindow();
