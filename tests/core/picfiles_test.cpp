// Picture files: each format written and read back with FreeImage (pixels,
// palette size, transparency entries), the extension rule, the white
// threshold, the JPEG conversions.
#include "core/picfiles.h"

#include <FreeImage.h>
#include <array>

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "common/declared_pictures.h"
#include "core/globals.h"
#include "core/pixels.h"
#include "core/ui.h"
#include "platform/seams.h"
#include "temp_dir.h"

namespace {

class PicFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPngWhiteTrans = true;
    gPngOptPalette = false;
    gPngTransparency = 255;
    messages_.clear();
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& t, int style, const std::string&) {
      messages_.push_back(t);
      styles_.push_back(style);
      return 1;
    };
    guard_.emplace(SetUiSeams, ui);
  }
  void TearDown() override { guard_.reset(); }
  std::vector<std::string> messages_;
  std::vector<int> styles_;
  std::optional<ksv::SeamGuard<UiSeams>> guard_;
  TempDir dir_;
};

// A 4 x 2 picture: top row white, red, green, blue; bottom row grey 208,
// grey 207/255/255, black, white.
// (Larger sizes keep the rest white; the icon writer wants at least 16 x 16.)
FIBITMAP* Sample(int w = 4, int h = 2) {
  FIBITMAP* b = NewBitmap24(w, h);
  auto set = [b, h](int x, int yTop, int r, int g, int bl) {
    BYTE* line = FreeImage_GetScanLine(b, h - 1 - yTop);
    line[x * 3 + FI_RGBA_RED] = static_cast<BYTE>(r);
    line[x * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(g);
    line[x * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(bl);
  };
  set(1, 0, 255, 0, 0);
  set(2, 0, 0, 255, 0);
  set(3, 0, 0, 0, 255);
  set(0, 1, 208, 208, 208);
  set(1, 1, 207, 255, 255);
  set(2, 1, 0, 0, 0);
  return b;
}

RGBQUAD PixelOf(FIBITMAP* b, int x, int yTop) {
  RGBQUAD q{};
  FreeImage_GetPixelColor(b, x, FreeImage_GetHeight(b) - 1 - yTop, &q);
  if (FreeImage_GetBPP(b) == 8) {
    BYTE index = 0;
    FreeImage_GetPixelIndex(b, x, FreeImage_GetHeight(b) - 1 - yTop, &index);
    q = FreeImage_GetPalette(b)[index];
  }
  return q;
}

// The transparency entry of the pixel at (x, yTop) of a palette picture.
int AlphaOf(FIBITMAP* b, int x, int yTop) {
  BYTE index = 0;
  FreeImage_GetPixelIndex(b, x, FreeImage_GetHeight(b) - 1 - yTop, &index);
  return FreeImage_GetTransparencyTable(b)[index];
}

// The atomic save writes the very bytes FreeImage's own memory stream holds
// for each format (the TIFF writer seeks back to its header), large pictures
// and compressed ones included.
TEST_F(PicFilesTest, SavedBytesAreThoseOfTheMemoryStream) {
  struct Case {
    FREE_IMAGE_FORMAT format;
    int flags;
    int bpp;
    const char* name;
  };
  const Case cases[] = {{FIF_TIFF, TIFF_NONE, 24, "a.tif"}, {FIF_TIFF, TIFF_NONE, 32, "b.tif"},
                        {FIF_TIFF, TIFF_NONE, 8, "c.tif"},  {FIF_PNG, 0, 24, "d.png"},
                        {FIF_BMP, 0, 24, "e.bmp"},          {FIF_JPEG, JPEG_QUALITYGOOD, 24, "f.jpg"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FIBITMAP* sample = Sample(700, 500);
    FIBITMAP* b = c.bpp == 24 ? FreeImage_Clone(sample) : c.bpp == 32 ? FreeImage_ConvertTo32Bits(sample)
                                                                       : FreeImage_ConvertTo8Bits(sample);
    FreeImage_Unload(sample);
    ASSERT_NE(b, nullptr);
    FIMEMORY* mem = FreeImage_OpenMemory();
    ASSERT_TRUE(FreeImage_SaveToMemory(c.format, b, mem, c.flags));
    BYTE* data = nullptr;
    DWORD size = 0;
    ASSERT_TRUE(FreeImage_AcquireMemory(mem, &data, &size));
    const std::string want(reinterpret_cast<const char*>(data), size);
    FreeImage_CloseMemory(mem);
    ASSERT_TRUE(picfiles::SaveAtomically(b, c.format, c.flags, dir_.file(c.name)));
    FreeImage_Unload(b);
    std::ifstream in(dir_.file(c.name), std::ios::binary);
    const std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(got.size(), want.size());
    EXPECT_TRUE(got == want);
  }
}

TEST_F(PicFilesTest, FormatFromTheExtension) {
  struct Case {
    const char* path;
    int format;
  } cases[] = {
      {"a.bmp", FIF_BMP},   {"a.ico", FIF_ICO},    {"a.jpg", FIF_JPEG}, {"a.jpeg", FIF_JPEG},
      {"a.png", FIF_PNG},   {"a.tif", FIF_TIFF},   {"a.tiff", FIF_TIFF}, {"a.gif", FIF_GIF},
      {"a.PNG", FIF_PNG},   {"a.Jpg", FIF_JPEG},   {"X2.BMP", FIF_BMP},  {"a.TIFF", FIF_TIFF},
      {"a.txt", -1},        {"a.TXT", -1},         {"png", -1},
      {"", -1},             {"c:\\maps\\x.gif", FIF_GIF},
  };
  for (auto c : cases) {
    auto f = PictureFormatOf(c.path);
    EXPECT_EQ(f ? f->format : -1, c.format) << c.path;
  }
  EXPECT_EQ(PictureFormatOf("a.jpg")->flags, 256);
  EXPECT_EQ(PictureFormatOf("a.tif")->flags, 2048);
}

TEST_F(PicFilesTest, UnknownExtensionWritesNothingSilently) {
  FIBITMAP* b = Sample();
  EXPECT_FALSE(SaveBitmapAsPictureFile(b, dir_.file("x.txt")));
  EXPECT_FALSE(SaveBitmapAsPictureFile(b, dir_.file("x.pn")));
  EXPECT_FALSE(dir_.exists("x.txt"));
  EXPECT_FALSE(dir_.exists("x.pn"));
  EXPECT_TRUE(messages_.empty());
  FreeImage_Unload(b);
}

TEST_F(PicFilesTest, UpperCaseExtensionWritesItsFormat) {
  struct Case {
    const char* name;
    FREE_IMAGE_FORMAT format;
  };
  for (const Case c : {Case{"X2.BMP", FIF_BMP}, Case{"x.PNG", FIF_PNG}, Case{"x.Jpg", FIF_JPEG}}) {
    FIBITMAP* b = Sample();
    EXPECT_TRUE(SaveBitmapAsPictureFile(b, dir_.file(c.name))) << c.name;
    FreeImage_Unload(b);
    EXPECT_EQ(FreeImage_GetFileType(dir_.file(c.name).c_str(), 0), c.format) << c.name;
  }
  EXPECT_TRUE(messages_.empty());
}

TEST_F(PicFilesTest, NoBitmapGivesTheMissingMessage) {
  const PictureSaveResult r = SaveBitmapAsPictureFile(nullptr, dir_.file("x.png"));
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "DLL Vrije afbeelding ontbeekt");
  EXPECT_TRUE(messages_.empty());  // the caller shows it
  EXPECT_FALSE(dir_.exists("x.png"));
}

TEST_F(PicFilesTest, TwentyFourBitFormatsKeepThePixels) {
  for (const char* name : {"p.bmp", "p.ico", "p.tif"}) {
    gPngWhiteTrans = false;  // TIFF with both palette settings off: 24 bits
    const bool icon = std::string(name) == "p.ico";
    FIBITMAP* b = icon ? Sample(16, 16) : Sample();
    ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file(name))) << name;
    FreeImage_Unload(b);
    FIBITMAP* r = FreeImage_Load(FreeImage_GetFileType(dir_.file(name).c_str(), 0), dir_.file(name).c_str(), 0);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_GE(FreeImage_GetBPP(r), 24u) << name;
    EXPECT_EQ(FreeImage_GetColorsUsed(r), 0u) << name;  // no palette
    EXPECT_EQ(FreeImage_GetWidth(r), icon ? 16u : 4u);
    EXPECT_EQ(FreeImage_GetHeight(r), icon ? 16u : 2u);
    RGBQUAD q = PixelOf(r, 1, 0);
    EXPECT_EQ(q.rgbRed, 255) << name;
    EXPECT_EQ(q.rgbGreen, 0) << name;
    q = PixelOf(r, 1, 1);
    EXPECT_EQ(q.rgbRed, 207) << name;
    EXPECT_EQ(q.rgbBlue, 255) << name;
    FreeImage_Unload(r);
  }
}

TEST_F(PicFilesTest, JpegIsWrittenWithGoodQuality) {
  FIBITMAP* b = Sample();
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.jpeg")));
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.jpg")));
  FreeImage_Unload(b);
  EXPECT_EQ(FreeImage_GetFileType(dir_.file("p.jpeg").c_str(), 0), FIF_JPEG);
  FIBITMAP* r = FreeImage_Load(FIF_JPEG, dir_.file("p.jpg").c_str(), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(r), 24u);
  RGBQUAD q = PixelOf(r, 0, 0);
  EXPECT_GT(q.rgbRed, 200);  // white stays light (lossy)
  FreeImage_Unload(r);
}

TEST_F(PicFilesTest, PngHasPaletteAndWhiteTransparency) {
  FIBITMAP* b = Sample();
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.png")));
  FreeImage_Unload(b);
  FIBITMAP* r = FreeImage_Load(FIF_PNG, dir_.file("p.png").c_str(), 0);
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(r), 8u);
  EXPECT_EQ(FreeImage_GetColorsUsed(r), 256u);
  EXPECT_EQ(FreeImage_GetTransparencyCount(r), 256u);
  EXPECT_EQ(AlphaOf(r, 0, 0), 0);    // white
  EXPECT_EQ(AlphaOf(r, 0, 1), 0);    // 208, 208, 208 counts as white
  EXPECT_EQ(AlphaOf(r, 1, 1), 255);  // 207, 255, 255 does not
  EXPECT_EQ(AlphaOf(r, 1, 0), 255);  // red
  EXPECT_EQ(AlphaOf(r, 2, 1), 255);  // black
  RGBQUAD q = PixelOf(r, 3, 0);
  EXPECT_EQ(q.rgbBlue, 255);
  EXPECT_EQ(q.rgbRed, 0);
  q = PixelOf(r, 1, 1);
  EXPECT_EQ(q.rgbRed, 207);
  FreeImage_Unload(r);
}

TEST_F(PicFilesTest, TransparencyOffGivesOneOpacityEverywhere) {
  gPngWhiteTrans = false;
  gPngTransparency = 128;
  FIBITMAP* b = NewBitmap24(3, 3);  // an all-white map
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("w.png")));
  FreeImage_Unload(b);
  FIBITMAP* r = FreeImage_Load(FIF_PNG, dir_.file("w.png").c_str(), 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(FreeImage_GetTransparencyCount(r), 256u);
  const BYTE* t = FreeImage_GetTransparencyTable(r);
  for (int i = 0; i < 256; ++i) EXPECT_EQ(t[i], 128) << i;
  FreeImage_Unload(r);
}

TEST_F(PicFilesTest, AllWhiteMapIsTransparent) {
  FIBITMAP* b = NewBitmap24(3, 3);
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("w.png")));
  FreeImage_Unload(b);
  FIBITMAP* r = FreeImage_Load(FIF_PNG, dir_.file("w.png").c_str(), 0);
  ASSERT_NE(r, nullptr);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(AlphaOf(r, x, y), 0);
  FreeImage_Unload(r);
}

TEST_F(PicFilesTest, GifAndPaletteTiff) {
  gPngOptPalette = true;  // the neural-net quantizer, with its status text
  gPngWhiteTrans = false;  // an opaque palette
  FIBITMAP* b = Sample();
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.gif")));
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.tiff")));
  FreeImage_Unload(b);
  EXPECT_EQ(gStatusText, "Optimalisatie van kleurenpalet...");
  for (const char* name : {"p.gif", "p.tiff"}) {
    FIBITMAP* r = FreeImage_Load(FreeImage_GetFileType(dir_.file(name).c_str(), 0), dir_.file(name).c_str(), 0);
    ASSERT_NE(r, nullptr) << name;
    EXPECT_EQ(FreeImage_GetBPP(r), 8u) << name;
    EXPECT_EQ(FreeImage_GetColorsUsed(r), 256u) << name;
    RGBQUAD q = PixelOf(r, 2, 0);
    EXPECT_LT(q.rgbRed, 20) << name;
    EXPECT_GT(q.rgbGreen, 235) << name;
    FreeImage_Unload(r);
  }
  // One sample per pixel: no extra channel that readers cannot name.
  FIBITMAP* t = FreeImage_Load(FIF_TIFF, dir_.file("p.tiff").c_str(), 0);
  ASSERT_NE(t, nullptr);
  EXPECT_FALSE(FreeImage_IsTransparent(t));
  FreeImage_Unload(t);
}

// A picture of at most 256 colours (a plot on a map drawn from the palette)
// keeps every pixel exactly, whichever quantizer is chosen; one of more
// colours still gets a palette of 256 near its colours.
TEST_F(PicFilesTest, FewColoursArePalettedExactlyManyAreQuantized) {
  struct Case {
    const char* name;
    int colours;
    bool optimise;
  };
  for (const Case c : {Case{"few.png", 256, false}, Case{"few.gif", 256, true},
                       Case{"many.png", 300, false}, Case{"many.gif", 300, true}}) {
    SCOPED_TRACE(c.name);
    gPngOptPalette = c.optimise;
    const int w = 20, h = 15;  // 300 pixels, colour i at pixel i modulo the count
    FIBITMAP* b = NewBitmap24(w, h);
    auto colour = [&](int i) {
      const int k = i % c.colours;
      return std::array<int, 3>{(k * 37) & 255, (k * 11 + k / 256 * 101) & 255, 255 - k % 256};
    };
    for (int i = 0; i < w * h; ++i) {
      BYTE* line = FreeImage_GetScanLine(b, h - 1 - i / w);
      const auto rgb = colour(i);
      line[(i % w) * 3 + FI_RGBA_RED] = static_cast<BYTE>(rgb[0]);
      line[(i % w) * 3 + FI_RGBA_GREEN] = static_cast<BYTE>(rgb[1]);
      line[(i % w) * 3 + FI_RGBA_BLUE] = static_cast<BYTE>(rgb[2]);
    }
    ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file(c.name)));
    FreeImage_Unload(b);
    FIBITMAP* r = FreeImage_Load(FreeImage_GetFileType(dir_.file(c.name).c_str(), 0),
                                 dir_.file(c.name).c_str(), 0);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(FreeImage_GetBPP(r), 8u);
    int exact = 0;
    for (int i = 0; i < w * h; ++i) {
      const RGBQUAD q = PixelOf(r, i % w, i / w);
      const auto rgb = colour(i);
      exact += q.rgbRed == rgb[0] && q.rgbGreen == rgb[1] && q.rgbBlue == rgb[2];
    }
    if (c.colours <= 256) {
      EXPECT_EQ(exact, w * h);
    } else {
      EXPECT_LT(exact, w * h);  // 300 colours cannot all stay
    }
    FreeImage_Unload(r);
  }
}

TEST_F(PicFilesTest, TransparentTiffIsSavedWithAnAlphaChannel) {
  // White transparency on a palette: a TIFF has no standard place for the
  // palette's transparency, so it becomes red, green, blue and alpha.
  FIBITMAP* b = Sample();
  ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file("p.tif")));
  FreeImage_Unload(b);
  FIBITMAP* r = FreeImage_Load(FIF_TIFF, dir_.file("p.tif").c_str(), 0);
  ASSERT_NE(r, nullptr);
  ASSERT_EQ(FreeImage_GetBPP(r), 32u);
  RGBQUAD q{};
  FreeImage_GetPixelColor(r, 0, 1, &q);  // white, top left
  EXPECT_EQ(q.rgbReserved, 0);
  FreeImage_GetPixelColor(r, 1, 1, &q);  // red
  EXPECT_EQ(q.rgbReserved, 255);
  EXPECT_GT(q.rgbRed, 235);
  EXPECT_LT(q.rgbGreen, 20);
  FreeImage_Unload(r);
}

TEST_F(PicFilesTest, RefusedSaveLeavesTheOldFile) {
  dir_.write("keep.png", "old");
  FIBITMAP* b = Sample();
  // A folder that does not exist: nothing is written, false comes back.
  EXPECT_FALSE(SaveBitmapAsPictureFile(b, dir_.file("nodir/x.png")));
  FreeImage_Unload(b);
  EXPECT_EQ(dir_.read("keep.png"), "old");
}

TEST_F(PicFilesTest, NewBitmap24IsWhite) {
  FIBITMAP* b = NewBitmap24(3, 2);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(FreeImage_GetBPP(b), 24u);
  const BYTE* bits = FreeImage_GetBits(b);
  const size_t n = static_cast<size_t>(FreeImage_GetPitch(b)) * FreeImage_GetHeight(b);
  for (size_t i = 0; i < n; ++i) ASSERT_EQ(bits[i], 255) << i;
  FreeImage_Unload(b);
  EXPECT_EQ(NewBitmap24(0, 5), nullptr);
}

TEST_F(PicFilesTest, Library) {
  EXPECT_TRUE(FreeImageAvailable());
  EXPECT_FALSE(FreeImageVersion().empty());
}

TEST_F(PicFilesTest, TiffToJpeg) {
  FIBITMAP* b = Sample();
  ASSERT_TRUE(FreeImage_Save(FIF_TIFF, b, dir_.file("t.tif").c_str(), TIFF_NONE));
  FreeImage_Unload(b);
  auto r = TiffToJpeg(dir_.file("t.tif"), dir_.file("t.jpg"));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(*r);
  EXPECT_EQ(FreeImage_GetFileType(dir_.file("t.jpg").c_str(), 0), FIF_JPEG);
  EXPECT_FALSE(TiffToJpeg(dir_.file("none.tif"), dir_.file("n.jpg")).has_value());
  EXPECT_FALSE(dir_.exists("n.jpg"));
}

// A GeoTIFF with an alpha channel (the form map sheets come in) becomes a
// 24-bit JPEG of the same size.
TEST_F(PicFilesTest, TiffToJpegConvertsAnRgbaTiff) {
  const std::string tif = std::string(KSV_TEST_DATA) + "/geotiff/craterlake-imagery-30m.tif";
  auto r = TiffToJpeg(tif, dir_.file("rgba.jpg"));
  ASSERT_TRUE(r.has_value());
  EXPECT_TRUE(*r);
  FIBITMAP* j = FreeImage_Load(FIF_JPEG, dir_.file("rgba.jpg").c_str(), 0);
  ASSERT_NE(j, nullptr);
  EXPECT_EQ(FreeImage_GetWidth(j), 429u);
  EXPECT_EQ(FreeImage_GetHeight(j), 279u);
  EXPECT_EQ(FreeImage_GetBPP(j), 24u);
  FreeImage_Unload(j);
}

TEST_F(PicFilesTest, PngToJpegDeletesThePngOnlyAfterTheJpegIsWritten) {
  FIBITMAP* b = Sample();
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, b, dir_.file("a.png").c_str(), 0));
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, b, dir_.file("b.png").c_str(), 0));
  FreeImage_Unload(b);
  auto ok = PngToJpeg(dir_.file("a.png"), dir_.file("a.jpg"));
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(*ok);
  EXPECT_FALSE(dir_.exists("a.png"));
  EXPECT_EQ(FreeImage_GetFileType(dir_.file("a.jpg").c_str(), 0), FIF_JPEG);
  // The JPEG cannot be written (no such folder): the PNG stays.
  auto failed = PngToJpeg(dir_.file("b.png"), dir_.file("nodir/b.jpg"));
  ASSERT_TRUE(failed.has_value());
  EXPECT_FALSE(*failed);
  EXPECT_TRUE(dir_.exists("b.png"));
  // A file that does not load: empty result, nothing touched.
  dir_.write("c.png", "not a png");
  EXPECT_FALSE(PngToJpeg(dir_.file("c.png"), dir_.file("c.jpg")).has_value());
  EXPECT_TRUE(dir_.exists("c.png"));
  EXPECT_FALSE(dir_.exists("c.jpg"));
}

TEST_F(PicFilesTest, PngToJpegOntoItselfKeepsTheResult) {
  FIBITMAP* b = Sample();
  ASSERT_TRUE(FreeImage_Save(FIF_PNG, b, dir_.file("same.jpg").c_str(), 0));
  FreeImage_Unload(b);
  auto ok = PngToJpeg(dir_.file("same.jpg"), dir_.file("same.jpg"));
  ASSERT_TRUE(ok.has_value());
  EXPECT_TRUE(*ok);
  EXPECT_EQ(FreeImage_GetFileType(dir_.file("same.jpg").c_str(), 0), FIF_JPEG);
}

}  // namespace

namespace {

std::string Le16(unsigned v) { return {static_cast<char>(v), static_cast<char>(v >> 8)}; }
std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }
using testpics::Be32;
using testpics::PngChunk;

// Small files that declare pictures far beyond what the program can hold:
// a few hundred bytes each, gigabytes once decoded.
std::string HugeBmp() {  // 20000 x 20000, 24 bits
  std::string b = "BM" + Le32(254) + Le32(0) + Le32(54);
  b += Le32(40) + Le32(20000) + Le32(20000) + Le16(1) + Le16(24) + Le32(0) + Le32(0) + Le32(2835) + Le32(2835) +
       Le32(0) + Le32(0);
  return b + std::string(254 - b.size(), '\0');
}
std::string HugePng() {  // 20000 x 15000, 8-bit RGBA
  return std::string("\x89PNG\r\n\x1A\n", 8) +
         PngChunk("IHDR", Be32(20000) + Be32(15000) + std::string("\x08\x06\x00\x00\x00", 5)) +
         PngChunk("IDAT", std::string("\x78\x01\x01\x00\x00\xFF\xFF\x00\x00\x00\x01", 11)) + PngChunk("IEND", "");
}
std::string HugeGif() {  // 65532 x 65531
  return "GIF89a" + Le16(65532) + Le16(65531) + std::string(3, '\0') + "\x2C" + Le16(0) + Le16(0) + Le16(65532) +
         Le16(65531) + std::string("\0\x02\x02\x44\x01\x00\x3B", 7);
}
std::string HugeIco() {  // one entry: the PNG above
  const std::string png = HugePng();
  return Le16(0) + Le16(1) + Le16(1) + std::string(4, '\0') + Le16(1) + Le16(32) +
         Le32(static_cast<uint32_t>(png.size())) + Le32(22) + png;
}
std::string HugeJ2k() {  // a JPEG 2000 code stream of 30000 x 20000
  return std::string("\xFF\x4F\xFF\x51\x00\x29\x00\x00", 8) + Be32(30000) + Be32(20000) + Be32(0) + Be32(0) +
         std::string(40, '\0');
}

struct Hostile {
  const char* name;
  std::string bytes;
  const char* size;  // as the message states it
};
std::vector<Hostile> HostilePictures() {
  return {{"big.bmp", HugeBmp(), "20000 x 20000"},
          {"big.png", HugePng(), "20000 x 15000"},
          {"big.gif", HugeGif(), "65532 x 65531"},
          {"big.ico", HugeIco(), "20000 x 15000"},
          {"big.j2k", HugeJ2k(), "30000 x 20000"}};
}

}  // namespace

TEST_F(PicFilesTest, PicturesTooLargeToHoldAreRefusedWithTheirSize) {
  for (const Hostile& h : HostilePictures()) {
    SCOPED_TRACE(h.name);
    dir_.write(h.name, h.bytes);
    const PictureLoad r = LoadPictureFile(dir_.file(h.name));
    EXPECT_EQ(r.bitmap, nullptr);
    EXPECT_EQ(r.error, "Afbeelding te groot: " + dir_.file(h.name) + " (" + h.size +
                           " beeldpunten, ten hoogste 12000 x 12000)");
    PixelArray pixels;
    EXPECT_FALSE(LoadImageFile(dir_.file(h.name), pixels));
  }
  EXPECT_TRUE(messages_.empty());  // the caller shows the message
}

TEST_F(PicFilesTest, TooLargePicturesAreRefusedBeforeAnyPixelIsDecoded) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
  GTEST_SKIP() << "an address-space limit and the address sanitizer do not mix";
#endif
#endif
  // Within a quarter gigabyte more than the process holds now, none of these
  // pictures could be decoded: a loader that decodes first fails for want of
  // memory instead of refusing by the size.
  long pages = 0;
  std::ifstream("/proc/self/statm") >> pages;
  ASSERT_GT(pages, 0);
  const rlim_t limit = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{256} << 20);
  ::testing::FLAGS_gtest_death_test_style = "threadsafe";
  for (const Hostile& h : HostilePictures()) {
    SCOPED_TRACE(h.name);
    dir_.write(h.name, h.bytes);
    const std::string path = dir_.file(h.name);
    const auto loadWithinTheBound = [&] {
      const rlimit bound{limit, limit};
      if (::setrlimit(RLIMIT_AS, &bound) != 0) std::_Exit(2);
      const PictureLoad r = LoadPictureFile(path);
      const bool refused = r.bitmap == nullptr && r.error.rfind("Afbeelding te groot: ", 0) == 0;
      // The child ran the test from its start with a folder of its own, and
      // _Exit runs no destructor: it removes that folder itself.
      std::error_code ec;
      std::filesystem::remove_all(dir_.path(), ec);
      std::_Exit(refused ? 0 : 1);
    };
    EXPECT_EXIT(loadWithinTheBound(), ::testing::ExitedWithCode(0), "");
  }
}

TEST_F(PicFilesTest, WhatIsNoPictureToHoldSaysWhy) {
  dir_.write("text.png", "no picture at all");
  std::string sgi(512, '\0');  // a format whose size cannot be read before decoding it
  sgi[0] = '\x01';
  sgi[1] = '\xDA';
  dir_.write("p.sgi", sgi);
  // An icon whose first image declares -2032 x -2836 pixels behind a
  // directory entry of 16 x 16: the icon decoder would ask for nearly 2^64
  // bytes.
  const unsigned char negative[] = {
      0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x10, 0x10, 0x00, 0x00, 0x01, 0x00, 0x20, 0x00, 0x68, 0x04,
      0x00, 0x00, 0x16, 0x00, 0x00, 0x00, 0x28, 0x00, 0x00, 0x00, 0x10, 0xf8, 0xff, 0xff, 0xec, 0xf4,
      0xff, 0xff, 0xec, 0x0b, 0x00, 0x00, 0x00, 0x00, 0x00, 0xff, 0x00, 0x00, 0x00, 0x00, 0x85, 0xbb,
      0x85, 0xff, 0x85, 0xbb, 0x85, 0xff, 0x85, 0xbb, 0x85, 0xff, 0x85, 0xbb, 0x85, 0x00};
  dir_.write("negative.ico", std::string(reinterpret_cast<const char*>(negative), sizeof negative));
  ASSERT_EQ(::mkfifo(dir_.file("pipe.png").c_str(), 0600), 0);
  std::filesystem::create_directory(dir_.file("folder.png"));
  struct Case {
    std::string path, error;
  } cases[] = {
      {dir_.file("text.png"), dir_.file("text.png") + " afbeelding werd niet herkend"},
      {dir_.file("p.sgi"), dir_.file("p.sgi") + " afbeelding werd niet herkend"},
      {dir_.file("negative.ico"), dir_.file("negative.ico") + " afbeelding werd niet herkend"},
      {dir_.file("pipe.png"), "Geen gewoon bestand: " + dir_.file("pipe.png")},
      {dir_.file("folder.png"), "Geen gewoon bestand: " + dir_.file("folder.png")},
      {"/dev/zero", "Geen gewoon bestand: /dev/zero"},
      {dir_.file("none.png"), "Kan niet lezen van " + dir_.file("none.png")},
  };
  for (const Case& c : cases) {
    const PictureLoad r = LoadPictureFile(c.path);
    EXPECT_EQ(r.bitmap, nullptr) << c.path;
    EXPECT_EQ(r.error, c.error);
  }
  // The conversions read through the same loader.
  EXPECT_FALSE(PngToJpeg(dir_.file("pipe.png"), dir_.file("out.jpg")).has_value());
  dir_.write("big.png", HugePng());
  EXPECT_FALSE(PngToJpeg(dir_.file("big.png"), dir_.file("out.jpg")).has_value());
  EXPECT_TRUE(dir_.exists("big.png"));
  EXPECT_FALSE(dir_.exists("out.jpg"));
}

TEST_F(PicFilesTest, EveryFormatTheProgramWritesLoadsBack) {
  gPngWhiteTrans = false;
  FIBITMAP* b = Sample(128, 128);  // the JPEG 2000 writer wants its resolution levels
  for (const char* name : {"p.bmp", "p.ico", "p.jpg", "p.png", "p.tif", "p.gif"})
    ASSERT_TRUE(SaveBitmapAsPictureFile(b, dir_.file(name))) << name;
  // JPEG 2000, whose size the loader reads itself.
  ASSERT_TRUE(FreeImage_Save(FIF_J2K, b, dir_.file("p.j2k").c_str(), 0));
  ASSERT_TRUE(FreeImage_Save(FIF_JP2, b, dir_.file("p.jp2").c_str(), 0));
  FreeImage_Unload(b);
  for (const char* name : {"p.bmp", "p.ico", "p.jpg", "p.png", "p.tif", "p.gif", "p.j2k", "p.jp2"}) {
    const PictureLoad r = LoadPictureFile(dir_.file(name));
    ASSERT_NE(r.bitmap, nullptr) << name << ": " << r.error;
    EXPECT_EQ(r.error, "");
    EXPECT_EQ(FreeImage_GetWidth(r.bitmap), 128u) << name;
    EXPECT_EQ(FreeImage_GetHeight(r.bitmap), 128u) << name;
    if (std::string(name) != "p.jpg") {  // one red pixel does not survive the lossy one
      RGBQUAD q = PixelOf(r.bitmap, 1, 0);
      EXPECT_GT(q.rgbRed, 200) << name;
      EXPECT_LT(q.rgbGreen, 60) << name;
    }
    FreeImage_Unload(r.bitmap);
  }
  // A picture of the largest size still loads.
  FIBITMAP* edge = NewBitmap24(kMaxPixelArraySide, 1);
  ASSERT_TRUE(SaveBitmapAsPictureFile(edge, dir_.file("edge.bmp")));
  FreeImage_Unload(edge);
  const PictureLoad r = LoadPictureFile(dir_.file("edge.bmp"));
  ASSERT_NE(r.bitmap, nullptr) << r.error;
  EXPECT_EQ(FreeImage_GetWidth(r.bitmap), static_cast<unsigned>(kMaxPixelArraySide));
  FreeImage_Unload(r.bitmap);
}

namespace {

using testpics::EncodedPicture;
using testpics::JpegDeclaring;
using testpics::PngDeclaring;

}  // namespace

// A picture that arrives from elsewhere (a map tile) is checked against its
// own bound from the header alone, whatever its format; the message is the
// loader's, naming the file as the caller shows it. The PNG to JPEG
// conversion keeps the same bound, so a tile's conversion decodes nothing
// larger than a tile. The oversized fixtures are headers of a few hundred
// bytes: only a check that reads the header can name their size.
TEST_F(PicFilesTest, APictureIsCheckedAgainstItsOwnBoundBeforeAnythingDecodesIt) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // with "<shown>" for the name shown; "" when it passes
  };
  const std::string tooLarge = "Afbeelding te groot: <shown> (";
  const Case cases[] = {
      {"png16.png", PngDeclaring(12000, 16), tooLarge + "12000 x 12000 beeldpunten, ten hoogste 256 x 256)"},
      {"png16.jpg", PngDeclaring(12000, 16), tooLarge + "12000 x 12000 beeldpunten, ten hoogste 256 x 256)"},
      {"big.jpg", JpegDeclaring(12000), tooLarge + "12000 x 12000 beeldpunten, ten hoogste 256 x 256)"},
      {"big.gif", HugeGif(), tooLarge + "65532 x 65531 beeldpunten, ten hoogste 256 x 256)"},
      {"wide.png", EncodedPicture(FIF_PNG, 257, 256), tooLarge + "257 x 256 beeldpunten, ten hoogste 256 x 256)"},
      {"tile.png", EncodedPicture(FIF_PNG, 256, 256), ""},
      {"text.png", "<html>no tile</html>", "<shown> afbeelding werd niet herkend"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_FALSE(c.bytes.empty());
    dir_.write(c.name, c.bytes);
    const std::string path = dir_.file(c.name);
    std::string expected = c.error;
    const size_t shown = expected.find("<shown>");
    if (shown != std::string::npos) expected.replace(shown, 7, "http://tiles.example/1/2/3");
    EXPECT_EQ(CheckPictureFile(path, 256, kPictureFormatByContent, "http://tiles.example/1/2/3"), expected);
    // Without a name to show, the path is named, as the loader names it.
    const std::string named = CheckPictureFile(path, 256);
    EXPECT_EQ(named, c.error.empty() ? "" : LoadPictureFile(path, kPictureFormatByContent, 0, 256).error);
    if (std::string(c.name).find(".png") != std::string::npos || std::string(c.name) == "png16.jpg") {
      // The conversion refuses what the check refuses and leaves it as it was.
      const std::optional<bool> converted = PngToJpeg(path, dir_.file("out.jpg"), 256);
      EXPECT_EQ(converted.has_value(), c.error.empty());
      EXPECT_EQ(dir_.exists(c.name), !c.error.empty());
      EXPECT_EQ(dir_.exists("out.jpg"), c.error.empty());
      std::filesystem::remove(dir_.file("out.jpg"));
    }
  }
  // Under the general bound the tile-sized pictures pass.
  EXPECT_EQ(CheckPictureFile(dir_.file("wide.png"), kMaxPixelArraySide), "");
  EXPECT_TRUE(messages_.empty());  // the caller shows the message
}
