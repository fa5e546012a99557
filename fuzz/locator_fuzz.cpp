// Typed position texts on arbitrary text: the QRA locator (DecodeLocator, the
// centre of a sub-square on the globe whatever the text) and the grid
// reference reader of each built-in grid system (a position it accepts lies
// within the zones' latitudes, 80 S to 84 N, and its own text for that
// position reads back).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/grids.h"
#include "core/postext.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = (fuzz::PrivateStores(), true);
  (void)ready;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  SetGridSystem("QRA");
  float lon = 0, lat = 0;
  DecodeLocator(text, lon, lat);
  if (!(lon > -180 && lon < 180 && lat > -90 && lat < 90)) std::abort();
  if (FormatLocator(lon, lat).size() != 6) std::abort();

  for (const char* system : {"QRA", "UTM", "MGRS"}) {
    SetGridSystem(system);
    float glon = 0, glat = 0;
    if (!ParseGridRef(text, glon, glat)) continue;
    // The edges up to the rounding of a reference to whole metres.
    if (!(glon >= -180 && glon < 180 && glat >= -80.0001f && glat <= 84.0001f)) std::abort();
    // Within the latitudes proper, so the text made again stays inside them.
    if (glat < -80 || glat > 84) continue;
    const std::string again = FormatUtmRef(glon, glat);
    float alon = 0, alat = 0;
    if (again.empty() || !ParseGridRef(again, alon, alat)) std::abort();
  }
  return 0;
}
