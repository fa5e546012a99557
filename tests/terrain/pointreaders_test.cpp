// Point readers straight from the source tiles, their caches, and the slot order.
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>

#include "core/globals.h"
#include "core/unzip.h"
#include "ksvcalc32/tiles/dted.h"
#include "ksvcalc32/tiles/hgt.h"
#include "terrain/landcover.h"
#include "terrain/pointreaders.h"
#include "terrain/srtm.h"
#include "terrain_fixture.h"

namespace {

namespace fs = std::filesystem;

class PointReadersTest : public TerrainTest {
 protected:
  std::string srtm3 = DataPath("srtm3");
};

// Position of sample (r, c) of a whole 1-degree tile of side N.
double SampleLat(int la, int N, int r) { return la + 1 - static_cast<double>(r) / (N - 1); }
double SampleLon(int lo, int N, int c) { return lo + static_cast<double>(c) / (N - 1); }

TEST_F(PointReadersTest, WheelerPeakFromTheRealTile) {
  const std::string tile = ReadBytes(srtm3 + "/N38W115.hgt");
  ASSERT_EQ(tile.size(), 2884802u);
  // The tile's highest sample is 3959 m at row 17, column 823.
  int best = -100000, br = 0, bc = 0;
  for (int r = 0; r < 1201; ++r)
    for (int c = 0; c < 1201; ++c) {
      const int v = HgtSample(tile, 1201, r, c);
      if (v > best) best = v, br = r, bc = c;
    }
  EXPECT_EQ(best, 3959);
  EXPECT_EQ(br, 17);
  EXPECT_EQ(bc, 823);
  float h = 0;
  ASSERT_TRUE(ReadSrtmHeight(SampleLat(38, 1201, 17), SampleLon(-115, 1201, 823), h, srtm3));
  EXPECT_NEAR(h, 3959, 0.05);
  EXPECT_NEAR(SampleLat(38, 1201, 17), 38.986, 0.001);
  EXPECT_NEAR(SampleLon(-115, 1201, 823), -114.314, 0.001);
}

TEST_F(PointReadersTest, RealTileValuesAtSamplesAndBetween) {
  const std::string tile = ReadBytes(srtm3 + "/N39W115.hgt");
  const int rc[][2] = {{100, 100}, {600, 600}, {1000, 37}, {5, 1190}, {1199, 1199}};
  for (auto& p : rc) {
    const int r = p[0], c = p[1];
    float h = 0;
    // Half way between four samples: the plain bilinear mean.
    const double lat = SampleLat(39, 1201, r) - 0.5 / 1200, lon = SampleLon(-115, 1201, c) + 0.5 / 1200;
    ASSERT_TRUE(ReadSrtmHeight(lat, lon, h, srtm3));
    const double mean = (HgtSample(tile, 1201, r, c) + HgtSample(tile, 1201, r, c + 1) +
                         HgtSample(tile, 1201, r + 1, c) + HgtSample(tile, 1201, r + 1, c + 1)) / 4.0;
    EXPECT_NEAR(h, mean, 0.05) << r << "," << c;
  }
}

TEST_F(PointReadersTest, SharedTileEdgesAgree) {
  const std::string west = ReadBytes(srtm3 + "/N38W115.hgt");
  const std::string east = ReadBytes(srtm3 + "/N38W114.hgt");
  for (int r : {10, 333, 700, 1100}) {
    ASSERT_EQ(HgtSample(west, 1201, r, 1200), HgtSample(east, 1201, r, 0));
    float h = 0;
    // On the 114 W meridian the east tile answers, from its column 0.
    if (ReadSrtmHeight(SampleLat(38, 1201, r), -114.0, h, srtm3)) {
      EXPECT_NEAR(h, HgtSample(east, 1201, r, 0), 0.05);
    }
  }
}

TEST_F(PointReadersTest, IntegerLatitudeReadsTheTilesLastRows) {
  const std::string tile = ReadBytes(srtm3 + "/N39W115.hgt");
  float h = 0;
  ASSERT_TRUE(ReadSrtmHeight(39.0, -114.5, h, srtm3));
  const double fy = 0.999999 * 1200 - 1199;
  const double expect = (1 - fy) * HgtSample(tile, 1201, 1199, 600) + fy * HgtSample(tile, 1201, 1200, 600);
  EXPECT_NEAR(h, expect, 0.05);
}

TEST_F(PointReadersTest, VoidsAreFilledAndALowerSlotWithDataAnswers) {
  const std::string tile = ReadBytes(srtm3 + "/N38W114.hgt");
  int vr = -1, vc = -1;
  for (int r = 1; r < 1200 && vr < 0; ++r)
    for (int c = 1; c < 1200; ++c)
      if (HgtSample(tile, 1201, r, c) == -32768) {
        vr = r, vc = c;
        break;
      }
  ASSERT_GE(vr, 0) << "the tile holds voids";
  const double lat = SampleLat(38, 1201, vr), lon = SampleLon(-114, 1201, vc);
  // On the void: a height between the tile's lowest and highest samples,
  // marked as filled.
  float h = 0;
  bool filled = false;
  ASSERT_TRUE(ReadSrtmHeight(lat, lon, h, srtm3, &filled));
  EXPECT_TRUE(filled);
  EXPECT_GE(h, 1350);
  EXPECT_LE(h, 2962);
  const float fromTile = h;
  // Away from it, real data.
  ASSERT_TRUE(ReadSrtmHeight(38.5, -113.5, h, srtm3, &filled));
  EXPECT_FALSE(filled);
  // Slot 0: a fixture of 1234 m everywhere; slot 2: the real tile with its
  // void. The lower slot's data answers under the void.
  WriteBytes(dir + "flat/N38W114.hgt", MakeHgt(1201, [](int, int) { return 1234; }));
  gSourceTypes = {1, 0, 1, 0, 0};
  gSourcePaths = {dir + "flat", "", srtm3, "", ""};
  EXPECT_EQ(SourceElevationAt(lat, lon, h), 0);
  EXPECT_EQ(h, 1234.0f);
  // Away from the void the top slot wins.
  EXPECT_EQ(SourceElevationAt(38.5, -113.5, h), 2);
  // Without data below, the top slot's filled height answers.
  gSourceTypes = {0, 0, 1, 0, 0};
  EXPECT_EQ(SourceElevationAt(lat, lon, h), 2);
  EXPECT_NEAR(h, fromTile, 0.01);
  // An all-void tile below gives nothing, so the filled height still answers.
  WriteBytes(dir + "holes/N38W114.hgt", MakeHgt(1201, [](int, int) { return -32768; }));
  gSourceTypes = {1, 0, 1, 0, 0};
  gSourcePaths = {dir + "holes", "", srtm3, "", ""};
  EXPECT_EQ(SourceElevationAt(lat, lon, h), 2);
  EXPECT_NEAR(h, fromTile, 0.01);
}

// The filled copy of a tile is made again when the file was written again,
// even at once, in place and with the same length.
TEST_F(PointReadersTest, ATileWrittenAgainIsFilledAgain) {
  const auto tile = [](int around) {
    return MakeHgt(1201, [=](int r, int c) { return r == 600 && c == 600 ? -32768 : around; });
  };
  WriteBytes(dir + "a/N10E010.hgt", tile(100));
  WriteBytes(dir + "b/N10E010.hgt", tile(200));
  for (int around : {100, 300, 700}) {
    SCOPED_TRACE(around);
    WriteBytes(dir + "a/N10E010.hgt", tile(around));
    float h = 0;
    bool filled = false;
    ASSERT_TRUE(ReadSrtmHeight(10.5, 10.5, h, dir + "a", &filled));
    EXPECT_TRUE(filled);
    EXPECT_EQ(h, around);
    // Another folder's tile: the reader closes the first one.
    ASSERT_TRUE(ReadSrtmHeight(10.5, 10.5, h, dir + "b", &filled));
    EXPECT_EQ(h, 200);
  }
}

TEST_F(PointReadersTest, LongitudeBeyond180Wraps) {
  WriteBytes(dir + "w/N10W170.hgt", MakeHgt(1201, [](int, int) { return 321; }));
  float h = 0;
  EXPECT_TRUE(ReadSrtmHeight(10.5, 190, h, dir + "w"));
  EXPECT_EQ(h, 321.0f);
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {dir + "w", "", "", "", ""};
  EXPECT_EQ(SourceElevationAt(10.5, 190 + 360, h), 0);
  EXPECT_EQ(h, 321.0f);
}

TEST_F(PointReadersTest, DamagedPositionsGiveNoHeightAndNeverHang) {
  // Positions from a damaged file: far beyond any turn of the earth, infinite
  // or not a number. Far longitudes are wrapped at once (a step of 360 no
  // longer changes them); the others give no height.
  WriteBytes(dir + "w/N10W170.hgt", MakeHgt(1201, [](int, int) { return 321; }));
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {dir + "w", "", "", "", ""};
  gNoDataElev = -9;
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double lat, lon;
  } cases[] = {{10.5, 1e300}, {10.5, -1e300}, {10.5, 3.0e38}, {10.5, inf}, {10.5, -inf}, {10.5, nan},
               {nan, 10.5},   {inf, 10.5},    {-inf, 10.5},   {1e300, 10.5}, {-1e300, 10.5}, {3.0e9, 10.5},
               {-2147483649.0, 10.5}, {90.5, 10.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.lon);
    float h = 0;
    EXPECT_EQ(SourceElevationAt(c.lat, c.lon, h), -1);
    EXPECT_EQ(h, -9.0f);
    EXPECT_FALSE(ReadDtedHeight(c.lat, c.lon, h, dir + "w"));
    EXPECT_FALSE(ReadDemHeight(c.lat, c.lon, h, dir + "w"));
    EXPECT_EQ(LandCoverAt(static_cast<float>(c.lat), static_cast<float>(c.lon)), 15);
  }
  // A far longitude that lands on a covered tile still reads it: 190 + 360 * 10^6.
  float h = 0;
  EXPECT_EQ(SourceElevationAt(10.5, 190 + 360e6, h), 0);
  EXPECT_EQ(h, 321.0f);
}

TEST_F(PointReadersTest, LatitudeOutsideTheEarthSearchesNothing) {
  float h = 1;
  EXPECT_FALSE(ReadSrtmHeight(-91, 10, h, srtm3));
  EXPECT_EQ(h, -5000.0f);
  EXPECT_FALSE(gHgtCache.IsOpen());
}

TEST_F(PointReadersTest, SubTilesAreFoundAndTheCacheFollowsThem) {
  const std::string f = dir + "sub/";
  WriteBytes(f + "N10E010.hgt", MakeHgt(1201, [](int, int) { return 1; }));
  WriteBytes(f + "N10E010T23.hgt", MakeHgt(1201, [](int, int) { return 23; }));
  WriteBytes(f + "N10/N10E010T32.hgt", MakeHgt(1201, [](int, int) { return 32; }));  // latitude subfolder
  WriteBytes(f + "N10E010P11.hgt", MakeHgt(1201, [](int, int) { return 11; }));
  struct {
    double lat, lon;
    float h;
    const char* file;
  } cases[] = {
      {10 + 1.5 / 9, 10 + 2.5 / 9, 23, "N10E010T23.hgt"},  // row 2 from the south, column 3
      {10 + 2.5 / 9, 10 + 1.5 / 9, 32, "N10E010T32.hgt"},
      {10 + 0.5 / 9, 10 + 0.5 / 9, 11, "N10E010P11.hgt"},  // no T11: the P sub-tile
      {10.9, 10.9, 1, "N10E010.hgt"},
  };
  for (auto& c : cases) {
    float h = 0;
    ASSERT_TRUE(ReadSrtmHeight(c.lat, c.lon, h, f)) << c.file;
    EXPECT_EQ(h, c.h) << c.file;
    EXPECT_EQ(fs::path(gHgtCache.Path()).filename(), c.file);
  }
}

TEST_F(PointReadersTest, SubTileSamplesSpanTheirOwnSquare) {
  // A T sub-tile whose value is its column: x within the 1/9 degree square.
  WriteBytes(dir + "t/N10E010T11.hgt", MakeHgt(1201, [](int, int c) { return c; }));
  float h = 0;
  ASSERT_TRUE(ReadSrtmHeight(10.05, 10 + 0.5 / 9, h, dir + "t"));
  EXPECT_NEAR(h, 600, 0.01);
}

TEST_F(PointReadersTest, FilesOfOtherLengthsAreNotUsed) {
  WriteBytes(dir + "odd/N10E010.hgt", std::string(2000000, '\0'));
  float h = 0;
  EXPECT_FALSE(ReadSrtmHeight(10.5, 10.5, h, dir + "odd"));
  EXPECT_FALSE(gHgtCache.IsOpen());
}

TEST_F(PointReadersTest, APipeNamedLikeATileIsNeverOpened) {
  fs::create_directories(dir + "pipe");
  ASSERT_EQ(::mkfifo((dir + "pipe/N10E010.hgt").c_str(), 0600), 0);
  float h = 0;
  EXPECT_FALSE(ReadSrtmHeight(10.5, 10.5, h, dir + "pipe"));
  EXPECT_FALSE(gHgtCache.IsOpen());
  TileCache cache(false);
  EXPECT_FALSE(cache.Open(dir + "pipe/N10E010.hgt"));
  EXPECT_FALSE(cache.IsOpen());
}

TEST_F(PointReadersTest, OneArcSecondTileFromTheZip) {
  const UnzipResult r = UnzipArchive(DataPath("srtm1/N48W125.hgt.zip"), dir);
  ASSERT_TRUE(r.ok) << r.error;
  const std::string tile = ReadBytes(dir + "N48W125.hgt");
  ASSERT_EQ(tile.size(), 25934402u);
  EXPECT_EQ(ksvtiles::hgt::SamplesPerSide(static_cast<long long>(tile.size())), 3601);
  float h = 0;
  // The southern half holds data, the northern half is void.
  const int rows[] = {2000, 2500, 3599};
  for (int row : rows) {
    const int c = 1800;
    const int v = HgtSample(tile, 3601, row, c);
    if (v <= -1000) continue;
    ASSERT_TRUE(ReadSrtmHeight(SampleLat(48, 3601, row) - 1e-9, SampleLon(-125, 3601, c) + 1e-9, h, dir));
    EXPECT_NEAR(h, v, 0.5) << row;
  }
  // In the void half: a height filled from the valid samples, marked so.
  bool filled = false;
  ASSERT_TRUE(ReadSrtmHeight(48.9, -124.5, h, dir, &filled));
  EXPECT_TRUE(filled);
  EXPECT_GT(h, -1000);
}

// --- DTED ---

int DtedSample(const std::string& b, int w, int k, int r) {
  const size_t o = 3436 + static_cast<size_t>(k) * w + 2 * r;
  return ksvtiles::dted::Value(static_cast<uint8_t>(b[o]), static_cast<uint8_t>(b[o + 1]));
}

TEST_F(PointReadersTest, RealLevelZeroCell) {
  const std::string cell = ReadBytes(DataPath("dted/n43.dt0"));
  ASSERT_EQ(cell.size(), 34162u);
  ksvtiles::dted::Header hd;
  ASSERT_TRUE(ksvtiles::dted::ParseUhl(reinterpret_cast<const unsigned char*>(cell.data()), cell.size(), hd));
  EXPECT_EQ(hd.lonCount, 121);
  EXPECT_EQ(hd.latCount, 121);
  EXPECT_EQ(ksvtiles::dted::CellBytes(hd), static_cast<long long>(cell.size()));
  WriteBytes(dir + "d/W080/N43.DT0", cell);  // upper-case name on disk
  for (auto kr : {std::pair{0, 0}, std::pair{60, 60}, std::pair{119, 7}, std::pair{33, 118}}) {
    float h = 0;
    const double lat = 43 + (kr.second + 0.5) / 120, lon = -80 + (kr.first + 0.5) / 120;
    ASSERT_TRUE(ReadDtedHeight(lat, lon, h, dir + "d"));
    const double mean = (DtedSample(cell, 254, kr.first, kr.second) + DtedSample(cell, 254, kr.first, kr.second + 1) +
                         DtedSample(cell, 254, kr.first + 1, kr.second) +
                         DtedSample(cell, 254, kr.first + 1, kr.second + 1)) / 4.0;
    EXPECT_NEAR(h, mean, 0.05);
  }
}

TEST_F(PointReadersTest, RealLevelOneCellInADtedFolder) {
  const std::string cell = ReadBytes(DataPath("dted/n00_e006_3arc_v2.dt1"));
  ksvtiles::dted::Header hd;
  ASSERT_TRUE(ksvtiles::dted::ParseUhl(reinterpret_cast<const unsigned char*>(cell.data()), cell.size(), hd));
  EXPECT_EQ(ksvtiles::dted::LonSamplesPerDegree(hd), 1200);
  EXPECT_EQ(ksvtiles::dted::RecordBytes(hd), 2414);
  WriteBytes(dir + "d/dted/E006/n00.dt1", cell);
  int best = -1, bk = 0, br = 0;
  for (int k = 0; k < 1201; ++k)
    for (int r = 0; r < 1201; ++r) {
      const int v = DtedSample(cell, 2414, k, r);
      if (v > best) best = v, bk = k, br = r;
    }
  EXPECT_EQ(best, 1979);  // Pico de São Tomé
  EXPECT_NEAR(br / 1200.0, 0.269, 0.001);
  EXPECT_NEAR(6 + bk / 1200.0, 6.542, 0.001);
  float h = 0;
  ASSERT_TRUE(ReadDtedHeight(br / 1200.0 + 1e-7, 6 + bk / 1200.0 + 1e-7, h, dir + "d"));
  EXPECT_NEAR(h, 1979, 0.05);
}

// A level-0 DTED cell whose south-west corner is at whole latitude la, with
// the given number of longitude lines over its degree and 121 samples a line;
// values by (line, sample).
std::string MakeDted0(int la, int profiles, const std::function<int(int k, int r)>& v) {
  std::string b(3428, ' ');
  char uhl[81];
  std::snprintf(uhl, sizeof uhl, "UHL10060000E%03d0000%c%04d%04d0008U              %04d%04d0", std::abs(la),
                la < 0 ? 'S' : 'N', 36000 / (profiles - 1), 300, profiles, 121);
  b.replace(0, 56, uhl, 56);
  for (int k = 0; k < profiles; ++k) {
    std::string rec(254, '\0');
    rec[0] = static_cast<char>(0xAA);
    for (int r = 0; r < 121; ++r) {
      const int val = v(k, r);
      const int mag = std::abs(val);
      rec[8 + 2 * r] = static_cast<char>(((mag >> 8) & 0x7F) | (val < 0 ? 0x80 : 0));
      rec[8 + 2 * r + 1] = static_cast<char>(mag & 0xFF);
    }
    b += rec;
  }
  return b;
}

TEST_F(PointReadersTest, DtedSignMagnitudeValues) {
  WriteBytes(dir + "s/E010/N10.dt0", MakeDted0(10, 121, [](int, int r) { return r < 60 ? -5 : 300; }));
  float h = 0;
  ASSERT_TRUE(ReadDtedHeight(10.2, 10.5, h, dir + "s"));
  EXPECT_EQ(h, -5.0f);  // 0x8005, not 32773 or -32763
  ASSERT_TRUE(ReadDtedHeight(10.8, 10.5, h, dir + "s"));
  EXPECT_EQ(h, 300.0f);
  EXPECT_EQ(ksvtiles::dted::Value(0x80, 0x05), -5);
  EXPECT_EQ(ksvtiles::dted::Value(0x7F, 0xFF), 32767);
  EXPECT_EQ(ksvtiles::dted::Value(0xFF, 0xFF), -32767);
}

TEST_F(PointReadersTest, DtedLongitudeSamplesFollowTheLatitudeZone) {
  const int zones[][2] = {{49, 120}, {50, 60}, {-50, 120}, {-51, 60}, {69, 60}, {70, 40},
                          {74, 40}, {75, 30}, {79, 30}, {80, 20}, {-81, 20}};
  for (auto& z : zones) EXPECT_EQ(ksvtiles::dted::Level1LonSamples(z[0]), 10 * z[1]) << z[0];
  // Cell 51 S .. 50 S: 61 longitude lines; the value is the line number.
  WriteBytes(dir + "z/W001/S51.dt0", MakeDted0(-51, 61, [](int k, int) { return k; }));
  float h = 0;
  ASSERT_TRUE(ReadDtedHeight(-50.5, -0.5, h, dir + "z"));
  EXPECT_NEAR(h, 30, 1e-3);
}

// --- GTOPO30 ---

void WriteSparse(const std::string& path, long long length,
                 const std::vector<std::pair<long long, int>>& samples) {
  MakeDirs(fs::path(path).parent_path());
  {
    std::ofstream f(path, std::ios::binary);
  }
  fs::resize_file(path, length);
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  for (auto& s : samples) {
    f.seekp(s.first);
    const char b[2] = {static_cast<char>((s.second >> 8) & 0xFF), static_cast<char>(s.second & 0xFF)};
    f.write(b, 2);
  }
}

TEST_F(PointReadersTest, Gtopo30TileSamples) {
  // W020N90: 4800 columns x 6000 rows. Sample (r, k) at 2 * (r * 4800 + k).
  const long long cols = 4800;
  auto at = [&](long long r, long long k) { return 2 * (r * cols + k); };
  WriteSparse(dir + "g/W020N90/W020N90.DEM", 57600000,
              {{at(120, 240), 100}, {at(120, 241), 200}, {at(121, 240), 300}, {at(121, 241), -9999}});
  float h = 0;
  // Sample centres: (k + 0.5) / 120 east of -20, (r + 0.5) / 120 south of 90.
  ASSERT_TRUE(ReadDemHeight(90 - 120.5 / 120, -20 + 240.5 / 120, h, dir + "g"));
  EXPECT_NEAR(h, 100, 1e-3);
  ASSERT_TRUE(ReadDemHeight(90 - 120.5 / 120, -20 + 240.75 / 120, h, dir + "g"));
  EXPECT_NEAR(h, 125, 1e-3);
  // A void among the four samples.
  EXPECT_FALSE(ReadDemHeight(90 - 120.75 / 120, -20 + 240.75 / 120, h, dir + "g"));
  // Southern band: 60 degree tiles, the one at 0 degrees is W000S60.
  WriteSparse(dir + "g/W000S60/W000S60.DEM", 7200LL * 3600 * 2, {{2 * (10 * 7200 + 20), 77},
              {2 * (10 * 7200 + 21), 77}, {2 * (11 * 7200 + 20), 77}, {2 * (11 * 7200 + 21), 77}});
  ASSERT_TRUE(ReadDemHeight(-60 - 10.5 / 120, 20.5 / 120, h, dir + "g"));
  EXPECT_NEAR(h, 77, 1e-3);
  // A file of another length is not used.
  WriteSparse(dir + "g2/W020N90/W020N90.DEM", 1000, {});
  EXPECT_FALSE(ReadDemHeight(89, -19, h, dir + "g2"));
}

// Damaged positions reach the DTED and GTOPO30 readers with real files in
// place: far longitudes are wrapped before they become whole numbers (one
// turn of 1e300 is some longitude, which has no cell here), the others give
// no height.
TEST_F(PointReadersTest, DamagedPositionsWithCellsInPlace) {
  WriteBytes(dir + "d/W080/N43.dt0", ReadBytes(DataPath("dted/n43.dt0")));
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  float h = 0;
  for (double lon : {1e300, -1e300, 3.0e38, -2147483649.0, inf, nan}) {
    SCOPED_TRACE(lon);
    EXPECT_FALSE(ReadDtedHeight(43.5, lon, h, dir + "d"));
    EXPECT_FALSE(ReadDemHeight(43.5, lon, h, dir + "d"));
  }
  for (double lat : {1e300, -1e300, 2147483648.0, -91.0, inf, nan}) {
    SCOPED_TRACE(lat);
    EXPECT_FALSE(ReadDtedHeight(lat, -79.5, h, dir + "d"));
    EXPECT_EQ(h, -5000.0f);
  }
  // A far longitude that lands on the cell reads it: -79.5 + 360 * 10^6.
  EXPECT_TRUE(ReadDtedHeight(43.5, -79.5 + 360e6, h, dir + "d"));
  float direct = 0;
  EXPECT_TRUE(ReadDtedHeight(43.5, -79.5, direct, dir + "d"));
  EXPECT_NEAR(h, direct, 0.01);
}

// One void rule in the three point readers, as in the importers: a sample at
// or below -1000 m, or the format's own void (-32768, -32767, -9999), is
// never a height: SRTM and DTED fill it from the samples around it (40, the
// height marked as filled), GTOPO30's sea gives no height next to it; -999 m
// is a height; a point on a good sample next to a void gets that sample.
TEST_F(PointReadersTest, OneVoidRuleForEverySource) {
  const struct {
    int value;
    bool isVoid;
  } cases[] = {{-1500, true}, {-1000, true}, {-999, false}, {-500, false}, {-32768, true}, {-32767, true},
               {-9999, true}, {0, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.value);
    const std::string f = dir + "v" + std::to_string(c.value < 0 ? -c.value : c.value) + "/";
    // SRTM: sample (600, 600) of N10E010.
    WriteBytes(f + "N10E010.hgt", MakeHgt(1201, [&](int r, int k) { return r == 600 && k == 600 ? c.value : 40; }));
    // DTED: sample (line 60, 60) of N10 E010, level 0 (sign-magnitude ends
    // at -32767).
    const int dtedValue = std::max(c.value, -32767);
    WriteBytes(f + "E010/N10.dt0", MakeDted0(10, 121, [&](int k, int r) { return k == 60 && r == 60 ? dtedValue : 40; }));
    // GTOPO30: sample (row 120, column 240) of W020N90.
    WriteSparse(f + "W020N90/W020N90.DEM", 57600000,
                {{2 * (120 * 4800 + 240), c.value}, {2 * (120 * 4800 + 241), 40}, {2 * (121 * 4800 + 240), 40},
                 {2 * (121 * 4800 + 241), 40}, {2 * (119 * 4800 + 240), 40}, {2 * (119 * 4800 + 239), 40},
                 {2 * (120 * 4800 + 239), 40}});
    float h = 0;
    bool filled = !c.isVoid;
    // Between the sample and its neighbours.
    ASSERT_TRUE(ReadSrtmHeight(10.5 - 0.25 / 1200, 10.5 + 0.25 / 1200, h, f, &filled));
    EXPECT_EQ(filled, c.isVoid);
    EXPECT_NEAR(h, c.isVoid ? 40 : 0.5625 * c.value + 0.4375 * 40, 0.01);
    filled = !c.isVoid;
    ASSERT_TRUE(ReadDtedHeight(10.5 + 0.25 / 120, 10.5 + 0.25 / 120, h, f, &filled));
    EXPECT_EQ(filled, c.isVoid);
    EXPECT_NEAR(h, c.isVoid ? 40 : 0.5625 * dtedValue + 0.4375 * 40, 0.01);
    const bool dem = ReadDemHeight(90 - 120.75 / 120, -20 + 240.25 / 120, h, f);
    EXPECT_EQ(dem, !c.isVoid);
    // On a good neighbour: the void carries no weight.
    ASSERT_TRUE(ReadSrtmHeight(10.5, 10.5 + 1.0 / 1200, h, f));
    EXPECT_EQ(h, 40.0f);
    ASSERT_TRUE(ReadDtedHeight(10.5, 10.5 + 1.0 / 120, h, f));
    EXPECT_EQ(h, 40.0f);
    ASSERT_TRUE(ReadDemHeight(90 - 120.5 / 120, -20 + 241.5 / 120, h, f));
    EXPECT_EQ(h, 40.0f);
    gHgtCache.Close();
    gDtedCache.Close();
    gDemCache.Close();
  }
}

// --- caches and slots ---

TEST_F(PointReadersTest, IdleCachesCloseAfterFiveSeconds) {
  float h = 0;
  ASSERT_TRUE(ReadSrtmHeight(38.5, -114.5, h, srtm3));
  ASSERT_TRUE(gHgtCache.IsOpen());
  const double t = gHgtCache.lastUse;
  CloseIdleTileFiles(t + 4.9);
  EXPECT_TRUE(gHgtCache.IsOpen());
  CloseIdleTileFiles(t + 6);
  EXPECT_FALSE(gHgtCache.IsOpen());
  // The next request reopens the file.
  ASSERT_TRUE(ReadSrtmHeight(38.5, -114.5, h, srtm3));
  EXPECT_TRUE(gHgtCache.IsOpen());
  // Across midnight the absolute difference closes it too.
  gHgtCache.lastUse = 86399;
  CloseIdleTileFiles(1);
  EXPECT_FALSE(gHgtCache.IsOpen());
}

TEST_F(PointReadersTest, LaterSlotWinsAndHeightsAreRounded) {
  WriteBytes(dir + "s/N43W080.hgt", MakeHgt(1201, [](int, int) { return 100; }));
  WriteBytes(dir + "d/W080/N43.dt0", ReadBytes(DataPath("dted/n43.dt0")));
  gSourceTypes = {1, 0, 0, 2, 4};  // a GLOBE slot has no point reader
  gSourcePaths = {dir + "s", "", "", dir + "d", dir};
  float h = 0, direct = 0;
  ASSERT_EQ(SourceElevationAt(43.3333, -79.7777, h), 3);
  ASSERT_TRUE(ReadDtedHeight(43.3333, -79.7777, direct, dir + "d"));
  EXPECT_EQ(h, static_cast<float>(std::nearbyint(direct * 100.0) / 100));
  // Outside the DTED cell the SRTM slot answers.
  WriteBytes(dir + "s/N44W080.hgt", MakeHgt(1201, [](int, int) { return 100; }));
  EXPECT_EQ(SourceElevationAt(44.5, -79.5, h), 0);
  EXPECT_EQ(h, 100.0f);
  // Nothing covers the point.
  gNoDataElev = -32;
  EXPECT_EQ(SourceElevationAt(-33.5, 150.5, h), -1);
  EXPECT_EQ(h, -32.0f);
}

}  // namespace
