// Calibrating a user image: the rectangle test, the centre-and-size corners,
// the four corners and what is refused.
#include "imagery/calibration.h"

#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

namespace {

using namespace imagery;

// The centre-and-size method over a picture of 801 x 601 pixels, 10 km
// high, at latitude 52.
CalibrationInput CentreInput(std::optional<double> lon) {
  // Method 1 is the centre-and-size method, and the longitude is optional so that a test can also
  // pass an empty centre.
  CalibrationInput in;
  in.method = 1;
  in.centreLon = lon;
  in.centreLat = 52.0;
  in.sizeKm = 10;
  in.width = 801;
  in.height = 601;
  return in;
}

// The corners run NW, NE, SE, SW, as the north-up cases show (lon {W, E, E, W}, lat {N, N, S, S}).
// The type defaults to 0, so an uncalibrated picture is the starting point.
picture::PicGeo Quad(std::array<float, 4> lon, std::array<float, 4> lat, int16_t type = 0) {
  picture::PicGeo g;
  g.Pictype = type;
  g.lon = lon;
  g.lat = lat;
  return g;
}

TEST(Calibration, RectangleWithinTheTolerance) {
  struct Case {
    const char* what;
    picture::PicGeo geo;
    bool rectangle;
  } cases[] = {
      {"exactly north-up", Quad({4, 6, 6, 4}, {53, 53, 52, 52}), true},
      {"1 degree tall, edges 0.005 apart", Quad({4, 6.005f, 6, 4}, {53, 53.005f, 52, 52}), true},
      {"1 degree tall, edges 0.006 apart", Quad({4, 6, 6, 4}, {53, 53.006f, 52, 52}), false},
      {"tiny, 0.00001 apart", Quad({4, 4.001f, 4.00101f, 4}, {52.001f, 52.001f, 52, 52}), true},
      {"tiny, 0.0001 apart", Quad({4, 4.001f, 4.0011f, 4}, {52.001f, 52.001f, 52, 52}), false},
      {"skewed", Quad({4, 6, 6.5f, 4.5f}, {53, 53, 52, 52}), false},
  };
  // The allowed mismatch between opposite edges shrinks with the box. A 1-degree box passes at
  // 0.005 but fails at 0.006, and a 0.001-degree box passes at 0.00001 but fails at 0.0001.
  for (const Case& c : cases) EXPECT_EQ(IsNorthOriented(c.geo), c.rectangle) << c.what;
  // 1 degree of latitude on a 6367 km sphere is 6367 * pi / 180 = 111.125113 km.
  EXPECT_NEAR(VerticalSizeKm(Quad({4, 6, 6, 4}, {53, 53, 52, 52})), 111.125113, 1e-5);
}

TEST(Calibration, ShapeLabel) {
  EXPECT_EQ(ShapeLabel(false, 800, 600), "niet rechthoekig - Breedte=800 Pixels Hoogte=600 Pixels");
  EXPECT_EQ(ShapeLabel(true, 3, 2), "rechthoekig - Breedte=3 Pixels Hoogte=2 Pixels");
}

TEST(Calibration, CentreAndSize) {
  CalibrationInput in = CentreInput(5.0);
  // The old corners are all zero, so the result comes from the input alone. A successful
  // calibration is marked with type 2.
  const CalibrationResult r = Calibrate(Quad({0, 0, 0, 0}, {0, 0, 0, 0}), in);
  ASSERT_TRUE(r.ok) << r.message;
  EXPECT_EQ(r.geo.Pictype, 2);
  // 10 km / 6367 km = 0.089988 degrees tall, so the edges lie ±0.044994 from 52. The width is 10 *
  // 800/600 km (pixel counts minus one). That is 0.119984 degrees, divided by cos 52 to give
  // 0.194889, or ±0.097444 about 5.
  EXPECT_NEAR(r.geo.lat[0], 52.044994, 1e-5);
  EXPECT_NEAR(r.geo.lat[3], 51.955006, 1e-5);
  EXPECT_NEAR(r.geo.lon[0], 4.902556, 1e-5);
  EXPECT_NEAR(r.geo.lon[1], 5.097444, 1e-5);
  // Shared edges are copied exactly, so the result passes the rectangle test with no tolerance
  // needed.
  EXPECT_EQ(r.geo.lat[1], r.geo.lat[0]);
  EXPECT_EQ(r.geo.lat[2], r.geo.lat[3]);
  EXPECT_EQ(r.geo.lon[2], r.geo.lon[1]);
  EXPECT_EQ(r.geo.lon[3], r.geo.lon[0]);
  EXPECT_TRUE(IsNorthOriented(r.geo));
  // 25000 km counts as 19900 km.
  in.sizeKm = 25000;
  const CalibrationResult big = Calibrate(Quad({0, 0, 0, 0}, {0, 0, 0, 0}), in);
  ASSERT_TRUE(big.ok);
  // The height is capped at 19900 km, which gives 19900 / 6367 radians between the north and south
  // edges.
  EXPECT_NEAR(big.geo.lat[0] - big.geo.lat[3], 19900 / 6367.0 / kCalDegToRad, 1e-3);
  // An empty centre counts as 0.
  in.sizeKm = 10;
  in.centreLon.reset();
  in.centreLat.reset();
  const CalibrationResult zero = Calibrate(Quad({0, 0, 0, 0}, {0, 0, 0, 0}), in);
  ASSERT_TRUE(zero.ok);
  // An empty latitude counts as 0, so the box sits symmetrically about the equator.
  EXPECT_NEAR(zero.geo.lat[0] + zero.geo.lat[3], 0, 1e-6);
}

// A centre longitude within 360 either way is that place, as every window
// reads a longitude: the picture lies where the same centre written within
// -180 .. 180 puts it; beyond 360 the centre is held at 180 as before.
// Before, 359.95 put the picture at 180.
TEST(Calibration, ACentreWrittenBeyond180IsThatPlace) {
  // Each written centre is compared with its equivalent within -180 .. 180. 400 and -5100.5 lie
  // beyond 360 either way, so they are held at 180 and -180.
  for (const auto& [written, same] : std::vector<std::pair<double, double>>{
           {359.95, -0.05}, {-359.9, 0.1}, {180.5, -179.5}, {200, -160}, {400, 180}, {-5100.5, -180}}) {
    SCOPED_TRACE(written);
    const CalibrationResult a = Calibrate(Quad({0, 0, 0, 0}, {0, 0, 0, 0}), CentreInput(written));
    const CalibrationResult b = Calibrate(Quad({0, 0, 0, 0}, {0, 0, 0, 0}), CentreInput(same));
    ASSERT_TRUE(a.ok && b.ok);
    for (size_t i = 0; i < 4; ++i) {
      // Longitudes are compared to 1e-4 because the wrapped and plain values round differently in
      // float. Latitudes do not depend on the longitude, so they must match exactly.
      EXPECT_NEAR(a.geo.lon[i], b.geo.lon[i], 1e-4) << i;
      EXPECT_EQ(a.geo.lat[i], b.geo.lat[i]) << i;
    }
  }
}

TEST(Calibration, RefusedBeforeAnythingChanges) {
  const picture::PicGeo old = Quad({1, 2, 2, 1}, {3, 3, 2, 2}, 0);
  struct Case {
    const char* what;
    int method;
    std::optional<double> size, latC;
    int32_t w, h;
    const char* message;
  } cases[] = {
      {"size 0", 1, 0.0, 52.0, 801, 601, kCalSizeTooSmallText},
      {"empty size", 1, std::nullopt, 52.0, 801, 601, kCalSizeTooSmallText},
      {"negative size", 1, -5.0, 52.0, 801, 601, kCalSizeTooSmallText},
      {"one pixel high", 1, 10.0, 52.0, 801, 1, kCalBoxTooSmallText},
      {"one pixel wide", 1, 10.0, 52.0, 1, 601, kCalBoxTooSmallText},
      {"corners of a one-pixel picture", 0, 10.0, 52.0, 1, 1, kCalBoxTooSmallText},
      {"centre at the north pole", 1, 10.0, 90.0, 801, 601, kCalCentreAtPoleText},
      {"centre beyond the south pole", 1, 10.0, -95.0, 801, 601, kCalCentreAtPoleText},
  };
  // A size that is zero, empty or negative gets the size text. A width or height of one pixel gets
  // the box text, even with method 0. A latitude of 90 or beyond -90 gets the pole text.
  for (const Case& c : cases) {
    CalibrationInput in;
    in.method = c.method;
    in.centreLon = 5.0;
    in.centreLat = c.latC;
    in.sizeKm = c.size;
    in.width = c.w;
    in.height = c.h;
    const CalibrationResult r = Calibrate(old, in);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.message, c.message) << c.what;
  }
}

TEST(Calibration, FourCornersClampedAndKeptWhereNoNumber) {
  CalibrationInput in;
  in.width = 50;
  in.height = 40;
  // A longitude of -200 is clamped to -180 and a latitude of 95 to 90. The empty third corner
  // keeps the old values 3 and 7.
  in.lon = {std::optional<double>(-200), 10.0, std::nullopt, 0.5};
  in.lat = {std::optional<double>(95), 60.0, std::nullopt, -10.0};
  const CalibrationResult r = Calibrate(Quad({1, 2, 3, 4}, {5, 6, 7, 8}, 0), in);
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.geo.Pictype, 2);
  EXPECT_EQ(r.geo.lon, (std::array<float, 4>{-180, 10, 3, 0.5f}));
  EXPECT_EQ(r.geo.lat, (std::array<float, 4>{90, 60, 7, -10}));
}

TEST(Calibration, ProposedFileName) {
  // Any extension, whatever its length, is replaced by .dat and the folder is kept.
  EXPECT_EQ(ProposedCalibrationPath("/x/scan.jpg"), "/x/scan.dat");
  EXPECT_EQ(ProposedCalibrationPath("/x/scan.jpeg"), "/x/scan.dat");
  EXPECT_EQ(ProposedCalibrationPath("/x/scan.tiff"), "/x/scan.dat");
}

}  // namespace
