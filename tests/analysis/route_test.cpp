#include "analysis/route.h"

#include <gtest/gtest.h>

#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "common/decimal_separator.h"
#include "common/route_outputs.h"
#include "common/test_files.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "coverage_fixture.h"
#include "golden.h"
#include "network/model.h"
#include "network/queries.h"
#include "terrain/grid.h"
#include "platform/codepage.h"
#include "platform/strings.h"

namespace {

class RouteTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    gUnits(1).name = "Centrale            ";
    gUnits(2).name = "Auto                ";
    gNets(1).name = "Net een                       ";
    gSystems(1).rxThreshold = -110;
  }
  // A TAB-separated route from (52.05, 5.05) north-east to (52.25, 5.25),
  // with a header line and a line at 0, 0.
  std::string TextRoute() {
    const std::string path = dir + "route met spatie.txt";
    WriteBytes(path, "Lat\tLon\tH\r\n52.05\t5.05\t10\r\n0\t0\t0\r\n52.15\t5.12\t20\r\n52.25\t5.25\t30\r\n");
    return path;
  }
  analysis::RouteInputs Inputs(const std::string& route, const std::string& output = "") {
    analysis::RouteInputs in;
    in.routeFile = route;
    in.outputFile = output;
    in.maxStep = 500;
    in.centre = 1;
    in.mobile = 2;
    in.net = 1;
    in.iconFolder = dir + "icons";
    return in;
  }
  // The route run without and with "file heights".
  struct GroundAndFile {
    analysis::RouteResult ground, file;
  };
  GroundAndFile RunBoth(const std::string& route) {
    GroundAndFile r;
    r.ground = analysis::Run(Inputs(route), *picture);
    EXPECT_TRUE(r.ground.complete) << r.ground.failure;
    analysis::RouteInputs fileHeights = Inputs(route);
    fileHeights.useFileHeight = true;
    r.file = analysis::Run(fileHeights, *picture);
    EXPECT_TRUE(r.file.complete) << r.file.failure;
    EXPECT_EQ(r.file.size(), r.ground.size());
    return r;
  }
  // From point `from` on, the mobile stands on the terrain with file heights
  // as without them: no height of the file, the terrain's height and link.
  static void ExpectOnTheTerrain(const GroundAndFile& r, int32_t from) {
    for (int32_t i = from; i < r.file.size() && i < r.ground.size(); ++i) {
      EXPECT_EQ(r.file.points.hasHeight[i], 0) << i;
      EXPECT_FLOAT_EQ(r.file.height[i], r.ground.height[i]) << i;
      EXPECT_FLOAT_EQ(r.file.signal[i], r.ground.signal[i]) << i;
    }
  }
};

// Whether the bytes are a well-formed XML document (after the byte-order mark).
bool WellFormed(const std::string& bytes) {
  QXmlStreamReader r(QByteArray::fromStdString(bytes));
  while (!r.atEnd()) r.readNext();
  return !r.hasError();
}

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t p = text.find(what); p != std::string::npos; p = text.find(what, p + 1)) ++n;
  return n;
}

TEST_F(RouteTest, ADisplayRunComputesEveryPointAndPutsTheMobileBack) {
  const UnitRecord before = gUnits(2);
  const analysis::RouteResult r = analysis::Run(Inputs(TextRoute()), *picture);
  ASSERT_TRUE(r.complete) << r.failure;
  EXPECT_TRUE(r.failure.empty());
  // About 24 km at 500 m steps.
  EXPECT_GT(r.size(), 45);
  EXPECT_LT(r.size(), 60);
  EXPECT_EQ(r.points.segStart[0], 1);
  EXPECT_FLOAT_EQ(r.points.lat.back(), 52.25f);
  EXPECT_FLOAT_EQ(r.points.lon.back(), 5.25f);
  for (int32_t i = 0; i < r.size(); ++i) {
    EXPECT_GT(r.distance[i], 0) << i;
    EXPECT_LT(r.signal[i], 200) << i;
    if (i > 0) {
      EXPECT_GE(r.odometer[i], r.odometer[i - 1]);
    }
  }
  EXPECT_NEAR(r.odometer.back(), 24.5, 2.0);
  EXPECT_DOUBLE_EQ(r.threshold, -110);
  EXPECT_EQ(gUnits(2).lon, before.lon);
  EXPECT_EQ(gUnits(2).lat, before.lat);
  EXPECT_EQ(gCovUnitA, 1);
  EXPECT_EQ(gCovUnitB, 2);
}

TEST_F(RouteTest, InvalidChoicesAndMissingFilesLeaveTheOutputAlone) {
  const std::string out = dir + "uit.txt";
  struct Case {
    const char* what;
    int16_t centre, mobile, net;
    bool routeExists;
  } cases[] = {{"same unit", 1, 1, 1, true},
               {"no centre", 0, 2, 1, true},
               {"no net", 1, 2, 0, true},
               {"missing route", 1, 2, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(out, "keep me");
    analysis::RouteInputs in = Inputs(c.routeExists ? TextRoute() : dir + "missing.txt", out);
    in.centre = c.centre;
    in.mobile = c.mobile;
    in.net = c.net;
    const analysis::RouteResult r = analysis::Run(in, *picture);
    EXPECT_FALSE(r.started);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(ReadBytes(out), "keep me");
    // Only the missing file is the user's to hear of; the choices are the window's.
    EXPECT_EQ(r.failure, c.routeExists ? "" : "Routebestand niet gevonden: " + dir + "missing.txt");
  }
}

// A route file that cannot be read is said: missing, or a folder.
TEST_F(RouteTest, ARouteFileThatCannotBeReadIsSaid) {
  std::filesystem::create_directories(dir + "map.txt");
  const analysis::RouteResult folder = analysis::Run(Inputs(dir + "map.txt"), *picture);
  EXPECT_FALSE(folder.started);
  EXPECT_EQ(folder.failure, NotAFileText(dir + "map.txt"));
  EXPECT_EQ(analysis::RouteFileMissingText(dir + "weg.txt"), "Routebestand niet gevonden: " + dir + "weg.txt");
}

TEST_F(RouteTest, ARouteFileWithALineTooLongLeavesTheOutputAloneAndSaysWhy) {
  const std::string out = dir + "uit.txt";
  WriteBytes(out, "keep me");
  const std::string route = dir + "long.txt";
  WriteBytes(route, "52.05\t5.05\t10\r\n" + std::string(kMaxTextLineBytes + 1, '7'));
  const analysis::RouteResult r = analysis::Run(Inputs(route, out), *picture);
  EXPECT_FALSE(r.started);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.failure, LineTooLongText(route, 2, kMaxTextLineBytes));
  EXPECT_EQ(ReadBytes(out), "keep me");
}

TEST_F(RouteTest, TheTableHasItsHeadARowPerLineAndTheCount) {
  const std::string out = dir + "RouteData.txt";
  const std::string route = TextRoute();
  const analysis::RouteResult r = analysis::Run(Inputs(route, out), *picture);
  ASSERT_TRUE(r.complete) << r.failure;
  const std::string text = cp::FromCp1252(ReadBytes(out));
  const std::vector<std::string> lines = SplitText(text, "\r\n");
  ASSERT_GE(lines.size(), 14u);
  EXPECT_EQ(lines[0], "Routebestand");
  EXPECT_EQ(lines[1], route);
  EXPECT_EQ(lines[2], "Center station");
  EXPECT_EQ(lines[3], "Centrale\t52.15\t5.15");  // names without their padding
  EXPECT_EQ(lines[4], "Mobiel station");
  EXPECT_EQ(lines[5], "Auto");
  EXPECT_EQ(lines[6], "Netwerk");
  EXPECT_EQ(lines[7], "Net een");
  EXPECT_EQ(lines[8],
            "Latitude\tLongitude\tHoogte (m)\tOdometer (Km)\tAfstand (Km)\tAzimuth(\xC2\xB0)\t"
            "Relatief signaal (dB)\tdBm\tU(dB)\tF(dB)");
  // The header line and the line at 0, 0 give no row: three rows.
  EXPECT_EQ(r.rows, 3);
  EXPECT_EQ(lines[12], "Aantal gegevens\t3");
  EXPECT_EQ(lines[13], "");
  const std::vector<std::string> first = SplitText(lines[9], "\t");
  ASSERT_EQ(first.size(), 10u);
  EXPECT_EQ(first[0], "52.05000");
  EXPECT_EQ(first[1], "005.05000");
  EXPECT_EQ(first[2], "0010.0");
  EXPECT_EQ(first[3], "000.000");
  const std::vector<std::string> last = SplitText(lines[11], "\t");
  ASSERT_EQ(last.size(), 10u);
  EXPECT_EQ(last[0], "52.25000");
  EXPECT_EQ(last[2], "0030.0");
  // dBm = relative signal + threshold.
  EXPECT_NEAR(std::stod(last[7]) - std::stod(last[6]), -110, 0.11);
}

// The data table writes its numbers in the user's number format; read back
// as a route it gives the route's own positions and heights under either
// decimal separator, whichever one wrote it.
TEST_F(RouteTest, TheTableReadsBackAsTheRouteInEitherNumberFormat) {
  const std::string route = TextRoute();
  const float want[][3] = {{52.05f, 5.05f, 10}, {52.15f, 5.12f, 20}, {52.25f, 5.25f, 30}};
  for (char written : {'.', ','}) {
    const std::string out = dir + "RouteData.txt";
    {
      const DecimalSeparatorGuard guard(written);
      const analysis::RouteResult r = analysis::Run(Inputs(route, out), *picture);
      ASSERT_TRUE(r.complete) << r.failure;
      ASSERT_EQ(r.rows, 3);
    }
    const std::vector<std::string> lines = SplitText(ReadBytes(out), "\r\n");
    ASSERT_GE(lines.size(), 12u);
    EXPECT_EQ(lines[9].substr(0, 8), written == ',' ? "52,05000" : "52.05000");
    for (char reading : {'.', ','}) {
      SCOPED_TRACE(std::string("written with ") + written + ", read with " + reading);
      const DecimalSeparatorGuard guard(reading);
      const analysis::RouteFile f = analysis::ReadRouteFile(out);
      EXPECT_EQ(f.kind, analysis::RouteKind::Text);
      ASSERT_GE(f.lines.size(), 12u);
      for (int i = 0; i < 3; ++i) {
        const analysis::RouteLine& line = f.lines[static_cast<size_t>(9 + i)];
        EXPECT_FLOAT_EQ(line.lat, want[i][0]);
        EXPECT_FLOAT_EQ(line.lon, want[i][1]);
        EXPECT_FLOAT_EQ(line.height, want[i][2]);
      }
    }
  }
}

// A track point at -777 (no altitude) and every point of an NMEA log put
// the mobile on the terrain with "file heights" on, as a run without them
// does, and the read-out shows no height; the data table shows for them what
// it shows for a text line without a height (nothing), and a line without a
// position is passed over and counted for the user.
TEST_F(RouteTest, PointsWithoutAHeightStandOnTheTerrain) {
  const std::string track = dir + "track.plt";
  WriteBytes(track,
             "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
             "0,2,255,track,0,0,2,8421376\r\n1\r\n52.05,5.05,1,-777\r\n52.15\r\n52.15,5.12,0,-777\r\n"
             "52.25,5.25,0,-777\r\n");
  const GroundAndFile r = RunBoth(track);
  const analysis::RouteResult& f = r.file;
  EXPECT_GT(f.size(), 45);
  ExpectOnTheTerrain(r, 0);
  EXPECT_NE(f.notice.find("1"), std::string::npos) << f.notice;
  EXPECT_NE(f.notice.find(track), std::string::npos) << f.notice;
  const std::string log = dir + "rit.log";
  WriteBytes(log,
             "$GPGGA,120000,5203.00,N,00503.00,E,1,08,0.9,1800.0,M,46.0,M,,\r\n"
             "$GPGGA,120010,5209.00,N,00507.20,E,1,08,0.9,1800.0,M,46.0,M,,\r\n"
             "$GPGGA,120020,5215.00,N,00515.00,E,1,08,0.9,1800.0,M,46.0,M,,\r\n");
  const GroundAndFile n = RunBoth(log);
  EXPECT_GT(n.file.size(), 40);
  ExpectOnTheTerrain(n, 0);
  EXPECT_EQ(analysis::RouteReadOutCells(n.file, 0, false, 0, -110)[2], "Route: Hoogte=");

  // The data table: the height cell of a -777 point as that of a text line
  // without a height.
  const std::string text = dir + "noheight.txt";
  WriteBytes(text, "52.05\t5.05\r\n52.25\t5.25\r\n");
  for (const std::string& route : {track, text, log}) {
    SCOPED_TRACE(route);
    const std::string out = dir + "RouteData.txt";
    const analysis::RouteResult r = analysis::Run(Inputs(route, out), *picture);
    ASSERT_TRUE(r.complete) << r.failure;
    const std::vector<std::string> lines = SplitText(cp::FromCp1252(ReadBytes(out)), "\r\n");
    ASSERT_GE(lines.size(), 11u);
    const std::vector<std::string> first = SplitText(lines[9], "\t");
    ASSERT_EQ(first.size(), 10u);
    EXPECT_EQ(first[2], "");
  }
  EXPECT_TRUE(analysis::Run(Inputs(text), *picture).notice.empty());
}

// The data table "Opslaan gegevens" writes, given back as the route file,
// is the route it describes: its head lines (the station's name before its
// position among them) and its count line give no position, its rows give
// the same rows, odometer included, and the same route points.
TEST_F(RouteTest, TheTableGivenBackAsTheRouteIsTheRouteItDescribes) {
  const std::string first = dir + "RouteData.txt", second = dir + "RouteData2.txt";
  const analysis::RouteResult a = analysis::Run(Inputs(TextRoute(), first), *picture);
  ASSERT_TRUE(a.complete) << a.failure;
  const analysis::RouteResult b = analysis::Run(Inputs(first, second), *picture);
  ASSERT_TRUE(b.complete) << b.failure;
  EXPECT_EQ(b.rows, a.rows);
  const auto rows = [](const std::string& path) {
    std::vector<std::string> lines = SplitText(ReadBytes(path), "\r\n");
    return std::vector<std::string>(lines.begin() + std::min<size_t>(9, lines.size()), lines.end());
  };
  EXPECT_EQ(rows(second), rows(first));
  ASSERT_EQ(b.size(), a.size());
  for (int32_t i = 0; i < a.size(); ++i) {
    EXPECT_FLOAT_EQ(b.points.lat[i], a.points.lat[i]) << i;
    EXPECT_FLOAT_EQ(b.points.lon[i], a.points.lon[i]) << i;
    EXPECT_FLOAT_EQ(b.odometer[i], a.odometer[i]) << i;
  }
}

// Towards a point without an altitude (-777) the samples stand on the
// terrain: only the point with one carries its file height; the odometer
// counts the leg along the ground; the KML puts the track point and every
// placemark without a file height on the terrain.
TEST_F(RouteTest, TowardsAPointWithoutAnAltitudeTheMobileStandsOnTheTerrain) {
  const std::string track = dir + "half.plt";
  WriteBytes(track,
             "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in metre\r\nReserved 3\r\n"
             "0,2,255,half,0,0,2,8421376\r\n2\r\n52.05,5.05,1,100\r\n52.25,5.25,0,-777\r\n");
  const GroundAndFile r = RunBoth(track);
  const analysis::RouteResult &f = r.file, &g = r.ground;
  ASSERT_GT(f.size(), 40);
  EXPECT_EQ(f.points.hasHeight[0], 1);
  EXPECT_FLOAT_EQ(f.height[0], 100);
  ExpectOnTheTerrain(r, 1);
  EXPECT_NEAR(f.odometer.back(), analysis::RouteDistance3D(52.05, 5.05, 0, 52.25, 5.25, 0), 0.002);
  EXPECT_EQ(analysis::RouteReadOutCells(f, f.size() - 1, false, 0, -110)[2], "Route: Hoogte=");

  const std::string out = dir + "half.kml";
  const analysis::RouteResult k = analysis::Run(Inputs(track, out), *picture);
  ASSERT_TRUE(k.complete) << k.failure;
  const std::string kml = ReadBytes(out);
  const float antenna = UnitAntennaHeight(1, 2);
  EXPECT_NE(kml.find("<coordinates>\r\n" + KmlCoord(5.05f, 52.05f, 100 + antenna) + "\r\n" +
                     KmlCoord(5.25f, 52.25f, g.height.back() + antenna) + "\r\n</coordinates>"),
            std::string::npos)
      << kml.substr(0, 800);
  for (int32_t i = 1; i < k.size(); ++i)
    EXPECT_NE(kml.find("<Point><coordinates>" + KmlCoord(k.points.lon[i], k.points.lat[i], g.height[i] + antenna)),
              std::string::npos)
        << i;
}

// A track at -777 and an NMEA log run through the centre station, "file
// heights" on and off: the point beside the centre has no profile, and stands
// on the terrain's height there all the same, in the result and in the KML's
// track and placemark; never at the antenna height over 0 m. A line off the
// map, where the terrain gives no height, is written without an altitude; one
// that carries its own altitude is written at it, file heights on or off.
TEST_F(RouteTest, APointBesideTheCentreStandsOnTheTerrainInTheKml) {
  const std::string track = dir + "centre.plt";
  WriteBytes(track,
             "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
             "0,2,255,centre,0,0,2,8421376\r\n5\r\n52.05,5.05,1,-777\r\n52.15,5.15,0,-777\r\n"
             "52.25,5.25,0,-777\r\n40.0,1.0,1,-777\r\n40.1,1.1,0,1000\r\n");
  const std::string log = dir + "centre.log";
  WriteBytes(log,
             "$GPGGA,120000,5203.00,N,00503.00,E,1,08,0.9,1800.0,M,46.0,M,,\r\n"
             "$GPGGA,120010,5209.00,N,00509.00,E,1,08,0.9,1800.0,M,46.0,M,,\r\n"
             "$GPGGA,120020,5215.00,N,00515.00,E,1,08,0.9,1800.0,M,46.0,M,,\r\n");
  const float antenna = UnitAntennaHeight(1, 2);
  ASSERT_GT(antenna, 0);
  float terrain = 0;
  ASSERT_TRUE(ElevationAt(5.15f, 52.15f, terrain));
  ASSERT_GT(terrain, 1);
  const struct {
    std::string route;
    bool offTheMap, fileHeights;
  } cases[] = {{track, true, true}, {track, true, false}, {log, false, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.route + (c.fileHeights ? ", file heights" : ", heights of the terrain"));
    const std::string out = dir + "centre.kml";
    analysis::RouteInputs in = Inputs(c.route, out);
    in.useFileHeight = c.fileHeights;
    const analysis::RouteResult r = analysis::Run(in, *picture);
    ASSERT_GT(r.size(), 40);
    const std::string kml = ReadBytes(out);
    ASSERT_TRUE(WellFormed(kml)) << kml.substr(0, 400);
    // The point at the centre: no profile, the terrain's height.
    int32_t at = -1;
    for (int32_t i = 0; i < r.size(); ++i)
      if (r.points.lat[i] == 52.15f && r.points.lon[i] == 5.15f) at = i;
    ASSERT_GE(at, 0);
    EXPECT_EQ(r.points.hasHeight[at], 0);
    EXPECT_FLOAT_EQ(r.height[at], terrain);
    const std::string coord = KmlCoord(5.15f, 52.15f, terrain + antenna);
    EXPECT_NE(kml.find("\r\n" + coord + "\r\n"), std::string::npos) << kml.substr(0, 1200);  // the track
    EXPECT_NE(kml.find("<Point><coordinates>" + coord + "</coordinates>"), std::string::npos);  // the placemark
    // No coordinate at the antenna height over 0 m.
    EXPECT_EQ(kml.find("," + KmlNumber(antenna) + " "), std::string::npos) << kml.substr(0, 1200);
    // Off the map the terrain gives nothing: no altitude made up; a line with
    // an altitude of its own (1000 ft) is written at it.
    if (c.offTheMap) {
      EXPECT_NE(kml.find("\r\n1,40 \r\n"), std::string::npos) << kml.substr(0, 1600);
      const std::string own = KmlCoord(1.1f, 40.1f, static_cast<float>(1000 * 0.3048) + antenna);
      EXPECT_NE(kml.find("\r\n" + own + "\r\n"), std::string::npos) << own << "\n" << kml.substr(0, 1600);
    }
  }
}

TEST_F(RouteTest, TheKmlHasASegmentPerBreakAndAPlacemarkPerPoint) {
  const std::string route = dir + "spoor.plt";
  WriteBytes(route,
             "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\n"
             "0,2,255,spoor,1\r\n0\r\n"
             "52.05,5.05,1,100\r\n52.08,5.08,0,100\r\n52.10,5.20,1,100\r\n52.12,5.22,0,100\r\n"
             "52.20,5.10,1,100\r\n52.22,5.12,0,100\r\n");
  const std::string out = dir + "route.KML";
  const analysis::RouteResult r = analysis::Run(Inputs(route, out), *picture);
  ASSERT_TRUE(r.complete) << r.failure;
  const std::string kml = ReadBytes(out);
  ASSERT_TRUE(WellFormed(kml)) << kml.substr(0, 400);
  EXPECT_EQ(kml.rfind("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><kml xmlns=\"http://www.opengis.net/kml/2.2\">"
                      "<Document><name>Route radiodekking</name>\r\n",
                      0),
            0u);
  EXPECT_NE(kml.find("<href>" + dir + "icons/dot_g.png</href>"), std::string::npos);
  EXPECT_NE(kml.find("<Folder><name>spoor.plt</name>"), std::string::npos);
  for (const char* name : {"Segment 1", "Segment 2", "Segment 3"}) EXPECT_EQ(Count(kml, name), 1u) << name;
  EXPECT_EQ(Count(kml, "<Point>"), static_cast<size_t>(r.size()));
  EXPECT_EQ(r.rows, 6);
  // Track altitudes: 100 ft plus the mobile's antenna height.
  EXPECT_NE(kml.find(KmlCoord(5.05f, 52.05f, 100 * 0.3048f + UnitAntennaHeight(1, 2))), std::string::npos);
  EXPECT_EQ(kml.substr(kml.size() - 28), "</Folder></Document></kml>\r\n");
}

// The whole table and the whole KML of a route, computed lines included,
// against golden files; the test's folder reads "<dir>/" in them.
TEST_F(RouteTest, TableAndKmlOfARouteMatchTheirGoldenFiles) {
  const auto made = [this](const std::string& path) {
    std::string text = ReadBytes(path);
    for (size_t p = text.find(dir); p != std::string::npos; p = text.find(dir, p)) text.replace(p, dir.size(), "<dir>/");
    return text;
  };
  const std::string route = TextRoute();
  ASSERT_TRUE(analysis::Run(Inputs(route, dir + "RouteData.txt"), *picture).complete);
  analysistest::ExpectGolden(made(dir + "RouteData.txt"), "route_table.txt");
  ASSERT_TRUE(analysis::Run(Inputs(route, dir + "route.kml"), *picture).complete);
  analysistest::ExpectGolden(made(dir + "route.kml"), "route.kml");
}

TEST_F(RouteTest, AStoppedRunStillClosesTheDocumentAndSaysSo) {
  for (int stopAfter : {0, 3, 20}) {
    SCOPED_TRACE(stopAfter);
    const std::string out = dir + "stop.kml";
    analysis::RouteInputs in = Inputs(TextRoute(), out);
    int asked = 0;
    in.stopRequested = [&] { return ++asked > stopAfter; };
    const analysis::RouteResult r = analysis::Run(in, *picture);
    EXPECT_TRUE(r.stopped);
    EXPECT_FALSE(r.complete);
    EXPECT_EQ(r.failure, analysis::RouteIncompleteText());
    const std::string kml = ReadBytes(out);
    EXPECT_TRUE(WellFormed(kml)) << kml;
    EXPECT_EQ(gUnits(2).lon, 5.10f);
  }
}

TEST_F(RouteTest, ARouteNeedingTooManyPointsEndsWithAMessage) {
  const std::string out = dir + "lang.kml";
  analysis::RouteInputs in = Inputs(TextRoute(), out);
  in.maxPoints = 20;
  const analysis::RouteResult r = analysis::Run(in, *picture);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.failure, analysis::RouteTooLongText());
  EXPECT_EQ(r.size(), 20);
  EXPECT_TRUE(WellFormed(ReadBytes(out)));
}

TEST_F(RouteTest, ARouteOutsideThePictureComputesNothing) {
  const std::string route = dir + "ver.txt";
  WriteBytes(route, "40.0\t1.0\t0\n40.1\t1.1\t0\n");
  const analysis::RouteResult r = analysis::Run(Inputs(route), *picture);
  EXPECT_TRUE(r.started);
  EXPECT_FALSE(r.complete);
  EXPECT_EQ(r.size(), 0);
}

// The real logs and the real track over a small grid placed at their own
// positions: every point is kept and computed.
TEST_F(RouteTest, RealRoutesAreComputedOverAGridAtTheirPositions) {
  // The program's own GPS log of a multi-GNSS receiver: "$GNRMC" lines
  // written without their "*", under a "Start log" line.
  std::string own = "Start log 10:11:12 13-12-2026\r\n";
  for (int i = 0; i < 40; ++i) {
    char body[96];
    std::snprintf(body, sizeof body, "GNRMC,1200%02d.00,A,52%06.3f,N,005%06.3f,E,0.4,45.0,141226,,,A", i,
                  3.0 + 0.05 * i, 3.0 + 0.08 * i);
    unsigned sum = 0;
    for (const char* b = body; *b; ++b) sum ^= static_cast<unsigned char>(*b);
    char digits[3];
    std::snprintf(digits, sizeof digits, "%02X", sum);
    own += std::string("$") + body + digits + "\r\n";
  }
  WriteBytes(dir + "GPS.TXT", own);
  struct Case {
    std::string file;
    double step;
  } cases[] = {{std::string(KSV_TEST_DATA) + "/ozi/20070813_short.plt", 100},
               {std::string(KSV_TEST_DATA) + "/nmea/bundg_zeus_9.log", 20},
               {std::string(KSV_TEST_DATA) + "/nmea/gpsbabel_reference_track.nmea", 5},
               {dir + "GPS.TXT", 20}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string& path = c.file;
    const analysis::RouteFile file = analysis::ReadRouteFile(path);
    float w = 180, e = -180, s = 90, n = -90;
    for (const analysis::RouteLine& l : file.lines) {
      if (!l.hasPosition) continue;
      w = std::min(w, l.lon), e = std::max(e, l.lon), s = std::min(s, l.lat), n = std::max(n, l.lat);
    }
    ASSERT_LT(w, e + 1);
    w -= 0.01f, e += 0.01f, s -= 0.01f, n += 0.01f;
    SetMap(w, e, s, n, 41, 41, (n - s) * 111.1f);
    for (int i = 0; i < 41; ++i)
      for (int j = 0; j < 41; ++j) gElevGrid(i, j) = static_cast<int16_t>(100 + 3 * i + 2 * j);
    PlaceUnit(1, w + 0.002, s + 0.002, 100);
    PlaceUnit(2, e - 0.002, n - 0.002, 100);
    picture::MemoryPicture pic(200, 200, picture::PicGeo{2, {w, e, e, w}, {n, n, s, s}});
    analysis::RouteInputs in = Inputs(path, dir + "real.kml");
    in.maxStep = c.step;
    const analysis::RouteResult r = analysis::Run(in, pic);
    ASSERT_TRUE(r.complete) << r.failure;
    EXPECT_GT(r.size(), 10);
    for (int32_t i = 0; i < r.size(); ++i) EXPECT_GT(r.distance[i], 0) << i;
    EXPECT_TRUE(WellFormed(ReadBytes(dir + "real.kml")));
    EXPECT_EQ(gUnits(2).lon, e - 0.002f);
  }
}

using routeoutputs::KmlLongitudes;
using routeoutputs::StraightOn;
using routeoutputs::TableOdometer;
using routeoutputs::TrackEastFrom;
using routeoutputs::Within0To360;
using routeoutputs::WithinMinus180To180;

// The levels of two runs over the same places, held in single precision a
// few metres apart at most: within 0.5 dB, but where those metres take a
// profile to one grid sample more or less (its length in cells about a half
// from a whole number), which moves every sample of it: within 3 dB at those
// few points, at most one in fifty.
void ExpectTheSameLevels(const analysis::RouteResult& a, const analysis::RouteResult& b) {
  ASSERT_EQ(a.signal.size(), b.signal.size());
  int32_t apart = 0;
  for (size_t i = 0; i < a.signal.size(); ++i) {
    EXPECT_NEAR(a.signal[i], b.signal[i], 3) << i;
    apart += std::fabs(a.signal[i] - b.signal[i]) > 0.5;
  }
  EXPECT_LE(apart, static_cast<int32_t>(a.signal.size() / 50));
}

// A track across 180 written -180 .. 180, as every GPS receiver writes it,
// on a map across the antimeridian, and one across Greenwich written 0 ..
// 360 on a map across Greenwich, computed as their copies written straight
// on (179.90 .. 180.68, -0.30 .. 0.48): as many route points at the same
// places, the same ground, levels and odometer, in the data table too (16.3
// km at the crossing of 180, not 28 196 km), and a KML whose longitudes lie
// within -180 .. 180 at the same places.
TEST_F(RouteTest, ATrackAcross180OrGreenwichIsComputedAsItsCopyWrittenStraightOn) {
  const struct {
    const char* what;
    float west;  // of the map, 2 degrees wide, 45 .. 46 N
    double first;  // the track's first longitude
    double (*written)(double);
    double crossing;  // the odometer at the first row after the crossing, km
  } cases[] = {
      {"across 180 written -180 .. 180", -180.5f, 179.90, WithinMinus180To180, 16.317},
      {"across Greenwich written 0 .. 360", -1.0f, -0.30, Within0To360, 40.770},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const float west = c.west, east = c.west + 2, south = 45, north = 46;
    SetMap(west, east, south, north, 161, 81, 111.2f);
    for (int i = 0; i < 161; ++i)
      for (int j = 0; j < 81; ++j)
        gElevGrid(i, j) = static_cast<int16_t>(300 + 40 * std::sin(i * 0.13) * std::cos(j * 0.11) + j);
    PlaceUnit(1, west + 0.9, 45.5, 320);
    PlaceUnit(2, west + 1.1, 45.6, 300);
    picture::MemoryPicture pic(400, 200, picture::PicGeo{2, {west, east, east, west}, {north, north, south, south}});
    struct Run {
      analysis::RouteResult r;
      std::vector<double> odometer, kml;
    };
    const auto run = [&](double (*write)(double)) {
      const std::string track = dir + "track.plt";
      WriteBytes(track, TrackEastFrom(c.first, write));
      Run out;
      analysis::RouteInputs in = Inputs(track, dir + "RouteData.txt");
      out.r = analysis::Run(in, pic);
      EXPECT_TRUE(out.r.complete) << out.r.failure;
      out.odometer = TableOdometer(dir + "RouteData.txt");
      in.outputFile = dir + "route.kml";
      EXPECT_TRUE(analysis::Run(in, pic).complete);
      const std::string kml = ReadBytes(dir + "route.kml");
      EXPECT_TRUE(WellFormed(kml));
      out.kml = KmlLongitudes(kml);
      return out;
    };
    const Run written = run(c.written), straight = run(StraightOn);
    const analysis::RouteResult &a = written.r, &b = straight.r;
    // About 108 km at 500 m steps.
    ASSERT_GT(b.size(), 200);
    ASSERT_LT(b.size(), 240);
    ASSERT_EQ(a.size(), b.size());
    for (int32_t i = 0; i < a.size(); ++i) {
      EXPECT_FLOAT_EQ(a.points.lat[i], b.points.lat[i]) << i;
      // (single precision beyond 180 or 360: within 4 m)
      EXPECT_NEAR(lonrule::LongitudeStep(b.points.lon[i], a.points.lon[i]), 0, 5e-5) << i;
      EXPECT_NEAR(a.odometer[i], b.odometer[i], 0.005) << i;
      EXPECT_NEAR(a.height[i], b.height[i], 0.5) << i;
      EXPECT_NEAR(a.distance[i], b.distance[i], 0.005) << i;
    }
    ExpectTheSameLevels(a, b);
    ASSERT_EQ(written.odometer.size(), 40u);
    ASSERT_EQ(straight.odometer.size(), 40u);
    for (size_t i = 0; i < 40; ++i) EXPECT_NEAR(written.odometer[i], straight.odometer[i], 0.0015) << i;
    const size_t crossing = c.west < -100 ? 6 : 15;
    EXPECT_NEAR(written.odometer[crossing], c.crossing, 0.0015);
    ASSERT_EQ(written.kml.size(), straight.kml.size());
    ASSERT_GT(written.kml.size(), 40u);
    for (size_t i = 0; i < written.kml.size(); ++i) {
      EXPECT_GE(written.kml[i], -180) << i;
      EXPECT_LE(written.kml[i], 180) << i;
      EXPECT_GE(straight.kml[i], -180) << i;
      EXPECT_LE(straight.kml[i], 180) << i;
      EXPECT_NEAR(lonrule::LongitudeStep(straight.kml[i], written.kml[i]), 0, 5e-5) << i;
    }
  }
}

// The route KML of a track written 0 .. 360 whose points carry no altitude
// (-777), over a picture that reaches west past the map (1.50 .. 0.72 W,
// written 358.50 .. 359.28): the points on the map stand on its terrain, and
// those past it, where no terrain is known, are written without an altitude;
// every longitude written, with an altitude or without, in the track and in
// the placemarks, lies within -180 .. 180 (358.50 written -1.5).
TEST_F(RouteTest, TheKmlOfATrackWritten0To360WithoutAltitudesHasEveryLongitudeWithin180) {
  const float west = -1, east = 1, south = 45, north = 46;
  SetMap(west, east, south, north, 161, 81, 111.2f);
  for (int i = 0; i < 161; ++i)
    for (int j = 0; j < 81; ++j) gElevGrid(i, j) = static_cast<int16_t>(300 + j);
  PlaceUnit(1, -0.1, 45.5, 320);
  PlaceUnit(2, 0.1, 45.6, 300);
  picture::MemoryPicture pic(600, 200, picture::PicGeo{2, {-2, east, east, -2}, {north, north, south, south}});
  std::string track = TrackEastFrom(-1.50, Within0To360);
  for (size_t at; (at = track.find(",10\r\n")) != std::string::npos;) track.replace(at, 3, ",-777");
  ASSERT_NE(track.find("\r\n45.10,358.50,1,-777\r\n"), std::string::npos) << track;
  WriteBytes(dir + "track.plt", track);
  const analysis::RouteResult r = analysis::Run(Inputs(dir + "track.plt", dir + "route.kml"), pic);
  ASSERT_TRUE(r.complete) << r.failure;
  const std::string kml = ReadBytes(dir + "route.kml");
  EXPECT_TRUE(WellFormed(kml));
  // The first point, past the map: no altitude, its longitude within 180.
  EXPECT_NE(kml.find("<coordinates>\r\n-1.5,45.099998 \r\n"), std::string::npos) << kml.substr(0, 1200);
  const std::vector<double> lons = KmlLongitudes(kml);
  ASSERT_GT(lons.size(), 80u);  // the track's 40 lines and a placemark per route point
  for (size_t i = 0; i < lons.size(); ++i) {
    EXPECT_GE(lons[i], -1.51) << i;
    EXPECT_LE(lons[i], -0.71) << i;
  }
}

TEST(RouteLevelStyle, FollowsTheDefaultThresholds) {
  struct Case {
    float signal;
    const char* style;
  } cases[] = {{3.0f, "g"}, {10, "g"}, {2.9f, "y"}, {0, "y"}, {-2.9f, "y"}, {-3.0f, "r"}, {-40, "r"}};
  for (const Case& c : cases) EXPECT_STREQ(analysis::RouteLevelStyle(c.signal, kDefaultLinkThresholds), c.style) << c.signal;
}

TEST_F(RouteTest, APointLinkPutsTheNetworkBack) {
  gSystemAntenna(1) = "yagi.ant";
  gNetAntAzimuth(1, 1) = 450;
  gNetAntTilt(1, 1) = -20;
  const UnitRecord before = gUnits(2);
  {
    analysis::RoutePointLinkGuard g(1, 2, 1, 52.2f, 5.2f, 77, " beam.ant ", 123.4f, 5.5f);
    EXPECT_EQ(gUnits(2).lat, 52.2f);
    EXPECT_EQ(gUnits(2).elev, 77);
    EXPECT_EQ(gSystemAntenna(1), "beam.ant");  // both use system 1: the centre's wins
    EXPECT_EQ(gNetAntAzimuth(1, 1), 1234);
    EXPECT_EQ(gNetAntTilt(1, 1), 55);
  }
  EXPECT_EQ(gUnits(2).lat, before.lat);
  EXPECT_EQ(gUnits(2).lon, before.lon);
  EXPECT_EQ(gUnits(2).elev, before.elev);
  EXPECT_EQ(gSystemAntenna(1), "yagi.ant");
  EXPECT_EQ(gNetAntAzimuth(1, 1), 450);
  EXPECT_EQ(gNetAntTilt(1, 1), -20);
}

TEST_F(RouteTest, ReadOutCellsShowThePointAndItsLevels) {
  analysis::RouteResult r;
  r.points.lat = {52, 52.1f};
  r.points.lon = {5, 5.1f};
  r.points.fileHeight = {12.345f, 0};
  r.points.segStart = {1, 0};
  r.signal = {3.2f, -2};
  r.odometer = {0, 1.5f};
  r.distance = {4.25f, 5};
  r.azimuth = {-10, 90};
  r.elevAngle = {0, 0};
  r.height = {0, 0};
  r.los = {1, 0};
  const auto a = analysis::RouteReadOutCells(r, 0, false, 2.15, -107);
  EXPECT_EQ(a[0], "Route: index=1");
  EXPECT_EQ(a[1], "Route: odometer=0.000km");
  EXPECT_EQ(a[2], "Route: Hoogte=12.35m");  // halves away from zero
  EXPECT_EQ(a[3], "Radiopad=4.250km LOS");
  EXPECT_EQ(a[4], "Tx  Azimuth=350.00\xC2\xB0");
  EXPECT_EQ(a[5], "Tx  antennewinst=2.2dBi");
  EXPECT_EQ(a[6], "Rx niveau=-103.8dBm");
  EXPECT_EQ(a[7], "Rx relatief=3.2dB");
  const auto b = analysis::RouteReadOutCells(r, 1, true, -3, -107);
  EXPECT_EQ(b[0], "Route: index=2");
  EXPECT_EQ(b[3], "Radiopad=5.000km");
  EXPECT_EQ(b[4].substr(0, 4), "Rx  ");
  EXPECT_EQ(b[5], "Rx  antennewinst=-3.0dBi");
  EXPECT_EQ(b[7], "Rx relatief=-2.0dB");
}

TEST(RouteReadOut, AClickSelectsTheNearestPointHeldToTheRoute) {
  const struct {
    double x;
    int32_t point;
  } cases[] = {{7.5, 8}, {6.5, 6}, {-30, 1}, {0.4, 1}, {99, 10}, {9.6, 10}, {3.2, 3}};
  for (const auto& c : cases) EXPECT_EQ(analysis::RoutePointAt(c.x, 10), c.point) << c.x;
}

TEST(RouteKmlFile, ChosenByTheLastThreeCharacters) {
  EXPECT_TRUE(analysis::IsRouteKmlFile("a.KML"));
  EXPECT_TRUE(analysis::IsRouteKmlFile("a.kml"));
  EXPECT_FALSE(analysis::IsRouteKmlFile("a.kmz"));
  EXPECT_FALSE(analysis::IsRouteKmlFile("RouteData.txt"));
  EXPECT_FALSE(analysis::IsRouteKmlFile("ml"));
}

}  // namespace
