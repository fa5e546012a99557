// BIL raster import: single-band BIL elevation rasters anywhere below a
// folder, each with a text header (.hdr) and, when the header lacks its
// geo-reference, a world file (.blw); loaded whole and resampled bilinearly.
#pragma once
#include <string>
#include <string_view>

// What a header (and world file) say about a raster.
struct BilHeader {
  double nrows = 0, ncols = 0, cellsize = 0, xllcenter = 0, yllcenter = 0;
  int nbits = 0;
  bool rejected = false;  // byte order, layout or band count not supported
};
// The largest header and world file read: a header's first 32 lines of a
// keyword and a number are read, a world file's six numbers; 64 kB is far
// beyond either.
inline constexpr unsigned long long kBilHeaderMaxBytes = 64ULL << 10;
inline constexpr unsigned long long kBilWorldFileMaxBytes = 64ULL << 10;
// Parses header text (codes below 32 dropped, LF ends a line, a last line
// without LF is not read; key and value split at the first blank).
BilHeader ParseBilHeader(std::string_view text);
// Geo-reference used for resampling.
struct BilGeo {
  double xStep = 0, yStep = 0, x0 = 0, y0 = 0;  // first column / first row centres
  int bits = 0;
};
// True when the header's geo-reference is incomplete (the world file decides).
bool BilHeaderIncomplete(const BilHeader& h);
// Parses a world file's text into xStep, yStep, x0, y0 (lines 1, 4, 5, 6).
bool ParseBilWorldFile(std::string_view text, BilGeo& geo);

bool ImportBil(const std::string& folder);
void PlaceBilFile(const std::string& path);
