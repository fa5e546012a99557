// The stereo picture of top3d: a flat map stays in place in both colours, a
// raised block moves its red image right and its cyan image left by its
// disparity, a stop ends it, and unusable arguments leave the output alone.
#include <gtest/gtest.h>

#include <vector>

#include "calc_lib.h"

namespace {

int32_t GoOn(int32_t) { return 1; }
int32_t StopAtOnce(int32_t) { return 0; }

struct Stereo {
  int w, h;
  std::vector<int16_t> heights;
  std::vector<int32_t> src, dst;
  KsvGrid16 grid;
  KsvPixels32 in, out;
  // A grid one node larger than the picture each way, as a map picture is
  // drawn; every pixel grey 0x808080, except a white column at x = white.
  Stereo(int width, int height, int white)
      : w(width), h(height), heights((w + 1) * (h + 1), 100), src(w * h, 0x808080), dst(w * h, 0x123456) {
    for (int y = 0; y < h; ++y) src[y * w + white] = 0xFFFFFF;
    grid = {heights.data(), w + 1, h + 1};
    in = {src.data(), w, h};
    out = {dst.data(), w, h};
  }
  int Red(int x, int y) const { return (dst[y * w + x] >> 16) & 0xFF; }
  int Cyan(int x, int y) const { return dst[y * w + x] & 0xFF; }
};

TEST(Top3d, FlatGroundAtTheBaseLiesInTheScreenPlane) {
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  Stereo s(20, 10, 7);
  ASSERT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &s.out, 10, 100), 1);
  for (int y = 0; y < s.h; ++y)
    for (int x = 0; x < s.w; ++x) {
      const int want = x == 7 ? 255 : 128;
      EXPECT_EQ(s.Red(x, y), want) << x << "," << y;
      EXPECT_EQ(s.Cyan(x, y), want) << x << "," << y;
      EXPECT_EQ((s.dst[y * s.w + x] >> 8) & 0xFF, want);
    }
}

TEST(Top3d, HigherGroundSeparatesTheTwoImagesByItsDisparity) {
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  Stereo s(30, 6, 15);
  // 100 m above the base with a scale of 10 m per pixel: 10 pixels apart.
  for (int16_t& v : s.heights) v = 200;
  ASSERT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &s.out, 10, 100), 1);
  for (int y = 0; y < s.h; ++y) {
    EXPECT_EQ(s.Red(20, y), 255);
    EXPECT_EQ(s.Cyan(10, y), 255);
    EXPECT_EQ(s.Red(15, y), 128);
    EXPECT_EQ(s.Cyan(15, y), 128);
  }
}

TEST(Top3d, NoDataAndLowGroundStayInTheScreenPlane) {
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  Stereo s(20, 4, 9);
  for (int16_t& v : s.heights) v = -32768;
  ASSERT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &s.out, 10, 100), 1);
  for (int y = 0; y < s.h; ++y) {
    EXPECT_EQ(s.Red(9, y), 255);
    EXPECT_EQ(s.Cyan(9, y), 255);
  }
}

TEST(Top3d, AStopEndsTheDrawing) {
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&StopAtOnce));
  Stereo s(8, 8, 3);
  EXPECT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &s.out, 10, 100), 0);
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  // Only the first row was drawn.
  EXPECT_EQ(s.Red(0, 0), 128);
  EXPECT_EQ(s.dst[s.w * 7], 0x123456);
}

TEST(Top3d, UnusableArgumentsLeaveTheOutputAlone) {
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  Stereo s(8, 8, 3);
  KsvPixels32 smaller{s.dst.data(), 7, 8};
  KsvGrid16 tiny{s.heights.data(), 1, 1};
  EXPECT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &smaller, 10, 100), 0);
  EXPECT_EQ(calctest::Lib().top3d(&tiny, &s.in, &s.out, 10, 100), 0);
  EXPECT_EQ(calctest::Lib().top3d(&s.grid, &s.in, &s.out, 0, 100), 0);
  EXPECT_EQ(calctest::Lib().top3d(nullptr, &s.in, &s.out, 10, 100), 0);
  for (int32_t v : s.dst) EXPECT_EQ(v, 0x123456);
}

}  // namespace
