// The observation view through the library's C interface: what the eye sees
// is the terrain in front of it, a ridge hides what lies behind it, the
// target sits at the centre, voids never let the sky through the ground,
// the stereo tint, unusable arguments and a stop.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <vector>

#include "calc_lib.h"

namespace {

constexpr int32_t kSky = 0xF0CAA6;     // RGB(166, 202, 240) as 0x00BBGGRR
constexpr int32_t kGround = 0x146414;  // RGB(20, 100, 20)
constexpr uint32_t kSkyPixel = 0xA6CAF0;
constexpr uint32_t kGroundPixel = 0x146414;

// A grid of nx x ny nodes (row 0 south) with its map picture (bottom-up,
// one pixel per node), and the output of the view.
struct Scene {
  int32_t nx, ny;
  std::vector<int16_t> h;
  std::vector<int32_t> map;
  std::vector<int32_t> out;
  int32_t w, hgt;
  Scene(int32_t nx_, int32_t ny_, int32_t w_ = 200, int32_t h_ = 100)
      : nx(nx_), ny(ny_), h(static_cast<size_t>(nx_) * ny_, 0), map(h.size(), 0x808080),
        out(static_cast<size_t>(w_) * h_, 0x01020304), w(w_), hgt(h_) {}
  // Node (x, y) in picture coordinates (y from the north).
  int16_t& H(int32_t x, int32_t y) { return h[static_cast<size_t>(x) + static_cast<size_t>(ny - 1 - y) * nx]; }
  int32_t& Map(int32_t x, int32_t y) { return map[static_cast<size_t>(x) + static_cast<size_t>(ny - 1 - y) * nx]; }
  uint32_t Out(int32_t x, int32_t y) const { return static_cast<uint32_t>(out[static_cast<size_t>(y) * w + x]); }
  int32_t View(float ex, float ey, float eh, float tx, float ty, float th, int32_t tint = 0, float fovDeg = 40,
               float sizeKm = 10) {
    KsvGrid16 g{h.data(), nx, ny};
    KsvPixels32 m{map.data(), nx, ny}, o{out.data(), w, hgt};
    return calctest::Lib().drawpic3D(&g, &m, &o, sizeKm, fovDeg * 0.017453292519943278f, 0.5f, ex, ey, eh, tx, ty,
                                     th, kSky, kGround, tint);
  }
  size_t Count(uint32_t pixel) const {
    size_t n = 0;
    for (int32_t v : out) n += static_cast<uint32_t>(v) == pixel;
    return n;
  }
};

int32_t GoOn(int32_t) { return 1; }
int32_t gCalls = 0;
int32_t StopAtTen(int32_t count) {
  ++gCalls;
  return count < 10 ? 1 : 0;
}

class DrawPic3D : public ::testing::Test {
 protected:
  void SetUp() override { calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn)); }
};

TEST_F(DrawPic3D, FlatGroundUnderTheSkyWithTheTargetAtTheCentre) {
  Scene s(101, 101);
  const int32_t r = s.View(10, 50, 20, 90, 50, 0);
  // Every pixel is written: sky above, terrain below, nothing of the old output.
  EXPECT_EQ(s.Count(0x01020304), 0u);
  EXPECT_EQ(s.Out(100, 0), kSkyPixel);
  EXPECT_NE(s.Out(100, 99), kSkyPixel);
  // The target lies on the ground straight ahead: the ground under it is at
  // the centre row, so it is marked.
  EXPECT_GE(r, s.hgt / 2);
  EXPECT_LE(r, s.hgt / 2 + 1);
  // Each column: sky on top, then terrain down to the bottom.
  for (int32_t x = 0; x < s.w; ++x) {
    bool ground = false;
    for (int32_t y = 0; y < s.hgt; ++y) {
      if (s.Out(x, y) != kSkyPixel) ground = true;
      else ASSERT_FALSE(ground) << x << "," << y;
    }
  }
}

TEST_F(DrawPic3D, ARidgeHidesWhatLiesBehindIt) {
  struct Case {
    int16_t ridge;
    bool hidden;
  };
  for (const Case c : {Case{0, false}, Case{500, true}}) {
    Scene s(101, 101);
    for (int32_t y = 0; y < s.ny; ++y)
      for (int32_t x = 0; x < s.nx; ++x) {
        s.Map(x, y) = x < 48 ? 0xFF0000 : x <= 52 ? 0x00FF00 : 0x0000FF;
        if (x >= 48 && x <= 52) s.H(x, y) = c.ridge;
      }
    const int32_t r = s.View(10, 50, 20, 90, 50, 20);
    size_t behind = 0;
    // Blue terrain, however far it is faded toward the sky, keeps blue well
    // above green; the sky and the other two colours do not.
    for (int32_t v : s.out) {
      const auto p = static_cast<uint32_t>(v);
      behind += static_cast<int>(p & 0xFF) - static_cast<int>((p >> 8) & 0xFF) > 60;
    }
    if (c.hidden) {
      EXPECT_EQ(behind, 0u) << "terrain behind the ridge shows";
      EXPECT_LT(r, s.hgt / 2) << "the target behind the ridge is marked";
      // Just above the centre the ridge shows (green faded toward the sky).
      const uint32_t centre = s.Out(s.w / 2, s.hgt / 2 - 5);
      EXPECT_GT((centre >> 8) & 0xFF, (centre >> 16) & 0xFF);
    } else {
      EXPECT_GT(behind, 0u);
      EXPECT_GE(r, s.hgt / 2);
    }
  }
}

TEST_F(DrawPic3D, VoidCornersNeverLetTheSkyThroughTheGround) {
  Scene s(101, 101);
  for (int32_t y = 0; y < s.ny; ++y)
    for (int32_t x = 0; x < s.nx; ++x) s.H(x, y) = static_cast<int16_t>(100 + x);  // rising away from the eye
  // Scattered void nodes and a block of voids in front of the eye.
  for (int32_t x = 20; x < 80; x += 7) s.H(x, 50) = -32768;
  for (int32_t y = 40; y < 60; ++y)
    for (int32_t x = 30; x < 40; ++x) s.H(x, y) = -32767;
  s.View(5, 50, 200, 95, 50, 200);
  for (int32_t x = 0; x < s.w; ++x) {
    bool ground = false;
    for (int32_t y = 0; y < s.hgt; ++y) {
      if (s.Out(x, y) != kSkyPixel) ground = true;
      else ASSERT_FALSE(ground) << "sky below the ground at " << x << "," << y;
    }
  }
  // Scattered void nodes on level ground, up to the map's far edge, change
  // nothing: their cells are drawn at the height of their good corners.
  Scene level(101, 101), holes(101, 101);
  std::fill(level.h.begin(), level.h.end(), int16_t{100});
  holes.h = level.h;
  for (int32_t y = 1; y < 101; y += 3)
    for (int32_t x = 2; x < 101; x += 3) holes.H(x, y) = -32768;
  level.View(5, 50, 200, 95, 50, 100);
  holes.View(5, 50, 200, 95, 50, 100);
  EXPECT_EQ(holes.out, level.out);
  // A grid without any good node lies at sea level in the ground colour.
  Scene v(41, 41);
  std::fill(v.h.begin(), v.h.end(), int16_t{-32768});
  v.View(2, 20, 50, 38, 20, 0);
  const uint32_t near = v.Out(v.w / 2, v.hgt - 1);
  EXPECT_GT((near >> 8) & 0xFF, ((near >> 16) & 0xFF) + 30) << std::hex << near;
  EXPECT_GT((near >> 8) & 0xFF, (near & 0xFF) + 30) << std::hex << near;
  EXPECT_EQ(v.Out(0, 0), kSkyPixel);
}

TEST_F(DrawPic3D, AStereoEyeTintsTheTerrainAndTheSkyInItsOwnColour) {
  Scene s(101, 101);
  for (int32_t y = 0; y < s.ny; ++y)
    for (int32_t x = 0; x < s.nx; ++x) s.Map(x, y) = 0x20A060;
  KsvGrid16 g{s.h.data(), s.nx, s.ny};
  KsvPixels32 m{s.map.data(), s.nx, s.ny}, o{s.out.data(), s.w, s.hgt};
  calctest::Lib().drawpic3D(&g, &m, &o, 10, 0.7f, 0.5f, 10, 50, 20, 90, 50, 0, 0x0000C8, 0x000032, 0x0000FF);
  for (int32_t v : s.out) ASSERT_EQ(static_cast<uint32_t>(v) & 0x00FFFF, 0u) << std::hex << v;  // red only
  EXPECT_EQ(s.Out(0, 0), 0xC80000u);
}

TEST_F(DrawPic3D, UnusableArgumentsAnswerZeroAndTouchNothing) {
  Scene s(11, 11, 8, 8);
  KsvGrid16 g{s.h.data(), s.nx, s.ny}, noData{nullptr, 11, 11}, thin{s.h.data(), 1, 11};
  KsvPixels32 m{s.map.data(), s.nx, s.ny}, o{s.out.data(), s.w, s.hgt}, none{s.out.data(), 0, 8};
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    const char* what;
    const KsvGrid16* grid;
    KsvPixels32* out;
    float size, ex, tx;
  };
  for (const Case c : {Case{"no grid", nullptr, &o, 10, 1, 8}, Case{"grid without data", &noData, &o, 10, 1, 8},
                       Case{"one column", &thin, &o, 10, 1, 8}, Case{"no output", &g, nullptr, 10, 1, 8},
                       Case{"empty output", &g, &none, 10, 1, 8}, Case{"size 0", &g, &o, 0, 1, 8},
                       Case{"size NaN", &g, &o, nan, 1, 8}, Case{"eye on the target", &g, &o, 10, 5, 5},
                       Case{"eye NaN", &g, &o, 10, nan, 8}}) {
    EXPECT_EQ(calctest::Lib().drawpic3D(c.grid, &m, c.out, c.size, 0.7f, 0.5f, c.ex, 5, 20, c.tx, 5, 0, kSky, kGround,
                                        0),
              0)
        << c.what;
    EXPECT_EQ(s.Count(0x01020304), s.out.size()) << c.what;
  }
  // Without a map picture the terrain takes the ground colour.
  Scene t(11, 11, 8, 8);
  KsvGrid16 tg{t.h.data(), t.nx, t.ny};
  KsvPixels32 to{t.out.data(), t.w, t.hgt};
  calctest::Lib().drawpic3D(&tg, nullptr, &to, 10, 0.7f, 0.5f, 1, 5, 20, 8, 5, 0, kSky, kGround, 0);
  EXPECT_NE(t.Count(kSkyPixel), 0u);
  const uint32_t near = t.Out(4, 7);
  EXPECT_GT((near >> 8) & 0xFF, ((near >> 16) & 0xFF) + 30) << std::hex << near;
}

TEST_F(DrawPic3D, AStopEndsTheViewAtOnce) {
  Scene s(101, 101);
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&StopAtTen));
  gCalls = 0;
  EXPECT_EQ(s.View(10, 50, 20, 90, 50, 0), 0);
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  EXPECT_EQ(gCalls, 10);
  // Columns after the tenth were never drawn.
  EXPECT_EQ(s.Out(150, 0), 0x01020304u);
}

}  // namespace
