// A step run in a forked child process whose files may not grow past a
// limit, as on a full disk, without touching the test process's own limit.
// The child hands back the text the step returns through a pipe.
#pragma once
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>

#include "platform/process.h"

struct LimitedChildRun {
  bool started = false;  // the pipe and the fork were made
  int status = 0;        // as waitpid gives it
  std::string said;      // what the step returned, as far as it was written

  bool ExitedCleanly() const { return started && WIFEXITED(status) && WEXITSTATUS(status) == 0; }
};

// `limit` 0 leaves the file-size limit as it is. With `ignoreSignal` the
// child ignores the signal of the limit as the programs do, so a write past
// it fails; without, the signal has its default action and ends the child.
// The child's exit code is 0 when the whole text was written back, 3 when
// the limit could not be set and 4 when the text could not be written.
inline LimitedChildRun RunUnderFileSizeLimit(rlim_t limit, const std::function<std::string()>& step,
                                             bool ignoreSignal = true) {
  LimitedChildRun run;
  int fds[2];
  if (::pipe(fds) != 0) return run;
  const pid_t child = ::fork();
  if (child < 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return run;
  }
  if (child == 0) {
    ::close(fds[0]);
    if (ignoreSignal)
      proc::IgnoreFileSizeSignal();
    else
      ::signal(SIGXFSZ, SIG_DFL);
    if (limit > 0) {
      rlimit small{};
      ::getrlimit(RLIMIT_FSIZE, &small);
      small.rlim_cur = limit;
      if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(3);
    }
    const std::string said = step();
    ::_exit(::write(fds[1], said.data(), said.size()) == static_cast<ssize_t>(said.size()) ? 0 : 4);
  }
  ::close(fds[1]);
  char buffer[512];
  for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;) run.said.append(buffer, static_cast<size_t>(n));
  ::close(fds[0]);
  run.started = ::waitpid(child, &run.status, 0) == child;
  return run;
}
