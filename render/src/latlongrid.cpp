/*
 * Draws a latitude and longitude graticule over a picture of type 1 or 2 and can label it.
 * DrawLatLonGrid takes the bounds of the picture's corners, gets the spacing and label form from
 * GraticuleSpacingOf, and snaps the south-west start to the step. It then draws every line, with
 * GraticuleLineThick choosing its width, and writes latitude labels upright and longitude labels a
 * quarter turn round. The box of each label written is kept, and a later label that would touch
 * one is skipped. A stop request ends drawing early, and the outcome records the lines and labels
 * drawn so far.
 */
#include "render/latlongrid.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/postext.h"
#include "core/text.h"
#include "draw/canvas.h"
#include "draw/constants.h"
#include "draw/gdi.h"
#include "draw/imagecanvas.h"
#include "overlay_internal.h"
#include "picture/target.h"
#include "platform/vbnum.h"
#include "render/lines.h"
#include "render/rangerings.h"

namespace render {

namespace {

constexpr int kGridLabelGap = 2;  // pixels between a longitude label and the picture's top

// Rounds half to even, so 2.5 gives 2 and 3.5 gives 4.
int Round(double v) { return static_cast<int>(vb::RoundHalfEven(v)); }

// An empty tail never matches, so an empty hemisphere text is never taken as a suffix.
bool EndsWith(const std::string& s, const std::string& tail) {
  return !tail.empty() && s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// A label's place on the picture, in pixels, edges included.
struct LabelBox {
  int left, top, right, bottom;
  // Edges count as touching: boxes that share only a border column or row meet.
  bool Meets(const LabelBox& o) const {
    return left <= o.right && o.left <= right && top <= o.bottom && o.top <= bottom;
  }
};

// Whether a label at b would touch one already written: a box over its
// neighbour's text would hide it, and text on text cannot be read.
bool Crowded(const std::vector<LabelBox>& written, const LabelBox& b) {
  return std::any_of(written.begin(), written.end(), [&](const LabelBox& w) { return w.Meets(b); });
}

}  // namespace

GraticuleSpacing GraticuleSpacingOf(int code, double heightDeg) {
  using F = GridLabelForm;
  switch (code) {
    case 0: return {10, 10, 0, 0, F::DegreesMinutes};
    case 1: return {1, 1, 10, 10, F::DegreesMinutes};
    case 2: return {0.25, 0.25, 4, 4, F::DegreesMinutes};
    case 3: return {1.0 / 60, 1.0 / 60, 60, 60, F::DegreesMinutes};
    case 4: return {0.1, 0.1, 10, 10, F::DecimalOne};
    case 5: return {0.01, 0.01, 100, 100, F::DecimalTwo};
    default:
      if (heightDeg > 1) return {1, 2, 1, 2, F::DegreesMinutesSeconds};
      return {1.0 / 24, 1.0 / 12, 24, 24, F::DegreesMinutesSeconds};
  }
}

// Counts the steps to the value, rounded, and makes the line thick when that count is a multiple
// of period; with step 0.25 and period 4, 3.0 is step 12 and thick, while 3.25 is step 13 and
// thin. A period of zero or less makes every line thin.
bool GraticuleLineThick(double value, double step, int period) {
  if (period <= 0) return false;
  const double n = vb::RoundHalfEven(value / step);
  return std::fmod(n, period) == 0;
}

std::string GraticuleLabel(double value, bool latitude, GridLabelForm form) {
  if (form == GridLabelForm::DecimalOne) return vb::Format(value, "0.0") + gDegText;
  if (form == GridLabelForm::DecimalTwo) return vb::Format(value, "0.00") + gDegText;
  const float v = static_cast<float>(value);
  const std::string dms = latitude ? FormatLatDms(v) : FormatLonDms(v);
  if (form == GridLabelForm::DegreesMinutesSeconds) return dms;
  // Degrees and minutes: the seconds, their mark and the hemisphere go, the
  // hemisphere comes back.
  std::string hemisphere;
  // The longest matching hemisphere text wins, in case one of them ends with another.
  for (const std::string* h : {&gHemNorth, &gHemSouth, &gHemEast, &gHemWest})
    if (EndsWith(dms, *h) && h->size() > hemisphere.size()) hemisphere = *h;
  // Drops the hemisphere and the three characters before it; a text shorter than that comes back
  // unchanged.
  const size_t cut = hemisphere.size() + 3;
  if (dms.size() < cut) return dms;
  return dms.substr(0, dms.size() - cut) + hemisphere;
}

LatLonGridOutcome DrawLatLonGrid(const LatLonGridInputs& in, picture::PictureTarget& target) {
  LatLonGridOutcome out;
  const picture::PicGeo geo = target.Geo();
  // Other picture types get an empty outcome, neither stopped nor offered.
  if (geo.Pictype != 1 && geo.Pictype != 2) return out;

  double west = *std::min_element(geo.lon.begin(), geo.lon.end());
  const double east = *std::max_element(geo.lon.begin(), geo.lon.end());
  double south = *std::min_element(geo.lat.begin(), geo.lat.end());
  const double north = *std::max_element(geo.lat.begin(), geo.lat.end());
  const float midLat = static_cast<float>((north + south) / 2);
  const float midLon = static_cast<float>((east + west) / 2);
  const GraticuleSpacing sp = GraticuleSpacingOf(in.code, north - south);
  // Snaps down to a whole number of steps so that lines fall on round values: west 4.37 with step
  // 0.25 becomes floor(17.48)·0.25 = 4.25.
  west = std::floor(west / sp.lonStep) * sp.lonStep;
  south = std::floor(south / sp.latStep) * sp.latStep;

  forms::Canvas& c = target.DrawingCanvas();
  forms::Surface& s = c.CanvasSurface();
  s.drawMode = forms::vbCopyPen;
  s.drawStyle = forms::vbSolid;
  s.drawWidth = 1;
  overlay::SetSmallFont(c, in.fontName, in.fontSize, in.charset);
  s.fillStyle = forms::vbFSSolid;
  s.fillColor = in.colour;
  const int32_t fore = ContrastColour(in.colour);
  s.foreColor = fore;

  overlay::TaskFrame task(kTaskDraw2D);
  // The lines' values in single precision, by repeated addition as drawn.
  std::vector<float> lats, lons;
  for (float v = static_cast<float>(south); v <= north; v += static_cast<float>(sp.latStep)) lats.push_back(v);
  for (float v = static_cast<float>(west); v <= east; v += static_cast<float>(sp.lonStep)) lons.push_back(v);

  // Draws one line across the whole snapped box, records it with its width, and returns false once
  // a stop is requested.
  auto line = [&](bool latitude, float v) {
    float x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (latitude) {
      target.LonLatToXY(static_cast<float>(west), v, x1, y1);
      target.LonLatToXY(static_cast<float>(east), v, x2, y2);
    } else {
      target.LonLatToXY(v, static_cast<float>(south), x1, y1);
      target.LonLatToXY(v, static_cast<float>(north), x2, y2);
    }
    const int width = GraticuleLineThick(v, latitude ? sp.latStep : sp.lonStep,
                                         latitude ? sp.latPeriod : sp.lonPeriod) ? 2 : 1;
    s.drawWidth = width;
    DrawDashedLine(c, x1, y1, x2, y2, in.colour);
    out.lines.push_back({latitude, v, width});
    return !overlay::StopRequested();
  };
  // A stop leaves the outcome marked stopped, holding the lines drawn so far; ShowDrawing and the
  // labels are skipped.
  for (float v : lats)
    if (!line(true, v)) return out.stopped = true, out;
  for (float v : lons)
    if (!line(false, v)) return out.stopped = true, out;
  s.drawWidth = 1;
  target.ShowDrawing();

  if ((in.flags & kGridLabels) != 0) {
    const bool transparent = (in.flags & kGridTransparent) != 0;
    // On a type 1 picture, latitude labels sit at the left edge and longitude labels at the top;
    // otherwise each label is centred on its line.
    const bool mapPicture = geo.Pictype == 1;
    bool column = false;
    int colLeft = 0, colRight = 0;
    // Labels are spaced by their measured size: one that would touch a label
    // already written is left out.
    std::vector<LabelBox> written;
    for (float v : lats) {
      const std::string text = GraticuleLabel(v, true, sp.form);
      float x = 0, y = 0;
      // Each latitude label goes where its line crosses the middle longitude, centred on it
      // vertically.
      target.LonLatToXY(midLon, v, x, y);
      const int w = Round(c.TextWidth(text)), h = Round(c.TextHeight(text));
      const double left = mapPicture ? 0 : x - w / 2.0;
      const double top = y - h / 2.0;
      const LabelBox box{Round(left), Round(top), Round(left + w), Round(top + h) - 1};
      if (Crowded(written, box)) continue;
      written.push_back(box);
      if (!transparent)
        target.FillBox(Round(left), Round(top), Round(left + w), Round(top + h) - 1, in.colour, true);
      // The box, if there is one, is already filled, so the text is printed without a background
      // of its own.
      s.fontTransparent = true;
      s.foreColor = fore;
      c.SetCurrentX(left);
      c.SetCurrentY(top);
      c.Print(text, false);
      out.latLabels.push_back(text);
      // Remembers the horizontal span of the latest latitude label, so that longitude labels can
      // be kept off that column.
      column = true;
      colLeft = Round(left);
      colRight = Round(left + w);
      if (overlay::StopRequested()) return out.stopped = true, out;
    }
    gdi::HDC dc = &s;
    for (float v : lons) {
      const std::string text = GraticuleLabel(v, false, sp.form);
      const int w = Round(c.TextWidth(text)), h = Round(c.TextHeight(text));
      if (w <= 0 || h <= 0) continue;
      // The label upright on a scratch picture, box and text.
      forms::ImageCanvas scratch(w, h, in.colour);
      scratch.CanvasSurface().drawMode = s.drawMode;
      scratch.SetDrawFont(c.DrawFont());
      scratch.SetForeColor(fore);
      scratch.SetFontTransparent(true);
      scratch.Print(text, false);
      const QImage pixels = scratch.Image();
      float x = 0, y = 0;
      target.LonLatToXY(v, midLat, x, y);
      // The turned label is h pixels wide with its right column at x0, so it straddles the line: x
      // 100 and h 12 give x0 106 and columns 95 to 106.
      const int x0 = Round(x + h / 2.0);
      const int y0 = mapPicture ? 0 : Round(y - w / 2.0);
      // A longitude label whose columns, x0-h to x0, reach into the latitude label column is
      // skipped.
      if (column && !(x0 < colLeft || x0 - h > colRight)) continue;
      const LabelBox box{x0 - h + 1, y0 + kGridLabelGap, x0, y0 + kGridLabelGap + w - 1};
      if (Crowded(written, box)) continue;
      written.push_back(box);
      // A quarter turn clockwise: the text reads downward, its top to the right.
      const QRgb foreRgb = qRgb(fore & 255, (fore >> 8) & 255, (fore >> 16) & 255);
      for (int u = 0; u < w; ++u)
        for (int r = 0; r < h; ++r) {
          const QRgb p = pixels.pixel(u, r);
          // When transparent, only pixels of exactly the text colour are copied, so the picture
          // under the box stays visible.
          if (transparent && (p & 0xFFFFFF) != (foreRgb & 0xFFFFFF)) continue;
          // Scratch pixel (u, r) goes to column x0 - r and row y0 + gap + u, so the scratch's top
          // row becomes the rightmost column.
          gdi::SetPixel(dc, x0 - r, y0 + kGridLabelGap + u, forms::RGB(qRed(p), qGreen(p), qBlue(p)));
        }
      out.lonLabels.push_back(text);
      target.ShowDrawing();
      if (overlay::StopRequested()) return out.stopped = true, out;
    }
  }
  // Reached only when nothing stopped: offers the raster output and marks the outcome offered.
  target.ChooseOutput(Translate("raster"));
  out.offered = true;
  return out;
}

}  // namespace render
