// The antenna height threshold file ("fix_elev_thr.dat") on arbitrary bytes,
// as start-up reads it: the leading number of the first line, or 0.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "core/startup.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  startup::ParseElevationThreshold(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
