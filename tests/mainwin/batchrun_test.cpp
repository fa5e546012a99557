// The batch runner as the person who starts it sees it: the ksvned program
// run on small job files over the Great Basin SRTM3 tiles, its exit code,
// what it says on standard error and what it leaves in the folder.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "ksvned_run.h"

namespace fs = std::filesystem;

namespace {

const std::string kTiles = std::string(KSV_TEST_DATA) + "/srtm3";

// A polar job of 5 km at 100 m a cell (100 x 100) over the tiles; `change`
// replaces fields by their number (1 = the picture).
std::string JobLine(const std::string& picture, const std::map<int, std::string>& change = {}) {
  std::vector<std::string> f = {picture, "107", "",  "0",   "0",      "30", "1500", "1.5",
                                "146",   "38.5", "-114.5", "100", "5", "FF0000", kTiles, "",
                                "",      "",    "",  "",    "",       "",   "360"};
  for (const auto& [field, text] : change) f[static_cast<size_t>(field - 1)] = text;
  std::string s;
  for (size_t i = 0; i < f.size(); ++i) s += (i ? "\t" : "") + f[i];
  return s + "\n";
}

class BatchRunTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = fs::temp_directory_path() /
            ("ksv_batch_" + std::to_string(::getpid()) + "_" +
             ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root_);
    fs::create_directories(root_ / "jobs");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root_, ec);
  }
  // Writes the job file into a folder of its own and runs the program on it.
  ksvnedtest::ProgramRun Run(const std::string& folder, const std::string& text, bool sessionRuntime = true) {
    const fs::path dir = root_ / "jobs" / folder;
    fs::create_directories(dir);
    WriteBytes((dir / "run.txt").string(), text);
    return ksvnedtest::RunKsvned(root_, dir, {QString::fromStdString((dir / "run.txt").string())}, sessionRuntime);
  }
  std::string In(const std::string& folder, const std::string& name) const {
    return (root_ / "jobs" / folder / name).string();
  }

  fs::path root_;
};

TEST_F(BatchRunTest, ACleanRunEndsWithItsSummaryAndExitCodeZero) {
  // Wheeler Peak, and a picture whose extension is in capitals.
  const std::string text = JobLine("low.png") + JobLine("X2.BMP", {{10, "38.9858"}, {11, "-114.3142"}});
  const ksvnedtest::ProgramRun run = Run("clean", text);
  EXPECT_EQ(run.code, 0) << run.err;
  EXPECT_NE(run.err.find("Job completed - shutting down\n2 jobs computed, 0 skipped, 0 failed\n"), std::string::npos)
      << run.err;
  EXPECT_EQ(run.err.find("FAILED"), std::string::npos) << run.err;
  EXPECT_EQ(ReadBytes(In("clean", "X2.BMP")).substr(0, 2), "BM");
  for (const char* ext : {".dat", ".log"}) EXPECT_TRUE(fs::exists(In("clean", std::string("X2") + ext))) << ext;
  // The ground heights in the log in the general number format: whole metres
  // or one decimal of the bilinear height, never a Double's noise digits.
  // The summit's own samples read about 3957 m; the tiles' voids around it
  // are filled, never read as a pit.
  const std::string log = ReadBytes(In("clean", "X2.log"));
  EXPECT_TRUE(std::regex_search(log, std::regex("\r\nELEVATION\tFile=1500\tSRTM=39[0-9][0-9](\\.[0-9])?\tUsed="
                                                "39[0-9][0-9](\\.[0-9])?\tVoids=[1-9][0-9]*\r\n")))
      << log;

  // Again: nothing to compute, still a clean run.
  const ksvnedtest::ProgramRun again = Run("clean", text);
  EXPECT_EQ(again.code, 0) << again.err;
  EXPECT_NE(again.err.find("0 jobs computed, 2 skipped, 0 failed\n"), std::string::npos) << again.err;
}

// Without a display the program runs on the offscreen platform, which notes
// every window request it does not carry out ("This plugin does not support
// propagateSizeHints()"), and, where no session names a runtime folder (a
// console, a service), Qt notes the one it takes instead while the
// application is made: those notes are dropped, so standard error holds the
// program's own lines and nothing else.
TEST_F(BatchRunTest, StandardErrorHoldsOnlyTheProgramsOwnLines) {
  for (const bool sessionRuntime : {true, false}) {
    SCOPED_TRACE(sessionRuntime ? "a session's runtime folder" : "no runtime folder named");
    const std::string folder = sessionRuntime ? "session" : "console";
    const ksvnedtest::ProgramRun run = Run(folder, JobLine("low.png"), sessionRuntime);
    EXPECT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "Picture: " + In(folder, "low.png") +
                           "\nJob completed - shutting down\n1 jobs computed, 0 skipped, 0 failed\n");
  }
}

// One run with a failing job of every kind: each is said with its line and
// reason, the run goes on to the next line and ends with exit code 1.
TEST_F(BatchRunTest, FailedJobsAreSaidAndEndTheProgramWithExitCodeOne) {
  WriteBytes((root_ / "plain").string(), "a file, not a folder");
  fs::create_directories(root_ / "no-land-cover");
  const std::string unwritable = (root_ / "plain" / "u.png").string();
  const std::string text = JobLine("nofolder.png", {{15, (root_ / "missing").string()}}) +
                           JobLine("notile.png", {{10, "45"}, {11, "7"}}) +
                           JobLine("latitude.png", {{10, "noord"}}) +
                           JobLine("landcover.png", {{16, (root_ / "no-land-cover").string()}}) +
                           JobLine(unwritable) + JobLine("model.png", {{9, "0"}});
  const ksvnedtest::ProgramRun run = Run("failures", text);
  EXPECT_EQ(run.code, 1) << run.err;
  const std::string folder = (root_ / "jobs" / "failures").string() + "/";
  const std::vector<std::string> said = {
      "FAILED line 1, " + folder + "nofolder.png: Geen hoogtegegevens (" + (root_ / "missing").string() + ")\n",
      "FAILED line 2, " + folder + "notile.png: Geen hoogtegegevens (" + kTiles + ")\n",
      "FAILED line 3, " + folder + "latitude.png: Geen hoogtegegevens (" + kTiles + ")\n",
      "FAILED line 4, " + folder + "landcover.png: Geen stoffering: 1 van 1 tegels niet gevonden (" +
          (root_ / "no-land-cover").string(),
      "FAILED line 5, " + unwritable + ": job log cannot be written: " + (root_ / "plain" / "u.log").string() + " (",
      "FAILED line 6, " + folder + "model.png: dekking niet berekend: ",
      "(LRnew: code 4)\n",
      "Job ended with errors - shutting down\n0 jobs computed, 0 skipped, 6 failed\n",
  };
  for (const std::string& s : said) EXPECT_NE(run.err.find(s), std::string::npos) << s << "\n" << run.err;
  EXPECT_EQ(run.err.find("Job completed"), std::string::npos) << run.err;
  EXPECT_EQ(run.err.find("Picture: "), std::string::npos) << run.err;
  for (const char* name : {"nofolder", "notile", "latitude", "landcover", "model"}) {
    EXPECT_FALSE(fs::exists(folder + name + ".png")) << name;
    EXPECT_NE(ReadBytes(folder + name + ".log").find("\r\nFAILED\t"), std::string::npos) << name;
  }
}

// A line that ends the run before the file's end is said, with the lines it
// left out, and the exit code is 1 although every job that ran was computed.
TEST_F(BatchRunTest, ALineThatEndsTheRunEarlyIsSaidAndEndsWithExitCodeOne) {
  struct Case {
    std::string folder;
    std::string text;
    std::string said;
  };
  const Case cases[] = {
      {"blank", JobLine("a.png") + "\n" + JobLine("b.png"),
       "Line 2 is blank: the run stopped there, 1 line not run\n"},
      {"short", JobLine("a.png") + "b.png\t107\n",
       "Line 2 has 2 fields, 15 are needed: the run stopped there, 0 lines not run\n"},
  };
  for (const Case& c : cases) {
    const ksvnedtest::ProgramRun run = Run(c.folder, c.text);
    EXPECT_EQ(run.code, 1) << c.folder << "\n" << run.err;
    for (const std::string& s : {c.said, std::string("Job ended with errors - shutting down\n"
                                                     "1 jobs computed, 0 skipped, 0 failed\n")})
      EXPECT_NE(run.err.find(s), std::string::npos) << c.folder << ": " << s << "\n" << run.err;
    EXPECT_TRUE(fs::exists(In(c.folder, "a.png"))) << c.folder;
    EXPECT_FALSE(fs::exists(In(c.folder, "b.png"))) << c.folder;
  }
}

}  // namespace
