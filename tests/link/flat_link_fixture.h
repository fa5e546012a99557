// The link fixture over a flat map with the fake calculation library open
// and no antenna patterns cached: 101 x 101 nodes of about 556 m square
// (0.5 degree of latitude by 0.71 of longitude at 45 N) at one ground
// height, units 1 and 2 on the ground in net 1, 80 cells apart.
#pragma once
#include <gtest/gtest.h>

#include "fake_calc.h"
#include "link/antenna.h"
#include "link_fixture.h"
#include "network/model.h"
#include "terrain/grid.h"

class FlatLinkTest : public LinkTest {
 protected:
  // ground: the height of the map and the units (m); systemB: the system of
  // unit 2 in the net (unit 1 has system 1).
  FlatLinkTest(int16_t ground, int systemB) : ground_(ground), systemB_(systemB) {}

  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    ASSERT_TRUE(fake.Open());
    SetMap(10, 10.71f, 45, 45.5f, 101, 101, 55.6f);
    for (int c = 0; c < 101; ++c)
      for (int r = 0; r < 101; ++r) gElevGrid(c, r) = ground_;
    PlaceUnit(1, 10.0710, 45.25, ground_);
    PlaceUnit(2, 10.6390, 45.25, ground_);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, systemB_);
  }
  void TearDown() override {
    fake.Close();
    ResetAntennaCache();
    LinkTest::TearDown();
  }

  FakeCalc fake;

 private:
  int16_t ground_;
  int systemB_;
};
