// GTOPO30 tiles: 16-bit samples (big-endian unless the header says little-endian), rows
// from the north, each sample the centre of a 30" cell. A tile is 4800 x 6000
// samples (40 x 50 degrees), 7200 x 3600 in the band south of 60 S; a header
// file (.HDR) beside the tile, when present, gives the real shape, byte order,
// cell size and no-data value (cut-outs carry their own).
//
// Placement: colOffset and rowOffset are the grid column of the tile's west
// edge and the grid row of its north edge counted down from the grid's north
// edge, fractional where the edge falls between nodes (sample positions are
// measured from the exact edge); cellWidth and cellHeight are the grid
// spacing in 30" units. Each grid node inside the tile or on its edges takes
// the bilinear value of the surrounding samples (the edge samples alone on
// the edges), under the shared void rule (ksvcalc32/tiles/voids.h): a node
// next to a void or no-data sample is not written.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "export.h"
#include "open_file.h"
#include "ksvcalc32/tiles/rasterheader.h"
#include "ksvcalc32/tiles/voids.h"
#include "progress.h"
#include "sample_blend.h"

namespace ksvcalc {
namespace {

// Nodes on the tile's edges (half a sample beyond the outermost sample
// centres) belong to the tile on all four sides, so that a map ending on a tile
// boundary gets its edge row and column; the slack absorbs the rounding of the
// cell sizes handed in.
constexpr double kEdgeSlack = 1e-6;

struct Gtopo30Layout {
  int64_t rows = 6000;
  int64_t cols = 4800;
  bool bigEndian = true;
  double noData = -9999;  // besides the shared void rule
  double cellX = 1.0;  // sample spacing in 30" units
  double cellY = 1.0;
  int bits = 16;
};

std::string HeaderPath(const std::string& tile) {
  const size_t dot = tile.find_last_of('.');
  const size_t slash = tile.find_last_of('/');
  const std::string stem = (dot != std::string::npos && (slash == std::string::npos || dot > slash))
                               ? tile.substr(0, dot)
                               : tile;
  for (const char* ext : {".HDR", ".hdr", ".Hdr"}) {
    const std::string p = stem + ext;
    if (IsOrdinaryFile(p.c_str())) return p;
  }
  return {};
}

// No tile is wider than the earth (360 degrees of longitude, 43200 units of
// 30") or taller (180 degrees of latitude).
constexpr double kMaxWidth__30sec = 360.0 * 120;
constexpr double kMaxHeight__30sec = 180.0 * 120;

// A header number: finite, else the header is unusable.
bool HeaderNumber(const std::string& text, double& value) {
  value = std::stod(text);
  return std::isfinite(value);
}

// Reads the keys of a BIL-style header; false when it is unusable: larger
// than a header can be (ksvtiles::header::kMaxBytes, refused unread), a key
// whose value is not a number, a shape other than 16-bit samples, a no-data
// value beyond 32 bits, or a cell size that is not a positive finite number
// or makes the tile wider or taller than the earth (an infinite XDIM would
// spread one column over the whole map). The byte order is big-endian unless
// BYTEORDER (or BYTE_ORDER) states little-endian ("I" or "LSBFIRST").
bool ReadHeader(const std::string& path, Gtopo30Layout& layout) {
  std::string text;
  if (!ReadSmallFile(path.c_str(), text, ksvtiles::header::kMaxBytes)) return false;
  for (const std::string& line : ksvtiles::header::Lines(text, 0, true)) {
    std::istringstream ss(line);
    std::string key, value;
    if (!(ss >> key >> value)) continue;
    for (char& ch : key) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    try {
      double v = 0;
      if (key == "NROWS") layout.rows = std::stoll(value);
      else if (key == "NCOLS") layout.cols = std::stoll(value);
      else if (key == "NBITS") layout.bits = std::stoi(value);
      else if (key == "NODATA") {
        if (!HeaderNumber(value, v) || std::fabs(v) > 2147483647.0) return false;
        layout.noData = std::nearbyint(v);
      } else if (ksvtiles::header::IsByteOrderKey(key)) {
        for (char& ch : value) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        layout.bigEndian = ksvtiles::header::ByteOrderOf(value) != ksvtiles::header::ByteOrder::Little;
      } else if (key == "XDIM") {
        if (!HeaderNumber(value, v)) return false;
        layout.cellX = v * 120.0;
      } else if (key == "YDIM") {
        if (!HeaderNumber(value, v)) return false;
        layout.cellY = v * 120.0;
      }
    } catch (...) {
      return false;
    }
  }
  return layout.rows > 0 && layout.cols > 0 && layout.rows <= 100000 && layout.cols <= 100000 &&
         layout.bits == 16 && layout.cellX > 0.0 && layout.cellY > 0.0 &&
         layout.cellX * layout.cols <= kMaxWidth__30sec && layout.cellY * layout.rows <= kMaxHeight__30sec;
}

}  // namespace
}  // namespace ksvcalc

static int32_t ReadGtopo30Checked(KsvGrid16* grid, const char* tilePath, double colOffset,
                             double rowOffset, double cellWidth, double cellHeight,
                             uint8_t southern) {
  using namespace ksvcalc;
  if (grid == nullptr || grid->data == nullptr || tilePath == nullptr || grid->nx <= 0 || grid->ny <= 0)
    return 0;
  if (!std::isfinite(colOffset) || !std::isfinite(rowOffset) || !(cellWidth > 0.0) ||
      !(cellHeight > 0.0) || !std::isfinite(cellWidth) || !std::isfinite(cellHeight))
    return 0;
  Gtopo30Layout layout;
  if (southern != 0) {
    layout.rows = 3600;
    layout.cols = 7200;
  }
  const std::string hdr = HeaderPath(tilePath);
  if (!hdr.empty() && !ReadHeader(hdr, layout)) return 0;

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenOrdinaryFile(tilePath), &std::fclose);
  std::FILE* f = file.get();
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  if (size < layout.rows * layout.cols * 2) return 0;  // truncated or not a tile of this shape

  // Grid nodes (counted down from the north edge) that fall inside the tile.
  const int64_t nx = grid->nx, ny = grid->ny;
  const double sx = cellWidth / layout.cellX;   // samples per grid column
  const double sy = cellHeight / layout.cellY;  // samples per grid row
  const auto colPos = [&](int64_t gc) { return (gc - colOffset) * sx - 0.5; };
  const auto rowPos = [&](int64_t gr) { return (gr - rowOffset) * sy - 0.5; };
  // The offsets may be fractional: the first node is the first one at or
  // past the tile's edge (up to the slack, which a node on the edge may miss
  // it by through the rounding of the offset).
  const int64_t gcFirst = ClampedIndex(std::ceil(colOffset - kEdgeSlack / sx), 0, nx);
  const int64_t grFirst = ClampedIndex(std::ceil(rowOffset - kEdgeSlack / sy), 0, ny);
  const int64_t gcLast = ClampedIndex(std::floor(colOffset + (layout.cols + kEdgeSlack) / sx), -1, nx - 1);
  const int64_t grLast = ClampedIndex(std::floor(rowOffset + (layout.rows + kEdgeSlack) / sy), -1, ny - 1);
  if (gcFirst > gcLast || grFirst > grLast) return 1;  // the tile does not touch the grid

  std::vector<unsigned char> raw(static_cast<size_t>(layout.cols) * 2);
  std::vector<int16_t> upper(layout.cols), lower(layout.cols);
  int64_t upperRow = -1, lowerRow = -1;
  const auto load = [&](int64_t r, std::vector<int16_t>& dst) {
    if (std::fseek(f, static_cast<long>(r * layout.cols * 2), SEEK_SET) != 0) return false;
    if (std::fread(raw.data(), 1, raw.size(), f) != raw.size()) return false;
    for (int64_t c = 0; c < layout.cols; ++c) {
      const unsigned char a = raw[2 * c], b = raw[2 * c + 1];
      dst[c] = static_cast<int16_t>(layout.bigEndian ? (a << 8) | b : (b << 8) | a);
    }
    return true;
  };

  int32_t done = 0;
  for (int64_t gr = grFirst; gr <= grLast; ++gr) {
    const double rp = rowPos(gr);
    if (rp < -0.5 - kEdgeSlack || rp > layout.rows - 0.5 + kEdgeSlack) continue;
    const double rc = std::clamp(rp, 0.0, static_cast<double>(layout.rows - 1));
    const int64_t r0 = std::min<int64_t>(static_cast<int64_t>(rc), layout.rows - 1);
    const int64_t r1 = std::min<int64_t>(r0 + 1, layout.rows - 1);
    const double fr = rc - r0;
    if (upperRow != r0) {
      if (lowerRow == r0) {
        std::swap(upper, lower);
        std::swap(upperRow, lowerRow);
      } else if (!load(r0, upper)) {
        return 0;
      } else {
        upperRow = r0;
      }
    }
    if (lowerRow != r1) {
      if (!load(r1, lower)) return 0;
      lowerRow = r1;
    }
    int16_t* out = grid->data + (ny - 1 - gr) * nx;
    for (int64_t gc = gcFirst; gc <= gcLast; ++gc) {
      const double cp = colPos(gc);
      if (cp < -0.5 - kEdgeSlack || cp > layout.cols - 0.5 + kEdgeSlack) continue;
      const double cc = std::clamp(cp, 0.0, static_cast<double>(layout.cols - 1));
      const int64_t c0 = std::min<int64_t>(static_cast<int64_t>(cc), layout.cols - 1);
      const int64_t c1 = std::min<int64_t>(c0 + 1, layout.cols - 1);
      const double fc = cc - c0;
      const auto v = ksvtiles::BlendSamples(upper[c0], upper[c1], lower[c0], lower[c1], fr, fc, layout.noData);
      if (v) out[gc] = static_cast<int16_t>(std::lround(*v));
    }
    if (!ReportProgress(++done)) return 0;
  }
  return 1;
}

extern "C" int32_t gettopo30(KsvGrid16* grid, const char* tilePath, double colOffset, double rowOffset,
                             double cellWidth, double cellHeight, uint8_t southern) {
  try {
    return ReadGtopo30Checked(grid, tilePath, colOffset, rowOffset, cellWidth, cellHeight, southern);
  } catch (...) {  // out of memory: no exception may cross the C interface
    return 0;
  }
}
