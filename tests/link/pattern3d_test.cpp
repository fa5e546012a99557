// The projection of the pattern's 3-D mesh and the side view's directions.
#include "link/pattern3d.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kRad = 0.017453292519943278;

class PatternProjection : public ::testing::Test {
 protected:
  void SetUp() override { old_ = gPatternPicWidth; }
  void TearDown() override { gPatternPicWidth = old_; }

 private:
  float old_ = 0;
};

TEST_F(PatternProjection, MeshPointsLandAroundTheCentre) {
  gPatternPicWidth = 400;
  struct Case {
    float a, b, r;
    int32_t x, y;
    float depth;
  };
  const Case cases[] = {
      {0, 0, 1, 200, 18, 0},       // up
      {90, 0, 1, 382, 200, 0},     // right
      {180, 0, 1, 200, 382, 0},    // down
      {270, 0, 1, 18, 200, 0},     // left
      {0, 90, 1, 200, 200, 182},   // toward the viewer
      {0, -90, 1, 200, 200, -182}, // away from it
      {45, 0, 0.5f, 264, 136, 0},
      {123, 17, 0, 200, 200, 0},   // no radius: the centre
  };
  for (const Case& c : cases) {
    int32_t x = -1, y = -1;
    const float depth = ProjectPatternPoint(c.a, c.b, c.r, x, y);
    EXPECT_EQ(x, c.x) << c.a << "," << c.b << "," << c.r;
    EXPECT_EQ(y, c.y) << c.a << "," << c.b << "," << c.r;
    EXPECT_NEAR(depth, c.depth, 1e-3) << c.a << "," << c.b << "," << c.r;
  }
}

TEST_F(PatternProjection, CentreFollowsTheWidth) {
  gPatternPicWidth = 101;
  int32_t x = 0, y = 0;
  ProjectPatternPoint(0, 0, 0, x, y);
  EXPECT_EQ(x, 50);  // 50.5 rounds to the even neighbour
  EXPECT_EQ(y, 50);
}

TEST(SideViewDirection, PictureAxesGiveTheirDirections) {
  struct Case {
    float a, b, az, el;
  };
  const Case cases[] = {
      {0, 0, 90, 90},     // up: the zenith
      {90, 0, 0, 0},      // right: azimuth 0 on the horizon
      {270, 0, 180, 0},   // left
      {0, 90, 270, 0},    // toward the viewer
      {0, -90, 90, 0},    // away from the viewer
      {90, 45, 315, 0},   // right and toward the viewer
      {45, 0, 0, 45},     // half way up on the right
  };
  for (const Case& c : cases) {
    float az = -1, el = -1;
    ConvertToAzimuthElevation(c.a, c.b, az, el);
    EXPECT_NEAR(az, c.az, 1e-3) << c.a << "," << c.b;
    EXPECT_NEAR(el, c.el, 1e-3) << c.a << "," << c.b;
  }
  float az = 0, el = 0;
  ConvertToAzimuthElevation(180, 0, az, el);  // down: the nadir
  EXPECT_NEAR(el, -90, 1e-3);
}

// Every mesh point maps to the direction it shows, with the elevation angle
// within -90 .. 90 and the azimuth within the reduced range.
TEST(SideViewDirection, EveryMeshPointKeepsItsDirection) {
  for (int a = -360; a <= 720; a += 7) {
    for (int b = -90; b <= 90; b += 3) {
      float az = 0, el = 0;
      ConvertToAzimuthElevation(static_cast<float>(a), static_cast<float>(b), az, el);
      ASSERT_GE(el, -90) << a << "," << b;
      ASSERT_LE(el, 90) << a << "," << b;
      ASSERT_GT(az, -1) << a << "," << b;
      ASSERT_LE(az, 359) << a << "," << b;
      // Picture axes: right, up, toward the viewer.
      const double right = std::sin(a * kRad) * std::cos(b * kRad);
      const double up = std::cos(a * kRad) * std::cos(b * kRad);
      const double toward = std::sin(b * kRad);
      EXPECT_NEAR(std::cos(az * kRad) * std::cos(el * kRad), right, 1e-5) << a << "," << b;
      EXPECT_NEAR(-std::sin(az * kRad) * std::cos(el * kRad), toward, 1e-5) << a << "," << b;
      EXPECT_NEAR(std::sin(el * kRad), up, 1e-5) << a << "," << b;
    }
  }
}

}  // namespace
