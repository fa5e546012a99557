// A label file of the map objects on arbitrary bytes, read as the drawing
// reads it: every record with finite numbers, a 24-bit colour and a
// placement of 0 to 4, each from a line of its own. The input's first two
// bytes choose the line cap and the longest line (0: the program's), so that
// short inputs cross both; the bounded read gives the records of a read
// without bounds up to the first line beyond the limit or the cap, and says
// which of the two ended it.
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_support.h"
#include "render/objects.h"

namespace {

bool SameRecord(const render::LabelRecord& a, const render::LabelRecord& b) {
  return a.line == b.line && a.colour == b.colour && a.lat == b.lat && a.lon == b.lon && a.name == b.name &&
         a.placement == b.placement && a.background == b.background;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const auto maxLines = static_cast<int32_t>(fuzz::TakeBound(bytes, render::kObjectFileMaxLines, 1, 32));
  const size_t maxLineBytes = fuzz::TakeBound(bytes, kMaxTextLineBytes, 1, 96);
  // Label files end their lines as every track and label reader: a CR never
  // joins two records.
  const std::vector<fuzz::ReaderLine> lines = fuzz::RecordLines(bytes, maxLineBytes);
  for (bool ownList : {false, true}) {
    const render::LabelFileContent f = render::DecodeLabelFile(bytes, ownList, maxLines, maxLineBytes);
    int32_t last = 0;
    for (const render::LabelRecord& r : f.records) {
      if (r.line <= last || !std::isfinite(r.lat) || !std::isfinite(r.lon)) std::abort();
      if (r.colour < 0 || r.colour > 0xFFFFFF || r.placement < 0 || r.placement > 4) std::abort();
      last = r.line;
    }
    if (f.badLine < 0 || static_cast<size_t>(f.badLine) > size + 1) std::abort();

    // The reference, without either bound: the bounded read ends at the
    // first line beyond the limit within the cap, else at the cap.
    const render::LabelFileContent all = render::DecodeLabelFile(bytes, ownList, INT32_MAX, SIZE_MAX);
    int32_t tooLong = 0;
    for (size_t i = 0; i < lines.size() && i < static_cast<size_t>(maxLines); ++i)
      if (lines[i].over) {
        tooLong = static_cast<int32_t>(i + 1);
        break;
      }
    const int32_t cut = tooLong == 0 && lines.size() > static_cast<size_t>(maxLines) ? maxLines : 0;
    const int32_t end = tooLong != 0 ? tooLong : maxLines + 1;  // the first line not taken
    if (f.tooLongLine != tooLong || f.cutAfter != cut) std::abort();
    if (f.badLine != (all.badLine != 0 && all.badLine < end ? all.badLine : 0)) std::abort();
    size_t taken = 0;
    while (taken < all.records.size() && all.records[taken].line < end) ++taken;
    if (f.records.size() != taken) std::abort();
    for (size_t i = 0; i < taken; ++i)
      if (!SameRecord(f.records[i], all.records[i])) std::abort();
  }
  return 0;
}
