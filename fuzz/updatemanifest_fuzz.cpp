// The signed manifest of an update on arbitrary bytes (ReadUpdateManifest):
// an accepted manifest names a plain archive, a size within the bounds of an
// update and a digest of 64 lower-case hexadecimal digits, and its text reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "updater/update.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::optional<updater::UpdateManifest> m = updater::ReadUpdateManifest(bytes);
  if (!m) return 0;
  if (size > updater::kManifestMaxBytes) std::abort();
  if (m->size < 1 || m->size > kUpdateArchiveMaxBytes) std::abort();
  if (m->archive.empty() || m->archive.find('/') != std::string::npos || m->archive.find("..") != std::string::npos ||
      m->archive.front() == '.')
    std::abort();
  if (m->sha256.size() != 64 || m->sha256.find_first_not_of("0123456789abcdef") != std::string::npos) std::abort();
  if (m->version.major < 0 || m->version.minor < 0 || m->version.revision < 0) std::abort();
  const std::optional<updater::UpdateManifest> again = updater::ReadUpdateManifest(updater::UpdateManifestText(*m));
  if (!again || !(*again == *m)) std::abort();
  return 0;
}
