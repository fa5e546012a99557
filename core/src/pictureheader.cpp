// Declared picture sizes from the first bytes of GIF, JPEG 2000 and icon files.
#include "core/pictureheader.h"

#include <cstdint>

namespace {

uint64_t Little16(std::string_view b, size_t at) {
  return static_cast<uint64_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint64_t>(static_cast<unsigned char>(b[at + 1])) << 8;
}

uint64_t Little32(std::string_view b, size_t at) { return Little16(b, at) | Little16(b, at + 2) << 16; }

uint64_t Big(std::string_view b, size_t at, size_t count) {
  uint64_t v = 0;
  for (size_t i = 0; i < count; ++i) v = v << 8 | static_cast<unsigned char>(b[at + i]);
  return v;
}

// The size of the "ihdr" box among the boxes of b[from, to); nothing when
// there is none or a length is impossible.
std::optional<DeclaredPictureSize> FindBox(std::string_view b, size_t from, size_t to, bool inHeader) {
  size_t pos = from;
  while (to - pos >= 8) {
    uint64_t length = Big(b, pos, 4);
    const std::string_view type = b.substr(pos + 4, 4);
    size_t content = pos + 8;
    if (length == 1) {  // a 64-bit length follows the type
      if (to - pos < 16) return std::nullopt;
      length = Big(b, pos + 8, 8);
      content = pos + 16;
      if (length < 16) return std::nullopt;
    } else if (length == 0) {  // the last box: up to the end of the file
      length = to - pos;
    } else if (length < 8) {
      return std::nullopt;
    }
    const size_t end = length > to - pos ? to : pos + static_cast<size_t>(length);
    if (!inHeader && type == "jp2h") return FindBox(b, content, end, true);
    if (inHeader && type == "ihdr") {
      if (end - content < 8) return std::nullopt;
      return DeclaredPictureSize{static_cast<int64_t>(Big(b, content + 4, 4)),
                                 static_cast<int64_t>(Big(b, content, 4))};
    }
    if (length > to - pos) return std::nullopt;  // the box runs past what was read
    pos = end;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DeclaredPictureSize> GifDeclaredSize(std::string_view b) {
  if (b.size() < 13 || (b.substr(0, 6) != "GIF87a" && b.substr(0, 6) != "GIF89a")) return std::nullopt;
  const uint64_t screenW = Little16(b, 6), screenH = Little16(b, 8);
  const unsigned char packed = static_cast<unsigned char>(b[10]);
  size_t pos = 13;
  if (packed & 0x80) pos += size_t{3} << ((packed & 7) + 1);  // the global colour table
  while (pos < b.size()) {
    const unsigned char block = static_cast<unsigned char>(b[pos]);
    if (block == 0x2C) {  // image descriptor: left, top, width, height
      if (b.size() - pos < 10) return std::nullopt;
      const uint64_t w = Little16(b, pos + 5), h = Little16(b, pos + 7);
      return DeclaredPictureSize{static_cast<int64_t>(w > screenW ? w : screenW),
                                 static_cast<int64_t>(h > screenH ? h : screenH)};
    }
    if (block != 0x21) return std::nullopt;  // the trailer or damage: no image
    pos += 2;                                 // introducer and label
    for (;;) {                                // the data sub-blocks
      if (pos >= b.size()) return std::nullopt;
      const size_t n = static_cast<unsigned char>(b[pos]);
      pos += 1 + n;
      if (n == 0) break;
    }
  }
  return std::nullopt;
}

std::optional<DeclaredPictureSize> J2kDeclaredSize(std::string_view b) {
  // SOC, SIZ, Lsiz, Rsiz, Xsiz, Ysiz, XOsiz, YOsiz.
  if (b.size() < 24 || Big(b, 0, 2) != 0xFF4F || Big(b, 2, 2) != 0xFF51) return std::nullopt;
  const uint64_t x = Big(b, 8, 4), y = Big(b, 12, 4), x0 = Big(b, 16, 4), y0 = Big(b, 20, 4);
  if (x0 > x || y0 > y) return std::nullopt;
  return DeclaredPictureSize{static_cast<int64_t>(x - x0), static_cast<int64_t>(y - y0)};
}

std::optional<DeclaredPictureSize> Jp2DeclaredSize(std::string_view b) {
  return FindBox(b, 0, b.size(), false);
}

std::optional<DeclaredPictureSize> IcoDeclaredSize(std::string_view b) {
  // ICONDIR: reserved 0, type 1 (icon) or 2 (cursor), at least one entry of
  // 16 bytes whose last four give the image's offset.
  if (b.size() < 22 || Little16(b, 0) != 0 || (Little16(b, 2) != 1 && Little16(b, 2) != 2) || Little16(b, 4) == 0)
    return std::nullopt;
  const uint64_t offset = Little32(b, 18);
  if (offset >= b.size() || b.size() - offset < 40) return std::nullopt;
  const std::string_view image = b.substr(static_cast<size_t>(offset));
  if (image.substr(0, 8) == std::string_view("\x89PNG\r\n\x1A\n", 8)) {
    if (image.substr(12, 4) != "IHDR") return std::nullopt;
    const int64_t w = static_cast<int64_t>(Big(image, 16, 4)), h = static_cast<int64_t>(Big(image, 20, 4));
    if (w <= 0 || h <= 0 || w > INT32_MAX || h > INT32_MAX) return std::nullopt;
    return DeclaredPictureSize{w, h};
  }
  // BITMAPINFOHEADER: its size, then signed width and height (twice the
  // picture's, with the mask), planes and bits per pixel.
  if (Little32(image, 0) < 40) return std::nullopt;
  const int64_t w = static_cast<int32_t>(Little32(image, 4));
  const int64_t h2 = static_cast<int32_t>(Little32(image, 8));
  const uint64_t bits = Little16(image, 14);
  if (w <= 0 || h2 < 2) return std::nullopt;
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32) return std::nullopt;
  return DeclaredPictureSize{w, h2 / 2};
}
