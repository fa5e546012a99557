// Drawing methods in scale units; see canvas.h.
#include "draw/canvas.h"

#include <algorithm>

#include "draw/constants.h"
#include "platform/constants.h"

namespace forms {

// Colour -1 means the surface's foreColor. An empty box string draws a pen line; a second
// character of F or f fills the box with the line colour; any other non-empty string, such as "B",
// draws an outline, filled inside with fillColor only when fillStyle is solid.
void Canvas::Line(double x1, double y1, double x2, double y2, int32_t colour, const std::string& box) {
  Surface& s = CanvasSurface();
  const int32_t c = colour == -1 ? s.foreColor : colour;
  const int px1 = Px(x1), py1 = Py(y1), px2 = Px(x2), py2 = Py(y2);
  if (box.empty()) {
    s.PenLine({px1, py1}, {px2, py2}, c);
  } else {
    // The corners are ordered after the pixel conversion, so either corner may come first.
    const int l = std::min(px1, px2), r = std::max(px1, px2);
    const int t = std::min(py1, py2), b = std::max(py1, py2);
    const bool filled = box.size() > 1 && (box[1] == 'F' || box[1] == 'f');
    if (filled) {
      // FillRect is half-open, so r + 1 and b + 1 paint the right and bottom edges too; for
      // example, l 10 and r 12 paint columns 10, 11 and 12.
      s.FillRect(l, t, r + 1, b + 1, c);
    } else {
      // The inside [l + 1, r) x [t + 1, b) is filled only when a pixel lies between opposite
      // edges; with l 10 and r 11 nothing is filled.
      if (s.fillStyle == 0 && r - l > 1 && b - t > 1) {
        s.FillRect(l + 1, t + 1, r, b, s.fillColor);
      }
      // The outline covers both corners: a closed run through all four.
      if (l == r || t == b) {
        // A flat box is a single pen line, and the Dot paints the end pixel that a width-1 PenLine
        // leaves out.
        s.PenLine({l, t}, {r, b}, c);
        s.Dot(r, b, c);
      } else {
        s.PenPolyline({{l, t}, {r, t}, {r, b}, {l, b}}, true, c);
      }
    }
  }
  // The current point is kept in scale units, not pixels.
  curX_ = x2;
  curY_ = y2;
  CanvasChanged();
}

void Canvas::LineTo(double x2, double y2, int32_t colour, const std::string& box) {
  Line(curX_, curY_, x2, y2, colour, box);
}

void Canvas::Circle(double x, double y, double radius, int32_t colour, double start, double end,
                    double aspect) {
  Surface& s = CanvasSurface();
  const int32_t c = colour == -1 ? s.foreColor : colour;
  const ScaleSystem& sc = CanvasScale();
  const double cx = sc.ToPixelX(x), cy = sc.ToPixelY(y);
  // The radius is measured along x (along y when the aspect exceeds 1).
  double rx, ry;
  // Example: with aspect 0.5 and a radius of 40 pixels along x, rx is 40 and ry is 20; with aspect
  // 2, ry is the radius along y and rx is half of it.
  if (aspect <= 1.0) {
    rx = std::fabs(sc.ToPixelW(radius));
    ry = rx * aspect;
  } else {
    ry = std::fabs(sc.ToPixelH(radius));
    rx = ry / aspect;
  }
  // Start and end are NaN when not given. Giving either one makes an arc: start defaults to 0 and
  // end to 2π. Negative angles pass through unchanged, so Ellipse draws the pie radii.
  const bool arc = !std::isnan(start) || !std::isnan(end);
  const double a0 = std::isnan(start) ? 0.0 : start;
  const double a1 = std::isnan(end) ? 2 * kPi : end;
  // The centre is rounded to the nearest pixel, with halves going up.
  s.Ellipse(std::floor(cx + 0.5), std::floor(cy + 0.5), rx, ry, c, arc, a0, a1);
  curX_ = x;
  curY_ = y;
  CanvasChanged();
}

void Canvas::PSet(double x, double y, int32_t colour) {
  Surface& s = CanvasSurface();
  s.Dot(Px(x), Py(y), colour == -1 ? s.foreColor : colour);
  curX_ = x;
  curY_ = y;
  CanvasChanged();
}

int32_t Canvas::Point(double x, double y) const { return CanvasSurface().GetPixel(Px(x), Py(y)); }

void Canvas::Print(const std::string& text, bool newline) {
  Surface& s = CanvasSurface();
  CanvasText(Px(curX_), Py(curY_), text, s.foreColor);
  const QSize sz = s.TextSize(text);
  const ScaleSystem& sc = CanvasScale();
  // With a newline, x returns to ScaleLeft and y drops by the height of the whole text, one line
  // for each text line.
  if (newline) {
    curX_ = sc.ScaleLeft();
    curY_ += sc.FromPixelH(sz.height());
  } else {
    // The last line's width moves the point; earlier lines move it down.
    const auto nl = text.rfind('\n');
    const std::string last = nl == std::string::npos ? text : text.substr(nl + 1);
    curX_ += sc.FromPixelW(s.TextSize(last).width());
    if (nl != std::string::npos) curY_ += sc.FromPixelH(sz.height() - s.TextSize(last).height());
  }
  CanvasChanged();
}

double Canvas::TextWidth(const std::string& text) const {
  return CanvasScale().FromPixelW(CanvasSurface().TextSize(text).width());
}
double Canvas::TextHeight(const std::string& text) const {
  // An empty text measures as "X", so it gives one line's height instead of zero.
  return CanvasScale().FromPixelH(CanvasSurface().TextSize(text.empty() ? "X" : text).height());
}

void Canvas::Cls() {
  Surface& s = CanvasSurface();
  const int saved = s.drawMode;
  // Clearing always copies backColor, whatever the draw mode. The saved mode is then put back so
  // that later drawing is unchanged.
  s.drawMode = vbCopyPen;
  s.FillRect(0, 0, s.Width(), s.Height(), s.backColor);
  s.drawMode = saved;
  CanvasBackground();
  // The current point goes to 0, 0 and not to ScaleLeft, ScaleTop.
  curX_ = 0;
  curY_ = 0;
  CanvasChanged();
}

void Canvas::PaintPicture(const QImage& pic, double x1, double y1, double w1, double h1, double x2,
                          double y2, double w2, double h2, uint32_t rop) {
  // A null picture draws nothing and sends no change notice.
  if (pic.isNull()) return;
  const ScaleSystem& sc = CanvasScale();
  const int dx = Px(x1), dy = Py(y1);
  // NaN marks an omitted argument. The destination size defaults to the picture's pixel size, the
  // source origin to 0, and the source size to the rest of the picture; for example, a width of
  // 100 with sx 30 gives sw 70.
  const int dw = std::isnan(w1) ? pic.width() : static_cast<int>(std::lround(sc.ToPixelW(w1)));
  const int dh = std::isnan(h1) ? pic.height() : static_cast<int>(std::lround(sc.ToPixelH(h1)));
  // The source part is given in the same units (pixels of the picture for
  // the fixed modes).
  const int sx = std::isnan(x2) ? 0 : static_cast<int>(std::lround(sc.ToPixelW(x2)));
  const int sy = std::isnan(y2) ? 0 : static_cast<int>(std::lround(sc.ToPixelH(y2)));
  const int sw = std::isnan(w2) ? pic.width() - sx : static_cast<int>(std::lround(sc.ToPixelW(w2)));
  const int sh = std::isnan(h2) ? pic.height() - sy : static_cast<int>(std::lround(sc.ToPixelH(h2)));
  CanvasSurface().DrawImage(pic, dx, dy, dw, dh, sx, sy, sw, sh, rop);
  CanvasChanged();
}

}  // namespace forms
