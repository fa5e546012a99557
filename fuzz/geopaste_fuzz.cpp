// The geo-reference that comes with a pasted picture (ten TAB-ended fields)
// on arbitrary text: the picture type stays within 0..20, the corners are
// finite, and what was read is written and read back the same (corners to
// the five decimals the text carries).
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwin/picturecmds.h"

namespace {

bool Near(float a, float b) { return std::fabs(static_cast<double>(a) - b) <= 1e-5 + 1e-6 * std::fabs(a); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  mainwin::GeoClipboard g;
  mainwin::DecodeGeoClipboardText(text, g);
  if (g.Pictype < 0 || g.Pictype > 20) std::abort();
  for (int i = 0; i < 4; ++i)
    if (!std::isfinite(g.lon[i]) || !std::isfinite(g.lat[i])) std::abort();

  mainwin::GeoClipboard back;
  mainwin::DecodeGeoClipboardText(mainwin::EncodeGeoClipboardText(g), back);
  if (back.Pictype != g.Pictype || back.Source != g.Source) std::abort();
  for (int i = 0; i < 4; ++i)
    if (!Near(back.lon[i], g.lon[i]) || !Near(back.lat[i], g.lat[i])) std::abort();
  return 0;
}
