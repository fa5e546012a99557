// GTOPO30 tiles, the one codec the calculation library's tile reader (the map
// import) and the GTOPO30 point reader share: 16-bit two's-complement
// samples, rows from the north, each row from the west, each sample the centre
// of a 30" cell. A tile is 4800 x 6000 samples (40 x 50 degrees), 7200 x 3600
// in the band south of 60 S, big-endian, with -9999 as no-data (the sea). A
// header file (".HDR") beside the tile, when present, gives the real shape,
// byte order, cell size and no-data value (cut-outs carry their own); a
// header that is there but cannot be read makes the tile unreadable, never
// one read by a guessed layout.
//
// Header-only C++, no dependency beyond the standard library: each reader
// finds and reads the header through its own file layer and hands the layer
// in.
#pragma once
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "ksvcalc32/tiles/rasterheader.h"

namespace ksvtiles::gtopo30 {

// What a tile holds and how.
struct Layout {
  int64_t rows = 6000;
  int64_t cols = 4800;
  bool bigEndian = true;
  double noData = -9999;  // besides the shared void rule
  double cellX = 1.0;     // sample spacing in 30" units
  double cellY = 1.0;
  int bits = 16;
};

// The layout of a tile without a header: 4800 x 6000, or 7200 x 3600 in the
// band south of 60 S.
inline Layout StandardLayout(bool southern) {
  Layout l;
  if (southern) {
    l.rows = 3600;
    l.cols = 7200;
  }
  return l;
}

// The most rows or columns a header may give.
inline constexpr int64_t kMaxSide = 100000;
// No tile is wider than the earth (360 degrees of longitude, 43200 units of
// 30") or taller (180 degrees of latitude).
inline constexpr double kMaxWidth__30sec = 360.0 * 120;
inline constexpr double kMaxHeight__30sec = 180.0 * 120;

namespace detail {

// The leading whole number of text (an optional sign, then digits; more may
// follow), or false.
inline bool LeadingInteger(const std::string& text, int64_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const size_t digitsFrom = i;
  int64_t v = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    if (v > (INT64_MAX - 9) / 10) return false;  // beyond any shape
    v = v * 10 + (text[i] - '0');
  }
  if (i == digitsFrom) return false;
  value = negative ? -v : v;
  return true;
}

// The leading number of text as strtod reads it, finite and within the range
// of a double (neither overflowing nor underflowing); else false.
inline bool LeadingNumber(const std::string& text, double& value) {
  const char* from = text.c_str();
  char* end = nullptr;
  errno = 0;
  value = std::strtod(from, &end);
  return end != from && errno != ERANGE && std::isfinite(value);
}

}  // namespace detail

// Reads a header's text over the layout the tile has without one; false when
// the header is unusable: a key whose value is not a number, a shape other
// than 16-bit samples or beyond kMaxSide a side, a no-data value beyond 32
// bits, or a cell size that is not a positive finite number or makes the tile
// wider or taller than the earth (an infinite XDIM would spread one column
// over the whole map). Keys in any letter case; a value is read from its
// start (what follows a number is passed over). The byte order is
// big-endian unless BYTEORDER (or BYTE_ORDER) states little-endian: its
// first word "I" or "LSBFIRST", in any letter case.
inline bool ReadHeader(std::string_view text, Layout& layout) {
  for (const header::Entry& e : header::Entries(text)) {
    const std::string& key = e.key;
    int64_t n = 0;
    double v = 0;
    if (key == "NROWS" || key == "NCOLS" || key == "NBITS") {
      if (!detail::LeadingInteger(e.value, n)) return false;
      if (key == "NROWS") layout.rows = n;
      else if (key == "NCOLS") layout.cols = n;
      else layout.bits = n == 16 ? 16 : 0;
    } else if (key == "NODATA") {
      if (!detail::LeadingNumber(e.value, v) || std::fabs(v) > 2147483647.0) return false;
      layout.noData = std::nearbyint(v);
    } else if (header::IsByteOrderKey(key)) {
      std::string word = e.value.substr(0, e.value.find(' '));
      for (char& ch : word)
        if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
      layout.bigEndian = header::ByteOrderOf(word) != header::ByteOrder::Little;
    } else if (key == "XDIM" || key == "YDIM") {
      if (!detail::LeadingNumber(e.value, v)) return false;
      (key == "XDIM" ? layout.cellX : layout.cellY) = v * 120.0;
    }
  }
  return layout.rows > 0 && layout.cols > 0 && layout.rows <= kMaxSide && layout.cols <= kMaxSide &&
         layout.bits == 16 && layout.cellX > 0.0 && layout.cellY > 0.0 &&
         layout.cellX * layout.cols <= kMaxWidth__30sec && layout.cellY * layout.rows <= kMaxHeight__30sec;
}

// The header beside a tile: the tile's path with its extension (if any)
// replaced by ".HDR", ".hdr" or ".Hdr", the first that isOrdinaryFile(path)
// finds; empty when there is none.
template <class IsOrdinaryFile>
std::string HeaderPath(const std::string& tile, IsOrdinaryFile isOrdinaryFile) {
  const size_t dot = tile.find_last_of('.');
  const size_t slash = tile.find_last_of('/');
  const std::string stem =
      (dot != std::string::npos && (slash == std::string::npos || dot > slash)) ? tile.substr(0, dot) : tile;
  for (const char* ext : {".HDR", ".hdr", ".Hdr"}) {
    const std::string p = stem + ext;
    if (isOrdinaryFile(p)) return p;
  }
  return {};
}

// The layout of the tile at a native path, from its header when it has one:
// readText(path, text, maxBytes) reads a whole ordinary file of at most
// maxBytes bytes (false for a longer one or a failed read). False when the
// header is there but cannot be read or is unusable (ReadHeader): the tile
// is then not read.
template <class IsOrdinaryFile, class ReadText>
bool TileLayout(const std::string& tile, bool southern, IsOrdinaryFile isOrdinaryFile, ReadText readText,
                Layout& layout) {
  layout = StandardLayout(southern);
  const std::string hdr = HeaderPath(tile, isOrdinaryFile);
  if (hdr.empty()) return true;
  std::string text;
  if (!readText(hdr, text, header::kMaxBytes)) return false;
  return ReadHeader(text, layout);
}

// Positions on the tile's edges (half a sample beyond the outermost sample
// centres) belong to the tile on all four sides, so that a map ending on a
// tile boundary gets its edge row and column; the slack (in samples) absorbs
// the rounding of the cell sizes handed in.
inline constexpr double kEdgeSlack = 1e-6;

// True when a position along a row or column (in samples from the first
// sample's centre) lies on a tile of n samples that way, edges included.
inline bool Covers(double pos, int64_t n) { return pos >= -0.5 - kEdgeSlack && pos <= n - 0.5 + kEdgeSlack; }

// The two samples a position lies between and its weight on the second; on
// the edges (beyond the outermost centres) the edge sample alone.
struct Bracket {
  int64_t first = 0, second = 0;
  double weight = 0;
};
inline Bracket BracketOf(double pos, int64_t n) {
  const double p = pos < 0.0 ? 0.0 : pos > static_cast<double>(n - 1) ? static_cast<double>(n - 1) : pos;
  Bracket b;
  b.first = static_cast<int64_t>(p) < n - 1 ? static_cast<int64_t>(p) : n - 1;
  b.second = b.first + 1 < n - 1 ? b.first + 1 : n - 1;
  b.weight = p - static_cast<double>(b.first);
  return b;
}

// The bytes a tile of this layout holds.
inline int64_t TileBytes(const Layout& l) { return l.rows * l.cols * 2; }

// The sample stored at p in the layout's byte order.
inline int16_t Sample(const unsigned char* p, bool bigEndian) {
  const unsigned a = p[0], b = p[1];
  return static_cast<int16_t>(static_cast<uint16_t>(bigEndian ? (a << 8) | b : (b << 8) | a));
}

}  // namespace ksvtiles::gtopo30
