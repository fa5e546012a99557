#include "terrain/extreme.h"

void GridNodeLonLat(const MapCorners& m, const ElevGrid& grid, int32_t col, int32_t row, float& lon, float& lat) {
  const int32_t ux = grid.UBound1();
  const int32_t uy = grid.UBound2();
  lon = ux > 0 ? static_cast<float>(m.lon1 + (static_cast<double>(m.lon3) - m.lon1) * col / ux) : m.lon1;
  lat = uy > 0 ? static_cast<float>(m.lat3 + (static_cast<double>(m.lat1) - m.lat3) * row / uy) : m.lat3;
}

