// The timing test of the propagation call: the counts it runs by the clock,
// the relative times, a stop from outside, and the link and profile buffers
// put back afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "core/calcbind.h"
#include "core/task.h"
#include "terrain/profile.h"
#include "terrain/timingtest.h"

namespace {

class TimingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_CALC_LIB", REALCALC, 1);
    ksvcalc::ResetCalcBinding();
    gBusy = 0;
  }
  void TearDown() override {
    gBusy = 0;
    ksvcalc::ResetCalcBinding();
  }
  // A clock that moves only with the calls: each call takes perCall seconds.
  TimingTestResult Run(double perCall, int stopAfterCalls = -1) {
    double t = 1000;
    int calls = 0;
    return RunTimingTest([&t] { return t; },
                         [&] {
                           t += perCall;
                           if (++calls == stopAfterCalls) gBusy = 0;
                         });
  }
};

TEST_F(TimingTest, CountsRunUntilTwentySecondsHavePassed) {
  struct Case {
    double perCall;
    int counts;
  } cases[] = {{0.1, 20}, {1, 5}, {5, 1}};  // 20 s exactly is not past the limit
  for (const Case& c : cases) {
    SCOPED_TRACE(c.perCall);
    const TimingTestResult r = Run(c.perCall);
    EXPECT_EQ(r.counts, c.counts);
    EXPECT_EQ(gBusy, 0);
  }
  const TimingTestResult slow = Run(5);
  EXPECT_EQ(slow.lines, "100\t\t1.000\r\n");
  const std::string message = TimingTestMessage(slow);
  EXPECT_EQ(message.substr(0, 20), "Computerprestaties\r\n");
  EXPECT_NE(message.find("Aantal punten\tRelatieve computertijd\r\n100\t\t1.000\r\n"), std::string::npos);
  const TimingTestResult even = Run(1);
  EXPECT_EQ(even.lines, "100\t\t1.000\r\n200\t\t1.000\r\n300\t\t1.000\r\n400\t\t1.000\r\n500\t\t1.000\r\n");
}

TEST_F(TimingTest, StopFromOutsideEndsAfterTheCurrentCount) {
  const TimingTestResult r = Run(0.01, 7);
  EXPECT_EQ(r.counts, 2);
}

TEST_F(TimingTest, LinkAndProfileArePutBack) {
  gLink = KsvLinkParams{};
  gLink.FreqMHz = 145.5;
  gLink.HeightA = 30;
  gLink.LossTotal = 123;
  gProfile.fill(0);
  gProfile[1] = 3;
  gProfile[2] = 50;
  gProfile[4] = 17;
  gProfileCover[4] = 9;
  gProfileLoss[4] = 88;
  const TimingTestResult r = RunTimingTest();  // the real clock: 100 real calls at most
  EXPECT_GE(r.counts, 1);
  EXPECT_EQ(gLink.FreqMHz, 145.5);
  EXPECT_EQ(gLink.HeightA, 30);
  EXPECT_EQ(gLink.LossTotal, 123);
  EXPECT_EQ(gProfile[1], 3);
  EXPECT_EQ(gProfile[4], 17);
  EXPECT_EQ(gProfileCover[4], 9);
  EXPECT_EQ(gProfileLoss[4], 88);
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
