// Internet map tiles: sources, grid, keys, addresses and cache paths.
#include "imagery/tiles.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "core/helpers.h"
#include "platform/paths.h"

namespace imagery {

namespace {

// pi as the grid formulas write it.
constexpr double kPi = 3.14159265358979;
// 2·pi, the constant term of the row formulas, which puts the grid's north edge where the Mercator
// value ln((1+s)/(1−s)) reaches 2·pi.
constexpr double kTwoPi = 6.28318530717958;
// The latitude a box is cut at towards the poles.
constexpr float kPoleCut__deg = 89.99999F;

// FindTileSource returns the first entry with a matching selector, so each selector must appear
// once; any selector not listed here has no source, and the merge is refused.
constexpr std::array<TileSource, 10> kSources{{
    {1, "png", "r", TileKeyKind::QuadDigits, "VirtualEarthPath", "VirtualEarthSave", "", "VirtualEarth"},
    {2, "jpeg", "h", TileKeyKind::QuadDigits, "VirtualEarthPath", "VirtualEarthSave", "", "VirtualEarth"},
    {3, "jpeg", "a", TileKeyKind::QuadDigits, "VirtualEarthPath", "VirtualEarthSave", "", "VirtualEarth"},
    {4, "gif", "", TileKeyKind::QuadDigits, "ToporamaPath", "ToporamaSave", "", "Toporama"},
    {5, "jpeg", "", TileKeyKind::QuadLetters, "GoogleMapPath", "GoogleMapSave", "", "GoogleMap"},
    {6, "png", "", TileKeyKind::Row, "OpenStreetMapPath", "OpenStreetMapSave", "", "OpenStreetMap"},
    {9, "jpeg", "", TileKeyKind::QuadDigits, "ToporamaPath", "ToporamaSave", "", "Toporama"},
    {15, "jpg", "", TileKeyKind::Row, "NationalMapPath", "NationalMapSave", "r", "NationalMap"},
    {16, "jpg", "", TileKeyKind::Row, "NationalMapPath", "NationalMapSave", "a", "NationalMap"},
    {17, "png", "", TileKeyKind::QuadLetters, "GoogleMapPath", "GoogleMapSave", "", "GoogleMap"},
}};

// 2^zoom tiles on each side of the grid, exact as a double: zoom 3 gives 8.
double TilesAcross(int16_t zoom) { return std::ldexp(1.0, zoom); }

// Clamps to the int32 range before the cast, so a huge row or column from an extreme latitude or
// zoom cannot overflow it.
int32_t FloorToInt(double v) {
  const double f = std::floor(v);
  if (f <= -2147483648.0) return INT32_MIN;
  if (f >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(f);
}

// The latitude (degrees) of the grid's line at row position t (0 at the
// north edge, 2^z at the south edge).
double RowLineLatitude(double t, int16_t zoom) {
  // Inverse of TileRowOf, because asin((e−1)/(e+1)) is the Mercator latitude of the line. Example:
  // t = n/2 gives e = 1 and latitude 0; t = 0 gives e = exp(2·pi) and about 85.05 degrees.
  const double e = std::exp(kTwoPi - 4 * kPi * t / TilesAcross(zoom));
  return std::asin((e - 1) / (e + 1)) * 180 / kPi;
}

// Either slash or backslash counts, so a folder typed in either style gets no second separator
// from WithSeparator.
bool EndsWithSeparator(const std::string& s) { return !s.empty() && (s.back() == '\\' || s.back() == '/'); }

std::string WithSeparator(const std::string& folder) { return EndsWithSeparator(folder) ? folder : folder + "/"; }

// A folder below the cache, made when it is missing (a failure is passed
// over: the file lookups then simply find nothing there).
void EnsureFolder(const std::string& folder) {
  if (!FileExists(folder)) paths::MakeFolder(folder);
}

}  // namespace

// A linear search over the table; nullptr when the selector is unknown.
const TileSource* FindTileSource(int16_t selector) {
  for (const TileSource& s : kSources)
    if (s.selector == selector) return &s;
  return nullptr;
}

// The box spans all four corners of the picture. Latitudes are cut at ±89.99999 so the log in
// TileRowOf stays finite.
TileBox TileBoxOf(const picture::PicGeo& geo) {
  TileBox b;
  b.west = *std::min_element(geo.lon.begin(), geo.lon.end());
  b.east = *std::max_element(geo.lon.begin(), geo.lon.end());
  b.south = std::max(-kPoleCut__deg, *std::min_element(geo.lat.begin(), geo.lat.end()));
  b.north = std::min(kPoleCut__deg, *std::max_element(geo.lat.begin(), geo.lat.end()));
  return b;
}

// Row = n·(2·pi − l)/(4·pi), with rows growing southward. Example: zoom 1 (n 2), latitude 0 gives
// l 0 and row floor(1) = 1, so the equator opens the southern row.
int32_t TileRowOf(double latitude, int16_t zoom) {
  const double s = std::sin(latitude * kPi / 180);
  const double l = std::log((1 + s) / (1 - s));
  return FloorToInt(TilesAcross(zoom) * 256 * (kTwoPi - l) / 1024 / kPi);
}

// Example: zoom 2, longitude −90 gives 4·90/360 = 1. Longitude 180 gives n, one past the grid,
// which WrapTileColumn later turns into 0.
int32_t TileColumnOf(double longitude, int16_t zoom) {
  return FloorToInt(TilesAcross(zoom) * (longitude + 180) / 360);
}

// The north edge gives the first row because rows count southward. Both ranges are inclusive, and
// columns are left unwrapped here.
TileRange TileRangeOf(const TileBox& box, int16_t zoom) {
  TileRange r;
  r.firstRow = TileRowOf(box.north, zoom);
  r.lastRow = TileRowOf(box.south, zoom);
  r.firstColumn = TileColumnOf(box.west, zoom);
  r.lastColumn = TileColumnOf(box.east, zoom);
  return r;
}

// The test is done in double, so a zoom too large for int32 still gives a correct answer.
bool TileRowInGrid(int32_t row, int16_t zoom) { return row >= 0 && row < TilesAcross(zoom); }

// The C++ remainder keeps the dividend's sign, hence the correction: zoom 2 maps −1 to 3 and 5 to
// 1.
int32_t WrapTileColumn(int32_t column, int16_t zoom) {
  const int64_t n = static_cast<int64_t>(TilesAcross(zoom));
  int64_t x = column % n;
  if (x < 0) x += n;
  return static_cast<int32_t>(x);
}

// Latitude comes from the grid lines of row+1 (south) and row (north). Longitude uses the
// unwrapped column, so a column past the seam gives longitudes past 180, in line with the
// picture's box. Example: zoom 1, column 1 gives west 0 and width 180.
TileBounds TileBoundsOf(int32_t row, int32_t column, int16_t zoom) {
  TileBounds b;
  b.south = static_cast<float>(RowLineLatitude(static_cast<double>(row) + 1, zoom));
  b.height = static_cast<float>(RowLineLatitude(row, zoom) - b.south);
  const double n = TilesAcross(zoom);
  b.west = static_cast<float>(column / n * 360 - 180);
  b.width = static_cast<float>((static_cast<double>(column) + 1) / n * 360 - 180 - b.west);
  return b;
}

// Row sources use the plain row number. Quad keys give one digit per zoom level, most significant
// first, with digit = 2·row bit + column bit. Example: zoom 2, row 1, x 2 gives "12", or "rt" in
// letters. Zoom 0 gives an empty key.
std::string TileKey(const TileSource& source, int32_t row, int32_t x, int16_t zoom) {
  if (source.key == TileKeyKind::Row) return std::to_string(row);
  static constexpr char kLetters[] = "qrts";
  std::string key;
  for (int k = zoom - 1; k >= 0; --k) {
    int digit = 0;
    // The k < 32 test keeps the shift defined when zoom exceeds 32; such high digits come out 0.
    if (k < 32 && ((static_cast<uint32_t>(row) >> k) & 1U)) digit += 2;
    if (k < 32 && ((static_cast<uint32_t>(x) >> k) & 1U)) digit += 1;
    key += source.key == TileKeyKind::QuadLetters ? kLetters[digit] : static_cast<char>('0' + digit);
  }
  return key;
}

// Example: prefix "r", key "12" and extension "png" give "r12.png".
std::string TileFileName(const TileSource& source, const std::string& key) {
  return std::string(source.prefix) + key + "." + source.extension;
}

// The value is rounded to 7 significant digits and then written in fixed notation with the
// shortest digits that read back, never with an exponent: 1e-8 gives "0.00000001". A non-finite
// value and "-0" both give "0".
std::string BoxNumberText(float value) {
  if (!std::isfinite(value)) return "0";
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.7g", static_cast<double>(value));
  const double rounded = std::strtod(buf, nullptr);
  char out[400];
  const auto r = std::to_chars(out, out + sizeof out, rounded, std::chars_format::fixed);
  std::string s(out, r.ptr);
  if (s == "-0") s = "0";
  return s;
}

std::string TileAddress(const TileSource& source, const TileHosts& hosts, int32_t row, int32_t column, int32_t x,
                        int16_t zoom, const TileBounds& bounds, const std::string& fileName) {
  // A source whose host (or tile folder) is not set has no address: never
  // "http:///..." or the root of the file system.
  const std::string* host = nullptr;
  // Only the host of the tile's own source decides whether an address exists; the WMS prefix below
  // always uses the WMS host.
  switch (source.selector) {
    case 1: case 2: case 3: host = &hosts.mapLink2; break;
    case 4: case 9: host = &hosts.wmsHost; break;
    case 5: case 17: host = &hosts.mapLink4; break;
    case 6: host = &hosts.osmHost; break;
    case 15: case 16: host = &hosts.nationalMapHost; break;
    default: return "";
  }
  if (host->empty()) return "";
  const std::string z = std::to_string(zoom);
  const std::string y = std::to_string(row);
  const std::string j = std::to_string(column);
  const std::string bbox = "&BBOX=" + BoxNumberText(bounds.west) + "," + BoxNumberText(bounds.south) + "," +
                           BoxNumberText(bounds.west + bounds.width) + "," +
                           BoxNumberText(bounds.south + bounds.height);
  const std::string wms = "http://" + hosts.wmsHost +
                          "/wms-bin/wms.cgi?VERSION=1.1.2&REQUEST=GetMap&SRS=EPSG:4326&WIDTH=256&HEIGHT=256";
  const std::string wmsTail = "&BGCOLOR=0xFFFFFF&TRANSPARENT=FALSE&QUALITY=HIGH";
  switch (source.selector) {
    case 1:
    case 2:
    case 3: {
      const std::string& link = hosts.mapLink2;
      // A link starting with v or V names a tile server, and the host is chosen by the file name's
      // first two characters. Any other link is treated as a folder: a flat file wins, otherwise
      // the zoom/x tree is used.
      if (!link.empty() && (link[0] == 'v' || link[0] == 'V'))
        return "http://" + fileName.substr(0, 2) + ".ortho.tiles." + link + "/tiles/" + fileName + "?g=1";
      const std::string flat = link + "/" + fileName;
      if (FileExists(flat)) return flat;
      return link + "/" + z + "/" + std::to_string(x) + "/" + fileName;
    }
    case 4: {
      std::string a = wms +
                      "&FORMAT=image/gif&LAYERS=VEGETATION_2:BNDT_50K/NTDB_50K,ETENDUE_D_EAU_2:BNDT_50K/NTDB_50K,"
                      "TERRE_HUMIDE_2:BNDT_50K/NTDB_50K,AGGLOMERATION_2:BNDT_50K/NTDB_50K,COURBE_DE_NIVEAU_1:BNDT_50K/"
                      "NTDB_50K,COURS_D_EAU_1:BNDT_50K/NTDB_50K,ROUTE_ACCES_LIMIT_1:BNDT_50K/NTDB_50K,ROUTE_1:BNDT_50K/"
                      "NTDB_50K,TRAVERSE_1:BNDT_50K/NTDB_50K,CHEMIN_DE_FER_1:BNDT_50K/NTDB_50K,LIGN_TRANSMISSION_1:"
                      "BNDT_50K/NTDB_50K";
      // The place-name layer follows the zoom: above 13 the 50K layer, from 11 to 13 the 250K
      // layer, and at 10 or below none.
      if (zoom > 13)
        a += ",TOPONYME_0:BNDT_50K/NTDB_50K";
      else if (zoom > 10)
        a += ",TOPONYME_0:BNDT_250K/NTDB_250K";
      return a + bbox + wmsTail;
    }
    case 9:
      return wms + "&FORMAT=image/jpeg&LAYERS=CANIMAGE:CANIMAGE/CANIMAGE" + bbox + wmsTail;
    // Selectors 5, 17, 15 and 16 send the unwrapped column j. Selector 6 and the folder form of
    // 1–3 use the wrapped x.
    case 5:
      return "http://mt." + hosts.mapLink4 + "/vt/lyrs=s&x=" + j + "&y=" + y + "&z=" + z;
    case 17:
      return "http://mt0." + hosts.mapLink4 + "/vt/lyrs=r&x=" + j + "&y=" + y + "&z=" + z;
    case 6:
      return "http://" + hosts.osmHost + "/" + z + "/" + std::to_string(x) + "/" + fileName;
    case 15:
      return "http://" + hosts.nationalMapHost + "/arcgis/rest/services/USGSTopo/MapServer/tile/" + z + "/" + y +
             "/" + j;
    case 16:
      return "http://" + hosts.nationalMapHost + "/arcgis/rest/services/USGSImageryOnly/MapServer/tile/" + z + "/" +
             y + "/" + j;
    default:
      return "";
  }
}

// With an empty folder, any stays false and nothing is cached. If the folder is missing, only the
// flat path is set and tree is false. Otherwise each level is made in turn, e.g. folder
// "C:/cache", subfolder "r", zoom 12, x 2048 gives "C:/cache/r/12/2048/" plus the name.
TileCachePaths TileCachePathOf(const TileSource& source, const std::string& cacheFolder, int16_t zoom, int32_t x,
                               const std::string& fileName) {
  TileCachePaths p;
  if (cacheFolder.empty()) return p;
  p.any = true;
  const std::string folder = WithSeparator(cacheFolder);
  p.flat = folder + fileName;
  p.path = p.flat;
  if (!FileExists(cacheFolder)) return p;
  std::string tree = folder;
  // An empty subfolder string puts the zoom folders straight in the cache folder.
  if (*source.cacheSubfolder) {
    tree += source.cacheSubfolder;
    EnsureFolder(tree);
    tree += "/";
  }
  tree += std::to_string(zoom);
  EnsureFolder(tree);
  tree += "/" + std::to_string(x);
  EnsureFolder(tree);
  p.path = tree + "/" + fileName;
  p.tree = true;
  return p;
}

// The byte limit is checked first for every source. The other thresholds differ by source: 1100
// bytes or more, or more than 50 bytes that are PNG or JPEG as required. An unknown selector keeps
// nothing.
bool TileWorthKeeping(int16_t selector, int64_t length, bool isPng, bool isJpeg) {
  if (length > kMaxTileBytes) return false;
  switch (selector) {
    case 2:
    case 3:
    case 4:
    case 5:
    case 9:
      return length >= 1100;
    case 1:
    case 6:
    case 17:
      return length > 50 && isPng;
    case 15:
    case 16:
      return length > 50 && isJpeg;
    default:
      return false;
  }
}

// This also rejects an empty file, since length must be above 0.
bool TileFileWithinLimit(const std::string& path) {
  const int64_t length = paths::FileLength(path);  // -1 for anything but an ordinary file
  return length > 0 && length <= kMaxTileBytes;
}

}  // namespace imagery

namespace imagery {

bool CopyIntoStore(const std::string& from, const std::string& to, unsigned long long maxBytes) {
  // Copied in pieces: a sheet is far larger than a tile, and neither needs
  // to be held whole. A source over the bound (also one that grew while
  // copied) leaves the store with what it had.
  const paths::CopyResult copied = paths::CopyFileInPieces(from, to, maxBytes);
  // Only a too-large source is logged. Any other failure is reported only through the false
  // result.
  if (copied.status == paths::CopyStatus::TooLarge) std::cerr << "tiles: " << copied.refusal << '\n';
  return static_cast<bool>(copied);
}

}  // namespace imagery
