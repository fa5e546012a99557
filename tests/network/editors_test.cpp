// What the station editor and the network properties editor store: label
// style bits, unit reset and style copy, the undo snapshot, membership and
// roles with the star-net master rule, member antenna settings, conversions,
// the link thresholds and the editor's backup copies.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "net_fixture.h"
#include "network/model.h"
#include "network/netedit.h"
#include "network/unitedit.h"
#include "platform/vbnum.h"

using UnitEditTest = NetTest;
using NetEditTest = NetTest;

TEST_F(UnitEditTest, LabelPositionReadsBitsOneToSixOnly) {
  struct Case {
    uint8_t style;
    int position;
  };
  const Case cases[] = {
      {0x00, kLabelCentre}, {0x02, kLabelRight}, {0x04, kLabelLeft},
      {0x06, kLabelLeft},                         // code 3 counts as 2
      {0x7E, kLabelLeft},                         // code 63
      {0x01, kLabelCentre},                       // transparent only
      {0x80, kLabelCentre},                       // no label, centred: bit 7 is no code
      {0x82, kLabelRight}, {0x83, kLabelRight},   // no label keeps its position
      {0x84, kLabelLeft},  {0xFF, kLabelLeft},
  };
  for (const Case& c : cases) {
    // The cast makes the trace print the style as a number; a uint8_t streamed as it is would
    // print as a character.
    SCOPED_TRACE(static_cast<int>(c.style));
    // The position code sits in bits 1 to 6, so 0x06 gives code 3 and 0x7E gives code 63, and both
    // read as left like code 2. Bit 0 (transparent) and bit 7 (no label) never change the result,
    // as 0x01, 0x80 and 0x83 show.
    EXPECT_EQ(LabelPositionOf(c.style), c.position);
  }
}

TEST_F(UnitEditTest, StyleBitsKeepTheOthers) {
  // Position 0 clears bits 1 to 6 and keeps bits 0 and 7: 0xFF becomes 0x81. Position 2 is written
  // shifted left by one, so 0x80 becomes 0x84.
  EXPECT_EQ(WithLabelPosition(0xFF, 0), 0x81);
  EXPECT_EQ(WithLabelPosition(0x80, 2), 0x84);
  EXPECT_EQ(WithLabelPosition(0x01, 1), 0x03);
  // The transparent flag is bit 0 alone, and the no-label flag below is bit 7 alone; each setter
  // leaves every other bit as it was.
  EXPECT_EQ(WithTransparent(0x84, true), 0x85);
  EXPECT_EQ(WithTransparent(0x85, false), 0x84);
  EXPECT_EQ(WithNoLabel(0x05, true), 0x85);
  EXPECT_EQ(WithNoLabel(0x85, false), 0x05);
  // Unticking "Geactiveerd" keeps the icon bits.
  EXPECT_EQ(WithEnabled(0x07, false), 0x06);
  EXPECT_EQ(WithEnabled(0x06, true), 0x07);
}

TEST_F(UnitEditTest, NameIsTrimmedCutAndPadded) {
  // Leading and trailing spaces are trimmed, and the trimmed text is returned. The stored name is
  // padded back to the fixed length: "Alpha" plus 15 spaces makes 20.
  EXPECT_EQ(StoreUnitName(2, "  Alpha  "), "Alpha");
  EXPECT_EQ(gUnits(2).name, "Alpha" + std::string(15, ' '));
  // Twenty-six letters are cut to the first twenty.
  EXPECT_EQ(StoreUnitName(2, "abcdefghijklmnopqrstuvwxyz"), "abcdefghijklmnopqrst");
  gUnits(3).name = FixedText("   Bravo", kUnitNameLen);
  // TrimUnitName trims a name that is already stored and writes it back padded, so the leading
  // spaces are gone from the record too.
  EXPECT_EQ(TrimUnitName(3), "Bravo");
  EXPECT_EQ(gUnits(3).name, "Bravo" + std::string(15, ' '));
}

TEST_F(UnitEditTest, SnapshotPutsRecordIconAndTextBack) {
  // The snapshot is taken before any edit, so restoring it must undo all the changes below.
  const UnitSnapshot s = TakeUnitSnapshot(4);
  gUnits(4).lon = 5;
  gUnits(4).labelStyle = 0x85;
  gUnits(4).locked = 255;
  gUnitIcon(4) = 9;
  gUnitText(4) = "changed";
  // This membership byte is set after the snapshot and survives the restore, which shows that
  // memberships lie outside the snapshot.
  gNetMember(1, 4) = 0x81;
  RestoreUnitSnapshot(4, s);
  EXPECT_EQ(gUnits(4), s.record);
  EXPECT_EQ(gUnitIcon(4), s.icon);
  EXPECT_EQ(gUnitText(4), s.text);
  EXPECT_EQ(gNetMember(1, 4), 0x81);  // memberships are not part of it
}

TEST_F(UnitEditTest, ResetLeavesPerNetSettings) {
  UnitRecord& u = gUnits(5);
  u.lon = 4;
  u.lat = 52;
  u.elev = 10;
  u.flags = 7;
  u.labelStyle = 0x85;
  u.locked = 255;
  u.foreColor = 1;
  u.backColor = 2;
  gUnitIcon(5) = 3;
  gUnitText(5) = "x";
  // Each of nets 1 to 3 gets a membership byte with a role and its own system and antenna height,
  // so the reset can be checked against every per-net setting.
  for (int16_t n = 1; n <= 3; ++n) {
    gNetMember(n, 5) = 0x82;
    gNetSystem(n, 5) = 4;
    gNetAntHeight(n, 5) = 12;
  }
  ResetUnit(5);
  EXPECT_EQ(u.name, std::string(20, ' '));
  // After a reset the foreground is white (0xFFFFFF), the background is 0 and flags are 1; every
  // other record field is zero or blank.
  EXPECT_EQ(u.foreColor, 0xFFFFFF);
  EXPECT_EQ(u.backColor, 0);
  EXPECT_EQ(u.flags, 1);
  EXPECT_EQ(u.lon, 0);
  EXPECT_EQ(u.lat, 0);
  EXPECT_EQ(u.elev, 0);
  EXPECT_EQ(u.labelStyle, 0);
  EXPECT_EQ(u.locked, 0);
  EXPECT_EQ(gUnitIcon(5), 0);
  EXPECT_EQ(gUnitText(5), "");
  for (int16_t n = 1; n <= 3; ++n) {
    // The whole membership byte is cleared, both bit 7 and the role, while the system and antenna
    // height of each net keep their values.
    EXPECT_EQ(gNetMember(n, 5), 0);
    EXPECT_EQ(gNetSystem(n, 5), 4);
    EXPECT_EQ(gNetAntHeight(n, 5), 12);
  }
}

TEST_F(UnitEditTest, ApplyStyleToAllOrToTheSelection) {
  // The network is initialised again so the units that receive the style start out with a zero
  // style and no lock.
  InitNetwork(1, 5, 1);
  gUnits(5).foreColor = 0x123456;
  gUnits(5).backColor = 0x654321;
  gUnits(5).flags = 5;
  gUnits(5).labelStyle = 0x84;
  gUnits(5).locked = 255;
  gUnits(5).lon = 3;
  gUnitIcon(5) = 7;
  // Foreground, background, flags, label style and icon are copied. The lock and the coordinates
  // stay as they are on each target.
  ApplyUnitStyle(5, {});  // one entry selected: every other unit
  for (int16_t u = 1; u <= 4; ++u) {
    EXPECT_EQ(gUnits(u).foreColor, 0x123456);
    EXPECT_EQ(gUnits(u).backColor, 0x654321);
    EXPECT_EQ(gUnits(u).flags, 5);
    EXPECT_EQ(gUnits(u).labelStyle, 0x84);
    EXPECT_EQ(gUnitIcon(u), 7);
    EXPECT_EQ(gUnits(u).locked, 0);  // not copied
    EXPECT_EQ(gUnits(u).lon, 0);
  }
  InitNetwork(1, 5, 1);
  gUnits(2).labelStyle = 0x02;
  // The selection is indexed from unit 1, so {false, true, true, false, true} chooses units 2, 3
  // and 5. Unit 2 is the source, so only units 3 and 5 change; units 1 and 4 keep style 0.
  ApplyUnitStyle(2, {false, true, true, false, true});
  EXPECT_EQ(gUnits(3).labelStyle, 0x02);
  EXPECT_EQ(gUnits(5).labelStyle, 0x02);
  EXPECT_EQ(gUnits(1).labelStyle, 0);
  EXPECT_EQ(gUnits(4).labelStyle, 0);
  // Unit 9 lies outside the five units, so the call must change nothing and must not fail.
  ApplyUnitStyle(9, {});  // no such unit: nothing
}

TEST_F(UnitEditTest, SearchIgnoresCaseAndEmptyMatchesAll) {
  const std::vector<std::string> e = {"Alpha", "bravo", "ALPHABET", "Charlie"};
  // The search is a case-insensitive substring test, so "alph" matches "Alpha" and "ALPHABET".
  EXPECT_EQ(SearchUnitList(e, "alph"), (std::vector<bool>{true, false, true, false}));
  EXPECT_EQ(SearchUnitList(e, "RAV"), (std::vector<bool>{false, true, false, false}));
  EXPECT_EQ(SearchUnitList(e, ""), (std::vector<bool>{true, true, true, true}));
}

TEST_F(NetEditTest, StatisticsModeAndTopologyKeepTheirOtherParts) {
  // The hundreds hold the clutter choice and the rest holds the variability. Setting variability 1
  // on 205 keeps the 200 and gives 201. Setting clutter 1 on 203 replaces the 2 and gives 103.
  EXPECT_EQ(StatModeWithVariability(205, 1), 201);
  EXPECT_EQ(StatModeWithVariability(3, 0), 0);
  EXPECT_EQ(StatModeWithClutter(3, 1), 103);
  EXPECT_EQ(StatModeWithClutter(203, 1), 103);
  // The low byte is the topology kind and 0x100 is the visible flag; each setter keeps the other
  // part.
  EXPECT_EQ(TopologyWith(0x101, 2), 0x102);
  EXPECT_EQ(TopologyWith(0x002, 0), 0x000);
  EXPECT_EQ(TopologyWithVisible(0x001, true), 0x101);
  EXPECT_EQ(TopologyWithVisible(0x102, false), 0x002);
  // The relay count rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
  EXPECT_EQ(RelaysOf(2.5), 2);
  EXPECT_EQ(RelaysOf(3.5), 4);
  // Both 20 and 20000 count as usual, so those bounds are inside the range; 5 is outside it.
  EXPECT_TRUE(FrequencyIsUsual(20));
  EXPECT_TRUE(FrequencyIsUsual(20000));
  EXPECT_FALSE(FrequencyIsUsual(5));
}

TEST_F(NetEditTest, Conversions) {
  // dBm is 10·log10(watts / 0.001), so 1 mW gives 0. Zero watts has no logarithm and reads as the
  // floor of -90.
  EXPECT_NEAR(DbmOfWatts(0.001), 0, 1e-12);
  EXPECT_NEAR(DbmOfWatts(0), -90, 1e-12);
  // 50 dBm is 10^5 mW, which is 100 W.
  EXPECT_NEAR(WattsOfDbm(50), 100, 1e-9);
  // dBm is 20·log10(µV) - 107. For 2000 µV that is 66.0206 - 107 = -40.9794, and -120 dBm gives
  // 10^(-13/20) = 0.22387 µV.
  EXPECT_NEAR(DbmOfMicrovolts(1), -107, 1e-12);
  EXPECT_NEAR(MicrovoltsOfDbm(-120), 0.22387, 1e-5);
  EXPECT_NEAR(DbmOfMicrovolts(2000), -40.9794, 1e-4);
}

// Typing into a box of a paired system field: the other box's text, both
// boxes' colours and the value stored ("-" for a member left unset).
struct PairCase {
  const char* what;
  const FieldPair* pair;
  // When false, the text goes into the second box (dBm or dBd) and the second-box handler is
  // called.
  bool first;  // typed into the first box
  const char* text;
  const char* firstText;
  const char* secondText;
  // Any colour other than kRangeCheckRed counts as black here.
  int firstColour, secondColour;  // 0 black, 1 red, -1 unset
  double stored;                  // NaN: nothing stored
};

// shownStored reaches only the first-box handler; it stands for the value already stored for a
// system that is only shown.
void CheckPairCase(const PairCase& c, std::optional<double> shownStored = std::nullopt) {
  SCOPED_TRACE(std::string(c.what) + ": " + c.text);
  const FieldPairUpdate u =
      c.first ? FirstFieldOfPairChanged(*c.pair, c.text, shownStored) : SecondFieldOfPairChanged(*c.pair, c.text);
  // A box the update leaves alone has no text and compares as "-".
  EXPECT_EQ(u.firstText.value_or("-"), c.firstText);
  EXPECT_EQ(u.secondText.value_or("-"), c.secondText);
  const auto colour = [](const std::optional<int32_t>& v) { return v ? (*v == kRangeCheckRed ? 1 : 0) : -1; };
  EXPECT_EQ(colour(u.firstColour), c.firstColour);
  EXPECT_EQ(colour(u.secondColour), c.secondColour);
  if (std::isnan(c.stored)) {
    EXPECT_FALSE(u.stored);
  } else {
    ASSERT_TRUE(u.stored);
    // The tolerance grows with the value: 1e-9 near zero, but 1e-3 for 1e6 W.
    EXPECT_NEAR(*u.stored, c.stored, 1e-9 * std::max(1.0, std::fabs(c.stored)));
  }
}

TEST_F(NetEditTest, PairedFieldsFollowEachOther) {
  const double none = std::nan("");
  const FieldPair* W = &kPowerFieldPair;
  const FieldPair* uV = &kThresholdFieldPair;
  const FieldPair* G = &kGainFieldPair;
  // In these cases a number beyond the range turns both boxes red and stores the clamped value.
  // Typing into the first box writes the clamped conversion into the second, so 2000000 W shows 90
  // dBm from 1e6 W. Typing into the second box writes the unclamped conversion into the first, so
  // 100 dBm shows 10000000 W while 1e6 is stored. Text that is no number counts as 0 in the first
  // box. In the second box it stores nothing, turns that box red and leaves the first box alone.
  const PairCase cases[] = {
      {"power", W, true, "5", "-", "37", 0, 0, 5},
      {"power: no power reads the least level", W, true, "0", "-", "-90", 0, 0, 0},
      {"power beyond its range", W, true, "2000000", "-", "90", 1, 1, 1e6},
      {"power below it", W, true, "-3", "-", "-90", 1, 1, 0},
      {"power: no number counts as 0", W, true, "abc", "-", "-90", 0, 0, 0},
      {"power: nothing counts as 0", W, true, "", "-", "-90", 0, 0, 0},
      {"level", W, false, "50", "100", "-", 0, 0, 100},
      {"level with decimals", W, false, "43", "19.952623149689", "-", 0, 0, 19.952623149689},
      {"the least level", W, false, "-90", "1E-12", "-", 0, 0, 1e-12},
      {"below it no power", W, false, "-95", "0", "-", 0, 0, 0},
      {"a level beyond the power's range", W, false, "100", "10000000", "-", 1, 1, 1e6},
      {"level: no number", W, false, "abc", "-", "-", -1, 1, none},
      {"level: nothing", W, false, "", "-", "-", -1, 1, none},
      {"threshold", uV, true, "1", "-", "-107", 0, 0, -107},
      {"threshold 0.5 uV", uV, true, "0.5", "-", "-113", 0, 0, DbmOfMicrovolts(0.5)},
      {"threshold beyond its range", uV, true, "3000", "-", "-41", 1, 1, DbmOfMicrovolts(2000)},
      {"threshold: no number counts as 0, below the range", uV, true, "abc", "-", "-187", 1, 1,
       DbmOfMicrovolts(0.0001)},
      {"threshold level", uV, false, "-120", "0.2239", "-", 0, 0, DbmOfMicrovolts(0.2239)},
      {"a threshold level beyond the range", uV, false, "-30", "7079.4578", "-", 1, 1, DbmOfMicrovolts(2000)},
      {"a threshold level that rounds to 0 uV", uV, false, "-200", "0", "-", 1, 1, DbmOfMicrovolts(0.0001)},
      {"threshold level: no number", uV, false, "x", "-", "-", -1, 1, none},
      {"gain", G, true, "2.15", "-", "0", 0, 0, 2.15},
      {"gain beyond its range", G, true, "200", "-", "97.85", 1, 1, 100},
      {"gain below it", G, true, "-60", "-", "-52.15", 1, 1, -50},
      {"gain: nothing counts as 0", G, true, "", "-", "-2.15", 0, 0, 0},
      {"dBd", G, false, "7.85", "10", "-", 0, 0, 10},
      {"dBd beyond the range", G, false, "200", "202.15", "-", 1, 1, 100},
      {"dBd: nothing", G, false, "", "-", "-", -1, 1, none},
  };
  // Each case runs without shownStored, as it would while the system is being edited.
  for (const PairCase& c : cases) CheckPairCase(c);
}

// While a system is only shown, a threshold stored beyond the µV box's range
// shows in the dBm box as stored; the other pairs show the first box's value.
TEST_F(NetEditTest, PairedFieldsOfAShownSystem) {
  // With -30 dBm already stored, the dBm box shows -30 rather than the clamped 2000 µV (about
  // -41). The power and gain pairs still show the clamped first value: 1e6 W gives 90 and 100 dBi
  // gives 97.85 dBd.
  CheckPairCase({"threshold stored above the range", &kThresholdFieldPair, true, "7079.4578", "-", "-30", 1, 1,
                 DbmOfMicrovolts(2000)},
                -30.0);
  CheckPairCase({"power stored above the range", &kPowerFieldPair, true, "2000000", "-", "90", 1, 1, 1e6}, 2e6);
  CheckPairCase({"gain stored above the range", &kGainFieldPair, true, "150", "-", "97.85", 1, 1, 100}, 150.0);
}

// The boxes write and read numbers in the user's format.
TEST_F(NetEditTest, PairedFieldsInTheUsersNumberFormat) {
  // The separator is process-wide state, so it is saved here and put back at the end for the tests
  // that follow.
  const char saved = vb::DecimalSeparator();
  vb::SetDecimalSeparator(',');
  // "6,3" reads as 6.3 dBi. Less 2.15 that is 4.15 dBd, written with a comma. The dBd case adds
  // 2.15 to 3.1 and gives 5.25.
  CheckPairCase({"gain", &kGainFieldPair, true, "6,3", "-", "4,15", 0, 0, 6.3});
  CheckPairCase({"dBd", &kGainFieldPair, false, "3,1", "5,25", "-", 0, 0, 5.25});
  vb::SetDecimalSeparator(saved);
}

TEST_F(NetEditTest, MasterRuleGivesEveryOtherUnitTheSlaveRole) {
  InitNetwork(2, 5, 1);
  // Bit 7 of a membership byte is membership and the low bits are the role: 0 is master and 1 is
  // slave in a star.
  gNets(1).topology = 0x101;  // star, visible
  gNetMember(1, 1) = 0x80 | 0;  // master, member
  gNetMember(1, 2) = 0x80 | 2;  // a role beyond the star's: must not become 3
  gNetMember(1, 3) = 0;         // non-member master
  gNetMember(1, 4) = 0x80 | 1;
  gNetMember(2, 1) = 0x80;      // another net stays
  // The rule must hold, or the role changes checked below would test nothing.
  ASSERT_TRUE(MasterRuleApplies(1, true));
  StoreRole(1, 5, kRoleMaster, MasterRuleApplies(1, true));
  // The new master gets role 0. Every other unit of the net, member or not, gets role 1 with its
  // bit 7 unchanged; that includes the old master and unit 2, whose role 2 lies beyond the star's.
  EXPECT_EQ(gNetMember(1, 5), 0x80);
  EXPECT_EQ(gNetMember(1, 1), 0x81);
  EXPECT_EQ(gNetMember(1, 2), 0x81);
  EXPECT_EQ(gNetMember(1, 3), 0x01);  // non-members too, membership unchanged
  EXPECT_EQ(gNetMember(1, 4), 0x81);
  // Net 2 is outside the change, so its master keeps role 0.
  EXPECT_EQ(gNetMember(2, 1), 0x80);
}

TEST_F(NetEditTest, MasterRuleOnlyForStarNetsWithTheOption) {
  struct Case {
    int16_t topology;
    bool option;
    bool applies;
  };
  // The rule needs the option and the star kind 1 in the low byte; the visible bit in 0x101 does
  // not stop it. Kinds 0 and 2 never apply it.
  const Case cases[] = {{0, true, false}, {2, true, false}, {1, false, false}, {1, true, true}, {0x101, true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.topology);
    InitNetwork(1, 3, 1);
    gNets(1).topology = c.topology;
    gNetMember(1, 2) = 0x80;
    StoreRole(1, 1, kRoleMaster, MasterRuleApplies(1, c.option));
    EXPECT_EQ(MasterRuleApplies(1, c.option), c.applies);
    EXPECT_EQ(gNetMember(1, 2), c.applies ? 0x81 : 0x80);
  }
  // Another role never touches the others.
  InitNetwork(1, 3, 1);
  gNets(1).topology = 1;
  gNetMember(1, 2) = 0x80;
  // Passing true for the rule has no effect when the stored role is slave; only unit 1's own byte
  // changes.
  StoreRole(1, 1, kRoleSlave, true);
  EXPECT_EQ(gNetMember(1, 1), 0x81);
  EXPECT_EQ(gNetMember(1, 2), 0x80);
}

TEST_F(NetEditTest, MembershipKeepsTheRole) {
  gNetMember(1, 2) = 0x82;
  // The third argument is the topology's role count. Unticking clears bit 7 only, so role 2 is
  // kept.
  StoreMembership(1, 2, false, 3);
  EXPECT_EQ(gNetMember(1, 2), 0x02);
  StoreMembership(1, 2, true, 3);
  EXPECT_EQ(gNetMember(1, 2), 0x82);
  // A role beyond the topology's (star: 2 roles) becomes 0 for a member.
  StoreMembership(1, 2, true, 2);
  EXPECT_EQ(gNetMember(1, 2), 0x80);
  gNetMember(1, 3) = 0x05;
  // A role of 5 is beyond three roles, so the shown role is 0. Unticking below still leaves the
  // stored 5, because only ticking rewrites the role.
  EXPECT_EQ(ShownRole(1, 3, 3), 0);
  StoreMembership(1, 3, false, 3);
  EXPECT_EQ(gNetMember(1, 3), 0x05);
  // Unit 999 is out of range, and the call must change nothing and must not fail.
  StoreMembership(1, 999, true, 3);  // outside: nothing
}

TEST_F(NetEditTest, ToggleAllTicksAllThenUnticksAll) {
  InitNetwork(1, 4, 1);
  gNetMember(1, 1) = 0x81;
  gNetMember(1, 3) = 0x02;
  gNetSystem(1, 2) = 1;
  // Not every unit is a member yet, so the toggle ticks every unit and returns true; unit 3 keeps
  // its role 2, which fits in three roles.
  EXPECT_TRUE(ToggleAllMembers(1, 3));
  EXPECT_EQ(gNetMember(1, 1), 0x81);
  EXPECT_EQ(gNetMember(1, 2), 0x80);
  EXPECT_EQ(gNetMember(1, 3), 0x82);
  EXPECT_EQ(gNetMember(1, 4), 0x80);
  // Now that every unit is a member, the same call unticks them all and returns false, with each
  // role left in place.
  EXPECT_FALSE(ToggleAllMembers(1, 3));
  EXPECT_EQ(gNetMember(1, 1), 0x01);
  EXPECT_EQ(gNetMember(1, 3), 0x02);
  EXPECT_EQ(gNetMember(1, 4), 0x00);
}

TEST_F(NetEditTest, MemberAntennaSettings) {
  // The list index is stored plus one, so index 4 becomes system 5 and -1 (nothing chosen) becomes
  // system 1.
  StoreMemberSystem(1, 2, 4);
  EXPECT_EQ(gNetSystem(1, 2), 5);
  StoreMemberSystem(1, 2, -1);
  EXPECT_EQ(gNetSystem(1, 2), 1);
  // A ticked height is raised to at least 0.5 m. An unticked height is stored as 0 whatever number
  // is given.
  StoreMemberHeight(1, 2, true, 0.2);
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 0.5f);
  StoreMemberHeight(1, 2, true, 25);
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 25.0f);
  StoreMemberHeight(1, 2, false, 25);
  EXPECT_FLOAT_EQ(gNetAntHeight(1, 2), 0.0f);
  // Azimuth is stored in tenths of a degree. 12.34° is 123.4 tenths, which rounds to 123, and 400°
  // is capped at 3599.
  StoreMemberAzimuth(1, 2, 12.34);
  EXPECT_EQ(gNetAntAzimuth(1, 2), 123);
  StoreMemberAzimuth(1, 2, 0.25);  // 2.5 tenths: halves to even
  EXPECT_EQ(gNetAntAzimuth(1, 2), 2);
  StoreMemberAzimuth(1, 2, 400);
  EXPECT_EQ(gNetAntAzimuth(1, 2), 3599);
  // Tilt is also kept in tenths and is clamped at -90°, which gives -900.
  StoreMemberTilt(1, 2, -95);
  EXPECT_EQ(gNetAntTilt(1, 2), -900);
  // Aiming at a unit stores 10000 plus the unit number in the azimuth field. AimedUnitOf reads
  // 10003 as unit 3 and a plain azimuth such as 1234 as 0.
  StoreMemberAimedAt(1, 2, 3);
  EXPECT_EQ(gNetAntAzimuth(1, 2), 10003);
  EXPECT_EQ(AimedUnitOf(10003), 3);
  EXPECT_EQ(AimedUnitOf(1234), 0);
}

TEST_F(NetEditTest, FixedAntennaView) {
  gNetSystem(1, 2) = 3;
  gSystemAntenna(3) = "yagi.ant";
  gSystems(3).antGain = 9;
  gNetAntAzimuth(1, 2) = 1234;
  gNetAntTilt(1, 2) = -25;
  // The file and gain come from system 3, the system chosen for this member. The azimuth and tilt
  // are read from tenths: 1234 gives 123.4° and -25 gives -2.5°.
  const AntennaView v = MemberAntennaView(1, 2);
  EXPECT_EQ(v.file, "yagi.ant");
  EXPECT_DOUBLE_EQ(v.gain, 9);
  EXPECT_DOUBLE_EQ(v.pointing, 123.4);
  EXPECT_DOUBLE_EQ(v.tilt, -2.5);
  EXPECT_DOUBLE_EQ(v.azimuth, -2);
}

TEST_F(NetEditTest, LinkThresholds) {
  struct Case {
    const char* green;
    const char* yellow;
    std::array<bool, 3> boxes;
    bool black;
    std::array<uint8_t, 3> previous;
    std::array<uint8_t, 3> bytes;
  };
  // Each case gives the two level texts, the three enable boxes, the black flag, the bytes stored
  // before and the bytes expected. The code's own comments say bit 7 of each byte follows its box.
  const Case cases[] = {
      {"3", "-3", {true, true, true}, true, {0, 0, 0}, {175, 181, 129}},
      {"3", "10", {false, false, false}, false, {0, 0, 0}, {53, 53, 0}},  // yellow above green
      {"60", "-60", {false, false, false}, false, {0, 0, 0}, {1, 99, 0}},
      // A level that is no number keeps the stored level; its enable bit
      // follows the box (no stale bit 7).
      {"x", "", {false, false, false}, false, {175, 181, 129}, {47, 53, 0}},
      {"abc", "-3", {true, true, false}, false, {10, 0x80 | 60, 0}, {0x80 | 47, 0x80 | 60, 0}},
      {"4,5", "1", {false, false, false}, false, {40, 60, 0}, {51, 60, 0}},  // the user's format has "."
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.green) + " / " + c.yellow);
    EXPECT_EQ(EncodeLinkThresholds(c.previous, c.green, c.yellow, c.boxes, c.black), c.bytes);
  }
  // 181, which is 0x80 | 53, reads as 3 and 47 reads as -3; each is its low seven bits less 50.
  EXPECT_EQ(LinkLevelOf(181), 3);
  EXPECT_EQ(LinkLevelOf(47), -3);
  EXPECT_EQ(ModelSelectorOf(false, true), 2);
  EXPECT_EQ(ModelSelectorOf(true, true), 1);
  EXPECT_EQ(ModelSelectorOf(true, false), 0);
}

TEST_F(NetEditTest, BackupRestoresSystemsNetsAndMemberships) {
  // A full copy of the model lets the test prove that the restore brings back every part, beyond
  // the parts the backup compares.
  const NetworkModel before = gModel;
  NetEditorBackup b = TakeNetEditorBackup();
  EXPECT_FALSE(ModelDiffersFromBackup(b));
  gNetMember(3, 4) = 0x81;
  gSystems(2).txPower = 99;
  gSystemAntenna(2) = "x.ant";
  gNets(1).fmin = 5;
  gNetClutterPct(1) = 7;
  gNetAntTilt(2, 1) = 5;
  // Each edit above touches a different part (membership, system, antenna file, net, clutter or
  // tilt), and together they make the model differ from the backup.
  EXPECT_TRUE(ModelDiffersFromBackup(b));
  RestoreNetEditorBackup(b);
  EXPECT_FALSE(ModelDiffersFromBackup(b));
  EXPECT_TRUE(gModel == before);
}

// The library number is saved with the network, so choosing another library
// is a change to save; cancelling the editor keeps the choice.
TEST_F(NetEditTest, ChoosingAnotherRadioSystemsLibraryChangesTheNetwork) {
  gRadioSysIndex = 0;
  NetEditorBackup b = TakeNetEditorBackup();
  // The library index counts in the comparison, but the restore does not reset it, so the model
  // still differs after a cancel until the index is set back to 0.
  gRadioSysIndex = 7;
  EXPECT_TRUE(ModelDiffersFromBackup(b));
  RestoreNetEditorBackup(b);
  EXPECT_EQ(gRadioSysIndex, 7);
  EXPECT_TRUE(ModelDiffersFromBackup(b));
  gRadioSysIndex = 0;
  EXPECT_FALSE(ModelDiffersFromBackup(b));
}

TEST_F(NetEditTest, CopyAndPasteAWholeNet) {
  NetEditorBackup b = TakeNetEditorBackup();
  // The clipboard lives in the backup object and starts empty, so a paste before any copy fails.
  EXPECT_FALSE(PasteNetFromClipboard(b, 5));  // nothing copied yet
  gNets(3).name = FixedText("Drie", kNetNameLen);
  gNets(3).fmin = 400;
  gNetClutterPct(3) = 12;
  gNetMember(3, 2) = 0x81;
  gNetSystem(3, 2) = 4;
  gNetAntHeight(3, 2) = 30;
  gNetAntAzimuth(3, 2) = 10001;
  gNetAntTilt(3, 2) = -10;
  ASSERT_TRUE(CopyNetToClipboard(b, 3));
  // The copy is a snapshot taken at copy time, so this later edit must not reach net 5.
  gNets(3).fmin = 1;  // later edits of the source do not reach the copy
  ASSERT_TRUE(PasteNetFromClipboard(b, 5));
  EXPECT_EQ(gNets(5).name, FixedText("Drie", kNetNameLen));
  EXPECT_FLOAT_EQ(gNets(5).fmin, 400);
  EXPECT_EQ(gNetClutterPct(5), 12);
  // The paste brings the members' settings as well as the net record, aimed azimuth 10001
  // included.
  EXPECT_EQ(gNetMember(5, 2), 0x81);
  EXPECT_EQ(gNetSystem(5, 2), 4);
  EXPECT_FLOAT_EQ(gNetAntHeight(5, 2), 30);
  EXPECT_EQ(gNetAntAzimuth(5, 2), 10001);
  EXPECT_EQ(gNetAntTilt(5, 2), -10);
  // Net 99 is out of range, so the copy fails.
  EXPECT_FALSE(CopyNetToClipboard(b, 99));
  // Cancel after a paste puts net 5 back.
  RestoreNetEditorBackup(b);
  EXPECT_FLOAT_EQ(gNets(5).fmin, 144);
  EXPECT_EQ(gNetMember(5, 2), 0);
}

TEST_F(NetEditTest, StoreSingleFieldLeavesValuesThatReadTheSame) {
  float f = 0.1f;
  // The double 0.1 is not equal to the float 0.1f, but they read the same when shown, so nothing
  // is written and false is returned.
  EXPECT_FALSE(StoreSingleField(f, 0.1));  // shown "0.1", read back 0.1
  EXPECT_EQ(f, 0.1f);
  float g = 1.0f / 3.0f;                   // shown with 7 digits
  EXPECT_FALSE(StoreSingleField(g, 0.3333333));
  EXPECT_EQ(g, 1.0f / 3.0f);
  // 0.001 reads differently from 1/3, so it is written as a float and the call returns true.
  EXPECT_TRUE(StoreSingleField(g, 0.001));
  EXPECT_EQ(g, 0.001f);
  float z = 0;
  EXPECT_TRUE(StoreSingleField(z, 0.001));  // a clamped value is stored
}
