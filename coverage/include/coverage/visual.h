// The visual coverage: what an observer sees of the terrain, line of sight
// over the elevation grid with the earth's curvature. Radials from the
// observer, one point per pixel, as the polar plot walks them; a point is seen
// when the target standing there is not below the highest terrain met so far
// on its radial and its elevation angle lies within the chosen band. The
// radials are computed on CoverageThreadCount() threads and give the same
// states as one thread would; the engine draws them in radial order.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "coverage/engines.h"
#include "network/model.h"

// Inputs of the visual engine besides gStyle ("Sensor h", "Target h", "D max",
// "D min", the azimuth range, "Area", "Visual color", "Contour", "Color
// contour") and gCurUnit (the observer; a number that names no unit means the
// map cursor). They live in memory only.
extern int16_t gVisualOption;    // Int16 Boolean: True the target height counts above the terrain top
extern float gVisualMinAngle;    // lowest elevation angle seen from the observer, degrees
extern float gVisualMaxAngle;    // highest

namespace coverage {

// Everything the visual plot is drawn with.
struct VisualInputs {
  int16_t observer = 0;      // unit; a number that names no unit: the map cursor (gCurUnit)
  CoverageStyle style;       // the style fields named above
  bool aboveTerrain = true;  // gVisualOption != 0
  float minAngle = -89;      // gVisualMinAngle, degrees
  float maxAngle = 89;       // gVisualMaxAngle
};
// The inputs as the dialog leaves them in the globals.
VisualInputs VisualInputsFromGlobals();

// The visual plot on a picture. No observer, or one outside the picture:
// nothing happens.
CoverageOutcome Run(const VisualInputs& in, picture::PictureTarget& target);
}  // namespace coverage

// The curvature drop of the earth in metres per square metre of distance.
inline constexpr float kVisualCurvature = 1.0f / 12750000.0f;

// The sampling of the radials: plotted range D km, P points one pixel apart,
// the index m of the nearest point shown ("D min"), and the spacing in metres,
// for an observer at (x, y) on a grid of upper bounds W, H whose rows span
// mapKm.
struct VisualSampling {
  float rangeKm = 0;
  int32_t points = 0;
  int32_t dMinIndex = 1;
  float spacingM = 0;
};
VisualSampling VisualSamplingFor(float x, float y, int32_t W, int32_t H, float mapKm, float dMaxKm,
                                 float dMinKm);

// Everything the radials need, taken once before they run.
struct VisualPlan {
  float x = 0, y = 0;        // observer's pixel
  int32_t W = 0, H = 0;      // upper column and row bounds of the grid
  int32_t points = 0;        // P
  int32_t dMinIndex = 1;     // m
  float spacingM = 0;        // metres per point
  float eye = 0;             // observer's eye height above sea level, m
  float targetH = 0;         // "Target h", m
  bool aboveTerrain = true;  // the target height counts above the terrain top
  float tanMin = 0, tanMax = 0;          // tangents of the elevation band
  std::array<double, 16> clutter{};      // clutter height of each land-cover class, m
};
// The plan of the inputs for an observer at (x, y) with its ground
// elevation: sampling, heights, band and the clutter table (read here, on the
// calling thread). Without inputs: those of the globals.
VisualPlan VisualPlanFor(const coverage::VisualInputs& in, float x, float y, float groundM);
VisualPlan VisualPlanFor(float x, float y, float groundM);

// One radial's result: J points reached, seen[k] for points 1..J (1 seen).
struct VisualRadial {
  float azimuth = 0;
  int32_t J = 0;
  std::vector<uint8_t> seen;
};
VisualRadial ComputeVisualRadial(const VisualPlan& plan, float azimuth);
// Radials first..last of the azimuth list, on CoverageThreadCount() threads.
std::vector<VisualRadial> ComputeVisualRadials(const VisualPlan& plan, const std::vector<float>& az,
                                               int32_t first, int32_t last);
