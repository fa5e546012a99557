// Propagation call timing: the whole-path loss alone (PointsWanted = n) and
// the losses to every point as well (PointsWanted = 0), for profiles of 100,
// 500 and 2000 intervals over hilly terrain.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"

namespace {

struct Case {
  std::vector<double> profile, loss, clutterHeight = std::vector<double>(16, 0.0),
                                      clutterCoef = std::vector<double>(16, 0.0);
  std::vector<uint8_t> cover;
  KsvLinkParams link{};
  explicit Case(int n) : profile(n + 4, 0.0), loss(n + 4, 0.0), cover(n + 4, 0) {
    profile[1] = n;
    profile[2] = 50000.0 / n;  // 50 km
    for (int j = 0; j <= n; ++j) {
      const double x = 50.0 * j / n;  // km
      profile[3 + j] = 300.0 + 150.0 * std::sin(x * 0.35) + 60.0 * std::sin(x * 1.7) + 15.0 * std::sin(x * 7.3);
    }
    link.FreqMHz = 450.0;
    link.Refractivity = 301.0;
    link.Permittivity = 15.0;
    link.Conductivity = 0.005;
    link.Polarization = 1;
    link.Climate = 5;
    link.StatMode = 3;
    link.HeightA = 30.0;
    link.HeightB = 2.0;
    link.PctTime = link.PctLocations = link.PctSituations = 50.0;
    link.ModelMode = 2;
  }
  void Run() {
    LRnew(profile.data(), loss.data(), clutterHeight.data(), clutterCoef.data(), cover.data(), &link);
  }
};

void BM_WholePath(benchmark::State& state) {
  Case c(static_cast<int>(state.range(0)));
  c.link.PointsWanted = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.link.LossTotal);
  }
}

void BM_PerPoint(benchmark::State& state) {
  Case c(static_cast<int>(state.range(0)));
  c.link.PointsWanted = 0;
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.loss.data());
  }
}

}  // namespace

BENCHMARK(BM_WholePath)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PerPoint)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
