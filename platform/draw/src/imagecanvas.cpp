// The canvas in memory; see imagecanvas.h.
#include "draw/imagecanvas.h"

namespace forms {

ImageCanvas::ImageCanvas(int width, int height, int32_t backColor)
    : surface_(width, height, SysColor(backColor)) {}

void ImageCanvas::SetPixelSize(int width, int height) {
  surface_.Resize(width, height, surface_.backColor);
}

void ImageCanvas::SetBackColor(int32_t c) {
  surface_.backColor = SysColor(c);
  Cls();
}

}  // namespace forms
