// Pixel arrays: allocation limits, the resampler per mode on small arrays
// with known results, the colour swap, signed formatting, bitmaps and files
// into arrays.
#include "core/pixels.h"

#include <FreeImage.h>
#include <gtest/gtest.h>

#include <cmath>

#include <optional>

#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/task.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "temp_dir.h"

namespace {

uint32_t Bgr(int r, int g, int b) {
  return static_cast<uint32_t>(b) | (static_cast<uint32_t>(g) << 8) | (static_cast<uint32_t>(r) << 16);
}

PixelArray Make(int w, int h, uint32_t fill) {
  PixelArray p;
  EXPECT_TRUE(AllocPixelArray(p, w, h));
  for (int y = 1; y <= h; ++y)
    for (int x = 1; x <= w; ++x) p(x, y) = fill;
  return p;
}

// A 4 x 3 source with a different grey per pixel: value 10 * x + 60 * y.
PixelArray Ramp() {
  PixelArray p;
  EXPECT_TRUE(AllocPixelArray(p, 4, 3));
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) {
      int v = 10 * x + 60 * y;
      p(x, y) = Bgr(v, v, v);
    }
  return p;
}

int Blue(uint32_t p) { return static_cast<int>(p & 0xFF); }

class PixelsTest : public ::testing::Test {
 protected:
  void SetUp() override { gBusy = 1; }
  void TearDown() override { gBusy = 0; }
};

TEST_F(PixelsTest, AllocationLimits) {
  PixelArray p;
  ASSERT_TRUE(AllocPixelArray(p, 3, 2));
  p(3, 2) = 77;
  const struct {
    int w, h;
  } refused[] = {{0, 5}, {5, 0}, {12001, 5}, {5, 12001}, {-1, 5}};
  for (auto r : refused) {
    EXPECT_FALSE(AllocPixelArray(p, r.w, r.h)) << r.w << "x" << r.h;
    EXPECT_EQ(p.Width(), 3);  // the array stays as it was
    EXPECT_EQ(p.Height(), 2);
    EXPECT_EQ(p(3, 2), 77u);
  }
  PixelArray big;
  ASSERT_TRUE(AllocPixelArray(big, 12000, 12000));
  EXPECT_EQ(big.Width(), 12000);
  EXPECT_EQ(big(12000, 12000), 0u);
}

TEST_F(PixelsTest, NearestCopiesTheWholeImage) {
  PixelArray src = Ramp();
  PixelArray dst = Make(4, 3, 0);
  ResampleArray(dst, 0, 0, 4, 3, src, 0, 0, 3, 0, 3, 2, 0, 2, 0, 1, 1, true, true, false);
  for (int y = 1; y <= 3; ++y)
    for (int x = 1; x <= 4; ++x) EXPECT_EQ(dst(x, y), src(x, y)) << x << "," << y;
}

TEST_F(PixelsTest, NearestIgnoresContrastAndBrightness) {
  PixelArray src = Ramp();
  PixelArray dst = Make(4, 3, 0);
  ResampleArray(dst, 0, 0, 4, 3, src, 0, 0, 3, 0, 3, 2, 0, 2, 0, 0.3f, 1.9f, true, true, false);
  EXPECT_EQ(dst(2, 2), src(2, 2));
}

TEST_F(PixelsTest, BilinearContrastAndBrightness) {
  PixelArray src = Ramp();
  struct Case {
    float contrast, brightness;
    int expect;  // at (2, 2): source value 140
  } cases[] = {{1, 1, 140}, {1, 1.5f, 204}, {2, 1, 152}, {1, 0, 12}, {1, 2, 255}, {0.5f, 0.5f, 70}};
  for (auto c : cases) {
    PixelArray dst = Make(4, 3, 0);
    ResampleArray(dst, 0, 0, 4, 3, src, 0, 0, 3, 0, 3, 2, 0, 2, 0, c.contrast, c.brightness, true,
                  false, false);
    EXPECT_EQ(Blue(dst(2, 2)), c.expect) << c.contrast << " " << c.brightness;
  }
}

TEST_F(PixelsTest, BilinearInterpolatesBetweenPixels) {
  PixelArray src = Ramp();
  // Two columns from source x 0..1 (0-based): 7 target columns step 1/6.
  PixelArray dst = Make(7, 1, 0);
  ResampleArray(dst, 0, 0, 7, 1, src, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, true, false, false);
  // Values 70 .. 80 along the row: 70 + 10 * s.
  const int expect[] = {70, 72, 73, 75, 77, 78, 80};
  for (int x = 1; x <= 7; ++x) EXPECT_EQ(Blue(dst(x, 1)), expect[x - 1]) << x;
}

TEST_F(PixelsTest, MergeModes) {
  PixelArray src = Make(2, 2, Bgr(200, 100, 50));
  struct Case {
    int16_t mode;
    float brightness;
    uint32_t old, expect;
  } cases[] = {
      {0, 1, Bgr(10, 20, 30), Bgr(200, 100, 50)},
      {1, 1, Bgr(100, 100, 100), Bgr(150, 100, 75)},   // average
      {1, 2, Bgr(100, 100, 100), Bgr(200, 100, 50)},   // the new value alone
      {1, 3, Bgr(100, 100, 100), Bgr(200, 100, 50)},
      {1, 0, Bgr(100, 100, 100), Bgr(100, 100, 100)},  // the old value alone
      {2, 1, Bgr(255, 128, 0), Bgr(200, 50, 0)},       // v * d / 255: 100*128/255 = 50.2
      {3, 1, Bgr(0xF0, 0x0F, 0xFF), Bgr(200 & 0xF0, 100 & 0x0F, 50)},
      {7, 1, Bgr(1, 2, 3), Bgr(200, 100, 50)},         // unknown modes replace
  };
  for (auto c : cases) {
    PixelArray dst = Make(2, 2, c.old | 0xAB000000u);
    ResampleArray(dst, 0, 0, 2, 2, src, 0, 0, 1, 0, 1, 1, 0, 1, c.mode, 1, c.brightness, true, true,
                  false);
    // Blend and the other modes act on the interpolated value; nearest keeps
    // it unaltered, so contrast 1 and these brightness values only weigh.
    EXPECT_EQ(dst(1, 1), c.expect | 0xAB000000u) << "mode " << c.mode << " b " << c.brightness;
  }
}

TEST_F(PixelsTest, BilinearMergeModesUseTheirOwnOffset) {
  // Bilinear on a uniform source: v = p * contrast + K, where blend takes
  // K = (1 - contrast) * 128 and weight brightness / 2, the other modes
  // K = (brightness - contrast) * 128. Stored bytes round halves to even.
  PixelArray src = Make(2, 2, Bgr(200, 100, 50));
  struct Case {
    int16_t mode;
    float contrast, brightness;
    uint32_t old, expect;
  } cases[] = {
      // K 64, a 0.5: (100 + 164) / 2, (100 + 114) / 2, (100 + 89) / 2 = 94.5 -> 94
      {1, 0.5f, 1, Bgr(100, 100, 100), Bgr(132, 107, 94)},
      // K 64 (not 128), a 0.75: 148, 110.5 -> 110, 91.75 -> 92
      {1, 0.5f, 1.5f, Bgr(100, 100, 100), Bgr(148, 110, 92)},
      // replace, K (1.5 - 0.5) * 128 = 128: 228, 178, 153
      {0, 0.5f, 1.5f, Bgr(1, 2, 3), Bgr(228, 178, 153)},
      // multiply after contrast and brightness: 228 * 255 / 255, 178 * 128 / 255, 0
      {2, 0.5f, 1.5f, Bgr(255, 128, 0), Bgr(228, 89, 0)},
      // And after clamping: 228 & 0x0F, 178 & 0xF0, 153 & 0xFF
      {3, 0.5f, 1.5f, Bgr(0x0F, 0xF0, 0xFF), Bgr(228 & 0x0F, 178 & 0xF0, 153)},
  };
  for (auto c : cases) {
    PixelArray dst = Make(2, 2, c.old);
    ResampleArray(dst, 0, 0, 2, 2, src, 0, 0, 1, 0, 1, 1, 0, 1, c.mode, c.contrast, c.brightness,
                  true, false, false);
    EXPECT_EQ(dst(2, 2), c.expect) << "mode " << c.mode << " b " << c.brightness;
  }
}

TEST_F(PixelsTest, SkipWhiteLeavesTheDestination) {
  PixelArray src = Make(2, 1, 0);
  src(1, 1) = Bgr(253, 253, 253);
  src(2, 1) = Bgr(252, 255, 255);
  PixelArray dst = Make(2, 1, Bgr(1, 2, 3));
  ResampleArray(dst, 0, 0, 2, 1, src, 0, 0, 1, 0, 1, 0, 0, 0, 0, 1, 1, true, true, true);
  EXPECT_EQ(dst(1, 1), Bgr(1, 2, 3));
  EXPECT_EQ(dst(2, 1), Bgr(252, 255, 255));
}

TEST_F(PixelsTest, OnePixelTargetTakesTheFirstCorner) {
  PixelArray src = Ramp();
  PixelArray dst = Make(1, 1, 0);
  ResampleArray(dst, 0, 0, 1, 1, src, 2, 1, 3, 1, 3, 2, 2, 2, 0, 1, 1, true, true, false);
  EXPECT_EQ(dst(1, 1), src(3, 2));
  PixelArray row = Make(3, 1, 0);
  ResampleArray(row, 0, 0, 3, 1, src, 0, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, true, true, false);
  EXPECT_EQ(row(1, 1), src(1, 3));
  EXPECT_EQ(row(2, 1), src(2, 3));
  EXPECT_EQ(row(3, 1), src(3, 3));
}

TEST_F(PixelsTest, ClipsToTheDestinationAndSkipsOutside) {
  PixelArray src = Make(2, 2, Bgr(9, 9, 9));
  PixelArray dst = Make(3, 3, Bgr(1, 1, 1));
  // Target rectangle 4 x 4 at offset (1, 1): mapping from source -1..2, so
  // only part of it lies inside the source; rows and columns beyond the
  // destination are clipped.
  ResampleArray(dst, 1, 1, 4, 4, src, -1, -1, 2, -1, 2, 2, -1, 2, 0, 1, 1, true, true, false);
  EXPECT_EQ(dst(1, 1), Bgr(1, 1, 1));  // outside the target
  EXPECT_EQ(dst(2, 2), Bgr(1, 1, 1));  // maps to source -1: outside
  EXPECT_EQ(dst(3, 3), Bgr(9, 9, 9));
  EXPECT_EQ(dst(2, 3), Bgr(1, 1, 1));
}

TEST_F(PixelsTest, StopsWhenTheTaskIsStopped) {
  PixelArray src = Make(2, 2, Bgr(9, 9, 9));
  PixelArray dst = Make(2, 40, 0);
  gBusy = 0;
  ResampleArray(dst, 0, 0, 2, 40, src, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, true, true, false);
  EXPECT_EQ(dst(1, 32), Bgr(9, 9, 9));
  EXPECT_EQ(dst(1, 33), 0u);  // returned after row 32
}

TEST_F(PixelsTest, ReportsProgressEvery32Rows) {
  PixelArray src = Make(2, 2, Bgr(9, 9, 9));
  PixelArray dst = Make(2, 70, 0);
  int events = 0;
  EventLoopSeams counting = CurrentEventLoopSeams();
  counting.doEvents = [&events] { ++events; };
  std::optional<ksv::SeamGuard<EventLoopSeams>> guard;
  guard.emplace(SetEventLoopSeams, counting);
  ResampleArray(dst, 0, 0, 2, 70, src, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, false, true, false);
  EXPECT_EQ(events, 2 + 2);  // TaskTick yields too, at rows 32 and 64
  events = 0;
  ResampleArray(dst, 0, 0, 2, 70, src, 0, 0, 1, 0, 1, 1, 0, 1, 0, 1, 1, true, true, false);
  EXPECT_EQ(events, 2);
  guard.reset();
  EXPECT_EQ(dst(2, 70), Bgr(9, 9, 9));
}

TEST_F(PixelsTest, SwapAndSignedFormat) {
  EXPECT_EQ(SwapRgbBgr(0x00112233), 0x00332211);
  EXPECT_EQ(SwapRgbBgr(static_cast<int32_t>(0xFF112233u)), 0x00332211);
  char sep = vb::DecimalSeparator();
  vb::SetDecimalSeparator('.');
  EXPECT_EQ(FormatSigned(-0.00001, "0.00"), "-0.00");
  EXPECT_EQ(FormatSigned(0, "0.00"), "0.00");
  EXPECT_EQ(FormatSigned(-12.345, "0.0 m"), "-12.3 m");
  EXPECT_EQ(FormatSigned(3.14159, "0.00000"), "3.14159");
  // A value that cannot be computed shows empty, without a sign of its own.
  for (double v : {std::nan(""), HUGE_VAL, -HUGE_VAL}) {
    EXPECT_EQ(FormatSigned(v, "0.0dBm"), "") << v;
    EXPECT_EQ(ValueWithUnit(FormatSigned(v, "0.0"), " dBm"), "") << v;
  }
  EXPECT_EQ(ValueWithUnit(FormatSigned(-3.25, "0.0"), " dBm"), "-3.3 dBm");
  vb::SetDecimalSeparator(sep);
}

TEST_F(PixelsTest, SystemErrorText) {
  EXPECT_NE(::SystemErrorText(2), "");
  EXPECT_EQ(::SystemErrorText(2).substr(::SystemErrorText(2).size() - 2), "\r\n");
  EXPECT_EQ(::SystemErrorText(987654), "");
}

TEST_F(PixelsTest, BitmapIntoArrayBothWays) {
  FIBITMAP* b = NewBitmap24(3, 2);
  ASSERT_NE(b, nullptr);
  // FreeImage's first scan line is the bottom row.
  BYTE* bottom = FreeImage_GetScanLine(b, 0);
  bottom[0] = 1; bottom[1] = 2; bottom[2] = 3;  // bottom-left pixel: blue 1, green 2, red 3
  PixelArray top;
  ASSERT_TRUE(FreeImageToDib(b, top, false));
  EXPECT_EQ(top.Width(), 3);
  EXPECT_EQ(top.Height(), 2);
  EXPECT_EQ(top(1, 2), 0x030201u);
  EXPECT_EQ(top(1, 1), 0xFFFFFFu);
  PixelArray up;
  ASSERT_TRUE(FreeImageToDib(b, up, true));
  EXPECT_EQ(up(1, 1), 0x030201u);
  FreeImage_Unload(b);
  PixelArray none;
  EXPECT_FALSE(FreeImageToDib(nullptr, none, false));
  EXPECT_TRUE(none.Empty());
}

TEST_F(PixelsTest, LoadImageFile) {
  TempDir dir;
  FIBITMAP* b = NewBitmap24(5, 4);
  FreeImage_GetScanLine(b, 3)[0] = 10;  // top-left pixel blue 10
  ASSERT_TRUE(FreeImage_Save(FIF_BMP, b, dir.file("a.bmp").c_str(), 0));
  FreeImage_Unload(b);
  PixelArray p;
  ASSERT_TRUE(LoadImageFile(dir.file("a.bmp"), p));
  EXPECT_EQ(p.Width(), 5);
  EXPECT_EQ(p.Height(), 4);
  EXPECT_EQ(p(1, 1), 0xFFFF0Au);
  EXPECT_EQ(p(5, 4), 0xFFFFFFu);
  dir.write("junk.bmp", "not a picture at all");
  PixelArray q;
  EXPECT_FALSE(LoadImageFile(dir.file("junk.bmp"), q));
  EXPECT_FALSE(LoadImageFile(dir.file("missing.png"), q));
  dir.write("cut.bmp", dir.read("a.bmp").substr(0, 30));
  EXPECT_FALSE(LoadImageFile(dir.file("cut.bmp"), q));
  EXPECT_TRUE(q.Empty());
}

}  // namespace
