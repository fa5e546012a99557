// One whole 3-D picture of an antenna pattern: 65,341 gains and projections
// and 64,800 filled facets, seen from above and from the side.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "core/globals.h"
#include "draw/imagecanvas.h"
#include "link/antenna.h"
#include "linkdraw/pattern3ddraw.h"

namespace {

int16_t BeamSlot() {
  static int16_t slot = [] {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/";
    std::ofstream f(dir + "ksv_bench_beam3d.ant", std::ios::binary | std::ios::trunc);
    for (int k = 0; k < 720; ++k) f << -((k % 360) < 180 ? k % 180 : 360 - k % 360) / 9.0 << "\r\n";
    f.close();
    gAntennaFolder = dir;
    ResetAntennaCache();
    return LoadAntennaPattern("ksv_bench_beam3d.ant");
  }();
  return slot;
}

void BM_DrawPattern3D(benchmark::State& st) {
  forms::ImageCanvas picture(497, 497);
  picture.SetScaleMode(forms::vbPixels);
  PatternView3D view;
  view.slot = BeamSlot();
  view.plotColor = forms::RGB(220, 220, 100);
  view.antAzimuth = 60;
  view.antTilt = 10;
  view.sideView = st.range(0) != 0;
  view.labels = false;  // text needs a GUI application
  for (auto _ : st) DrawPattern3D(picture, view);
}
BENCHMARK(BM_DrawPattern3D)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
