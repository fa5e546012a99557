// The observation view on a whole SRTM3 tile (1201 x 1201 nodes, N39W115,
// the Snake Range): one view of a large picture window (1824 x 810 pixels)
// and one animation frame (480 x 320), looking across the tile from its
// eastern edge, and the same with the eye high above the terrain, where
// every column is marched to the far edge.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"

namespace {

constexpr int kNodes = 1201;

const std::vector<int16_t>& Tile() {
  static const std::vector<int16_t> grid = [] {
    const std::string path = std::string(KSV_TEST_DATA) + "/srtm3/N39W115.hgt";
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> raw(static_cast<size_t>(kNodes) * kNodes * 2);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
    // The file's rows run from the north; the grid's from the south.
    std::vector<int16_t> g(raw.size() / 2);
    for (int r = 0; r < kNodes; ++r)
      for (int c = 0; c < kNodes; ++c) {
        const size_t k = 2 * (static_cast<size_t>(r) * kNodes + c);
        g[static_cast<size_t>(kNodes - 1 - r) * kNodes + c] = static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
      }
    return g;
  }();
  return grid;
}

void View(benchmark::State& state, int width, int height, float eye__m) {
  std::vector<int16_t> h = Tile();
  std::vector<int32_t> map(h.size(), 0x808080), out(static_cast<size_t>(width) * height);
  KsvGrid16 g{h.data(), kNodes, kNodes};
  KsvPixels32 m{map.data(), kNodes, kNodes}, o{out.data(), width, height};
  for (auto _ : state) {
    const int32_t r = drawpic3D(&g, &m, &o, 111.2f, 0.6981317f, 0.5f, 1150, 600, eye__m, 300, 600, 3000,
                                0xF0CAA6, 0x146414, 0);
    benchmark::DoNotOptimize(r);
  }
  state.SetItemsProcessed(state.iterations() * width);
}

void BM_ObservationViewLargeWindow(benchmark::State& state) { View(state, 1824, 810, 1700); }
void BM_ObservationViewFrame(benchmark::State& state) { View(state, 480, 320, 1700); }
void BM_ObservationViewFromHigh(benchmark::State& state) { View(state, 1824, 810, 8000); }

BENCHMARK(BM_ObservationViewLargeWindow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservationViewFrame)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ObservationViewFromHigh)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
