// The computing half of the visual coverage: sampling, the plan and the seen
// states along the radials.
#include "coverage/visual.h"

#include <algorithm>
#include <cmath>

#include "coverage/polar.h"
#include "network/model.h"
#include "platform/constants.h"
#include "pool/pool.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

// Any value other than 0, including the default -1, makes targets stand on the terrain (see
// VisualInputsFromGlobals).
int16_t gVisualOption = -1;
// Degrees. The dialog keeps both limits within ±89, so their tangents stay finite.
float gVisualMinAngle = -89;
float gVisualMaxAngle = 89;

namespace {
}  // namespace

VisualSampling VisualSamplingFor(float x, float y, int32_t W, int32_t H, float mapKm, float dMaxKm,
                                 float dMinKm) {
  VisualSampling s;
  // The range to the farthest grid corner, capped by "D max", as the polar plot takes it.
  const PolarSampling polar = PolarSamplingFor(x, y, W, H, mapKm, dMaxKm, 2);
  // The range is kept at least 10 m.
  s.rangeKm = std::max(0.01f, polar.rangeKm);
  // The minimum distance is kept between 1 m and the range.
  const float dMin = std::max(0.001f, std::min(dMinKm, s.rangeKm));
  // Grid rows per km. H = 1000 and mapKm = 50 give 20 per km, so a 10 km range gives 200 points 50
  // m apart, and dMin 0.5 km gives index 10.
  const double perKm = static_cast<double>(H) / mapKm;
  s.points = static_cast<int32_t>(std::nearbyint(std::max(2.0, s.rangeKm * perKm)));
  s.dMinIndex = static_cast<int32_t>(std::nearbyint(std::max(1.0, dMin * perKm)));
  s.spacingM = s.rangeKm / static_cast<float>(s.points) * 1000;
  return s;
}

coverage::VisualInputs coverage::VisualInputsFromGlobals() {
  VisualInputs in;
  in.observer = gCurUnit;
  in.style = gStyle;
  in.aboveTerrain = gVisualOption != 0;
  in.minAngle = gVisualMinAngle;
  in.maxAngle = gVisualMaxAngle;
  return in;
}

VisualPlan VisualPlanFor(float x, float y, float groundM) {
  return VisualPlanFor(coverage::VisualInputsFromGlobals(), x, y, groundM);
}

VisualPlan VisualPlanFor(const coverage::VisualInputs& in, float x, float y, float groundM) {
  VisualPlan p;
  p.x = x;
  p.y = y;
  p.W = gElevGrid.UBound1();
  p.H = gElevGrid.UBound2();
  const VisualSampling s = VisualSamplingFor(x, y, p.W, p.H, gMap.sizeKm, in.style.dMax, in.style.dMin);
  p.points = s.points;
  p.dMinIndex = s.dMinIndex;
  p.spacingM = s.spacingM;
  p.eye = groundM + in.style.sensorH;
  p.targetH = in.style.targetH;
  p.aboveTerrain = in.aboveTerrain;
  // The angle limits are stored as tangents so they compare directly with the slope ratios of
  // ComputeVisualRadial.
  p.tanMin = static_cast<float>(std::tan(in.minAngle * kDegToRad));
  p.tanMax = static_cast<float>(std::tan(in.maxAngle * kDegToRad));
  // The table is filled here, before any thread reads it.
  for (size_t c = 0; c < p.clutter.size(); ++c) p.clutter[c] = GetLandCoverHeight(static_cast<int16_t>(c));
  return p;
}

VisualRadial ComputeVisualRadial(const VisualPlan& plan, float azimuth) {
  VisualRadial r;
  r.azimuth = azimuth;
  // Index 0 is unused. Every step starts hidden (0), so steps after an early break stay hidden.
  r.seen.assign(static_cast<size_t>(std::max(0, plan.points) + 1), 0);
  // Azimuth 0 gives dx 0, dy -1, and azimuth 90 gives dx 1, dy 0. Each step k moves k grid cells
  // from the observer.
  const double theta = (static_cast<double>(azimuth) - 90) * kDegToRad;
  const float dx = static_cast<float>(std::cos(theta));
  const float dy = static_cast<float>(std::sin(theta));
  double horizon = -1E+99;  // greatest terrain tangent so far
  for (int32_t k = 1; k <= plan.points; ++k) {
    const float px = std::nearbyint(static_cast<float>(k) * dx + plan.x);
    const float row = static_cast<float>(plan.H) - std::nearbyint(static_cast<float>(k) * dy + plan.y);
    // The walk ends at the first step off the grid or without elevation, leaving J at the last
    // step inside.
    if (px < 0 || px > static_cast<float>(plan.W) || row < 0 || row > static_cast<float>(plan.H)) break;
    const float d = plan.spacingM * static_cast<float>(k);
    // Curvature lowers the terrain by the square of the distance times kVisualCurvature.
    const float drop = d * d * kVisualCurvature;
    float ground = 0;
    uint8_t cls = 0;
    if (!GridElevationAt(px, row, ground, cls)) break;
    // The terrain top relative to the eye; this point's own terrain counts
    // before its target is tested.
    const double top = static_cast<double>(ground) + plan.clutter[std::min<size_t>(cls, 15)] - drop - plan.eye;
    // Horizon is the greatest terrain tangent seen so far, this step included.
    horizon = std::max(horizon, top / d);
    // With aboveTerrain, the target stands targetH above this step's terrain top, so only higher
    // terrain nearer the observer can hide it. Otherwise it sits targetH above the datum, lowered
    // by curvature.
    const float f = plan.aboveTerrain ? static_cast<float>((top + plan.targetH) / d)
                                      : (plan.targetH - drop - plan.eye) / d;
    // A step is also hidden inside dMinIndex and outside the angle band.
    const bool hidden = static_cast<float>(horizon) > f || k < plan.dMinIndex || f < plan.tanMin ||
                        f > plan.tanMax;
    r.seen[static_cast<size_t>(k)] = hidden ? 0 : 1;
    r.J = k;
  }
  return r;
}

std::vector<VisualRadial> ComputeVisualRadials(const VisualPlan& plan, const std::vector<float>& az,
                                               int32_t first, int32_t last) {
  // With last < first the count is 0 and the result is empty.
  const int32_t count = std::max(0, last - first + 1);
  std::vector<VisualRadial> out(static_cast<size_t>(count));
  // Each index writes only its own slot, and the plan is only read.
  pool::ParallelFor(
      0, static_cast<size_t>(count),
      [&](size_t j) { out[j] = ComputeVisualRadial(plan, az[static_cast<size_t>(first) + j]); },
      CoverageThreadCount());
  return out;
}
