// Starting programs: always an argument vector, never a shell.
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <thread>
#include <utility>

#include "platform/paths.h"

extern char** environ;

namespace proc {

namespace {

ProcessSeams& Installed() {
  static ProcessSeams seams;
  return seams;
}

// A program named with a folder goes through the path layer; a bare name is
// looked up in PATH by the spawn itself.
std::string ProgramPath(const std::string& program) {
  if (program.find('/') == std::string::npos && program.find('\\') == std::string::npos &&
      !(program.size() >= 2 && program[1] == ':'))
    return program;
  return paths::ResolvePath(program);
}

// Spawns the program; 0 on failure. `detach` puts it in a session of its own
// so that it outlives us and our terminal; `quietOutput` sends its standard
// output to /dev/null.
pid_t Spawn(const std::string& program, const std::vector<std::string>& args, bool detach,
            bool quietOutput = false) {
  if (program.empty()) return 0;
  std::string path = ProgramPath(program);
  std::vector<std::string> store;
  store.reserve(args.size() + 1);
  store.push_back(path);
  store.insert(store.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& s : store) argv.push_back(s.data());
  argv.push_back(nullptr);

  posix_spawnattr_t attr;
  posix_spawn_file_actions_t fa;
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_init(&fa);
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t none, defaults;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  // Signals we may ignore are back to their defaults in the child.
  sigemptyset(&defaults);
  for (int s : {SIGPIPE, SIGCHLD, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGXFSZ}) sigaddset(&defaults, s);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  if (detach) {
    flags |= POSIX_SPAWN_SETSID;
    posix_spawn_file_actions_addopen(&fa, 0, "/dev/null", O_RDONLY, 0);
  }
  if (quietOutput) posix_spawn_file_actions_addopen(&fa, 1, "/dev/null", O_WRONLY, 0);
  posix_spawnattr_setflags(&attr, flags);
  pid_t pid = 0;
  int rc = posix_spawnp(&pid, path.c_str(), &fa, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&fa);
  posix_spawnattr_destroy(&attr);
  return rc == 0 ? pid : 0;
}

// The exit code of a waited-for status: 128 + the signal number when a
// signal ended it.
int ExitCodeOf(int status) {
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

int WaitFor(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return ExitCodeOf(status);
}

bool StartsWithNoCase(const std::string& s, const char* prefix) {
  size_t i = 0;
  for (; prefix[i]; ++i) {
    if (i >= s.size()) return false;
    char c = s[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
    if (c != prefix[i]) return false;
  }
  return true;
}

// "scheme:" of two or more characters (a single letter is a drive).
bool HasScheme(const std::string& s) {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon < 2) return false;
  for (size_t i = 0; i < colon; ++i) {
    char c = s[i];
    bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
              (i > 0 && ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.'));
    if (!ok) return false;
  }
  return true;
}

constexpr const char* kOpener = "xdg-open";
// How long the opener's failure still counts as its verdict. Desktop openers
// hand the document on and end at once; without a desktop the opener may run
// the viewer itself and end only when it is closed, so one that ends later
// (well or not) had shown the document.
constexpr auto kOpenerVerdict = std::chrono::seconds(10);

// Reaps a started program when it ends, so that no zombie stays behind.
void ReapLater(pid_t pid) {
  try {
    std::thread([pid] { WaitFor(pid); }).detach();
  } catch (const std::system_error& e) {
    // No thread to spare: it stays a zombie until we end; it did start.
    std::cerr << "process: no thread to reap " << pid << ": " << e.what() << '\n';
  }
}

// What a watched opener's failure runs, and where.
struct LateVerdict {
  std::function<bool(std::function<void()>)> post;
  std::function<void()> failedLater;
  std::string document;
};

// Hands a failed opener's verdict to the user-interface thread, or writes it
// to standard error when there is nobody to say it (no post, or the
// application ended before the failure came).
void SayFailed(const LateVerdict& v, int code) {
  if (v.post && v.failedLater && v.post(v.failedLater)) return;
  // One line in one write: a line of another thread never falls inside it.
  const std::string line =
      std::string(kOpener) + " could not open " + v.document + " (" + std::to_string(code) + ")\n";
  std::cerr.write(line.data(), static_cast<std::streamsize>(line.size())).flush();
}

// Starts the opener with the document and returns at once; a thread of its
// own waits for it (reaping it) and hands on a failure that falls within the
// verdict time. False when it did not start.
bool RunOpener(const std::string& arg, LateVerdict verdict) {
  const pid_t pid = Spawn(kOpener, {arg}, true);
  if (pid <= 0) return false;
  const auto started = std::chrono::steady_clock::now();
  try {
    std::thread([pid, started, verdict = std::move(verdict)] {
      const int code = WaitFor(pid);
      if (code != 0 && std::chrono::steady_clock::now() - started < kOpenerVerdict) SayFailed(verdict, code);
    }).detach();
  } catch (const std::system_error& e) {
    // No thread to watch it: it stays a zombie until we end; it did start.
    std::cerr << "process: no thread to watch " << kOpener << " for " << arg << ": " << e.what() << '\n';
  }
  return true;
}

}  // namespace

ProcessSeams SetProcessSeams(ProcessSeams seams) { return std::exchange(Installed(), std::move(seams)); }

const ProcessSeams& CurrentProcessSeams() { return Installed(); }

bool Start(const std::string& program, const std::vector<std::string>& args) {
  if (auto start = Installed().start) return start(program, args);
  pid_t pid = Spawn(program, args, true);
  if (pid <= 0) return false;
  ReapLater(pid);
  return true;
}

int RunAndWait(const std::string& program, const std::vector<std::string>& args) {
  if (auto run = Installed().runAndWait) return run(program, args);
  pid_t pid = Spawn(program, args, false);
  if (pid <= 0) return -1;
  return WaitFor(pid);
}

int RunQuietlyAndWait(const std::string& program, const std::vector<std::string>& args,
                      const std::function<void()>& whileWaiting) {
  if (auto run = Installed().runAndWait) return run(program, args);
  pid_t pid = Spawn(program, args, false, true);
  if (pid <= 0) return -1;
  if (!whileWaiting) return WaitFor(pid);
  for (;;) {
    int status = 0;
    const pid_t done = ::waitpid(pid, &status, WNOHANG);
    if (done < 0 && errno == EINTR) continue;
    if (done < 0) return -1;
    if (done == pid) return ExitCodeOf(status);
    whileWaiting();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

bool OpenDocument(const std::string& pathOrUrl, std::function<void()> failedLater) {
  if (auto open = Installed().openDocument) return open(pathOrUrl);
  // Never something the opener could take for an option.
  if (pathOrUrl.empty() || pathOrUrl[0] == '-') return false;
  std::string arg;
  if (StartsWithNoCase(pathOrUrl, "http://") || StartsWithNoCase(pathOrUrl, "https://")) {
    arg = pathOrUrl;
  } else if (HasScheme(pathOrUrl)) {
    return false;  // only files, folders and web links
  } else {
    arg = paths::ResolvePath(pathOrUrl);
    if (arg.empty() || !paths::FileExists(arg)) return false;
    if (arg[0] != '/') {
      char* cwd = ::getcwd(nullptr, 0);
      if (!cwd) return false;
      arg = std::string(cwd) + "/" + arg;
      std::free(cwd);
    }
  }
  // A fake start sees what would be opened; the real opener is watched for
  // its verdict.
  if (Installed().start) return Start(kOpener, {arg});
  return RunOpener(arg, LateVerdict{Installed().post, std::move(failedLater), arg});
}

void IgnoreFileSizeSignal() {
  struct sigaction ignore {};
  ignore.sa_handler = SIG_IGN;
  sigemptyset(&ignore.sa_mask);
  if (::sigaction(SIGXFSZ, &ignore, nullptr) != 0) std::perror("SIGXFSZ not ignored");
}

}  // namespace proc
