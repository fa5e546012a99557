// Unit clipboard text: the copied text and the three paste forms.
#include "common/kml_documents.h"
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
    const char* name = "";
  } cases[] = {
      {"45.5,-73.6", PasteForm::Comma, 2, "45.5", "-73.6", "0"},
      {"45.5,-73.6,120", PasteForm::Comma, 2, "45.5", "-73.6", "120"},
      {"1.5,2,3,4", PasteForm::Comma, 0, "", "", ""},
      {"45,5", PasteForm::Tab, 0, "45,5", "", ""},
      {"1\t2\t3\r\n", PasteForm::Tab, 2, "1", "2", "3"},
      {"1\t2\t3\t4", PasteForm::Tab, 3, "1", "2", "3"},
      {"", PasteForm::None, 0, "", "", ""},
      // A partial selection: the placemark without its end tag.
      {"<Placemark><name>B</name><Point><coordinates>3.5,4.5</coordinates></Point>", PasteForm::Placemark, 1, "4.5",
       "3.5", "0", "B"},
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
    EXPECT_EQ(p.name, c.name) << c.text;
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

// The KML documents shared with the station import and the object editor,
// pasted as clipboard text: the first placemark's name and position as the
// station import takes them (its Point before an area's vertex, a tuple on a
// line of its own, a namespace prefix, CDATA, coordinates with attributes,
// "5.1,52.1 6.1,53.1" as its first tuple), and nothing where the text holds
// no placemark.
TEST_F(ClipTest, PlacemarksAsTheStationImportPlacesThem) {
  using kmldocs::PasteNote;
  for (const kmldocs::Document& c : kmldocs::Documents()) {
    SCOPED_TRACE(c.what);
    const UnitPaste p = ParseUnitPaste(c.bytes);
    if (c.paste == PasteNote::Nothing) {
      EXPECT_EQ(p.count, 0);
      continue;
    }
    ASSERT_FALSE(c.paste == PasteNote::FirstStation && c.stations.empty());
    const kmldocs::Station& want = c.paste == PasteNote::Own ? c.pasted : c.stations[0];
    EXPECT_EQ(p.form, PasteForm::Placemark);
    EXPECT_EQ(p.count, 1);
    EXPECT_EQ(p.name, want.name);
    if (want.lon == 0 && want.lat == 0) {
      EXPECT_EQ(p.lat, "");
      EXPECT_EQ(p.lon, "");
      continue;
    }
    EXPECT_EQ(static_cast<float>(vb::ParseLocaleNumber(p.lon).value_or(-999)), want.lon);
    EXPECT_EQ(static_cast<float>(vb::ParseLocaleNumber(p.lat).value_or(-999)), want.lat);
    EXPECT_EQ(static_cast<float>(vb::ParseLocaleNumber(p.elev).value_or(-999)), want.elev);
  }
}

// A pasted placemark moves the unit where the station import puts it; one
// without a position keeps the unit's position and elevation (its name is
// taken over), and one with neither a name nor a position changes nothing.
TEST_F(ClipTest, PlacemarkWithoutAPositionKeepsTheElevation) {
  gUnits(2).lat = 9;
  gUnits(2).lon = 8;
  gUnits(2).elev = 55;
  clip = "<kml:Placemark><kml:name>Pref</kml:name><kml:Point><kml:coordinates>\n  5.1,52.1\n"
         "</kml:coordinates></kml:Point></kml:Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lon, 5.1f);
  EXPECT_EQ(gUnits(2).lat, 52.1f);
  EXPECT_EQ(gUnits(2).name, FixedText("Pref", kUnitNameLen));

  gUnits(2).elev = 55;
  clip = "<Placemark><coordinates>5.1,52.1 6.1,53.1</coordinates></Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lon, 5.1f);
  EXPECT_EQ(gUnits(2).lat, 52.1f);
  EXPECT_EQ(gUnits(2).elev, 0);  // no altitude: the elevation box gets 0

  gUnits(2).elev = 55;
  clip = "<Placemark><name>Moved</name><description>5,52</description></Placemark>";
  ASSERT_TRUE(PasteUnitFromClipboard());
  EXPECT_EQ(gUnits(2).lon, 5.1f);
  EXPECT_EQ(gUnits(2).elev, 55);
  EXPECT_EQ(gUnits(2).name, FixedText("Moved", kUnitNameLen));

  const UnitRecord before = gUnits(2);
  for (const char* text : {"<kml:Placemark><kml:Point/></kml:Placemark>", "<Placemark></Placemark>",
                           "<Placemark><coordinates>2,493</coordinates></Placemark>"}) {
    SCOPED_TRACE(text);
    clip = text;
    EXPECT_FALSE(PasteUnitFromClipboard());
    EXPECT_TRUE(gUnits(2) == before);
  }
}
