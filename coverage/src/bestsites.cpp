// The best-sites search: per position the cells of a batch of rows are
// computed on every core, then counted and painted in row order on this
// thread.
#include "cov_internal.h"
#include "coverage/bestsites.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/labelfile.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/trackfile.h"
#include "core/ui.h"
#include "coverage/combined.h"
#include "coverage/covlog.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/stationlist.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "pool/pool.h"
#include "render/objects.h"
#include "render/palette.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"

namespace {

// A pair outside the membership table counts as no member, so callers can pass any net and unit
// number without checking the bounds first.
bool Member(int16_t net, int16_t unit) {
  return gNetMember.InRange(net, unit) && (gNetMember(net, unit) & kMemberBit) != 0;
}

// A unit number outside gUnits counts as not enabled.
bool Enabled(int16_t unit) { return gUnits.InRange(unit) && (gUnits(unit).flags & kUnitEnabled) != 0; }

// Takes the last three characters of the trimmed name and lowers their case, so " Route.PLT "
// gives "plt". A name shorter than three characters is returned whole and matches no known kind.
std::string LowerTail(const std::string& file) {
  const std::string t = str::Trim(file);
  return cp::Lower(t.size() >= 3 ? t.substr(t.size() - 3) : t);
}

// Every message of the search goes to the user under the same "best sites" title.
void Report(const CoveragePlotSeams& sm, const std::string& text) { covinternal::ReportToUser(sm, "best sites", text); }

// Everything a cell of one position needs, taken once per position.
struct SitePlan {
  UnitRecord central;   // its position becomes the cell's
  UnitRecord mobile;    // at the position
  KsvLinkParams link{}; // after SetLinkParameters(central, mobile, net)
  int16_t net = 0;
  double gain = 0;      // system gain of the chosen direction
  bool replaceEnd = false;
  double endHeight = 0; // the mobile end's height when replaced
};

// NoProfile cells are neither counted nor painted, Missed and Reached come from the link budget,
// and Failed ends the whole run.
enum class CellResult : uint8_t { NoProfile, Missed, Reached, Failed };

struct CellOutcome {
  CellResult result = CellResult::NoProfile;
  std::string error;
};

// Moves a copy of the central unit to the cell, takes the terrain profile from there to the
// mobile, and computes the path loss. The cell counts as reached only when the gain is strictly
// above the total loss: gain 140 with LossTotal 138 is Reached, while LossTotal 140 is Missed.
CellOutcome SiteCell(const SitePlan& plan, float lon, float lat) {
  CellOutcome c;
  // The buffers are local to each call, so cells computed at the same time on different threads
  // share no memory.
  std::vector<double> profile(kProfileSize), loss(kProfileSize, 0.0);
  std::vector<uint8_t> cover(kProfileSize);
  UnitRecord central = plan.central;
  central.lon = lon;
  central.lat = lat;
  GridProfileStats st;
  const int16_t n = ExtractGridProfileInto(central, plan.mobile, profile.data(), cover.data(), st);
  // No profile points: the result stays NoProfile.
  if (n == 0) return c;
  // Puts the stored mobile height into profile entry 3 + n in place of the sampled one.
  if (plan.replaceEnd) profile[static_cast<size_t>(3 + n)] = plan.endHeight;
  // A copy is needed because the path loss calculation writes its result, LossTotal, into the link
  // it is given.
  KsvLinkParams link = plan.link;
  const PathLossResult r = CalcPathLossOn(link, profile.data(), loss.data(), cover.data(), plan.net, 1);
  if (r.failed) {
    c.result = CellResult::Failed;
    c.error = r.error;
    return c;
  }
  c.result = plan.gain - link.LossTotal > 0 ? CellResult::Reached : CellResult::Missed;
  return c;
}

// Values of jobs[0..n) on CoverageThreadCount() threads; the first on this
// thread, which binds the calculation library before the others call it.
template <class Job>
std::vector<CellOutcome> ComputeCells(const SitePlan& plan, const std::vector<Job>& jobs) {
  // values[j] belongs to jobs[j], so the caller pairs them by index. Each worker writes only its
  // own slot.
  std::vector<CellOutcome> values(jobs.size());
  if (jobs.empty()) return values;
  values[0] = SiteCell(plan, jobs[0].lon, jobs[0].lat);
  // Runs jobs 1..n-1; with a single job this range is empty.
  pool::ParallelFor(
      1, jobs.size(), [&](size_t j) { values[j] = SiteCell(plan, jobs[j].lon, jobs[j].lat); },
      CoverageThreadCount());
  return values;
}

}  // namespace

// The kind comes from the extension alone and ignores case: "sites.NET" is Network and "x.csv" is
// Unknown.
BestSitesSource BestSitesSourceOf(const std::string& file) {
  const std::string tail = LowerTail(file);
  if (tail == "net") return BestSitesSource::Network;
  if (tail == "plt") return BestSitesSource::Track;
  if (tail == "dat") return BestSitesSource::Labels;
  if (tail == "txt") return BestSitesSource::UnitList;
  return BestSitesSource::Unknown;
}

namespace {

// Adds a position within kMaxBestSitePositions; false (tooMany) beyond.
bool AddPosition(BestSitePositions& out, const BestSitePosition& p) {
  // Once the cap is reached, tooMany is set and the position is dropped; every caller stops
  // reading when this returns false.
  if (static_cast<int32_t>(out.positions.size()) >= kMaxBestSitePositions) {
    out.tooMany = true;
    return false;
  }
  out.positions.push_back(p);
  return true;
}

// The points of a track, by the one track reader: every point the file
// holds, with its height or none.
BestSitePositions ReadTrackPositions(const std::string& file, const std::function<bool()>& stop) {
  BestSitePositions out;
  trackfile::Reader track;
  if (!track.Open(file)) {
    out.unreadable = true;
    return out;
  }
  // Every track point may carry a height; each point says whether it does through hasHeight.
  out.hasHeights = true;
  trackfile::Line line;
  for (trackfile::Step step; (step = track.Next(line)) != trackfile::Step::End;) {
    if (step == trackfile::Step::Turn) {
      // A long run of empty lines: the caller may stop the reading here.
      if (stop && stop()) {
        out.stopped = true;
        break;
      }
      continue;
    }
    // Lines that give no point are passed over without a count.
    if (!line.point) continue;
    BestSitePosition p;
    p.lat = static_cast<float>(line.point->lat);
    p.lon = static_cast<float>(line.point->lon);
    p.hasHeight = line.point->height.has_value();
    // A point without a height gets 0 with hasHeight false. Run replaces the end height only when
    // hasHeight is set, so this 0 is never used.
    p.height = static_cast<float>(line.point->height.value_or(0));
    if (!AddPosition(out, p)) break;
  }
  // The reader's error and the first line that held no position are passed on to the caller.
  out.error = track.passed().error;
  out.skippedLine = track.passed().firstNoPosition;
  return out;
}

}  // namespace

BestSitePositions ReadBestSitePositions(const std::string& file, const std::function<bool()>& stop) {
  BestSitePositions out;
  const BestSitesSource kind = BestSitesSourceOf(file);
  if (kind == BestSitesSource::Track) return ReadTrackPositions(file, stop);
  TextFile f;
  // A network file holds no positions (Run walks the units instead), and an unknown kind cannot be
  // parsed, so both are reported as unreadable.
  if (kind == BestSitesSource::Network || kind == BestSitesSource::Unknown || !OpenForRead(f, file)) {
    out.unreadable = true;
    return out;
  }
  if (kind == BestSitesSource::UnitList) f.SetLineLimit(kMaxNetworkLineBytes);
  // Label files end their lines as every track and label reader does (a CR
  // never joins two records); station lists: CR alone ends the lines of a
  // file whose first bytes hold a CR and no LF, as the import reads them.
  if (kind == BestSitesSource::Labels)
    f.SetRecordLineEnds(true);
  else
    f.ChooseLineEnds();
  // Of the kinds read here, only a text station list gives heights; label positions keep the
  // default height.
  out.hasHeights = kind == BestSitesSource::UnitList;
  std::vector<std::string> fields(kind == BestSitesSource::UnitList ? 10 : 12);
  int32_t line = 0;
  // A station list's line as the import reads it: its fields from 0.
  labelfile::HeaderRule labelHeader;
  std::vector<std::string> station(kStationListFields);
  // Shifts the read fields one place left into the station row, so station[i] is fields[i + 1];
  // fields past the end are empty. Fields ["", "A", "52.1"] give ["A", "52.1", "", ...].
  const auto stationFields = [&]() -> const std::vector<std::string>& {
    for (size_t i = 0; i < station.size(); ++i) station[i] = i + 1 < fields.size() ? fields[i + 1] : std::string();
    return station;
  };
  auto add = [&](const BestSitePosition& p) { return AddPosition(out, p); };
  while (!f.AtEnd()) {
    ++line;
    const int16_t n = ReadFields(f, fields, kind == BestSitesSource::UnitList ? 1 : 0, 1);
    // A station list, label or text form: its rows as the station import
    // reads them, from lines of at least 3 (label) or 8 (text) fields.
    BestSitePosition p;
    const bool label = kind == BestSitesSource::Labels;
    const std::vector<std::string>& sf = stationFields();
    // Label files skip every line the header rule does not take as a record, such as header lines;
    // text lists skip only their first line.
    if (label ? labelHeader.Take(sf, n) != labelfile::HeaderRule::Line::Record : line < 2) continue;
    if (n < (label ? 3 : 8)) continue;
    const std::optional<StationListRow> row = ReadStationListRow(sf, label);
    // A row that cannot be parsed is skipped without a notice.
    if (!row) continue;
    // A label beyond 90 latitude or 360 longitude either way, as the file
    // gives it, is no position, as in a track file and the map drawing: passed
    // over, and the first such line said.
    if (label && !trackfile::OnTheGlobe(row->latV, row->lonV)) {
      // Only the first such line number is kept, and the notice reports only that one.
      if (out.skippedLine == 0) out.skippedLine = line;
      continue;
    }
    p.lat = static_cast<float>(row->latV);
    // The longitude goes through the header rule's Longitude for both kinds; only label files have
    // fed lines to that rule.
    p.lon = static_cast<float>(labelHeader.Longitude(row->lonV));
    // The elevation text is converted with vb::Val.
    if (!label) p.height = static_cast<float>(vb::Val(row->elev));
    if (!add(p)) break;
  }
  out.error = f.LineError();
  return out;
}

// Maps minPct to 1 and maxPct to 11 in a straight line, then rounds and clamps to 0..11. With min
// 20 and max 70, pct 45 gives t = 25/50*10+1 = 6, and pct 10 gives -1, clamped to 0. Equal bounds
// would divide by zero, so they pick 11 or 0 directly. nearbyint rounds half to even in the
// default mode, so t = 2.5 gives 2.
int32_t BestSiteColourIndex(double pct, float minPct, float maxPct) {
  if (maxPct == minPct) return pct >= minPct ? 11 : 0;
  const double t = (pct - minPct) / (static_cast<double>(maxPct) - minPct) * 10 + 1;
  return static_cast<int32_t>(std::nearbyint(std::max(0.0, std::min(11.0, t))));
}

// Eleven evenly spaced levels from min to max, which the legend uses: with min 20 and max 70 the
// step is 5, giving 20, 25, ..., 70.
std::array<float, 11> BestSiteLevels(float minPct, float maxPct) {
  std::array<float, 11> levels{};
  const float step = (maxPct - minPct) / 10;
  for (int i = 0; i <= 10; ++i) levels[static_cast<size_t>(i)] = minPct + step * static_cast<float>(i);
  return levels;
}

// Lists the nets from 1 to UBound that hold the centre unit and, for a file source, the mobile
// unit too. The list is empty when the centre is disabled, or for a file source when the mobile is
// disabled or is the centre itself.
std::vector<int16_t> BestSitesNets(int16_t centre, int16_t mobile, bool fileSource) {
  std::vector<int16_t> nets;
  if (!Enabled(centre)) return nets;
  if (fileSource && (mobile == centre || !Enabled(mobile))) return nets;
  for (int16_t n = 1; n <= gNets.UBound(); ++n) {
    if (!Member(n, centre)) continue;
    if (fileSource && !Member(n, mobile)) continue;
    nets.push_back(n);
  }
  return nets;
}

bool BestSitesChoiceComplete(int16_t centre, int16_t mobile, bool fileSource) {
  return centre > 0 && (!fileSource || (mobile > 0 && mobile != centre));
}

// Turns the Int16 flags into bools; any nonzero value counts as true.
void SearchBestSites(const std::string& file, float minPct, float maxPct, int16_t saveFrames,
                     int16_t useFileHeights) {
  BestSites(file, minPct, maxPct, saveFrames != 0, useFileHeights != 0);
}

coverage::BestSitesInputs coverage::BestSitesInputsFromGlobals(const std::string& file, float minPct, float maxPct,
                                                               bool saveFrames, bool useFileHeights) {
  BestSitesInputs in;
  in.file = file;
  in.minPct = minPct;
  in.maxPct = maxPct;
  in.saveFrames = saveFrames;
  in.useFileHeights = useFileHeights;
  in.centre = gCovUnitA;
  in.mobile = gCovUnitB;
  in.net = gCovNet;
  in.dir = gCovDir;
  in.cellSize = gCombSize;
  in.selectionOnly = gCovSelectionOnly != 0;
  in.areaColor = gStyle.colorArea;
  in.signalColors = gSignalColors;
  in.legend = gStratLegendCov > 0;
  in.covFile = gCovFile;
  return in;
}

BestSitesOutcome BestSites(const std::string& file, float minPct, float maxPct, bool saveFrames,
                           bool useFileHeights) {
  // When there is no current picture target, the run draws on this empty 0 by 0 picture.
  picture::MemoryPicture none(0, 0, {});
  return coverage::Run(coverage::BestSitesInputsFromGlobals(file, minPct, maxPct, saveFrames, useFileHeights),
                       covinternal::CurrentTargetOr(none));
}

BestSitesOutcome coverage::Run(const BestSitesInputs& in, picture::PictureTarget& target) {
  BestSitesOutcome out;
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  const std::string& file = in.file;
  const float minPct = in.minPct, maxPct = in.maxPct;
  const bool saveFrames = in.saveFrames, useFileHeights = in.useFileHeights;
  // The picture to the front, the overlays of every picture gone (the unit
  // icons included).
  auto prepare = [&] {
    target.BringForward();
    if (sm.clearOverlays) sm.clearOverlays();
  };
  const int16_t A = in.centre, net = in.net;
  // Invalid inputs return before BeginTask, so no task is opened and ok stays false.
  if (net == 0 || A == 0 || !gUnits.InRange(A) || !gNets.InRange(net)) return out;
  const BestSitesSource kind = BestSitesSourceOf(file);
  const bool network = kind == BestSitesSource::Network;
  const int16_t B = in.mobile;
  if (!network) {
    if (A == B || B == 0 || !gUnits.InRange(B) || !FileExists(file)) return out;
    if (kind == BestSitesSource::Unknown) return out;
  }
  // These copies keep the original positions. The mobile unit's global record is moved to each
  // file position, and the Finish step restores the positions from these copies.
  const UnitRecord centralSaved = gUnits(A);
  const UnitRecord mobileSaved = network ? UnitRecord{} : gUnits(B);

  BeginTask(kTaskCoverage);
  std::string frames;
  bool stop = false;
  const std::string ext = GetSettingValue("PicExt", "bmp");
  if (saveFrames) {
    // Frames go next to the coverage file when that file has a folder, and otherwise in the
    // program folder.
    const std::string base = !in.covFile.empty() && !PathOf(in.covFile).empty() ? PathOf(in.covFile)
                                                                                 : appdirs::ProgramFolder() + "/";
    frames = ChooseFramesFolder(base);
    if (frames.empty()) {
      out.failure = Translate("Kan de map voor de beelden niet maken in ") + base;
    } else if (HasOldFrames(frames)) {
      if (MsgBoxU(Translate("Overschrijven ") + "cov" + Translate(" BMP bestanden ?"), vbYesNo | vbQuestion) != vbYes)
        stop = true;
      else if (DeleteOldFrames(frames) > 0)
        out.failure = Translate("Kan oude beelden niet wissen in ") + frames;
    }
  }

  BestSitePositions read;
  int32_t S = 0;
  if (!stop && out.failure.empty()) {
    prepare();
    gProgressMax = 100;
    SetProgress(1);
    if (network) {
      // In network mode each unit number is a candidate mobile position; the loop below skips the
      // unsuitable ones.
      S = gUnits.UBound();
    } else {
      // This callback keeps the interface responsive while reading and ends the reading once gBusy
      // has been cleared.
      read = ReadBestSitePositions(file, [] {
        DoEvents();
        return gBusy == 0;
      });
      if (read.skippedLine > 0) out.notice = render::SkippedRecordText({file, read.skippedLine});
      if (read.stopped) {
        stop = true;
      } else if (read.tooMany) {
        MsgBoxU(Translate("Teveel posities (max=1024)"));
        stop = true;
      } else if (read.unreadable) {
        out.failure = Translate("Kan niet lezen van ") + file;
      } else if (!read.error.empty()) {
        out.failure = read.error;
      }
      S = static_cast<int32_t>(read.positions.size());
      // In file mode the link budget is set once and reused by every position through gLink.
      // Network mode sets it again for each unit.
      if (const LinkBudgetState budget = SetLinkParameters(A, B, net); !budget.ok && out.failure.empty())
        out.failure = NoLinkBudgetText(budget);
    }
  }
  out.positions = S;
  const std::optional<picture::PicRect> selRect = in.selectionOnly ? target.SelectionRect() : std::nullopt;
  const bool sel = selRect.has_value();
  const int32_t selL = sel ? selRect->left : 0, selT = sel ? selRect->top : 0;
  const int32_t selR = sel ? selRect->right : 0, selB = sel ? selRect->bottom : 0;
  // The selection is half-open: a cell centre on its right or bottom edge falls outside it.
  auto inX = [&](float x) { return !sel || (selL <= x && x < selR); };
  auto inY = [&](float y) { return !sel || (selT <= y && y < selB); };
  const int32_t s = in.cellSize;
  int32_t W = -1, H = -1;
  if (!stop && out.failure.empty()) {
    int32_t pw = 0, ph = 0;
    target.PicSize(pw, ph);
    out.failure = CombinedGridBounds(pw, ph, s, W, H);
  }
  // The pixel centre of cell k: with s = 4, k = 3 gives 14.
  auto centre = [s](int32_t k) { return static_cast<float>(k * s) + static_cast<float>(s) / 2; };
  auto at = [&](int32_t j, int32_t r) {
    // Row-major index into counts, with rows W + 1 cells long.
    return static_cast<size_t>(r) * static_cast<size_t>(W + 1) + static_cast<size_t>(j);
  };

  if (!stop && out.failure.empty()) {
    out.W = W;
    out.H = H;
    out.counts.assign(static_cast<size_t>(W + 1) * static_cast<size_t>(H + 1), 0);
    GetLandCoverHeight(0);  // loads the clutter table before the threads read it
    const int32_t threads = CoverageThreadCount();
    // Sizes a batch to about 256 cells per thread: 8 threads and W + 1 = 200 give 10 rows. A row
    // wider than threads * 256 cells gives 0, which is raised to 1.
    const int32_t batchRows = std::max(1, threads * 256 / (W + 1));
    for (int32_t p = 1; p <= S && !stop && out.failure.empty(); ++p) {
      // Progress never shows below 1 percent; position 3 of 200 would give 1.5.
      SetProgress(std::max(1.0f, static_cast<float>(p) / static_cast<float>(S) * 100));
      SitePlan plan;
      plan.net = net;
      int16_t mobileUnit = B;
      if (network) {
        const int16_t u = static_cast<int16_t>(p);
        if (u == A || !Enabled(u) || !Member(net, u)) continue;
        mobileUnit = u;
        if (const LinkBudgetState budget = SetLinkParameters(A, u, net); !budget.ok) {
          out.failure = NoLinkBudgetText(budget);
          break;
        }
        plan.mobile = gUnits(u);
        plan.replaceEnd = true;
        // The network unit's own stored elevation replaces the terrain height at the mobile end.
        plan.endHeight = gUnits(u).elev;
      } else {
        const BestSitePosition& q = read.positions[static_cast<size_t>(p - 1)];
        // Moves the global mobile unit to the file position; Finish puts it back.
        gUnits(B).lat = q.lat;
        gUnits(B).lon = q.lon;
        plan.mobile = gUnits(B);
        // A point without an altitude (-777) stands on the terrain.
        plan.replaceEnd = useFileHeights && read.hasHeights && q.hasHeight;
        plan.endHeight = q.height;
      }
      float ground = 0;
      // A position off the elevation grid is skipped and is not counted in positionsEvaluated, so
      // it does not lower the percentages.
      if (!ElevationAt(plan.mobile.lon, plan.mobile.lat, ground)) continue;
      // The overlays of every picture go, the unit icons included.
      prepare();
      target.ClearDrawing();
      // With frames, the unit is drawn after the cells, just before the frame is saved, so the
      // cells do not cover it.
      if (!saveFrames && sm.drawUnit) sm.drawUnit(mobileUnit);
      plan.central = centralSaved;
      plan.link = gLink;
      // dir 0 uses the A-to-B gain, dir 1 the B-to-A gain, and any other value the weaker of the
      // two.
      plan.gain = in.dir == 0 ? gNominalGainAB : in.dir == 1 ? gNominalGainBA : std::min(gNominalGainAB, gNominalGainBA);

      struct Job {
        int32_t j, r;
        float lon, lat;
      };
      for (int32_t r0 = 0; r0 <= H && !stop && out.failure.empty(); r0 += batchRows) {
        const int32_t r1 = std::min(H, r0 + batchRows - 1);
        std::vector<Job> jobs;
        for (int32_t r = r0; r <= r1; ++r) {
          if (!inY(centre(r))) continue;
          for (int32_t j = 0; j <= W; ++j) {
            if (!inX(centre(j))) continue;
            float lon = 0, lat = 0;
            // A cell whose centre has no geographic position is left out of this position's count.
            if (!target.XYToLonLat(centre(j), centre(r), lon, lat)) continue;
            jobs.push_back({j, r, lon, lat});
          }
        }
        const std::vector<CellOutcome> values = ComputeCells(plan, jobs);
        size_t k = 0;
        for (int32_t r = r0; r <= r1; ++r) {
          // The jobs are in row order, so k walks them row by row; a row with no jobs uses none of
          // them.
          for (; k < jobs.size() && jobs[k].r == r; ++k) {
            const CellOutcome& c = values[k];
            if (c.result == CellResult::Failed) {
              out.failure = PathLossFailureText() + " (" + c.error + ")";
              // This break leaves only the cell loop; the check below ends the row loop, and the
              // failure also ends the batch and position loops.
              break;
            }
            if (c.result == CellResult::Reached) {
              ++out.counts[at(jobs[k].j, r)];
              const int32_t x0 = jobs[k].j * s, y0 = r * s;
              // Cells are painted as they come in only when frames are saved; otherwise the only
              // painting is the percentage map.
              if (saveFrames) coverage::PaintBox(target, x0, y0, x0 + s, y0 + s, in.areaColor, false);
            }
            BusyCheckpoint(false);
          }
          if (!out.failure.empty()) break;
          TaskTick(0);
          if (gBusy == 0) {
            stop = true;
            break;
          }
        }
      }
      if (stop || !out.failure.empty()) break;
      // Counts only positions that finished every batch; it is also the divisor of the percentages
      // and the frame number.
      ++out.positionsEvaluated;
      if (!frames.empty()) {
        if (sm.drawUnit) sm.drawUnit(mobileUnit);
        // The 12th evaluated position with extension bmp gives "cov0012.bmp". Skipped positions
        // leave no gaps in the numbering.
        const std::string path = frames + "cov" + vb::Format(out.positionsEvaluated, "0000") + "." + ext;
        const std::string err = target.SaveTo(path);
        // A frame that cannot be saved is counted and reported, and the search goes on.
        if (!err.empty()) {
          ++out.framesFailed;
          Report(sm, Translate("Beeld niet bewaard: ") + path + " (" + err + ")");
        }
      }
    }

    // The percentage map.
    if (!stop && out.failure.empty()) {
      prepare();
      target.ClearDrawing();
      // With no evaluated position there is no divisor, so the map stays blank.
      if (out.positionsEvaluated > 0) {
        for (int32_t r = 0; r <= H && !stop; ++r) {
          if (!inY(centre(r))) continue;
          for (int32_t j = 0; j <= W; ++j) {
            if (!inX(centre(j))) continue;
            // A cell reached from 3 of 12 positions gives 25 percent.
            const double P = out.counts[at(j, r)] * 100.0 / out.positionsEvaluated;
            const int32_t i = BestSiteColourIndex(P, minPct, maxPct);
            coverage::PaintBox(target, j * s, r * s, j * s + s, r * s + s, in.signalColors[static_cast<size_t>(i)],
                               false);
            BusyCheckpoint(false);
          }
          TaskTick(0);
          stop = gBusy == 0;
        }
      }
    }
    if (!stop && out.failure.empty()) {
      if (in.legend) {
        // Legend kind 2, labelled with the levels that BestSiteColourIndex uses for its bands.
        gColorMode = 2;
        gRainbowLevels = BestSiteLevels(minPct, maxPct);
        coverage::DrawLegend(target);
      }
      if (!frames.empty()) {
        const std::string path = frames + "Combined." + ext;
        const std::string err = target.SaveTo(path);
        if (!err.empty()) {
          ++out.framesFailed;
          Report(sm, Translate("Beeld niet bewaard: ") + path + " (" + err + ")");
        }
      }
      PlayCompleteSound();
      target.ChooseOutput(Translate("Dekking"));
      out.ok = true;
    }
  }

  // Finish.
  gUnits(A).lon = centralSaved.lon;
  gUnits(A).lat = centralSaved.lat;
  // The mobile unit is restored only in file mode, where it was moved.
  if (!network && gUnits.InRange(B)) {
    gUnits(B).lon = mobileSaved.lon;
    gUnits(B).lat = mobileSaved.lat;
  }
  // Any failure is reported once, here, after the units are restored.
  if (!out.failure.empty()) Report(sm, out.failure);
  // An unfinished run removes its frames folder when no files were left in it.
  if (!out.ok && !frames.empty()) RemoveFolderIfEmpty(frames);
  EndTask();
  // What the reading passed over, where the map drawing says it.
  if (!stop && !out.notice.empty()) SetStatus(out.notice);
  return out;
}
