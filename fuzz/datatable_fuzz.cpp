// Coverage data tables on arbitrary bytes: the table drawn again on a
// picture of 64 x 48 pixels (LoadCombinedData with its span, row and colour
// rules), under colour settings the input's last bytes choose. Every square
// lies at a position on the picture, has the chosen size, and the result is
// offered once whatever the file holds.
#include <fuzzer/FuzzedDataProvider.h>

#include <QGuiApplication>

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
#include "picture/target.h"
#include "render/palette.h"

namespace {

constexpr int32_t kW = 64, kH = 48;
// A map picture from 5 E to 6 E and 52 N to 53 N.
const picture::PicGeo kGeo{1, {5, 6, 6, 5}, {53, 53, 52, 52}};
constexpr int16_t kSavBits[] = {0, kCombSavOpaque, kCombSavBestServer, kCombSavUpperLimit, kCombSavNetStyle};

int offers = 0;

// The picture the table is drawn on: every square must lie at a position on
// it and have the chosen size; the offers are counted.
class CheckingPicture : public picture::MemoryPicture {
 public:
  CheckingPicture() : picture::MemoryPicture(kW, kH, kGeo, "fuzz") {}
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override {
    const int32_t half = gCombSize / 2;
    if (x1 - x0 != gCombSize || y1 - y0 != gCombSize) std::abort();
    if (x0 + half < -1 || x0 + half > kW + 1 || y0 + half < -1 || y0 + half > kH + 1) std::abort();
    picture::MemoryPicture::FillBox(x0, y0, x1, y1, rgb, copyPen);
  }
  // Kept as it is: nothing allocated here outlives the run.
  picture::OutputChoice ChooseOutput(const std::string&) override {
    ++offers;
    return {true, this};
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    // The legend writes text: fonts need an application.
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static int argc = 1;
    static char arg0[] = "fuzz_datatable";
    static char* argv[] = {arg0, nullptr};
    static QGuiApplication app(argc, argv);
    InitNetwork(2, 4, 2);
    for (int16_t u = 1; u <= 4; ++u) gUnits(u).backColor = 0x101010 * u;
    static CheckingPicture pic;
    CoveragePlotSeams s;
    s.currentTarget = []() -> picture::PictureTarget* { return &pic; };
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
