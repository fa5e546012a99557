// GLOBE tiles: the importer on a map over tile A (50N..90N, 180W..90W), whose
// tile file has one of the lengths the importer tells apart; the rest of the
// input lands at a chosen place in it. The input's last bytes choose the map,
// the length and the place.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "terrain/globe.h"
#include "terrain_map.h"

namespace {
// Too short, 4800 rows, 6000 rows (of 10800 samples).
constexpr long long kLengths[] = {99999999, 4800LL * 21600, 6000LL * 21600, 110000001};
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "globe/";
  static const bool ready = (std::filesystem::create_directories(dir), fuzz::SilenceMessageBoxes(), true);
  (void)ready;
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, 60.0, -120.0, 40, 400);
  const long long length = in.PickValueInArray(kLengths);
  const long long offset = in.ConsumeIntegralInRange<long long>(0, length);
  fuzz::WriteSparseFile(dir + "a10g", length, offset, in.ConsumeRemainingBytesAsString());
  ImportGlobe(dir);
  return 0;
}
