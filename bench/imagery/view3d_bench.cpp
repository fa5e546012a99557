// The 3-D views: one grid point projected, and the relief picture of a
// hilly grid of n x n nodes (one polygon per cell) on a picture in memory.
#include <benchmark/benchmark.h>

#include <cmath>

#include "imagery/render3d.h"
#include "imagery/view3d.h"
#include "picture/target.h"
#include "terrain/grid.h"

namespace {

void BM_ProjectGridPoint(benchmark::State& st) {
  gElevGrid.Redim(513, 513);
  Set3DParams(0);
  g3DHmoy = 100;
  Set3DParams(1);
  picture::PicPoint p;
  float x = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(ProjectGridPoint(x, 300, 250, p));
    x = x > 500 ? 0 : x + 1;
  }
}
BENCHMARK(BM_ProjectGridPoint);

void BM_ReliefPicture(benchmark::State& st) {
  const int32_t n = static_cast<int32_t>(st.range(0));
  ElevGrid grid;
  grid.Redim(n, n);
  for (int32_t y = 0; y < n; ++y)
    for (int32_t x = 0; x < n; ++x)
      grid(x, y) = static_cast<int16_t>(500 + 400 * std::sin(x * 0.05) * std::cos(y * 0.04));
  PixelArray colours;
  AllocPixelArray(colours, n, n);
  for (int32_t y = 1; y <= n; ++y)
    for (int32_t x = 1; x <= n; ++x) colours(x, y) = static_cast<uint32_t>(x * 7 + y * 3) * 0x010101u;
  imagery::Render3DInputs in;
  in.grid = &grid;
  in.source = &colours;
  in.view.ofx = 500;
  in.view.ofy = 350;
  in.view.disto = 1000.0f * 1000 / (n * 1.5f);  // the map about two thirds of the width
  in.sizeKm = 50;
  in.meanElevation = 500;
  picture::MemoryPicture pic(1000, 700, picture::PicGeo{}, "3d");
  for (auto _ : st) benchmark::DoNotOptimize(imagery::Run(in, pic).cellsDrawn);
  st.counters["cells"] = static_cast<double>(n - 1) * (n - 1);
}
BENCHMARK(BM_ReliefPicture)->Arg(250)->Arg(500)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
