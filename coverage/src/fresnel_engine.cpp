// The Fresnel clearance engine: the rays to the four edges of the map grid,
// computed in batches on every core, applied and painted on this thread in
// ray order, and put on the picture once per edge.
#include <algorithm>
#include <iostream>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/fresnel.h"
#include "coverage/polar.h"
#include "network/model.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

bool PlotFresnelCoverage() { return FresnelCoverage().ok; }

CoverageOutcome FresnelCoverage() {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (gCovNet == 0 || gCovUnitA == 0 || gCovUnitB == 0 || gCovUnitA == gCovUnitB) return out;
  if (!gUnits.InRange(gCovUnitA) || !gUnits.InRange(gCovUnitB) || !gNets.InRange(gCovNet)) return out;
  const UnitRecord& centre = gUnits(gCovUnitA);
  float xc = 0, yc = 0;
  if (!sm.lonLatToPicXY || !sm.lonLatToPicXY(centre.lon, centre.lat, xc, yc)) return out;
  int32_t w = 0, h = 0;
  if (!sm.pictureSize || !sm.pictureSize(w, h) || xc < 0 || yc < 0 || xc > w - 1 || yc > h - 1) return out;

  gMapEdit.Mapmode = gMap.Mapmode;
  if (sm.preparePicture) sm.preparePicture();
  OfferGreyMap();
  BeginTask(kTaskCoverage);

  PixelArray pixels;
  bool stopped = false;
  if (!sm.readPixels || !sm.readPixels(pixels)) {
    // A picture without a bitmap: nothing to draw on, nothing to say.
    out.failure = Translate("Geen afbeelding");
    EndTask();
    return out;
  }
  const FresnelPlanResult pr = FresnelPlanFor(xc, yc);
  out.failure = pr.failure;
  if (out.failure.empty()) {
    const FresnelPlan& plan = pr.plan;
    const bool solid = (gCombSav & kCombSavOpaque) != 0;
    FresnelMarks marks(plan.nx, plan.ny);
    gProgressMax = 4;
    const int32_t batch = std::max(16, CoverageThreadCount() * 8);
    for (int32_t pass = 1; pass <= 4 && !stopped; ++pass) {
      const std::vector<CovPoint> targets = FresnelPassTargets(pass, plan.nx, plan.ny);
      const int32_t points = static_cast<int32_t>(targets.size());
      for (int32_t first = 0; first < points && !stopped; first += batch) {
        const int32_t last = std::min(points - 1, first + batch - 1);
        const auto rays = ComputeFresnelRays(plan, targets, first, last, marks);
        for (int32_t i = first; i <= last; ++i) {
          ApplyFresnelRay(rays[static_cast<size_t>(i - first)], marks, pixels, gStyle.colorArea, solid);
          BusyCheckpoint(false);
          DoEvents();
          if (gBusy == 0) {
            stopped = true;
            break;
          }
          SetProgress(static_cast<float>(pass - 1) + static_cast<float>(i) / static_cast<float>(std::max(1, points - 1)));
        }
      }
      // The edge is shown once it is complete; a stopped one is left out.
      if (!stopped && sm.writePixels) sm.writePixels(pixels);
    }
    if (!stopped) {
      if (sm.refresh) sm.refresh();
      TaskTick(0);
      const void* drawnOn = sm.currentPicture ? sm.currentPicture() : nullptr;
      const bool stays = sm.chooseOutput ? sm.chooseOutput(Translate("Fresnel dekking")) : true;
      // A Fresnel plot has no signal values: a raster left from an earlier
      // plot, or carried into a new window with the result, is dropped.
      if (stays) {
        if (sm.setSignalGrid) sm.setSignalGrid(picture::SigHeader{}, {}, 0, 0);
      } else {
        gMap.Mapmode = gMapEdit.Mapmode;
        const void* now = sm.currentPicture ? sm.currentPicture() : nullptr;
        if (now != drawnOn && sm.setSignalGrid) sm.setSignalGrid(picture::SigHeader{}, {}, 0, 0);
      }
    }
  }

  out.ok = gBusy != 0 && !stopped && out.failure.empty();
  EndTask();
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "Fresnel coverage", out.failure);
  return out;
}
