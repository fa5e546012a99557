// The long-task frame: one task at a time on the user-interface thread.
// A task runs as: BeginTask(code); optionally set gProgressMax; a loop that
// calls TaskTick(i) (or BusyCheckpoint and SetProgress itself) and stops when
// it returns 0 or gBusy is 0; EndTask(). Stopping means clearing gBusy. The
// calculation library gets TaskTick as its progress function at every
// BeginTask. The window side (locking menus, the progress bar, Stop) is
// reached through TaskSeams, installed by the main window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// The task codes: what gBusy holds while a task runs, each with its status
// text (TaskStatusText) and its rule for the progress total.
enum TaskCode : int16_t {
  kTaskNone = 0,             // idle or stopped; also the empty task of start-up
  kTaskDraw2D = 1,           // "Teken 2D afbeelding..."
  kTaskImportGtopo30 = 2,    // "Verwerken GTOPO30 gegevens..."
  kTaskOpenMapFile = 3,      // "Openen kaartenbestand..."
  kTaskMapStatistics = 4,    // "Uitvoeren kaartstatistieken..."
  kTaskLandCover = 5,        // "Verwerken stoffering gegevens... "
  kTaskImportDted = 6,       // "Verwerken DTED gegevens..."
  kTaskDraw3D = 7,           // "Tekent 3D kaart..."
  kTaskPanorama = 9,         // "Tekent panorama..."
  kTaskMergePictures = 10,   // "Samenvoegen afbeeldingen..."
  kTaskCoverage = 11,        // "Berekent radiodekking..."
  kTaskDrawStereo = 12,      // "Tekent 2D stereografische afbeelding..."
  kTaskImportSrtm = 14,      // "Verwerken SRTM gegevens..."
  kTaskGrayscale = 15,       // "Converteert naar grijswaarden..."
  kTaskImportGlobe = 16,     // "Verwerken GLOBE gegevens..."
  kTaskImportBil = 17,       // "Verwerken BIL gegevens..."
  kTaskAdjust2D = 18,        // "Past 2D afbeelding aan..."
  kTaskDownload = 19,        // "Bestand van internet halen..."
  kTaskNetworkLinks = 20,    // "Verwerken hoogte gegevens en berekenen netwerk verbindingen..."
};
// The plain busy mark: gBusy set without a task of its own (start-up before
// its empty task, a map that was read, a position dialog's OK, the save
// offer of a network). Cleared like a task.
inline constexpr int16_t kBusyMark = 1;

extern int16_t gBusy;        // code of the running task, 0 when idle or stopped
extern float gProgressMax;   // total against which SetProgress scales
extern int32_t gDrawCount;   // steps done by the running task
extern int32_t gTileTotal;   // one-degree tiles of a running SRTM or DTED import
extern bool gPauseMode;      // pause: checkpoints wait in 100 ms steps
extern bool gSlowMode;       // slow: 10 ms sleep per checkpoint

// Enters the busy state with a task code: locks the interface except Stop,
// registers TaskTick with the calculation library, stores the code in gBusy
// (gDrawCount = 0 when no task was running), shows the code's status text and
// sets its total, clears both modes and shows the bar at 1%.
void BeginTask(int16_t code);
// Leaves it: unlocks the interface, shows "Beëindigd" when the task ran to
// its end (gBusy not 0) or "Gestopt door gebruiker" when it was stopped, sets
// the progress label to "Klaar", hides the bar and sets gBusy to 0.
void EndTask();
// Progress callback: yields to the event loop; on counts that are a multiple
// of 8 updates the bar by the running task's rule; honours pause and slow
// mode; returns Min(gBusy, 1).
int32_t TaskTick(int32_t count);
// Shows value / gProgressMax (value itself as a fraction when gProgressMax is
// 0) as 1..100 %; redrawn when the percentage changes, else at most every
// 0.5 s. 0 or below hides the bar.
void SetProgress(float value);
// Shows the pause/slow state in the status line and waits while paused. The
// key handlers that toggle the modes pass force = true.
void BusyCheckpoint(bool force = false);
// Stop: clears gBusy.
void StopTask();

// The status text of a task code ("" for codes without one).
std::string TaskStatusText(int16_t code);

// What the task frame calls on the window side. Every member is optional; a
// missing one is passed over like a failing statement (a missing size leaves
// the total unchanged).
struct TaskSeams {
  std::function<void()> clearOverlays;     // clear the overlays of all picture windows
  std::function<void()> lockInterface;     // disable menus, toolbar, picture boxes; Stop on
  std::function<void()> unlockInterface;   // the reverse, with the user's toolbar choice
  std::function<bool()> progressVisible;   // the status bar is shown (missing = shown)
  std::function<void(int percent)> showProgress;  // bar width and "<p>%" label
  std::function<void()> hideProgress;      // hide both bar shapes
  std::function<void(const std::string& label)> showProgressLabel;  // "Klaar"
  std::function<void()> refreshPicture;    // refresh the current picture (stereo task)
  std::function<void()> closeDownload;     // close an open download connection
  std::function<void()> layoutMainWindow;  // lay out the toolbar again
  // Sizes that set a task's total: highest column and row index of the
  // elevation grid and highest unit index. The picture merges and the
  // grey-scale conversion set their totals themselves (the target's rows).
  std::function<int32_t()> gridColumns;
  std::function<int32_t()> gridRows;
  std::function<int32_t()> unitsUpperBound;
};
// Installs a set and returns the one it replaces.
TaskSeams SetTaskSeams(TaskSeams seams);
// The installed set.
const TaskSeams& CurrentTaskSeams();

// Back to idle with no remembered progress (tests, restarts).
void ResetTaskState();
