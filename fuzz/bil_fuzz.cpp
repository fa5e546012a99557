// BIL rasters: the header (".hdr") and world file (".blw") parsers and the
// placement of the raster on a map. The input is the header, the marker line
// "==8<==", the world file, the marker again, then the raster; the input's
// last bytes also choose the map.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "terrain/bil.h"
#include "terrain_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "bil/";
  static const bool ready = (std::filesystem::create_directories(dir), fuzz::SilenceMessageBoxes(), true);
  (void)ready;
  const auto parts = fuzz::SplitParts(data, size, 3);
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, 46.5, 7.5);

  ParseBilHeader(parts[0]);
  BilGeo geo;
  ParseBilWorldFile(parts[1], geo);
  fuzz::WriteFile(dir + "r.hdr", parts[0]);
  fuzz::WriteFile(dir + "r.blw", parts[1]);
  fuzz::WriteFile(dir + "r.bil", parts[2]);
  PlaceBilFile(dir + "r.bil");
  return 0;
}
