/*
 * Carries out the handling that the coverage dialogs share. It swaps the contour line's bold
 * weight between its check box and the "B" button, and offers the selection mode when the current
 * picture shows a selection rectangle. It also stores a unit's antenna file, azimuth and tilt in
 * the per-unit tables. Each per-unit store first checks the table range, so a unit of 0 only
 * changes the controls.
 */
#include "dialogparts.h"

#include "core/forms/textbox.h"
#include "coverage/combinedsetup.h"
#include "coverage/engines.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"

namespace covdialog {

namespace {
constexpr const char* kOmni = "omni.ant";
}  // namespace

void ToggleContourBold(forms::CommandButton& button, forms::CheckBox& contour) {
  forms::Font f = button.GetFont();
  forms::Font c = contour.GetFont();
  // The button takes the box's weight from before the box flips. A plain line therefore leaves a
  // plain button and a bold line, so the button always shows the weight the next click gives.
  f.Bold = c.Bold;
  button.SetFont(f);
  c.Bold = !c.Bold;
  contour.SetFont(c);
}

bool OfferSelection(forms::ControlArray<forms::OptionButton>& mode, const char* dialog) {
  bool selection = false;
  // The check runs under PassOver, so a failure while reading gPic leaves selection false and the
  // plot covers the whole picture.
  ksv::PassOver(dialog, [&] { selection = gPic && gPic->Shape2.Visible(); });
  if (selection) {
    mode[1].SetEnabled(true);
    mode[1].SetValue(true);
  } else {
    gCovSelectionOnly = 0;
  }
  return selection;
}

void ChooseSelectionOnly(int index) { gCovSelectionOnly = index == 1 ? int16_t{-1} : int16_t{0}; }

void ChooseUnitAntenna(int16_t unit, const std::string& file, std::initializer_list<forms::Control*> angleControls) {
  if (gUnitCovAntenna.InRange(unit)) gUnitCovAntenna(unit) = file;
  const bool aimed = file != kOmni;
  for (forms::Control* c : angleControls) c->SetVisible(aimed);
}

void StoreUnitAzimuth(forms::TextBox& box, int16_t unit) {
  const double v = CheckRange(kCombinedAzimuthRange.lower, kCombinedAzimuthRange.upper, box);
  if (gUnitCovAzimuth.InRange(unit)) gUnitCovAzimuth(unit) = static_cast<float>(v);
}

void StoreUnitTilt(forms::TextBox& box, int16_t unit) {
  const double v = CheckRange(kCombinedTiltRange.lower, kCombinedTiltRange.upper, box);
  if (gUnitCovTilt.InRange(unit)) gUnitCovTilt(unit) = static_cast<float>(v);
}

}  // namespace covdialog
