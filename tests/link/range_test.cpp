// The range of a link along its path: thresholds, margin classes, the margins
// of the last computation and the curve with its threshold crossings.
#include "link/range.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "link/antenna.h"
#include "link/pathloss.h"
#include "link_fixture.h"
#include "network/model.h"
#include "terrain/profile.h"

// A curve segment in a failure message.
void PrintTo(const RangeSegment& p, std::ostream* os) {
  *os << "(" << p.point << ", " << p.margin__db << ", " << static_cast<int>(p.cls) << ")";
}

namespace {

// Each threshold is its byte's low seven bits less 50. So 47 gives -3, 53 gives 3, 0x80|40 gives
// -10 and 127 gives 77. The top bit and the third byte do not change the thresholds.
TEST(LinkRange, ThresholdsFromTheNetworkBytes) {
  const struct {
    std::array<uint8_t, 3> bytes;
    double low, high;
  } cases[] = {
      {kDefaultLinkThresholds, -3, 3},
      {{47, 53, 0}, -3, 3},                 // the enable bit plays no part
      {{0x80 | 40, 0x80 | 60, 1}, -10, 10},
      {{0, 127, 0}, -50, 77},
  };
  for (const auto& c : cases) {
    const MarginThresholds t = LinkMarginThresholds(c.bytes);
    EXPECT_EQ(t.low__db, c.low) << int(c.bytes[0]);
    EXPECT_EQ(t.high__db, c.high) << int(c.bytes[1]);
  }
}

// A margin of exactly 3 dB is good and one of exactly -3 dB is marginal, so each class includes
// its lower threshold.
TEST(LinkRange, MarginClassesIncludeTheirLowerThreshold) {
  const MarginThresholds t{-3, 3};
  const struct {
    double margin;
    MarginClass cls;
  } cases[] = {
      {50, MarginClass::kGood},      {3, MarginClass::kGood},      {2.999, MarginClass::kMarginal},
      {0, MarginClass::kMarginal},   {-3, MarginClass::kMarginal}, {-3.001, MarginClass::kFailed},
      {-120, MarginClass::kFailed},
  };
  for (const auto& c : cases) EXPECT_EQ(ClassOfMargin(c.margin, t), c.cls) << c.margin;
}

// Margins are given for points 1 onward, after a start margin that here lies above both
// thresholds. A crossing is drawn halfway between two points, at the threshold's margin. The range
// is the point where the first fall below the lower threshold ends, or the last point when there
// is none.
TEST(LinkRange, CurveCrossingsAndRange) {
  using enum MarginClass;
  const MarginThresholds t{-3, 3};
  const struct {
    const char* what;
    std::vector<double> margins;
    std::vector<RangeSegment> segments;
    int16_t range;
  } cases[] = {
      {"a jump from above the upper to below the lower threshold in one step",
       {10, -10},
       {{1, 10, kGood}, {1.5, 3, kGood}, {1.5, -3, kMarginal}, {2, -10, kFailed}},
       2},
      {"failed from the first point on: both crossings from the start margin",
       {-10, -12},
       {{0.5, 3, kGood}, {0.5, -3, kMarginal}, {1, -10, kFailed}, {2, -12, kFailed}},
       1},
      {"falls, recovers and falls again: the first crossing is the range",
       {10, -10, 10, -10},
       {{1, 10, kGood},
        {1.5, 3, kGood},
        {1.5, -3, kMarginal},
        {2, -10, kFailed},
        {2.5, -3, kFailed},
        {2.5, 3, kMarginal},
        {3, 10, kGood},
        {3.5, 3, kGood},
        {3.5, -3, kMarginal},
        {4, -10, kFailed}},
       2},
      {"never below the lower threshold: the range is the end of the path",
       {10, 0, -3, 5},
       {{1, 10, kGood}, {1.5, 3, kGood}, {2, 0, kMarginal}, {3, -3, kMarginal}, {3.5, 3, kMarginal}, {4, 5, kGood}},
       4},
      {"a step by step fall through the marginal band",
       {4, 1, -4},
       {{1, 4, kGood}, {1.5, 3, kGood}, {2, 1, kMarginal}, {2.5, -3, kMarginal}, {3, -4, kFailed}},
       3},
      {"falling below the lower threshold at the last point", {8, 8, -4},
       {{1, 8, kGood}, {2, 8, kGood}, {2.5, 3, kGood}, {2.5, -3, kMarginal}, {3, -4, kFailed}}, 3},
      {"no points", {}, {}, 0},
  };
  for (const auto& c : cases) {
    // Each segment carries the class of the stretch that ends there. On the rise from -10 to 10,
    // the crossings at 2.5 are failed, then marginal.
    const RangeTrace r = TraceRange(c.margins, t);
    EXPECT_EQ(r.segments, c.segments) << c.what;
    EXPECT_EQ(r.range, c.range) << c.what;
  }
}

TEST(LinkRange, ThresholdsAboveTheStartMarginStillFindTheRange) {
  // Thresholds of 60 and 77 dB: the start margin of 50 is already below
  // both, so no crossing is drawn at the first point.
  const RangeTrace r = TraceRange({55, 70, 80, 40}, {60, 77});
  ASSERT_GE(r.segments.size(), 2u);
  EXPECT_EQ(r.segments[0].point, 1);
  EXPECT_EQ(r.segments[0].cls, MarginClass::kFailed);
  // Lying below the lower threshold from point 1 does not set the range. Only the fall from 80 dB
  // at point 3 to 40 dB at point 4 does.
  EXPECT_EQ(r.range, 4);
}

// Units 1 and 2 join net 1 over a profile of 4 intervals, with a nominal gain of 120 dB. The
// losses at points 1 to 4 are 105, 110, 115 and 120 dB, held from index 4 of the loss buffer. The
// antenna cache is emptied before and after each test.
class PathMarginsTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 1);
    gProfile[1] = 4;
    gProfile[2] = 100;
    gNominalGainAB = 120;
    for (int j = 1; j <= 4; ++j) gProfileLoss[3 + j] = 100 + 5 * j;
  }
  void TearDown() override {
    ResetAntennaCache();
    LinkTest::TearDown();
  }
};

TEST_F(PathMarginsTest, NominalGainLessEachPointsLossWithoutPatterns) {
  // Without pattern files the nominal gain stands, so margin j is 120 less (100 + 5j): 15 down to
  // 0 dB. A count of 0 gives no margins.
  const std::vector<double> m = PathMargins(1, 1, 2, 4);
  EXPECT_EQ(m, (std::vector<double>{15, 10, 5, 0}));
  EXPECT_TRUE(PathMargins(1, 1, 2, 0).empty());
}

// There is still one entry per requested point. Each margin that cannot be had repeats the
// previous one, and the first has only 0 to repeat.
TEST_F(PathMarginsTest, AMarginThatCannotBeHadKeepsThePreviousOne) {
  // Net 9 lies outside the tables: no point's gain can be had.
  EXPECT_EQ(PathMargins(9, 1, 2, 3), (std::vector<double>{0, 0, 0}));
}

}  // namespace
