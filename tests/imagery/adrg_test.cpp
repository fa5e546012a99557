// ADRG charts: a small distribution written here (two by two tiles of
// 128 x 128 pixels over one degree), its headers, the library's tile
// painting and the merge into a map picture.
#include "imagery/adrg.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/temp_dir.h"
#include "imagery/mergeops.h"
#include "platform/appdirs.h"

namespace {

using namespace imagery;
namespace fs = std::filesystem;

constexpr char kFT = 30;

std::string Pad(std::string s, size_t n, char c = ' ') {
  s.resize(n, c);
  return s;
}

// Colour of tile k (1-based) in the file: red, green, blue.
int Red(int k) { return 10 * k + 1; }
int Green(int) { return 100; }
int Blue(int k) { return 200 + k; }
// As a pixel array holds it: blue in the lowest byte.
uint32_t Pixel(int k) { return static_cast<uint32_t>(Blue(k) | (Green(k) << 8) | (Red(k) << 16)); }

struct Distribution {
  std::string name = "TESTCH01";
  std::string image = "TESTCH01.IMG";
  std::string tif = "N";
  std::string tileIndex;  // for tif "Y": 5-character numbers, row by row
  std::string nfl = "002", nfc = "002";
  std::string lso = "+0050000.00", pso = "+520000.00";
  std::string arv = "00092160", brv = "00092160";  // 256 chart pixels per degree
  int tilesInFile = 4;
};

// The image file: a descriptive record of 30 bytes, then a data record whose
// directory names "001" and "IMG"; the IMG field starts with two blanks.
std::string ImageFile(int tiles) {
  std::string ddr = Pad("00030LE1 0900024   4503", 24) + Pad("", 6);
  ddr[29] = kFT;
  std::string dir = std::string("001") + "0005" + "00000" + "IMG" + "0000" + "00005" + kFT;
  std::string leader = Pad("00000 D     00049   4503", 24);
  std::string area = std::string("0001") + kFT + "  ";
  std::string data;
  for (int k = 1; k <= tiles; ++k) {
    data += std::string(128 * 128, static_cast<char>(Red(k)));
    data += std::string(128 * 128, static_cast<char>(Green(k)));
    data += std::string(128 * 128, static_cast<char>(Blue(k)));
  }
  return ddr + leader + dir + area + data;
}

void Write(const fs::path& p, const std::string& bytes) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << bytes;
}

void WriteDistribution(const fs::path& folder, const Distribution& d) {
  std::string thf = Pad("THFLEADER", 40) + kFT + "VTH01";
  thf = Pad(thf, 41 + 245) + Pad(d.name, 8) + kFT;
  Write(folder / "transh01.thf", thf);
  std::string gen = Pad("GENLEADER", 60) + kFT;
  const size_t g = gen.size();
  gen += "GIN01";
  gen = Pad(gen, g + 136) + d.arv + d.brv + d.lso + d.pso;
  gen = Pad(gen, g + 262) + d.nfl + d.nfc;
  gen = Pad(gen, g + 285) + Pad(d.image, 12) + d.tif + kFT + "TSI" + kFT + d.tileIndex + kFT;
  Write(folder / d.name / (d.name + ".gen"), gen);
  Write(folder / d.name / d.image, ImageFile(d.tilesInFile));
}

TEST(AdrgHeader, ReadsTheDistribution) {
  TempDir dir;
  WriteDistribution(dir.path(), Distribution{});
  const auto h = ReadAdrgHeader(dir.path());
  ASSERT_TRUE(h);
  EXPECT_FLOAT_EQ(h->originLon, 5);
  EXPECT_FLOAT_EQ(h->originLat, 52);
  EXPECT_DOUBLE_EQ(h->pixPerDegLon, 256);
  EXPECT_DOUBLE_EQ(h->pixPerDegLat, 256);
  EXPECT_EQ(h->tileRows, 2);
  EXPECT_EQ(h->tileCols, 2);
  EXPECT_EQ(h->tileMap, (std::vector<int32_t>{1, 2, 3, 4}));
  EXPECT_EQ(fs::path(h->imagePath), fs::path(dir.path()) / "TESTCH01" / "TESTCH01.IMG");
}

// Each header file is read within its bound: over it the distribution is
// not read (and standard error says why); at it, it is. Sparse padding.
TEST(AdrgHeader, HeaderFilesOverTheirBoundAreNotRead) {
  struct Case {
    std::string file;
    unsigned long long bound;
  } cases[] = {{"transh01.thf", kAdrgTransmittalMaxBytes}, {"TESTCH01/TESTCH01.gen", kAdrgGeneralMaxBytes}};
  for (const Case& c : cases) {
    for (const unsigned long long size : {c.bound + 1, c.bound}) {
      SCOPED_TRACE(c.file + " " + std::to_string(size));
      TempDir dir;
      WriteDistribution(dir.path(), Distribution{});
      fs::resize_file(fs::path(dir.path()) / c.file, size);
      testing::internal::CaptureStderr();
      const auto h = ReadAdrgHeader(dir.path());
      const std::string said = testing::internal::GetCapturedStderr();
      EXPECT_EQ(h.has_value(), size <= c.bound);
      EXPECT_EQ(said.find("Bestand te groot: ") != std::string::npos, size > c.bound) << said;
    }
  }
  EXPECT_GE(kAdrgGeneralMaxBytes, 5ULL * kAdrgMaxTiles * kAdrgMaxTiles);
}

TEST(AdrgHeader, AnglesTileIndexAndLimits) {
  TempDir dir;
  Distribution d;
  d.lso = "-0753030.00";  // 75 deg 30' 30" W
  d.pso = "-123000.00";
  d.tif = "Y";
  d.tileIndex = "00004000000000200001";
  WriteDistribution(dir.path(), d);
  auto h = ReadAdrgHeader(dir.path());
  ASSERT_TRUE(h);
  EXPECT_NEAR(h->originLon, -(75 + 30.0 / 60 + 30.0 / 3600), 1e-5);
  EXPECT_NEAR(h->originLat, -12.5, 1e-6);
  EXPECT_EQ(h->tileMap, (std::vector<int32_t>{4, 0, 2, 1}));
  // An index that ends early keeps the places read.
  d.tileIndex = "00004000";
  WriteDistribution(dir.path(), d);
  h = ReadAdrgHeader(dir.path());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->tileMap, (std::vector<int32_t>{4, 0, 0, 0}));
  // Tile rows and columns of 0 and beyond 999.
  d.tif = "N";
  d.nfl = "000";
  d.nfc = "999";
  WriteDistribution(dir.path(), d);
  h = ReadAdrgHeader(dir.path());
  ASSERT_TRUE(h);
  EXPECT_EQ(h->tileRows, 1);
  EXPECT_EQ(h->tileCols, 999);
}

TEST(AdrgHeader, RefusesWhatIsNotAPlainDistribution) {
  struct Case {
    const char* what;
    std::string name, image, arv;
  } cases[] = {
      {"distribution name climbing out", "../../x", "TESTCH01.IMG", "00092160"},
      {"distribution name with a separator", "TE/TCH01", "TESTCH01.IMG", "00092160"},
      {"image name climbing out", "TESTCH01", "../../passwd", "00092160"},
      {"image name with a backslash", "TESTCH01", "..\\..\\x.IMG", "00092160"},
      {"blank image name", "TESTCH01", "", "00092160"},
      {"scale not a number", "TESTCH01", "TESTCH01.IMG", "0009x160"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    Distribution d;
    d.name = c.name;
    d.image = c.image;
    d.arv = c.arv;
    // The files are written where a plain name would put them; names that
    // climb out are written inside the folder under a harmless name.
    const bool plain = c.name.find('/') == std::string::npos;
    Distribution safe = d;
    if (!plain) safe.name = "SAFE0001";
    if (safe.image.empty() || safe.image.find('/') != std::string::npos) safe.image = "X.IMG";
    WriteDistribution(dir.path(), safe);
    if (!plain) {
      // The transmittal header names the hostile distribution.
      std::string thf = Pad("THFLEADER", 40) + kFT + "VTH01";
      thf = Pad(thf, 41 + 245) + Pad(c.name, 8) + kFT;
      Write(fs::path(dir.path()) / "transh01.thf", thf);
    } else if (c.image != safe.image) {
      std::ifstream in(fs::path(dir.path()) / d.name / (d.name + ".gen"), std::ios::binary);
      std::string gen((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
      const size_t at = gen.find(Pad(safe.image, 12));
      gen.replace(at, 12, Pad(c.image, 12));
      Write(fs::path(dir.path()) / d.name / (d.name + ".gen"), gen);
    }
    EXPECT_FALSE(ReadAdrgHeader(dir.path())) << c.what;
  }
  TempDir empty;
  EXPECT_FALSE(ReadAdrgHeader(empty.path()));
  // A truncated general-information file.
  TempDir cut;
  WriteDistribution(cut.path(), Distribution{});
  fs::resize_file(fs::path(cut.path()) / "TESTCH01" / "TESTCH01.gen", 250);
  EXPECT_FALSE(ReadAdrgHeader(cut.path()));
}

TEST(AdrgHeader, FindsTheDistributionsOfAFolder) {
  TempDir dir;
  const fs::path root = dir.path();
  Distribution b;
  b.name = "SECOND01";
  b.image = "SECOND01.IMG";
  WriteDistribution(root / "b", b);
  WriteDistribution(root / "a", Distribution{});
  WriteDistribution(root / ".hidden", Distribution{});
  fs::create_directories(root / "c");
  const auto found = FindAdrgDistributions(root.string());
  ASSERT_EQ(found.size(), 2u);
  EXPECT_EQ(fs::path(found[0]), root / "a/");
  EXPECT_EQ(fs::path(found[1]), root / "b/");
  // A distribution folder itself is used alone.
  WriteDistribution(root, Distribution{});
  EXPECT_EQ(FindAdrgDistributions(root.string()).size(), 1u);
  // A one-letter setting is a folder of the program's data folder.
  appdirs::SetProgramFolder(root.string());
  WriteDistribution(root / "C", Distribution{});
  EXPECT_EQ(AdrgFolder("C"), (root / "C").string() + "/");
  EXPECT_EQ(FindAdrgDistributions("C").size(), 1u);
  EXPECT_EQ(AdrgFolder(""), "");
  EXPECT_TRUE(FindAdrgDistributions("  ").empty());
  appdirs::SetProgramFolder("");
}

struct Raster {
  std::vector<int32_t> px;
  KsvPixels32 k;
  Raster(int32_t w, int32_t h) : px(static_cast<size_t>(w) * h, 0x777777) { k = {px.data(), w, h}; }
  int32_t at(int32_t x, int32_t y) const { return px[static_cast<size_t>(y) * k.width + x]; }
};

TEST(AdrgTiles, PaintsAScaledTileAndClipsIt) {
  TempDir dir;
  WriteDistribution(dir.path(), Distribution{});
  const std::string img = (fs::path(dir.path()) / "TESTCH01" / "TESTCH01.IMG").string();
  Raster r(100, 100);
  // Tile 2 (0-based 1) at half size, starting at (-10, 20): it covers x
  // 0..53 and y 20..83.
  ASSERT_EQ(ksvcalc::getadrg(img.c_str(), &r.k, 1, -10, 20, 2.0f, 2.0f), 1);
  EXPECT_EQ(static_cast<uint32_t>(r.at(0, 20)), Pixel(2));
  EXPECT_EQ(static_cast<uint32_t>(r.at(53, 83)), Pixel(2));
  EXPECT_EQ(r.at(54, 50), 0x777777);
  EXPECT_EQ(r.at(10, 19), 0x777777);
  EXPECT_EQ(r.at(10, 84), 0x777777);
}

TEST(AdrgTiles, RefusesTileNumbersOutsideTheFileAndBadScales) {
  TempDir dir;
  WriteDistribution(dir.path(), Distribution{});
  const std::string img = (fs::path(dir.path()) / "TESTCH01" / "TESTCH01.IMG").string();
  Raster r(50, 50);
  struct Case {
    int32_t tile;
    float sy, sx;
  } cases[] = {{4, 1, 1}, {-1, 1, 1}, {1000000, 1, 1}, {0, 0, 1}, {0, 1, -2}};
  for (const Case& c : cases) EXPECT_EQ(ksvcalc::getadrg(img.c_str(), &r.k, c.tile, 0, 0, c.sy, c.sx), 0) << c.tile;
  EXPECT_EQ(ksvcalc::getadrg((fs::path(dir.path()) / "transh01.thf").c_str(), &r.k, 0, 0, 0, 1, 1), 0);
  EXPECT_EQ(ksvcalc::getadrg(dir.path().c_str(), &r.k, 0, 0, 0, 1, 1), 0);
  for (int32_t v : r.px) ASSERT_EQ(v, 0x777777);
}

TEST(AdrgTiles, OffsetsBeyondSixteenBitsArePlacedWhereTheySay) {
  TempDir dir;
  WriteDistribution(dir.path(), Distribution{});
  const std::string img = (fs::path(dir.path()) / "TESTCH01" / "TESTCH01.IMG").string();
  Raster r(33000, 1);
  ASSERT_EQ(ksvcalc::getadrg(img.c_str(), &r.k, 0, 32800, 0, 1, 1), 1);
  EXPECT_EQ(r.at(32799, 0), 0x777777);
  EXPECT_EQ(static_cast<uint32_t>(r.at(32800, 0)), Pixel(1));
  EXPECT_EQ(static_cast<uint32_t>(r.at(32927, 0)), Pixel(1));
  EXPECT_EQ(r.at(32928, 0), 0x777777);
  for (int32_t x = 0; x < 1000; ++x) ASSERT_EQ(r.at(x, 0), 0x777777);
}

picture::PicGeo Rectangle(float lonW, float lonE, float latN, float latS) {
  picture::PicGeo g;
  g.Pictype = 1;
  g.lon = {lonW, lonE, lonE, lonW};
  g.lat = {latN, latN, latS, latS};
  return g;
}

uint32_t At(const picture::MemoryPicture& pic, int x, int y) { return pic.Image().pixel(x, y) & 0xFFFFFFu; }

TEST(AdrgLoad, MergesTheTilesOverThePicture) {
  TempDir dir;
  Distribution d;
  d.tif = "Y";
  d.tileIndex = "00001000000000300004";  // the north-east place has no tile
  WriteDistribution(dir.path(), d);
  picture::MemoryPicture pic(257, 257, Rectangle(5, 6, 52, 51), "map");
  AdrgInputs in;
  in.folder = dir.path();
  const render::PixelOpOutcome out = LoadAdrg(in, pic);
  ASSERT_EQ(out.status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(pic.OutputTitles(), (std::vector<std::string>{"ADRG"}));
  EXPECT_EQ(At(pic, 64, 64), Pixel(1));
  EXPECT_EQ(At(pic, 192, 64), 0xFFFFFFu);
  EXPECT_EQ(At(pic, 64, 192), Pixel(3));
  EXPECT_EQ(At(pic, 192, 192), Pixel(4));
}

TEST(AdrgLoad, APictureReachingBeyondTheChartStaysWhiteThere) {
  TempDir dir;
  WriteDistribution(dir.path(), Distribution{});
  // Half a degree west and north of the chart: the chart fills the
  // south-east quarter.
  picture::MemoryPicture pic(301, 301, Rectangle(4.5f, 5.5f, 52.5f, 51.5f), "map");
  AdrgInputs in;
  in.folder = dir.path();
  ASSERT_EQ(LoadAdrg(in, pic).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(At(pic, 60, 60), 0xFFFFFFu);
  EXPECT_EQ(At(pic, 225, 225), Pixel(1));
}

TEST(AdrgLoad, RefusedWithAMessage) {
  TempDir dir;
  picture::MemoryPicture pic(100, 100, Rectangle(5, 6, 52, 51), "map");
  AdrgInputs in;
  in.folder = dir.path();
  render::PixelOpOutcome out = LoadAdrg(in, pic);
  EXPECT_EQ(out.status, render::PixelOpStatus::Refused);
  EXPECT_EQ(out.message, std::string(kAdrgNotFoundText) + "\n" + dir.path());
  // A picture without extent.
  WriteDistribution(dir.path(), Distribution{});
  picture::MemoryPicture flat(100, 100, Rectangle(5, 5, 52, 52), "map");
  out = LoadAdrg(in, flat);
  EXPECT_EQ(out.status, render::PixelOpStatus::Refused);
  EXPECT_EQ(out.message, kAdrgEmptyTargetText);
  // Nothing of the chart inside the picture: no question, picture as it was.
  picture::MemoryPicture away(100, 100, Rectangle(20, 21, 10, 9), "map");
  EXPECT_EQ(LoadAdrg(in, away).status, render::PixelOpStatus::Failed);
  EXPECT_TRUE(away.OutputTitles().empty());
  // A picture without a geo-reference is left alone.
  picture::PicGeo none = Rectangle(5, 6, 52, 51);
  none.Pictype = 3;
  picture::MemoryPicture view(100, 100, none, "3d");
  EXPECT_EQ(LoadAdrg(in, view).status, render::PixelOpStatus::Failed);
}

TEST(AdrgLoad, InstalledAsAMergeOperation) {
  const MergeOperations before = CurrentMergeOperations();
  InstallAdrgMerge();
  EXPECT_TRUE(static_cast<bool>(CurrentMergeOperations().loadAdrg));
  SetMergeOperations(before);
}

}  // namespace
