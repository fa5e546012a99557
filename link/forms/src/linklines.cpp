#include "linkforms/linklines.h"

#include <cmath>
#include <exception>
#include <vector>

#include "link/profile.h"
#include "network/model.h"
#include "network/seams.h"
#include "picture/forms/frmPic.h"
#include "picture/georef.h"
#include "platform/passover.h"

namespace {

template <class F>
void Skip(F&& f) {
  ksv::PassOver("link lines", f);
}

constexpr double kBarbLength = 30.0;
constexpr double kBarbAngle = 2.7;  // radians from the line's direction

// The unit's pixel position on the picture; false outside it. A 3-D
// relief picture has no ground projection here, so it keeps no line.
bool PlaceUnit(frmPic& w, int16_t unit, float& x, float& y) {
  const UnitRecord& u = gUnits(unit);
  if (w.Pictype == 3) return false;
  return picture::LonLatToPicXY(w.Geo(), w.PicWidth(), w.PicHeight(), u.lon, u.lat, x, y);
}

}  // namespace

void HideLinkLines(forms::Form& window) {
  if (window.Name() != "frmPic") return;
  auto* w = dynamic_cast<frmPic*>(&window);
  if (!w) return;
  for (int k = 0; k <= 5; ++k)
    Skip([&] {
      if (w->Line4.Exists(k)) w->Line4[k].SetVisible(false);
    });
}

void DrawLinkLine(forms::Form& window, int16_t a, int16_t b, int32_t colour) {
  if (window.Name() != "frmPic") return;
  auto* w = dynamic_cast<frmPic*>(&window);
  if (!w) return;
  HideLinkLines(window);
  try {
    float xA = 0, yA = 0, xB = 0, yB = 0;
    if (!PlaceUnit(*w, a, xA, yA) || !PlaceUnit(*w, b, xB, yB)) return;
    const double theta = AngleRad(xB - xA, yA - yB);
    const double mx = (xA + xB) / 2.0, my = (yA + yB) / 2.0;
    const double p1x = mx + kBarbLength * std::cos(theta - kBarbAngle);
    const double p1y = my - kBarbLength * std::sin(theta - kBarbAngle);
    const double p2x = mx + kBarbLength * std::cos(theta + kBarbAngle);
    const double p2y = my - kBarbLength * std::sin(theta + kBarbAngle);
    // The coloured segments are 2 pixels wide, the border beneath them
    // black and 4 wide.
    for (int k = 0; k <= 5; ++k) w->Line4[k].SetBorderWidth(k < 3 ? 2 : 4);
    for (int k = 3; k <= 5; ++k) w->Line4[k].SetBorderColor(forms::RGB(0, 0, 0));
    for (int k = 0; k <= 3; k += 3) {
      w->Line4[k].SetEnds(xA, yA, xB, yB);
      w->Line4[k + 1].SetEnds(mx, my, p1x, p1y);
      w->Line4[k + 2].SetEnds(mx, my, p2x, p2y);
    }
    const bool border = (gLinkThresholds[2] & kLinkThresholdDarkEdges) != 0;
    for (int k = 3; k <= 5; ++k) w->Line4[k].SetVisible(border);
    for (int k = 0; k <= 2; ++k) {
      w->Line4[k].SetBorderColor(colour);
      w->Line4[k].SetVisible(true);
      w->Line4[k].ZOrder(0);
    }
  } catch (const std::exception&) {
    // A unit outside the table or a failed control call stops the drawing.
  }
}

void DrawLinkOnPictures(int16_t a, int16_t b, int32_t colour) {
  // Drawing may unload windows; walk a copy of the list.
  const std::vector<forms::Form*> windows = forms::Forms();
  for (forms::Form* f : windows) {
    if (!f) continue;
    DrawLinkLine(*f, a, b, colour);
  }
  const NetworkSeams& seams = CurrentNetworkSeams();
  if (seams.drawUnits) {
    seams.drawUnits(a, 3);
    seams.drawUnits(b, 3);
  }
}

void HideLinkLinesEverywhere(const forms::Form* mainWindow) {
  const std::vector<forms::Form*> windows = forms::Forms();
  for (forms::Form* f : windows)
    if (f && f != mainWindow) HideLinkLines(*f);
}
