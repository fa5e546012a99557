// The frame of the tests that run a merge with downloads from a loopback
// server: a private folder (srv/ to serve, tmp/ as the temporary folder), no
// proxy from the environment or the settings, a fresh internet session and
// task state, an event loop whose clock moves on every look (so the waits
// after a failure end at once) and the status lines collected.
#pragma once
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "platform/seams.h"
#include "web/download.h"

class DownloadRunTest : public ::testing::Test {
 protected:
  // The folder is named after the prefix, the process and the test.
  void SetUpRun(const std::string& prefix) {
    namespace fs = std::filesystem;
    dir_ = fs::temp_directory_path() / (prefix + "_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "srv");
    fs::create_directories(dir_ / "tmp");
    savedTemp_ = gTempFolder;
    gTempFolder = (dir_ / "tmp").string() + "/";
    for (const char* v : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY",
                          "no_proxy", "NO_PROXY"})
      unsetenv(v);
    gProxyName.clear();
    gProxyFlag = 0;
    CloseInternetSession();
    ResetTaskState();
    EventLoopSeams events = CurrentEventLoopSeams();
    events.doEvents = [this] {
      if (onEvents) onEvents();
    };
    events.timer = [this] { return clock_ += 0.25; };
    events.sleep = [](int) {};
    eventGuard_ = std::make_unique<ksv::SeamGuard<EventLoopSeams>>(SetEventLoopSeams, events);
    UiSeams ui = CurrentUiSeams();
    ui.status = [this](const std::string& t) { statuses.push_back(t); };
    uiGuard_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
  }
  void TearDown() override {
    uiGuard_.reset();
    eventGuard_.reset();
    CloseInternetSession();
    gProxyName.clear();
    gTempFolder = savedTemp_;
    ResetTaskState();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  std::filesystem::path dir_;
  std::string savedTemp_;
  double clock_ = 1000;
  std::vector<std::string> statuses;
  std::function<void()> onEvents;
  std::unique_ptr<ksv::SeamGuard<EventLoopSeams>> eventGuard_;
  std::unique_ptr<ksv::SeamGuard<UiSeams>> uiGuard_;
};
