// The highest or lowest node of the elevation grid among those a caller
// counts (the nodes inside a picture's selection, say), with its position.
#pragma once
#include <cstdint>
#include <functional>

#include "terrain/grid.h"

struct GridExtreme {
  bool found = false;
  int32_t col = 0;
  int32_t row = 0;  // row 0 south
  float lon = 0;
  float lat = 0;
  int16_t elevation = 0;
};

// The position of a node on the map of the corners: longitude and latitude
// spread linearly from corner 1 (north-west) to corner 3 (south-east), the
// inverse of ElevationAt.
void GridNodeLonLat(const MapCorners& corners, const ElevGrid& grid, int32_t col, int32_t row, float& lon,
                    float& lat);

// Scans the nodes column by column (rows inner) that `counts` accepts and
// keeps the highest (or, with lowest, the lowest); on a tie the first one met.
GridExtreme FindGridExtreme(const ElevGrid& grid, const MapCorners& corners, bool lowest,
                            const std::function<bool(float lon, float lat)>& counts);
