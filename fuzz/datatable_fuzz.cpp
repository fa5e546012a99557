// Coverage data tables on arbitrary bytes: the table streamed from its file
// and drawn again on a picture of 64 x 48 pixels (coverage::Run with its
// span, row and colour rules), under colour settings the input's last bytes
// choose and a line limit its first byte chooses (0: the program's). Every
// square lies at a position on the picture, has the chosen size, and the
// result is offered once whatever the file holds. The squares and the
// message are those of a reference that splits the whole text into lines
// without a limit and stops at the first line beyond it.
#include <fuzzer/FuzzedDataProvider.h>


#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "coverage/targetdraw.h"
#include "fuzz_gui.h"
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
struct Box {
  int32_t x0, y0, x1, y1, rgb;
  bool operator==(const Box&) const = default;
};
std::vector<Box> boxes;

// The picture the table is drawn on: every square must lie at a position on
// it and have the chosen size; the offers are counted.
class CheckingPicture : public picture::MemoryPicture {
 public:
  CheckingPicture() : picture::MemoryPicture(kW, kH, kGeo, "fuzz") {}
  void FillBox(int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb, bool copyPen) override {
    const int32_t half = gCombSize / 2;
    if (x1 - x0 != gCombSize || y1 - y0 != gCombSize) std::abort();
    if (x0 + half < -1 || x0 + half > kW + 1 || y0 + half < -1 || y0 + half > kH + 1) std::abort();
    boxes.push_back({x0, y0, x1, y1, rgb});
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
  static CheckingPicture* pic = nullptr;
  static const std::string path = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    // The legend writes text.
    fuzz::OffscreenGuiApplication();
    InitNetwork(2, 4, 2);
    for (int16_t u = 1; u <= 4; ++u) gUnits(u).backColor = 0x101010 * u;
    static CheckingPicture picture;
    pic = &picture;
    CoveragePlotSeams s;
    s.currentTarget = []() -> picture::PictureTarget* { return pic; };
    s.showMessage = [](const std::string&) {};
    SetCoveragePlotSeams(s);
    return fuzz::ScratchDir() + "table.txt";
  }();
  std::string_view table(reinterpret_cast<const char*>(data), size);
  const size_t limit = fuzz::TakeBound(table, kMaxTextLineBytes, 1, 128);
  FuzzedDataProvider in(data, size);
  gCombSav = 0;
  for (int k = in.ConsumeIntegralInRange(0, 2); k > 0; --k) gCombSav |= in.PickValueInArray(kSavBits);
  gColorMode = in.ConsumeIntegralInRange<int16_t>(0, 3);
  gRainbowCount = in.ConsumeIntegralInRange<int16_t>(0, 12);
  gStratLegendCov = in.ConsumeBool() ? 1 : 0;
  gCombSize = in.ConsumeIntegralInRange<int16_t>(1, 16);
  for (uint8_t& t : gLinkThresholds) t = in.ConsumeIntegral<uint8_t>();

  fuzz::WriteFile(path, table);
  offers = 0;
  boxes.clear();
  coverage::DataTableInputs inputs = coverage::DataTableInputsFromGlobals(path);
  inputs.maxLineBytes = limit;
  // The legends on the picture before the run (an earlier input's): the
  // table's squares keep clear of them.
  const std::vector<picture::PicRect> legends = pic->LegendAreas();
  const CoverageOutcome out = coverage::Run(inputs, *pic);
  if (offers != 1 || gBusy != 0) std::abort();

  // The reference: the whole text in lines, no limit but the check.
  std::vector<Box> want;
  std::string failure;
  const std::vector<fuzz::ReaderLine> lines = fuzz::ReaderLines(table, limit);
  if (!lines.empty() && lines[0].over) {
    failure = LineTooLongText(path, 1, limit);
  } else if (!lines.empty()) {
    if (const std::optional<double> span = CoverageTableSpan(lines[0].text)) {
      for (size_t i = 1; i < lines.size(); ++i) {
        if (lines[i].over) {
          failure = LineTooLongText(path, static_cast<int64_t>(i + 1), limit);
          break;
        }
        CoverageTableRow row;
        float px = 0, py = 0;
        if (!ParseCoverageTableRow(lines[i].text, row) ||
            !pic->LonLatToXY(static_cast<float>(row.lon), static_cast<float>(row.lat), px, py))
          continue;
        const TableSquare sq = CoverageTableSquare(px, py, gCombSize);
        if (const std::optional<int32_t> rgb = CoverageTableColour(row, *span, inputs.colours);
            rgb && coverage::ClearOfLegends(legends, sq.x, sq.y, sq.x + gCombSize, sq.y + gCombSize))
          want.push_back({sq.x, sq.y, sq.x + gCombSize, sq.y + gCombSize, *rgb});
      }
    }
  }
  if (out.failure != failure || (out.ok && !failure.empty())) std::abort();
  // A legend may paint boxes of its own after the table's.
  if (boxes.size() < want.size() || (gStratLegendCov == 0 && boxes.size() != want.size())) std::abort();
  for (size_t i = 0; i < want.size(); ++i)
    if (!(boxes[i] == want[i])) std::abort();
  return 0;
}
