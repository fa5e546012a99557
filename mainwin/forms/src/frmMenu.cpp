/*
 * Builds the dialog in which the user ticks which toolbar buttons are shown. It has one picture
 * and check box per button slot below kStopButton, plus one check box without a picture for the
 * land-cover slot. Form_Load creates the control arrays, copies pictures and tooltips from
 * gMainForm, places everything with ChooserLayout and reads the ticks from gToolbarShown.
 * Form_QueryUnload writes the ticks back when the window closes. Each step runs in its own try
 * block, so a failing control is reported through ReportPassedOver and the rest still load.
 */
#include "mainwin/forms/frmMenu.h"
#include "platform/passover.h"

#include <algorithm>
#include <cmath>

#include "core/forms/wintext.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/toolbar.h"

using namespace mainwin;

frmMenu::frmMenu() : Form("frmMenu") {
  SetKeyPreview(true);
  SetScaleMode(forms::vbPixels);
  SetBorderStyle(3);
  Move(0, 0, 10005 + 120, 7110 + 420);
  Image1[0].Move(2, 8, 16, 16);
  Check1[0].Move(22, 8, 230, 18);
}

void frmMenu::Form_Load() {
  TranslateForm(*this);
  try {
    if (gMainForm) {
      SetIcon(gMainForm->smallks.Picture());
      SetCaptionU(static_cast<forms::Form*>(this), gMainForm->mnuViewToolbar.Caption());
    }
  } catch (...) {
    ksv::ReportPassedOver("frmMenu::Form_Load");
  }
  const int imageWidth = static_cast<int>(std::lround(Image1[0].Width()));
  // The check boxes are as wide as the longest caption needs (the design
  // width at least), so that no caption is cut off.
  int checkWidth = static_cast<int>(std::lround(Check1[0].Width()));
  // Runs through kStopButton inclusive: lower slots take the main window's button tooltips, the
  // last box takes Label4's caption or the fixed text, and every caption may widen checkWidth to
  // its size hint.
  for (int i = 0; i <= kStopButton; ++i) {
    try {
      if (!Check1.Exists(i)) Check1.Load(i);
      if (i < kStopButton && gMainForm) SetCaptionU(&Check1[i], gMainForm->Image1[i].ToolTipText());
      if (i == kStopButton) SetCaptionU(&Check1[i], gMainForm ? gMainForm->Label4.Caption() : std::string("Stoffering"));
      checkWidth = std::max(checkWidth, Check1[i].Widget()->sizeHint().width());
    } catch (...) {
      ksv::ReportPassedOver("frmMenu::Form_Load");
    }
  }
  // The inner size of the design (10005 x 7110 twips) until the window has one.
  int innerHeight = static_cast<int>(std::lround(ScaleHeight()));
  // Below 200 pixels the scale size is taken as not set yet, and the design size converted to
  // pixels is used instead.
  if (innerHeight < 200) innerHeight = 7110 / kTwipsPerPixel;
  double innerWidth = ScaleWidth();
  if (innerWidth < 200) innerWidth = 10005.0 / kTwipsPerPixel;
  const std::vector<ChooserCell> cells = ChooserLayout(innerHeight, imageWidth, checkWidth);
  for (int i = 0; i < kStopButton; ++i) {
    try {
      if (!Image1.Exists(i)) Image1.Load(i);
      if (!Check1.Exists(i)) Check1.Load(i);
      Check1[i].SetBackColor(static_cast<int32_t>(ChooserGroupColor(i)));
      Image1[i].Move(cells[i].imageLeft, cells[i].top);
      Check1[i].Move(cells[i].checkLeft, cells[i].top, checkWidth);
      if (gMainForm) Image1[i].SetPicture(gMainForm->Image1[i].Picture());
      Check1[i].SetValue(gToolbarShown[i] ? 1 : 0);
      Image1[i].SetVisible(true);
      Check1[i].SetVisible(true);
    } catch (...) {
      ksv::ReportPassedOver("frmMenu::Form_Load");
    }
  }
  try {
    const int i = kStopButton;  // the land-cover box
    if (!Check1.Exists(i)) Check1.Load(i);
    Check1[i].SetBackColor(static_cast<int32_t>(ChooserGroupColor(i)));
    Check1[i].Move(cells[i].checkLeft, cells[i].top, checkWidth);
    Check1[i].SetValue(gToolbarShown[kLandCoverSlot] ? 1 : 0);
    Check1[i].SetVisible(true);
    // The window grows so that the last column fits with 2 pixels to spare.
    const int column = imageWidth + 4 + checkWidth;
    // grow is in pixels and may be negative, which narrows the window; e.g. imageLeft 500,
    // imageWidth 16, checkWidth 230 and innerWidth 667 give 500 + 250 - 667 + 2 = 85 pixels,
    // multiplied by kTwipsPerPixel for SetWidth.
    const double grow = cells[i].imageLeft + column - innerWidth + 2;
    SetWidth(Width() + grow * kTwipsPerPixel);
  } catch (...) {
    ksv::ReportPassedOver("frmMenu::Form_Load");
  }
  try {
    if (gMainForm)
      Move(gMainForm->Left() + (gMainForm->Width() - Width()) / 2, gMainForm->Top() + 600);
  } catch (...) {
    ksv::ReportPassedOver("frmMenu::Form_Load");
  }
}

void frmMenu::Form_KeyDown(int& KeyCode, int Shift) {
  if (KeyCode == forms::vbKeyEscape) Unload();
}

void frmMenu::Form_QueryUnload(int& Cancel, int UnloadMode) {
  // k walks the slots and skips kStopButton while i walks the boxes, so box i stores slot i below
  // kStopButton and slot i + 1 from there on; Cancel is never set, so closing always goes ahead.
  int i = 0;
  for (int k = 0; k <= kLandCoverSlot; ++k) {
    if (k == kStopButton) continue;
    try {
      gToolbarShown[k] = Check1[i].Value() == 1;
    } catch (...) {
      ksv::ReportPassedOver("frmMenu::Form_QueryUnload");
    }
    ++i;
  }
}
