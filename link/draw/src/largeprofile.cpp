#include "linkdraw/largeprofile.h"

#include <cmath>

#include "linkdraw/profiledraw.h"
#include "platform/vbnum.h"

LinkProfileResult DrawLargeLinkProfile(forms::ImageCanvas& picture, int16_t unitA, int16_t unitB, int16_t net,
                                       const LargeProfileMarks& marks) {
  picture.SetBackColor(kLargeProfileBackColour);
  const LinkProfileResult r = DrawLinkProfile(picture, unitA, unitB, net);
  picture.SetScaleMode(forms::vbPixels);
  picture.SetForeColor(forms::vbBlack);

  // The unit names: A from the top left corner, B ending 5 pixels from the
  // right edge, on the same line.
  picture.SetCurrentX(5);
  picture.SetCurrentY(5);
  picture.Print(marks.nameA, false);
  picture.SetCurrentX(picture.ScaleWidth() - picture.TextWidth(marks.nameB) - 5);
  picture.Print(marks.nameB, true);

  // The cursor: at the same profile point as in the link window, from twice
  // the height of the name line down to the bottom edge. The profile drawing
  // has set the plot area to this picture, so the point maps straight to it.
  if (marks.cursorPoint && r.n > 1) {
    const double x = ProfileX(static_cast<float>(*marks.cursorPoint));
    picture.SetDrawMode(forms::vbCopyPen);
    picture.SetDrawStyle(forms::vbDot);
    picture.Line(x, 2 * picture.CurrentY(), x, picture.ScaleHeight(), kLargeProfileCursorColour);
    picture.SetDrawStyle(forms::vbSolid);
  }

  // The read-out box, centred at the top at its own size.
  if (!marks.readOut.isNull()) {
    const double left = vb::RoundHalfEven((picture.ScaleWidth() - marks.readOut.width()) / 2);
    picture.PaintPicture(marks.readOut, left, 0);
  }
  return r;
}

bool LargeProfileCursorPlaced(double point, double n) { return std::fabs(point - n) > 1; }
