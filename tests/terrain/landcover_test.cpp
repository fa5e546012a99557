// Land-cover classes, the land-height file, the raster files and the
// building of the land-cover grid (local tiles, tiles fetched from a folder
// and from a loopback web server, the world image, missing tiles, Stop).
#include "terrain/landcover.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "core/globals.h"
#include "platform/memory.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/ui.h"
#include "web/download.h"
#include "loopback_server.h"
#include "terrain/grid.h"
#include "terrain/landcoverpaint.h"
#include "terrain_fixture.h"

namespace fs = std::filesystem;

namespace {

constexpr int32_t Rgb(int r, int g, int b) { return r | (g << 8) | (b << 16); }

// A tile of n x n samples, value(row from north, column from west).
std::string MakeTile(int n, const std::function<uint8_t(int r, int c)>& value) {
  std::string bytes(static_cast<size_t>(n) * n, '\0');
  for (int r = 0; r < n; ++r)
    for (int c = 0; c < n; ++c) bytes[static_cast<size_t>(r) * n + c] = static_cast<char>(value(r, c));
  return bytes;
}

// The value every test tile holds: depends on the tile, the row and the column.
uint8_t TileValue(int tileLat, int tileLon, int r, int c) {
  return static_cast<uint8_t>((r * 3 + c * 5 + (tileLat + 90) * 7 + (tileLon + 180)) % 15);
}

std::string TileBytes(int n, int lat, int lon) {
  return MakeTile(n, [&](int r, int c) { return TileValue(lat, lon, r, c); });
}

void MakeZip(const std::string& path, const std::string& member, const std::string& bytes) {
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  ASSERT_GE(zip_file_add(z, member.c_str(), zip_source_buffer(z, bytes.data(), bytes.size(), 0), 0), 0);
  ASSERT_EQ(zip_close(z), 0);
}

class LandCoverTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    CloseLandCoverCache();
    CloseInternetSession();
    gLandCoverFile.clear();
    gLandHeightFile.clear();
    gLcvLocalPath.clear();
    gLcvInternetPath.clear();
    gLcvInternet = 2;
    gUseLandCover = true;
    statuses.clear();
    Install(SetUiSeams, WithStatus([this](const std::string& t) { statuses.push_back(t); }));
  }
  void TearDown() override {
    CloseLandCoverCache();
    CloseInternetSession();
    gLandCoverFile.clear();
    gLandHeightFile.clear();
    GetLandCoverHeight(-1);
    TerrainTest::TearDown();
  }
  // The map of the loader tests: four tiles, 45..47 N and 75..73 W.
  void SetFourTileMap() {
    SetMap(45.95, -73.95, 150, 60, 100);
    ASSERT_EQ(std::floor(gMapCorners.lat1), 46);
    ASSERT_EQ(std::floor(gMapCorners.lat3), 45);
    ASSERT_EQ(std::floor(gMapCorners.lon1), -75);
    ASSERT_EQ(std::floor(gMapCorners.lon3), -74);
  }
  // Longitude and latitude of grid node (x, y), computed as the loader does.
  static double NodeLon(int x) {
    const double dLon = (static_cast<double>(gMapCorners.lon3) - gMapCorners.lon1) / gElevGrid.UBound1();
    return gMapCorners.lon1 + x * dLon;
  }
  static double NodeLat(int y) {
    const double dLat = (static_cast<double>(gMapCorners.lat1) - gMapCorners.lat3) / gElevGrid.UBound2();
    return gMapCorners.lat3 + y * dLat;
  }
  // The class that grid cell (x, y) must hold from the tile (tLat, tLon) of
  // n samples: the sample at or north-west of its point.
  static uint8_t FromTile(int x, int y, int n, int tLat, int tLon) {
    const int r = static_cast<int>(std::floor((NodeLat(y) - (tLat + 1)) * -(n - 1)));
    const int c = static_cast<int>(std::floor((NodeLon(x) - tLon) * (n - 1)));
    return TileValue(tLat, tLon, r, c);
  }
  // The same, from the tile that holds the point.
  static uint8_t Expected(int x, int y, int n) {
    return FromTile(x, y, n, static_cast<int>(std::floor(NodeLat(y))), static_cast<int>(std::floor(NodeLon(x))));
  }
  std::vector<std::string> statuses;
};

const char* kTiles4[] = {"N46W075.lcv", "N46W074.lcv", "N45W075.lcv", "N45W074.lcv"};

// The archives of the four tiles (n samples each) in a folder, as a download
// mirror holds them; skip names one tile left out.
void MakeTileArchives(const std::string& folder, int n, const std::string& skip = "") {
  for (const char* t : kTiles4) {
    const std::string name = t;
    if (name == skip) continue;
    MakeZip(folder + name + ".zip", name, TileBytes(n, std::stoi(name.substr(1, 2)), -std::stoi(name.substr(4, 3))));
  }
}

// A download mirror in a folder (dir + "mirror", named without a trailing
// "/") holding the four tiles, and downloads into dir + "local".
void UseFolderMirror(const std::string& dir, int n) {
  MakeDirs(dir + "mirror");
  MakeDirs(dir + "local");
  MakeTileArchives(dir + "mirror/", n);
  gLcvLocalPath = dir + "local";
  gLcvInternetPath = dir + "mirror";
  gLcvInternet = 1;
}

// ---- classes and the land-height file ------------------------------------

TEST_F(LandCoverTest, DefaultTables) {
  GetLandCoverHeight(-1);
  const double heights[16] = {0, 15, 25, 15, 15, 15, 10, 5, 1, 1, 1, 1, 0, 10, 30, 0};
  const double densities[16] = {0, 100, 60, 100, 60, 70, 70, 10, 10, 10, 5, 0, 0, 100, 200, 0};
  for (int i = 0; i < 16; ++i) {
    EXPECT_DOUBLE_EQ(gClutterHeight[i], heights[i]) << i;
    EXPECT_DOUBLE_EQ(gClutterCoef[i], densities[i] / 100) << i;
  }
}

TEST_F(LandCoverTest, HeightArgumentsAndCommands) {
  gLandHeightFile = dir + "landheight.dat";
  WriteBytes(gLandHeightFile, "7,50\r\n");
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-2), 7);  // reads the file
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(15), 0);
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(200), 0);
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(14), 30);
  gClutterHeight[0] = 99;
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(0), 99);   // no reload for a class
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-5), 7);   // defaults, then the file again
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-1), 0);   // defaults only
  EXPECT_DOUBLE_EQ(gClutterCoef[0], 0);
}

// A land-height file over its bound is not read and changes nothing: the
// tables keep what the last file gave. The padding is sparse.
TEST_F(LandCoverTest, AFileOverItsBoundChangesNothing) {
  gLandHeightFile = dir + "landheight.dat";
  WriteBytes(gLandHeightFile, "7,50\r\n");
  ASSERT_DOUBLE_EQ(GetLandCoverHeight(-2), 7);
  for (const unsigned long long size : {kLandHeightFileMaxBytes + 1, kLandHeightFileMaxBytes * 1000}) {
    SCOPED_TRACE(size);
    WriteBytes(gLandHeightFile, "9,10\r\n");
    ASSERT_EQ(::truncate(gLandHeightFile.c_str(), static_cast<off_t>(size)), 0);
    gClutterHeight[3] = 42;
    testing::internal::CaptureStderr();
    EXPECT_DOUBLE_EQ(GetLandCoverHeight(-2), 7);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("Bestand te groot: "), std::string::npos);
    EXPECT_DOUBLE_EQ(gClutterCoef[0], 0.5);
    EXPECT_DOUBLE_EQ(gClutterHeight[3], 42);  // not even the defaults
  }
  WriteBytes(gLandHeightFile, "9,10\r\n");
  ASSERT_EQ(::truncate(gLandHeightFile.c_str(), static_cast<off_t>(kLandHeightFileMaxBytes)), 0);
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-2), 9);  // at the bound it is read
}

TEST_F(LandCoverTest, FileChangesOnlyTheFieldsItHolds) {
  gLandHeightFile = dir + "LANDHEIGHT.DAT";
  WriteBytes(gLandHeightFile, "20\r\n,50\r\n");
  GetLandCoverHeight(-2);
  EXPECT_DOUBLE_EQ(gClutterHeight[0], 20);
  EXPECT_DOUBLE_EQ(gClutterCoef[0], 0);
  EXPECT_DOUBLE_EQ(gClutterHeight[1], 15);
  EXPECT_DOUBLE_EQ(gClutterCoef[1], 0.5);
  EXPECT_DOUBLE_EQ(gClutterHeight[2], 25);  // fewer lines: defaults stay
}

TEST_F(LandCoverTest, SixteenthLineParameters) {
  const std::string fifteen = [] {
    std::string s;
    for (int i = 0; i < 15; ++i) s += " 1, 2\r\n";
    return s;
  }();
  struct Case {
    std::string line;
    int32_t m;
    double k, x, y;
  } cases[] = {
      {"3,7,-1,2.5", 3, 5, 0, 2.5}, {"3,7", 3, 0, 0, 0}, {"2.5, 1, 1, 1", 2, 1, 1, 1},
      {"", 0, 0, 0, 0},             {"abc,1,2,3", 0, 1, 2, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    ParseLandHeightText(fifteen + c.line + "\r\n");
    EXPECT_EQ(gClutterParamM, c.m);
    EXPECT_DOUBLE_EQ(gClutterParamK, c.k);
    EXPECT_DOUBLE_EQ(gClutterParamX, c.x);
    EXPECT_DOUBLE_EQ(gClutterParamY, c.y);
    GetLandCoverHeight(-1);
  }
  EXPECT_DOUBLE_EQ(gClutterHeight[14], 30);
}

TEST_F(LandCoverTest, OtherExtensionIsNotRead) {
  gLandHeightFile = dir + "landheight.txt";
  WriteBytes(gLandHeightFile, "20,50\r\n");
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-2), 0);
  EXPECT_DOUBLE_EQ(gClutterCoef[0], 0);
}

TEST_F(LandCoverTest, MissingOrOddFileKeepsDefaults) {
  gLandHeightFile = dir + "none.dat";
  EXPECT_DOUBLE_EQ(GetLandCoverHeight(-2), 0);
  gLandHeightFile = dir + "odd.dat";
  WriteBytes(gLandHeightFile, "\r\n  ,  \r\nx,y\r\n");
  GetLandCoverHeight(-2);
  EXPECT_DOUBLE_EQ(gClutterHeight[0], 0);
  EXPECT_DOUBLE_EQ(gClutterHeight[1], 15);
  EXPECT_DOUBLE_EQ(gClutterCoef[1], 1);
  EXPECT_DOUBLE_EQ(gClutterHeight[2], 0);  // "x" reads as 0
  EXPECT_DOUBLE_EQ(gClutterCoef[2], 0);
}

TEST_F(LandCoverTest, ShippedFileHoldsTheDefaults) {
  GetLandCoverHeight(-1);
  const std::string shipped = ReadBytes(std::string(KSV_SHIPPED_DIR) + "/landheight.dat");
  EXPECT_EQ(FormatLandHeightText(), shipped);
  EXPECT_EQ(shipped.substr(0, 22), " 0, 0\r\n 15, 100\r\n 25, ");
  EXPECT_NE(shipped.find(" 30, 200\r\n0, 0, 0, 0\r\n"), std::string::npos);
  gLandHeightFile = std::string(KSV_SHIPPED_DIR) + "/landheight.dat";
  GetLandCoverHeight(-2);
  EXPECT_EQ(FormatLandHeightText(), shipped);
}

TEST_F(LandCoverTest, WrittenFileRoundTripsAndClamps) {
  GetLandCoverHeight(-1);
  gClutterHeight[1] = 250;    // clamped to 200, as the table is applied
  gClutterHeight[2] = 2.5;
  gClutterCoef[3] = 12;       // 1200 % -> 1000
  gClutterCoef[4] = 0.025;    // 2.5 % -> 2 (half to even)
  gClutterCoef[5] = -1;       // -> 0
  gClutterParamM = 4;
  gClutterParamK = 1.5;
  const std::string path = dir + "out.dat";
  ASSERT_TRUE(SaveLandHeightFile(path));
  const std::string text = ReadBytes(path);
  EXPECT_NE(text.find("\r\n 200, 100\r\n 2.5, 60\r\n 15, 1000\r\n 15, 2\r\n 15, 0\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n4, 1.5, 0, 0\r\n"), std::string::npos);
  gLandHeightFile = path;
  GetLandCoverHeight(-2);
  EXPECT_DOUBLE_EQ(gClutterHeight[1], 200);
  EXPECT_DOUBLE_EQ(gClutterHeight[2], 2.5);
  EXPECT_DOUBLE_EQ(gClutterCoef[3], 10);
  EXPECT_DOUBLE_EQ(gClutterCoef[4], 0.02);
  EXPECT_EQ(gClutterParamM, 4);
  EXPECT_DOUBLE_EQ(gClutterParamK, 1.5);
  EXPECT_EQ(FormatLandHeightText(), text);
}

TEST_F(LandCoverTest, ColoursAndNames) {
  InitLandCoverTables();
  EXPECT_EQ(LandCoverColor(14), Rgb(255, 0, 0));
  EXPECT_EQ(LandCoverColor(0), Rgb(0, 30, 70));
  EXPECT_EQ(LandCoverColor(9), Rgb(255, 251, 195));
  EXPECT_EQ(LandCoverColor(15), Rgb(255, 255, 255));
  EXPECT_EQ(LandCoverColor(255), Rgb(255, 255, 255));
  EXPECT_EQ(gLandCoverColors[15], 0);
  EXPECT_EQ(gLandCoverNames[0], "Water");
  EXPECT_EQ(gLandCoverNames[1], "Naaldbos groenblijvend");
  EXPECT_EQ(gLandCoverNames[13], "Stedelijk en bebouwd LO");
  EXPECT_EQ(gLandCoverNames[14], "Stedelijk en bebouwd HI");
  EXPECT_TRUE(gLandCoverNames[15].empty());
  // An empty colour table is filled on first use.
  gLandCoverColors.fill(0);
  EXPECT_EQ(LandCoverColor(5), Rgb(0, 255, 0));
}

// ---- raster files ---------------------------------------------------------

TEST_F(LandCoverTest, TileNames) {
  struct Case {
    float lat, lon;
    const char* name;
  } cases[] = {
      {45.7f, -73.2f, "N45W074.lcv"}, {-0.5f, 179.5f, "S01E179.lcv"}, {10, 180, "N10W180.lcv"},
      {-0.5f, 0.5f, "S01E000.lcv"},   {0, 0, "N00E000.lcv"},          {45, -74, "N45W074.lcv"},
      {-89.5f, -179.5f, "S90W180.lcv"}, {12.3f, 200.5f, "N12W160.lcv"},
  };
  for (const Case& c : cases) EXPECT_EQ(LandCoverTileName(c.lat, c.lon), c.name) << c.lat << " " << c.lon;
}

TEST_F(LandCoverTest, TileSizeFromLength) {
  struct Case {
    long long length;
    int32_t n;
  } cases[] = {{130321, 361}, {14641, 121}, {12967201, 3601}, {1442401, 1201}, {3000001, 3601}, {3000000, 1201},
               {300000, 1201}, {299999, 361}, {30000, 361}, {29999, 121}, {0, 121}};
  for (const Case& c : cases) EXPECT_EQ(LandCoverTileSize(c.length), c.n) << c.length;
}

TEST_F(LandCoverTest, GeoReferenceOfTiles) {
  MakeDirs(dir + "lcv");
  WriteBytes(dir + "lcv/n45w074.lcv", std::string(130321, '\0'));
  WriteBytes(dir + "lcv/S01E000.lcv", std::string(14641, '\0'));
  gLandCoverFile = dir + "lcv/n45w074.lcv";
  EXPECT_TRUE(CheckLandCoverFile());
  EXPECT_EQ(gLandCoverNorth, 46);
  EXPECT_EQ(gLandCoverWest, -74);
  EXPECT_EQ(gLandCoverScaleX, 360);
  EXPECT_EQ(gLandCoverScaleY, -360);
  EXPECT_EQ(gLandCoverCols, 361);
  EXPECT_EQ(gLandCoverRows, 361);
  gLandCoverFile = dir + "lcv/S01E000.lcv";
  EXPECT_TRUE(CheckLandCoverFile());
  EXPECT_EQ(gLandCoverNorth, 0);
  EXPECT_EQ(gLandCoverWest, 0);
  EXPECT_EQ(gLandCoverCols, 121);
  // A missing tile changes nothing; a missing world image answers False.
  gLandCoverFile = dir + "lcv/N10E010.lcv";
  EXPECT_TRUE(CheckLandCoverFile());
  EXPECT_EQ(gLandCoverCols, 121);
  EXPECT_EQ(gLandCoverNorth, 0);
  gLandCoverFile = dir + "world.img";
  EXPECT_FALSE(CheckLandCoverFile());
  EXPECT_EQ(gLandCoverCols, 121);
  // Odd or short names give no crash.
  WriteBytes(dir + "lcv/x.lcv", "abc");
  gLandCoverFile = dir + "lcv/x.lcv";
  EXPECT_TRUE(CheckLandCoverFile());
}

TEST_F(LandCoverTest, PointQueryReadsTheRightSample) {
  MakeDirs(dir + "lcv");
  const int n = 121;
  WriteBytes(dir + "lcv/N45W074.lcv", TileBytes(n, 45, -74));
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  EXPECT_EQ(LandCoverAt(45, -74), TileValue(45, -74, n - 1, 0));
  EXPECT_EQ(LandCoverAt(45.9999f, -73.0001f), TileValue(45, -74, 0, n - 2));
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), TileValue(45, -74, 60, 60));
  EXPECT_TRUE(LandCoverCacheOpen());
  // The east edge belongs to the next tile, which does not exist.
  EXPECT_EQ(LandCoverAt(45.5f, -73.0f), kLandCoverNoData);
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f + 360), TileValue(45, -74, 60, 60));
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f - 360), TileValue(45, -74, 60, 60));
}

TEST_F(LandCoverTest, PointQueryWithoutFiles) {
  gLandCoverFile.clear();
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), kLandCoverNoData);
  gLandCoverFile = dir + "nothing/N45W074.lcv";
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), kLandCoverNoData);
  gLandCoverFile = dir + "world.img";
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), kLandCoverNoData);
}

TEST_F(LandCoverTest, TileSubFolders) {
  const int n = 121;
  MakeDirs(dir + "lcv/N45");
  MakeDirs(dir + "lcv/N46");
  WriteBytes(dir + "lcv/N45/N45W074.lcv", TileBytes(n, 45, -74));
  WriteBytes(dir + "lcv/N46/N46W074.lcv", TileBytes(n, 46, -74));
  WriteBytes(dir + "lcv/S01W074.lcv", TileBytes(n, -1, -74));
  gLandCoverFile = dir + "lcv/N45/N45W074.lcv";
  std::string folder = dir;
  std::replace(folder.begin(), folder.end(), '/', '\\');
  EXPECT_EQ(LandCoverTilePath("N46W074.lcv"), folder + "lcv\\N46\\N46W074.lcv");
  EXPECT_EQ(LandCoverTilePath("S01W074.lcv"), folder + "lcv\\S01W074.lcv");
  EXPECT_EQ(LandCoverAt(46.5f, -73.5f), TileValue(46, -74, 60, 60));
  EXPECT_NE(gLandCoverFile.find("N46\\N46W074.lcv"), std::string::npos) << gLandCoverFile;
  EXPECT_EQ(LandCoverAt(-0.5f, -73.5f), TileValue(-1, -74, 60, 60));
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), TileValue(45, -74, 60, 60));
}

TEST_F(LandCoverTest, IdleFileIsClosedAndReopened) {
  const int n = 121;
  MakeDirs(dir + "lcv");
  WriteBytes(dir + "lcv/N45W074.lcv", TileBytes(n, 45, -74));
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), TileValue(45, -74, 60, 60));
  const double now = Timer();
  EXPECT_FALSE(CloseIdleLandCoverFile(now + 4));
  EXPECT_TRUE(LandCoverCacheOpen());
  EXPECT_TRUE(CloseIdleLandCoverFile(now + 6));
  EXPECT_FALSE(LandCoverCacheOpen());
  EXPECT_FALSE(CloseIdleLandCoverFile(now + 60));
  EXPECT_EQ(LandCoverAt(45.5f, -73.5f), TileValue(45, -74, 60, 60));
  EXPECT_TRUE(LandCoverCacheOpen());
}

// The world image (933,120,000 bytes) written sparse: only a few cells hold data.
class WorldImage {
 public:
  explicit WorldImage(const std::string& path) : path_(path) {
    int fd = ::open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0600);
    ok_ = fd >= 0 && ::ftruncate(fd, 43200LL * 21600LL) == 0;
    if (fd >= 0) ::close(fd);
  }
  bool ok() const { return ok_; }
  void Put(long long row, long long col, uint8_t value) {
    int fd = ::open(path_.c_str(), O_WRONLY);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::pwrite(fd, &value, 1, row * 43200 + col), 1);
    ::close(fd);
  }

 private:
  std::string path_;
  bool ok_ = false;
};

TEST_F(LandCoverTest, WorldImage) {
  const std::string path = dir + "GLCF.IMG";
  WorldImage img(path);
  if (!img.ok()) GTEST_SKIP() << "no room for a sparse world image";
  // 52.1 N 5.1 E lies in row Int((52.1 - 90) * -120) = 4548, column Int(185.1 * 120) = 22211 or
  // 22212 depending on the Single rounding of 5.1.
  const float lat = 52.1f, lon = 5.1f;
  const long long row = static_cast<long long>(std::floor((static_cast<double>(lat) - 90) * -120));
  const long long col = static_cast<long long>(std::floor((static_cast<double>(lon) + 180) * 120));
  ASSERT_EQ(row, 4548);
  ASSERT_TRUE(col == 22211 || col == 22212);
  img.Put(row, col, 13);
  img.Put(0, 0, 4);
  img.Put(21599, 43199, 9);
  gLandCoverFile = path;
  EXPECT_TRUE(CheckLandCoverFile());
  EXPECT_EQ(gLandCoverCols, 43200);
  EXPECT_EQ(gLandCoverRows, 21600);
  EXPECT_EQ(LandCoverAt(lat, lon), 13);
  EXPECT_EQ(LandCoverAt(89.999f, -179.999f), 4);
  EXPECT_EQ(LandCoverAt(-89.999f, 179.999f), 9);
  EXPECT_EQ(LandCoverAt(52.2f, 5.1f), 0);
  EXPECT_EQ(LandCoverAt(90.5f, 5.1f), kLandCoverNoData);  // beyond the pole
  EXPECT_EQ(gLandCoverFile, path);                         // an image is never replaced by a tile
}

// ---- the land-cover grid ----------------------------------------------------

TEST_F(LandCoverTest, OneTileFillsTheGridSampleAtOrNorthWest) {
  const int n = 121;
  MakeDirs(dir + "lcv");
  WriteBytes(dir + "lcv/N45W074.lcv", TileBytes(n, 45, -74));
  gElevGrid.Redim(514, 514);
  gLandCover.Redim(514, 514, kLandCoverNoData);
  gMapCorners = MapCorners{-74, -73, -73, -74, 46, 46, 45, 45, 0};
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  BeginTask(kTaskLandCover);
  ReadLandCoverTile(45, -74);
  EndTask();
  std::map<std::pair<int, int>, int> cellsPerSample;
  for (int y = 0; y < 514; ++y)
    for (int x = 0; x < 514; ++x) {
      ASSERT_EQ(gLandCover(x, y), FromTile(x, y, n, 45, -74)) << x << "," << y;
      const double lat = NodeLat(y), lon = NodeLon(x);
      ++cellsPerSample[{static_cast<int>(std::floor((46 - lat) * 120)), static_cast<int>(std::floor((lon + 74) * 120))}];
    }
  // Each sample fills a block of about 4 x 4 cells.
  int most = 0;
  for (const auto& [sample, cells] : cellsPerSample) most = std::max(most, cells);
  EXPECT_LE(most, 25);
  EXPECT_GE(cellsPerSample.size(), 120u * 120u);
}

TEST_F(LandCoverTest, OffMeansOneByOne) {
  SetFourTileMap();
  gUseLandCover = false;
  EXPECT_EQ(LoadLandCover(), 0);
  EXPECT_EQ(gLandCover.nx(), 1);
  EXPECT_EQ(gLandCover.ny(), 1);
  RefreshLandCover(-1);
  EXPECT_EQ(gLandCover.nx(), 1);
}

TEST_F(LandCoverTest, AClassGridTheMemoryCannotHoldLeavesTheMapWithoutLandCover) {
  SetFourTileMap();
  gLandCover.Redim(gElevGrid.nx(), gElevGrid.ny(), 3);  // the previous map's classes
  ksv::MemorySeams small;
  const size_t cells = static_cast<size_t>(gElevGrid.nx()) * static_cast<size_t>(gElevGrid.ny());
  small.mayAllocate = [cells](size_t bytes) { return bytes < cells; };
  Install(ksv::SetMemorySeams, small);
  EXPECT_EQ(LoadLandCover(), 0);
  EXPECT_EQ(gLandCover.nx(), 1);
  EXPECT_EQ(gLandCover.ny(), 1);
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), "Onvoldoende geheugen voor de stoffering van " + std::to_string(gElevGrid.nx()) + " x " +
                                 std::to_string(gElevGrid.ny()));
}

TEST_F(LandCoverTest, LocalTilesAndMissingTilesStayNoData) {
  SetFourTileMap();
  const int n = 361;
  MakeDirs(dir + "lcv");
  WriteBytes(dir + "lcv/N46W075.lcv", TileBytes(n, 46, -75));
  WriteBytes(dir + "lcv/N45W074.lcv", TileBytes(n, 45, -74));
  gLandCoverFile = dir + "lcv/N46W075.lcv";
  gLcvInternet = 2;
  EXPECT_NE(LoadLandCover(), 0);
  EXPECT_EQ(gLandCoverFile, dir + "lcv/N46W075.lcv");
  EXPECT_EQ(gLandCoverTilesTotal, 4);
  EXPECT_EQ(gLandCoverTilesMissing, 2);
  ASSERT_EQ(gLandCover.nx(), gElevGrid.nx());
  ASSERT_EQ(gLandCover.ny(), gElevGrid.ny());
  const int32_t ux = gElevGrid.UBound1(), uy = gElevGrid.UBound2();
  // A present tile also holds the shared edge samples of its missing
  // neighbours (tiles repeat each other's edges); everything else that no
  // present tile covers stays no data.
  auto covers = [&](int x, int y, int tLat, int tLon) {
    const int r = static_cast<int>(std::floor((NodeLat(y) - (tLat + 1)) * -(n - 1)));
    const int c = static_cast<int>(std::floor((NodeLon(x) - tLon) * (n - 1)));
    return r >= 0 && r < n && c >= 0 && c < n;
  };
  int noData = 0;
  for (int y = 0; y <= uy; ++y)
    for (int x = 0; x <= ux; ++x) {
      uint8_t expected = kLandCoverNoData;
      if (covers(x, y, 46, -75)) expected = FromTile(x, y, n, 46, -75);
      if (covers(x, y, 45, -74)) expected = FromTile(x, y, n, 45, -74);
      ASSERT_EQ(gLandCover(x, y), expected) << x << "," << y;
      if (expected == kLandCoverNoData) ++noData;
    }
  EXPECT_GT(noData, (ux + 1) * (uy + 1) / 3);
  EXPECT_EQ(statuses.back(), "Stoffering onvolledig: 2 van 4 tegels niet gevonden");
}

TEST_F(LandCoverTest, CursorReadOutDuringTheBuildChangesNothing) {
  // While the grid is built, window events run after every grid row; the
  // cursor read-out of a picture window then asks LandCoverAt about a point in
  // another tile, which sets the geo-reference of that tile. The tile being
  // read must keep its own (tiles of different sizes make any mix-up show).
  SetFourTileMap();
  MakeDirs(dir + "lcv");
  const std::map<std::string, int> sizes = {
      {"N46W075.lcv", 121}, {"N46W074.lcv", 361}, {"N45W075.lcv", 361}, {"N45W074.lcv", 121}};
  for (const auto& [name, n] : sizes)
    WriteBytes(dir + "lcv/" + name, TileBytes(n, std::stoi(name.substr(1, 2)), -std::stoi(name.substr(4, 3))));
  gLandCoverFile = dir + "lcv/N46W075.lcv";
  gLcvInternet = 2;
  ASSERT_NE(LoadLandCover(), 0);
  const LandCoverGrid reference = gLandCover;
  int calls = 0;
  const float points[][2] = {{45.5f, -74.5f}, {46.5f, -73.5f}, {46.2f, -74.9f}, {45.1f, -73.1f}};
  {
    ksv::SeamGuard guard(SetEventLoopSeams, WithEvents([&] {
                           const float* p = points[calls++ % 4];
                           LandCoverAt(p[0], p[1]);
                         }));
    EXPECT_NE(LoadLandCover(), 0);
  }
  EXPECT_GT(calls, 4);
  for (int y = 0; y <= gElevGrid.UBound2(); ++y)
    for (int x = 0; x <= gElevGrid.UBound1(); ++x)
      ASSERT_EQ(gLandCover(x, y), reference(x, y)) << x << "," << y;
}

// A build that finds no tile at all loads no land cover: it fails and says so,
// where a partial one succeeds with its missing count.
TEST_F(LandCoverTest, NothingOnDiskAndNoDownloads) {
  SetFourTileMap();
  gLandCoverFile = dir + "lcv/N46W075.lcv";
  gLcvInternet = 2;
  const LandCoverLoadResult r = BuildLandCover();
  EXPECT_FALSE(r);
  EXPECT_FALSE(r.stopped);
  EXPECT_EQ(r.error, "Geen stoffering: 4 van 4 tegels niet gevonden");
  EXPECT_EQ(statuses.back(), r.error);
  EXPECT_EQ(gLandCoverTilesMissing, 4);
  for (size_t i = 0; i < gLandCover.size(); ++i) ASSERT_EQ(gLandCover.data()[i], kLandCoverNoData);
  EXPECT_EQ(LoadLandCover(), 0);
}

TEST_F(LandCoverTest, MissingWorldImageLeavesNoData) {
  SetFourTileMap();
  gLandCoverFile = dir + "world.img";
  EXPECT_EQ(LoadLandCover(), 0);
  EXPECT_EQ(statuses.back(), "Geen stoffering: 4 van 4 tegels niet gevonden");
  EXPECT_EQ(gLandCoverTilesMissing, 4);
  for (size_t i = 0; i < gLandCover.size(); ++i) ASSERT_EQ(gLandCover.data()[i], kLandCoverNoData);
}

TEST_F(LandCoverTest, WorldImageFillsTheGrid) {
  SetFourTileMap();
  const std::string path = dir + "world.Img";
  WorldImage img(path);
  if (!img.ok()) GTEST_SKIP() << "no room for a sparse world image";
  // The cell of grid node (0, 0): the south-west corner of the map.
  const double lat = gMapCorners.lat3, lon = gMapCorners.lon1;
  const long long row = static_cast<long long>(std::floor((lat - 90) * -120));
  const long long col = static_cast<long long>(std::floor((lon + 180) * 120));
  img.Put(row, col, 11);
  gLandCoverFile = path;
  EXPECT_NE(LoadLandCover(), 0);
  EXPECT_EQ(gLandCoverTilesMissing, 0);
  EXPECT_EQ(gLandCover(0, 0), 11);
  EXPECT_EQ(gLandCover(gElevGrid.UBound1(), gElevGrid.UBound2()), 0);
}

// Tiles fetched from a folder named as the download address: the archives
// are copied, unpacked into the local tile folder and read.
TEST_F(LandCoverTest, TilesAreFetchedAndUnpackedInOrder) {
  SetFourTileMap();
  const int n = 121;
  UseFolderMirror(dir, n);  // its address has no "/" at the end: one is added
  gLandCoverFile.clear();
  EXPECT_NE(LoadLandCover(), 0);
  EXPECT_EQ(gLandCoverTilesMissing, 0);
  for (const char* t : kTiles4) EXPECT_TRUE(fs::exists(dir + "local/" + t)) << t;
  // The downloader's captions name the tiles in their order.
  std::vector<std::string> captions;
  for (const std::string& s : statuses)
    for (int i = 0; i < 4; ++i) {
      const std::string caption = std::string(kTiles4[i]) + " " + std::to_string(i + 1) + "/4";
      if (s.size() >= caption.size() && s.compare(s.size() - caption.size(), caption.size(), caption) == 0 &&
          (captions.empty() || captions.back() != caption))
        captions.push_back(caption);
    }
  EXPECT_EQ(captions, (std::vector<std::string>{"N46W075.lcv 1/4", "N46W074.lcv 2/4", "N45W075.lcv 3/4", "N45W074.lcv 4/4"}));
  for (int y = 0; y <= gElevGrid.UBound2(); ++y)
    for (int x = 0; x <= gElevGrid.UBound1(); ++x) ASSERT_EQ(gLandCover(x, y), Expected(x, y, n)) << x << "," << y;
  // No temporary archive is left behind.
  for (const auto& e : fs::directory_iterator(gTempFolder)) ADD_FAILURE() << e.path();
  // A second build finds the tiles locally.
  statuses.clear();
  gLcvInternetPath = dir + "nowhere";
  EXPECT_NE(LoadLandCover(), 0);
  EXPECT_EQ(gLandCoverTilesMissing, 0);
}

TEST_F(LandCoverTest, CursorReadOutDuringADownloadChangesNothing) {
  // Window events also run while a tile is fetched; a cursor read-out then
  // points gLandCoverFile at the tile of its own point. The fetched tile is
  // still unpacked and read as its own.
  SetFourTileMap();
  const int n = 121;
  UseFolderMirror(dir, n);
  int calls = 0;
  {
    ksv::SeamGuard guard(SetEventLoopSeams, WithEvents([&] {
                           ++calls;
                           LandCoverAt(calls % 2 ? 46.5f : 45.5f, calls % 3 ? -73.5f : -74.5f);
                         }));
    EXPECT_NE(LoadLandCover(), 0);
  }
  EXPECT_GT(calls, 4);
  EXPECT_EQ(gLandCoverTilesMissing, 0);
  for (const char* t : kTiles4) EXPECT_TRUE(fs::exists(dir + "local/" + t)) << t;
  for (int y = 0; y <= gElevGrid.UBound2(); ++y)
    for (int x = 0; x <= gElevGrid.UBound1(); ++x) ASSERT_EQ(gLandCover(x, y), Expected(x, y, n)) << x << "," << y;
}

// The same over HTTP from a loopback server, with one archive missing there.
TEST_F(LandCoverTest, TilesAreDownloadedOverHttp) {
  SetFourTileMap();
  const int n = 121;
  MakeDirs(dir + "srv/Landcover");
  MakeDirs(dir + "local");
  MakeTileArchives(dir + "srv/Landcover/", n, "N45W075.lcv");
  LoopbackServer server("http", dir + "srv");
  ASSERT_GT(server.port(), 0);
  for (const char* v : {"http_proxy", "HTTP_PROXY", "all_proxy", "ALL_PROXY"}) unsetenv(v);
  gProxyName.clear();
  gLandCoverFile = dir + "local/N46W075.lcv";
  gLcvLocalPath = dir + "local";
  gLcvInternetPath = "http://127.0.0.1:" + std::to_string(server.port()) + "/Landcover/";
  gLcvInternet = 1;
  EXPECT_NE(LoadLandCover(), 0);
  EXPECT_EQ(gLandCoverTilesMissing, 1);
  EXPECT_FALSE(fs::exists(dir + "local/N45W075.lcv"));
  for (const char* t : {"N46W075.lcv", "N46W074.lcv", "N45W074.lcv"}) EXPECT_TRUE(fs::exists(dir + "local/" + t)) << t;
  EXPECT_EQ(statuses.back(), "Stoffering onvolledig: 1 van 4 tegels niet gevonden");
  EXPECT_EQ(gLandCover(gElevGrid.UBound1(), 0), Expected(gElevGrid.UBound1(), 0, n));
  EXPECT_EQ(gLandCover(0, 0), kLandCoverNoData);  // the south-west tile is the missing one
  for (const auto& e : fs::directory_iterator(gTempFolder)) ADD_FAILURE() << e.path();
}

TEST_F(LandCoverTest, RefusedDownloadLeavesTheTileMissing) {
  SetFourTileMap();
  MakeDirs(dir + "mirror");
  MakeDirs(dir + "local");
  WriteBytes(dir + "mirror/N46W075.lcv.zip", "<html>not a zip</html>");
  gLcvLocalPath = dir + "local/";
  gLcvInternetPath = dir + "mirror/";
  gLcvInternet = 0;
  EXPECT_EQ(BuildLandCover().error, "Geen stoffering: 4 van 4 tegels niet gevonden");
  EXPECT_EQ(gLandCoverTilesMissing, 4);
  EXPECT_TRUE(fs::is_empty(dir + "local"));
}

TEST_F(LandCoverTest, StopEndsTheBuild) {
  SetFourTileMap();
  const int n = 121;
  MakeDirs(dir + "lcv");
  for (const char* t : kTiles4) {
    const std::string name = t;
    WriteBytes(dir + "lcv/" + name, TileBytes(n, std::stoi(name.substr(1, 2)), -std::stoi(name.substr(4, 3))));
  }
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  int events = 0;
  {
    ksv::SeamGuard guard(SetEventLoopSeams, WithEvents([&] {
                           if (gBusy == 5 && ++events == 30) StopTask();
                         }));
    const LandCoverLoadResult r = BuildLandCover();
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.stopped);
    EXPECT_TRUE(r.error.empty());  // a stop is no failure to report
  }
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gLandCoverFile, dir + "lcv/N45W074.lcv");
  EXPECT_EQ(gLandCover(gElevGrid.UBound1(), 0), kLandCoverNoData);  // the last tile was never reached
}

TEST_F(LandCoverTest, RefreshOnlyWhenNeeded) {
  SetFourTileMap();
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  gLandCover.Redim(gElevGrid.nx(), gElevGrid.ny(), 7);
  RefreshLandCover(0);
  EXPECT_EQ(gLandCover(0, 0), 7);  // right shape: nothing done
  RefreshLandCover(-1);
  EXPECT_EQ(gLandCover(0, 0), kLandCoverNoData);
  gLandCover.Redim(1, 1);
  RefreshLandCover(0);
  EXPECT_EQ(gLandCover.nx(), gElevGrid.nx());
}

TEST_F(LandCoverTest, ShortTileFileGivesNoCrash) {
  SetFourTileMap();
  MakeDirs(dir + "lcv");
  // 361 samples a side by its length class, but only 200 rows present.
  WriteBytes(dir + "lcv/N45W074.lcv", std::string(361 * 200, '\x03'));
  WriteBytes(dir + "lcv/N46W074.lcv", "");
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  EXPECT_NE(LoadLandCover(), 0);
  bool some = false;
  for (size_t i = 0; i < gLandCover.size(); ++i) some = some || gLandCover.data()[i] == 3;
  EXPECT_TRUE(some);
}

TEST_F(LandCoverTest, MirrorsAndAddresses) {
  EXPECT_EQ(LandCoverTileAddress("http://host/Landcover", "N45W074.lcv"), "http://host/Landcover/N45W074.lcv.zip");
  EXPECT_EQ(LandCoverTileAddress("http://host/Landcover/", "N45W074.lcv"), "http://host/Landcover/N45W074.lcv.zip");
  for (int i = 1; i <= 4; ++i) {
    const std::string m = LandCoverMirror(i);
    EXPECT_EQ(m.rfind("http://", 0), 0u) << m;
    const std::string path = i == 2 ? "/geodata/Landcover/" : "/Landcover/";
    EXPECT_EQ(m.substr(m.size() - path.size()), path) << m;
  }
  EXPECT_TRUE(LandCoverMirror(0).empty());
  EXPECT_TRUE(LandCoverMirror(5).empty());
}

// --- Class colours over pictures ------------------------------------------------

TEST_F(LandCoverTest, ClassPixelsAreInPictureOrder) {
  EXPECT_EQ(LandCoverPixel(13), 0x00FFFFu);  // 0, 255, 255
  EXPECT_EQ(LandCoverPixel(14), 0xFF0000u);  // red in bits 16..23
  EXPECT_EQ(LandCoverPixel(10), 0x8C4809u);  // 140, 72, 9
  EXPECT_EQ(LandCoverPixel(15), 0xFFFFFFu);
  EXPECT_EQ(LandCoverPixel(200), 0xFFFFFFu);
}

TEST_F(LandCoverTest, TileColorsOfACell) {
  const int n = 121;
  MakeDirs(dir + "lcv/N46");
  WriteBytes(dir + "lcv/N45W074.lcv", TileBytes(n, 45, -74));
  WriteBytes(dir + "lcv/N46/N46W074.lcv", TileBytes(n, 46, -74));
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  PixelArray raster;
  for (int lat : {45, 46}) {
    ASSERT_TRUE(LandCoverTileColors(raster, static_cast<int16_t>(lat), -74)) << lat;
    ASSERT_EQ(raster.Width(), n);
    ASSERT_EQ(raster.Height(), n);
    for (int i = 1; i <= n; i += 7)
      for (int j = 1; j <= n; j += 11)
        ASSERT_EQ(raster(j, i), LandCoverPixel(TileValue(lat, -74, i - 1, j - 1))) << lat << " " << j << " " << i;
    EXPECT_EQ(raster(n, n), LandCoverPixel(TileValue(lat, -74, n - 1, n - 1)));
    EXPECT_EQ(gLandCoverFile, dir + "lcv/N45W074.lcv");
  }
  // A cell without a tile, and a tile too short for its length class.
  EXPECT_FALSE(LandCoverTileColors(raster, 44, -74));
  WriteBytes(dir + "lcv/N45W075.lcv", std::string(361 * 200, '\x03'));
  EXPECT_FALSE(LandCoverTileColors(raster, 45, -75));
  EXPECT_EQ(gLandCoverFile, dir + "lcv/N45W074.lcv");
}

TEST_F(LandCoverTest, TileColorsFromTheTemporaryFolder) {
  const std::string saved = gTempFolder;
  gTempFolder = dir;
  WriteBytes(dir + "S01E000.lcv", TileBytes(121, -1, 0));
  gLandCoverFile.clear();
  PixelArray raster;
  EXPECT_TRUE(LandCoverTileColors(raster, -1, 0));
  EXPECT_EQ(raster(61, 61), LandCoverPixel(TileValue(-1, 0, 60, 60)));
  EXPECT_TRUE(gLandCoverFile.empty());
  gTempFolder = saved;
}

TEST_F(LandCoverTest, TileColorsFromTheWorldImage) {
  const std::string path = dir + "world.img";
  WorldImage img(path);
  if (!img.ok()) GTEST_SKIP() << "no room for a sparse world image";
  // The cell 52..53 N, 5..6 E starts at row (53 - 90) * -120 = 4440 and
  // column 185 * 120 = 22200; its last row and column are the next cells' first.
  img.Put(4440 + 3, 22200 + 7, 13);
  img.Put(4440 + 120, 22200 + 120, 14);
  gLandCoverFile = path;
  PixelArray raster;
  ASSERT_TRUE(LandCoverTileColors(raster, 52, 5));
  ASSERT_EQ(raster.Width(), 121);
  EXPECT_EQ(raster(8, 4), LandCoverPixel(13));
  EXPECT_EQ(raster(121, 121), LandCoverPixel(14));
  EXPECT_EQ(raster(1, 1), LandCoverPixel(0));
  EXPECT_EQ(gLandCoverFile, path);
  // The south pole's cell would need a row below the image.
  EXPECT_FALSE(LandCoverTileColors(raster, -90, 5));
}

TEST_F(LandCoverTest, CellsAPictureSpans) {
  PictureCorners c;
  const float lon[4] = {-74.9f, -72.1f, -72.1f, -74.9f};
  const float lat[4] = {46.2f, 46.2f, 44.6f, 44.6f};
  std::copy(lon, lon + 4, c.lon);
  std::copy(lat, lat + 4, c.lat);
  const LandCoverCells cells = LandCoverCellsOf(c);
  EXPECT_EQ(cells.latMax, 46);
  EXPECT_EQ(cells.latMin, 44);
  EXPECT_EQ(cells.lonMin, -75);
  EXPECT_EQ(cells.lonMax, -73);
  EXPECT_EQ(cells.Count(), 9);
}

TEST_F(LandCoverTest, GridRowsRunFromTheNorth) {
  gLandCover.Redim(3, 2, 0);
  gLandCover(0, 0) = 10;  // south-west
  gLandCover(2, 1) = 14;  // north-east
  PixelArray raster;
  ASSERT_TRUE(AllocPixelArray(raster, 3, 2));
  bool any = false;
  ASSERT_TRUE(LandCoverGridRow(raster, 1, any));
  EXPECT_TRUE(any);
  EXPECT_EQ(raster(3, 1), LandCoverPixel(14));
  EXPECT_EQ(raster(1, 1), LandCoverPixel(0));
  ASSERT_TRUE(LandCoverGridRow(raster, 2, any));
  EXPECT_EQ(raster(1, 2), LandCoverPixel(10));
  // Only water and no data: nothing to paint.
  gLandCover.Redim(3, 2, kLandCoverNoData);
  gLandCover(1, 1) = 0;
  any = false;
  ASSERT_TRUE(LandCoverGridRow(raster, 1, any));
  ASSERT_TRUE(LandCoverGridRow(raster, 2, any));
  EXPECT_FALSE(any);
  // A grid smaller than the raster fails without writing.
  gLandCover.Redim(2, 2, 5);
  raster(3, 1) = 0x123456;
  EXPECT_FALSE(LandCoverGridRow(raster, 1, any));
  EXPECT_EQ(raster(3, 1), 0x123456u);
  EXPECT_FALSE(LandCoverGridRow(raster, 3, any));
}

TEST_F(LandCoverTest, CellMergedThroughThePictureCorners) {
  // A tile of 121 samples whose west half is class 10 and east half class 14.
  const int n = 121;
  MakeDirs(dir + "lcv");
  WriteBytes(dir + "lcv/N45W074.lcv", MakeTile(n, [](int, int c) { return c < 60 ? 10 : 14; }));
  gLandCoverFile = dir + "lcv/N45W074.lcv";
  PixelArray raster;
  ASSERT_TRUE(LandCoverTileColors(raster, 45, -74));
  // A picture of 8 x 4 pixels from 73.75 W to 72.75 W: its first pixel lies on
  // the tile's west half, its third on the east half, its last beyond the tile.
  PictureCorners c;
  const float lon[4] = {-73.75f, -72.75f, -72.75f, -73.75f};
  const float lat[4] = {45.75f, 45.75f, 45.25f, 45.25f};
  std::copy(lon, lon + 4, c.lon);
  std::copy(lat, lat + 4, c.lat);
  PixelArray picture;
  ASSERT_TRUE(AllocPixelArray(picture, 8, 4));
  for (int y = 1; y <= 4; ++y)
    for (int x = 1; x <= 8; ++x) picture(x, y) = 0x00404040;
  const float f1 = gMergeFactor1, f2 = gMergeFactor2;
  gMergeFactor1 = 1;
  gMergeFactor2 = 1;
  MergeLandCoverCell(picture, raster, c, 45, -74, kResampleReplace);
  gMergeFactor1 = f1;
  gMergeFactor2 = f2;
  for (int y = 1; y <= 4; ++y) {
    EXPECT_EQ(picture(1, y), LandCoverPixel(10)) << y;
    EXPECT_EQ(picture(3, y), LandCoverPixel(14)) << y;
    EXPECT_EQ(picture(8, y), 0x00404040u) << y;  // beyond the tile: kept
  }
}

}  // namespace
