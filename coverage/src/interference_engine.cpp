// The interference coverage engine: the cells of a batch of rows are computed
// on every core, then coloured and drawn on this thread in row order.
#include <algorithm>
#include <cmath>
#include <iostream>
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
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "pool/pool.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

struct Job {
  int32_t col = 0, row = 0;
  float lon = 0, lat = 0;
};
struct CellArrivals {
  Arrival wanted, second;
};

CellArrivals Evaluate(const InterferenceTx (&tx)[2], const UnitRecord& mobile, const Job& job, double R,
                      bool withPath) {
  CellArrivals c;
  c.wanted = ComputeArrival(tx[0], mobile, job.lon, job.lat, R, withPath);
  if (c.wanted.failed) return c;
  c.second = ComputeArrival(tx[1], mobile, job.lon, job.lat, R, withPath);
  return c;
}

}  // namespace

bool PlotInterferenceCoverage() { return InterferenceCoverage().ok; }

CoverageOutcome InterferenceCoverage() {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const int16_t ids[2] = {gCovUnitA, gIntfUnit};
  const int16_t mob = gCovUnitB, net = gCovNet;
  if (!gUnits.InRange(ids[0]) || !gUnits.InRange(ids[1]) || !gUnits.InRange(mob) || !gNets.InRange(net))
    return out;
  // The mobile stands in every cell; a transmitter cannot be it.
  if (mob == ids[0] || mob == ids[1]) return out;

  const double R = LocalEarthRadius(gMap.lat, gEllipsoidA, gEllipsoidB);
  const bool delay = gIntfAD > 0;
  InterferenceTx tx[2];
  bool outline[2] = {false, false};
  for (int k = 0; k < 2; ++k) {
    const UnitRecord& u = gUnits(ids[k]);
    float h = 0;
    if (!ElevationAt(u.lon, u.lat, h)) return out;
    tx[k].slot = LoadAntennaPattern(gUnitCovAntenna.InRange(ids[k]) ? gUnitCovAntenna(ids[k]) : std::string());
    outline[k] = gUnitFlags.InRange(ids[k]) && (gUnitFlags(ids[k]) & kUnitFlagPattern) != 0;
  }

  gMapEdit.Mapmode = gMap.Mapmode;
  if (sm.preparePicture) sm.preparePicture();
  int32_t selL = 0, selT = 0, selR = 0, selB = 0;
  const bool sel = gCovSelectionOnly != 0 && sm.selection && sm.selection(selL, selT, selR, selB);
  OfferGreyMap();
  BeginTask(kTaskCoverage);

  const bool opaque = (gCombSav & kCombSavOpaque) != 0;
  const int32_t s = gCombSize;
  int32_t M = -1, N = -1;
  {
    int32_t pw = 0, ph = 0;
    if (sm.pictureSize) sm.pictureSize(pw, ph);
    out.failure = CombinedGridBounds(pw, ph, s, M, N);
  }
  TaskTick(0);

  InterferenceColours col;
  if (out.failure.empty()) {
    for (int k = 0; k < 2; ++k) {
      const int16_t id = ids[k];
      if (const LinkBudgetState budget = SetLinkParameters(id, mob, net); !budget.ok) {
        out.failure = NoLinkBudgetText(budget);
        break;
      }
      InterferenceTx& t = tx[k];
      t.unit = gUnits(id);
      t.link = gLink;
      t.net = net;
      t.gain = static_cast<float>(gNominalGainAB);
      t.centreDistanceM = t.unit.elev + R + gLink.HeightA;
      t.startM = static_cast<double>(k == 0 ? gIntfTO1 : gIntfTO2) * kWaveSpeed__mps;
      t.antAzimuth = gUnitCovAzimuth.InRange(id) ? gUnitCovAzimuth(id) : 0.f;
      t.antTilt = gUnitCovTilt.InRange(id) ? gUnitCovTilt(id) : 0.f;
    }
    LinkBudgetRecord rec;
    try {
      if (out.failure.empty())
        LinkBudget(rec, ids[0], mob, net, gStyle.thresholdMode, 1, 0, gCovThresholdFrom, gCovThresholdTo,
                 static_cast<float>(gLink.FreqMHz));
    } catch (const std::exception& e) {
      out.failure = e.what();
    }
    col.minLevel = rec.MarginLow;
    col.si = gIntfSI;
    col.delay = delay;
    col.windowM = static_cast<double>(gIntfAD) * kWaveSpeed__mps;
    col.met = gStyle.colorArea;
    col.notMet = gIntfColor;
    col.delayOk = gIntfADcol;
    gProgressMax = static_cast<float>(N);
  }

  if (out.failure.empty()) {
    GetLandCoverHeight(0);  // loads the clutter table before the threads read it
    const UnitRecord mobile = gUnits(mob);
    const int32_t threads = CoverageThreadCount();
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
        if (sel && (yc < static_cast<float>(selT) || yc >= static_cast<float>(selB))) continue;
        for (int32_t j = 0; j <= M; ++j) {
          const float xc = static_cast<float>(j * s) + half;
          if (sel && (xc < static_cast<float>(selL) || xc >= static_cast<float>(selR))) continue;
          float lon = 0, lat = 0;
          if (!sm.picXYToLonLat || !sm.picXYToLonLat(xc, yc, lon, lat)) continue;
          jobs.push_back({j, i, lon, lat});
        }
      }
      std::vector<CellArrivals> values(jobs.size());
      // The first cell on this thread: it binds the calculation library
      // before other threads call it.
      if (!jobs.empty()) values[0] = Evaluate(tx, mobile, jobs[0], R, delay);
      pool::ParallelFor(
          1, jobs.size(), [&](size_t j) { values[j] = Evaluate(tx, mobile, jobs[j], R, delay); }, threads);
      // Coloured and drawn in the order of one thread.
      size_t q = 0;
      for (int32_t i = i0; i <= i1 && !stop; ++i) {
        for (int32_t j = 0; j <= M; ++j) {
          if (q < jobs.size() && jobs[q].row == i && jobs[q].col == j) {
            const CellArrivals& c = values[q++];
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
              if (p.paint && sm.box) sm.box(x0, y0, x0 + s, y0 + s, p.rgb, opaque);
            }
          }
          BusyCheckpoint(false);
        }
        if (stop) break;
        SetProgress(static_cast<float>(i));
        TaskTick(0);
        if (gBusy == 0) stop = true;
      }
    }
  }

  if (gBusy != 0 && out.failure.empty()) {
    SetProgress(static_cast<float>(N));
    for (int k = 0; k < 2; ++k) {
      if (!outline[k] || !sm.drawAntennaPattern) continue;
      sm.drawAntennaPattern(ids[k], gUnitCovAntenna(ids[k]), gUnitCovAzimuth(ids[k]), (gCombSav & kCombSavNoPatternBackground) == 0,
                            (gCombSav & kCombSavSmallPattern) == 0);
    }
    TaskTick(0);
    const bool stays = sm.chooseOutput ? sm.chooseOutput(Translate("interferentiedekking")) : true;
    if (!stays) gMap.Mapmode = gMapEdit.Mapmode;
    if (sm.setSignalGrid) sm.setSignalGrid(picture::SigHeader{}, {}, 0, 0);
  }

  // Finish: a stop or a failure is no result.
  out.ok = gBusy != 0 && out.failure.empty();
  EndTask();
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "interference coverage", out.failure);
  return out;
}
