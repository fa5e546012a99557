// Height above average terrain: the terrain is sampled along radials that
// leave a centre at fixed azimuth steps, a fixed number of points per radial
// at fixed distance steps from a start distance; the report lists every
// sample, the mean terrain elevation of each radial and of all samples, and
// the antenna's height above those means.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

namespace analysis {

// The sampling plan and the antenna height, each held to its range.
struct HaatPlan {
  float antennaH = 0;       // above ground, m
  float azimuthStep = 45;   // degrees
  float distanceStep = 3.218688f;  // km
  int16_t points = 5;       // per radial
  float startDistance = 3.218688f; // km
};

// The ranges of the dialog's boxes.
struct HaatRange {
  double lo, hi;
};
inline constexpr HaatRange kHaatAntennaRange{0, 100000};
inline constexpr HaatRange kHaatAzimuthRange{1, 90};
inline constexpr HaatRange kHaatDistanceRange{0.1, 100};
inline constexpr HaatRange kHaatPointsRange{1, 500};
inline constexpr HaatRange kHaatStartRange{0.1, 500};
// The last azimuth a radial may have, degrees.
inline constexpr float kHaatLastAzimuth = 359.9f;
// Kilometres per degree of the flat approximation of the radial points.
inline constexpr double kHaatKmPerDegree = 111;
// Fewer valid points than this in all give no overall mean.
inline constexpr int kHaatMinOverallPoints = 6;
// A centre closer to a pole than this (degrees of latitude) is refused: the
// longitude offset of the radial points divides by the cosine of the latitude.
inline constexpr double kHaatMaxCentreLat__deg = 89;

// The box texts of the two presets, in the order azimuth step, distance step,
// points per radial, start distance.
struct HaatPresetTexts {
  std::string azimuthStep, distanceStep, points, startDistance;
};
HaatPresetTexts HaatUsaPreset();
// The Euro preset's start distance is the distance step's text.
HaatPresetTexts HaatEuroPreset();
// The settings' defaults (HaatAzt, HaatDis, HaatNbr, HaatMin).
HaatPresetTexts HaatDefaultTexts();

// The centre of the radials.
struct HaatCentre {
  float lat = 0, lon = 0;
  // Stored ground elevation, m; none where nothing gives the centre one (the
  // map cursor with no map under it): no report is made then.
  std::optional<float> ground = 0.0f;
};

// The terrain elevation (no clutter) at a point; false when there is none.
using HaatElevation = std::function<bool(double lat, double lon, float& h)>;
// The elevation of the globals: the source tiles when gSrtmUse is set, else
// the map's grid, interpolated.
HaatElevation HaatElevationFromGlobals();

// What a report that cannot be made says: "Onmogelijk HAAT rapport te
// maken", CR LF, the reason.
std::string HaatRefusalText(const std::string& reason);

struct HaatReport {
  std::string text;   // CR LF lines
  std::string error;  // the user's message when no report is made
  bool ok() const { return error.empty(); }
};
// The report text. generated is the time and date text of line 2. Refused
// (error) for a centre too near a pole and for one without ground height.
HaatReport BuildHaatReport(const HaatCentre& centre, const HaatPlan& plan, const HaatElevation& elevation,
                           const std::string& generated);

// Where the report goes: "Haat.txt" in the program folder.
std::string HaatReportPath();
// Builds the report of the globals, writes it (atomically) and opens it with
// the desktop's opener. The message for the user on failure, else "": when
// no program can show the written report, "Kan niet openen: " + its path
// (the report stays).
std::string WriteHaatReport(const HaatCentre& centre, const HaatPlan& plan, const std::string& generated);

}  // namespace analysis
