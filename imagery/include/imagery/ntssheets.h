// Canadian map sheet names of the National Topographic System: the sheet of
// a position (series number, lettered area, 1:50 000 sheet number), its image
// file name in the local sheet library and the folders the library files it
// under. A pure function: no state, no files.
#pragma once
#include <string>

namespace imagery {

// The NTS letter tables: column 0 is the easternmost column of the cell
// divided, the letters snake from the south-east corner.
inline constexpr const char* kNtsLetters16 = "ABCDHGFEIJKLPONM";  // 4 x 4: 4 * row + column
inline constexpr const char* kNtsLetters8 = "ABDCEFHG";           // 2 columns x 4 rows: 2 * row + column

// The folders a sheet is filed under, in this order below the library root,
// the file name last.
struct NtsFolders {
  std::string folder;     // "images" or "orthoimages"
  std::string subfolder;  // "b250k", "b50k" or "o50k"
  std::string series;     // "00".."11", or "12", "34", "56" north of 80 N
};

// The sheet's image file name: level 0 or less the 1:250 000 sheet
// ("031g.gif"), 1 the 1:50 000 topographic sheet and 2 or more the 1:50 000
// orthoimage ("031g05.gif"). "" outside 40..89 N and 142..53 W, and for the
// positions the numbering leaves without a series (north of 84 N, and the
// 80..84 N band east of 56 W or west of 104 W); the folders are then left as
// they were. A position on a sheet's south edge or west meridian names that
// sheet.
std::string NtsSheetName(double latitude, double longitude, int level, NtsFolders& folders);

}  // namespace imagery
