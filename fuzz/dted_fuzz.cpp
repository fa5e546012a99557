// DTED cells: the calculation library's cell reader (getdted) with the
// arguments the importer computes for a map (in the whole-number form and in
// the importer's own, which marks the voids), and the point reader, which
// fills them. The input
// is the cell file; its last bytes also choose the map and the point.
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

namespace {
constexpr int kLat = 43, kLon = 6;  // the cell N43 of E006
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "dted/";
  static const bool ready =
      (std::filesystem::create_directories(dir + "E006"), fuzz::SilenceMessageBoxes(), true);
  (void)ready;
  const std::string file(reinterpret_cast<const char*>(data), size);
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, kLat + 0.5, kLon + 0.5);
  const double lat = in.ConsumeFloatingPointInRange(kLat - 0.5, kLat + 1.5);
  const double lon = in.ConsumeFloatingPointInRange(kLon - 0.5, kLon + 1.5);

  const std::string path = dir + "E006/N43.dt0";
  fuzz::WriteFile(path, file);
  const DtedCall c = DtedCellCall(dir, kLon, kLat);
  KsvGrid16 grid = AsKsvGrid(gElevGrid);
  getdted(&grid, path.c_str(), 0, c.colOffset, c.rowOffset, c.xScale, c.yScale);
  // The importer's own form word: the exact edges, the voids marked.
  getdted(&grid, path.c_str(), c.standardForm, c.colOffset, c.rowOffset, c.xScale, c.yScale);
  float h = 0;
  ReadDtedHeight(lat, lon, h, dir);
  CloseIdleTileFiles(-1e9);
  return 0;
}
