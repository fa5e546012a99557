// The zip wrapper on an arbitrary archive: it is unpacked into an empty
// folder, and whatever it writes must stay inside that folder under the names
// it reports.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/unzip.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const std::string dir = fuzz::ScratchDir();
  static const std::string archive = dir + "in.zip";
  static const std::string target = dir + "out";
  std::error_code ec;
  fs::remove_all(target, ec);
  fs::create_directory(target);
  fuzz::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));
  const UnzipResult r = UnzipArchive(archive, target);
  // Nothing but the archive and the target folder may appear beside them.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();
  }
  for (const auto& e : fs::directory_iterator(target)) {
    if (!e.is_regular_file(ec) || e.is_symlink(ec)) std::abort();
  }
  if (r.ok != r.error.empty()) std::abort();
  return 0;
}
