/*
 * Finds the lowest or highest grid node, placing each node linearly between the map corners and
 * asking the optional test only of nodes that would beat the best so far.
 */
#include "terrain/extreme.h"

void GridNodeLonLat(const MapCorners& m, const ElevGrid& grid, int32_t col, int32_t row, float& lon, float& lat) {
  const int32_t ux = grid.UBound1();
  const int32_t uy = grid.UBound2();
  // With one column or row (upper bound 0) the corner itself is used, avoiding a division by zero.
  lon = ux > 0 ? static_cast<float>(m.lon1 + (static_cast<double>(m.lon3) - m.lon1) * col / ux) : m.lon1;
  lat = uy > 0 ? static_cast<float>(m.lat3 + (static_cast<double>(m.lat1) - m.lat3) * row / uy) : m.lat3;
}

GridExtreme FindGridExtreme(const ElevGrid& grid, const MapCorners& corners, bool lowest,
                            const std::function<bool(float lon, float lat)>& counts) {
  GridExtreme best;
  for (int32_t col = 0; col < grid.nx(); ++col)
    for (int32_t row = 0; row < grid.ny(); ++row) {
      const int16_t h = grid(col, row);
      // Ties keep the first node met, scanning columns outer and rows inner.
      if (best.found && (lowest ? h >= best.elevation : h <= best.elevation)) continue;
      float lon = 0;
      float lat = 0;
      GridNodeLonLat(corners, grid, col, row, lon, lat);
      if (counts && !counts(lon, lat)) continue;
      best = {true, col, row, lon, lat, h};
    }
  return best;
}
