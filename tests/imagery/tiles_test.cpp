// Internet map tile addressing: the grid, keys, file names, addresses and
// cache paths of every source.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>
#include <unistd.h>

#include "imagery/tiles.h"

namespace {

namespace fs = std::filesystem;
using namespace imagery;

TileHosts Hosts() {
  TileHosts h;
  h.osmHost = "tile.example.org";
  h.mapLink2 = "virtualearth.example";
  h.mapLink4 = "maps.example";
  h.wmsHost = "wms.example.ca";
  h.nationalMapHost = "nationalmap.example.gov";
  return h;
}

// Looks a source up by selector and records a test failure that names the selector when the table
// has no such entry.
const TileSource& Source(int16_t selector) {
  const TileSource* s = FindTileSource(selector);
  EXPECT_NE(s, nullptr) << selector;
  return *s;
}

// Selectors 1 to 3 share the VirtualEarth label and path setting but differ in extension; the
// refused list checks gaps inside the table (7, 8, 10, 14) as well as 0, -1 and 18 past its end.
TEST(TileSources, TheTableAndTheRefusedSelectors) {
  struct Case {
    int16_t selector;
    const char* ext;
    const char* label;
    const char* pathSetting;
  };
  for (const Case& c : {Case{1, "png", "VirtualEarth", "VirtualEarthPath"}, Case{2, "jpeg", "VirtualEarth", "VirtualEarthPath"},
                        Case{3, "jpeg", "VirtualEarth", "VirtualEarthPath"}, Case{4, "gif", "Toporama", "ToporamaPath"},
                        Case{5, "jpeg", "GoogleMap", "GoogleMapPath"}, Case{6, "png", "OpenStreetMap", "OpenStreetMapPath"},
                        Case{9, "jpeg", "Toporama", "ToporamaPath"}, Case{15, "jpg", "NationalMap", "NationalMapPath"},
                        Case{16, "jpg", "NationalMap", "NationalMapPath"}, Case{17, "png", "GoogleMap", "GoogleMapPath"}}) {
    const TileSource& s = Source(c.selector);
    EXPECT_STREQ(s.extension, c.ext) << c.selector;
    EXPECT_STREQ(s.label, c.label) << c.selector;
    EXPECT_STREQ(s.pathSetting, c.pathSetting) << c.selector;
  }
  for (int16_t refused : {0, 7, 8, 10, 14, 18, -1}) EXPECT_EQ(FindTileSource(refused), nullptr) << refused;
}

TEST(TileGrid, RowsAndColumnsAgreeWithTheMercatorFormula) {
  for (int16_t z : {1, 4, 10, 18})
    for (double lat : {-84.0, -45.5, -0.3, 0.3, 12.5, 45.42, 60.0, 85.0}) {
      const double r = lat * M_PI / 180;
      // The Web Mercator row: for lat 0.3 at zoom 1, asinh(tan r)/pi is about 0.00167, so (1 -
      // 0.00167) / 2 * 2 = 0.998 gives row 0, while -0.3 gives 1.002 and so row 1.
      const double expected = std::floor((1 - std::asinh(std::tan(r)) / M_PI) / 2 * std::ldexp(1.0, z));
      EXPECT_EQ(TileRowOf(lat, z), expected) << lat << " z" << z;
    }
  EXPECT_EQ(TileColumnOf(-180, 5), 0);
  // Agrees with floor((lon + 180) / 360 * 2^z): (104.3 / 360) * 1024 is about 296.7, so column
  // 296.
  EXPECT_EQ(TileColumnOf(-75.70, 10), 296);
  // (359.99 / 360) * 8 is about 7.9998, so the last column 7 and not 8.
  EXPECT_EQ(TileColumnOf(179.99, 3), 7);
}

// An east edge of exactly 180 gives (360 / 360) * 8 = 8, one past the last column of zoom 3;
// wrapping takes columns modulo 8 into 0..7, so -1 becomes 7 and 17 becomes 1.
TEST(TileGrid, AnEastEdgeAt180EndsInTheWrappedColumnZero) {
  picture::PicGeo g;
  g.lon = {170, 180, 180, 170};
  g.lat = {10, 10, 0, 0};
  const TileRange r = TileRangeOf(TileBoxOf(g), 3);
  EXPECT_EQ(r.lastColumn, 8);
  EXPECT_EQ(WrapTileColumn(r.lastColumn, 3), 0);
  EXPECT_EQ(WrapTileColumn(-1, 3), 7);
  EXPECT_EQ(WrapTileColumn(17, 3), 1);
  // The bounds use the column as computed: past 180.
  EXPECT_FLOAT_EQ(TileBoundsOf(3, 8, 3).west, 180);
}

// The row formula has no finite value at ±90, so the box is cut to ±89.99999; that still lies
// outside the grid's 85.0511 edge, giving rows outside 0..3 at zoom 2, which TileRowInGrid
// rejects.
TEST(TileGrid, APictureReachingThePoleIsCutAndItsRowsOutsideTheGridSkipped) {
  picture::PicGeo g;
  g.lon = {0, 10, 10, 0};
  g.lat = {90, 90, -90, -90};
  const TileBox b = TileBoxOf(g);
  EXPECT_FLOAT_EQ(b.north, 89.99999F);
  EXPECT_FLOAT_EQ(b.south, -89.99999F);
  const TileRange r = TileRangeOf(b, 2);
  EXPECT_LT(r.firstRow, 0);
  EXPECT_GT(r.lastRow, 3);
  EXPECT_FALSE(TileRowInGrid(r.firstRow, 2));
  EXPECT_FALSE(TileRowInGrid(r.lastRow, 2));
  EXPECT_TRUE(TileRowInGrid(0, 2));
  EXPECT_TRUE(TileRowInGrid(3, 2));
  // 85.0511 is the grid's edge.
  EXPECT_EQ(TileRowOf(85.06, 2), -1);
  // Just inside the grid's edge, so the top row 0; 85.06 above it gives row -1.
  EXPECT_EQ(TileRowOf(85.05, 2), 0);
}

// TileBoundsOf takes row, column and zoom; at zoom 1 each cell is 180 degrees wide and reaches
// from the equator to the grid's edge at about 85.0511, north or south.
TEST(TileGrid, TileBoundsOfACell) {
  const TileBounds b = TileBoundsOf(0, 0, 1);
  EXPECT_FLOAT_EQ(b.west, -180);
  EXPECT_FLOAT_EQ(b.width, 180);
  EXPECT_NEAR(b.south, 0, 1e-5);
  EXPECT_NEAR(b.height, 85.0511287, 1e-4);
  const TileBounds c = TileBoundsOf(1, 1, 1);
  EXPECT_NEAR(c.south, -85.0511287, 1e-4);
  EXPECT_NEAR(c.height, 85.0511287, 1e-4);
}

// Selectors 1, 2 and 3 build a quadkey with one digit per zoom level, column bit plus twice row
// bit, prefixed r, h or a: row 2 (010) and column 5 (101) at zoom 3 give "121". Selectors 5 and 17
// write the same digits as letters q, r, t, s: row 3 (0011), column 5 (0101) at zoom 4 give
// "qrts". The cases for 4 and 9 agree with the digit rule; 6, 15 and 16 use the row alone; zoom 0
// leaves the key empty.
TEST(TileNames, KeysAndFileNames) {
  struct Case {
    int16_t selector;
    int32_t row, x;
    int16_t zoom;
    const char* key;
    const char* name;
  };
  for (const Case& c : {Case{1, 2, 5, 3, "121", "r121.png"}, Case{5, 2, 5, 3, "rtr", "rtr.jpeg"},
                        Case{1, 6, 3, 4, "0231", "r0231.png"}, Case{5, 3, 5, 4, "qrts", "qrts.jpeg"},
                        Case{17, 3, 5, 4, "qrts", "qrts.png"}, Case{3, 3, 5, 4, "0123", "a0123.jpeg"},
                        Case{2, 0, 0, 1, "0", "h0.jpeg"}, Case{4, 1, 1, 1, "3", "3.gif"},
                        Case{9, 1, 0, 1, "2", "2.jpeg"}, Case{6, 5678, 10, 14, "5678", "5678.png"},
                        Case{15, 12, 3, 5, "12", "12.jpg"}, Case{16, 12, 3, 5, "12", "12.jpg"},
                        Case{1, 0, 0, 0, "", "r.png"}}) {
    const std::string key = TileKey(Source(c.selector), c.row, c.x, c.zoom);
    EXPECT_EQ(key, c.key) << c.selector << " " << c.row << "," << c.x;
    EXPECT_EQ(TileFileName(Source(c.selector), key), c.name) << c.selector;
  }
}

TEST(TileAddresses, EverySourceAtTheSameTile) {
  const TileHosts h = Hosts();
  const TileBounds b = TileBoundsOf(2, 5, 3);
  struct Case {
    int16_t selector;
    const char* expected;
  };
  for (const Case& c : {
           Case{1, "http://r1.ortho.tiles.virtualearth.example/tiles/r121.png?g=1"},
           Case{5, "http://mt.maps.example/vt/lyrs=s&x=5&y=2&z=3"},
           Case{17, "http://mt0.maps.example/vt/lyrs=r&x=5&y=2&z=3"},
           Case{6, "http://tile.example.org/3/5/2.png"},
           Case{15, "http://nationalmap.example.gov/arcgis/rest/services/USGSTopo/MapServer/tile/3/2/5"},
           Case{16, "http://nationalmap.example.gov/arcgis/rest/services/USGSImageryOnly/MapServer/tile/3/2/5"},
       }) {
    const TileSource& s = Source(c.selector);
    const std::string name = TileFileName(s, TileKey(s, 2, 5, 3));
    // The third and fourth numbers are the column as computed and its wrapped form; here both are
    // 5, as the tile lies inside the grid.
    EXPECT_EQ(TileAddress(s, h, 2, 5, 5, 3, b, name), c.expected) << c.selector;
  }
}

TEST(TileAddresses, ASourceWithoutItsHostHasNoAddress) {
  const TileBounds b = TileBoundsOf(2, 5, 3);
  // With no host set, every source in the table yields an empty address rather than one with a
  // blank host.
  for (int16_t selector : {1, 2, 3, 4, 5, 6, 9, 15, 16, 17}) {
    const TileSource& s = Source(selector);
    EXPECT_EQ(TileAddress(s, TileHosts{}, 2, 5, 5, 3, b, TileFileName(s, TileKey(s, 2, 5, 3))), "") << selector;
  }
}

TEST(TileAddresses, ColumnsPast180AreWrappedOnlyWhereTheServiceWantsIt) {
  const TileHosts h = Hosts();
  const TileSource& osm = Source(6);
  const TileSource& google = Source(5);
  const TileBounds b = TileBoundsOf(2, 9, 3);
  // OpenStreetMap puts the wrapped column 1 in its path, while the Google address keeps 9 as
  // computed.
  EXPECT_EQ(TileAddress(osm, h, 2, 9, 1, 3, b, "2.png"), "http://tile.example.org/3/1/2.png");
  EXPECT_EQ(TileAddress(google, h, 2, 9, 1, 3, b, "x.jpeg"), "http://mt.maps.example/vt/lyrs=s&x=9&y=2&z=3");
  // Row 2 (010) and wrapped column 1 (001) at zoom 3 give digits 0, 2, 1.
  EXPECT_EQ(TileKey(Source(1), 2, WrapTileColumn(9, 3), 3), "021");
}

TEST(TileAddresses, WebMapServiceBoxAndPlaceNameLayersByZoom) {
  const TileHosts h = Hosts();
  // Column 19 of zoom 6 begins at -73.125.
  const TileBounds b = TileBoundsOf(22, 19, 6);
  EXPECT_FLOAT_EQ(b.west, -73.125F);
  const std::string a9 = TileAddress(Source(9), h, 22, 19, 19, 6, b, "x.jpeg");
  EXPECT_EQ(a9.rfind("http://wms.example.ca/wms-bin/wms.cgi?VERSION=1.1.2&REQUEST=GetMap&SRS=EPSG:4326&WIDTH=256&"
                     "HEIGHT=256&FORMAT=image/jpeg&LAYERS=CANIMAGE:CANIMAGE/CANIMAGE&BBOX=-73.125,",
                     0),
            0U)
      << a9;
  EXPECT_NE(a9.find(",-67.5,"), std::string::npos) << a9;
  EXPECT_NE(a9.find("&BGCOLOR=0xFFFFFF&TRANSPARENT=FALSE&QUALITY=HIGH"), std::string::npos);
  struct Case {
    int16_t zoom;
    const char* layer;  // "" none
  };
  // The place-name layer follows the zoom: none at 10, the 250K layer for 11 to 13, the 50K layer
  // for 14 to 18.
  for (const Case& c : {Case{10, ""}, Case{11, ",TOPONYME_0:BNDT_250K/NTDB_250K&BBOX"},
                        Case{13, ",TOPONYME_0:BNDT_250K/NTDB_250K&BBOX"}, Case{14, ",TOPONYME_0:BNDT_50K/NTDB_50K&BBOX"},
                        Case{18, ",TOPONYME_0:BNDT_50K/NTDB_50K&BBOX"}}) {
    const std::string a = TileAddress(Source(4), h, 0, 0, 0, c.zoom, b, "x.gif");
    EXPECT_NE(a.find("FORMAT=image/gif&LAYERS=VEGETATION_2:BNDT_50K/NTDB_50K,"), std::string::npos);
    if (*c.layer)
      EXPECT_NE(a.find(c.layer), std::string::npos) << c.zoom << " " << a;
    else
      EXPECT_EQ(a.find("TOPONYME"), std::string::npos) << a;
  }
}

TEST(TileAddresses, BoxNumbers) {
  struct Case {
    float v;
    const char* text;
  };
  // Trailing zeros are dropped, -0 prints as "0", small values are written without an exponent,
  // and about seven significant digits are kept: 123456789 as a float prints as 123456800.
  for (const Case& c : {Case{-73.125F, "-73.125"}, Case{180, "180"}, Case{-0.0F, "0"}, Case{0.1F, "0.1"},
                        Case{45.08F, "45.08"}, Case{1e-5F, "0.00001"}, Case{-67.5F, "-67.5"},
                        Case{85.0511287F, "85.05113"}, Case{123456789.0F, "123456800"}})
    EXPECT_EQ(BoxNumberText(c.v), c.text) << c.v;
}

class TileFolders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep each test's folder apart; it is removed first so
    // leftovers of an earlier run cannot change results.
    dir_ = fs::temp_directory_path() / ("ksv_tiles_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  void Touch(const fs::path& p) {
    fs::create_directories(p.parent_path());
    std::ofstream(p) << "x";
  }
  fs::path dir_;
};

TEST_F(TileFolders, AVirtualEarthTileFolderFlatFirstThenByZoomAndColumn) {
  TileHosts h = Hosts();
  h.mapLink2 = (dir_ / "tiles").string();
  const TileSource& s = Source(3);
  Touch(dir_ / "tiles" / "a0123.jpeg");
  // An existing file directly in the folder wins; a missing one falls back to the zoom/column
  // subfolder, here zoom 4, column 3.
  EXPECT_EQ(TileAddress(s, h, 1, 3, 3, 4, {}, "a0123.jpeg"), h.mapLink2 + "/a0123.jpeg");
  EXPECT_EQ(TileAddress(s, h, 1, 3, 3, 4, {}, "a0124.jpeg"), h.mapLink2 + "/4/3/a0124.jpeg");
}

// A copy into the store is bounded: a source over the bound is not copied
// and the store keeps what it had; the copy is whole or nothing.
TEST_F(TileFolders, CopiesIntoTheStoreStayWithinTheirBound) {
  const auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // 70000 bytes, so the copy needs more than one piece and a partial result would show.
  const std::string tile(70000, 't');  // more than one piece of the copy
  std::ofstream(dir_ / "new.png", std::ios::binary) << tile;
  struct Case {
    std::string from;
    unsigned long long bound;
    bool copied;
  } cases[] = {
      {(dir_ / "new.png").string(), tile.size() - 1, false},
      {(dir_ / "new.png").string(), 0, false},
      {(dir_ / "none.png").string(), tile.size(), false},
      {dir_.string(), tile.size(), false},  // a folder
      {(dir_ / "new.png").string(), tile.size(), true},  // exactly at the bound
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.from + " " + std::to_string(c.bound));
    // The store is reset to "old" before each case, so a refused copy is seen to leave it
    // untouched.
    std::ofstream(dir_ / "store.png", std::ios::binary) << "old";
    EXPECT_EQ(CopyIntoStore(c.from, (dir_ / "store.png").string(), c.bound), c.copied);
    EXPECT_EQ(read(dir_ / "store.png"), c.copied ? tile : "old");
  }
  // Nothing left beside the store.
  std::vector<std::string> names;
  // Only the source and the store remain: a refused or finished copy leaves no partial or
  // temporary file in the folder.
  for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"new.png", "store.png"}));
  // The sheet byte bound covers at least three bytes for each pixel of a square array at the
  // largest side.
  EXPECT_GE(kMaxSheetBytes, 3ULL * kMaxPixelArraySide * kMaxPixelArraySide);
}

TEST_F(TileFolders, CachePathsAndTheirTree) {
  const std::string root = dir_.string();
  // An empty setting: no cache at all, never the root of the file system.
  const TileCachePaths none = TileCachePathOf(Source(6), "", 4, 3, "5.png");
  EXPECT_FALSE(none.any);
  EXPECT_TRUE(none.path.empty());
  // A folder that does not exist: the flat path, nothing made.
  const TileCachePaths missing = TileCachePathOf(Source(6), root + "/nothere", 4, 3, "5.png");
  EXPECT_TRUE(missing.any);
  EXPECT_FALSE(missing.tree);
  EXPECT_EQ(missing.path, root + "/nothere/5.png");
  EXPECT_FALSE(fs::exists(dir_ / "nothere"));
  // An existing folder: the tree folder\z\x, made on the way.
  const TileCachePaths t = TileCachePathOf(Source(6), root + "/", 4, 3, "5.png");
  EXPECT_TRUE(t.tree);
  EXPECT_EQ(t.flat, root + "/5.png");
  EXPECT_EQ(t.path, root + "/4/3/5.png");
  EXPECT_TRUE(fs::is_directory(dir_ / "4" / "3"));
  // The National Map's two layers each below their own subfolder.
  EXPECT_EQ(TileCachePathOf(Source(15), root, 4, 3, "5.jpg").path, root + "/r/4/3/5.jpg");
  EXPECT_EQ(TileCachePathOf(Source(16), root, 4, 3, "5.jpg").path, root + "/a/4/3/5.jpg");
  EXPECT_TRUE(fs::is_directory(dir_ / "a" / "4" / "3"));
}

TEST(TileCacheRules, WhatADownloadedTileMustBeToBeKept) {
  struct Case {
    int16_t selector;
    int64_t length;
    bool png, jpeg, kept;
  };
  // The pairs sit on either side of each limit: 1099 against 1100 bytes, 50 against 51 bytes, and
  // kMaxTileBytes against one byte more, which is refused even for selector 3. A format flag that
  // does not match the source is refused too, such as JPEG for selector 6.
  for (const Case& c : {Case{4, 1100, false, false, true}, Case{5, 1099, false, true, false},
                        Case{9, 1100, false, true, true}, Case{2, 1099, false, true, false},
                        Case{3, 5000, false, false, true}, Case{6, 51, true, false, true},
                        Case{6, 50, true, false, false}, Case{6, 5000, false, true, false},
                        Case{17, 51, true, false, true}, Case{1, 51, false, false, false},
                        Case{15, 51, false, true, true}, Case{16, 51, true, false, false},
                        Case{16, 50, false, true, false}, Case{7, 5000, true, true, false},
                        Case{6, imagery::kMaxTileBytes, true, false, true},
                        Case{6, imagery::kMaxTileBytes + 1, true, false, false},
                        Case{3, imagery::kMaxTileBytes + 1, false, true, false}})
    EXPECT_EQ(TileWorthKeeping(c.selector, c.length, c.png, c.jpeg), c.kept) << c.selector << " " << c.length;
  // Every source's tiles are 256 pixels a side.
  for (int16_t selector : {1, 2, 3, 4, 5, 6, 9, 15, 16, 17})
    EXPECT_EQ(imagery::FindTileSource(selector)->tileSide, 256) << selector;
}

}  // namespace

#include "imagery/mergeops.h"
#include "imagery/tileinstall.h"
#include "platform/seams.h"

namespace {

TEST(TileWiring, FillsOnlyItsOwnMembers) {
  imagery::MergeOperations others;
  int adrgCalls = 0;
  others.loadAdrg = [&](int16_t, picture::PictureTarget&) {
    ++adrgCalls;
    return render::PixelOpOutcome{};
  };
  // Only loadAdrg is set beforehand, so the checks below show which members the wiring fills and
  // that it keeps the caller's own.
  ksv::SeamGuard<imagery::MergeOperations> guard(imagery::SetMergeOperations, others);
  imagery::WireImageryTiles();
  const imagery::MergeOperations& ops = imagery::CurrentMergeOperations();
  EXPECT_TRUE(ops.mergeInternetTiles);
  EXPECT_TRUE(ops.mergeToporamaSheets);
  EXPECT_FALSE(ops.loadCadrg);
  ASSERT_TRUE(ops.loadAdrg);
  picture::MemoryPicture pic(4, 4, picture::PicGeo{});
  // The call must reach the lambda installed above, proving WireImageryTiles kept the earlier
  // loadAdrg instead of replacing it.
  ops.loadAdrg(0, pic);
  EXPECT_EQ(adrgCalls, 1);
  // A 3-D picture is left alone by both merges.
  picture::PicGeo view3d;
  view3d.Pictype = 3;
  picture::MemoryPicture pic3d(4, 4, view3d);
  // Pictype 3 marks the picture as 3-D; both merges answer Failed for it.
  EXPECT_EQ(ops.mergeInternetTiles(0, 6, pic3d, 3).status, render::PixelOpStatus::Failed);
  EXPECT_EQ(ops.mergeToporamaSheets(0, 1, pic3d).status, render::PixelOpStatus::Failed);
}

}  // namespace
