// Small helpers shared by the terrain sources (not part of the interface).
#pragma once
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "terrain/grid.h"

namespace terrain_detail {

// Nearest whole number, halves to the even one (the program's conversions).
inline double RoundEven(double v) { return std::nearbyint(v); }
// Int(x): the largest whole number not above x.
inline int32_t IntFloor(double v) { return static_cast<int32_t>(std::floor(v)); }
// A longitude brought into -180 <= lon < 180 by whole turns. Within a few
// turns this is the same as stepping by 360; far out (a damaged position) the
// remainder is taken at once, so no value loops for ever. NaN stays NaN.
inline double WrapLongitude(double lon) {
  if (lon >= 540 || lon < -540) lon = std::fmod(lon, 360.0);
  while (lon >= 180) lon -= 360;
  while (lon < -180) lon += 360;
  return lon;
}
// A program folder with a trailing "\" (a lone drive letter gets ":" first).
std::string FolderWithSlash(std::string folder);
// The missing-file question of the importers (Abort, Retry, Ignore with the
// exclamation icon). Abort also stops the task (gBusy = 0).
enum class MissingAnswer { kAbort, kRetry, kIgnore };
MissingAnswer AskMissingFile(const std::string& text);
// The start of the SRTM and DTED imports: tile counter 0, the corners of
// gMap, gTileTotal, then the task; returns the corners.
MapCorners StartTileImport(int16_t taskCode);
// Deletes every file of a folder matching a wildcard pattern.
void DeleteMatching(const std::string& folder, const std::string& pattern);

}  // namespace terrain_detail
