// The interference coverage engine: the cells of a batch of rows are computed
// on every core, then coloured and drawn on this thread in row order.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>
#include <vector>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/combined.h"
#include "coverage/engines.h"
#include "coverage/interference.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "pool/pool.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

// One grid cell to evaluate: its column and row in the grid and the position of its centre on the
// map.
struct Job {
  int32_t col = 0, row = 0;
  float lon = 0, lat = 0;
};
struct CellArrivals {
  Arrival wanted, second;
};

// When the wanted arrival fails, the second is not computed and keeps its default, so callers must
// check wanted.failed first.
CellArrivals Evaluate(const InterferenceTx (&tx)[2], const UnitRecord& mobile, const Job& job, double R,
                      bool withPath) {
  CellArrivals c;
  c.wanted = ComputeArrival(tx[0], mobile, job.lon, job.lat, R, withPath);
  if (c.wanted.failed) return c;
  c.second = ComputeArrival(tx[1], mobile, job.lon, job.lat, R, withPath);
  return c;
}

}  // namespace

// tx[0] is the coverage unit A and tx[1] the interfering unit. A unit outside the range of a
// per-unit setting gets no antenna, azimuth and tilt 0, and no outline.
coverage::InterferenceInputs coverage::InterferenceInputsFromGlobals() {
  InterferenceInputs in;
  const int16_t ids[2] = {gCovUnitA, gIntfUnit};
  const float starts[2] = {gIntfTO1, gIntfTO2};
  for (int k = 0; k < 2; ++k) {
    InterferenceTxInputs& t = in.tx[k];
    const int16_t id = ids[k];
    t.unit = id;
    t.antenna = gUnitCovAntenna.InRange(id) ? gUnitCovAntenna(id) : std::string();
    t.azimuth = gUnitCovAzimuth.InRange(id) ? gUnitCovAzimuth(id) : 0.f;
    t.tilt = gUnitCovTilt.InRange(id) ? gUnitCovTilt(id) : 0.f;
    t.outline = gUnitFlags.InRange(id) && (gUnitFlags(id) & kUnitFlagPattern) != 0;
    t.startS = starts[k];
  }
  in.mobile = gCovUnitB;
  in.net = gCovNet;
  in.si = gIntfSI;
  in.thresholdFrom = gCovThresholdFrom;
  in.thresholdTo = gCovThresholdTo;
  in.style = gStyle;
  in.colorNotMet = gIntfColor;
  in.delayS = gIntfAD;
  in.colorDelayOk = gIntfADcol;
  in.cellSize = gCombSize;
  in.options = gCombSav;
  in.selectionOnly = gCovSelectionOnly != 0;
  return in;
}

// Only success is reported; the failure text is shown to the user inside Run.
bool PlotInterferenceCoverage() { return InterferenceCoverage().ok; }

CoverageOutcome InterferenceCoverage() {
  picture::MemoryPicture none(0, 0, {});
  // Without a current picture, Run draws on an empty memory picture of size 0.
  return coverage::Run(coverage::InterferenceInputsFromGlobals(), covinternal::CurrentTargetOr(none));
}

CoverageOutcome coverage::Run(const InterferenceInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const int16_t ids[2] = {in.tx[0].unit, in.tx[1].unit};
  const int16_t mob = in.mobile, net = in.net;
  // An unknown unit or net returns here with ok false and an empty failure, so nothing is reported
  // to the user.
  if (!gUnits.InRange(ids[0]) || !gUnits.InRange(ids[1]) || !gUnits.InRange(mob) || !gNets.InRange(net))
    return out;
  // The mobile stands in every cell; a transmitter cannot be it.
  if (mob == ids[0] || mob == ids[1]) return out;

  // One radius, taken at the map's latitude, serves every cell.
  const double R = LocalEarthRadius(gMap.lat, gEllipsoidA, gEllipsoidB);
  const bool delay = in.delayS > 0;
  InterferenceTx tx[2];
  for (int k = 0; k < 2; ++k) {
    const UnitRecord& u = gUnits(ids[k]);
    float h = 0;
    // A transmitter with no terrain elevation ends the run silently, before any task is begun.
    if (!ElevationAt(u.lon, u.lat, h)) return out;
    tx[k].slot = LoadAntennaPattern(in.tx[k].antenna);
  }

  // The map mode is kept here so that it can be put back after the output choice, unless the
  // picture stays.
  gMapEdit.Mapmode = gMap.Mapmode;
  target.BringForward();
  if (sm.clearOverlays) sm.clearOverlays();
  const std::optional<picture::PicRect> selRect = in.selectionOnly ? target.SelectionRect() : std::nullopt;
  const bool sel = selRect.has_value();
  const int32_t selL = sel ? selRect->left : 0, selT = sel ? selRect->top : 0;
  const int32_t selR = sel ? selRect->right : 0, selB = sel ? selRect->bottom : 0;
  OfferGreyMap(target);
  BeginTask(kTaskCoverage);

  const bool opaque = (in.options & kCombSavOpaque) != 0;
  const int32_t s = in.cellSize;
  int32_t M = -1, N = -1;
  {
    int32_t pw = 0, ph = 0;
    target.PicSize(pw, ph);
    // M and N are the last column and row indices, since the loops below run 0..M and 0..N
    // inclusive. A non-empty text means no grid.
    out.failure = CombinedGridBounds(pw, ph, s, M, N);
  }
  TaskTick(0);

  InterferenceColours col;
  if (out.failure.empty()) {
    for (int k = 0; k < 2; ++k) {
      const int16_t id = ids[k];
      // SetLinkParameters fills gLink and gNominalGainAB for this pair, so both must be copied
      // before the next transmitter overwrites them.
      if (const LinkBudgetState budget = SetLinkParameters(id, mob, net); !budget.ok) {
        out.failure = NoLinkBudgetText(budget);
        break;
      }
      InterferenceTx& t = tx[k];
      t.unit = gUnits(id);
      t.link = gLink;
      t.net = net;
      t.gain = static_cast<float>(gNominalGainAB);
      // The transmitter antenna's distance from the earth's centre, which is the rt side of the
      // law of cosines in ComputeArrival.
      t.centreDistanceM = t.unit.elev + R + gLink.HeightA;
      // Start time in seconds times the wave speed gives metres, so it can be added to the path
      // length.
      t.startM = static_cast<double>(in.tx[k].startS) * kWaveSpeed__mps;
      t.antAzimuth = in.tx[k].azimuth;
      t.antTilt = in.tx[k].tilt;
    }
    LinkBudgetRecord rec;
    try {
      // The budget is taken for the wanted transmitter only, and its MarginLow becomes the level
      // below which a cell is left blank.
      if (out.failure.empty())
        LinkBudget(rec, ids[0], mob, net, in.style.thresholdMode, 1, 0, in.thresholdFrom, in.thresholdTo,
                 static_cast<float>(gLink.FreqMHz));
    } catch (const std::exception& e) {
      out.failure = e.what();
    }
    col.minLevel = rec.MarginLow;
    col.si = in.si;
    col.delay = delay;
    col.windowM = static_cast<double>(in.delayS) * kWaveSpeed__mps;
    col.met = in.style.colorArea;
    col.notMet = in.colorNotMet;
    col.delayOk = in.colorDelayOk;
    gProgressMax = static_cast<float>(N);
  }

  if (out.failure.empty()) {
    GetLandCoverHeight(0);  // loads the clutter table before the threads read it
    const UnitRecord mobile = gUnits(mob);
    const int32_t threads = CoverageThreadCount();
    // Roughly 128 cells per thread in each batch. For example, 8 threads and M = 255 (256 columns)
    // give 8·128/256 = 4 rows; a grid wider than that gives at least 1.
    const int32_t batchRows = std::max(1, threads * 128 / (M + 1));
    const float half = static_cast<float>(s) * 0.5f;
    bool stop = false;
    for (int32_t i0 = 0; i0 <= N && !stop; i0 += batchRows) {
      const int32_t i1 = std::min(N, i0 + batchRows - 1);
      // The cells of the batch that are evaluated: inside the selection and
      // with a position on the map.
      std::vector<Job> jobs;
      for (int32_t i = i0; i <= i1; ++i) {
        const float yc = static_cast<float>(i * s) + half;
        // Selection edges are half-open: a centre on the top or left edge counts, one on the
        // bottom or right does not.
        if (sel && (yc < static_cast<float>(selT) || yc >= static_cast<float>(selB))) continue;
        for (int32_t j = 0; j <= M; ++j) {
          const float xc = static_cast<float>(j * s) + half;
          if (sel && (xc < static_cast<float>(selL) || xc >= static_cast<float>(selR))) continue;
          float lon = 0, lat = 0;
          // A cell whose centre has no map position gets no job, and the drawing loop below passes
          // it by.
          if (!target.XYToLonLat(xc, yc, lon, lat)) continue;
          jobs.push_back({j, i, lon, lat});
        }
      }
      std::vector<CellArrivals> values(jobs.size());
      // The first cell on this thread: it binds the calculation library
      // before other threads call it.
      if (!jobs.empty()) values[0] = Evaluate(tx, mobile, jobs[0], R, delay);
      // Starts at 1 because the first job was already evaluated on this thread.
      pool::ParallelFor(
          1, jobs.size(), [&](size_t j) { values[j] = Evaluate(tx, mobile, jobs[j], R, delay); }, threads);
      // Coloured and drawn in the order of one thread.
      size_t q = 0;
      // This loop walks rows and columns in the same order the jobs were pushed, so q moves
      // forward only on the cells that had a job.
      for (int32_t i = i0; i <= i1 && !stop; ++i) {
        for (int32_t j = 0; j <= M; ++j) {
          if (q < jobs.size() && jobs[q].row == i && jobs[q].col == j) {
            const CellArrivals& c = values[q++];
            // The error comes from the wanted arrival if that one failed, otherwise from the
            // second.
            const std::string& error = c.wanted.failed ? c.wanted.error : c.second.error;
            if (c.wanted.failed || c.second.failed) {
              out.failure = PathLossFailureText() + " (" + error + ")";
              stop = true;
              break;
            }
            // A cell without a profile to either transmitter is not evaluated.
            if (c.wanted.evaluated && c.second.evaluated) {
              const InterferencePaint p = InterferenceCellColour(col, c.wanted, c.second);
              const int32_t x0 = j * s, y0 = i * s;
              // Each cell is a box of s by s pixels from its top-left corner.
              if (p.paint) coverage::PaintBox(target, x0, y0, x0 + s, y0 + s, p.rgb, opaque);
            }
          }
          // Called on every cell, including ones with no job, so a large unevaluated region still
          // reaches the event loop.
          BusyCheckpoint(false);
        }
        if (stop) break;
        SetProgress(static_cast<float>(i));
        TaskTick(0);
        // gBusy set to 0 means the user stopped the run. The rest of this batch is not drawn and
        // no later batch starts.
        if (gBusy == 0) stop = true;
      }
    }
  }

  // Pattern outlines and the output choice come only after a complete run without a failure.
  if (gBusy != 0 && out.failure.empty()) {
    SetProgress(static_cast<float>(N));
    for (int k = 0; k < 2; ++k) {
      if (!in.tx[k].outline) continue;
      coverage::DrawAntennaPattern(target, ids[k], in.tx[k].antenna, in.tx[k].azimuth,
                                   (in.options & kCombSavNoPatternBackground) == 0,
                                   (in.options & kCombSavSmallPattern) == 0);
    }
    TaskTick(0);
    const picture::OutputChoice choice = target.ChooseOutput(Translate("interferentiedekking"));
    if (!choice.stays) gMap.Mapmode = gMapEdit.Mapmode;
    if (choice.holder) choice.holder->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
  }

  // Finish: a stop or a failure is no result.
  out.ok = gBusy != 0 && out.failure.empty();
  EndTask();
  // Every failure path that sets a text reaches the user here, after the task has ended.
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "interference coverage", out.failure);
  return out;
}
