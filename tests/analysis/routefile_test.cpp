#include "analysis/routefile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <filesystem>

#include "common/decimal_separator.h"
#include "common/test_files.h"
#include "common/track_headers.h"
#include "core/helpers.h"
#include "core/longitude.h"
#include "../live/nmea_streams.h"

using analysis::ReadRouteFile;
using analysis::RouteFile;
using analysis::RouteKind;
using analysis::RouteLine;

namespace {

class RouteFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "ksvroute-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  RouteFile Read(const std::string& bytes, const std::string& name = "route file.txt") {
    const std::string path = dir + "/" + name;
    WriteBytes(path, bytes);
    return ReadRouteFile(path);
  }
  std::string dir;
};

struct KindCase {
  const char* what;
  const char* bytes;
  RouteKind kind;
  int32_t lineCount;
  size_t lines;
};

TEST_F(RouteFileTest, KindAndCountFollowTheFirstLines) {
  const KindCase cases[] = {
      {"plain text", "52.1\t5.1\t10\n52.2\t5.2\t20\n", RouteKind::Text, 2, 2},
      {"text ends at an empty line", "52.1\t5.1\t10\n\n52.2\t5.2\t20\n", RouteKind::Text, 1, 1},
      {"text with CR LF and no last LF", "52.1\t5.1\t10\r\n52.2\t5.2\t20", RouteKind::Text, 2, 2},
      {"RMC before GGA", "# log\n$GPRMC,1,A,5200.0,N,00500.0,E\n$GPGGA,1,5200.0,N,00500.0,E,1\n",
       RouteKind::NmeaRmc, 3, 3},
      {"GGA before RMC", "$GPGGA,1,5200.0,N,00500.0,E,1\n$gprmc,1,A,5200.0,N,00500.0,E\n", RouteKind::NmeaGga, 2, 2},
      {"RMC of the GN talker", "Start log 10:11:12 13-12-2026\r\n$GNRMC,1,A,5200.0,N,00500.0,E\r\n", RouteKind::NmeaRmc,
       2, 2},
      {"GGA of the GL talker first", "$GLGGA,1,5200.0,N,00500.0,E,1\n$GNRMC,1,A,5200.0,N,00500.0,E\n",
       RouteKind::NmeaGga, 2, 2},
      {"a receiver's own GGAH is no GGA", "$GNGGAH,1,5200.0,N,00500.0,E,1\n$GNRMC,1,A,5200.0,N,00500.0,E\n",
       RouteKind::NmeaRmc, 2, 2},
      {"proprietary and AIS sentences make no NMEA log", "$PGRMC,1,A\n!AIVDM,1,1,,A,1,0*00\n", RouteKind::Text, 2, 2},
      {"a tag block before the first RMC", "\\s:r1,c:2*00\\$GPRMC,1,A,5200.0,N,00500.0,E\n$GPGGA,1,5200.0,N,00500.0,E,1\n",
       RouteKind::NmeaRmc, 2, 2},
      {"a byte order mark before the first GGA", "\xEF\xBB\xBF$GPGGA,1,5200.0,N,00500.0,E,1\n$GPRMC,1,A,5200.0,N,00500.0,E\n",
       RouteKind::NmeaGga, 2, 2},
      {"a line beginning with a comma ends the log", "$GPRMC,1,A,5200.0,N,00500.0,E\n,x\n$GPRMC,1,A,5200.0,N,00500.0,E\n",
       RouteKind::NmeaRmc, 1, 1},
      // A track's count line is not used: every data line is read and
      // counted, empty lines passed over.
      {"track with a count line short of its lines",
       "OziExplorer Track\nWGS 84\nAltitude is in Feet\nR\n0,2,255,x\n2\n1,2,1,0\n3,4,0,0\n5,6,0,0\n", RouteKind::Ozi, 3, 3},
      {"track count 0 reads past an empty line", "OZI\nWGS 84\nAltitude is in Meters\nR\n0,2,255,x\n0\n1,2,1,0\n3,4,0,0\n\n5,6,0,0\n",
       RouteKind::Ozi, 3, 3},
      {"track count beyond its lines", "ozi\n\n\n\n\n50\n1,2,1,0\n3,4,0,0\n", RouteKind::Ozi, 2, 2},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.what);
    const RouteFile f = Read(c.bytes);
    EXPECT_TRUE(f.found);
    EXPECT_EQ(f.kind, c.kind);
    EXPECT_EQ(f.lineCount, c.lineCount);
    EXPECT_TRUE(f.countValid);
    EXPECT_EQ(f.lines.size(), c.lines);
  }
}

// TAB-separated positions as the route data table writes them, in the
// user's number format, and as people write them with a point: every row
// reads the same whichever decimal separator the user has.
TEST_F(RouteFileTest, TextNumbersReadWithAPointOrAComma) {
  struct Case {
    const char* what;
    const char* line;
    float lat, lon, height;
  } cases[] = {
      {"the data table with a comma", "52,12345\t004,56780\t0012,5\t000,000\t001,234", 52.12345f, 4.5678f, 12.5f},
      {"the data table with a point", "52.12345\t004.56780\t0012.5\t000.000\t001.234", 52.12345f, 4.5678f, 12.5f},
      {"south and west with a comma", "-33,92500\t-018,42250\t-0002,5", -33.925f, -18.4225f, -2.5f},
      {"whole numbers", "52\t5\t10", 52, 5, 10},
      {"numbers followed by letters", "52,5N\t4.5E\t10m", 52.5f, 4.5f, 10},
      {"no height", "52,25\t5,75", 52.25f, 5.75f, 0},
  };
  for (char separator : {'.', ','}) {
    const DecimalSeparatorGuard guard(separator);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + ", separator " + separator);
      const RouteFile f = Read(std::string(c.line) + "\r\n");
      EXPECT_EQ(f.kind, RouteKind::Text);
      ASSERT_EQ(f.lines.size(), 1u);
      EXPECT_TRUE(f.lines[0].hasPosition);
      EXPECT_FLOAT_EQ(f.lines[0].lat, c.lat);
      EXPECT_FLOAT_EQ(f.lines[0].lon, c.lon);
      EXPECT_FLOAT_EQ(f.lines[0].height, c.height);
    }
  }
}

TEST_F(RouteFileTest, EmptyRoutesReadNothing) {
  EXPECT_FALSE(Read("").countValid);
  EXPECT_FALSE(Read("\n52\t5\n").countValid);
  EXPECT_TRUE(Read("OziExplorer\n\n\n\n\n100000\n1,2,1,0\n").countValid);
  EXPECT_FALSE(ReadRouteFile(dir + "/missing.plt").found);
}

// A route file of more data lines than a route takes gives its first
// kMaxRouteLines lines and says where it was cut, a track and a text route
// alike, a track also when the line after its bound is too long to read; a
// route of exactly the bound is whole.
TEST_F(RouteFileTest, ARouteBeyondTheBoundGivesItsFirstLinesAndSaysTheCut) {
  std::string track = "OziExplorer\n\n\n\n\n0\n", text;
  for (int32_t i = 0; i < analysis::kMaxRouteLines; ++i) {
    track += "1,2,0,0\n";
    text += "1\t2\n";
  }
  const struct {
    const char* what;
    std::string bytes;
    int32_t cutAtLine;
  } cases[] = {
      {"a track of the bound", track, 0},
      {"a track beyond the bound", track + "3,4,0,0\n" + std::string(10, '\n') + "5,6,0,0\n",
       6 + analysis::kMaxRouteLines},
      {"a track whose line after the bound is too long", track + std::string(kMaxTextLineBytes + 1, '5') + "\n",
       6 + analysis::kMaxRouteLines},
      {"a text route beyond the bound", text + "3\t4\n", analysis::kMaxRouteLines},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RouteFile f = Read(c.bytes);
    EXPECT_TRUE(f.countValid);
    EXPECT_EQ(f.lines.size(), static_cast<size_t>(analysis::kMaxRouteLines));
    EXPECT_EQ(f.cutAtLine, c.cutAtLine);
    EXPECT_TRUE(f.error.empty());
  }
}

// A route file other than a track ends at its first empty line: the line
// and the lines after it that are not empty are told, every one of them, a
// line too long to read among them (the route before the empty line is
// read); empty lines at the end leave nothing.
TEST_F(RouteFileTest, AnEmptyLineThatEndsARouteSaysWhatItLeft) {
  const std::string longLine(kMaxTextLineBytes + 1, '5');
  const std::string nmea = "$GPRMC,1,A,5200.0,N,00500.0,E";
  const struct {
    const char* what;
    std::string bytes;
    size_t lines;
    int32_t emptyLine, linesAfter;
  } cases[] = {
      {"text", "52.1\t5.1\r\n52.2\t5.2\r\n\r\n52.3\t5.3\r\n\r\n52.4\t5.4\r\n", 2, 3, 2},
      {"a line beginning with a comma", nmea + "\n,x\n" + nmea + "\n", 1, 2, 1},
      {"empty lines at the end", "52.1\t5.1\r\n\r\n \r\n", 1, 0, 0},
      {"no empty line", "52.1\t5.1\r\n52.2\t5.2", 2, 0, 0},
      {"text whose last line, after the empty one, is too long", "52.1\t5.1\r\n\r\n" + longLine + "\r\n", 1, 2, 1},
      {"text with a line too long between others after the empty one",
       "52.1\t5.1\r\n\r\n52.3\t5.3\r\n" + longLine + "\r\n\r\n52.4\t5.4\r\n52.5\t5.5", 1, 2, 4},
      {"nmea whose last line, after the empty one, is too long", nmea + "\r\n\r\n" + nmea + longLine, 1, 2, 1},
      {"nmea with a line too long among the lines after the empty one",
       nmea + "\r\n" + nmea + "\r\n\r\n" + nmea + "\r\n" + nmea + longLine + "\r\n" + nmea + "\r\n", 2, 3, 3},
      {"CR line ends, a line too long after the empty one", "52.1\t5.1\r\r" + longLine + "\r52.3\t5.3\r", 1, 2, 2},
      // Lines that ended a route before: a text line beginning with a comma
      // or with a quoted empty field, an NMEA log's empty line, an empty
      // line under CR line ends.
      {"text, a line beginning with a comma", "52.1\t5.1\r\n,5.2\r\n52.3\t5.3\r\n", 1, 2, 1},
      {"text, a line beginning with a quoted empty field", "52.1\t5.1\r\n\"\",5.2\r\n52.3\t5.3\r\n", 1, 2, 1},
      {"nmea, an empty line", nmea + "\r\n\r\n" + nmea + "\r\n", 1, 2, 1},
      {"CR line ends, an empty line", "52.1\t5.1\r52.2\t5.2\r\r52.3\t5.3\r", 2, 3, 1},
      // A line of nothing but TABs (a spreadsheet's empty row) or blanks is
      // empty as well, under every line end and in an NMEA log; lines of
      // TABs after the empty line hold nothing and leave nothing unread.
      {"text, a line of TABs", "52.1\t5.1\r\n\t\t\r\n52.3\t5.3\r\n", 1, 2, 1},
      {"text, a line of blanks", "52.1\t5.1\r\n   \r\n52.3\t5.3\r\n", 1, 2, 1},
      {"text, a line of blanks and TABs, LF line ends", "52.1\t5.1\n \t \n52.3\t5.3\n52.4\t5.4\n", 1, 2, 2},
      {"CR line ends, a line of TABs", "52.1\t5.1\r\t\t\r52.3\t5.3\r", 1, 2, 1},
      {"nmea, a line of TABs", nmea + "\r\n\t\r\n" + nmea + "\r\n", 1, 2, 1},
      {"lines of TABs after the empty line", "52.1\t5.1\r\n\r\n\t\t\r\n\t\r\n", 1, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RouteFile f = Read(c.bytes);
    EXPECT_TRUE(f.error.empty()) << f.error;
    EXPECT_EQ(f.lines.size(), c.lines);
    EXPECT_EQ(f.emptyLine, c.emptyLine);
    EXPECT_EQ(f.linesAfterEmpty, c.linesAfter);
  }
}

// A line longer than the reader takes ends the read in the counting pass
// (text and NMEA), in a track's header or among the data lines: no line is
// used and the message names the file and the line.
TEST_F(RouteFileTest, ALineLongerThanTheLimitEndsTheReadWithItsLine) {
  const std::string longLine(kMaxTextLineBytes + 1, '5');
  const std::string nmeaLine = "$GPRMC,1,A,5200.0,N,00500.0,E," + std::string(kMaxTextLineBytes, '0');
  struct Case {
    const char* what;
    std::string bytes;
    int64_t line;
  };
  const Case cases[] = {
      {"text", "52.1\t5.1\t10\n" + longLine + "\n52.2\t5.2\t20\n", 2},
      {"text without any line end", longLine + longLine, 1},
      {"nmea", "$GPGGA,1,5200.0,N,00500.0,E,1\r\n" + nmeaLine + "\r\n", 2},
      {"track header", "OziExplorer\n" + longLine + "\n\n\n\n2\n1,2,1,0\n", 2},
      {"track data", "OziExplorer\n\n\n\n\n3\n1,2,1,0\n3,4,0,0\n" + longLine + "\n", 9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const RouteFile f = Read(c.bytes);
    EXPECT_TRUE(f.found);
    EXPECT_TRUE(f.lines.empty());
    EXPECT_EQ(f.error, LineTooLongText(dir + "/route file.txt", c.line, kMaxTextLineBytes));
  }
  // A line of exactly the limit is read.
  const RouteFile atLimit = Read("52.1\t5.1\t" + std::string(kMaxTextLineBytes - 9, '1') + "\r\n");
  EXPECT_TRUE(atLimit.error.empty());
  EXPECT_EQ(atLimit.lines.size(), 1U);
}

TEST_F(RouteFileTest, TrackHeightsInFeetBecomeMetres) {
  struct Case {
    const char* header3;
    float height;
  } cases[] = {{"Altitude is in Feet", 1000 * 0.3048f},
               {"Altitude is in Meters", 1000},
               {"feet", 1000 * 0.3048f},  // the unit alone, as every track reader takes it
               {"  Height FEET  ", 1000 * 0.3048f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.header3);
    const RouteFile f = Read(std::string("OziExplorer\nWGS 84\n") + c.header3 + "\nR\n0,2\n1\n47.5,3.5,1,1000\n");
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_FLOAT_EQ(f.lines[0].height, c.height);
    EXPECT_TRUE(f.lines[0].brk);
  }
}

// The one table of track unit lines that every track reader runs.
TEST_F(RouteFileTest, TrackUnitLinesAsEveryTrackReaderTakesThem) {
  for (const trackheaders::UnitLine& u : trackheaders::UnitLines()) {
    SCOPED_TRACE(u.what);
    const RouteFile f = Read(trackheaders::TrackWith(u.line3), "track.plt");
    EXPECT_EQ(f.kind, RouteKind::Ozi);
    EXPECT_DOUBLE_EQ(f.heightFactor, u.feet ? 0.3048 : 1.0);
    ASSERT_EQ(f.lines.size(), 1u);
    EXPECT_FLOAT_EQ(f.lines[0].lat, 52.5f);
    EXPECT_FLOAT_EQ(f.lines[0].lon, 4.5f);
    EXPECT_FLOAT_EQ(f.lines[0].height, static_cast<float>(trackheaders::kAltitude * (u.feet ? 0.3048 : 1.0)));
  }
}

// The track files every track reader runs: every data line up to the end,
// whatever the count line says; -777 or no altitude gives no height; a file
// with the unit on its third line is a track whatever its first line names.
TEST_F(RouteFileTest, TrackFilesAsRealToolsWriteThem) {
  for (const trackheaders::TrackFile& t : trackheaders::Files()) {
    SCOPED_TRACE(t.what);
    const RouteFile f = Read(t.bytes, "track.plt");
    EXPECT_TRUE(f.countValid);
    EXPECT_EQ(f.kind, RouteKind::Ozi);
    EXPECT_EQ(f.lineCount, t.dataLines);
    EXPECT_EQ(f.lines.size(), static_cast<size_t>(t.dataLines));
    EXPECT_EQ(f.noPosition, t.noPosition);
    size_t k = 0;
    for (const RouteLine& l : f.lines) {
      if (!l.hasPosition) continue;
      if (k >= t.points.size()) {
        ++k;  // more positions than the file's points
        continue;
      }
      const trackheaders::TrackPoint& p = t.points[k++];
      EXPECT_FLOAT_EQ(l.lat, static_cast<float>(p.lat));
      EXPECT_FLOAT_EQ(l.lon, static_cast<float>(p.lon));
      EXPECT_EQ(l.hasHeight, p.height.has_value());
      EXPECT_FLOAT_EQ(l.height, static_cast<float>(p.height.value_or(0)));
      if (!t.segmentStarts.empty()) EXPECT_EQ(l.brk, t.segmentStarts[k - 1]) << k - 1;
    }
    EXPECT_EQ(k, t.points.size());
  }
}

// A line that does not hold the fields of a position gives none (never a
// longitude of 0), and the lines that gave none are counted; a text line
// without its height has none.
TEST_F(RouteFileTest, LinesWithoutAPositionGiveNoneAndAreCounted) {
  const struct {
    const char* what;
    const char* bytes;
    RouteKind kind;
    std::vector<bool> position;
    int32_t noPosition;
  } cases[] = {
      {"a text line of one field", "52.1\t5.1\t10\r\n52.15\r\n52.2\t5.2\t20\r\n", RouteKind::Text,
       {true, false, true}, 1},
      {"a text line of two fields keeps its position", "52.1\t5.1\r\n", RouteKind::Text, {true}, 0},
      {"the data table's own head lines", "Routebestand\r\nroute.txt\r\n52.1\t5.1\t\t000.000\r\n",
       RouteKind::Text, {false, false, true}, 2},
      {"fields that are no numbers", "Latitude\t4,5\tx\r\nZender Casamanya\t42.5883\t1.5725\r\n52.1\t5.1\r\n"
       "Aantal gegevens\t40\r\n", RouteKind::Text, {false, false, true, false}, 3},
      {"RMC without a fix counted, other sentences not",
       "$GPRMC,1,V,,,,\r\n$GPGSV,1,1,00\r\n$GPRMC,1,A,5200.0,N,00500.0,E\r\n", RouteKind::NmeaRmc,
       {false, false, true}, 1},
      {"the data table whole as the route window writes it",
       "Routebestand\r\n/data/route.txt\r\nCenter station\r\nToren\t52.1\t5.1\r\nMobiel station\r\nAuto\r\n"
       "Netwerk\r\nNet 1\r\nLatitude\tLongitude\tHoogte (m)\tOdometer (Km)\tAfstand (Km)\tAzimuth(deg)\t"
       "Relatief signaal (dB)\tdBm\tU(dB)\tF(dB)\r\n"
       "52.10000\t005.10000\t\t000.000\t001.000\t090.0\t12.5\t-90.0\t0.0\t0.0\r\n"
       "52.20000\t005.20000\t0012.5\t011.100\t011.200\t010.0\t2.5\t-100.0\t0.0\t0.0\r\n"
       "Aantal gegevens\t2\r\n",
       RouteKind::Text, {false, false, false, false, false, false, false, false, false, true, true, false}, 10},
      // A line whose first field alone is empty is a line without a
      // position, not the route's end: the route reads on past it.
      {"a text line without its latitude", "52.1\t5.1\r\n\t5.15\t10\r\n52.2\t5.2\r\n", RouteKind::Text,
       {true, false, true}, 1},
      {"text lines off the globe", "52.1\t5.1\t10\r\n90000\t1.57\t10\r\n-90.5\t5.1\r\n52.1\t360.5\r\n"
       "52.1\t-361\r\n90\t180\r\n-90\t-180\t5\r\n90.5\t180.5\r\n", RouteKind::Text,
       {true, false, false, false, false, true, true, false}, 5},
      {"text heights beyond a float", "52.1\t5.1\t1e39\r\n52.2\t5.2\t-1e39\r\n52.3\t5.3\t3e38\r\n",
       RouteKind::Text, {false, false, true}, 2},
      {"text lines across the antimeridian", "0.5\t180.5\r\n0.6\t181.0\r\n0.7\t179.5\r\n0.8\t359.9\r\n0.9\t-180.5\r\n",
       RouteKind::Text, {true, true, true, true, true}, 0},
      {"the data table's rows off the globe, in the user's number format",
       "Routebestand\r\n52,1\t5,1\t\t000,000\r\n90000,00000\t1,57000\t\t001,000\r\n52,2\t360,5\r\n"
       "52,3\t180,5\r\n",
       RouteKind::Text, {false, true, false, false, true}, 3},
      {"RMC off the globe", "$GPRMC,1,A,5200.0,N,00500.0,E\r\n$GPRMC,1,A,9130.0,N,00500.0,E\r\n"
       "$GPRMC,1,A,5200.0,N,18100.0,E\r\n", RouteKind::NmeaRmc, {true, false, false}, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const RouteFile f = Read(c.bytes);
    EXPECT_EQ(f.kind, c.kind);
    ASSERT_EQ(f.lines.size(), c.position.size());
    for (size_t i = 0; i < f.lines.size(); ++i) {
      EXPECT_EQ(f.lines[i].hasPosition, c.position[i]) << i;
      if (!f.lines[i].hasPosition) EXPECT_EQ(f.lines[i].lon, 0);
    }
    EXPECT_EQ(f.noPosition, c.noPosition);
  }
  const RouteFile noHeight = Read("52.1\t5.1\r\n52.2\t5.2\t\t1\r\n52.3\t5.3\t7\r\n");
  ASSERT_EQ(noHeight.lines.size(), 3u);
  EXPECT_FALSE(noHeight.lines[0].hasHeight);
  EXPECT_FALSE(noHeight.lines[1].hasHeight);
  EXPECT_TRUE(noHeight.lines[2].hasHeight);
}

// A long run of empty lines in a track gives the caller its turn: the run
// may be stopped while the route is read, and read whole when it is not.
TEST_F(RouteFileTest, ALongRunOfEmptyLinesInATrackAsksToStop) {
  const std::string path = dir + "/run.plt";
  WriteBytes(path, "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\n0,2\r\n2\r\n52.1,5.1,1,0\r" +
                       std::string(100000, '\r') + "52.2,5.2,0,0\r\n");
  int asked = 0;
  RouteFile f = ReadRouteFile(path, [&] {
    ++asked;
    return false;
  });
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(f.stopped);
  EXPECT_EQ(f.lines.size(), 2u);
  f = ReadRouteFile(path, [] { return true; });
  EXPECT_TRUE(f.stopped);
  EXPECT_TRUE(f.lines.empty());
  EXPECT_FALSE(f.countValid);
}

TEST_F(RouteFileTest, NmeaLinesWithoutAFixGiveNoPosition) {
  struct Case {
    const char* line;
    bool hasPosition;
  } cases[] = {
      {"$GPRMC,120000,A,5230.00,N,00515.00,E,5,90", true},
      {"$GPRMC,120000,V,5230.00,N,00515.00,E,5,90", false},  // no fix
      {"$GPRMC,120000,A,,N,00515.00,E,5,90", false},         // empty latitude
      {"$GPRMC,120000,A,5,N,00515.00,E,5,90", false},        // short latitude
      {"$GPRMC,120000,A,5230.00,N,05,E,5,90", false},        // short longitude
      {"$GPGGA,120000,5230.00,N,00515.00,E,1,5", false},     // other sentence type
      {"$GPRMC", false},
      {"$GNRMC,120000,A,5230.00,N,00515.00,E,5,90", true},   // any talker
      {"$GNRMCH,120000,A,5230.00,N,00515.00,E,5,90", false},  // another type
      {"$GPRMC,120000,A,5230.00,N,00515.00,E,5,90*0B", true},  // its checksum matching
      {"$GPRMC,120000,A,5230.00,N,00515.00,E,5,90*0A", false},  // its checksum wrong
      {"$GPRMC,120000,A,5230.00,N,00515.00,E*", false},        // cut after the "*"
      {"$GPRMC,120000,A,5230.00,N,00515.00,E,5,90,1,2,3,4,5,6*0C", true},  // checksum beyond the fields read
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const RouteFile f = Read(std::string("$GPRMC,1,A,5200.0,N,00500.0,E\n") + c.line + "\n$GPRMC,2,A,5300.0,S,00600.0,W\n");
    ASSERT_EQ(f.lines.size(), 3u);
    EXPECT_EQ(f.lines[1].hasPosition, c.hasPosition);
    // The line after it is read in any case: the run goes on.
    ASSERT_TRUE(f.lines[2].hasPosition);
    EXPECT_FLOAT_EQ(f.lines[2].lat, -53);
    EXPECT_FLOAT_EQ(f.lines[2].lon, -6);
  }
  const RouteFile gga = Read("$GPGGA,1,5230.0,N,00515.0,E,1\n$GPGGA,1,5230.0,N,00515.0,E,0\n");
  ASSERT_EQ(gga.lines.size(), 2u);
  EXPECT_TRUE(gga.lines[0].hasPosition);
  EXPECT_FLOAT_EQ(gga.lines[0].lat, 52.5f);
  EXPECT_FLOAT_EQ(gga.lines[0].lon, 5.25f);
  EXPECT_FALSE(gga.lines[1].hasPosition);  // quality 0
}

// The streams and logs of real set-ups read as route files: the fixes of
// the sentence type met first, as the GPS reader takes them, in order.
TEST_F(RouteFileTest, NmeaLogsOfRealSetUpsGiveTheirFixes) {
  for (const NmeaStream& s : NmeaStreams()) {
    if (!s.route) continue;
    SCOPED_TRACE(s.what);
    const RouteFile f = Read(s.bytes);
    ASSERT_TRUE(f.countValid);
    EXPECT_NE(f.kind, RouteKind::Text);
    std::vector<RouteLine> fixes;
    for (const RouteLine& l : f.lines) {
      if (l.hasPosition) fixes.push_back(l);
    }
    ASSERT_EQ(fixes.size(), s.route->size());
    for (size_t i = 0; i < fixes.size(); ++i) {
      EXPECT_NEAR(fixes[i].lat, (*s.route)[i].lat, 1e-5) << "fix " << i;
      EXPECT_NEAR(fixes[i].lon, (*s.route)[i].lon, 1e-5) << "fix " << i;
      EXPECT_EQ(fixes[i].height, 0);
    }
  }
}

TEST_F(RouteFileTest, RealNmeaLogsAreReadFromTheirFixes) {
  // A chart plotter log with comment lines and CR LF, and a receiver log.
  const RouteFile zeus = ReadRouteFile(std::string(KSV_TEST_DATA) + "/nmea/bundg_zeus_9.log");
  ASSERT_TRUE(zeus.countValid);
  size_t fixes = 0;
  for (const RouteLine& l : zeus.lines) {
    if (!l.hasPosition) continue;
    ++fixes;
    EXPECT_NEAR(l.lat, 52.85, 0.1);
    EXPECT_NEAR(l.lon, 5.3, 0.1);
  }
  EXPECT_GT(fixes, 100u);
  const RouteFile ref = ReadRouteFile(std::string(KSV_TEST_DATA) + "/nmea/gpsbabel_reference_track.nmea");
  ASSERT_TRUE(ref.countValid);
  EXPECT_EQ(ref.lineCount, 894);
  size_t refFixes = 0;
  for (const RouteLine& l : ref.lines) {
    if (!l.hasPosition) continue;
    ++refFixes;
    EXPECT_NEAR(l.lat, 42.53, 0.05);
    EXPECT_NEAR(l.lon, -88.12, 0.05);
  }
  EXPECT_EQ(refFixes, 154u);
}

TEST_F(RouteFileTest, RealTrackReadsItsPointsInMetres) {
  const RouteFile f = ReadRouteFile(std::string(KSV_TEST_DATA) + "/ozi/20070813_short.plt");
  ASSERT_TRUE(f.countValid);
  EXPECT_EQ(f.kind, RouteKind::Ozi);
  EXPECT_EQ(f.lineCount, 44);  // its count line says 2390
  ASSERT_EQ(f.lines.size(), 44u);
  EXPECT_DOUBLE_EQ(f.heightFactor, analysis::kFeetToMetres);
  EXPECT_FLOAT_EQ(f.lines[0].lat, 47.466222f);
  EXPECT_FLOAT_EQ(f.lines[0].lon, 3.747318f);
  EXPECT_NEAR(f.lines[0].height, 1258.8 * 0.3048, 1e-3);
}

// Resampling on a picture that holds everything between 40 and 60 degrees
// north and 0 and 10 degrees east.
bool InBox(float lon, float lat) { return lat >= 40 && lat <= 60 && lon >= 0 && lon <= 10; }

RouteLine At(float lat, float lon, float h = 0, bool brk = false) { return {true, lat, lon, h, brk}; }

// Metres per degree of latitude on the route's earth.
constexpr double kMetresPerDegree = analysis::kRouteDegToRad * analysis::kRouteEarthKm * 1000;

TEST(ResampleRoute, StretchesAreSampledInStepsAndEndOnTheRoute) {
  struct Case {
    const char* what;
    std::vector<RouteLine> lines;
    double step;
    std::vector<float> lats;
    std::vector<uint8_t> segStart;
  } cases[] = {
      {"shorter than a step: start and end", {At(50, 5), At(50.0001f, 5)}, 100, {50, 50.0001f}, {1, 0}},
      {"three and a half steps, the end once",
       {At(50, 5), At(50 + static_cast<float>(350 / kMetresPerDegree), 5)},
       100,
       {50, 50 + static_cast<float>(100 / kMetresPerDegree), 50 + static_cast<float>(200 / kMetresPerDegree),
        50 + static_cast<float>(300 / kMetresPerDegree), 50 + static_cast<float>(350 / kMetresPerDegree)},
       {1, 0, 0, 0, 0}},
      {"0,0 lines, repeats and lines without position are passed over",
       {At(0, 0), At(50, 5), At(50, 5), RouteLine{}, At(50.0001f, 5), At(0, 0)},
       100,
       {50, 50.0001f},
       {1, 0}},
      {"leaving the picture starts a new segment",
       {At(59.9995f, 5), At(60.0005f, 5), At(59.9990f, 5)},
       50,
       {},
       {}},
      {"a break ends the segment at the previous point once",
       {At(50, 5, 0, true), At(50.0001f, 5), At(50.0002f, 5), At(51, 5, 0, true), At(51.0001f, 5), At(51.0002f, 5, 0, true), At(51.0003f, 5)},
       100,
       {50, 50.0001f, 50.0002f, 51, 51.0001f, 51.0002f, 51.0003f},
       {1, 0, 0, 1, 0, 1, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const analysis::RoutePoints p = analysis::ResampleRoute(c.lines, c.step, InBox);
    if (c.lats.empty()) {
      // Check only that every point lies inside and segments start after the gap.
      for (int32_t i = 0; i < p.size(); ++i) EXPECT_TRUE(InBox(p.lon[i], p.lat[i]));
      ASSERT_GE(p.size(), 2);
      int32_t starts = 0;
      for (uint8_t s : p.segStart) starts += s;
      EXPECT_EQ(starts, 2);
      continue;
    }
    ASSERT_EQ(p.size(), static_cast<int32_t>(c.lats.size()));
    for (size_t i = 0; i < c.lats.size(); ++i) {
      EXPECT_NEAR(p.lat[i], c.lats[i], 1e-5) << i;
      EXPECT_EQ(p.segStart[i], c.segStart[i]) << i;
    }
  }
}

TEST(ResampleRoute, TheLastSampleNeverLiesBeyondTheEnd) {
  for (double metres : {99.0, 100.0, 150.0, 300.0, 333.3}) {
    SCOPED_TRACE(metres);
    const float endLat = 50 + static_cast<float>(metres / kMetresPerDegree);
    const analysis::RoutePoints p = analysis::ResampleRoute({At(50, 5, 10), At(endLat, 5, 20)}, 100, InBox);
    ASSERT_GE(p.size(), 2);
    EXPECT_FLOAT_EQ(p.lat.back(), endLat);
    EXPECT_FLOAT_EQ(p.fileHeight.back(), 20);
    for (int32_t i = 1; i < p.size(); ++i) {
      EXPECT_GE(p.lat[i], p.lat[i - 1]);
      EXPECT_LE(p.lat[i], endLat);
    }
    EXPECT_EQ(p.size(), static_cast<int32_t>(std::floor(metres / 100 + 1e-3)) + 2);
  }
}

TEST(ResampleRoute, ARouteOutsideThePictureKeepsNothing) {
  EXPECT_EQ(analysis::ResampleRoute({At(10, 5), At(10.1f, 5)}, 100, InBox).size(), 0);
}

TEST(ResampleRoute, MoreThan32767PointsAreKeptAndTheMaximumIsStated) {
  // 40 km in 1 m steps.
  const std::vector<RouteLine> lines = {At(50, 5), At(50 + static_cast<float>(40000 / kMetresPerDegree), 5)};
  const analysis::RoutePoints all = analysis::ResampleRoute(lines, 1, InBox);
  EXPECT_FALSE(all.tooMany);
  EXPECT_GT(all.size(), 39990);
  const analysis::RoutePoints cut = analysis::ResampleRoute(lines, 1, InBox, 1000);
  EXPECT_TRUE(cut.tooMany);
  EXPECT_EQ(cut.size(), 1000);
  EXPECT_NE(analysis::RouteTooLongText().find(std::to_string(analysis::kMaxRoutePoints)), std::string::npos);
}

// A leg across 180 or across Greenwich, however its ends are written, is
// resampled as its copy written straight on: as many points, at the same
// places, the samples on the leg itself (the short way round), never along
// the long way; -180 after 180 is a repeat of the same place.
TEST(ResampleRoute, ALegAcross180OrGreenwichGoesTheShortWay) {
  const struct {
    const char* what;
    std::vector<RouteLine> lines, straight;
    double centre;  // of the picture: 2 degrees wide, 45 .. 46 N
  } cases[] = {
      {"east across 180, written -180 .. 180",
       {At(45.20f, 179.98f), At(45.22f, 180.00f), At(45.24f, -179.98f), At(45.26f, -179.96f)},
       {At(45.20f, 179.98f), At(45.22f, 180.00f), At(45.24f, 180.02f), At(45.26f, 180.04f)},
       180},
      {"west across 180, written -180 .. 180",
       {At(45.20f, -179.96f), At(45.22f, -179.98f), At(45.24f, 179.98f), At(45.26f, 179.96f)},
       {At(45.20f, -179.96f), At(45.22f, -179.98f), At(45.24f, -180.02f), At(45.26f, -180.04f)},
       -180},
      {"-180 after 180",
       {At(45.20f, 179.98f), At(45.22f, 180.00f), At(45.22f, -180.00f), At(45.24f, -179.98f)},
       {At(45.20f, 179.98f), At(45.22f, 180.00f), At(45.24f, 180.02f)},
       180},
      {"east across Greenwich, written 0 .. 360",
       {At(45.20f, 359.96f), At(45.22f, 359.98f), At(45.24f, 0.00f), At(45.26f, 0.02f)},
       {At(45.20f, -0.04f), At(45.22f, -0.02f), At(45.24f, 0.00f), At(45.26f, 0.02f)},
       0},
      {"west across Greenwich, written 0 .. 360",
       {At(45.20f, 0.02f), At(45.22f, 0.00f), At(45.24f, 359.98f), At(45.26f, 359.96f)},
       {At(45.20f, 0.02f), At(45.22f, 0.00f), At(45.24f, -0.02f), At(45.26f, -0.04f)},
       0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The picture places a longitude as its copy nearest its centre.
    const auto inside = [&c](float lon, float lat) {
      return lat >= 45 && lat <= 46 && std::fabs(lonrule::LongitudeNear(lon, c.centre) - c.centre) <= 1;
    };
    const analysis::RoutePoints p = analysis::ResampleRoute(c.lines, 100, inside);
    const analysis::RoutePoints want = analysis::ResampleRoute(c.straight, 100, inside);
    ASSERT_GT(want.size(), 40);
    ASSERT_EQ(p.size(), want.size());
    for (int32_t i = 0; i < p.size(); ++i) {
      EXPECT_FLOAT_EQ(p.lat[i], want.lat[i]) << i;
      // (a sample beyond 180 or 360 is held in single precision: within 4 m)
      EXPECT_NEAR(lonrule::LongitudeStep(want.lon[i], p.lon[i]), 0, 5e-5) << i;
      EXPECT_EQ(p.segStart[i], want.segStart[i]) << i;
    }
  }
}

TEST(RouteDistance3D, CountsHeightAndGround) {
  EXPECT_NEAR(analysis::RouteDistance3D(50, 5, 0, 50, 5, 3000), 3.0, 1e-9);
  EXPECT_NEAR(analysis::RouteDistance3D(50, 5, 0, 51, 5, 0), kMetresPerDegree / 1000, 1e-6);
}

// A leg's length the short way round, however its ends are written: its
// longitude difference taken within 180 degrees either way.
TEST(RouteDistance3D, ALegAcross180OrGreenwichIsTheShortWay) {
  const struct {
    const char* what;
    double lat1, lon1, lat2, lon2;
    double degreesEast;  // the leg's own longitude difference
  } cases[] = {
      {"a leg east of Greenwich", 45.2, 5.0, 45.22, 5.02, 0.02},
      {"180 to -179.98", 45.2, 180.0, 45.22, -179.98, 0.02},
      {"-179.98 to 180", 45.2, -179.98, 45.22, 180.0, -0.02},
      {"179.98 to -179.98", 45.2, 179.98, 45.22, -179.98, 0.04},
      {"written beyond 180", 45.2, 180.0, 45.22, 180.02, 0.02},
      {"359.98 to 0", 45.2, 359.98, 45.22, 0.0, 0.02},
      {"0.02 to 359.98", 45.2, 0.02, 45.22, 359.98, -0.04},
      {"-359.98 to 359.98", 45.2, -359.98, 45.22, 359.98, -0.04},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const double east = c.degreesEast * std::cos((c.lat1 + c.lat2) / 2 * analysis::kRouteDegToRad) * kMetresPerDegree;
    const double north = (c.lat2 - c.lat1) * kMetresPerDegree;
    EXPECT_NEAR(analysis::RouteDistance3D(c.lat1, c.lon1, 0, c.lat2, c.lon2, 0), std::hypot(east, north) / 1000, 1e-6);
  }
}

}  // namespace
