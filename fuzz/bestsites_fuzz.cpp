// The best-sites position files on arbitrary bytes, read as each of the
// three kinds: a track (".plt"), a label file (".dat") and a unit list
// (".txt"). An existing file is always readable, gives at most the most
// positions a search takes, and carries heights exactly when it is a track
// or a unit list.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "coverage/bestsites.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = (fuzz::PrivateStores(), fuzz::ScratchDir());
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  for (const char* name : {"positions.plt", "positions.dat", "positions.txt"}) {
    fuzz::WriteFile(dir + name, bytes);
    const BestSitePositions r = ReadBestSitePositions(dir + name);
    if (r.unreadable || r.positions.size() > static_cast<size_t>(kMaxBestSitePositions)) std::abort();
    if (r.hasHeights != !std::string_view(name).ends_with("dat")) std::abort();
    if (!r.hasHeights)
      for (const BestSitePosition& p : r.positions)
        if (p.height != 0) std::abort();
  }
  return 0;
}
