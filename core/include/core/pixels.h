// Pixel arrays and the operations on them that need no window: allocation,
// the resampler that maps a quadrilateral of one array onto a rectangle of
// another, FreeImage bitmaps and image files into arrays, and two small
// formatting helpers. The transfers between arrays and picture boxes, and the
// clipboard, live in the forms part (core/forms/pictures.h).
//
// A pixel array is indexed (x, y), both from 1, x first; row 1 is the top
// line unless a caller asks for bottom-up. Each element is one pixel: byte 0
// blue, byte 1 green, byte 2 red, byte 3 unused (0 when read from a picture).
// Consecutive x of one row lie next to each other in memory, rows follow each
// other, as in a 32-bit device-independent bitmap.
#pragma once
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

struct FIBITMAP;

class PixelArray {
 public:
  PixelArray() = default;
  PixelArray(const PixelArray& other);
  PixelArray& operator=(const PixelArray& other);
  PixelArray(PixelArray&&) noexcept = default;
  PixelArray& operator=(PixelArray&&) noexcept = default;

  // Highest column and row index (UBound); 0 while nothing is allocated.
  int32_t Width() const { return w_; }
  int32_t Height() const { return h_; }
  bool Empty() const { return w_ == 0; }
  // Element (x, y), 1-based. No range check (callers keep inside).
  uint32_t& operator()(int32_t x, int32_t y) { return data_[Index(x, y)]; }
  uint32_t operator()(int32_t x, int32_t y) const { return data_[Index(x, y)]; }
  // Row y (1-based) as contiguous memory of Width() pixels.
  uint32_t* Row(int32_t y) { return data_.get() + static_cast<size_t>(y - 1) * static_cast<size_t>(w_); }
  const uint32_t* Row(int32_t y) const {
    return data_.get() + static_cast<size_t>(y - 1) * static_cast<size_t>(w_);
  }

 private:
  friend bool AllocPixelArray(PixelArray& pixels, int32_t width, int32_t height);
  size_t Index(int32_t x, int32_t y) const {
    return static_cast<size_t>(y - 1) * static_cast<size_t>(w_) + static_cast<size_t>(x - 1);
  }
  struct Free {
    void operator()(uint32_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint32_t[], Free> data_;
  int32_t w_ = 0, h_ = 0;
};

// Sizes the array to (1 To width, 1 To height), all pixels 0. Sizes outside
// 1..12000 return false and leave the array as it was; an allocation that
// fails returns false.
bool AllocPixelArray(PixelArray& pixels, int32_t width, int32_t height);
inline constexpr int32_t kMaxPixelArraySide = 12000;

// Merge modes of ResampleArray.
enum ResampleMode : int16_t { kResampleReplace = 0, kResampleBlend = 1, kResampleMultiply = 2, kResampleAnd = 3 };

// Maps the source quadrilateral (corners in 0-based source pixel
// coordinates: top-left x1,y1, top-right x2,y2, bottom-right x3,y3,
// bottom-left x4,y4) onto the rectangle of w x h pixels at the 0-based offset
// (x0, y0) of the destination, clipped to the destination. nearest takes the
// source pixel under the point unchanged; otherwise the four neighbours are
// interpolated and contrast and brightness applied. mode combines the new
// value with the destination (0 replace, 1 blend, 2 multiply, 3 And; other
// values replace). skipWhite leaves the destination where the source pixel
// is near white (all three bytes 253 or more). Byte 3 of the destination is
// never changed. Every 32 rows it reports progress (TaskTick, unless
// noProgress), lets events run and returns once gBusy is 0: it is meant to
// run inside a task. A target one pixel wide or high takes the first corner's
// edge (no division by zero).
void ResampleArray(PixelArray& dst, int32_t x0, int32_t y0, int32_t w, int32_t h,
                   const PixelArray& src, float x1, float y1, float x2, float y2, float x3,
                   float y3, float x4, float y4, int16_t mode, float contrast, float brightness,
                   bool noProgress, bool nearest, bool skipWhite);

// A colour with bytes 0 and 2 exchanged and byte 3 cleared (RGB <-> BGR).
int32_t SwapRgbBgr(int32_t colour);

// "-" for a negative value, then the absolute value written with the digit
// pattern (vb::Format): -0.00001 with "0.00" gives "-0.00". A value that
// cannot be computed (NaN, an infinity) gives an empty text.
std::string FormatSigned(double value, const std::string& format);
// A value written by the forms above followed by its unit; nothing at all
// when the value is empty (it could not be computed).
std::string ValueWithUnit(const std::string& value, const std::string& unit);

// The system's message text for an error number, with its closing line
// break; "" when the system has none.
std::string SystemErrorText(int32_t code);

// Loads any picture file that FreeImage recognises by its content into a
// top-down array of 32-bit pixels, through the checked LoadPictureFile
// (picfiles.h), which refuses a file declaring more than maxSide pixels on a
// side before decoding it. False when the type is not recognised, the file is
// refused or does not load, or has no pixels.
bool LoadImageFile(const std::string& path, PixelArray& pixels, int32_t maxSide = kMaxPixelArraySide);

// Copies a bitmap of any bit depth (not freed) into the array; row 1 is the
// top line, or the bottom line with bottomUp. False for no bitmap, a side
// outside 1..12000 or a failed conversion.
bool FreeImageToDib(FIBITMAP* bitmap, PixelArray& pixels, bool bottomUp);
