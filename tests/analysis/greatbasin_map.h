// A map of the Snake Range and the valleys beside it (Great Basin, Nevada):
// 661 x 221 nodes of 250 m around 38.95 N 114 W, sampled from the four SRTM3
// tiles of 38..40 N, 115..113 W. Replaces gMap, gMapCorners and gElevGrid.
#pragma once
#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include "terrain/grid.h"

namespace analysistest {

// False when a tile cannot be read.
inline bool LoadGreatBasinMap() {
  constexpr int kSide = 1201;
  static std::vector<std::vector<int16_t>> tiles;
  if (tiles.empty()) {
    for (const char* name : {"N38W115", "N38W114", "N39W115", "N39W114"}) {
      std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/" + name + ".hgt", std::ios::binary);
      std::vector<unsigned char> raw(kSide * kSide * 2);
      in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
      if (!in) {
        tiles.clear();
        return false;
      }
      std::vector<int16_t> t(kSide * kSide);
      for (size_t q = 0; q < t.size(); ++q) t[q] = static_cast<int16_t>((raw[2 * q] << 8) | raw[2 * q + 1]);
      tiles.push_back(std::move(t));
    }
  }
  gMap = MapRecord{};
  gMap.lon = -114;
  gMap.lat = 38.95f;
  gMap.sizeKm = 55;
  gElevGrid.Redim(661, 221);
  ComputeMapCorners(gMap);
  const MapCorners& c = gMapCorners;
  int16_t last = 1500;
  for (int32_t j = 0; j < gElevGrid.ny(); ++j)
    for (int32_t i = 0; i < gElevGrid.nx(); ++i) {
      const double lon = c.lon1 + i * (c.lon2 - c.lon1) / gElevGrid.UBound1();
      const double lat = c.lat4 + j * (c.lat2 - c.lat4) / gElevGrid.UBound2();
      const int west = lon < -114 ? -115 : -114;
      const int south = lat < 39 ? 38 : 39;
      const auto& tile = tiles[(west == -115 ? 0 : 1) + (south == 38 ? 0 : 2)];
      const int col = static_cast<int>(std::lround((lon - west) * 1200));
      const int row = static_cast<int>(std::lround((south + 1 - lat) * 1200));
      const int16_t h = tile[static_cast<size_t>(row) * kSide + static_cast<size_t>(col)];
      if (h != -32768) last = h;  // a void takes its western neighbour's height
      gElevGrid(i, j) = last;
    }
  return true;
}

// The highest node of the map: the summit of Wheeler Peak.
inline void Summit(float& lon, float& lat) {
  int32_t bi = 0, bj = 0;
  for (int32_t j = 0; j < gElevGrid.ny(); ++j)
    for (int32_t i = 0; i < gElevGrid.nx(); ++i)
      if (gElevGrid(i, j) > gElevGrid(bi, bj)) bi = i, bj = j;
  const MapCorners& c = gMapCorners;
  lon = c.lon1 + bi * (c.lon2 - c.lon1) / gElevGrid.UBound1();
  lat = c.lat4 + bj * (c.lat2 - c.lat4) / gElevGrid.UBound2();
}

}  // namespace analysistest
