// How logic reaches out of itself.
//
// Every place where a library calls something it must not know directly (a
// window, a message box, the clock, another program, the network, a
// subsystem built above it) goes through one struct of callbacks per
// subsystem, declared in that subsystem's header:
//
//   // What the download engine calls outside itself. Every member is
//   // optional; an empty one means the default behaviour written beside it.
//   struct DownloadSeams {
//     std::function<double()> now;   // seconds since midnight (default: the clock)
//     ...
//   };
//   // Installs a set and returns the one it replaces.
//   DownloadSeams SetDownloadSeams(DownloadSeams seams);
//   // The installed set.
//   const DownloadSeams& CurrentDownloadSeams();
//
// The owner of the real behaviour (start-up, the main window) installs its set
// once. A test installs its own for one scope with a guard that puts the
// previous set back, so no test leaks a seam into the next:
//
//   DownloadSeams fake = CurrentDownloadSeams();
//   fake.now = [&] { return clock; };
//   ksv::SeamGuard guard(SetDownloadSeams, fake);
//
// The rule: a seam member is either installed by the program (its own
// start-up wiring, never only a test's), or has the real step behind it when
// empty, written beside the member. A member that exists only for tests says
// so in its declaration and keeps the real step as its fallback. An empty
// member without either is a step the program silently skips. Each program's
// wiring test (tests/mainwin/seamwiring_test.cpp and its kin, with
// tests/common/seam_listing.h) runs the program's real start-up and lists
// every member of every set the program's code calls with what stands behind
// it; a new member fails it until it is listed.
#pragma once
#include <utility>

namespace ksv {

// Installs a seam set for the lifetime of the guard and puts the previous
// one back when it ends.
template <class Seams>
class SeamGuard {
 public:
  using Setter = Seams (*)(Seams);
  SeamGuard(Setter set, Seams seams) : set_(set), previous_(set(std::move(seams))) {}
  ~SeamGuard() { set_(std::move(previous_)); }
  SeamGuard(const SeamGuard&) = delete;
  SeamGuard& operator=(const SeamGuard&) = delete;

 private:
  Setter set_;
  Seams previous_;
};

}  // namespace ksv
