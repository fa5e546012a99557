// A canvas in memory: the picture box's drawing (scale units, pen, font,
// draw modes, device-context calls through hDC()) on a buffer of its own,
// backed by a QImage, with no window. Picture, coverage and rendering code
// can draw on it and be tested without a form; a QGuiApplication is needed
// only for text (fonts).
//
// Like a picture box it starts in twips (15 per pixel) with a white
// background and black pen until the code sets otherwise.
#pragma once
#include <QImage>
#include <QSize>
#include <cstdint>

#include "draw/canvas.h"
#include "draw/constants.h"
#include "draw/scale.h"
#include "draw/surface.h"

namespace forms {

class ImageCanvas : public ScaleSystem, public Canvas {
 public:
  // A width x height pixel buffer cleared to backColor.
  ImageCanvas(int width, int height, int32_t backColor = vbWhite);

  int PixelWidth() const { return surface_.Width(); }
  int PixelHeight() const { return surface_.Height(); }
  // New size in pixels: the drawing stays at the top left, new area takes
  // the background colour.
  void SetPixelSize(int width, int height);

  int32_t BackColor() const { return surface_.backColor; }
  // A new background colour clears the drawing, as on a picture box.
  void SetBackColor(int32_t c);
  void SetForeColor(int32_t c) { surface_.foreColor = SysColor(c); }

  // The drawing as an RGB32 image.
  QImage Image() const { return surface_.ToImage(); }
  // The device context for the drawing layer (draw/gdi.h).
  Surface* hDC() { return &surface_; }

  using Canvas::CanvasSurface;
  Surface& CanvasSurface() override { return surface_; }
  const ScaleSystem& CanvasScale() const override { return *this; }

 protected:
  QSize ScalePixelSize() const override { return {surface_.Width(), surface_.Height()}; }

 private:
  Surface surface_;
};

}  // namespace forms
