// Drawing on surfaces the size of large map pictures: Cls, long pen lines in
// copy and XOR mode, a full-picture block transfer and a DIB read.
#include <benchmark/benchmark.h>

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

BENCHMARK_MAIN();
