// Windows-1252 and UTF-16 conversions, letter case for Latin texts.
#include "platform/codepage.h"

#include <cstdint>

namespace cp {

namespace {

// Code points of the bytes 0x80..0x9F. The five bytes the code page leaves
// unassigned (81, 8D, 8F, 90, 9D) stand for the C1 controls of that number.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Every code point lies below 0x110000, so this value can never be a real character and marks a
// malformed byte.
constexpr char32_t kBad = 0xFFFFFFFF;

// Decodes one UTF-8 sequence at s[i]; advances i. Malformed input gives kBad
// and consumes one byte.
char32_t NextCodePoint(std::string_view s, size_t& i) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n;
  char32_t cp;
  // The lead byte fixes how many continuation bytes follow; 0xC0 and 0xC1 are left out because
  // they could only start overlong two-byte forms. For example, C3 A9 gives n = 1 and cp = 3, then
  // (3 << 6) | 0x29 = 0xE9.
  if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
  else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
  else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
  else { ++i; return kBad; }
  // Needs bytes s[i]..s[i+n], so i + n must be below the size; at the end of the text the lead
  // byte alone counts as malformed.
  if (i + n >= s.size()) { ++i; return kBad; }  // cut off at the end
  for (int k = 1; k <= n; ++k) {
    unsigned char d = static_cast<unsigned char>(s[i + k]);
    if ((d & 0xC0) != 0x80) { ++i; return kBad; }
    cp = (cp << 6) | (d & 0x3F);
  }
  // Overlong forms, surrogates and values beyond U+10FFFF are malformed.
  if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    // Only the lead byte is consumed, so the next call looks at the following byte again and picks
    // up any well-formed sequence that starts there.
    ++i;
    return kBad;
  }
  i += n + 1;
  return cp;
}


// Returns the byte for a code point, or -1 when the code page has none. ASCII and 0xA0..0xFF map
// to themselves; the 32 code points of kHigh are found by a linear search.
int CodePageByte(char32_t cp) {
  if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<int>(cp);
  for (int k = 0; k < 32; ++k)
    if (kHigh[k] == cp) return 0x80 + k;
  return -1;
}

// Covers ASCII and Latin-1 letters (0xD7 is excluded), plus the four pairs whose capitals lie in
// the 0x80..0x9F part of the code page. Any other code point is returned unchanged.
char32_t LowerCp(char32_t c) {
  if (c >= 'A' && c <= 'Z') return c + 32;
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
  switch (c) {
    case 0x0160: return 0x0161;
    case 0x0152: return 0x0153;
    case 0x017D: return 0x017E;
    case 0x0178: return 0x00FF;
    default: return c;
  }
}

char32_t UpperCp(char32_t c) {
  if (c >= 'a' && c <= 'z') return c - 32;
  if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
  switch (c) {
    case 0x0161: return 0x0160;
    case 0x0153: return 0x0152;
    case 0x017E: return 0x017D;
    case 0x00FF: return 0x0178;
    default: return c;
  }
}

// Calls f(codePoint, rawBytes) for each character of UTF-8 text; malformed
// bytes come one at a time as kBad.
template <class F>
void ForEachCodePoint(std::string_view s, F f) {
  size_t i = 0;
  while (i < s.size()) {
    size_t start = i;
    char32_t c = NextCodePoint(s, i);
    f(c, s.substr(start, i - start));
  }
}

template <class F>
std::string MapCase(std::string_view s, F f) {
  std::string out;
  out.reserve(s.size());
  ForEachCodePoint(s, [&](char32_t c, std::string_view raw) {
    // Malformed bytes pass through untouched, so changing the case never alters text that is not
    // valid UTF-8.
    if (c == kBad) out.append(raw);  // bytes kept as they are
    else AppendUtf8(out, f(c));
  });
  return out;
}

}  // namespace

// Expects a valid code point and writes the shortest form. For example, U+00E9 gives 0xC0 | 3 = C3
// and 0x80 | 0x29 = A9.
void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

std::string ToCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c, std::string_view) {
    // A malformed byte and a character the code page lacks each become one '?', so the output has
    // one byte per decoded item.
    int b = c == kBad ? -1 : CodePageByte(c);
    out += b < 0 ? '?' : static_cast<char>(b);
  });
  return out;
}

std::vector<std::string> CharsNotInCp1252(std::string_view utf8) {
  std::vector<std::string> out;
  ForEachCodePoint(utf8, [&](char32_t c, std::string_view raw) {
    // Lists each missing character once, in order of first appearance. Every malformed byte is
    // reported as the single entry U+FFFD.
    if (c != kBad && CodePageByte(c) >= 0) return;
    std::string ch;
    if (c == kBad) AppendUtf8(ch, 0xFFFD);
    else ch.assign(raw);
    for (const std::string& o : out)
      if (o == ch) return;
    out.push_back(std::move(ch));
  });
  return out;
}

std::string FromCp1252(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char ch : bytes) {
    unsigned char c = static_cast<unsigned char>(ch);
    // Bytes 0x80..0x9F go through the table, and every other byte is the Latin-1 code point of the
    // same value.
    if (c >= 0x80 && c <= 0x9F) AppendUtf8(out, kHigh[c - 0x80]);
    else AppendUtf8(out, c);
  }
  return out;
}

std::string ToFixedField(std::string_view utf8, size_t n) {
  std::string b = ToCp1252(utf8);
  // Pads with spaces or cuts to n bytes. The conversion gives one byte per character, so a cut
  // never splits a character: "Zürich" with n = 4 gives "Zri" with the ü as its single byte.
  b.resize(n, ' ');
  return b;
}

std::string FromFixedField(std::string_view bytes, bool trimRight) {
  // Trailing spaces and NUL bytes count as padding, so both ways of filling a field read back the
  // same text.
  if (trimRight) {
    size_t e = bytes.size();
    while (e > 0 && (bytes[e - 1] == ' ' || bytes[e - 1] == '\0')) --e;
    bytes = bytes.substr(0, e);
  }
  return FromCp1252(bytes);
}

bool IsUtf8(std::string_view bytes) {
  size_t i = 0;
  // Empty input counts as valid.
  while (i < bytes.size())
    if (NextCodePoint(bytes, i) == kBad) return false;
  return true;
}

std::string ValidUtf8(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  ForEachCodePoint(text, [&](char32_t c, std::string_view raw) {
    // Each malformed byte becomes its own U+FFFD, so two bad bytes in a row give two replacement
    // characters.
    if (c == kBad) AppendUtf8(out, 0xFFFD);
    else out.append(raw);
  });
  return out;
}

std::u16string Utf8ToUtf16(std::string_view utf8) {
  std::u16string out;
  out.reserve(utf8.size());
  ForEachCodePoint(utf8, [&](char32_t c, std::string_view) {
    if (c == kBad) c = 0xFFFD;
    // Code points above the BMP become a surrogate pair. For example, U+1F600 leaves 0xF600, which
    // gives 0xD800 + 0x3D = D83D and 0xDC00 + 0x200 = DE00.
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  });
  return out;
}

std::string Utf16ToUtf8(std::u16string_view u16) {
  std::string out;
  out.reserve(u16.size());
  for (size_t i = 0; i < u16.size(); ++i) {
    char32_t c = u16[i];
    // A pair combines only when a high surrogate is followed by a low one; any surrogate left
    // unpaired becomes U+FFFD.
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < u16.size() && u16[i + 1] >= 0xDC00 &&
        u16[i + 1] <= 0xDFFF) {
      c = 0x10000 + ((c - 0xD800) << 10) + (u16[i + 1] - 0xDC00);
      ++i;
    } else if (c >= 0xD800 && c <= 0xDFFF) {
      c = 0xFFFD;
    }
    AppendUtf8(out, c);
  }
  return out;
}

std::string Lower(std::string_view utf8) { return MapCase(utf8, LowerCp); }
std::string Upper(std::string_view utf8) { return MapCase(utf8, UpperCp); }

bool EqualsNoCase(std::string_view a, std::string_view b) {
  // Fast path for ASCII: two ASCII names of different lengths never match
  // (only other scripts change length when their case changes), and the same
  // length compares byte by byte.
  const auto ascii = [](std::string_view s) {
    for (const char ch : s)
      if (static_cast<unsigned char>(ch) >= 0x80) return false;
    return true;
  };
  if (ascii(a) && ascii(b)) {
    if (a.size() != b.size()) return false;
    for (size_t k = 0; k < a.size(); ++k) {
      unsigned char x = static_cast<unsigned char>(a[k]), y = static_cast<unsigned char>(b[k]);
      if (x >= 'A' && x <= 'Z') x += 32;
      if (y >= 'A' && y <= 'Z') y += 32;
      if (x != y) return false;
    }
    return true;
  }
  // When either name is not ASCII, both are lowercased in full, so only the letters known to
  // LowerCp compare without regard to case.
  return Lower(a) == Lower(b);
}

}  // namespace cp
