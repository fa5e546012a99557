// Opening the tiles and headers the readers are given. Only ordinary files
// are opened: a folder, a named pipe or a device never is (opening a pipe
// waits for a writer for ever, a device may never end). The library stands
// alone, so it asks this itself, as the program's path layer does.
#pragma once
#include <sys/stat.h>

#include <cstdio>

namespace ksvcalc {

inline bool IsOrdinaryFile(const char* path) {
  struct stat st;
  return path != nullptr && ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// The file opened for binary reading, or nullptr.
inline std::FILE* OpenOrdinaryFile(const char* path) {
  return IsOrdinaryFile(path) ? std::fopen(path, "rb") : nullptr;
}

}  // namespace ksvcalc
