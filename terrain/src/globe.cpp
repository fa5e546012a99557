#include "terrain/globe.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "ksvcalc32/tiles/voids.h"
#include "platform/paths.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"
#include "terrain_internal.h"
#include "voidfill.h"

using terrain_detail::FolderWithSlash;
using terrain_detail::IntFloor;
using terrain_detail::RoundEven;

namespace {
constexpr long long kGlobeRowBytes = 21600;       // 10800 little-endian Int16
constexpr long long kGlobeMinBytes = 100000000;   // shorter files are ignored
constexpr long long kGlobeTallBytes = 110000000;  // longer: 6000 rows, else 4800
constexpr int kGlobeKMax = 10798;
constexpr int kGlobeNoData = -500;  // the ocean

int GlobeSample(const std::vector<unsigned char>& row, int k) {
  return static_cast<int16_t>(static_cast<uint16_t>(row[2 * k] | (row[2 * k + 1] << 8)));
}
// Grid lines up to this distance (in samples) ahead of a tile's west or north
// edge count as on it: it absorbs the single-precision rounding of the
// placement.
constexpr double kGlobeEdgeSlack = 1e-2;

// Sample index and weight along one axis of a tile (f: the sample position,
// 0 at the first sample centre): beyond the last usable index the tile's edge
// sample is used alone (and from 1.5 past it the grid line is the tile's
// last), between the tile's edge and the first sample centre the first sample
// alone. A grid line ahead of the tile's edge (the loops start at the rounded
// edge) lies outside the tile and is skipped.
struct CellPos {
  int index;
  double weight;
  bool last;
  bool outside;
};
CellPos Clamped(double f, int maxIndex) {
  if (f < -0.5 - kGlobeEdgeSlack) return {0, 0, false, true};
  // Compared before it becomes a whole number: an absurd scale gives huge
  // positions.
  if (f >= maxIndex + 1.0) return {maxIndex, 1, f >= maxIndex + 1.5, false};
  if (f < 0) return {0, 0, false, false};
  const int n = IntFloor(f);
  return {n, f - n, false, false};
}

}  // namespace

char GlobeTileLetter(int i, int j) { return static_cast<char>(65 + 4 * i + (((j % 4) + 4) % 4)); }

void PlaceGlobeTile(const std::string& path, float x0, float y0, float xs, float ys) {
  // A placement that is not a number (a map without extent) places nothing.
  if (!std::isfinite(x0) || !std::isfinite(y0) || !(xs > 0) || !(ys > 0) || !std::isfinite(xs) ||
      !std::isfinite(ys))
    return;
  const long long len = paths::FileLength(path);
  if (len < kGlobeMinBytes) return;
  const int rows = len > kGlobeTallBytes ? 6000 : 4800;
  const int rmax = rows - 2;
  TileCache file(false);  // not closed by the idle timer while events run
  if (!file.Open(paths::ResolvePath(path))) return;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  std::vector<unsigned char> row0(kGlobeRowBytes), row1(kGlobeRowBytes);
  int lastR = -1;
  // The loops start at the rounded edges (at most one past the grid).
  const auto firstLine = [](float edge, int32_t last) {
    return static_cast<int32_t>(std::min<double>(RoundEven(std::max(0.0f, edge)), last + 1.0));
  };
  for (int32_t i = firstLine(y0, u2); i <= u2; ++i) {
    const CellPos row = Clamped((i - static_cast<double>(y0)) * ys - 0.5, rmax);
    const int r = row.index;
    const double fy = row.weight;
    const bool finalRow = row.last;
    if (row.outside) continue;  // north of the tile's edge
    if (r > lastR) {
      if (!file.ReadAt(kGlobeRowBytes * r, row0.data(), kGlobeRowBytes) ||
          !file.ReadAt(kGlobeRowBytes * (r + 1), row1.data(), kGlobeRowBytes))
        return;
      lastR = r;
    }
    for (int32_t j = firstLine(x0, u1); j <= u1; ++j) {
      const CellPos col = Clamped((j - static_cast<double>(x0)) * xs - 0.5, kGlobeKMax);
      const int k = col.index;
      const double fx = col.weight;
      const bool finalCol = col.last;
      if (col.outside) continue;  // west of the tile's edge
      const auto v = ksvtiles::BlendSamples(GlobeSample(row0, k), GlobeSample(row0, k + 1), GlobeSample(row1, k),
                                            GlobeSample(row1, k + 1), fy, fx, kGlobeNoData);
      if (v) terrain_detail::PutNode(j, u2 - i, static_cast<int16_t>(RoundEven(*v)), false);
      if (finalCol) break;
    }
    if (TaskTick(i + 1) == 0) break;
    if (finalRow) break;
  }
}

bool ImportGlobe(const std::string& sourceFolder) {
  BeginTask(kTaskImportGlobe);
  ComputeMapCorners(gMap);
  const MapCorners m = gMapCorners;
  const double width = static_cast<double>(m.lon3) - m.lon1;
  const double height = static_cast<double>(m.lat1) - m.lat3;
  const int32_t u1 = gElevGrid.UBound1(), u2 = gElevGrid.UBound2();
  const float xs = static_cast<float>(width / u1 * 120);
  const float ys = static_cast<float>(height / u2 * 120);
  int i = IntFloor((100 - m.lat1) / 50.0);
  int north = std::min(90, 100 - 50 * i);
  const std::string folder = FolderWithSlash(sourceFolder);
  while (north > std::max(-90.0, static_cast<double>(m.lat3)) && gBusy != 0) {
    int j = IntFloor((m.lon1 + 180.0) / 90);
    int west = 90 * j - 180;
    while (west < m.lon3) {
      const char letter = GlobeTileLetter(i, j);
      // The tile's edges at their exact (fractional) grid positions, so that
      // a node takes the tile's height at its own longitude and latitude.
      const float x0 = static_cast<float>((west - static_cast<double>(m.lon1)) * u1 / width);
      const float y0 = static_cast<float>((static_cast<double>(m.lat1) - north) * u2 / height);
      for (;;) {
        const std::vector<std::string> files = paths::MatchFiles(folder, std::string(1, letter) + "*.");
        if (!files.empty()) {
          PlaceGlobeTile(folder + files.front(), x0, y0, xs, ys);
          DoEvents();
          break;
        }
        if (gIgnoreMissing) break;
        const auto a = terrain_detail::AskMissingFile(Translate("GLOBE bestand niet gevonden") + "\r\n" +
                                                      folder + letter + "*");
        if (a != terrain_detail::MissingAnswer::kRetry) break;
        DoEvents();
      }
      if (gBusy == 0) break;
      j += 1;
      west += 90;
    }
    i += 1;
    north = std::min(90, 100 - 50 * i);
  }
  const bool ok = gBusy != 0;
  EndTask();
  return ok;
}
