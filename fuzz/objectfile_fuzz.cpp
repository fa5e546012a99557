// The object editor's files on arbitrary bytes: a track file and a label file
// read as rows, each row within its field count and without a line break,
// and the rows written back; the KML coordinates import as point rows of
// four fields. The input's first two bytes choose the KML import's point cap
// and piece size (0: the program's), so that short inputs cross the cap: the
// file read in pieces of 1 byte, of the chosen size and in one piece gives
// the same rows, which are the first rows of a read without a cap, and the
// read says it was cut exactly when that read holds more.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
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
  static const std::string path = (fuzz::PrivateStores(), fuzz::ScratchDir() + "points.kml");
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
  const std::vector<std::string> all = imagery::DecodeKmlCoordinates(bytes, {});
  for (const std::string& row : all)
    if (Fields(row) != 4) std::abort();

  std::string_view kml(bytes);
  const size_t maxPoints = fuzz::TakeBound(kml, imagery::kKmlMaxPoints, 1, 16);
  const size_t chunk = fuzz::TakeBound(kml, imagery::kKmlReadChunkBytes, 1, 64);
  fuzz::WriteFile(path, kml);
  imagery::KmlCoordinateReader whole({}, SIZE_MAX);
  whole.Feed(kml);
  const std::vector<std::string> reference = whole.Finish();
  const imagery::KmlImport read = imagery::ReadKmlCoordinates(path, {}, maxPoints, chunk);
  if (!read.opened || read.truncated != (reference.size() > maxPoints)) std::abort();
  if (read.rows.size() != std::min(reference.size(), maxPoints)) std::abort();
  for (size_t i = 0; i < read.rows.size(); ++i)
    if (read.rows[i] != reference[i]) std::abort();
  for (size_t pieces : {size_t{1}, kml.size() + 1}) {
    const imagery::KmlImport again = imagery::ReadKmlCoordinates(path, {}, maxPoints, pieces);
    if (again.rows != read.rows || again.truncated != read.truncated) std::abort();
  }
  return 0;
}
