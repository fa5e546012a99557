// The timing test of the propagation call.
#include "terrain/timingtest.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <exception>

#include "core/calcbind.h"
#include "core/task.h"
#include "core/text.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

namespace {
// Up to 20 rounds of 5 calls each, stopped early once 20 s have passed; the profile always spans
// 200 km.
constexpr int kCounts = 20;
constexpr int kCallsPerCount = 5;
constexpr double kTimeLimit__s = 20;
constexpr double kPathLength__m = 200000;

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}
}  // namespace

TimingTestResult RunTimingTest(const std::function<double()>& now, const std::function<void()>& yield) {
  // Without a clock the steady clock's seconds are used, so a test can pass its own clock.
  const auto clock = now ? now : std::function<double()>(SteadySeconds);
  // What the test overwrites is put back at its end, so the current link
  // keeps its parameters and profile.
  const KsvLinkParams savedLink = gLink;
  const auto savedProfile = gProfile;
  const auto savedCover = gProfileCover;
  const auto savedLoss = gProfileLoss;
  TimingTestResult result;
  // gBusy is checked after every round, so anything that sets it to 0 meanwhile ends the test.
  gBusy = kBusyMark;
  gProfile.fill(0);
  gProfileCover.fill(0);
  gLink.FreqMHz = 300;
  gLink.Refractivity = 301;
  gLink.Permittivity = 15;
  gLink.Conductivity = 0.005;
  gLink.Climate = 5;
  gLink.StatMode = 3;
  gLink.HeightA = 2;
  gLink.HeightB = 2;
  gLink.PctTime = 50;
  gLink.PctLocations = 50;
  gLink.PctSituations = 50;
  gLink.ModelMode = 0;
  gLink.PointsWanted = 0;
  gLink.Urban = 0;
  gLink.Forest = 0;
  std::array<double, kCounts + 1> times{};
  const double t0 = clock();
  for (int k = 1; k <= kCounts; ++k) {
    // Round k puts 100*k in gProfile[1], the figure the first column shows, and 2000/k in
    // gProfile[2], so their product stays 200000: k = 4 gives 400 and 500.
    gProfile[1] = 100.0 * k;
    gProfile[2] = kPathLength__m / 100.0 / k;
    const double start = clock();
    for (int call = 0; call < kCallsPerCount; ++call) {
      try {
        ksvcalc::LRnew(gProfile.data(), gProfileLoss.data(), gClutterHeight.data(), gClutterCoef.data(),
                       gProfileCover.data(), &gLink);
      } catch (const std::exception&) {
        // a failing call is passed over; the test goes on
      }
      if (yield) yield();
    }
    // A floor of one microsecond keeps the division below from dividing by zero with a coarse or
    // fake clock.
    times[k] = std::max(clock() - start, 0.000001);
    result.counts = k;
    // The round is counted before the check, so the round that crosses the time limit still gets
    // its line.
    if (clock() - t0 > kTimeLimit__s || gBusy == 0) break;
  }
  // Times are relative to the last round done, so its line reads 1.000: stopping after round 6
  // makes round 3's line its time over round 6's.
  const double reference = times[result.counts];
  for (int k = 1; k <= result.counts; ++k)
    result.lines += vb::Format(100.0 * k, "0") + "\t\t" + vb::Format(times[k] / reference, "0.000") + "\r\n";
  gLink = savedLink;
  gProfile = savedProfile;
  gProfileCover = savedCover;
  gProfileLoss = savedLoss;
  // gBusy goes back to 0 only after the link and profile arrays are restored.
  gBusy = 0;
  return result;
}

std::string TimingTestMessage(const TimingTestResult& result) {
  return Translate("Computerprestaties") + "\r\n" + Translate("Aantal punten") + "\t" +
         Translate("Relatieve computertijd") + "\r\n" + result.lines;
}
