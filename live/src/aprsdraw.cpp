/*
 * Draws an APRS station's path onto a picture. Each point the picture can place gets a black ring
 * under a circle coloured by whether it was heard, an optional label on a black box, and a dotted
 * link to the last placed point. The old drawing is cleared only once a first point proves
 * placeable, and the drawing is shown only then. A path with no placeable point leaves the picture
 * untouched and returns false.
 */
#include "live/aprsdraw.h"

#include <optional>

#include "core/globals.h"
#include "core/optionbits.h"
#include "draw/canvas.h"
#include "draw/constants.h"

namespace live {

namespace {
constexpr int32_t kBlack = 0;
}

bool DrawAprsPath(const AprsPath& path, picture::PictureTarget& pic) {
  if ((gAprsMode & kAprsPathDisplay) == 0) return false;
  forms::Canvas& c = pic.DrawingCanvas();
  c.SetDrawMode(forms::vbCopyPen);
  c.SetDrawStyle(forms::vbSolid);
  c.SetFillStyle(forms::vbFSTransparent);
  std::optional<std::pair<float, float>> previous;
  bool cleared = false;
  for (size_t k = 0; k < path.size(); ++k) {
    const AprsPathPoint& p = path[k];
    float x = 0, y = 0;
    // A point at 0,0 counts as no position. Such a point, or one the picture cannot place, breaks
    // the chain so the next placed point is not joined across the gap.
    if ((p.lat == 0 && p.lon == 0) || !pic.LonLatToXY(p.lon, p.lat, x, y)) {
      previous.reset();
      continue;
    }
    if (!cleared) {
      pic.ClearDrawing();
      cleared = true;
    }
    c.SetDrawStyle(forms::vbSolid);
    c.SetDrawMode(forms::vbCopyPen);
    // The first point gets a 4-wide ring and a solid 2-wide circle; each later point gets a 3-wide
    // ring and a dotted 1-wide circle.
    if (k == 0) {
      c.SetDrawWidth(4);
      c.Circle(x, y, kAprsPathRadius, kBlack);
      c.SetDrawWidth(2);
    } else {
      c.SetDrawWidth(3);
      c.Circle(x, y, kAprsPathRadius, kBlack);
      c.SetDrawStyle(forms::vbDot);
      c.SetDrawWidth(1);
    }
    c.Circle(x, y, kAprsPathRadius, p.heard ? kAprsPathHeard : kAprsPathOther);
    if (!p.label.empty()) {
      c.SetDrawStyle(forms::vbSolid);
      const double w = c.TextWidth(p.label), h = c.TextHeight(p.label);
      // BF fills a black box the size of the label, with its top left at the point, so the printed
      // text sits on a dark ground.
      c.Line(x, y, x + w, y + h, kBlack, "BF");
      c.SetCurrentX(x);
      c.SetCurrentY(y);
      c.Print(p.label);
    }
    // Each link is drawn twice, a 3-wide black dotted line under a 1-wide coloured one.
    if (previous) {
      c.SetDrawStyle(forms::vbDot);
      c.SetDrawWidth(3);
      c.Line(previous->first, previous->second, x, y, kBlack);
      c.SetDrawWidth(1);
      c.Line(previous->first, previous->second, x, y, kAprsPathOther);
    }
    previous = std::make_pair(x, y);
  }
  c.SetDrawStyle(forms::vbSolid);
  c.SetDrawWidth(1);
  if (cleared) pic.ShowDrawing();
  return cleared;
}

}  // namespace live
