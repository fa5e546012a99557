// Canadian map sheet names of the National Topographic System.
#include "imagery/ntssheets.h"

#include <cmath>

#include "platform/strings.h"

namespace imagery {

namespace {

// The range of positions the numbering covers.
constexpr double kSouth__deg = 40, kNorth__deg = 89, kWest__deg = -142, kEast__deg = -53;
// The numbering's origin and the nudge that puts a position on a cell line
// into the cell north or east of it.
constexpr double kOriginLat__deg = 40, kOriginWest__deg = 48, kNudge__deg = 0.000001;
// Where the lettered areas turn from 16 to 8 per block.
constexpr double kEightAreas__deg = 68;

int Floor(double v) { return static_cast<int>(std::floor(v)); }

}  // namespace

std::string NtsSheetName(double latitude, double longitude, int level, NtsFolders& folders) {
  if (!(latitude >= kSouth__deg && latitude <= kNorth__deg && longitude >= kWest__deg && longitude <= kEast__deg))
    return "";
  double a = latitude - kOriginLat__deg + kNudge__deg;
  double b = -longitude - kOriginWest__deg - kNudge__deg;
  const int row = Floor(a / 4);
  const int column = Floor(b / 8);
  b -= 8.0 * column;
  std::string series, seriesFolder;
  if (row >= 0 && row <= 9) {
    seriesFolder = str::Pad(column, 2);
    series = seriesFolder + std::to_string(row);
  } else if (row == 10) {
    b /= 2;
    switch (column) {
      case 1: seriesFolder = "12"; break;
      case 2: seriesFolder = "12"; b += 4; break;
      case 3: seriesFolder = "34"; break;
      case 4: seriesFolder = "34"; b += 4; break;
      case 5: seriesFolder = "56"; break;
      case 6: seriesFolder = "56"; b += 4; break;
      default: return "";  // no series pair there
    }
    series = seriesFolder + "0";
  } else {
    return "";  // north of the series bands
  }
  a -= 4.0 * row;
  const int i = Floor(a);
  int j = 0;
  char letter = 0;
  if (latitude >= kEightAreas__deg) {
    j = Floor(b / 4);
    letter = kNtsLetters8[2 * i + j];
    b /= 4;
  } else {
    j = Floor(b / 2);
    letter = kNtsLetters16[4 * i + j];
    b /= 2;
  }
  std::string name = series + static_cast<char>(letter - 'A' + 'a');
  NtsFolders f{"images", "b250k", seriesFolder};
  if (level > 0) {
    a -= i;
    b -= j;
    const int i2 = Floor(4 * a), j2 = Floor(4 * b);
    name += str::Pad(kNtsLetters16[4 * i2 + j2] - 'A' + 1, 2);
    if (level == 1) {
      f.subfolder = "b50k";
    } else {
      f.folder = "orthoimages";
      f.subfolder = "o50k";
    }
  }
  folders = f;
  return name + ".gif";
}

}  // namespace imagery
