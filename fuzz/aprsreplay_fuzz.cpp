// The APRS log replay (ReplayAprsLog) on arbitrary bytes. Its lines are read
// through the line reader, at most the reader's limit each; the input's first
// bytes can widen a line beyond it, so that short inputs cross it. The replay
// applies no more lines than a reference split without a limit holds before
// the first line beyond it (lines of at least four fields with a position on
// the globe), then returns that line's message naming the file; no unit
// leaves the globe and a locked unit never moves.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "fuzz_support.h"
#include "live/aprs.h"
#include "live/aprsoptions.h"
#include "live/datagram.h"
#include "network/model.h"
#include "platform/vbnum.h"

namespace {

constexpr int16_t kUnits = 12;
constexpr int16_t kLockedUnit = 11;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string path = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    InitNetwork(1, kUnits, 1);
    gAprsServerFilter = "r/52/5/100";  // stations are applied without a map
    return fuzz::ScratchDir() + "APRS_log.txt";
  }();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::string bytes = fuzz::TakeWidened(input, kMaxTextLineBytes);
  fuzz::WriteFile(path, bytes);
  live::ClearAprsStations();
  for (int16_t u = 1; u <= kUnits; ++u) {
    gUnits(u) = UnitRecord{};
    gUnits(u).locked = u == kLockedUnit ? 255 : 0;
  }
  live::gAprsNextUnit = 1;

  std::string error;
  const int32_t applied = live::ReplayAprsLog(path, &error);
  if (gBusy != 0) std::abort();

  // The reference: the lines before the first one beyond the limit that
  // could move a unit.
  std::string want;
  int32_t candidates = 0;
  const std::vector<fuzz::ReaderLine> lines = fuzz::ReaderLines(bytes, kMaxTextLineBytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].over) {
      want = LineTooLongText(path, static_cast<int64_t>(i + 1), kMaxTextLineBytes);
      break;
    }
    std::vector<std::string> fields;
    size_t at = 0;
    const std::string& t = lines[i].text;
    for (;;) {
      const size_t tab = t.find('\t', at);
      fields.push_back(t.substr(at, tab == std::string::npos ? std::string::npos : tab - at));
      if (tab == std::string::npos) break;
      at = tab + 1;
    }
    if (fields.size() >= 4 && live::PositionInRange(static_cast<float>(vb::Val(fields[3])),
                                                    static_cast<float>(vb::Val(fields[2]))))
      ++candidates;
  }
  if (error != want || applied < 0 || applied > candidates) std::abort();
  for (int16_t u = 1; u <= kUnits; ++u) {
    const UnitRecord& r = gUnits(u);
    if (u == kLockedUnit && (r.locked != 255 || r.lon != 0 || r.lat != 0)) std::abort();
    if (!live::PositionInRange(r.lon, r.lat)) std::abort();
  }
  return 0;
}
