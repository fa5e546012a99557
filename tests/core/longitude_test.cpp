#include "core/longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace {

struct NearCase {
  double lon, near, expected;
};

TEST(Longitude, NearTakesTheCopyWithin180OfTheReference) {
  const NearCase cases[] = {
      {10.25, 12, 10.25},        // within 180: as it is
      {359.9, 0, -0.1},          // a track written 0..360 on a map across Greenwich
      {-179.5, 180, 180.5},      // a map across 180 written east of it
      {180.5, -180, -179.5},     // ... or west of it
      {180, 0, 180},             // the edges of the world map stay where they are
      {-180, 0, -180},
      {-360, 0, 0},              // as far as a reader takes
      {360, 0, 0},
      {-179.98, 180.0, 180.02},  // a leg across 180
      {179.98, -179.98, -180.02},
      {5, 190, 365},             // 185 away: its copy east of 180 is 175 away
  };
  for (const NearCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << " near " << c.near);
    EXPECT_NEAR(lonrule::LongitudeNear(c.lon, c.near), c.expected, 1e-9);
    EXPECT_LE(std::fabs(lonrule::LongitudeNear(c.lon, c.near) - c.near), 180);
  }
}

TEST(Longitude, AValueAlreadyNearIsKeptToTheLastBit) {
  for (double lon : {0.1, -0.1, 12.345678901234, 179.99999999, -179.99999999, 180.0})
    EXPECT_EQ(lonrule::LongitudeNear(lon, 0.0), lon) << lon;
}

TEST(Longitude, StepGoesTheShortWayRound) {
  EXPECT_NEAR(lonrule::LongitudeStep(180.0, -179.98), 0.02, 1e-9);
  EXPECT_NEAR(lonrule::LongitudeStep(-179.98, 180.0), -0.02, 1e-9);
  EXPECT_NEAR(lonrule::LongitudeStep(0.1, 359.9), -0.2, 1e-9);
  EXPECT_EQ(lonrule::LongitudeStep(4.5, 5.5), 1.0);
}

TEST(Longitude, Within180) {
  EXPECT_NEAR(lonrule::LongitudeWithin180(180.1), -179.9, 1e-9);
  EXPECT_NEAR(lonrule::LongitudeWithin180(-181), 179, 1e-9);
  EXPECT_NEAR(lonrule::LongitudeWithin180(359.9), -0.1, 1e-9);
  EXPECT_EQ(lonrule::LongitudeWithin180(179.5), 179.5);
  EXPECT_EQ(lonrule::LongitudeWithin180(-180), -180);
}

// A typed longitude within the bound is its place within -180 .. 180; one
// beyond is held at 180 either way.
TEST(Longitude, TypedIsThePlaceWithinTheBoundElseHeldAt180) {
  for (const auto& [typed, place] : std::vector<std::pair<double, double>>{
           {359.95, -0.05}, {-359.9, 0.1}, {200, -160}, {179.5, 179.5}, {360, 0}, {400, 180}, {-5100.5, -180}})
    EXPECT_NEAR(lonrule::TypedLongitude(typed, 360), place, 1e-9) << typed;
}

// The smallest span holding a set of longitudes, taken around the Earth, and
// its centre written within -180 .. 180. Longitudes that do not cross 180
// and are written within -180 .. 180 give their least and greatest as
// written, to the last bit.
TEST(Longitude, SmallestSpanHoldingThemAll) {
  struct Case {
    const char* what;
    std::vector<double> lons;
    double west, east, centre;
    bool asWritten;  // west and east are the least and greatest as written, to the last bit
  };
  const Case cases[] = {
      {"an ordinary network", {4.25, 6.5, 5}, 4.25, 6.5, 5.375, true},
      {"west of Greenwich", {-73.6, -73.5}, -73.6, -73.5, -73.55, true},
      {"one place", {12.5}, 12.5, 12.5, 12.5, true},
      {"across Greenwich, written -180..180", {-0.05, 0.2, 1.0}, -0.05, 1.0, 0.475, true},
      {"across Greenwich, written 0..360", {359.95, 0.2, 1.0}, -0.05, 1.0, 0.475, false},
      {"up to 180", {179.5, 179.95}, 179.5, 179.95, 179.725, true},
      {"from -180", {-179.9, -179.2}, -179.9, -179.2, -179.55, true},
      {"160 degrees wide", {-100, 60}, -100, 60, -20, true},
      {"half the Earth apart: the span as written", {90, -90}, -90, 90, 0, true},
      {"across 180, written -180..180", {179.95, -179.8, -179.0}, 179.95, 181.0, -179.525, false},
      {"across 180, written beyond it", {179.95, 180.2, 181.0}, 179.95, 181.0, -179.525, false},
      {"across 180, 140 degrees wide", {-120, 100}, 100, 240, 170, false},
      {"one place written beyond 180", {190}, -170, -170, -170, false},
      {"180 and -180, one place", {-180, 180}, 180, 180, 180, false},
      {"not finite left out", {std::numeric_limits<double>::quiet_NaN(), 3, 4}, 3, 4, 3.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto span = lonrule::SmallestLongitudeSpan(c.lons);
    ASSERT_TRUE(span);
    EXPECT_NEAR(span->west, c.west, 1e-9);
    EXPECT_NEAR(span->east, c.east, 1e-9);
    EXPECT_NEAR(lonrule::LongitudeWithin180((span->west + span->east) / 2), c.centre, 1e-9);
    if (c.asWritten) {
      EXPECT_EQ(span->west, c.west);
      EXPECT_EQ(span->east, c.east);
    }
  }
  EXPECT_FALSE(lonrule::SmallestLongitudeSpan({}));
  EXPECT_FALSE(lonrule::SmallestLongitudeSpan({std::numeric_limits<double>::infinity()}));
}

TEST(Longitude, NotFiniteIsLeftAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(lonrule::LongitudeNear(nan, 0)));
  EXPECT_EQ(lonrule::LongitudeNear(inf, 0), inf);
  EXPECT_EQ(lonrule::LongitudeNear(10, nan), 10);
}

}  // namespace
