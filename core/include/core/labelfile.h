// The label file (".dat"): comma-separated records of colour, latitude,
// longitude, name, placement and background, after the header line
// "Kestavo Labels". Every reader of the form (the map drawing, the city
// picker, the station import, best sites, the object editor) decides the
// header and the longitude sign here:
//  - blank lines before the first other line are passed over;
//  - the first non-blank line is the header when its first field, with blanks
//    and TABs at both ends removed, begins with the first five letters of
//    "Kestavo Labels" in any letter case ("Kestavo Labels v2" included); the
//    file's longitudes then count east-positive;
//  - a file whose first non-blank line is no header is in the older
//    headerless form: that line is its first record and every longitude
//    counts west-positive (read negated). Readers that take only files with
//    the header refuse it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace labelfile {

inline constexpr const char* kHeader = "Kestavo Labels";
// The letters of the header a first field must begin with.
inline constexpr size_t kHeaderMatch = 5;

// True when a first field is the label-file header (see above).
bool IsHeader(std::string_view firstField);

// True when a line as ReadFields gave it (n fields) holds nothing but blanks
// and TABs.
bool IsBlankLine(const std::vector<std::string>& fields, int16_t n);

// Follows the lines of one label file as they are read, in order.
class HeaderRule {
 public:
  enum class Line {
    Blank,   // a blank line before the header or first record
    Header,  // the header line
    Record,  // any later line (blank or short ones included)
  };
  // What the line (fields as ReadFields gave them, n fields) is.
  Line Take(const std::vector<std::string>& fields, int16_t n);
  // True once the first non-blank line was taken.
  bool Decided() const { return decided_; }
  // True when that line was the header.
  bool HasHeader() const { return header_; }
  // A longitude of the file as a signed east-positive longitude: negated in
  // a headerless file.
  double Longitude(double fileValue) const { return decided_ && !header_ ? -fileValue : fileValue; }

 private:
  bool decided_ = false;
  bool header_ = false;
};

}  // namespace labelfile
