// The download mirror file read from a file ("internet.dat" in the program
// folder, mainwin::ReadInternetSources) on arbitrary bytes: line by line it
// gives what the same bytes give in memory, under a bound on the bytes read
// that the input's first byte chooses (0: the program's) and with lines the
// next bytes can widen beyond the line reader's limit; the message names the
// file. A folder or a missing file gives no mirrors and no message.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "core/helpers.h"
#include "fuzz_support.h"
#include "mainwin/internetprefs.h"

namespace {

bool Same(const std::vector<mainwin::Mirror>& a, const std::vector<mainwin::Mirror>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].location != b[i].location) return false;
  return true;
}

bool Empty(const mainwin::InternetSources& s) { return s.srtm.empty() && s.land.empty() && s.error.empty(); }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string prog = fuzz::PrivateStores();
  static const bool folders = [] {
    std::filesystem::create_directories(prog + "folder.dat");
    return true;
  }();
  (void)folders;
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const uint64_t maxBytes = fuzz::TakeBound(input, mainwin::kInternetSourcesMaxBytes, 1, 256);
  const std::string bytes = fuzz::TakeWidened(input, kMaxTextLineBytes);
  const std::string path = prog + mainwin::kInternetSourcesFile;
  fuzz::WriteFile(path, bytes);
  const mainwin::InternetSources read = mainwin::ReadInternetSources(path, maxBytes);
  const mainwin::InternetSources want = mainwin::DecodeInternetSources(bytes, path, maxBytes);
  if (read.error != want.error || !Same(read.srtm, want.srtm) || !Same(read.land, want.land)) std::abort();
  if (!read.error.empty() && read.error.find(path) == std::string::npos) std::abort();
  if (!Empty(mainwin::ReadInternetSources(prog + "folder.dat", maxBytes)) ||
      !Empty(mainwin::ReadInternetSources(prog + "missing.dat", maxBytes)))
    std::abort();
  return 0;
}
