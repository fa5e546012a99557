// Land-cover files: a one-degree tile (".lcv", N52E005) of one of the lengths
// the readers tell apart, or the world image (".img"), with the rest of the
// input at a chosen place in it. The grid of a map over the tile is built
// (LoadLandCover, no downloads), single points are read (LandCoverAt) and
// the cell's colour raster is made (LandCoverTileColors). The input's last
// bytes choose the file, the map, the place and the points.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/pixels.h"
#include "fuzz_support.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/landcoverpaint.h"
#include "terrain_map.h"

namespace {

constexpr int kLat = 52, kLon = 5;
// 121, 361, 1201 and 3601 samples a side, lengths just below and above the
// limits between them, and the world image's 43200 x 21600 cells.
constexpr long long kLengths[] = {121LL * 121, 361LL * 361, 1201LL * 1201, 3601LL * 3601,
                                  29999, 30000, 299999, 3000001, 1, 43200LL * 21600};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = [] {
    const std::string d = fuzz::ScratchDir() + "landcover/";
    std::filesystem::create_directories(d + "local");
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    return d;
  }();
  FuzzedDataProvider in(data, size);
  fuzz::SetMapNear(in, kLat + 0.5, kLon + 0.5, 40, 200);
  const long long length = in.PickValueInArray(kLengths);
  const bool world = length == 43200LL * 21600;
  const long long offset = in.ConsumeIntegralInRange<long long>(0, length);
  const float lat = in.ConsumeFloatingPointInRange<float>(kLat - 0.5f, kLat + 1.5f);
  const float lon = in.ConsumeFloatingPointInRange<float>(kLon - 0.5f, kLon + 1.5f);

  std::error_code ec;
  std::filesystem::remove(dir + "N52E005.lcv", ec);
  std::filesystem::remove(dir + "world.img", ec);
  const std::string file = dir + (world ? "world.img" : "N52E005.lcv");
  fuzz::WriteSparseFile(file, length, offset, in.ConsumeRemainingBytesAsString());

  gUseLandCover = true;
  gLcvInternet = 2;
  gLcvLocalPath = dir + "local/";
  gLandCoverFile = file;
  InitLandCoverTables();
  LoadLandCover();
  if (gLandCoverFile != file || gLandCoverTilesMissing < 0 || gLandCoverTilesMissing > gLandCoverTilesTotal)
    std::abort();
  if (gLandCover.UBound1() != gElevGrid.UBound1() || gLandCover.UBound2() != gElevGrid.UBound2()) std::abort();

  LandCoverAt(lat, lon);
  LandCoverAt(kLat + 0.5f, kLon + 0.5f);
  CloseLandCoverCache();
  gLandCoverFile = file;
  // The colour raster of a 3601-sample tile holds 13 million pixels, which
  // takes a second here; its reading is the same for every tile size, so the
  // smaller tiles stand for it and the runs stay fast.
  if (!world && LandCoverTileSize(length) > 1201) return 0;
  PixelArray raster;
  if (LandCoverTileColors(raster, kLat, kLon) && (raster.Width() < 2 || raster.Width() != raster.Height()))
    std::abort();
  if (gLandCoverFile != file) std::abort();
  return 0;
}
