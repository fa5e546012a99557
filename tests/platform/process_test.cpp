#include "platform/process.h"

#include "platform/seams.h"
#include "scratch_dir.h"
#include "common/captured_output.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

class ProcessTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_FALSE(dir_.empty()); }
  // Waits (bounded) for a file that a started program writes.
  std::string WaitForFile(const std::string& p) {
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(p, std::ios::binary);
      std::string s((std::istreambuf_iterator<char>(in)), {});
      if (!s.empty() && s.back() == '\n') return s;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return {};
  }
  void Script(const std::string& name, const std::string& body) {
    std::string p = dir_ + "/" + name;
    std::ofstream(p) << "#!/bin/sh\n" << body;
    ASSERT_EQ(::chmod(p.c_str(), 0755), 0);
  }
  ScratchDir scratch_{"ksv-proc"};
  std::string dir_ = scratch_.path();
};

TEST_F(ProcessTest, RunAndWaitReturnsTheExitCode) {
  EXPECT_EQ(proc::RunAndWait("/bin/sh", {"-c", "exit 3"}), 3);
  EXPECT_EQ(proc::RunAndWait("true", {}), 0);
  EXPECT_EQ(proc::RunAndWait("sh", {"-c", "kill -TERM $$"}), 128 + 15);
  EXPECT_EQ(proc::RunAndWait("/no/such/program", {}), -1);
  EXPECT_EQ(proc::RunAndWait("no-such-program-kestavo", {}), -1);
  EXPECT_EQ(proc::RunAndWait("", {}), -1);
}

TEST_F(ProcessTest, AWritePastTheFileSizeLimitFailsInsteadOfEndingTheProgram) {
  // In a child process whose files may not grow past 4 KiB: with the signal
  // of the limit ignored, a write past it fails with EFBIG and the process
  // goes on; a program it starts has the signal's default again and ends by
  // it. The child's exit code says which step went otherwise.
  Script("grow.sh", "head -c 8192 /dev/zero > \"$1\"\n");
  const std::string ours = dir_ + "/ours.bin";
  const std::string theirs = dir_ + "/theirs.bin";
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    proc::IgnoreFileSizeSignal();
    rlimit small{};
    ::getrlimit(RLIMIT_FSIZE, &small);
    small.rlim_cur = 4096;
    if (::setrlimit(RLIMIT_FSIZE, &small) != 0) ::_exit(10);
    const int fd = ::open(ours.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) ::_exit(11);
    const std::string block(4096, 'x');
    if (::write(fd, block.data(), block.size()) != 4096) ::_exit(12);
    if (::write(fd, block.data(), block.size()) != -1 || errno != EFBIG) ::_exit(13);
    ::close(fd);
    if (proc::RunAndWait(dir_ + "/grow.sh", {theirs}) != 128 + SIGXFSZ) ::_exit(14);
    ::_exit(0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

TEST_F(ProcessTest, ArgumentsArePassedAsTheyAreWithoutAShell) {
  std::string out = dir_ + "/args.txt";
  Script("echoargs", "for a in \"$@\"; do printf '[%s]' \"$a\"; done > \"$OUT\"; echo >> \"$OUT\"\n");
  ::setenv("OUT", out.c_str(), 1);
  EXPECT_EQ(proc::RunAndWait(dir_ + "/echoargs", {"a b", "$HOME", "; rm -rf /", "", "'q'"}), 0);
  ::unsetenv("OUT");
  std::ifstream in(out);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "[a b][$HOME][; rm -rf /][]['q']");
}

TEST_F(ProcessTest, ProgramPathsGoThroughThePathLayer) {
  Script("Tool.sh", "exit 7\n");
  std::string windowsStyle = dir_;
  for (char& c : windowsStyle)
    if (c == '/') c = '\\';
  EXPECT_EQ(proc::RunAndWait(windowsStyle + "\\TOOL.SH", {}), 7);
}

TEST_F(ProcessTest, StartRunsDetachedInItsOwnSession) {
  std::string out = dir_ + "/started.txt";
  Script("starter", "echo \"$$ $(ps -o sid= -p $$ | tr -d ' ') $1\" > \"" + out + ".tmp\"; "
                    "mv \"" + out + ".tmp\" \"" + out + "\"\n");
  ASSERT_TRUE(proc::Start(dir_ + "/starter", {"hello"}));
  std::string s = WaitForFile(out);
  ASSERT_FALSE(s.empty());
  // "pid sid hello": the started program leads its own session.
  std::string pid = s.substr(0, s.find(' '));
  std::string rest = s.substr(s.find(' ') + 1);
  std::string sid = rest.substr(0, rest.find(' '));
  if (!sid.empty()) {
    EXPECT_EQ(pid, sid);
  }
  EXPECT_NE(s.find("hello"), std::string::npos);
  EXPECT_FALSE(proc::Start(dir_ + "/absent", {}));
  EXPECT_FALSE(proc::Start("no-such-program-kestavo", {}));
}

// A tool's chatter on standard output is dropped; what it says on standard
// error still shows. Waited for with a pass of events, the wait calls the
// pass while the tool runs and ends with the tool's exit code.
TEST_F(ProcessTest, RunQuietlyDropsStandardOutputOnlyAndCanKeepEventsRunning) {
  Script("chatty", "echo mode=w; echo 'kan niet' >&2; exit 4\n");
  std::string out, err;
  {
    CapturedOutput stdoutText(1), stderrText(2);
    EXPECT_EQ(proc::RunQuietlyAndWait(dir_ + "/chatty", {}), 4);
    err = stderrText.Take();
    out = stdoutText.Take();
  }
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "kan niet\n");
  EXPECT_EQ(proc::RunQuietlyAndWait(dir_ + "/absent", {}), -1);

  Script("slow", "sleep 0.3; exit 5\n");
  int passes = 0;
  EXPECT_EQ(proc::RunQuietlyAndWait(dir_ + "/slow", {}, [&] { ++passes; }), 5);
  EXPECT_GT(passes, 0);
  passes = 0;
  EXPECT_EQ(proc::RunQuietlyAndWait(dir_ + "/absent", {}, [&] { ++passes; }), -1);
  EXPECT_EQ(passes, 0);
  Script("killed", "kill -TERM $$\n");
  EXPECT_EQ(proc::RunQuietlyAndWait(dir_ + "/killed", {}, [] {}), 128 + 15);

  // A fake run sees it as a RunAndWait.
  std::vector<std::string> seen;
  proc::ProcessSeams fake;
  fake.runAndWait = [&](const std::string& program, const std::vector<std::string>&) {
    seen.push_back(program);
    return 0;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  EXPECT_EQ(proc::RunQuietlyAndWait("/no/such/geotifcp", {"-g"}), 0);
  EXPECT_EQ(seen, std::vector<std::string>{"/no/such/geotifcp"});
}

TEST_F(ProcessTest, OpenDocumentPassesOneArgumentToTheOpener) {
  std::string out = dir_ + "/opened.txt";
  Script("xdg-open", "printf '%s|%s\\n' \"$#\" \"$1\" > \"" + out + ".tmp\"; mv \"" + out +
                         ".tmp\" \"" + out + "\"\n");
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir_ + ":" + savedPath).c_str(), 1);
  std::ofstream(dir_ + "/Report.TXT") << "r";

  ASSERT_TRUE(proc::OpenDocument("https://example.org/download.html"));
  EXPECT_EQ(WaitForFile(out), "1|https://example.org/download.html\n");
  ::unlink(out.c_str());

  ASSERT_TRUE(proc::OpenDocument(dir_ + "\\report.txt"));
  EXPECT_EQ(WaitForFile(out), "1|" + dir_ + "/Report.TXT\n");
  ::unlink(out.c_str());

  // Refused: option-like texts, other schemes, missing files.
  EXPECT_FALSE(proc::OpenDocument("--help"));
  EXPECT_FALSE(proc::OpenDocument("-x"));
  EXPECT_FALSE(proc::OpenDocument(""));
  EXPECT_FALSE(proc::OpenDocument("javascript:alert(1)"));
  EXPECT_FALSE(proc::OpenDocument("smb://host/share"));
  EXPECT_FALSE(proc::OpenDocument(dir_ + "/absent.txt"));
  ::setenv("PATH", savedPath.c_str(), 1);
}

// Steps handed to "the user-interface thread" (ProcessSeams::post): the test's
// own thread takes them when it looks, as an event loop would.
class PostedSteps {
 public:
  std::function<bool(std::function<void()>)> Post() {
    return [this](std::function<void()> step) {
      std::lock_guard<std::mutex> lock(mutex_);
      steps_.push_back(std::move(step));
      arrived_.notify_all();
      return true;
    };
  }
  // Runs the steps that arrived within `wait`; how many ran.
  int RunArrived(std::chrono::milliseconds wait) {
    std::vector<std::function<void()>> taken;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      arrived_.wait_for(lock, wait, [this] { return !steps_.empty(); });
      taken.swap(steps_);
    }
    for (auto& step : taken) step();
    return static_cast<int>(taken.size());
  }

 private:
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<std::function<void()>> steps_;
};

// Whether a process is there at all: a zombie (ended, not reaped) still is.
bool ProcessThere(pid_t pid) { return ::kill(pid, 0) == 0 || errno != ESRCH; }

// Waits, bounded, until the process is gone: it ended and was reaped.
bool GoneAndReaped(pid_t pid) {
  for (int i = 0; i < 1500 && ProcessThere(pid); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  return !ProcessThere(pid);
}

// The opener's verdict: it is never waited for. One that ends with a failure
// (no program for the document, a viewer that needs a terminal, a signal)
// is said afterwards through the posted step; one that ends well says
// nothing; one that is not there is a failed open at once. The opener is
// reaped either way and the document stays where it was.
TEST_F(ProcessTest, OpenDocumentSaysTheOpenersFailureAfterItReturned) {
  std::ofstream(dir_ + "/rapport.txt") << "r";
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  PostedSteps posted;
  proc::ProcessSeams seams;
  seams.post = posted.Post();
  ksv::SeamGuard guard(proc::SetProcessSeams, seams);
  const std::string pidFile = dir_ + "/opener.pid";
  struct Case {
    const char* opener;  // body of the fake xdg-open; empty: none on PATH
    bool started;
    int said;  // failures said later
  };
  for (const Case& c : {Case{"exit 3\n", true, 1}, Case{"echo no terminal >&2; exit 4\n", true, 1},
                        Case{"kill -TERM $$\n", true, 1}, Case{"exit 0\n", true, 0},
                        Case{"", false, 0}}) {
    ::unlink((dir_ + "/xdg-open").c_str());
    if (*c.opener)
      Script("xdg-open", "echo $$ > \"" + pidFile + ".tmp\"; mv \"" + pidFile + ".tmp\" \"" + pidFile + "\"\n" +
                             c.opener);
    ::setenv("PATH", (*c.opener ? dir_ + ":" + savedPath : dir_ + "/none").c_str(), 1);
    for (const std::string& what : {dir_ + "/rapport.txt", std::string("https://example.org/")}) {
      ::unlink(pidFile.c_str());
      int failed = 0;
      EXPECT_EQ(proc::OpenDocument(what, [&] { ++failed; }), c.started) << c.opener << what;
      if (!c.started) continue;
      const std::string pid = WaitForFile(pidFile);
      ASSERT_FALSE(pid.empty()) << c.opener;
      EXPECT_TRUE(GoneAndReaped(std::stoi(pid))) << c.opener << ": left behind";
      EXPECT_EQ(posted.RunArrived(std::chrono::milliseconds(c.said ? 10000 : 200)), c.said) << c.opener << what;
      EXPECT_EQ(failed, c.said) << c.opener << what;
    }
    ::setenv("PATH", savedPath.c_str(), 1);
  }
  std::ifstream in(dir_ + "/rapport.txt");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "r");
}

// An opener that runs on (the viewer in the foreground) is not waited for:
// the call is back while it runs, and nothing is said when it ends well.
TEST_F(ProcessTest, OpenDocumentLeavesAnOpenerThatStaysRunning) {
  std::ofstream(dir_ + "/rapport.txt") << "r";
  const std::string pidFile = dir_ + "/opener.pid";
  const std::string release = dir_ + "/release";
  // Stays until released, at most 30 s.
  Script("xdg-open", "echo $$ > \"" + pidFile + ".tmp\"; mv \"" + pidFile + ".tmp\" \"" + pidFile +
                         "\"\ni=0\nwhile [ ! -e \"" + release + "\" ] && [ $i -lt 300 ]; do sleep 0.1; "
                         "i=$((i+1)); done\n[ -e \"" + release + "\" ]\n");
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir_ + ":" + savedPath).c_str(), 1);
  PostedSteps posted;
  proc::ProcessSeams seams;
  seams.post = posted.Post();
  ksv::SeamGuard guard(proc::SetProcessSeams, seams);
  int failed = 0;
  ASSERT_TRUE(proc::OpenDocument(dir_ + "/rapport.txt", [&] { ++failed; }));
  const std::string pid = WaitForFile(pidFile);
  ASSERT_FALSE(pid.empty());
  EXPECT_TRUE(ProcessThere(std::stoi(pid)));
  std::ofstream(release) << "";
  EXPECT_TRUE(GoneAndReaped(std::stoi(pid)));
  EXPECT_EQ(posted.RunArrived(std::chrono::milliseconds(200)), 0);
  EXPECT_EQ(failed, 0);

  ::setenv("PATH", savedPath.c_str(), 1);
}

// A recording fake start: what would have been started, and nothing started.
struct Started {
  std::string program;
  std::vector<std::string> args;
  bool operator==(const Started&) const = default;
};

TEST_F(ProcessTest, InstalledSeamsTakeEveryStartAndAreGivenBack) {
  std::vector<Started> started;
  std::vector<std::string> opened;
  int runs = 0;
  {
    proc::ProcessSeams fake;
    fake.start = [&](const std::string& program, const std::vector<std::string>& args) {
      started.push_back({program, args});
      return true;
    };
    fake.openDocument = [&](const std::string& what) {
      opened.push_back(what);
      return false;
    };
    fake.runAndWait = [&](const std::string&, const std::vector<std::string>&) { return ++runs; };
    ksv::SeamGuard guard(proc::SetProcessSeams, fake);
    EXPECT_TRUE(proc::Start("/no/such/ksvned", {"-a", "b c"}));
    EXPECT_FALSE(proc::OpenDocument("https://example.org/"));
    EXPECT_EQ(proc::RunAndWait("/no/such/tool", {}), 1);
    EXPECT_EQ(proc::RunAndWait("/no/such/tool", {}), 2);
  }
  EXPECT_EQ(started, (std::vector<Started>{{"/no/such/ksvned", {"-a", "b c"}}}));
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/"}));
  // The guard put the real behaviour back.
  EXPECT_FALSE(proc::CurrentProcessSeams().start);
  EXPECT_FALSE(proc::CurrentProcessSeams().openDocument);
  EXPECT_FALSE(proc::CurrentProcessSeams().runAndWait);
  EXPECT_EQ(proc::RunAndWait("/no/such/tool", {}), -1);
}

TEST_F(ProcessTest, OpenDocumentChecksThenStartsTheOpenerThroughTheStartSeam) {
  std::ofstream(dir_ + "/Report.TXT") << "r";
  std::vector<Started> started;
  proc::ProcessSeams fake;
  fake.start = [&](const std::string& program, const std::vector<std::string>& args) {
    started.push_back({program, args});
    return true;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  EXPECT_TRUE(proc::OpenDocument("HTTPS://example.org/a.html"));
  EXPECT_TRUE(proc::OpenDocument(dir_ + "\\report.txt"));
  EXPECT_FALSE(proc::OpenDocument("-x"));
  EXPECT_FALSE(proc::OpenDocument("smb://host/share"));
  EXPECT_FALSE(proc::OpenDocument(dir_ + "/absent.txt"));
  EXPECT_EQ(started, (std::vector<Started>{{"xdg-open", {"HTTPS://example.org/a.html"}},
                                           {"xdg-open", {dir_ + "/Report.TXT"}}}));
}

}  // namespace
