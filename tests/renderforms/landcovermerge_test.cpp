// Land-cover classes painted over picture windows: from the class grid of the
// current map, from one-degree tiles, the windows that are left alone, Stop,
// the legend, and a real SRTM map with its grid.
#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "common/test_files.h"
#include "core/calcbind.h"
#include "core/forms/pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "core/text.h"
#include "draw/imagecanvas.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"
#include "qt_app.h"
#include "render/forms/landcovermerge.h"
#include "render/forms/mapdraw.h"
#include "render/legend.h"
#include "render/palette.h"
#include "srtm_map.h"
#include "picture_window_seams.h"
#include "temp_dir.h"
#include "terrain/grid.h"
#include "terrain/landcover.h"
#include "terrain/landcoverpaint.h"
#include "terrain/pointreaders.h"

namespace fs = std::filesystem;

namespace {

// The colour of a class as a picture box pixel reads it (0xBBGGRR).
int32_t ClassColour(uint8_t cls) { return LandCoverColor(cls); }

class LandCoverMerge : public ::testing::Test {
 protected:
  void SetUp() override {
    files_.emplace(dir_);
    PictureFormsSeams ps;
    ps.askKeep = [](const std::string& caption) {
      gKeepCaptions.push_back(caption);
      gKeepChoice = 0;  // into this picture
    };
    pictures_.emplace(ps, MapDrawingSeams{});
    gKeepCaptions.clear();
    NoPictureYet();
    gMergeFactor1 = 1;
    gMergeFactor2 = 1;
    gUseLandCover = true;
    gLandCoverFile.clear();
    InitLandCoverTables();
    gWorldMapTitle = "Wereldkaart";
    SetWhiteMap(40, 30);
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gPicBuilding = false;
    gLandCoverFile.clear();
    CloseLandCoverCache();
    gLandCover.Redim(1, 1);
    files_.reset();
  }
  // A white map of nx x ny nodes at 45.5 N 73.5 W, its class grid class 10
  // with class 14 in the north-west quarter.
  void SetWhiteMap(int nx, int ny) {
    gElevGrid.Redim(nx, ny, 100);
    gMap = MapRecord{};
    gMap.lat = 45.5f;
    gMap.lon = -73.5f;
    gMap.sizeKm = 20;
    gMap.Mapmode = 6;
    ComputeMapCorners(gMap);
    gLandCover.Redim(nx, ny, 10);
    for (int r = ny / 2; r < ny; ++r)
      for (int c = 0; c < nx / 2; ++c) gLandCover(c, r) = 14;
  }
  frmPic* DrawMap() {
    gPicBuilding = false;
    if (!DrawMapPicture(nullptr)) return nullptr;
    return gPic;
  }
  // A tile of 121 samples for 45..46 N, 74..73 W: class 4 in the west half,
  // class 11 in the east half.
  void WriteTile() {
    fs::create_directories(dir_.file("lcv"));
    std::string bytes(121 * 121, '\0');
    for (int r = 0; r < 121; ++r)
      for (int c = 0; c < 121; ++c) bytes[static_cast<size_t>(r * 121 + c)] = static_cast<char>(c < 60 ? 4 : 11);
    WriteBytes(dir_.file("lcv/N45W074.lcv"), bytes);
    gLandCoverFile = dir_.file("lcv/N45W074.lcv");
  }
  static int32_t At(frmPic& w, int x, int y) { return w.Picture1.CanvasSurface().GetPixel(x, y); }

  static inline std::vector<std::string> gKeepCaptions;
  TempDir dir_;
  std::optional<TestCalcAndSettings> files_;
  std::optional<PictureWindowTestSeams> pictures_;
};

TEST_F(LandCoverMerge, CurrentMapIsPaintedFromTheClassGrid) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PicWidth(), 40);
  ASSERT_EQ(At(*w, 0, 0), forms::vbWhite);
  gPic = nullptr;
  WriteTile();  // never read for the current map
  MergeLandCover(kResampleReplace, w, 0);
  EXPECT_EQ(gPic, w);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(At(*w, 0, 0), ClassColour(14));    // north-west
  EXPECT_EQ(At(*w, 19, 14), ClassColour(14));
  EXPECT_EQ(At(*w, 20, 14), ClassColour(10));
  EXPECT_EQ(At(*w, 0, 15), ClassColour(10));   // south-west
  EXPECT_EQ(At(*w, 39, 29), ClassColour(10));
  ASSERT_EQ(gKeepCaptions.size(), 1u);
  EXPECT_NE(gKeepCaptions[0].find("Stoffering"), std::string::npos) << gKeepCaptions[0];
  // Kept in the picture: a reset shows it.
  w->PicCls();
  EXPECT_EQ(At(*w, 0, 0), ClassColour(14));
}

TEST_F(LandCoverMerge, GridOfWaterAndNoDataOnlyGivesWayToTheFiles) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  gLandCover.Redim(40, 30, kLandCoverNoData);
  gLandCover(3, 3) = 0;
  WriteTile();
  MergeLandCover(kResampleReplace, w, 0);
  // The map straddles 73.5 W, where the tile's west half ends.
  const float lonWest = w->lon1, lonEast = w->lon2;
  ASSERT_LT(lonWest, -73.5f);
  ASSERT_GT(lonEast, -73.5f);
  EXPECT_EQ(At(*w, 0, 15), ClassColour(4));
  EXPECT_EQ(At(*w, 39, 15), ClassColour(11));
}

TEST_F(LandCoverMerge, CalibratedImageOfTheMapIsPaintedFromTheFiles) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  w->Pictype = 2;
  WriteTile();
  MergeLandCover(kResampleReplace, w, 0);
  EXPECT_EQ(At(*w, 0, 0), ClassColour(4));
  EXPECT_EQ(At(*w, 39, 0), ClassColour(11));
}

TEST_F(LandCoverMerge, MissingTileKeepsThePicture) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  w->Pictype = 2;
  gLandCoverFile = dir_.file("lcv/N45W074.lcv");  // no such tile
  MergeLandCover(kResampleReplace, w, 0);
  EXPECT_EQ(At(*w, 0, 0), forms::vbWhite);
  EXPECT_EQ(At(*w, 39, 29), forms::vbWhite);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(LandCoverMerge, ThreeDViewsAndOtherWindowsAreLeftAlone) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  w->Pictype = 3;
  gPic = nullptr;
  MergeLandCover(kResampleReplace, w, 1);
  EXPECT_EQ(gPic, nullptr);
  EXPECT_EQ(At(*w, 0, 0), forms::vbWhite);
  EXPECT_TRUE(gKeepCaptions.empty());
  MergeLandCover(kResampleReplace, nullptr, 1);
  EXPECT_EQ(gPic, nullptr);
}

TEST_F(LandCoverMerge, StopLeavesThePictureWithoutLegendOrQuestion) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  int calls = 0;
  EventLoopSeams events;
  events.doEvents = [&calls] {
    if (++calls > 1) gBusy = 0;  // Stop after the first yield
  };
  ksv::SeamGuard stop(SetEventLoopSeams, events);
  MergeLandCover(kResampleReplace, w, 1);
  EXPECT_EQ(At(*w, 0, 0), forms::vbWhite);
  EXPECT_EQ(At(*w, 2, 2), forms::vbWhite);
  EXPECT_TRUE(gKeepCaptions.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(LandCoverMerge, GridSmallerThanThePictureEndsWithoutAChange) {
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  gLandCover.Redim(20, 30, 14);
  MergeLandCover(kResampleReplace, w, 0);
  EXPECT_EQ(At(*w, 0, 0), forms::vbWhite);
  EXPECT_TRUE(gKeepCaptions.empty());
  EXPECT_EQ(gBusy, 0);
}

TEST_F(LandCoverMerge, LegendInEachCorner) {
  SetWhiteMap(400, 400);
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  for (int16_t position : {1, 2, 3, 4}) {
    // Where the legend goes: the same drawing on a canvas of the picture's size.
    forms::ImageCanvas canvas(w->PicWidth(), w->PicHeight());
    canvas.SetScaleMode(forms::vbPixels);
    const render::LandCoverLegendBox box = render::DrawLandCoverLegend(canvas, position);
    ASSERT_EQ(box.rows, 15);
    MergeLandCover(kResampleReplace, w, position);
    EXPECT_EQ(At(*w, box.x0, box.y0), forms::vbBlack) << position;
    EXPECT_EQ(At(*w, box.x1, box.y1), forms::vbBlack) << position;
    EXPECT_EQ(At(*w, box.x0 + 1, box.y0 + 1), forms::vbWhite) << position;
    for (int r = 0; r < box.rows; ++r)
      EXPECT_EQ(At(*w, box.x0 + 2, box.y0 + 2 + r * box.rowHeight), ClassColour(static_cast<uint8_t>(r)))
          << position << " " << r;
    if (position == 1) {
      EXPECT_EQ(box.x0, 2);
    }
    if (position == 2) {
      EXPECT_EQ(box.x1, w->PicWidth() - 4);
    }
  }
}

TEST_F(LandCoverMerge, LegendTallerThanThePictureKeepsItsFirstRows) {
  SetWhiteMap(400, 120);
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  forms::ImageCanvas canvas(w->PicWidth(), w->PicHeight());
  canvas.SetScaleMode(forms::vbPixels);
  const render::LandCoverLegendBox box = render::DrawLandCoverLegend(canvas, 3);
  ASSERT_GT(box.rows, 0);
  ASSERT_LT(box.rows, 15);
  MergeLandCover(kResampleReplace, w, 3);
  EXPECT_EQ(At(*w, box.x0, box.y0), forms::vbBlack);
  EXPECT_EQ(At(*w, box.x1, box.y1), forms::vbBlack);
  EXPECT_LE(box.y1, w->PicHeight() - 4);
  for (int r = 0; r < box.rows; ++r)
    EXPECT_EQ(At(*w, box.x0 + 2, box.y0 + 2 + r * box.rowHeight), ClassColour(static_cast<uint8_t>(r))) << r;
}

// --- A real map -----------------------------------------------------------------------

TEST_F(LandCoverMerge, SrtmMapWithItsClassGrid) {
  ASSERT_TRUE(rendertest::BuildSrtmTestMap(dir_.path(), -114.25f, 39.0f, 60, 500));
  gMap.Mapmode = 0;
  // Classes by height: the valleys bare, the slopes grass and shrub, the
  // mountains forest, the peaks built-up (a mark that is easy to find).
  gLandCover.Redim(500, 500);
  for (int r = 0; r < 500; ++r)
    for (int c = 0; c < 500; ++c) {
      const int h = gElevGrid(c, r);
      gLandCover(c, r) = h < 1700 ? 12 : h < 2000 ? 10 : h < 2400 ? 7 : h < 3000 ? 1 : 14;
    }
  frmPic* w = DrawMap();
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->PicWidth(), 500);
  MergeLandCover(kResampleMultiply, w, 3);
  ASSERT_EQ(gKeepCaptions.size(), 1u);
  const QImage img = w->Picture1.Image();
  if (const char* shots = std::getenv("KSV_SCREENSHOT_DIR"))
    img.save(QString::fromStdString(std::string(shots) + "/srtm_landcover.png"));
  // Multiplied: no pixel is brighter than its class colour; the peak class
  // (red) leaves no green or blue, the bare valleys stay light.
  int peaks = 0;
  for (int r = 0; r < 500; r += 5)
    for (int c = 0; c < 500; c += 5) {
      const QRgb p = img.pixel(c, 499 - r);
      if (gLandCover(c, r) == 14) {
        ++peaks;
        EXPECT_EQ(qGreen(p), 0);
        EXPECT_EQ(qBlue(p), 0);
      }
    }
  EXPECT_GT(peaks, 0);
  // The picture is the map's: copy mode gives the class colours themselves.
  MergeLandCover(kResampleReplace, w, 0);
  for (auto [c, r] : {std::pair{10, 10}, {250, 250}, {400, 100}, {120, 480}})
    EXPECT_EQ(At(*w, c, 499 - r), ClassColour(gLandCover(c, r))) << c << " " << r;
  gHgtCache.Close();
}

}  // namespace
