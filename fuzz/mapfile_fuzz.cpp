// The map file reader (".map") on arbitrary bytes; a map it accepts is
// written again and must read back the same heights.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "terrain/mapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MapFileData map;
  std::string error;
  if (!DecodeMapFile(std::string_view(reinterpret_cast<const char*>(data), size), map, error))
    return 0;
  const std::string again = EncodeMapFile(map.rec, map.corners, map.elev, map.cover);
  MapFileData back;
  if (!DecodeMapFile(again, back, error) || back.elev != map.elev)
    std::abort();
  return 0;
}
