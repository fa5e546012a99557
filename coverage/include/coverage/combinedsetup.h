// What the combined coverage dialog reads and writes outside its controls:
// the limits of its boxes, the rainbow levels, when a plot may start, the
// antennas taken from a net, the start values of a new network, and the
// coverage settings file (".cov") applied to and made from the stores.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "coverage/covfile.h"

// The rainbow choice remembered between openings of the dialog (Int16
// Boolean).
extern int16_t gCombRainbow;

// Limits of a threshold box for a unit of measure (0 S-units 1..60, 1 dBm
// -200..-10, 2 microvolt 1E-20..1E+20, 3 dBuV/m -9..200); a unit outside
// 0..3 takes the dBm limits.
struct CombinedRange {
  double lower = 0;
  double upper = 0;
};
CombinedRange CombinedThresholdRange(int16_t levelUnit);
inline constexpr CombinedRange kCombinedCellRange{1, 50};
inline constexpr CombinedRange kCombinedDistanceCheck{0.001, 1000};  // red text only
inline constexpr CombinedRange kCombinedDistanceStore{0.01, 1000};   // what "Toon" stores
inline constexpr CombinedRange kCombinedAzimuthRange{0, 359.999};
inline constexpr CombinedRange kCombinedTiltRange{-90, 90};
inline constexpr CombinedRange kCombinedHeightRange{0.5, 99999};
inline constexpr CombinedRange kCombinedSIRange{-500, 500};

// The eleven rainbow levels between the lower and the upper threshold as
// typed: geometric steps rounded to two decimals in microvolt, linear steps
// otherwise. A level that cannot be computed (lower 0 in microvolt) keeps
// its value.
void MakeRainbowLevels(double lower, double upper, int16_t levelUnit, std::array<float, 11>& levels);

// Whether "Toon" may run: the mobile (1-based, 0 none) is a member of the net
// and at least one other checked unit is a member too. checked[i] is the
// check of unit i + 1.
bool CombinedPlotReady(int16_t mobile, int16_t net, const std::vector<bool>& checked);

// The refusal of a rainbow plot whose lower and upper threshold of the unit
// in use are the same level (no colour range to spread): the message, or ""
// when the plot may run. Network style takes its own thresholds.
std::string CombinedRainbowRefusal(bool rainbow, bool networkStyle);

// The coverage antenna, azimuth and elevation angle of every unit from the
// net's settings; an antenna aimed at a unit points at it (bearing and
// elevation angle toward it). gAntGainA ends as the gain of the last unit's
// system. Nothing happens for a net outside the table.
void LoadCombinedNetAntennas(int16_t net);
// The same without touching gAntGainA (the interference dialog's rule).
void LoadNetCoverageAntennas(int16_t net);

// Sets or clears one bit of a unit's coverage flags (kUnitFlagSelected,
// kUnitFlagPattern); a unit outside the table changes nothing.
void SetUnitFlag(int16_t unit, int16_t flag, bool on);

// The start values of a new network: the combined thresholds (S-units 1 and
// 40, dBm -107 and -67, microvolt 1 and 100, dBuV/m 50 and 200), the cell
// size 5 and the area colour of the style.
void SetCombinedStartValues();

// The coverage choices of a new network: fixed unit 1 and mobile unit 2 in
// net 1, the antenna-view tilt 0, the visual coverage's angle limits -89 and
// 89 with the target height above the ground, and the combined start values.
void SetCoverageStartValues();

// The units were reordered (newIndex[old] = new): the fixed and mobile units
// of the next plot, the combined plot's mobile unit and the interfering
// transmitter (with its stored setting) follow their stations.
void RenumberCoverageUnits(const std::vector<int16_t>& newIndex);

// The settings file made from the stores for the chosen net and mobile:
// every unit with bit 0 of its flags set, in unit order.
CovSettings CombinedCovSettings(int16_t net, int16_t mobile);
// Writes the file beside the path and renames it over it. "" when written,
// else the message for the user.
std::string SaveCombinedCovFile(const std::string& path, const CovSettings& settings);

// What applying a settings file did.
struct CovApplyResult {
  // Messages for the user, in order (OK and Cancel, exclamation; the answer
  // makes no difference).
  std::vector<std::string> messages;
  // The dialog is to show the stores again.
  bool refresh = false;
  // The file could not be read (or was over its bound): the message for the
  // user (OK, exclamation); nothing was applied.
  std::string readFailure;
};
// Applies the bytes of a settings file to the stores by names: net, mobile,
// unit of measure, cell size, thresholds, colour, the named units' flags and
// antennas, link direction. A file without the signature changes nothing
// and says nothing; a damaged file changes nothing and says why; a net or
// mobile that the network lacks stops the reading with a message; units
// that are missing are counted in one message.
CovApplyResult ApplyCovSettingsBytes(std::string_view bytes);
// Reads the settings file the user chose and applies it as above. A file that
// cannot be read or is larger than maxBytes changes nothing and gives one
// message naming it.
CovApplyResult ApplyCovSettingsFile(const std::string& path, unsigned long long maxBytes = kCovSettingsMaxBytes);
