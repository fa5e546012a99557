// The batch job runner with its real steps: every job line sets up the fixed
// network, builds its map from the elevation tiles, draws it into a new
// picture window, runs the polar or the combined engine there and saves the
// picture quietly with its companion files. It never shows a message box:
// what the run ends with goes to standard error.
#pragma once
#include <functional>
#include <string>

#include "coverage/jobrun.h"

// What the job runner does to the program around it.
struct JobFileSeams {
  // Before the first line: the main window shows the job file path, its grid
  // view is off and it is minimised (default: nothing).
  std::function<void(const std::string& jobFile)> prepareMainWindow;
  // The main window's caption (default: nothing).
  std::function<void(const std::string& caption)> setMainCaption;
  // Waits before the program ends (default: nothing is waited for).
  std::function<void(double seconds)> wait;
  // Ends the program at once with the exit code, without the normal
  // shutdown (default: standard output and error are flushed, then the
  // process ends).
  std::function<void(int code)> endProgram;
};
// Installs a set and returns the one it replaces.
JobFileSeams SetJobFileSeams(JobFileSeams seams);
// The installed set.
const JobFileSeams& CurrentJobFileSeams();

// The job steps that build, draw, compute and save on the real map, network,
// engines and picture windows.
BatchJobSeams RealBatchJobSeams();

// Runs every job of the file with the real steps, writes to standard error
// what went wrong (each failed job with its reason, each job log that could
// not be written, the line that ended the run early), where the pictures
// are, what the run ends with and "n jobs computed, k skipped, f failed",
// and ends the program: exit code 0 when every line was read and no job
// failed, else 1. Returns only when the installed endProgram returns.
void RunJobFile(const std::string& path);
