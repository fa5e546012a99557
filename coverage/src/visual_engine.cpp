// The visual coverage engine: radials computed in batches on every core, then
// drawn on this thread in radial order.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "coverage/visual.h"
#include "network/model.h"
#include "platform/constants.h"
#include "terrain/grid.h"

namespace {

// The grid point r cells from (x, y) along (dx, dy), rounded to whole pixels.
CovPoint At(float x, float y, float r, float dx, float dy) {
  return {static_cast<int32_t>(std::nearbyint(x + r * dx)),
          static_cast<int32_t>(std::nearbyint(y + r * dy))};
}

// Uses the same angle convention as ComputeVisualRadial, so drawn sectors lie over the computed
// steps.
void Vector(float azimuth, float& dx, float& dy) {
  const double theta = (static_cast<double>(azimuth) - 90) * kDegToRad;
  dx = static_cast<float>(std::cos(theta));
  dy = static_cast<float>(std::sin(theta));
}

// The observer: the unit of the inputs, else the map cursor. False when
// neither can be placed.
bool Observer(const CoveragePlotSeams& sm, int16_t unit, float& lon, float& lat, float& ground) {
  // Unit numbers 1 .. UBound are valid. Otherwise the map cursor is used, which gives false when
  // no cursor callback is set.
  if (unit >= 1 && unit <= gUnits.UBound()) {
    const UnitRecord& u = gUnits(unit);
    lon = u.lon;
    lat = u.lat;
    ground = u.elev;
    return true;
  }
  return sm.mapCursor && sm.mapCursor(lon, lat, ground);
}

}  // namespace

void PlotVisualCoverage() { VisualCoverage(); }

CoverageOutcome VisualCoverage() {
  // This empty picture is the target when there is no current one. It lives only for this call.
  picture::MemoryPicture none(0, 0, {});
  return coverage::Run(coverage::VisualInputsFromGlobals(), covinternal::CurrentTargetOr(none));
}

CoverageOutcome coverage::Run(const VisualInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const CoverageStyle& style = in.style;
  float lon = 0, lat = 0, ground = 0, x = 0, y = 0;
  // Without an observer, the default outcome returns before any plotting starts.
  if (!Observer(sm, in.observer, lon, lat, ground)) return out;
  // An observer outside the picture: nothing happens.
  if (!target.LonLatToXY(lon, lat, x, y)) return out;

  covinternal::BeginPlot(sm, target);

  const float inc = style.aztInc;
  const int32_t n = covinternal::LastRadial(style, out.failure);
  // The no-map check runs only when LastRadial reported nothing, so its failure is the one kept.
  if (out.failure.empty() && (gElevGrid.UBound2() <= 0 || !(gMap.sizeKm > 0)))
    out.failure = Translate("Geen kaart geladen");

  if (out.failure.empty()) {
    const VisualPlan plan = VisualPlanFor(in, x, y, ground);
    const int32_t P = plan.points, m = plan.dMinIndex;
    const auto az = PolarAzimuths(style.aztMin, inc, n);
    // Each sector spans azimuth a ± h, half the increment on each side.
    const float h = inc / 2;
    const bool fill = (style.area & kStyleAreaFill) != 0;
    const bool opaque = (style.area & kStyleAreaSolid) != 0;
    // The contour width is 0 (off), 1 or 2, as the dialog stores it.
    const int32_t contourW = std::max<int32_t>(0, std::min<int32_t>(2, style.contour));
    std::vector<uint8_t> previous(static_cast<size_t>(P + 1), 0);  // states of the previous radial
    uint8_t p = 0;
    // The thread count × 16 / 10, cut to whole tens and at least 10: 8 threads give 120, 4 give
    // 60, 1 gives 10.
    const int32_t batch = std::max(10, CoverageThreadCount() * 16 / 10 * 10);
    bool stop = false;
    // Each batch is computed in parallel and then drawn here in radial order.
    for (int32_t first = 0; first <= n && !stop; first += batch) {
      const int32_t last = std::min(n, first + batch - 1);
      const auto radials = ComputeVisualRadials(plan, az, first, last);
      for (int32_t i = first; i <= last; ++i) {
        const VisualRadial& r = radials[static_cast<size_t>(i - first)];
        const float a = r.azimuth;
        float dx, dy, dxL, dyL, dxR, dyR;
        Vector(a, dx, dy);
        Vector(a - h, dxL, dyL);
        Vector(a + h, dxR, dyR);
        for (int32_t k = 1; k <= r.J; ++k) {
          const uint8_t v = r.seen[static_cast<size_t>(k)];
          const bool paint = v == 1 && fill;
          // An arc marks a change of state from the step before along the radial. Steps inside
          // dMinIndex are hidden by rule and get no arc.
          const bool arc = contourW > 0 && v != p && k > m;
          // An edge marks a change from the same step on the previous radial. The first radial has
          // no neighbour to compare.
          const bool edge = contourW > 0 && i > 0 && v != previous[static_cast<size_t>(k)];
          if (paint || arc || edge) {
            // The cell is the ring segment from r1 to r2 across a - h .. a + h. Its six points run
            // inner left, outer left, outer middle, outer right, inner right, inner middle.
            const float r1 = static_cast<float>(k) - 0.5f, r2 = static_cast<float>(k) + 0.5f;
            const CovPoint P0 = At(x, y, r1, dxL, dyL), P1 = At(x, y, r2, dxL, dyL),
                           P4 = At(x, y, r1, dxR, dyR), P5 = At(x, y, r1, dx, dy);
            if (paint)
              coverage::PaintPolygon(target, {P0, P1, At(x, y, r2, dx, dy), At(x, y, r2, dxR, dyR), P4, P5},
                                     style.visualColor, opaque);
            if (arc) {
              // The arc runs along the inner boundary of the cell in two segments through its
              // middle.
              coverage::PaintLine(target, P0, P5, style.colorContour, contourW);
              coverage::PaintLine(target, P5, P4, style.colorContour, contourW);
            }
            // The edge runs along the left side, which the previous radial's right side shares.
            if (edge) coverage::PaintLine(target, P0, P1, style.colorContour, contourW);
          }
          previous[static_cast<size_t>(k)] = v;
          p = v;
        }
        // Steps beyond J count as hidden for the next radial's edge test.
        for (int32_t k = r.J + 1; k <= P; ++k) previous[static_cast<size_t>(k)] = 0;
        // A false RadialDone ends this batch, and the stop flag ends the outer loop.
        if (!covinternal::RadialDone(i, target)) {
          stop = true;
          break;
        }
      }
    }
    target.ShowDrawing();
    // After a stop the sectors drawn so far stay and nothing is offered.
    if (gBusy > 0) {
      const picture::OutputChoice choice = target.ChooseOutput(Translate("dekking"));
      if (!choice.stays) gMap.Mapmode = gMapEdit.Mapmode;
      // The holder receives an empty signal grid.
      if (choice.holder) choice.holder->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
    }
  }

  // Finish: a stop or a failure is no result.
  out.ok = gBusy != 0 && out.failure.empty();
  EndTask();
  // The failure is reported only after the task has ended.
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "visual coverage", out.failure);
  return out;
}
