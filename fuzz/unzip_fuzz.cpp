// The zip wrapper on an arbitrary archive: it is unpacked into an empty
// folder under a small cap, and whatever it writes must stay inside that
// folder, under the names it reports, and within the cap.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/unzip.h"
#include "fuzz_support.h"

namespace {
// Small enough that an archive which unpacks past it is refused at once.
constexpr uint64_t kCap__bytes = uint64_t{1} << 20;
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace fs = std::filesystem;
  static const std::string dir = fuzz::ScratchDir();
  static const std::string archive = dir + "in.zip";
  static const std::string target = dir + "out";
  std::error_code ec;
  fs::remove_all(target, ec);
  fs::create_directory(target);
  fuzz::WriteFile(archive, std::string_view(reinterpret_cast<const char*>(data), size));
  const UnzipResult r = UnzipArchive(archive, target, kCap__bytes);
  // Nothing but the archive and the target folder may appear beside them.
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name != "in.zip" && name != "out") std::abort();
  }
  uint64_t total = 0;
  for (const auto& e : fs::directory_iterator(target)) {
    if (!e.is_regular_file(ec) || e.is_symlink(ec)) std::abort();
    total += e.file_size(ec);
  }
  if (total > kCap__bytes) std::abort();
  if (r.ok != r.error.empty()) std::abort();
  if (r.ok) {
    for (const std::string& name : r.written)
      if (!fs::is_regular_file(fs::path(target) / name, ec)) std::abort();
  }
  return 0;
}
