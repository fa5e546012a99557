// BIL raster import: single-band BIL elevation rasters anywhere below a
// folder, each with a text header (.hdr) and, when the header lacks its
// geo-reference, a world file (.blw); loaded whole and resampled bilinearly.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "ksvcalc32/tiles/rasterheader.h"

// What a header (and world file) say about a raster.
struct BilHeader {
  double nrows = 0, ncols = 0, cellsize = 0, xllcenter = 0, yllcenter = 0;
  int nbits = 0;
  bool rejected = false;  // byte order, layout or band count not supported
  // The byte order the header states when it is not little-endian (upper
  // case) and nothing else rejects the raster: the samples cannot be read.
  // Empty otherwise.
  std::string unreadByteOrder;
};
// The largest header and world file read: a header's first 32 lines of a
// keyword and a number are read, a world file's six numbers; 64 kB is far
// beyond either.
inline constexpr unsigned long long kBilHeaderMaxBytes = ksvtiles::header::kMaxBytes;
inline constexpr unsigned long long kBilWorldFileMaxBytes = 64ULL << 10;
// Parses header text (its entries as ksvtiles::header::Entries gives them:
// LF ends a line, a last line without LF is read as well, key and value split
// at any white space, blanks or TABs). The byte
// order (BYTEORDER or BYTE_ORDER) must be little-endian ("I" or "LSBFIRST");
// any other ("M", "MSBFIRST", an unknown word) rejects the raster and is kept
// in unreadByteOrder.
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

// Places every raster below the folder; false after a stop. The rasters
// refused for their byte order are said once at the end, in a message box
// (BilRefusalsText).
bool ImportBil(const std::string& folder);
// Places one raster. Returns why it gave no heights when the user can mend
// it (BilByteOrderText for a byte order that is not read); empty when it was
// placed or skipped silently (no header, a short raster, another layout).
std::string PlaceBilFile(const std::string& path);
// "<path>: bytevolgorde <order> (big-endian) wordt niet gelezen" (the
// "(big-endian)" for M and MSBFIRST only).
std::string BilByteOrderText(const std::string& path, const std::string& byteOrder);
// The refusals of one import, one a line (at most kBilRefusalsShown, then a
// count of the rest), and the byte order that is read.
inline constexpr size_t kBilRefusalsShown = 10;
std::string BilRefusalsText(const std::vector<std::string>& refused);
