// The download mirror file ("internet.dat") on arbitrary bytes, as the
// internet options read it: every mirror listed has a location, and no name
// or location spans a line end.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "mainwin/internetprefs.h"

namespace {

bool Whole(const mainwin::Mirror& m) {
  return !m.location.empty() && m.name.find('\n') == std::string::npos &&
         m.location.find('\n') == std::string::npos && m.location.find('\r') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const mainwin::InternetSources s = mainwin::DecodeInternetSources(bytes);
  for (const auto* list : {&s.srtm, &s.land})
    for (const mainwin::Mirror& m : *list)
      if (!Whole(m)) std::abort();
  return 0;
}
