// Colour rasters of the land-cover classes and their merge into pictures.
#include "terrain/landcoverpaint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "landcover_internal.h"
#include "platform/paths.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

using landcover_internal::EndsWithNoCase;
using landcover_internal::RegularFileExists;

// Looks up the class colour and passes it through SwapRgbBgr, so every raster written in this file
// holds colours in that swapped channel order.
uint32_t LandCoverPixel(uint8_t cls) { return static_cast<uint32_t>(SwapRgbBgr(LandCoverColor(cls))); }

// Raster rows run 1 to Height but read the grid bottom-up: with a height of 100, row 1 takes grid
// row 99 and row 100 takes grid row 0. anyClass is only ever set, never cleared, so the caller
// starts it false; classes 0 and kLandCoverNoData do not set it.
bool LandCoverGridRow(PixelArray& raster, int32_t i, bool& anyClass) {
  const int32_t w = raster.Width();
  const int32_t h = raster.Height();
  if (i < 1 || i > h) return false;
  const int32_t row = h - i;
  // Raster column j-1 reads grid column j-1, so the grid needs at least Width columns.
  if (w - 1 > gLandCover.UBound1() || row > gLandCover.UBound2()) return false;
  uint32_t* out = raster.Row(i);
  for (int32_t j = 1; j <= w; ++j) {
    const uint8_t cls = gLandCover(j - 1, row);
    if (cls != 0 && cls != kLandCoverNoData) anyClass = true;
    out[j - 1] = LandCoverPixel(cls);
  }
  return true;
}

namespace {

// Reads the cell from the file gLandCoverFile names (geo-reference set).
bool ReadCellColors(PixelArray& raster, int16_t lat, int16_t lon) {
  if (!CheckLandCoverFile()) return false;
  // Wraps the longitude into -180 to 179, e.g. 190 becomes -170.
  int32_t west = lon;
  while (west >= 180) west -= 360;
  while (west < -180) west += 360;
  CloseLandCoverCache();
  if (!RegularFileExists(gLandCoverFile)) return false;
  const double scaleX = gLandCoverScaleX;
  const int32_t cols = gLandCoverCols;
  // The cell's west edge gives the first file column and lat + 1, its north edge, gives the first
  // row; with west -10, scaleX 120 and a cell at 5 this is column 1800.
  const double c0d = std::round((west - gLandCoverWest) * scaleX);
  const double r0d = std::round((lat + 1 - gLandCoverNorth) * gLandCoverScaleY);
  if (!(c0d >= 0) || !(r0d >= 0) || c0d > cols - scaleX || r0d >= gLandCoverRows + gLandCoverScaleY) return false;
  // One degree spans scaleX columns, plus one so both edges fall inside: scaleX 120 gives a 121 x
  // 121 raster, with scaleX also used for the row count.
  const int32_t n = static_cast<int32_t>(scaleX) + 1;
  if (n < 2 || !AllocPixelArray(raster, n, n)) return false;
  std::FILE* file = paths::OpenForReading(paths::ResolvePath(gLandCoverFile));
  if (!file) return false;
  const long long c0 = static_cast<long long>(c0d), r0 = static_cast<long long>(r0d);
  std::string bytes(static_cast<size_t>(n), '\0');
  bool filled = true;
  for (int32_t i = 1; i <= n && filled; ++i) {
    // The file holds one byte per cell, row after row, so each raster row is n bytes read from
    // column c0 of file row r0 + i - 1.
    const long long offset = (r0 + i - 1) * cols + c0;
    if (fseeko(file, static_cast<off_t>(offset), SEEK_SET) != 0 ||
        std::fread(bytes.data(), 1, bytes.size(), file) != bytes.size()) {
      // The raster keeps the rows read so far, but the result reports failure.
      filled = false;  // a short file
      break;
    }
    uint32_t* out = raster.Row(i);
    for (int32_t j = 0; j < n; ++j) out[j] = LandCoverPixel(static_cast<uint8_t>(bytes[static_cast<size_t>(j)]));
  }
  std::fclose(file);
  return filled;
}

}  // namespace

// A world image (.img) is read as it is; otherwise the cell's own tile is used, from
// LandCoverTilePath or else the temp folder. The original name is put back even after an
// exception.
bool LandCoverTileColors(PixelArray& raster, int16_t lat, int16_t lon) {
  const std::string remembered = gLandCoverFile;
  if (!EndsWithNoCase(gLandCoverFile, "img")) {
    const std::string tile = LandCoverTileName(static_cast<float>(lat), static_cast<float>(lon));
    if (!gLandCoverFile.empty()) {
      gLandCoverFile = LandCoverTilePath(tile);
    } else {
      std::string folder = gTempFolder;
      if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
      gLandCoverFile = folder + tile;
    }
  }
  bool filled = false;
  try {
    filled = ReadCellColors(raster, lat, lon);
  } catch (...) {
    filled = false;
  }
  gLandCoverFile = remembered;
  return filled;
}

// The floors of the lowest and highest corner values give the one-degree cells the picture
// touches; latitudes 51.2 to 52.7 give cells 51 and 52.
LandCoverCells LandCoverCellsOf(const PictureCorners& corners) {
  const auto [latLo, latHi] = std::minmax_element(std::begin(corners.lat), std::end(corners.lat));
  const auto [lonLo, lonHi] = std::minmax_element(std::begin(corners.lon), std::end(corners.lon));
  LandCoverCells cells;
  cells.latMin = static_cast<int32_t>(std::floor(*latLo));
  cells.latMax = static_cast<int32_t>(std::floor(*latHi));
  cells.lonMin = static_cast<int32_t>(std::floor(*lonLo));
  cells.lonMax = static_cast<int32_t>(std::floor(*lonHi));
  return cells;
}

void MergeLandCoverRaster(PixelArray& pixels, const PixelArray& raster, const float sx[4], const float sy[4],
                          int16_t mode) {
  if (pixels.Empty() || raster.Empty()) return;
  ResampleArray(pixels, 0, 0, pixels.Width(), pixels.Height(), raster, sx[0], sy[0], sx[1], sy[1], sx[2], sy[2],
                sx[3], sy[3], mode, gMergeFactor1, gMergeFactor2, true, true, false);
}

void MergeLandCoverCell(PixelArray& pixels, const PixelArray& raster, const PictureCorners& corners, int16_t lat,
                        int16_t lon, int16_t mode) {
  // Picture corners become raster pixels at Width - 1 per degree, x growing east of lon and y
  // south of lat + 1. With width 121, lon 5.5 over cell 5 gives sx 60, and lat 52.25 over cell 52
  // gives sy 90.
  const float s = static_cast<float>(raster.Width() - 1);
  float sx[4], sy[4];
  for (int k = 0; k < 4; ++k) {
    sx[k] = s * (corners.lon[k] - lon);
    sy[k] = s * (lat + 1 - corners.lat[k]);
  }
  MergeLandCoverRaster(pixels, raster, sx, sy, mode);
}
