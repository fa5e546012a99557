// The combined cartesian coverage engine: per fixed unit the cells are
// computed on every core, row by row ahead of this thread, which takes them in
// row order for the best server, the combined grid and the painting.
#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "picture/sigfile.h"
#include "platform/appdirs.h"
#include "platform/constants.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "pool/pool.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

// Reads only the membership bit of the net and unit; the callers here check the net range before
// they call it.
bool Member(int16_t net, int16_t unit) { return (gNetMember(net, unit) & kMemberBit) != 0; }

// A unit counts as a fixed station only if it is in range, a member of the net, selected, not the
// mobile, and has a terrain elevation at its position (the height itself is thrown away). The
// progress count and the unit loop both use this test, so the progress bar and the work done
// agree.
bool Counts(const coverage::CombinedInputs& in, int16_t k) {
  if (!gUnits.InRange(k) || !Member(in.net, k) || (gUnitFlags(k) & kUnitFlagSelected) == 0 || k == in.mobile) return false;
  float h = 0;
  return ElevationAt(gUnits(k).lon, gUnits(k).lat, h);
}

void Report(const CoveragePlotSeams& sm, const std::string& text) {
  covinternal::ReportToUser(sm, "combined coverage", text);
}

// Puts a space in front of positive values, so positive and negative fields in the data table keep
// one width, and formats the absolute value with the pattern.
std::string Signed(double v, const char* pattern) {
  return (v < 0 ? "-" : " ") + vb::Format(std::fabs(v), pattern);
}

// Strips spaces only, not tabs. "  A1 " gives b = 2 and the last non-space at 3, so it returns
// "A1". A string of spaces or an empty string gives "".
std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// The picture the entry points without arguments plot on; without one, an
// empty picture (nothing can be placed on it).
template <class F>
auto OnCurrentPicture(F&& f) {
  // The empty picture lives until f returns, so the reference that CurrentTargetOr hands to f
  // stays valid for the whole call.
  picture::MemoryPicture none(0, 0, picture::PicGeo{});
  return f(covinternal::CurrentTargetOr(none));
}

}  // namespace

// Draws only the antenna patterns for the current inputs and computes no cells.
void PreviewCombinedCoverage() {
  OnCurrentPicture([](picture::PictureTarget& target) {
    coverage::PreviewCombined(coverage::CombinedInputsFromGlobals(), target);
  });
}

// Keeps only the ok flag and drops the area and the failure text.
bool PlotCombinedCoverage() { return CombinedCoverage().ok; }

CoverageOutcome CombinedCoverage() {
  return OnCurrentPicture(
      [](picture::PictureTarget& target) { return coverage::Run(coverage::CombinedInputsFromGlobals(), target); });
}

namespace coverage {

// Gathers the combined-coverage globals into one CombinedInputs, which Run and PreviewCombined
// then use in place of the globals themselves.
CombinedInputs CombinedInputsFromGlobals() {
  CombinedInputs in;
  in.mobile = gCombMobile;
  in.net = gCombNet;
  in.levelUnit = gCombLevelUnit;
  in.dir = gCombDir;
  in.thresholds = gCombThresholds;
  in.si = gIntfSI;
  in.selectionOnly = gCovSelectionOnly != 0;
  in.color = gCovColor;
  in.cellSize = gCombSize;
  in.options = gCombSav;
  in.colorMode = gColorMode;
  in.dMaxKm = gStyle.dMax;
  in.covFile = gCovFile;
  return in;
}

// Skips units that are unselected, have no pattern flag, or are the mobile. An out-of-range net
// skips every unit. The two option bits are inverted: a clear bit gives true, which asks for the
// background or the full-size pattern.
void PreviewCombined(const CombinedInputs& in, picture::PictureTarget& target) {
  for (int16_t k = 1; k <= gUnitFlags.UBound(); ++k) {
    if ((gUnitFlags(k) & kUnitFlagSelected) == 0 || (gUnitFlags(k) & kUnitFlagPattern) == 0 || k == in.mobile) continue;
    if (in.net < 1 || in.net > gNets.UBound() || !Member(in.net, k)) continue;
    DrawAntennaPattern(target, k, gUnitCovAntenna(k), gUnitCovAzimuth(k), (in.options & kCombSavNoPatternBackground) == 0,
                       (in.options & kCombSavSmallPattern) == 0);
  }
}

// Checks the mobile and the net, then counts the units for the progress bar and sets up the
// selection clip, the drawing picture and the frames folder. For each counted unit it computes the
// link budget, builds the cell jobs, takes the values row by row and merges them into the best,
// server and combined grids. It also paints the unit's cells and saves its frame. A combined pass
// then paints the merged grid and measures the covered area. At the end it restores the mobile's
// position, logs the area and may write the data table.
CoverageOutcome Run(const CombinedInputs& in, picture::PictureTarget& target) {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  // Returns before BeginTask, so the EndTask at the end is not reached on this path either.
  if (!gUnits.InRange(in.mobile) || in.net < 1 || in.net > gNets.UBound() || !Member(in.net, in.mobile))
    return out;
  int32_t units = 0;
  for (int16_t k = 1; k <= gUnitFlags.UBound(); ++k)
    if (Counts(in, k)) ++units;
  // Progress runs from 0 to the number of counted units: one step per unit, with the fraction
  // within a unit taken from its rows.
  gProgressMax = static_cast<float>(units);
  const std::optional<picture::PicRect> selection =
      in.selectionOnly ? target.SelectionRect() : std::optional<picture::PicRect>();
  const bool sel = selection.has_value();
  const int32_t selL = sel ? selection->left : 0, selT = sel ? selection->top : 0;
  const int32_t selR = sel ? selection->right : 0, selB = sel ? selection->bottom : 0;
  // The selection is half-open: left and top are inside, right and bottom are outside. With no
  // selection every point passes.
  auto inX = [&](float x) { return !sel || (selL <= x && x < selR); };
  auto inY = [&](float y) { return !sel || (selT <= y && y < selB); };
  // The PNG overlay: the frames are saved from a transparent copy of the map,
  // which is then the picture drawn on.
  const bool overlay = (in.options & kCombSavPngFrames) != 0 && (in.options & kCombSavFrames) != 0;
  const std::string ext = overlay ? std::string("png") : GetSettingValue("PicExt", "bmp");
  // If the overlay seam is missing, drawing falls back to target while the frames are still saved
  // as png.
  picture::PictureTarget* overlayPic = overlay && sm.overlayTarget ? sm.overlayTarget() : nullptr;
  picture::PictureTarget& pic = overlayPic ? *overlayPic : target;
  auto paintCell = [&pic](int32_t x0, int32_t y0, int32_t side, int32_t rgb, bool opaque) {
    coverage::PaintBox(pic, x0, y0, x0 + side, y0 + side, rgb, opaque);
  };

  BeginTask(kTaskCoverage);
  // Kept so that each unit's status is this base text plus that unit's name, rather than growing
  // with every unit.
  const std::string status = gStatusText;
  std::string frames;
  bool refused = false;
  if ((in.options & kCombSavFrames) != 0) {
    // Frames go next to the cov file when it has a folder, otherwise into the program folder.
    const std::string base = !in.covFile.empty() && !PathOf(in.covFile).empty()
                                 ? PathOf(in.covFile)
                                 : appdirs::ProgramFolder() + "/";
    frames = ChooseFramesFolder(base);
    if (frames.empty()) {
      out.failure = Translate("Kan de map voor de beelden niet maken in ") + base;
    } else if (HasOldFrames(frames)) {
      const bool yes = sm.askOverwriteFrames
                           ? sm.askOverwriteFrames(frames)
                           : MsgBoxU(Translate("Overschrijven ") + "cov" + Translate(" BMP bestanden ?"),
                                     vbYesNo | vbQuestion) == vbYes;
      if (!yes) refused = true;
      else if (DeleteOldFrames(frames) > 0) out.failure = Translate("Kan oude beelden niet wissen in ") + frames;
    }
  }

  // Saved before any unit is computed. The finish writes back only its lon and lat, and the plans
  // and the data table use this copy rather than gUnits(in.mobile).
  const UnitRecord mobileSaved = gUnits(in.mobile);
  // W and H are the highest column and row indices. They stay -1 when no bounds are computed,
  // which makes cells 0 below.
  int32_t W = -1, H = -1, s = in.cellSize;
  std::vector<int16_t> unitGrid, best, server, combined;
  float v = 0, w = 0;
  LinkBudgetRecord rec;
  double area = 0;
  // The picture that shows the result after the output choice.
  picture::PictureTarget* shownOn = &pic;
  int32_t evaluatedCells = 0;
  if (!refused && out.failure.empty()) {
    // The map mode is kept in gMapEdit and copied back to gMap only when the chosen output does
    // not stay.
    gMapEdit.Mapmode = gMap.Mapmode;
    pic.BringForward();
    if (sm.clearOverlays) sm.clearOverlays();
    int32_t pw = 0, ph = 0;
    pic.PicSize(pw, ph);
    // An empty text from CombinedGridBounds means the bounds were set.
    out.failure = CombinedGridBounds(pw, ph, s, W, H);
  }
  // The grid is row-major with W + 1 columns. W = 99 and H = 49 give 5000 cells, and at(3, 2) = 2
  // * 100 + 3 = 203.
  const size_t cells = W >= 0 ? static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1) : 0;
  auto at = [&](int32_t e, int32_t g) { return static_cast<size_t>(g) * static_cast<size_t>(W + 1) + static_cast<size_t>(e); };
  CombinedColours col;
  if (!refused && out.failure.empty()) {
    // Best and combined start as unreached, and a server of 0 means no unit serves the cell yet.
    best.assign(cells, kCellUnreached);
    server.assign(cells, 0);
    combined.assign(cells, kCellUnreached);
    GetLandCoverHeight(0);  // loads the clutter table before the threads read it
    // The si value times ten, in the same tenths of a dB as the cell values, handed to
    // UpdateBestServer.
    const float m = in.si * 10;
    col.linkMode = (in.options & kCombSavNetStyle) != 0;
    col.linkThresholds = gLinkThresholds;
    col.rainbow = in.colorMode == 1;
    col.levelUnit = in.levelUnit;
    col.opaque = (in.options & kCombSavOpaque) != 0;
    col.leaveOutHigh = (in.options & kCombSavUpperLimit) != 0;
    col.rainbowCount = gRainbowCount;
    col.colors = gSignalColors.data();
    col.single = in.color;
    // The raw S-unit ends from row 0 of the thresholds, used by the equal-threshold check when the
    // level unit is 0.
    col.fromS = in.thresholds[0][0];
    col.toS = in.thresholds[0][1];
    int32_t done = 0, frameNo = 0;
    const int32_t threads = CoverageThreadCount();
    // The loop ends as soon as Stop clears gBusy or a failure is set.
    for (int16_t k = 1; k <= gUnitFlags.UBound() && gBusy != 0 && out.failure.empty(); ++k) {
      // A unit that doesn't count still refreshes the progress at the units done so far.
      if (!Counts(in, k)) {
        SetProgress(static_cast<float>(done));
        continue;
      }
      pic.ClearDrawing();
      SetStatus(status + Translate(" met ") + gUnits(k).name);
      // Holds only this unit's own values, for its .sig frame, so it is reset for each unit.
      unitGrid.assign(cells, kCellUnreached);
      CombinedUnitPlan plan;
      plan.slot = LoadAntennaPattern(gUnitCovAntenna(k));
      if (const LinkBudgetState budget = SetLinkParameters(k, in.mobile, in.net); !budget.ok) {
        out.failure = NoLinkBudgetText(budget);
        break;
      }
      // The thresholds row is picked by levelUnit & 3. For unit 2 the microvolt values become dBm:
      // 10 µV gives 20 dB above the 1 µV level that kMicrovoltSingle__dbm adds.
      float lo = in.thresholds[static_cast<size_t>(in.levelUnit & 3)][0];
      float hi = in.thresholds[static_cast<size_t>(in.levelUnit & 3)][1];
      if (in.levelUnit == 2) {
        lo = static_cast<float>(20 * std::log10(lo) + kMicrovoltSingle__dbm);
        hi = static_cast<float>(20 * std::log10(hi) + kMicrovoltSingle__dbm);
      }
      // An exception from the link budget becomes the failure text and ends the unit loop.
      try {
        LinkBudget(rec, k, in.mobile, in.net, in.levelUnit, 1, in.dir, lo, hi,
                   static_cast<float>(gLink.FreqMHz));
      } catch (const std::exception& e) {
        out.failure = e.what();
        break;
      }
      // S is the level above the receiver threshold. v and w are its distance to the low and high
      // margin in rounded tenths of a dB: S = 30, Lo = 10 and Hi = 25 give v = 200 and w = 50.
      const float S = rec.Eirp + rec.RxGain - rec.RxLineLoss - rec.RxThreshold;
      float Lo = rec.MarginLow, Hi = rec.MarginHigh;
      // In network style the margins come from the masked link thresholds minus 50, so a masked 70
      // gives 20.
      if (col.linkMode) {
        Hi = static_cast<float>((gLinkThresholds[1] & kLinkThresholdLevelMask) - 50);
        Lo = static_cast<float>((gLinkThresholds[0] & kLinkThresholdLevelMask) - 50);
      }
      v = std::nearbyint((S - Lo) * 10);
      w = std::nearbyint((S - Hi) * 10);
      // One global header, filled again for each unit and saved with each unit's .sig. At the end
      // it is also attached to the combined grid, so that grid carries the offsets of the last
      // unit computed.
      picture::SigHeader& hd = picture::gSigHeader;
      hd.LevelUnit = in.levelUnit;
      hd.RefLevel = static_cast<float>(gNominalGainAB);
      hd.FreqMHz = static_cast<float>(gLink.FreqMHz);
      hd.LevelOffset = rec.RxThreshold;
      hd.FieldOffset = static_cast<float>(rec.RxThreshold + rec.RxLineLoss - rec.RxGain + 77.21 +
                                          20 * std::log10(gLink.FreqMHz));
      hd.ValueOffset = v;
      hd.GridW = static_cast<int16_t>(W);
      hd.GridH = static_cast<int16_t>(H);
      hd.CellSize = static_cast<int16_t>(s);
      col.nominalGain = static_cast<float>(gNominalGainAB);
      col.rxThreshold = rec.RxThreshold;
      col.freqMHz = static_cast<float>(gLink.FreqMHz);
      // A rainbow needs two different ends. Units other than 0 compare v with w, and unit 0
      // compares the raw S-unit values.
      if (col.rainbow && !col.linkMode &&
          (in.levelUnit != 0 ? w == v : col.toS == col.fromS)) {
        out.failure = EqualThresholdsMessage();
        break;
      }
      // The plan carries copies of the unit, mobile and link records for the workers, with the
      // saved mobile rather than the live one.
      plan.fixed = gUnits(k);
      plan.mobile = mobileSaved;
      plan.link = gLink;
      plan.net = in.net;
      plan.v = v;
      plan.w = w;
      plan.antAzimuth = gUnitCovAzimuth(k);
      plan.antTilt = gUnitCovTilt(k);

      // Rows: positions here, values on the workers ahead of the rest, which
      // takes the rows in order here.
      CombinedRowRun run(plan, H, threads, [&](int32_t g0, int32_t g1, std::vector<CombinedCell>& jobs) {
        // Builds the jobs for rows g0..g1. A row is skipped by testing the y of its column 0, and
        // a cell by its own x. Cells without a longitude and latitude, or beyond dMaxKm when that
        // option is set, are left out.
        for (int32_t g = g0; g <= g1; ++g) {
          float xc = 0, yc = 0;
          CombinedCellPoint(0, g, s, xc, yc);
          if (!inY(yc)) continue;
          for (int32_t e = 0; e <= W; ++e) {
            CombinedCellPoint(e, g, s, xc, yc);
            if (!inX(xc)) continue;
            float lon = 0, lat = 0;
            if (!pic.XYToLonLat(xc, yc, lon, lat)) continue;
            if ((in.options & kCombSavDistanceLimit) != 0) {
              // The way in longitude the short way round: a unit written
              // -179.9 lies next to a cell at 180.1 on a map across 180.
              const double lk = plan.fixed.lat, ok = plan.fixed.lon;
              // A flat-earth distance: the latitude difference and the longitude step, shrunk by
              // the cosine of the unit's latitude, taken in degrees, then radians times a radius
              // of 6367 km. A 0.1° latitude difference gives about 11.1 km.
              const double dist = std::sqrt((lat - lk) * (lat - lk) +
                                            std::pow(lonrule::LongitudeStep(ok, lon) * std::cos(lk * kDegToRad), 2)) *
                                  kDegToRad * 6367;
              if (dist > in.dMaxKm) continue;
            }
            jobs.push_back({e, g, lon, lat});
          }
        }
      });
      // Rows are taken strictly in order 0..H, and each row's values line up with its jobs by
      // index.
      for (int32_t g = 0; g <= H && gBusy != 0 && out.failure.empty(); ++g) {
        const CombinedRow& row = run.Take(g);
        const std::vector<CombinedCell>& jobs = row.cells;
        for (size_t j = 0; j < jobs.size(); ++j) {
          const CellValue& c = row.values[j];
          const size_t i = at(jobs[j].e, g);
          // A failed cell breaks the cell loop. The checks after the row and after the unit then
          // end both outer loops.
          if (c.failed) {
            out.failure = PathLossFailureText() + " (" + c.error + ")";
            break;
          }
          // A cell without a profile is marked only in combined and stays out of unitGrid and the
          // best server. A later unit with a value overwrites the mark.
          if (c.a == kCellNoProfile) {
            combined[i] = kCellNoProfile;
            continue;
          }
          unitGrid[i] = c.a;
          UpdateBestServer(c.a, k, m, best[i], server[i]);
          // With amplitude sum the unit's level is added to the running combined level, and an
          // empty sum stores 0. Otherwise combined follows the best server's value.
          if ((in.options & kCombSavAmplitudeSum) != 0) {
            const auto sum = picture::AddLevels(combined[i], c.a);
            combined[i] = sum ? *sum : 0;
          } else {
            combined[i] = best[i];
          }
          const CellPaint p = CombinedCellColour(col, c.d, c.a, v, w);
          const int32_t x0 = jobs[j].e * s, y0 = g * s;
          if (p.paint) paintCell(x0, y0, s, p.rgb, col.opaque);
          BusyCheckpoint(false);
        }
        if (!out.failure.empty()) break;
        // The progress is done plus the share of rows finished, but never below a fiftieth of the
        // maximum: done = 2, g = 50 and H = 100 give 2.5. std::max(1, H) keeps H = 0 from dividing
        // by zero.
        SetProgress(std::max(gProgressMax / 50, static_cast<float>(done) + static_cast<float>(g) / std::max(1, H)));
        TaskTick(0);
        if (gBusy == 0) break;
      }
      // After Stop or a failure the unit is left without a frame and without a count in done.
      if (gBusy == 0 || !out.failure.empty()) break;
      ++frameNo;
      if (!frames.empty()) {
        // frameNo counts only the units computed, so the third gives "cov0003_" plus the name
        // part. A failed save is counted and reported but doesn't stop the run.
        const std::string stem = frames + "cov" + vb::Format(frameNo, "0000") + "_" + FrameNamePart(gUnits(k).name);
        const std::string err = pic.SaveTo(stem + "." + ext);
        if (!err.empty()) {
          ++out.framesFailed;
          Report(sm, Translate("Beeld niet bewaard: ") + stem + "." + ext + " (" + err + ")");
        }
        if ((in.options & kCombSavSignalGrid) != 0) {
          picture::SigGrid grid(W, H);
          for (int32_t g = 0; g <= H; ++g)
            for (int32_t e = 0; e <= W; ++e) grid.Set(e, g, unitGrid[at(e, g)]);
          const std::string sigErr = picture::SaveSigFile(stem + ".sig", picture::gSigHeader, grid);
          if (!sigErr.empty()) {
            ++out.framesFailed;
            Report(sm, Translate("Beeld niet bewaard: ") + stem + ".sig (" + sigErr + ")");
          }
        }
      }
      ++done;
      SetProgress(static_cast<float>(done));
    }

    // The combined pass.
    if (gBusy != 0 && out.failure.empty()) {
      pic.ClearDrawing();
      BeginTask(kTaskCoverage);
      gProgressMax = static_cast<float>(H);
      SetStatus(gStatusText + Translate(" gecombineerd"));
      int32_t covered = 0;
      for (int32_t g = 0; g <= H && gBusy != 0; ++g) {
        const int32_t y0 = g * s;
        // This pass tests the cell's top-left corner against the selection.
        if (!inY(static_cast<float>(y0))) continue;
        for (int32_t e = 0; e <= W; ++e) {
          const int32_t x0 = e * s;
          if (!inX(static_cast<float>(x0))) continue;
          const int16_t z = combined[at(e, g)];
          // Unreached cells are left blank, and cells without a profile get a diagonal line
          // instead of a colour.
          if (z >= kCellUnreached) continue;
          if (z == kCellNoProfile) {
            coverage::PaintLine(pic, {x0, y0}, {x0 + s, y0 + s}, 0x0000FF, 1);
            continue;
          }
          ++evaluatedCells;
          // Adds v back to the combined value: z = -50 and v = 200 give d = 150. In best-server
          // mode a cell is uncovered when d > v, when no server is set, or, with the upper limit
          // on, when d <= w. The server index is clamped before its colour is read.
          const float d = std::nearbyint(z + v);
          bool uncovered = false;
          if ((in.options & kCombSavBestServer) != 0) {
            const int16_t srv = server[at(e, g)];
            uncovered = d > v || srv < 1 || (d <= w && (in.options & kCombSavUpperLimit) != 0);
            if (!uncovered) {
              const int16_t u = std::clamp<int16_t>(srv, 1, static_cast<int16_t>(gUnits.UBound()));
              paintCell(x0, y0, s, gUnits(u).backColor, col.opaque);
            }
          } else {
            const CellPaint p = CombinedCellColour(col, d, z, v, w);
            uncovered = p.uncovered;
            if (p.paint) paintCell(x0, y0, s, p.rgb, col.opaque);
          }
          if (!uncovered) ++covered;
          BusyCheckpoint(false);
        }
        SetProgress(static_cast<float>(g));
        TaskTick(0);
      }
      if (gBusy != 0) {
        // Only evaluated cells that reach the level count as covered.
        const double total = static_cast<double>(cells);
        // The total counts every grid cell, including those outside the selection or unreached:
        // 500 covered of 5000 cells on a picture of 2000 km² gives 200 km².
        area = covered / total * pic.AreaKm2();
        SetProgress(static_cast<float>(H));
        if (gStratLegendCov > 0) {
          // Network style draws its legend with gColorMode set to 3 for the call and then
          // restored. A rainbow without best server sets gColorMode and the threshold mode and
          // leaves them set.
          if (col.linkMode) {
            const int16_t keep = gColorMode;
            gColorMode = 3;
            DrawLegend(pic);
            gColorMode = keep;
          } else if ((in.options & kCombSavBestServer) == 0 && in.colorMode == 1) {
            gColorMode = in.colorMode;
            gStyle.thresholdMode = in.levelUnit;
            DrawLegend(pic);
          }
        }
        // The antenna patterns are drawn last, on top of the cells and the legend.
        PreviewCombined(in, pic);
        PlayCompleteSound();
        const picture::OutputChoice choice = pic.ChooseOutput(Translate("gecombineerde dekking"));
        if (!choice.stays) gMap.Mapmode = gMapEdit.Mapmode;
        shownOn = choice.holder;
        // The holder's signal grid is cleared first and gets the combined grid only when the
        // signal-grid option is on. With no holder, the Combined frame is reported as not saved.
        if (shownOn) {
          shownOn->SetSignalGrid(picture::SigHeader{}, {}, 0, 0);
          if ((in.options & kCombSavSignalGrid) != 0) shownOn->SetSignalGrid(picture::gSigHeader, combined, W, H);
        }
        if (!frames.empty()) {
          const std::string path = frames + "Combined." + ext;
          const std::string err = shownOn ? shownOn->SaveTo(path) : Translate("Geen afbeelding");
          if (!err.empty()) {
            ++out.framesFailed;
            Report(sm, Translate("Beeld niet bewaard: ") + path + " (" + err + ")");
          }
        }
      }
    }
  }

  // Finish.
  gUnits(in.mobile).lon = mobileSaved.lon;
  gUnits(in.mobile).lat = mobileSaved.lat;
  // ok needs gBusy still set, no refusal and no failure. Otherwise the area is zeroed, which also
  // skips the log, the status and the data table.
  out.ok = gBusy != 0 && !refused && out.failure.empty();
  if (!out.ok) area = 0;
  out.areaKm2 = area;
  if (!out.failure.empty()) Report(sm, out.failure);
  // Only a positive area is logged, so a finished run that covers no cells writes nothing here.
  if (area > 0) {
    const std::string T = Translate("Bedekte oppervlakte is ") + vb::Format(area, "0") + Translate(" km²");
    const std::string logRefused = AppendCoverageLog(Translate("Gecombineerde Cartesiaanse dekking") + "\r\n" + T +
                                                     Translate(" op ") + (shownOn ? shownOn->Title() : std::string()));
    if (!logRefused.empty()) Report(sm, logRefused);
    if (sm.setStatus) sm.setStatus(T);
    if ((in.options & kCombSavDataTable) != 0) {
      if (gCovTextFile.empty()) gCovTextFile = "CoverageData.txt";
      // Without the seam or with a cancelled dialog the path is empty: the task still starts, but
      // nothing is written.
      const std::string path = sm.askSaveFile ? sm.askSaveFile(gCovTextFile) : std::string();
      // Writing is a task of its own, a row of cells a step; Stop between two
      // rows keeps the lines written so far.
      DoEvents();
      BeginTask(kTaskCoverage);
      gProgressMax = static_cast<float>(H);
      SetStatus(gStatusText + Translate(" gecombineerd (opslaan gegevens op bestand)"));
      if (!path.empty()) {
        // The header uses rec and v, w from the last unit computed. The range is |w - v| / 10 dB,
        // and the level is that unit's link level minus v / 10: v = 200 takes 20 dB off.
        std::string text = Translate("Reikwijdte") + "\t" + vb::Format(std::fabs(w - v) / 10, "0.0dB") +
                           "\t" + vb::Format(rec.Eirp + rec.RxGain - rec.RxLineLoss - v / 10, "0.0dBm") + "\r\n";
        // Lists the net's members: the mobile from its saved record, the selected fixed units, and
        // the unselected ones only with the list option.
        for (int16_t k = 1; k <= gUnits.UBound(); ++k) {
          if (!Member(in.net, k)) continue;
          std::string role;
          if (k == in.mobile) role = Translate("Mobiel station");
          else if ((gUnitFlags(k) & kUnitFlagSelected) != 0) role = Translate("Vast station");
          else if ((in.options & kCombSavListUnselected) != 0) role = Translate("Niet geselecteerd");
          else continue;
          const UnitRecord& u = k == in.mobile ? mobileSaved : gUnits(k);
          text += role + "\t" + std::to_string(k) + "\t" + Trimmed(u.name) + "\t" + Signed(u.lat, "00.00000") +
                  "\t" + Signed(u.lon, "000.00000") + "\t" + (u.elev < 0 ? "-" : "") +
                  vb::Format(std::fabs(u.elev), "0.0") + "\r\n";
        }
        text += std::string("Latitude\tLongitude\t") + Translate("Rx (dB)") + "\t" + Translate("Beste station") + "\r\n";
        // Half a cell, so each row gives the position of the cell centre. Cells without a profile
        // or unreached are skipped, and a value z = -853 is written as 85.3 dB.
        const int32_t h = s / 2;
        for (int32_t g = 0; g <= H && gBusy != 0; ++g) {
          if (!inY(static_cast<float>(g * s))) continue;
          for (int32_t e = 0; e <= W; ++e) {
            if (!inX(static_cast<float>(e * s))) continue;
            const int16_t z = combined[at(e, g)];
            if (z >= kCellNoProfile) continue;
            float lon = 0, lat = 0;
            if (!pic.XYToLonLat(static_cast<float>(e * s + h), static_cast<float>(g * s + h), lon, lat))
              continue;
            text += Signed(lat, "00.00000") + "\t" + Signed(lon, "000.00000") + "\t" + Signed(-z / 10.0, "000.0") +
                    "\t" + std::to_string(server[at(e, g)]) + "\r\n";
          }
          SetProgress(static_cast<float>(g));
          DoEvents();
        }
        // The whole text is written in one atomic call after the loop.
        if (!paths::WriteFileAtomic(path, text))
          Report(sm, WithWriteReason(Translate("Kan niet schrijven naar ") + path, paths::LastWriteError()));
      }
    }
  }
  // A failed, refused or stopped run leaves no empty frames folder behind.
  if (!out.ok && !frames.empty()) RemoveFolderIfEmpty(frames);
  EndTask();
  return out;
}

}  // namespace coverage
