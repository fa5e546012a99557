// Label files (".dat") as people, the object editor and the station export
// write them, each holding the one record Amsterdam (52.37, 4.9 as the file
// holds it). Every label reader (the map drawing, the city picker, the
// station import, best sites, the object editor) runs this one table: the
// first non-blank line, trimmed, is the header when it begins with the first
// five letters of "Kestavo Labels"; with it the longitude is 4.9 east, and
// without it the file is in the headerless form, whose longitudes count
// west-positive (-4.9) to the readers that take it, while the station import
// and the object editor refuse it. Lines end in CR LF, LF, LF CR, CR alone
// or CR CR LF, mixed or not: a CR never joins two records; a UTF-8 byte
// order mark before the first line is passed over.
#pragma once
#include <string>
#include <vector>

namespace labelfiles {

struct LabelFile {
  const char* what;
  std::string bytes;
  bool header;
};

inline constexpr const char* kRecord = "FF,52.37,4.9,Amsterdam,0,-1";
inline constexpr const char* kName = "Amsterdam";
inline constexpr double kLat = 52.37;
inline constexpr double kLon = 4.9;

inline std::vector<LabelFile> Files() {
  const std::string r = kRecord;
  return {
      {"the header as the programs write it", "Kestavo Labels\r\n" + r + "\r\n", true},
      {"LF line ends", "Kestavo Labels\n" + r + "\n", true},
      {"the header in upper case with blanks after it", "KESTAVO LABELS  \r\n" + r + "\r\n", true},
      {"a blank before the header", " Kestavo Labels\r\n" + r + "\r\n", true},
      {"a TAB before the header", "\tKestavo Labels\r\n" + r + "\r\n", true},
      {"the header after a blank line", "\r\nKestavo Labels\r\n" + r + "\r\n", true},
      {"the header after lines of blanks", "  \r\n\t\r\n\r\nKestavo Labels\r\n" + r + "\r\n", true},
      {"a later header", "Kestavo Labels v2\r\n" + r + "\r\n", true},
      {"no header", r + "\r\n", false},
      {"no header after a blank line", "\r\n" + r + "\r\n", false},
      {"a header after the first record", r + "\r\nKestavo Labels\r\n", false},
      {"a header after a line that is no record", "x\r\nKestavo Labels\r\n" + r + "\r\n", false},
      {"CR-only line ends", "Kestavo Labels\r" + r + "\r", true},
      {"CR-only line ends, no header", r + "\r", false},
      {"a UTF-8 byte order mark before the header", "\xEF\xBB\xBFKestavo Labels\r\n" + r + "\r\n", true},
      {"a byte order mark and CR-only line ends", "\xEF\xBB\xBFKestavo Labels\r" + r + "\r", true},
      {"a byte order mark before the first record", "\xEF\xBB\xBF" + r + "\r\n", false},
      {"a CR alone after the header among CR LF line ends", "Kestavo Labels\r" + r + "\r\n", true},
      {"CR CR LF line ends (a file converted twice)", "Kestavo Labels\r\r\n" + r + "\r\r\n", true},
      {"LF CR line ends", "Kestavo Labels\n\r" + r + "\n\r", true},
      {"LF CR line ends, no header", r + "\n\r", false},
      {"LF CR line ends after blank lines", "\n\r \n\rKestavo Labels\n\r" + r + "\n\r", true},
      {"a CR LF after an LF CR line end", "Kestavo Labels\n\r\r\n" + r + "\n\r", true},
  };
}

// A label's position as the file gives it, in the record of Amsterdam
// ("FF,<lat>,<lon>,Amsterdam,0,-1"): a latitude within 90 and a longitude
// within 360 degrees either way is a position, as in a track file; beyond
// either the record is no position, and every label reader passes its line
// over and says so. 5100.5 is a longitude mistyped (for 51.005 or 100.5),
// which read round the Earth would land on 60.5 E.
struct LabelPosition {
  const char* lat;
  const char* lon;
  bool position;
};

inline std::string PositionRecord(const LabelPosition& p) {
  return std::string("FF,") + p.lat + "," + p.lon + "," + kName + ",0,-1";
}

inline std::vector<LabelPosition> Positions() {
  return {
      {"52.37", "360.5", false},  {"52.37", "5100.5", false}, {"52.37", "-360.5", false},
      {"52.37", "-5100.5", false}, {"52.37", "360.00001", false}, {"90.5", "4.9", false},
      {"-90.5", "4.9", false},     {"52.37", "359.9", true},     {"52.37", "-359.9", true},
      {"52.37", "180.5", true},    {"52.37", "-180.5", true},    {"52.37", "360", true},
      {"52.37", "-360", true},     {"90", "4.9", true},          {"-90", "4.9", true},
  };
}

}  // namespace labelfiles
