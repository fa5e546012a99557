// A label file of the map objects on arbitrary bytes, read as the drawing
// reads it: every record with finite numbers, a 24-bit colour and a
// placement of 0 to 4, each from a line of its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "render/objects.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (bool ownList : {false, true}) {
    const render::LabelFileContent f = render::DecodeLabelFile(bytes, ownList);
    int32_t last = 0;
    for (const render::LabelRecord& r : f.records) {
      if (r.line <= last || !std::isfinite(r.lat) || !std::isfinite(r.lon)) std::abort();
      if (r.colour < 0 || r.colour > 0xFFFFFF || r.placement < 0 || r.placement > 4) std::abort();
      last = r.line;
    }
    if (f.badLine < 0 || static_cast<size_t>(f.badLine) > size + 1) std::abort();
  }
  return 0;
}
