/*
 * Tests the HAAT report built by BuildHaatReport and written by WriteHaatReport. Elevation
 * callbacks give flat 500 m, no height at all, or a step in latitude, so every mean and HAAT
 * figure can be worked out by hand. Reports are split into CR LF lines, and the sample lines are
 * picked out by their three-digit azimuth and a tab. The file tests point the program folder at a
 * fresh temporary folder and replace the document opener through the process seams, so the written
 * file and what was opened can both be checked.
 */
#include "analysis/haat.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "common/test_files.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/seams.h"
#include "platform/vbnum.h"

namespace {

// Splits at each CR LF; any text after the last one is not returned, and the expectation below
// flags such a tail.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t from = 0;
  for (size_t p = text.find("\r\n"); p != std::string::npos; p = text.find("\r\n", from)) {
    out.push_back(text.substr(from, p - from));
    from = p + 2;
  }
  EXPECT_EQ(from, text.size()) << "every line ends with CR LF";
  return out;
}

// The plan a preset's texts give.
analysis::HaatPlan PlanOf(const analysis::HaatPresetTexts& t, float antennaH) {
  // The brace-initialised plans below give the fields in the order antenna height, azimuth step,
  // distance step, points, start distance: {10, 45, 0.26f, 51, 3} has 51 points from 3 km in 0.26
  // km steps on radials 45 degrees apart.
  analysis::HaatPlan p;
  p.antennaH = antennaH;
  p.azimuthStep = static_cast<float>(vb::Val(t.azimuthStep));
  p.distanceStep = static_cast<float>(*vb::ParseLocaleNumber(t.distanceStep));
  p.points = static_cast<int16_t>(vb::Val(t.points));
  p.startDistance = static_cast<float>(*vb::ParseLocaleNumber(t.startDistance));
  return p;
}

// The sample lines (azimuth, distance, elevation) of a report.
std::vector<std::string> SampleLines(const std::string& text) {
  std::vector<std::string> out;
  for (const std::string& l : Lines(text))
    if (l.size() > 4 && l[3] == '\t' && l.find("Gemiddeld") == std::string::npos && l.find("HAAT") == std::string::npos)
      out.push_back(l);
  return out;
}

const analysis::HaatElevation kFlat500 = [](double, double, float& h) {
  h = 500;
  return true;
};
const analysis::HaatElevation kNowhere = [](double, double, float&) { return false; };

// A centre without ground height (the map cursor with no map under it) gets
// no report: a made-up 0 m would make the antenna height and HAAT wrong.
TEST(HaatTest, ACentreWithoutGroundHeightGetsNoReport) {
  // The centre is latitude, longitude and ground height; the ground is optional and can be reset
  // to none.
  analysis::HaatCentre c{45, 5, 480};
  ASSERT_TRUE(analysis::BuildHaatReport(c, PlanOf(analysis::HaatEuroPreset(), 30), kFlat500, "t").ok());
  c.ground.reset();
  const auto r = analysis::BuildHaatReport(c, PlanOf(analysis::HaatEuroPreset(), 30), kFlat500, "t");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(r.error, "Onmogelijk HAAT rapport te maken\r\nHet centrum heeft geen grondhoogte");
  EXPECT_TRUE(r.text.empty());
}

TEST(HaatTest, PresetsGiveTheirRadialsAndDistances) {
  const analysis::HaatCentre c{45, 5, 480};
  const auto usa = analysis::BuildHaatReport(c, PlanOf(analysis::HaatUsaPreset(), 30), kFlat500, "t");
  ASSERT_TRUE(usa.ok());
  const auto usaSamples = SampleLines(usa.text);
  // 360 / 45 gives 8 radials, each of 51 points.
  ASSERT_EQ(usaSamples.size(), 8u * 51u);
  EXPECT_EQ(usaSamples.front(), "000\t03.00\t0500.0");
  EXPECT_EQ(usaSamples[1], "000\t03.26\t0500.0");
  // The 51st point lies at 3 + 50 * 0.26 = 16 km.
  EXPECT_EQ(usaSamples[50], "000\t16.00\t0500.0");
  EXPECT_EQ(usaSamples.back(), "315\t16.00\t0500.0");

  const auto euro = analysis::BuildHaatReport(c, PlanOf(analysis::HaatEuroPreset(), 30), kFlat500, "t");
  const auto euroSamples = SampleLines(euro.text);
  // 36 radials 10 degrees apart, each with 5 points 3 km apart starting at 3 km.
  ASSERT_EQ(euroSamples.size(), 36u * 5u);
  const char* firstRadial[] = {"000\t03.00\t0500.0", "000\t06.00\t0500.0", "000\t09.00\t0500.0",
                               "000\t12.00\t0500.0", "000\t15.00\t0500.0"};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(euroSamples[k], firstRadial[k]);
  EXPECT_EQ(euroSamples.back().substr(0, 4), "350\t");
  // Flat land at 500 m and an antenna 30 m above 480 m ground: 10 m above the mean.
  EXPECT_NE(euro.text.find("\r\nHAAT: 10m\r\n"), std::string::npos);
  // The last radial's own HAAT line shows the same 10 m.
  EXPECT_NE(euro.text.find("350\tHAAT\t10m\r\n"), std::string::npos);
}

TEST(HaatTest, ReportLayoutOfASmallPlan) {
  // Two points on each of four radials; the northern half of the terrain is higher.
  const analysis::HaatElevation slope = [](double lat, double, float& h) {
    h = lat > 45 ? 120.5f : 100.0f;
    return true;
  };
  analysis::HaatPlan p{10, 90, 1, 2, 1};
  const auto r = analysis::BuildHaatReport({45, 5, 100}, p, slope, "12:00:00, 13-12-2026");
  ASSERT_TRUE(r.ok());
  const std::vector<std::string> l = Lines(r.text);
  // 11 heading lines, then for each radial 2 samples, a mean and a HAAT line, then 5 closing
  // lines: 11 + 16 + 5 = 32.
  ASSERT_EQ(l.size(), 11u + 4u * 4u + 5u);
  EXPECT_EQ(l[0], "Hoogte boven gemiddeld terrein");
  EXPECT_EQ(l[1], "Rapport gegenereerd op 12:00:00, 13-12-2026");
  EXPECT_EQ(l[2], std::string(60, '-'));
  EXPECT_EQ(l[6], "Grondhoogte 100m");
  EXPECT_EQ(l[8], "Antennehoogte boven de grond 10m");
  EXPECT_EQ(l[10].substr(0, 4), "Azt(");
  const std::vector<std::string> body(l.begin() + 11, l.end());
  // Only the 000 radial reaches north of 45 degrees; its HAAT is 110 - 120.5 = -10.5 m, and the
  // overall one is 110 - 105.125 = 4.875, shown as 4.88.
  const std::vector<std::string> expected = {
      "000\t01.00\t0120.5", "000\t02.00\t0120.5", "000\tGemiddeld\t120.5m", "000\tHAAT\t-10.5m",
      "090\t01.00\t0100.0", "090\t02.00\t0100.0", "090\tGemiddeld\t100m",   "090\tHAAT\t10m",
      "180\t01.00\t0100.0", "180\t02.00\t0100.0", "180\tGemiddeld\t100m",   "180\tHAAT\t10m",
      "270\t01.00\t0100.0", "270\t02.00\t0100.0", "270\tGemiddeld\t100m",   "270\tHAAT\t10m",
      std::string(60, '-'),
      "Antenne-hoogte boven zeeniveau 110m",
      "Gemiddelde grondHoogte boven zeeniveau 105.12m",  // 841 / 8 = 105.125, half to even
      std::string(60, '-'),
      "HAAT: 4.88m",
  };
  EXPECT_EQ(body, expected);
}

TEST(HaatTest, MissingElevationsGiveQuestionMarks) {
  // Each case gives a plan, an elevation source, and the radial-mean and overall lines the report
  // must show; on flat land 4 radials of one point give no overall HAAT, while 6 give 480 + 10 -
  // 500 = -10 m.
  struct Case {
    const char* what;
    analysis::HaatPlan plan;
    analysis::HaatElevation elevation;
    const char* radialMean;
    const char* overall;
  } cases[] = {
      {"no elevation anywhere", {10, 45, 1, 5, 3}, kNowhere, "000\tGemiddeld\t?", "HAAT: ?"},
      {"four points in all", {10, 90, 1, 1, 3}, kFlat500, "000\tGemiddeld\t500m", "HAAT: ?"},
      {"six points in all", {10, 60, 1, 1, 3}, kFlat500, "000\tGemiddeld\t500m", "HAAT: -10m"},
  };
  for (const Case& c : cases) {
    const auto r = analysis::BuildHaatReport({45, 5, 480}, c.plan, c.elevation, "t");
    ASSERT_TRUE(r.ok()) << c.what;
    EXPECT_NE(r.text.find(std::string("\r\n") + c.radialMean + "\r\n"), std::string::npos) << c.what;
    EXPECT_NE(r.text.find(std::string("\r\n") + c.overall + "\r\n"), std::string::npos) << c.what;
  }
  // With no elevation, the sample shows "?", and so does the mean ground height above sea level;
  // the antenna's 490 m is still known.
  const auto none = analysis::BuildHaatReport({45, 5, 480}, {10, 45, 1, 1, 3}, kNowhere, "t");
  EXPECT_NE(none.text.find("\r\n045\t03.00\t?\r\n"), std::string::npos);
  EXPECT_NE(none.text.find("zeeniveau ?\r\n"), std::string::npos);
}

TEST(HaatTest, AnAzimuthStepThatDoesNotDivide360StopsAtTheLastMultipleBelow360) {
  const auto r = analysis::BuildHaatReport({45, 5, 0}, {10, 7, 1, 1, 3}, kFlat500, "t");
  const auto samples = SampleLines(r.text);
  // 357 / 7 = 51, so there are 52 radials of one point each.
  ASSERT_EQ(samples.size(), 52u);  // 0, 7, ..., 357
  EXPECT_EQ(samples.back().substr(0, 4), "357\t");
}

TEST(HaatTest, ACentreAtAPoleIsRefusedWithAMessage) {
  // 89.5 is refused and 88.9 is accepted, so the limit lies between them.
  for (float lat : {90.0f, -90.0f, 89.5f}) {
    const auto r = analysis::BuildHaatReport({lat, 0, 0}, {10, 45, 1, 5, 3}, kFlat500, "t");
    EXPECT_FALSE(r.ok()) << lat;
    EXPECT_NE(r.error.find("Onmogelijk HAAT rapport te maken"), std::string::npos);
    EXPECT_TRUE(r.text.empty());
  }
  EXPECT_TRUE(analysis::BuildHaatReport({88.9f, 0, 0}, {10, 45, 1, 5, 3}, kFlat500, "t").ok());
}

class HaatFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep parallel runs and separate tests apart; removing the
    // folder first clears what an earlier run left.
    dir_ = std::filesystem::path(::testing::TempDir()) /
           ("haat_" + std::to_string(::getpid()) + "_" +
            std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    // Setting the program folder is what puts Haat.txt in dir_, as the path check below shows.
    appdirs::SetProgramFolder(dir_.string());
  }
  void TearDown() override {
    appdirs::SetProgramFolder("");
    std::filesystem::remove_all(dir_);
  }
  std::filesystem::path dir_;
};

TEST_F(HaatFileTest, TheReportIsWrittenInTheDataFolderAndOpenedAsOneArgument) {
  std::vector<std::string> opened;
  proc::ProcessSeams fake;
  // The fake opener records each path and reports success, so nothing is really opened.
  fake.openDocument = [&](const std::string& p) {
    opened.push_back(p);
    return true;
  };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  // An empty message means the report was written and opened.
  EXPECT_EQ(analysis::WriteHaatReport({45, 5, 0}, {10, 45, 1, 5, 3}, "t"), "");
  EXPECT_EQ(analysis::HaatReportPath(), (dir_ / "Haat.txt").string());
  // The opener is called exactly once, with the whole report path as its one argument.
  ASSERT_EQ(opened, std::vector<std::string>{analysis::HaatReportPath()});
  EXPECT_EQ(ReadBytes(opened[0]).substr(0, 30), "Hoogte boven gemiddeld terrein");
}

TEST_F(HaatFileTest, AFailedWriteIsReportedAndNothingIsOpened) {
  // A folder with the report's name in its place makes the write fail.
  std::filesystem::create_directories(dir_ / "Haat.txt");  // a folder where the file should go
  int opened = 0;
  proc::ProcessSeams fake;
  // Counts calls; any call at all would make opened non-zero.
  fake.openDocument = [&](const std::string&) { return ++opened > 0; };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  EXPECT_EQ(analysis::WriteHaatReport({45, 5, 0}, {10, 45, 1, 5, 3}, "t"),
            "Onmogelijk HAAT rapport te maken (een map staat op die plaats)");
  EXPECT_EQ(opened, 0);
  // A centre at a pole: the message, no file, nothing opened.
  std::filesystem::remove_all(dir_ / "Haat.txt");
  // A centre at a pole gives a message before any file is made.
  EXPECT_NE(analysis::WriteHaatReport({90, 5, 0}, {10, 45, 1, 5, 3}, "t"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "Haat.txt"));
  EXPECT_EQ(opened, 0);
}

// Written, but no program can show it: the user is told where the report is,
// and it stays.
TEST_F(HaatFileTest, AReportNoProgramCanOpenIsNamedAndKept) {
  proc::ProcessSeams fake;
  // The opener always fails, yet the file is written and its path is named in the message.
  fake.openDocument = [](const std::string&) { return false; };
  ksv::SeamGuard guard(proc::SetProcessSeams, fake);
  EXPECT_EQ(analysis::WriteHaatReport({45, 5, 0}, {10, 45, 1, 5, 3}, "t"),
            "Kan niet openen: " + analysis::HaatReportPath());
  EXPECT_EQ(ReadBytes(analysis::HaatReportPath()).substr(0, 30), "Hoogte boven gemiddeld terrein");
}

}  // namespace
