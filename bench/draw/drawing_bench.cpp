// Drawing on surfaces the size of large map pictures: Cls, long pen lines in
// copy and XOR mode, a full-picture block transfer, a DIB read, and the small
// filled polygons of a polar coverage plot.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "draw/gdi.h"
#include "draw/surface.h"

namespace {

void BM_Clear(benchmark::State& st) {
  forms::Surface s(static_cast<int>(st.range(0)), static_cast<int>(st.range(0)), 0xFFFFFF);
  for (auto _ : st) s.FillRect(0, 0, s.Width(), s.Height(), 0x123456);
}
BENCHMARK(BM_Clear)->Arg(1000)->Arg(4000);

void BM_Lines(benchmark::State& st) {
  forms::Surface s(2000, 2000, 0xFFFFFF);
  s.drawMode = static_cast<int>(st.range(0));
  s.drawWidth = static_cast<int>(st.range(1));
  for (auto _ : st)
    for (int i = 0; i < 100; ++i) s.PenLine({0, i * 20}, {1999, 1999 - i * 20}, 0xFF);
}
BENCHMARK(BM_Lines)->Args({13, 1})->Args({7, 1})->Args({13, 3})->Args({7, 3});

void BM_BitBlt(benchmark::State& st) {
  forms::Surface a(2000, 2000, 0xFFFFFF), b(2000, 2000, 0);
  for (auto _ : st) gdi::BitBlt(&b, 0, 0, 2000, 2000, &a, 0, 0, static_cast<uint32_t>(st.range(0)));
}
BENCHMARK(BM_BitBlt)->Arg(gdi::SRCCOPY)->Arg(gdi::SRCPAINT);

void BM_GetDIBits(benchmark::State& st) {
  gdi::BITMAPINFO bi;
  bi.bmiHeader.biWidth = 2000;
  bi.bmiHeader.biHeight = 2000;
  gdi::HDC mem = gdi::CreateCompatibleDC(nullptr);
  void* bits = nullptr;
  gdi::HBITMAP dib = gdi::CreateDIBSection(mem, &bi, gdi::DIB_RGB_COLORS, &bits);
  gdi::HGDIOBJ old = gdi::SelectObject(mem, dib);
  std::vector<uint32_t> out(2000 * 2000);
  for (auto _ : st) gdi::GetDIBits(mem, dib, 0, 2000, out.data(), &bi, gdi::DIB_RGB_COLORS);
  gdi::SelectObject(mem, old);
  gdi::DeleteDC(mem);
  gdi::DeleteObject(dib);
}
BENCHMARK(BM_GetDIBits);

}  // namespace

// The sectors of a polar plot of 555 points a radial at 0.1 degree steps
// (3487 radials on 1111 x 1111 pixels): hexagons of a pixel or two, filled
// without an outline in mask-pen mode as the picture target fills them (a
// brush of its own selected for each, the state put back afterwards); 10,000
// of them a round, on the 10,000 sectors nearest the centre first (Arg 0) or
// farthest out (Arg 1).
void BM_SectorPolygons(benchmark::State& st) {
  forms::Surface s(1111, 1111, 0xFFFFFF);
  const float cx = 555, cy = 555, step = 1.0f, half = 0.0516f;
  std::vector<std::vector<gdi::POINTAPI>> sectors;
  const int firstK = st.range(0) == 0 ? 1 : 527;
  for (int i = 0; sectors.size() < 10000; ++i) {
    const float a = static_cast<float>(i % 3487) * 0.1032f;
    const int k = firstK + i / 3487;
    auto at = [&](float r, float az) {
      const double t = (az - 90) * 0.017453292519943278;
      return gdi::POINTAPI{static_cast<int32_t>(std::nearbyint(cx + r * step * std::cos(t))),
                           static_cast<int32_t>(std::nearbyint(cy + r * step * std::sin(t)))};
    };
    const float r1 = static_cast<float>(k) - 0.5f, r2 = static_cast<float>(k) + 0.5f;
    sectors.push_back({at(r1, a - half), at(r2, a - half), at(r2, a), at(r2, a + half), at(r1, a + half), at(r1, a)});
  }
  for (auto _ : st) {
    for (const auto& p : sectors) {
      gdi::HBRUSH brush = gdi::CreateSolidBrush(0x0000FF);
      gdi::HGDIOBJ oldBrush = gdi::SelectObject(&s, brush);
      gdi::HGDIOBJ oldPen = gdi::SelectObject(&s, gdi::GetStockObject(gdi::NULL_PEN));
      const int oldRop = gdi::SetROP2(&s, gdi::R2_MASKPEN);
      gdi::Polygon(&s, p.data(), static_cast<int>(p.size()));
      gdi::SetROP2(&s, oldRop);
      gdi::SelectObject(&s, oldPen);
      gdi::SelectObject(&s, oldBrush);
      gdi::DeleteObject(brush);
    }
  }
  st.SetItemsProcessed(st.iterations() * static_cast<int64_t>(sectors.size()));
}
BENCHMARK(BM_SectorPolygons)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
