// The time the threads of the process spent on a core and waiting for one
// (ready to run while the cores served other programs), summed over the
// threads from /proc/self/task/*/schedstat. On a shared machine the wall time
// of a run says little about how it spreads over the cores; the average
// number of threads that wanted a core (on one or waiting for one) does: a
// run on T threads that never leaves a thread idle gives T.
#pragma once

namespace benchthreads {

struct ThreadTimes {
  double running_s = 0;  // on a core
  double waiting_s = 0;  // ready, waiting for a core
};

// The sums now, over the threads alive now.
ThreadTimes TimesNow();

}  // namespace benchthreads
