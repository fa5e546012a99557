// The batch runner's loop with fake steps: the log of each job, the skip
// rules, and failures that end one job but not the run.
#include "coverage/jobrun.h"

#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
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
    steps_.buildMap = [this](const JobSpec& job) {
      calls_.push_back("build " + FileName(job.picture));
      JobMapResult m;
      m.centreOnMap = true;
      m.mapElevation = 20;
      m.landClass = "Water";
      m.voidsFilled = 37;
      return m;
    };
    steps_.drawMap = [this](const JobSpec& job) {
      calls_.push_back("draw " + FileName(job.picture));
      return std::string();
    };
    steps_.runEngine = [this](const JobSpec& job) {
      calls_.push_back((job.aztInc != 0 ? "polar " : "combined ") + FileName(job.picture));
      return std::string();
    };
    steps_.savePicture = [this](const JobSpec& job) {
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
  steps_.buildMap = [](const JobSpec&) {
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
  // The picture that is already there is still named, so the caller can say where it is.
  EXPECT_EQ(out.pictures, std::vector<std::string>{(dir_ / "area1.png").string()});
}

TEST_F(JobRunTest, FailedStepsEndTheirJobOnlyAndNeverLogEnd) {
  steps_.savePicture = [this](const JobSpec& job) {
    calls_.push_back("save " + FileName(job.picture));
    return FileName(job.picture) == "a.png" ? std::string("Schijf vol") : std::string();
  };
  steps_.runEngine = [](const JobSpec& job) {
    return FileName(job.picture) == "b.png" ? std::string("Berekening mislukt") : std::string();
  };
  steps_.buildMap = [](const JobSpec& job) {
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
}

TEST_F(JobRunTest, NoUsableLineGivesTheInvalidDataText) {
  const JobRunOutcome out = Run("area1.png\t107\n");
  EXPECT_EQ(out.status, 0);
  EXPECT_NE(out.message.find(JobFile() + "\n01 - area1.png\n02 - 107\n03 - \n"), std::string::npos);
  EXPECT_NE(out.message.find("\n25 - "), std::string::npos);
  EXPECT_EQ(Run("").status, 0);
}

TEST_F(JobRunTest, MissingJobFile) {
  ksv::SeamGuard guard(SetBatchJobSeams, steps_);
  const JobRunOutcome out = RunJobLines((dir_ / "none.txt").string(), "1");
  EXPECT_EQ(out.status, -1);
  EXPECT_NE(out.message.find("none.txt"), std::string::npos);
}

}  // namespace
