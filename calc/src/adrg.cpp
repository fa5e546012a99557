// ADRG image tiles. The image file is an ISO/IEC 8211 file: a descriptive
// record, then the data record whose field "IMG" holds the tiles one after
// the other, each 128 x 128 chart pixels as three planes (red, green, blue)
// of 128 rows of 128 bytes. Some files pad the start of that field with
// blanks. Only the leaders and the directory of the data record are read to
// find the field; then the one tile asked for.
#include <sys/types.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "export.h"
#include "open_file.h"

namespace ksvcalc {
namespace {

constexpr int32_t kTileSide = 128;
constexpr long long kPlaneBytes = kTileSide * kTileSide;
constexpr long long kTileBytes = 3 * kPlaneBytes;
constexpr int kLeaderBytes = 24;
constexpr char kFieldTerminator = 30;
constexpr int kMaxPadding = 4096;

struct FileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool ReadAt(std::FILE* f, long long at, void* buf, size_t n) {
  return ::fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0 && std::fread(buf, 1, n, f) == n;
}

// Digits of a fixed-width number; -1 when any is not a digit.
long long Digits(const char* p, int n) {
  long long v = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return -1;
    v = v * 10 + (p[i] - '0');
  }
  return v;
}

// The file offset of the first tile's first byte; -1 when the file is not
// laid out as an ADRG image.
long long ImageDataOffset(std::FILE* f, long long fileBytes) {
  char leader[kLeaderBytes];
  if (!ReadAt(f, 0, leader, kLeaderBytes)) return -1;
  const long long ddrBytes = Digits(leader, 5);
  if (ddrBytes < kLeaderBytes || ddrBytes > fileBytes) return -1;
  const long long record = ddrBytes;
  if (!ReadAt(f, record, leader, kLeaderBytes)) return -1;
  const long long base = Digits(leader + 12, 5);
  const long long lenSize = Digits(leader + 20, 1), posSize = Digits(leader + 21, 1),
                  tagSize = Digits(leader + 23, 1);
  if (base <= kLeaderBytes || lenSize < 1 || posSize < 1 || tagSize < 1) return -1;
  std::vector<char> dir(static_cast<size_t>(base - kLeaderBytes));
  if (!ReadAt(f, record + kLeaderBytes, dir.data(), dir.size())) return -1;
  const size_t entry = static_cast<size_t>(lenSize + posSize + tagSize);
  for (size_t p = 0; p + entry <= dir.size() && dir[p] != kFieldTerminator; p += entry) {
    if (std::string(dir.data() + p, static_cast<size_t>(tagSize)) != "IMG") continue;
    const long long pos = Digits(dir.data() + p + tagSize + lenSize, static_cast<int>(posSize));
    if (pos < 0) return -1;
    long long at = record + base + pos;
    for (int k = 0; k < kMaxPadding && at < fileBytes; ++k, ++at) {
      char c = 0;
      if (!ReadAt(f, at, &c, 1)) return -1;
      if (c != ' ') break;
    }
    return at;
  }
  return -1;
}

int32_t PaintTile(const char* imagePath, KsvPixels32* pixels, int32_t tileIndex, int32_t x, int32_t y, float sy,
                  float sx) {
  if (imagePath == nullptr || pixels == nullptr || pixels->data == nullptr || pixels->width < 1 ||
      pixels->height < 1 || tileIndex < 0)
    return 0;
  if (!(sx > 0) || !(sy > 0) || !std::isfinite(sx) || !std::isfinite(sy)) return 0;
  File f(OpenOrdinaryFile(imagePath));
  if (!f) return 0;
  if (::fseeko(f.get(), 0, SEEK_END) != 0) return 0;
  const long long fileBytes = ::ftello(f.get());
  const long long data = ImageDataOffset(f.get(), fileBytes);
  if (data < 0) return 0;
  const long long start = data + static_cast<long long>(tileIndex) * kTileBytes;
  if (start + kTileBytes > fileBytes) return 0;
  std::vector<unsigned char> tile(static_cast<size_t>(kTileBytes));
  if (!ReadAt(f.get(), start, tile.data(), tile.size())) return 0;
  // Raster pixels whose centres fall on the tile's chart pixels.
  const double spanX = kTileSide / static_cast<double>(sx), spanY = kTileSide / static_cast<double>(sy);
  const long long x0 = std::max<long long>(0, x), y0 = std::max<long long>(0, y);
  const long long x1 = std::min<long long>(pixels->width, x + static_cast<long long>(std::ceil(spanX)));
  const long long y1 = std::min<long long>(pixels->height, y + static_cast<long long>(std::ceil(spanY)));
  for (long long j = y0; j < y1; ++j) {
    const long long cy = static_cast<long long>(std::floor((j - y + 0.5) * sy));
    if (cy < 0 || cy >= kTileSide) continue;
    int32_t* row = pixels->data + j * pixels->width;
    for (long long i = x0; i < x1; ++i) {
      const long long cx = static_cast<long long>(std::floor((i - x + 0.5) * sx));
      if (cx < 0 || cx >= kTileSide) continue;
      const size_t k = static_cast<size_t>(cy * kTileSide + cx);
      const uint32_t r = tile[k], g = tile[kPlaneBytes + k], b = tile[2 * kPlaneBytes + k];
      row[i] = static_cast<int32_t>(b | (g << 8) | (r << 16));
    }
  }
  return 1;
}

}  // namespace
}  // namespace ksvcalc

extern "C" int32_t getadrg(const char* imagePath, KsvPixels32* pixels, int32_t tileIndex, int32_t x, int32_t y,
                           float pixPerCellV, float pixPerCellH) {
  try {
    return ksvcalc::PaintTile(imagePath, pixels, tileIndex, x, y, pixPerCellV, pixPerCellH);
  } catch (...) {  // out of memory: no exception may cross the C interface
    return 0;
  }
}
