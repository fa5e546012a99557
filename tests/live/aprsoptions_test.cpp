// The APRS options without their window: the host list in the settings, the
// numbers typed, the range filter, clearing the stations and the log replay.
#include "live/aprsoptions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/task.h"
#include "live/aprs.h"
#include "live/gps.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "terrain/grid.h"

namespace {

TEST(AprsOptions, Numbers) {
  struct Port {
    const char* text;
    int32_t port;
  } ports[] = {{"80.5", 80}, {"81.5", 82}, {"801x", 801}, {"", 0}, {" 8000", 8000}, {"-3", -3}, {"1e99", 2147483647}};
  for (const Port& p : ports) EXPECT_EQ(live::AprsPortFromText(p.text), p.port) << p.text;
  EXPECT_EQ(live::AprsRangeFilter(0.5f, -0.25f, 10.5f), "r/.5/-.25/11");
  EXPECT_EQ(live::AprsRangeFilter(53.0f, -1.0f, 222.4f), "r/53/-1/223");
  EXPECT_EQ(live::AprsRangeFilter(52.12345678f, 5.5f, 11.5f), "r/52.12346/5.5/13");
  EXPECT_EQ(live::AprsCounterText(0), " 0 Invoegingen");
  EXPECT_EQ(live::AprsCounterText(12), " 12 Invoegingen");
  const int16_t saved = gAprsMinUnit;
  gAprsMinUnit = 10;
  EXPECT_EQ(live::AprsFirstUnitToApply(0), 10);
  EXPECT_EQ(live::AprsFirstUnitToApply(-4), 10);
  EXPECT_EQ(live::AprsFirstUnitToApply(3), 3);
  gAprsMinUnit = saved;
}

class AprsOptionsStore : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "ksvaprsopt-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    ::setenv("KSV_REGISTRY", (dir + "/registry.ini").c_str(), 1);
    gSettingsPath = dir + "/ksv.ini";
    appdirs::SetProgramFolder(dir);
    InitNetworkModel(model, 1, 20, 1);
    SwapModel(model);
    saved = {gAprsMinUnit, gAprsServerFilter};
    gAprsMinUnit = 10;
    gAprsServerFilter = "t/p";
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    live::LiveSeams ls;
    ls.drawUnits = [this](int unit, int mode) { drawn.push_back(unit * 10 + mode); };
    live_.emplace(live::SetLiveSeams, ls);
  }
  void TearDown() override {
    gAprsMinUnit = saved.minUnit;
    gAprsServerFilter = saved.filter;
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    SwapModel(model);
    appdirs::SetProgramFolder("");
    gSettingsPath.clear();
    ResetTaskState();
    std::filesystem::remove_all(dir);
  }
  struct Saved {
    int16_t minUnit;
    std::string filter;
  } saved{};
  std::string dir;
  NetworkModel model;
  std::vector<int> drawn;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
};

TEST_F(AprsOptionsStore, HostList) {
  live::AprsHostList list;
  EXPECT_TRUE(live::LoadAprsHostList(list).empty());  // nothing stored yet
  EXPECT_TRUE(live::AddAprsHostPair(list, "a.example", 14580));
  EXPECT_TRUE(live::AddAprsHostPair(list, "127.0.0.1", 8000));
  EXPECT_FALSE(live::AddAprsHostPair(list, "a.example", 14580));  // not moved to the top
  EXPECT_TRUE(live::AddAprsHostPair(list, "A.example", 14580));    // letter case counts
  live::AprsHostList read;
  EXPECT_EQ(live::LoadAprsHostList(read), (std::vector<std::string>{"A.example", "127.0.0.1", "a.example"}));
  EXPECT_EQ(read.port[1], 8000);
  EXPECT_EQ(read.port[3], 0);
  for (int i = 0; i < 3; ++i) live::AddAprsHostPair(list, "h" + std::to_string(i), i + 1);
  EXPECT_EQ(live::LoadAprsHostList(read), (std::vector<std::string>{"h2", "h1", "h0", "A.example", "127.0.0.1"}));
  EXPECT_EQ(GetSettingValue("AprsPort5", ""), "8000");
  // A port that is not a number stops the loading there.
  SaveSettingValue("AprsPort3", "x");
  live::AprsHostList partial;
  partial.port[3] = 77;
  EXPECT_EQ(live::LoadAprsHostList(partial), (std::vector<std::string>{"h2", "h1"}));
  EXPECT_EQ(partial.port[3], 77);
}

TEST_F(AprsOptionsStore, ClearingLeavesLockedUnitsAndLowerOnes) {
  for (int u = 1; u <= 20; ++u) {
    gUnits(u).name = FixedText("U" + std::to_string(u), 20);
    gUnits(u).lat = gUnits(u).lon = 1;
    gUnits(u).elev = 5;
    gUnits(u).flags = 7;
    gUnitIcon(u) = 3;
  }
  gUnits(12).locked = 255;
  live::RecordAprsStation("N0CALL", 1, 1, 1, "");
  EXPECT_EQ(live::AprsUnitsToClear().size(), 10u);
  live::ClearAprsStations();
  EXPECT_TRUE(live::gAprsStations.empty());
  EXPECT_EQ(live::gAprsNextUnit, 10);
  EXPECT_EQ(gUnits(9).name, FixedText("U9", 20));
  EXPECT_EQ(gUnits(12).name, FixedText("U12", 20));
  EXPECT_EQ(gUnits(10).name, std::string(20, ' '));
  EXPECT_EQ(gUnits(10).lat, 0);
  EXPECT_EQ(gUnits(10).flags, 1);
  EXPECT_EQ(gUnits(10).elev, 5);
  EXPECT_EQ(gUnitIcon(10), 0);
  // A first unit beyond the table changes no unit.
  gAprsMinUnit = 30;
  gUnits(15).name = "kept";
  live::ClearAprsStations();
  EXPECT_EQ(gUnits(15).name, "kept");
}

TEST_F(AprsOptionsStore, LogReplay) {
  const std::string path = dir + "/APRS_log.txt";
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\n"
                                           "SHORT\t10:00:00\t 52.5\r\n"
                                           "N1CALL\t10:00:00\t 51.5\t 4.5\r\n"
                                           "N0CALL\t10:00:01\t 52.6\t 5.6\t-1\r\n"
                                           "low\t10:00:02\t 50\t 3\t 7\r\n"
                                           "LOCKED\t10:00:03\t 49\t 2\t 7\r\n";
  gUnits(2).name = FixedText("LOW", 20);
  gUnits(3).name = FixedText("Locked", 20);
  gUnits(3).locked = 255;
  gUnits(3).lat = 1;
  gUnitIcon(11) = 9;
  live::gAprsNextUnit = 10;
  EXPECT_EQ(live::ReplayAprsLog(path), 4);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gUnits(10).name, FixedText("N0CALL", 20));
  EXPECT_NEAR(gUnits(10).lat, 52.6, 1e-5);
  EXPECT_EQ(gUnitIcon(10), 12);  // -1 keeps it
  EXPECT_EQ(gUnits(11).name, FixedText("N1CALL", 20));
  EXPECT_EQ(gUnitIcon(11), 0);   // an empty icon field gives 0
  EXPECT_EQ(gUnits(2).name, FixedText("low", 20));
  EXPECT_EQ(gUnits(2).lat, 50);
  EXPECT_EQ(gUnits(3).lat, 1);   // the locked unit stays
  EXPECT_EQ(gUnits(3).name, FixedText("Locked", 20));
  EXPECT_TRUE(live::gAprsStations.empty());
  // Without a filter, stations outside the map (none loaded) are skipped.
  gAprsServerFilter.clear();
  EXPECT_EQ(live::ReplayAprsLog(path), 0);
  EXPECT_EQ(live::ReplayAprsLog(dir + "/missing.txt"), -1);
  EXPECT_EQ(gBusy, 0);
}

// A log replayed while no map is held (the blank grid of a network whose map
// was not found): the stations are placed through the server filter, each
// unit keeping the elevation it has.
TEST_F(AprsOptionsStore, LogReplayWithNoMapHeldKeepsTheUnitsElevation) {
  const ElevGrid grid = gElevGrid;
  const MapCorners corners = gMapCorners;
  gElevGrid.Redim(20, 20, 300);
  gMapCorners = MapCorners{};
  const std::string path = dir + "/APRS_log.txt";
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\n";
  gUnits(10).elev = 1234;
  live::gAprsNextUnit = 10;
  EXPECT_EQ(live::ReplayAprsLog(path), 1);
  EXPECT_EQ(gUnits(10).name, FixedText("N0CALL", 20));
  EXPECT_NEAR(gUnits(10).lat, 52.5, 1e-5);
  EXPECT_EQ(gUnits(10).elev, 1234);
  gElevGrid = grid;
  gMapCorners = corners;
}

TEST_F(AprsOptionsStore, LogReplayReadsCallSignsAsReceivedAndSkipsPositionsOffTheGlobe) {
  // A packet engine's header may give a call sign with any byte: the log
  // writes it escaped, so its TABs and line ends neither add fields nor split
  // the line, and the replay reads it back as it was received.
  const std::string hostile = "X\t\t1\t2\r\n\\";
  const std::string path = dir + "/APRS_log.txt";
  std::ofstream(path, std::ios::binary) << live::AprsLogLine(hostile, "10:00:00", 52.5f, 5.5f, 12)
                                        << "FAR\t10:00:01\t 95\t 5.5\t 12\r\n"
                                        << "WIDE\t10:00:01\t 52.5\t-181\t 12\r\n"
                                        << live::AprsLogLine("N0CALL", "10:00:02", 51.5f, 4.5f, 7);
  std::ifstream in(path, std::ios::binary);
  std::string first;
  std::getline(in, first);
  EXPECT_EQ(first, "X\\09\\091\\092\\0D\\0A\\5C\t10:00:00\t 52.5\t 5.5\t 12\r");
  live::gAprsNextUnit = 10;
  EXPECT_EQ(live::ReplayAprsLog(path), 2);
  EXPECT_EQ(gUnits(10).name, FixedText(hostile, 20));
  EXPECT_NEAR(gUnits(10).lat, 52.5, 1e-5);
  EXPECT_NEAR(gUnits(10).lon, 5.5, 1e-5);
  EXPECT_EQ(gUnits(11).name, FixedText("N0CALL", 20));
  EXPECT_NEAR(gUnits(11).lat, 51.5, 1e-5);
  // Nothing else moved.
  for (int u = 12; u <= gUnits.UBound(); ++u) EXPECT_EQ(gUnits(u).lat, 0) << u;
}

// A log of a few MB without a line end after its first line: the replay
// applies the lines before it and ends, naming the file and the line.
TEST_F(AprsOptionsStore, ALogLineLongerThanTheLimitEndsTheReplay) {
  const std::string path = dir + "/APRS_log.txt";
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\n"
                                        << std::string(size_t{3} << 20, 'N');
  live::gAprsNextUnit = 10;
  std::string error;
  EXPECT_EQ(live::ReplayAprsLog(path, &error), 1);
  EXPECT_EQ(error, LineTooLongText(path, 2, kMaxTextLineBytes));
  EXPECT_EQ(gUnits(10).name, FixedText("N0CALL", 20));
  EXPECT_EQ(gBusy, 0);
  // A whole log leaves the message empty.
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\n";
  EXPECT_EQ(live::ReplayAprsLog(path, &error), 1);
  EXPECT_TRUE(error.empty());
}

}  // namespace
