// The antenna pattern reader (".ant") on arbitrary bytes: a pattern it
// accepts keeps every gain within -100 .. 100 dB, a file it refuses gives
// the isotropic pattern.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "link/antenna.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const AntennaDecodeResult r = DecodeAntennaPattern(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok() && !(r.pattern == AntennaPattern{})) std::abort();
  for (int k = 0; k <= 360; ++k)
    if (!(std::fabs(r.pattern.h[k]) <= 100) || !(std::fabs(r.pattern.v[k]) <= 100)) std::abort();
  return 0;
}
