// Pixels between picture boxes, pixel arrays (core/pixels.h), FreeImage
// bitmaps (core/picfiles.h) and the clipboard. Every operation that takes a
// picture box works in device pixels and switches the box to pixel scale
// first when it is not in it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include <QImage>

#include "core/pixels.h"

struct FIBITMAP;
namespace forms {
class Form;
class Image;
class PictureBox;
}  // namespace forms

// What the picture windows provide. The picture subsystem installs them;
// every member is optional and a missing one is passed over (no bitmap for
// windowBitmap).
struct PictureWindowSeams {
  // Makes the drawn picture the window's image (PicSet).
  std::function<void(forms::Form& window)> picSet;
  // Makes a picture put into the box whole the window's new image (PicNew:
  // as PicSet, the legends of the old picture forgotten). Missing: picSet.
  std::function<void(forms::Form& window)> picNew;
  // Redraws the box from the window's bitmap (PicCls).
  std::function<void(forms::Form& window)> picCls;
  // The window's own bitmap (dib) for saving.
  std::function<FIBITMAP*(forms::PictureBox& box)> windowBitmap;
};
// Installs a set and returns the one it replaces.
PictureWindowSeams SetPictureWindowSeams(PictureWindowSeams seams);
// The installed set.
const PictureWindowSeams& CurrentPictureWindowSeams();

// The box's picture (scale width x height) into a pixel array; row 1 is the
// top line, or the bottom line with bottomUp.
bool PictureToDib(forms::PictureBox& box, PixelArray& pixels, bool bottomUp);
// The array drawn into the box at (0, 0) with a raster operation; 0 means
// source copy and is written back as 0xCC0020.
bool DibToPicture(forms::PictureBox& box, const PixelArray& pixels, int32_t& rop);
// The bitmap shown in the box, the box resized so its inside is the bitmap's
// size. False (nothing drawn) for no bitmap or an empty one.
bool ShowFreeImage(forms::PictureBox& box, FIBITMAP* bitmap);
// A rectangle of the box (height 0: the whole box) as a new 24-bit bitmap,
// owned by the caller; oldBitmap, when given, is freed first. nullptr when
// no bitmap could be made.
FIBITMAP* PictureRectToFreeImage(forms::PictureBox& box, FIBITMAP* oldBitmap, int32_t x, int32_t y,
                                 int32_t width, int32_t height);
// A stretched copy between two boxes' drawings (device pixels).
void StretchCopy(forms::PictureBox& source, forms::PictureBox& destination, int32_t sx, int32_t sy,
                 int32_t sw, int32_t sh, int32_t dx, int32_t dy, int32_t dw, int32_t dh, uint32_t rop);
// Makes what was drawn on the box its lasting picture (a picture window's
// Picture1: that window's PicSet).
void RefreshPicture(forms::PictureBox& box);
// Paints an image control's picture at (x, y) of the box at its own size.
void PaintIcon(forms::PictureBox& box, const forms::Image& image, int16_t x, int16_t y);
// A bitmap on the clipboard becomes the picture window's image; without one
// nothing happens.
void PasteClipboardPicture(forms::PictureBox& box);
// A rectangle of the box (height 0: the whole box) to the clipboard.
void CopyPictureToClipboard(forms::PictureBox& box, int16_t x, int16_t y, int16_t width, int16_t height);
// Saves a picture file: the whole box with fromBox, else the bitmap of the
// picture window that owns the box. See SaveBitmapAsPictureFile; a picture
// that could not be written gives its reason in writeError (when given) and
// shows no message.
bool SavePictureFile(forms::PictureBox& box, const std::string& path, bool& fromBox, int* writeError = nullptr);
