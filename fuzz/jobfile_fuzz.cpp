// A whole batch job file on arbitrary bytes, through the loop the batch
// runner runs (RunJobLines) with its build, draw, engine and save steps
// stubbed: each step fails or succeeds as the job's colour field says (bit 0
// map, 1 drawing, 2 engine, 3 save), and a saved job leaves its picture, so
// a later line for the same picture is passed over. Every job a step sees
// is accepted with a bounded grid; the counts agree with each other and the
// run ends with the completion, the failure or the invalid-data message.
//
// The input's "/", "\" and ":" become "_" before it is written: every
// picture then lies in the job file's own scratch folder, every log in it or
// (for a picture name shorter than three characters) beside it.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "coverage/jobrun.h"
#include "fuzz_support.h"

namespace {

std::string gTopDir, gRunDir;

// A step's stub: fails when its bit of the colour field is set; checks the job.
std::string Step(const JobParams& job, int bit) {
  if (job.gridUpper < 1 || job.gridUpper >= kJobMaxGridSide || job.resolution < 1) std::abort();
  // The log replaces the picture's last three characters: for a name of
  // fewer than three it reaches into the folder's name, never above it.
  if (job.picture.rfind(gRunDir, 0) != 0 || job.logFile.rfind(gTopDir, 0) != 0) std::abort();
  return (job.color >> bit) & 1 ? "stub " + std::to_string(bit) : std::string();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string jobs = [] {
    fuzz::PrivateStores();
    fuzz::SilenceMessageBoxes();
    gTopDir = fuzz::ScratchDir() + "jobs/";
    gRunDir = gTopDir + "run/";
    BatchJobSeams s;
    s.buildMap = [](const JobParams& job) {
      JobMapResult m;
      m.error = Step(job, 0);
      m.landCover = !job.landCover.empty();
      m.centreOnMap = job.lat > 0;
      m.mapElevation = job.ground1 + 1;
      m.landClass = "Water";
      return m;
    };
    s.drawMap = [](const JobParams& job) { return Step(job, 1); };
    s.runEngine = [](const JobParams& job) { return Step(job, 2); };
    s.savePicture = [](const JobParams& job) {
      std::string error = Step(job, 3);
      if (!error.empty() || std::filesystem::path(job.picture).parent_path() != gRunDir.substr(0, gRunDir.size() - 1))
        return error;
      // A name the file system refuses (too long) fails as a real save would.
      std::FILE* f = std::fopen(job.picture.c_str(), "wb");
      if (f == nullptr) return std::string("not saved");
      std::fclose(f);
      return error;
    };
    SetBatchJobSeams(s);
    return gTopDir;
  }();
  std::error_code ec;
  std::filesystem::remove_all(jobs, ec);
  std::filesystem::create_directories(gRunDir);

  std::string text(reinterpret_cast<const char*>(data), size);
  for (char& c : text)
    if (c == '/' || c == '\\' || c == ':') c = '_';
  const std::string jobFile = gRunDir + "jobs.txt";
  fuzz::WriteFile(jobFile, text);

  const JobRunOutcome r = RunJobLines(jobFile, "fuzz");
  if (r.status != 0 && r.status != 1) std::abort();
  if (r.done < 0 || r.failed < 0 || r.done + r.failed > r.jobs) std::abort();
  if (static_cast<size_t>(r.done) > r.pictures.size()) std::abort();
  if (r.stopLine < 0 || r.linesNotRun < 0 || (r.stopLine == 0 && r.linesNotRun != 0)) std::abort();
  // A clean run says so; one with a failure or a line that ended it early
  // says that; a run where no line passed the position check is invalid data.
  if (r.status == 1) {
    if (r.Clean() ? r.message != "Job completed - shutting down" : r.message != kJobRunFailedText) std::abort();
    if (!r.Clean() && r.notes.empty()) std::abort();
  } else if (r.message.rfind("Ongeldige gegevens\n", 0) != 0) {
    std::abort();
  }
  return 0;
}
