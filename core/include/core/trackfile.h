// The one reader of track files (the layout of core/trackheader.h: an
// OziExplorer track point file, a GeoLife trajectory, ...) for every window
// that reads or draws one: the route window, the map drawing, the object
// editor and best sites. Each takes the points from here and makes its own use
// of them (a filled polygon, resampling, the editor's rows).
//
//  - Line ends: LF, CR LF, LF CR, CR alone and CR CR LF each end one line,
//    wherever in the file they stand (TextFile::SetRecordLineEnds): a CR
//    never joins two records. A UTF-8 byte order mark before the first line
//    is passed over.
//  - Lines 1 to 6 are the header, whatever they hold; the file is a track by
//    IsTrackFile (its first or third line) and its altitudes are in the unit
//    of its third line. The count on the sixth line is not used: every data
//    line the file holds is read.
//  - Data lines from line 7: latitude, longitude, segment code (above 0: a
//    new segment starts), altitude (-777, empty or no number: none), further
//    fields unused. A line whose latitude and longitude are numbers of a
//    position on Earth (OnTheGlobe) gives a point; any other data line (an
//    empty field, no number, a latitude beyond 90 or a longitude beyond 360)
//    gives none and is counted. Empty lines (nothing but blanks and TABs)
//    are passed over and counted, the lines after them read; a long run of
//    them gives the caller its turn (Step::Turn) every kTurnLines lines.
//  - A reader may bound the data lines it takes; the lines left after the
//    bound are said (cut), as is a line too long to read, which ends the
//    reading.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/helpers.h"
#include "core/trackheader.h"

namespace trackfile {

// Header lines (counted from 1): the style line (0, width, colour, ...) and
// the count line.
inline constexpr int kStyleLine = 5;
inline constexpr int kCountLine = 6;
inline constexpr int kHeaderLines = kTrackFirstDataLine - 1;
// Fields of a line that are read (further fields are dropped).
inline constexpr size_t kFields = 10;
// No bound on the data lines taken.
inline constexpr int32_t kNoBound = INT32_MAX;
// The most lines one call of Reader::Next passes over without a data line
// (empty lines, or the lines looked at after the bound) before it gives the
// caller its turn. Each line read is bounded (its line limit and
// kRecordCrRun), so one call reads a bounded part of the file.
inline constexpr int32_t kTurnLines = 1024;

// A latitude within 90 and a longitude within kMostLongitude degrees either
// way: a position on Earth. A longitude beyond 180 is one: a map across the
// antimeridian has its east edge beyond 180 (or its west edge beyond -180),
// and places 180.5 and -179.5 alike; tracks written with longitudes 0..360
// read so.
inline constexpr double kMostLongitude = 360;
bool OnTheGlobe(double lat, double lon);

struct Point {
  double lat = 0;
  double lon = 0;
  bool segmentStart = false;     // the segment code is above 0
  std::optional<double> height;  // m (feet converted); none where the file gives none
};

// One line of the file as read.
struct Line {
  int32_t number = 0;       // counted from 1
  int16_t fieldCount = 0;   // as ReadFields gave them (0: an empty line)
  std::vector<std::string> fields = std::vector<std::string>(kFields);
  std::optional<Point> point;  // data lines: nothing when it gives no position
};

// What the reading passed over, and why.
struct Passed {
  int32_t emptyLines = 0;       // empty data lines passed over (held at INT32_MAX)
  int32_t noPosition = 0;       // data lines that gave no position
  int32_t firstNoPosition = 0;  // the first of them (its line number), 0 when none
  // Data lines taken when the reader's bound left more lines unread, 0 when
  // none were left; cutAtLine is the last line read then.
  int32_t cutAfter = 0;
  int32_t cutAtLine = 0;
  // A line longer than the line reader takes ended the reading: its
  // message (LineTooLongText) and line number; empty and 0 when none did.
  std::string error;
  int32_t tooLongLine = 0;
};

// What Reader::Next gave.
enum class Step {
  Line,  // a data line, in `line`
  Turn,  // no data line yet: kTurnLines lines were passed over; the caller
         // runs its busy, stop and progress checks and calls again
  End,   // the end of the file, the bound (Passed().cutAfter is set when
         // lines were left) or a line too long (Passed().error)
};

// The point a data line's fields give (see above); factor turns its
// altitudes into metres.
std::optional<Point> PointOf(const std::vector<std::string>& fields, int16_t fieldCount, double factor);

// A track file read line by line: what is held at any time is the header and
// one line, whatever the file's size.
class Reader {
 public:
  // Opens the file (false when it cannot be opened or is no ordinary file)
  // or the bytes (name standing for them in messages) and reads the header.
  // maxDataLines bounds the data lines taken (empty lines not counted).
  bool Open(const std::string& path, int32_t maxDataLines = kNoBound);
  void OpenBuffer(std::string bytes, std::string name = {}, int32_t maxDataLines = kNoBound);

  // The header lines 1..6 (empty fields for lines the file does not have),
  // and how many of them the file has.
  const Line& Header(int number) const { return header_[static_cast<size_t>(number - 1)]; }
  int HeaderLinesRead() const { return headerLines_; }
  // The file is a track by its first or third line (IsTrackFile).
  bool IsTrack() const;
  bool Feet() const;
  double HeightFactor() const;

  // The next data line (empty lines passed over and counted), or the
  // caller's turn within a long run of lines that are none, or the end.
  Step Next(Line& line);
  // The share of the file's bytes read so far (0..1), for progress.
  double Fraction() const;
  // Reads the rest and returns every point, in order.
  std::vector<Point> Points();

  const Passed& passed() const { return passed_; }

 private:
  void ReadHeader();
  TextFile file_;
  bool open_ = false;
  int32_t maxDataLines_ = kNoBound;
  int32_t dataLines_ = 0;
  int headerLines_ = 0;
  Line header_[kHeaderLines];
  Line rest_;  // a line looked at after the bound
  // Read once with the header: the unit line's factor and the file's size.
  double heightFactor_ = 1;
  uint64_t length_ = 0;
  Passed passed_;
};

}  // namespace trackfile
