// The per-point work of a coverage plot: the antenna gain toward a point for
// a fixed antenna (orientation cache kept) and for an antenna that turns with
// every call, and the profile along the map grid at the most intervals.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "link/antenna.h"
#include "link/profile.h"
#include "network/model.h"
#include "terrain/grid.h"

namespace {

int16_t PatternSlot() {
  static int16_t slot = [] {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/";
    std::ofstream f(dir + "ksv_bench_yagi.ant", std::ios::binary | std::ios::trunc);
    for (int k = 0; k < 720; ++k) f << -((k % 360) < 180 ? k % 180 : 360 - k % 360) / 9.0 << "\r\n";
    f.close();
    gAntennaFolder = dir;
    ResetAntennaCache();
    return LoadAntennaPattern("ksv_bench_yagi.ant");
  }();
  return slot;
}

void BM_AntennaGainFixedAntenna(benchmark::State& st) {
  const int16_t slot = PatternSlot();
  float az = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(AntennaGain(az, -1.5f, 120, 2, slot));
    az = az >= 359 ? 0 : az + 0.7f;
  }
}
BENCHMARK(BM_AntennaGainFixedAntenna);

void BM_AntennaGainTurningAntenna(benchmark::State& st) {
  const int16_t slot = PatternSlot();
  float antAz = 0;
  for (auto _ : st) {
    benchmark::DoNotOptimize(AntennaGain(45, -1.5f, antAz, 2, slot));
    antAz = antAz >= 359 ? 0 : antAz + 0.7f;
  }
}
BENCHMARK(BM_AntennaGainTurningAntenna);

void BM_GridProfile(benchmark::State& st) {
  InitNetwork(1, 2, 1);
  gMap = MapRecord{};
  gMap.sizeKm = 200;
  gElevGrid.Redim(2001, 2001);
  for (int c = 0; c < 2001; ++c)
    for (int r = 0; r < 2001; ++r) gElevGrid(c, r) = static_cast<int16_t>((c * 7 + r * 13) % 900);
  gMapCorners = MapCorners{10, 12, 12, 10, 46, 46, 44, 44, 0};
  gUnits(1).lon = 10.05f;
  gUnits(1).lat = 44.1f;
  gUnits(2).lon = 11.95f;
  gUnits(2).lat = 45.9f;
  gMaxProfilePoints = 2000;
  for (auto _ : st) benchmark::DoNotOptimize(ExtractGridProfile(1, 2));
}
BENCHMARK(BM_GridProfile);

}  // namespace

BENCHMARK_MAIN();
