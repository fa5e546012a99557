// A clock for tests whose waits must pass at once: Timer() stands at the time
// the clock was made and moves only by the sleeps that were asked for, and
// SleepMs returns at once. So a WaitSeconds(2) ends after its passes without
// waiting, and skipped() tells how long the code under test meant to wait.
// Installed through the EventLoopSeams of core/helpers.h for the lifetime of the
// object.
#pragma once
#include <cstdint>

#include "core/helpers.h"
#include "platform/seams.h"

class SkippingClock {
 public:
  SkippingClock() = default;
  SkippingClock(const SkippingClock&) = delete;
  SkippingClock& operator=(const SkippingClock&) = delete;

  // Seconds of sleep skipped so far.
  double skipped() const { return static_cast<double>(skipped__ms_) / 1000.0; }

 private:
  EventLoopSeams Skipping() {
    EventLoopSeams seams = CurrentEventLoopSeams();
    seams.timer = [this] { return base__s_ + skipped(); };
    seams.sleep = [this](int ms) {
      if (ms > 0) skipped__ms_ += ms;
    };
    return seams;
  }

  int64_t skipped__ms_ = 0;
  const double base__s_ = Timer();
  ksv::SeamGuard<EventLoopSeams> loop_{SetEventLoopSeams, Skipping()};
};
