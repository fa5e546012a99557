// The antenna pattern outline on a canvas in memory.
#include "linkdraw/antennaoutline.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "draw/imagecanvas.h"
#include "draw/constants.h"
#include "link/antenna.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/vbnum.h"

namespace {

constexpr int32_t kWhite = forms::RGB(255, 255, 255);
constexpr int32_t kYellow = forms::RGB(255, 255, 0);
constexpr int32_t kBlack = forms::RGB(0, 0, 0);

class AntennaOutline : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    // Unit 1 at pixel (100, 100) of a picture that maps degrees to pixels.
    PlaceUnit(1, 100, 100);
    PlaceUnit(2, 500, 100);
  }
  void TearDown() override {
    ResetAntennaCache();
    LinkTest::TearDown();
  }
  // A beam 0 dB within 30 degrees of its axis and -25 dB elsewhere.
  void WriteBeam(const std::string& name) {
    std::ofstream out(dir + name, std::ios::binary);
    for (int k = 0; k < 360; ++k) out << ((k <= 30 || k >= 330) ? "0" : "-25") << "\r\n";
    for (int k = 0; k < 360; ++k) out << "0\r\n";
  }
  // A map picture in pixels, as the picture windows keep theirs.
  static std::unique_ptr<forms::ImageCanvas> Picture() {
    auto c = std::make_unique<forms::ImageCanvas>(200, 200, kWhite);
    c->SetScaleMode(forms::vbPixels);
    return c;
  }
  PicturePlacer place = [](float lon, float lat, float& x, float& y) {
    x = lon;
    y = lat;
    return lon >= 0 && lon < 200 && lat >= 0 && lat < 200;
  };
};

TEST_F(AntennaOutline, IsotropicAntennaIsACircleOfThirtyOrSixtyPixels) {
  struct Case {
    int16_t large;
    int radius;
  };
  for (const Case c : {Case{0, 30}, Case{1, 60}}) {
    auto picture = Picture();
    forms::ImageCanvas& canvas = *picture;
    DrawAntennaPattern(canvas, place, 1, "omni.ant", 0, 0, c.large);
    const int r = c.radius;
    for (auto [x, y] : {std::pair{100, 100 - r}, {100 + r, 100}, {100, 100 + r}, {100 - r, 100}})
      EXPECT_EQ(canvas.Point(x, y), kYellow) << r << " at " << x << "," << y;
    // The black border on both sides of the yellow line, the map inside.
    EXPECT_EQ(canvas.Point(100, 100 - r - 1), kBlack) << r;
    EXPECT_EQ(canvas.Point(100, 100 - r + 1), kBlack) << r;
    EXPECT_EQ(canvas.Point(100, 100 - r / 2), kWhite) << r;
    EXPECT_EQ(canvas.Point(100, 100 - r - 4), kWhite) << r;
    // The last settings stay on the picture.
    EXPECT_EQ(canvas.DrawWidth(), 1);
    EXPECT_EQ(canvas.DrawMode(), 13);
    EXPECT_EQ(canvas.ForeColor(), kYellow);
    EXPECT_EQ(canvas.FillColor(), kBlack);
    EXPECT_EQ(canvas.FillStyle(), 0);
  }
}

TEST_F(AntennaOutline, ShadeHalvesTheMapUnderTheDisc) {
  for (int16_t shade : {0, 1}) {
    auto picture = Picture();
    forms::ImageCanvas& canvas = *picture;
    DrawAntennaPattern(canvas, place, 1, "", 0, shade, 0);
    const int32_t expected = shade ? forms::RGB(128, 128, 128) : kWhite;
    EXPECT_EQ(canvas.Point(115, 100), expected) << shade;
    EXPECT_EQ(canvas.Point(100, 85), expected) << shade;
    EXPECT_EQ(canvas.Point(140, 100), kWhite) << shade;  // outside the disc
  }
}

TEST_F(AntennaOutline, MainLobePointsAlongTheAzimuthAndTheBackLobeThroughTheCentre) {
  WriteBeam("beam.ant");
  auto picture = Picture();
    forms::ImageCanvas& canvas = *picture;
  DrawAntennaPattern(canvas, place, 1, "beam.ant", 90, 0, 0);
  EXPECT_EQ(canvas.Point(130, 100), kYellow);  // 0 dB to the right
  // Up, left and down the -25 dB lie at the centre: no outline on the circle.
  for (auto [x, y] : {std::pair{100, 70}, {70, 100}, {100, 130}}) EXPECT_EQ(canvas.Point(x, y), kWhite) << x << "," << y;
  // The back lobe passes the centre: the lines from the beam's edges meet there.
  EXPECT_NE(canvas.Point(100, 100), kWhite);
}

TEST_F(AntennaOutline, UnitOutsideThePictureLeavesItUnchanged) {
  auto picture = Picture();
    forms::ImageCanvas& canvas = *picture;
  DrawAntennaPattern(canvas, place, 2, "", 0, 1, 1);
  for (int x = 0; x < 200; x += 3)
    for (int y = 0; y < 200; y += 3) ASSERT_EQ(canvas.Point(x, y), kWhite) << x << "," << y;
  // A unit outside the table draws nothing either.
  DrawAntennaPattern(canvas, place, 999, "", 0, 1, 1);
  EXPECT_EQ(canvas.Point(100, 100), kWhite);
}

}  // namespace
