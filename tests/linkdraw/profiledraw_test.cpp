// The profile picture of a radio link on a canvas in memory.
#include "linkdraw/profiledraw.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/globals.h"
#include "fake_calc.h"
#include "link/antenna.h"
#include "link/profile.h"
#include "flat_link_fixture.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/seams.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

class ProfileDrawing : public FlatLinkTest {
 protected:
  ProfileDrawing() : FlatLinkTest(100, 2) {}
  void SetUp() override {
    FlatLinkTest::SetUp();
    if (HasFatalFailure()) return;
    gNetAntHeight(1, 1) = 60;
    gNetAntHeight(1, 2) = 50;
    ProfileDrawSeams s;
    s.drawLinkOnPictures = [this](int16_t a, int16_t b, int32_t colour) {
      linkA = a;
      linkB = b;
      linkColour = colour;
    };
    guard_.emplace(SetProfileDrawSeams, s);
  }
  void TearDown() override {
    guard_.reset();
    FlatLinkTest::TearDown();
  }
  // Whether a colour appears in the column x between rows y0 and y1.
  static bool ColumnHas(forms::ImageCanvas& c, int x, int y0, int y1, int32_t colour) {
    for (int y = std::max(0, y0); y <= std::min(c.PixelHeight() - 1, y1); ++y)
      if (c.Point(x, y) == colour) return true;
    return false;
  }
  static bool PictureHas(forms::ImageCanvas& c, int32_t colour) {
    for (int x = 0; x < c.PixelWidth(); ++x)
      if (ColumnHas(c, x, 0, c.PixelHeight() - 1, colour)) return true;
    return false;
  }
  int16_t linkA = 0, linkB = 0;
  int32_t linkColour = -1;
  std::optional<ksv::SeamGuard<ProfileDrawSeams>> guard_;
};

TEST_F(ProfileDrawing, TerrainSkyAntennasZonesAndPath) {
  for (int col = 40; col <= 60; ++col)
    for (int row = 0; row < 101; ++row) gElevGrid(col, row) = 130;  // a low hill mid-path
  forms::ImageCanvas c(404, 200);
  const LinkProfileResult r = DrawLinkProfile(c, 1, 2, 1);
  ASSERT_EQ(r.n, 80);
  ASSERT_TRUE(r.computed);
  const int mid = static_cast<int>(ProfileX(40) + 0.5f);
  // Sky at the top, the earth at the bottom of the plot (0.98 of the
  // height), the ground between the bulged base line and the terrain.
  EXPECT_EQ(c.Point(mid, 1), kProfileSkyColour);
  EXPECT_EQ(c.Point(mid, 194), kProfileEarthColour);
  EXPECT_EQ(c.Point(mid, 199), forms::vbWhite);
  const int ground = static_cast<int>(ProfileY(static_cast<float>(gProfileCurved[3 + 40])));
  const int base = static_cast<int>(ProfileY(static_cast<float>(gProfileCurved[3 + 40] - 30)));
  EXPECT_EQ(c.Point(mid, (ground + base) / 2), kProfileGroundColour);
  EXPECT_EQ(c.Point(mid, base + 3), kProfileEarthColour);
  // The path just above the ground, green for a margin far above the
  // thresholds; the antennas in magenta; the Fresnel zones above the path.
  EXPECT_TRUE(ColumnHas(c, mid, ground - 2, ground + 3, PaletteColour(10)));
  const int xA = static_cast<int>(ProfileX(0) + 0.5f);
  EXPECT_TRUE(ColumnHas(c, xA, static_cast<int>(ProfileY(static_cast<float>(gRayHeightA))),
                        static_cast<int>(ProfileY(100)), kProfileAntennaColour));
  EXPECT_TRUE(ColumnHas(c, mid, 0, ground - 3, kProfileFresnelColour));
  // The map pictures hear of the link in the colour of its last point.
  EXPECT_EQ(linkA, 1);
  EXPECT_EQ(linkB, 2);
  EXPECT_EQ(linkColour, PaletteColour(10));
  EXPECT_EQ(c.ForeColor(), forms::vbBlack);
}

TEST_F(ProfileDrawing, PathColoursFollowTheMargins) {
  // The stand-in library gives point i a loss of i dB; the nominal gain is
  // 150 dB, so the margin + 50 is 200 - i: green to point 73 (threshold 127),
  // yellow above 120 (to point 79), red at point 80.
  gLinkThresholds = {0x80 | 120, 0x80 | 127, 129};
  forms::ImageCanvas c(404, 200);
  ASSERT_EQ(DrawLinkProfile(c, 1, 2, 1).n, 80);
  const auto at = [&](int i) {
    const int x = static_cast<int>(ProfileX(static_cast<float>(i)) + 0.5f);
    const int y = static_cast<int>(ProfileY(static_cast<float>(gProfileCurved[3 + i])));
    return std::pair{x, y};
  };
  auto [x20, y20] = at(20);
  EXPECT_TRUE(ColumnHas(c, x20, y20 - 2, y20 + 3, PaletteColour(10)));
  auto [x77, y77] = at(77);
  EXPECT_TRUE(ColumnHas(c, x77, y77 - 2, y77 + 3, PaletteColour(14)));
  EXPECT_FALSE(ColumnHas(c, x77, y77 - 2, y77 + 3, PaletteColour(10)));
  EXPECT_EQ(linkColour, PaletteColour(12));
}

TEST_F(ProfileDrawing, WithoutANetNoZonesAndABlackPath) {
  forms::ImageCanvas c(404, 200);
  const LinkProfileResult r = DrawLinkProfile(c, 1, 2, 0);
  ASSERT_EQ(r.n, 80);
  EXPECT_FALSE(r.computed);
  EXPECT_FALSE(PictureHas(c, kProfileFresnelColour));
  EXPECT_FALSE(PictureHas(c, PaletteColour(10)));
  EXPECT_TRUE(PictureHas(c, kProfileSkyColour));
  EXPECT_EQ(linkColour, forms::vbBlack);
}

TEST_F(ProfileDrawing, NoProfileOnlyClears) {
  PlaceUnit(2, 12, 45.25, 0);
  forms::ImageCanvas c(100, 60, forms::RGB(190, 190, 190));
  c.SetScaleMode(forms::vbPixels);
  c.Line(0, 0, 99, 59, forms::vbRed);
  bool cleared = false;
  ProfileDrawSeams s = CurrentProfileDrawSeams();
  s.clear = [&](forms::ImageCanvas& p) {
    cleared = true;
    p.Cls();
  };
  ksv::SeamGuard<ProfileDrawSeams> g(SetProfileDrawSeams, s);
  EXPECT_EQ(DrawLinkProfile(c, 1, 2, 1).n, 0);
  EXPECT_TRUE(cleared);
  for (int x = 0; x < 100; x += 7)
    for (int y = 0; y < 60; y += 5) ASSERT_EQ(c.Point(x, y), forms::RGB(190, 190, 190)) << x << "," << y;
  EXPECT_EQ(linkColour, -1);
}

TEST_F(ProfileDrawing, FailedCallDrawsTheLossOf1000dB) {
  fake.answer(2, 0);  // the stand-in still fills the points; the whole path fails
  forms::ImageCanvas c(404, 200);
  const LinkProfileResult r = DrawLinkProfile(c, 1, 2, 1);
  EXPECT_TRUE(r.loss.failed);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(PictureHas(c, kProfileSkyColour));
}

}  // namespace
