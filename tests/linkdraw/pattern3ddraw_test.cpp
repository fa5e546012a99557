// The shaded 3-D picture of an antenna pattern on a canvas in memory.
#include "linkdraw/pattern3ddraw.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include "../draw/gui_env.h"
#include "core/globals.h"
#include "core/text.h"
#include "draw/constants.h"
#include "draw/imagecanvas.h"
#include "link/antenna.h"
#include "link/pattern3d.h"
#include "link_fixture.h"

namespace {

constexpr int32_t kBack = forms::RGB(128, 175, 128);
constexpr int32_t kGrid = forms::RGB(100, 100, 100);
constexpr int32_t kPlot = forms::RGB(220, 220, 100);

class Pattern3D : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    oldWidth_ = gPatternPicWidth;
    oldHem_[0] = gHemNorth, oldHem_[1] = gHemEast, oldHem_[2] = gHemSouth, oldHem_[3] = gHemWest;
    oldDeg_ = gDegText;
    gHemNorth = "N", gHemEast = "O", gHemSouth = "Z", gHemWest = "W";
    gDegText = "°";
    view.plotColor = kPlot;
    view.gridColor = kGrid;
    view.grid = false;
    view.labels = false;
  }
  void TearDown() override {
    ResetAntennaCache();
    gPatternPicWidth = oldWidth_;
    gHemNorth = oldHem_[0], gHemEast = oldHem_[1], gHemSouth = oldHem_[2], gHemWest = oldHem_[3];
    gDegText = oldDeg_;
    LinkTest::TearDown();
  }
  // A pattern of one level in every direction.
  int16_t Uniform(const std::string& name, int level) {
    std::ofstream out(dir + name, std::ios::binary);
    for (int k = 0; k < 720; ++k) out << level << "\r\n";
    out.close();
    return LoadAntennaPattern(name);
  }
  // A beam: 0 dB within 30 degrees of its axis, -25 dB elsewhere; the
  // vertical cut 0 dB.
  int16_t Beam() {
    std::ofstream out(dir + "beam.ant", std::ios::binary);
    for (int k = 0; k < 360; ++k) out << ((k <= 30 || k >= 330) ? "0" : "-25") << "\r\n";
    for (int k = 0; k < 360; ++k) out << "0\r\n";
    out.close();
    return LoadAntennaPattern("beam.ant");
  }
  // The colour of a facet of the given shade.
  static int32_t Shade(int shade) {
    return forms::RGB(static_cast<int>(std::nearbyint(220.0 / 256 * shade)),
                      static_cast<int>(std::nearbyint(220.0 / 256 * shade)),
                      static_cast<int>(std::nearbyint(100.0 / 256 * shade)));
  }
  static int Count(const forms::ImageCanvas& c, int x1, int y1, int x2, int y2, int32_t colour) {
    int n = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) n += c.Point(x, y) == colour;
    return n;
  }
  std::unique_ptr<forms::ImageCanvas> Draw(int width = 400, int height = 400) {
    auto c = std::make_unique<forms::ImageCanvas>(width, height, kBack);
    c->SetScaleMode(forms::vbPixels);
    DrawPattern3D(*c, view);
    return c;
  }

  PatternView3D view;

 private:
  float oldWidth_ = 0;
  std::string oldHem_[4], oldDeg_;
};

// The isotropic antenna is a sphere: its pole toward the viewer is the
// brightest (128 + 109.2 r), its rim 128, and the near half covers the far
// half in both views.
TEST_F(Pattern3D, SphereIsBrightestTowardTheViewer) {
  for (const bool side : {false, true}) {
    view.sideView = side;
    const auto picture = Draw();
    const forms::ImageCanvas& c = *picture;
    EXPECT_FLOAT_EQ(gPatternPicWidth, 400);
    EXPECT_EQ(c.Point(200, 200), Shade(237)) << side;
    // Darker toward the rim along every axis.
    for (const auto& [dx, dy] : {std::pair{0, -1}, {1, 0}, {0, 1}, {-1, 0}}) {
      int last = 256;
      for (const int d : {0, 60, 120, 160, 178}) {
        const int32_t p = c.Point(200 + d * dx, 200 + d * dy);
        const int red = p & 255;
        EXPECT_LE(red, last) << side << " at " << d;
        EXPECT_GE(red, (Shade(128) & 255) - 1) << side << " at " << d;
        last = red;
      }
      EXPECT_EQ(c.Point(200 + 186 * dx, 200 + 186 * dy), kBack) << side;
    }
    EXPECT_EQ(c.Point(0, 0), kBack);
    EXPECT_EQ(c.DrawStyle(), 0);
    EXPECT_EQ(c.FillStyle(), 0);
    EXPECT_EQ(c.DrawMode(), 13);
  }
}

TEST_F(Pattern3D, CentreIsHalfTheWidthOnAnyPicture) {
  const auto picture = Draw(300, 240);
  const forms::ImageCanvas& c = *picture;
  EXPECT_FLOAT_EQ(gPatternPicWidth, 300);
  EXPECT_EQ(c.Point(150, 150), Shade(237));
  EXPECT_EQ(c.Point(150, 150 - 136 - 3), kBack);  // above the rim
}

// Levels more than the scale below the top collapse into the centre.
TEST_F(Pattern3D, WeakLevelsCollapseIntoTheCentre) {
  view.slot = Uniform("weak.ant", -30);
  const auto picture = Draw(100, 100);
  const forms::ImageCanvas& c = *picture;
  EXPECT_LE(100 * 100 - Count(c, 0, 0, 99, 99, kBack), 1);
}

// Levels above the top have no upper limit: at twice the outer ring the
// surface covers the whole picture.
TEST_F(Pattern3D, StrongLevelsReachBeyondTheOuterRing) {
  view.slot = Uniform("strong.ant", 20);
  const auto picture = Draw(100, 100);
  const forms::ImageCanvas& c = *picture;
  EXPECT_EQ(Count(c, 0, 0, 99, 99, kBack), 0);
}

// The plane of rings and spokes lies between the far and the near half: it
// shows outside a smaller sphere and is covered inside it.
TEST_F(Pattern3D, GridLiesBetweenTheHalves) {
  view.slot = Uniform("half.ant", -10);  // radius 0.5 at a scale of 20 dB
  for (const bool grid : {true, false}) {
    view.grid = grid;
    const auto picture = Draw();
    const forms::ImageCanvas& c = *picture;
    int32_t x = 0, y = 0;
    ProjectPatternPoint(5, 0, 0.8f, x, y);
    EXPECT_EQ(c.Point(x, y), grid ? kGrid : kBack) << grid;
    ProjectPatternPoint(5, 0, 0.3f, x, y);
    EXPECT_NE(c.Point(x, y), kGrid) << grid;
    EXPECT_EQ(Count(c, 190, 115, 210, 190, kGrid), 0) << grid;  // spoke 0 under the near half
    EXPECT_EQ(Count(c, 199, 20, 201, 100, kGrid) > 0, grid);    // and beyond it
  }
}

// Seen from above north is up and east right; from the side azimuth 0 is
// right and 180 left, the antenna turned by the marked direction.
TEST_F(Pattern3D, BeamPointsWhereTheViewSaysAndTheMarkTurnsTheSideView) {
  view.slot = Beam();
  struct Case {
    bool side;
    float antAz, mark;
    bool right, left;
  };
  const Case cases[] = {
      {false, 90, -1, true, false}, {false, 270, -1, false, true}, {false, 90, 0, true, false},
      {true, 0, -1, true, false},   {true, 180, -1, false, true},  {true, 90, 270, false, true},
      {true, 0, 0, true, false},
  };
  for (const Case& k : cases) {
    view.sideView = k.side;
    view.antAzimuth = k.antAz;
    view.markAzimuth = k.mark;
    const auto picture = Draw();
    const forms::ImageCanvas& c = *picture;
    EXPECT_EQ(c.Point(350, 200) != kBack, k.right) << k.side << " " << k.antAz << " " << k.mark;
    EXPECT_EQ(c.Point(50, 200) != kBack, k.left) << k.side << " " << k.antAz << " " << k.mark;
  }
}

// The four labels sit just beyond the outer ring, centred on their points:
// hemisphere letters from above, elevation angles from the side.
TEST_F(Pattern3D, LabelsOnlyWhenAsked) {
  view.slot = Uniform("small.ant", -15);
  for (const bool side : {false, true}) {
    for (const bool labels : {true, false}) {
      view.sideView = side;
      view.labels = labels;
      const auto picture = Draw();
    const forms::ImageCanvas& c = *picture;
      const int top = Count(c, 180, 0, 220, 24, kGrid), right = Count(c, 370, 185, 399, 215, kGrid);
      const int bottom = Count(c, 180, 376, 220, 399, kGrid), left = Count(c, 0, 185, 30, 215, kGrid);
      for (const int n : {top, right, bottom, left}) EXPECT_EQ(n > 0, labels) << side << labels;
      if (labels && side) {
        EXPECT_GT(bottom, right);  // "-90°" is wider than "0°"
      }
    }
  }
}

}  // namespace
