// The object editor's files on arbitrary bytes: a track file and a label file
// read as rows, each row within its field count and without a line break,
// and the rows written back; the KML coordinates import as point rows of
// four fields.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "imagery/objectfiles.h"

namespace {

size_t Fields(const std::string& row) {
  size_t n = 1;
  for (char c : row) {
    if (c == ',') ++n;
    if (c == '\n' || c == '\r') std::abort();
  }
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  for (imagery::ObjectKind kind : {imagery::ObjectKind::Track, imagery::ObjectKind::Labels}) {
    const imagery::ObjectFileContent c = imagery::DecodeObjectFile(bytes, kind);
    const size_t most = kind == imagery::ObjectKind::Track ? 4 : 6;
    if (c.rows.size() > static_cast<size_t>(imagery::kObjectFileMaxLines)) std::abort();
    if (c.refused && !c.rows.empty()) std::abort();
    for (const std::string& row : c.rows)
      if (Fields(row) > most) std::abort();
    imagery::EncodeObjectFile(c.rows, kind);
  }
  for (const std::string& row : imagery::DecodeKmlCoordinates(bytes, {}))
    if (Fields(row) != 4) std::abort();
  return 0;
}
