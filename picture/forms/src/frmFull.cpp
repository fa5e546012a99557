/*
 * Shows a picture window's picture borderless and maximised on a grey back, moved with the arrow
 * keys or by dragging. ShowFullView copies the source's image into Picture1 at the source's
 * picture size, maximises the form and shows it modeless. Form_Activate then centres the picture
 * on the screen with picture::CentreFullView and records the window's inner size in view_, which
 * bounds later moves. Keys and a finished drag change view_ through the picture helpers, and Place
 * moves Picture1 to match. The pointer is a cross while the view is up, size-all while dragging,
 * and the default after closing.
 */
#include "picture/forms/frmFull.h"

#include <cmath>

#include "core/forms/wintext.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"

namespace {
constexpr int32_t kFullViewBack = 0x646464;  // RGB(100, 100, 100)
constexpr int kPointerDefault = 0, kPointerCross = 2, kPointerHourglass = 11, kPointerSizeAll = 15;
}  // namespace

frmFull::frmFull() : Form("frmFull") {
  SetBorderStyle(0);
  SetScaleMode(forms::vbPixels);
  SetKeyPreview(true);
  Picture1.SetBorderStyle(0);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.MouseDown = [this](int b, int s, double x, double y) { Picture1_MouseDown(b, s, x, y); };
  Picture1.MouseMove = [this](int b, int s, double x, double y) { Picture1_MouseMove(b, s, x, y); };
  Picture1.MouseUp = [this](int b, int s, double x, double y) { Picture1_MouseUp(b, s, x, y); };
  Picture1.DblClick = [this] { Picture1_DblClick(); };
}

// Called after every change to view_. The picture keeps its own size and only its top-left corner
// moves.
void frmFull::Place() { Picture1.Move(view_.left, view_.top, view_.picW, view_.picH); }

void frmFull::Form_Activate() {
  SetBackColor(kFullViewBack);
  // Screen size in twips over twips per pixel gives pixels, for example 28800 twips at 15 per
  // pixel is 1920.
  const int32_t sw = static_cast<int32_t>(forms::Screen::Width() / forms::Screen::TwipsPerPixelX());
  const int32_t sh = static_cast<int32_t>(forms::Screen::Height() / forms::Screen::TwipsPerPixelY());
  view_ = picture::CentreFullView(sw, sh, Picture1.PixelWidth(), Picture1.PixelHeight());
  // The arrows stop where the window's inner edge meets the picture's.
  view_.screenW = static_cast<int32_t>(ScaleWidth());
  view_.screenH = static_cast<int32_t>(ScaleHeight());
  Place();
  forms::Screen::SetMousePointer(kPointerCross);
}

void frmFull::Form_KeyDown(int& KeyCode, int Shift) {
  // Only Moved repositions the picture and only Close unloads the form; Ignored keys change
  // nothing.
  switch (picture::FullViewKeyDown(view_, KeyCode, Shift)) {
    case picture::FullViewKey::Moved: Place(); break;
    case picture::FullViewKey::Close: Unload(); break;
    case picture::FullViewKey::Ignored: break;
  }
}

void frmFull::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // Cancel is never set, so closing always goes ahead; the pointer is reset only for unload modes
  // 0 and 1.
  if (UnloadMode == 0 || UnloadMode == 1) forms::Screen::SetMousePointer(kPointerDefault);
}

void frmFull::Picture1_MouseDown(int Button, int Shift, double X, double Y) {
  // The press point and the last point start out equal, so a click without movement drags by
  // nothing.
  downX_ = lastX_ = std::round(X);
  downY_ = lastY_ = std::round(Y);
  forms::Screen::SetMousePointer(kPointerSizeAll);
}

void frmFull::Picture1_MouseMove(int Button, int Shift, double X, double Y) {
  // Movement is only recorded here; the picture moves once, on release.
  lastX_ = std::round(X);
  lastY_ = std::round(Y);
}

void frmFull::Picture1_MouseUp(int Button, int Shift, double X, double Y) {
  // The drag is the whole offset from press to last move: pressed at (100, 50) and last at (130,
  // 40) passes (30, -10).
  picture::FullViewDrag(view_, static_cast<int32_t>(lastX_ - downX_), static_cast<int32_t>(lastY_ - downY_));
  Place();
  forms::Screen::SetMousePointer(kPointerCross);
}

frmFull* ShowFullView(frmPic& source) {
  forms::Screen::SetMousePointer(kPointerHourglass);
  frmFull* f = nullptr;
  ksv::PassOver("full view", [&] {
    f = forms::New<frmFull>();
    f->Load();
    // Picture1 takes the source's picture size before the image is set, and Form_Activate centres
    // by this size.
    f->Picture1.Move(0, 0, source.PicWidth(), source.PicHeight());
    f->Picture1.SetPicture(source.Picture1.Image());
    f->Source = &source;
    f->SetWindowState(forms::vbMaximized);
    const auto& seams = CurrentPictureFormsSeams();
    // The main window owns the view only when the seam supplies one; otherwise it has no owner.
    f->Show(forms::vbModeless, seams.mainWindow ? seams.mainWindow() : nullptr);
  });
  forms::Screen::SetMousePointer(kPointerDefault);
  return f;
}
