// Picture files made in memory for the tests of the picture checks: small
// real pictures encoded by FreeImage, and files whose headers declare far
// more pixels than the bytes behind them hold (a PNG whose header says so, a
// real JPEG whose frame header was changed to say so). A few hundred bytes
// each: only a reader that checks the header before decoding can name their
// size without asking for gigabytes.
#pragma once
#include <FreeImage.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace testpics {

inline std::string Be32(uint32_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// The CRC of a PNG chunk (type and data).
inline uint32_t PngCrc(const std::string& bytes) {
  uint32_t c = 0xFFFFFFFFU;
  for (unsigned char b : bytes) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320U & (0U - (c & 1U)));
  }
  return c ^ 0xFFFFFFFFU;
}

inline std::string PngChunk(const std::string& type, const std::string& data) {
  return Be32(static_cast<uint32_t>(data.size())) + type + data + Be32(PngCrc(type + data));
}

// A PNG whose header declares side x side pixels of RGB with bitDepth bits a
// sample (8 or 16), with a few compressed bytes of image data.
inline std::string PngDeclaring(uint32_t side, int bitDepth = 8) {
  const std::string ihdr = Be32(side) + Be32(side) + static_cast<char>(bitDepth) + std::string("\x02\x00\x00\x00", 4);
  return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", ihdr) +
         PngChunk("IDAT", std::string("\x78\x9c\x63\x00\x00\x00\x01\x00\x01", 9)) + PngChunk("IEND", "");
}

// A white w x h picture encoded in a FreeImage format.
inline std::string EncodedPicture(FREE_IMAGE_FORMAT fif, int w, int h, int flags = 0) {
  FIBITMAP* dib = FreeImage_Allocate(w, h, 24);
  const unsigned pitch = FreeImage_GetPitch(dib);
  for (int y = 0; y < h; ++y) std::fill_n(FreeImage_GetScanLine(dib, y), pitch, BYTE{255});
  FIMEMORY* mem = FreeImage_OpenMemory();
  FreeImage_SaveToMemory(fif, dib, mem, flags);
  BYTE* data = nullptr;
  DWORD size = 0;
  FreeImage_AcquireMemory(mem, &data, &size);
  std::string bytes(reinterpret_cast<const char*>(data), size);
  FreeImage_CloseMemory(mem);
  FreeImage_Unload(dib);
  return bytes;
}

// A real 16 x 16 JPEG whose frame header was made to declare side x side
// pixels; empty when the encoder wrote no baseline frame header.
inline std::string JpegDeclaring(unsigned side) {
  std::string bytes = EncodedPicture(FIF_JPEG, 16, 16);
  const size_t sof = bytes.find("\xFF\xC0");
  if (sof == std::string::npos || sof + 9 > bytes.size()) return {};
  const std::string be16 = {static_cast<char>(side >> 8), static_cast<char>(side)};
  bytes.replace(sof + 5, 2, be16);  // height
  bytes.replace(sof + 7, 2, be16);  // width
  return bytes;
}

}  // namespace testpics
