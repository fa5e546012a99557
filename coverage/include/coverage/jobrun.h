// The batch job runner's loop: reads a job file line by line, checks every
// line, runs each job through the steps below and writes each job's log. It
// shows nothing: what a person would have been told comes back as text.
#pragma once
#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "coverage/jobline.h"

// What the map building of one job found.
struct JobMapResult {
  std::string error;         // empty when the network and the map were built
  bool landCover = false;    // the map was built with land cover
  bool centreOnMap = false;  // the centre lies on the map
  double mapElevation = 0;   // the map's elevation at the centre (when on the map)
  std::string landClass;     // land-cover class name at the centre
  long long voidsFilled = 0; // map nodes whose height is a filled void
};

// The steps of a job that build, draw, compute and save. An empty member
// makes that step fail with "niet beschikbaar" (the job is logged as failed).
// The job file runner (RunJobFile) installs the real steps for its run.
struct BatchJobSeams {
  // Sets up the job's network and builds its map.
  std::function<JobMapResult(const JobParams& job)> buildMap;
  // Opens the output picture window and draws the map into it; error or "".
  std::function<std::string(const JobParams& job)> drawMap;
  // Runs the polar (job.aztInc != 0) or the combined engine; error or "".
  std::function<std::string(const JobParams& job)> runEngine;
  // Saves the picture quietly and closes its window; error or "".
  std::function<std::string(const JobParams& job)> savePicture;
  // A line with a resolution of 1 or more counts as job n (default: nothing).
  std::function<void(int n)> jobStarted;
};
// Installs a set and returns the one it replaces.
BatchJobSeams SetBatchJobSeams(BatchJobSeams seams);
// The installed set.
const BatchJobSeams& CurrentBatchJobSeams();

// A job file is read line by line and has no bound of its own: only one
// line is held at a time. The longest line read: one line per job of 25
// fields, six of them file names (at most 4096 bytes each), the rest short
// names and numbers. A longer line ends the run there, with the reader's
// message among the notes; the jobs before it have run.
inline constexpr size_t kJobLineMaxBytes = 65536;

struct JobRunOutcome {
  // -1 the job file is not there; 0 no line passed the position check;
  // 1 at least one did.
  int status = 0;
  int jobs = 0;     // lines counted as jobs
  int done = 0;     // jobs that logged END
  int failed = 0;   // jobs that logged FAILED, or whose log could not be written
  int skipped = 0;  // lines passed over: the position check, or picture or log (not empty) already there
  // The line (counted from 1) that ended the run before the file's end: a
  // line of too few fields, a blank line with more lines after it, or a line
  // longer than kJobLineMaxBytes (it and the lines after it are not counted
  // in linesNotRun); 0 when the run read the whole file.
  int stopLine = 0;
  int linesNotRun = 0;  // the lines after stopLine that are not blank
  // The output pictures there are after the run: of the jobs that logged END
  // and of those skipped because their picture was already there.
  std::vector<std::string> pictures;
  // For the person who started the run, in the order they happened: every
  // failed job with its reason, every job log that could not be written, and
  // the line that ended the run early.
  std::vector<std::string> notes;
  // What the run ends with: "Job completed - shutting down" after a clean
  // run, kJobRunFailedText after one with a failed job or a line that ended
  // it early, or the text of the file-not-found or invalid-data message.
  std::string message;

  // Every line of the file was read and no job failed.
  bool Clean() const { return status == 1 && failed == 0 && stopLine == 0; }
  // "n jobs computed, k skipped, f failed".
  std::string Summary() const;
};

// What a run with a failed job or a bad line ends with.
inline constexpr const char* kJobRunFailedText = "Job ended with errors - shutting down";

// Runs every job of the file. `id` names this run in the logs.
JobRunOutcome RunJobLines(const std::string& jobFile, const std::string& id);
