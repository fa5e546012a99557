// Internet map tiles: the sources by their selector number, which tiles of
// the spherical Web-Mercator grid (256 x 256 pixels, 2^z x 2^z tiles at zoom
// z, column x eastwards from -180, row y southwards from the north edge)
// cover a longitude/latitude box, the extent of a tile, its key and file
// name, the address it is fetched from and its place in the local tile cache.
// The two Canadian web-map-service layers are asked for exactly the boxes of
// the same grid cells.
#pragma once
#include <cstdint>
#include <string>

#include "core/pixels.h"
#include "picture/georef.h"

namespace imagery {

// How a source names its tiles.
enum class TileKeyKind {
  QuadDigits,   // quadkey written "0".."3"
  QuadLetters,  // quadkey written "q", "r", "t", "s"
  Row,          // the row number
};

// The side of every source's tiles, in pixels: the web map services are asked
// for 256 x 256 and the tile services serve that size.
inline constexpr int32_t kTileSide__px = 256;
// The most bytes a tile file may have: an uncompressed 256 x 256 picture of
// 64-bit pixels in any of the sources' formats stays well below. A cached
// file above it is refused and removed from the cache, a download above it is
// not decoded or kept.
inline constexpr int64_t kMaxTileBytes = int64_t{1} << 20;

struct TileSource {
  int16_t selector = 0;
  const char* extension = "";  // of the tile files and of the temporary file
  const char* prefix = "";     // before the key in the file name
  TileKeyKind key = TileKeyKind::QuadDigits;
  const char* pathSetting = "";  // cache folder setting
  const char* saveSetting = "";  // save mode setting
  const char* cacheSubfolder = "";  // below the cache folder ("r", "a" or none)
  const char* label = "";           // the source's name in the keep question
  // A tile file declaring more pixels than this on a side is refused before
  // it is decoded.
  int32_t tileSide = kTileSide__px;
};

// The source of a selector: 1 to 6, 9, 15 to 17. Nothing (nullptr) for any
// other number; 7 and 8 (the old Yahoo tiles) have no host, cache or save
// mode anywhere and are refused.
const TileSource* FindTileSource(int16_t selector);

// The hosts the addresses are built with. The first three come from the tile
// hosts file (Map_Link.txt); the others are settings with defaults
// (TileHostsFromSettings in tilemerge.h).
struct TileHosts {
  std::string osmHost;      // selector 6
  std::string mapLink2;     // selectors 1..3: a Virtual Earth domain ("v..."), or a folder of tiles
  std::string mapLink4;     // selectors 5 and 17: the Google Maps domain after "mt"
  std::string wmsHost;      // selectors 4 and 9: the Canadian web map service
  std::string nationalMapHost;  // selectors 15 and 16
};

// The longitude/latitude box of a picture: its least and greatest corner
// values, the latitudes cut at +-89.99999.
struct TileBox {
  float west = 0, east = 0, south = 0, north = 0;
};
TileBox TileBoxOf(const picture::PicGeo& geo);

// The row of a latitude and the column of a longitude at zoom z (rounded
// down; rows outside the grid are not clamped).
int32_t TileRowOf(double latitude, int16_t zoom);
int32_t TileColumnOf(double longitude, int16_t zoom);

// The tiles covering a box: rows first..last from north to south, columns
// first..last from west to east (as computed, not wrapped).
struct TileRange {
  int32_t firstRow = 0, lastRow = -1, firstColumn = 0, lastColumn = -1;
  int64_t Count() const {
    return static_cast<int64_t>(lastRow - firstRow + 1) * static_cast<int64_t>(lastColumn - firstColumn + 1);
  }
};
TileRange TileRangeOf(const TileBox& box, int16_t zoom);

// Whether row y lies in the grid (0..2^z - 1); cells of other rows have no tile.
bool TileRowInGrid(int32_t row, int16_t zoom);
// The column brought into 0..2^z - 1.
int32_t WrapTileColumn(int32_t column, int16_t zoom);

// The extent of tile (row, column) in degrees, single precision as held by
// the merge. The column as computed, so a tile past 180 lies past 180.
struct TileBounds {
  float west = 0, width = 0, south = 0, height = 0;
};
TileBounds TileBoundsOf(int32_t row, int32_t column, int16_t zoom);

// The key of tile (row, wrapped column x): the row number, or the quadkey
// with its first character for the most significant bit. Empty at zoom 0.
std::string TileKey(const TileSource& source, int32_t row, int32_t x, int16_t zoom);
// prefix + key + "." + extension (r0231.png, qrts.jpeg, 5678.png).
std::string TileFileName(const TileSource& source, const std::string& key);

// A number of a web-map-service box: the single-precision value in its
// shortest decimal form with at most 7 significant digits, "." as the
// separator, no exponent and no blanks (-73.125).
std::string BoxNumberText(float value);

// Where the tile is fetched from: a URL, or for a Virtual Earth tile folder
// (mapLink2 not starting with "v") the local file in that folder, flat or
// below z\x. row, column (as computed) and x (wrapped) as above. "" when the
// source's host or folder is not set.
std::string TileAddress(const TileSource& source, const TileHosts& hosts, int32_t row, int32_t column, int32_t x,
                        int16_t zoom, const TileBounds& bounds, const std::string& fileName);

// The tile's place in the cache folder of its source.
struct TileCachePaths {
  // False when the cache folder setting is empty: there is no cache, nothing
  // is looked up or stored (never the root of the file system).
  bool any = false;
  std::string flat;  // folder + file name (the old flat layout)
  std::string path;  // the tile's cache path: the tree path when it was built, else flat
  bool tree = false; // path is the tree folder\[r|a\]z\x\name
};
// Builds the paths and creates the missing tree folders (when the cache
// folder exists); folder errors are passed over.
TileCachePaths TileCachePathOf(const TileSource& source, const std::string& cacheFolder, int16_t zoom, int32_t x,
                               const std::string& fileName);

// Whether a downloaded tile of length bytes may be stored in the cache, by
// the source's rule (a size floor, and for PNG and JPEG sources their head);
// never above kMaxTileBytes.
bool TileWorthKeeping(int16_t selector, int64_t length, bool isPng, bool isJpeg);

// Whether a tile file may be read: an ordinary file of 1 to kMaxTileBytes bytes.
bool TileFileWithinLimit(const std::string& path);

}  // namespace imagery

namespace imagery {

// Copies a file into the cache or library through the atomic writer, so a
// failed copy never leaves a half-written tile or sheet to be used later.
// False when the source cannot be read, is larger than maxBytes (the bound
// of what is stored: kMaxTileBytes for a tile, kMaxSheetBytes for a sheet)
// or the copy cannot be written; the store then keeps what it had.
bool CopyIntoStore(const std::string& from, const std::string& to, unsigned long long maxBytes);
// A map sheet is a JPEG of at most kMaxPixelArraySide pixels a side (what a
// picture may have): never more than its 3 bytes a pixel uncompressed and a
// header.
inline constexpr unsigned long long kMaxSheetBytes =
    3ULL * kMaxPixelArraySide * kMaxPixelArraySide + (1ULL << 20);

}  // namespace imagery
