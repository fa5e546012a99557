// Reading a route file and turning it into route points: the kinds of route
// file (plain TAB-separated positions, OziExplorer tracks, NMEA logs), the
// positions of their lines, and the keeping and resampling of the stretches
// that lie inside a picture. Pure logic: the link at each point is in route.h.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "core/trackheader.h"

namespace analysis {

// The most lines a route file may have (its count line or its own lines).
inline constexpr int32_t kMaxRouteLines = 99999;
// The most route points a run keeps; a route that would need more ends the
// run with kRouteTooLongText.
inline constexpr int32_t kMaxRoutePoints = 2000000;
// OziExplorer altitudes in feet become metres with this factor.
inline constexpr double kFeetToMetres = kTrackFeetToMetres;
// Degrees to radians and the earth radius (km) of the route computations.
inline constexpr double kRouteDegToRad = 0.017453292519943278;
inline constexpr double kRouteEarthKm = 6367.0;

// What the user reads when a route needs more points than a run keeps.
std::string RouteTooLongText();

enum class RouteKind : int16_t { Text = 0, Ozi = 1, NmeaRmc = 2, NmeaGga = 3 };

// One data line of a route file.
struct RouteLine {
  bool hasPosition = false;  // false: a sentence of another type or without a fix
  float lat = 0;
  float lon = 0;
  float height = 0;  // m, feet already converted
  bool brk = false;  // an OziExplorer line that starts a new track segment
  // False where the file gives no altitude for the position (a track's
  // -777 or an empty altitude field, a text line without a height, every
  // position of an NMEA log): the mobile stands on the terrain there;
  // height is then 0.
  bool hasHeight = true;
};

// What a route file gave.
struct RouteFile {
  bool found = false;      // the file exists and could be opened
  RouteKind kind = RouteKind::Text;
  double heightFactor = 1;  // kFeetToMetres for a track in feet
  int32_t lineCount = 0;    // the data lines of the route (a track's count line is not used)
  bool countValid = false;  // lineCount within 1..kMaxRouteLines
  // The data lines read: of a track every one (empty lines passed over), of
  // other route files those up to the first empty one.
  std::vector<RouteLine> lines;
  // More lines followed the route's bound (kMaxRouteLines data lines): the
  // lines of the file read (FileCutText), 0 when none were left.
  int32_t cutAtLine = 0;
  // A route file other than a track ends at its first empty line (one of
  // nothing but blanks, TABs and CRs, or one whose first comma field is
  // empty, as a line beginning with a comma): that line, and the lines after
  // it that are not empty, left unread (all of them, a line too long to read
  // among them); 0 when none are left.
  int32_t emptyLine = 0;
  int32_t linesAfterEmpty = 0;
  // Data lines that do not hold a position (a track or text line without
  // its longitude or whose latitude or longitude is no number or off the
  // globe, a text line whose height a float cannot hold, an NMEA sentence
  // of the log's type without a fix or with a wrong checksum); sentences of
  // other types are not counted. The data table writes no row for a track
  // or text line without a position.
  int32_t noPosition = 0;
  // A line longer than the line reader takes (kMaxTextLineBytes): the
  // message naming the file and the line; nothing of the file is used then.
  std::string error;
  // The reading was stopped on request (ReadRouteFile's stop): no lines.
  bool stopped = false;
};

// Reads a route file:
//  - a track (IsTrackFile) is read by the one track reader (core/trackfile.h):
//    its line ends, unit, -777 and points as every track reader takes them;
//  - otherwise the lines are counted up to the first empty one (emptyLine),
//    and those lines are the route, each read as it was counted; the first
//    RMC or GGA sentence met, of any talker ("$GPRMC", "$GNGGA", ...), makes
//    an NMEA log of that sentence type (positions from the sentences of that
//    type as the GPS reader takes them: of any talker, the checksum matching
//    when the line carries one, with a valid fix), else the lines are
//    TAB-separated latitude, longitude, height.
// Track and NMEA numbers are read with a point; the numbers of TAB-separated
// lines with a point or a comma, as the route data table writes them in the
// user's number format. A latitude or longitude field that holds no number
// gives no position, a height field none no height; a latitude beyond 90
// or a longitude beyond 360 (trackfile::OnTheGlobe) gives no position in
// every kind of route file, and so does a text line's number beyond what a
// float holds (a height of 1e39). At most kMaxRouteLines data lines are
// read (cutAtLine says what was left). A line longer than kMaxTextLineBytes
// ends the read with `error` set and no lines. stop, when given, is asked
// whenever a long run of a track's empty lines gives the caller its turn;
// true ends the reading (stopped) with no lines.
RouteFile ReadRouteFile(const std::string& path, const std::function<bool()>& stop = {});

// The 3-D distance between two positions in km (heights in metres), the
// short way round: their longitude difference taken within 180 degrees
// either way (lonrule::LongitudeStep), so 180.00 to -179.98 is the 0.02
// degree it is.
double RouteDistance3D(double lat1, double lon1, double h1, double lat2, double lon2, double h2);

// The route points kept from the lines, indexed from 0.
struct RoutePoints {
  std::vector<float> lat, lon, fileHeight;
  std::vector<uint8_t> hasHeight;  // 1 where fileHeight is the file's (0: on the terrain)
  std::vector<uint8_t> segStart;  // 1 at the first point of each segment
  std::vector<uint8_t> insideAfterLine;  // per line read: the last sample so far lay inside
  bool tooMany = false;           // stopped at kMaxRoutePoints
  bool stopped = false;           // ended early on request
  int32_t size() const { return static_cast<int32_t>(lat.size()); }
};

// Keeps the parts of the route inside the picture (inside(lon, lat)) and
// resamples every stretch so that no two points lie more than maxStep metres
// apart. Each stretch goes the short way round: its samples run from its
// start to the copy of its end within 180 degrees of it, so a route across
// 180 written -180 .. 180, or across Greenwich written 0 .. 360, gives the
// points of its copy written straight on (a sample may lie beyond 180 or
// 360: the picture and the map place it). Lines at 0, 0 and repeats of the
// previous position (180 after -180 among them) are passed over.
// A track break ends the segment at the previous position (once) and starts
// a new one without samples across the gap. The route's last position is
// itself a point when inside. maxPoints bounds the result (tooMany). stop,
// when given, is asked before every line; true ends the resampling there
// (stopped).
RoutePoints ResampleRoute(const std::vector<RouteLine>& lines, double maxStep,
                          const std::function<bool(float lon, float lat)>& inside,
                          int32_t maxPoints = kMaxRoutePoints, const std::function<bool()>& stop = {});

}  // namespace analysis
