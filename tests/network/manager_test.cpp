// The network manager's cross-references and the enlarging of the tables.
#include "network/manager.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "network/model.h"

namespace {

// Three nets, five units and four systems, joined so that the views meet a member, a non-member
// that still has a system set, and a system index beyond the table.
class ManagerTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    InitNetwork(3, 5, 4);
    // Net 1: units 1 (system 2) and 3 (system 4); net 2: unit 1 (system 2),
    // unit 2 (system 3); net 3: unit 1 with a system outside the table.
    Join(1, 1, 2);
    Join(1, 3, 4);
    Join(2, 1, 2);
    Join(2, 2, 3);
    Join(3, 1, 9);
    gNetSystem(1, 2) = 3;  // not a member: never counted
  }
  // Marks unit u a member of net n, with 1 in the bits beside kMemberBit, and gives it system s
  // there; s is not checked against the system table.
  static void Join(int n, int u, int s) {
    gNetMember(n, u) = kMemberBit | 1;
    gNetSystem(n, u) = static_cast<int16_t>(s);
  }
};

TEST_F(ManagerTest, NetView) {
  // In the Nets view the left list holds the net's member units, keyed by the system each uses in
  // that net, and the right list holds the distinct systems. ManagerRelated(l, view, i, j) tells
  // whether left row i uses right row j, and a row past the list, such as 5, gives false.
  ManagerLists l = BuildManagerLists(gModel, ManagerView::Nets, 1);
  EXPECT_EQ(l.leftNames, (std::vector<std::string>{"Station    1", "Station    3"}));
  EXPECT_EQ(l.leftKeys, (std::vector<int16_t>{2, 4}));
  EXPECT_EQ(l.rightNames, (std::vector<std::string>{"Systeem   2", "Systeem   4"}));
  EXPECT_EQ(l.rightKeys, (std::vector<int16_t>{2, 4}));
  EXPECT_TRUE(ManagerRelated(l, ManagerView::Nets, 0, 0));
  EXPECT_FALSE(ManagerRelated(l, ManagerView::Nets, 0, 1));
  EXPECT_TRUE(ManagerRelated(l, ManagerView::Nets, 1, 1));
  EXPECT_FALSE(ManagerRelated(l, ManagerView::Nets, 5, 0));
  // A system outside the table lists the unit but flags no system.
  l = BuildManagerLists(gModel, ManagerView::Nets, 3);
  EXPECT_EQ(l.leftNames.size(), 1u);
  EXPECT_TRUE(l.rightNames.empty());
}

TEST_F(ManagerTest, UnitView) {
  // Unit 1 belongs to all three nets, with systems 2, 2 and 9. Only system 2 is in the table, so
  // net 3 (row 2) relates to no right row.
  const ManagerLists l = BuildManagerLists(gModel, ManagerView::Units, 1);
  EXPECT_EQ(l.leftNames, (std::vector<std::string>{"Net  1", "Net  2", "Net  3"}));
  EXPECT_EQ(l.leftKeys, (std::vector<int16_t>{2, 2, 9}));
  EXPECT_EQ(l.rightKeys, (std::vector<int16_t>{2}));
  EXPECT_TRUE(ManagerRelated(l, ManagerView::Units, 1, 0));
  EXPECT_FALSE(ManagerRelated(l, ManagerView::Units, 2, 0));
}

TEST_F(ManagerTest, SystemView) {
  // System 2 is used only by unit 1, in nets 1 and 2, which gives one left key and two right keys.
  // System 3 is used by unit 2 in net 2 alone, so pairs holds a single flag, set.
  ManagerLists l = BuildManagerLists(gModel, ManagerView::Systems, 2);
  EXPECT_EQ(l.leftKeys, (std::vector<int16_t>{1}));
  EXPECT_EQ(l.rightKeys, (std::vector<int16_t>{1, 2}));
  EXPECT_TRUE(ManagerRelated(l, ManagerView::Systems, 0, 1));
  l = BuildManagerLists(gModel, ManagerView::Systems, 3);
  EXPECT_EQ(l.leftKeys, (std::vector<int16_t>{2}));
  EXPECT_EQ(l.rightKeys, (std::vector<int16_t>{2}));
  EXPECT_EQ(l.pairs, (std::vector<std::vector<uint8_t>>{{1}}));
  // A system no unit uses: both lists empty.
  l = BuildManagerLists(gModel, ManagerView::Systems, 1);
  EXPECT_TRUE(l.leftNames.empty());
  EXPECT_TRUE(l.rightNames.empty());
  EXPECT_TRUE(l.pairs.empty());
  // A net without members.
  gNetMember(1, 1) = 0;
  gNetMember(1, 3) = 0;
  l = BuildManagerLists(gModel, ManagerView::Nets, 1);
  EXPECT_TRUE(l.leftNames.empty());
  EXPECT_TRUE(l.rightNames.empty());
}

TEST_F(ManagerTest, MainNamesAreTrimmed) {
  EXPECT_EQ(ManagerMainNames(gModel, ManagerView::Nets), (std::vector<std::string>{"Net  1", "Net  2", "Net  3"}));
  EXPECT_EQ(ManagerMainNames(gModel, ManagerView::Units).size(), 5u);
  EXPECT_EQ(ManagerMainNames(gModel, ManagerView::Systems).back(), "Systeem   4");
}

// One entry of each parallel table gets a non-default value, and the current net and unit point
// into the old range, before the whole model is copied for comparison.
TEST_F(ManagerTest, EnlargingKeepsEveryEntryAtItsIndex) {
  gUnits(2).name = FixedText("Alpha", kUnitNameLen);
  gUnits(2).lon = 4.5f;
  gUnitIcon(2) = 7;
  gUnitText(2) = "line 1\r\nline 2";
  gUnitFlags(2) = 3;
  gUnitCovAntenna(2) = "yagi.ant";
  gUnitCovAzimuth(2) = 45;
  gUnitCovTilt(2) = -2;
  gSystems(4).txPower = 50;
  gSystemExtraLoss(4) = 0.25f;
  gSystemAntenna(4) = "dipole.ant";
  gNets(3).fmin = 430;
  gNetClutterPct(3) = 12.5;
  gNetAntHeight(2, 2) = 30;
  gNetAntAzimuth(2, 2) = kAimedAtUnit + 5;
  gNetAntTilt(2, 2) = -15;
  gCurNet = 3;
  gCurUnit = 4;
  const NetworkModel before = gModel;

  // Every count grows here. gNetMember is stored with the net index varying fastest, so more nets
  // move each old cell to another flat offset; the loops below check the cells by index.
  ASSERT_TRUE(EnlargeNetwork(5, 8, 6));
  EXPECT_EQ(gNets.UBound(), 5);
  EXPECT_EQ(gUnits.UBound(), 8);
  EXPECT_EQ(gSystems.UBound(), 6);
  EXPECT_EQ(gNetMember.Nets(), 5);
  EXPECT_EQ(gNetMember.Units(), 8);
  // The current unit goes back to 1, while the current net stays.
  EXPECT_EQ(gCurUnit, 1);
  EXPECT_EQ(gCurNet, 3);
  for (int u = 1; u <= 5; ++u) {
    EXPECT_EQ(gUnits(u), before.units(u));
    EXPECT_EQ(gUnitIcon(u), before.unitIcon(u));
    EXPECT_EQ(gUnitText(u), before.unitText(u));
    EXPECT_EQ(gUnitFlags(u), before.unitFlags(u));
    EXPECT_EQ(gUnitCovAntenna(u), before.unitCovAntenna(u));
    EXPECT_EQ(gUnitCovAzimuth(u), before.unitCovAzimuth(u));
    EXPECT_EQ(gUnitCovTilt(u), before.unitCovTilt(u));
    for (int n = 1; n <= 3; ++n) {
      EXPECT_EQ(gNetMember(n, u), before.netMember(n, u));
      EXPECT_EQ(gNetSystem(n, u), before.netSystem(n, u));
      EXPECT_EQ(gNetAntHeight(n, u), before.netAntHeight(n, u));
      EXPECT_EQ(gNetAntAzimuth(n, u), before.netAntAzimuth(n, u));
      EXPECT_EQ(gNetAntTilt(n, u), before.netAntTilt(n, u));
    }
  }
  for (int s = 1; s <= 4; ++s) {
    EXPECT_EQ(gSystems(s), before.systems(s));
    EXPECT_EQ(gSystemExtraLoss(s), before.systemExtraLoss(s));
    EXPECT_EQ(gSystemAntenna(s), before.systemAntenna(s));
  }
  for (int n = 1; n <= 3; ++n) {
    EXPECT_EQ(gNets(n), before.nets(n));
    EXPECT_EQ(gNetClutterPct(n), before.netClutterPct(n));
  }
  // New entries carry the defaults.
  NetworkModel fresh;
  // A fresh model of the new sizes gives the defaults that the new entries must equal.
  InitNetworkModel(fresh, 5, 8, 6);
  EXPECT_EQ(gUnits(8), fresh.units(8));
  EXPECT_EQ(gSystems(6), fresh.systems(6));
  EXPECT_EQ(gNets(5), fresh.nets(5));
  EXPECT_EQ(gNetMember(5, 8), 0);
  // New net-system cells hold system 1 and new member cells hold 0, as InitNetwork leaves them;
  // old net 1 also gets the new unit 7 as a non-member.
  EXPECT_EQ(gNetSystem(4, 6), 1);
  EXPECT_EQ(gNetMember(1, 7), 0);
}

TEST_F(ManagerTest, NothingGrowsNothingChanges) {
  gUnits(1).lat = 10;
  const NetworkModel before = gModel;
  gCurUnit = 3;
  // Equal or smaller counts return false and leave the model and the current unit untouched.
  EXPECT_FALSE(EnlargeNetwork(3, 5, 4));
  EXPECT_FALSE(EnlargeNetwork(1, 2, 3));  // smaller counts never shrink
  EXPECT_EQ(gModel, before);
  EXPECT_EQ(gCurUnit, 3);
  // One count growing is enough; the others stay.
  EXPECT_TRUE(EnlargeNetwork(1, 2, 5));
  EXPECT_EQ(gNets.UBound(), 3);
  EXPECT_EQ(gUnits.UBound(), 5);
  EXPECT_EQ(gSystems.UBound(), 5);
  EXPECT_EQ(gUnits(1).lat, 10);
}

}  // namespace
