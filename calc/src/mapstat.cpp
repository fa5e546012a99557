// Elevation statistics of the grid.
#include <algorithm>
#include <cstdint>

#include "export.h"
#include "progress.h"

// Returns 0 only for a missing pointer or an empty grid; otherwise 1, even when every cell equals
// noData.
extern "C" int32_t getmapstat(KsvMapRecord* map, const KsvGrid16* grid, int16_t noData) {
  if (map == nullptr || grid == nullptr || grid->data == nullptr || grid->nx <= 0 || grid->ny <= 0)
    return 0;
  // Both start at the int16 extremes, so the first valid value replaces each of them.
  int lo = INT16_MAX;
  int hi = INT16_MIN;
  double sum = 0.0;
  int64_t count = 0;
  const int64_t nx = grid->nx;
  for (int64_t row = 0; row < grid->ny; ++row) {
    const int16_t* line = grid->data + row * nx;
    // Each row is summed exactly in integers and added to the double total once, so rounding
    // happens per row, not per cell.
    int64_t rowSum = 0;
    int rowCount = 0;
    for (int64_t col = 0; col < nx; ++col) {
      const int16_t v = line[col];
      if (v == noData) continue;
      lo = std::min<int>(lo, v);
      hi = std::max<int>(hi, v);
      rowSum += v;
      ++rowCount;
    }
    sum += static_cast<double>(rowSum);
    count += rowCount;
  }
  if (count == 0) return 1;  // nothing found: the caller's presets stay
  map->hmin = static_cast<float>(lo);
  map->hmax = static_cast<float>(hi);
  // The mean covers valid cells only: cells 10, 20 and noData give 30 / 2 = 15.
  map->hmoy = static_cast<float>(sum / static_cast<double>(count));
  return 1;
}
