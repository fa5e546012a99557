// The download mirror file ("internet.dat") on arbitrary bytes, as the
// internet options read it: every mirror listed has a location, and no name
// or location spans a line end. The input's first byte chooses the bytes read
// (0: the program's) and the next ones can widen a line beyond the line
// reader's limit, so that short inputs cross both bounds: the bounded read
// gives the mirrors of a read without a bound of the lines before the first
// line that begins past the bytes read or is too long, and names it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "fuzz_support.h"
#include "mainwin/internetprefs.h"

namespace {

bool Whole(const mainwin::Mirror& m) {
  return !m.location.empty() && m.name.find('\n') == std::string::npos &&
         m.location.find('\n') == std::string::npos && m.location.find('\r') == std::string::npos;
}

bool Same(const std::vector<mainwin::Mirror>& a, const std::vector<mainwin::Mirror>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].name != b[i].name || a[i].location != b[i].location) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const uint64_t maxBytes = fuzz::TakeBound(input, mainwin::kInternetSourcesMaxBytes, 1, 256);
  const std::string bytes = fuzz::TakeWidened(input, kMaxTextLineBytes);
  const mainwin::InternetSources s = mainwin::DecodeInternetSources(bytes, "internet.dat", maxBytes);
  for (const auto* list : {&s.srtm, &s.land})
    for (const mainwin::Mirror& m : *list)
      if (!Whole(m)) std::abort();

  // The reference: the lines before the first that is not read, without a
  // bound.
  std::string error;
  size_t end = bytes.size();
  const std::vector<fuzz::ReaderLine> lines = fuzz::ReaderLines(bytes, kMaxTextLineBytes);
  for (size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].start >= maxBytes) {
      error = FileCutText("internet.dat", static_cast<int64_t>(i));
      end = lines[i].start;
      break;
    }
    if (lines[i].over) {
      error = LineTooLongText("internet.dat", static_cast<int64_t>(i + 1), kMaxTextLineBytes);
      end = lines[i].start;
      break;
    }
  }
  const mainwin::InternetSources want =
      mainwin::DecodeInternetSources(std::string_view(bytes).substr(0, end), "internet.dat", UINT64_MAX);
  if (s.error != error || !want.error.empty() || !Same(s.srtm, want.srtm) || !Same(s.land, want.land)) std::abort();
  return 0;
}
