// The splash window shown while the main program starts.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

class frmSplash : public forms::Form {
 public:
  frmSplash();
  forms::PictureBox picLogo{*this, "picLogo"};
  forms::Label lblProductName{*this, "lblProductName"};
  forms::Label lblVersion{*this, "lblVersion"};
  forms::Label lblCompany{*this, "lblCompany"};
  forms::Label Label1{*this, "Label1"};
  forms::Label Label2{*this, "Label2"};
  forms::Shape Shape1{*this, "Shape1"};

  void Form_Load() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
};

// Unloads the splash window when it is loaded (MsgBoxU does this before
// every message).
void UnloadSplashWindow();
