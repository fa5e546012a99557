#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <QImage>
#include <set>
#include <string>
#include <vector>

#include "common/decimal_separator.h"
#include "common/label_files.h"
#include "common/test_files.h"
#include "common/track_headers.h"
#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/trackfile.h"
#include "core/ui.h"
#include "coverage/bestsites.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "coverage_fixture.h"
#include "gui_env.h"  // the legend writes text
#include "hooked_picture.h"
#include "link/pathloss.h"
#include "link/profile.h"
#include "network/model.h"
#include "network/stationlist.h"
#include "platform/vbnum.h"
#include "render/objects.h"
#include "render/palette.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

TEST(BestSitesSourceOf, TheLastThreeCharactersInAnyCase) {
  const std::pair<const char*, BestSitesSource> cases[] = {
      {"net", BestSitesSource::Network},        {"route.NET", BestSitesSource::Network},
      {"/a/track.plt", BestSitesSource::Track}, {"x.Dat", BestSitesSource::Labels},
      {"units.TXT ", BestSitesSource::UnitList}, {"route.kml", BestSitesSource::Unknown},
      {"", BestSitesSource::Unknown},
  };
  for (const auto& [file, want] : cases) EXPECT_EQ(BestSitesSourceOf(file), want) << file;
}

TEST(BestSiteColourIndex, PercentagesSpreadOverTheSignalColours) {
  struct Case {
    double pct;
    float lo, hi;
    int32_t want;
  };
  const Case cases[] = {
      {50, 20, 80, 6}, {10, 20, 80, 0}, {100, 20, 80, 11}, {20, 20, 80, 1}, {80, 20, 80, 11},
      {17, 20, 80, 0}, {23, 20, 80, 2},  // t = 0.5 and 1.5: halves go to the even neighbour
      {90, 90, 90, 11}, {89.9, 90, 90, 0},  // equal limits: reached or not
  };
  for (const Case& c : cases) EXPECT_EQ(BestSiteColourIndex(c.pct, c.lo, c.hi), c.want) << c.pct;
}

TEST(BestSiteLevels, EqualStepsFromTheLowerToTheUpperPercentage) {
  const auto levels = BestSiteLevels(90, 100);
  for (int i = 0; i <= 10; ++i) EXPECT_FLOAT_EQ(levels[static_cast<size_t>(i)], 90.0f + i);
}

class BestSitesFiles : public CoverageTest {};

// Every line of a track with a latitude and a longitude is a position,
// whatever its number of fields, as in every track reader.
TEST_F(BestSitesFiles, TrackHeightsInFeetOrMetresAndFieldCounts) {
  const std::string head = "OziExplorer Track Point File Version 2.1\r\nWGS 84\r\n";
  const std::string rest = "Reserved 3\r\n0,2,255,track,0,0,2,8421376\r\n4\r\n";
  const std::string lines =
      "52.1,5.1,0,100,1,,\r\n"          // 7 fields
      "52.2,5.2\r\n"                    // 2 fields: no altitude
      "52.3,5.3,0,50,1,2,3,4,5,6,7\r\n" // 11 fields
      "52.4,5.4,0\r\n"                  // 3 fields: no altitude
      "52.5,5.5,0,10,1,2,3,4,5,6\r\n";  // 10 fields
  WriteBytes(dir + "feet.plt", head + "Altitude is in Feet\r\n" + rest + lines);
  WriteBytes(dir + "metres.plt", head + "Altitude is in Metres\r\n" + rest + lines);
  const BestSitePositions feet = ReadBestSitePositions(dir + "feet.plt");
  ASSERT_EQ(feet.positions.size(), 5u);
  EXPECT_TRUE(feet.hasHeights);
  EXPECT_FLOAT_EQ(feet.positions[0].lat, 52.1f);
  EXPECT_FLOAT_EQ(feet.positions[0].lon, 5.1f);
  EXPECT_FLOAT_EQ(feet.positions[0].height, 30.48f);
  EXPECT_FALSE(feet.positions[1].hasHeight);
  EXPECT_FLOAT_EQ(feet.positions[2].height, 15.24f);
  EXPECT_FLOAT_EQ(feet.positions[3].lat, 52.4f);
  EXPECT_FALSE(feet.positions[3].hasHeight);
  EXPECT_FLOAT_EQ(feet.positions[4].height, 3.048f);
  const BestSitePositions metres = ReadBestSitePositions(dir + "metres.plt");
  ASSERT_EQ(metres.positions.size(), 5u);
  EXPECT_FLOAT_EQ(metres.positions[0].height, 100);
}

// The one table of track unit lines that every track reader runs.
TEST_F(BestSitesFiles, TrackUnitLinesAsEveryTrackReaderTakesThem) {
  for (const trackheaders::UnitLine& u : trackheaders::UnitLines()) {
    SCOPED_TRACE(u.what);
    WriteBytes(dir + "track.plt", trackheaders::TrackWith(u.line3));
    const BestSitePositions p = ReadBestSitePositions(dir + "track.plt");
    ASSERT_EQ(p.positions.size(), 1u);
    EXPECT_FLOAT_EQ(p.positions[0].lat, 52.5f);
    EXPECT_FLOAT_EQ(p.positions[0].lon, 4.5f);
    EXPECT_FLOAT_EQ(p.positions[0].height, static_cast<float>(trackheaders::kAltitude * (u.feet ? 0.3048 : 1.0)));
  }
}

// The track files every track reader runs: best sites takes every point,
// whatever the count line says, and a point at -777 has no height.
TEST_F(BestSitesFiles, TrackFilesAsRealToolsWriteThem) {
  for (const trackheaders::TrackFile& t : trackheaders::Files()) {
    SCOPED_TRACE(t.what);
    WriteBytes(dir + "track.plt", t.bytes);
    const BestSitePositions p = ReadBestSitePositions(dir + "track.plt");
    EXPECT_TRUE(p.error.empty());
    EXPECT_EQ(p.skippedLine > 0, t.noPosition > 0);
    EXPECT_EQ(p.positions.size(), t.points.size());
    if (p.positions.size() != t.points.size()) continue;
    for (size_t i = 0; i < t.points.size(); ++i) {
      EXPECT_FLOAT_EQ(p.positions[i].lat, static_cast<float>(t.points[i].lat)) << i;
      EXPECT_FLOAT_EQ(p.positions[i].lon, static_cast<float>(t.points[i].lon)) << i;
      EXPECT_EQ(p.positions[i].hasHeight, t.points[i].height.has_value()) << i;
      EXPECT_FLOAT_EQ(p.positions[i].height, static_cast<float>(t.points[i].height.value_or(0))) << i;
    }
  }
}

// A line beyond the reader's limit ends the read with its message, the
// positions before it kept: a unit list (a station list) takes the network
// formats' longer lines.
TEST_F(BestSitesFiles, ALineTooLongEndsTheReadWithItsMessage) {
  const std::string unitRow = "1\tA\t52.1\t5.25\t12.5\ta\tb\t";
  WriteBytes(dir + "long.txt", "Nr\r\n" + unitRow + std::string(kMaxTextLineBytes * 2, 'x') + "\r\n");
  const BestSitePositions kept = ReadBestSitePositions(dir + "long.txt");
  EXPECT_TRUE(kept.error.empty());
  EXPECT_EQ(kept.positions.size(), 1u);
  WriteBytes(dir + "toolong.txt", "Nr\r\n" + unitRow + "c\r\n" + std::string(kMaxNetworkLineBytes + 1, 'x'));
  const BestSitePositions units = ReadBestSitePositions(dir + "toolong.txt");
  EXPECT_EQ(units.positions.size(), 1u);
  EXPECT_EQ(units.error, LineTooLongText(dir + "toolong.txt", 3, kMaxNetworkLineBytes));
  WriteBytes(dir + "long.dat", "header\r\nToren,52.15,5.12,3\r\n" + std::string(kMaxTextLineBytes + 1, ','));
  const BestSitePositions labels = ReadBestSitePositions(dir + "long.dat");
  EXPECT_EQ(labels.positions.size(), 1u);
  EXPECT_EQ(labels.error, LineTooLongText(dir + "long.dat", 3, kMaxTextLineBytes));
  WriteBytes(dir + "long.plt", "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n3\r\n52.1,5.1,1,0\r\n"
                               "52.2,5.2,0,0\r\n" + std::string(kMaxTextLineBytes + 1, '5') + "\r\n52.3,5.3,0,0\r\n");
  const BestSitePositions track = ReadBestSitePositions(dir + "long.plt");
  EXPECT_EQ(track.positions.size(), 2u);
  EXPECT_EQ(track.error, LineTooLongText(dir + "long.plt", 9, kMaxTextLineBytes));
}

TEST_F(BestSitesFiles, LabelsCarryNoHeightUnitListsUseTheUsersNumbers) {
  WriteBytes(dir + "labels.DAT", "Kestavo Labels\r\nToren,52.15,5.12,3\r\nKort,52.2\r\nKerk,52.05,5.2\r\n");
  const BestSitePositions dat = ReadBestSitePositions(dir + "labels.DAT");
  ASSERT_EQ(dat.positions.size(), 2u);
  EXPECT_FALSE(dat.hasHeights);
  EXPECT_FLOAT_EQ(dat.positions[0].lat, 52.15f);
  EXPECT_FLOAT_EQ(dat.positions[1].lon, 5.2f);

  vb::SetDecimalSeparator(',');
  WriteBytes(dir + "units.txt",
             "Nr\tName\tLat\tLon\tH\ta\tb\tc\r\n"
             "1\tA\t52,1\t5,25\t12,5\ta\tb\tc\r\n"
             "2\tB\t52,2\t5,1\t7\ta\tb\r\n"              // 7 fields: passed over
             "3\tC\tnorth\t5,1\t7\ta\tb\tc\r\n"          // no latitude: 0, as the import reads it
             "5\tE\tnorth\tsouth\t7\ta\tb\tc\r\n"        // no position: passed over
             "4\tD\t52,3\t5,0\t1\ta\tb\tc\td\te\tf\r\n"); // more fields: used
  const BestSitePositions txt = ReadBestSitePositions(dir + "units.txt");
  ASSERT_EQ(txt.positions.size(), 3u);
  EXPECT_TRUE(txt.hasHeights);
  EXPECT_FLOAT_EQ(txt.positions[0].lat, 52.1f);
  EXPECT_FLOAT_EQ(txt.positions[0].lon, 5.25f);
  EXPECT_FLOAT_EQ(txt.positions[0].height, 12.5f);
  EXPECT_FLOAT_EQ(txt.positions[1].lat, 0.0f);
  EXPECT_FLOAT_EQ(txt.positions[1].lon, 5.1f);
  EXPECT_FLOAT_EQ(txt.positions[2].lat, 52.3f);
}

// The label files every label reader runs: best sites takes the record east
// of Greenwich after the header, west of it in a file without the header
// (whose first line is a record, not passed over).
TEST_F(BestSitesFiles, LabelFilesOfTheSharedTable) {
  for (const labelfiles::LabelFile& c : labelfiles::Files()) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir + "t.dat", c.bytes);
    const BestSitePositions p = ReadBestSitePositions(dir + "t.dat");
    EXPECT_TRUE(p.error.empty());
    ASSERT_EQ(p.positions.size(), 1u);
    EXPECT_FLOAT_EQ(p.positions[0].lat, static_cast<float>(labelfiles::kLat));
    EXPECT_FLOAT_EQ(p.positions[0].lon, static_cast<float>(c.header ? labelfiles::kLon : -labelfiles::kLon));
  }
}

// A label beyond 90 latitude or 360 longitude either way is no position:
// best sites passes it over and names its line; within both it takes the
// record as written (negated in a file without the header).
TEST_F(BestSitesFiles, ALabelBeyond90LatitudeOr360LongitudeIsNoPosition) {
  for (const labelfiles::LabelPosition& c : labelfiles::Positions()) {
    for (const bool header : {true, false}) {
      SCOPED_TRACE(std::string(c.lat) + " " + c.lon + (header ? " with the header" : " without it"));
      WriteBytes(dir + "t.dat", (header ? "Kestavo Labels\r\n" : "") + labelfiles::PositionRecord(c) +
                                    "\r\nFF,52,5,Na,0,-1\r\n");
      const BestSitePositions p = ReadBestSitePositions(dir + "t.dat");
      ASSERT_EQ(p.positions.size(), c.position ? 2u : 1u);
      EXPECT_EQ(p.skippedLine, c.position ? 0 : (header ? 2 : 1));
      EXPECT_FLOAT_EQ(p.positions.back().lat, 52.0f);
      if (!c.position) continue;
      EXPECT_FLOAT_EQ(p.positions[0].lat, std::strtof(c.lat, nullptr));
      EXPECT_FLOAT_EQ(p.positions[0].lon, (header ? 1 : -1) * std::strtof(c.lon, nullptr));
    }
  }
}

// Best sites takes the positions of every station list the station import
// reads, as it reads them: text lists with a decimal point or a decimal
// comma (the export writes the user's separator), under either separator,
// and label lists.
TEST_F(BestSitesFiles, StationListsAsTheImportReadsThem) {
  const std::string head = "Unit name\tEnabled\tLat\tLon\tElev\tIcon\tFore\tStyle\tBack\tText\r\n";
  const struct {
    const char* what;
    const char* file;
    std::string bytes;
  } lists[] = {
      {"a text list with decimal points", "p.txt", head + "A\t1\t52.1234\t4.5678\t12.5\t1\tFF\t0\tFFFFFF\t\r\n"},
      {"a text list with decimal commas", "c.txt",
       head + "A\t1\t52,1234\t4,5678\t12,5\t1\tFF\t0\tFFFFFF\t\r\nB\t0\t-,5\t-,25\t0\t1\tFF\t0\tFFFFFF\tx\r\n"},
      {"a text list with LF line ends", "l.txt", head + "A\t1\t52,1234\t4,5678\t7\t1\tFF\t0\tFFFFFF\t\n"},
      {"a label list", "a.dat", "Kestavo Labels\r\nFF,52.1234,4.5678,A,0,FFFFFF\r\nFF,-.5,-.25,B,0,-1\r\n"},
  };
  for (const char separator : {'.', ','}) {
    const DecimalSeparatorGuard guard(separator);
    for (const auto& l : lists) {
      SCOPED_TRACE(std::string(l.what) + " under " + separator);
      WriteBytes(dir + l.file, l.bytes);
      StationImport imp;
      LoadUnit(dir + l.file, imp);
      ASSERT_EQ(imp.error, "");
      const BestSitePositions p = ReadBestSitePositions(dir + l.file);
      ASSERT_EQ(p.positions.size(), imp.units.size());
      ASSERT_FALSE(p.positions.empty());
      for (size_t i = 0; i < imp.units.size(); ++i) {
        EXPECT_EQ(p.positions[i].lat, imp.units[i].lat) << i;
        EXPECT_EQ(p.positions[i].lon, imp.units[i].lon) << i;
        if (p.hasHeights) EXPECT_EQ(p.positions[i].height, imp.units[i].elev) << i;
      }
      EXPECT_FLOAT_EQ(p.positions[0].lat, 52.1234f);
      EXPECT_FLOAT_EQ(p.positions[0].lon, 4.5678f);
    }
  }
}

TEST_F(BestSitesFiles, AtMost1024PositionsAndMissingOrUnknownFiles) {
  std::string text = "h\r\n";
  for (int i = 0; i < 1024; ++i) text += "p,52.1,5.1\r\n";
  WriteBytes(dir + "full.dat", text);
  WriteBytes(dir + "over.dat", text + "p,52.1,5.1\r\n");
  const BestSitePositions full = ReadBestSitePositions(dir + "full.dat");
  EXPECT_FALSE(full.tooMany);
  EXPECT_EQ(full.positions.size(), 1024u);
  EXPECT_TRUE(ReadBestSitePositions(dir + "over.dat").tooMany);
  EXPECT_TRUE(ReadBestSitePositions(dir + "none.dat").unreadable);
  WriteBytes(dir + "route.kml", "<kml/>");
  EXPECT_TRUE(ReadBestSitePositions(dir + "route.kml").unreadable);
}

class BestSitesNetsTest : public CoverageTest {};

TEST_F(BestSitesNetsTest, NetsOfTheCentralUnitAndWithAFileOfTheMobileToo) {
  JoinNet(2, 1, 1);
  JoinNet(3, 1, 1);
  JoinNet(3, 2, 1);
  EXPECT_EQ(BestSitesNets(1, 0, false), (std::vector<int16_t>{1, 2, 3}));
  EXPECT_EQ(BestSitesNets(1, 2, true), (std::vector<int16_t>{1, 3}));
  EXPECT_TRUE(BestSitesNets(1, 1, true).empty());
  EXPECT_TRUE(BestSitesNets(0, 2, false).empty());
  gUnits(2).flags = 0;
  EXPECT_TRUE(BestSitesNets(1, 2, true).empty());
  EXPECT_EQ(BestSitesNets(1, 2, false).size(), 3u);
  EXPECT_TRUE(BestSitesChoiceComplete(1, 0, false));
  EXPECT_FALSE(BestSitesChoiceComplete(1, 0, true));
  EXPECT_FALSE(BestSitesChoiceComplete(1, 1, true));
  EXPECT_FALSE(BestSitesChoiceComplete(0, 2, false));
}

class BestSitesRun : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    gCombSize = 10;
    gCovSelectionOnly = 0;
    gCovDir = 2;
    gCovFile.clear();
    gStyle.colorArea = 0x00FF00;
    for (int i = 0; i < 12; ++i) gSignalColors[static_cast<size_t>(i)] = 0x100 + i;
    auto p = std::make_unique<HookedPicture>(*this);
    pic = p.get();
    picture = std::move(p);
    pic->choose = [this](const std::string& t) {
      chosen.push_back(t);
      return picture::OutputChoice{true, pic};
    };
    pic->save = [this](const std::string& path) {
      saved.push_back(fs::path(path).filename().string());
      return std::string();
    };
    CoveragePlotSeams s = Seams();
    s.drawUnit = [this](int16_t u) { unitsDrawn.push_back(u); };
    Install(s);
  }
  // The colour index of each painted box of the percentage map.
  std::vector<int32_t> PaintedIndexes() const {
    std::vector<int32_t> idx;
    for (const DrawnShape& d : drawn) idx.push_back(d.rgb - 0x100);
    return idx;
  }
  HookedPicture* pic = nullptr;
  std::vector<std::string> chosen, saved;
  std::vector<int16_t> unitsDrawn;
};

TEST_F(BestSitesRun, NothingWithoutACentralUnitNetOrDistinctMobile) {
  struct Case {
    int16_t a, b, net;
    std::string file;
  };
  WriteBytes(dir + "p.dat", "h\r\nx,52.1,5.1\r\n");
  const Case cases[] = {{0, 2, 1, "net"}, {1, 2, 0, "net"}, {1, 1, 1, dir + "p.dat"},
                        {1, 0, 1, dir + "p.dat"}, {1, 2, 1, dir + "gone.dat"}, {1, 2, 1, dir + "p.kml"}};
  for (const Case& c : cases) {
    gCovUnitA = c.a;
    gCovUnitB = c.b;
    gCovNet = c.net;
    const BestSitesOutcome r = BestSites(c.file, 0, 100, false, false);
    EXPECT_FALSE(r.ok) << c.file;
    EXPECT_TRUE(r.counts.empty());
  }
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(messages.empty());
}

TEST_F(BestSitesRun, AMemberWithoutASystemEndsTheSearchWithItsReason) {
  gNetSystem(gCovNet, 3) = 0;
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("Geen systeem in het netwerk voor"), std::string::npos) << r.failure;
}

TEST_F(BestSitesRun, NetworkModeCountsTheEnabledMembersOnlyAndThreadsChangeNothing) {
  gUnits(4).flags = 0;           // disabled: not a position
  PlaceUnit(5, 5.2, 52.2, 30);   // not in the net
  gCoverageThreads = 1;
  const BestSitesOutcome one = BestSites("route.net", 0, 100, false, false);
  ASSERT_TRUE(one.ok) << one.failure;
  EXPECT_EQ(one.positionsEvaluated, 2);  // units 2 and 3
  EXPECT_EQ(unitsDrawn, (std::vector<int16_t>{2, 3}));
  const auto first = drawn;
  drawn.clear();
  gCoverageThreads = 4;
  const BestSitesOutcome four = BestSites("net", 0, 100, false, false);
  ASSERT_TRUE(four.ok);
  EXPECT_EQ(one.counts, four.counts);
  EXPECT_EQ(first, drawn);
  EXPECT_EQ(chosen, (std::vector<std::string>{"Dekking", "Dekking"}));
  EXPECT_FLOAT_EQ(gUnits(1).lon, 5.15f);
  EXPECT_FLOAT_EQ(gUnits(1).lat, 52.15f);
  EXPECT_EQ(gCovUnitB, 2);
}

// Flat ground at sea level: the reach of a link falls with distance only, so
// the cells near the middle of three positions reach all three.
TEST_F(BestSitesRun, OnFlatGroundTheBestSitesLieAmongThePositions) {
  for (int i = 0; i <= 120; ++i)
    for (int j = 0; j <= 120; ++j) gElevGrid(i, j) = 0;
  for (int u = 1; u <= 4; ++u) gUnits(u).elev = 0;
  PlaceUnit(2, 5.10, 52.15, 0);
  PlaceUnit(3, 5.20, 52.15, 0);
  PlaceUnit(4, 5.15, 52.20, 0);
  gStratLegendCov = 1;
  gLastLegendKind = 0;
  const BestSitesOutcome r = BestSites("net", 50, 100, false, false);
  ASSERT_TRUE(r.ok) << r.failure;
  ASSERT_EQ(r.positionsEvaluated, 3);
  ASSERT_EQ(r.W, 11);  // 121 pixels in cells of 10
  auto count = [&](float lon, float lat) {
    const int32_t j = static_cast<int32_t>((lon - 5.0f) / 0.3f * 120 / 10);
    const int32_t k = static_cast<int32_t>((52.3f - lat) / 0.3f * 120 / 10);
    return r.counts[static_cast<size_t>(k * (r.W + 1) + j)];
  };
  EXPECT_EQ(count(5.15f, 52.165f), 3);
  for (const auto& [lon, lat] : {std::pair{5.01f, 52.01f}, {5.29f, 52.01f}, {5.01f, 52.29f}, {5.29f, 52.29f}})
    EXPECT_EQ(count(lon, lat), 0) << lon << " " << lat;
  EXPECT_EQ(*std::max_element(r.counts.begin(), r.counts.end()), 3);
  // Every cell is painted once in the colour of its share: 3 of 3 is colour
  // 11, 0 of 3 colour 0.
  ASSERT_EQ(drawn.size(), r.counts.size());
  const std::vector<int32_t> idx = PaintedIndexes();
  for (size_t i = 0; i < idx.size(); ++i)
    EXPECT_EQ(idx[i], BestSiteColourIndex(r.counts[i] * 100.0 / 3, 50, 100)) << i;
  // The legend of the percentages (kind 2) was drawn, which leaves its kind
  // + 1 behind.
  EXPECT_EQ(pic->legends, 1);
  EXPECT_EQ(gLastLegendKind, 3);
  EXPECT_FLOAT_EQ(gRainbowLevels[5], 75);
}

TEST_F(BestSitesRun, TrackHeightsRaiseTheMobileEndOnlyWhenAsked) {
  WriteBytes(dir + "high.plt",
             "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\nx\r\n1\r\n"
             "52.15,5.15,0,6000,1\r\n");
  gCovUnitA = 1;
  gCovUnitB = 2;
  const BestSitesOutcome ground = BestSites(dir + "high.plt", 0, 100, false, false);
  ASSERT_TRUE(ground.ok) << ground.failure;
  const BestSitesOutcome high = BestSites(dir + "high.plt", 0, 100, false, true);
  ASSERT_TRUE(high.ok);
  int32_t reachedGround = 0, reachedHigh = 0;
  for (size_t i = 0; i < ground.counts.size(); ++i) {
    reachedGround += ground.counts[i];
    reachedHigh += high.counts[i];
  }
  EXPECT_LT(reachedGround, reachedHigh);
  // A point without an altitude (-777) stands on the terrain with file
  // heights on: the sites it reaches are those of the terrain.
  WriteBytes(dir + "none.plt",
             "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nReserved 3\r\nx\r\n1\r\n"
             "52.15,5.15,0,-777,1\r\n");
  EXPECT_EQ(BestSites(dir + "none.plt", 0, 100, false, true).counts, ground.counts);
  // A label file at the same point has no heights to use.
  WriteBytes(dir + "point.dat", "Kestavo Labels\r\np,52.15,5.15\r\n");
  EXPECT_EQ(BestSites(dir + "point.dat", 0, 100, false, true).counts, ground.counts);
  // The mobile unit stood at the track point and is back where it was.
  EXPECT_EQ(unitsDrawn.front(), 2);
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);
  EXPECT_FLOAT_EQ(gUnits(2).lat, 52.10f);
}

// A track of 40 points ended LF CR whose line 27 holds an unreadable
// latitude: the search takes the other 39 and says the line it passed over
// on the status line, as the map drawing says it, instead of "Beëindigd"
// alone.
TEST_F(BestSitesRun, ALinePassedOverIsSaidAsTheMapSaysIt) {
  std::string track = "OziExplorer Track Point File Version 2.1\n\rWGS 84\n\rAltitude is in Feet\n\r"
                      "Reserved 3\n\r0,2,255,track,0,0,2,8421376\n\r40\n\r";
  for (int i = 0; i < 40; ++i)
    track += std::string(i == 20 ? "x" : "") + "52.1" + std::to_string(i % 10) + ",5.1,0,300\n\r";
  WriteBytes(dir + "route.plt", track);
  gCovUnitA = 1;
  gCovUnitB = 2;
  const BestSitesOutcome r = BestSites(dir + "route.plt", 0, 100, false, false);
  EXPECT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.positions, 39);
  EXPECT_EQ(r.notice, render::SkippedRecordText({dir + "route.plt", 27}));
  EXPECT_EQ(r.notice, "Regel 27 van " + dir + "route.plt overgeslagen (onleesbare waarde)");
  EXPECT_EQ(gStatusText, r.notice);
  // So too a label file whose second record is a longitude mistyped
  // beyond 360.
  WriteBytes(dir + "sites.dat", "Kestavo Labels\r\nFF,52.1,5.1,A\r\nFF,52.2,5100.5,B\r\nFF,52.15,5.15,C\r\n");
  const BestSitesOutcome labels = BestSites(dir + "sites.dat", 0, 100, false, false);
  EXPECT_TRUE(labels.ok) << labels.failure;
  EXPECT_EQ(labels.positions, 2);
  EXPECT_EQ(labels.notice, "Regel 3 van " + dir + "sites.dat overgeslagen (onleesbare waarde)");
  EXPECT_EQ(gStatusText, labels.notice);
  // A track that gave every position says nothing more.
  WriteBytes(dir + "whole.plt", "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n1\r\n52.15,5.15,0,0\r\n");
  const BestSitesOutcome whole = BestSites(dir + "whole.plt", 0, 100, false, false);
  EXPECT_TRUE(whole.notice.empty());
  EXPECT_EQ(gStatusText, "Beëindigd");
}

// A long run of empty lines in a track gives the search its turn to be
// stopped while the positions are read.
TEST_F(BestSitesFiles, ALongRunOfEmptyLinesAsksToStop) {
  const std::string track = "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n2\r\n52.1,5.1,1,0\r" +
                            std::string(100000, '\r') + "52.2,5.2,0,0\r\n";
  WriteBytes(dir + "run.plt", track);
  int asked = 0;
  BestSitePositions p = ReadBestSitePositions(dir + "run.plt", [&] {
    ++asked;
    return false;
  });
  EXPECT_GT(asked, 0);
  EXPECT_FALSE(p.stopped);
  EXPECT_EQ(p.positions.size(), 2u);
  p = ReadBestSitePositions(dir + "run.plt", [] { return true; });
  EXPECT_TRUE(p.stopped);
  EXPECT_EQ(p.positions.size(), 1u);
}

// The search over a track whose two points lie either side of a run of
// empty lines longer than the reader passes over in one call: it reads on
// through the run, computes the sites of both points and says nothing. Stop
// pressed while the run is read (gBusy cleared, as the window's Stop does)
// ends the search there: no position is worked through and no map is shown,
// and the status line says the stop, not a line passed over before the run.
TEST_F(BestSitesRun, ALongRunOfEmptyLinesIsReadThroughAndAStopInItEndsTheSearch) {
  const std::string run = dir + "run.plt";
  WriteBytes(run, "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n2\r\n52.15,5.15,1,0\r\n" +
                      std::string(3 * trackfile::kTurnLines, '\n') + "52.2,5.2,0,0\r\n");
  gCovUnitA = 1;
  gCovUnitB = 2;
  const BestSitesOutcome r = BestSites(run, 0, 100, false, false);
  EXPECT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.positions, 2);
  EXPECT_EQ(r.positionsEvaluated, 2);
  EXPECT_FALSE(drawn.empty());
  EXPECT_EQ(chosen, std::vector<std::string>{"Dekking"});
  EXPECT_TRUE(r.notice.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(shown.empty());
  EXPECT_EQ(gStatusText, "Beëindigd");

  // Stop at the first pass of events once the positions are being read (the
  // picture is brought forward just before).
  bool reading = false;
  CoveragePlotSeams s = CurrentCoveragePlotSeams();
  s.clearOverlays = [&] { reading = true; };
  Install(s);
  EventLoopSeams events = CurrentEventLoopSeams();
  events.doEvents = [&] {
    if (reading) StopTask();
  };
  ksv::SeamGuard<EventLoopSeams> guard(SetEventLoopSeams, events);
  drawn.clear();
  chosen.clear();
  unitsDrawn.clear();
  const std::string passed = dir + "passed.plt";
  WriteBytes(passed, "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n3\r\n52.15,5.15,1,0\r\nx52.1,5.1,0,0\r\n" +
                         std::string(3 * trackfile::kTurnLines, '\n') + "52.2,5.2,0,0\r\n");
  const BestSitesOutcome stopped = BestSites(passed, 0, 100, false, false);
  EXPECT_FALSE(stopped.ok);
  EXPECT_TRUE(stopped.failure.empty()) << stopped.failure;
  EXPECT_EQ(stopped.positions, 1);  // the point before the run
  EXPECT_EQ(stopped.positionsEvaluated, 0);
  EXPECT_TRUE(unitsDrawn.empty());
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(chosen.empty());
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Gestopt door gebruiker");
  EXPECT_FLOAT_EQ(gUnits(2).lon, 5.10f);  // the mobile unit back where it was
}

// More positions than a search takes: the message, nothing computed, and
// the status line says the search ended, not a track line passed over
// before the positions ran out.
TEST_F(BestSitesRun, TooManyPositionsEndWithTheMessageAndComputeNothing) {
  std::string labels = "h\r\n", track = "OziExplorer\r\nWGS 84\r\nAltitude is in Feet\r\nR\r\nx\r\n0\r\nx52.1,5.1,0,0\r\n";
  for (int i = 0; i < 1025; ++i) {
    labels += "p,52.1,5.1\r\n";
    track += "52.1,5.1,0,0\r\n";
  }
  WriteBytes(dir + "many.dat", labels);
  WriteBytes(dir + "many.plt", track);
  for (const char* name : {"many.dat", "many.plt"}) {
    SCOPED_TRACE(name);
    messages.clear();
    const BestSitesOutcome r = BestSites(dir + name, 0, 100, false, false);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(messages, std::vector<std::string>{"Teveel posities (max=1024)"});
    EXPECT_TRUE(drawn.empty());
    EXPECT_TRUE(chosen.empty());
    EXPECT_EQ(gBusy, 0);
    EXPECT_EQ(gStatusText, "Beëindigd");
  }
}

TEST_F(BestSitesRun, PositionsOffTheMapPaintNothingButTheRestFollows) {
  WriteBytes(dir + "far.dat", "h\r\na,40.0,-3.0\r\nb,60.0,20.0\r\n");
  gStratLegendCov = 1;
  const BestSitesOutcome r = BestSites(dir + "far.dat", 0, 100, true, false);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(r.positions, 2);
  EXPECT_EQ(r.positionsEvaluated, 0);
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(pic->legends, 1);
  EXPECT_EQ(chosen, std::vector<std::string>{"Dekking"});
  EXPECT_EQ(saved, std::vector<std::string>{"Combined.bmp"});
}

TEST_F(BestSitesRun, FramesHoldOnePicturePerPositionAndTheResult) {
  gCombSize = 20;
  const BestSitesOutcome r = BestSites("net", 0, 100, true, false);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(saved, (std::vector<std::string>{"cov0001.bmp", "cov0002.bmp", "cov0003.bmp", "Combined.bmp"}));
  EXPECT_TRUE(fs::is_directory(dir + "frames001"));
  // The reached cells of each position in the area colour, then the map.
  int32_t reached = 0;
  for (int16_t c : r.counts) reached += c;
  const auto areaBoxes = std::count_if(drawn.begin(), drawn.end(), [](const DrawnShape& d) { return d.rgb == 0x00FF00; });
  EXPECT_EQ(areaBoxes, reached);
  EXPECT_EQ(drawn.size(), static_cast<size_t>(reached) + r.counts.size());
  EXPECT_EQ(unitsDrawn, (std::vector<int16_t>{2, 3, 4}));
}

TEST_F(BestSitesRun, ASelectionLimitsTheCellsByTheirCentres) {
  pic->SetSelection(picture::PicRect{20, 30, 45, 55});  // centres 25 and 35 inside, 45 not
  gCovSelectionOnly = -1;
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  ASSERT_TRUE(r.ok);
  std::vector<std::vector<CovPoint>> boxes;
  for (const DrawnShape& d : drawn) boxes.push_back(d.pts);
  EXPECT_EQ(boxes, (std::vector<std::vector<CovPoint>>{{{20, 30}, {30, 40}}, {{30, 30}, {40, 40}},
                                                       {{20, 40}, {30, 50}}, {{30, 40}, {40, 50}}}));
  for (size_t i = 0; i < r.counts.size(); ++i) {
    const int32_t j = static_cast<int32_t>(i) % (r.W + 1), k = static_cast<int32_t>(i) / (r.W + 1);
    if (j < 2 || j > 3 || k < 3 || k > 4) {
      EXPECT_EQ(r.counts[i], 0) << i;
    }
  }
}

TEST_F(BestSitesRun, AFailingPropagationCallIsReportedAndGivesNoMap) {
  ::setenv("KSV_CALC_LIB", "/nonexistent/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  ::setenv("KSV_CALC_LIB", KSV_REAL_CALC, 1);
  ksvcalc::ResetCalcBinding();
  EXPECT_FALSE(r.ok);
  EXPECT_NE(r.failure.find("DLL fout"), std::string::npos);
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(chosen.empty());
  EXPECT_FLOAT_EQ(gUnits(1).lon, 5.15f);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(BestSitesRun, ATooLargeGridIsRefusedWithAReason) {
  pic->size = [](int32_t& w, int32_t& h) {
    w = 30000;
    h = 30000;
    return true;
  };
  gCombSize = 1;
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_FALSE(r.failure.empty());
  EXPECT_EQ(shown.size(), 1u);
  EXPECT_TRUE(r.counts.empty());
}

TEST_F(BestSitesRun, AStopEndsWithoutAMap) {
  pic->afterClear = [] { StopTask(); };  // at the first position
  const BestSitesOutcome r = BestSites("net", 0, 100, false, false);
  EXPECT_FALSE(r.ok);
  EXPECT_TRUE(r.failure.empty());
  EXPECT_TRUE(drawn.empty());
  EXPECT_TRUE(chosen.empty());
  EXPECT_EQ(gBusy, 0);
}

// The search on a picture in memory with its own inputs: no seams, and the
// globals the inputs replace say something else. The frames are the memory
// picture's own saved files.
TEST_F(BestSitesRun, RunsOnAMemoryPictureFromItsInputsAlone) {
  coverage::BestSitesInputs in;
  in.file = "net";
  in.minPct = 0;
  in.maxPct = 100;
  in.saveFrames = true;
  in.centre = 1;
  in.net = 1;
  in.dir = 2;
  in.cellSize = 10;
  in.areaColor = 0x00FF00;
  for (int i = 0; i < 12; ++i) in.signalColors[static_cast<size_t>(i)] = 0x0000FF + 0x001400 * i;  // red to yellow
  in.covFile = dir + "net.cov";
  gCovUnitA = 0;
  gCovNet = 0;
  gCombSize = 0;
  gCovSelectionOnly = -1;
  gCovFile = "/nonexistent/net.cov";
  gSignalColors.fill(0);
  Install(CoveragePlotSeams{});
  picture::MemoryPicture mem(121, 121, {1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}}, "mem");
  const BestSitesOutcome r = coverage::Run(in, mem);
  ASSERT_TRUE(r.ok) << r.failure;
  EXPECT_EQ(r.positionsEvaluated, 3);
  EXPECT_EQ(r.W, 11);
  EXPECT_EQ(r.framesFailed, 0);
  EXPECT_EQ(mem.OutputTitles(), std::vector<std::string>{"Dekking"});
  for (const char* f : {"cov0001.bmp", "cov0002.bmp", "cov0003.bmp", "Combined.bmp"})
    EXPECT_TRUE(fs::is_regular_file(dir + "frames001/" + f)) << f;
  // The percentage map in the input's colours on white: red (none reached)
  // and at least one other share.
  std::set<QRgb> colours;
  const QImage img = mem.Image();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) colours.insert(img.pixel(x, y) & 0xFFFFFF);
  std::set<QRgb> allowed{0xFFFFFF};
  for (int i = 0; i < 12; ++i) allowed.insert(qRgb(0xFF, 0x14 * i, 0) & 0xFFFFFF);
  EXPECT_GT(colours.size(), 2u);
  for (QRgb c : colours) EXPECT_TRUE(allowed.count(c)) << std::hex << c;
  EXPECT_TRUE(drawn.empty());  // the fixture's picture was not drawn on
  EXPECT_TRUE(saved.empty());
  EXPECT_EQ(gBusy, 0);
}

// A 0.2 degree square of the SRTM3 tile N39W115: every cell's count
// is what the ordinary link computation between the units gives.
class BestSitesSrtm : public BestSitesRun {
 protected:
  void SetUp() override {
    BestSitesRun::SetUp();
    constexpr int kTile = 1201, kNodes = 241, kCol0 = 480, kRow0 = 480;  // from the south-west corner
    std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/N39W115.hgt", std::ios::binary);
    std::vector<unsigned char> raw(static_cast<size_t>(kTile) * kTile * 2);
    in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
    ASSERT_TRUE(in.good());
    west = -115 + kCol0 / 1200.0f;
    south = 39 + kRow0 / 1200.0f;
    SetMap(west, west + 0.2f, south, south + 0.2f, kNodes, kNodes, 22.2f);
    for (int r = 0; r < kNodes; ++r)
      for (int c = 0; c < kNodes; ++c) {
        const size_t k = 2 * (static_cast<size_t>(kTile - 1 - (kRow0 + r)) * kTile + (kCol0 + c));
        gElevGrid(c, r) = static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
      }
    const float pos[4][2] = {{0.10f, 0.10f}, {0.05f, 0.04f}, {0.16f, 0.12f}, {0.08f, 0.17f}};
    for (int u = 1; u <= 4; ++u) {
      float h = 0;
      ASSERT_TRUE(ElevationAt(west + pos[u - 1][0], south + pos[u - 1][1], h));
      PlaceUnit(u, west + pos[u - 1][0], south + pos[u - 1][1], h);
    }
    const float w0 = west, s0 = south;
    pic->size = [](int32_t& w, int32_t& h) {
      w = 241;
      h = 241;
      return true;
    };
    pic->toLonLat = [w0, s0](float x, float y, float& lon, float& lat) {
      lon = w0 + x / 240 * 0.2f;
      lat = s0 + 0.2f - y / 240 * 0.2f;
      return true;
    };
    gCombSize = 16;
  }
  float west = 0, south = 0;
};

TEST_F(BestSitesSrtm, CountsAreThoseOfTheLinksAndThreadsChangeNothing) {
  gCoverageThreads = 1;
  const BestSitesOutcome one = BestSites("net", 0, 100, false, false);
  ASSERT_TRUE(one.ok) << one.failure;
  ASSERT_EQ(one.positionsEvaluated, 3);
  gCoverageThreads = 0;
  const BestSitesOutcome all = BestSites("net", 0, 100, false, false);
  EXPECT_EQ(one.counts, all.counts);
  const auto [lo, hi] = std::minmax_element(one.counts.begin(), one.counts.end());
  EXPECT_LT(*lo, *hi);  // the terrain makes a difference
  const UnitRecord centre = gUnits(1);
  for (int32_t k = 0; k <= one.H; k += 3)
    for (int32_t j = 0; j <= one.W; j += 2) {
      gUnits(1).lon = west + (j * 16 + 8) / 240.0f * 0.2f;
      gUnits(1).lat = south + 0.2f - (k * 16 + 8) / 240.0f * 0.2f;
      int16_t reached = 0;
      for (int16_t p = 2; p <= 4; ++p) {
        const int16_t n = ExtractGridProfile(1, p);
        if (n == 0) continue;
        gProfile[static_cast<size_t>(3 + n)] = gUnits(p).elev;
        SetLinkParameters(1, p, 1);
        CalcPathLoss(1, 1);
        if (std::min(gNominalGainAB, gNominalGainBA) - gLink.LossTotal > 0) ++reached;
      }
      EXPECT_EQ(one.counts[static_cast<size_t>(k * (one.W + 1) + j)], reached) << j << " " << k;
    }
  gUnits(1) = centre;
}

}  // namespace
