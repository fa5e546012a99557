/*
 * Handles mouse presses on unit labels in picture windows. UnitLabelMouseDown chooses by modifier:
 * Ctrl alone records the link units, Shift alone toggles the unit's selection, a right press
 * otherwise offers to move the unit to the cursor, and any other press shows the information
 * label. It stores Button*10+Shift in mLastDown, and UnitLabelDblClick acts only when that value
 * is 10. Optional hooks from Installed() open tools and editors and set positions.
 */
#include "render/forms/unitpress.h"

#include <algorithm>
#include <utility>

#include "core/forms/wintext.h"
#include "core/helpers.h"
#include "core/globals.h"
#include "core/optionbits.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/forms.h"
#include "network/model.h"
#include "network/queries.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/codepage.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "render/forms/mapoverlays.h"
#include "terrain/profile.h"

// Recomputed after every Shift toggle: 0 when no unit, or more than one unit, is selected.
int16_t gSoleSelectedUnit = 0;

namespace {

UnitPressSeams& Installed() {
  static UnitPressSeams seams;
  return seams;
}

template <class F>
bool Try(F&& f) {
  return ksv::PassOver("unit press", f);
}

// Button values are 1 for left and 2 for right; Shift is a bit mask, and the "alone" values are
// compared for equality.
constexpr int kLeft = 1, kRight = 2;
constexpr int kShiftAlone = 1, kCtrlAlone = 2, kAltBit = 4;
// The information label keeps this far from the picture's edge.
constexpr double kInfoMargin = 10;


void CloseToolWindows() {
  if (Installed().closeToolWindows) Try([] { Installed().closeToolWindows(); });
}

void CtrlPress(frmPic& w, int16_t k, int Button) {
  if (Button == kLeft) gCovUnitA = k;
  if (Button == kRight) gCovUnitB = k;
  // The check comes before the toggle, so the link shows on every second Ctrl press: a left press
  // arms, and the next right press with different positive units shows the link.
  if (w.mLinkArmed && gCovUnitA > 0 && gCovUnitB > 0 && gCovUnitA != gCovUnitB && Installed().showLink)
    Try([] { Installed().showLink(gCovUnitA, gCovUnitB); });
  w.mLinkArmed = !w.mLinkArmed;
}

void ShiftPress(int16_t k) {
  Try([&] {
    const std::string name = str::Trim(gUnits(k).name);
    int16_t& flags = gUnitFlags(k);
    if ((flags & kUnitFlagSelected) == 0) {
      flags = static_cast<int16_t>(flags | kUnitFlagSelected);
      SetStatus(name + Translate(" geselecteerd"));
    } else {
      flags = static_cast<int16_t>(flags & ~kUnitFlagSelected);
      SetStatus(name + Translate(" niet geselecteerd"));
    }
  });
  Try([&] { DrawUnits(k, 1); });
  // Recomputed after the redraw, from the flags just toggled.
  gSoleSelectedUnit = static_cast<int16_t>(SoleSelectedUnit());
}

void MoveToCursor(int16_t k) {
  CloseToolWindows();
  std::string name;
  bool locked = false;
  if (!Try([&] {
        name = " " + str::Trim(gUnits(k).name) + " ";
        locked = gUnits(k).locked != 0;
      }))
    return;
  // A locked unit is refused with a message, and no question is asked.
  if (locked) {
    MsgBoxU(name + Translate(" positie is vergrendeld"), vbOKOnly | vbExclamation);
    return;
  }
  if (MsgBoxU(Translate("Verplaats") + name + Translate("naar aanwijzer?"), vbYesNo | vbQuestion) != vbYes) return;
  // Every picture is cleared before the position changes; an installed setUnitPosition hook
  // replaces SetUnitPosition.
  for (frmPic* p : PictureWindows()) Try([&] { p->PicCls(); });
  Try([] {
    if (Installed().setUnitPosition)
      Installed().setUnitPosition(gCursorLon, gCursorLat);
    else
      SetUnitPosition(gCursorLon, gCursorLat);
  });
}

// False when showing the information failed part-way.
bool ShowInfo(frmPic& w, int16_t k, int Button, int Shift, double X, double Y) {
  const std::string text = UnitInfoText(k);
  forms::FormRef<frmPic> ref(&w);
  const bool done = Try([&] {
    if (!w.Label4.Exists(k)) return;
    forms::Label& label = w.Label4[k];
    if ((gAprsMode & kAprsOn) != 0) {
      if (w.Image1.Exists(k)) w.Image1[k].ZOrder(0);
      label.ZOrder(0);
    }
    if (text.empty()) {
      w.Label1.SetVisible(false);
    } else {
      w.Label1.SetAutoSize(true);
      w.Label1.SetCaption(LiteralCaption(text));
      const double inner = w.Picture1.ScaleWidth();
      // The information label goes to the side away from the unit's label: with inner 800, info
      // width 200 and the label at 300, left becomes 590; with the label past 400, left becomes
      // 10.
      const double left =
          label.Left() > inner / 2 ? kInfoMargin : std::max(0.0, inner - w.Label1.Width() - kInfoMargin);
      w.Label1.Move(left, w.Label1.Top());
      w.Label1.SetVisible(true);
      w.Label1.ZOrder(0);
      if (Installed().infoLabelShown) Installed().infoLabelShown();
    }
    // With Alt the press is passed to the picture, and the label's offset is added to convert
    // label coordinates into picture coordinates.
    if ((Shift & kAltBit) != 0) w.Picture1_MouseDown(Button, Shift, X + label.Left(), Y + label.Top());
  });
  // False when the Try failed or the window has closed.
  return done && ref;
}

}  // namespace

UnitPressSeams SetUnitPressSeams(UnitPressSeams seams) { return std::exchange(Installed(), std::move(seams)); }
const UnitPressSeams& CurrentUnitPressSeams() { return Installed(); }

std::string UnitInfoText(int16_t k) {
  // In APRS mode the text is the unit name plus its received text, which is looked up by
  // lowercased name, or a not-yet-received note.
  if ((gAprsMode & kAprsOn) != 0) {
    std::string name;
    Try([&] { name = str::Trim(gUnits(k).name); });
    std::optional<std::string> info;
    Try([&] {
      if (Installed().aprsText) info = Installed().aprsText(cp::Lower(name));
    });
    if (info) return name + "\r\n" + str::Trim(*info);
    return name + "\r\n" + Translate("Nog niet ontvangen");
  }
  // An out-of-range unit gives empty text, which hides the information label.
  if (!gUnitText.InRange(k)) return "";
  return gUnitText(k);
}

void UnitLabelMouseDown(frmPic& w, int16_t k, int Button, int Shift, double X, double Y) {
  forms::FormRef<frmPic> ref(&w);
  gCurUnit = k;
  if (Shift == kCtrlAlone) {
    CtrlPress(w, k, Button);
  } else if (Shift == kShiftAlone) {
    ShiftPress(k);
  } else if (Button == kRight) {
    MoveToCursor(k);
  } else if (!ShowInfo(w, k, Button, Shift, X, Y)) {
    return;
  }
  // Left with no modifier is 1*10+0 = 10.
  if (ref) w.mLastDown = static_cast<int16_t>(Button * 10 + Shift);
}

void UnitLabelDblClick(frmPic& w, int16_t k) {
  if (w.mLastDown != 10) return;
  CloseToolWindows();
  gCurUnit = k;
  if (Installed().showStationEditor) Try([] { Installed().showStationEditor(); });
}
