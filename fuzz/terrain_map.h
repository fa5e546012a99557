// A small map for the terrain fuzz targets, with its place and size taken
// from the input within the limits a map can have.
#pragma once
#include <fuzzer/FuzzedDataProvider.h>

#include "terrain/grid.h"

namespace fuzz {

// A map of nx by ny nodes (2..maxNodes) centred at (lat, lon), sizeKm
// north-south (1..maxKm); the grid is sized and the corners computed.
inline void SetMap(double lat, double lon, float sizeKm, int nx, int ny) {
  gMap = MapRecord{};
  gMap.lat = static_cast<float>(lat);
  gMap.lon = static_cast<float>(lon);
  gMap.sizeKm = sizeKm;
  gElevGrid.Redim(nx, ny);
  ComputeMapCorners(gMap);
}

// A map near (lat, lon) (within a degree or two) chosen by the input.
inline void SetMapNear(FuzzedDataProvider& in, double lat, double lon, int maxNodes = 40,
                       float maxKm = 250) {
  const double la = in.ConsumeFloatingPointInRange(lat - 1.5, lat + 1.5);
  const double lo = in.ConsumeFloatingPointInRange(lon - 1.5, lon + 1.5);
  const float km = in.ConsumeFloatingPointInRange(1.0f, maxKm);
  const int nx = in.ConsumeIntegralInRange(2, maxNodes);
  const int ny = in.ConsumeIntegralInRange(2, maxNodes);
  SetMap(la, lo, km, nx, ny);
}

}  // namespace fuzz
