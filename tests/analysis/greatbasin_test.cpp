// The horizon and the HAAT report over real terrain: a map of the Snake Range
// and the valleys beside it (Great Basin, Nevada), sampled from the four SRTM3
// tiles of 38..40 N, 115..113 W.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <vector>

#include "analysis/haat.h"
#include "analysis/horizon.h"
#include "core/text.h"
#include "draw/imagecanvas.h"
#include "greatbasin_map.h"
#include "gui_env.h"  // the graph writes text
#include "terrain/grid.h"

namespace {

class GreatBasinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    savedMap_ = gMap;
    savedCorners_ = gMapCorners;
    savedGrid_ = gElevGrid;
    ASSERT_TRUE(analysistest::LoadGreatBasinMap()) << "no SRTM3 tile";
  }
  void TearDown() override {
    gMap = savedMap_;
    gMapCorners = savedCorners_;
    gElevGrid.swap(savedGrid_);
  }
  static analysis::HorizonInputs Observer(float lon, float lat) {
    analysis::HorizonInputs in;
    in.lon = lon;
    in.lat = lat;
    float h = 0;
    EXPECT_TRUE(ElevationAt(lon, lat, h));
    in.ground = h;
    in.sensorH = 10;
    in.targetH = 10;
    return in;
  }
  // The graph as the window shows it, saved where KSV_SCREENSHOTS points.
  static void Shoot(const analysis::HorizonResult& r, const std::string& name) {
    forms::ImageCanvas canvas(536, 267);
    canvas.SetScaleMode(forms::vbPixels);
    analysis::DrawHorizonGraph(r, analysis::AutoHorizonScale(r), canvas);
    if (const char* dir = std::getenv("KSV_SCREENSHOTS")) canvas.Image().save(QString(dir) + "/" + name.c_str());
  }

 private:
  MapRecord savedMap_{};
  MapCorners savedCorners_{};
  ElevGrid savedGrid_;
};

using analysistest::Summit;

TEST_F(GreatBasinTest, FromWheelerPeakTheHorizonLiesBelowTheEyeAllAround) {
  float lon = 0, lat = 0;
  Summit(lon, lat);
  EXPECT_NEAR(lon, -114.314, 0.01);
  EXPECT_NEAR(lat, 38.986, 0.01);
  const analysis::HorizonInputs in = Observer(lon, lat);
  EXPECT_GT(in.ground, 3800);
  const analysis::HorizonResult r = analysis::ComputeHorizon(in);
  ASSERT_TRUE(r.onGrid);
  Shoot(r, "horizon_wheeler_peak.png");
  EXPECT_LT(r.largest, 0.5);
  EXPECT_NEAR(r.dip, -2.0, 0.1);
  double mean = 0;
  for (float a : r.angle) mean += a;
  EXPECT_LT(mean / r.angle.size(), -0.5);
}

TEST_F(GreatBasinTest, FromSpringValleyTheSnakeRangeRisesInTheEast) {
  const analysis::HorizonInputs in = Observer(-114.55f, 38.95f);
  EXPECT_LT(in.ground, 2000);
  const analysis::HorizonResult r = analysis::ComputeHorizon(in);
  ASSERT_TRUE(r.onGrid);
  Shoot(r, "horizon_spring_valley.png");
  // Wheeler Peak, about 21 km east-north-east and 2 km higher.
  float east = -90;
  for (int a = 60; a <= 100; ++a) east = std::max(east, r.angle[a]);
  EXPECT_GT(east, 4);
  EXPECT_LT(east, 8);
  EXPECT_GT(r.distance[75], 10000);
}

TEST_F(GreatBasinTest, HaatOfWheelerPeakIsFarAboveTheValleys) {
  const analysis::HaatElevation grid = [](double lat, double lon, float& h) {
    return ElevationAt(static_cast<float>(lon), static_cast<float>(lat), h);
  };
  float lon = 0, lat = 0, ground = 0;
  Summit(lon, lat);
  ASSERT_TRUE(ElevationAt(lon, lat, ground));
  analysis::HaatPlan usa{10, 45, 0.26f, 51, 3};
  const auto r = analysis::BuildHaatReport({lat, lon, ground}, usa, grid, "12:00:00, 13-12-2026");
  ASSERT_TRUE(r.ok());
  if (const char* dir = std::getenv("KSV_SCREENSHOTS")) {
    std::ofstream(std::string(dir) + "/haat_wheeler_peak.txt", std::ios::binary) << r.text;
  }
  const size_t at = r.text.find("\r\nHAAT: ");
  ASSERT_NE(at, std::string::npos);
  const double haat = std::stod(r.text.substr(at + 8));
  EXPECT_GT(haat, 1000);
  EXPECT_LT(haat, 2500);
  // The radials stay on the map: no sample without an elevation.
  EXPECT_EQ(r.text.find("\t?"), std::string::npos);
}

}  // namespace
