// The polar coverage engine: radials computed on every core ahead of the
// drawing, drawn and listed on this thread in radial order.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/profile.h"
#include "core/helpers.h"

namespace {

// Rounds the point r steps along (dx, dy) from (x, y) to a whole pixel.
CovPoint At(float x, float y, float r, float dx, float dy) {
  return {static_cast<int32_t>(std::nearbyint(x + r * dx)),
          static_cast<int32_t>(std::nearbyint(y + r * dy))};
}

// Uses the same direction convention as the radial sampler, so sector edges line up with the
// sampled points.
void Vector(float azimuth, float s, float& dx, float& dy) {
  const double theta = (static_cast<double>(azimuth) - 90) * kDegToRad;
  dx = static_cast<float>(s * std::cos(theta));
  dy = static_cast<float>(s * std::sin(theta));
}

bool UnitOk(int16_t u) { return u >= 1 && u <= gUnits.UBound(); }

}  // namespace


bool PlotPolarCoverage() { return PolarCoverage().ok; }

// With no current picture, the run draws on an empty 0×0 memory picture.
CoverageOutcome PolarCoverage() {
  picture::MemoryPicture none(0, 0, picture::PicGeo{});
  return coverage::Run(coverage::PolarInputsFromGlobals(), covinternal::CurrentTargetOr(none));
}

namespace coverage {

// Copies the dialog's stored choices out of the globals. drawPattern comes from any non-zero
// gCovDir2.
PolarInputs PolarInputsFromGlobals() {
  PolarInputs in;
  in.centre = gCovUnitA;
  in.mobile = gCovUnitB;
  in.net = gCovNet;
  in.dir = gCovDir;
  in.drawPattern = gCovDir2 != 0;
  in.thresholdFrom = gCovThresholdFrom;
  in.thresholdTo = gCovThresholdTo;
  in.style = gStyle;
  in.options = gCombSav;
  in.colorMode = gColorMode;
  in.antennaFile = gAntViewFile;
  in.antennaTilt = gAntViewTilt;
  return in;
}

CoverageOutcome Run(const PolarInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const CoverageStyle& style = in.style;
  // These early returns come before BeginPlot, so nothing is drawn, no task is ended and nothing
  // is reported.
  if (in.net == 0 || in.centre == 0 || in.mobile == 0 || in.centre == in.mobile) return out;
  if (!UnitOk(in.centre) || !UnitOk(in.mobile) || in.net < 1 || in.net > gNets.UBound()) return out;
  const UnitRecord& centre = gUnits(in.centre);
  float x = 0, y = 0;
  if (!target.LonLatToXY(centre.lon, centre.lat, x, y)) return out;

  covinternal::BeginPlot(sm, target);

  const float inc = style.aztInc;
  const int32_t n = covinternal::LastRadial(style, out.failure);
  double weightSum = 0;
  double spacingM = 0;
  // The data table is kept only for at most 361 radials (n up to 360), one row string per radial.
  const bool table = (in.options & kCombSavDataTable) != 0 && n <= 360;
  std::vector<std::string> rows;

  PolarPlan plan;
  PolarColours col;
  // The picture that shows the result after the output choice.
  picture::PictureTarget* shownOn = &target;
  if (out.failure.empty()) {
    const LinkBudgetState budget = SetLinkParameters(in.centre, in.mobile, in.net);
    if (!budget.ok) out.failure = NoLinkBudgetText(budget);
    float G = 0;
    // Direction 1, or direction 2 with the A-to-B gain strictly higher, plots with the B-to-A gain
    // and sets gCovFlag to 1.
    if (in.dir == 1 || (in.dir == 2 && gNominalGainAB > gNominalGainBA)) {
      G = static_cast<float>(gNominalGainBA);
      gCovFlag = 1;
    } else {
      G = static_cast<float>(gNominalGainAB);
      gCovFlag = 0;
    }
    LinkBudgetRecord rec;
    try {
      if (out.failure.empty())
        LinkBudget(rec, in.centre, in.mobile, in.net, style.thresholdMode,
                   style.colorArea, gCovFlag, in.thresholdFrom, in.thresholdTo,
                   static_cast<float>(gLink.FreqMHz));
    } catch (const std::exception& e) {
      out.failure = e.what();
    }
    col.L = rec.MarginLow;
    col.U = rec.MarginHigh;
    // Network style replaces the budget margins with the masked link threshold levels less 50.
    if ((in.options & kCombSavNetStyle) != 0) {
      col.U = static_cast<float>((gLinkThresholds[1] & kLinkThresholdLevelMask) - 50);
      col.L = static_cast<float>((gLinkThresholds[0] & kLinkThresholdLevelMask) - 50);
    }
    col.linkMode = (in.options & kCombSavNetStyle) != 0;
    col.linkThresholds = gLinkThresholds;
    col.colorArea = style.colorArea;
    col.bandMode = (in.options & kCombSavUpperLimit) != 0;
    col.thresholdMode = style.thresholdMode;
    col.opaque = (style.area & kStyleAreaSolid) != 0;
    col.blend = (style.area & kStyleAreaBlend) != 0;
    col.rainbowCount = gRainbowCount;
    col.colors = gSignalColors.data();
    col.rxThreshold = rec.RxThreshold;
    col.freqMHz = static_cast<float>(gLink.FreqMHz);
    col.fromS = in.thresholdFrom;
    col.toS = in.thresholdTo;
    if (out.failure.empty() && (style.area & kStyleAreaFill) != 0) out.failure = PolarColourProblem(col);

    const int32_t W = gElevGrid.UBound1(), H = gElevGrid.UBound2();
    const PolarSampling smp = PolarSamplingFor(x, y, W, H, gMap.sizeKm, style.dMax,
                                               std::min<int32_t>(ProfileIntervalLimit(), gMaxProfilePoints));
    plan.x = x;
    plan.y = y;
    plan.H = H;
    plan.points = smp.points;
    plan.step = smp.step;
    // Converts the step from pixels to metres using km per pixel. For example, 1.25 px × 100 km /
    // 1000 px = 0.125 km, which is 125 m.
    plan.spacingM = static_cast<double>(smp.step) * gMap.sizeKm / H * 1000;
    spacingM = plan.spacingM;
    plan.centreElev = centre.elev;
    plan.link = gLink;
    plan.net = in.net;
    plan.gain = G;
    plan.antAzt = style.antAzt;
    plan.antTilt = in.antennaTilt;
    plan.slot = LoadAntennaPattern(in.antennaFile);
    // This check runs after the plan is filled. A failure here still keeps the drawing block below
    // from running.
    if (H <= 0 || !(gMap.sizeKm > 0)) out.failure = Translate("Geen kaart geladen");
  }

  if (out.failure.empty()) {
    const float s = plan.step, S = gMap.sizeKm;
    const int32_t P = plan.points;
    const auto az = PolarAzimuths(style.aztMin, inc, n);
    // covered holds, for each ring, whether the previous radial was above L, so edges between
    // radials can be found. Its size P + 2 leaves room for indices up to P.
    std::vector<uint8_t> covered(static_cast<size_t>(P + 2), 0);
    if (table) rows.assign(static_cast<size_t>(n + 1), "");
    // Each sector spans the radial's azimuth ± half the increment.
    const float h = inc / 2;
    const int32_t contourW = std::max<int32_t>(0, std::min<int32_t>(2, style.contour));
    // The workers compute the radials ahead of this loop, which draws them in
    // order, ten at a time (a progress tick each).
    PolarRadialRun run(plan, az);
    const int32_t batch = 10;
    bool stop = false;
    // Radials are taken in batches of ten. A failed radial or a false RadialDone ends both loops.
    for (int32_t first = 0; first <= n && !stop; first += batch) {
      const int32_t last = std::min(n, first + batch - 1);
      const auto radials = run.Take(first, last);
      for (int32_t i = first; i <= last; ++i) {
        const PolarRadial& r = radials[static_cast<size_t>(i - first)];
        if (r.failed) {
          out.failure = PathLossFailureText() + " (" + r.error + ")";
          stop = true;
          break;
        }
        const float a = r.azimuth;
        float dx, dy, dxL, dyL, dxR, dyR;
        Vector(a, s, dx, dy);
        Vector(a - h, s, dxL, dyL);
        Vector(a + h, s, dxR, dyR);
        const int32_t J = r.J;
        // m is dMin in steps, since s·S/H is km per step. For example, dMin 0.5 km at 0.125 km per
        // step gives m = 4, so drawing starts at ring 5. It is held to 1..J−1.
        const float m = std::max(1.f, std::min(static_cast<float>(J - 1), style.dMin / s / S * static_cast<float>(plan.H)));
        uint8_t p = 0;
        for (int32_t k = 1; k <= J; ++k) {
          const float v = r.level[static_cast<size_t>(k)];
          // q marks a ring above L; it drives the contour only when a contour is wanted.
          const uint8_t q = style.contour > 0 && v > col.L ? 1 : 0;
          if (static_cast<float>(k) > m) {
            // Each cell runs from radius k − 0.5 to k + 0.5. P0/P1 lie on the left edge (inner,
            // outer), P2/P5 on the radial (outer, inner), and P3/P4 on the right edge.
            const float r1 = static_cast<float>(k) - 0.5f, r2 = static_cast<float>(k) + 0.5f;
            const CovPoint P0 = At(x, y, r1, dxL, dyL), P1 = At(x, y, r2, dxL, dyL),
                           P2 = At(x, y, r2, dx, dy), P3 = At(x, y, r2, dxR, dyR),
                           P4 = At(x, y, r1, dxR, dyR), P5 = At(x, y, r1, dx, dy);
            if (table) {
              float lon = 0, lat = 0;
              // A row is written only when the sample point converts to longitude and latitude. Rx
              // is the margin plus the receiver threshold.
              if (target.XYToLonLat(x + static_cast<float>(k) * dx, y + static_cast<float>(k) * dy, lon, lat)) {
                rows[static_cast<size_t>(i)] +=
                    vb::FormatSingle(a, "0.0") + "\t" + vb::Format(k * spacingM / 1000, "0.000") + "\t" +
                    vb::FormatSingle(lat, "0.000000") + "\t" + vb::FormatSingle(lon, "0.000000") + "\t" +
                    vb::FormatSingle(r.ground[static_cast<size_t>(k)], "0.0") + "\t" +
                    vb::FormatSingle(v + col.rxThreshold, "0.00") + "\t" + vb::FormatSingle(v, "0.00") + "\r\n";
              }
            }
            if ((style.area & kStyleAreaFill) != 0) {
              const SectorFill f = PolarSectorFill(col, v);
              if (f.draw) coverage::PaintPolygon(target, {P0, P1, P2, P3, P4, P5}, f.rgb, col.opaque);
              // Fill rings add k − 0.3 to the area weight, whether or not the cell was drawn.
              if (f.counts) weightSum += static_cast<double>(k) - 0.3;
            }
            // A change from the previous ring along this radial draws the cell's inner arc,
            // P0–P5–P4.
            if (q != p) {
              coverage::PaintLine(target, P0, P5, style.colorContour, contourW);
              coverage::PaintLine(target, P5, P4, style.colorContour, contourW);
            }
            // A change from the previous radial at the same ring draws the left edge. Radial 0 has
            // no predecessor, so it gets no left edge.
            if (i > 0 && q != covered[static_cast<size_t>(k)])
              coverage::PaintLine(target, P0, P1, style.colorContour, contourW);
          }
          // State is recorded even for rings inside dMin, so the next comparisons see them.
          covered[static_cast<size_t>(k)] = q;
          p = q;
        }
        // Rings this radial did not reach are cleared, so the next radial compares them against
        // uncovered.
        for (int32_t k = J + 1; k <= P; ++k) covered[static_cast<size_t>(k)] = 0;
        if (!covinternal::RadialDone(i, target)) {
          stop = true;
          break;
        }
      }
    }
    // The drawing is shown even after a stop or a failure.
    target.ShowDrawing();
    if (gBusy > 0 && out.failure.empty()) {
      if (gStratLegendCov != 0) {
        if (col.linkMode) {
          // The legend reads gColorMode, so link mode sets 3 just for the legend and then restores
          // it.
          const int16_t keep = gColorMode;
          gColorMode = 3;
          DrawLegend(target);
          gColorMode = keep;
        } else if (in.colorMode == 1) {
          // The legend reads its kind and level unit from the globals.
          gColorMode = in.colorMode;
          const int16_t keepUnit = gStyle.thresholdMode;
          gStyle.thresholdMode = style.thresholdMode;
          DrawLegend(target);
          gStyle.thresholdMode = keepUnit;
        }
      }
      out.areaKm2 = PolarAreaKm2(inc, weightSum, spacingM);
      if (in.drawPattern)
        DrawAntennaPattern(target, in.centre, in.antennaFile, style.antAzt, (in.options & kCombSavNoPatternBackground) == 0,
                           (in.options & kCombSavSmallPattern) == 0);
      PlayCompleteSound();
      // Choosing an output elsewhere restores Mapmode from the edit map. shownOn may be null,
      // which gives an empty title in the log.
      const picture::OutputChoice choice = target.ChooseOutput(Translate("dekking"));
      if (!choice.stays) gMap.Mapmode = gMapEdit.Mapmode;
      shownOn = choice.holder;
      if (shownOn) shownOn->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
    }
  }

  // Finish: a stop or a failure reports no area.
  out.ok = gBusy != 0 && out.failure.empty();
  // ok is read from gBusy before EndTask runs.
  EndTask();
  if (!out.ok) out.areaKm2 = 0;
  // Any failure is reported, including one from before the drawing.
  if (!out.failure.empty()) covinternal::ReportToUser(sm, "polar coverage", out.failure);
  if (out.areaKm2 > 0 && out.ok) {
    const std::string T = Translate("Oppervlaktedekking is ") + vb::Format(out.areaKm2, "0") + Translate(" km²");
    const std::string logRefused =
        AppendCoverageLog(Translate("Polaire dekking gecentreerd te ") + str::Trim(centre.name) + "\r\n" + T +
                          Translate(" op ") + (shownOn ? shownOn->Title() : std::string()));
    // A refused log append is reported but does not change the result.
    if (!logRefused.empty()) covinternal::ReportToUser(sm, "polar coverage", logRefused);
    if (sm.setStatus) sm.setStatus(T);
    if (table) {
      if (gCovTextFile.empty()) gCovTextFile = "CoverageData.txt";
      // Without a save-file prompt the path stays empty and no table is written.
      const std::string path = sm.askSaveFile ? sm.askSaveFile(gCovTextFile) : std::string();
      if (!path.empty()) {
        // Columns follow the row order built in the drawing loop. Radials never reached add empty
        // strings.
        std::string text = "Azimuth(deg)\tDistance(Km)\tLatitude(deg)\tLongitude(deg)\tElevation(m)\tRx(dBm)\tMargin(dB)\r\n";
        for (const auto& r : rows) text += r;
        if (!paths::WriteFileAtomic(path, text)) {
          covinternal::ReportToUser(sm, "polar coverage",
                                    WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError()));
        }
      }
    }
  }
  return out;
}

}  // namespace coverage
