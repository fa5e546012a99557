// Map drawing: the BMP file's shape and orientation, palette bands and
// blends, shading direction, contour lines, the X-ray modes, and a stop
// through the progress callback (no file left behind).
#include <gtest/gtest.h>

#include <unistd.h>

#include <FreeImage.h>

#include <filesystem>
#include <fstream>

#include "calc_lib.h"

namespace fs = std::filesystem;

namespace {

struct Bmp {
  int width = 0, height = 0;
  std::vector<unsigned char> bytes;
  // Pixel at column x, row y counted from the top; returns {r, g, b}.
  std::array<int, 3> at(int x, int yTop) const {
    const int stride = (width * 3 + 3) & ~3;
    const size_t k = 54 + static_cast<size_t>(height - 1 - yTop) * stride + 3 * x;
    return {bytes[k + 2], bytes[k + 1], bytes[k]};
  }
};

bool ReadBmp(const std::string& path, Bmp& bmp) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bmp.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (bmp.bytes.size() < 54 || bmp.bytes[0] != 'B' || bmp.bytes[1] != 'M') return false;
  auto u32 = [&](int o) { return bmp.bytes[o] | bmp.bytes[o + 1] << 8 | bmp.bytes[o + 2] << 16 | bmp.bytes[o + 3] << 24; };
  bmp.width = u32(18);
  bmp.height = u32(22);
  const int bits = bmp.bytes[28] | bmp.bytes[29] << 8;
  const size_t need = 54 + static_cast<size_t>((bmp.width * 3 + 3) & ~3) * bmp.height;
  return bits == 24 && bmp.bytes.size() == need;
}

struct Fixture {
  fs::path dir = fs::temp_directory_path() / ("calc_draw_" + std::to_string(::getpid()));
  std::vector<int16_t> data;
  KsvGrid16 grid{};
  KsvMapRecord map{};
  int16_t steps[11], red[12], green[12], blue[12];
  Fixture(int nx, int ny) : data(static_cast<size_t>(nx) * ny, 0) {
    fs::create_directories(dir);
    grid = {data.data(), nx, ny};
    map.sizeKm = 10.0f;
    map.con = 0.0f;
    map.bri = 70.0f;  // a new network's brightness: the colours as they are
    map.light = 335.0f;
    map.minx = 0.0f;
    map.maxx = 1000.0f;
    for (int i = 0; i < 11; ++i) steps[i] = static_cast<int16_t>(100 * i);
    for (int i = 0; i < 12; ++i) {
      red[i] = static_cast<int16_t>(20 * i);
      green[i] = static_cast<int16_t>(255 - 20 * i);
      blue[i] = static_cast<int16_t>(i % 2 ? 200 : 10);
    }
  }
  ~Fixture() { fs::remove_all(dir); }
  int16_t& h(int col, int row) { return data[static_cast<size_t>(row) * grid.nx + col]; }
  int32_t Draw(const std::string& name, int16_t blend = 0, float contour = 0.0f) {
    return calctest::Lib().fastdraw(&map, &grid, (dir / name).c_str(), 0, 0,
                                    static_cast<int16_t>(grid.nx), static_cast<int16_t>(grid.ny),
                                    steps, red, green, blue, blend, contour);
  }
  std::string path(const std::string& name) const { return (dir / name).string(); }
};

TEST(FastDraw, PaletteBandsNorthAtTheTop) {
  Fixture f(5, 3);  // row 2 is north
  const int16_t rowHeights[3] = {50, 250, 2000};
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 5; ++c) f.h(c, r) = rowHeights[r];
  f.map.Mapmode = 5;
  ASSERT_EQ(f.Draw("a.bmp"), 1);
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(f.path("a.bmp"), bmp));
  EXPECT_EQ(bmp.width, 5);
  EXPECT_EQ(bmp.height, 3);
  // Flat rows, no shading: exact palette colours. 2000 is above threshold 10.
  EXPECT_EQ(bmp.at(2, 0), (std::array<int, 3>{f.red[11], f.green[11], f.blue[11]}));
  EXPECT_EQ(bmp.at(2, 1), (std::array<int, 3>{f.red[3], f.green[3], f.blue[3]}));  // 250: from threshold 2
  EXPECT_EQ(bmp.at(2, 2), (std::array<int, 3>{f.red[1], f.green[1], f.blue[1]}));  // 50: from threshold 0
  EXPECT_FALSE(fs::exists(f.path("a.bmp.part")));
}

// The program loads the file with FreeImage: an odd width (padded rows), the
// north row at the top of the picture (FreeImage counts scan lines from the
// bottom), the exact palette colours.
TEST(FastDraw, FreeImageLoadsTheBitmapNorthUp) {
  Fixture f(7, 4);
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 7; ++c) f.h(c, r) = static_cast<int16_t>(50 + 100 * r + (c == 6 ? 300 : 0));
  f.map.Mapmode = 5;
  f.map.con = 0.0f;
  ASSERT_EQ(f.Draw("fi.bmp"), 1);
  FIBITMAP* dib = FreeImage_Load(FIF_BMP, f.path("fi.bmp").c_str(), 0);
  ASSERT_NE(dib, nullptr);
  EXPECT_EQ(FreeImage_GetWidth(dib), 7u);
  EXPECT_EQ(FreeImage_GetHeight(dib), 4u);
  EXPECT_EQ(FreeImage_GetBPP(dib), 24u);
  for (int r = 0; r < 4; ++r) {
    for (int c : {0, 6}) {
      // Grid row r (from the south) is scan line r; colour index = band + 1.
      const int colour = 1 + r + (c == 6 ? 3 : 0);
      RGBQUAD px;
      ASSERT_TRUE(FreeImage_GetPixelColor(dib, c, r, &px));
      EXPECT_EQ(px.rgbRed, f.red[colour]) << "row " << r << " column " << c;
      EXPECT_EQ(px.rgbGreen, f.green[colour]) << "row " << r << " column " << c;
      EXPECT_EQ(px.rgbBlue, f.blue[colour]) << "row " << r << " column " << c;
    }
  }
  FreeImage_Unload(dib);
}

TEST(FastDraw, BlendedPaletteMixesNeighbouringColours) {
  Fixture f(1, 1);
  f.h(0, 0) = 250;  // halfway between thresholds 2 and 3
  f.map.Mapmode = 5;
  ASSERT_EQ(f.Draw("b.bmp", -1), 1);
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(f.path("b.bmp"), bmp));
  const auto px = bmp.at(0, 0);
  EXPECT_NEAR(px[0], (f.red[3] + f.red[4]) / 2.0, 1.0);
  EXPECT_NEAR(px[1], (f.green[3] + f.green[4]) / 2.0, 1.0);
  EXPECT_NEAR(px[2], (f.blue[3] + f.blue[4]) / 2.0, 1.0);
}

TEST(FastDraw, LightFromTheEastBrightensEastFacingSlopes) {
  Fixture f(20, 20);
  for (int r = 0; r < 20; ++r)
    for (int c = 0; c < 20; ++c) f.h(c, r) = static_cast<int16_t>(c < 10 ? 500 - 40 * (10 - c) : 500 - 40 * (c - 10));
  f.map.Mapmode = 0;
  f.map.sizeKm = 0.5f;  // 26 m between nodes: slopes of 1.5
  f.map.con = 50.0f;
  f.map.light = 90.0f;
  ASSERT_EQ(f.Draw("c.bmp"), 1);
  Bmp bmp;
  ASSERT_TRUE(ReadBmp(f.path("c.bmp"), bmp));
  // Columns 13..16 face east, 3..6 face west; same heights on both sides.
  EXPECT_GT(bmp.at(15, 10)[0], bmp.at(5, 10)[0] + 20);
  f.map.light = 270.0f;
  ASSERT_EQ(f.Draw("d.bmp"), 1);
  ASSERT_TRUE(ReadBmp(f.path("d.bmp"), bmp));
  EXPECT_LT(bmp.at(15, 10)[0] + 20, bmp.at(5, 10)[0]);
  // Contrast 0: both sides alike.
  f.map.con = 0.0f;
  ASSERT_EQ(f.Draw("e.bmp"), 1);
  ASSERT_TRUE(ReadBmp(f.path("e.bmp"), bmp));
  EXPECT_EQ(bmp.at(15, 10), bmp.at(5, 10));
}

TEST(FastDraw, ContourLinesFollowTheBits) {
  Fixture f(30, 1);
  for (int c = 0; c < 30; ++c) f.h(c, 0) = static_cast<int16_t>(c * 10 + 5);  // 5 .. 295
  f.map.Mapmode = 0;
  f.map.minx = -1000.0f;  // mid greys, so that every darkening shows
  struct Case {
    uint8_t c1;
    float step;
    int darkColumns;
  };
  // Crossings toward the east: every 10 m at each column (29), 100 m at 2, free 50 m at 5.
  for (const Case& c : {Case{0, 0.0f, 0}, Case{2, 0.0f, 2}, Case{8, 50.0f, 5}, Case{1, 0.0f, 29}}) {
    f.map.c1 = c.c1;
    ASSERT_EQ(f.Draw("f.bmp", 0, c.step), 1);
    Bmp plain, lines;
    f.map.c1 = 0;
    ASSERT_EQ(f.Draw("g.bmp", 0, c.step), 1);
    ASSERT_TRUE(ReadBmp(f.path("f.bmp"), lines));
    ASSERT_TRUE(ReadBmp(f.path("g.bmp"), plain));
    int dark = 0;
    for (int x = 0; x < 30; ++x) dark += lines.at(x, 0)[0] < plain.at(x, 0)[0];
    EXPECT_EQ(dark, c.darkColumns) << "c1 " << int(c.c1);
  }
}

TEST(FastDraw, GreyXrayAndInvertedXray) {
  Fixture f(10, 10);
  for (int r = 0; r < 10; ++r)
    for (int c = 0; c < 10; ++c) f.h(c, r) = static_cast<int16_t>(c * c * 10);
  Bmp grey, xray, inverted;
  f.map.Mapmode = 0;
  ASSERT_EQ(f.Draw("grey.bmp"), 1);
  f.map.Mapmode = 3;
  ASSERT_EQ(f.Draw("x.bmp"), 1);
  f.map.Mapmode = 4;
  ASSERT_EQ(f.Draw("xi.bmp"), 1);
  ASSERT_TRUE(ReadBmp(f.path("grey.bmp"), grey));
  ASSERT_TRUE(ReadBmp(f.path("x.bmp"), xray));
  ASSERT_TRUE(ReadBmp(f.path("xi.bmp"), inverted));
  EXPECT_GT(grey.at(9, 5)[0], grey.at(1, 5)[0]);  // higher is lighter
  EXPECT_GT(xray.at(9, 5)[0], xray.at(1, 5)[0]);  // steeper is brighter
  for (int x = 0; x < 10; ++x) EXPECT_EQ(inverted.at(x, 5)[0], 255 - xray.at(x, 5)[0]);
  for (int mode : {1, 2}) {
    f.map.Mapmode = static_cast<int16_t>(mode);
    ASSERT_EQ(f.Draw("col.bmp"), 1);
    Bmp col;
    ASSERT_TRUE(ReadBmp(f.path("col.bmp"), col));
    EXPECT_NE(col.at(0, 5), col.at(9, 5));
  }
}

int32_t gTicks = 0;
int32_t StopAfterFive(int32_t) { return ++gTicks < 5 ? 1 : 0; }
int32_t GoOn(int32_t) { return 1; }

TEST(FastDraw, StoppedDrawingLeavesNoFile) {
  Fixture f(50, 40);
  f.map.Mapmode = 5;
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&StopAfterFive));
  gTicks = 0;
  EXPECT_EQ(f.Draw("stop.bmp"), 0);
  EXPECT_EQ(gTicks, 5);
  EXPECT_FALSE(fs::exists(f.path("stop.bmp")));
  EXPECT_FALSE(fs::exists(f.path("stop.bmp.part")));
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  EXPECT_EQ(f.Draw("go.bmp"), 1);
  EXPECT_TRUE(fs::exists(f.path("go.bmp")));
  // An unwritable place: no file, result 0.
  EXPECT_EQ(calctest::Lib().fastdraw(&f.map, &f.grid, "/nonexistent-dir/x.bmp", 0, 0, 50, 40, f.steps,
                                     f.red, f.green, f.blue, 0, 0.0f), 0);
}

}  // namespace
