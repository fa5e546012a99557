// The APRS decoder on arbitrary bytes: the bytes assembled into lines as the
// connection does, each line parsed (monitor frame or text line) and then
// recorded into a station table and a small unit table with a server filter
// set, so that every report with a position is placed; the digipeater path
// of each header is read too.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/globals.h"
#include "live/aprs.h"
#include "network/model.h"
#include "platform/codepage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = [] {
    static NetworkModel model;
    InitNetworkModel(model, 1, 12, 1);
    SwapModel(model);
    gAprsServerFilter = "t/p";
    gAprsMinUnit = 3;
    gAprsLog = 0;
    return true;
  }();
  (void)ready;
  live::gAprsStations.clear();
  live::gAprsNextUnit = 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  live::AprsLineAssembler lines;
  lines.Feed(bytes, [](const uint8_t* buffer, int last) {
    if (last < 0 || last >= live::kAprsLineMax) std::abort();
    const live::AprsReport r = live::ParseAprsLine(buffer, last);
    if (r.accepted && (r.source.empty() || r.source.size() > 9)) std::abort();
    if (r.icon < -1 || r.icon > 88) std::abort();
    if (!cp::IsUtf8(r.status)) std::abort();
    live::DecodeAprsLine(buffer, last);
    (void)live::ReadAprsPath(r.header, r.lat, r.lon, 1);
  });
  for (const live::AprsStation& s : live::gAprsStations) {
    if (!cp::IsUtf8(s.call) || !cp::IsUtf8(s.info)) std::abort();
  }
  return 0;
}
