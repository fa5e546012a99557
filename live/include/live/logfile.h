// The size limit every log of the live inputs keeps (the multicast log, the
// APRS log, the GPS log): a line that would take its file beyond the limit
// is not written, and the first such line says "log vol" on the status line.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

namespace live {

class CappedLog {
 public:
  // limit is read at each write, so a setting or a test may change it.
  explicit CappedLog(const int64_t& limit) : limit_(limit) {}

  // Writes text at the end of f (open for appending; name tells the file
  // apart for the message) unless the file would then hold more than the
  // limit. A refused text shows "log vol" once for that file; once a text
  // of it is written again (the file was emptied or moved away) the next
  // refusal says so again. True when text was written.
  bool Write(std::FILE* f, const std::string& name, std::string_view text);
  // Opens path for appending, writes text as Write does and closes it;
  // false also when the file cannot be opened (something other than an
  // ordinary file in its place, a read-only file, whoever runs the program):
  // the first refusal of a file is said on the status line, with its reason,
  // and so is the next once a text of it was written again.
  bool Append(const std::string& path, std::string_view text);

 private:
  const int64_t& limit_;
  std::string full_;     // the file whose limit was reported last
  std::string refused_;  // the file whose refusal was reported last
};

}  // namespace live
