// Pixels between picture boxes, arrays, bitmaps and the clipboard.
#include "core/forms/pictures.h"
#include "platform/passover.h"

#include <FreeImage.h>

#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <cmath>
#include <utility>

#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"

namespace {

// A function-local static, so every function in this file shares one set of seams, built on first
// use.
PictureWindowSeams& Installed() {
  static PictureWindowSeams seams;
  return seams;
}

// All sizes and coordinates here are in pixels. The scale mode is set only when it differs.
void PixelScale(forms::PictureBox& box) {
  if (box.ScaleMode() != forms::vbPixels) box.SetScaleMode(forms::vbPixels);
}

int32_t Round(double v) { return static_cast<int32_t>(std::lround(v)); }

// PixelArray rows are numbered from 1, image scan lines from 0. The top byte of each pixel is
// replaced by an opaque alpha.
QImage ImageOf(const PixelArray& pixels) {
  QImage img(pixels.Width(), pixels.Height(), QImage::Format_RGB32);
  if (img.isNull()) return img;
  for (int32_t y = 1; y <= pixels.Height(); ++y) {
    const uint32_t* in = pixels.Row(y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y - 1));
    for (int32_t x = 0; x < pixels.Width(); ++x) out[x] = 0xFF000000u | (in[x] & 0x00FFFFFFu);
  }
  return img;
}

// A bitmap of any depth as a top-down 32-bit image. A 24- or 32-bit bitmap
// (the picture window keeps 24 bits) is read straight into the image; other
// depths go through a pixel array.
QImage ImageOf(FIBITMAP* bitmap) {
  const unsigned bpp = FreeImage_GetBPP(bitmap);
  // Other image types or depths are first converted to a pixel array by FreeImageToDib. An empty
  // image is returned if that conversion fails.
  if (FreeImage_GetImageType(bitmap) != FIT_BITMAP || (bpp != 24 && bpp != 32)) {
    PixelArray pixels;
    if (!FreeImageToDib(bitmap, pixels, false)) return QImage();
    return ImageOf(pixels);
  }
  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(bitmap));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0 || !FreeImage_HasPixels(bitmap)) return QImage();
  // Bitmaps larger than the pixel-array limit on either side give an empty image.
  if (w > kMaxPixelArraySide || h > kMaxPixelArraySide) return QImage();
  QImage img(w, h, QImage::Format_RGB32);
  if (img.isNull()) return img;
  // Three or four bytes per pixel. In the four-byte case the fourth byte is skipped.
  const unsigned step = bpp / 8;
  for (int32_t y = 0; y < h; ++y) {
    // FreeImage keeps its scan lines bottom-up.
    const BYTE* in = FreeImage_GetScanLine(bitmap, h - 1 - y);
    QRgb* out = reinterpret_cast<QRgb*>(img.scanLine(y));
    for (int32_t x = 0; x < w; ++x, in += step)
      out[x] = qRgb(in[FI_RGBA_RED], in[FI_RGBA_GREEN], in[FI_RGBA_BLUE]);
  }
  return img;
}

bool IsPictureWindowBox(forms::PictureBox& box) {
  return box.Name() == "Picture1" && box.Parent().Name() == "frmPic";
}

}  // namespace

PictureWindowSeams SetPictureWindowSeams(PictureWindowSeams seams) {
  return std::exchange(Installed(), std::move(seams));
}

const PictureWindowSeams& CurrentPictureWindowSeams() { return Installed(); }

bool PictureToDib(forms::PictureBox& box, PixelArray& pixels, bool bottomUp) {
  PixelScale(box);
  // The array takes the box's scale size, not the image's size. Rows and columns beyond the image
  // are skipped, keeping whatever AllocPixelArray put there.
  const int32_t w = Round(box.ScaleWidth()), h = Round(box.ScaleHeight());
  const QImage img = box.Image().convertToFormat(QImage::Format_RGB32);
  PixelArray out;
  if (img.isNull() || !AllocPixelArray(out, w, h)) return false;
  for (int32_t y = 1; y <= h; ++y) {
    const int32_t line = bottomUp ? h - y : y - 1;
    uint32_t* row = out.Row(y);
    if (line >= img.height()) continue;
    const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(line));
    const int32_t n = std::min<int32_t>(w, img.width());
    for (int32_t x = 0; x < n; ++x) row[x] = in[x] & 0x00FFFFFFu;
  }
  // The caller's array is replaced only on success. On failure it is left untouched.
  pixels = std::move(out);
  return true;
}

bool DibToPicture(forms::PictureBox& box, const PixelArray& pixels, int32_t& rop) {
  // A rop of 0 means SRCCOPY, and that value is written back through the reference.
  if (rop == 0) rop = static_cast<int32_t>(forms::SRCCOPY);
  if (pixels.Empty()) return false;
  PixelScale(box);
  box.SetAutoRedraw(true);
  const QImage img = ImageOf(pixels);
  if (img.isNull()) return false;
  box.hDC()->DrawImage(img, 0, 0, img.width(), img.height(), 0, 0, img.width(), img.height(),
                       static_cast<uint32_t>(rop));
  box.Refresh();
  return true;
}

bool ShowFreeImage(forms::PictureBox& box, FIBITMAP* bitmap) {
  if (!bitmap) return false;
  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(bitmap));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0) return false;
  PixelScale(box);
  box.Parent().SetScaleMode(forms::vbPixels);
  box.SetPicture(QImage());
  // Outer size = the bitmap plus the box's border, in the container's units.
  forms::Container* c = box.ContainerOf();
  // The border is the box's outer size in pixels minus its inner scale size. For example, an outer
  // width of 204 and an inner width of 200 give 4, so a 640-wide bitmap makes the box 644 wide.
  const double borderW = c ? c->ToPixelW(box.Width()) - box.ScaleWidth() : 0;
  const double borderH = c ? c->ToPixelH(box.Height()) - box.ScaleHeight() : 0;
  // The window may be closed while events run: then there is nothing to
  // draw into.
  const forms::FormRef<> window(&box.Parent());
  // The box is resized only when its inner size differs from the bitmap. After each DoEvents the
  // window may have been closed, and the function then returns false.
  if (Round(box.ScaleWidth()) != w || Round(box.ScaleHeight()) != h) {
    DoEvents();
    if (!window.Loaded()) return false;
    box.SetAutoRedraw(false);
    if (c) {
      box.SetWidth(c->FromPixelW(w + borderW));
      box.SetHeight(c->FromPixelH(h + borderH));
    }
    DoEvents();
    if (!window.Loaded()) return false;
  }
  box.SetAutoRedraw(true);
  bool drawn = false;
  const QImage img = ImageOf(bitmap);
  if (!img.isNull()) {
    box.hDC()->DrawImage(img, 0, 0, w, h, 0, 0, w, h, forms::SRCCOPY);
    box.Refresh();
    drawn = true;
  } else {
    // The system's text without its closing line break.
    std::string reason = SystemErrorText(12);
    while (!reason.empty() && (reason.back() == '\n' || reason.back() == '\r')) reason.pop_back();
    SetStatus("*** " + reason + " W=" + std::to_string(w) + " H=" + std::to_string(h) + " ***");
    DoEvents();
    WaitSeconds(0.5);
  }
  if (!drawn) box.Cls();
  return drawn;
}

FIBITMAP* PictureRectToFreeImage(forms::PictureBox& box, FIBITMAP* oldBitmap, int32_t x, int32_t y,
                                 int32_t width, int32_t height) {
  PixelScale(box);
  box.SetAutoRedraw(true);
  // The old bitmap is always freed, even if allocating the new one fails, so the caller must not
  // use it again.
  if (oldBitmap) FreeImage_Unload(oldBitmap);
  // A height of 0 means the whole box, whatever the other arguments.
  if (height == 0) {
    x = y = 0;
    width = Round(box.ScaleWidth());
    height = Round(box.ScaleHeight());
  }
  FIBITMAP* b = NewBitmap24(width, height);
  if (!b) return nullptr;
  // The box's own buffer is read in place; a copy only when it has none or
  // keeps another format.
  QImage converted;
  const QImage* source = &box.hDC()->OwnedImage();
  if (source->isNull() || source->format() != QImage::Format_RGB32) {
    converted = box.Image().convertToFormat(QImage::Format_RGB32);
    source = &converted;
  }
  const QImage& img = *source;
  for (int32_t row = 0; row < height; ++row) {
    const int32_t sy = y + row;
    // Source pixels outside the image are skipped, leaving those bitmap bytes as NewBitmap24
    // created them.
    if (sy < 0 || sy >= img.height()) continue;
    const QRgb* in = reinterpret_cast<const QRgb*>(img.constScanLine(sy));
    // Each FreeImage scan line is filled bottom-up, three bytes per pixel, at the FI_RGBA channel
    // offsets.
    BYTE* out = FreeImage_GetScanLine(b, height - 1 - row);
    for (int32_t col = 0; col < width; ++col) {
      const int32_t sx = x + col;
      if (sx < 0 || sx >= img.width()) continue;
      out[col * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(qBlue(in[sx]));
      out[col * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(qGreen(in[sx]));
      out[col * 3 + FI_RGBA_RED] = static_cast<BYTE>(qRed(in[sx]));
    }
  }
  return b;
}

void StretchCopy(forms::PictureBox& source, forms::PictureBox& destination, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, uint32_t rop) {
  try {
    destination.hDC()->StretchBlit(dx, dy, dw, dh, *source.hDC(), sx, sy, sw, sh, rop);
    destination.Refresh();
  } catch (...) {
    ksv::ReportPassedOver("pictures: ShowFreeImage");
  }
}

void RefreshPicture(forms::PictureBox& box) {
  forms::Screen::SetMousePointer(11);
  // The picture window's box (Picture1 on frmPic) is redrawn through the picSet hook, if one is
  // installed. Any other box redraws itself.
  if (IsPictureWindowBox(box)) {
    if (Installed().picSet) Installed().picSet(box.Parent());
  } else {
    box.KeepDrawing();
  }
  forms::Screen::SetMousePointer(0);
}

void PaintIcon(forms::PictureBox& box, const forms::Image& image, int16_t x, int16_t y) {
  try {
    if (!image.Picture().isNull()) box.PaintPicture(image.Picture(), x, y);
  } catch (...) {
    ksv::ReportPassedOver("pictures: PaintIcon");
  }
}

void PasteClipboardPicture(forms::PictureBox& box) {
  try {
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return;
    const QImage img = clip->image();
    if (img.isNull()) return;
    // AutoSize lets the box take the clipboard image's size. The parent form is handed to picNew,
    // or to picSet if picNew is not set. The box is then emptied and picCls is called.
    box.SetAutoSize(true);
    box.SetPicture(img);
    if (Installed().picNew) Installed().picNew(box.Parent());
    else if (Installed().picSet) Installed().picSet(box.Parent());
    box.SetAutoSize(false);
    box.SetPicture(QImage());
    if (Installed().picCls) Installed().picCls(box.Parent());
  } catch (...) {
    ksv::ReportPassedOver("pictures: PasteClipboardPicture");
  }
}

void CopyPictureToClipboard(forms::PictureBox& box, int16_t x, int16_t y, int16_t width, int16_t height) {
  try {
    PixelScale(box);
    int32_t x0 = x, y0 = y, w = width, h = height;
    // As in PictureRectToFreeImage, a height of 0 copies the whole box.
    if (height == 0) {
      x0 = y0 = 0;
      w = Round(box.ScaleWidth());
      h = Round(box.ScaleHeight());
    }
    QClipboard* clip = QGuiApplication::clipboard();
    if (!clip) return;
    clip->setImage(box.Image().copy(x0, y0, w, h));
  } catch (...) {
    ksv::ReportPassedOver("pictures: CopyPictureToClipboard");
  }
}

bool SavePictureFile(forms::PictureBox& box, const std::string& path, bool& fromBox, int* writeError) {
  // An unrecognised file format returns false without any message.
  if (!PictureFormatOf(path)) return false;
  PictureSaveResult saved;
  if (fromBox) {
    // From the box: the pixels go into a temporary bitmap that is freed after saving. Otherwise
    // the bitmap comes from the windowBitmap hook and is not freed here.
    FIBITMAP* b = PictureRectToFreeImage(box, nullptr, 0, 0, 0, 0);
    saved = SaveBitmapAsPictureFile(b, path);
    if (b) FreeImage_Unload(b);
  } else {
    FIBITMAP* dib = Installed().windowBitmap ? Installed().windowBitmap(box) : nullptr;
    saved = SaveBitmapAsPictureFile(dib, path);
  }
  if (!saved.error.empty()) MsgBoxU(saved.error, vbCritical);
  // writeError is optional and is filled only when the caller passes a pointer.
  if (writeError) *writeError = saved.writeError;
  return saved.ok;
}
