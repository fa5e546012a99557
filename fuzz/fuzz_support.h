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

#include "core/helpers.h"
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

// The first byte of the input (taken off it) as a bound of a reader, so that
// the short inputs libFuzzer makes cross it: 0 (or no byte) gives the
// program's own bound, any other byte b a bound of lo + (b - 1) % (hi - lo + 1).
inline size_t TakeBound(std::string_view& input, size_t programs, size_t lo, size_t hi) {
  if (input.empty()) return programs;
  const auto b = static_cast<unsigned char>(input.front());
  input.remove_prefix(1);
  if (b == 0) return programs;
  return lo + static_cast<size_t>(b - 1) % (hi - lo + 1);
}

// For readers whose bound is the program's own fixed line limit: the first
// three bytes (taken off the input) choose a run of up to 2 * limit copies of
// the input's next byte, put in at a chosen share of the rest, so that a
// short input still holds a line beyond the limit (or just within it).
inline std::string TakeWidened(std::string_view& input, size_t limit) {
  if (input.size() < 4) return std::string(input);
  const auto b0 = static_cast<unsigned char>(input[0]), b1 = static_cast<unsigned char>(input[1]),
             b2 = static_cast<unsigned char>(input[2]);
  const char fill = input[3];
  input.remove_prefix(4);
  const size_t run = (static_cast<size_t>(b0) | static_cast<size_t>(b1) << 8) % (2 * limit + 1);
  const size_t at = input.size() * b2 / 256;
  std::string out(input.substr(0, at));
  out.append(run, fill);
  out.append(input.substr(at));
  return out;
}

// The lines of a text as the shared line reader takes them, for a reference
// read without its limit: a UTF-8 byte order mark at the start passed over,
// then split at LF, every CR dropped, the text after the last LF a line when
// there is any. `over` tells for each line whether the reader refuses it
// under `limit` (the bytes before the LF, CRs counted but for a CR right
// before the LF or the end).
struct ReaderLine {
  std::string text;
  bool over = false;
  size_t start = 0;  // the offset of its first byte
};
inline std::vector<ReaderLine> ReaderLines(std::string_view bytes, size_t limit) {
  std::vector<ReaderLine> lines;
  // The mark belongs to the first line's bytes, not to its text.
  const size_t mark = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t from = start == 0 ? mark : start;
    if (from >= bytes.size()) break;
    size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    std::string_view raw = bytes.substr(from, end - from);
    size_t counted = raw.size();
    if (!raw.empty() && raw.back() == '\r') --counted;
    ReaderLine line;
    line.over = counted > limit;
    line.start = start;
    for (char c : raw)
      if (c != '\r') line.text.push_back(c);
    lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The lines of a track or label file as the shared line reader takes them
// under TextFile::SetRecordLineEnds, for a reference read without its limit:
// a UTF-8 byte order mark at the start passed over, then LF, CR LF, LF CR, CR
// alone and CR CR LF each ending one line (a CR right after an LF belongs to
// its line end; CRs that run on without an LF after them each end an empty
// line of their own, as do those of a run of more than kRecordCrRun after a
// line's CR), the text after the last line end a line when there is any.
// `over` tells whether the reader refuses the line under `limit`.
inline std::vector<ReaderLine> RecordLines(std::string_view bytes, size_t limit) {
  std::vector<ReaderLine> lines;
  const size_t mark = bytes.substr(0, 3) == "\xEF\xBB\xBF" ? 3 : 0;
  const auto add = [&](std::string_view text, size_t start) {
    ReaderLine line;
    line.text = std::string(text);
    line.over = text.size() > limit;
    line.start = start;
    lines.push_back(std::move(line));
  };
  size_t start = 0, pos = mark;
  while (pos < bytes.size()) {
    size_t end = bytes.find_first_of("\r\n", pos);
    if (end == std::string_view::npos) end = bytes.size();
    add(bytes.substr(pos, end - pos), start);
    if (end >= bytes.size()) break;
    pos = end + 1;
    if (bytes[end] == '\n') {
      if (pos < bytes.size() && bytes[pos] == '\r') ++pos;
    } else {
      size_t k = pos;
      while (k < bytes.size() && bytes[k] == '\r' && k - pos < static_cast<size_t>(kRecordCrRun)) ++k;
      if (k < bytes.size() && bytes[k] == '\n') {
        pos = k + 1;
      } else {
        for (size_t cr = pos; cr < k; ++cr) add({}, cr);
        pos = k;
      }
    }
    start = pos;
  }
  return lines;
}

}  // namespace fuzz
