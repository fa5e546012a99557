#include "terrain/pointreaders.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "platform/paths.h"
#include "terrain/gtopo_dted.h"
#include "terrain/landcover.h"
#include "terrain/srtm.h"
#include "terrain_internal.h"

using terrain_detail::FolderWithSlash;
using terrain_detail::IntFloor;
using terrain_detail::Pad;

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
  f_ = std::fopen(nativePath.c_str(), "rb");
  if (!f_) return false;
  if (std::fseek(f_, 0, SEEK_END) == 0) length_ = std::ftell(f_);
  path_ = nativePath;
  return true;
}

void TileCache::Close() {
  if (f_) std::fclose(f_);
  f_ = nullptr;
  length_ = 0;
  path_.clear();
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
}

void CloseIdleTileFiles() { CloseIdleTileFiles(SecondsSinceMidnight()); }

// ---- layouts ----

int SrtmSizeFactorFromLength(long long len) {
  if (len > 2500000 && len < 3000000) return 1;
  if (len > 25000000 && len < 30000000) return 3;
  return 0;
}

int DtedLevelFactorFromLength(long long len) {
  if (len > 6000 && len < 40000) return 1;
  if (len > 600000 && len < 4000000) return 10;
  if (len > 6000000 && len < 40000000) return 30;
  return 0;
}

int DtedLevel0LonSamples(int la) {
  const int edge = la >= 0 ? la : -la - 1;
  if (edge < 50) return 120;
  if (edge < 70) return 60;
  if (edge < 75) return 40;
  if (edge < 80) return 30;
  return 20;
}

namespace {

double Clamp1(double v) { return std::min(0.999999, std::max(0.0, v)); }


// Two adjacent big-endian values at offset.
bool ReadPair(TileCache& c, long long offset, bool signMagnitude, int& a, int& b) {
  unsigned char buf[4];
  if (!c.ReadAt(offset, buf, 4)) return false;
  if (signMagnitude) {
    a = DtedValue(buf[0], buf[1]);
    b = DtedValue(buf[2], buf[3]);
  } else {
    a = BigEndian16(buf[0], buf[1]);
    b = BigEndian16(buf[2], buf[3]);
  }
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
  int size = 0;
  bool valid = false;
};
SrtmKey gSrtmKey;

struct DtedKey {
  std::string folder;
  int la = 0, lo = 0;
  int level = 0;
  int lon0 = 0;
  bool valid = false;
};
DtedKey gDtedKey;

struct DemKey {
  std::string folder;
  int north = 0, west = 0, cols = 0, rows = 0;
  bool valid = false;
};
DemKey gDemKey;

}  // namespace

bool ReadSrtmHeight(double lat, double lon, float& height, const std::string& folder) {
  height = -5000;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;  // a damaged position
  lon = terrain_detail::WrapLongitude(lon);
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
        key.size = SrtmSizeFactorFromLength(paths::FileLength(c.path));
        if (key.size != 0 && OpenProgramPath(gHgtCache, c.path)) gHgtCache.Touch();
        break;
      }
    }
  }
  if (!gHgtCache.IsOpen()) return false;
  gHgtCache.Touch();
  const int n = 1200 * key.size;
  const long long N = n + 1;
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
  if (!ReadPair(gHgtCache, 2 * (r * N + k), false, s00, s01)) return false;
  if (!ReadPair(gHgtCache, 2 * ((r + 1) * N + k), false, s10, s11)) return false;
  if (s00 > -5000 && s01 > -5000 && s10 > -5000 && s11 > -5000) {
    height = static_cast<float>(((1 - fx) * s00 + fx * s01) * (1 - fy) +
                                fy * ((1 - fx) * s10 + fx * s11));
  }
  return height > -5000;
}

bool ReadDtedHeight(double lat, double lon, float& height, const std::string& folder) {
  height = -5000;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;  // a damaged position
  const int la = IntFloor(lat), lo = IntFloor(lon);
  DtedKey& key = gDtedKey;
  const bool hit = key.valid && key.folder == folder && key.la == la && key.lo == lo && gDtedCache.IsOpen();
  if (!hit) {
    key = DtedKey{folder, la, lo, 0, DtedLevel0LonSamples(la), true};
    gDtedCache.Close();
    const std::string d = FolderWithSlash(folder);
    const std::string l = std::string(lo < 0 ? "W" : "E") + Pad(lo, 3) + "\\";
    const std::string p = std::string(la < 0 ? "S" : "N") + Pad(la, 2);
    for (const char* ext : {".dt2", ".dt1", ".dt0"}) {
      std::string found;
      for (const std::string& f : {d + l + p + ext, d + "dted\\" + l + p + ext}) {
        if (FileExists(f)) {
          found = f;
          break;
        }
      }
      if (found.empty()) continue;
      key.level = DtedLevelFactorFromLength(paths::FileLength(found));
      if (key.level != 0 && OpenProgramPath(gDtedCache, found)) gDtedCache.Touch();
      break;
    }
  }
  if (!gDtedCache.IsOpen()) return false;
  gDtedCache.Touch();
  const long long w = 240LL * key.level + 14;
  const double x = Clamp1(lon - lo) * key.lon0 * key.level;
  const double y = Clamp1(lat - la) * 120 * key.level;
  const int k = IntFloor(x), r = IntFloor(y);
  const double fx = x - k, fy = y - r;
  const long long off = 3436 + k * w + 2LL * r;
  int s1, s2, s3, s4;
  if (!ReadPair(gDtedCache, off, true, s1, s2)) return false;
  if (!ReadPair(gDtedCache, off + w, true, s3, s4)) return false;
  if (s1 > -5000 && s2 > -5000 && s3 > -5000 && s4 > -5000) {
    height = static_cast<float>(((1 - fy) * s1 + fy * s2) * (1 - fx) +
                                fx * ((1 - fy) * s3 + fy * s4));
  }
  return height > -5000;
}

bool ReadDemHeight(double lat, double lon, float& height, const std::string& folder) {
  height = -5000;
  if (!std::isfinite(lat) || !std::isfinite(lon)) return false;  // a damaged position
  const int north = static_cast<int>(terrain_detail::RoundEven(90 - std::floor((90 - lat) / 50) * 50));
  int west, cols, rows;
  if (north < -59) {
    west = static_cast<int>(terrain_detail::RoundEven(std::floor((lon + 180) / 60) * 60 - 180));
    cols = 7200;
    rows = 3600;
  } else {
    west = static_cast<int>(terrain_detail::RoundEven(std::floor((lon + 180) / 40) * 40 - 180));
    cols = 4800;
    rows = 6000;
  }
  DemKey& key = gDemKey;
  const bool hit = key.valid && key.folder == folder && key.north == north && key.west == west &&
                   gDemCache.IsOpen();
  if (!hit) {
    key = DemKey{folder, north, west, cols, rows, true};
    gDemCache.Close();
    const std::string name = Gtopo30TileName(west, north);
    const std::string path = FolderWithSlash(folder) + name + "\\" + name + ".dem";
    if (FileExists(path)) {
      const long long len = paths::FileLength(path);
      if (len > 50000000 && len < 60000000 && OpenProgramPath(gDemCache, path)) gDemCache.Touch();
    }
  }
  if (!gDemCache.IsOpen()) return false;
  gDemCache.Touch();
  const double x = std::min(key.cols - 1.01, std::max(0.0, (lon - west) * 120 - 0.5));
  const double y = std::min(key.rows - 1.01, std::max(0.0, (north - lat) * 120 - 0.5));
  const int k = IntFloor(x), r = IntFloor(y);
  const double fx = x - k, fy = y - r;
  const long long off = 2LL * (static_cast<long long>(r) * key.cols + k);
  int s00, s01, s10, s11;
  if (!ReadPair(gDemCache, off, false, s00, s01)) return false;
  if (!ReadPair(gDemCache, off + 2LL * key.cols, false, s10, s11)) return false;
  if (s00 > -5000 && s01 > -5000 && s10 > -5000 && s11 > -5000) {
    height = static_cast<float>(((1 - fx) * s00 + fx * s01) * (1 - fy) +
                                fy * ((1 - fx) * s10 + fx * s11));
  }
  return height > -5000;
}

int16_t SourceElevationAt(double lat, double lon, float& height) {
  lon = terrain_detail::WrapLongitude(lon);
  for (int i = 4; i >= 0; --i) {
    float h = -5000;
    bool ok = false;
    switch (gSourceTypes[i]) {
      case 1: ok = ReadSrtmHeight(lat, lon, h, gSourcePaths[i]); break;
      case 2: ok = ReadDtedHeight(lat, lon, h, gSourcePaths[i]); break;
      case 3: ok = ReadDemHeight(lat, lon, h, gSourcePaths[i]); break;
      default: break;
    }
    if (ok) {
      height = static_cast<float>(std::nearbyint(static_cast<double>(h) * 100) / 100);
      return static_cast<int16_t>(i);
    }
  }
  height = static_cast<float>(gNoDataElev);
  return -1;
}
