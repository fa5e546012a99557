// Coverage data tables on arbitrary bytes: the table drawn again on a
// picture of 64 x 48 pixels (LoadCombinedData with its span, row and colour
// rules), under colour settings the input's last bytes choose. Every square
// lies at a position on the picture, has the chosen size, and the result is
// offered once whatever the file holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/globals.h"
#include "core/task.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "fuzz_support.h"
#include "network/model.h"
#include "picture/georef.h"
#include "render/palette.h"

namespace {

constexpr int32_t kW = 64, kH = 48;
// A map picture from 5 E to 6 E and 52 N to 53 N.
const picture::PicGeo kGeo{1, {5, 6, 6, 5}, {53, 53, 52, 52}};
constexpr int16_t kSavBits[] = {0, kCombSavOpaque, kCombSavBestServer, kCombSavUpperLimit, kCombSavNetStyle};

int offers = 0;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    InitNetwork(2, 4, 2);
    for (int16_t u = 1; u <= 4; ++u) gUnits(u).backColor = 0x101010 * u;
    CoveragePlotSeams s;
    s.lonLatToPicXY = [](float lon, float lat, float& x, float& y) {
      return picture::LonLatToPicXY(kGeo, kW, kH, lon, lat, x, y);
    };
    s.box = [](int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t, bool) {
      const int32_t half = gCombSize / 2;
      if (x1 - x0 != gCombSize || y1 - y0 != gCombSize) std::abort();
      if (x0 + half < -1 || x0 + half > kW + 1 || y0 + half < -1 || y0 + half > kH + 1) std::abort();
    };
    s.chooseOutput = [](const std::string&) {
      ++offers;
      return true;
    };
    SetCoveragePlotSeams(s);
    return fuzz::ScratchDir() + "table.txt";
  }();
  FuzzedDataProvider in(data, size);
  gCombSav = 0;
  for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k) gCombSav |= in.PickValueInArray(kSavBits);
  gColorMode = in.ConsumeIntegralInRange<int16_t>(0, 3);
  gRainbowCount = in.ConsumeIntegralInRange<int16_t>(0, 12);
  gStratLegendCov = in.ConsumeBool() ? 1 : 0;
  gCombSize = in.ConsumeIntegralInRange<int16_t>(1, 16);
  for (uint8_t& t : gLinkThresholds) t = in.ConsumeIntegral<uint8_t>();

  fuzz::WriteFile(path, std::string_view(reinterpret_cast<const char*>(data), size));
  offers = 0;
  LoadCombinedData(path);
  if (offers != 1 || gBusy != 0) std::abort();
  return 0;
}
