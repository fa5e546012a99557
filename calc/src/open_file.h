// Opening the tiles and headers the readers are given. Only ordinary files
// are opened: a folder, a named pipe or a device never is (opening a pipe
// waits for a writer for ever, a device may never end). The library stands
// alone, so it asks this itself, as the program's path layer does.
#pragma once
#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace ksvcalc {

inline bool IsOrdinaryFile(const char* path) {
  struct stat st;
  return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The file opened for binary reading, or nullptr.
inline std::FILE* OpenOrdinaryFile(const char* path) {
  return IsOrdinaryFile(path) ? std::fopen(path, "rb") : nullptr;
}

// The whole text of an ordinary file of at most maxBytes bytes; false (out
// empty) for anything else, a longer file or a failed read. Never more than
// maxBytes + 1 bytes are taken, whatever the file claims or does meanwhile.
inline bool ReadSmallFile(const char* path, std::string& out, unsigned long long maxBytes) {
  out.clear();
  std::FILE* f = OpenOrdinaryFile(path);
  if (f == nullptr) return false;
  char buf[4096];
  bool ok = true;
  for (;;) {
    const unsigned long long room = maxBytes + 1 - out.size();
    const size_t n = std::fread(buf, 1, room < sizeof buf ? static_cast<size_t>(room) : sizeof buf, f);
    out.append(buf, n);
    if (out.size() > maxBytes) {
      ok = false;
      break;
    }
    if (n == 0) {
      ok = std::ferror(f) == 0;
      break;
    }
  }
  std::fclose(f);
  if (!ok) out.clear();
  return ok;
}

}  // namespace ksvcalc
