// The coverage settings reader (".cov") on arbitrary bytes: what it accepts
// holds a unit of measure in 0..3, a link direction in 0..1 and no more unit
// lines than it announced, and reads back the same after being written.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "coverage/covfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const CovReadResult r = DecodeCovSettings(std::string_view(reinterpret_cast<const char*>(data), size));
  if (r.status == CovReadStatus::Malformed && r.error.empty()) std::abort();
  if (r.status != CovReadStatus::Ok) return 0;
  const CovSettings& s = r.settings;
  if (s.levelUnit < 0 || s.levelUnit > 3 || s.linkDir < 0 || s.linkDir > 1) std::abort();
  if (s.unitCount < 0 || s.units.size() > static_cast<size_t>(s.unitCount)) std::abort();
  for (const CovUnitLine& u : s.units)
    if (u.flags != 1 && u.flags != 3) std::abort();
  const CovReadResult again = DecodeCovSettings(EncodeCovSettings(s));
  if (again.status != CovReadStatus::Ok || again.settings.units.size() != s.units.size() ||
      again.settings.levelUnit != s.levelUnit || again.settings.linkDir != s.linkDir)
    std::abort();
  return 0;
}
