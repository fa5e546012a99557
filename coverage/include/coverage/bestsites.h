// The best-sites search: for every cell of a grid over the current picture,
// how many of a set of mobile positions a central unit placed at the cell's
// centre would reach, painted as a percentage in the signal colours. The
// positions are the units of a net or the points of a track (.plt), label
// (.dat) or unit list (.txt) file. The cells of one position are computed on
// every core; counting and painting run on the calling thread in the order
// of a one-thread run. Also what the search dialog decides without its
// window: the nets it offers and the colour levels of its scale.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "picture/target.h"

// The most positions a search takes.
inline constexpr int32_t kMaxBestSitePositions = 1024;

// Where the positions come from, by the last three characters of the file
// name in any case: "net" the units of the net, else a file.
enum class BestSitesSource { Network, Track, Labels, UnitList, Unknown };
BestSitesSource BestSitesSourceOf(const std::string& file);

struct BestSitePosition {
  float lat = 0;
  float lon = 0;
  float height = 0;  // m; only track and unit-list files carry one
  bool hasHeight = true;  // false for a track point without an altitude (-777 or none)
};

// What a positions file gave.
struct BestSitePositions {
  std::vector<BestSitePosition> positions;
  bool hasHeights = false;  // track and unit list
  bool tooMany = false;     // more than kMaxBestSitePositions usable lines
  bool unreadable = false;  // missing, not openable, or of an unknown kind
  // A line longer than the line reader takes (kMaxNetworkLineBytes for a
  // unit list, which is a station list; kMaxTextLineBytes for the others)
  // ended the read: the message naming the file and the line.
  std::string error;
  // A track: the first data line that gave no position (a field that is no
  // number, a latitude beyond 90, ...); labels: the first record beyond 90
  // latitude or 360 longitude either way. Passed over; 0 when none was.
  int32_t skippedLine = 0;
  // The reading was stopped on request (ReadBestSitePositions' stop).
  bool stopped = false;
};
// Reads the positions of a file:
//  - track (.plt): every point the file holds, read by the one track reader
//    (core/trackfile.h: its line ends, altitude unit, -777 or no altitude
//    giving none);
//  - labels (.dat): the lines after the header (core/labelfile.h: blank
//    lines before it passed over; a file without it is read from its first
//    line with its longitudes negated), lines of at least 3 fields: -,
//    latitude, longitude; no height; a record beyond 90 latitude or 360
//    longitude either way passed over (skippedLine);
//  - unit list (.txt): line 2 onward, TAB-separated lines of at least 8
//    fields: -, -, latitude, longitude, height.
// Label and unit-list lines are read by the station import's row reader
// (ReadStationListRow: a unit list's numbers with a point or a comma as the
// decimal separator, a line at latitude and longitude 0 passed over).
// stop, when given, is asked whenever a long run of a track's empty lines
// gives the caller its turn; true ends the reading (stopped).
BestSitePositions ReadBestSitePositions(const std::string& file, const std::function<bool()>& stop = {});

// The signal colour index (0..11) of a cell that reaches pct percent of the
// positions: minPct gives 1, maxPct 11, lower shares 0. With equal limits a
// share of at least the limit gives 11, a lower one 0.
int32_t BestSiteColourIndex(double pct, float minPct, float maxPct);

// The eleven colour-scale levels from minPct to maxPct in equal steps.
std::array<float, 11> BestSiteLevels(float minPct, float maxPct);

// What a search gave.
struct BestSitesOutcome {
  bool ok = false;                 // ran to its end and painted the percentages
  std::string failure;             // why it ended early ("" when it ran or was stopped)
  int32_t positions = 0;           // positions taken (read or units of the net)
  int32_t positionsEvaluated = 0;  // positions on the map that were worked through
  int32_t W = -1, H = -1;          // upper bounds of the grid
  std::vector<int16_t> counts;     // (W + 1) x (H + 1), row by row: positions reached from each cell
  int32_t framesFailed = 0;        // frames that could not be saved
  // What the reading passed over, as the map drawing says it on the status
  // line (render::SkippedRecordText): shown there when the search ends.
  std::string notice;
};

namespace coverage {

// Everything a search is made with.
struct BestSitesInputs {
  std::string file;            // "…net": the net's units; else the positions file
  float minPct = 0;            // percentage of colour 1
  float maxPct = 100;          // percentage of colour 11
  bool saveFrames = false;     // one picture per position and the result, in a frames folder
  bool useFileHeights = false; // the heights of a track or unit-list file
  int16_t centre = 0;          // central unit (gCovUnitA)
  int16_t mobile = 0;          // mobile unit standing at a file's positions (gCovUnitB)
  int16_t net = 0;             // gCovNet
  uint8_t dir = 0;             // gCovDir: 0 centre transmits, 1 receives, 2 worst case
  int16_t cellSize = 1;        // pixels (gCombSize)
  bool selectionOnly = false;  // cells centred in the selection rectangle only
  int32_t areaColor = 0;       // the reached cells on a frame (gStyle.colorArea)
  std::array<int32_t, 12> signalColors{};  // the percentage colours (gSignalColors)
  bool legend = false;         // draw the legend (gStratLegendCov)
  std::string covFile;         // the frames folder goes beside it (gCovFile)
};
// The inputs of a search of `file` as the dialog leaves the globals.
BestSitesInputs BestSitesInputsFromGlobals(const std::string& file, float minPct, float maxPct, bool saveFrames,
                                           bool useFileHeights);

// The search on a picture. file "…net" takes the enabled members of the net
// other than the central unit, any other file the positions in it, with the
// mobile unit standing at each of them. Returns at once, doing nothing,
// without a central unit or net, and in file mode without a distinct mobile
// unit or without the file.
BestSitesOutcome Run(const BestSitesInputs& in, picture::PictureTarget& target);
}  // namespace coverage

// The search with the inputs of the globals on the current picture.
BestSitesOutcome BestSites(const std::string& file, float minPct, float maxPct, bool saveFrames,
                           bool useFileHeights);
// The same for the dialog: Int16 Booleans, no result.
void SearchBestSites(const std::string& file, float minPct, float maxPct, int16_t saveFrames,
                     int16_t useFileHeights);

// The nets the dialog offers, in index order: those of which the central
// unit is an enabled member; with a file source the mobile unit must also be
// an enabled member and differ from the central one.
std::vector<int16_t> BestSitesNets(int16_t centre, int16_t mobile, bool fileSource);

// What "Teken" of the dialog may start: the central unit chosen, and with a
// file source a mobile unit that differs from it.
bool BestSitesChoiceComplete(int16_t centre, int16_t mobile, bool fileSource);
