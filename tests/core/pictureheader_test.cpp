// Declared picture sizes from GIF, JPEG 2000 and icon headers: the sizes the
// headers state, the blocks in front of the first image, and every
// truncation and damage reading as no size.
#include "core/pictureheader.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <utility>

namespace {

std::string Le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
std::string Be32(uint64_t v) {
  return {static_cast<char>(v >> 24), static_cast<char>(v >> 16), static_cast<char>(v >> 8), static_cast<char>(v)};
}

// A GIF: logical screen w x h, optional global colour table of 2^(bits)
// entries, the blocks before the image, an image descriptor iw x ih and the
// trailer.
std::string Gif(unsigned w, unsigned h, unsigned iw, unsigned ih, int tableBits = 0, const std::string& before = "") {
  std::string g = "GIF89a" + Le16(w) + Le16(h);
  g += static_cast<char>(tableBits > 0 ? 0x80 | (tableBits - 1) : 0);
  g += std::string(2, '\0');
  if (tableBits > 0) g += std::string(3u << tableBits, '\x11');
  g += before;
  g += "\x2C" + Le16(0) + Le16(0) + Le16(iw) + Le16(ih) + std::string(1, '\0');
  g += std::string("\x02\x02\x44\x01\x00\x3B", 6);
  return g;
}

std::string J2k(uint64_t x, uint64_t y, uint64_t x0, uint64_t y0) {
  return std::string("\xFF\x4F\xFF\x51\x00\x29\x00\x00", 8) + Be32(x) + Be32(y) + Be32(x0) + Be32(y0) +
         std::string(20, '\0');
}

std::string Box(const std::string& type, const std::string& content) {
  return Be32(content.size() + 8) + type + content;
}

std::string Jp2(uint64_t w, uint64_t h, const std::string& before = "") {
  return Box("jP  ", std::string("\x0D\x0A\x87\x0A", 4)) + Box("ftyp", "jp2 " + Be32(0) + "jp2 ") + before +
         Box("jp2h", Box("ihdr", Be32(h) + Be32(w) + std::string("\x00\x03\x07\x07\x00\x00", 6)) +
                         Box("colr", std::string(7, '\x01'))) +
         Box("jp2c", J2k(w, h, 0, 0));
}

std::string Le32(uint32_t v) { return Le16(v & 0xFFFF) + Le16(v >> 16); }

// An icon file of one image: the directory entry says 16 x 16, the image
// itself is a bitmap header of w x h2 (h2 counts the mask too) at the depth
// given, or a PNG of w x h2.
std::string Ico(int32_t w, int32_t h2, unsigned bits = 32, bool png = false) {
  std::string image;
  if (png) {
    image = std::string("\x89PNG\r\n\x1A\n", 8) + Be32(13) + "IHDR" + Be32(static_cast<uint32_t>(w)) +
            Be32(static_cast<uint32_t>(h2)) + std::string(17, '\0');
  } else {
    image = Le32(40) + Le32(static_cast<uint32_t>(w)) + Le32(static_cast<uint32_t>(h2)) + Le16(1) + Le16(bits) +
            std::string(24, '\0');
  }
  return Le16(0) + Le16(1) + Le16(1) + std::string("\x10\x10\x00\x00", 4) + Le16(1) + Le16(32) +
         Le32(static_cast<uint32_t>(image.size())) + Le32(22) + image;
}

struct SizeCase {
  const char* what;
  std::string bytes;
  int64_t width, height;
};

TEST(PictureHeader, GifDeclaresTheLargerOfScreenAndImage) {
  const std::string comment = std::string("\x21\xFE\x05hello\x00", 9);
  const std::string graphic = std::string("\x21\xF9\x04\x00\x00\x00\x00\x00", 8);
  const SizeCase cases[] = {
      {"plain", Gif(10, 20, 10, 20), 10, 20},
      {"the hostile one", Gif(65532, 65531, 65532, 65531), 65532, 65531},
      {"an image larger than its screen", Gif(10, 10, 40000, 3), 40000, 10},
      {"a colour table first", Gif(7, 9, 7, 9, 8), 7, 9},
      {"extensions first", Gif(30, 40, 30, 40, 2, graphic + comment), 30, 40},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = GifDeclaredSize(c.bytes);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
}

TEST(PictureHeader, Jpeg2000DeclaresItsGridLessTheOffset) {
  auto size = J2kDeclaredSize(J2k(20000, 30000, 0, 0));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 20000);
  EXPECT_EQ(size->height, 30000);
  size = J2kDeclaredSize(J2k(300, 200, 100, 50));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 200);
  EXPECT_EQ(size->height, 150);
  EXPECT_FALSE(J2kDeclaredSize(J2k(10, 10, 11, 0)).has_value());  // offset beyond the grid

  size = Jp2DeclaredSize(Jp2(640, 480));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 640);
  EXPECT_EQ(size->height, 480);
  size = Jp2DeclaredSize(Jp2(70000, 5, Box("xml ", std::string(5000, 'x'))));
  ASSERT_TRUE(size.has_value());
  EXPECT_EQ(size->width, 70000);
}

TEST(PictureHeader, IconsDeclareTheirFirstImagesOwnHeader) {
  const SizeCase cases[] = {
      {"a bitmap with its mask", Ico(16, 32), 16, 16},
      {"a 4-bit one", Ico(32, 64, 4), 32, 32},
      {"an odd doubled height", Ico(20, 41, 8), 20, 20},
      {"a PNG image", Ico(48, 48, 32, true), 48, 48},
  };
  for (const SizeCase& c : cases) {
    SCOPED_TRACE(c.what);
    const auto size = IcoDeclaredSize(c.bytes);
    ASSERT_TRUE(size.has_value());
    EXPECT_EQ(size->width, c.width);
    EXPECT_EQ(size->height, c.height);
  }
  // Headers the decoder would size its buffers from unchecked: negative or
  // zero sides (the fuzzed file that asked for nearly 2^64 bytes had a
  // width of -2032 and a height of -2836), depths no icon has, and PNG
  // sides beyond 31 bits.
  const std::pair<const char*, std::string> refused[] = {
      {"negative sides", Ico(-2032, -2836)},
      {"zero width", Ico(0, 32)},
      {"height of the mask only", Ico(16, 1)},
      {"depth 3", Ico(16, 32, 3)},
      {"depth 64", Ico(16, 32, 64)},
      {"PNG of 2^31", Ico(INT32_MIN, 16, 32, true)},
  };
  for (const auto& [what, bytes] : refused) EXPECT_FALSE(IcoDeclaredSize(bytes).has_value()) << what;
}

TEST(PictureHeader, EveryTruncationAndDamageGivesNoSize) {
  const std::string gif = Gif(30, 40, 30, 40, 2, std::string("\x21\xFE\x03" "abc" "\x00", 7));
  const size_t image = gif.find('\x2C', 13);
  for (size_t n = 0; n < image + 10; ++n) EXPECT_FALSE(GifDeclaredSize(gif.substr(0, n)).has_value()) << n;
  const std::string jp2 = Jp2(64, 48);
  const size_t ihdr = jp2.find("ihdr");
  for (size_t n = 0; n < ihdr + 12; ++n) EXPECT_FALSE(Jp2DeclaredSize(jp2.substr(0, n)).has_value()) << n;
  const std::string ico = Ico(16, 32);
  for (size_t n = 0; n < 22 + 40; ++n) EXPECT_FALSE(IcoDeclaredSize(ico.substr(0, n)).has_value()) << n;
  std::string cursorOk = Ico(16, 32), notIcon = Ico(16, 32), noEntries = Ico(16, 32), farImage = Ico(16, 32);
  cursorOk[2] = 2;
  notIcon[2] = 3;
  noEntries[4] = 0;
  farImage.replace(18, 4, Le32(1u << 30));
  EXPECT_TRUE(IcoDeclaredSize(cursorOk).has_value());
  for (const std::string& bytes : {notIcon, noEntries, farImage}) EXPECT_FALSE(IcoDeclaredSize(bytes).has_value());
  const std::string j2k = J2k(64, 48, 0, 0);
  for (size_t n = 0; n < 24; ++n) EXPECT_FALSE(J2kDeclaredSize(j2k.substr(0, n)).has_value()) << n;

  std::string trailerOnly = Gif(5, 5, 5, 5);
  trailerOnly.resize(13);
  trailerOnly += "\x3B";
  std::string badBlock = Gif(5, 5, 5, 5);
  badBlock[13] = '\x99';
  std::string shortBox = Jp2(5, 5);
  shortBox.replace(shortBox.find("ftyp") - 4, 4, Be32(4));  // a length below the box header
  for (const std::string& bytes : {std::string("GIF90a") + std::string(20, '\0'), trailerOnly, badBlock})
    EXPECT_FALSE(GifDeclaredSize(bytes).has_value());
  EXPECT_FALSE(Jp2DeclaredSize(shortBox).has_value());
  EXPECT_FALSE(Jp2DeclaredSize(Box("jP  ", "x") + Box("jp2c", "y")).has_value());  // no header box
  EXPECT_FALSE(J2kDeclaredSize(std::string(40, '\xFF')).has_value());
}

}  // namespace
