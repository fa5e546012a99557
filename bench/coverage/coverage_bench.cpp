// Coverage engine timing on the SRTM3 tile N39W115 (1201 x 1201 cells, one
// degree) at 146 MHz.
//  - BM_PolarCoverage/T: a polar plot of 50 km, 361 radials of about 540
//    points, on T threads (0: every core);
//  - BM_CombinedCoverage90m/T: a combined plot of one unit over about 50 km
//    with cells of about 90 m, on T threads;
//  - BM_PolarCoverage50km90m/T, BM_CombinedCoverage50km90m/T: the sizes of a
//    batch job of 50 km at 90 m cells, on the map such a job builds (1111 x
//    1111 nodes over 100 km around 39 N 114 W from the four SRTM3 tiles, 446
//    MHz): the polar plot with the job's azimuth step (3487 radials of 555
//    points), the combined plot of the centre unit over every cell within
//    50 km (969,000 cells), on T threads;
// The engine benchmarks count the threads each run starts
// (`thread_starts_per_run`) and the threads that were on a core or wanted one
// (`threads_on_cpu`, `threads_wanting_cpu`, averages over the runs).
//  - BM_PolarPropagationOnly: the same radials' propagation calls alone on
//    one thread, over profiles sampled beforehand: the floor of the polar
//    engine's cost;
//  - BM_VisualCoverage/T: a visual plot of 50 km, 3601 radials, on T threads;
//  - BM_CombinedCoverage/T: a combined plot of three fixed units over a
//    picture of 540 x 540 cells (about 50 km) with cells of 6 pixels;
//  - BM_BestSites/T: the best-sites search for four positions over that
//    picture with cells of 6 pixels.
//  - BM_FresnelCoverage/T: the Fresnel clearance of unit 1 over the whole
//    tile (rays to its 4800 edge points up to 50 km), on T threads.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/optionbits.h"
#include "core/task.h"
#include "coverage/bestsites.h"
#include "coverage/combined.h"
#include "coverage/engines.h"
#include "coverage/fresnel.h"
#include "coverage/interference.h"
#include "coverage/polar.h"
#include "coverage/visual.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "platform/constants.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "thread_starts.h"
#include "thread_times.h"

namespace {

constexpr float kWest = -115, kEast = -114, kSouth = 39, kNorth = 40;
constexpr int kNodes = 1201;
int drawnCount = 0;

// The map in gElevGrid: none yet, the tile N39W115, the map of a 50 km job.
enum class Loaded { kNone, kTile, kJobMap };
Loaded gLoaded = Loaded::kNone;

void SetPolarInputs();

// A picture in memory whose engine shapes are counted, not drawn.
class CountingPicture : public picture::MemoryPicture {
 public:
  CountingPicture(int32_t w, int32_t h) : picture::MemoryPicture(w, h, picture::PicGeo{}) {}
  void FillPolygon(const std::vector<picture::PicPoint>&, int32_t, bool) override { ++drawnCount; }
  void FillBox(int32_t, int32_t, int32_t, int32_t, int32_t, bool) override { ++drawnCount; }
  void DrawLine(picture::PicPoint, picture::PicPoint, int32_t, int32_t) override {}
};

// A picture of pw x ph pixels whose pixel (0, 0) lies at grid column c0 and
// row (from the top) r0, 50 km square; the engines' shapes are counted, not
// drawn.
class BenchPicture : public CountingPicture {
 public:
  BenchPicture(int32_t c0, int32_t r0, int32_t pw, int32_t ph)
      : CountingPicture(pw, ph), c0_(c0), r0_(r0), pw_(pw), ph_(ph) {}
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    x = (lon - kWest) / kStep - static_cast<float>(c0_);
    y = (kNorth - lat) / kStep - static_cast<float>(r0_);
    return x >= 0 && y >= 0 && x < static_cast<float>(pw_) && y < static_cast<float>(ph_);
  }
  bool XYToLonLat(float x, float y, float& lon, float& lat) const override {
    lon = kWest + (x + static_cast<float>(c0_)) * kStep;
    lat = kNorth - (y + static_cast<float>(r0_)) * kStep;
    return true;
  }
  double AreaKm2() const override { return 50.0 * 50; }

 private:
  static constexpr float kStep = 1.0f / (kNodes - 1);
  int32_t c0_, r0_, pw_, ph_;
};

// Units 1..n at the given positions (longitude, latitude) on the map's
// ground, each a member of net 1 with system 1.
void PlaceMembers(const float (*pos)[2], int n) {
  for (int u = 1; u <= n; ++u) {
    gUnits(u).lon = pos[u - 1][0];
    gUnits(u).lat = pos[u - 1][1];
    float h = 0;
    ElevationAt(gUnits(u).lon, gUnits(u).lat, h);
    gUnits(u).elev = h;
    gNetMember(1, u) = kMemberBit;
    gNetSystem(1, u) = 1;
  }
}

void LoadTile() {
  static bool warmed = false;
  if (gLoaded == Loaded::kTile) return;
  gLoaded = Loaded::kTile;
  setenv("KSV_CALC_LIB", KSV_REAL_CALC, 1);
  const std::string path = std::string(KSV_TEST_DATA) + "/srtm3/N39W115.hgt";
  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> raw(static_cast<size_t>(kNodes) * kNodes * 2);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  if (!in) {
    std::fprintf(stderr, "cannot read %s\n", path.c_str());
    std::exit(1);
  }
  gMap = MapRecord{};
  gMap.lon = (kWest + kEast) / 2;
  gMap.lat = (kSouth + kNorth) / 2;
  gMap.sizeKm = 111.2f;
  gElevGrid.Redim(kNodes, kNodes);
  for (int r = 0; r < kNodes; ++r)
    for (int c = 0; c < kNodes; ++c) {
      const size_t k = 2 * (static_cast<size_t>(r) * kNodes + c);
      gElevGrid(c, kNodes - 1 - r) = static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
    }
  gMapCorners = MapCorners{kWest, kEast, kEast, kWest, kNorth, kNorth, kSouth, kSouth, 0};
  InitNetwork(1, 6, 1);
  gNets(1).fmin = gNets(1).fmax = 146;
  const float pos[5][2] = {{-114.5f, 39.5f}, {-114.45f, 39.45f}, {-114.6f, 39.6f}, {-114.35f, 39.4f},
                           {-114.55f, 39.35f}};
  PlaceMembers(pos, 5);
  gMaxProfilePoints = 2000;
  gRainbowCount = 6;
  gColorMode = 1;
  if (warmed) return;
  warmed = true;
  // A small polar plot on every core, so that the runs timed afterwards find
  // any worker threads started.
  SetPolarInputs();
  gStyle.dMax = 5;
  gCoverageThreads = 0;
  BenchPicture whole(0, 0, kNodes, kNodes);
  coverage::Run(coverage::PolarInputsFromGlobals(), whole);
}

// The map a batch job of 50 km at 90 m cells builds around 39 N 114 W, with
// unit 1 at its centre and the mobile 2; built once, then copied back.
constexpr int kJobNodes = 1111;
void LoadJobMap() {
  if (gLoaded == Loaded::kJobMap) return;
  LoadTile();  // the calculation library and the pool's workers
  gLoaded = Loaded::kJobMap;
  static ElevGrid grid;
  static MapRecord map;
  static MapCorners corners;
  if (grid.size() == 0) {
    gMap = MapRecord{};
    gMap.lat = 39;
    gMap.lon = -114;
    gMap.sizeKm = 100;
    gNoDataElev = -1;
    gIgnoreMissing = true;
    gSrtmInternet = 2;
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {std::string(KSV_TEST_DATA) + "/srtm3", "", "", "", ""};
    if (!BuildMapFromSources(kJobNodes, kJobNodes, false)) {
      std::fprintf(stderr, "the 50 km map was not built\n");
      std::exit(1);
    }
    ComputeMapCorners(gMap);
    gBusy = 0;
    grid = gElevGrid;
    map = gMap;
    corners = gMapCorners;
  }
  gElevGrid = grid;
  gMap = map;
  gMapCorners = corners;
  InitNetwork(1, 6, 1);
  gNets(1).fmin = gNets(1).fmax = 446;
  gNetAntHeight(1, 1) = 30;
  gNetAntHeight(1, 2) = 1.5f;
  const float pos[2][2] = {{-114.0f, 39.0f}, {-113.9f, 39.1f}};
  PlaceMembers(pos, 2);
}

// The picture of the job's map: one pixel a node, north at the top; the
// engines' shapes are counted, not drawn.
class JobMapPicture : public CountingPicture {
 public:
  JobMapPicture()
      : CountingPicture(kJobNodes, kJobNodes), m_(gMapCorners),
        w_(static_cast<float>(gElevGrid.UBound1())), h_(static_cast<float>(gElevGrid.UBound2())) {}
  bool LonLatToXY(float lon, float lat, float& x, float& y) const override {
    x = (lon - m_.lon1) / (m_.lon3 - m_.lon1) * w_;
    y = (m_.lat1 - lat) / (m_.lat1 - m_.lat3) * h_;
    return x >= 0 && y >= 0 && x <= w_ && y <= h_;
  }
  bool XYToLonLat(float x, float y, float& lon, float& lat) const override {
    lon = m_.lon1 + x / w_ * (m_.lon3 - m_.lon1);
    lat = m_.lat1 - y / h_ * (m_.lat1 - m_.lat3);
    return true;
  }
  double AreaKm2() const override { return 100.0 * 100; }

 private:
  MapCorners m_;
  float w_, h_;
};

// What a benchmark's runs did with threads, from its making to Report: the
// threads started per run (`thread_starts_per_run`; LoadTile has started any
// worker threads before) and the average number of threads on a core
// (`threads_on_cpu`) and wanting one, on a core or waiting for one
// (`threads_wanting_cpu`): on a busy machine the second says how far a run
// spreads over its threads when its wall time cannot.
class ThreadCounters {
 public:
  ThreadCounters()
      : started_(benchthreads::Started()), times_(benchthreads::TimesNow()),
        wall_(std::chrono::steady_clock::now()) {}
  void Report(benchmark::State& st) const {
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall_).count();
    const benchthreads::ThreadTimes t = benchthreads::TimesNow();
    st.counters["thread_starts_per_run"] =
        static_cast<double>(benchthreads::Started() - started_) / static_cast<double>(st.iterations());
    st.counters["threads_on_cpu"] = (t.running_s - times_.running_s) / wall;
    st.counters["threads_wanting_cpu"] =
        (t.running_s + t.waiting_s - times_.running_s - times_.waiting_s) / wall;
  }

 private:
  uint64_t started_;
  benchthreads::ThreadTimes times_;
  std::chrono::steady_clock::time_point wall_;
};

void SetPolarInputs() {
  gCovUnitA = 1;
  gCovUnitB = 2;
  gCovNet = 1;
  gCovDir = 0;
  gCovThresholdFrom = -110;
  gCovThresholdTo = -80;
  gStyle = CoverageStyle{};
  gStyle.dMax = 50;
  gStyle.aztMin = 0;
  gStyle.aztMax = 360;
  gStyle.aztInc = 1;
  gStyle.thresholdMode = 1;
  gStyle.area = 1;
  gCombSav = 0;
}

// Runs an engine on its picture with the benchmark's thread count (its
// argument), and reports the threads started and busy.
template <class Inputs, class Picture>
void RunCountingThreads(benchmark::State& st, const Inputs& in, Picture& pic) {
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  const ThreadCounters threads;
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
    benchmark::DoNotOptimize(r.areaKm2);
  }
  threads.Report(st);
  gCoverageThreads = 0;
}

void BM_PolarCoverage(benchmark::State& st) {
  LoadTile();
  SetPolarInputs();
  const coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  BenchPicture pic(0, 0, kNodes, kNodes);
  RunCountingThreads(st, in, pic);
}
BENCHMARK(BM_PolarCoverage)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

// A polar plot of a 50 km job at 90 m cells: the job's azimuth step for
// 1110 cells, 360 / (1110 pi) degrees.
void BM_PolarCoverage50km90m(benchmark::State& st) {
  LoadJobMap();
  SetPolarInputs();
  gStyle.aztInc = static_cast<float>(360.0 / ((kJobNodes - 1) * 3.14159265358979));
  const coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  JobMapPicture pic;
  RunCountingThreads(st, in, pic);
}
BENCHMARK(BM_PolarCoverage50km90m)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

void BM_PolarPropagationOnly(benchmark::State& st) {
  LoadTile();
  SetPolarInputs();
  SetLinkParameters(1, 2, 1);
  float x = (gUnits(1).lon - kWest) * (kNodes - 1), y = (kNorth - gUnits(1).lat) * (kNodes - 1);
  const PolarSampling smp = PolarSamplingFor(x, y, kNodes - 1, kNodes - 1, gMap.sizeKm, 50, 2000);
  // The profiles of the 361 radials, sampled as the engine samples them.
  std::vector<std::vector<double>> profiles;
  std::vector<std::vector<uint8_t>> covers;
  const double spacing = static_cast<double>(smp.step) * gMap.sizeKm / (kNodes - 1) * 1000;
  for (int i = 0; i <= 360; ++i) {
    std::vector<double> p(kProfileSize, 0.0);
    const double th = (i - 90) * kDegToRad;
    const float dx = static_cast<float>(smp.step * std::cos(th)), dy = static_cast<float>(smp.step * std::sin(th));
    int J = 0;
    for (int k = 1; k <= smp.points; ++k) {
      float h = 0;
      uint8_t cls = 0;
      const float px = std::nearbyint(k * dx + x), py = std::nearbyint(k * dy + y);
      if (!GridElevationAt(px, static_cast<float>(kNodes - 1) - py, h, cls)) break;
      p[static_cast<size_t>(k + 3)] = h;
      J = k;
    }
    p[1] = J;
    p[2] = spacing;
    p[3] = gUnits(1).elev;
    profiles.push_back(p);
    covers.emplace_back(kProfileSize, 0);
  }
  std::vector<double> loss(kProfileSize);
  for (auto _ : st) {
    for (size_t i = 0; i < profiles.size(); ++i) {
      KsvLinkParams link = gLink;
      benchmark::DoNotOptimize(CalcPathLossOn(link, profiles[i].data(), loss.data(), covers[i].data(), 1, 0));
    }
  }
}
BENCHMARK(BM_PolarPropagationOnly)->Unit(benchmark::kMillisecond)->UseRealTime();

// The visual plot of 50 km around unit 1 with a contour, 3601 radials
// (0.1 degree) of about 540 points, on T threads (0: every core).
void BM_VisualCoverage(benchmark::State& st) {
  LoadTile();
  SetPolarInputs();
  gStyle.aztInc = 0.1f;
  gStyle.contour = 1;
  gStyle.sensorH = 10;
  gStyle.targetH = 2;
  gCurUnit = 1;
  const coverage::VisualInputs in = coverage::VisualInputsFromGlobals();
  BenchPicture pic(0, 0, kNodes, kNodes);
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
  }
  gCoverageThreads = 0;
}
BENCHMARK(BM_VisualCoverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CombinedCoverage(benchmark::State& st) {
  LoadTile();
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombSize = 6;
  gCombSav = 0;
  gIntfSI = 6;
  for (int u = 1; u <= 5; ++u) gUnitFlags(u) = (u == 1 || u == 3 || u == 4) ? 1 : 0;
  const coverage::CombinedInputs in = coverage::CombinedInputsFromGlobals();
  BenchPicture pic(330, 330, 540, 540);
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
    benchmark::DoNotOptimize(r.areaKm2);
  }
  gCoverageThreads = 0;
}
BENCHMARK(BM_CombinedCoverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The combined plot of unit 1 alone over the same picture with cells of one
// pixel (3 arc seconds, about 90 m): 291,600 propagation calls.
void BM_CombinedCoverage90m(benchmark::State& st) {
  LoadTile();
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombSize = 1;
  gCombSav = 0;
  gIntfSI = 6;
  for (int u = 1; u <= 5; ++u) gUnitFlags(u) = u == 1 ? 1 : 0;
  const coverage::CombinedInputs in = coverage::CombinedInputsFromGlobals();
  BenchPicture pic(330, 330, 540, 540);
  RunCountingThreads(st, in, pic);
}
BENCHMARK(BM_CombinedCoverage90m)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The combined plot of a 50 km job at 90 m cells: unit 1 over every cell of
// the job's map within 50 km of it.
void BM_CombinedCoverage50km90m(benchmark::State& st) {
  LoadJobMap();
  gCombMobile = 2;
  gCombNet = 1;
  gCombLevelUnit = 1;
  gCombThresholds[1] = {-110, -80};
  gCombSize = 1;
  gCombSav = kCombSavDistanceLimit;
  gStyle = CoverageStyle{};
  gStyle.dMax = 50;
  gIntfSI = 0;
  gCovSelectionOnly = 0;
  for (int u = 1; u <= 6; ++u) gUnitFlags(u) = u == 1 ? 1 : 0;
  const coverage::CombinedInputs in = coverage::CombinedInputsFromGlobals();
  JobMapPicture pic;
  RunCountingThreads(st, in, pic);
}
BENCHMARK(BM_CombinedCoverage50km90m)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)
    ->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The interference plot of units 1 and 3 for the mobile 2: two profiles and
// two propagation calls per cell of 6 pixels.
void BM_InterferenceCoverage(benchmark::State& st) {
  LoadTile();
  gCovUnitA = 1;
  gIntfUnit = 3;
  gCovUnitB = 2;
  gCovNet = 1;
  gCovThresholdFrom = -110;
  gStyle = CoverageStyle{};
  gStyle.thresholdMode = 1;
  gIntfSI = 10;
  gIntfAD = 1e-5f;
  gCombSize = 6;
  gCombSav = 0;
  gCovSelectionOnly = 0;
  for (int u = 1; u <= 5; ++u) gUnitFlags(u) = 0;
  const coverage::InterferenceInputs in = coverage::InterferenceInputsFromGlobals();
  BenchPicture pic(330, 330, 540, 540);
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
    benchmark::DoNotOptimize(r.ok);
  }
  gCoverageThreads = 0;
}
BENCHMARK(BM_InterferenceCoverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

// The best-sites search over the same picture with cells of 6 pixels (90 x
// 90 cells) for the four other units of the net as positions.
void BM_BestSites(benchmark::State& st) {
  LoadTile();
  gCovUnitA = 1;
  gCovNet = 1;
  gCovDir = 2;
  gCombSize = 6;
  gCovSelectionOnly = 0;
  gStratLegendCov = 0;
  const coverage::BestSitesInputs in = coverage::BestSitesInputsFromGlobals("net", 0, 100, false, false);
  BenchPicture pic(330, 330, 540, 540);
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  for (auto _ : st) {
    const BestSitesOutcome r = coverage::Run(in, pic);
    if (!r.ok || r.positionsEvaluated != 4) st.SkipWithError(r.ok ? "positions off the map" : r.failure.c_str());
    benchmark::DoNotOptimize(r.counts.data());
  }
  gCoverageThreads = 0;
}

// The Fresnel clearance of unit 1 for the mobile 2 over the whole tile.
void BM_FresnelCoverage(benchmark::State& st) {
  LoadTile();
  SetPolarInputs();
  gNetAntHeight(1, 1) = 30;
  gNetAntHeight(1, 2) = 10;
  gStyle.dMin = 0.1f;
  gStyle.colorArea = 0x0000FF;
  gFresnelMin = 0.55f;
  gFresnelMax = 1.05f;
  // The pixels start black; the edges written are counted, not shown.
  struct PixelPicture : BenchPicture {
    PixelPicture() : BenchPicture(0, 0, kNodes, kNodes) {}
    bool ReadPixels(PixelArray& p) override { return AllocPixelArray(p, kNodes, kNodes); }
    bool PutPixels(const PixelArray&) override {
      ++drawnCount;
      return true;
    }
  } pic;
  const coverage::FresnelInputs in = coverage::FresnelInputsFromGlobals();
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
  }
  gCoverageThreads = 0;
}
BENCHMARK(BM_BestSites)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BM_FresnelCoverage)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
