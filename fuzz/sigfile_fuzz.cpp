// The signal grid reader (".sig") on arbitrary bytes: a file it accepts
// writes back byte for byte, every cell reads within the grid's bounds, and a
// grid that fits a picture is also accepted without one.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "picture/sigfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const picture::SigDecodeResult any = picture::DecodeSigFile(bytes);
  // A picture of 64 x 48 pixels: what fits it must also be readable alone.
  const picture::SigDecodeResult fitted = picture::DecodeSigFile(bytes, {64, 48});
  if (fitted.value && !any.value) std::abort();
  if (!any.value) {
    if (any.error.empty()) std::abort();
    return 0;
  }
  const picture::SigHeader& h = any.value->header;
  const picture::SigGrid& g = any.value->grid;
  if (g.UpperW() != h.GridW || g.UpperH() != h.GridH) std::abort();
  if (picture::EncodeSigFile(h, g) != bytes) std::abort();
  // The corners inside, one step beyond them nothing.
  if (!g.At(0, 0) || !g.At(h.GridW, h.GridH)) std::abort();
  if (g.At(h.GridW + 1, 0) || g.At(0, h.GridH + 1) || g.At(-1, 0)) std::abort();
  // The level sum of the first and last cell either fails cleanly or lies at
  // or below the smaller of the two (adding power never lowers the level).
  const int16_t a = *g.At(0, 0), b = *g.At(h.GridW, h.GridH);
  if (auto s = picture::AddLevels(a, b); s && *s > (a < b ? a : b)) std::abort();
  return 0;
}
