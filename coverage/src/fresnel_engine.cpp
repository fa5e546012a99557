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
  picture::MemoryPicture none(0, 0, {});
  return coverage::Run(coverage::FresnelInputsFromGlobals(), covinternal::CurrentTargetOr(none));
}

CoverageOutcome coverage::Run(const FresnelInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (in.net == 0 || in.centre == 0 || in.mobile == 0 || in.centre == in.mobile) return out;
  if (!gUnits.InRange(in.centre) || !gUnits.InRange(in.mobile) || !gNets.InRange(in.net)) return out;
  const UnitRecord& centre = gUnits(in.centre);
  float xc = 0, yc = 0;
  if (!target.LonLatToXY(centre.lon, centre.lat, xc, yc)) return out;
  int32_t w = 0, h = 0;
  if (!target.PicSize(w, h) || xc < 0 || yc < 0 || xc > w - 1 || yc > h - 1) return out;

  covinternal::BeginPlot(sm, target);

  PixelArray pixels;
  bool stopped = false;
  if (!target.ReadPixels(pixels)) {
    // A picture without a bitmap: nothing to draw on, nothing to say.
    out.failure = Translate("Geen afbeelding");
    EndTask();
    return out;
  }
  const FresnelPlanResult pr = FresnelPlanFor(in, xc, yc);
  out.failure = pr.failure;
  if (out.failure.empty()) {
    const FresnelPlan& plan = pr.plan;
    const bool solid = (in.options & kCombSavOpaque) != 0;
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
          ApplyFresnelRay(rays[static_cast<size_t>(i - first)], marks, pixels, in.style.colorArea, solid,
                          target.LegendAreas());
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
      if (!stopped) target.WritePixels(pixels);
    }
    if (!stopped) {
      target.ShowDrawing();
      TaskTick(0);
      const picture::OutputChoice choice = target.ChooseOutput(Translate("Fresnel dekking"));
      // A Fresnel plot has no signal values: a raster left from an earlier
      // plot, or carried into a new window with the result, is dropped.
      if (choice.stays) {
        if (choice.holder) choice.holder->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
      } else {
        gMap.Mapmode = gMapEdit.Mapmode;
        if (choice.holder && choice.holder != &target)
          choice.holder->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
      }
    }
  }

  out.ok = gBusy != 0 && !stopped && out.failure.empty();
  EndTask();
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "Fresnel coverage", out.failure);
  return out;
}
