// The tile host file ("Map_Link.txt") on arbitrary bytes, as start-up reads
// it: the map host always names a host (the built-in one unless the first
// line gives one with a "."), and each host comes from one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/startup.h"

namespace {

bool OneLine(const std::string& s) { return s.find('\n') == std::string::npos; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const startup::TileHosts missing = startup::ParseTileHosts(bytes, false);
  if (missing.osmHost != startup::kDefaultOsmHost || !missing.mapLink2.empty() || !missing.mapLink4.empty())
    std::abort();
  const startup::TileHosts h = startup::ParseTileHosts(bytes, true);
  if (h.osmHost != startup::kDefaultOsmHost && h.osmHost.find('.') == std::string::npos) std::abort();
  if (!OneLine(h.osmHost) || !OneLine(h.mapLink2) || !OneLine(h.mapLink4)) std::abort();
  return 0;
}
