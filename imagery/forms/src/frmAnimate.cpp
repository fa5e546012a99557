// The flight animation window.
#include "imagery/forms/frmAnimate.h"

#include "core/forms/wintext.h"
#include "core/task.h"
#include "core/text.h"
#include "forms/constants.h"
#include "platform/passover.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("flight animation window", f);
}

constexpr int16_t kPlaying = 1;
constexpr int16_t kPaused = 2;
// Pixels between the picture and the bottom row.
constexpr double kRowGap__px = 1;

}  // namespace

frmAnimate::frmAnimate() : Form("frmAnimate") {
  SetCaption("Animatie");
  SetBorderStyle(4);  // fixed tool window
  SetKeyPreview(true);
  SetStartUpPosition(1);
  Move(0, 0, kFlightFrameWidth * 15 + 120, kFlightFrameHeight * 15 + 600);
  Picture1.SetBorderStyle(0);
  Picture1.Move(0, 0, kFlightFrameWidth * 15, kFlightFrameHeight * 15);
  HScroll1.Move(0, kFlightFrameHeight * 15 + 15, kFlightFrameWidth * 15 - 1200, 285);
  Command1.SetCaption("Pauze");
  Command1.Move(kFlightFrameWidth * 15 - 1185, kFlightFrameHeight * 15 + 15, 1185, 285);
  Command1.Click = [this] { Command1_Click(); };
}

void frmAnimate::Form_Load() {
  Skip([&] { TranslateForm(*this); });
  FitAroundPicture();
}

// The window's frame is known only once it is shown: the fit is made again
// when it comes up.
void frmAnimate::Form_Activate() { FitAroundPicture(); }

void frmAnimate::FitAroundPicture() {
  // The window fits around the picture; the bottom row takes the scroll bar
  // from the left edge and the button at the right edge.
  Skip([&] {
    const double gap = ScaleY(kRowGap__px, forms::vbPixels, forms::vbTwips);
    SetClientSize(Picture1.Width(), Picture1.Height() + HScroll1.Height() + 2 * gap);
    HScroll1.SetTop(Picture1.Height() + gap);
    Command1.SetTop(HScroll1.Top());
    Command1.SetLeft(Picture1.Width() - Command1.Width());
    HScroll1.SetWidth(Command1.Left() - gap);
  });
}

void frmAnimate::Command1_Click() {
  if (gBusy == kPlaying) {
    Skip([&] { SetCaptionU(&Command1, Translate("Afspelen")); });
    gBusy = kPaused;
    return;
  }
  Skip([&] { SetCaptionU(&Command1, Translate("Pauze")); });
  if (HScroll1.Value() == HScroll1.Max()) HScroll1.SetValue(1);
  gBusy = kPlaying;
}

void frmAnimate::Form_KeyDown(int& KeyCode, int) {
  gBusy = 0;
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmAnimate::Form_QueryUnload(int&, int) { gBusy = 0; }
