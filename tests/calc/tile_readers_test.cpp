// The GTOPO30 and DTED readers: real tiles placed node for node, generated
// fixtures (little-endian header, sign-magnitude negatives, voids), and
// truncated or malformed files that must fail without touching the grid.
#include <gtest/gtest.h>

#include <algorithm>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <filesystem>
#include <fstream>

#include "calc_lib.h"
#include "ksvcalc32/tiles/dted.h"

namespace fs = std::filesystem;

namespace {

std::vector<unsigned char> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void WriteAll(const std::string& path, const std::vector<unsigned char>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

struct TempDir {
  fs::path path;
  TempDir() {
    path = fs::temp_directory_path() / ("calc_tiles_" + std::to_string(::getpid()));
    fs::create_directories(path);
  }
  ~TempDir() { fs::remove_all(path); }
  std::string operator/(const std::string& name) const { return (path / name).string(); }
};

struct Grid {
  std::vector<int16_t> data;
  KsvGrid16 g{};
  Grid(int nx, int ny, int16_t fill) : data(static_cast<size_t>(nx) * ny, fill) {
    g.data = data.data();
    g.nx = nx;
    g.ny = ny;
  }
  int16_t at(int col, int row) const { return data[static_cast<size_t>(row) * g.nx + col]; }
};

void Stats(const Grid& grid, int16_t noData, float& lo, float& hi, float& mean) {
  KsvMapRecord map{};
  map.hmin = 9999;
  map.hmax = -999;
  calctest::Lib().getmapstat(&map, &grid.g, noData);
  lo = map.hmin;
  hi = map.hmax;
  mean = map.hmoy;
}

const std::string kGtopo = std::string(KSV_TEST_DATA) + "/gtopo30/W002N52.DEM";

// Grid nodes on the sample centres: node (c, r) = sample (c, 239 - r).
TEST(Gtopo30Reader, CutOutPlacedOnTheSampleCentres) {
  Grid grid(240, 240, -9999);
  // West edge -2, north edge 54; the grid's west node is the first cell centre.
  ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, kGtopo.c_str(), -0.5, -0.5, 1.0, 1.0, 0), 1);
  const auto raw = ReadAll(kGtopo);
  ASSERT_EQ(raw.size(), 115200u);
  int compared = 0;
  for (int r = 0; r < 240; ++r)
    for (int c = 0; c < 240; ++c) {
      const size_t k = 2 * (static_cast<size_t>(239 - r) * 240 + c);
      const int16_t v = static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
      if (v == -9999) {
        ASSERT_EQ(grid.at(c, r), -9999);
        continue;
      }
      ASSERT_EQ(grid.at(c, r), v) << c << "," << r;
      ++compared;
    }
  EXPECT_GT(compared, 50000);
}

// The arguments exactly as the importer computes them for a map that covers
// the tile (west -2, east 0, north 54, south 52) with a 241 x 241 grid: the
// nodes lie on the cell corners, between four sample centres, and the nodes
// on all four edges of the map belong to the tile.
TEST(Gtopo30Reader, ImporterArgumentsFillTheWholeMap) {
  const double lon1 = -2.0, lon3 = 0.0, lat1 = 54.0, lat3 = 52.0;
  const int U = 240;
  const double width = lon3 - lon1, height = lat1 - lat3;
  const double west = -2.0, north = 54.0;
  const double colOffset = std::nearbyint((west - lon1) * U / width);
  const double rowOffset = std::nearbyint((lat1 - north) * U / height);
  const double cellWidth = width / U * 120.0, cellHeight = height / U * 120.0;
  Grid grid(U + 1, U + 1, -32000);
  ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, kGtopo.c_str(), colOffset, rowOffset, cellWidth, cellHeight, 0), 1);
  const auto raw = ReadAll(kGtopo);
  const auto sample = [&](int row, int col) {  // row from the north, clamped to the tile
    row = std::clamp(row, 0, 239);
    col = std::clamp(col, 0, 239);
    const size_t k = 2 * (static_cast<size_t>(row) * 240 + col);
    return static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
  };
  int compared = 0;
  for (int r = 0; r <= U; ++r)
    for (int c = 0; c <= U; ++c) {
      const int rn = U - r;  // node row from the north: between sample rows rn - 1 and rn
      const int v[4] = {sample(rn - 1, c - 1), sample(rn - 1, c), sample(rn, c - 1), sample(rn, c)};
      if (v[0] == -9999 || v[1] == -9999 || v[2] == -9999 || v[3] == -9999) continue;
      const double mean = (v[0] + v[1] + v[2] + v[3]) / 4.0;
      ASSERT_NEAR(grid.at(c, r), mean, 0.5) << "node " << c << "," << r;
      ++compared;
    }
  EXPECT_GT(compared, 50000);
  // The edges of the map are filled where the tile has land there.
  int east = 0, south = 0, west0 = 0, northEdge = 0;
  for (int k = 0; k <= U; ++k) {
    east += grid.at(U, k) != -32000;
    south += grid.at(k, 0) != -32000;
    west0 += grid.at(0, k) != -32000;
    northEdge += grid.at(k, U) != -32000;
  }
  EXPECT_GT(east, 0);
  EXPECT_GT(south, 0);
  EXPECT_GT(west0, 0);
  EXPECT_GT(northEdge, 0);
}

TEST(Gtopo30Reader, HalfResolutionGridAndOffsets) {
  // A grid of 60 x 60 nodes at 2' spacing (4 samples per node), placed 10
  // nodes east and 5 nodes south of the tile corner; outside nodes stay.
  Grid grid(80, 80, 7);
  ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, kGtopo.c_str(), 10.0, 5.0, 4.0, 4.0, 0), 1);
  EXPECT_EQ(grid.at(9, 40), 7);   // west of the tile
  EXPECT_EQ(grid.at(40, 79 - 4), 7);  // north of the tile
  EXPECT_NE(grid.at(40, 79 - 30), 7);
  float lo, hi, mean;
  Stats(grid, 7, lo, hi, mean);
  EXPECT_GE(lo, -10.0f);
  EXPECT_LE(hi, 700.0f);
}

// Fractional offsets (a tile edge between two grid columns and rows): every
// node takes the bilinear value at its own place in the tile, measured from
// the exact edge, with no node ahead of the edge written.
TEST(Gtopo30Reader, FractionalOffsetsPlaceEveryNodeFromTheExactEdge) {
  const auto raw = ReadAll(kGtopo);
  ASSERT_EQ(raw.size(), 115200u);
  const auto sample = [&](int row, int col) {  // row from the north
    const size_t k = 2 * (static_cast<size_t>(row) * 240 + col);
    return static_cast<int16_t>((raw[k] << 8) | raw[k + 1]);
  };
  const struct {
    double colOffset, rowOffset, cellWidth, cellHeight;
  } cases[] = {{7.37, 4.81, 0.73, 0.91}, {-12.6, -3.2, 1.3, 0.6}, {0.5, 0.25, 2.7, 2.2}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.colOffset);
    const int nx = 180, ny = 200;
    Grid grid(nx, ny, -32000);
    ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, kGtopo.c_str(), c.colOffset, c.rowOffset, c.cellWidth,
                                        c.cellHeight, 0),
              1);
    int compared = 0;
    for (int gr = 0; gr < ny; ++gr)      // from the north
      for (int gc = 0; gc < nx; ++gc) {
        const double rp = (gr - c.rowOffset) * c.cellHeight - 0.5;  // sample position
        const double cp = (gc - c.colOffset) * c.cellWidth - 0.5;
        const int16_t got = grid.at(gc, ny - 1 - gr);
        if (gr < c.rowOffset || gc < c.colOffset) {
          ASSERT_EQ(got, -32000) << "ahead of the tile's edge: " << gc << "," << gr;
          continue;
        }
        if (rp < 0 || cp < 0 || rp >= 239 || cp >= 239) continue;  // edge strips: edge samples
        const int r = static_cast<int>(rp), k = static_cast<int>(cp);
        const double fr = rp - r, fk = cp - k;
        const int v[4] = {sample(r, k), sample(r, k + 1), sample(r + 1, k), sample(r + 1, k + 1)};
        if (v[0] == -9999 || v[1] == -9999 || v[2] == -9999 || v[3] == -9999) continue;
        const double want = ((1 - fk) * v[0] + fk * v[1]) * (1 - fr) + fr * ((1 - fk) * v[2] + fk * v[3]);
        ASSERT_NEAR(got, want, 0.51) << "node " << gc << "," << gr;
        ++compared;
      }
    EXPECT_GT(compared, 1000);
  }
  // A tile edge on a whole column, handed in a hair past it through the
  // rounding of the importer's arithmetic: the edge node still belongs to it.
  Grid whole(20, 20, -32000), hair(20, 20, -32000);
  ASSERT_EQ(calctest::Lib().gettopo30(&whole.g, kGtopo.c_str(), 3, 2, 1.0, 1.0, 0), 1);
  ASSERT_EQ(calctest::Lib().gettopo30(&hair.g, kGtopo.c_str(), 3 + 1e-12, 2 + 1e-12, 1.0, 1.0, 0), 1);
  EXPECT_NE(hair.at(3, 19 - 5), -32000) << "west edge column";
  EXPECT_NE(hair.at(6, 19 - 2), -32000) << "north edge row";
  EXPECT_EQ(hair.at(2, 19 - 5), -32000);
  for (size_t i = 0; i < whole.data.size(); ++i) {
    // The same nodes written, with the same values up to the rounding of a
    // blend that lies half-way between two whole metres.
    ASSERT_EQ(hair.data[i] == -32000, whole.data[i] == -32000) << i;
    ASSERT_NEAR(hair.data[i], whole.data[i], 1) << i;
  }
}

TEST(Gtopo30Reader, LittleEndianHeaderAndNoData) {
  TempDir dir;
  // 3 x 2 samples, little-endian, no-data -500, 1' cells (2 per 30" unit... 0.5 units).
  std::ofstream(dir / "T.HDR") << "BYTEORDER I\r\nNROWS 2\r\nNCOLS 3\r\nNBITS 16\r\nNODATA -500\r\n"
                                  "XDIM 0.008333333333333333\r\nYDIM 0.008333333333333333\r\n";
  const int16_t v[6] = {100, -20, -500, 300, 400, 500};
  std::vector<unsigned char> bytes;
  for (int16_t s : v) {
    bytes.push_back(static_cast<unsigned char>(s & 255));
    bytes.push_back(static_cast<unsigned char>((s >> 8) & 255));
  }
  WriteAll(dir / "T.DEM", bytes);
  Grid grid(3, 2, 1);
  ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "T.DEM").c_str(), -0.5, -0.5, 1.0, 1.0, 0), 1);
  EXPECT_EQ(grid.at(0, 1), 100);  // north row first in the file
  EXPECT_EQ(grid.at(1, 1), -20);
  EXPECT_EQ(grid.at(2, 1), 1);    // no-data keeps the grid's value
  EXPECT_EQ(grid.at(0, 0), 300);
  EXPECT_EQ(grid.at(2, 0), 500);
}

// The byte order as headers write it: BYTEORDER or BYTE_ORDER, a blank or TAB
// before its value, I or LSBFIRST as the value's first word for little-endian
// (any letter case), M, MSBFIRST or anything else big-endian, the tile's own
// order.
TEST(Gtopo30Reader, ByteOrderSpellings) {
  TempDir dir;
  const int16_t v[4] = {100, -20, 300, 1234};
  std::vector<unsigned char> little, big;
  for (int16_t s : v) {
    little.push_back(static_cast<unsigned char>(s & 255));
    little.push_back(static_cast<unsigned char>((s >> 8) & 255));
    big.push_back(static_cast<unsigned char>((s >> 8) & 255));
    big.push_back(static_cast<unsigned char>(s & 255));
  }
  struct Case {
    const char* line;
    bool littleEndian;
  };
  const Case cases[] = {
      {"BYTEORDER I", true},     {"byteorder i", true},     {"BYTE_ORDER I", true},
      {"BYTEORDER LSBFIRST", true}, {"BYTE_ORDER lsbfirst", true}, {"BYTEORDER M", false},
      {"BYTE_ORDER M", false},   {"BYTEORDER MSBFIRST", false}, {"BYTEORDER X", false},
      {"", false},               {"BYTEORDER\tI", true},    {"byte_order \t lsbfirst", true},
      {"BYTEORDER\tM", false},   {"BYTEORDER I extra", true},
  };
  const std::string keys = "NROWS 2\r\nNCOLS 2\r\nNBITS 16\r\nXDIM 0.008333333333333333\r\n";
  for (const Case& c : cases) {
    // The byte order first and the last line without LF, or the byte order
    // itself as the header's last bytes.
    for (const bool orderLast : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.line << (orderLast ? " last" : " first"));
      if (orderLast)
        std::ofstream(dir / "T.HDR") << keys << "YDIM 0.008333333333333333\r\n" << c.line;
      else
        std::ofstream(dir / "T.HDR") << c.line << "\r\n" << keys << "YDIM 0.008333333333333333";
      WriteAll(dir / "T.DEM", c.littleEndian ? little : big);
      Grid grid(2, 2, 1);
      ASSERT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "T.DEM").c_str(), -0.5, -0.5, 1.0, 1.0, 0), 1);
      EXPECT_EQ(grid.at(0, 1), 100);
      EXPECT_EQ(grid.at(1, 1), -20);
      EXPECT_EQ(grid.at(0, 0), 300);
      EXPECT_EQ(grid.at(1, 0), 1234);  // the last line, without LF, is read
    }
  }
}

// A header is read whole only up to 64 kB: one at the bound is read, a longer
// one is refused unread, and a huge one (a sparse file of one endless line)
// takes no memory of its size.
TEST(Gtopo30Reader, HeadersAreReadWithinABound) {
  TempDir dir;
  const auto raw = ReadAll(kGtopo);
  WriteAll(dir / "W002N52.DEM", raw);
  const std::string keys = "BYTEORDER M\r\nNROWS 240\r\nNCOLS 240\r\nNBITS 16\r\nNODATA -9999\r\n"
                           "XDIM 0.00833333333333\r\nYDIM 0.00833333333333\r\n";
  const size_t bound = 64 << 10;
  for (const size_t size : {bound, bound + 1}) {
    SCOPED_TRACE(size);
    std::ofstream(dir / "W002N52.HDR") << keys << std::string(size - keys.size() - 1, ' ') << "\n";
    ASSERT_EQ(fs::file_size(dir / "W002N52.HDR"), size);
    Grid grid(60, 60, 5);
    EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), 0.0, 0.0, 4.0, 4.0, 0),
              size <= bound ? 1 : 0);
    if (size > bound) {
      for (int16_t v : grid.data) ASSERT_EQ(v, 5);
    }
  }
  // 256 MB of NUL bytes without a line end: refused, and the peak memory of
  // the process grows by far less than the file.
  {
    std::ofstream(dir / "W002N52.HDR") << keys;
  }
  fs::resize_file(dir / "W002N52.HDR", 256ULL << 20);
  struct rusage before {};
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &before), 0);
  Grid grid(60, 60, 5);
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), 0.0, 0.0, 4.0, 4.0, 0), 0);
  struct rusage after {};
  ASSERT_EQ(::getrusage(RUSAGE_SELF, &after), 0);
  EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 32L << 10) << "kB";
  for (int16_t v : grid.data) ASSERT_EQ(v, 5);
}

// Header values that are not usable numbers: the tile is refused (0) and the
// grid keeps every value. An infinite XDIM used to spread the tile's first
// column over the whole map.
TEST(Gtopo30Reader, HeadersWithAbsurdCellSizesAreRefused) {
  TempDir dir;
  const auto raw = ReadAll(kGtopo);
  WriteAll(dir / "W002N52.DEM", raw);
  const std::string base = "BYTEORDER M\r\nLAYOUT BIL\r\nNROWS 240\r\nNCOLS 240\r\nNBITS 16\r\n";
  const std::string good = "NODATA -9999\r\nXDIM 0.00833333333333\r\nYDIM 0.00833333333333\r\n";
  const char* bad[] = {
      "XDIM inf\r\n",        "XDIM -inf\r\n",    "XDIM nan\r\n",       "XDIM 0\r\n",
      "XDIM -0.0083333\r\n", "XDIM 1e300\r\n",   "XDIM 1.6\r\n",       "YDIM inf\r\n",
      "YDIM 1e-320\r\nYDIM 0\r\n", "YDIM 0.8\r\n", "NODATA nan\r\n", "NODATA inf\r\n",
      "NODATA 1e300\r\n",    "NODATA -3e9\r\n",
  };
  for (const char* line : bad) {
    SCOPED_TRACE(line);
    // The bad line comes after the good values, as a later key overrides.
    std::ofstream(dir / "W002N52.HDR") << base << good << line;
    Grid grid(60, 60, 5);
    EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), 0.0, 0.0, 4.0, 4.0, 0), 0);
    for (int16_t v : grid.data) ASSERT_EQ(v, 5);
  }
  // The same header with usable values reads the tile; a tile as wide as the
  // earth is still usable.
  for (const char* line : {"", "XDIM 1.5\r\n", "NODATA 32767\r\n"}) {
    SCOPED_TRACE(line);
    std::ofstream(dir / "W002N52.HDR") << base << good << line;
    Grid grid(60, 60, 5);
    EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), 0.0, 0.0, 4.0, 4.0, 0), 1);
    EXPECT_NE(std::count(grid.data.begin(), grid.data.end(), 5), static_cast<long>(grid.data.size()));
  }
}

TEST(Gtopo30Reader, TruncatedOrMissingTilesFailWithoutWriting) {
  TempDir dir;
  auto raw = ReadAll(kGtopo);
  raw.resize(raw.size() - 1000);
  WriteAll(dir / "W002N52.DEM", raw);
  fs::copy_file(std::string(KSV_TEST_DATA) + "/gtopo30/W002N52.HDR", dir / "W002N52.HDR");
  Grid grid(240, 240, 5);
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), -0.5, -0.5, 1, 1, 0), 0);
  // Without a header a tile must be the full 4800 x 6000 (or 7200 x 3600).
  fs::remove(dir / "W002N52.HDR");
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), -0.5, -0.5, 1, 1, 0), 0);
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), -0.5, -0.5, 1, 1, 1), 0);
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "none.DEM").c_str(), -0.5, -0.5, 1, 1, 0), 0);
  std::ofstream(dir / "B.HDR") << "NROWS abc\n";
  WriteAll(dir / "B.DEM", {0, 0});
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "B.DEM").c_str(), -0.5, -0.5, 1, 1, 0), 0);
  for (int16_t v : grid.data) ASSERT_EQ(v, 5);
}

// A tile or header that is a named pipe, a folder or a device is never
// opened (a pipe would make the opening wait for a writer for ever).
TEST(TileReaders, PipesFoldersAndDevicesAreNeverOpened) {
  TempDir dir;
  ASSERT_EQ(::mkfifo((dir / "P.DEM").c_str(), 0600), 0);
  ASSERT_EQ(::mkfifo((dir / "p.dt1").c_str(), 0600), 0);
  fs::create_directory(dir / "F.DEM");
  // A good tile whose header is a pipe.
  fs::copy_file(kGtopo, dir / "W002N52.DEM");
  ASSERT_EQ(::mkfifo((dir / "W002N52.HDR").c_str(), 0600), 0);
  Grid grid(240, 240, 5);
  for (const char* tile : {"P.DEM", "F.DEM"})
    EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / tile).c_str(), -0.5, -0.5, 1, 1, 0), 0) << tile;
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, "/dev/zero", -0.5, -0.5, 1, 1, 0), 0);
  // Without a readable header the tile is taken as the full 4800 x 6000 one,
  // which this cut-out is not.
  EXPECT_EQ(calctest::Lib().gettopo30(&grid.g, (dir / "W002N52.DEM").c_str(), -0.5, -0.5, 1, 1, 0), 0);
  for (int16_t v : grid.data) ASSERT_EQ(v, 5);
  Grid cell(3, 3, 42);
  for (const std::string& path : {dir / "p.dt1", dir.path.string(), std::string("/dev/zero")})
    EXPECT_EQ(calctest::Lib().getdted(&cell.g, path.c_str(), 0, 0, 0, 1.0f, 1.0f), 0) << path;
  for (int16_t v : cell.data) ASSERT_EQ(v, 42);
}

// --- DTED ---

const std::string kDt0 = std::string(KSV_TEST_DATA) + "/dted/n43.dt0";
const std::string kDt1 = std::string(KSV_TEST_DATA) + "/dted/n00_e006_3arc_v2.dt1";

int SignMagnitude(unsigned char hi, unsigned char lo) {
  const int m = ((hi & 0x7F) << 8) | lo;
  return (hi & 0x80) ? -m : m;
}

TEST(DtedReader, Level0CellNodeForNode) {
  // 121 x 121 grid nodes on the samples; the caller hands level-1 scales
  // (10 level-1 samples per grid step), the file's level-0 spacing is read.
  Grid grid(121, 121, -9999);
  ASSERT_EQ(calctest::Lib().getdted(&grid.g, kDt0.c_str(), 0, 0, 0, 10.0f, 10.0f), 1);
  const auto raw = ReadAll(kDt0);
  for (int x = 0; x < 121; ++x)
    for (int y = 0; y < 121; ++y) {
      const size_t k = 3428 + static_cast<size_t>(x) * 254 + 8 + 2 * y;
      ASSERT_EQ(grid.at(x, y), SignMagnitude(raw[k], raw[k + 1])) << x << "," << y;
    }
  float lo, hi, mean;
  Stats(grid, -9999, lo, hi, mean);
  EXPECT_EQ(lo, 75.0f);
  EXPECT_EQ(hi, 460.0f);
  EXPECT_NEAR(mean, 161.9f, 0.05f);
}

TEST(DtedReader, Level1CellWithVoidsAndNegatives) {
  Grid grid(1201, 1201, -9999);
  ASSERT_EQ(calctest::Lib().getdted(&grid.g, kDt1.c_str(), 0, 0, 0, 1.0f, 1.0f), 1);
  float lo, hi, mean;
  Stats(grid, -9999, lo, hi, mean);
  EXPECT_EQ(lo, -7.0f);
  EXPECT_EQ(hi, 1979.0f);
  EXPECT_NEAR(mean, 21.8f, 0.05f);
  int voids = 0;
  for (int16_t v : grid.data) voids += v == -9999;
  EXPECT_EQ(voids, 4072);
  // The peak at 0.269 N 6.542 E.
  EXPECT_NEAR(grid.at(static_cast<int>(std::lround(0.542 * 1200)), static_cast<int>(std::lround(0.269 * 1200))), 1979, 60);
}

// A generated 3 x 3 level-1 cell.
std::vector<unsigned char> MakeDted(const int values[3][3]) {
  std::vector<unsigned char> b(3428, ' ');
  const std::string uhl = "UHL10060000E0000000N003000300008U              000300030";
  std::copy(uhl.begin(), uhl.end(), b.begin());
  std::copy_n("DSI", 3, b.begin() + 80);
  std::copy_n("ACC", 3, b.begin() + 728);
  for (int x = 0; x < 3; ++x) {
    std::vector<unsigned char> rec = {0xAA, 0, 0, static_cast<unsigned char>(x), 0, static_cast<unsigned char>(x), 0, 0};
    for (int y = 0; y < 3; ++y) {
      const int v = values[x][y];
      const int m = std::abs(v);
      rec.push_back(static_cast<unsigned char>(((m >> 8) & 0x7F) | (v < 0 ? 0x80 : 0)));
      rec.push_back(static_cast<unsigned char>(m & 255));
    }
    rec.insert(rec.end(), {0, 0, 0, 0});
    b.insert(b.end(), rec.begin(), rec.end());
  }
  return b;
}

TEST(DtedReader, GeneratedCellSignMagnitudeAndVoids) {
  TempDir dir;
  const int values[3][3] = {{-5, 0, 12}, {-300, -32767, 40}, {1, 2, 32767}};
  WriteAll(dir / "N00.DT1", MakeDted(values));
  // Compact form has the same layout.
  WriteAll(dir / "N000000.DT1", MakeDted(values));
  for (const char* name : {"N00.DT1", "N000000.DT1"}) {
    Grid grid(3, 3, 99);
    // Level-1 zone spacing is 1200 per degree; this cell's interval is 30" too.
    ASSERT_EQ(calctest::Lib().getdted(&grid.g, (dir / name).c_str(), name[3] == '0' ? -1 : 0, 0, 0, 1.0f, 1.0f), 1);
    for (int x = 0; x < 3; ++x)
      for (int y = 0; y < 3; ++y) EXPECT_EQ(grid.at(x, y), values[x][y] == -32767 ? 99 : values[x][y]);
  }
  // Offsets: the cell's south-west corner at grid node (1, 2).
  Grid shifted(5, 5, 99);
  ASSERT_EQ(calctest::Lib().getdted(&shifted.g, (dir / "N00.DT1").c_str(), 0, 1, 2, 1.0f, 1.0f), 1);
  EXPECT_EQ(shifted.at(1, 2), -5);
  EXPECT_EQ(shifted.at(3, 4), 32767);
  EXPECT_EQ(shifted.at(0, 2), 99);
}

// A generated cell of any level and latitude zone: origin "DDDMMSSH",
// intervals in tenths of a second, sample (x, y) = 100 x + y.
std::vector<unsigned char> MakeDtedCell(const std::string& origin, int lonInterval, int latInterval,
                                        int lonCount, int latCount) {
  char uhl[81];
  std::snprintf(uhl, sizeof uhl, "UHL10060000E%s%04d%04d0008U              %04d%04d0", origin.c_str(),
                lonInterval, latInterval, lonCount, latCount);
  std::vector<unsigned char> b(3428, ' ');
  std::copy(uhl, uhl + 56, b.begin());
  for (int x = 0; x < lonCount; ++x) {
    b.insert(b.end(), {0xAA, 0, 0, 0, 0, 0, 0, 0});
    for (int y = 0; y < latCount; ++y) {
      const int v = 100 * x + y;
      b.push_back(static_cast<unsigned char>(v >> 8));
      b.push_back(static_cast<unsigned char>(v & 255));
    }
    b.insert(b.end(), {0, 0, 0, 0});
  }
  return b;
}

// The importer hands scales at the level-1 spacing of the cell's latitude
// zone (longitude samples per degree from the edge nearer the equator: 1200
// below 50, 600 below 70, 400 below 75, 300 below 80, else 200; latitude 1200),
// whatever the level of the file; the reader steps through the file's own
// samples.
TEST(DtedReader, ScalesOfEveryLevelAndLatitudeZone) {
  struct Case {
    const char* what;
    const char* origin;
    int lonInterval, latInterval;  // of the file, tenths of a second
    int level1PerDegree;           // the importer's longitude samples per degree
    int stepX, stepY;              // file samples per grid step
  };
  const Case cases[] = {
      {"level 1, 49 S to 48 S", "0490000S", 30, 30, 1200, 2, 2},
      {"level 1, 50 S to 49 S", "0500000S", 30, 30, 1200, 2, 2},
      {"level 1, 51 S to 50 S", "0510000S", 60, 30, 600, 2, 2},
      {"level 2, 51 S to 50 S", "0510000S", 20, 10, 600, 6, 6},
      {"level 0, 45 N", "0450000N", 300, 300, 1200, 1, 1},
      {"level 1, 72 N", "0720000N", 90, 30, 400, 2, 2},
      {"level 1, 77 N", "0770000N", 120, 30, 300, 2, 2},
      {"level 2, 85 N", "0850000N", 60, 10, 200, 2, 6},
  };
  TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int lonCount = 1 + 4 * c.stepX, latCount = 1 + 4 * c.stepY;
    WriteAll(dir / "cell.dt", MakeDtedCell(c.origin, c.lonInterval, c.latInterval, lonCount, latCount));
    // A one-degree map with U = 4 grid steps per degree at level-1 spacing
    // times 2 (or 1 for the level-0 case): x scale = width * per degree / U.
    const double level1StepsX = 36000.0 / c.lonInterval / c.stepX;  // file samples per degree / step
    const float xScale = static_cast<float>(1.0 * c.level1PerDegree / level1StepsX);
    const float yScale = static_cast<float>(1.0 * 1200 / (36000.0 / c.latInterval / c.stepY));
    Grid grid(5, 5, -1);
    ASSERT_EQ(calctest::Lib().getdted(&grid.g, (dir / "cell.dt").c_str(), 0, 0, 0, xScale, yScale), 1);
    for (int gc = 0; gc < 5; ++gc)
      for (int gr = 0; gr < 5; ++gr)
        ASSERT_EQ(grid.at(gc, gr), 100 * gc * c.stepX + gr * c.stepY) << gc << "," << gr;
  }
}

// The fraction form of the form word: the cell's west and south edges between
// grid columns and rows. The cell's heights are linear in the position (100
// per longitude line plus 1 per sample), so every node must hold exactly the
// height at its own place measured from the exact edges; the whole-number
// form (0, -1) places the cell as it always did.
TEST(DtedReader, FractionFormPlacesTheCellAtItsExactEdges) {
  namespace dted = ksvtiles::dted;
  TempDir dir;
  // Level 0 at 45 N: 121 x 121 samples, 30" apart.
  WriteAll(dir / "cell.dt0", MakeDtedCell("0450000N", 300, 300, 121, 121));
  const struct {
    double colEdge, rowEdge, sx, sy;  // sx, sy: file samples per grid column, row
  } cases[] = {{2.37, 1.81, 3.0, 3.0}, {-3.6, -7.25, 1.7, 2.3}, {0.5, 0.0, 0.6, 0.45}, {10.99994, 3.00003, 4.0, 4.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.colEdge << " " << c.rowEdge);
    const int n = 70;
    for (bool compact : {false, true}) {
      const dted::Placement p = dted::PackPlacement(c.colEdge, c.rowEdge, compact);
      EXPECT_EQ(p.colOffset, static_cast<int32_t>(std::floor(c.colEdge)));
      EXPECT_EQ(dted::IsCompactForm(p.form), compact);
      Grid grid(n, n, -1);
      // The scales at the level-1 spacing of the zone: ten times the file's.
      ASSERT_EQ(calctest::Lib().getdted(&grid.g, (dir / "cell.dt0").c_str(), p.form, p.colOffset, p.rowOffset,
                                        static_cast<float>(10 * c.sx), static_cast<float>(10 * c.sy)),
                1);
      int written = 0;
      for (int gc = 0; gc < n; ++gc)
        for (int gr = 0; gr < n; ++gr) {
          const double x = (gc - c.colEdge) * c.sx, y = (gr - c.rowEdge) * c.sy;
          const bool inside = x > -1e-3 && y > -1e-3 && x < 120 + 1e-3 && y < 120 + 1e-3;
          if (!inside) {
            ASSERT_EQ(grid.at(gc, gr), -1) << gc << "," << gr;
            continue;
          }
          const double want = 100 * std::clamp(x, 0.0, 120.0) + std::clamp(y, 0.0, 120.0);
          ASSERT_NEAR(grid.at(gc, gr), want, 0.51 + 100 * 1e-4 * c.sx) << gc << "," << gr;
          ++written;
        }
      EXPECT_GT(written, 100);
    }
  }
  // The whole-number forms: 0 and -1 place the cell alike, exactly as the
  // fraction form with no fraction.
  const dted::Placement whole = dted::PackPlacement(4, 2, false);
  Grid a(40, 40, -1), b(40, 40, -1), f(40, 40, -1);
  ASSERT_EQ(calctest::Lib().getdted(&a.g, (dir / "cell.dt0").c_str(), 0, 4, 2, 30.0f, 30.0f), 1);
  ASSERT_EQ(calctest::Lib().getdted(&b.g, (dir / "cell.dt0").c_str(), -1, 4, 2, 30.0f, 30.0f), 1);
  ASSERT_EQ(calctest::Lib().getdted(&f.g, (dir / "cell.dt0").c_str(), whole.form, whole.colOffset, whole.rowOffset,
                                    30.0f, 30.0f),
            1);
  EXPECT_EQ(a.data, b.data);
  EXPECT_EQ(a.data, f.data);
  EXPECT_EQ(a.at(4, 2), 0);
  EXPECT_EQ(a.at(5, 3), 300 + 3);
  EXPECT_EQ(a.at(3, 2), -1);
}

// The form word's packing: fractions in 1/16384 of a grid step, a fraction
// that rounds up to a whole step carried into the whole part, and edges that
// are not numbers or beyond the 32-bit range brought to defined values.
TEST(DtedReader, PlacementWordPacking) {
  namespace dted = ksvtiles::dted;
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    double edge;
    int32_t whole;
    double exact;
  } cases[] = {{2.25, 2, 2.25},          {-0.75, -1, -0.75},           {7.99999999, 8, 8.0},
               {-1e-9, 0, 0.0},          {1e300, 2147483647, 2147483647.0}, {-inf, -2147483647 - 1, -2147483648.0},
               {std::nan(""), 0, 0.0},   {123456.5, 123456, 123456.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.edge);
    const dted::Placement p = dted::PackPlacement(c.edge, c.edge, false);
    EXPECT_EQ(p.colOffset, c.whole);
    EXPECT_EQ(p.rowOffset, c.whole);
    EXPECT_TRUE(dted::IsFractionForm(p.form));
    EXPECT_NEAR(dted::ColumnEdge(p.colOffset, p.form), c.exact, 1.0 / 32768);
    EXPECT_NEAR(dted::RowEdge(p.rowOffset, p.form), c.exact, 1.0 / 32768);
  }
  EXPECT_FALSE(dted::IsFractionForm(0));
  EXPECT_FALSE(dted::IsFractionForm(-1));
  EXPECT_TRUE(dted::IsCompactForm(-1));
  EXPECT_EQ(dted::ColumnEdge(5, -1), 5.0);
}

// The shared void rule in both readers: a node with a void (or the header's
// no-data value) among the samples that carry weight is not written, never
// given the nearest sample; a node on a good sample always gets it.
TEST(TileReaders, NodesNextToAVoidAreNotWritten) {
  TempDir dir;
  // DTED: 3 x 3 samples with a void in the middle, nodes half-way between
  // samples (two grid steps per sample) and on them.
  const int values[3][3] = {{10, 20, 30}, {40, -32767, 60}, {70, 80, 90}};
  WriteAll(dir / "v.dt1", MakeDted(values));
  Grid d(5, 5, -1);
  ASSERT_EQ(calctest::Lib().getdted(&d.g, (dir / "v.dt1").c_str(), 0, 0, 0, 0.5f, 0.5f), 1);
  for (int gc = 0; gc < 5; ++gc)
    for (int gr = 0; gr < 5; ++gr) {
      SCOPED_TRACE(testing::Message() << gc << "," << gr);
      const bool onSample = gc % 2 == 0 && gr % 2 == 0;
      const bool nearVoid = std::abs(gc - 2) <= 1 && std::abs(gr - 2) <= 1;
      if (onSample && !(gc == 2 && gr == 2)) EXPECT_EQ(d.at(gc, gr), values[gc / 2][gr / 2]);
      else if (nearVoid) EXPECT_EQ(d.at(gc, gr), -1);
      else EXPECT_NE(d.at(gc, gr), -1);
    }
  // GTOPO30 with a header no-data value of 0 and a sample at -1200: both void.
  std::ofstream(dir / "T.HDR") << "NROWS 2\nNCOLS 3\nNODATA 0\nXDIM 0.0083333333333\nYDIM 0.0083333333333\n";
  const int16_t v[6] = {100, 0, 300, 400, 500, -1200};
  std::vector<unsigned char> bytes;
  for (int16_t x : v) {
    bytes.push_back(static_cast<unsigned char>((x >> 8) & 255));
    bytes.push_back(static_cast<unsigned char>(x & 255));
  }
  WriteAll(dir / "T.DEM", bytes);
  // Nodes half a sample apart from the first sample centre: (0, 0.5, .., 2).
  Grid g(5, 3, -1);
  ASSERT_EQ(calctest::Lib().gettopo30(&g.g, (dir / "T.DEM").c_str(), -1.0, -1.0, 0.5, 0.5, 0), 1);
  // Grid rows from the south: row 2 is the tile's north sample row.
  EXPECT_EQ(g.at(0, 2), 100);
  EXPECT_EQ(g.at(1, 2), -1);   // between 100 and the no-data 0
  EXPECT_EQ(g.at(2, 2), -1);   // on the no-data sample
  EXPECT_EQ(g.at(4, 2), 300);
  EXPECT_EQ(g.at(0, 0), 400);
  EXPECT_EQ(g.at(1, 0), 450);
  EXPECT_EQ(g.at(3, 0), -1);   // next to -1200
  EXPECT_EQ(g.at(0, 1), 250);  // between 100 and 400
  EXPECT_EQ(g.at(1, 1), -1);   // the no-data sample carries weight
}

// Asked to mark voids (the importer's form word), the DTED reader sets every
// node whose weighted samples include a void to -32768, so that the importer
// can tell it apart; every other node is written as without the mark, and an
// older form word (whole-number placement) cannot ask for it.
TEST(DtedReader, MarkVoidsFormMarksTheNodesNextToAVoid) {
  namespace dted = ksvtiles::dted;
  TempDir dir;
  const int values[3][3] = {{10, 20, 30}, {40, -32767, 60}, {70, 80, 90}};
  WriteAll(dir / "v.dt1", MakeDted(values));
  const dted::Placement plain = dted::PackPlacement(0, 0, false);
  const dted::Placement marked = dted::PackPlacement(0, 0, false, true);
  EXPECT_FALSE(dted::MarksVoids(plain.form));
  EXPECT_TRUE(dted::MarksVoids(marked.form));
  EXPECT_FALSE(dted::MarksVoids(-1));
  EXPECT_FALSE(dted::MarksVoids(marked.form & ~dted::kFractionForm));
  EXPECT_EQ(marked.form & ~dted::kMarkVoidsForm, plain.form);
  Grid p(5, 5, -1), m(5, 5, -1);
  ASSERT_EQ(calctest::Lib().getdted(&p.g, (dir / "v.dt1").c_str(), plain.form, 0, 0, 0.5f, 0.5f), 1);
  ASSERT_EQ(calctest::Lib().getdted(&m.g, (dir / "v.dt1").c_str(), marked.form, 0, 0, 0.5f, 0.5f), 1);
  int marks = 0;
  for (int gc = 0; gc < 5; ++gc)
    for (int gr = 0; gr < 5; ++gr) {
      SCOPED_TRACE(testing::Message() << gc << "," << gr);
      const bool nearVoid = std::abs(gc - 2) <= 1 && std::abs(gr - 2) <= 1;
      const bool onGoodSample = gc % 2 == 0 && gr % 2 == 0 && !(gc == 2 && gr == 2);
      if (nearVoid && !onGoodSample) {
        EXPECT_EQ(p.at(gc, gr), -1);
        EXPECT_EQ(m.at(gc, gr), -32768);
        ++marks;
      } else {
        EXPECT_EQ(m.at(gc, gr), p.at(gc, gr));
        EXPECT_NE(m.at(gc, gr), -1);
      }
    }
  EXPECT_EQ(marks, 9);  // the node on the void and the eight around it
}

// Offsets and scales far outside anything the importer makes: the readers
// answer without touching memory outside the grid (and without undefined
// conversions of huge values to grid indexes).
TEST(TileReaders, AbsurdOffsetsAndScales) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    double colOffset, rowOffset, cellWidth, cellHeight;
  };
  for (const Case& c : {Case{1e300, 0, 1, 1}, Case{-1e300, 0, 1, 1}, Case{0, 1e19, 1, 1}, Case{0, 0, 1e-300, 1},
                        Case{0, 0, 1, 1e300}, Case{-3e9, -3e9, 1e-9, 1e-9}, Case{0, 0, inf, 1}}) {
    Grid grid(20, 20, 3);
    const int32_t rc = calctest::Lib().gettopo30(&grid.g, kGtopo.c_str(), c.colOffset, c.rowOffset,
                                                 c.cellWidth, c.cellHeight, 0);
    EXPECT_TRUE(rc == 0 || rc == 1);
  }
  for (float scale : {1e-30f, 1e30f, std::numeric_limits<float>::infinity()}) {
    Grid grid(20, 20, 3);
    const int32_t rc = calctest::Lib().getdted(&grid.g, kDt0.c_str(), 0, -2147483647, 2147483647, scale, 1.0f);
    EXPECT_TRUE(rc == 0 || rc == 1);
  }
}

TEST(DtedReader, MalformedCellsFailWithoutWriting) {
  TempDir dir;
  const int values[3][3] = {{1, 2, 3}, {4, 5, 6}, {7, 8, 9}};
  auto good = MakeDted(values);
  struct Case {
    const char* what;
    std::vector<unsigned char> bytes;
  };
  std::vector<Case> cases;
  cases.push_back({"truncated record", {good.begin(), good.end() - 5}});
  cases.push_back({"header only", {good.begin(), good.begin() + 3428}});
  cases.push_back({"shorter than the header", {good.begin(), good.begin() + 100}});
  auto badSentinel = good;
  badSentinel[3428 + 18] = 0x55;
  cases.push_back({"bad sentinel", badSentinel});
  auto noUhl = good;
  noUhl[0] = 'X';
  cases.push_back({"no UHL", noUhl});
  auto badCount = good;
  badCount[48] = 'Z';
  cases.push_back({"count not a number", badCount});
  cases.push_back({"empty", {}});
  auto real = ReadAll(kDt0);
  real.resize(real.size() / 2);
  cases.push_back({"real cell cut in half", real});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteAll(dir / "bad.dt1", c.bytes);
    Grid grid(3, 3, 42);
    EXPECT_EQ(calctest::Lib().getdted(&grid.g, (dir / "bad.dt1").c_str(), 0, 0, 0, 1.0f, 1.0f), 0);
    for (int16_t v : grid.data) ASSERT_EQ(v, 42);
  }
  Grid grid(3, 3, 42);
  EXPECT_EQ(calctest::Lib().getdted(&grid.g, (dir / "missing.dt1").c_str(), 0, 0, 0, 1.0f, 1.0f), 0);
  EXPECT_EQ(calctest::Lib().getdted(&grid.g, kDt0.c_str(), 0, 0, 0, 0.0f, 1.0f), 0);
  EXPECT_EQ(calctest::Lib().getdted(nullptr, kDt0.c_str(), 0, 0, 0, 1.0f, 1.0f), 0);
}

TEST(MapStatistics, SkipsNoDataAndKeepsPresetsWhenNothingIsFound) {
  Grid grid(4, 3, -32000);
  grid.data = {-32000, 10, 20, 30, -5, -32000, 100, 40, -32000, -32000, 0, 7};
  grid.g.data = grid.data.data();
  KsvMapRecord map{};
  map.hmin = 9999;
  map.hmax = -999;
  ASSERT_EQ(calctest::Lib().getmapstat(&map, &grid.g, -32000), 1);
  EXPECT_EQ(map.hmin, -5.0f);
  EXPECT_EQ(map.hmax, 100.0f);
  EXPECT_FLOAT_EQ(map.hmoy, (10 + 20 + 30 - 5 + 100 + 40 + 0 + 7) / 8.0f);
  Grid empty(2, 2, 0);
  KsvMapRecord none{};
  none.hmin = 9999;
  none.hmax = -999;
  calctest::Lib().getmapstat(&none, &empty.g, 0);
  EXPECT_EQ(none.hmin, 9999.0f);  // the caller then sets both to no-data
  EXPECT_EQ(none.hmax, -999.0f);
  // Other members of the record are not touched.
  EXPECT_EQ(none.lon, 0.0f);
  EXPECT_EQ(none.Mapmode, 0);
}

}  // namespace
