/*
 * Tests the network KML export: NetworkKml builds a document from a model and link matrix filled
 * by SampleNetwork, under three link thresholds and a report mode, and WriteNetworkKml writes it
 * to a path. Each test builds its own sample network, so one case's change never leaks into
 * another; the golden test compares whole documents, the others change one unit, net, member or
 * threshold and look for text that must appear or vanish.
 */
#include "analysis/netkml.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/test_files.h"
#include "golden.h"
#include "sample_network.h"

namespace {

TEST(NetKmlTest, DocumentOfBothModesMatchesItsGoldenFile) {
  NetworkModel m;
  LinkMatrix mx;
  analysistest::SampleNetwork(m, mx);
  analysistest::ExpectGolden(analysis::NetworkKml(m, mx, kDefaultLinkThresholds, analysis::kReportModeRelay),
                             "network_relay.kml");
  analysistest::ExpectGolden(analysis::NetworkKml(m, mx, kDefaultLinkThresholds, analysis::kReportModeDirect),
                             "network_direct.kml");
}

TEST(NetKmlTest, ClassesThatAreNotShownGiveANamedPlacemarkWithoutALine) {
  NetworkModel m;
  LinkMatrix mx;
  analysistest::SampleNetwork(m, mx);
  std::array<uint8_t, 3> t = kDefaultLinkThresholds;
  // Clearing the on bit of the second threshold hides that class: the placemark keeps its name but
  // gets no line, and no yellow colour is written while green still is.
  t[1] &= ~kLinkThresholdOn;  // yellow off
  const std::string kml = analysis::NetworkKml(m, mx, t, analysis::kReportModeRelay);
  EXPECT_NE(kml.find("<name>A&amp;B - Bravo</name>\r\n</Placemark>\r\n"), std::string::npos);
  EXPECT_NE(kml.find("<color>FF00FF00</color>"), std::string::npos);
  EXPECT_EQ(kml.find("<color>FF00FFFF</color>"), std::string::npos);
}

TEST(NetKmlTest, UnplacedUnitsHiddenNetsAndLoneMembersAreLeftOut) {
  struct Case {
    const char* what;
    void (*change)(NetworkModel&);
    const char* absent;
  } cases[] = {
      {"unit at 0, 0", [](NetworkModel& m) { m.units(3).lon = m.units(3).lat = 0; }, "Bravo"},
      {"flags 0", [](NetworkModel& m) { m.units(3).flags = 0; }, "Bravo"},
      {"hidden net", [](NetworkModel& m) { m.nets(2).topology = 1; }, "<name>Ster"},
      {"one member", [](NetworkModel& m) { m.netMember(2, 3) = 0; }, "<name>Ster"},
  };
  // A fresh network per case, so only that case's change is missing; the Netwerken folder must
  // still be written each time.
  for (const Case& c : cases) {
    NetworkModel m;
    LinkMatrix mx;
    analysistest::SampleNetwork(m, mx);
    c.change(m);
    const std::string kml = analysis::NetworkKml(m, mx, kDefaultLinkThresholds, analysis::kReportModeRelay);
    EXPECT_EQ(kml.find(c.absent), std::string::npos) << c.what;
    EXPECT_NE(kml.find("<name>Netwerken</name>"), std::string::npos) << c.what;
  }
}

TEST(NetKmlTest, WritingNeedsAPathAndReportsAFailure) {
  EXPECT_FALSE(analysis::WriteNetworkKml("", analysis::kReportModeRelay));
  // A folder of this run's own: the test binary may run more than once at a time.
  const std::string dir = ::testing::TempDir() + "netkml_write_" + std::to_string(::getpid());
  std::filesystem::remove_all(dir);
  // A directory under the file's name makes the write fail without any permission tricks.
  std::filesystem::create_directories(dir + "/taken.kml");  // a folder holds the name
  EXPECT_FALSE(analysis::WriteNetworkKml(dir + "/taken.kml", analysis::kReportModeRelay));
  EXPECT_TRUE(analysis::WriteNetworkKml(dir + "/with blank.kml", analysis::kReportModeRelay));
  // A written file starts with the UTF-8 byte-order mark, and the blank in the name is kept as
  // part of one path.
  EXPECT_EQ(ReadBytes(dir + "/with blank.kml").substr(0, 3), "\xEF\xBB\xBF");
  std::filesystem::remove_all(dir);
}

}  // namespace
