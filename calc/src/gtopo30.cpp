// GTOPO30 tiles (the layout and its header: ksvcalc32/tiles/gtopo30.h, which
// the point reader shares).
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
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "export.h"
#include "open_file.h"
#include "ksvcalc32/tiles/gtopo30.h"
#include "ksvcalc32/tiles/voids.h"
#include "progress.h"
#include "sample_blend.h"

static int32_t ReadGtopo30Checked(KsvGrid16* grid, const char* tilePath, double colOffset,
                             double rowOffset, double cellWidth, double cellHeight,
                             uint8_t southern) {
  using namespace ksvcalc;
  if (grid == nullptr || grid->data == nullptr || tilePath == nullptr || grid->nx <= 0 || grid->ny <= 0)
    return 0;
  if (!std::isfinite(colOffset) || !std::isfinite(rowOffset) || !(cellWidth > 0.0) ||
      !(cellHeight > 0.0) || !std::isfinite(cellWidth) || !std::isfinite(cellHeight))
    return 0;
  namespace gtopo30 = ksvtiles::gtopo30;
  using gtopo30::kEdgeSlack;
  gtopo30::Layout layout;
  const auto isFile = [](const std::string& p) { return IsOrdinaryFile(p.c_str()); };
  const auto readText = [](const std::string& p, std::string& text, unsigned long long maxBytes) {
    return ReadSmallFile(p.c_str(), text, maxBytes);
  };
  if (!gtopo30::TileLayout(tilePath, southern != 0, isFile, readText, layout)) return 0;

  const std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(OpenOrdinaryFile(tilePath), &std::fclose);
  std::FILE* f = file.get();
  if (f == nullptr) return 0;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  if (size < gtopo30::TileBytes(layout)) return 0;  // truncated or not a tile of this shape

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
    for (int64_t c = 0; c < layout.cols; ++c) dst[c] = gtopo30::Sample(&raw[2 * c], layout.bigEndian);
    return true;
  };

  int32_t done = 0;
  for (int64_t gr = grFirst; gr <= grLast; ++gr) {
    const double rp = rowPos(gr);
    if (!gtopo30::Covers(rp, layout.rows)) continue;
    const gtopo30::Bracket rb = gtopo30::BracketOf(rp, layout.rows);
    const int64_t r0 = rb.first, r1 = rb.second;
    const double fr = rb.weight;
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
      if (!gtopo30::Covers(cp, layout.cols)) continue;
      const gtopo30::Bracket cb = gtopo30::BracketOf(cp, layout.cols);
      const int64_t c0 = cb.first, c1 = cb.second;
      const double fc = cb.weight;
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
