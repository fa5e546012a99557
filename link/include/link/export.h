// The path-profile text file of the current link, the file the path viewer
// reads: the two ends' names and antenna heights, the frequency and the k
// factor, then one line per profile point (distance, height, land-cover
// class, clutter height, path loss), or with gProfileLimit set that many
// equal steps along the great circle in the extended form.
#pragma once
#include <cstdint>
#include <string>

// The file's text (UTF-8, CR LF lines) for the profile in gProfile between
// unitA (left end) and unitB (right end); net below 1 when they share none.
// First puts the units' ground elevations at both ends of gProfile. Empty
// when the profile has fewer than 3 intervals (gProfile is then untouched).
std::string ComposeProfileText(int16_t unitA, int16_t unitB, int16_t net);
// Writes that text in the 8-bit code page to path, beside it first and then
// renamed over it. False (and no file) when the profile has fewer than 3
// intervals or the file cannot be written.
bool ExportProfileText(const std::string& path, int16_t unitA, int16_t unitB, int16_t net);
