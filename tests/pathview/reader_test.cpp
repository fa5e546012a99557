// Reading path-profile files: the files the main program's exporter writes
// (2000 and the most intervals it can write, with "." and "," as the decimal
// mark), line ends, either decimal mark, and damaged files with the stage at
// which the read stops, what is kept and whether the user is told.
#include "pathview/profile.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/globals.h"
#include "link/export.h"
#include "link/details.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/paths.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

using pathview::kMaxPoints;
using pathview::LoadResult;
using pathview::ReadPathFile;
using pathview::ReadPathText;
using pathview::ViewerProfile;

namespace {

// A profile exported by the main program, n intervals of 50 m between two
// units, with land cover on every seventh point.
class ExportedProfile : public LinkTest, public ::testing::WithParamInterface<char> {
 protected:
  // Each case starts from an empty link with units 1 and 2 placed, named and given antenna
  // heights, frequency and refractivity; Export then fills the global profile and writes it.
  // gProfileLimit is saved here and set to 0, so the exporter writes the n intervals Export asks
  // for; the great-circle tests set it to 2000 themselves.
  void SetUp() override {
    LinkTest::SetUp();
    savedLimit_ = gProfileLimit;
    gProfileLimit = 0;
    PlaceUnit(1, 5.0, 52.0, 12.5);
    PlaceUnit(2, 5.2, 52.0, 40.25);
    gUnits(1).name = "Toren";
    gUnits(2).name = "Mast Zuid";
    gLink.HeightA = 10;
    gLink.HeightB = 2.5;
    // The reader is expected to turn this into 0.4335 GHz.
    gLink.FreqMHz = 433.5;
    // With refractivity 301 the expected K factor works out as exp(301 / 179.3) ≈ 5.358, so 1 / (1
    // − 0.04665 × 5.358) ≈ 1 / 0.75 ≈ 1.333.
    gLink.Refractivity = 301;
  }
  void TearDown() override {
    // Restored before the base fixture tears down, so a later test sees the limit it started with.
    gProfileLimit = savedLimit_;
    LinkTest::TearDown();
  }
  // Fills the global profile in the exporter's layout: slot 1 holds the interval count, slot 2 the
  // spacing, and slot i + 3 the height of point i. The heights cycle 20, 21.5, … 38 m. Land cover
  // class 2 falls on i = 3, 10, 17, …, so the viewer's point 4 carries it.
  std::string Export(int n) {
    gProfile[1] = n;
    gProfile[2] = 50;
    for (int i = 0; i <= n; ++i) {
      gProfile[i + 3] = 20 + (i % 13) * 1.5;
      gProfileCover[i + 3] = static_cast<uint8_t>(i % 7 == 3 ? 2 : 0);
    }
    const std::string path = dir + "profile.txt";
    // The exporter writes the units' own ground at both ends, not the profile heights, which is
    // why the test expects 12.5 and 40.3 there.
    EXPECT_TRUE(ExportProfileText(path, 1, 2, 1));
    return path;
  }

 private:
  int16_t savedLimit_ = 0;
};

TEST_P(ExportedProfile, EveryPointLineOfTheExporterIsRead) {
  vb::SetDecimalSeparator(GetParam());
  // Runs once for 2000 intervals and once for the most the exporter can write, under both decimal
  // marks.
  for (int n : {2000, kMaxProfileIntervals}) {
    SCOPED_TRACE(n);
    ViewerProfile p;
    const LoadResult r = ReadPathFile(Export(n), p);
    EXPECT_TRUE(r.Draws());
    EXPECT_FALSE(r.ShowsMessage()) << r.problem;
    EXPECT_EQ(p.names[0], "Toren");
    EXPECT_EQ(p.names[1], "Mast Zuid");
    EXPECT_FLOAT_EQ(p.antennaHeights[0], 10);
    EXPECT_FLOAT_EQ(p.antennaHeights[1], 2.5);
    EXPECT_NEAR(p.freqGHz, 0.4335, 1e-6);
    EXPECT_NEAR(p.kFactor, 1 / (1 - 0.04665 * std::exp(301 / 179.3)), 1e-6);
    // Unit B's end point, at n x 50 m, is the last point drawn.
    EXPECT_EQ(pathview::PointCount(p), n + 1);
    // n × 0.05 km: for 2000 intervals the last point lies at 100 km.
    EXPECT_NEAR(p.dist[n + 1], n * 0.05, 1e-3);
    EXPECT_FLOAT_EQ(p.elev[n + 1], 40.3f);  // the unit's ground, with one decimal
    EXPECT_FLOAT_EQ(p.elev[1], 12.5f);
    EXPECT_NEAR(p.dist[2], 0.05, 1e-6);
    // Point 2 is profile slot i = 1: 20 + 1 × 1.5 = 21.5 m.
    EXPECT_FLOAT_EQ(p.elev[2], 21.5f);
    EXPECT_EQ(p.cls[4], 2);
    EXPECT_FLOAT_EQ(p.clutter[4], static_cast<float>(GetLandCoverHeight(2)));
    // The clutter flag is expected only when class 2 has a positive land cover height.
    EXPECT_EQ(r.hasClutter, GetLandCoverHeight(2) > 0);
  }
}

// The exporter's great-circle form: gProfileLimit preselects 2000 intervals
// and 2001 point lines follow, with more fields than the viewer takes.
TEST_P(ExportedProfile, TheGreatCircleFormKeepsUnitBsEndPoint) {
  vb::SetDecimalSeparator(GetParam());
  // Gives the exporter a terrain grid to sample along the great circle. Each cell gets 10 + column
  // + 2 × row, so the heights vary along the path.
  SetMap(4.9f, 5.3f, 51.9f, 52.1f, 41, 21, 22);
  for (int c = 0; c <= gElevGrid.UBound1(); ++c)
    for (int r = 0; r <= gElevGrid.UBound2(); ++r) gElevGrid(c, r) = static_cast<int16_t>(10 + c + 2 * r);
  gProfileLimit = 2000;
  ViewerProfile p;
  // Export(10) still asks for 10 intervals, but the preset limit makes the file hold 2001 point
  // lines.
  const LoadResult r = ReadPathFile(Export(10), p);
  EXPECT_FALSE(r.ShowsMessage()) << r.problem;
  ASSERT_EQ(pathview::PointCount(p), 2001);
  // The stage ends one past the point count, as five points end at stage 6.
  EXPECT_EQ(r.stage, 2002);  // the end of the file after the last point line
  // The great circle from 5.0° to 5.2° east at 52° north is about 0.2 × 111.3 × cos 52° ≈ 13.7 km.
  // The next line checks that the points are spaced evenly along it.
  EXPECT_GT(p.dist[2001], 13.0f);
  EXPECT_NEAR(p.dist[2001] / 2000, p.dist[2], 1e-4);
}

// The largest file the exporter writes (the great-circle form, every column)
// lies within the bound; a file over a bound is refused unread, naming its
// size and the bound, and the profile shown stays as it was.
TEST_P(ExportedProfile, AFileOverItsBoundIsRefusedUnread) {
  vb::SetDecimalSeparator(GetParam());
  SetMap(4.9f, 5.3f, 51.9f, 52.1f, 41, 21, 22);
  gProfileLimit = 2000;
  const std::string path = Export(10);
  const long long size = paths::FileLength(path);
  ASSERT_GT(size, 0);
  EXPECT_LE(static_cast<unsigned long long>(size), pathview::kMaxPathFileBytes);
  const unsigned long long bytes = static_cast<unsigned long long>(size);
  struct Case {
    unsigned long long bound;
    bool read;
  } cases[] = {{pathview::kMaxPathFileBytes, true}, {bytes, true}, {bytes - 1, false}, {0, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bound);
    ViewerProfile p;
    // Values set beforehand, so the checks below show that a refused file leaves the profile
    // untouched.
    p.names = {"keep 1", "keep 2"};
    p.dist[2] = 7;
    const LoadResult r = ReadPathFile(path, p, c.bound);
    if (c.read) {
      EXPECT_FALSE(r.ShowsMessage()) << r.problem;
      EXPECT_EQ(pathview::PointCount(p), 2001);
      continue;
    }
    EXPECT_FALSE(r.opened);
    EXPECT_TRUE(r.ShowsMessage());
    EXPECT_FALSE(r.Draws());
    EXPECT_EQ(r.problem, "Bestand te groot: " + path + " (" + std::to_string(bytes) + " bytes, ten hoogste " +
                             std::to_string(c.bound) + " bytes)");
    EXPECT_EQ(p.names[0], "keep 1");
    EXPECT_EQ(p.names[1], "keep 2");
    EXPECT_EQ(p.dist[2], 7);
  }
}

TEST_P(ExportedProfile, AFileWrittenWithTheOtherDecimalMarkReadsTheSame) {
  vb::SetDecimalSeparator(GetParam());
  const std::string path = Export(100);
  // Reads with the other mark than the file was written with; 100 intervals of 50 m end at 5 km.
  vb::SetDecimalSeparator(GetParam() == ',' ? '.' : ',');
  ViewerProfile p;
  const LoadResult r = ReadPathFile(path, p);
  EXPECT_FALSE(r.ShowsMessage()) << r.problem;
  EXPECT_EQ(pathview::PointCount(p), 101);
  EXPECT_NEAR(p.dist[101], 5.0, 1e-4);
  EXPECT_NEAR(p.freqGHz, 0.4335, 1e-6);
}

// Each TEST_P above runs twice, once with '.' and once with ',' as the decimal mark.
INSTANTIATE_TEST_SUITE_P(DecimalMarks, ExportedProfile, ::testing::Values('.', ','));

// The fixed part of a small file; the point lines follow.
std::string Head(const std::string& eol = "\r\n") {
  // Lines before the one starting with "START" are skipped. That line and the one before it always
  // end in CRLF, so files passed a different eol mix their line ends. After it come name, antenna
  // height, name, antenna height, frequency in GHz and K factor. "2,5" is expected to read as 2.5
  // even with '.' as the mark.
  return "Kestavo\r\nSTART here" + eol + "West" + eol + "10" + eol + "Oost" + eol + "2,5" + eol + "1.2" + eol +
         "1.5" + eol;
}

// Point i lies at i × 0.1 km with height 100 + i. The class and clutter fields are padded with
// spaces and followed by a fifth field, so the reader must trim and ignore extra fields. A count
// of 0 gives an empty string.
std::string Points(int count, const std::string& eol = "\r\n") {
  std::string t;
  for (int i = 0; i < count; ++i)
    t += vb::Format(i * 0.1, "0.000") + "\t" + std::to_string(100 + i) + "\t 1 \t 0 \t000.0" + eol;
  return t;
}

class PathText : public ::testing::Test {
 protected:
  // Forces '.' as the decimal mark so the hand-written texts parse the same on any machine, and
  // restores the old mark afterwards.
  void SetUp() override { old_ = vb::DecimalSeparator(); vb::SetDecimalSeparator('.'); }
  void TearDown() override { vb::SetDecimalSeparator(old_); }

 private:
  char old_ = '.';
};

TEST_F(PathText, LineEndsCrLfCrOrLfAlone) {
  for (const std::string eol : {"\r\n", "\r", "\n"}) {
    ViewerProfile p;
    const LoadResult r = ReadPathText(Head(eol) + Points(5, eol), p);
    EXPECT_FALSE(r.ShowsMessage()) << r.problem;
    EXPECT_EQ(pathview::PointCount(p), 5);
    EXPECT_EQ(p.names[1], "Oost");
    EXPECT_FLOAT_EQ(p.antennaHeights[1], 2.5f);
    // Point 5 is i = 4: 100 + 4 = 104.
    EXPECT_FLOAT_EQ(p.elev[5], 104);
  }
}

TEST_F(PathText, MoreLinesThanTheWriterCanWriteShowTheFirstOnes) {
  ViewerProfile p;
  const LoadResult r = ReadPathText(Head() + Points(2500), p);
  // Extra lines are dropped without failing. The stage stops one past the last stored point.
  EXPECT_EQ(r.stage, kMaxPoints + 1);
  EXPECT_FALSE(r.failed);
  EXPECT_EQ(pathview::PointCount(p), kMaxPoints);
}

// Damaged and unusual files: the stage where the read stops, whether the
// profile is drawn and whether the user is told.
struct Damage {
  const char* what;
  std::string text;
  // The stage observed in these cases is 0 before a start line, 1 and 2 inside the two ends, and 3
  // for the propagation values. With points read it is the failing point, or one past the last
  // point at a normal end; with only two points it stays at 3.
  int stage;
  bool draws;
  bool message;
  int points;  // PointCount afterwards
};

TEST_F(PathText, DamagedFilesStopAtTheirStage) {
  // A point line whose class field, 300, is refused.
  const std::string bad = "0.300\t1\t300\t0\r\n";
  const std::vector<Damage> cases = {
      {"empty file", "", 0, false, true, 1},
      {"no start line", "a\r\nb\r\n", 0, false, true, 1},
      {"start line after a blank", " Start\r\nA\r\n1\r\nB\r\n1\r\n", 0, false, true, 1},
      {"cut after end 1's name", "Start\r\nA\r\n", 1, false, true, 1},
      {"bad antenna height of end 2", "Start\r\nA\r\n1\r\nB\r\nhigh\r\n", 2, false, true, 1},
      {"cut before the frequency", "Start\r\nA\r\n1\r\nB\r\n1\r\n", 3, true, false, 1},
      {"bad K factor", "Start\r\nA\r\n1\r\nB\r\n1\r\n0.3\r\nx\r\n", 3, true, true, 1},
      {"two points", Head() + Points(2), 3, true, false, 2},
      {"normal end after five points", Head() + Points(5), 6, true, false, 5},
      {"class 300 on point 4", Head() + Points(3) + bad + Points(0), 4, true, true, 4},
      {"three fields", Head() + Points(3) + "0.300\t7\t2\r\n", 4, true, true, 4},
      {"text as height", Head() + Points(3) + "0.300\thill\t0\t0\r\n", 4, true, true, 4},
      {"NODATA height", Head() + Points(3) + "0.300\tNODATA\t0\t0\r\n" + "0.400\t1\t0\t0\r\n", 6, true, false, 5},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerProfile p;
    // Set before each read; even an empty file must clear it.
    p.dist[9] = 99;  // a point of an earlier file never survives
    const LoadResult r = ReadPathText(c.text, p);
    EXPECT_EQ(r.stage, c.stage);
    EXPECT_EQ(r.Draws(), c.draws);
    EXPECT_EQ(r.ShowsMessage(), c.message);
    if (c.message) {
      EXPECT_FALSE(r.problem.empty());
    }
    EXPECT_EQ(pathview::PointCount(p), c.points);
    EXPECT_EQ(p.dist[9], 0);
  }
}

// Values beyond what a profile holds are refused like text where a number
// belongs, and never kept: the limits themselves are read.
TEST_F(PathText, ValuesBeyondWhatAProfileHoldsAreRefused) {
  // A start line and end 1's name; each case adds the value under test.
  const std::string ends = "Start\r\nA\r\n";
  const std::vector<Damage> cases = {
      {"antenna height 1e38", ends + "1e38\r\nB\r\n1\r\n", 1, false, true, 1},
      {"antenna height below -100 km", ends + "1\r\nB\r\n-100001\r\n", 2, false, true, 1},
      {"frequency 1001 GHz", ends + "1\r\nB\r\n1\r\n1001\r\n1.33\r\n", 3, true, true, 1},
      {"elevation 1e9 on point 4", Head() + Points(3) + "0.300\t1e9\t0\t0\r\n", 4, true, true, 4},
      {"elevation -1e30 on point 4", Head() + Points(3) + "0.300\t-1e30\t0\t0\r\n", 4, true, true, 4},
      {"clutter 2e5 on point 4", Head() + Points(3) + "0.300\t5\t0\t2e5\r\n", 4, true, true, 4},
      {"distance 1e30 km on point 4", Head() + Points(3) + "1e30\t5\t0\t0\r\n", 4, true, true, 3},
      {"the limits themselves",
       ends + "100000\r\nB\r\n-100000\r\n1000\r\n1.33\r\n0\t-100000\t0\t100000\r\n40000\t100000\t0\t0\r\n",
       3, true, false, 2},
  };
  for (const Damage& c : cases) {
    SCOPED_TRACE(c.what);
    ViewerProfile p;
    // Preset so a refused antenna height cannot pass unseen: every stored value is checked against
    // the limits below.
    p.antennaHeights = {7, 7};
    const LoadResult r = ReadPathText(c.text, p);
    EXPECT_EQ(r.stage, c.stage);
    EXPECT_EQ(r.Draws(), c.draws);
    EXPECT_EQ(r.ShowsMessage(), c.message);
    EXPECT_EQ(pathview::PointCount(p), c.points);
    if (c.message) {
      // Each refusal names a line, and its message holds the same fixed fragment.
      EXPECT_NE(r.problem.find("ligt b"), std::string::npos) << r.problem;
      EXPECT_GT(r.line, 0);
    }
    // A refused distance leaves 3 points, while a refused elevation or clutter leaves 4. The
    // distance of point 4 was stored before the bad field.
    for (int i = 1; i <= 5; ++i) {
      EXPECT_LE(std::fabs(p.elev[i]), pathview::kMaxHeightM);
      EXPECT_LE(std::fabs(p.clutter[i]), pathview::kMaxHeightM);
      EXPECT_LE(std::fabs(p.dist[i]), pathview::kMaxDistanceKm);
    }
    for (float h : p.antennaHeights) EXPECT_LE(std::fabs(h), pathview::kMaxHeightM);
    EXPECT_LE(p.freqGHz, pathview::kMaxFreqGHz);
  }
}

TEST_F(PathText, AFailedLineKeepsWhatItAlreadyStored) {
  ViewerProfile p;
  const LoadResult r = ReadPathText(Head() + Points(3) + "0.300\t77\t300\t5\r\n", p);
  EXPECT_EQ(r.line, 12);
  EXPECT_FLOAT_EQ(p.dist[4], 0.3f);
  EXPECT_FLOAT_EQ(p.elev[4], 77);
  // Class 300 is refused, so it and the clutter 5 after it stay at 0 while the distance and
  // elevation already read stay stored.
  EXPECT_EQ(p.cls[4], 0);
  EXPECT_EQ(p.clutter[4], 0);
}

TEST_F(PathText, CommaInADotLocaleAndNoDataAsElevation) {
  vb::SetDecimalSeparator(',');
  ViewerProfile p;
  // With ',' as the mark, "12,500" and "13.5" both read as decimals. NODATA as a height stores 0
  // and the read goes on.
  ReadPathText(Head() + "0\t5\t0\t0\r\n12,500\tNODATA\t3\t0\r\n13.5\t1\t2.5\t0\r\n", p);
  EXPECT_FLOAT_EQ(p.dist[2], 12.5f);
  EXPECT_EQ(p.elev[2], 0);
  EXPECT_EQ(p.cls[2], 3);
  EXPECT_EQ(p.cls[3], 2);  // 2.5 rounds to the even 2
  EXPECT_FLOAT_EQ(p.dist[3], 13.5f);
}

TEST_F(PathText, ZeroFrequencyOrKKeepsThePreviousValues) {
  ViewerProfile p;
  // A fresh profile starts at 0.3 GHz and K = 4/3.
  EXPECT_DOUBLE_EQ(p.freqGHz, static_cast<float>(0.3));
  // Zero frequency and K, one padded with spaces, leave the values the profile already had.
  ReadPathText("Start\r\nA\r\n1\r\nB\r\n1\r\n 0 \r\n0\r\n" + Points(3), p);
  EXPECT_DOUBLE_EQ(p.freqGHz, static_cast<float>(0.3));
  EXPECT_FLOAT_EQ(p.kFactor, 4.0f / 3);
  ReadPathText(Head() + Points(3), p);
  EXPECT_DOUBLE_EQ(p.freqGHz, static_cast<float>(1.2));
  // Zeros keep the previous file's 1.2 GHz and 1.5, not the starting values.
  ReadPathText("Start\r\nC\r\n1\r\nD\r\n1\r\n0\r\n0\r\n" + Points(3), p);
  EXPECT_DOUBLE_EQ(p.freqGHz, static_cast<float>(1.2));
  EXPECT_FLOAT_EQ(p.kFactor, 1.5f);
}

TEST_F(PathText, ClutterFlagFollowsEachFile) {
  ViewerProfile p;
  EXPECT_FALSE(ReadPathText(Head() + Points(4), p).hasClutter);
  // The flag depends only on the file just read: all-zero clutter fields give false, and a single
  // 12.5 gives true.
  EXPECT_TRUE(ReadPathText(Head() + Points(2) + "0.2\t5\t3\t12.5\r\n", p).hasClutter);
}

TEST_F(PathText, AFileThatCannotBeReadLeavesTheProfile) {
  ViewerProfile p;
  ReadPathText(Head() + Points(4), p);
  // A file that cannot be opened leaves the profile from the previous read at 4 points.
  const LoadResult r = ReadPathFile("/nonexistent/folder/x.txt", p);
  EXPECT_TRUE(r.ShowsMessage());
  EXPECT_FALSE(r.opened);
  EXPECT_FALSE(r.Draws());
  EXPECT_EQ(pathview::PointCount(p), 4);
}

TEST(PathSwap, FivePointsAndTwiceGivesBack) {
  ViewerProfile p;
  p.names = {"A", "B"};
  p.antennaHeights = {10, 20};
  const float d[] = {0, 1, 2, 9, 10};
  for (int k = 1; k <= 5; ++k) {
    p.dist[k] = d[k - 1];
    p.elev[k] = 100.0f + k;
    p.cls[k] = static_cast<uint8_t>(k);
    p.clutter[k] = 0.5f * k;
  }
  const ViewerProfile before = p;
  // Reversal mirrors the distances against the total of 10 km: {0, 1, 2, 9, 10} reversed and
  // subtracted from 10 gives {0, 1, 8, 9, 10}. Elevations 101…105 and classes 1…5 come back in
  // reverse order, and the names and antenna heights trade places.
  pathview::SwapPathEnds(p);
  const float expected[] = {0, 1, 8, 9, 10};
  for (int k = 1; k <= 5; ++k) {
    EXPECT_FLOAT_EQ(p.dist[k], expected[k - 1]);
    EXPECT_FLOAT_EQ(p.elev[k], 106.0f - k);
    EXPECT_EQ(p.cls[k], 6 - k);
  }
  EXPECT_EQ(p.names[0], "B");
  EXPECT_FLOAT_EQ(p.antennaHeights[0], 20);
  pathview::SwapPathEnds(p);
  EXPECT_EQ(p.dist, before.dist);
  EXPECT_EQ(p.elev, before.elev);
  EXPECT_EQ(p.cls, before.cls);
  EXPECT_EQ(p.clutter, before.clutter);
  EXPECT_EQ(p.names, before.names);
}

TEST(PathCursor, SearchAndSteps) {
  ViewerProfile p;
  const float d[] = {0, 1, 2, 9, 10};
  for (int k = 1; k <= 5; ++k) p.dist[k] = d[k - 1];
  struct {
    double t;
    int point;
  } const search[] = {{-3, 1}, {0, 1}, {0.99, 1}, {1, 2}, {5.5, 3}, {9, 4}, {10, 5}, {50, 5}};
  for (const auto& s : search) EXPECT_EQ(pathview::CursorPointAt(p, s.t), s.point) << s.t;
  EXPECT_EQ(pathview::CursorStep(p, 5, 1), 5);   // right arrow on the last point
  EXPECT_EQ(pathview::CursorStep(p, 1, -1), 1);  // left arrow on the first
  EXPECT_EQ(pathview::CursorStep(p, 3, 1), 4);
  EXPECT_EQ(pathview::CursorStep(p, 3, -1), 2);
  EXPECT_EQ(pathview::CursorStep(p, kMaxPoints, 1), kMaxPoints);  // never past the arrays
}

}  // namespace
