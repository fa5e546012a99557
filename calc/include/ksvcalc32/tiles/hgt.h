// SRTM .hgt tiles, the one codec the SRTM importer and the SRTM point reader
// share: a headerless square of big-endian two's-complement 16-bit samples,
// rows from the north, columns from the west, the outermost rows and columns
// on the tile's edges (shared with the neighbouring tiles); voids are -32768.
// A 1-degree tile has 1201 samples a side (3") or 3601 (1"); the P (1/3
// degree) and T (1/9 degree) sub-tiles have the same layout over their own
// square.
//
// Header-only C++, no dependency beyond the standard library.
#pragma once
#include <cstdint>

namespace ksvtiles::hgt {

inline constexpr int kVoid = -32768;

// Samples a side from a file's length: 1201 or 3601 when the file holds at
// least that square (and less than the next size up would need), else 0.
inline long long SamplesPerSide(long long length) {
  if (length >= 2LL * 1201 * 1201 && length < 3000000) return 1201;
  if (length >= 2LL * 3601 * 3601 && length < 30000000) return 3601;
  return 0;
}

// Offset of sample (row from the north, column from the west).
inline long long SampleOffset(long long side, long long row, long long col) {
  return 2 * (row * side + col);
}

// The sample stored at p.
inline int Sample(const unsigned char* p) {
  return static_cast<int16_t>(static_cast<uint16_t>((p[0] << 8) | p[1]));
}

}  // namespace ksvtiles::hgt
