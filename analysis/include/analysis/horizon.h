// The visible horizon around an observer: for every whole degree of azimuth
// (0 to 360, both ends computed) the elevation angle of the terrain horizon
// over the elevation grid, and the farthest point at which a target of the
// given height still rises above the sight line. Rows grow northwards, so
// azimuth 0 walks towards higher rows and azimuth 90 towards higher columns.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>
#include <string>

#include "terrain/landcover.h"

namespace forms {
class Canvas;
}

namespace analysis {

inline constexpr int kHorizonAzimuths = 361;         // 0..360
inline constexpr float kHorizonMinHeight__m = 0.5f;  // sensor and target heights are held to this range
inline constexpr float kHorizonMaxHeight__m = 99999.0f;
// The earth-curvature drop in metres per square metre of distance.
inline constexpr float kHorizonCurvature = 1.0f / 12750000.0f;
// Radius of the smooth earth of the theoretical horizon, km.
inline constexpr double kHorizonEarthRadius__km = 6367.0;
// Start value of the largest tangent of a radial (no sample seen yet).
inline constexpr float kHorizonNoTangent = -1e29f;

// The graph's fixed layout in pixels: plot area 360 x 200 with its top-left
// corner at (kHorizonGraphLeft, kHorizonGraphTop).
inline constexpr int kHorizonGraphLeft = 84;
inline constexpr int kHorizonGraphTop = 20;
inline constexpr int kHorizonPlotHeight = 200;

// What one computation is given.
struct HorizonInputs {
  float lon = 0, lat = 0;  // observer, degrees
  float ground = 0;        // observer's stored ground elevation, m
  float sensorH = 2;       // above ground, m (held by HoldHorizonHeight)
  float targetH = 2;       // above ground, m
  std::array<double, kLandCoverClasses> clutter{};  // clutter height per land-cover class, m
};
// A typed height held to kHorizonMinHeight__m..kHorizonMaxHeight__m.
float HoldHorizonHeight(double typed);

// The result of one computation. Every array starts cleared: an azimuth none
// of whose samples falls on the grid keeps angle -90 and a zero point.
struct HorizonResult {
  bool onGrid = false;  // false: the observer lies off the grid, nothing computed
  std::array<float, kHorizonAzimuths> angle{};     // degrees
  std::array<float, kHorizonAzimuths> lon{}, lat{};  // horizon point, degrees
  std::array<float, kHorizonAzimuths> distance{};  // to the horizon point, m
  double dip = 0;          // theoretical horizon for the eye height, degrees (<= 0)
  float largest = -1e29f;  // largest and smallest angle of the curve
  float smallest = 1e29f;
};

// The map cursor as the observer's alternative to a unit.
struct MapCursor {
  float lon = 0, lat = 0, elev = 0;
};
// The inputs of the globals for an observer: unit `observer` of gUnits, or
// the cursor when the number names no unit; gStyle's sensor and target heights
// (held) and the clutter table.
HorizonInputs HorizonInputsFromGlobals(int16_t observer, const MapCursor& cursor);
// The computation over gElevGrid (with gLandCover), gMap.sizeKm and gMapCorners.
HorizonResult ComputeHorizon(const HorizonInputs& in);
// The dip of the smooth-earth horizon seen from an eye height in metres.
double HorizonDip(double eye__m);

// The elevation axis of the graph.
struct HorizonScale {
  double min = 0, max = 0, range = 1;
};
HorizonScale AutoHorizonScale(const HorizonResult& r);
// Manual bounds: a bound that is no number stays at the curve's extreme.
HorizonScale ManualHorizonScale(const HorizonResult& r, std::optional<double> lo, std::optional<double> hi);

// Draws the graph (grid, labels, title, red points under the theoretical
// horizon, the blue curve) on a canvas in pixel units. Texts translated.
void DrawHorizonGraph(const HorizonResult& r, const HorizonScale& s, forms::Canvas& c);

// The azimuths of the grid lines (every 20 degrees, 0..360) whose labels are
// written: a label is left out where, with the given text width, it would
// come closer than `gap` to the label before it (its grid line stays).
std::vector<int> HorizonAzimuthLabels(const std::function<double(const std::string&)>& textWidth, double gap);

// The azimuth under a horizontal pixel position of the graph, 0..360.
int HorizonAzimuthAt(double x);
// The read-out line of an azimuth.
std::string HorizonReadout(const HorizonResult& r, int az);

// The export text (CR LF lines, TAB fields): the heading lines with the
// observer's name and heights, then azimuths 0..359.
struct HorizonExportHead {
  std::string observer;  // name of the chosen entry, trimmed
  float lon = 0, lat = 0, ground = 0, sensorH = 0, targetH = 0;
};
std::string HorizonExportText(const HorizonResult& r, const HorizonExportHead& head);

}  // namespace analysis
