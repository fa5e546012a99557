// GTOPO30 tiles: the calculation library's tile reader (gettopo30) with its
// header file (".HDR", which gives shape, byte order, cell size and no-data
// value) and the arguments the importer computes for a map; and the point
// reader on a tile of full length with the same header beside it. The input
// is the header, the marker line "==8<==", then the tile; the input's last
// bytes also choose the map and the point.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

#include "fuzz_support.h"
#include "ksvcalc32/ksvcalc32.h"
#include "terrain/gtopo_dted.h"
#include "terrain/pointreaders.h"
#include "terrain_map.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "gtopo30/";
  static const bool ready =
      (std::filesystem::create_directories(dir + "W020N90"), fuzz::SilenceMessageBoxes(), true);
  (void)ready;
  const auto parts = fuzz::SplitParts(data, size, 2);
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, 51.0, -1.0);
  const double lat = in.ConsumeFloatingPointInRange(40.5, 90.0);
  const double lon = in.ConsumeFloatingPointInRange(-20.0, 19.5);
  const long long offset = in.ConsumeIntegralInRange<long long>(0, 57600000);

  // The cut-out with its header, placed as the importer places the tile
  // W020N90 that holds it.
  fuzz::WriteFile(dir + "W002N52.HDR", parts[0]);
  fuzz::WriteFile(dir + "W002N52.DEM", parts[1]);
  KsvGrid16 grid = AsKsvGrid(gElevGrid);
  for (const Gtopo30Call& c : Gtopo30Calls(dir)) {
    if (c.path.find("W020N90") == std::string::npos) continue;
    gettopo30(&grid, (dir + "W002N52.DEM").c_str(), c.colOffset, c.rowOffset, c.cellWidth,
              c.cellHeight, c.southern);
  }
  // The point reader reads the same header: the tile's bytes at a chosen
  // place in a tile of full length, which holds every sample any shape the
  // header can give that fits in it.
  fuzz::WriteFile(dir + "W020N90/W020N90.HDR", parts[0]);
  fuzz::WriteSparseFile(dir + "W020N90/W020N90.dem", 4800LL * 6000 * 2, offset, parts[1]);
  float h = 0;
  ReadDemHeight(lat, lon, h, dir);
  CloseIdleTileFiles(-1e9);
  return 0;
}
