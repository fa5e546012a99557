// The flight animation window "Animatie": the frame on show in Picture1, the
// frame number on the scroll bar HScroll1 and the play/pause button Command1.
// The render loop (StartObservationView) and the playback loop (PlayFlight)
// of observeviews.h drive it; they and the window meet only through gBusy
// (1 playing, 2 paused, 0 stop; the render task's code while a flight is
// rendered) and through the window's controls.
#pragma once
#include "forms/controls.h"
#include "forms/form.h"

class frmAnimate : public forms::Form {
 public:
  frmAnimate();

  forms::PictureBox Picture1{*this, "Picture1"};
  forms::HScrollBar HScroll1{*this, "HScroll1"};
  forms::CommandButton Command1{*this, "Command1"};

  void Form_Load() override;
  void Form_Activate() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Form_QueryUnload(int& Cancel, int UnloadMode) override;
  void Command1_Click();

 private:
  void FitAroundPicture();
};

// The size of a flight frame: the design size of the window's picture, pixels.
inline constexpr int kFlightFrameWidth = 480;
inline constexpr int kFlightFrameHeight = 320;
