// The link fixture for the profile drawings: the fake calculation library
// open, no antenna patterns cached, and a flat map of 101 x 101 cells of
// about 556 m at 100 m with units 1 and 2 in net 1, 80 cells apart.
#pragma once
#include <gtest/gtest.h>

#include "fake_calc.h"
#include "link/antenna.h"
#include "link_fixture.h"
#include "network/model.h"
#include "terrain/grid.h"

class FlatLinkTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    ASSERT_TRUE(fake.Open());
    SetMap(10, 10.71f, 45, 45.5f, 101, 101, 55.6f);
    for (int c = 0; c < 101; ++c)
      for (int r = 0; r < 101; ++r) gElevGrid(c, r) = 100;
    PlaceUnit(1, 10.0710, 45.25, 100);
    PlaceUnit(2, 10.6390, 45.25, 100);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 2);
  }
  void TearDown() override {
    fake.Close();
    ResetAntennaCache();
    LinkTest::TearDown();
  }

  FakeCalc fake;
};
