// The network performance report: a general part (map, stations, radio
// systems) and one block per net with its settings, its members and the
// matrix of link qualities between every two members. The content is a
// stream of print items (texts, tab stops, line ends, colours and the
// window's member rows) that each output lays out in its own way.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "network/model.h"

namespace analysis {

// Where a report goes: the report window, the printer or a text file.
enum class ReportTarget { Window, Printer, File };

// The window's colours.
inline constexpr int32_t kReportBlack = 0x000000;
inline constexpr int32_t kReportDarkBlue = 0x800000;  // RGB(0, 0, 128)
inline constexpr int32_t kReportGreen = 0x008500;     // RGB(0, 133, 0)
inline constexpr int32_t kReportRed = 0x0000C8;       // RGB(200, 0, 0)
inline constexpr int32_t kReportGrey = 0x505050;      // RGB(80, 80, 80)

struct ReportItem {
  enum class Kind {
    Text,     // text, CR LF pairs start a new line at column 1
    Tab,      // to column `column` (a new line first when past it)
    LineEnd,  // ends the current line
    Colour,   // the window's drawing colour from here on
    RowTop,   // the window notes the top of the member rows here
    Row,      // the window starts member row `column`; elsewhere a tab to column 0
  };
  Kind kind = Kind::Text;
  std::string text;
  int column = 0;
  int32_t rgb = 0;
  bool operator==(const ReportItem&) const = default;
};

// Everything the content reads besides the model and the matrix.
struct ReportInputs {
  int16_t firstNet = 1, lastNet = 1;
  int16_t mode = 1;  // kReportModeRelay or kReportModeDirect (netkml.h)
  ReportTarget target = ReportTarget::File;
  std::string title;      // gTitle
  std::string time;   // "hh:mm:ss"
  std::string date;   // "mm-dd-yyyy"
  std::string netFile, mapFile;
  float mapLon = 0, mapLat = 0, mapSizeKm = 0;
  int32_t gridColumns = 0, gridRows = 0;
  int32_t linkModel = 0;  // 1: the two-ray model's interference variant
  // True when the position lies on the loaded elevation grid.
  std::function<bool(float lon, float lat)> onMap;
  // Elevation angle (degrees) at which unit a's antenna sees unit b in a net.
  std::function<double(int16_t net, int16_t a, int16_t b)> elevationAngle;
};
// The inputs of the globals for a run (the time and date of now).
ReportInputs ReportInputsFromGlobals(int16_t firstNet, int16_t lastNet, int16_t mode, ReportTarget target);

// The report content for the nets firstNet..lastNet. A role index without a
// name prints as "?" and the report goes on.
std::vector<ReportItem> ReportContent(const NetworkModel& m, const LinkMatrix& matrix, const ReportInputs& in);

// The items laid out as text: columns counted in bytes, colours and the
// window's row placement turned into their tab-stop form.
std::string ReportText(const std::vector<ReportItem>& items);

// The proposed name of the report file: the network file without its
// three-letter extension; a name without a folder goes into the data folder.
std::string ReportFileProposal(const std::string& netFile, const std::string& dataFolder);
// The report file type of a chosen path: its last three characters, lower-cased.
std::string ReportFileType(const std::string& path);

// The file output of a run: a path whose type is "kml" gets the network KML
// document of the mode, any other the report text (UTF-8 with its byte-order
// mark); either is written atomically and then opened with the desktop's
// opener. The message for the user when the file cannot be written (nothing
// is opened then) or, written, cannot be opened ("Kan niet openen: " + its
// path; the file stays), else "".
std::string SaveReportFile(const std::string& path, int16_t mode, const std::vector<ReportItem>& items);

}  // namespace analysis
