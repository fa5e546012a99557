// The coverage log entries and the completion sound's conditions.
#include "coverage/covlog.h"

#include <sys/stat.h>
#include <unistd.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/globals.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

class CovLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own folder named by process id and test name, so concurrent runs do not
    // share a log.
    dir_ = fs::temp_directory_path() /
           ("covlog_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Anything left by an earlier run under the same name is cleared first.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    appdirs::SetProgramFolder(dir_.string());
    savedTitle_ = gTitle;
    savedBits_ = gCombSav;
    // The title begins every log entry's header line.
    gTitle = "Kestavo";
  }
  void TearDown() override {
    appdirs::SetProgramFolder("");
    gTitle = savedTitle_;
    gCombSav = savedBits_;
    fs::remove_all(dir_);
  }
  // std::tm counts years from 1900 and months from 0. Fields not set here stay zero.
  static std::tm At(int year, int month, int day, int h, int m, int s) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = h;
    t.tm_min = m;
    t.tm_sec = s;
    return t;
  }
  fs::path dir_;
  std::string savedTitle_;
  int16_t savedBits_ = 0;
};

TEST_F(CovLogTest, TwoEntriesOfWhichOneHasTwoLines) {
  CoverageSeams seams;
  // A fixed clock gives both entries the same stamp.
  seams.now = [] { return At(2024, 3, 15, 14, 5, 9); };
  ksv::SeamGuard guard(SetCoverageSeams, seams);
  ASSERT_EQ(AppendCoverageLog("area1.png polar"), "");
  ASSERT_EQ(AppendCoverageLog("area2.png combined\r\n20 x 20 km"), "");
  // Each entry is a header of title, month-day-year and time, then its text. Every line ends in
  // CRLF, and a multi-line entry keeps its lines.
  EXPECT_EQ(ReadBytes((dir_ / "covlog.txt").string()),
            "Kestavo 03-15-2024 14:05:09\r\narea1.png polar\r\n"
            "Kestavo 03-15-2024 14:05:09\r\narea2.png combined\r\n20 x 20 km\r\n");
}

TEST_F(CovLogTest, DateAndTimeAreZeroPadded) {
  const std::tm t = At(2025, 1, 2, 0, 3, 4);
  EXPECT_EQ(LogDateText(t), "01-02-2025");
  EXPECT_EQ(LogTimeText(t), "00:03:04");
  EXPECT_EQ(LogTimeText(At(2025, 12, 31, 23, 59, 58)), "23:59:58");
}

// A log that cannot take the entry is left as it is, and the refusal says
// why, as every save does: a read-only log is kept whoever runs the program.
TEST_F(CovLogTest, ALogThatCannotBeWrittenIsKeptAndSaysWhy) {
  const std::string log = (dir_ / "covlog.txt").string();
  WriteBytes(log, "old\r\n");
  // The log is made read-only, then made writable again before it is read back and removed.
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  EXPECT_EQ(AppendCoverageLog("x"), "Kan niet schrijven naar " + log + " (alleen-lezen)");
  ::chmod(log.c_str(), 0644);
  EXPECT_EQ(ReadBytes(log), "old\r\n");
  fs::remove(log);
  // A folder at the log's path gives its own message.
  fs::create_directories(log);
  EXPECT_EQ(AppendCoverageLog("x"), "Geen gewoon bestand: " + log);
  const std::string missing = (dir_ / "missing" / "deeper").string();
  // The program folder now points to a path that does not exist.
  appdirs::SetProgramFolder(missing);
  EXPECT_EQ(AppendCoverageLog("x"), "Kan niet schrijven naar " + missing + "/covlog.txt (map bestaat niet)");
}

TEST_F(CovLogTest, SoundNeedsBothTheBitAndTheFile) {
  std::vector<std::vector<std::string>> started;
  proc::ProcessSeams ps;
  // Instead of starting anything, the seam records the program and its arguments.
  ps.start = [&](const std::string& program, const std::vector<std::string>& args) {
    std::vector<std::string> call{program};
    call.insert(call.end(), args.begin(), args.end());
    started.push_back(call);
    return true;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, ps);
  struct Case {
    bool bit;
    bool file;
    bool plays;
  };
  for (const Case& c : {Case{true, false, false}, Case{false, true, false}, Case{true, true, true}}) {
    started.clear();
    fs::remove(dir_ / "complete.wav");
    if (c.file) WriteBytes((dir_ / "complete.wav").string(), "RIFF");
    // The net antenna bit is set in every case, so only the sound bit decides.
    gCombSav = static_cast<int16_t>(c.bit ? kCombSavCompleteSound | kCombSavNetAntennas : kCombSavNetAntennas);
    EXPECT_EQ(PlayCompleteSound(), c.plays) << c.bit << c.file;
    if (c.plays) {
      ASSERT_EQ(started.size(), 1u);
      EXPECT_EQ(started[0], (std::vector<std::string>{"aplay", "-q", (dir_ / "complete.wav").string()}));
    } else {
      EXPECT_TRUE(started.empty());
    }
  }
}

TEST_F(CovLogTest, MissingPlayerIsSilent) {
  proc::ProcessSeams ps;
  // The player reports that it did not start, and PlayCompleteSound returns false without any
  // message being checked.
  ps.start = [](const std::string&, const std::vector<std::string>&) { return false; };
  ksv::SeamGuard guard(proc::SetProcessSeams, ps);
  WriteBytes((dir_ / "complete.wav").string(), "RIFF");
  gCombSav = kCombSavCompleteSound;
  EXPECT_FALSE(PlayCompleteSound());
}

}  // namespace
