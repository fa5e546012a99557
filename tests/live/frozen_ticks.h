// The main timer's poll state for ticks on a frozen clock: Timer() answers
// `now`, which the test moves on itself, and the state's lamps, labels and
// GPS times live here for the life of the object.
//
//   FrozenTicks t;
//   t.s.gpsStatus = &gGpsStatus;   // what the test's step needs besides
//   mainwin::PollSeams h;
//   mainwin::PollTick(t.s, h, t.now);
#pragma once
#include <cstdint>

#include "core/helpers.h"
#include "mainwin/polltimer.h"
#include "platform/seams.h"

class FrozenTicks {
 public:
  FrozenTicks() : clock_(SetEventLoopSeams, FrozenClock(this)) {
    s.busy = &busy;
    s.lampOffTimes = lamps_;
    s.picLabelShownAt = &label_;
    s.gpsTimes = times_;
    s.linkRefresh = &refresh_;
  }
  FrozenTicks(const FrozenTicks&) = delete;
  FrozenTicks& operator=(const FrozenTicks&) = delete;

  double now = 1000;
  int16_t busy = 0;
  mainwin::PollState s;

 private:
  static EventLoopSeams FrozenClock(FrozenTicks* self) {
    EventLoopSeams loop = CurrentEventLoopSeams();
    loop.timer = [self] { return self->now; };
    return loop;
  }
  ksv::SeamGuard<EventLoopSeams> clock_;
  double lamps_[3] = {0, 0, 0}, label_ = 0, times_[3] = {0, 0, 0};
  bool refresh_ = false;
};
