// Shared set-up of the network tests: a private folder made current, the
// settings file and program folder inside it, a message-box answerer that
// records what was shown, the seams emptied (each under a guard that puts the
// previous set back at the end of the test), and the model and its
// neighbours put back to known values.
#pragma once
#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/helpers.h"
#include "core/ui.h"
#include "network/seams.h"
#include "platform/seams.h"
#include "platform/strings.h"

class NetTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::string dir;  // with a closing "/"
  std::vector<std::string> messages;
  std::vector<int> styles;

  // Installs network seams for the rest of the test: the installed set with
  // the members `fill` sets.
  void Network(const std::function<void(NetworkSeams&)>& fill);

 private:
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<EventLoopSeams>> events_;
  // Every install of the test, undone last to first.
  std::vector<std::unique_ptr<ksv::SeamGuard<NetworkSeams>>> network_;
  std::string oldCwd_;
  char oldSeparator_ = '.';
};

bool Exists(const std::string& path);
// Little-endian values for building expected file images.
std::string LeF32(float v);
std::string LeI16(int16_t v);
std::string LeI32(int32_t v);
std::string LeF64(double v);
// The lines joined, each ended by CR LF.
std::string CrlfLines(std::initializer_list<std::string> lines);
