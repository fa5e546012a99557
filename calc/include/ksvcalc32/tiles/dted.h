// DTED cells, the one codec the library's cell reader (getdted), the DTED
// importer and the DTED point reader share.
//
// Layout: an 80-byte user header (UHL), a 648-byte data set identification
// (DSI) and a 2700-byte accuracy record (ACC), then one record per longitude
// line, west to east: sentinel 0xAA, 3-byte block count, 2-byte longitude and
// latitude counts, the elevations south to north as big-endian sign-magnitude
// 16-bit values, and a 4-byte checksum. The UHL gives the intervals, the
// counts and the origin, so every level (0, 1, 2) reads the same way; the
// compact "0000.DT1" form has the same layout.
//
// Header-only C++, no dependency beyond the standard library.
#pragma once
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace ksvtiles::dted {

inline constexpr long long kUhlBytes = 80;
inline constexpr long long kHeaderBytes = 3428;  // UHL + DSI + ACC
inline constexpr unsigned char kSentinel = 0xAA;
inline constexpr int kVoid = -32767;
inline constexpr int kMaxCount = 3601 * 4;

struct Header {
  int lonCount = 0, latCount = 0;  // longitude lines, samples per line
  double lonInterval__tenth_sec = 0, latInterval__tenth_sec = 0;
  double originLat__deg = 0;  // the cell's south edge
};

namespace detail {
inline bool Digits(const unsigned char* p, int n, long& value) {
  value = 0;
  for (int i = 0; i < n; ++i) {
    if (p[i] < '0' || p[i] > '9') return false;
    value = value * 10 + (p[i] - '0');
  }
  return true;
}
}  // namespace detail

// Reads the UHL from the first bytes of a cell; false when they are not a
// usable DTED user header.
inline bool ParseUhl(const unsigned char* b, size_t n, Header& h) {
  if (b == nullptr || n < static_cast<size_t>(kUhlBytes)) return false;
  if (b[0] != 'U' || b[1] != 'H' || b[2] != 'L') return false;
  long lonInt, latInt, lonCount, latCount, latDeg, latMin, latSec;
  if (!detail::Digits(&b[20], 4, lonInt) || !detail::Digits(&b[24], 4, latInt) ||
      !detail::Digits(&b[47], 4, lonCount) || !detail::Digits(&b[51], 4, latCount))
    return false;
  if (!detail::Digits(&b[12], 3, latDeg) || !detail::Digits(&b[15], 2, latMin) ||
      !detail::Digits(&b[17], 2, latSec))
    return false;
  if (lonInt <= 0 || latInt <= 0 || lonCount < 2 || latCount < 2 || lonCount > kMaxCount ||
      latCount > kMaxCount)
    return false;
  h.lonCount = static_cast<int>(lonCount);
  h.latCount = static_cast<int>(latCount);
  h.lonInterval__tenth_sec = static_cast<double>(lonInt);
  h.latInterval__tenth_sec = static_cast<double>(latInt);
  h.originLat__deg = latDeg + latMin / 60.0 + latSec / 3600.0;
  if (b[19] == 'S' || b[19] == 's') h.originLat__deg = -h.originLat__deg;
  return true;
}

// Bytes of one longitude record, and of the whole cell.
inline long long RecordBytes(const Header& h) { return 12 + 2LL * h.latCount; }
inline long long CellBytes(const Header& h) { return kHeaderBytes + RecordBytes(h) * h.lonCount; }
// Offset of sample (longitude line x, sample y from the south) in the file.
inline long long SampleOffset(const Header& h, long long x, long long y) {
  return kHeaderBytes + RecordBytes(h) * x + 8 + 2 * y;
}
// A 16-bit big-endian sign-magnitude elevation.
inline int Value(unsigned char hi, unsigned char lo) {
  const int magnitude = ((hi & 0x7F) << 8) | lo;
  return (hi & 0x80) != 0 ? -magnitude : magnitude;
}
// Samples per degree of the file along each axis.
inline double LonSamplesPerDegree(const Header& h) { return 36000.0 / h.lonInterval__tenth_sec; }
inline double LatSamplesPerDegree(const Header& h) { return 36000.0 / h.latInterval__tenth_sec; }

// Level-1 longitude samples per degree in the latitude zone of the cell whose
// south edge is at whole latitude southLat (the zone of the edge nearer the
// equator): 1200 below 50, 600 below 70, 400 below 75, 300 below 80, else
// 200. Level 0 has a tenth of these, level 2 three times as many; latitude
// always has 1200 at level 1.
inline int Level1LonSamples(int southLat) {
  const int edge = southLat >= 0 ? southLat : -(southLat + 1);
  if (edge < 50) return 1200;
  if (edge < 70) return 600;
  if (edge < 75) return 400;
  if (edge < 80) return 300;
  return 200;
}
inline constexpr int kLevel1LatSamples = 1200;

// The place of a cell in the grid as getdted takes it. The offsets are whole
// grid columns and rows (the cell's west edge counted from the grid's west
// edge, its south edge from the grid's south edge); the form word says which
// file form was chosen (0 standard, -1 compact) and, in its fraction form,
// carries the fractional parts of both edges, so that the reader measures
// every sample position from the exact edge:
//   bit 31 clear, bit 30 set   fraction form
//   bit 29                     compact file form
//   bit 28                     mark voids: a node whose weighted samples
//                              include a void gets ksvtiles::kVoidNode
//                              instead of being left as it was
//   bits 14..27                row fraction in 1/16384 of a grid row
//   bits 0..13                 column fraction in 1/16384 of a grid column
// Older callers pass 0 or -1 and keep whole-number placement; an older
// library ignores the word and places the cell at the whole parts.
inline constexpr int32_t kFractionForm = 0x40000000;
inline constexpr int32_t kCompactForm = 0x20000000;
inline constexpr int32_t kMarkVoidsForm = 0x10000000;
inline constexpr int kFractionBits = 14;
inline constexpr int32_t kFractionOne = 1 << kFractionBits;

struct Placement {
  int32_t colOffset = 0, rowOffset = 0, form = 0;
};

// Packs exact edge positions (grid units); edges that are not numbers or lie
// beyond the 32-bit range are brought to its ends. markVoids asks the reader
// to mark the nodes next to a void.
inline Placement PackPlacement(double colEdge, double rowEdge, bool compact, bool markVoids = false) {
  const auto split = [](double edge, int32_t& whole) {
    if (!(edge == edge)) edge = 0;  // NaN
    constexpr double lo = -2147483648.0, hi = 2147483647.0;
    edge = edge < lo ? lo : (edge > hi ? hi : edge);
    double w = std::floor(edge);
    int32_t f = static_cast<int32_t>(std::nearbyint((edge - w) * kFractionOne));
    if (f >= kFractionOne) {
      f = 0;
      if (w < hi) w += 1;
    }
    whole = static_cast<int32_t>(w);
    return f;
  };
  Placement p;
  const int32_t fc = split(colEdge, p.colOffset);
  const int32_t fr = split(rowEdge, p.rowOffset);
  p.form = kFractionForm | (compact ? kCompactForm : 0) | (markVoids ? kMarkVoidsForm : 0) |
           (fr << kFractionBits) | fc;
  return p;
}

// The exact edges a placement stands for; whole numbers for the old form.
inline bool IsFractionForm(int32_t form) { return form >= 0 && (form & kFractionForm) != 0; }
inline bool IsCompactForm(int32_t form) {
  return IsFractionForm(form) ? (form & kCompactForm) != 0 : form != 0;
}
inline bool MarksVoids(int32_t form) { return IsFractionForm(form) && (form & kMarkVoidsForm) != 0; }
inline double ColumnEdge(int32_t colOffset, int32_t form) {
  if (!IsFractionForm(form)) return colOffset;
  return colOffset + static_cast<double>(form & (kFractionOne - 1)) / kFractionOne;
}
inline double RowEdge(int32_t rowOffset, int32_t form) {
  if (!IsFractionForm(form)) return rowOffset;
  return rowOffset + static_cast<double>((form >> kFractionBits) & (kFractionOne - 1)) / kFractionOne;
}

}  // namespace ksvtiles::dted
