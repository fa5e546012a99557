// Positions of the elevation grid's nodes.
#pragma once
#include <cstdint>

#include "terrain/grid.h"

// The position of a node on the map of the corners: longitude and latitude
// spread linearly from corner 1 (north-west) to corner 3 (south-east), the
// inverse of ElevationAt.
void GridNodeLonLat(const MapCorners& corners, const ElevGrid& grid, int32_t col, int32_t row, float& lon,
                    float& lat);

