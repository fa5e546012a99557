// The coverage settings file (".cov"): one setup of the combined coverage
// dialog, kept by names so that it applies to a network whose units were
// reordered. Lines end in CR LF (a lone LF reads the same); numbers are
// written in the user's number format and read with either separator.
//
//   1      signature: the Single 1223.1223 in its general text form
//   2      net name, padded with blanks to 30 characters
//   3      mobile unit name
//   4      unit of measure of the thresholds (0 S-units, 1 dBm, 2 microvolt,
//          3 dBuV/m)
//   5      cell size in pixels
//   6..13  thresholds, lower and upper of each unit of measure in that order
//   14     area colour, upper-case hexadecimal, at least 6 digits
//   15     N, the number of unit lines
//   16..   N unit lines: name, pattern flag (0/1), azimuth, antenna file,
//          elevation angle, each followed by a TAB
//   16+N   link direction (0 the mobile receives, 1 it transmits)
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The largest settings file read: 16 lines before the unit lines, one unit
// line per unit of the network (at most kMaxUnits = 2000) and the link
// direction; the longest line is a unit line of a name, an antenna file name
// and three numbers, well under 4096 bytes.
inline constexpr unsigned long long kCovSettingsMaxLineBytes = 4096 + 2;
inline constexpr unsigned long long kCovSettingsMaxBytes = (16 + 2000 + 1) * kCovSettingsMaxLineBytes;

// One chosen fixed unit and its antenna settings.
struct CovUnitLine {
  std::string name;
  // 1 (selected) or 3 (selected, antenna pattern drawn).
  int16_t flags = 1;
  float azimuth = 0;
  std::string antenna;
  float tilt = 0;
};

struct CovSettings {
  std::string netName;
  std::string mobileName;
  int16_t levelUnit = 1;
  int16_t cellSize = 5;
  // Lower and upper threshold of each unit of measure: index unit * 2 + 0/1.
  std::array<float, 8> thresholds{};
  int32_t color = 0;
  // The number of unit lines the file announced; lines of fewer than three
  // fields count here but are not in `units`.
  int16_t unitCount = 0;
  std::vector<CovUnitLine> units;
  int16_t linkDir = 0;
};

enum class CovReadStatus {
  Ok,
  // The first line is not the signature: the file is passed over silently.
  NotCovFile,
  // Truncated, a number that does not fit, or a value out of its range.
  Malformed,
};

struct CovReadResult {
  CovReadStatus status = CovReadStatus::Malformed;
  // For Malformed: a message for the user (line number included).
  std::string error;
  CovSettings settings;
};

// The signature line's text (1223.122 in the user's number format).
std::string CovSignatureText();
// The file's bytes (Windows-1252 text).
std::string EncodeCovSettings(const CovSettings& settings);
// Reads the bytes. Ok only when every line is present and every value fits:
// the unit of measure lies in 0..3, the link direction in 0..1, the unit
// count is not negative. On any other result `settings` is not to be used.
CovReadResult DecodeCovSettings(std::string_view bytes);

// The settings matched against a network: indexes are 1-based, 0 = none.
struct CovMatch {
  // The last net and unit (in index order) whose trimmed name equals the
  // file's without regard to case.
  int net = 0;
  int mobile = 0;
  // Per entry of CovSettings::units: every unit of that name.
  std::vector<std::vector<int>> unitsOf;
  // unitCount minus the number of units found (not below 0).
  int missing = 0;
};
// names[i - 1] is the name of net or unit i.
CovMatch MatchCovSettings(const CovSettings& settings, const std::vector<std::string>& netNames,
                          const std::vector<std::string>& unitNames);
