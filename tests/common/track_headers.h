// Track files (".plt") with the altitude unit on their third line, as the
// object editor, OziExplorer and people write it. Every track reader (the
// route reader, best sites, the object editor) runs this one table: a line
// whose first field, trimmed and in lower case, ends with "feet" means feet to
// all of them, any other line metres.
#pragma once
#include <cstdio>
#include <optional>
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

// Track files as real tools write them: a count line below, above or equal
// to the points the file holds (it is not used: every data line is read),
// -777 as the altitude a point does not have, another producer's first line
// with the unit on the third, line ends LF, CR LF, LF CR, CR alone, CR CR LF
// and mixed (a CR never joins two records; a CR inside a field ends its
// line), empty lines inside and at the end (passed over), fields that are no
// numbers or empty (no position, no altitude), a latitude beyond 90 or a
// longitude beyond 360 (no position; one beyond 180 is a position on a map
// across the antimeridian), segment codes above 0 (a segment
// starts) and a UTF-8 byte order mark. Every track reader runs this table
// (the one track reader itself, the route reader, the map drawing, best
// sites and the object editor): each gives the points below, the editor a
// row for each data line.
struct TrackPoint {
  double lat;
  double lon;
  std::optional<double> height;  // m; none where the file gives none
};

struct TrackFile {
  const char* what;
  std::string bytes;
  std::vector<TrackPoint> points;  // the positions the data lines give
  int dataLines;                   // the data lines (rows of the editor after its six header rows)
  int noPosition;                  // data lines that hold no position
  // For each point, whether it starts a segment; not checked when empty.
  std::vector<bool> segmentStarts = {};
};

inline constexpr double kFeet = 0.3048;

inline std::string OziHeader(const std::string& unit, const std::string& count, const char* end = "\r\n") {
  return std::string("OziExplorer Track Point File Version 2.1") + end + "WGS 84" + end + unit + end + "Reserved 3" +
         end + "0,2,255,track,0,0,2,8421376" + end + count + end;
}

// A track of 40 points 0.02 degree apart, 45.10 .. 45.88 N, over a map across
// the antimeridian: written east of 180 (180.10 .. 180.88 E, shift 0) or as
// its copy west of it (-179.90 .. -179.12, shift -360); altitude 10 m.
inline std::string TrackAcrossTheAntimeridian(double shift) {
  std::string s = OziHeader("Altitude is in metre", "40");
  for (int i = 0; i < 40; ++i) {
    char line[64];
    std::snprintf(line, sizeof line, "%.2f,%.2f,%d,10\r\n", 45.10 + 0.02 * i, 180.10 + 0.02 * i + shift, i == 0);
    s += line;
  }
  return s;
}

inline std::vector<TrackFile> Files() {
  const std::string metre = "Altitude is in metre", feet = "Altitude is in Feet";
  return {
      {"a count line that declares fewer points",
       OziHeader(feet, "1") + "52.1,5.1,1,100\r\n52.2,5.2,0,200\r\n52.3,5.3,0,300\r\n",
       {{52.1, 5.1, 100 * kFeet}, {52.2, 5.2, 200 * kFeet}, {52.3, 5.3, 300 * kFeet}}, 3, 0},
      {"a count line that declares more points", OziHeader(metre, "50") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"-777: no altitude",
       OziHeader(metre, "2") + "52.1,5.1,1,-777\r\n52.2,5.2,0,12.5\r\n",
       {{52.1, 5.1, std::nullopt}, {52.2, 5.2, 12.5}}, 2, 0},
      {"-777 in a track in feet", OziHeader(feet, "2") + "52.1,5.1,1,-777.0\r\n52.2,5.2,0,10\r\n",
       {{52.1, 5.1, std::nullopt}, {52.2, 5.2, 10 * kFeet}}, 2, 0},
      {"a point without an altitude field", OziHeader(metre, "1") + "52.1,5.1,1\r\n",
       {{52.1, 5.1, std::nullopt}}, 1, 0},
      {"the GeoLife layout: another first line, the unit on the third",
       "Geolife trajectory\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n0,2,255,My Track,0,0,2,8421376\r\n0\r\n"
       "39.984702,116.318417,0,492,39744.1201851852,2008-10-23,02:53:04\r\n"
       "39.984683,116.31845,0,492,39744.1202546296,2008-10-23,02:53:10\r\n",
       {{39.984702, 116.318417, 492 * kFeet}, {39.984683, 116.31845, 492 * kFeet}}, 2, 0},
      {"CR-only line ends", OziHeader(metre, "1", "\r") + "52.1,5.1,1,10\r52.2,5.2,0,20\r",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"a UTF-8 byte order mark", "\xEF\xBB\xBF" + OziHeader(feet, "2") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n",
       {{52.1, 5.1, 10 * kFeet}, {52.2, 5.2, 20 * kFeet}}, 2, 0},
      {"a data line without a longitude", OziHeader(metre, "3") + "52.1,5.1,1,10\r\n52.15\r\n52.2,5.2,0,20\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 3, 1},
      {"LF line ends", OziHeader(metre, "2", "\n") + "52.1,5.1,1,10\n52.2,5.2,0,20\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"a count line equal to the points", OziHeader(metre, "3") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n52.3,5.3,0,30\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}}, 3, 0},
      {"CR CR LF line ends (a file converted twice)",
       OziHeader(metre, "1", "\r\r\n") + "52.1,5.1,1,10\r\r\n52.2,5.2,0,20\r\r\n52.3,5.3,0,30\r\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}}, 3, 0},
      {"a CR alone among CR LF line ends",
       OziHeader(metre, "3") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r52.3,5.3,0,30\r\n52.4,5.4,0,40\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}, {52.4, 5.4, 40}}, 4, 0},
      {"a CR alone among LF line ends", OziHeader(metre, "3", "\n") + "52.1,5.1,1,10\n52.2,5.2,0,20\r52.3,5.3,0,30\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}}, 3, 0},
      {"an empty line inside", OziHeader(metre, "3") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n\r\n52.3,5.3,0,30\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}}, 3, 0},
      {"an empty line inside CR-only line ends", OziHeader(metre, "3", "\r") + "52.1,5.1,1,10\r\r52.2,5.2,0,20\r",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"empty lines at the end", OziHeader(metre, "2") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n\r\n \r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"a field that is no number",
       OziHeader(metre, "3") + "52.1,5.1,1,10\r\nnorth,5.15,0,15\r\n52.2,5.2,0,high\r\n52.3,5.3,0,30\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, std::nullopt}, {52.3, 5.3, 30}}, 4, 1},
      {"LF CR line ends in feet", OziHeader(feet, "2", "\n\r") + "52.1,5.1,1,300\n\r52.2,5.2,0,20\n\r",
       {{52.1, 5.1, 300 * kFeet}, {52.2, 5.2, 20 * kFeet}}, 2, 0},
      {"LF CR line ends with an empty line inside",
       OziHeader(metre, "3", "\n\r") + "52.1,5.1,1,10\n\r\n\r52.2,5.2,0,20\n\r",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"a CR LF after an LF CR line end", OziHeader(metre, "2", "\n\r") + "52.1,5.1,1,10\n\r\r\n52.2,5.2,0,20\n\r",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 2, 0},
      {"a CR inside a field among CR LF line ends",
       OziHeader(metre, "3") + "52.1,5.1,1,10\r\n42.5\r90000,1.570000,0,20\r\n52.3,5.3,0,30\r\n",
       {{52.1, 5.1, 10}, {52.3, 5.3, 30}}, 4, 2},
      {"a latitude beyond 90 or a longitude beyond 360",
       OziHeader(metre, "9") + "90.5,5.1,1,10\r\n-90.01,5.1,0,10\r\n52.1,360.5,0,10\r\n52.1,-361,0,10\r\n"
                                "90,180,0,20\r\n-90,-180,0,30\r\n1e300,5.1,0,10\r\n90.5,180.5,0,10\r\n"
                                "52.1,1e300,0,10\r\n",
       {{90, 180, 20}, {-90, -180, 30}}, 9, 7},
      {"longitudes beyond 180 either way (a map across the antimeridian)",
       OziHeader(metre, "4") + "52.1,180.5,1,10\r\n52.2,359.9,0,20\r\n52.3,-180.5,0,30\r\n52.4,-359.9,0,40\r\n",
       {{52.1, 180.5, 10}, {52.2, 359.9, 20}, {52.3, -180.5, 30}, {52.4, -359.9, 40}}, 4, 0},
      {"an empty latitude or longitude field (a logger line without a fix)",
       OziHeader(metre, "4") + "52.1,5.1,1,10\r\n,5.15,0,15\r\n52.15,,0,15\r\n  ,\t,0,15\r\n52.2,5.2,0,20\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}}, 5, 3},
      {"segment codes above 0 start a segment",
       OziHeader(metre, "5") + "52.1,5.1,1,10\r\n52.2,5.2,0,20\r\n52.3,5.3,2,30\r\n52.4,5.4,0,40\r\n"
                                "52.5,5.5,-1,50\r\n52.6,5.6,0.5,60\r\n52.7,5.7,,70\r\n",
       {{52.1, 5.1, 10}, {52.2, 5.2, 20}, {52.3, 5.3, 30}, {52.4, 5.4, 40}, {52.5, 5.5, 50}, {52.6, 5.6, 60},
        {52.7, 5.7, 70}},
       7, 0, {true, false, true, false, false, true, false}},
  };
}

}  // namespace trackheaders
