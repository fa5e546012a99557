#include "coverage/jobrun.h"

#include <cerrno>
#include <cstdio>
#include <utility>

#include "core/helpers.h"
#include "coverage/covlog.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "platform/vbnum.h"

namespace {

BatchJobSeams& Installed() {
  static BatchJobSeams seams;
  return seams;
}

const char kUnavailable[] = "niet beschikbaar";

// A reason on one line: the engines' messages may hold line breaks.
std::string OneLine(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\r' || c == '\n') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    } else {
      out += c;
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// The reason of a failed write as every save says it ("alleen-lezen", ...).
std::string WriteReason(int error) { return paths::WriteErrorReason(error != 0 ? error : EIO); }

// One line of a job's log; false, with the reason in `why`, when it could
// not be written.
bool AppendLog(const std::string& logFile, const std::string& line, std::string& why) {
  // Only an ordinary file that the user may write takes a log line (a
  // named pipe is never waited on, a read-only log is left as it is).
  std::FILE* f = paths::OpenForAppending(paths::ResolvePath(logFile));
  if (!f) {
    why = WriteReason(paths::LastWriteError());
    return false;
  }
  const std::string bytes = cp::ToCp1252(line) + "\r\n";
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  const int error = errno;
  if (std::fclose(f) != 0 || !written) {
    why = WriteReason(written ? errno : error);
    return false;
  }
  return true;
}

std::string Stamp(const std::string& tag, const std::string& id) {
  return JobLogStamp(tag, id, CoverageNow());
}

// The log of the job of one line. The first line that cannot be written is
// said in the notes; the job then counts as failed.
class JobLog {
 public:
  JobLog(const JobParams& job, int lineNo, JobRunOutcome& out) : job_(job), lineNo_(lineNo), out_(out) {}
  bool Write(const std::string& line) {
    std::string why;
    if (AppendLog(job_.logFile, line, why)) return true;
    if (ok_) Note("job log cannot be written: " + job_.logFile + " (" + why + ")");
    ok_ = false;
    return false;
  }
  void Fail(const std::string& id, const std::string& reason) {
    const std::string text = OneLine(reason);
    Write(Stamp("FAILED", id) + "\t" + text);
    Note(text);
    ++out_.failed;
  }
  bool ok() const { return ok_; }
  void Note(const std::string& text) {
    out_.notes.push_back("FAILED line " + std::to_string(lineNo_) + ", " + job_.picture + ": " + text);
  }

 private:
  const JobParams& job_;
  int lineNo_;
  JobRunOutcome& out_;
  bool ok_ = true;
};

bool IsBlank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

// The lines left in the file that are not blank (read on, one at a time, to
// the end or to a line over the limit).
int LinesLeft(TextFile& file) {
  int n = 0;
  std::string line;
  while (ReadTextLine(file, line))
    if (!IsBlank(line)) ++n;
  return n;
}

// "1 line", "2 lines".
std::string Count(int n, const std::string& noun) { return std::to_string(n) + " " + noun + (n == 1 ? "" : "s"); }

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

// Elevations in the log: the unit's ground is a Single, written in the
// general number format ("2949.2").
std::string LogNumber(double v) { return vb::CStrSingle(static_cast<float>(v)); }

}  // namespace

BatchJobSeams SetBatchJobSeams(BatchJobSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const BatchJobSeams& CurrentBatchJobSeams() { return Installed(); }

std::string JobRunOutcome::Summary() const {
  return std::to_string(done) + " jobs computed, " + std::to_string(skipped) + " skipped, " +
         std::to_string(failed) + " failed";
}

JobRunOutcome RunJobLines(const std::string& jobFile, const std::string& id) {
  JobRunOutcome out;
  if (!FileExists(jobFile)) {
    out.status = -1;
    out.message = jobFile + "\nBestand niet gevonden";
    return out;
  }
  // Read line by line: a job file has no bound of its own, only each line
  // has. A file that cannot be opened reads as empty.
  TextFile file;
  OpenForRead(file, jobFile, TextFile::Decoding::Raw);
  file.SetLineLimit(kJobLineMaxBytes);
  const BatchJobSeams& seams = Installed();
  std::vector<std::string> fields(kJobFields);
  std::string raw;
  for (int lineNo = 1;; ++lineNo) {
    const bool endOfFile = !ReadTextLine(file, raw);
    if (endOfFile && file.LineTooLong()) {
      // A line past the limit ends the run there, as a line of too few
      // fields does: the jobs before it have run.
      out.stopLine = lineNo;
      out.notes.push_back(file.LineError());
      break;
    }
    const std::string line = cp::FromCp1252(raw);
    const int count = ReadJobFields(line, fields);
    const JobLineResult r = ParseJobLine(fields, count, jobFile);
    if (r.status == JobLineStatus::EndOfRun) {
      const int left = endOfFile ? 0 : LinesLeft(file);
      if (!endOfFile && (!IsBlank(line) || left > 0)) {
        out.stopLine = lineNo;
        out.linesNotRun = left;
        out.notes.push_back("Line " + std::to_string(lineNo) +
                            (IsBlank(line) ? std::string(" is blank")
                                           : " has " + Count(count, "field") + ", " +
                                                 std::to_string(kJobMinFields) + " are needed") +
                            ": the run stopped there, " + Count(left, "line") + " not run");
      }
      if (file.LineTooLong()) out.notes.push_back(file.LineError());
      break;
    }
    const JobParams& job = r.job;
    if (job.resolution > 0) {
      ++out.jobs;
      if (seams.jobStarted) seams.jobStarted(out.jobs);
    }
    if (r.status == JobLineStatus::Skip) {
      ++out.skipped;
      continue;
    }
    out.status = 1;
    if (r.status == JobLineStatus::BadPath) {
      // No log: its name is not the one the line gives.
      ++out.failed;
      out.notes.push_back("FAILED line " + std::to_string(lineNo) + ", " + JobPathShown(job.picture) + ": " +
                          r.reason);
      continue;
    }
    if (FileExists(job.picture)) {
      ++out.skipped;
      out.pictures.push_back(job.picture);
      continue;
    }
    // A log marks its job done only when something reached it: one that
    // holds nothing (the disk was full at its first line) is begun anew.
    if (FileExists(job.logFile) && paths::FileLength(job.logFile) != 0) {
      ++out.skipped;
      continue;
    }

    JobLog log(job, lineNo, out);
    // Without its log a job leaves no trace and would be computed again by
    // every later run: it is not started.
    if (!log.Write(Stamp("BEGIN", id))) {
      ++out.failed;
      continue;
    }
    if (r.status == JobLineStatus::Refused) {
      log.Fail(id, r.reason);
      continue;
    }
    const JobMapResult map = seams.buildMap ? seams.buildMap(job) : JobMapResult{kUnavailable};
    if (!map.error.empty()) {
      log.Fail(id, map.error);
      continue;
    }
    log.Write("SRTM path\t" + job.elevFolder);
    if (map.landCover) log.Write("Landcover path\t" + job.landCover);
    std::string elevation = "ELEVATION\tFile=" + LogNumber(job.ground1);
    double used = job.ground1;
    if (map.centreOnMap) {
      elevation += "\tSRTM=" + LogNumber(map.mapElevation);
      if (map.mapElevation > used) used = map.mapElevation;
    }
    log.Write(elevation + "\tUsed=" + LogNumber(used) + "\tVoids=" + std::to_string(map.voidsFilled));
    log.Write("Landcover test \t" + map.landClass);

    std::string error = seams.drawMap ? seams.drawMap(job) : kUnavailable;
    if (!error.empty()) {
      log.Fail(id, error);
      continue;
    }
    log.Write(Stamp("COMPUTE_COV", id));
    error = seams.runEngine ? seams.runEngine(job) : kUnavailable;
    if (!error.empty()) {
      log.Fail(id, error);
      continue;
    }
    log.Write(Stamp("SAVE_PIC", id));
    error = seams.savePicture ? seams.savePicture(job) : kUnavailable;
    if (!error.empty()) {
      log.Fail(id, error);
      continue;
    }
    log.Write(Stamp("END", id));
    out.pictures.push_back(job.picture);
    if (log.ok())
      ++out.done;
    else
      ++out.failed;
  }

  if (out.status == 1) {
    out.message = out.Clean() ? "Job completed - shutting down" : kJobRunFailedText;
  } else {
    out.message = "Ongeldige gegevens\n" + jobFile;
    for (int i = 0; i < kJobFields; ++i) out.message += "\n" + TwoDigits(i + 1) + " - " + fields[i];
  }
  return out;
}
