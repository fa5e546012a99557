// Device-context drawing calls with the system's pixel results, over the
// drawing layer's surfaces: a picture box's or an ImageCanvas's hDC(), or a
// memory device context with a bitmap or DIB section selected.
//
// - Lines (MoveToEx/LineTo/Polyline) use the DC's pen (colour, width 1-4,
//   style) and mix mode (SetROP2); a width-1 line leaves its end point
//   unpainted; dotted styles repeat 3 on / 3 off (dash 18/6, dash-dot
//   9/6/3/6, dash-dot-dot 9/3/3/3/3/3) from each segment's start, gaps
//   untouched.
// - Polygon fills with the DC's brush (alternate rule) and outlines with
//   its pen.
// - BitBlt/StretchBlt take the usual raster operations (SRCCOPY, SRCPAINT
//   = OR, SRCAND, SRCINVERT, ...).
// - DIB sections and GetDIBits/SetDIBitsToDevice use 32-bit pixels with
//   byte 0 blue, 1 green, 2 red, 3 zero; a positive header height is
//   bottom-up (first row in memory = bottom line), a negative one top-down.
//   SetDIBitsToDevice also takes 1, 4, 8 (palette), 16 (5-5-5) and 24-bit
//   sources; GetDIBits writes 24 or 32 bits.
//
// Handles are pointers; a null handle makes a call fail (return 0/false).
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "draw/surface.h"

namespace gdi {

using HDC = forms::Surface*;

// Every object that SelectObject/DeleteObject take; kind() tells them apart
// (a coverage plot selects a brush for each of its thousands of cells).
struct GdiObject {
  enum class Kind { kBitmap, kPen, kBrush };
  virtual ~GdiObject() = default;
  virtual Kind kind() const = 0;
};
using HGDIOBJ = GdiObject*;
// The objects behind the handles (their members are the layer's own).
struct Bitmap : GdiObject {
  Kind kind() const override { return Kind::kBitmap; }
  int w = 0, h = 0;
  bool bottomUp = false;
  int bpp = 32;                  // 32, or 24 for a 24-bit DIB section
  std::vector<uint8_t> mem;      // 32-bit pixels, rows in memory order
  std::vector<uint8_t> shadow;   // the 24-bit memory of a 24-bit section
  int selected = 0;              // number of DCs holding it
  std::ptrdiff_t RowBytes() const { return static_cast<std::ptrdiff_t>(w) * 4; }
  uint8_t* TopRow() { return mem.data() + (bottomUp ? (h - 1) * RowBytes() : 0); }
  std::ptrdiff_t Stride() const { return bottomUp ? -RowBytes() : RowBytes(); }
  const uint32_t* RowTopDown(int y) const {
    const int memRow = bottomUp ? h - 1 - y : y;
    return reinterpret_cast<const uint32_t*>(mem.data() + memRow * RowBytes());
  }
  void SyncShadow() {
    if (bpp != 24) return;
    const std::ptrdiff_t sRow = ((static_cast<std::ptrdiff_t>(w) * 3) + 3) & ~std::ptrdiff_t{3};
    for (int r = 0; r < h; ++r) {
      const auto* src = reinterpret_cast<const uint32_t*>(mem.data() + r * RowBytes());
      uint8_t* dst = shadow.data() + r * sRow;
      for (int x = 0; x < w; ++x) {
        dst[3 * x] = src[x] & 0xFF;
        dst[3 * x + 1] = (src[x] >> 8) & 0xFF;
        dst[3 * x + 2] = (src[x] >> 16) & 0xFF;
      }
    }
  }
};

struct Pen : GdiObject {
  Kind kind() const override { return Kind::kPen; }
  int style = 0;  // PS_SOLID
  int width = 1;
  int32_t colour = 0;
  bool layerOwned = false;
};

struct Brush : GdiObject {
  Kind kind() const override { return Kind::kBrush; }
  bool hollow = false;
  int32_t colour = 0;
  bool layerOwned = false;
};

using HBITMAP = Bitmap*;
using HPEN = Pen*;
using HBRUSH = Brush*;

struct POINTAPI {
  int32_t x = 0;
  int32_t y = 0;
};

struct BITMAPINFOHEADER {
  uint32_t biSize = 40;
  int32_t biWidth = 0;
  int32_t biHeight = 0;  // > 0 bottom-up, < 0 top-down
  uint16_t biPlanes = 1;
  uint16_t biBitCount = 32;
  uint32_t biCompression = 0;
  uint32_t biSizeImage = 0;
  int32_t biXPelsPerMeter = 0;
  int32_t biYPelsPerMeter = 0;
  uint32_t biClrUsed = 0;
  uint32_t biClrImportant = 0;
};
struct RGBQUAD {
  uint8_t rgbBlue = 0;
  uint8_t rgbGreen = 0;
  uint8_t rgbRed = 0;
  uint8_t rgbReserved = 0;
};
// The palette of a palette DIB follows the header in memory; bmiColors is
// its first entry.
struct BITMAPINFO {
  BITMAPINFOHEADER bmiHeader;
  RGBQUAD bmiColors[1];
};

inline constexpr uint32_t BI_RGB = 0;
inline constexpr uint32_t DIB_RGB_COLORS = 0;
inline constexpr int32_t CLR_INVALID = -1;

// Raster operations.
using forms::BLACKNESS;
using forms::DSTINVERT;
using forms::MERGEPAINT;
using forms::NOTSRCCOPY;
using forms::NOTSRCERASE;
using forms::SRCAND;
using forms::SRCCOPY;
using forms::SRCERASE;
using forms::SRCINVERT;
using forms::SRCPAINT;
using forms::WHITENESS;

// Mix modes.
inline constexpr int R2_BLACK = 1;
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;

// Pen styles.
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;

// Stock objects.
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;

// Lines and shapes.
bool MoveToEx(HDC dc, int x, int y, POINTAPI* previous = nullptr);
bool LineTo(HDC dc, int x, int y);
bool Polyline(HDC dc, const POINTAPI* points, int count);
bool Polygon(HDC dc, const POINTAPI* points, int count);
// Sets a pixel with the colour (mix mode not applied, as the system does);
// returns the colour set, CLR_INVALID outside the surface.
int32_t SetPixel(HDC dc, int x, int y, int32_t colour);
int32_t GetPixel(HDC dc, int x, int y);
int SetROP2(HDC dc, int mode);  // returns the previous mode
int GetROP2(HDC dc);

// Pens and brushes.
HPEN CreatePen(int style, int width, int32_t colour);
HBRUSH CreateSolidBrush(int32_t colour);
HGDIOBJ GetStockObject(int which);

// Block transfers.
bool BitBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, uint32_t rop);
bool StretchBlt(HDC dest, int x, int y, int width, int height, HDC src, int srcX, int srcY, int srcWidth,
                int srcHeight, uint32_t rop);

// Memory device contexts and bitmaps. A new memory DC holds a 1 x 1 bitmap.
HDC CreateCompatibleDC(HDC reference);
bool DeleteDC(HDC dc);
// Drops what the layer keeps for a surface that ends (its destructor calls
// it); a memory DC's own surface ends through DeleteDC.
void ForgetDc(HDC dc);
HBITMAP CreateCompatibleBitmap(HDC reference, int width, int height);
// A DIB section of 24 or 32 bits per pixel; *bits receives its memory (in
// the header's row order). Drawing on a DC that holds it updates the
// memory; for 24-bit sections writes into *bits are not seen by drawing.
HBITMAP CreateDIBSection(HDC reference, const BITMAPINFO* info, uint32_t usage, void** bits,
                         void* section = nullptr, uint32_t offset = 0);
// Selects a bitmap, pen or brush; returns the previous one of that kind.
// Stock and pen/brush objects given back by SelectObject are owned by the
// layer; DeleteObject ignores them.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// Deletes a bitmap, pen or brush made by the calls above (not while it is
// selected into a DC).
bool DeleteObject(HGDIOBJ object);

// Copies scan lines of a bitmap into bits in the header's format (24 or 32
// bits, orientation by the sign of biHeight). With bits null, fills in the
// header (width, height, 32 bits) and returns the height. Returns the
// number of lines copied, 0 on failure.
int GetDIBits(HDC dc, HBITMAP bitmap, uint32_t startScan, uint32_t scanLines, void* bits, BITMAPINFO* info,
              uint32_t usage);
// Draws DIB pixels onto a DC: the source rectangle (xSrc, ySrc, width,
// height) of a DIB whose rows startScan .. startScan+scanLines-1 are in
// bits; ySrc counts from the bottom for bottom-up DIBs. Returns the number
// of scan lines set, 0 on failure.
int SetDIBitsToDevice(HDC dc, int xDest, int yDest, uint32_t width, uint32_t height, int xSrc, int ySrc,
                      uint32_t startScan, uint32_t scanLines, const void* bits, const BITMAPINFO* info,
                      uint32_t usage);

// The bitmap a memory DC holds now (nullptr for a picture box's DC).
HBITMAP SelectedBitmap(HDC dc);
int BitmapWidth(HBITMAP b);
int BitmapHeight(HBITMAP b);

}  // namespace gdi
