// Propagation call timing on a real 50 km profile (SRTM3, resampled to 100,
// 500 and 2000 intervals): the whole-path loss alone (PointsWanted = n), the
// losses to every point (PointsWanted = 0) on one thread and on all threads,
// and the n separate calls on the shortened profiles that the per-point
// losses replace, and the ratio of the last two measured side by side.
// KSV_CALC_THREADS caps the library's threads. The per-point benchmarks count
// the threads each call starts once the first call is made
// (`thread_starts_per_call`).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"
#include "thread_starts.h"

namespace {

// A north-south line of 540 samples (3 arc seconds, 92.6 m) across a tile of
// basin-and-range terrain: 50 km.
std::vector<double> RealProfile() {
  static const std::vector<double> z = [] {
    const std::string path = std::string(KSV_TEST_DATA) + "/srtm3/N39W115.hgt";
    std::ifstream in(path, std::ios::binary);
    std::vector<unsigned char> raw(1201 * 1201 * 2);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    if (!in) {
      std::fprintf(stderr, "cannot read %s\n", path.c_str());
      std::exit(1);
    }
    std::vector<double> line;
    const int column = 600;
    for (int row = 30; row <= 570; ++row) {
      const size_t k = 2 * (static_cast<size_t>(row) * 1201 + column);
      line.push_back(static_cast<int16_t>((raw[k] << 8) | raw[k + 1]));
    }
    return line;
  }();
  return z;
}

struct Case {
  std::vector<double> profile, loss, clutterHeight = std::vector<double>(16, 0.0),
                                      clutterCoef = std::vector<double>(16, 0.0);
  std::vector<uint8_t> cover;
  KsvLinkParams link{};
  explicit Case(int n) : profile(n + 4, 0.0), loss(n + 4, 0.0), cover(n + 4, 0) {
    const std::vector<double> line = RealProfile();
    const int last = static_cast<int>(line.size()) - 1;
    profile[1] = n;
    profile[2] = 50000.0 / n;
    for (int j = 0; j <= n; ++j) {  // linear resampling of the line
      const double x = static_cast<double>(j) * last / n;
      const int k = std::min(static_cast<int>(x), last - 1);
      profile[3 + j] = line[k] + (line[k + 1] - line[k]) * (x - k);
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

// Sets the thread cap for one benchmark and takes it away afterwards.
struct ThreadCap {
  explicit ThreadCap(const char* value) {
    if (value != nullptr) setenv("KSV_CALC_THREADS", value, 1);
    else unsetenv("KSV_CALC_THREADS");
  }
  ~ThreadCap() { unsetenv("KSV_CALC_THREADS"); }
};

void BM_WholePath(benchmark::State& state) {
  Case c(static_cast<int>(state.range(0)));
  c.link.PointsWanted = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.link.LossTotal);
  }
}

void PerPoint(benchmark::State& state, const char* threads) {
  const ThreadCap cap(threads);
  Case c(static_cast<int>(state.range(0)));
  c.link.PointsWanted = 0;
  c.Run();  // any worker threads are started by now
  const uint64_t started = benchthreads::Started();
  for (auto _ : state) {
    c.Run();
    benchmark::DoNotOptimize(c.loss.data());
  }
  state.counters["thread_starts_per_call"] =
      static_cast<double>(benchthreads::Started() - started) / static_cast<double>(state.iterations());
}

void BM_PerPointOneThread(benchmark::State& state) { PerPoint(state, "1"); }
void BM_PerPointAllThreads(benchmark::State& state) { PerPoint(state, nullptr); }

// What the per-point losses replace: one whole-path call per shortened profile.
void BM_SeparatePrefixCalls(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  Case c(n);
  for (auto _ : state) {
    for (int i = 1; i <= n; ++i) {
      c.profile[1] = i;
      c.link.PointsWanted = i;
      c.Run();
      benchmark::DoNotOptimize(c.link.LossTotal);
    }
  }
  c.profile[1] = n;
}

// The two above side by side: each round times the per-point losses on one
// thread and then the n separate calls, so that both see the same machine (on
// a shared machine the speed drifts, and bursts of other work come and go);
// the counter `share` is the median per-point time over the median time of
// the separate calls, taken over all rounds.
void BM_PerPointShareOfSeparateCalls(benchmark::State& state) {
  const ThreadCap cap("1");
  const int n = static_cast<int>(state.range(0));
  Case perPoint(n), separate(n);
  perPoint.link.PointsWanted = 0;
  using Clock = std::chrono::steady_clock;
  std::vector<double> onePass, prefixes;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    perPoint.Run();
    benchmark::DoNotOptimize(perPoint.loss.data());
    const auto t1 = Clock::now();
    for (int i = 1; i <= n; ++i) {
      separate.profile[1] = i;
      separate.link.PointsWanted = i;
      separate.Run();
      benchmark::DoNotOptimize(separate.link.LossTotal);
    }
    const auto t2 = Clock::now();
    onePass.push_back(std::chrono::duration<double>(t1 - t0).count());
    prefixes.push_back(std::chrono::duration<double>(t2 - t1).count());
  }
  const auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  if (!onePass.empty()) state.counters["share"] = median(onePass) / median(prefixes);
}

}  // namespace

BENCHMARK(BM_WholePath)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PerPointOneThread)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PerPointAllThreads)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_SeparatePrefixCalls)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_PerPointShareOfSeparateCalls)->Arg(100)->Arg(500)->Arg(2000)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK_MAIN();
