// Terrain source timing on the SRTM3 tiles of the Great Basin (1201 x 1201
// samples a degree; N38W115 holds 132 voids, N39W114 29,538):
//  - BM_BuildMapSrtm/N: a map of N x N nodes over 100 km around 39 N 114 W,
//    built from the four tiles (every importer step, voids filled);
//  - BM_BuildMapSrtmNoVoids/N: the same map from four tiles without voids
//    (the tiles with every void set to 1500 m, written once to a temporary
//    folder): the common path;
//  - BM_PointReads/V: 100,000 heights read straight from N38W115 (V = 0) or
//    N39W114 (V = 1) at random places in the tile, as profiles and units do.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/globals.h"
#include "terrain/grid.h"
#include "terrain/pointreaders.h"

namespace {

namespace fs = std::filesystem;

const std::string kTiles = std::string(KSV_TEST_DATA) + "/srtm3";
const char* const kNames[] = {"N38W115.hgt", "N38W114.hgt", "N39W115.hgt", "N39W114.hgt"};

// The four tiles with their voids set to 1500 m, in a temporary folder.
const std::string& TilesWithoutVoids() {
  static const std::string folder = [] {
    const fs::path dir = fs::temp_directory_path() / ("ksv_terrain_bench_" + std::to_string(::getpid()));
    fs::create_directories(dir);
    for (const char* name : kNames) {
      std::ifstream in(kTiles + "/" + name, std::ios::binary);
      std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        if (static_cast<unsigned char>(bytes[i]) == 0x80 && bytes[i + 1] == 0) {
          bytes[i] = static_cast<char>(1500 >> 8);
          bytes[i + 1] = static_cast<char>(1500 & 255);
        }
      std::ofstream(dir / name, std::ios::binary) << bytes;
    }
    std::atexit([] { fs::remove_all(fs::temp_directory_path() / ("ksv_terrain_bench_" + std::to_string(::getpid()))); });
    return dir.string();
  }();
  return folder;
}

void BuildMap(benchmark::State& state, const std::string& folder) {
  const int nodes = static_cast<int>(state.range(0));
  for (auto _ : state) {
    gMap = MapRecord{};
    gMap.lat = 39;
    gMap.lon = -114;
    gMap.sizeKm = 100;
    gNoDataElev = -9999;
    gIgnoreMissing = true;
    gSrtmInternet = 2;
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {folder, "", "", "", ""};
    const MapBuildResult built = BuildMapFromSources(nodes, nodes, false);
    if (!built) state.SkipWithError("the map was not built");
    benchmark::DoNotOptimize(gElevGrid.data());
  }
  state.SetItemsProcessed(state.iterations() * nodes * nodes);
}

void BM_BuildMapSrtm(benchmark::State& state) { BuildMap(state, kTiles); }
void BM_BuildMapSrtmNoVoids(benchmark::State& state) { BuildMap(state, TilesWithoutVoids()); }
BENCHMARK(BM_BuildMapSrtm)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildMapSrtmNoVoids)->Arg(500)->Arg(2000)->Unit(benchmark::kMillisecond);

void BM_PointReads(benchmark::State& state) {
  const bool voids = state.range(0) != 0;
  const double south = voids ? 39 : 38, west = voids ? -114 : -115;
  std::mt19937 gen(7);
  std::uniform_real_distribution<double> u(0.001, 0.999);
  std::vector<std::pair<double, double>> points(100000);
  for (auto& p : points) p = {south + u(gen), west + u(gen)};
  for (auto _ : state) {
    double sum = 0;
    for (const auto& p : points) {
      float h = 0;
      if (ReadSrtmHeight(p.first, p.second, h, kTiles)) sum += h;
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(points.size()));
}
BENCHMARK(BM_PointReads)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
