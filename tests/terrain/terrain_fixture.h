// Shared set-up of the terrain tests: a private temporary folder, a message
// box answerer that records what was shown, no event loop, and the globals
// the terrain reads put back to known values. Seams a test installs with
// Install stay for the rest of the test; TearDown puts the previous sets back,
// last first.
#pragma once
#include "common/test_files.h"
#include <gtest/gtest.h>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/helpers.h"
#include "core/ui.h"
#include "platform/seams.h"

class TerrainTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Folder of this test, with a closing "/".
  std::string dir;
  // Message boxes shown, and the answers to give (first in, first out; when
  // empty the box's first button is the answer).
  std::vector<std::string> messages;
  std::deque<int> answers;

  // A map of nx by ny nodes centred at (lat, lon), sizeKm north-south; the
  // grid is sized and the corners computed.
  void SetMap(double lat, double lon, float sizeKm, int nx, int ny);

  template <class Seams>
  void Install(Seams (*set)(Seams), Seams seams) {
    guards_.push_back(std::make_shared<ksv::SeamGuard<Seams>>(set, std::move(seams)));
  }
  // The installed sets with one member replaced.
  static EventLoopSeams WithEvents(std::function<void()> doEvents);
  static UiSeams WithStatus(std::function<void(const std::string&)> status);
  static UiSeams WithMessageBox(std::function<int(const std::string&, int, const std::string&)> msgBox);

 private:
  std::vector<std::shared_ptr<void>> guards_;
};

// Path of a file of the shared sample data.
std::string DataPath(const std::string& rel);
void MakeDirs(const std::string& path);
// An .hgt file of N x N big-endian samples, value(row from north, column).
std::string MakeHgt(int N, const std::function<int(int r, int c)>& value);
// Big-endian sample (r, c) of .hgt bytes of side N.
int HgtSample(const std::string& bytes, int N, int r, int c);
