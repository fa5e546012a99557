// The timing test of the propagation call ("Prestatietest"): flat 200 km
// paths of 100 to 2000 intervals, five calls each, until 20 s have passed;
// each count's time relative to that of the last count that ran.
#pragma once
#include <functional>
#include <string>

struct TimingTestResult {
  int counts = 0;      // counts that ran (1 to 20)
  std::string lines;   // "<points>\t\t<relative time>\r\n" per count
};

// Runs the test with the clock now (seconds) and yields to the event loop
// between the calls through yield (both optional: the steady clock, no
// yield). gLink and the profile buffers are put back afterwards. gBusy is 1
// while it runs and 0 afterwards; clearing gBusy from outside ends the test
// after the current count.
TimingTestResult RunTimingTest(const std::function<double()>& now = {},
                               const std::function<void()>& yield = {});
// The message of the result: "Computerprestaties", the column heads and the
// lines.
std::string TimingTestMessage(const TimingTestResult& result);
