// The text headers beside raw elevation rasters (the ".hdr" of a BIL raster,
// the ".HDR" of a GTOPO30 tile), the one place both readers take them apart:
// the bound on a header's size, its lines and the byte order it states. Each
// reader reads the header's bytes through its own bounded file layer (a
// header longer than kMaxBytes is refused unread) and splits a line into key
// and value by its own format's rule.
//
// Header-only C++, no dependency beyond the standard library.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace ksvtiles::header {

// The largest header read: a few dozen lines of a keyword and a number; 64 kB
// is far beyond any, and bounds every line too.
inline constexpr unsigned long long kMaxBytes = 64ULL << 10;

// The lines of a header's text: characters below `keepFrom` dropped, every LF
// ends a line; a last line without LF counts only with `lastWithoutLf`.
inline std::vector<std::string> Lines(std::string_view text, unsigned char keepFrom, bool lastWithoutLf) {
  std::vector<std::string> lines;
  std::string cur;
  bool open = false;  // cur holds a line not yet ended
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\n') {
      lines.push_back(cur);
      cur.clear();
      open = false;
    } else {
      open = true;
      if (c >= keepFrom) cur += ch;
    }
  }
  if (open && lastWithoutLf) lines.push_back(cur);
  return lines;
}

// The byte order a header states.
enum class ByteOrder {
  Little,   // "I" (Intel) or "LSBFIRST"
  Big,      // "M" (Motorola) or "MSBFIRST"
  Unknown,  // any other word
};

// True for the keys (upper case) that state the byte order: "BYTEORDER" and
// "BYTE_ORDER".
inline bool IsByteOrderKey(std::string_view key) { return key == "BYTEORDER" || key == "BYTE_ORDER"; }

// The byte order a value (upper case, trimmed) states.
inline ByteOrder ByteOrderOf(std::string_view value) {
  if (value == "I" || value == "LSBFIRST") return ByteOrder::Little;
  if (value == "M" || value == "MSBFIRST") return ByteOrder::Big;
  return ByteOrder::Unknown;
}

}  // namespace ksvtiles::header
