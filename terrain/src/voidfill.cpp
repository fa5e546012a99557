#include "voidfill.h"

#include <sys/stat.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "ksvcalc32/tiles/hgt.h"
#include "ksvcalc32/tiles/voids.h"
#include "terrain/grid.h"

namespace terrain_detail {

namespace {

namespace dted = ksvtiles::dted;
namespace hgt = ksvtiles::hgt;

// What a node of the map being built holds.
enum NodeOrigin : uint8_t { kNodeUnwritten = 0, kNodeFilled = 1, kNodeData = 2 };

// The record of the running build (empty outside one).
Grid2D<uint8_t>& Record() {
  static Grid2D<uint8_t> record;
  return record;
}

bool Recorded() {
  const Grid2D<uint8_t>& r = Record();
  return !r.Empty() && r.nx() == gElevGrid.nx() && r.ny() == gElevGrid.ny();
}

// The filled copies kept, the last used first. Two slots of one format read
// by turns (a profile over an SRTM slot with voids above another) keep both;
// a map over the corner of four tiles keeps all four, so that the next map
// around the same place (the next job of a batch run) reads and fills none
// of them again. A copy stays a minute after its last use: a batch job's
// plot and pictures take seconds before the next job builds its map.
constexpr size_t kFilledTilesKept = 4;
constexpr double kFilledTileIdle__s = 60.0;

// What tells a file's versions apart: its length, its inode and the times
// of its last write and last change.
struct FileStamp {
  long long length = -1, inode = -1, mtime__ns = -1, ctime__ns = -1;
  bool operator==(const FileStamp&) const = default;
};

// A file's times move in steps of the system's coarse clock: a file written
// again within such a step keeps its stamp. A copy made from a file this
// young is only taken again while the file stays open.
constexpr long long kSettled__ns = 2000000000LL;

struct FilledTile {
  std::string path;
  FileStamp stamp;
  bool settled = false;           // the file was older than kSettled__ns when read
  unsigned long long opening = 0;  // the opening of the file it was read from
  FilledSamples samples;
  double lastUse = 0;
};

long long NowWall__ns() {
  struct timespec t {};
  ::clock_gettime(CLOCK_REALTIME, &t);
  return static_cast<long long>(t.tv_sec) * 1000000000LL + t.tv_nsec;
}

std::vector<FilledTile>& FilledTiles() {
  static std::vector<FilledTile> tiles;
  return tiles;
}

FileStamp StampOf(const TileCache& file) {
  FileStamp s;
  s.length = file.Length();
  struct stat st {};
  if (::stat(file.Path().c_str(), &st) != 0) return s;
  s.inode = static_cast<long long>(st.st_ino);
  s.mtime__ns = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  s.ctime__ns = static_cast<long long>(st.st_ctim.tv_sec) * 1000000000LL + st.st_ctim.tv_nsec;
  return s;
}

// The cached copy of the open file, or one made by read (which returns the
// raw samples and their layout, or false) and FillVoids.
template <class Read>
FilledSamples Filled(TileCache& file, Read read) {
  const FileStamp stamp = StampOf(file);
  std::vector<FilledTile>& tiles = FilledTiles();
  const double now = SecondsSinceMidnight();
  for (size_t i = 0; i < tiles.size(); ++i) {
    const FilledTile& t = tiles[i];
    if (t.path != file.Path() || !(t.stamp == stamp) || !(t.settled || t.opening == file.Opening())) continue;
    tiles[i].lastUse = now;
    std::rotate(tiles.begin(), tiles.begin() + static_cast<long>(i), tiles.begin() + static_cast<long>(i) + 1);
    return tiles.front().samples;
  }
  auto samples = std::make_shared<std::vector<int16_t>>();
  long long rows = 0, cols = 0, voidValue = 0;
  const long long readAt = NowWall__ns();
  if (!read(*samples, rows, cols, voidValue)) return nullptr;
  ksvtiles::FillVoids(samples->data(), rows, cols, static_cast<double>(voidValue));
  const bool settled = stamp.mtime__ns >= 0 && readAt - std::max(stamp.mtime__ns, stamp.ctime__ns) >= kSettled__ns;
  tiles.erase(std::remove_if(tiles.begin(), tiles.end(), [&](const FilledTile& t) { return t.path == file.Path(); }),
              tiles.end());
  tiles.insert(tiles.begin(), FilledTile{file.Path(), stamp, settled, file.Opening(), samples, now});
  if (tiles.size() > kFilledTilesKept) tiles.pop_back();
  return samples;
}

}  // namespace

NodeRecord::NodeRecord(int32_t nx, int32_t ny) { Record().Redim(nx, ny, kNodeUnwritten); }

NodeRecord::~NodeRecord() { Grid2D<uint8_t>().swap(Record()); }

long long NodeRecord::FilledNodes() const {
  const Grid2D<uint8_t>& r = Record();
  return std::count(r.data(), r.data() + r.size(), static_cast<uint8_t>(kNodeFilled));
}

void PutNode(int32_t col, int32_t row, int16_t height, bool filled) {
  if (!gElevGrid.InBounds(col, row)) return;
  if (!Recorded()) {
    gElevGrid(col, row) = height;
    return;
  }
  uint8_t& origin = Record()(col, row);
  if (filled && origin == kNodeData) return;
  gElevGrid(col, row) = height;
  origin = filled ? kNodeFilled : kNodeData;
}

bool NodeHasData(int32_t col, int32_t row) {
  return Recorded() && gElevGrid.InBounds(col, row) && Record()(col, row) == kNodeData;
}

FilledSamples FilledHgtSamples(TileCache& file, long long side) {
  return Filled(file, [&](std::vector<int16_t>& samples, long long& rows, long long& cols, long long& voidValue) {
    if (side <= 0 || file.Length() < 2 * side * side) return false;
    // The file's bytes are read into the samples and turned into heights in
    // place (each sample is its own two bytes).
    samples.resize(static_cast<size_t>(side * side));
    auto* bytes = reinterpret_cast<unsigned char*>(samples.data());
    if (!file.ReadAt(0, bytes, 2 * samples.size())) return false;
    for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<int16_t>(hgt::Sample(bytes + 2 * i));
    rows = cols = side;
    voidValue = hgt::kVoid;
    return true;
  });
}

FilledSamples FilledDtedSamples(TileCache& file, const dted::Header& h) {
  return Filled(file, [&](std::vector<int16_t>& samples, long long& rows, long long& cols, long long& voidValue) {
    if (h.lonCount < 2 || h.latCount < 2 || file.Length() < dted::CellBytes(h)) return false;
    std::vector<unsigned char> bytes(static_cast<size_t>(dted::CellBytes(h)));
    if (!file.ReadAt(0, bytes.data(), bytes.size())) return false;
    samples.resize(static_cast<size_t>(h.lonCount) * h.latCount);
    for (long long x = 0; x < h.lonCount; ++x) {
      const unsigned char* v = bytes.data() + dted::SampleOffset(h, x, 0);
      for (long long y = 0; y < h.latCount; ++y)
        samples[x * h.latCount + y] = static_cast<int16_t>(dted::Value(v[2 * y], v[2 * y + 1]));
    }
    rows = h.lonCount;
    cols = h.latCount;
    voidValue = dted::kVoid;
    return true;
  });
}

void DropIdleFilledTiles(double now) {
  std::vector<FilledTile>& tiles = FilledTiles();
  tiles.erase(std::remove_if(tiles.begin(), tiles.end(),
                             [now](const FilledTile& t) { return std::fabs(now - t.lastUse) > kFilledTileIdle__s; }),
              tiles.end());
}

}  // namespace terrain_detail
