#include "live/logfile.h"

#include "core/helpers.h"
#include "core/ui.h"
#include "platform/paths.h"

namespace live {

bool CappedLog::Write(std::FILE* f, const std::string& name, std::string_view text) {
  if (f == nullptr) return false;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  if (size < 0 || static_cast<int64_t>(size) + static_cast<int64_t>(text.size()) > limit_) {
    if (full_ != name) {
      // Full: said once.
      full_ = name;
      SetStatus("log vol");
    }
    return false;
  }
  if (full_ == name) full_.clear();
  if (std::fwrite(text.data(), 1, text.size(), f) != text.size() || std::fflush(f) != 0) {
    std::fprintf(stderr, "%s: passed over: a line not written\n", name.c_str());
    return false;
  }
  return true;
}

bool CappedLog::Append(const std::string& path, std::string_view text) {
  // Only an ordinary file that the user may write takes a line (a named
  // pipe is never waited on, a read-only log is left as it is).
  std::FILE* f = paths::OpenForAppending(paths::ResolvePath(path));
  if (f == nullptr) {
    const int error = paths::LastWriteError();
    if (refused_ != path) {
      // Refused: said once.
      refused_ = path;
      SetStatus(AppendRefusalText(path, error));
    }
    return false;
  }
  if (refused_ == path) refused_.clear();
  const bool written = Write(f, path, text);
  std::fclose(f);
  return written;
}

}  // namespace live
