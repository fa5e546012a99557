// ADRG charts: the general-information file of a distribution read by
// ReadAdrgHeader (names taken from it must stay plain names), and the same
// bytes as an image file for the library's tile painter (getadrg). The input
// is the file; its last bytes choose the tile, the offset and the scales.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "imagery/adrg.h"
#include "ksvcalc32/ksvcalc32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string dir = fuzz::ScratchDir() + "adrg/";
  static const bool ready = [] {
    std::filesystem::create_directories(dir + "FUZZCH01");
    std::string thf = std::string(40, ' ') + '\x1e' + "VTH01";
    thf.resize(41 + 245, ' ');
    thf += "FUZZCH01";
    fuzz::WriteFile(dir + "transh01.thf", thf);
    return true;
  }();
  (void)ready;
  const std::string file(reinterpret_cast<const char*>(data), size);
  fuzz::WriteFile(dir + "FUZZCH01/FUZZCH01.gen", file);
  fuzz::WriteFile(dir + "FUZZCH01/FUZZCH01.IMG", file);
  if (const auto h = imagery::ReadAdrgHeader(dir)) {
    const std::string inside = std::filesystem::weakly_canonical(dir).string();
    if (std::filesystem::weakly_canonical(h->imagePath).string().rfind(inside, 0) != 0) __builtin_trap();
    if (h->tileMap.size() != static_cast<size_t>(h->tileRows) * static_cast<size_t>(h->tileCols)) __builtin_trap();
  }
  FuzzedDataProvider in(data, size);
  const int32_t tile = in.ConsumeIntegralInRange<int32_t>(-2, 40);
  const int32_t x = in.ConsumeIntegralInRange<int32_t>(-300, 300);
  const int32_t y = in.ConsumeIntegralInRange<int32_t>(-300, 300);
  const float sy = in.ConsumeFloatingPointInRange<float>(-1.0f, 8.0f);
  const float sx = in.ConsumeFloatingPointInRange<float>(-1.0f, 8.0f);
  std::vector<int32_t> pixels(64 * 48, 0x123456);
  KsvPixels32 raster{pixels.data(), 64, 48};
  getadrg((dir + "FUZZCH01/FUZZCH01.IMG").c_str(), &raster, tile, x, y, sy, sx);
  return 0;
}
