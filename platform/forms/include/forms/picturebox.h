// Canvas: the toolkit's drawing methods on a surface in scale units
// (Line, Circle, PSet, Point, Print, TextWidth/TextHeight, Cls,
// PaintPicture) with CurrentX/CurrentY and the pen and font properties.
// PictureBox: a control with a persistent image buffer (what is drawn stays,
// AutoRedraw), a background Picture, scale modes, mouse and key events; it
// is also a container for other controls. Its hDC() is the surface for the
// drawing layer (forms/gdi.h).
#pragma once
#include <QImage>
#include <cmath>
#include <limits>
#include <string>

#include "forms/control.h"
#include "forms/surface.h"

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
  int Px(double x) const { return static_cast<int>(std::floor(CanvasScale().ToPixelX(x) + 0.5)); }
  int Py(double y) const { return static_cast<int>(std::floor(CanvasScale().ToPixelY(y) + 0.5)); }
  double curX_ = 0, curY_ = 0;
};

class PictureBox : public Control, public Container, public Canvas {
 public:
  PictureBox(Container& c, std::string name, int index = -1);
  ~PictureBox() override;
  const char* TypeName() const override { return "PictureBox"; }

  // The persistent buffer keeps every drawing; AutoRedraw is kept for the
  // form code that sets it (the buffer is always kept).
  bool AutoRedraw() const { return autoRedraw_; }
  void SetAutoRedraw(bool v) { autoRedraw_ = v; }
  // AutoSize: the box takes the size of its Picture.
  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool v);
  // 0 none, 1 fixed single (a 2-pixel sunken border).
  int BorderStyle() const { return borderStyle_; }
  void SetBorderStyle(int s);
  // vbAlignNone, vbAlignTop, vbAlignBottom, vbAlignLeft, vbAlignRight.
  int Align() const { return align_; }
  void SetAlign(int a);
  // BackColor clears the drawing, as the toolkit does.
  void SetBackColor(int32_t c) override;
  void SetForeColor(int32_t c) override;
  int32_t ForeColor() const { return surface_.foreColor; }
  int32_t BackColor() const { return surface_.backColor; }

  // The background picture: shown after Cls. Setting it draws it.
  const QImage& Picture() const { return picture_; }
  void SetPicture(const QImage& img);
  // Loads the Picture from an image file; false when it cannot be read.
  bool LoadPicture(const std::string& path);
  // The current buffer (drawing included) as an image.
  QImage Image() const;
  // Saves the buffer (BMP/PNG/JPG by extension); false on failure.
  bool SavePicture(const std::string& path) const;
  // Makes the current drawing the background picture (Picture = Image).
  void KeepDrawing();

  // The device context for the drawing layer.
  Surface* hDC() { return &surface_; }
  Surface& CanvasSurface() override { return surface_; }
  const ScaleSystem& CanvasScale() const override { return *this; }
  void Cls() override;
  void Refresh() override;

  QWidget* ClientWidget() const override;
  Form& ParentForm() override { return Parent(); }
  // Size of the drawing area in pixels.
  int PixelWidth() const { return surface_.Width(); }
  int PixelHeight() const { return surface_.Height(); }
  void CopyFrom(const Control& o) override;
  void SetWidth(double v) override;
  void SetHeight(double v) override;
  void SetVisible(bool v) override;
  // The control's font is its drawing font.
  const Font& GetFont() const override { return surface_.font; }
  void SetFont(const Font& f) override;

  std::function<void()> Paint;
  std::function<void()> Resize;

  // Layer internals.
  void SyncBuffer();

 protected:
  QSize ScalePixelSize() const override;
  double MouseX(double px) const override;
  double MouseY(double py) const override;
  bool HandleEvent(QObject* obj, QEvent* e) override;
  void CanvasBackground() override;

 private:
  Surface surface_;
  QImage picture_;
  bool autoRedraw_ = false;
  bool autoSize_ = false;
  int borderStyle_ = 1;
  int align_ = 0;
};

}  // namespace forms
