// DTED cells: an 80-byte user header (UHL), 648-byte data set identification
// (DSI) and 2700-byte accuracy record (ACC), then one record per longitude
// line, west to east: sentinel 0xAA, 3-byte block count, 2-byte longitude and
// latitude counts, the elevations south to north as big-endian sign-magnitude
// 16-bit values, and a 4-byte checksum. The spacing and the counts are read
// from the UHL, so every level (0, 1, 2) is handled; the compact "0000.DT1"
// form has the same layout.
//
// Placement: colOffset/rowOffset are the grid column of the cell's west edge
// and the grid row of its south edge; xScale/yScale are samples per grid
// column/row at the level-1 spacing of the cell's latitude zone, rescaled here
// to the spacing the file really has. Nodes inside the cell take the bilinear
// value of the surrounding samples; voids (-32767) are never written.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "export.h"
#include "progress.h"
#include "sample_blend.h"

namespace ksvcalc {
namespace {

constexpr long kDtedHeaderBytes = 3428;
constexpr unsigned char kDtedSentinel = 0xAA;
constexpr int kDtedVoid = -32767;
constexpr int kDtedMaxCount = 3601 * 4;
// The scales arrive as single-precision numbers, so the cell's last sample
// line can come out a few millionths beyond it; such nodes still take the
// edge samples.
constexpr double kEdgeSlack__samples = 1e-3;

struct DtedCell {
  int lonCount = 0, latCount = 0;
  double lonInterval__tenth_sec = 0, latInterval__tenth_sec = 0;
  double originLat__deg = 0;
  std::vector<int16_t> samples;  // [lon * latCount + lat], south to north
};

bool Digits(const unsigned char* p, int n, long& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + (p[i] - '0');
  }
  return true;
}

int SignMagnitude(unsigned char hi, unsigned char lo) {
  const int magnitude = ((hi & 0x7F) << 8) | lo;
  return (hi & 0x80) != 0 ? -magnitude : magnitude;
}

// Decodes a whole cell; false for anything that is not a complete DTED cell.
bool DecodeDted(const std::vector<unsigned char>& b, DtedCell& cell) {
  if (b.size() < static_cast<size_t>(kDtedHeaderBytes)) return false;
  if (std::memcmp(b.data(), "UHL", 3) != 0) return false;
  long lonInt, latInt, lonCount, latCount, latDeg, latMin, latSec;
  if (!Digits(&b[20], 4, lonInt) || !Digits(&b[24], 4, latInt) || !Digits(&b[47], 4, lonCount) ||
      !Digits(&b[51], 4, latCount))
    return false;
  if (!Digits(&b[12], 3, latDeg) || !Digits(&b[15], 2, latMin) || !Digits(&b[17], 2, latSec))
    return false;
  if (lonInt <= 0 || latInt <= 0 || lonCount < 2 || latCount < 2 || lonCount > kDtedMaxCount ||
      latCount > kDtedMaxCount)
    return false;
  cell.lonCount = static_cast<int>(lonCount);
  cell.latCount = static_cast<int>(latCount);
  cell.lonInterval__tenth_sec = static_cast<double>(lonInt);
  cell.latInterval__tenth_sec = static_cast<double>(latInt);
  cell.originLat__deg = latDeg + latMin / 60.0 + latSec / 3600.0;
  if (b[19] == 'S' || b[19] == 's') cell.originLat__deg = -cell.originLat__deg;
  const size_t recordBytes = 12 + 2 * static_cast<size_t>(latCount);
  if (b.size() < kDtedHeaderBytes + recordBytes * static_cast<size_t>(lonCount)) return false;
  cell.samples.assign(static_cast<size_t>(lonCount) * latCount, 0);
  for (long x = 0; x < lonCount; ++x) {
    const unsigned char* rec = b.data() + kDtedHeaderBytes + recordBytes * x;
    if (rec[0] != kDtedSentinel) return false;
    const unsigned char* v = rec + 8;
    for (long y = 0; y < latCount; ++y)
      cell.samples[x * latCount + y] = static_cast<int16_t>(SignMagnitude(v[2 * y], v[2 * y + 1]));
  }
  return true;
}

// Level-1 longitude samples per degree in the latitude zone of a cell.
double Level1LonSamples(double originLat__deg) {
  const double zone = originLat__deg >= 0 ? originLat__deg : -originLat__deg - 1.0;
  if (zone < 50) return 1200;
  if (zone < 70) return 600;
  if (zone < 75) return 400;
  if (zone < 80) return 300;
  return 200;
}

bool ReadFile(const char* path, std::vector<unsigned char>& bytes) {
  std::FILE* f = std::fopen(path, "rb");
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

static int32_t ReadDtedChecked(KsvGrid16* grid, const char* cellPath, int32_t /*compactForm*/,
                           int32_t colOffset, int32_t rowOffset, float xScale, float yScale) {
  using namespace ksvcalc;
  if (grid == nullptr || grid->data == nullptr || cellPath == nullptr || grid->nx <= 0 || grid->ny <= 0)
    return 0;
  if (!(xScale > 0.0f) || !(yScale > 0.0f) || !std::isfinite(xScale) || !std::isfinite(yScale))
    return 0;
  std::vector<unsigned char> bytes;
  DtedCell cell;
  if (!ReadFile(cellPath, bytes) || !DecodeDted(bytes, cell)) return 0;

  const double sx = xScale * (36000.0 / cell.lonInterval__tenth_sec) / Level1LonSamples(cell.originLat__deg);
  const double sy = yScale * (36000.0 / cell.latInterval__tenth_sec) / 1200.0;
  const int64_t nx = grid->nx, ny = grid->ny;
  const int64_t gcFirst = std::max<int64_t>(0, colOffset);
  const int64_t grFirst = std::max<int64_t>(0, rowOffset);
  const int64_t gcLast =
      ClampedIndex(std::floor(colOffset + (cell.lonCount - 1 + kEdgeSlack__samples) / sx), -1, nx - 1);
  const int64_t grLast =
      ClampedIndex(std::floor(rowOffset + (cell.latCount - 1 + kEdgeSlack__samples) / sy), -1, ny - 1);
  int32_t done = 0;
  for (int64_t gc = gcFirst; gc <= gcLast; ++gc) {
    double xp = (gc - colOffset) * sx;
    if (xp < 0.0 || xp > cell.lonCount - 1 + kEdgeSlack__samples) continue;
    xp = std::min(xp, cell.lonCount - 1.0);
    const int x0 = std::min(static_cast<int>(xp), cell.lonCount - 1);
    const int x1 = std::min(x0 + 1, cell.lonCount - 1);
    const double fx = xp - x0;
    for (int64_t gr = grFirst; gr <= grLast; ++gr) {
      double yp = (gr - rowOffset) * sy;
      if (yp < 0.0 || yp > cell.latCount - 1 + kEdgeSlack__samples) continue;
      yp = std::min(yp, cell.latCount - 1.0);
      const int y0 = std::min(static_cast<int>(yp), cell.latCount - 1);
      const int y1 = std::min(y0 + 1, cell.latCount - 1);
      const double fy = yp - y0;
      const int v00 = cell.samples[static_cast<size_t>(x0) * cell.latCount + y0];
      const int v01 = cell.samples[static_cast<size_t>(x0) * cell.latCount + y1];
      const int v10 = cell.samples[static_cast<size_t>(x1) * cell.latCount + y0];
      const int v11 = cell.samples[static_cast<size_t>(x1) * cell.latCount + y1];
      BlendSamples(v00, v01, v10, v11, fx, fy, kDtedVoid, grid->data[gr * nx + gc]);
    }
    if (!ReportProgress(++done)) return 0;
  }
  return 1;
}

extern "C" int32_t getdted(KsvGrid16* grid, const char* cellPath, int32_t compactForm, int32_t colOffset,
                           int32_t rowOffset, float xScale, float yScale) {
  try {
    return ReadDtedChecked(grid, cellPath, compactForm, colOffset, rowOffset, xScale, yScale);
  } catch (...) {  // out of memory: no exception may cross the C interface
    return 0;
  }
}
