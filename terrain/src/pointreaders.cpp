#include "terrain/pointreaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "ksvcalc32/tiles/dted.h"
#include "ksvcalc32/tiles/gtopo30.h"
#include "ksvcalc32/tiles/hgt.h"
#include "ksvcalc32/tiles/voids.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "terrain/gtopo_dted.h"
#include "terrain/landcover.h"
#include "terrain/srtm.h"
#include "terrain_internal.h"
#include "voidfill.h"

using terrain_detail::FolderWithSlash;
using terrain_detail::IntFloor;

// ---- tile caches ----

namespace {
std::vector<TileCache*>& Registry() {
  static std::vector<TileCache*> all;
  return all;
}
}  // namespace

TileCache gHgtCache;
TileCache gDtedCache;
TileCache gDemCache;

TileCache::TileCache(bool registered) : registered_(registered) {
  if (registered_) Registry().push_back(this);
}

TileCache::~TileCache() {
  Close();
  if (!registered_) return;
  auto& r = Registry();
  r.erase(std::remove(r.begin(), r.end(), this), r.end());
}

bool TileCache::Open(const std::string& nativePath) {
  Close();
  f_ = paths::OpenForReading(nativePath);
  if (!f_) return false;
  if (std::fseek(f_, 0, SEEK_END) == 0) length_ = std::ftell(f_);
  path_ = nativePath;
  static unsigned long long openings = 0;
  opening_ = ++openings;
  return true;
}

void TileCache::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  length_ = 0;
  path_.clear();
  opening_ = 0;
}

bool TileCache::ReadAt(long long offset, void* buf, size_t n) {
  if (!f_ || offset < 0 || offset + static_cast<long long>(n) > length_) return false;
  if (std::fseek(f_, static_cast<long>(offset), SEEK_SET) != 0) return false;
  return std::fread(buf, 1, n, f_) == n;
}

void TileCache::Touch() { lastUse = SecondsSinceMidnight(); }

double SecondsSinceMidnight() { return Timer(); }

void CloseIdleTileFiles(double now) {
  for (TileCache* c : Registry()) {
    if (c->IsOpen() && std::fabs(now - c->lastUse) > 5.0) c->Close();
  }
  CloseIdleLandCoverFile(now);
  terrain_detail::DropIdleFilledTiles(now);
}

void CloseIdleTileFiles() { CloseIdleTileFiles(SecondsSinceMidnight()); }

// ---- readers ----

namespace {

namespace dted = ksvtiles::dted;
namespace gtopo30 = ksvtiles::gtopo30;
namespace hgt = ksvtiles::hgt;

double Clamp1(double v) { return std::min(0.999999, std::max(0.0, v)); }

// A position the readers can look up: finite, the latitude on the earth, the
// longitude brought into -180..180. False for anything else (a damaged
// position from a file or a peer), before any of it becomes a whole number.
bool OnTheEarth(double lat, double& lon) {
  if (!std::isfinite(lat) || !std::isfinite(lon) || lat < -90 || lat > 90) return false;
  lon = terrain_detail::WrapLongitude(lon);
  return true;
}

// Two adjacent 16-bit samples at offset, decoded by the format's codec.
template <typename Decode>
bool ReadPair(TileCache& c, long long offset, Decode decode, int& a, int& b) {
  unsigned char buf[4];
  if (!c.ReadAt(offset, buf, 4)) return false;
  a = decode(buf);
  b = decode(buf + 2);
  return true;
}
int HgtSample(const unsigned char* p) { return hgt::Sample(p); }
int DtedSample(const unsigned char* p) { return dted::Value(p[0], p[1]); }

// The bilinear height of the four samples under the shared void rule; false
// (height left at -5000) next to a void.
bool Blend(int s00, int s01, int s10, int s11, double f0, double f1, double noData, float& height) {
  const auto v = ksvtiles::BlendSamples(s00, s01, s10, s11, f0, f1, noData);
  if (!v) return false;
  height = static_cast<float>(*v);
  return true;
}

bool OpenProgramPath(TileCache& c, const std::string& programPath) {
  return c.Open(paths::ResolvePath(programPath));
}

struct SrtmKey {
  std::string folder;
  int la = 0, lo = 0;
  int kind = 0;  // 0 whole tile, 1 T sub-tile, 2 P sub-tile
  int tr = 0, tk = 0, pr = 0, pk = 0;
  long long side = 0;  // samples a side
  bool valid = false;
};
SrtmKey gSrtmKey;

struct DtedKey {
  std::string folder;
  int la = 0, lo = 0;
  dted::Header header;
  bool valid = false;
};
DtedKey gDtedKey;

struct DemKey {
  std::string folder;
  int north = 0, west = 0;
  gtopo30::Layout layout;  // from the tile's header, as the map import reads it
  bool valid = false;
};
DemKey gDemKey;

// The layout of a GTOPO30 tile (native path) from its header, read through
// the program's file layer; false when a header is there but cannot be read
// (the map import says which tile; a point there has no height).
bool DemLayout(const std::string& tile, bool southern, gtopo30::Layout& layout) {
  const auto isFile = [](const std::string& p) { return paths::IsOrdinaryFile(p); };
  const auto readText = [](const std::string& p, std::string& text, unsigned long long maxBytes) {
    return static_cast<bool>(paths::ReadFileBytes(p, text, maxBytes));
  };
  return gtopo30::TileLayout(tile, southern, isFile, readText, layout);
}

// Samples (row, first) and (row, second) of the cached GTOPO30 tile.
bool DemPair(const gtopo30::Layout& l, int64_t row, const gtopo30::Bracket& col, int& a, int& b) {
  const long long offset = 2LL * (row * l.cols + col.first);
  const auto decode = [&l](const unsigned char* p) { return static_cast<int>(gtopo30::Sample(p, l.bigEndian)); };
  if (col.second != col.first) return ReadPair(gDemCache, offset, decode, a, b);
  unsigned char buf[2];
  if (!gDemCache.ReadAt(offset, buf, 2)) return false;
  a = b = decode(buf);
  return true;
}

}  // namespace

bool ReadSrtmHeight(double lat, double lon, float& height, const std::string& folder, bool* filled) {
  height = -5000;
  if (filled) *filled = false;
  if (!OnTheEarth(lat, lon)) return false;  // a damaged position
  const int la = IntFloor(lat), lo = IntFloor(lon);
  const int tr = IntFloor((lat - la) * 9) + 1, tk = IntFloor((lon - lo) * 9) + 1;
  const int pr = IntFloor((lat - la) * 3) + 1, pk = IntFloor((lon - lo) * 3) + 1;
  SrtmKey& key = gSrtmKey;
  bool hit = key.valid && key.folder == folder && key.la == la && key.lo == lo && gHgtCache.IsOpen();
  if (hit && key.kind == 1 && (tr != key.tr || tk != key.tk)) hit = false;
  if (hit && key.kind == 2 && (pr != key.pr || pk != key.pk)) hit = false;
  if (!hit) {
    key = SrtmKey{folder, la, lo, 0, tr, tk, pr, pk, 0, true};
    gHgtCache.Close();
    if (la >= -90 && la < 90) {
      const std::string d = FolderWithSlash(folder);
      const std::string name = SrtmTileName(la, lo);
      const std::string sub = name.substr(0, 3) + "\\";
      const std::string t = std::string("T") + std::to_string(tr) + std::to_string(tk) + ".hgt";
      const std::string p = std::string("P") + std::to_string(pr) + std::to_string(pk) + ".hgt";
      const struct {
        std::string path;
        int kind;
      } candidates[] = {{d + name + t, 1},        {d + sub + name + t, 1}, {d + name + p, 2},
                        {d + sub + name + p, 2},  {d + name + ".hgt", 0},  {d + sub + name + ".hgt", 0}};
      for (const auto& c : candidates) {
        if (!FileExists(c.path)) continue;
        key.kind = c.kind;
        key.side = hgt::SamplesPerSide(paths::FileLength(c.path));
        if (key.side != 0 && OpenProgramPath(gHgtCache, c.path)) gHgtCache.Touch();
        break;
      }
    }
  }
  if (!gHgtCache.IsOpen()) return false;
  gHgtCache.Touch();
  const long long N = key.side;
  const double n = static_cast<double>(N - 1);
  double x, y;
  if (key.kind == 1) {
    x = Clamp1((lon - lo) * 9 - (key.tk - 1)) * n;
    y = Clamp1(1 - ((lat - la) * 9 - (key.tr - 1))) * n;
  } else if (key.kind == 2) {
    x = Clamp1((lon - lo) * 3 - (key.pk - 1)) * n;
    y = Clamp1(1 - ((lat - la) * 3 - (key.pr - 1))) * n;
  } else {
    x = Clamp1(lon - lo) * n;
    y = Clamp1(la + 1 - lat) * n;
  }
  const int k = IntFloor(x), r = IntFloor(y);
  const double fx = x - k, fy = y - r;
  int s00, s01, s10, s11;
  if (!ReadPair(gHgtCache, hgt::SampleOffset(N, r, k), HgtSample, s00, s01)) return false;
  if (!ReadPair(gHgtCache, hgt::SampleOffset(N, r + 1, k), HgtSample, s10, s11)) return false;
  if (Blend(s00, s01, s10, s11, fy, fx, hgt::kVoid, height)) return true;
  // A void carries weight: the tile's filled samples.
  const terrain_detail::FilledSamples all = terrain_detail::FilledHgtSamples(gHgtCache, N);
  if (!all) return false;
  const int16_t* a = &(*all)[static_cast<size_t>(r) * N + k];
  const int16_t* b = a + N;
  if (!Blend(a[0], a[1], b[0], b[1], fy, fx, hgt::kVoid, height)) return false;
  if (filled) *filled = true;
  return true;
}

bool ReadDtedHeight(double lat, double lon, float& height, const std::string& folder, bool* filled) {
  height = -5000;
  if (filled) *filled = false;
  if (!OnTheEarth(lat, lon)) return false;  // a damaged position
  const int la = IntFloor(lat), lo = IntFloor(lon);
  DtedKey& key = gDtedKey;
  const bool hit = key.valid && key.folder == folder && key.la == la && key.lo == lo && gDtedCache.IsOpen();
  if (!hit) {
    key = DtedKey{folder, la, lo, {}, true};
    gDtedCache.Close();
    const std::string d = FolderWithSlash(folder);
    const std::string l = std::string(lo < 0 ? "W" : "E") + str::Pad(std::abs(lo), 3) + "\\";
    const std::string p = std::string(la < 0 ? "S" : "N") + str::Pad(std::abs(la), 2);
    for (const char* ext : {".dt2", ".dt1", ".dt0"}) {
      std::string found;
      for (const std::string& f : {d + l + p + ext, d + "dted\\" + l + p + ext}) {
        if (FileExists(f)) {
          found = f;
          break;
        }
      }
      if (found.empty()) continue;
      // The cell's own header gives its spacing and counts; a file that is
      // not a whole DTED cell is not used.
      unsigned char uhl[dted::kUhlBytes];
      if (OpenProgramPath(gDtedCache, found)) {
        if (gDtedCache.ReadAt(0, uhl, sizeof uhl) && dted::ParseUhl(uhl, sizeof uhl, key.header) &&
            gDtedCache.Length() >= dted::CellBytes(key.header))
          gDtedCache.Touch();
        else
          gDtedCache.Close();
      }
      break;
    }
  }
  if (!gDtedCache.IsOpen()) return false;
  gDtedCache.Touch();
  bool fromFill = false;
  if (!terrain_detail::DtedCellHeight(gDtedCache, key.header, la, lo, lat, lon, height, fromFill)) {
    height = -5000;
    return false;
  }
  if (filled) *filled = fromFill;
  return true;
}

bool terrain_detail::DtedCellHeight(TileCache& file, const dted::Header& h, int la, int lo, double lat,
                                    double lon, float& height, bool& filled) {
  filled = false;
  // The sample position measured from the cell's south-west corner at the
  // file's own spacing, the same place the calculation library's reader
  // takes for a grid node.
  const double lastX = h.lonCount - 1, lastY = h.latCount - 1;
  const double x = std::clamp((lon - lo) * dted::LonSamplesPerDegree(h), 0.0, lastX);
  const double y = std::clamp((lat - la) * dted::LatSamplesPerDegree(h), 0.0, lastY);
  const int k = std::min(static_cast<int>(x), h.lonCount - 2), r = std::min(static_cast<int>(y), h.latCount - 2);
  const double fx = x - k, fy = y - r;
  int s1, s2, s3, s4;
  if (!ReadPair(file, dted::SampleOffset(h, k, r), DtedSample, s1, s2)) return false;
  if (!ReadPair(file, dted::SampleOffset(h, k + 1, r), DtedSample, s3, s4)) return false;
  if (Blend(s1, s2, s3, s4, fx, fy, dted::kVoid, height)) return true;
  // A void carries weight: the cell's filled samples.
  const FilledSamples all = FilledDtedSamples(file, h);
  if (!all) return false;
  const int16_t* a = &(*all)[static_cast<size_t>(k) * h.latCount + r];
  const int16_t* b = a + h.latCount;
  if (!Blend(a[0], a[1], b[0], b[1], fx, fy, dted::kVoid, height)) return false;
  filled = true;
  return true;
}

bool ReadDemHeight(double lat, double lon, float& height, const std::string& folder) {
  height = -5000;
  if (!OnTheEarth(lat, lon)) return false;  // a damaged position
  const int north = static_cast<int>(terrain_detail::RoundEven(90 - std::floor((90 - lat) / 50) * 50));
  const bool southern = north < -59;
  const int width = southern ? 60 : 40;
  const int west = static_cast<int>(terrain_detail::RoundEven(std::floor((lon + 180) / width) * width - 180));
  DemKey& key = gDemKey;
  const bool hit = key.valid && key.folder == folder && key.north == north && key.west == west &&
                   gDemCache.IsOpen();
  if (!hit) {
    key = DemKey{folder, north, west, {}, true};
    gDemCache.Close();
    const std::string name = Gtopo30TileName(west, north);
    const std::string path = FolderWithSlash(folder) + name + "\\" + name + ".dem";
    if (FileExists(path)) {
      // The tile as the map import takes it: the shape, byte order, cell
      // size and no-data value of its header, and every sample they give.
      const std::string native = paths::ResolvePath(path);
      if (DemLayout(native, southern, key.layout) && gDemCache.Open(native) &&
          gDemCache.Length() >= gtopo30::TileBytes(key.layout))
        gDemCache.Touch();
      else
        gDemCache.Close();
    }
  }
  if (!gDemCache.IsOpen()) return false;
  gDemCache.Touch();
  // Sample positions measured from the tile's edges at its own cell size, as
  // the map import places a grid node.
  const gtopo30::Layout& l = key.layout;
  const double x = (lon - west) * 120 / l.cellX - 0.5;
  const double y = (north - lat) * 120 / l.cellY - 0.5;
  if (!gtopo30::Covers(x, l.cols) || !gtopo30::Covers(y, l.rows)) return false;  // beyond a cut-out
  const gtopo30::Bracket col = gtopo30::BracketOf(x, l.cols), row = gtopo30::BracketOf(y, l.rows);
  int s00, s01, s10, s11;
  if (!DemPair(l, row.first, col, s00, s01)) return false;
  if (!DemPair(l, row.second, col, s10, s11)) return false;
  return Blend(s00, s01, s10, s11, row.weight, col.weight, l.noData, height);
}

int16_t SourceElevationAt(double lat, double lon, float& height) {
  lon = terrain_detail::WrapLongitude(lon);
  const auto answer = [&height](float h, int slot) {
    height = static_cast<float>(std::nearbyint(static_cast<double>(h) * 100) / 100);
    return static_cast<int16_t>(slot);
  };
  // The highest slot that has only a filled void here, in case no lower slot
  // has data.
  int filledSlot = -1;
  float filledHeight = 0;
  for (int i = 4; i >= 0; --i) {
    float h = -5000;
    bool ok = false, filled = false;
    switch (gSourceTypes[i]) {
      case 1: ok = ReadSrtmHeight(lat, lon, h, gSourcePaths[i], &filled); break;
      case 2: ok = ReadDtedHeight(lat, lon, h, gSourcePaths[i], &filled); break;
      case 3: ok = ReadDemHeight(lat, lon, h, gSourcePaths[i]); break;
      default: break;
    }
    if (!ok) continue;
    if (!filled) return answer(h, i);
    if (filledSlot < 0) {
      filledSlot = i;
      filledHeight = h;
    }
  }
  if (filledSlot >= 0) return answer(filledHeight, filledSlot);
  height = static_cast<float>(gNoDataElev);
  return -1;
}
