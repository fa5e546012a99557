// The picture in memory that engines and overlays draw on without a window:
// its conversions, the engines' shapes on its canvas, the clean picture,
// the signal grid, the pixels and the saved file.
#include <gtest/gtest.h>

#include <FreeImage.h>
#include <filesystem>

#include "core/picfiles.h"
#include "core/pixels.h"
#include "draw/constants.h"
#include "picture/georef.h"
#include "picture/target.h"
#include "gui_env.h"
#include "temp_dir.h"

namespace {

using picture::MemoryPicture;
using picture::PicPoint;

constexpr int32_t kRed = 0x0000FF;  // the drawing layer's colours are 0xBBGGRR
constexpr int32_t kGreen = 0x00FF00;

// Corners in the order north-west, north-east, south-east, south-west, spanning 5 to 5.3 E and
// 52.3 to 52 N.
const picture::PicGeo kGeo{1, {5.0f, 5.3f, 5.3f, 5.0f}, {52.3f, 52.3f, 52.0f, 52.0f}};

// Reads one pixel of the canvas that the drawing calls paint, in the drawing layer's 0xBBGGRR
// form.
int32_t At(MemoryPicture& p, int x, int y) { return p.DrawingCanvas().CanvasSurface().GetPixel(x, y); }

TEST(MemoryPicture, SizeAndPositionsFollowItsGeoReference) {
  MemoryPicture p(121, 61, kGeo, "kaart");
  int32_t w = 0, h = 0;
  ASSERT_TRUE(p.PicSize(w, h));
  EXPECT_EQ(w, 121);
  EXPECT_EQ(h, 61);
  EXPECT_EQ(p.Title(), "kaart");
  float x = 0, y = 0, lon = 0, lat = 0;
  ASSERT_TRUE(p.LonLatToXY(5.15f, 52.15f, x, y));
  float ex = 0, ey = 0;
  // The picture's own conversion must match the free function given the same geo reference and
  // size.
  picture::LonLatToPicXY(kGeo, 121, 61, 5.15f, 52.15f, ex, ey);
  EXPECT_EQ(x, ex);
  EXPECT_EQ(y, ey);
  EXPECT_FALSE(p.LonLatToXY(6.0f, 52.15f, x, y));  // east of the picture
  // Pixel (120, 60), the last of a 121 x 61 picture, lands on the south-east corner, so pixels
  // 0..w-1 span the full extent.
  ASSERT_TRUE(p.XYToLonLat(120, 60, lon, lat));
  EXPECT_NEAR(lon, 5.3f, 1e-5);
  EXPECT_NEAR(lat, 52.0f, 1e-5);
  EXPECT_DOUBLE_EQ(p.AreaKm2(), picture::PictureScaleKm(kGeo));
}

TEST(MemoryPicture, WithoutPixelsNothingIsPlaced) {
  // A 0 x 0 picture reports no size and refuses every conversion and pixel read, even with a geo
  // reference.
  MemoryPicture p(0, 0, kGeo);
  int32_t w = 1, h = 1;
  float x = 0, y = 0;
  PixelArray pixels;
  EXPECT_FALSE(p.PicSize(w, h));
  EXPECT_FALSE(p.LonLatToXY(5.15f, 52.15f, x, y));
  EXPECT_FALSE(p.ReadPixels(pixels));
}

TEST(MemoryPicture, BoxesHoldBothCornersInEitherOrder) {
  struct Case {
    int32_t x0, y0, x1, y1;
  };
  for (const Case c : {Case{5, 8, 10, 20}, Case{10, 20, 5, 8}, Case{10, 8, 5, 20}}) {
    MemoryPicture p(32, 32, kGeo);
    // FillBox includes both corner pixels whichever pair comes first; the pixels one past each
    // edge stay white.
    p.FillBox(c.x0, c.y0, c.x1, c.y1, kRed, true);
    EXPECT_EQ(At(p, 5, 8), kRed);
    EXPECT_EQ(At(p, 10, 20), kRed);
    EXPECT_EQ(At(p, 11, 20), forms::vbWhite);
    EXPECT_EQ(At(p, 10, 21), forms::vbWhite);
    EXPECT_EQ(At(p, 4, 8), forms::vbWhite);
  }
}

TEST(MemoryPicture, PolygonsCopyOrMaskWhatIsThere) {
  MemoryPicture p(40, 40, kGeo);
  p.FillBox(0, 0, 19, 39, kRed, true);
  const std::vector<PicPoint> square{{10, 10}, {30, 10}, {30, 30}, {10, 30}};
  // With false as the last argument, the colour is ANDed with what is already there instead of
  // copied over it.
  p.FillPolygon(square, kGreen, false);
  EXPECT_EQ(At(p, 25, 20), kGreen);       // white AND green
  // Red 0x0000FF AND green 0x00FF00 leaves 0.
  EXPECT_EQ(At(p, 15, 20), 0);            // red AND green
  EXPECT_EQ(At(p, 5, 20), kRed);          // outside the polygon
  p.FillPolygon(square, kGreen, true);
  EXPECT_EQ(At(p, 15, 20), kGreen);
  // Fewer than three points draw nothing.
  p.FillPolygon({{0, 35}, {39, 39}}, kRed, true);
  EXPECT_EQ(At(p, 20, 37), forms::vbWhite);
}

TEST(MemoryPicture, LinesUseThePenWidth) {
  MemoryPicture p(40, 40, kGeo);
  p.DrawLine({2, 20}, {37, 20}, kRed, 1);
  EXPECT_EQ(At(p, 20, 20), kRed);
  // The 1-pixel line at y = 20 leaves y = 22 white, while the 5-pixel line reaches two pixels
  // either side of its centre.
  EXPECT_EQ(At(p, 20, 22), forms::vbWhite);
  p.DrawLine({20, 2}, {20, 37}, kGreen, 5);
  EXPECT_EQ(At(p, 22, 10), kGreen);
}

TEST(MemoryPicture, ClearingGoesBackToTheLastKeptResult) {
  MemoryPicture p(20, 20, kGeo);
  p.FillBox(0, 0, 4, 4, kRed, true);
  // Nothing has been kept yet, so clearing goes back to the blank white picture.
  p.ClearDrawing();
  EXPECT_EQ(At(p, 2, 2), forms::vbWhite);
  p.FillBox(0, 0, 4, 4, kRed, true);
  // ChooseOutput keeps the current drawing as the picture that later clears return to, under the
  // given title.
  const picture::OutputChoice c = p.ChooseOutput("dekking");
  EXPECT_TRUE(c.stays);
  EXPECT_EQ(c.holder, &p);
  EXPECT_EQ(p.OutputTitles(), std::vector<std::string>{"dekking"});
  p.FillBox(10, 10, 14, 14, kGreen, true);
  p.ClearDrawing();
  // The red box was kept by ChooseOutput and stays; the green one drawn after it is cleared.
  EXPECT_EQ(At(p, 2, 2), kRed);
  EXPECT_EQ(At(p, 12, 12), forms::vbWhite);
}

TEST(MemoryPicture, ASignalGridOfTheWrongSizeClearsTheOneItHas) {
  MemoryPicture p(20, 20, kGeo);
  picture::SigHeader h;
  h.LevelUnit = 1;
  h.GridW = 2;
  h.GridH = 1;
  // GridW 2 and GridH 1 mean 3 x 2 = 6 cells, matching the vector.
  p.SetSignalGrid(h, std::vector<int16_t>(6, 7), 2, 1);
  ASSERT_FALSE(p.SignalGrid().Empty());
  EXPECT_EQ(p.SignalGrid().At(2, 1), 7);
  EXPECT_EQ(p.SignalHeader().LevelUnit, 1);
  struct Case {
    size_t cells;
    int32_t w, h;
  };
  // Each case mismatches: 5 cells where 6 are needed, none where a 0 x 0 grid needs one, a
  // negative width, and 6 cells where 5 x 1 needs 12.
  for (const Case c : {Case{5, 2, 1}, Case{0, 0, 0}, Case{6, -1, 1}, Case{6, 5, 1}}) {
    p.SetSignalGrid(h, std::vector<int16_t>(6, 7), 2, 1);
    p.SetSignalGrid(h, std::vector<int16_t>(c.cells, 3), c.w, c.h);
    EXPECT_TRUE(p.SignalGrid().Empty()) << c.cells << " cells for " << c.w << " x " << c.h;
    // The header goes back to its default together with the grid.
    EXPECT_EQ(p.SignalHeader().LevelUnit, 0);
  }
}

TEST(MemoryPicture, PixelsGoOutAndComeBackUnchanged) {
  MemoryPicture p(16, 9, kGeo);
  p.FillBox(3, 2, 6, 4, kRed, true);
  PixelArray pixels;
  ASSERT_TRUE(p.ReadPixels(pixels));
  ASSERT_EQ(pixels.Width(), 16);
  ASSERT_EQ(pixels.Height(), 9);
  // ReadPixels indexes from 1: pixel (5, 4) is canvas (4, 3), inside the box, and comes out as
  // 0xRRGGBB red.
  EXPECT_EQ(pixels(5, 4) & 0xFFFFFF, 0xFF0000u);  // top-down rows, 0xRRGGBB
  EXPECT_EQ(pixels(1, 1) & 0xFFFFFF, 0xFFFFFFu);
  // Pixel (1, 1) is canvas (0, 0), which is where q then shows green.
  pixels(1, 1) = 0x00FF00;
  MemoryPicture q(16, 9, kGeo);
  const int before = q.Refreshes();
  q.WritePixels(pixels);
  // WritePixels must refresh the picture at least once.
  EXPECT_GT(q.Refreshes(), before);
  EXPECT_EQ(At(q, 0, 0), kGreen);
  EXPECT_EQ(At(q, 4, 3), kRed);
}

TEST(MemoryPicture, SavedPictureHoldsTheDrawing) {
  TempDir dir;
  MemoryPicture p(24, 12, kGeo);
  p.FillBox(0, 0, 11, 11, kRed, true);
  const std::string file = dir.file("dekking.png");
  ASSERT_EQ(p.SaveTo(file), "");
  PictureLoad loaded = LoadPictureFile(file);
  ASSERT_NE(loaded.bitmap, nullptr) << loaded.error;
  PixelArray pixels;
  ASSERT_TRUE(FreeImageToDib(loaded.bitmap, pixels, false));
  FreeImage_Unload(loaded.bitmap);
  // The saved file reads back with the same 1-based indexing, so (24, 12) is its last pixel,
  // outside the box.
  EXPECT_EQ(pixels(1, 1) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(pixels(24, 12) & 0xFFFFFF, 0xFFFFFFu);
  // A folder that does not exist: a reason, no file.
  const std::string missing = dir.file("nergens/dekking.png");
  EXPECT_NE(p.SaveTo(missing), "");
  EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
