// The path-profile text file of a link: its exact contents for a small
// profile with and without a common net, the too-short profile, and the file
// written in the 8-bit code page; the KML document of a small link, and the
// choice between the two by the file name.
#include "link/export.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/globals.h"
#include "core/text.h"
#include "link/details.h"
#include "platform/appdirs.h"
#include "terrain/landcover.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace {

// Fixture: two units 0.01 degrees apart on one latitude with a three-interval profile, a profile
// limit of 0 and a fixed product line. TearDown puts the limit and the product line back, because
// other tests read these globals.
class ProfileText : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    savedLimit_ = gProfileLimit;
    savedProduct_ = gProductLine;
    // A limit of 0 keeps the profile's own points. Tests that set a positive limit get that many
    // steps.
    gProfileLimit = 0;
    gProductLine = "Kestavo voor Windows";
    PlaceUnit(1, 5.0, 52.0, 12);
    PlaceUnit(2, 5.01, 52.0, 7.5);
    // The names are padded with spaces; the file writes them trimmed.
    gUnits(1).name = "Toren               ";
    gUnits(2).name = "Mast Zuid           ";
    // The antenna heights are written with three decimals: 10.000 and 2.500.
    gLink.HeightA = 10;
    gLink.HeightB = 2.5;
    gLink.FreqMHz = 145.5;
    // In the net case this refractivity yields the k-factor 1.333316759.
    gLink.Refractivity = 301;
    // Three intervals of 250 m; the ends are replaced by the ground elevations.
    gProfile[1] = 3;
    gProfile[2] = 250;
    // The points start at index 3. The 99 at both ends must be replaced by the ground elevations
    // 12 and 7.5 given to PlaceUnit.
    const double heights[4] = {99, 14.25, -1.5, 99};
    // A loss of 80.25 is written as 080.3, the negative -3 as 000.0, and 101.5 unchanged.
    const double losses[4] = {0, 80.25, -3, 101.5};
    for (int i = 0; i < 4; ++i) {
      gProfile[i + 3] = heights[i];
      gProfileLoss[i + 3] = losses[i];
    }
  }
  void TearDown() override {
    gProfileLimit = savedLimit_;
    gProductLine = savedProduct_;
    LinkTest::TearDown();
  }

 private:
  int16_t savedLimit_ = 0;
  std::string savedProduct_;
};

// The expected heading: product line, labels, then each unit's trimmed name and height. The
// frequency and k-factor lines follow; they differ by net and are added per test.
const char* const kHead =
    "Kestavo voor Windows\r\n"
    "Versie 1.0\r\n"
    "** Gegevens aan de linkerzijde **\r\n"
    " Naam\r\n"
    " Antennehoogte (m)\r\n"
    "** Gegevens aan de rechterzijde **\r\n"
    " Naam\r\n"
    " Antennehoogte (m)\r\n"
    "** Verbindingsgegevens **\r\n"
    " Frequentie (GHz)\r\n"
    " Aardkrommings factor\r\n"
    "** Pad profiel **\r\n"
    " Registreert: Afstand(km) Hoogte(m) Kleur(0-15) Hoogte(m) Padverlies(dB) [ Geog.Breedte(°) Geogr.Lengte(°) "
    "Xmap Ymap RadiosignaalHoogte(m) Vrije ruimte(m) EersteFresnel(m) Ratio ]\r\n"
    "Start\r\n"
    "Toren\r\n"
    "10.000\r\n"
    "Mast Zuid\r\n"
    "2.500\r\n";

const char* const kPoints =
    "0000.000\t0012.0\t 0 \t 0 \t000.0\r\n"
    "0000.250\t0014.3\t 0 \t 0 \t080.3\r\n"
    "0000.500\t-0001.5\t 0 \t 0 \t000.0\r\n"
    "0000.750\t0007.5\t 0 \t 0 \t101.5\r\n";

}  // namespace

TEST_F(ProfileText, WithACommonNetTheFrequencyAndKFactor) {
  const std::string text = ComposeProfileText(1, 2, 1);
  // 145.5 MHz is written in GHz as 0.145500.
  EXPECT_EQ(text, std::string(kHead) + "0.145500\r\n" + "1.333316759\r\n" + kPoints);
  // Composing writes the ground elevations into both ends of gProfile.
  EXPECT_EQ(gProfile[3], 12);
  EXPECT_EQ(gProfile[6], 7.5);
}

TEST_F(ProfileText, WithoutANetTheBlankFramedZeroAndStandardK) {
  // Without a net, the frequency line is " 0 " and the k-factor is the plain 1.333.
  EXPECT_EQ(ComposeProfileText(1, 2, 0), std::string(kHead) + " 0 \r\n" + "1.333\r\n" + kPoints);
}

TEST_F(ProfileText, TooShortProfileWritesNothing) {
  // Two intervals are too short: no file is written and the profile is not touched.
  gProfile[1] = 2;
  const std::string path = dir + "short.txt";
  EXPECT_FALSE(ExportProfileText(path, 1, 2, 1));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(gProfile[3], 99);  // left as it was
}

TEST_F(ProfileText, FileIsInTheEightBitCodePageAndReplacesAnOldOne) {
  const std::string path = dir + "link.txt";
  { std::ofstream(path) << "old"; }
  ASSERT_TRUE(ExportProfileText(path, 1, 2, 0));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("old"), std::string::npos);
  // kHead writes the degree sign as a source character; the file must hold it as the single byte
  // 0xB0.
  EXPECT_NE(bytes.find("Breedte(\xB0)"), std::string::npos);  // the degree sign as one byte
  EXPECT_NE(bytes.find("\r\nStart\r\nToren\r\n"), std::string::npos);
  std::error_code ec;
  // No temporary file may be left next to the target after a successful export.
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp", ec));
}

TEST_F(ProfileText, UnitOutsideTheTableIsAFailureWithoutAFile) {
  const std::string path = dir + "bad.txt";
  // Unit 999 lies outside the unit table, which gives false without creating a file.
  EXPECT_FALSE(ExportProfileText(path, 1, 999, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfileText, AskedResolutionGivesOneExtendedLinePerStep) {
  // Four steps give five point lines. The first distance has four decimals, "0000.0000", and start
  // + 7 skips past "1.333\r\n".
  gProfileLimit = 4;
  const std::string text = ComposeProfileText(1, 2, 0);
  const size_t start = text.find("1.333\r\n");
  ASSERT_NE(start, std::string::npos);
  const std::string points = text.substr(start + 7);
  size_t lines = 0;
  for (char c : points) lines += c == '\n';
  EXPECT_EQ(lines, 5u) << points;
  EXPECT_EQ(points.rfind("0000.0000\t", 0), 0u) << points;  // the first point at A
}

namespace {

// The same small link with its great-circle points and details lines.
class LinkKml : public ProfileText {
 protected:
  // Adds great-circle points, detail lines and escapable names to the ProfileText link. TearDown
  // restores each changed global before ProfileText's own TearDown.
  void SetUp() override {
    ProfileText::SetUp();
    savedLines_ = gLinkLines;
    savedGeo_ = gProfileGeo;
    savedDistance_ = gLinkDistance;
    savedAzAB_ = gAzimuthAB;
    savedAzBA_ = gAzimuthBA;
    // These lines become the KML description; with a net, the net name is inserted after the first
    // line.
    gLinkLines = {"Afstand 0.7 km", "Vrij", "S9", "Geen"};
    gLinkDistance = 0.684;
    gAzimuthAB = 90.5;
    gAzimuthBA = 270.5;
    // The "&" and "<...>" check XML escaping in the document name and in the unit description.
    gNets(1).name = "Net & Noord                   ";
    gUnitText(1) = "Dak <oost>";
    gUnitText(2) = "";
    // In each point, the third value is the ray height (22 = ground 12 + 10 m, 10 = 7.5 + 2.5),
    // the fifth the ground, the sixth the land cover class and the fourth the first Fresnel
    // radius. For example, 0.6F1 at the second point is 19.5 - 0.6 x 4.25 = 16.95, and 1.0F1 is
    // 23.75 and 15.25.
    gProfileGeo = {{52.0, 5.0, 22.0, 0, 12.0, 2},
                   {52.0, 5.0025, 19.5, 4.25, 14.25, 2},
                   {52.0, 5.005, 16.125, 4.5, -1.5, 0},
                   {52.0, 5.01, 10.0, 0, 7.5, 0}};
  }
  void TearDown() override {
    gLinkLines = savedLines_;
    gProfileGeo = savedGeo_;
    gLinkDistance = savedDistance_;
    gAzimuthAB = savedAzAB_;
    gAzimuthBA = savedAzBA_;
    ProfileText::TearDown();
  }

 private:
  std::array<std::string, 4> savedLines_;
  std::vector<ProfileGeoPoint> savedGeo_;
  double savedDistance_ = 0, savedAzAB_ = 0, savedAzBA_ = 0;
};

// With a common net and land cover off; the program folder is written @DIR@.
const char* const kKml =
    "\xEF\xBB\xBF"
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\"><Document><name>Toren - Mast Zuid [Net &amp; Noord]</name>\r\n"
    "<description>Afstand 0.7 km\r\n"
    "Net &amp; Noord\r\n"
    "Vrij\r\n"
    "S9\r\n"
    "Geen</description>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<Placemark><name>Toren</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5</longitude><latitude>52</latitude><altitude>22</altitude>\r\n"
    "<range>15</range><tilt>70.0</tilt><heading>70.5</heading></LookAt>\r\n"
    "<description>Dak &lt;oost&gt;</description>\r\n"
    "<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle>\r\n"
    "<IconStyle><Icon><href>@DIR@antenna.png</href></Icon></IconStyle></Style>\r\n"
    "<MultiGeometry><Point><altitudeMode>absolute</altitudeMode>\r\n"
    "<coordinates>5,52,22 </coordinates></Point>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,12 \r\n"
    "5,52,22 </coordinates></LineString></MultiGeometry></Placemark>\r\n"
    "<Placemark><name>Mast Zuid</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.01</longitude><latitude>52</latitude><altitude>10</altitude>\r\n"
    "<range>15</range><tilt>70.0</tilt><heading>290.5</heading></LookAt>\r\n"
    "<description></description>\r\n"
    "<Style><LineStyle><color>ffff0000</color><width>5</width></LineStyle>\r\n"
    "<IconStyle><Icon><href>@DIR@antenna.png</href></Icon></IconStyle></Style>\r\n"
    "<MultiGeometry><Point><altitudeMode>absolute</altitudeMode>\r\n"
    "<coordinates>5.01,52,10 </coordinates></Point>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5.01,52,7.5 \r\n"
    "5.01,52,10 </coordinates></LineString></MultiGeometry></Placemark>\r\n"
    "<Folder><name>Radioverbinding</name><Placemark><name>Straalrichting</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<Style><LineStyle><color>c0ff0000</color><width>3</width></LineStyle></Style>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,22 \r\n"
    "5.0025,52,19.5 \r\n"
    "5.005,52,16.12 \r\n"
    "5.01,52,10 \r\n"
    "</coordinates></LineString></Placemark>\r\n"
    "<Placemark><name>0.6F1</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<Style><LineStyle><color>b000ff00</color><width>2</width></LineStyle></Style>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,22 \r\n"
    "5.0025,52,16.95 \r\n"
    "5.005,52,13.42 \r\n"
    "5.01,52,10 \r\n"
    "</coordinates></LineString></Placemark>\r\n"
    "<Placemark><name>1.0F1</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<Style><LineStyle><color>b000ffff</color><width>2</width></LineStyle></Style>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,22 \r\n"
    "5.0025,52,23.75 \r\n"
    "5.005,52,20.62 \r\n"
    "5.01,52,10 \r\n"
    "5.01,52,10 \r\n"
    "5.005,52,11.62 \r\n"
    "5.0025,52,15.25 \r\n"
    "5,52,22 \r\n"
    "</coordinates></LineString></Placemark>\r\n"
    "<Placemark><name>1.0F2</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<visibility>0</visibility><Style><LineStyle><color>b00000ff</color><width>2</width></LineStyle></Style>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,22 \r\n"
    "5.0025,52,25.51 \r\n"
    "5.005,52,22.49 \r\n"
    "5.01,52,10 \r\n"
    "5.01,52,10 \r\n"
    "5.005,52,9.76 \r\n"
    "5.0025,52,13.49 \r\n"
    "5,52,22 \r\n"
    "</coordinates></LineString></Placemark>\r\n"
    "<Placemark><name>1.0F3</name>\r\n"
    "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
    "<visibility>0</visibility><Style><LineStyle><color>b00000ff</color><width>2</width></LineStyle></Style>\r\n"
    "<LineString><altitudeMode>absolute</altitudeMode><coordinates>\r\n"
    "5,52,22 \r\n"
    "5.0025,52,26.86 \r\n"
    "5.005,52,23.92 \r\n"
    "5.01,52,10 \r\n"
    "5.01,52,10 \r\n"
    "5.005,52,8.33 \r\n"
    "5.0025,52,12.14 \r\n"
    "5,52,22 \r\n"
    "</coordinates></LineString></Placemark>\r\n"
    "</Folder>\r\n"
    "</Document></kml>\r\n";

// The text with every occurrence of the folder replaced by @DIR@.
std::string WithFolderMarked(std::string text, const std::string& folder) {
  // The search resumes where the marker was written, so each occurrence is replaced once.
  for (size_t at = text.find(folder); at != std::string::npos; at = text.find(folder, at))
    text.replace(at, folder.size(), "@DIR@");
  return text;
}

std::string ReadAll(const std::string& path) {
  // Binary mode keeps the CRLF line ends byte for byte.
  std::ifstream in(path, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

}  // namespace

TEST_F(LinkKml, WithACommonNetTheRayAndFresnelZonesEscaped) {
  gUseLandCover = false;
  // Marking the folder keeps kKml independent of where the program lies. The F2 and F3 zones scale
  // the radius by about 1.414 and 1.732 (4.25 gives 25.51/13.49 and 26.86/12.14). The unit
  // headings are gAzimuthAB - 20 = 70.5 and gAzimuthBA + 20 = 290.5. The ray height 16.125 shows
  // as 16.12 in coordinates but in full in LookAt.
  EXPECT_EQ(WithFolderMarked(LinkKmlText(1, 2, 1, "Radioverbinding"), appdirs::ProgramFolder() + "/"), kKml);
}

// Every picture the document refers to is one the program ships, and the
// program folder it points into is seeded with it.
TEST_F(LinkKml, TheIconIsAShippedPictureSeededIntoTheProgramFolder) {
  const std::string kml = LinkKmlText(1, 2, 1, "Radioverbinding");
  const std::string open = "<href>", close = "</href>";
  int icons = 0;
  // The search restarts one past each match, so every href is visited once.
  for (size_t at = kml.find(open); at != std::string::npos; at = kml.find(open, at + 1)) {
    const size_t start = at + open.size();
    const std::string href = kml.substr(start, kml.find(close, start) - start);
    ++icons;
    EXPECT_EQ(href, appdirs::ProgramFolder() + "/" + kLinkKmlIconFile);
    const std::string name = fs::path(href).filename().string();
    EXPECT_TRUE(fs::is_regular_file(fs::path(KSV_SHIPPED_DIR) / name)) << name;
  }
  EXPECT_EQ(icons, 2);  // one per unit
  const std::string seeded = dir + "seeded";
  // SeedFolder fills a new folder with the shipped files, among them the icon the document links
  // to.
  ASSERT_TRUE(appdirs::SeedFolder(seeded));
  EXPECT_TRUE(fs::is_regular_file(fs::path(seeded) / kLinkKmlIconFile));
  // A picture indeed: the PNG signature.
  EXPECT_EQ(ReadAll(seeded + "/" + kLinkKmlIconFile).substr(0, 8), "\x89PNG\r\n\x1a\n");
}

TEST_F(LinkKml, WithoutANetTheDistanceAndNoFresnelZones) {
  gUseLandCover = false;
  const std::string kml = LinkKmlText(1, 2, 0, "Radioverbinding");
  // Without a net, the name has no net part, the description is just the distance rounded to whole
  // km (0.684 gives "1 km"), there are no zone placemarks, and the folder closes right after the
  // ray.
  EXPECT_NE(kml.find("<name>Toren - Mast Zuid</name>\r\n<description>1 km</description>\r\n"), std::string::npos);
  EXPECT_EQ(kml.find("F1</name>"), std::string::npos);
  EXPECT_NE(kml.find("5.01,52,10 \r\n</coordinates></LineString></Placemark>\r\n</Folder>\r\n</Document></kml>\r\n"),
            std::string::npos);
}

TEST_F(LinkKml, LandCoverPlacemarksOnlyForClassesWithClutterOnThePath) {
  gUseLandCover = true;
  GetLandCoverHeight(-1);  // the default tables
  InitLandCoverTables();
  gClutterHeight[0] = 0;   // occurs on the path but has no clutter
  gClutterHeight[2] = 15;
  gClutterHeight[3] = 20;  // has clutter but does not occur
  gLandCoverNames[2] = "Bos & heide";
  gLandCoverColors[2] = 0x00A0B1;
  const std::string kml = LinkKmlText(1, 2, 1, "Radioverbinding");
  // The tables are reset again so that the edited heights, names and colours do not reach later
  // tests.
  GetLandCoverHeight(-1);
  InitLandCoverTables();
  const std::string folder =
      "<Folder><name>Stoffering</name>\r\n"
      "<Placemark><name>Bos &amp; heide</name>\r\n"
      "<LookAt><altitudeMode>absolute</altitudeMode><longitude>5.005</longitude><latitude>52</latitude><altitude>16.125"
      "</altitude><range>750</range><tilt>80.0</tilt><heading>.5</heading></LookAt>\r\n"
      "<visibility>1</visibility><Style><LineStyle><color>b000A0B1</color><width>10</width></LineStyle></Style>"
      "<MultiGeometry>\r\n"
      "<LineString><altitudeMode>absolute</altitudeMode><coordinates>5,52,12 5,52,27 </coordinates></LineString>\r\n"
      "<LineString><altitudeMode>absolute</altitudeMode><coordinates>5.0025,52,14.25 5.0025,52,29.25 "
      "</coordinates></LineString>\r\n"
      "</MultiGeometry></Placemark>\r\n"
      "</Folder>\r\n"
      "</Document></kml>\r\n";
  ASSERT_GE(kml.size(), folder.size());
  // Only class 2 gets a placemark. It covers the first two points, from the ground up to ground +
  // 15: 12 to 27 and 14.25 to 29.25. Class 0 has no clutter and class 3 does not occur. The colour
  // 0x00A0B1 follows the b0 alpha as "b000A0B1".
  EXPECT_EQ(kml.substr(kml.size() - folder.size()), folder);
}

TEST_F(LinkKml, ViewNumbersKeepThePointInACommaLocale) {
  gUseLandCover = false;
  vb::SetDecimalSeparator(',');
  const std::string kml = LinkKmlText(1, 2, 1, "Radioverbinding");
  // The separator is restored before the checks, so a failed expectation cannot leave the comma
  // set for later tests.
  vb::SetDecimalSeparator('.');
  EXPECT_NE(kml.find("<longitude>5.005</longitude>"), std::string::npos);
  EXPECT_NE(kml.find("5.0025,52,19.5 \r\n"), std::string::npos);
  EXPECT_NE(kml.find("<name>0,6F1</name>"), std::string::npos);  // the factor in the locale's form
}

TEST_F(LinkKml, IsWellFormedXmlInTheKmlNamespace) {
  gUseLandCover = true;
  // A folder name with "<" and ">" must still give well-formed XML.
  const std::string kml = LinkKmlText(1, 2, 1, "Radio <link>");
  // The document starts with the three-byte UTF-8 byte order mark, which is stripped before
  // parsing.
  ASSERT_EQ(kml.rfind("\xEF\xBB\xBF", 0), 0u);
  QXmlStreamReader xml(QByteArray::fromStdString(kml.substr(3)));
  QString root;
  QString ns;
  int placemarks = 0;
  while (!xml.atEnd()) {
    if (xml.readNext() != QXmlStreamReader::StartElement) continue;
    // The first start element is the root; its name and namespace are recorded.
    if (root.isEmpty()) {
      root = xml.name().toString();
      ns = xml.namespaceUri().toString();
    }
    placemarks += xml.name() == QLatin1String("Placemark");
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(root.toStdString(), "kml");
  EXPECT_EQ(ns.toStdString(), "http://www.opengis.net/kml/2.2");
  EXPECT_GE(placemarks, 7);  // two units, the ray and four zones
}

TEST(LinkExportPath, KmlByTheLastThreeCharactersInAnyCase) {
  const struct {
    const char* path;
    bool kml;
  } cases[] = {{"a/link.kml", true}, {"LINK.KML", true}, {"link.Kml", true}, {"nameendingkml", true},
               {"link.kmz", false}, {"link", false}, {"link.txt", false}, {"ml", false}};
  // Only the last three characters count, in any case and with or without a dot; "ml" is too short
  // to match.
  for (const auto& c : cases) EXPECT_EQ(IsKmlPath(c.path), c.kml) << c.path;
}

TEST_F(LinkKml, ExportChoosesTheFormatByTheName) {
  gUseLandCover = false;
  const std::string kmlPath = dir + "link.KML";
  // ".kmz" does not end in "kml", so this path gets the text export.
  const std::string textPath = dir + "link.kmz";
  ASSERT_TRUE(ExportLink(kmlPath, 1, 2, 1, "Radioverbinding"));
  ASSERT_TRUE(ExportLink(textPath, 1, 2, 1, "Radioverbinding"));
  const std::string kml = ReadAll(kmlPath);
  EXPECT_EQ(kml.rfind("\xEF\xBB\xBF<?xml", 0), 0u);
  EXPECT_NE(kml.find("</Document></kml>\r\n"), std::string::npos);
  EXPECT_EQ(gProfileGeo.size(), 4u);  // the profile's own three intervals
  EXPECT_EQ(ReadAll(textPath).rfind("Kestavo voor Windows\r\n", 0), 0u);
  // The text export wrote the ground elevations into the profile ends.
  EXPECT_EQ(gProfile[3], 12);
  EXPECT_EQ(gProfile[6], 7.5);
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(kmlPath + ".tmp", ec));
}

TEST_F(LinkKml, ExportSamplesTheAskedNumberOfPoints) {
  // Six steps give seven geographic points.
  gProfileLimit = 6;
  ASSERT_TRUE(ExportLink(dir + "steps.kml", 1, 2, 0, "Radioverbinding"));
  EXPECT_EQ(gProfileGeo.size(), 7u);
}

TEST_F(LinkKml, FailuresAreValuesWithoutAFile) {
  // Too short a profile: no file, and the profile ends keep 99.
  gProfile[1] = 2;
  EXPECT_FALSE(ExportLink(dir + "short.kml", 1, 2, 1, "Radioverbinding"));
  EXPECT_FALSE(std::filesystem::exists(dir + "short.kml"));
  EXPECT_EQ(gProfile[3], 99);  // left as it was
  gProfile[1] = 3;
  // A folder that does not exist makes the write fail, and nothing is created.
  const std::string missing = dir + "no/such/folder/link.kml";
  EXPECT_FALSE(ExportLink(missing, 1, 2, 1, "Radioverbinding"));
  EXPECT_FALSE(std::filesystem::exists(missing));
  EXPECT_FALSE(ExportLink(dir + "bad.kml", 1, 999, 1, "Radioverbinding"));
  EXPECT_FALSE(std::filesystem::exists(dir + "bad.kml"));
}
