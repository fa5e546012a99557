/*
 * Labels the four corners of a map picture of type 1 or 2 with their latitude and longitude, in
 * degrees, minutes and seconds and in decimal degrees. CornerLabelLines builds the four text lines
 * of one corner; DrawCornerLabels sets the canvas pen and font, measures each corner's block,
 * paints its two-colour background and prints the lines flush to the corner.
 */
#include "render/cornerlabels.h"

#include <algorithm>
#include <cmath>

#include "core/postext.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "picture/target.h"
#include "platform/vbnum.h"

namespace render {

namespace {
constexpr int32_t kLowerBand = forms::RGB(250, 255, 200);
constexpr int32_t kUpperBand = forms::RGB(200, 255, 220);
constexpr int kDrawModeCopyPen = 13;

// The last character of the minutes-seconds text is reused as the suffix of the decimal line.
std::string LastChar(const std::string& s) { return s.empty() ? "" : s.substr(s.size() - 1); }
}  // namespace

std::array<std::string, 4> CornerLabelLines(float lon, float lat) {
  std::array<std::string, 4> l;
  l[0] = FormatLatDms(lat);
  l[1] = FormatLonDms(lon);
  double lo = lon;
  // The decimal line wraps the longitude into -180..180, 190 becoming -170, while the
  // minutes-seconds line uses the value as given.
  if (lo < -180) lo += 360;
  else if (lo >= 180) lo -= 360;
  // Decimal values are printed without sign; the suffix carries the side of the equator or
  // meridian.
  l[2] = vb::Format(std::fabs(static_cast<double>(lat)), "00.00000") + gDegText + LastChar(l[0]);
  l[3] = vb::Format(std::fabs(lo), "000.00000") + LastChar(l[1]);
  return l;
}

bool DrawCornerLabels(picture::PictureTarget& pic) {
  const picture::PicGeo geo = pic.Geo();
  if (geo.Pictype != 1 && geo.Pictype != 2) return false;
  int32_t W = 0, H = 0;
  if (!pic.PicSize(W, H)) return false;
  forms::Canvas& c = pic.DrawingCanvas();
  c.CanvasSurface().foreColor = 0;
  if (!gUiFontName.empty()) c.SetFontName(gUiFontName);
  c.SetFontBold(false);
  c.SetFontItalic(false);
  if (gUiFontSize > 0) c.SetFontSize(gUiFontSize);
  c.SetDrawStyle(0);
  c.SetDrawMode(kDrawModeCopyPen);
  c.SetDrawWidth(1);
  for (int k = 0; k < 4; ++k) {
    const std::array<std::string, 4> lines = CornerLabelLines(geo.lon[k], geo.lat[k]);
    double w = 0, hsum = 0;
    for (const std::string& s : lines) {
      w = std::max(w, c.TextWidth(s));
      hsum += c.TextHeight(s);
    }
    // The block height is the sum of the line heights cut to whole pixels.
    const double h = std::trunc(hsum);
    // Corner k runs clockwise from the top left: 0 top left, 1 top right, 2 bottom right, 3 bottom
    // left.
    const bool right = k == 1 || k == 2, bottom = k == 2 || k == 3;
    const double x = right ? W - 1 - w : 0, y = bottom ? H - 1 - h : 0;
    // The background is painted first in two halves, lower then upper, so the text printed after
    // it stands on top.
    c.Line(x, y + h / 2, x + w, y + h, kLowerBand, "BF");
    c.Line(x, y, x + w, y + h / 2, kUpperBand, "BF");
    c.SetCurrentY(y);
    for (const std::string& s : lines) {
      // Corners on the right align each line to the block's right edge; those on the left start at
      // its left edge.
      c.SetCurrentX(right ? x + w - c.TextWidth(s) : x);
      c.Print(s);
    }
  }
  pic.ShowDrawing();
  return true;
}

}  // namespace render
