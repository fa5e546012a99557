#include "coverage/jobrun.h"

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

void AppendLog(const std::string& logFile, const std::string& line) {
  std::FILE* f = std::fopen(paths::ResolvePath(logFile).c_str(), "ab");
  if (!f) return;
  const std::string bytes = cp::ToCp1252(line) + "\r\n";
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
}

std::string Stamp(const std::string& tag, const std::string& id) {
  return JobLogStamp(tag, id, CoverageNow());
}

void LogFailure(const JobSpec& job, const std::string& id, const std::string& reason, JobRunOutcome& out) {
  AppendLog(job.logFile, Stamp("FAILED", id) + "\t" + reason);
  ++out.failed;
}

std::string TwoDigits(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%02d", v);
  return buf;
}

}  // namespace

BatchJobSeams SetBatchJobSeams(BatchJobSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const BatchJobSeams& CurrentBatchJobSeams() { return Installed(); }

JobRunOutcome RunJobLines(const std::string& jobFile, const std::string& id) {
  JobRunOutcome out;
  if (!FileExists(jobFile)) {
    out.status = -1;
    out.message = jobFile + "\nBestand niet gevonden";
    return out;
  }
  const std::string text = cp::FromCp1252(ReadWholeFile(jobFile));
  const BatchJobSeams& seams = Installed();
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t end = text.find('\n', start);
    const std::string line = start < text.size() ? text.substr(start, end == std::string::npos ? std::string::npos : end - start) : std::string();
    start = end == std::string::npos ? text.size() : end + 1;
    const int count = ReadJobFields(line, fields);
    const JobLineResult r = ParseJobLine(fields, count, jobFile);
    if (r.status == JobLineStatus::EndOfRun) break;
    const JobSpec& job = r.job;
    if (job.resolution > 0) {
      ++out.jobs;
      if (seams.jobStarted) seams.jobStarted(out.jobs);
    }
    if (r.status == JobLineStatus::Skip) continue;
    out.status = 1;
    if (FileExists(job.picture)) {
      out.pictures.push_back(job.picture);
      continue;
    }
    if (FileExists(job.logFile)) continue;

    AppendLog(job.logFile, Stamp("BEGIN", id));
    if (r.status == JobLineStatus::Refused) {
      LogFailure(job, id, r.reason, out);
      continue;
    }
    const JobMapResult map = seams.buildMap ? seams.buildMap(job) : JobMapResult{kUnavailable};
    if (!map.error.empty()) {
      LogFailure(job, id, map.error, out);
      continue;
    }
    AppendLog(job.logFile, "SRTM path\t" + job.elevFolder);
    if (map.landCover) AppendLog(job.logFile, "Landcover path\t" + job.landCover);
    std::string elevation = "ELEVATION\tFile=" + vb::CStrDouble(job.ground1);
    double used = job.ground1;
    if (map.centreOnMap) {
      elevation += "\tSRTM=" + vb::CStrDouble(map.mapElevation);
      if (map.mapElevation > used) used = map.mapElevation;
    }
    AppendLog(job.logFile, elevation + "\tUsed=" + vb::CStrDouble(used) + "\tVoids=" + std::to_string(map.voidsFilled));
    AppendLog(job.logFile, "Landcover test \t" + map.landClass);

    std::string error = seams.drawMap ? seams.drawMap(job) : kUnavailable;
    if (!error.empty()) {
      LogFailure(job, id, error, out);
      continue;
    }
    AppendLog(job.logFile, Stamp("COMPUTE_COV", id));
    error = seams.runEngine ? seams.runEngine(job) : kUnavailable;
    if (!error.empty()) {
      LogFailure(job, id, error, out);
      continue;
    }
    AppendLog(job.logFile, Stamp("SAVE_PIC", id));
    error = seams.savePicture ? seams.savePicture(job) : kUnavailable;
    if (!error.empty()) {
      LogFailure(job, id, error, out);
      continue;
    }
    AppendLog(job.logFile, Stamp("END", id));
    ++out.done;
    out.pictures.push_back(job.picture);
  }

  if (out.status == 1) {
    out.message = "Job completed - shutting down";
  } else {
    out.message = "Ongeldige gegevens\n" + jobFile;
    for (int i = 0; i < kJobFields; ++i) out.message += "\n" + TwoDigits(i + 1) + " - " + fields[i];
  }
  return out;
}
