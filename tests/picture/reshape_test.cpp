// Turning, reprojecting and ortho adjusting a picture: the new frames' sizes
// and corners and the rotate dialog's values.
#include <gtest/gtest.h>

#include <cmath>

#include "picture/georef.h"
#include "picture/reshape.h"

namespace {

using picture::PicGeo;

// A north-up calibrated picture: corners 1..4 clockwise from the north-west.
PicGeo Box(int16_t type, float west, float east, float north, float south) {
  return PicGeo{type, {west, east, east, west}, {north, north, south, south}};
}

const PicGeo kDutch = Box(2, 5.0f, 6.0f, 52.5f, 52.0f);

TEST(RotateFrame, SizesOfTheTurnedFrame) {
  struct Case {
    int32_t w, h;
    float angle, scale;
    int32_t nw, nh;
  } cases[] = {
      {400, 300, 90, 1, 300, 400},   // a quarter turn swaps the sides
      {400, 300, -90, 1, 300, 400},
      {400, 300, 45, 1, 495, 495},   // (300 + 400) / sqrt(2)
      {100, 100, 45, 1, 141, 141},
      {400, 300, 0, 2, 800, 600},    // stretching only
      {400, 300, 180, 0.5f, 200, 150},
      {400, 300, 360, 1, 400, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " at " << c.angle << " x" << c.scale);
    const picture::FrameResult r = picture::RotateFrame(kDutch, c.w, c.h, c.angle, c.scale);
    ASSERT_TRUE(r) << r.message;
    EXPECT_EQ(r.frame->width, c.nw);
    EXPECT_EQ(r.frame->height, c.nh);
    EXPECT_EQ(r.frame->geo.Pictype, 2);
  }
}

TEST(RotateFrame, AQuarterTurnPutsTheLowerLeftCornerUpperLeft) {
  const picture::FrameResult r = picture::RotateFrame(kDutch, 400, 300, 90, 1);
  ASSERT_TRUE(r);
  const PicGeo& g = r.frame->geo;
  // Clockwise: the west edge becomes the top, the south-west corner its left end.
  EXPECT_NEAR(g.lon[0], kDutch.lon[3], 1e-4);
  EXPECT_NEAR(g.lat[0], kDutch.lat[3], 1e-4);
  EXPECT_NEAR(g.lon[1], kDutch.lon[0], 1e-4);
  EXPECT_NEAR(g.lat[1], kDutch.lat[0], 1e-4);
  EXPECT_NEAR(g.lon[2], kDutch.lon[1], 1e-4);
  EXPECT_NEAR(g.lat[2], kDutch.lat[1], 1e-4);
}

TEST(RotateFrame, StretchingKeepsTheCorners) {
  for (float scale : {0.5f, 2.0f}) {
    const picture::FrameResult r = picture::RotateFrame(kDutch, 400, 300, 0, scale);
    ASSERT_TRUE(r);
    for (int k = 0; k < 4; ++k) {
      EXPECT_NEAR(r.frame->geo.lon[k], kDutch.lon[k], 1e-4);
      EXPECT_NEAR(r.frame->geo.lat[k], kDutch.lat[k], 1e-4);
    }
  }
}

TEST(RotateFrame, ANewSideOutsideThePixelRangeIsRefusedWithAMessage) {
  struct Case {
    int32_t w, h;
    float angle, scale;
  } cases[] = {{8000, 6000, 0, 2}, {9000, 9000, 45, 1}, {1, 1, 0, 0.05f}};
  for (const Case& c : cases) {
    const picture::FrameResult r = picture::RotateFrame(kDutch, c.w, c.h, c.angle, c.scale);
    EXPECT_FALSE(r);
    EXPECT_NE(r.message.find("12000"), std::string::npos) << r.message;
  }
  EXPECT_TRUE(picture::RotateFrame(kDutch, 6000, 6000, 0, 2));  // 12000 itself fits
}

TEST(RotateFrame, TheSourceGeoReference) {
  // A picture without a geo-reference turns in picture units.
  const auto unit = picture::RotationSourceGeo(PicGeo{});
  ASSERT_TRUE(unit);
  EXPECT_EQ(unit->Pictype, 2);
  EXPECT_EQ(unit->lon, (std::array<float, 4>{0, 1, 1, 0}));
  EXPECT_EQ(unit->lat, (std::array<float, 4>{1, 1, 0, 0}));
  // Type 0 with corners becomes a calibrated picture with those corners.
  const auto typed = picture::RotationSourceGeo(Box(0, 5, 6, 52.5f, 52));
  ASSERT_TRUE(typed);
  EXPECT_EQ(typed->Pictype, 2);
  EXPECT_EQ(typed->lon[1], 6);
  // A 3-D view is not turned.
  EXPECT_FALSE(picture::RotationSourceGeo(Box(3, 5, 6, 52.5f, 52)));
  EXPECT_FALSE(picture::RotationSourceGeo(Box(-1, 5, 6, 52.5f, 52)));
}

TEST(RotateDialogValues, AngleAndFactorAreLimited) {
  struct Case {
    const char* text;
    float angle, factor;
  } cases[] = {
      {"400", 360, 20},   {"-500", -360, 0.05f}, {"30", 30, 20},   {"0.01", 0.01f, 0.05f},
      {"abc", 0, 1},      {"", 0, 1},            {"2", 2, 2},      {"-90", -90, 0.05f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_FLOAT_EQ(picture::RotationAngleOf(c.text), c.angle);
    EXPECT_FLOAT_EQ(picture::StretchFactorOf(c.text), c.factor);
  }
}

TEST(FitToWindow, TheSmallerOfTheTwoRatios) {
  EXPECT_FLOAT_EQ(picture::FitToWindowFactor(401, 201, 800, 200), 0.5f);
  EXPECT_FLOAT_EQ(picture::FitToWindowFactor(401, 201, 100, 400), 0.5f);
  EXPECT_FLOAT_EQ(picture::FitToWindowFactor(401, 201, 0, 400), 0.0f);
}

TEST(ReprojectFrame, ThePolewardEdgeWidens) {
  const PicGeo north = Box(1, 10, 20, 60, 50);
  const picture::FrameResult n = picture::ReprojectFrame(north, 300, 200);
  ASSERT_TRUE(n) << n.message;
  const double d = std::fabs(10 * 0.5 * (std::cos(60 * 0.017453292519943278) - std::cos(50 * 0.017453292519943278)));
  EXPECT_NEAR(n.frame->geo.lon[0], 10 - d, 1e-4);
  EXPECT_NEAR(n.frame->geo.lon[1], 20 + d, 1e-4);
  EXPECT_EQ(n.frame->geo.lon[2], 20);
  EXPECT_EQ(n.frame->geo.lon[3], 10);
  EXPECT_EQ(n.frame->geo.lat, (std::array<float, 4>{60, 60, 50, 50}));
  EXPECT_EQ(n.frame->geo.Pictype, 2);
  EXPECT_EQ(n.frame->width, static_cast<int32_t>(std::lround(300 / 10.0 * (10 + d))));
  EXPECT_EQ(n.frame->height, 200);

  const picture::FrameResult s = picture::ReprojectFrame(Box(2, 10, 20, -50, -60), 300, 200);
  ASSERT_TRUE(s);
  EXPECT_EQ(s.frame->geo.lon[0], 10);
  EXPECT_EQ(s.frame->geo.lon[1], 20);
  EXPECT_NEAR(s.frame->geo.lon[2], 20 + d, 1e-4);
  EXPECT_NEAR(s.frame->geo.lon[3], 10 - d, 1e-4);
}

TEST(ReprojectFrame, MoreThanHalfTheWorldIsRefusedWithAMessage) {
  const picture::FrameResult r = picture::ReprojectFrame(Box(2, -100, 100, 60, 50), 300, 200);
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.message.empty());
  // Not calibrated, or a 3-D view: not served, nothing said.
  EXPECT_FALSE(picture::ReprojectFrame(Box(2, 0, 0, 60, 50), 300, 200));
  EXPECT_TRUE(picture::ReprojectFrame(Box(2, 0, 0, 60, 50), 300, 200).message.empty());
  EXPECT_FALSE(picture::ReprojectFrame(Box(3, 10, 20, 60, 50), 300, 200));
}

TEST(OrthoFrame, EqualGroundDistancesAtTheMidLatitude) {
  // At 60 degrees a degree of longitude is half a degree of latitude: the
  // width would halve, so the height doubles instead.
  const picture::FrameResult r = picture::OrthoFrame(Box(2, 10, 11, 60.5f, 59.5f), 201, 201);
  ASSERT_TRUE(r);
  EXPECT_EQ(r.frame->width, 201);
  EXPECT_NEAR(r.frame->height, 401, 1);
  EXPECT_EQ(r.frame->geo.Pictype, 1);
  // Near the equator the width grows a little.
  const picture::FrameResult e = picture::OrthoFrame(Box(2, 10, 12, 1, 0), 100, 101);
  ASSERT_TRUE(e);
  EXPECT_EQ(e.frame->width, 201);
  EXPECT_EQ(e.frame->height, 101);
  // A rectangle about the corners' centre.
  const PicGeo skew{2, {10.2f, 11.0f, 10.8f, 10.0f}, {60.5f, 60.4f, 59.5f, 59.6f}};
  const picture::FrameResult k = picture::OrthoFrame(skew, 201, 201);
  ASSERT_TRUE(k);
  EXPECT_EQ(k.frame->geo.lon, (std::array<float, 4>{10.0f, 11.0f, 11.0f, 10.0f}));
  EXPECT_EQ(k.frame->geo.lat, (std::array<float, 4>{60.5f, 60.5f, 59.5f, 59.5f}));
  // Not served: a map picture, no geo-reference, more than half the world.
  EXPECT_FALSE(picture::OrthoFrame(Box(1, 10, 11, 60.5f, 59.5f), 201, 201));
  EXPECT_FALSE(picture::OrthoFrame(Box(2, 0, 0, 60.5f, 59.5f), 201, 201));
  EXPECT_FALSE(picture::OrthoFrame(Box(2, -100, 100, 60.5f, 59.5f), 201, 201));
}

}  // namespace
