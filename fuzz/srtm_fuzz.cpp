// SRTM .hgt tiles: the importer's placement of a tile (and of its P and T
// sub-tiles) on a map, and the point reader. The input's last bytes choose
// the map, the tile's length class, the sub-tile kind and where the rest of
// the input lands in the tile; the rest is the tile's samples.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "terrain/pointreaders.h"
#include "terrain/srtm.h"
#include "terrain_map.h"

namespace {
constexpr int kLat = 38, kLon = -115;  // the tile N38W115
// Lengths the readers tell apart: 3" tiles, 1" tiles, and lengths just off them.
constexpr long long kLengths[] = {1201LL * 1201 * 2, 3601LL * 3601 * 2, 1201LL * 1201 * 2 - 1,
                                  2500001, 29999999};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "srtm/";
  static const bool ready = (std::filesystem::create_directories(dir), fuzz::SilenceMessageBoxes(), true);
  (void)ready;
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, kLat + 0.5, kLon + 0.5);
  const long long length = in.PickValueInArray(kLengths);
  const long long offset = in.ConsumeIntegralInRange<long long>(0, length);
  const int kind = in.ConsumeIntegralInRange(0, 2);  // tile, P sub-tile, T sub-tile
  const double lat = in.ConsumeFloatingPointInRange(kLat - 0.5, kLat + 1.5);
  const double lon = in.ConsumeFloatingPointInRange(kLon - 0.5, kLon + 1.5);
  const std::string path = dir + SrtmTileName(kLat, kLon) + ".hgt";
  fuzz::WriteSparseFile(path, length, offset, in.ConsumeRemainingBytesAsString());

  const HgtPlacement p = SrtmPlacement(kLat, kLon);
  PlaceHgtTile(path, p.x0, p.y0, p.xs, p.ys, kind == 2, kind == 1);
  float h = 0;
  ReadSrtmHeight(lat, lon, h, dir);
  CloseIdleTileFiles(-1e9);  // the next input may bring another length
  return 0;
}
