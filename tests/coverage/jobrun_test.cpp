// The batch runner's loop with fake steps: the log of each job, the skip
// rules, and failures that end one job but not the run.
#include "coverage/jobrun.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/helpers.h"
#include "coverage/covlog.h"
#include "platform/seams.h"
#include "platform/vbnum.h"

namespace fs = std::filesystem;

namespace {

std::string JobLine(const std::string& picture, const std::string& extra = "") {
  return picture + "\t107\tdipole.ant\t45\t2\t30\t12\t1.5\t145\t52.1\t5.2\t100\t50\tFF\t/data/srtm" + extra + "\n";
}

class JobRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("jobrun_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    savedSep_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    CoverageSeams cs;
    cs.now = [] {
      std::tm t{};
      t.tm_year = 124;
      t.tm_mon = 2;
      t.tm_mday = 15;
      t.tm_hour = 14;
      t.tm_min = 5;
      t.tm_sec = 9;
      return t;
    };
    clock_.emplace(SetCoverageSeams, cs);
    steps_.buildMap = [this](const JobParams& job) {
      calls_.push_back("build " + FileName(job.picture));
      JobMapResult m;
      m.centreOnMap = true;
      m.mapElevation = 20;
      m.landClass = "Water";
      m.voidsFilled = 37;
      return m;
    };
    steps_.drawMap = [this](const JobParams& job) {
      calls_.push_back("draw " + FileName(job.picture));
      return std::string();
    };
    steps_.runEngine = [this](const JobParams& job) {
      calls_.push_back((job.aztInc != 0 ? "polar " : "combined ") + FileName(job.picture));
      return std::string();
    };
    steps_.savePicture = [this](const JobParams& job) {
      calls_.push_back("save " + FileName(job.picture));
      WriteBytes(job.picture, "png");
      return std::string();
    };
  }
  void TearDown() override {
    clock_.reset();
    vb::SetDecimalSeparator(savedSep_);
    fs::remove_all(dir_);
  }
  static std::string FileName(const std::string& path) { return fs::path(path).filename().string(); }
  JobRunOutcome Run(const std::string& lines) {
    WriteBytes(JobFile(), lines);
    ksv::SeamGuard guard(SetBatchJobSeams, steps_);
    return RunJobLines(JobFile(), "4711");
  }
  std::string JobFile() const { return (dir_ / "jobs.txt").string(); }
  std::string Log(const std::string& name) const { return ReadBytes((dir_ / name).string()); }

  fs::path dir_;
  char savedSep_ = '.';
  std::optional<ksv::SeamGuard<CoverageSeams>> clock_;
  BatchJobSeams steps_;
  std::vector<std::string> calls_;
};

TEST_F(JobRunTest, OneJobWritesItsLogBesideTheJobFile) {
  const JobRunOutcome out = Run(JobLine("area1.png"));
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.done, 1);
  EXPECT_EQ(out.message, "Job completed - shutting down");
  EXPECT_TRUE(out.Clean());
  EXPECT_EQ(out.Summary(), "1 jobs computed, 0 skipped, 0 failed");
  EXPECT_TRUE(out.notes.empty());
  EXPECT_EQ(calls_, (std::vector<std::string>{"build area1.png", "draw area1.png", "combined area1.png",
                                              "save area1.png"}));
  EXPECT_EQ(Log("area1.log"),
            "BEGIN\t4711\t03-15-2024\t14:05:09\r\n"
            "SRTM path\t/data/srtm\r\n"
            "ELEVATION\tFile=12\tSRTM=20\tUsed=20\tVoids=37\r\n"
            "Landcover test \tWater\r\n"
            "COMPUTE_COV\t4711\t03-15-2024\t14:05:09\r\n"
            "SAVE_PIC\t4711\t03-15-2024\t14:05:09\r\n"
            "END\t4711\t03-15-2024\t14:05:09\r\n");
}

TEST_F(JobRunTest, LandCoverAndACentreOffTheMap) {
  steps_.buildMap = [](const JobParams&) {
    JobMapResult m;
    m.landCover = true;
    return m;
  };
  Run(JobLine("area1.png", "\t/lc/europe.lcv"));
  const std::string log = Log("area1.log");
  EXPECT_NE(log.find("Landcover path\t/lc/europe.lcv\r\nELEVATION\tFile=12\tUsed=12\tVoids=0\r\n"), std::string::npos) << log;
}

TEST_F(JobRunTest, ASecondRunComputesNothing) {
  Run(JobLine("area1.png"));
  calls_.clear();
  const JobRunOutcome out = Run(JobLine("area1.png"));
  EXPECT_TRUE(calls_.empty());
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.message, "Job completed - shutting down");
  EXPECT_TRUE(out.Clean());
  EXPECT_EQ(out.Summary(), "0 jobs computed, 1 skipped, 0 failed");
  // The picture that is already there is still named, so the caller can say where it is.
  EXPECT_EQ(out.pictures, std::vector<std::string>{(dir_ / "area1.png").string()});
}

// A job log is what marks a job done for later runs; one that holds
// nothing (its first line never reached the disk) marks nothing: the job is
// computed again, its log begun anew. A log with a line in it still skips.
TEST_F(JobRunTest, AnEmptyJobLogDoesNotMarkItsJobDone) {
  WriteBytes((dir_ / "empty.log").string(), "");
  WriteBytes((dir_ / "begun.log").string(), "BEGIN\t1\t03-15-2024\t14:05:09\r\n");
  const JobRunOutcome out = Run(JobLine("empty.png") + JobLine("begun.png"));
  EXPECT_EQ(out.Summary(), "1 jobs computed, 1 skipped, 0 failed");
  EXPECT_EQ(calls_, (std::vector<std::string>{"build empty.png", "draw empty.png", "combined empty.png",
                                              "save empty.png"}));
  EXPECT_TRUE(fs::exists(dir_ / "empty.png"));
  const std::string log = Log("empty.log");
  EXPECT_EQ(log.rfind("BEGIN\t4711\t", 0), 0u) << log;
  EXPECT_NE(log.find("END\t4711\t"), std::string::npos) << log;
}

// A control character in a path of a line (a NUL would cut the name short
// for the system): the job fails with its line number in the first run and
// in every later one; no file is written under any part of its name, and the
// lines around it run as usual.
TEST_F(JobRunTest, AControlCharacterInAPathFailsItsLineInEveryRun) {
  struct Case {
    std::string picture;
    std::string extra;  // fields after the 15th
    const char* said;
  };
  const Case cases[] = {
      {std::string("p5\0zz.tif", 9), "", "p5?zz.tif: Stuurteken (code 0) in veld 1 (afbeelding)"},
      {"p5\x01zz.tif", "", "p5?zz.tif: Stuurteken (code 1) in veld 1 (afbeelding)"},
      {"p5.tif", std::string("\t/lc/eu\0x.lcv", 13), "p5.tif: Stuurteken (code 0) in veld 16 (landgebruik)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    const std::string lines = JobLine("a.png") + JobLine(c.picture, c.extra) + JobLine("b.png");
    for (int run = 1; run <= 2; ++run) {
      SCOPED_TRACE(run);
      calls_.clear();
      const JobRunOutcome out = Run(lines);
      EXPECT_EQ(out.status, 1);
      EXPECT_EQ(out.failed, 1);
      EXPECT_EQ(out.skipped, run == 1 ? 0 : 2);
      EXPECT_EQ(out.done, run == 1 ? 2 : 0);
      EXPECT_FALSE(out.Clean());
      EXPECT_EQ(out.message, kJobRunFailedText);
      EXPECT_EQ(out.notes, std::vector<std::string>{"FAILED line 2, " + dir_.string() + "/" + c.said});
      for (const std::string& picture : out.pictures) EXPECT_EQ(picture.find("p5"), std::string::npos) << picture;
      for (const std::string& call : calls_) EXPECT_EQ(call.find("p5"), std::string::npos) << call;
    }
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir_)) names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.log", "a.png", "b.log", "b.png", "jobs.txt"}));
  }
}

TEST_F(JobRunTest, FailedStepsEndTheirJobOnlyAndNeverLogEnd) {
  steps_.savePicture = [this](const JobParams& job) {
    calls_.push_back("save " + FileName(job.picture));
    return FileName(job.picture) == "a.png" ? std::string("Schijf vol") : std::string();
  };
  steps_.runEngine = [](const JobParams& job) {
    return FileName(job.picture) == "b.png" ? std::string("Berekening mislukt") : std::string();
  };
  steps_.buildMap = [](const JobParams& job) {
    JobMapResult m;
    if (FileName(job.picture) == "c.png") m.error = "Geen hoogtebestanden";
    return m;
  };
  const JobRunOutcome out = Run(JobLine("a.png") + JobLine("b.png") + JobLine("c.png") +
                                JobLine("d.png", "\t\t\t\t\t\t\t20\t10") + JobLine("e.png"));
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.jobs, 5);
  EXPECT_EQ(out.failed, 4);
  EXPECT_EQ(out.done, 1);
  struct Case {
    const char* log;
    const char* failure;
  };
  for (const Case& c : {Case{"a.log", "Schijf vol"}, Case{"b.log", "Berekening mislukt"},
                        Case{"c.log", "Geen hoogtebestanden"}, Case{"d.log", "azimut"}}) {
    const std::string log = Log(c.log);
    EXPECT_EQ(log.find("END\t"), std::string::npos) << c.log;
    EXPECT_NE(log.find("FAILED\t4711\t03-15-2024\t14:05:09\t"), std::string::npos) << c.log;
    EXPECT_NE(log.find(c.failure), std::string::npos) << log;
  }
  EXPECT_NE(Log("e.log").find("END\t"), std::string::npos);
  // Only the picture that was saved is named; failed jobs name none.
  EXPECT_EQ(out.pictures, std::vector<std::string>{(dir_ / "e.png").string()});
  // The run does not call itself completed, and says every failure.
  EXPECT_FALSE(out.Clean());
  EXPECT_EQ(out.message, kJobRunFailedText);
  EXPECT_EQ(out.Summary(), "1 jobs computed, 0 skipped, 4 failed");
  ASSERT_EQ(out.notes.size(), 4u);
  EXPECT_EQ(out.notes[0], "FAILED line 1, " + (dir_ / "a.png").string() + ": Schijf vol");
  EXPECT_EQ(out.notes[2], "FAILED line 3, " + (dir_ / "c.png").string() + ": Geen hoogtebestanden");
  EXPECT_NE(out.notes[3].find("FAILED line 4, " + (dir_ / "d.png").string() + ": Ongeldig azimutbereik"),
            std::string::npos)
      << out.notes[3];
}

TEST_F(JobRunTest, TheModelsErrorCodeReachesTheLogAndTheNotesOnOneLine) {
  steps_.runEngine = [](const JobParams&) { return std::string("DLL fout\r\nberekenng onmogelijk (LRnew: code 4)"); };
  const JobRunOutcome out = Run(JobLine("area1.png"));
  EXPECT_EQ(out.failed, 1);
  const std::string log = Log("area1.log");
  EXPECT_NE(log.find("FAILED\t4711\t03-15-2024\t14:05:09\tDLL fout berekenng onmogelijk (LRnew: code 4)\r\n"),
            std::string::npos)
      << log;
  ASSERT_EQ(out.notes.size(), 1u);
  EXPECT_EQ(out.notes[0],
            "FAILED line 1, " + (dir_ / "area1.png").string() + ": DLL fout berekenng onmogelijk (LRnew: code 4)");
}

TEST_F(JobRunTest, ElevationsAreWrittenInTheGeneralNumberFormat) {
  steps_.buildMap = [](const JobParams&) {
    JobMapResult m;
    m.centreOnMap = true;
    m.mapElevation = 2949.2f;  // a Single read from the map: 2949.19995117188 as a Double
    return m;
  };
  Run(JobLine("area1.png"));
  EXPECT_NE(Log("area1.log").find("ELEVATION\tFile=12\tSRTM=2949.2\tUsed=2949.2\tVoids=0\r\n"), std::string::npos)
      << Log("area1.log");
  std::string line = JobLine("area2.png");
  line.replace(line.find("\t12\t"), 4, "\t1234.5\t");
  Run(line);
  EXPECT_NE(Log("area2.log").find("ELEVATION\tFile=1234.5\tSRTM=2949.2\tUsed=2949.2\tVoids=0\r\n"), std::string::npos)
      << Log("area2.log");
}

// A picture folder that cannot be written: the path lies under a regular file,
// which refuses even root.
TEST_F(JobRunTest, AJobWhoseLogCannotBeWrittenIsNotStartedAndIsSaid) {
  WriteBytes((dir_ / "plain").string(), "a file, not a folder");
  const std::string picture = (dir_ / "plain" / "area1.png").string();
  const JobRunOutcome out = Run(JobLine(picture) + JobLine("area2.png"));
  EXPECT_EQ(calls_, (std::vector<std::string>{"build area2.png", "draw area2.png", "combined area2.png",
                                              "save area2.png"}));
  EXPECT_EQ(out.failed, 1);
  EXPECT_EQ(out.done, 1);
  EXPECT_FALSE(out.Clean());
  ASSERT_EQ(out.notes.size(), 1u);
  EXPECT_EQ(out.notes[0].rfind("FAILED line 1, " + picture + ": job log cannot be written: " +
                                   (dir_ / "plain" / "area1.log").string() + " (",
                               0),
            0u)
      << out.notes[0];
}

// A log that fails part of the way (here: turned into a folder under the
// runner's hands) makes its job a failure even when the picture was saved.
TEST_F(JobRunTest, ALogThatStopsBeingWritableFailsItsJob) {
  steps_.runEngine = [this](const JobParams& job) {
    fs::remove(job.logFile);
    fs::create_directories(job.logFile);
    return std::string();
  };
  const JobRunOutcome out = Run(JobLine("area1.png"));
  EXPECT_EQ(out.done, 0);
  EXPECT_EQ(out.failed, 1);
  ASSERT_EQ(out.notes.size(), 1u);
  EXPECT_NE(out.notes[0].find("job log cannot be written: " + (dir_ / "area1.log").string()), std::string::npos)
      << out.notes[0];
  EXPECT_EQ(out.pictures, std::vector<std::string>{(dir_ / "area1.png").string()});
}

TEST_F(JobRunTest, MissingStepsAreFailuresNotCrashes) {
  steps_ = BatchJobSeams{};
  const JobRunOutcome out = Run(JobLine("area1.png"));
  EXPECT_EQ(out.failed, 1);
  EXPECT_NE(Log("area1.log").find("FAILED"), std::string::npos);
}

TEST_F(JobRunTest, SkippedLinesWriteNothingAndShortLinesEndTheRun) {
  std::string lines = JobLine("zero.png");
  lines.replace(lines.find("\t100\t"), 5, "\t0.4\t");
  lines += JobLine("a.png") + "short\tline\n" + JobLine("never.png");
  const JobRunOutcome out = Run(lines);
  EXPECT_EQ(out.jobs, 1);  // the 0.4 m line does not count
  EXPECT_FALSE(fs::exists(dir_ / "zero.log"));
  EXPECT_FALSE(fs::exists(dir_ / "never.log"));
  EXPECT_EQ(out.done, 1);
  EXPECT_EQ(out.skipped, 1);
  EXPECT_EQ(out.stopLine, 3);
  EXPECT_EQ(out.linesNotRun, 1);
  EXPECT_FALSE(out.Clean());
  EXPECT_EQ(out.message, kJobRunFailedText);
  EXPECT_EQ(out.notes, std::vector<std::string>{"Line 3 has 2 fields, 15 are needed: the run stopped there, 1 line not run"});
}

TEST_F(JobRunTest, WhereTheRunStopped) {
  struct Case {
    std::string text;
    int stopLine;
    int notRun;
    int done;
    std::string note;
  };
  const std::string a = JobLine("a.png"), b = JobLine("b.png"), c = JobLine("c.png");
  const Case cases[] = {
      {a + b, 0, 0, 2, ""},
      {a + b.substr(0, b.size() - 1), 0, 0, 2, ""},  // no line end after the last line
      {a + b + "\n\n", 0, 0, 2, ""},                 // blank lines at the end are the end
      {a + "\r\n" + " \t\r\n", 0, 0, 1, ""},
      {a + "\n" + b + c, 2, 2, 1, "Line 2 is blank: the run stopped there, 2 lines not run"},
      {a + "  \r\n\n" + b, 2, 1, 1, "Line 2 is blank: the run stopped there, 1 line not run"},
      {a + b + "end\n", 3, 0, 2, "Line 3 has 1 field, 15 are needed: the run stopped there, 0 lines not run"},
  };
  for (const Case& c : cases) {
    for (const char* name : {"a", "b", "c"})
      for (const char* ext : {".png", ".log"}) fs::remove(dir_ / (std::string(name) + ext));
    const JobRunOutcome out = Run(c.text);
    EXPECT_EQ(out.stopLine, c.stopLine) << c.text;
    EXPECT_EQ(out.linesNotRun, c.notRun) << c.text;
    EXPECT_EQ(out.done, c.done) << c.text;
    EXPECT_EQ(out.Clean(), c.stopLine == 0) << c.text;
    EXPECT_EQ(out.notes, c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note}) << c.text;
  }
}

TEST_F(JobRunTest, NoUsableLineGivesTheInvalidDataText) {
  const JobRunOutcome out = Run("area1.png\t107\n");
  EXPECT_EQ(out.status, 0);
  EXPECT_FALSE(out.Clean());
  EXPECT_NE(out.message.find(JobFile() + "\n01 - area1.png\n02 - 107\n03 - \n"), std::string::npos);
  EXPECT_NE(out.message.find("\n25 - "), std::string::npos);
  EXPECT_EQ(Run("").status, 0);
}

// A job file has no bound of its own: it is read line by line. A file of
// 12 MB (lines of jobs passed over by the position check, each with a long
// antenna name, then one job) runs to its end.
TEST_F(JobRunTest, AJobFileOfAnySizeRuns) {
  const std::string skipped = "far.png\t107\t" + std::string(4000, 'a') +
                              ".ant\t45\t2\t30\t12\t1.5\t145\t0\t0\t100\t50\tFF\t/data/srtm\n";
  const int lines = static_cast<int>(12'000'000 / skipped.size()) + 1;
  std::string text;
  text.reserve(static_cast<size_t>(lines) * skipped.size() + 200);
  for (int i = 0; i < lines; ++i) text += skipped;
  text += JobLine("area1.png");
  ASSERT_GT(text.size(), 12'000'000u);
  const JobRunOutcome out = Run(text);
  EXPECT_EQ(out.status, 1);
  EXPECT_EQ(out.stopLine, 0);
  EXPECT_EQ(out.skipped, lines);
  EXPECT_EQ(out.done, 1);
  EXPECT_TRUE(out.Clean());
  EXPECT_EQ(calls_, (std::vector<std::string>{"build area1.png", "draw area1.png", "combined area1.png",
                                              "save area1.png"}));
}

// Only a line has a bound: one longer than kJobLineMaxBytes ends the run
// there with the reader's message, after the jobs before it ran; a line of
// the bound is read (here a line of one field, which ends the run as such).
// The long lines of NULs are sparse.
TEST_F(JobRunTest, ALineOverItsBoundEndsTheRunThere) {
  const std::string read = "Line 2 has 1 field, 15 are needed: the run stopped there, 0 lines not run";
  const std::string tooLong = LineTooLongText(JobFile(), 2, kJobLineMaxBytes);
  struct Case {
    unsigned long long tail;  // bytes of the second line
    const std::string& note;
  };
  for (const Case& c : {Case{kJobLineMaxBytes, read}, Case{kJobLineMaxBytes + 1, tooLong},
                        Case{100ULL << 20, tooLong}}) {
    SCOPED_TRACE(c.tail);
    fs::remove(dir_ / "area1.png");
    fs::remove(dir_ / "area1.log");
    calls_.clear();
    const std::string first = JobLine("area1.png");
    WriteBytes(JobFile(), first);
    ASSERT_EQ(::truncate(JobFile().c_str(), static_cast<off_t>(first.size() + c.tail)), 0);
    ksv::SeamGuard guard(SetBatchJobSeams, steps_);
    const JobRunOutcome out = RunJobLines(JobFile(), "1");
    EXPECT_EQ(out.done, 1);
    EXPECT_EQ(out.stopLine, 2);
    EXPECT_FALSE(out.Clean());
    EXPECT_EQ(out.notes, std::vector<std::string>{c.note});
  }
}

TEST_F(JobRunTest, MissingJobFile) {
  ksv::SeamGuard guard(SetBatchJobSeams, steps_);
  const JobRunOutcome out = RunJobLines((dir_ / "none.txt").string(), "1");
  EXPECT_EQ(out.status, -1);
  EXPECT_NE(out.message.find("none.txt"), std::string::npos);
}

}  // namespace
