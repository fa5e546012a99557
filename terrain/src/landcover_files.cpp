// The land-cover raster files: the world image (".img"), the one-degree
// tiles (".lcv") with their names and folders, and the point query.
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string_view>

#include "core/globals.h"
#include "core/helpers.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "landcover_internal.h"
#include "platform/codepage.h"
#include "terrain_internal.h"

// Georeference of the current land-cover file: the latitude of its north edge, the longitude of
// its west edge, cells per degree (Y is negative because rows run south) and its size in cells.
// Set by CheckLandCoverFile.
double gLandCoverNorth = 0;
double gLandCoverWest = 0;
double gLandCoverScaleX = 0;
double gLandCoverScaleY = 0;
int32_t gLandCoverCols = 0;
int32_t gLandCoverRows = 0;

namespace {

// The world image: 43200 x 21600 cells of 1/120 degree from 90 N, 180 W.
constexpr int32_t kWorldCols = 43200;
constexpr int32_t kWorldRows = 21600;
constexpr double kWorldCellsPerDegree = 120;
// An open file unused for longer than this is closed by CloseIdleLandCoverFile.
constexpr double kIdleClose__s = 5;

// The file LandCoverAt keeps open, with the time of its last use and the
// one-degree cell of the point that opened it.
struct LandCoverCache {
  std::FILE* file = nullptr;
  double lastUse = 0;
  double cellLat = 0;
  double cellLon = 0;
};
LandCoverCache gLcvCache;

// The error-code form returns false on failure instead of throwing.
bool IsFolder(const std::string& programPath) {
  std::error_code ec;
  return std::filesystem::is_directory(paths::ResolvePath(programPath), ec);
}

}  // namespace

namespace landcover_internal {

bool EndsWithNoCase(const std::string& s, std::string_view tail) {
  if (s.size() < tail.size()) return false;
  return cp::Lower(s.substr(s.size() - tail.size())) == cp::Lower(tail);
}

bool RegularFileExists(const std::string& programPath) {
  if (programPath.empty()) return false;
  return paths::IsOrdinaryFile(paths::ResolvePath(programPath));
}

}  // namespace landcover_internal

using landcover_internal::EndsWithNoCase;
using landcover_internal::RegularFileExists;

// Tiles are square with one byte per cell, and each threshold lies between two squares. For
// example, 1201 × 1201 = 1,442,401 bytes picks 1201, and 3601 × 3601 = 12,967,201 picks 3601.
int32_t LandCoverTileSize(long long fileLength) {
  if (fileLength >= 3000001) return 3601;
  if (fileLength >= 300000) return 1201;
  if (fileLength >= 30000) return 361;
  return 121;
}

// A missing file that is not the world image still returns true and leaves the georeference as it
// was; LandCoverAt tests the file's existence separately.
bool CheckLandCoverFile() {
  if (EndsWithNoCase(gLandCoverFile, "img")) {
    if (!RegularFileExists(gLandCoverFile)) return false;
    gLandCoverNorth = 90;
    gLandCoverWest = -180;
    gLandCoverScaleX = kWorldCellsPerDegree;
    gLandCoverScaleY = -kWorldCellsPerDegree;
    gLandCoverCols = kWorldCols;
    gLandCoverRows = kWorldRows;
    return true;
  }
  if (!RegularFileExists(gLandCoverFile)) return true;
  // "n45w074.lcv": letter, two digits of the south edge, letter, three
  // digits of the west edge.
  const std::string name = cp::Lower(FileNameOf(gLandCoverFile));
  auto part = [&](size_t from, size_t count) {
    return from < name.size() ? std::string_view(name).substr(from, count) : std::string_view();
  };
  double west = vb::Val(part(4, 3));
  if (part(3, 1) != "e") west = -west;
  double south = vb::Val(part(1, 2));
  if (part(0, 1) != "n") south = -south;
  const int32_t n = LandCoverTileSize(paths::FileLength(paths::ResolvePath(gLandCoverFile)));
  // "n45w074.lcv" gives south 45 and west -74, so the tile's north edge is 46. With n samples per
  // side covering one degree in n - 1 steps, 1201 samples give 1200 cells per degree.
  gLandCoverNorth = south + 1;
  gLandCoverWest = west;
  gLandCoverScaleX = n - 1;
  gLandCoverScaleY = -(n - 1);
  gLandCoverCols = n;
  gLandCoverRows = n;
  return true;
}

std::string LandCoverTileName(float lat, float lon) {
  int la = static_cast<int>(std::floor(lat));
  int lo = static_cast<int>(std::floor(lon));
  if (lo > 179) lo -= 360;
  if (lo < -180) lo += 360;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%c%02d%c%03d.lcv", la >= 0 ? 'N' : 'S', std::abs(la) % 100,
                lo >= 0 ? 'E' : 'W', std::abs(lo) % 1000);
  return buf;
}

// If the current file sits in a folder named by its own first three characters, the path goes up
// one level, then into the new tile's prefix folder if that folder exists. From
// lc\N45\N45W074.lcv, "N46W074.lcv" becomes lc\N46\N46W074.lcv, or lc\N46W074.lcv when there is no
// N46 folder.
std::string LandCoverTilePath(const std::string& tileName) {
  std::string folder = PathOf(gLandCoverFile);
  for (char& c : folder)
    if (c == '/') c = '\\';
  if (folder.empty() || folder.back() != '\\') folder += '\\';
  const std::string current = FileNameOf(gLandCoverFile);
  if (current.size() >= 3) {
    std::string sub(1, '\\');
    sub.append(current, 0, 3).push_back('\\');
    if (EndsWithNoCase(folder, sub)) folder.resize(folder.size() - 4);
  }
  const std::string prefix = tileName.substr(0, 3);
  if (!prefix.empty() && IsFolder(folder + prefix)) folder += prefix + "\\";
  return folder + tileName;
}

void CloseLandCoverCache() {
  if (gLcvCache.file) std::fclose(gLcvCache.file);
  gLcvCache.file = nullptr;
}

bool LandCoverCacheOpen() { return gLcvCache.file != nullptr; }

bool CloseIdleLandCoverFile(double nowSeconds) {
  // Uses the absolute difference, so a time more than five seconds before the last use also closes
  // the file. Returns true only when a file was closed.
  if (!gLcvCache.file || std::fabs(nowSeconds - gLcvCache.lastUse) <= kIdleClose__s) return false;
  CloseLandCoverCache();
  return true;
}

uint8_t LandCoverAt(float lat, float lon) {
  uint8_t answer = kLandCoverNoData;
  double la = lat;
  double lo = lon;
  if (!std::isfinite(la) || !std::isfinite(lo)) return answer;  // a damaged position
  lo = terrain_detail::WrapLongitude(lo);
  const double cellLat = std::floor(la);
  const double cellLon = std::floor(lo);
  // A file is opened only when none is open or when the point lies in another one-degree cell. For
  // tiles this also rewrites gLandCoverFile to the tile holding the point. A failed open leaves
  // the cache empty, so the next call tries again.
  if (!gLcvCache.file || cellLat != gLcvCache.cellLat || cellLon != gLcvCache.cellLon) {
    gLcvCache.cellLat = cellLat;
    gLcvCache.cellLon = cellLon;
    CloseLandCoverCache();
    if (EndsWithNoCase(gLandCoverFile, "lcv"))
      gLandCoverFile = LandCoverTilePath(LandCoverTileName(static_cast<float>(la), static_cast<float>(lo)));
    if (!CheckLandCoverFile() || !RegularFileExists(gLandCoverFile)) return answer;
    gLcvCache.file = paths::OpenForReading(paths::ResolvePath(gLandCoverFile));
    if (!gLcvCache.file) return answer;
  }
  gLcvCache.lastUse = Timer();
  // For the world image, lat 52.5 and lon 5 give col 185*120 = 22200 and row -37.5*-120 = 4500,
  // which is byte 4500*43200 + 22200 = 194422200. Points outside the file, and failed seeks or
  // reads, give kLandCoverNoData.
  const double col = std::floor((lo - gLandCoverWest) * gLandCoverScaleX);
  const double row = std::floor((la - gLandCoverNorth) * gLandCoverScaleY);
  if (col < 0 || row < 0 || col >= gLandCoverCols || row >= gLandCoverRows) return answer;
  const long long offset = static_cast<long long>(row) * gLandCoverCols + static_cast<long long>(col);
  unsigned char byte = 0;
  if (fseeko(gLcvCache.file, static_cast<off_t>(offset), SEEK_SET) != 0) return answer;
  if (std::fread(&byte, 1, 1, gLcvCache.file) != 1) return answer;
  return byte;
}
