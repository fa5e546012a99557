// Shared helpers of the fuzz targets: a private scratch folder per process,
// the program's stores moved into it, whole-file writes for readers that only
// take a path, a silent message-box answerer, and the split of one input into
// several files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

#include "core/settings.h"
#include "core/ui.h"
#include "platform/appdirs.h"

namespace fuzz {

// A folder of its own for this process, removed at exit; with a closing "/".
inline const std::string& ScratchDir() {
  static const std::string dir = [] {
    std::string tmpl = (std::filesystem::temp_directory_path() / "ksvfuzz.XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) std::abort();
    static const std::string keep = tmpl;
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(keep, ec);
    });
    return tmpl + "/";
  }();
  return dir;
}

// Moves everything the program keeps between runs into the scratch folder:
// the program folder (its "prog/" sub-folder, empty), the settings file
// "prog/ksv.ini" and the per-user settings area "registry.ini", so that no
// input reaches the user's own files. Returns the program folder, with a
// closing "/".
inline const std::string& PrivateStores() {
  static const std::string prog = [] {
    const std::string dir = ScratchDir() + "prog/";
    std::filesystem::create_directories(dir);
    ::setenv("KSV_REGISTRY", (ScratchDir() + "registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir.substr(0, dir.size() - 1));
    gSettingsPath = dir + "ksv.ini";
    return dir;
  }();
  return prog;
}

// Writes the bytes to path, replacing the file; aborts when it cannot, since
// the target would then test nothing.
inline void WriteFile(const std::string& path, std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  std::fclose(f);
}

// A file of the given length holding the bytes at offset, zeros elsewhere
// (sparse, so tiles of a hundred megabytes cost nothing).
inline void WriteSparseFile(const std::string& path, long long length, long long offset,
                            std::string_view bytes) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (offset < 0) offset = 0;
  if (offset + static_cast<long long>(bytes.size()) > length)
    bytes = bytes.substr(0, offset < length ? static_cast<size_t>(length - offset) : 0);
  if (!bytes.empty()) {
    if (std::fseek(f, static_cast<long>(offset), SEEK_SET) != 0) std::abort();
    if (std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
  }
  std::fclose(f);
  if (::truncate(path.c_str(), static_cast<off_t>(length)) != 0) std::abort();
}

// Answers every message box with the choice that ends the question: OK,
// Ignore, Cancel or No; nothing is shown.
inline void SilenceMessageBoxes() {
  UiSeams seams;
  seams.msgBox = [](const std::string&, int style, const std::string&) {
    switch (style & 7) {
      case vbOKOnly: return static_cast<int>(vbOK);
      case vbAbortRetryIgnore: return static_cast<int>(vbIgnore);
      case vbYesNo: return static_cast<int>(vbNo);
      default: return static_cast<int>(vbCancel);
    }
  };
  seams.status = [](const std::string&) {};
  SetUiSeams(seams);
}

// The marker line that separates the files packed into one input.
inline constexpr std::string_view kPartMarker = "\n==8<==\n";

// The input cut at each marker into at most maxParts parts (the last one
// keeps any further markers); missing parts are empty.
inline std::vector<std::string_view> SplitParts(const uint8_t* data, size_t size, size_t maxParts) {
  std::string_view rest(reinterpret_cast<const char*>(data), size);
  std::vector<std::string_view> parts;
  while (parts.size() + 1 < maxParts) {
    const size_t at = rest.find(kPartMarker);
    if (at == std::string_view::npos) break;
    parts.push_back(rest.substr(0, at));
    rest.remove_prefix(at + kPartMarker.size());
  }
  parts.push_back(rest);
  parts.resize(maxParts);
  return parts;
}

}  // namespace fuzz
