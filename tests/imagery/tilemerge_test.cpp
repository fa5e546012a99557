// The internet map tile merge against loopback servers: tiles served over
// HTTP, hosts of the tile hosts file reached through a loopback proxy, the
// save modes and size rules of the cache, the flat-to-tree move, a failed
// download, Stop, a tile of another size, and a merged picture saved and
// read back at its place.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../common/declared_pictures.h"
#include "../common/memory_pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/picfiles.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/ui.h"
#include "download_run_fixture.h"
#include "imagery/mergeops.h"
#include "imagery/tilemerge.h"
#include "loopback_server.h"
#include "picture/geofile.h"
#include "picture/target.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "web/download.h"

namespace {

namespace fs = std::filesystem;
using imagery::TileMergeInputs;
using picture::MemoryPicture;
using picture::PicGeo;
using render::PixelOpStatus;

constexpr int16_t kZoom = 3;

// A pixel of a PixelArray from red, green and blue.
uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }

// The colour the test server gives tile (x, y) of zoom 3.
QColor TileColour(int x, int y) { return QColor((x * 60) % 256, (y * 90) % 256, 200); }
uint32_t TileBgr(int x, int y) {
  const QColor c = TileColour(x, y);
  return Bgr(c.red(), c.green(), c.blue());
}

// A tile image: the colour, with a dark frame so a screenshot shows the mosaic.
QImage TileImage(int x, int y, int side = 256) {
  QImage img(side, side, QImage::Format_RGB32);
  img.fill(TileColour(x, y));
  if (side < 256) return img;
  QPainter p(&img);
  p.setPen(QColor(40, 40, 40));
  p.drawRect(0, 0, side - 1, side - 1);
  return img;
}

// The picture of the tests: the four tiles of columns 4..5 and rows 2..3 of
// zoom 3 (0..90 E, 0..about 79 N), a little inside their edges.
PicGeo FourTileGeo(int16_t pictype = 2) {
  const imagery::TileBounds nw = imagery::TileBoundsOf(2, 4, kZoom);
  PicGeo g;
  g.Pictype = pictype;
  const float north = nw.south + nw.height - 0.5F;
  g.lon = {1, 89, 89, 1};
  g.lat = {north, north, 0.5F, 0.5F};
  return g;
}

std::unique_ptr<MemoryPicture> WhitePicture(const PicGeo& geo, int32_t w = 120, int32_t h = 120) {
  return FilledPicture(w, h, Bgr(255, 255, 255), geo, "tiles");
}

// The pixel of the picture at a position (1-based array indices).
uint32_t PixelAt(MemoryPicture& pic, float lon, float lat) {
  int32_t w = 0, h = 0;
  pic.PicSize(w, h);
  float x = 0, y = 0;
  picture::LonLatToPicXY(pic.Geo(), w, h, lon, lat, x, y);
  const PixelArray px = PixelsOf(pic);
  return px(static_cast<int32_t>(x) + 1, static_cast<int32_t>(y) + 1);
}

// Positions well inside each of the four tiles.
struct Quadrant {
  float lon, lat;
  int x, y;
};
const std::vector<Quadrant>& Quadrants() {
  static const std::vector<Quadrant> q = {{22, 60, 4, 2}, {67, 60, 5, 2}, {22, 20, 4, 3}, {67, 20, 5, 3}};
  return q;
}

class TileMergeTest : public DownloadRunTest {
 protected:
  void SetUp() override {
    SetUpRun("ksv_tilemerge");
    gSlowMode = false;
  }

  // Serves the OpenStreetMap tiles of the four-tile picture (z/x/y.png).
  void ServeOsmTiles() {
    for (const Quadrant& q : Quadrants()) SaveImage(TileImage(q.x, q.y), OsmPath(q.x, q.y), "PNG");
  }
  fs::path OsmPath(int x, int y) const {
    return dir_ / "srv" / std::to_string(kZoom) / std::to_string(x) / (std::to_string(y) + ".png");
  }
  static void SaveImage(const QImage& img, const fs::path& p, const char* format) {
    fs::create_directories(p.parent_path());
    ASSERT_TRUE(img.save(QString::fromStdString(p.string()), format)) << p;
  }
  static void WriteBytes(const fs::path& p, const std::string& bytes) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }

  TileMergeInputs OsmInputs(int port, const std::string& cache, int16_t save) const {
    TileMergeInputs in;
    in.selector = 6;
    in.zoom = kZoom;
    in.cacheFolder = cache;
    in.saveMode = save;
    in.hosts.osmHost = "127.0.0.1:" + std::to_string(port);
    return in;
  }

  void ExpectAllFourTiles(MemoryPicture& pic) {
    for (const Quadrant& q : Quadrants())
      EXPECT_EQ(PixelAt(pic, q.lon, q.lat), TileBgr(q.x, q.y)) << q.x << "," << q.y;
  }
  void ExpectTempFolderEmpty() {
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) ADD_FAILURE() << "left behind: " << e.path();
  }

};

TEST_F(TileMergeTest, OpenStreetMapTilesFromTheServerAreKeptInTheTreeAndReopenAtTheirPlace) {
  ServeOsmTiles();
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  fs::create_directories(dir_ / "cache");
  auto pic = WhitePicture(FourTileGeo());
  const render::PixelOpOutcome o = imagery::MergeInternetTiles(OsmInputs(server.port(), (dir_ / "cache").string(), 1), *pic);
  ASSERT_EQ(o.status, PixelOpStatus::Drawn);
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"OpenStreetMap"});
  ExpectAllFourTiles(*pic);
  for (const Quadrant& q : Quadrants())
    EXPECT_TRUE(fs::exists(dir_ / "cache" / "3" / std::to_string(q.x) / (std::to_string(q.y) + ".png"))) << q.x;
  // The status line names the tile in work; OpenStreetMap with its zoom and column.
  bool named = false;
  for (const std::string& s : statuses) named = named || s.find("3/5/2.png") != std::string::npos;
  EXPECT_TRUE(named);
  ExpectTempFolderEmpty();

  // Saved with its geo-reference and read back: the same place, the same tiles.
  const std::string png = (dir_ / "merged.png").string();
  const uint8_t savedAlpha = gPngTransparency;
  gPngTransparency = 255;  // opaque, as start-up sets it by default
  const std::string saved = pic->SaveTo(png);
  gPngTransparency = savedAlpha;
  ASSERT_EQ(saved, "");
  picture::PicGeoRecord rec;
  rec.geo = pic->Geo();
  ASSERT_TRUE(paths::WriteFileAtomic(picture::CompanionBase(png) + "dat", picture::EncodeGeoFile(rec)));
  const picture::GeoReferenceRead back = picture::ReadGeoReference(png);
  ASSERT_EQ(back.status, picture::GeoReferenceStatus::Read);
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(back.record.geo.lon[k], pic->Geo().lon[k]);
    EXPECT_FLOAT_EQ(back.record.geo.lat[k], pic->Geo().lat[k]);
  }
  PixelArray reread;
  ASSERT_TRUE(LoadImageFile(png, reread));
  MemoryPicture reopened(reread.Width(), reread.Height(), back.record.geo);
  reopened.WritePixels(reread);
  ExpectAllFourTiles(reopened);
  if (const char* shots = std::getenv("KSV_SCREENSHOT_DIR"))
    fs::copy_file(png, fs::path(shots) / "tilemerge_osm.png", fs::copy_options::overwrite_existing);
}

TEST_F(TileMergeTest, SaveModesAndCacheFolders) {
  ServeOsmTiles();
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  struct Case {
    const char* name;
    const char* cache;  // below the test folder; "" for an empty setting
    bool makeCache;
    int16_t save;
    bool painted, stored;
  };
  for (const Case& c : {Case{"mode 0 downloads, keeps nothing", "c0", true, 0, true, false},
                        Case{"mode 1 keeps", "c1", true, 1, true, true},
                        Case{"mode 1 without the folder keeps nothing", "c1missing", false, 1, true, false},
                        Case{"mode 2 never downloads", "c2", true, 2, false, false},
                        Case{"an empty setting is no cache", "", false, 1, true, false}}) {
    SCOPED_TRACE(c.name);
    const std::string cache = *c.cache ? (dir_ / c.cache).string() : "";
    if (c.makeCache) fs::create_directories(cache);
    auto pic = WhitePicture(FourTileGeo());
    const render::PixelOpOutcome o = imagery::MergeInternetTiles(OsmInputs(server.port(), cache, c.save), *pic);
    EXPECT_EQ(o.status, PixelOpStatus::Drawn);
    EXPECT_EQ(PixelAt(*pic, 22, 60), c.painted ? TileBgr(4, 2) : Bgr(255, 255, 255));
    if (*c.cache) {
      EXPECT_EQ(fs::exists(dir_ / c.cache / "3" / "4" / "2.png"), c.stored);
    }
    if (!c.makeCache && *c.cache) {
      EXPECT_FALSE(fs::exists(dir_ / c.cache));
    }
  }
  ExpectTempFolderEmpty();
}

TEST_F(TileMergeTest, CachedTilesAreUsedInEveryModeAndAFlatTileMovesIntoTheTree) {
  // No server at all: the cache alone paints.
  fs::create_directories(dir_ / "cache");
  for (const Quadrant& q : Quadrants())
    if (q.x != 4 || q.y != 2)
      SaveImage(TileImage(q.x, q.y), dir_ / "cache" / "3" / std::to_string(q.x) / (std::to_string(q.y) + ".png"), "PNG");
  SaveImage(TileImage(4, 2), dir_ / "cache" / "2.png", "PNG");  // the old flat layout
  for (int16_t save : {int16_t{0}, int16_t{2}}) {
    auto pic = WhitePicture(FourTileGeo());
    EXPECT_EQ(imagery::MergeInternetTiles(OsmInputs(1, (dir_ / "cache").string(), save), *pic).status,
              PixelOpStatus::Drawn);
    ExpectAllFourTiles(*pic);
    EXPECT_FALSE(fs::exists(dir_ / "cache" / "2.png"));
    EXPECT_TRUE(fs::exists(dir_ / "cache" / "3" / "4" / "2.png"));
  }
}

TEST_F(TileMergeTest, OnlyTilesThatPassTheSizeRuleAreKept) {
  ServeOsmTiles();
  // A 40-byte "PNG": taken by the download, neither painted nor kept.
  WriteBytes(OsmPath(5, 2), std::string("\x89PNG\r\n\x1a\n", 8) + std::string(32, 'x'));
  // Not PNG at all: refused by the download.
  WriteBytes(OsmPath(4, 3), std::string(2000, 'z'));
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  fs::create_directories(dir_ / "cache");
  auto pic = WhitePicture(FourTileGeo());
  EXPECT_EQ(imagery::MergeInternetTiles(OsmInputs(server.port(), (dir_ / "cache").string(), 1), *pic).status,
            PixelOpStatus::Drawn);
  EXPECT_EQ(PixelAt(*pic, 22, 60), TileBgr(4, 2));
  EXPECT_EQ(PixelAt(*pic, 67, 60), Bgr(255, 255, 255));
  EXPECT_EQ(PixelAt(*pic, 22, 20), Bgr(255, 255, 255));
  EXPECT_TRUE(fs::exists(dir_ / "cache" / "3" / "4" / "2.png"));
  EXPECT_FALSE(fs::exists(dir_ / "cache" / "3" / "5" / "2.png"));
  EXPECT_FALSE(fs::exists(dir_ / "cache" / "3" / "4" / "3.png"));
}

using testpics::PngDeclaring;

// A tile declaring more pixels than its source's tiles have is refused before
// it is decoded; a tile file above the byte limit is neither decoded nor
// kept, and one in the cache (tree or flat) is removed and fetched again.
TEST_F(TileMergeTest, TilesAboveTheTileSizeOrTheByteLimitAreRefused) {
  SaveImage(TileImage(4, 2), OsmPath(4, 2), "PNG");
  SaveImage(TileImage(5, 2, 257), OsmPath(5, 2), "PNG");  // one pixel too many
  WriteBytes(OsmPath(4, 3), PngDeclaring(12000));
  SaveImage(TileImage(5, 3), OsmPath(5, 3), "PNG");
  const fs::path cache = dir_ / "cache";
  WriteBytes(cache / "2.png", std::string(imagery::kMaxTileBytes + 1, 'x'));  // flat (4, 2)
  WriteBytes(cache / "3" / "5" / "3.png", std::string(imagery::kMaxTileBytes + 1, 'y'));
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo());
  EXPECT_EQ(imagery::MergeInternetTiles(OsmInputs(server.port(), cache.string(), 1), *pic).status,
            PixelOpStatus::Drawn);
  EXPECT_EQ(PixelAt(*pic, 22, 60), TileBgr(4, 2));
  EXPECT_EQ(PixelAt(*pic, 67, 60), Bgr(255, 255, 255));
  EXPECT_EQ(PixelAt(*pic, 22, 20), Bgr(255, 255, 255));
  EXPECT_EQ(PixelAt(*pic, 67, 20), TileBgr(5, 3));
  // The oversized cache files are gone; the tiles fetched again are kept.
  EXPECT_FALSE(fs::exists(cache / "2.png"));
  EXPECT_EQ(fs::file_size(cache / "3" / "4" / "2.png"), fs::file_size(OsmPath(4, 2)));
  EXPECT_EQ(fs::file_size(cache / "3" / "5" / "3.png"), fs::file_size(OsmPath(5, 3)));
  // The tiles declaring too many pixels are not kept either; the download
  // refused them from their headers and said so, naming their addresses.
  EXPECT_FALSE(fs::exists(cache / "3" / "5" / "2.png"));
  EXPECT_FALSE(fs::exists(cache / "3" / "4" / "3.png"));
  const auto said = [this](const std::string& tail) {
    for (const std::string& s : statuses)
      if (s.rfind("*** Afbeelding te groot: http://", 0) == 0 && s.find(tail) != std::string::npos) return true;
    return false;
  };
  EXPECT_TRUE(said("/3/5/2.png (257 x 257 beeldpunten, ten hoogste 256 x 256) ***"));
  EXPECT_TRUE(said("/3/4/3.png (12000 x 12000 beeldpunten, ten hoogste 256 x 256) ***"));
  const std::optional<DeclaredPictureSize> declared = DeclaredPictureFileSize(OsmPath(4, 3).string());
  ASSERT_TRUE(declared.has_value());
  EXPECT_EQ(declared->width, 12000);
  EXPECT_EQ(declared->height, 12000);
  EXPECT_FALSE(DeclaredPictureFileSize(OsmPath(4, 3).string() + ".none").has_value());
  ExpectTempFolderEmpty();

  // The header alone refuses the 12000-pixel tile, and names both sizes.
  const PictureLoad big = LoadPictureFile(OsmPath(4, 3).string(), kPictureFormatByContent, 0, 256);
  EXPECT_EQ(big.bitmap, nullptr);
  EXPECT_EQ(big.error, "Afbeelding te groot: " + OsmPath(4, 3).string() +
                           " (12000 x 12000 beeldpunten, ten hoogste 256 x 256)");
  PixelArray tile;
  EXPECT_TRUE(LoadImageFile(OsmPath(4, 2).string(), tile, 256));
  EXPECT_FALSE(LoadImageFile(OsmPath(5, 2).string(), tile, 256));
  EXPECT_TRUE(LoadImageFile(OsmPath(5, 2).string(), tile));
}

// A source that serves JPEG (the National Map) answering with PNG: the
// tiles become JPEG on arrival, but a 16-bit PNG declaring 12000 x 12000
// pixels is refused from its header before it is converted, said in the
// status line, neither painted nor kept; the run goes on with the others.
TEST_F(TileMergeTest, ANationalMapTileDeclaringMoreThanATileIsRefusedBeforeItIsConverted) {
  const fs::path tiles = dir_ / "srv" / "arcgis" / "rest" / "services" / "USGSTopo" / "MapServer" / "tile" / "3";
  const auto tilePath = [&tiles](int x, int y) { return tiles / std::to_string(y) / std::to_string(x); };
  for (const Quadrant& q : Quadrants()) SaveImage(TileImage(q.x, q.y), tilePath(q.x, q.y), "PNG");
  WriteBytes(tilePath(5, 3), PngDeclaring(12000, 16));
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  const fs::path cache = dir_ / "cache";
  fs::create_directories(cache);
  TileMergeInputs in;
  in.selector = 15;
  in.zoom = kZoom;
  in.cacheFolder = cache.string();
  in.saveMode = 1;
  in.hosts.nationalMapHost = "127.0.0.1:" + std::to_string(server.port());
  auto pic = WhitePicture(FourTileGeo());
  EXPECT_EQ(imagery::MergeInternetTiles(in, *pic).status, PixelOpStatus::Drawn);
  const auto near = [](uint32_t a, uint32_t b) {
    for (int shift : {0, 8, 16})
      if (std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF)) > 8) return false;
    return true;
  };
  for (const Quadrant& q : Quadrants()) {
    SCOPED_TRACE(std::to_string(q.x) + "," + std::to_string(q.y));
    if (q.x == 5 && q.y == 3) {
      EXPECT_EQ(PixelAt(*pic, q.lon, q.lat), Bgr(255, 255, 255));
    } else {
      EXPECT_TRUE(near(PixelAt(*pic, q.lon, q.lat), TileBgr(q.x, q.y)));
    }
  }
  bool said = false;
  for (const std::string& st : statuses)
    said = said || (st.rfind("*** Afbeelding te groot: http://", 0) == 0 &&
                    st.find("/tile/3/3/5 (12000 x 12000 beeldpunten, ten hoogste 256 x 256) ***") != std::string::npos);
  EXPECT_TRUE(said);
  // Only the three tiles that fit are kept, as JPEG.
  size_t kept = 0;
  for (const auto& e : fs::recursive_directory_iterator(cache)) {
    if (!e.is_regular_file()) continue;
    ++kept;
    std::ifstream f(e.path(), std::ios::binary);
    char head[3] = {};
    f.read(head, 3);
    EXPECT_EQ(std::string(head, 3), "\xFF\xD8\xFF") << e.path();
  }
  EXPECT_EQ(kept, 3u);
  ExpectTempFolderEmpty();
}

TEST_F(TileMergeTest, AFailedDownloadEndsTheRunWithoutTheKeepQuestion) {
  ServeOsmTiles();
  WriteBytes(OsmPath(4, 3), "");  // an empty reply: nothing fetched
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo());
  const render::PixelOpOutcome o = imagery::MergeInternetTiles(OsmInputs(server.port(), "", 0), *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Failed);
  EXPECT_TRUE(pic->OutputTitles().empty());
  // The first row stays shown; the second was never painted.
  EXPECT_EQ(PixelAt(*pic, 67, 60), TileBgr(5, 2));
  EXPECT_EQ(PixelAt(*pic, 67, 20), Bgr(255, 255, 255));
  EXPECT_EQ(gBusy, 0);
  ExpectTempFolderEmpty();
}

TEST_F(TileMergeTest, StopEndsTheWalkAndAsksNothing) {
  ServeOsmTiles();
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo());
  onEvents = [] {
    if (gBusy != 0 && gDrawCount >= 1) StopTask();
  };
  const render::PixelOpOutcome o = imagery::MergeInternetTiles(OsmInputs(server.port(), "", 0), *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Stopped);
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_EQ(PixelAt(*pic, 22, 20), Bgr(255, 255, 255));
  ExpectTempFolderEmpty();
}

TEST_F(TileMergeTest, ATileOfFiftyPixelsIsPlacedAsTheFirstFiftyOf256) {
  // The 50 x 50 picture as tile (4, 2): it covers only the north-west 50/256
  // of that tile's area.
  fs::create_directories(dir_ / "srv" / "3" / "4");
  fs::copy_file(std::string(KSV_TEST_DATA) + "/worldfile/global_mosaic_16.png", OsmPath(4, 2));
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo(), 240, 240);
  EXPECT_EQ(imagery::MergeInternetTiles(OsmInputs(server.port(), "", 0), *pic).status, PixelOpStatus::Drawn);
  const imagery::TileBounds b = imagery::TileBoundsOf(2, 4, kZoom);
  // Inside the first 50/256 of the tile: painted; beyond it: untouched.
  const float nearLon = b.west + b.width * 20 / 256, farLon = b.west + b.width * 150 / 256;
  const float nearLat = b.south + b.height * (1 - 20.0F / 256), farLat = b.south + b.height * (1 - 150.0F / 256);
  EXPECT_NE(PixelAt(*pic, nearLon, nearLat), Bgr(255, 255, 255));
  EXPECT_EQ(PixelAt(*pic, farLon, farLat), Bgr(255, 255, 255));
  EXPECT_EQ(PixelAt(*pic, nearLon, farLat), Bgr(255, 255, 255));
}

TEST_F(TileMergeTest, HostsOfTheTileHostsFileAreReachedThroughTheProxy) {
  // Virtual Earth roads (r + quadkey) and Google Maps satellite tiles, from a
  // proxy that serves every host's paths from one folder.
  for (const Quadrant& q : Quadrants()) {
    const imagery::TileSource& ve = *imagery::FindTileSource(1);
    SaveImage(TileImage(q.x, q.y), dir_ / "srv" / "tiles" / imagery::TileFileName(ve, imagery::TileKey(ve, q.y, q.x, kZoom)),
              "PNG");
    // A small JPEG: painted, but below the size that is kept.
    SaveImage(TileImage(q.x, q.y, 8).convertToFormat(QImage::Format_RGB888),
              dir_ / "srv" / "vt" /
                  ("lyrs=s&x=" + std::to_string(q.x) + "&y=" + std::to_string(q.y) + "&z=3"),
              "JPEG");
  }
  LoopbackServer proxy("tileproxy", (dir_ / "srv").string());
  ASSERT_GT(proxy.port(), 0);
  gProxyName = "127.0.0.1:" + std::to_string(proxy.port());
  fs::create_directories(dir_ / "cache");
  for (int16_t selector : {int16_t{1}, int16_t{5}}) {
    SCOPED_TRACE(selector);
    TileMergeInputs in;
    in.selector = selector;
    in.zoom = kZoom;
    in.hosts.mapLink2 = "virtualearth.example.invalid";
    in.hosts.mapLink4 = "google.example.invalid";
    in.cacheFolder = (dir_ / "cache").string();
    in.saveMode = 1;
    auto pic = WhitePicture(FourTileGeo());
    const render::PixelOpOutcome o = imagery::MergeInternetTiles(in, *pic);
    ASSERT_EQ(o.status, PixelOpStatus::Drawn);
    EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{selector == 1 ? "VirtualEarth" : "GoogleMap"});
    if (selector == 1) ExpectAllFourTiles(*pic);
    // The 8-pixel JPEG covers the north-west 8/256 of its tile's area.
    const imagery::TileBounds b = imagery::TileBoundsOf(2, 4, kZoom);
    const QColor c = TileColour(4, 2);
    const uint32_t got = selector == 1 ? PixelAt(*pic, 22, 60)
                                       : PixelAt(*pic, b.west + b.width * 5 / 256, b.south + b.height * (1 - 5.0F / 256));
    EXPECT_NEAR(static_cast<int>((got >> 16) & 0xFF), c.red(), 12);
    EXPECT_NEAR(static_cast<int>(got & 0xFF), c.blue(), 12);
  }
  EXPECT_TRUE(fs::exists(dir_ / "cache" / "3" / "4" / "r120.png"));
  EXPECT_FALSE(fs::exists(dir_ / "cache" / "3" / "4" / "rtq.jpeg"));
}

TEST_F(TileMergeTest, AVirtualEarthTileFolderIsReadWithoutTheNetwork) {
  const imagery::TileSource& ve = *imagery::FindTileSource(3);
  for (const Quadrant& q : Quadrants())
    if (q.y == 2)
      SaveImage(TileImage(q.x, q.y).convertToFormat(QImage::Format_RGB888),
                dir_ / "vefolder" / std::to_string(kZoom) / std::to_string(q.x) /
                    imagery::TileFileName(ve, imagery::TileKey(ve, q.y, q.x, kZoom)),
                "JPEG");
  TileMergeInputs in;
  in.selector = 3;
  in.zoom = kZoom;
  in.hosts.mapLink2 = (dir_ / "vefolder").string();
  auto pic = WhitePicture(FourTileGeo());
  EXPECT_EQ(imagery::MergeInternetTiles(in, *pic).status, PixelOpStatus::Drawn);
  EXPECT_NEAR(static_cast<int>(PixelAt(*pic, 67, 60) & 0xFF), 200, 12);
  EXPECT_EQ(PixelAt(*pic, 67, 20), Bgr(255, 255, 255));  // missing there: skipped
}

TEST_F(TileMergeTest, AnElevationMapIsPaintedTileRectangleByRectangle) {
  ServeOsmTiles();
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo(1));
  EXPECT_EQ(imagery::MergeInternetTiles(OsmInputs(server.port(), "", 0), *pic).status, PixelOpStatus::Drawn);
  ExpectAllFourTiles(*pic);
}

TEST_F(TileMergeTest, ASourceWithoutItsHostFetchesNothing) {
  auto pic = WhitePicture(FourTileGeo());
  TileMergeInputs in = OsmInputs(1, "", 0);
  in.hosts.osmHost.clear();
  EXPECT_EQ(imagery::MergeInternetTiles(in, *pic).status, PixelOpStatus::Drawn);
  EXPECT_EQ(PixelAt(*pic, 22, 60), Bgr(255, 255, 255));
  EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"OpenStreetMap"});
}

TEST_F(TileMergeTest, RefusedSourcesAndPictures) {
  auto pic = WhitePicture(FourTileGeo());
  for (int16_t selector : {int16_t{7}, int16_t{8}, int16_t{0}}) {
    TileMergeInputs in;
    in.selector = selector;
    const render::PixelOpOutcome o = imagery::MergeInternetTiles(in, *pic);
    EXPECT_EQ(o.status, PixelOpStatus::Refused) << selector;
    EXPECT_EQ(o.message, imagery::kMergeSourceMissingText);
  }
  TileMergeInputs deep;
  deep.zoom = 31;
  EXPECT_EQ(imagery::MergeInternetTiles(deep, *pic).status, PixelOpStatus::Refused);
  auto view3d = WhitePicture(FourTileGeo(3));
  EXPECT_EQ(imagery::MergeInternetTiles(TileMergeInputs{}, *view3d).status, PixelOpStatus::Failed);
  EXPECT_TRUE(pic->OutputTitles().empty());
  EXPECT_TRUE(statuses.empty());
}

TEST_F(TileMergeTest, SlowModeWaitsAndMarksTheStatus) {
  ServeOsmTiles();
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(FourTileGeo());
  // BeginTask clears the mode; the user switches it on during the walk.
  onEvents = [] {
    if (gBusy != 0) gSlowMode = true;
  };
  const double before = clock_;
  imagery::MergeInternetTiles(OsmInputs(server.port(), "", 0), *pic);
  gSlowMode = false;
  bool marked = false;
  for (const std::string& s : statuses)
    marked = marked || (s.rfind(FetchingText(), 0) == 0 && s.size() > 3 && s.substr(s.size() - 3) == "[S]");
  EXPECT_TRUE(marked);
  EXPECT_GT(clock_ - before, 0.5);
}

}  // namespace
