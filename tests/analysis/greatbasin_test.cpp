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
#include "gui_env.h"  // the graph writes text
#include "terrain/grid.h"

namespace {

constexpr int kTileSide = 1201;

class GreatBasinTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    for (const char* name : {"N38W115", "N38W114", "N39W115", "N39W114"}) {
      std::ifstream in(std::string(KSV_TEST_DATA) + "/srtm3/" + name + ".hgt", std::ios::binary);
      std::vector<unsigned char> raw(kTileSide * kTileSide * 2);
      in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
      tiles_.emplace_back(kTileSide * kTileSide);
      if (!in) tiles_.back().clear();
      for (size_t q = 0; in && q < tiles_.back().size(); ++q)
        tiles_.back()[q] = static_cast<int16_t>((raw[2 * q] << 8) | raw[2 * q + 1]);
    }
  }
  void SetUp() override {
    for (const auto& t : tiles_) ASSERT_FALSE(t.empty()) << "no SRTM3 tile";
    savedMap_ = gMap;
    savedCorners_ = gMapCorners;
    savedGrid_ = gElevGrid;
    // 55 km from south to north around 38.95 N 114 W, square cells of 250 m.
    gMap = MapRecord{};
    gMap.lon = -114;
    gMap.lat = 38.95f;
    gMap.sizeKm = 55;
    gElevGrid.Redim(661, 221);
    ComputeMapCorners(gMap);
    const MapCorners& c = gMapCorners;
    int16_t last = 1500;
    for (int32_t j = 0; j < gElevGrid.ny(); ++j)
      for (int32_t i = 0; i < gElevGrid.nx(); ++i) {
        const double lon = c.lon1 + i * (c.lon2 - c.lon1) / gElevGrid.UBound1();
        const double lat = c.lat4 + j * (c.lat2 - c.lat4) / gElevGrid.UBound2();
        const int west = lon < -114 ? -115 : -114;
        const int south = lat < 39 ? 38 : 39;
        const auto& tile = tiles_[(west == -115 ? 0 : 1) + (south == 38 ? 0 : 2)];
        const int col = static_cast<int>(std::lround((lon - west) * 1200));
        const int row = static_cast<int>(std::lround((south + 1 - lat) * 1200));
        const int16_t h = tile[static_cast<size_t>(row) * kTileSide + static_cast<size_t>(col)];
        if (h != -32768) last = h;  // a void takes its western neighbour's height
        gElevGrid(i, j) = last;
      }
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

  static std::vector<std::vector<int16_t>> tiles_;

 private:
  MapRecord savedMap_{};
  MapCorners savedCorners_{};
  ElevGrid savedGrid_;
};
std::vector<std::vector<int16_t>> GreatBasinTest::tiles_;

// The highest node of the map: the summit of Wheeler Peak.
void Summit(float& lon, float& lat) {
  int32_t bi = 0, bj = 0;
  for (int32_t j = 0; j < gElevGrid.ny(); ++j)
    for (int32_t i = 0; i < gElevGrid.nx(); ++i)
      if (gElevGrid(i, j) > gElevGrid(bi, bj)) bi = i, bj = j;
  const MapCorners& c = gMapCorners;
  lon = c.lon1 + bi * (c.lon2 - c.lon1) / gElevGrid.UBound1();
  lat = c.lat4 + bj * (c.lat2 - c.lat4) / gElevGrid.UBound2();
}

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
