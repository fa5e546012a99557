// The magnetic model's coefficient file reader on arbitrary bytes; a model it
// accepts is evaluated at a few places and dates.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "link/geomag.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const WmmDecodeResult r = DecodeWmmCoefficients(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!r.ok()) return 0;
  const double year = r.model.epoch + 2.5;
  for (double lat : {-90.0, -45.0, 0.0, 52.0, 90.0})
    ComputeMagneticField(r.model, lat, 5, 0.1, year);
  return 0;
}
