// Shared set-up of the radio link tests: a private folder used as the program
// folder, a message-box answerer that records what was shown, a small network
// (3 nets, 6 units, 3 systems) and the terrain and link globals put back to
// known values. The seams it installs are put back when the test ends.
#pragma once
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/test_files.h"
#include "core/ui.h"

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // A map of nx by ny nodes between the given edges (degrees); sizeKm is the
  // north-south extent the profile distances are scaled by.
  void SetMap(float west, float east, float south, float north, int nx, int ny, float sizeKm);
  // Places a unit (lon, lat, ground elevation).
  void PlaceUnit(int unit, double lon, double lat, float elev = 0);
  // Makes both units members of the net with the given systems.
  void JoinNet(int net, int unit, int system);
  // Units 1 and 2 in net 1, "Twee meter" (144 to 146 MHz), on system 1,
  // "Portofoon" (5 W, -117 dBm, an antenna of 2.15 dBi at 10 m), chosen with
  // the net for the link and the plots.
  void TwoMetreLink();

  std::string dir;  // with a closing "/"
  std::vector<std::string> messages;
  std::vector<int> styles;

 private:
  template <class Seams>
  void Install(Seams (*set)(Seams), Seams seams);
  std::vector<std::shared_ptr<void>> guards_;  // put back last first
  char oldSeparator_ = '.';
};
