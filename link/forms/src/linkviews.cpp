// The radio link window's own pictures of the link: the large profile window
// of the view menu and the observation submenu, which hands the link to the
// observation views.
#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "core/forms/pictures.h"
#include "core/forms/wintext.h"
#include "core/settings.h"
#include "core/text.h"
#include "draw/imagecanvas.h"
#include "forms/constants.h"
#include "link/profile.h"
#include "linkdraw/largeprofile.h"
#include "linkforms/frmLink.h"
#include "linkforms/linklines.h"
#include "linkforms/observeview.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/passover.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/forms/mapdraw.h"
#include "terrain/profile.h"

namespace {

ObservationSeams& InstalledObservationSeams() {
  static ObservationSeams seams;
  return seams;
}

template <class F>
void Skip(F&& f) {
  ksv::PassOver("radio link window", f);
}

// The share of the screen's width that the large window's picture takes.
constexpr double kScreenShare = 0.95;
// The view angle of the observation views until one is chosen, degrees.
constexpr int16_t kDefaultViewAngle = 40;

// The angle of an angle item: its caption without the degree sign.
int16_t AngleOfCaption(std::string caption) {
  if (!gDegText.empty() && caption.size() >= gDegText.size() &&
      caption.compare(caption.size() - gDegText.size(), gDegText.size(), gDegText) == 0) {
    caption.erase(caption.size() - gDegText.size());
  } else if (!caption.empty()) {
    caption.pop_back();
  }
  return static_cast<int16_t>(vb::RoundHalfEven(vb::Val(caption)));
}

std::string UnitName(int16_t unit) { return str::Trim(gUnits(unit).name); }

}  // namespace

ObservationSeams SetObservationSeams(ObservationSeams seams) {
  return std::exchange(InstalledObservationSeams(), std::move(seams));
}
const ObservationSeams& CurrentObservationSeams() { return InstalledObservationSeams(); }

void frmLink::EnableObservationItems() {
  const ObservationSeams& s = CurrentObservationSeams();
  for (int i = 1; i <= 7; ++i) Skip([&] { menu21[i].SetEnabled(static_cast<bool>(s.drawObservationView)); });
  for (int i : {9, 10}) Skip([&] { menu21[i].SetEnabled(static_cast<bool>(s.startObservationView)); });
  Skip([&] { menu21[11].SetEnabled(static_cast<bool>(s.playFlight)); });
  Skip([&] { menu21[13].SetEnabled(static_cast<bool>(s.showOptions)); });
}

void frmLink::LargeWindow() {
  if (Combo2.ListIndex() < 0 || unitA_ < 1 || unitB_ < 1 || unitA_ == unitB_) return;
  frmPic* made = nullptr;
  Skip([&] { made = OpenPicWindow("", -1, false); });
  forms::FormRef<frmPic> pic(made);
  ++profilePicNo;
  Skip([&] {
    const std::string name = Translate("Pad") + std::to_string(profilePicNo) + "." + GetSettingValue("PicExt", "bmp");
    if (!pic) return;  // no window was made, or it has been closed
    frmPic& w = *pic;
    w.filename = name;
    SetCaptionU(static_cast<forms::Form*>(&w), name);
    w.Pictype = 4;
    w.Source = Translate("Radioverbinding vanaf ") + UnitName(unitA_) + Translate(" naar ") + UnitName(unitB_);
    w.lon1 = gUnits(unitA_).lon;
    w.lat1 = gUnits(unitA_).lat;
    w.lon2 = gUnits(unitB_).lon;
    w.lat2 = gUnits(unitB_).lat;
  });
  // The picture takes 95 % of the screen's width and keeps the proportions
  // of the link window's profile.
  Skip([&] {
    if (!pic) return;  // no window was made, or it has been closed
    frmPic& w = *pic;
    const double width = std::floor(kScreenShare * (forms::Screen::Width() / forms::Screen::TwipsPerPixelX()));
    const double height = std::floor(width * (Picture1.Height() / Picture1.Width()));
    w.Picture1.SetWidth(w.ScaleX(width, forms::vbPixels, w.ScaleMode()));
    w.Picture1.SetHeight(w.ScaleY(height, forms::vbPixels, w.ScaleMode()));
  });
  Skip([&] {
    if (pic) LayoutPicWindow(*pic);
  });
  // The cursor stays where the user put it; the profile view leaves it on
  // the receiver's end, where it does not count.
  const double x = cursorX_;
  const bool placed = LargeProfileCursorPlaced(x, gProfile[1]);
  if (placed) Line1.SetVisible(true);
  DrawProfilePicture();
  // The read-out at the cursor; without one the box keeps the last read-out.
  if (placed) Picture1_MouseDown(0, 0, x, 0);
  Skip([&] {
    if (!pic) return;  // no window was made, or it has been closed
    frmPic& w = *pic;
    LargeProfileMarks marks;
    marks.nameA = UnitName(unitA_);
    marks.nameB = UnitName(unitB_);
    if (placed) marks.cursorPoint = x;
    marks.readOut = Picture3.Image();
    forms::ImageCanvas canvas(std::max(1, w.PicWidth()), std::max(1, w.PicHeight()), kLargeProfileBackColour);
    notice_.Note(DrawLargeLinkProfile(canvas, unitA_, unitB_, gCovNet, marks).loss);
    w.Picture1.SetAutoRedraw(true);
    w.Picture1.PaintPicture(canvas.Image(), 0, 0);
  });
  // The window opens on the picture's top-left corner: the unit names and the
  // read-out box in view.
  Skip([&] {
    if (pic) RefreshPicture(pic->Picture1);
    if (pic) pic->PicTopLeft();
  });
  Unload();
}

void frmLink::menu21_Click(int Index) {
  for (int i = 1; i <= 6; ++i) Skip([&] { menu2[i].SetChecked(false); });
  for (int i = 1; i <= 5; ++i) Skip([&] { menu21[i].SetChecked(i == Index); });
  if (lastangle == 0) lastangle = kDefaultViewAngle;
  const ObservationSeams& seams = CurrentObservationSeams();

  if (Index >= 1 && Index <= 5) {
    Line1.SetVisible(false);
    Picture3.SetVisible(false);
    smeter(-100, 0);
    smeter(-100, 1);
    gCovUnitA = std::max<int16_t>(gCovUnitA, 1);
    gCovUnitB = std::max<int16_t>(gCovUnitB, 1);
    Skip([&] { lastangle = AngleOfCaption(menu21[Index].Caption()); });
    gPicBuilding = false;
    for (int i = 0; i < 2; ++i) Combo1[i].SetEnabled(false);
    UpdateLinkControls(-2);
    if (seams.drawObservationView)
      Skip([&] { seams.drawObservationView(&Picture1, gCovNet, gCovUnitA, gCovUnitB, lastangle, 0, 0); });
    if (!IsLoaded()) return;  // closed while the view was drawn
    Skip([&] {
      const std::string title =
          " " + UnitName(gCovUnitB) + Translate(" zoals gezien vanaf ") + UnitName(gCovUnitA) + " ";
      const double width = Picture1.TextWidth(title) + 2;
      Picture3.Move((Picture1.ScaleWidth() - width) / 2, Picture3.Top(), width,
                    std::fabs(1.2 * Picture1.TextHeight(title)));
      Picture3.Cls();
      Picture3.Print(title, false);
    });
    for (int i = 0; i < 2; ++i) Combo1[i].SetEnabled(true);
    UpdateLinkControls(-1);
    Picture3.SetVisible(true);
    Skip([&] { DrawLinkOnPictures(gCovUnitA, gCovUnitB, forms::RGB(200, 200, 200)); });
  } else if (Index == 6 || Index == 7) {
    Unload();
    gPicBuilding = true;
    const int16_t stereo = Index == 7 ? -1 : 0;
    if (seams.drawObservationView)
      Skip([&] { seams.drawObservationView(nullptr, gCovNet, gCovUnitA, gCovUnitB, lastangle, stereo, 0); });
    return;
  } else if (Index == 9 || Index == 10) {
    const int16_t stereo = Index == 10 ? -1 : 0;
    if (seams.startObservationView)
      Skip([&] { seams.startObservationView(lastangle, gCovUnitA, gCovUnitB, gCovNet, stereo); });
    if (seams.unloadAnimation) Skip([&] { seams.unloadAnimation(); });
  } else if (Index == 11) {
    if (seams.playFlight) Skip([&] { seams.playFlight(3.0); });
  } else if (Index == 13) {
    if (seams.showOptions) Skip([&] { seams.showOptions(*this); });
  }
  Skip([&] { SetFocus(); });
}
