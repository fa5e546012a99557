// PictureBox: a control with a persistent image buffer (what is drawn stays,
// AutoRedraw), a background Picture, scale modes, mouse and key events; it
// is also a container for other controls. Its hDC() is the surface for the
// drawing layer (draw/gdi.h).
#pragma once
#include <QImage>
#include <string>

#include "draw/canvas.h"
#include "draw/surface.h"
#include "forms/control.h"

namespace forms {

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
  // Milliseconds the repaint that drawing calls ask for waits after the last
  // paint (none or 0: no wait), asked at each such repaint. Refresh repaints
  // at once.
  std::function<int()> DrawingRepaintEvery;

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
