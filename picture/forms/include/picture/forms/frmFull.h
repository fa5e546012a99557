// The full-screen view of a picture window's picture (see picture/fullview.h).
#pragma once
#include "forms/forms.h"
#include "picture/fullview.h"

class frmPic;

class frmFull : public forms::Form {
 public:
  frmFull();
  forms::PictureBox Picture1{*this, "Picture1"};
  // The picture window shown (set by the opener; the view does not read it).
  forms::FormRef<frmPic> Source;

  void Form_Activate() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture1_MouseMove(int Button, int Shift, double X, double Y);
  void Picture1_MouseUp(int Button, int Shift, double X, double Y);
  void Picture1_DblClick() { Unload(); }

  const picture::FullViewState& View() const { return view_; }

 private:
  void Place();
  picture::FullViewState view_;
  double downX_ = 0, downY_ = 0, lastX_ = 0, lastY_ = 0;
};

// Shows the picture of a picture window full screen, modeless, over the
// main window; the view, or nullptr when it could not be shown.
frmFull* ShowFullView(frmPic& source);
