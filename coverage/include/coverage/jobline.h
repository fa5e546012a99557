// One line of a batch job file: its fields read and checked before anything
// is built from them, and the lines of a job's log.
#pragma once
#include <array>
#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

// A job line holds at most this many TAB-separated fields; more are dropped.
constexpr int kJobFields = 25;
// A line needs at least this many fields; fewer end the run.
constexpr int kJobMinFields = 15;
// The most cells along one side of a job's elevation grid (the grid and its
// picture are held in memory whole).
constexpr int32_t kJobMaxGridSide = 8192;

// The values of one job, fields already turned into numbers.
struct JobParams {
  std::string picture;      // output picture, in the job file's folder when relative
  std::string logFile;      // the picture path with its last 3 characters replaced by "log"
  double threshold = 0;     // field 2, dB below 1 mW (system 1's threshold is its negative)
  std::string antenna;      // field 3
  double azimuth = 0;       // field 4
  double tilt = 0;          // field 5
  double antHeight1 = 0;    // field 6
  double ground1 = 0;       // field 7
  double antHeight2 = 0;    // field 8
  double freqMHz = 0;       // field 9
  double lat = 0;           // field 10
  double lon = 0;           // field 11
  int32_t resolution = 0;   // field 12 rounded, metres per cell
  double rangeKm = 0;       // field 13
  int32_t color = 0;        // field 14
  std::string elevFolder;   // field 15
  std::string landCover;    // field 16, a closing "\" added when it names a folder
  double powerW = 0;        // field 17
  std::string landHeightFile;  // field 18
  double percent = 0;       // field 19
  std::string colorFile;    // field 20
  bool hasSpan = false;     // field 21 given
  double spanDb = 0;        // field 21
  double aztMin = 0;        // field 22 when positive
  double aztMax = 0;        // field 23 when positive
  double aztInc = 0;        // non-zero: a polar plot
  int16_t model = 0;        // field 24, at most 2
  int32_t gridUpper = 0;    // U: the elevation grid is (0..U) x (0..U)
};

enum class JobLineStatus {
  // Fewer than kJobMinFields fields (or an empty line): the run ends here.
  EndOfRun,
  // Latitude and longitude both 0, or a resolution below 1: passed over.
  Skip,
  // A job that cannot be computed: it is logged as failed and the run goes
  // on with the next line.
  Refused,
  // A path field (picture, antenna, elevation folder, land cover, land
  // heights, colour file) holds a control character: a NUL would cut the
  // name short for the system, so the job would write its log under another
  // name and a later run would take that file for the job's own. The job
  // fails before any of its files is looked at or written, in every run.
  BadPath,
  Job,
};

struct JobLineResult {
  JobLineStatus status = JobLineStatus::EndOfRun;
  // For Refused: why, for the job's log.
  std::string reason;
  JobParams job;
};

// Splits one line (without its LF; CR dropped) at TABs into at most
// kJobFields fields; quotes stay as they are. Returns the number of fields
// found (0 for an empty line); `fields` always has kJobFields elements.
int ReadJobFields(const std::string& line, std::vector<std::string>& fields);

// Checks one line's fields (commas already turned into points or not: this
// does it) and fills the job. Relative paths (picture, elevation and
// land-cover folders or files, the land-height file, a colour file named
// with a folder) are taken in the folder of `jobFile`, "." being that folder;
// absolute ones ("/...", "\\...", "C:...") stay. A bare colour file name is
// left for the program folder.
JobLineResult ParseJobLine(std::vector<std::string> fields, int count, const std::string& jobFile);

// A path of a job line as a message shows it: each control character
// (codes below 32 and 127) as "?".
std::string JobPathShown(const std::string& path);

// "TAG<TAB>id<TAB>03-15-2024<TAB>14:05:09" (no line end).
std::string JobLogStamp(const std::string& tag, const std::string& id, const std::tm& when);
