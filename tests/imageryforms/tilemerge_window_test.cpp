// The internet tile merge into a picture window: OpenStreetMap tiles from a
// loopback server painted over the sample mosaic, kept, saved with its
// companions and opened again at the same place.
#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <string>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "imagery/mergeops.h"
#include "imagery/tileinstall.h"
#include "imagery/tilemerge.h"
#include "imagery/tiles.h"
#include "loopback_server.h"
#include "mosaic_window_fixture.h"
#include "qt_app.h"
#include "web/download.h"

namespace {

namespace fs = std::filesystem;

constexpr int16_t kZoom = 7;

QColor TileColour(int x, int y) { return QColor((x * 70) % 256, (y * 110) % 256, 150); }

class TileMergeWindowTest : public MosaicWindowTest {
 protected:
  TileMergeWindowTest() : MosaicWindowTest({}) {}
  void SetUp() override {
    MosaicWindowTest::SetUp();
    for (const char* v : {"http_proxy", "all_proxy", "HTTP_PROXY", "ALL_PROXY", "no_proxy", "NO_PROXY"}) unsetenv(v);
    gProxyName.clear();
    CloseInternetSession();
    savedTemp_ = gTempFolder;
    gTempFolder = dir_.file("tmp") + "/";
    fs::create_directories(gTempFolder);
  }
  void TearDown() override {
    CloseInternetSession();
    gTempFolder = savedTemp_;
    gNoKeepQuestion = false;
    MosaicWindowTest::TearDown();
  }
  // The tiles of every cell the window covers, each in its colour with a
  // dark frame and its column/row written on it.
  void ServeTiles(const picture::PicGeo& geo) {
    const imagery::TileRange r = imagery::TileRangeOf(imagery::TileBoxOf(geo), kZoom);
    for (int32_t y = r.firstRow; y <= r.lastRow; ++y)
      for (int32_t x = r.firstColumn; x <= r.lastColumn; ++x) {
        QImage img(256, 256, QImage::Format_RGB32);
        img.fill(TileColour(x, y));
        QPainter p(&img);
        p.setPen(QColor(30, 30, 30));
        p.drawRect(0, 0, 255, 255);
        p.drawText(QRect(0, 0, 256, 256), Qt::AlignCenter, QString("%1/%2").arg(x).arg(y));
        p.end();
        const fs::path file = fs::path(dir_.file("srv")) / std::to_string(kZoom) / std::to_string(x) /
                              (std::to_string(y) + ".png");
        fs::create_directories(file.parent_path());
        ASSERT_TRUE(img.save(QString::fromStdString(file.string()), "PNG"));
      }
  }
  // The pixel of the window's picture at a position.
  static QColor ColourAt(frmPic& w, float lon, float lat) {
    float x = 0, y = 0;
    picture::LonLatToPicXY(w.Geo(), w.PicWidth(), w.PicHeight(), lon, lat, x, y);
    PixelArray px;
    EXPECT_TRUE(w.ReadPixels(px));
    const uint32_t v = px(static_cast<int32_t>(x) + 1, static_cast<int32_t>(y) + 1);
    return QColor((v >> 16) & 0xFF, (v >> 8) & 0xFF, v & 0xFF);
  }
  std::string savedTemp_;
};

TEST_F(TileMergeWindowTest, MergedTilesAreKeptSavedAndReopenAtTheirPlace) {
  frmPic* w = Mosaic();
  ASSERT_NE(w, nullptr);
  const picture::PicGeo geo = w->Geo();
  ServeTiles(geo);
  LoopbackServer server("http", dir_.file("srv"));
  ASSERT_GT(server.port(), 0);
  gOsmHost = "127.0.0.1:" + std::to_string(server.port());
  gOpenStreetMapPath.clear();
  gOpenStreetMapSave = 0;
  gMergeFactor1 = 1;
  gMergeFactor2 = 1;
  gNoKeepQuestion = true;
  // Through the table the merge dialog calls.
  imagery::MergeOperations none;
  ksv::SeamGuard<imagery::MergeOperations> table(imagery::SetMergeOperations, none);
  imagery::WireImageryTiles();
  const render::PixelOpOutcome o = imagery::CurrentMergeOperations().mergeInternetTiles(0, 6, *w, kZoom);
  ASSERT_EQ(o.status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(gBusy, 0);
  // A position in the middle of the picture shows the colour of its tile.
  const float lon = (geo.lon[0] + geo.lon[1]) / 2, lat = (geo.lat[0] + geo.lat[3]) / 2;
  const QColor expected = TileColour(imagery::TileColumnOf(lon, kZoom), imagery::TileRowOf(lat, kZoom));
  auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  };
  // The tile's text may cover the very middle: look a little beside it too.
  const float dLon = (geo.lon[1] - geo.lon[0]) / 50;
  EXPECT_TRUE(near(ColourAt(*w, lon, lat), expected) || near(ColourAt(*w, lon + 3 * dLon, lat), expected));

  const std::string path = dir_.file("osm.png");
  gPngTransparency = 255;
  ASSERT_TRUE(SavePicWindow(*w, path, true).saved);
  w->Unload();
  forms::DoEvents();
  frmPic* back = OpenPicWindow(path, 2, false);
  ASSERT_NE(back, nullptr);
  active_ = back;
  for (int k = 0; k < 4; ++k) {
    EXPECT_FLOAT_EQ(back->Geo().lon[k], geo.lon[k]);
    EXPECT_FLOAT_EQ(back->Geo().lat[k], geo.lat[k]);
  }
  EXPECT_TRUE(near(ColourAt(*back, lon, lat), expected) || near(ColourAt(*back, lon + 3 * dLon, lat), expected));
  back->Window()->resize(420, 420);
  Shot(*back, "tilemerge_window.png");
}

}  // namespace
