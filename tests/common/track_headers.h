// Track files (".plt") with the altitude unit on their third line, as the
// object editor, OziExplorer and people write it. Every track reader (the
// route reader, best sites, the object editor) runs this one table: a line
// whose first field, trimmed and in lower case, ends with "feet" means feet to
// all of them, any other line metres.
#pragma once
#include <string>
#include <vector>

namespace trackheaders {

struct UnitLine {
  const char* what;
  std::string line3;
  bool feet;
};

// The altitude of the track's one point, in the unit of its third line.
inline constexpr double kAltitude = 1000;

inline std::vector<UnitLine> UnitLines() {
  return {
      {"the object editor's own line", "Altitude is in metre", false},
      {"feet as OziExplorer writes it", "Altitude is in Feet", true},
      {"the unit alone", "Feet", true},
      {"the unit alone in lower case", "feet", true},
      {"blanks around the unit", "  FEET  ", true},
      {"metres spelt out", "Altitude is in Meters", false},
      {"feet that do not end the line", "Feet first", false},
      {"a point after feet", "Feet.", false},
      {"an empty unit line", "", false},
      {"feet in the first of more fields", "Altitude is in Feet,0", true},
      {"feet in a later field only", "Altitude,Feet", false},
  };
}

// A track of one point (52.5 N, 4.5 E, altitude kAltitude) with the given
// third line and CR LF line ends.
inline std::string TrackWith(const std::string& line3) {
  return "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n" + line3 +
         "\r\nReserved 3\r\n0,2,255,track,0,0,2,8421376\r\n1\r\n52.50000,4.50000,0,1000\r\n";
}

}  // namespace trackheaders
