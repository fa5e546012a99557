// Unit clipboard text: the copied text and the three paste forms.
#include "core/globals.h"
#include "net_fixture.h"
#include "network/clipboard.h"
#include "network/model.h"
#include "network/seams.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

namespace {

class ClipTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Network([&](NetworkSeams& s) { s.setClipboardText = [this](const std::string& t) { clip = t; }; });
    Network([&](NetworkSeams& s) { s.getClipboardText = [this] { return clip; }; });
    gElevGrid.Redim(0, 0);  // no map: the ground elevation is never found
    gCurUnit = 2;
  }
  std::string clip;
};

}  // namespace

TEST_F(ClipTest, CopiedText) {
  EXPECT_EQ(UnitClipboardText(45.5f, -73.6f, 120), "45.5\t-73.6\t120\r\n");
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(UnitClipboardText(45.5f, -73.6f, 0.25f), "45,5\t-73,6\t0,25\r\n");
}

TEST_F(ClipTest, CopyThenPasteOntoAnotherUnit) {
  vb::SetDecimalSeparator(',');
  gCurUnit = 1;
  gUnits(1).elev = 321.5f;
  gMapEdit.lat = 52.25f;
  gMapEdit.lon = 4.75f;
  CopyUnitToClipboard();
  EXPECT_EQ(clip, "52,25\t4,75\t321,5\r\n");
  gCurUnit = 2;
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 52.25f);
  EXPECT_EQ(gUnits(2).lon, 4.75f);
  EXPECT_EQ(gUnits(2).elev, 321.5f);
}

TEST_F(ClipTest, PasteForms) {
  struct Case {
    const char* text;
    PasteForm form;
    int count;
    const char *lat, *lon, *elev;
  } cases[] = {
      {"45.5,-73.6", PasteForm::Comma, 2, "45.5", "-73.6", "0"},
      {"45.5,-73.6,120", PasteForm::Comma, 2, "45.5", "-73.6", "120"},
      {"1.5,2,3,4", PasteForm::Comma, 0, "", "", ""},
      {"45,5", PasteForm::Tab, 0, "45,5", "", ""},
      {"1\t2\t3\r\n", PasteForm::Tab, 2, "1", "2", "3"},
      {"1\t2\t3\t4", PasteForm::Tab, 3, "1", "2", "3"},
      {"", PasteForm::None, 0, "", "", ""},
  };
  for (const Case& c : cases) {
    UnitPaste p = ParseUnitPaste(c.text);
    EXPECT_EQ(p.form, c.form) << c.text;
    EXPECT_EQ(p.count, c.count) << c.text;
    if (c.count > 0) {
      EXPECT_EQ(p.lat, c.lat) << c.text;
      EXPECT_EQ(p.lon, c.lon) << c.text;
      EXPECT_EQ(p.elev, c.elev) << c.text;
    }
  }
}

TEST_F(ClipTest, CommaTextMovesTheUnit) {
  vb::SetDecimalSeparator(',');
  clip = "45.5,-73.6,120";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 45.5f);
  EXPECT_EQ(gUnits(2).lon, -73.6f);
  EXPECT_EQ(gUnits(2).elev, 120);
  clip = "45.5,-73.6";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).elev, 0);
}

TEST_F(ClipTest, LockedUnitIsNotMoved) {
  gUnits(2).locked = 255;
  clip = "45.5,-73.6,120";
  EXPECT_FALSE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 0);
}

TEST_F(ClipTest, TextWithoutTabChangesNothing) {
  const UnitRecord before = gUnits(2);
  clip = "45,5";
  EXPECT_FALSE(PasteUnitFromClipboard());
  EXPECT_TRUE(gUnits(2) == before);
}

TEST_F(ClipTest, UnreadableTabFieldKeepsThePosition) {
  gUnits(2).lat = 1;
  gUnits(2).lon = 2;
  clip = "north\t5\t77";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 1);
  EXPECT_EQ(gUnits(2).lon, 2);
  EXPECT_EQ(gUnits(2).elev, 77);
}

TEST_F(ClipTest, Placemark) {
  clip =
      "<Placemark>\r\n<name>Mast 3</name>\r\n<Point><coordinates>5.1,52.2,17</coordinates></Point>\r\n"
      "</Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lon, 5.1f);
  EXPECT_EQ(gUnits(2).lat, 52.2f);
  EXPECT_EQ(gUnits(2).name, FixedText("Mast 3", kUnitNameLen));
  EXPECT_EQ(gUnits(2).elev, 17);  // the ground elevation found was 0

  // With a ground elevation found, the altitude is not used.
  gMap = MapRecord{};
  gMap.lat = 52.2f;
  gMap.lon = 5.1f;
  gMap.sizeKm = 10;
  gElevGrid.Redim(11, 11, 40);
  ComputeMapCorners(gMap);
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_NEAR(gUnits(2).elev, 40, 0.1);

  clip = "<placemark><name>A very long placemark name</name><coordinates>1,2,3</coordinates></placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).name, "A very long placemar");

  // Without coordinates the position stays; the name is taken over.
  gUnits(2).lat = 9;
  clip = "<Placemark><name>Only name</name></Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 9);
  EXPECT_EQ(gUnits(2).name, FixedText("Only name", kUnitNameLen));

  // Coordinates that are no numbers move the unit to 0/0.
  clip = "<Placemark><coordinates>x,y,z</coordinates></Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lat, 0);
  EXPECT_EQ(gUnits(2).lon, 0);
}
