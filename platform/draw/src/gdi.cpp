// Device-context drawing calls over surfaces; see gdi.h.
#include "draw/gdi.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>
#include <vector>

namespace gdi {

namespace {

// An entry for each surface used as a DC, keyed by the surface's address. Memory DCs own their
// surface and their first bitmap. The bitmap field holds whatever bitmap is selected. Pen and
// brush stay null until the first select of that kind.
struct DcInfo {
  bool memory = false;
  std::unique_ptr<forms::Surface> owned;  // memory DCs
  std::unique_ptr<Bitmap> initial;        // the 1 x 1 bitmap of a new memory DC
  Bitmap* bitmap = nullptr;
  HPEN pen = nullptr;
  HBRUSH brush = nullptr;
};

// Never destroyed: surfaces that end during the program's exit still find it.
std::map<HDC, DcInfo>& Dcs() {
  static auto* m = new std::map<HDC, DcInfo>;
  return *m;
}

// Pens and brushes made to hand back the state a DC had before a select.
std::vector<std::unique_ptr<GdiObject>>& Pool() {
  // Entries are only added here: at most one pen for each DC on its first pen select and one brush
  // on its first brush select, so the objects handed back stay valid.
  static std::vector<std::unique_ptr<GdiObject>> v;
  return v;
}

// operator[] creates an entry on first use. The flag lets the surface's destructor know it must
// remove that entry.
DcInfo& InfoOf(HDC dc) {
  dc->inDcTable = true;
  return Dcs()[dc];
}

// The object as a T when it is one.
template <class T, GdiObject::Kind K>
T* As(GdiObject* obj) {
  // The kind is checked first, so a handle of another type gives null instead of a wrong cast.
  return obj->kind() == K ? static_cast<T*>(obj) : nullptr;
}
Bitmap* AsBitmap(GdiObject* obj) { return As<Bitmap, GdiObject::Kind::kBitmap>(obj); }
Pen* AsPen(GdiObject* obj) { return As<Pen, GdiObject::Kind::kPen>(obj); }
Brush* AsBrush(GdiObject* obj) { return As<Brush, GdiObject::Kind::kBrush>(obj); }

// The surface draws straight into the bitmap's memory. After every drawing call, the changed hook
// copies the result into the 24-bit shadow.
void Bind(HDC dc, Bitmap* b) {
  dc->BindMemory(b->TopRow(), b->w, b->h, b->Stride(), 0);
  dc->changed = [b] { b->SyncShadow(); };
}

std::unique_ptr<Bitmap> MakeBitmap(int w, int h, bool bottomUp, int bpp) {
  auto b = std::make_unique<Bitmap>();
  b->w = w;
  b->h = h;
  b->bottomUp = bottomUp;
  b->bpp = bpp;
  b->mem.assign(static_cast<size_t>(w) * h * 4, 0);
  // Main memory is always 32 bits per pixel and starts black. A 24-bit bitmap also gets a shadow
  // whose rows are padded to 4 bytes; for example, width 5 needs 15 bytes, rounded up to 16.
  if (bpp == 24) b->shadow.assign(static_cast<size_t>((w * 3 + 3) & ~3) * h, 0);
  return b;
}

void ApplyPen(HDC dc, const Pen& p) {
  dc->foreColor = p.colour;
  // Width 0 and below draw as 1 pixel.
  dc->drawWidth = std::max(1, p.width);
  dc->drawStyle = p.style;
}

// The pixel of DIB memory at column x of a row, as 0xRRGGBB.
uint32_t DibPixel(const uint8_t* row, int x, int bpp, const RGBQUAD* palette, int paletteSize) {
  auto pal = [&](int i) -> uint32_t {
    // An index outside the palette reads as black.
    if (i < 0 || i >= paletteSize) return 0;
    const RGBQUAD& q = palette[i];
    return (uint32_t{q.rgbRed} << 16) | (uint32_t{q.rgbGreen} << 8) | q.rgbBlue;
  };
  switch (bpp) {
    // At 1 bit per pixel the leftmost pixel is the high bit: x 9 reads byte 1, bit 6. At 4 bits,
    // even columns use the high nibble.
    case 1: return pal((row[x / 8] >> (7 - x % 8)) & 1);
    case 4: return pal((row[x / 2] >> (x % 2 ? 0 : 4)) & 0xF);
    case 8: return pal(row[x]);
    case 16: {
      const uint16_t v = static_cast<uint16_t>(row[2 * x] | (row[2 * x + 1] << 8));
      // 16-bit pixels are 5-5-5, with the top bit ignored. Each 5-bit field is widened by
      // repeating its high bits: 31 gives 255 and 16 gives 132.
      const uint32_t r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
      return (((r << 3) | (r >> 2)) << 16) | (((g << 3) | (g >> 2)) << 8) | ((b << 3) | (b >> 2));
    }
    // 24-bit pixels are stored as blue, green, red.
    case 24: return (uint32_t{row[3 * x + 2]} << 16) | (uint32_t{row[3 * x + 1]} << 8) | row[3 * x];
    case 32: {
      uint32_t v;
      std::memcpy(&v, row + 4 * x, 4);
      return v & 0xFFFFFFu;
    }
    default: return 0;
  }
}

std::ptrdiff_t DibRowBytes(int width, int bpp) {
  // Rows are padded to whole 32-bit words: 5 pixels at 24 bits is 120 bits, which rounds up to 16
  // bytes.
  return ((static_cast<std::ptrdiff_t>(width) * bpp + 31) / 32) * 4;
}

}  // namespace

bool MoveToEx(HDC dc, int x, int y, POINTAPI* previous) {
  if (!dc) return false;
  if (previous) {
    previous->x = dc->current.x();
    previous->y = dc->current.y();
  }
  dc->current = QPoint(x, y);
  return true;
}

// The end pixel is left unpainted and becomes the new start, so chained LineTo calls paint each
// shared point only once, which matters in XOR mix modes.
bool LineTo(HDC dc, int x, int y) {
  if (!dc) return false;
  dc->PenLine(dc->current, QPoint(x, y), dc->foreColor);
  dc->current = QPoint(x, y);
  return true;
}

bool Polyline(HDC dc, const POINTAPI* pts, int count) {
  // Fewer than two points is refused.
  if (!dc || !pts || count < 2) return false;
  std::vector<QPoint> v;
  for (int i = 0; i < count; ++i) v.emplace_back(pts[i].x, pts[i].y);
  dc->PenPolyline(v, false, dc->foreColor);
  return true;
}

bool Polygon(HDC dc, const POINTAPI* pts, int count) {
  if (!dc || !pts || count < 2) return false;
  std::vector<QPoint> v;
  v.reserve(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i) v.emplace_back(pts[i].x, pts[i].y);
  dc->Polygon(v);
  return true;
}

// SetPixel writes the raw pixel and does not use the mix mode. Outside the surface it gives
// CLR_INVALID.
int32_t SetPixel(HDC dc, int x, int y, int32_t colour) {
  if (!dc || x < 0 || y < 0 || x >= dc->Width() || y >= dc->Height()) return CLR_INVALID;
  dc->PutRaw(x, y, forms::SwapRB(static_cast<uint32_t>(colour) & 0xFFFFFFu));
  dc->NotifyChanged();
  return colour & 0xFFFFFF;
}

int32_t GetPixel(HDC dc, int x, int y) { return dc ? dc->GetPixel(x, y) : CLR_INVALID; }

int SetROP2(HDC dc, int mode) {
  // A mode outside 1..16 returns 0 and leaves the current mode as it was.
  if (!dc || mode < 1 || mode > 16) return 0;
  const int prev = dc->drawMode;
  dc->drawMode = mode;
  return prev;
}
int GetROP2(HDC dc) { return dc ? dc->drawMode : 0; }

// The caller owns the new pen and frees it with DeleteObject. The style is clamped to 0..6, the
// width to at least 1, and the colour keeps only its low 24 bits.
HPEN CreatePen(int style, int width, int32_t colour) {
  auto* p = new Pen;
  p->style = std::clamp(style, 0, 6);
  p->width = std::max(1, width);
  p->colour = colour & 0xFFFFFF;
  return p;
}

HBRUSH CreateSolidBrush(int32_t colour) {
  auto* b = new Brush;
  b->colour = colour & 0xFFFFFF;
  return b;
}

HGDIOBJ GetStockObject(int which) {
  auto pen = [](int style, int32_t colour) {
    Pen p;
    p.style = style;
    p.colour = colour;
    p.layerOwned = true;
    return p;
  };
  auto brush = [](bool hollow, int32_t colour) {
    Brush b;
    b.hollow = hollow;
    b.colour = colour;
    b.layerOwned = true;
    return b;
  };
  // Stock objects are statics that keep their addresses for the whole program. They are marked as
  // layer-owned, so DeleteObject reports success without freeing them.
  static Pen whitePen = pen(PS_SOLID, 0xFFFFFF);
  static Pen blackPen = pen(PS_SOLID, 0);
  static Pen nullPen = pen(PS_NULL, 0);
  static Brush whiteBrush = brush(false, 0xFFFFFF);
  static Brush blackBrush = brush(false, 0);
  static Brush nullBrush = brush(true, 0);
  switch (which) {
    case WHITE_BRUSH: return &whiteBrush;
    case BLACK_BRUSH: return &blackBrush;
    case NULL_BRUSH: return &nullBrush;
    case WHITE_PEN: return &whitePen;
    case BLACK_PEN: return &blackPen;
    case NULL_PEN: return &nullPen;
    default: return nullptr;
  }
}

bool BitBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, uint32_t rop) {
  if (!dest) return false;
  // Without a source, a zero-filled w by h surface serves as the source. A width or height of 0 or
  // less returns true and draws nothing.
  if (!src) {
    // Operations without a source (BLACKNESS, WHITENESS, DSTINVERT).
    forms::Surface dummy;
    std::vector<uint32_t> zero(static_cast<size_t>(std::max(0, w)) * std::max(0, h), 0);
    if (zero.empty()) return true;
    dummy.BindMemory(reinterpret_cast<uint8_t*>(zero.data()), w, h, static_cast<std::ptrdiff_t>(w) * 4, 0);
    dest->Blit(x, y, w, h, dummy, 0, 0, rop);
    return true;
  }
  dest->Blit(x, y, w, h, *src, sx, sy, rop);
  return true;
}

bool StretchBlt(HDC dest, int x, int y, int w, int h, HDC src, int sx, int sy, int sw, int sh, uint32_t rop) {
  // Stretching needs a real source DC.
  if (!dest || !src) return false;
  dest->StretchBlit(x, y, w, h, *src, sx, sy, sw, sh, rop);
  return true;
}

// The argument is ignored. The new DC starts with a 1 x 1 black 32-bit bitmap selected, and that
// bitmap counts as selected.
HDC CreateCompatibleDC(HDC) {
  auto s = std::make_unique<forms::Surface>();
  HDC dc = s.get();
  DcInfo& info = InfoOf(dc);
  // The entry is created before the flag is cleared.
  dc->inDcTable = false;  // its entry owns it: it ends through DeleteDC
  info.memory = true;
  info.owned = std::move(s);
  info.initial = MakeBitmap(1, 1, false, 32);
  info.bitmap = info.initial.get();
  info.bitmap->selected++;
  Bind(dc, info.bitmap);
  return dc;
}

bool DeleteDC(HDC dc) {
  auto it = Dcs().find(dc);
  // Only memory DCs can be deleted. Lowering the count of the selected bitmap lets DeleteObject
  // free it afterwards; a bitmap the caller selected outlives the DC.
  if (!dc || it == Dcs().end() || !it->second.memory) return false;
  if (it->second.bitmap) it->second.bitmap->selected--;
  Dcs().erase(it);  // deletes the surface and the initial bitmap
  return true;
}

void ForgetDc(HDC dc) {
  auto it = Dcs().find(dc);
  // A memory DC's surface is owned by its entry and ends with it.
  if (it == Dcs().end() || it->second.memory) return;
  if (it->second.bitmap) it->second.bitmap->selected--;
  Dcs().erase(it);
}

HBITMAP CreateCompatibleBitmap(HDC, int width, int height) {
  // Sizes above 2^28 pixels, which would be 1 GiB of 32-bit memory, give null.
  if (width <= 0 || height <= 0 || static_cast<int64_t>(width) * height > (int64_t{1} << 28)) return nullptr;
  return MakeBitmap(width, height, false, 32).release();
}

HBITMAP CreateDIBSection(HDC, const BITMAPINFO* info, uint32_t, void** bits, void*, uint32_t) {
  if (bits) *bits = nullptr;
  if (!info) return nullptr;
  const auto& h = info->bmiHeader;
  // A negative biHeight means top-down rows. Only uncompressed 24-bit and 32-bit bitmaps are made.
  const int w = h.biWidth, ht = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  if (w <= 0 || ht <= 0 || (h.biBitCount != 32 && h.biBitCount != 24) || h.biCompression != BI_RGB ||
      static_cast<int64_t>(w) * ht > (int64_t{1} << 28))
    return nullptr;
  auto b = MakeBitmap(w, ht, h.biHeight > 0, h.biBitCount);
  // For 24 bits the caller writes into the packed shadow; for 32 bits it gets the drawing memory
  // itself.
  if (bits) *bits = b->bpp == 24 ? b->shadow.data() : b->mem.data();
  return b.release();
}

HGDIOBJ SelectObject(HDC dc, HGDIOBJ obj) {
  if (!dc || !obj) return nullptr;
  DcInfo& info = InfoOf(dc);
  if (auto* b = AsBitmap(obj)) {
    // Bitmaps go only into memory DCs. The previous bitmap's count is lowered so that it can be
    // deleted.
    if (!info.memory) return nullptr;
    Bitmap* prev = info.bitmap;
    if (prev) prev->selected--;
    info.bitmap = b;
    b->selected++;
    Bind(dc, b);
    return prev;
  }
  if (auto* p = AsPen(obj)) {
    HPEN prev = info.pen;
    // On the first pen select of a DC there is no earlier pen to hand back, so a layer-owned pen
    // is made to hold the surface's state at that moment.
    if (!prev) {
      auto keep = std::make_unique<Pen>();
      keep->layerOwned = true;
      prev = keep.get();
      Pool().push_back(std::move(keep));
    }
    // The layer's own record of the state before a select takes the state
    // as it is now: the surface's colours and pen may have been set directly
    // since it was last handed back.
    if (prev->layerOwned) {
      prev->style = dc->drawStyle;
      prev->width = dc->drawWidth;
      prev->colour = dc->foreColor;
    }
    info.pen = p;
    ApplyPen(dc, *p);
    return prev;
  }
  if (auto* br = AsBrush(obj)) {
    HBRUSH prev = info.brush;
    if (!prev) {
      auto keep = std::make_unique<Brush>();
      keep->layerOwned = true;
      prev = keep.get();
      Pool().push_back(std::move(keep));
    }
    if (prev->layerOwned) {
      prev->hollow = dc->fillStyle != 0;
      prev->colour = dc->fillColor;
    }
    info.brush = br;
    // A hollow brush maps to fillStyle 1, which is transparent.
    dc->fillStyle = br->hollow ? 1 : 0;
    dc->fillColor = br->colour;
    return prev;
  }
  return nullptr;
}

bool DeleteObject(HGDIOBJ obj) {
  if (!obj) return false;
  if (auto* b = AsBitmap(obj)) {
    // A bitmap that is selected in any DC is refused.
    if (b->selected > 0) return false;
    delete b;
    return true;
  }
  if (auto* p = AsPen(obj)) {
    // Layer-owned pens are never freed, but the call still reports success.
    if (p->layerOwned) return true;
    // Clearing every DC's reference stops a later select from handing back a freed pen; the
    // surface keeps the colours already applied.
    for (auto& [dc, info] : Dcs())
      if (info.pen == p) info.pen = nullptr;
    delete p;
    return true;
  }
  if (auto* br = AsBrush(obj)) {
    if (br->layerOwned) return true;
    for (auto& [dc, info] : Dcs())
      if (info.brush == br) info.brush = nullptr;
    delete br;
    return true;
  }
  return false;
}

int GetDIBits(HDC, HBITMAP b, uint32_t startScan, uint32_t scanLines, void* bits, BITMAPINFO* info, uint32_t) {
  if (!b || !info) return 0;
  auto& h = info->bmiHeader;
  // Without a bits buffer, only the header is filled in, describing a bottom-up 32-bit copy, and
  // the height is returned.
  if (!bits) {
    h.biSize = 40;
    h.biWidth = b->w;
    h.biHeight = b->h;
    h.biPlanes = 1;
    h.biBitCount = 32;
    h.biCompression = BI_RGB;
    h.biSizeImage = static_cast<uint32_t>(b->w * b->h * 4);
    return b->h;
  }
  if (h.biBitCount != 32 && h.biBitCount != 24) return 0;
  if (h.biWidth <= 0) return 0;
  const bool bottomUp = h.biHeight > 0;
  const int outW = h.biWidth;
  const std::ptrdiff_t rowBytes = DibRowBytes(outW, h.biBitCount);
  auto* out = static_cast<uint8_t*>(bits);
  int copied = 0;
  for (uint32_t i = 0; i < scanLines; ++i) {
    const int64_t scan = static_cast<int64_t>(startScan) + i;
    if (scan >= b->h) break;
    // For bottom-up output, scan 0 is the bottom row: with a height of 10, scan 0 reads y 9.
    const int y = bottomUp ? b->h - 1 - static_cast<int>(scan) : static_cast<int>(scan);
    const uint32_t* src = b->RowTopDown(y);
    uint8_t* dst = out + static_cast<std::ptrdiff_t>(i) * rowBytes;
    // Output wider than the bitmap leaves the extra bytes untouched; narrower output is cut short.
    const int n = std::min(outW, b->w);
    for (int x = 0; x < n; ++x) {
      const uint32_t v = src[x] & 0xFFFFFFu;
      if (h.biBitCount == 32) {
        std::memcpy(dst + 4 * x, &v, 4);
      } else {
        dst[3 * x] = v & 0xFF;
        dst[3 * x + 1] = (v >> 8) & 0xFF;
        dst[3 * x + 2] = (v >> 16) & 0xFF;
      }
    }
    ++copied;
  }
  // The count stops at the bitmap's bottom row, even if more scan lines were asked for.
  return copied;
}

int SetDIBitsToDevice(HDC dc, int xDest, int yDest, uint32_t width, uint32_t height, int xSrc, int ySrc,
                      uint32_t startScan, uint32_t scanLines, const void* bits, const BITMAPINFO* info,
                      uint32_t) {
  // Pixels are written raw, without the mix mode. Bits holds only scanLines rows, starting at
  // startScan.
  if (!dc || !bits || !info) return 0;
  const auto& h = info->bmiHeader;
  const int bpp = h.biBitCount;
  if (h.biWidth <= 0 || h.biHeight == 0 || h.biCompression != BI_RGB ||
      (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32))
    return 0;
  const int W = h.biWidth;
  const int H = h.biHeight < 0 ? -h.biHeight : h.biHeight;
  const bool bottomUp = h.biHeight > 0;
  // A palette format uses biClrUsed entries, or 2^bpp when that is 0.
  const int paletteSize = bpp <= 8 ? (h.biClrUsed ? static_cast<int>(h.biClrUsed) : (1 << bpp)) : 0;
  const std::ptrdiff_t rowBytes = DibRowBytes(W, bpp);
  const auto* base = static_cast<const uint8_t*>(bits);
  // The source rectangle in rows counted from the top of the DIB.
  const int w = static_cast<int>(width), hh = static_cast<int>(height);
  // For bottom-up DIBs ySrc counts from the bottom. With H 100, ySrc 10 and a height of 20, srcTop
  // is 70, so rows 70..89 are read, counted from the top.
  const int srcTop = bottomUp ? H - ySrc - hh : ySrc;
  for (int r = 0; r < hh; ++r) {
    const int row = srcTop + r;  // from the top
    if (row < 0 || row >= H) continue;
    const int scan = bottomUp ? H - 1 - row : row;
    // Rows outside the band of supplied scan lines are skipped.
    if (scan < static_cast<int>(startScan) || scan >= static_cast<int>(startScan + scanLines)) continue;
    const uint8_t* src = base + static_cast<std::ptrdiff_t>(scan - static_cast<int>(startScan)) * rowBytes;
    for (int c = 0; c < w; ++c) {
      const int col = xSrc + c;
      if (col < 0 || col >= W) continue;
      dc->PutRaw(xDest + c, yDest + r, DibPixel(src, col, bpp, info->bmiColors, paletteSize));
    }
  }
  dc->NotifyChanged();
  // The result is scanLines as passed in, not the number of rows actually drawn.
  return static_cast<int>(scanLines);
}

HBITMAP SelectedBitmap(HDC dc) {
  auto it = Dcs().find(dc);
  // A DC that never entered the table has no bitmap.
  return it == Dcs().end() ? nullptr : it->second.bitmap;
}
int BitmapWidth(HBITMAP b) { return b ? b->w : 0; }
int BitmapHeight(HBITMAP b) { return b ? b->h : 0; }

}  // namespace gdi
