/*
 * Tracks the one long task that may run at a time and shows its progress. BeginTask sets gBusy to
 * the task's code, locks the interface, sets the progress total and registers TaskTickForLibrary
 * with the calculation library. TaskTick is then called with a running count, passes every eighth
 * count through ProgressValue to SetProgress, and returns 1 while a task runs and 0 once StopTask
 * has cleared gBusy. SetProgress turns a value into a percentage of gProgressMax and redraws an
 * unchanged percentage at most once per half second. BusyCheckpoint applies the pause and slow
 * modes, and EndTask unlocks the interface and clears gBusy, with all interface work going through
 * optional TaskSeams hooks.
 */
#include "core/task.h"

#include <cmath>
#include <optional>
#include <utility>

#include "core/calcbind.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/vbnum.h"

// Code of the running task, 0 when idle. StopTask clears it, and the loops here watch for that.
int16_t gBusy = 0;
// The total that progress values are measured against. At 0 or less, values are taken as fractions
// already.
float gProgressMax = 0;
// A count that some task codes add to their progress value. It is reset only when a task begins
// from idle.
int32_t gDrawCount = 0;
// Number of tiles in an import, used as the total for tile imports.
int32_t gTileTotal = 0;
bool gPauseMode = false;
bool gSlowMode = false;

namespace {

// The hooks in force, one set for the whole process, replaced through SetTaskSeams.
TaskSeams& InstalledTask() {
  static TaskSeams seams;
  return seams;
}

// What SetProgress keeps between calls.
struct ProgressState {
  int16_t lastDrawn = 0;      // last percentage drawn
  // Starts at -1 so the first call always draws.
  double holdUntil = -1;      // time of day until which an unchanged percentage waits
};
ProgressState& progress() {
  static ProgressState s;
  return s;
}

// Calls a hook only when it is set; a missing hook is skipped.
template <class F, class... A>
void Call(const F& f, A&&... args) {
  if (f) f(std::forward<A>(args)...);
}

// A size hook's value, or nothing when the hook is missing.
std::optional<double> Size(const std::function<int32_t()>& f) {
  if (!f) return std::nullopt;
  return static_cast<double>(f());
}

// The total that BeginTask sets for a task code; nothing = unchanged.
std::optional<double> TaskTotal(int16_t code) {
  // Totals by task code: rows for row-by-row drawing and imports, a fixed 512 for opening a map
  // file, columns for statistics, gTileTotal for tile imports, columns times rows for 3D (a 300 by
  // 200 grid gives 60000) and 100 for a download. A missing size hook leaves the total unchanged.
  const TaskSeams& ui = InstalledTask();
  switch (code) {
    case kTaskDraw2D: case kTaskImportGtopo30: case kTaskLandCover: case kTaskDrawStereo:
    case kTaskImportGlobe: case kTaskImportBil: case kTaskAdjust2D:
      return Size(ui.gridRows);
    case kTaskOpenMapFile: return 512.0;
    case kTaskMapStatistics: return Size(ui.gridColumns);
    case kTaskImportDted: case kTaskImportSrtm: return static_cast<double>(gTileTotal);
    case kTaskDraw3D: {
      auto c = Size(ui.gridColumns), r = Size(ui.gridRows);
      if (!c || !r) return std::nullopt;
      return *c * *r;
    }
    case kTaskDownload: return 100.0;
    case kTaskNetworkLinks: return Size(ui.unitsUpperBound);
    // Panorama, coverage, merges, grey scale (their engines set the total)
    // and codes without a total.
    default: return std::nullopt;
  }
}

// The value TaskTick hands to SetProgress for count n; nothing = skipped.
std::optional<double> ProgressValue(int32_t n) {
  // Maps the library's count to a progress value for the task in gBusy.
  const TaskSeams& ui = InstalledTask();
  switch (gBusy) {
    case kTaskLandCover: return static_cast<double>(gDrawCount);
    case kTaskImportDted: {
      auto cols = Size(ui.gridColumns);
      if (!cols || *cols == 0) return std::nullopt;
      // Tiles done plus the fraction of the current tile: after 2 tiles, count 300 of 1200 columns
      // gives 2.25. The 0.001 floor keeps the value above 0, so SetProgress never hides the bar.
      return MaxV(0.001, gDrawCount + MinV(1.0, n / *cols));
    }
    // The count plus half of gProgressMax for each gDrawCount: with a total of 1000 and gDrawCount
    // 1, count 100 gives 600.
    case kTaskPanorama: return n + static_cast<double>(gProgressMax) * gDrawCount * 0.5;
    case kTaskDrawStereo:
      // The picture is refreshed each time a value is taken for this task.
      Call(ui.refreshPicture);
      return static_cast<double>(n);
    case kTaskImportSrtm: {
      // With several tiles the value is the tile count. With one tile it is the fraction of rows,
      // so 1800 of 3600 rows gives 0.5.
      if (gTileTotal > 1) return MaxV(0.001, static_cast<double>(gDrawCount));
      auto rows = Size(ui.gridRows);
      if (!rows || *rows == 0) return std::nullopt;
      return MaxV(0.001, MinV(1.0, n / *rows));
    }
    default: return static_cast<double>(n);
  }
}

}  // namespace

// The progress function handed to the calculation library.
extern "C" {
// Has C linkage so that it can be handed to the library as a plain function pointer. It forwards
// to TaskTick, whose return value goes back to the library.
static int32_t TaskTickForLibrary(int32_t count) { return TaskTick(count); }
}

// Status text per task code, passed through Translate by BeginTask. A code not listed gives an
// empty text, and the status line is then left alone.
std::string TaskStatusText(int16_t code) {
  switch (code) {
    case kTaskDraw2D: return "Teken 2D afbeelding...";
    case kTaskImportGtopo30: return "Verwerken GTOPO30 gegevens...";
    case kTaskOpenMapFile: return "Openen kaartenbestand...";
    case kTaskMapStatistics: return "Uitvoeren kaartstatistieken...";
    case kTaskLandCover: return "Verwerken stoffering gegevens... ";
    case kTaskImportDted: return "Verwerken DTED gegevens...";
    case kTaskDraw3D: return "Tekent 3D kaart...";
    case kTaskPanorama: return "Tekent panorama...";
    case kTaskMergePictures: return "Samenvoegen afbeeldingen...";
    case kTaskCoverage: return "Berekent radiodekking...";
    case kTaskDrawStereo: return "Tekent 2D stereografische afbeelding...";
    case kTaskImportSrtm: return "Verwerken SRTM gegevens...";
    case kTaskGrayscale: return "Converteert naar grijswaarden...";
    case kTaskImportGlobe: return "Verwerken GLOBE gegevens...";
    case kTaskImportBil: return "Verwerken BIL gegevens...";
    case kTaskAdjust2D: return "Past 2D afbeelding aan...";
    case kTaskDownload: return "Bestand van internet halen...";
    case kTaskNetworkLinks: return "Verwerken hoogte gegevens en berekenen netwerk verbindingen...";
    default: return {};
  }
}

void BeginTask(int16_t code) {
  const TaskSeams& ui = InstalledTask();
  DoEvents();
  // Overlays are cleared only when a task starts from idle, and never for a coverage run.
  if (code != kTaskCoverage && gBusy == 0) Call(ui.clearOverlays);
  Call(ui.lockInterface);
  DoEvents();
  ksvcalc::RegisterProgressCallback(&TaskTickForLibrary);  // a missing library is passed over
  // A task begun while another runs keeps gDrawCount, so the count carries over.
  if (gBusy == 0) gDrawCount = 0;
  gBusy = code;
  const std::string status = TaskStatusText(code);
  if (!status.empty()) SetStatus(Translate(status));
  // A code with no total keeps the previous gProgressMax, for its engine to set.
  if (auto total = TaskTotal(code)) gProgressMax = static_cast<float>(*total);
  gSlowMode = false;
  gPauseMode = false;
  // A tiny positive value shows the bar at its floor of 1 % without hiding it.
  SetProgress(0.0001f);
  for (int i = 0; i < 100; ++i) DoEvents();
}

void EndTask() {
  const TaskSeams& ui = InstalledTask();
  Call(ui.unlockInterface);
  Call(ui.hideProgress);
  // One status text is shown while gBusy is still set, the other when gBusy was cleared before
  // EndTask.
  SetStatus(Translate(gBusy != 0 ? "Beëindigd" : "Gestopt door gebruiker"));
  Call(ui.showProgressLabel, std::string(Translate("Klaar")));
  SetProgress(0);
  DoEvents();
  Call(ui.closeDownload);
  DoEvents();
  // gBusy is cleared only after the hooks above have run, so they still see the task's code.
  gBusy = 0;
  Call(ui.layoutMainWindow);
}

int32_t TaskTick(int32_t count) {
  DoEvents();
  // Progress is computed only on every eighth count (0, 8, 16, ...). Events and the busy
  // checkpoint run on every call.
  if (vb::Mod(count, 8) == 0) {
    if (auto v = ProgressValue(count)) SetProgress(static_cast<float>(*v));
  }
  BusyCheckpoint(false);
  // Returns 1 while a task runs and 0 once gBusy is cleared.
  return MinV(static_cast<int32_t>(gBusy), int32_t{1});
}

void SetProgress(float value) {
  const TaskSeams& ui = InstalledTask();
  // A value of zero or less hides the bar.
  if (value <= 0) {
    Call(ui.hideProgress);
    return;
  }
  // Single arithmetic throughout, so that a percentage on a half rounds as
  // the Single value does (23 of 40 is 57.5 % and shows 58).
  float v = value;
  if (gProgressMax > 0) v = v / gProgressMax;
  const float percent = v * 100.0f;
  // The percentage is held to 1 to 100 and rounded by vb::CInt: with a total of 200, a value of 1
  // is 0.5 % and shows as 1 %.
  const int16_t p = vb::CInt(MaxV(1.0f, MinV(100.0f, percent)));
  ProgressState& st = progress();
  const double now = Timer();
  // An unchanged percentage is not redrawn within half a second of the last draw, while a changed
  // one is drawn at once.
  if (now <= st.holdUntil && p == st.lastDrawn) return;
  st.holdUntil = now + 0.5;
  st.lastDrawn = p;
  // When the bar is not visible nothing is drawn, but the percentage and time are already
  // recorded. The same percentage then waits half a second before it is drawn again.
  if (ui.progressVisible && !ui.progressVisible()) return;
  Call(ui.showProgress, static_cast<int>(p));
}

// With no task running, this only clears pause mode. Otherwise it acts only when forced or when
// slow or pause mode is on.
void BusyCheckpoint(bool force) {
  if (gBusy < 1) {
    gPauseMode = false;
    return;
  }
  if (!force && !gSlowMode && !gPauseMode) return;
  std::string text = gTitle;
  // The status is the title, a word for the speed mode and, when paused, a pause word. It is set
  // only when it differs from the current text, so it is not redrawn on every tick.
  text.append(" ").append(Translate(gSlowMode ? "traag" : "normaal"));
  if (gPauseMode) text.append(" ").append(Translate("pause"));
  if (text != gStatusText) SetStatus(text);
  // Pause blocks here, sleeping 100 ms between event pumps, until pause mode is turned off or the
  // task is stopped.
  while (gPauseMode && gBusy > 0) {
    SleepMs(100);
    DoEvents();
  }
  // Slow mode adds 10 ms to each checkpoint.
  if (gSlowMode) {
    DoEvents();
    SleepMs(10);
  }
}

void StopTask() { gBusy = 0; }

// Installs a new set of hooks and returns the previous set, so that a caller can put it back.
TaskSeams SetTaskSeams(TaskSeams seams) {
  return std::exchange(InstalledTask(), std::move(seams));
}

const TaskSeams& CurrentTaskSeams() { return InstalledTask(); }

// Returns to idle, including the progress throttle, so the next SetProgress draws at once.
void ResetTaskState() {
  gBusy = 0;
  gProgressMax = 0;
  gDrawCount = 0;
  gTileTotal = 0;
  gPauseMode = false;
  gSlowMode = false;
  progress() = ProgressState{};
}
