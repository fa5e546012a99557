// Grid definition files on arbitrary bytes: the grid chosen by its file name
// (SetGridSystem reads it from the program folder), then positions written
// as grid references in it and read back. A file that fails selects the QRA
// locators; a grid reference that is written reads back as a valid position.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/grids.h"
#include "core/postext.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string prog = fuzz::PrivateStores();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(prog + "fuzz.grd", bytes);
  const bool accepted = grids::ReadGridDefinition(bytes);
  SetGridSystem("fuzz.grd");
  if (!accepted && gGridSystem != "QRA") std::abort();

  for (const auto& [lon, lat] : {std::pair{4.9, 52.37}, {-70.6, -33.4}, {179.9, 0.0}, {-3.0, -84.0}}) {
    FormatLocator(static_cast<float>(lon), static_cast<float>(lat));
    const std::string ref = FormatUtmRef(lon, lat);
    float rlon = 0, rlat = 0;
    if (!ref.empty() && ParseGridRef(ref, rlon, rlat) &&
        !(rlat > -90 && rlat < 90 && rlon >= -180 && rlon < 180))
      std::abort();
  }
  return 0;
}
