// DTED cells, decoded with the shared codec (ksvcalc32/tiles/dted.h).
//
// Placement: colOffset/rowOffset are the grid column of the cell's west edge
// and the grid row of its south edge; in the fraction form of the form word
// they carry the fractional parts too, and every sample position is measured
// from the exact edges. xScale/yScale are samples per grid column/row at the
// level-1 spacing of the cell's latitude zone, rescaled here to the spacing
// the file really has. Nodes inside the cell take the bilinear value of the
// surrounding samples under the shared void rule (ksvcalc32/tiles/voids.h);
// a node next to a void is left as it was, or set to the void mark when the
// form word asks for it.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"
#include "open_file.h"
#include "ksvcalc32/tiles/dted.h"
#include "ksvcalc32/tiles/voids.h"
#include "progress.h"
#include "sample_blend.h"

namespace ksvcalc {
namespace {

namespace dted = ksvtiles::dted;
static_assert(dted::kFractionForm == KSVCALC_DTED_FRACTIONS && dted::kCompactForm == KSVCALC_DTED_COMPACT &&
              dted::kMarkVoidsForm == KSVCALC_DTED_MARK_VOIDS);

// The scales arrive as single-precision numbers and the edges' fractions in
// steps of 1/16384 node, so a node on the cell's edge can come out a few
// millionths of a sample beyond it; such nodes still take the edge samples.
constexpr double kEdgeSlack__samples = 1e-3;

struct DtedCell {
  dted::Header header;
  std::vector<int16_t> samples;  // [lon * latCount + lat], south to north
};

// Decodes a whole cell; false for anything that is not a complete DTED cell.
bool DecodeDted(const std::vector<unsigned char>& b, DtedCell& cell) {
  if (b.size() < static_cast<size_t>(dted::kHeaderBytes)) return false;
  dted::Header& h = cell.header;
  if (!dted::ParseUhl(b.data(), b.size(), h)) return false;
  if (b.size() < static_cast<size_t>(dted::CellBytes(h))) return false;
  cell.samples.assign(static_cast<size_t>(h.lonCount) * h.latCount, 0);
  for (long x = 0; x < h.lonCount; ++x) {
    const unsigned char* rec = b.data() + dted::kHeaderBytes + dted::RecordBytes(h) * x;
    if (rec[0] != dted::kSentinel) return false;
    const unsigned char* v = b.data() + dted::SampleOffset(h, x, 0);
    for (long y = 0; y < h.latCount; ++y)
      cell.samples[x * h.latCount + y] = static_cast<int16_t>(dted::Value(v[2 * y], v[2 * y + 1]));
  }
  return true;
}

bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
  std::FILE* f = OpenOrdinaryFile(path);
  if (f == nullptr) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  if (size <= 0 || size > 64L * 1024 * 1024) {
    std::fclose(f);
    return false;
  }
  bytes.resize(static_cast<size_t>(size));
  const bool ok = std::fread(bytes.data(), 1, bytes.size(), f) == bytes.size();
  std::fclose(f);
  return ok;
}

}  // namespace
}  // namespace ksvcalc

static int32_t ReadDtedChecked(KsvGrid16* grid, const char* cellPath, int32_t form, int32_t colOffset,
                               int32_t rowOffset, float xScale, float yScale) {
  using namespace ksvcalc;
  if (grid == nullptr || grid->data == nullptr || cellPath == nullptr || grid->nx <= 0 || grid->ny <= 0)
    return 0;
  if (!(xScale > 0.0f) || !(yScale > 0.0f) || !std::isfinite(xScale) || !std::isfinite(yScale))
    return 0;
  std::vector<unsigned char> bytes;
  DtedCell cell;
  if (!ReadFile(cellPath, bytes) || !DecodeDted(bytes, cell)) return 0;
  const dted::Header& h = cell.header;

  const int zone = static_cast<int>(std::floor(h.originLat__deg));  // within -90..999 by the UHL
  const double sx = xScale * dted::LonSamplesPerDegree(h) / dted::Level1LonSamples(zone);
  const double sy = yScale * dted::LatSamplesPerDegree(h) / dted::kLevel1LatSamples;
  // The exact edges; the whole-number form has no slack ahead of them, as it
  // always had.
  const double colEdge = dted::ColumnEdge(colOffset, form);
  const double rowEdge = dted::RowEdge(rowOffset, form);
  const double before = dted::IsFractionForm(form) ? kEdgeSlack__samples : 0.0;
  const bool markVoids = dted::MarksVoids(form);
  const double lastX = h.lonCount - 1, lastY = h.latCount - 1;
  const int64_t nx = grid->nx, ny = grid->ny;
  const int64_t gcFirst = ClampedIndex(std::ceil(colEdge - before / sx), 0, nx);
  const int64_t grFirst = ClampedIndex(std::ceil(rowEdge - before / sy), 0, ny);
  const int64_t gcLast = ClampedIndex(std::floor(colEdge + (lastX + kEdgeSlack__samples) / sx), -1, nx - 1);
  const int64_t grLast = ClampedIndex(std::floor(rowEdge + (lastY + kEdgeSlack__samples) / sy), -1, ny - 1);
  // A sample position brought onto the cell: index of the line at or before
  // it (never the last one) and the weight of the next line.
  const auto axis = [](double pos, double last, int& i0, double& f) {
    pos = std::clamp(pos, 0.0, last);
    i0 = std::min(static_cast<int>(pos), static_cast<int>(last) - 1);
    f = pos - i0;
  };
  int32_t done = 0;
  for (int64_t gc = gcFirst; gc <= gcLast; ++gc) {
    const double xp = (gc - colEdge) * sx;
    if (xp < -before || xp > lastX + kEdgeSlack__samples) continue;
    int x0;
    double fx;
    axis(xp, lastX, x0, fx);
    for (int64_t gr = grFirst; gr <= grLast; ++gr) {
      const double yp = (gr - rowEdge) * sy;
      if (yp < -before || yp > lastY + kEdgeSlack__samples) continue;
      int y0;
      double fy;
      axis(yp, lastY, y0, fy);
      const int16_t* s0 = &cell.samples[static_cast<size_t>(x0) * h.latCount + y0];
      const int16_t* s1 = s0 + h.latCount;
      const auto v = ksvtiles::BlendSamples(s0[0], s0[1], s1[0], s1[1], fx, fy, dted::kVoid);
      if (v)
        grid->data[gr * nx + gc] = static_cast<int16_t>(std::lround(*v));
      else if (markVoids)
        grid->data[gr * nx + gc] = ksvtiles::kVoidNode;
    }
    if (!ReportProgress(++done)) return 0;
  }
  return 1;
}

extern "C" int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t form, int32_t colOffset,
                           int32_t rowOffset, float xScale, float yScale) {
  try {
    return ReadDtedChecked(grid, cellPath, form, colOffset, rowOffset, xScale, yScale);
  } catch (...) {  // out of memory: no exception may cross the C interface
    return 0;
  }
}
