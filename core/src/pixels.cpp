// Pixel arrays, the resampler, bitmaps and files into arrays.
#include "core/pixels.h"

#include <FreeImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/task.h"
#include "platform/vbnum.h"

PixelArray::PixelArray(const PixelArray& other) { *this = other; }

PixelArray& PixelArray::operator=(const PixelArray& other) {
  if (this == &other) return *this;
  if (other.Empty()) {
    data_.reset();
    w_ = h_ = 0;
  } else if (AllocPixelArray(*this, other.w_, other.h_)) {
    std::memcpy(data_.get(), other.data_.get(),
                static_cast<size_t>(w_) * static_cast<size_t>(h_) * sizeof(uint32_t));
  }
  return *this;
}

// Each side must lie in 1..kMaxPixelArraySide. On failure the array is left as it was; on success
// its previous buffer is replaced and every pixel starts at zero.
bool AllocPixelArray(PixelArray& pixels, int32_t width, int32_t height) {
  if (width <= 0 || width > kMaxPixelArraySide || height <= 0 || height > kMaxPixelArraySide)
    return false;
  // calloc: large arrays are zero pages until written.
  void* p = std::calloc(static_cast<size_t>(width) * static_cast<size_t>(height), sizeof(uint32_t));
  if (!p) return false;
  pixels.data_.reset(static_cast<uint32_t*>(p));
  pixels.w_ = width;
  pixels.h_ = height;
  return true;
}

namespace {

// Byte c of a pixel, counted from the lowest; ResampleArray uses bytes 0 to 2 and never changes
// byte 3.
inline int Channel(uint32_t px, int c) { return static_cast<int>((px >> (8 * c)) & 0xFF); }

// Max(0, Min(255, v)) rounded to the nearest whole number, halves to even.
inline uint32_t StoreByte(double v) {
  // Examples: -3 gives 0, 300 gives 255, 127.5 gives 128, and 128.5 also gives 128 under the
  // default rounding mode.
  if (!(v > 0)) return 0;  // also NaN
  if (v > 255) v = 255;
  return static_cast<uint32_t>(std::nearbyint(v));
}

}  // namespace

// Maps the destination rectangle onto a quadrilateral of src whose zero-based corners run 1
// top-left, 2 top-right, 3 bottom-right, 4 bottom-left. Each channel is bilinear, times contrast
// plus k. With contrast 1 and brightness 1, k is 0, leaving values unchanged.
void ResampleArray(PixelArray& dst, int32_t x0, int32_t y0, int32_t w, int32_t h,
                   const PixelArray& src, float x1, float y1, float x2, float y2, float x3,
                   float y3, float x4, float y4, int16_t mode, float contrast, float brightness,
                   bool noProgress, bool nearest, bool skipWhite) {
  if (dst.Empty() || src.Empty()) return;
  float k = (brightness - contrast) * 128.0f;
  double a = 0;
  if (mode == kResampleBlend) {
    // In blend mode brightness sets the weight of the new value instead: brightness 1 gives a =
    // 0.5, an even mix with the old pixel.
    k = (1.0f - contrast) * 128.0f;
    a = std::max(0.0, std::min(1.0, static_cast<double>(brightness) / 2));
  }
  const int32_t srcW = src.Width(), srcH = src.Height();
  // Destination rows and columns are 1-based, so the rectangle is clipped to 1..Height and
  // 1..Width.
  const int32_t rowFirst = std::max<int32_t>(1, y0 + 1), rowLast = std::min<int32_t>(y0 + h, dst.Height());
  const int32_t colFirst = std::max<int32_t>(1, x0 + 1), colLast = std::min<int32_t>(x0 + w, dst.Width());
  // A target of one row or column maps onto the first corner's edge.
  const double rowSpan = h > 1 ? static_cast<double>(h - 1) : 0.0;
  const double colSpan = w > 1 ? static_cast<double>(w - 1) : 0.0;
  bool anyRowInside = false;
  for (int32_t i = rowFirst; i <= rowLast; ++i) {
    // Example: with h = 3 and y0 = 0, rows 1, 2 and 3 get t = 0, 0.5 and 1, running from the top
    // edge to the bottom edge.
    const double t = rowSpan > 0 ? (i - y0 - 1) / rowSpan : 0.0;
    const double lx = x1 + (x4 - x1) * t + 1, ly = y1 + (y4 - y1) * t + 1;
    const double rx = x2 + (x3 - x2) * t + 1, ry = y2 + (y3 - y2) * t + 1;
    bool rowInside = false;
    uint32_t* out = dst.Row(i);
    for (int32_t j = colFirst; j <= colLast; ++j) {
      const double s = colSpan > 0 ? (j - x0 - 1) / colSpan : 0.0;
      const double sx = lx + (rx - lx) * s, sy = ly + (ry - ly) * s;
      if (!(sx >= 1 && sx <= srcW && sy >= 1 && sy <= srcH)) {
        // Points inside the mapped area are taken to be contiguous along a row, so the first
        // outside point after inside ones ends the row.
        if (rowInside) break;  // the mapped area has been left
        continue;
      }
      rowInside = true;
      const int32_t X0 = static_cast<int32_t>(std::floor(sx)), Y0 = static_cast<int32_t>(std::floor(sy));
      const uint32_t p00 = src(X0, Y0);
      // With skipWhite, a source pixel whose three colour bytes are all 253 or more leaves the
      // destination pixel untouched.
      if (skipWhite && Channel(p00, 0) >= 253 && Channel(p00, 1) >= 253 && Channel(p00, 2) >= 253)
        continue;
      uint32_t& d = out[j - 1];
      uint32_t result = d & 0xFF000000u;
      uint32_t p01 = 0, p10 = 0, p11 = 0;
      double fx = 0, fy = 0;
      if (!nearest) {
        fx = sx - X0;
        fy = sy - Y0;
        // At the last column or row the neighbour is clamped to the same pixel, so sx equal to
        // srcW still reads inside src.
        const int32_t X1 = std::min(X0 + 1, srcW), Y1 = std::min(Y0 + 1, srcH);
        p10 = src(X1, Y0);
        p01 = src(X0, Y1);
        p11 = src(X1, Y1);
      }
      for (int c = 0; c < 3; ++c) {
        double v;
        if (nearest) {
          // Nearest sampling copies the channel as it is; contrast and brightness do not apply.
          v = Channel(p00, c);
        } else {
          v = ((Channel(p11, c) * fx + Channel(p01, c) * (1 - fx)) * fy +
               (Channel(p10, c) * fx + Channel(p00, c) * (1 - fx)) * (1 - fy)) *
                  static_cast<double>(contrast) +
              static_cast<double>(k);
        }
        const int old = Channel(d, c);
        switch (mode) {
          case kResampleBlend: v = old * (1 - a) + a * v; break;
          // Multiply scales the old value: a new 128 over an old 200 gives 100.39, stored as 100.
          case kResampleMultiply: v = v * old / 255; break;
          // AND works on the rounded, clamped new byte and the old byte, bit by bit.
          case kResampleAnd: v = static_cast<double>(StoreByte(v) & static_cast<uint32_t>(old)); break;
          default: break;
        }
        result |= StoreByte(v) << (8 * c);
      }
      d = result;
    }
    if (rowInside) {
      anyRowInside = true;
    } else if (anyRowInside) {
      // Rows inside the mapped area are taken to be contiguous too, so the first empty row after
      // them ends the work.
      return;  // a row without inside points after rows with them
    }
    // Every 32 rows, progress is reported unless suppressed and events run. If gBusy has been
    // cleared meanwhile, resampling stops with the rows done so far.
    if (i % 32 == 0) {
      if (!noProgress) TaskTick(i);
      DoEvents();
      if (gBusy == 0) return;
    }
  }
}

// Swaps the lowest and third bytes and drops the top byte: 0x7F112233 becomes 0x00332211.
int32_t SwapRgbBgr(int32_t colour) {
  const uint32_t c = static_cast<uint32_t>(colour);
  return static_cast<int32_t>(((c & 0xFF) << 16) | (((c >> 8) & 0xFF) << 8) | ((c >> 16) & 0xFF));
}

std::string FormatSigned(double value, const std::string& format) {
  if (!std::isfinite(value)) return {};
  // The sign is written before the formatted magnitude. Negative zero is not below zero, so it
  // gets no sign.
  return (value < 0 ? "-" : "") + vb::Format(std::fabs(value), format);
}

std::string ValueWithUnit(const std::string& value, const std::string& unit) {
  // An empty value stays empty, with no unit appended.
  return value.empty() ? value : value + unit;
}

std::string SystemErrorText(int32_t code) {
  char buf[256] = {0};
  const char* text = strerror_r(code, buf, sizeof buf);  // the GNU form: returns the text
  // Texts for codes the library does not know start with "Unknown error" and give an empty string;
  // any other text ends with CR LF.
  if (!text || !*text || std::strncmp(text, "Unknown error", 13) == 0) return "";
  return std::string(text) + "\r\n";
}

bool FreeImageToDib(FIBITMAP* bitmap, PixelArray& pixels, bool bottomUp) {
  if (!bitmap) return false;
  const int32_t w = static_cast<int32_t>(FreeImage_GetWidth(bitmap));
  const int32_t h = static_cast<int32_t>(FreeImage_GetHeight(bitmap));
  if (w <= 0 || h <= 0 || !FreeImage_HasPixels(bitmap)) return false;
  if (w > kMaxPixelArraySide || h > kMaxPixelArraySide) return false;
  FIBITMAP* b32 = FreeImage_ConvertTo32Bits(bitmap);
  if (!b32) return false;
  PixelArray out;
  bool ok = AllocPixelArray(out, w, h);
  if (ok) {
    for (int32_t y = 1; y <= h; ++y) {
      // FreeImage keeps its scan lines bottom-up.
      const int32_t line = bottomUp ? y - 1 : h - y;
      const uint32_t* in = reinterpret_cast<const uint32_t*>(FreeImage_GetScanLine(b32, line));
      uint32_t* row = out.Row(y);
      // The top byte is cleared, so only the colour bytes are kept.
      for (int32_t x = 0; x < w; ++x) row[x] = in[x] & 0x00FFFFFFu;
    }
    // pixels is replaced only when the whole array was made; on any failure it keeps its old
    // contents.
    pixels = std::move(out);
  }
  FreeImage_Unload(b32);
  return ok;
}

bool LoadImageFile(const std::string& path, PixelArray& pixels, int32_t maxSide) {
  // The format is taken from the file's content, and the size checks of LoadPictureFile apply
  // before any pixel is decoded.
  FIBITMAP* bitmap = LoadPictureFile(path, kPictureFormatByContent, 0, maxSide).bitmap;
  if (!bitmap) return false;
  const bool ok = FreeImageToDib(bitmap, pixels, false);
  FreeImage_Unload(bitmap);
  return ok;
}
