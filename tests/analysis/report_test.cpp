/*
 * Tests the network report: ReportContent turns a model, link matrix and ReportInputs into
 * ReportItems (text, tabs, rows, colours), ReportText flattens them into CRLF text, and
 * SaveReportFile writes text or KML and asks the process seam to open the result. The fixture
 * swaps the global degree and hemisphere strings for fixed ones and restores them, so golden
 * output does not hang on language settings.
 */
#include "analysis/report.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "analysis/netkml.h"

#include <array>
#include <filesystem>

#include "common/test_files.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "core/globals.h"
#include "core/text.h"
#include "golden.h"
#include "sample_network.h"

namespace {

// The onMap callback rejects exactly longitude 4.625, which puts unit 2 off the map, and every
// elevation angle is -1.25, so the output is fixed.
analysis::ReportInputs Inputs(int16_t mode, analysis::ReportTarget target, int16_t first, int16_t last) {
  analysis::ReportInputs in;
  in.firstNet = first;
  in.lastNet = last;
  in.mode = mode;
  in.target = target;
  in.title = "Radionet";
  in.time = "10:20:30";
  in.date = "12-13-2026";
  in.netFile = "/data/oefening.net";
  in.mapFile = "/data/oefening.map";
  in.mapLon = 4.5f;
  in.mapLat = 51.25f;
  in.mapSizeKm = 40;
  in.gridColumns = 514;
  in.gridRows = 514;
  // Unit 2 lies off the map.
  in.onMap = [](float lon, float) { return lon != 4.625f; };
  in.elevationAngle = [](int16_t, int16_t, int16_t) { return -1.25; };
  return in;
}

class ReportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    analysistest::SampleNetwork(m, mx);
    // Saved by index in the order TearDown restores them; both lists must change together.
    saved_ = {gDegText, gHemNorth, gHemSouth, gHemEast, gHemWest};
    gDegText = "\xC2\xB0";
    gHemNorth = "N";
    gHemSouth = "Z";
    gHemEast = "O";
    gHemWest = "W";
  }
  void TearDown() override {
    gDegText = saved_[0];
    gHemNorth = saved_[1];
    gHemSouth = saved_[2];
    gHemEast = saved_[3];
    gHemWest = saved_[4];
  }
  std::string Text(int16_t mode, analysis::ReportTarget target = analysis::ReportTarget::File) {
    return analysis::ReportText(analysis::ReportContent(m, mx, Inputs(mode, target, 1, 2)));
  }
  NetworkModel m;
  LinkMatrix mx;

 private:
  std::array<std::string, 5> saved_;
};

TEST_F(ReportTest, FileReportOfBothModesMatchesItsGoldenFile) {
  analysistest::ExpectGolden(Text(analysis::kReportModeRelay), "report_relay.txt");
  analysistest::ExpectGolden(Text(analysis::kReportModeDirect), "report_direct.txt");
}

TEST_F(ReportTest, ARoleIndexWithoutANameShowsAQuestionMarkAndTheReportGoesOn) {
  // Role index 3 has no name: the report shows a question mark, still writes the next net, and the
  // quality legend is still found at two different places.
  m.netMember(1, 3) = kMemberBit | 3;
  const std::string text = Text(analysis::kReportModeRelay);
  EXPECT_NE(text.find("?"), std::string::npos);
  EXPECT_NE(text.find("Ster"), std::string::npos);  // the next net is still there
  EXPECT_NE(text.rfind("Kwaliteit = 50 - aantal heruitzendingen"), text.find("Kwaliteit = 50 - aantal heruitzendingen"));
}

TEST_F(ReportTest, TheWindowShowsOneNetWithColoursAndPlacedRows) {
  // The Colour item sits two places before the Text it colours, which is how the loop pairs "48"
  // and "50" with their colours.
  const auto items = analysis::ReportContent(m, mx, Inputs(analysis::kReportModeRelay, analysis::ReportTarget::Window, 1, 1));
  int rows = 0, rowTops = 0;
  bool red = false, green = false;
  for (size_t i = 0; i < items.size(); ++i) {
    const auto& it = items[i];
    if (it.kind == analysis::ReportItem::Kind::Row) ++rows;
    if (it.kind == analysis::ReportItem::Kind::RowTop) ++rowTops;
    if (it.kind == analysis::ReportItem::Kind::Colour && i + 2 < items.size() &&
        items[i + 2].kind == analysis::ReportItem::Kind::Text) {
      if (items[i + 2].text == "48") red = red || it.rgb == analysis::kReportRed;
      if (items[i + 2].text == "50") green = green || it.rgb == analysis::kReportGreen;
    }
  }
  EXPECT_EQ(rows, 3);
  EXPECT_EQ(rowTops, 1);
  EXPECT_TRUE(green);
  EXPECT_FALSE(red);  // "48": reached through two relays, green
  const std::string text = analysis::ReportText(items);
  EXPECT_EQ(text.find("Algemene informatie"), std::string::npos);
  EXPECT_EQ(text.find("polarisatie"), std::string::npos);
  EXPECT_EQ(text.find("Ster"), std::string::npos);
}

TEST_F(ReportTest, DisabledMembersAndEmptyNetsAreLeftOut) {
  m.units(3).flags = 0;
  const std::string text = Text(analysis::kReportModeRelay);
  EXPECT_EQ(text.find("Bravo"), std::string::npos);
  // This builds on the disabled unit above: the net must vanish once it has no member left to
  // show.
  m.netMember(2, 1) = 0;
  const std::string noStar = Text(analysis::kReportModeRelay);
  EXPECT_EQ(noStar.find("Topologie Ster"), std::string::npos);
}

TEST_F(ReportTest, TabStopsPastTheColumnStartANewLine) {
  using K = analysis::ReportItem::Kind;
  // Columns count from 1: the tab to 6 pads "abc" with two blanks so "d" lands in column 6; the
  // tab to 3 then lies behind, so a line break and two blanks put "e" in column 3.
  const std::vector<analysis::ReportItem> items = {
      {K::Text, "abc", 0, 0}, {K::Tab, "", 6, 0}, {K::Text, "d", 0, 0}, {K::Tab, "", 3, 0}, {K::Text, "e", 0, 0},
      {K::Tab, "", 3, 0},     {K::Row, "", 1, 0}, {K::Text, "f\r\ng", 0, 0}, {K::LineEnd, "", 0, 0}};
  // "e" ends at column 4: the tab to 3 starts a new line, and the row (a tab
  // to column 0) starts one more.
  EXPECT_EQ(analysis::ReportText(items), "abc  d\r\n  e\r\n  \r\nf\r\ng\r\n");
}

TEST(ReportFileTest, ProposalAndFileType) {
  // The extension is dropped; a bare name goes into the data folder, an empty one becomes "report"
  // there, and a name too short for an extension stays whole.
  EXPECT_EQ(analysis::ReportFileProposal("/home/u/my nets/Oefening.net", "/data"), "/home/u/my nets/Oefening");
  EXPECT_EQ(analysis::ReportFileProposal("Default.net", "/data"), "/data/Default");
  EXPECT_EQ(analysis::ReportFileProposal("", "/data"), "/data/report");
  EXPECT_EQ(analysis::ReportFileProposal("ab", "/data"), "/data/ab");
  EXPECT_EQ(analysis::ReportFileType("/x/y.KML"), "kml");
  EXPECT_EQ(analysis::ReportFileType("/x/y.txt"), "txt");
  EXPECT_EQ(analysis::ReportFileType("/x/y.doc"), "doc");
}

}  // namespace

namespace {

// Swaps the fixture's model into the global one (the second SwapModel in TearDown swaps it back)
// and copies the matrix into gLinkMatrix, because the KML branch reads the current network.
class ReportSaveTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    // Named by the test and this process: the binary may run more than once at a time.
    dir_ = ::testing::TempDir() + "report_save_" + ::testing::UnitTest::GetInstance()->current_test_info()->name() +
           "_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    SwapModel(m);  // the KML branch writes the current network
    savedMatrix_ = gLinkMatrix;
    gLinkMatrix = mx;
  }
  void TearDown() override {
    SwapModel(m);
    gLinkMatrix = savedMatrix_;
    std::filesystem::remove_all(dir_);
    ReportTest::TearDown();
  }
  std::string dir_;
  LinkMatrix savedMatrix_;
};

// Mode 1 gives the relay text after a byte-order mark; for the .KML name mode 0 gives the direct
// KML. The fake opener records one whole path per saved file.
TEST_F(ReportSaveTest, TextAndKmlFilesAreWrittenAndOpenedAsOneArgument) {
  std::vector<std::string> opened;
  proc::ProcessSeams fake;
  fake.openDocument = [&](const std::string& p) {
    opened.push_back(p);
    return true;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  const auto items = analysis::ReportContent(gModel, gLinkMatrix, Inputs(1, analysis::ReportTarget::File, 1, 2));
  const std::string txt = dir_ + "/net rapport.txt";
  EXPECT_EQ(analysis::SaveReportFile(txt, 1, items), "");
  EXPECT_EQ(ReadBytes(txt), "\xEF\xBB\xBF" + ReadBytes(std::string(KSV_ANALYSIS_GOLDEN) + "/report_relay.txt"));
  const std::string kml = dir_ + "/net rapport.KML";
  EXPECT_EQ(analysis::SaveReportFile(kml, 0, items), "");
  EXPECT_EQ(ReadBytes(kml), ReadBytes(std::string(KSV_ANALYSIS_GOLDEN) + "/network_direct.kml"));
  EXPECT_EQ(opened, (std::vector<std::string>{txt, kml}));
}

// A directory at the target name fails both the text and KML writes with a message naming the
// path, and the opener is never called.
TEST_F(ReportSaveTest, AFailedWriteIsReportedAndNothingIsOpened) {
  int opened = 0;
  proc::ProcessSeams fake;
  fake.openDocument = [&](const std::string&) { return ++opened > 0; };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  for (const char* name : {"/taken.txt", "/taken.kml"}) {
    std::filesystem::create_directories(dir_ + name);
    EXPECT_EQ(analysis::SaveReportFile(dir_ + name, 1, {}),
              "Kan niet schrijven naar " + dir_ + name + " (een map staat op die plaats)");
  }
  EXPECT_EQ(opened, 0);
}

// Written, but no program can show it: the message names the file, which
// stays.
TEST_F(ReportSaveTest, AReportNoProgramCanOpenIsNamedAndKept) {
  // An opener that always fails: the message names the path, and the written file is not removed.
  proc::ProcessSeams fake;
  fake.openDocument = [](const std::string&) { return false; };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  const auto items = analysis::ReportContent(gModel, gLinkMatrix, Inputs(1, analysis::ReportTarget::File, 1, 2));
  for (const char* name : {"/kept.txt", "/kept.kml"}) {
    EXPECT_EQ(analysis::SaveReportFile(dir_ + name, 1, items), "Kan niet openen: " + dir_ + name);
    EXPECT_FALSE(ReadBytes(dir_ + name).empty()) << name;
  }
}

}  // namespace
