// The combined cartesian coverage engine: per fixed unit the cells are
// computed on every core, row by row ahead of this thread, which takes them in
// row order for the best server, the combined grid and the painting.
#include <algorithm>
#include <cmath>
#include <iostream>

#include "cov_internal.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "link/antenna.h"
#include "link/pathloss.h"
#include "network/model.h"
#include "picture/sigfile.h"
#include "platform/appdirs.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "pool/pool.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

bool Member(int16_t net, int16_t unit) { return (gNetMember(net, unit) & kMemberBit) != 0; }

bool Counts(int16_t k) {
  if (!gUnits.InRange(k) || !Member(gCombNet, k) || (gUnitFlags(k) & 1) == 0 || k == gCombMobile) return false;
  float h = 0;
  return ElevationAt(gUnits(k).lon, gUnits(k).lat, h);
}

void Report(const CoveragePlotSeams& sm, const std::string& text) {
  covinternal::ReportToUser(sm, "combined coverage", text);
}

std::string Signed(double v, const char* pattern) {
  return (v < 0 ? "-" : " ") + vb::Format(std::fabs(v), pattern);
}

std::string Trimmed(const std::string& s) {
  const size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

}  // namespace

void PreviewCombinedCoverage() {
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (!sm.drawAntennaPattern) return;
  for (int16_t k = 1; k <= gUnitFlags.UBound(); ++k) {
    if ((gUnitFlags(k) & 3) != 3 || k == gCombMobile) continue;
    if (gCombNet < 1 || gCombNet > gNets.UBound() || !Member(gCombNet, k)) continue;
    sm.drawAntennaPattern(k, gUnitCovAntenna(k), gUnitCovAzimuth(k), (gCombSav & 8) == 0,
                          (gCombSav & 16) == 0);
  }
}

bool PlotCombinedCoverage() { return CombinedCoverage().ok; }

CoverageOutcome CombinedCoverage() {
  CoverageOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  if (!gUnits.InRange(gCombMobile) || gCombNet < 1 || gCombNet > gNets.UBound() ||
      !Member(gCombNet, gCombMobile))
    return out;
  int32_t units = 0;
  for (int16_t k = 1; k <= gUnitFlags.UBound(); ++k)
    if (Counts(k)) ++units;
  gProgressMax = static_cast<float>(units);
  int32_t selL = 0, selT = 0, selR = 0, selB = 0;
  const bool sel = gCovSelectionOnly != 0 && sm.selection && sm.selection(selL, selT, selR, selB);
  auto inX = [&](float x) { return !sel || (selL <= x && x < selR); };
  auto inY = [&](float y) { return !sel || (selT <= y && y < selB); };
  // The PNG overlay: the frames are saved from a transparent copy of the map.
  const bool overlay = (gCombSav & 16384) != 0 && (gCombSav & 2) != 0;
  const std::string ext = overlay ? std::string("png") : GetSettingValue("PicExt", "bmp");
  if (overlay && sm.prepareOverlayPng) sm.prepareOverlayPng();

  BeginTask(kTaskCoverage);
  const std::string status = gStatusText;
  std::string frames;
  bool refused = false;
  if ((gCombSav & 2) != 0) {
    const std::string base = !gCovFile.empty() && !PathOf(gCovFile).empty()
                                 ? PathOf(gCovFile)
                                 : appdirs::ProgramFolder() + "/";
    frames = ChooseFramesFolder(base);
    if (frames.empty()) {
      out.failure = Translate("Kan de map voor de beelden niet maken in ") + base;
    } else if (HasOldFrames(frames)) {
      const bool yes = sm.askOverwriteFrames
                           ? sm.askOverwriteFrames(frames)
                           : MsgBoxU(Translate("Oveschrijven ") + "cov" + Translate(" BMP bestanden ?"),
                                     vbYesNo | vbQuestion) == vbYes;
      if (!yes) refused = true;
      else if (DeleteOldFrames(frames) > 0) out.failure = Translate("Kan oude beelden niet wissen in ") + frames;
    }
  }

  const UnitRecord mobileSaved = gUnits(gCombMobile);
  int32_t W = -1, H = -1, s = gCombSize;
  std::vector<int16_t> unitGrid, best, server, combined;
  float v = 0, w = 0;
  LinkBudgetRecord rec;
  double area = 0;
  int32_t evaluatedCells = 0;
  if (!refused && out.failure.empty()) {
    gMapEdit.Mapmode = gMap.Mapmode;
    if (sm.preparePicture) sm.preparePicture();
    int32_t pw = 0, ph = 0;
    if (sm.pictureSize) sm.pictureSize(pw, ph);
    out.failure = CombinedGridBounds(pw, ph, s, W, H);
  }
  const size_t cells = W >= 0 ? static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1) : 0;
  auto at = [&](int32_t e, int32_t g) { return static_cast<size_t>(g) * static_cast<size_t>(W + 1) + static_cast<size_t>(e); };
  CombinedColours col;
  if (!refused && out.failure.empty()) {
    best.assign(cells, kCellUnreached);
    server.assign(cells, 0);
    combined.assign(cells, kCellUnreached);
    GetLandCoverHeight(0);  // loads the clutter table before the threads read it
    const float m = gIntfSI * 10;
    col.linkMode = (gCombSav & 8192) != 0;
    col.linkThresholds = gLinkThresholds;
    col.rainbow = gColorMode == 1;
    col.levelUnit = gCombLevelUnit;
    col.opaque = (gCombSav & 128) != 0;
    col.leaveOutHigh = (gCombSav & 1024) != 0;
    col.rainbowCount = gRainbowCount;
    col.colors = gSignalColors.data();
    col.single = gCovColor;
    col.fromS = gCombThresholds[0][0];
    col.toS = gCombThresholds[0][1];
    int32_t done = 0, frameNo = 0;
    const int32_t threads = CoverageThreadCount();
    for (int16_t k = 1; k <= gUnitFlags.UBound() && gBusy != 0 && out.failure.empty(); ++k) {
      if (!Counts(k)) {
        SetProgress(static_cast<float>(done));
        continue;
      }
      if (sm.clearPicture) sm.clearPicture();
      SetStatus(status + Translate(" met ") + gUnits(k).name);
      unitGrid.assign(cells, kCellUnreached);
      CombinedUnitPlan plan;
      plan.slot = LoadAntennaPattern(gUnitCovAntenna(k));
      if (const LinkBudgetState budget = SetLinkParameters(k, gCombMobile, gCombNet); !budget.ok) {
        out.failure = NoLinkBudgetText(budget);
        break;
      }
      float lo = gCombThresholds[static_cast<size_t>(gCombLevelUnit & 3)][0];
      float hi = gCombThresholds[static_cast<size_t>(gCombLevelUnit & 3)][1];
      if (gCombLevelUnit == 2) {
        lo = static_cast<float>(20 * std::log10(lo) - 107);
        hi = static_cast<float>(20 * std::log10(hi) - 107);
      }
      try {
        LinkBudget(rec, k, gCombMobile, gCombNet, gCombLevelUnit, 1, gCombDir, lo, hi,
                   static_cast<float>(gLink.FreqMHz));
      } catch (const std::exception& e) {
        out.failure = e.what();
        break;
      }
      const float S = rec.Eirp + rec.RxGain - rec.RxLineLoss - rec.RxThreshold;
      float Lo = rec.MarginLow, Hi = rec.MarginHigh;
      if (col.linkMode) {
        Hi = static_cast<float>((gLinkThresholds[1] & 127) - 50);
        Lo = static_cast<float>((gLinkThresholds[0] & 127) - 50);
      }
      v = std::nearbyint((S - Lo) * 10);
      w = std::nearbyint((S - Hi) * 10);
      picture::SigHeader& hd = picture::gSigHeader;
      hd.LevelUnit = gCombLevelUnit;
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
      if (col.rainbow && !col.linkMode &&
          (gCombLevelUnit != 0 ? w == v : col.toS == col.fromS)) {
        out.failure = EqualThresholdsMessage();
        break;
      }
      plan.fixed = gUnits(k);
      plan.mobile = mobileSaved;
      plan.link = gLink;
      plan.net = gCombNet;
      plan.v = v;
      plan.w = w;
      plan.antAzimuth = gUnitCovAzimuth(k);
      plan.antTilt = gUnitCovTilt(k);

      // Rows: positions here, values on the workers ahead of the rest, which
      // takes the rows in order here.
      CombinedRowRun run(plan, H, threads, [&](int32_t g0, int32_t g1, std::vector<CombinedCell>& jobs) {
        for (int32_t g = g0; g <= g1; ++g) {
          float xc = 0, yc = 0;
          CombinedCellPoint(0, g, s, xc, yc);
          if (!inY(yc)) continue;
          for (int32_t e = 0; e <= W; ++e) {
            CombinedCellPoint(e, g, s, xc, yc);
            if (!inX(xc)) continue;
            float lon = 0, lat = 0;
            if (!sm.picXYToLonLat || !sm.picXYToLonLat(xc, yc, lon, lat)) continue;
            if ((gCombSav & 64) != 0) {
              const double lk = plan.fixed.lat, ok = plan.fixed.lon;
              const double dist = std::sqrt((lat - lk) * (lat - lk) +
                                            std::pow((lon - ok) * std::cos(lk * 0.017453292519943278), 2)) *
                                  0.017453292519943278 * 6367;
              if (dist > gStyle.dMax) continue;
            }
            jobs.push_back({e, g, lon, lat});
          }
        }
      });
      for (int32_t g = 0; g <= H && gBusy != 0 && out.failure.empty(); ++g) {
        const CombinedRow& row = run.Take(g);
        const std::vector<CombinedCell>& jobs = row.cells;
        for (size_t j = 0; j < jobs.size(); ++j) {
          const CellValue& c = row.values[j];
          const size_t i = at(jobs[j].e, g);
          if (c.failed) {
            out.failure = PathLossFailureText() + " (" + c.error + ")";
            break;
          }
          if (c.a == kCellNoProfile) {
            combined[i] = kCellNoProfile;
            continue;
          }
          unitGrid[i] = c.a;
          UpdateBestServer(c.a, k, m, best[i], server[i]);
          if ((gCombSav & 2048) != 0) {
            const auto sum = picture::AddLevels(combined[i], c.a);
            combined[i] = sum ? *sum : 0;
          } else {
            combined[i] = best[i];
          }
          const CellPaint p = CombinedCellColour(col, c.d, c.a, v, w);
          const int32_t x0 = jobs[j].e * s, y0 = g * s;
          if (p.paint && sm.box) sm.box(x0, y0, x0 + s, y0 + s, p.rgb, col.opaque);
          BusyCheckpoint(false);
        }
        if (!out.failure.empty()) break;
        SetProgress(std::max(gProgressMax / 50, static_cast<float>(done) + static_cast<float>(g) / std::max(1, H)));
        TaskTick(0);
        if (gBusy == 0) break;
      }
      if (gBusy == 0 || !out.failure.empty()) break;
      ++frameNo;
      if (!frames.empty()) {
        const std::string stem = frames + "cov" + vb::Format(frameNo, "0000") + "_" + FrameNamePart(gUnits(k).name);
        const std::string err = sm.savePicture ? sm.savePicture(stem + "." + ext) : Translate("Geen afbeelding");
        if (!err.empty()) {
          ++out.framesFailed;
          Report(sm, Translate("Beeld niet bewaard: ") + stem + "." + ext + " (" + err + ")");
        }
        if ((gCombSav & 4096) != 0) {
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
      if (sm.clearPicture) sm.clearPicture();
      BeginTask(kTaskCoverage);
      gProgressMax = static_cast<float>(H);
      SetStatus(gStatusText + Translate(" gecombineerd"));
      int32_t covered = 0;
      for (int32_t g = 0; g <= H && gBusy != 0; ++g) {
        const int32_t y0 = g * s;
        if (!inY(static_cast<float>(y0))) continue;
        for (int32_t e = 0; e <= W; ++e) {
          const int32_t x0 = e * s;
          if (!inX(static_cast<float>(x0))) continue;
          const int16_t z = combined[at(e, g)];
          if (z >= kCellUnreached) continue;
          if (z == kCellNoProfile) {
            if (sm.line) sm.line({x0, y0}, {x0 + s, y0 + s}, 0x0000FF, 1);
            continue;
          }
          ++evaluatedCells;
          const float d = std::nearbyint(z + v);
          bool uncovered = false;
          if ((gCombSav & 512) != 0) {
            const int16_t srv = server[at(e, g)];
            uncovered = d > v || srv < 1 || (d <= w && (gCombSav & 1024) != 0);
            if (!uncovered && sm.box) {
              const int16_t u = std::clamp<int16_t>(srv, 1, static_cast<int16_t>(gUnits.UBound()));
              sm.box(x0, y0, x0 + s, y0 + s, gUnits(u).backColor, col.opaque);
            }
          } else {
            const CellPaint p = CombinedCellColour(col, d, z, v, w);
            uncovered = p.uncovered;
            if (p.paint && sm.box) sm.box(x0, y0, x0 + s, y0 + s, p.rgb, col.opaque);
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
        area = covered / total * (sm.pictureAreaKm2 ? sm.pictureAreaKm2() : 0.0);
        SetProgress(static_cast<float>(H));
        if (gStratLegendCov > 0 && sm.drawLegend) {
          if (col.linkMode) {
            const int16_t keep = gColorMode;
            gColorMode = 3;
            sm.drawLegend();
            gColorMode = keep;
          } else if ((gCombSav & 512) == 0 && gColorMode == 1) {
            gStyle.thresholdMode = gCombLevelUnit;
            sm.drawLegend();
          }
        }
        PreviewCombinedCoverage();
        PlayCompleteSound();
        const bool stays = sm.chooseOutput ? sm.chooseOutput(Translate("gecombineerde dekking")) : true;
        if (!stays) gMap.Mapmode = gMapEdit.Mapmode;
        if (sm.setSignalGrid) {
          sm.setSignalGrid(picture::SigHeader{}, {}, 0, 0);
          if ((gCombSav & 4096) != 0) sm.setSignalGrid(picture::gSigHeader, combined, W, H);
        }
        if (!frames.empty()) {
          const std::string path = frames + "Combined." + ext;
          const std::string err = sm.savePicture ? sm.savePicture(path) : Translate("Geen afbeelding");
          if (!err.empty()) {
            ++out.framesFailed;
            Report(sm, Translate("Beeld niet bewaard: ") + path + " (" + err + ")");
          }
        }
      }
    }
  }

  // Finish.
  gUnits(gCombMobile).lon = mobileSaved.lon;
  gUnits(gCombMobile).lat = mobileSaved.lat;
  out.ok = gBusy != 0 && !refused && out.failure.empty();
  if (!out.ok) area = 0;
  out.areaKm2 = area;
  if (!out.failure.empty()) Report(sm, out.failure);
  if (area > 0) {
    const std::string T = Translate("Bedekte oppervlakte is ") + vb::Format(area, "0") + Translate(" km²");
    AppendCoverageLog(Translate("Gecombineerde Cartesiaanse dekking") + "\r\n" + T + Translate(" op ") +
                   (sm.caption ? sm.caption() : std::string()));
    if (sm.setStatus) sm.setStatus(T);
    if ((gCombSav & 1) != 0) {
      if (gCovTextFile.empty()) gCovTextFile = "CoverageData.txt";
      const std::string path = sm.askSaveFile ? sm.askSaveFile(gCovTextFile) : std::string();
      if (!path.empty()) {
        std::string text = Translate("Reikwijdte") + "\t" + vb::Format(std::fabs(w - v) / 10, "0.0dB") +
                           "\t" + vb::Format(rec.Eirp + rec.RxGain - rec.RxLineLoss - v / 10, "0.0dBm") + "\r\n";
        for (int16_t k = 1; k <= gUnits.UBound(); ++k) {
          if (!Member(gCombNet, k)) continue;
          std::string role;
          if (k == gCombMobile) role = Translate("Mobiel station");
          else if ((gUnitFlags(k) & 1) != 0) role = Translate("Vast station");
          else if ((gCombSav & 4) != 0) role = Translate("Niet geselecteerd");
          else continue;
          const UnitRecord& u = k == gCombMobile ? mobileSaved : gUnits(k);
          text += role + "\t" + std::to_string(k) + "\t" + Trimmed(u.name) + "\t" + Signed(u.lat, "00.00000") +
                  "\t" + Signed(u.lon, "000.00000") + "\t" + (u.elev < 0 ? "-" : "") +
                  vb::Format(std::fabs(u.elev), "0.0") + "\r\n";
        }
        text += std::string("Latitude\tLongitude\t") + Translate("Rx (dB)") + "\t" + Translate("Beste station") + "\r\n";
        const int32_t h = s / 2;
        for (int32_t g = 0; g <= H; ++g) {
          if (!inY(static_cast<float>(g * s))) continue;
          for (int32_t e = 0; e <= W; ++e) {
            if (!inX(static_cast<float>(e * s))) continue;
            const int16_t z = combined[at(e, g)];
            if (z >= kCellNoProfile) continue;
            float lon = 0, lat = 0;
            if (!sm.picXYToLonLat || !sm.picXYToLonLat(static_cast<float>(e * s + h), static_cast<float>(g * s + h), lon, lat))
              continue;
            text += Signed(lat, "00.00000") + "\t" + Signed(lon, "000.00000") + "\t" + Signed(-z / 10.0, "000.0") +
                    "\t" + std::to_string(server[at(e, g)]) + "\r\n";
          }
        }
        if (!paths::WriteFileAtomic(path, text)) Report(sm, Translate("Kan niet schrijven naar ") + path);
      }
    }
  }
  if (!out.ok && !frames.empty()) RemoveFolderIfEmpty(frames);
  EndTask();
  return out;
}
