// The observation view and the flights, drawn by the built calculation
// library into pictures in memory: the inputs the radio link window's menu
// gives (positions on the map picture, heights, the flight's frame count from
// its own two units), a ridge that hides what lies behind it, the frames of a
// flight with the overwrite question, and a stop.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/globals.h"
#include "core/task.h"
#include "imagery/observation.h"
#include "link_fixture.h"
#include "network/model.h"
#include "picture/target.h"
#include "platform/seams.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace fs = std::filesystem;

namespace {

// A map of 101 x 101 nodes, 20 km from south to north, around 39.09 N.
constexpr float kWest = -117.0f, kEast = -116.7685f, kSouth = 39.0f, kNorth = 39.1799f;
constexpr int kNodes = 101;
// 10 km of longitude at that latitude, degrees.
constexpr double kTenKmLon = 10.0 / 86.26;

class Observation : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ::setenv("KSV_CALC_LIB", KSV_REAL_CALC, 1);
    SetMap(kWest, kEast, kSouth, kNorth, kNodes, kNodes, 20.0f);
    gElevGrid.Fill(1000);
    PlaceUnit(1, -116.98, 39.09, 1000);
    PlaceUnit(2, -116.98 + kTenKmLon, 39.09, 1000);
    g3DParam1 = 500;
    g3DParam2 = 3;
    g3DParam3 = 20;
  }
  void TearDown() override {
    gElevGrid.Redim(0, 0);
    LinkTest::TearDown();
  }
  // The 2-D map picture: one pixel per node, west red, east blue.
  static picture::PicGeo MapGeo() {
    picture::PicGeo geo;
    geo.Pictype = 1;
    geo.lon = {kWest, kEast, kEast, kWest};
    geo.lat = {kNorth, kNorth, kSouth, kSouth};
    return geo;
  }
  static void PaintMap(picture::MemoryPicture& map) {
    PixelArray px;
    AllocPixelArray(px, kNodes, kNodes);
    for (int y = 1; y <= kNodes; ++y)
      for (int x = 1; x <= kNodes; ++x) px(x, y) = x <= 50 ? 0xC04040u : 0x4040C0u;
    map.WritePixels(px);
    map.Commit();
  }
};

TEST_F(Observation, FrameNamesAndCounts) {
  EXPECT_EQ(imagery::FlightFrameName(7), "flig0007.bmp");
  EXPECT_EQ(imagery::FlightFrameName(60), "flig0060.bmp");
  EXPECT_EQ(imagery::FlightFramesFolder(), dir + "frames/");
  struct Case {
    double length;
    float speed, fps;
    int32_t frames;
  };
  for (const Case c : {Case{10000, 500, 3, 60}, Case{0, 500, 3, 0}, Case{2500, 1000, 1, 2}, Case{3500, 1000, 1, 4},
                       Case{100, 0.1f, 1, 100}, Case{1e9, 1, 10, -1}}) {
    EXPECT_EQ(imagery::FlightFrameCount(c.length, c.speed, c.fps), c.frames) << c.length;
  }
}

TEST_F(Observation, InputsFromTheNetworkAndTheMapPicture) {
  picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
  imagery::ObservationInputs in;
  gDefHeight1 = 10;
  gDefHeight2 = 30;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, false, in));
  EXPECT_EQ(in.grid, &gElevGrid);
  EXPECT_FLOAT_EQ(in.sizeKm, 20.0f);
  EXPECT_NEAR(in.obsX, 10, 1);
  EXPECT_NEAR(in.obsY, 50, 1);
  EXPECT_NEAR(in.tgtX - in.obsX, 50, 1);  // 10 km at 200 m a cell
  EXPECT_FLOAT_EQ(in.obsH__m, 1010);
  EXPECT_FLOAT_EQ(in.tgtH__m, 1030);
  EXPECT_FLOAT_EQ(in.eyeOffset__cells, 100.0f / 20000.0f * 20.0f);
  EXPECT_EQ(in.frames, 0);
  // The map picture's pixels bottom-up (one column of each colour).
  EXPECT_EQ(in.mapPixels.Width(), kNodes);
  EXPECT_EQ(in.mapPixels(1, 1), 0xC04040u);
  // A fixed elevation counts above sea level.
  gFixElevThreshold = 25;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, false, in));
  EXPECT_FLOAT_EQ(in.obsH__m, 1010);
  EXPECT_FLOAT_EQ(in.tgtH__m, 30);
  // Nothing to draw: the same unit, no such unit, a unit off the map.
  EXPECT_FALSE(imagery::ObservationInputsFor(map, 0, 1, 1, 40, false, false, in));
  EXPECT_FALSE(imagery::ObservationInputsFor(map, 0, 1, 99, 40, false, false, in));
  PlaceUnit(2, -110, 39.09);
  EXPECT_FALSE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, false, in));
}

// The flight's length is that of the map profile between its own two units,
// whatever profile was extracted last.
TEST_F(Observation, AFlightOf10KmAtTheDefaultsWritesSixtyFrames) {
  picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
  gProfile[1] = 500;
  gProfile[2] = 100;  // a 50 km profile of some other link
  imagery::ObservationInputs in;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, true, in));
  EXPECT_EQ(in.frames, 60);
  EXPECT_NEAR(gLinkDistance, 10.0, 0.1);
  EXPECT_EQ(in.framesFolder, dir + "frames/");
  std::vector<std::string> shown;
  imagery::ObservationViewSeams s;
  s.frameShown = [&](int32_t i, int32_t n, const std::string& name) {
    shown.push_back(name + " (" + std::to_string(i) + "/" + std::to_string(n) + ")");
  };
  ksv::SeamGuard guard(imagery::SetObservationViewSeams, s);
  picture::MemoryPicture box(160, 90, picture::PicGeo{}, "box");
  const imagery::ObservationOutcome out = imagery::Run(in, box);
  EXPECT_EQ(out.end, imagery::ObservationEnd::kDrawn) << out.failure;
  EXPECT_EQ(out.framesSaved, 60);
  ASSERT_EQ(shown.size(), 60u);
  EXPECT_EQ(shown.front(), "flig0001.bmp (1/60)");
  EXPECT_EQ(shown.back(), "flig0060.bmp (60/60)");
  for (int i = 1; i <= 60; ++i) EXPECT_TRUE(fs::is_regular_file(in.framesFolder + imagery::FlightFrameName(i))) << i;
  EXPECT_FALSE(fs::exists(in.framesFolder + "flig0061.bmp"));
  EXPECT_EQ(gBusy, 0);  // the task ended
  // No profile between the two units (too close): no flight, no folder.
  fs::remove_all(in.framesFolder);
  PlaceUnit(2, -116.98 + 0.0001, 39.09, 1000);
  EXPECT_FALSE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, true, in));
  EXPECT_FALSE(fs::exists(dir + "frames"));
}

TEST_F(Observation, OldFramesAreOverwrittenOnlyWhenTheUserAgrees) {
  picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
  g3DParam2 = 0.5f;  // 10 frames
  imagery::ObservationInputs in;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, true, in));
  ASSERT_EQ(in.frames, 10);
  fs::create_directories(in.framesFolder);
  for (const char* old : {"flig0001.bmp", "flig0099.BMP"}) std::ofstream(in.framesFolder + old) << "old";
  std::ofstream(in.framesFolder + "other.bmp") << "kept";
  int asked = 0;
  bool answer = false;
  imagery::ObservationViewSeams s;
  s.askOverwriteFrames = [&](const std::string&) {
    ++asked;
    return answer;
  };
  ksv::SeamGuard guard(imagery::SetObservationViewSeams, s);
  picture::MemoryPicture box(160, 90, picture::PicGeo{}, "box");
  EXPECT_EQ(imagery::Run(in, box).end, imagery::ObservationEnd::kDeclined);
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(fs::file_size(in.framesFolder + "flig0001.bmp"), 3u);
  EXPECT_TRUE(fs::exists(in.framesFolder + "flig0099.BMP"));
  answer = true;
  EXPECT_EQ(imagery::Run(in, box).end, imagery::ObservationEnd::kDrawn);
  EXPECT_GT(fs::file_size(in.framesFolder + "flig0001.bmp"), 3u);
  EXPECT_FALSE(fs::exists(in.framesFolder + "flig0099.BMP"));
  EXPECT_FALSE(fs::exists(in.framesFolder + "flig0011.bmp"));
  EXPECT_TRUE(fs::exists(in.framesFolder + "other.bmp"));
}

TEST_F(Observation, ARidgeHidesTheTargetAndWhatLiesBehindIt) {
  gDefHeight1 = 300;  // the eye looks down on the plain
  for (bool ridge : {false, true}) {
    gElevGrid.Fill(1000);
    if (ridge)
      for (int row = 0; row < kNodes; ++row)
        for (int col = 33; col <= 37; ++col) gElevGrid(col, row) = 1800;
    picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
    imagery::ObservationInputs in;
    ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, false, in));
    picture::MemoryPicture box(160, 90, picture::PicGeo{}, "box");
    const imagery::ObservationOutcome out = imagery::Run(in, box);
    ASSERT_EQ(out.end, imagery::ObservationEnd::kDrawn);
    const QImage img = box.Image();
    // The eastern half of the map (blue) lies behind the ridge.
    int blue = 0;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) {
        const QRgb p = img.pixel(x, y);
        blue += qBlue(p) - qGreen(p) > 60 && qBlue(p) > qRed(p);
      }
    // The target marker: a white ring around the centre.
    const bool marked = img.pixel(80 + 5, 45) == qRgb(255, 255, 255);
    if (ridge) {
      EXPECT_EQ(blue, 0);
      EXPECT_FALSE(marked);
      EXPECT_LT(out.targetRow, 45);
    } else {
      EXPECT_GT(blue, 100);
      EXPECT_TRUE(marked);
      EXPECT_GE(out.targetRow, 45);
    }
  }
}

TEST_F(Observation, AStereoViewIsRedAndCyan) {
  picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
  imagery::ObservationInputs in;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, true, false, in));
  picture::MemoryPicture box(160, 90, picture::PicGeo{}, "box");
  ASSERT_EQ(imagery::Run(in, box).end, imagery::ObservationEnd::kDrawn);
  const QImage img = box.Image();
  // The sky: both eyes' skies together, grey.
  EXPECT_EQ(img.pixel(2, 2), qRgb(200, 200, 200));
  // Near terrain: green and blue of the right eye always equal.
  const QRgb near = img.pixel(10, 88);
  EXPECT_EQ(qGreen(near), qBlue(near));
  EXPECT_GT(qRed(near), 0);
}

TEST_F(Observation, AStopEndsTheFlightAfterTheFrameOnShow) {
  picture::MemoryPicture map(kNodes, kNodes, MapGeo(), "map");
    PaintMap(map);
  imagery::ObservationInputs in;
  ASSERT_TRUE(imagery::ObservationInputsFor(map, 0, 1, 2, 40, false, true, in));
  imagery::ObservationViewSeams s;
  s.frameShown = [](int32_t i, int32_t, const std::string&) {
    if (i == 2) StopTask();
  };
  ksv::SeamGuard guard(imagery::SetObservationViewSeams, s);
  picture::MemoryPicture box(160, 90, picture::PicGeo{}, "box");
  const imagery::ObservationOutcome out = imagery::Run(in, box);
  EXPECT_EQ(out.end, imagery::ObservationEnd::kStopped);
  EXPECT_EQ(out.framesSaved, 2);
  EXPECT_FALSE(fs::exists(in.framesFolder + "flig0003.bmp"));
}

}  // namespace
