// Canvas: the toolkit's drawing methods on a surface in scale units
// (Line, Circle, PSet, Point, Print, TextWidth/TextHeight, Cls,
// PaintPicture) with CurrentX/CurrentY and the pen and font properties.
// Picture boxes, forms and the printer are canvases; ImageCanvas is one in
// memory that needs no window.
#pragma once
#include <QImage>
#include <cmath>
#include <limits>
#include <string>

#include "draw/scale.h"
#include "draw/surface.h"

namespace forms {

class Canvas {
 public:
  virtual ~Canvas() = default;
  static constexpr double kNone = std::numeric_limits<double>::quiet_NaN();

  // Line (x1, y1)-(x2, y2)[, colour][, B|BF]. colour -1: ForeColor.
  // The box forms include both corners; "BF" fills with the line colour.
  // Afterwards CurrentX/CurrentY is (x2, y2).
  void Line(double x1, double y1, double x2, double y2, int32_t colour = -1,
            const std::string& box = "");
  // Line -(x2, y2): from the current point.
  void LineTo(double x2, double y2, int32_t colour = -1, const std::string& box = "");
  // Circle (x, y), radius[, colour, start, end, aspect]. Angles in radians
  // (negative: with the radius line); aspect = height / width.
  void Circle(double x, double y, double radius, int32_t colour = -1, double start = kNone,
              double end = kNone, double aspect = 1.0);
  void PSet(double x, double y, int32_t colour = -1);
  // The colour at (x, y), -1 outside.
  int32_t Point(double x, double y) const;
  // Print text at CurrentX/CurrentY. With newline CurrentX returns to the
  // left edge and CurrentY moves one line down; without, CurrentX moves
  // behind the text (the toolkit's trailing ";").
  void Print(const std::string& text, bool newline = true);
  double TextWidth(const std::string& text) const;
  double TextHeight(const std::string& text) const;
  // Clears to BackColor (and the background Picture); CurrentX/Y = 0.
  virtual void Cls();
  // PaintPicture pic, x1, y1[, w1, h1, x2, y2, w2, h2, rop]: draws (a part
  // of) a picture, stretched to w1 x h1 when given.
  void PaintPicture(const QImage& pic, double x1, double y1, double w1 = kNone, double h1 = kNone,
                    double x2 = kNone, double y2 = kNone, double w2 = kNone, double h2 = kNone,
                    uint32_t rop = SRCCOPY);

  double CurrentX() const { return curX_; }
  double CurrentY() const { return curY_; }
  void SetCurrentX(double v) { curX_ = v; }
  void SetCurrentY(double v) { curY_ = v; }

  int32_t ForeColor() const { return CanvasSurface().foreColor; }
  int32_t FillColor() const { return CanvasSurface().fillColor; }
  void SetFillColor(int32_t c) { CanvasSurface().fillColor = c; }
  int FillStyle() const { return CanvasSurface().fillStyle; }
  void SetFillStyle(int s) { CanvasSurface().fillStyle = s; }
  int DrawWidth() const { return CanvasSurface().drawWidth; }
  void SetDrawWidth(int w) { CanvasSurface().drawWidth = w < 1 ? 1 : w; }
  int DrawStyle() const { return CanvasSurface().drawStyle; }
  void SetDrawStyle(int s) { CanvasSurface().drawStyle = s; }
  int DrawMode() const { return CanvasSurface().drawMode; }
  void SetDrawMode(int m) { CanvasSurface().drawMode = m; }
  bool FontTransparent() const { return CanvasSurface().fontTransparent; }
  void SetFontTransparent(bool v) { CanvasSurface().fontTransparent = v; }
  const Font& DrawFont() const { return CanvasSurface().font; }
  void SetDrawFont(const Font& f) { CanvasSurface().font = f; }
  // The font properties one by one.
  void SetFontName(const std::string& n) { CanvasSurface().font.Name = n; }
  void SetFontSize(double s) { CanvasSurface().font.Size = s; }
  void SetFontBold(bool b) { CanvasSurface().font.Bold = b; }
  void SetFontItalic(bool b) { CanvasSurface().font.Italic = b; }
  void SetFontUnderline(bool b) { CanvasSurface().font.Underline = b; }
  void SetFontStrikethru(bool b) { CanvasSurface().font.Strikethrough = b; }

  virtual Surface& CanvasSurface() = 0;
  const Surface& CanvasSurface() const { return const_cast<Canvas*>(this)->CanvasSurface(); }
  virtual const ScaleSystem& CanvasScale() const = 0;

 protected:
  virtual void CanvasBackground() {}
  virtual void CanvasChanged() {}
  // Puts Print's text on the surface at (x, y) device pixels; the printer
  // keeps it as text for its document.
  virtual void CanvasText(int x, int y, const std::string& text, int32_t colour) {
    CanvasSurface().Text(x, y, text, colour);
  }
  int Px(double x) const { return static_cast<int>(std::floor(CanvasScale().ToPixelX(x) + 0.5)); }
  int Py(double y) const { return static_cast<int>(std::floor(CanvasScale().ToPixelY(y) + 0.5)); }
  double curX_ = 0, curY_ = 0;
};

}  // namespace forms
