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
// The folder a chosen path names, spelled as given and ending in one
// separator: a path that ends in "\", "/" or ":" names that folder, and so
// does a path without one (a folder browser gives folders so). The separator
// added is "/" when the path holds one, else "\". Empty stays empty.
std::string FolderNamed(std::string_view path);
// Whether two folders (FolderNamed) are the same: compared without regard to
// case, "\" and "/" alike.
bool SameFolder(std::string_view a, std::string_view b);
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
