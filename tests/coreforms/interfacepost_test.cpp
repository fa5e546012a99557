// The interface thread's post against the application's end: a watched
// opener's failure that comes when the application object is ending or gone
// is never handed to it, and is written to standard error instead. Each test
// makes and destroys its own application object.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "core/forms/msgbox.h"
#include "platform/process.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

std::unique_ptr<QApplication> MakeApp() {
  static int argc = 1;
  static char name[] = "interfacepost_test";
  static char* argv[] = {name, nullptr};
  return std::make_unique<QApplication>(argc, argv);
}

// Posts a step from another thread, as the opener's watcher does; whether
// the post took it.
bool PostFromAnotherThread(std::function<void()> step) {
  bool taken = false;
  std::thread([&] { taken = proc::CurrentProcessSeams().post(std::move(step)); }).join();
  return taken;
}

// Standard error goes to a file while it lives; Wait reads it until a text
// shows (a watcher thread writes there at a moment of its own).
class StandardErrorFile {
 public:
  explicit StandardErrorFile(std::string path) : path_(std::move(path)) {
    std::fflush(stderr);
    saved_ = ::dup(2);
    std::FILE* f = std::fopen(path_.c_str(), "w");
    ::dup2(::fileno(f), 2);
    std::fclose(f);
  }
  ~StandardErrorFile() {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
  }
  std::string Wait(const std::string& text) const {
    std::string got;
    for (int i = 0; i < 1000; ++i) {
      std::ifstream in(path_);
      std::stringstream s;
      s << in.rdbuf();
      got = s.str();
      if (got.find(text) != std::string::npos) break;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return got;
  }

 private:
  std::string path_;
  int saved_ = -1;
};

class InterfacePostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = "/tmp/ksv-post-XXXXXX";
    ASSERT_NE(::mkdtemp(dir_.data()), nullptr);
  }
  void TearDown() override { fs::remove_all(dir_); }
  std::string dir_;
  ksv::SeamGuard<proc::ProcessSeams> processes_{proc::SetProcessSeams, proc::CurrentProcessSeams()};
};

}  // namespace

// While the application runs its events a posted step runs among them; once
// its event loop has ended or the object is gone, the post refuses, so a
// step is never handed to an application that is going away.
TEST_F(InterfacePostTest, ThePostRefusesOnceTheApplicationEnds) {
  for (const bool loopEnds : {false, true}) {
    auto app = MakeApp();
    InstallInterfaceThreadPost();
    int ran = 0;
    EXPECT_TRUE(PostFromAnotherThread([&] { ++ran; })) << loopEnds;
    QApplication::processEvents();
    EXPECT_EQ(ran, 1) << loopEnds;
    if (loopEnds) {
      QTimer::singleShot(0, [] { QApplication::quit(); });
      QApplication::exec();
      EXPECT_FALSE(PostFromAnotherThread([&] { ++ran; }));
    }
    app.reset();
    EXPECT_FALSE(PostFromAnotherThread([&] { ++ran; })) << loopEnds;
    EXPECT_EQ(ran, 1) << loopEnds;
  }
  // A new application object takes steps again.
  auto app = MakeApp();
  InstallInterfaceThreadPost();
  int ran = 0;
  EXPECT_TRUE(PostFromAnotherThread([&] { ++ran; }));
  QApplication::processEvents();
  EXPECT_EQ(ran, 1);
}

// The user quits while a viewer is still failing: the opener's failure comes
// after the application object was destroyed. Nothing is run on the ended
// application; the failure is written to standard error.
TEST_F(InterfacePostTest, AnOpenersFailureAfterTheApplicationEndedGoesToStandardError) {
  const std::string release = dir_ + "/release";
  std::ofstream(dir_ + "/xdg-open") << "#!/bin/sh\ni=0\nwhile [ ! -e \"" << release
                                     << "\" ] && [ $i -lt 300 ]; do sleep 0.02; i=$((i+1)); done\nexit 3\n";
  fs::permissions(dir_ + "/xdg-open", fs::perms::owner_all);
  std::ofstream(dir_ + "/rapport.txt") << "r";
  const std::string savedPath = std::getenv("PATH") ? std::getenv("PATH") : "";
  ::setenv("PATH", (dir_ + ":" + savedPath).c_str(), 1);
  std::string err;
  int said = 0;
  {
    StandardErrorFile errors(dir_ + "/stderr.txt");
    auto app = MakeApp();
    InstallInterfaceThreadPost();
    ASSERT_TRUE(proc::OpenDocument(dir_ + "/rapport.txt", [&] { ++said; }));
    app.reset();
    std::ofstream(release) << "";
    err = errors.Wait("xdg-open could not open " + dir_ + "/rapport.txt (3)\n");
  }
  ::setenv("PATH", savedPath.c_str(), 1);
  EXPECT_NE(err.find("xdg-open could not open " + dir_ + "/rapport.txt (3)\n"), std::string::npos) << err;
  EXPECT_EQ(said, 0);
}
