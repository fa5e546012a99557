// The text headers beside raw elevation rasters (the ".hdr" of a BIL raster,
// the ".HDR" of a GTOPO30 tile), the one place both readers take them apart:
// the bound on a header's size, its lines, each line's key and value, and the
// byte order it states. Each reader reads the header's bytes through its own
// bounded file layer (a header longer than kMaxBytes is refused unread) and
// gives the values its own format's meaning.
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

// A key and its value on one line of a header.
struct Entry {
  std::string key;    // upper case (ASCII letters)
  std::string value;  // as written, without the white space around it
};

// True for the white space between a key and its value: a blank, TAB, CR,
// vertical tab or form feed.
inline bool IsHeaderSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

// The entries of a header's text, in the order written (a key written twice
// gives two entries; the later one is the one that counts). Every LF ends a
// line, and the last line counts without one. On a line, control characters
// other than white space are dropped; the key is the first word and the value
// all that follows the white space after it, without the white space at its
// end. A line without a value (a key alone, or no key) states nothing.
inline std::vector<Entry> Entries(std::string_view text) {
  std::vector<Entry> entries;
  for (const std::string& raw : Lines(text, 0, true)) {
    std::string line;
    for (char ch : raw) {
      const unsigned char c = static_cast<unsigned char>(ch);
      if (IsHeaderSpace(c)) line += ' ';
      else if (c >= 32) line += ch;
    }
    const size_t keyFrom = line.find_first_not_of(' ');
    if (keyFrom == std::string::npos) continue;
    const size_t keyTo = line.find(' ', keyFrom);
    if (keyTo == std::string::npos) continue;
    const size_t valueFrom = line.find_first_not_of(' ', keyTo);
    if (valueFrom == std::string::npos) continue;
    Entry e;
    e.key = line.substr(keyFrom, keyTo - keyFrom);
    for (char& ch : e.key)
      if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
    e.value = line.substr(valueFrom, line.find_last_not_of(' ') + 1 - valueFrom);
    entries.push_back(std::move(e));
  }
  return entries;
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
