// The station import's slots: copying selected stations into units, the
// fit rule, writing back, and the choice of another list.
#include "network/stationimport.h"

#include <gtest/gtest.h>

#include "net_fixture.h"
#include "network/model.h"

namespace {

class StationImportTest : public NetTest {
 protected:
  // Builds three imported stations whose units, icons, texts and rows stay index-aligned; station
  // i sits at latitude 50+i and longitude 4+i with icon i, and its row is longer than its name.
  StationImport Three() {
    StationImport imp;
    for (int i = 1; i <= 3; ++i) {
      UnitRecord u;
      u.name = FixedText("Import " + std::to_string(i), kUnitNameLen);
      u.lat = 50.0f + i;
      u.lon = 4.0f + i;
      u.flags = 1;
      imp.units.push_back(u);
      imp.icons.push_back(static_cast<uint8_t>(i));
      imp.texts.push_back("text " + std::to_string(i));
      imp.rows.push_back("Import " + std::to_string(i) + " with a very long name");
    }
    return imp;
  }
};

// Slots are counted from 0: three stations from slot 47 fill slots 47 to 49 (units 48 to 50 of
// 50), while from 48 the third would need slot 50; nothing to copy fits even at the last slot.
TEST_F(StationImportTest, FitRule) {
  EXPECT_TRUE(ImportFits(3, 50, 47));   // units 48, 49, 50
  EXPECT_FALSE(ImportFits(3, 50, 48));
  EXPECT_TRUE(ImportFits(0, 50, 49));
}

TEST_F(StationImportTest, CopyInImportOrderAndApply) {
  // Membership and antenna height at index 48 are set first, so the test can show that applying
  // the slots leaves them alone.
  gNetMember(2, 48) = kMemberBit | 1;
  gNetAntHeight(2, 48) = 25;
  ImportSlots s = SlotsFromModel();
  ASSERT_EQ(s.units.size(), 50u);
  EXPECT_EQ(s.rows[0], gUnits(1).name);
  const StationImport imp = Three();
  // Selections are packed together: imports 0 and 2 land in slots 47 and 48, and slot 49 keeps
  // unit 50.
  EXPECT_EQ(CopyIntoSlots(s, imp, {true, false, true}, 47), 2);
  EXPECT_EQ(s.units[47].name, imp.units[0].name);
  EXPECT_EQ(s.units[48].name, imp.units[2].name);
  EXPECT_EQ(s.icons[48], 3);
  EXPECT_EQ(s.texts[47], "text 1");
  EXPECT_EQ(s.rows[48], imp.rows[2]);
  EXPECT_EQ(s.units[49], gUnits(50));
  // Nothing in the network yet.
  EXPECT_NE(gUnits(48).name, imp.units[0].name);
  ApplySlots(s);
  EXPECT_EQ(gUnits(48), imp.units[0]);
  EXPECT_EQ(gUnits(49), imp.units[2]);
  EXPECT_EQ(gUnitIcon(49), 3);
  EXPECT_EQ(gUnitText(48), "text 1");
  // What the network keeps per index stays with the slot.
  EXPECT_EQ(gNetMember(2, 48), kMemberBit | 1);
  EXPECT_EQ(gNetAntHeight(2, 48), 25);
}

TEST_F(StationImportTest, CopyStopsAtTheLastSlotAndTwiceOverwrites) {
  ImportSlots s = SlotsFromModel();
  const StationImport imp = Three();
  // From slot 48 only two slots remain, so the third selected station is dropped.
  EXPECT_EQ(CopyIntoSlots(s, imp, {true, true, true}, 48), 2);
  EXPECT_EQ(s.units[49].name, imp.units[1].name);
  // A second copy at the same start overwrites slot 48.
  EXPECT_EQ(CopyIntoSlots(s, imp, {false, false, true}, 48), 1);
  EXPECT_EQ(s.units[48].name, imp.units[2].name);
  EXPECT_EQ(CopyIntoSlots(s, imp, {}, 0), 0);
  // Empty selection and negative start both copy nothing.
  EXPECT_EQ(CopyIntoSlots(s, imp, {true}, -1), 0);
}

TEST_F(StationImportTest, NamesLongerThanTheFieldAreCut) {
  ImportSlots s = SlotsFromModel();
  s.units[0].name = "A name of more than twenty characters";
  ApplySlots(s);
  EXPECT_EQ(gUnits(1).name, "A name of more than ");
}

TEST_F(StationImportTest, OfferOfAnotherList) {
  struct Case {
    const char* remembered;
    const char* name;
    const char* ext;
    std::array<int, 3> order;
  };
  // The name is cut at the first "." even inside a folder; a "dat" extension in any case gives
  // order 2,0,1, "kml" or none 0,1,2, anything else 1,0,2.
  const Case cases[] = {
      {"Stations", "Stations", "kml", {0, 1, 2}},
      {"/d/list.DAT", "/d/list", "dat", {2, 0, 1}},
      {"/d/list.txt", "/d/list", "txt", {1, 0, 2}},
      {"/d.x/list.kml", "/d", "x/list.kml", {1, 0, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remembered);
    const StationListOffer o = StationImportOffer(c.remembered);
    EXPECT_EQ(o.fileName, c.name);
    EXPECT_EQ(o.extension, c.ext);
    EXPECT_EQ(o.filterOrder, c.order);
  }
  // One test of the extension, in any letter case, for the dialog's two
  // readings and the export.
  EXPECT_TRUE(IsKmlStationList("a.kml"));
  EXPECT_TRUE(IsKmlStationList("STATIONS.KML"));
  EXPECT_TRUE(IsKmlStationList("x.Kml"));
  EXPECT_FALSE(IsKmlStationList("ml"));
  EXPECT_FALSE(IsKmlStationList("a.kmz"));
  EXPECT_FALSE(IsKmlStationList("kml.txt"));
}

}  // namespace
