#include "core/longitude.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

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

TEST(Longitude, NotFiniteIsLeftAlone) {
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  EXPECT_TRUE(std::isnan(lonrule::LongitudeNear(nan, 0)));
  EXPECT_EQ(lonrule::LongitudeNear(inf, 0), inf);
  EXPECT_EQ(lonrule::LongitudeNear(10, nan), 10);
}

}  // namespace
