// The long-task frame: one task at a time on the user-interface thread.
// Long loops call TaskTick (or BusyCheckpoint and test gBusy) and stop when it
// returns 0. Stopping means clearing gBusy. The window side (disabling menus,
// the progress bar, Stop) hangs on TaskUi hooks installed by the main window.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

extern int16_t gBusy;        // code of the running task, 0 when idle
extern int32_t gDrawCount;   // steps done by the running task
extern int32_t gTileTotal;   // one-degree tiles of a running import
extern bool gPauseMode;      // pause: TaskTick waits in 100 ms steps
extern bool gSlowMode;       // slow: 10 ms sleep per tick

// Enters the busy state with a task code (> 0) and its status text.
void BeginTask(int16_t code, const std::string& statusText);
// Leaves it; reports "Beëindigd" or "Gestopt door gebruiker".
void EndTask();
// Progress: count of total; yields to the event loop; returns Min(gBusy, 1).
int32_t TaskTick(int32_t count);
// Sets the progress bar to a percentage 0..100.
void SetProgress(double percent);
// Honours pause and slow mode and lets events run.
void BusyCheckpoint();
// Stop: clears gBusy.
void StopTask();

struct TaskUi {
  std::function<void()> processEvents;                 // DoEvents
  std::function<void(bool busy, const std::string& status)> setBusy;
  std::function<void(int percent)> showProgress;
  std::function<void(const std::string& label)> showProgressLabel;
};
void SetTaskUi(TaskUi ui);
