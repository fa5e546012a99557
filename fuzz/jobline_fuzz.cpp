// The batch job line reader on arbitrary bytes, line by line: a job it
// accepts has a grid within the bound, an azimuth step only with a valid
// range, and a model selector of 0..2; a refused job always says why.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "coverage/jobline.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  size_t start = 0;
  std::vector<std::string> fields;
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    const int count = ReadJobFields(text.substr(start, end - start), fields);
    if (count < 0 || count > kJobFields || fields.size() != static_cast<size_t>(kJobFields)) std::abort();
    const JobLineResult r = ParseJobLine(fields, count, "/jobs/run.txt");
    if (r.status == JobLineStatus::Refused && r.reason.empty()) std::abort();
    if (r.status == JobLineStatus::Job) {
      const JobParams& j = r.job;
      if (j.gridUpper < 1 || j.gridUpper >= kJobMaxGridSide || j.resolution < 1) std::abort();
      if (j.aztInc != 0 && !(j.aztMax <= 360 && j.aztMax - j.aztMin >= j.aztInc)) std::abort();
      if (j.model < 0 || j.model > 2) std::abort();
    }
    start = end + 1;
  }
  return 0;
}
