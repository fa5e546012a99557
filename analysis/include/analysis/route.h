// Route coverage: the signal a mobile unit receives from (or gives to) a
// fixed centre unit at every point of a route read from a file, and the route
// data table or route KML of an output run. The engine takes its inputs and a
// picture (the route is kept where it lies inside the picture) and returns
// the route point arrays; the window draws them.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "analysis/routefile.h"
#include "picture/target.h"

namespace analysis {

// The route window's caption, the name of a route KML document.
inline constexpr const char* kRouteCaption = "Route radiodekking";
// The output file form of an output run: a KML document for names ending in
// "kml" (any case), else the route data table.
bool IsRouteKmlFile(const std::string& outputFile);
// What the user reads when an output run ended before its end.
std::string RouteIncompleteText();
// What the user reads beside the result when lines of the route file gave no
// position: "<n> regels van het routebestand gaven geen positie en zijn
// overgeslagen: <path>".
std::string RouteNoPositionText(const std::string& path, int32_t lines);
// What the user reads beside the result when a route file ended at an empty
// line with lines after it: "Het routebestand <path> stopt bij de lege regel
// <n>; <k> regels erna zijn niet gelezen".
std::string RouteEmptyLineText(const std::string& path, int32_t line, int32_t linesAfter);
// What the user reads when the route file cannot be read: "Routebestand niet
// gevonden: <path>", NotAFileText for something that is no ordinary file,
// else "Kan routebestand niet lezen: <path>".
std::string RouteFileMissingText(const std::string& path);

// Everything a run is made with.
struct RouteInputs {
  std::string routeFile;
  std::string outputFile;      // "" for a display run
  double maxStep = 100;        // m between two route points at most
  bool useFileHeight = false;  // the route file's heights at the mobile end
  int16_t centre = 0;          // the fixed unit (A)
  int16_t mobile = 0;          // the unit moved along the route (B)
  int16_t net = 0;
  uint8_t dir = 0;             // 0 centre transmits, 1 centre receives, 2 worst case
  std::string antennaFile;     // the pattern at the centre ("" or omni.ant: none)
  float antAzimuth = 0;        // degrees, 0..360
  float antTilt = 0;           // degrees, -90..90
  bool greatCircle = false;    // profiles along the great circle (SRTMuse) instead of the map grid
  std::array<uint8_t, 3> thresholds{175, 181, 129};  // the net drawing's link thresholds
  std::string iconFolder;      // where the KML dot pictures are
  int32_t maxPoints = kMaxRoutePoints;  // a route needing more ends the run with RouteTooLongText
  // Asked between lines and points; true ends the run as stopped. The
  // window's adapter yields to the event loop here at most once a second.
  std::function<bool()> stopRequested;
};

// What a run gave: the route points (index 0 is the first) and their link.
struct RouteResult {
  RoutePoints points;
  std::vector<float> signal;     // dB above the receiving side's threshold
  std::vector<float> height;     // ground height at the mobile end, m
  std::vector<float> distance;   // km from the centre
  std::vector<float> odometer;   // km along the route from the first point
  std::vector<float> azimuth;    // degrees from the centre
  std::vector<float> elevAngle;  // degrees seen from the centre
  std::vector<uint8_t> los;      // 1 = line of sight
  double threshold = 0;          // dBm of the receiving side: level = signal + threshold
  bool complete = false;         // ran to its end and the last point had a profile
  bool stopped = false;
  bool started = false;          // the selection and the route file were usable
  int32_t rows = 0;              // table rows or track coordinates written
  std::string failure;           // for the user ("" when none)
  std::string notice;            // for the user beside a result: lines that gave no position, lines left after the bound
  int32_t size() const { return points.size(); }
};

// The run on a picture: reads the route, keeps and resamples what lies
// inside the picture, computes the link at every point (the mobile unit
// moves and is put back), and in an output run writes the table or KML.
// The KML writes every longitude within -180 .. 180, whichever copy the
// route file gave; the table writes its rows' positions as the file gave
// them (they read back). The output file is replaced only when the
// selection and the route file are usable; after a stop or a failure it is
// still a whole document and failure says the run did not complete.
RouteResult Run(const RouteInputs& in, picture::PictureTarget& target);

// The eight cells of a route point's read-out, columns first in each row:
// index, odometer, file height, radio path; then, headed by the centre's role
// ("Tx" or "Rx"), azimuth, the centre antenna's gain (dBi), the receive level
// (dBm) and the relative level (dB). Point i is 0-based; the index shown is
// counted from 1.
std::array<std::string, 8> RouteReadOutCells(const RouteResult& r, int32_t i, bool centreReceives,
                                             double centreGainDbi, double threshold);
// The point a click at graph position x selects: the nearest point number
// (halves to the even one) held to 1..n.
int32_t RoutePointAt(double x, int32_t n);

// For the profile and the link at a route point: the mobile stands at the
// point (with the given ground elevation) and the net gives the centre the
// route window's antenna (pattern, azimuth and tilt) and the mobile the
// omnidirectional one; everything goes back when the guard ends.
class RoutePointLinkGuard {
 public:
  RoutePointLinkGuard(int16_t centre, int16_t mobile, int16_t net, float lat, float lon, float elev,
                      const std::string& antennaFile, float antAzimuth, float antTilt);
  ~RoutePointLinkGuard();
  RoutePointLinkGuard(const RoutePointLinkGuard&) = delete;
  RoutePointLinkGuard& operator=(const RoutePointLinkGuard&) = delete;

 private:
  int16_t centre_, mobile_, net_;
  float lon_ = 0, lat_ = 0, elev_ = 0;
  int16_t centreSystem_ = 0, mobileSystem_ = 0;
  std::string centreFile_, mobileFile_;
  int16_t azimuth_ = 0, tilt_ = 0;
  bool systems_ = false;
};

// The colour style of a route point: "g" at or above the second threshold,
// "y" above the first, else "r".
const char* RouteLevelStyle(float signal, const std::array<uint8_t, 3>& thresholds);

}  // namespace analysis
