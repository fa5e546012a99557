// Coverage engine timing on the SRTM3 tile N39W115 (1201 x 1201 cells, one
// degree) at 146 MHz.
//  - BM_PolarCoverage/T: a polar plot of 50 km, 361 radials of about 540
//    points, on T threads (0: every core);
//  - BM_CombinedCoverage90m/T: a combined plot of one unit over about 50 km
//    with cells of about 90 m, on T threads;
// The engine benchmarks count the threads each run starts
// (`thread_starts_per_run`).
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

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "core/globals.h"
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

namespace {

constexpr float kWest = -115, kEast = -114, kSouth = 39, kNorth = 40;
constexpr int kNodes = 1201;
int drawnCount = 0;

void SetPolarInputs();

// A picture of pw x ph pixels whose pixel (0, 0) lies at grid column c0 and
// row (from the top) r0, 50 km square; the engines' shapes are counted, not
// drawn.
class BenchPicture : public picture::MemoryPicture {
 public:
  BenchPicture(int32_t c0, int32_t r0, int32_t pw, int32_t ph)
      : picture::MemoryPicture(pw, ph, picture::PicGeo{}), c0_(c0), r0_(r0), pw_(pw), ph_(ph) {}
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
  void FillPolygon(const std::vector<picture::PicPoint>&, int32_t, bool) override { ++drawnCount; }
  void FillBox(int32_t, int32_t, int32_t, int32_t, int32_t, bool) override { ++drawnCount; }
  void DrawLine(picture::PicPoint, picture::PicPoint, int32_t, int32_t) override {}

 private:
  static constexpr float kStep = 1.0f / (kNodes - 1);
  int32_t c0_, r0_, pw_, ph_;
};

void LoadTile() {
  static bool done = false;
  if (done) return;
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
  for (int u = 1; u <= 5; ++u) {
    gUnits(u).lon = pos[u - 1][0];
    gUnits(u).lat = pos[u - 1][1];
    float h = 0;
    ElevationAt(gUnits(u).lon, gUnits(u).lat, h);
    gUnits(u).elev = h;
    gNetMember(1, u) = kMemberBit;
    gNetSystem(1, u) = 1;
  }
  gMaxProfilePoints = 2000;
  gRainbowCount = 6;
  gColorMode = 1;
  done = true;
  // A small polar plot on every core, so that the runs timed afterwards find
  // any worker threads started.
  SetPolarInputs();
  gStyle.dMax = 5;
  gCoverageThreads = 0;
  BenchPicture whole(0, 0, kNodes, kNodes);
  coverage::Run(coverage::PolarInputsFromGlobals(), whole);
}

// The threads started per run of the benchmark, as the counter
// `thread_starts_per_run` (LoadTile has started any worker threads before).
void CountThreadStarts(benchmark::State& st, uint64_t started) {
  st.counters["thread_starts_per_run"] =
      static_cast<double>(benchthreads::Started() - started) / static_cast<double>(st.iterations());
}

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

void BM_PolarCoverage(benchmark::State& st) {
  LoadTile();
  SetPolarInputs();
  const coverage::PolarInputs in = coverage::PolarInputsFromGlobals();
  BenchPicture pic(0, 0, kNodes, kNodes);
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  const uint64_t started = benchthreads::Started();
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
    benchmark::DoNotOptimize(r.areaKm2);
  }
  CountThreadStarts(st, started);
  gCoverageThreads = 0;
}
BENCHMARK(BM_PolarCoverage)
    ->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(0)
    ->Unit(benchmark::kMillisecond)->UseRealTime();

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
  gCoverageThreads = static_cast<int32_t>(st.range(0));
  const uint64_t started = benchthreads::Started();
  for (auto _ : st) {
    const CoverageOutcome r = coverage::Run(in, pic);
    if (!r.ok) st.SkipWithError(r.failure.c_str());
    benchmark::DoNotOptimize(r.areaKm2);
  }
  CountThreadStarts(st, started);
  gCoverageThreads = 0;
}
BENCHMARK(BM_CombinedCoverage90m)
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
    void WritePixels(const PixelArray&) override { ++drawnCount; }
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
