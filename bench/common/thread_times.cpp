/*
 * Sums the seconds each live thread of the process has spent running and waiting, from the first
 * two numbers of its schedstat file.
 */
#include "thread_times.h"

#include <filesystem>
#include <fstream>
#include <system_error>

namespace benchthreads {

ThreadTimes TimesNow() {
  ThreadTimes t;
  std::error_code ec;
  for (const auto& e : std::filesystem::directory_iterator("/proc/self/task", ec)) {
    std::ifstream in(e.path() / "schedstat");
    double running_ns = 0, waiting_ns = 0;
    // A thread that ends before its file is read, or a file that cannot be parsed, adds nothing.
    if (in >> running_ns >> waiting_ns) {
      t.running_s += running_ns * 1e-9;
      t.waiting_s += waiting_ns * 1e-9;
    }
  }
  return t;
}

}  // namespace benchthreads
