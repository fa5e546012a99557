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
#include <cstdlib>
#include <fstream>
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
// error still shows. The capture ends when the started program has closed
// its streams, that is when it ended.
TEST_F(ProcessTest, StartQuietlyDropsStandardOutputOnly) {
  Script("chatty", "echo mode=w; echo 'kan niet' >&2\n");
  std::string out, err;
  {
    CapturedOutput stdoutText(1), stderrText(2);
    ASSERT_TRUE(proc::StartQuietly(dir_ + "/chatty", {}));
    err = stderrText.Take();
    out = stdoutText.Take();
  }
  EXPECT_EQ(out, "");
  EXPECT_EQ(err, "kan niet\n");
  EXPECT_FALSE(proc::StartQuietly(dir_ + "/absent", {}));
  // A fake start sees it as a start.
  std::vector<std::string> seen;
  proc::ProcessSeams fake;
  fake.start = [&](const std::string& program, const std::vector<std::string>&) {
    seen.push_back(program);
    return true;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  EXPECT_TRUE(proc::StartQuietly("/no/such/geotifcp", {"-g"}));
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

// The opener's verdict: one that ends with a failure (no program for the
// document, a viewer that needs a terminal) or cannot be found is a failed
// open; the document stays where it was.
TEST_F(ProcessTest, OpenDocumentFailsWhenTheOpenerFails) {
  std::ofstream(dir_ + "/rapport.txt") << "r";
  std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  struct Case {
    const char* opener;  // body of the fake xdg-open; empty: none on PATH
    bool opened;
  };
  for (const Case& c : {Case{"exit 3\n", false}, Case{"echo no terminal >&2; exit 4\n", false},
                        Case{"kill -TERM $$\n", false}, Case{"exit 0\n", true}, Case{"", false}}) {
    ::unlink((dir_ + "/xdg-open").c_str());
    if (*c.opener) Script("xdg-open", c.opener);
    ::setenv("PATH", (*c.opener ? dir_ : dir_ + "/none").c_str(), 1);
    for (const std::string& what : {dir_ + "/rapport.txt", std::string("https://example.org/")})
      EXPECT_EQ(proc::OpenDocument(what), c.opened) << c.opener << what;
    ::setenv("PATH", savedPath.c_str(), 1);
  }
  std::ifstream in(dir_ + "/rapport.txt");
  std::string kept((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(kept, "r");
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
