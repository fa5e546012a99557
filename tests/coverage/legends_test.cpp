// Legends on a picture through the plots: a legend merged over by a tile or
// sheet merge no longer keeps the next combined plot's cells out of its
// place, and the engines that paint cells leave a legend that is still on
// the picture whole, however often they are drawn again.
#include <gtest/gtest.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "core/globals.h"
#include "core/grids.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/bestsites.h"
#include "coverage/datatable.h"
#include "coverage/engines.h"
#include "coverage/fresnel.h"
#include "coverage/interference.h"
#include "coverage/targetdraw.h"
#include "coverage/visual.h"
#include "coverage_fixture.h"
#include "gui_env.h"  // the legends write text
#include "imagery/ntssheets.h"
#include "imagery/sheetmerge.h"
#include "imagery/tilemerge.h"
#include "imagery/tiles.h"
#include "network/model.h"
#include "picture/target.h"
#include "render/legend.h"
#include "render/palette.h"
#include "terrain/landcover.h"

namespace {

namespace fs = std::filesystem;

// A 1 x 1 red GIF: a sheet of the library that paints the whole picture.
const std::string kRedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00,"
                          "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);

// The pixels of a box of the picture (both corners inside), row by row.
std::vector<QRgb> PixelsIn(const picture::MemoryPicture& pic, const picture::PicRect& r) {
  const QImage img = pic.Image();
  std::vector<QRgb> out;
  for (int y = r.top; y <= r.bottom; ++y)
    for (int x = r.left; x <= r.right; ++x) out.push_back(img.pixel(x, y) & 0xFFFFFFu);
  return out;
}

class PlotLegends : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    savedTemp_ = gTempFolder;
    gTempFolder = dir;
    savedElevationLegend_ = gStratLegend;
    gStratLegend = 1;  // top left
    savedFont_ = gUiFontName;
    savedFontSize_ = gUiFontSize;
    gUiFontName = "Arial";  // legends of a readable size
    gUiFontSize = 8;
    savedCellSize_ = gCombSize;
  }
  void TearDown() override {
    for (auto r = restores_.rbegin(); r != restores_.rend(); ++r) (*r)();
    restores_.clear();
    gCombSize = savedCellSize_;
    gUiFontName = savedFont_;
    gUiFontSize = savedFontSize_;
    gStratLegend = savedElevationLegend_;
    gTempFolder = savedTemp_;
    CoverageTest::TearDown();
  }

  // The elevation legend of the map, drawn at the top left and made part of
  // the picture, as the map drawing leaves it; its box.
  picture::PicRect MapLegend() {
    gColorMode = 0;
    coverage::DrawLegend(*picture);
    picture->Commit();
    EXPECT_EQ(picture->LegendAreas().size(), 1u);
    return picture->LegendAreas().empty() ? picture::PicRect{} : picture->LegendAreas()[0];
  }

  // Internet map tiles of a folder (no network) over the whole picture, in
  // copy mode: the four tiles of columns 4..5 and rows 2..3 of zoom 3.
  render::PixelOpOutcome MergeTiles() {
    const imagery::TileSource& ve = *imagery::FindTileSource(3);
    for (int x = 4; x <= 5; ++x)
      for (int y = 2; y <= 3; ++y) {
        const fs::path p = fs::path(dir) / "tiles" / "3" / std::to_string(x) /
                           imagery::TileFileName(ve, imagery::TileKey(ve, y, x, 3));
        fs::create_directories(p.parent_path());
        QImage img(256, 256, QImage::Format_RGB888);
        img.fill(QColor(40 * x, 60 * y, 200));
        EXPECT_TRUE(img.save(QString::fromStdString(p.string()), "JPEG"));
      }
    imagery::TileMergeInputs in;
    in.selector = 3;
    in.zoom = 3;
    in.hosts.mapLink2 = dir + "tiles";
    const imagery::TileBounds nw = imagery::TileBoundsOf(2, 4, 3);
    const float north = nw.south + nw.height - 0.5F;
    return MergeOver({2, {1, 89, 89, 1}, {north, north, 0.5F, 0.5F}},
                     [&] { return imagery::MergeInternetTiles(in, *picture); });
  }

  // A map sheet of the library (library only: nothing is fetched) over the
  // whole picture, in copy mode.
  render::PixelOpOutcome MergeSheet() {
    imagery::NtsFolders f;
    const std::string name = imagery::NtsSheetName(45.4, -75.7, 2, f);
    const fs::path gif = fs::path(dir) / "lib" / f.folder / f.subfolder / f.series / name;
    fs::create_directories(gif.parent_path());
    std::ofstream(gif, std::ios::binary) << kRedGif;
    imagery::SheetMergeInputs in;
    in.kind = 2;
    in.libraryRoot = dir + "lib";
    in.saveMode = 2;
    in.sheetHost = "127.0.0.1:1";
    return MergeOver({2, {-75.9F, -75.6F, -75.6F, -75.9F}, {45.45F, 45.45F, 45.3F, 45.3F}},
                     [&] { return imagery::MergeToporamaSheets(in, *picture); });
  }

  // Sets a global for this test only: it is put back at the end.
  template <class T, class V>
  void Set(T& global, V value) {
    restores_.push_back([&global, old = global] { global = old; });
    global = static_cast<T>(value);
  }

  // The interference plot of the engine tests: wanted transmitter 1, second
  // transmitter 3, mobile 2 in net 1, cells of 6 pixels.
  bool PlotInterference() {
    Set(gIntfUnit, 3);
    Set(gIntfSI, 10);
    Set(gIntfAD, 0);
    Set(gIntfTO1, 0);
    Set(gIntfTO2, 0);
    Set(gIntfColor, 0x0000FF);
    Set(gIntfADcol, 0x00FFFF);
    Set(gEllipsoidA, 6378137);
    Set(gEllipsoidB, 6356752.3142);
    Set(gCovSelectionOnly, 0);
    Set(gCombSize, 6);
    for (int u = 1; u <= 4; ++u) Set(gUnitFlags(u), 0);
    gStyle.colorArea = 0x00FF00;
    return PlotInterferenceCoverage();
  }

  // The visual coverage seen from unit 1, 2 m over the ground, up to 50 km.
  bool PlotVisual() {
    Set(gCurUnit, 1);
    Set(gVisualOption, -1);
    Set(gVisualMinAngle, -89);
    Set(gVisualMaxAngle, 89);
    GetLandCoverHeight(-1);
    gStyle.sensorH = 2;
    gStyle.targetH = 2;
    gStyle.dMax = 50;
    gStyle.dMin = 0.01F;
    gStyle.contour = 0;
    gStyle.colorContour = 0x0000FF;
    gStyle.visualColor = 0x00FFFF;
    PlotVisualCoverage();
    return true;
  }

  // The best-sites search over the net's members, in cells of 10 pixels.
  bool SearchBestSites() {
    Set(gCombSize, 10);
    Set(gCovSelectionOnly, 0);
    Set(gCovDir, 2);
    Set(gCovFile, std::string());
    return BestSites("net", 0, 100, false, false).ok;
  }

  // A merge runs on the picture geo-referenced where its imagery lies; the
  // picture then goes back to the grid's place for the plots.
  render::PixelOpOutcome MergeOver(const picture::PicGeo& at, const std::function<render::PixelOpOutcome()>& merge) {
    const picture::PicGeo own = picture->Geo();
    picture->SetGeo(at);
    const render::PixelOpOutcome out = merge();
    picture->SetGeo(own);
    return out;
  }

 private:
  std::string savedTemp_, savedFont_;
  int16_t savedElevationLegend_ = 0, savedFontSize_ = 0, savedCellSize_ = 0;
  std::vector<std::function<void()>> restores_;
};

// The map's legend was merged over: the list forgets it, and the combined
// plot paints its cells where it was (no empty rectangle is left).
TEST_F(PlotLegends, ACombinedPlotAfterAMergePaintsWhereTheOldLegendWas) {
  const struct {
    const char* what;
    std::function<render::PixelOpOutcome()> merge;
  } cases[] = {{"tile merge", [this] { return MergeTiles(); }}, {"sheet merge", [this] { return MergeSheet(); }}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    picture = std::make_unique<RecordingPicture>(*this);
    const picture::PicRect legend = MapLegend();
    ASSERT_GT(legend.right, legend.left + 20);
    const std::vector<QRgb> drawnLegend = PixelsIn(*picture, legend);
    EXPECT_EQ(c.merge().status, render::PixelOpStatus::Drawn);
    EXPECT_NE(PixelsIn(*picture, legend), drawnLegend);  // the imagery lies over it
    EXPECT_TRUE(picture->LegendAreas().empty());
    drawn.clear();
    ChooseCombinedPlot();
    gColorMode = 1;
    ASSERT_TRUE(PlotCombinedCoverage());
    int inside = 0;
    for (const DrawnShape& d : drawn)
      if (d.pts.size() == 2 && picture::OverlapsAny({legend}, d.pts[0].x, d.pts[0].y, d.pts[1].x, d.pts[1].y))
        ++inside;
    EXPECT_GT(inside, 0);
  }
}

// Pixels written over the picture forget only the legends they change; a
// result thrown away takes its forgetting with it, a kept one keeps it.
TEST_F(PlotLegends, WrittenPixelsForgetOnlyTheLegendsTheyChange) {
  const picture::PicRect legend = MapLegend();
  const std::vector<QRgb> drawnLegend = PixelsIn(*picture, legend);
  PixelArray px;
  ASSERT_TRUE(picture->ReadPixels(px));
  const int32_t x = legend.right + 5, y = legend.bottom + 5;  // beside the legend
  px(x + 1, y + 1) = 0x123456;
  picture->WritePixels(px);
  EXPECT_EQ(picture->LegendAreas(), std::vector<picture::PicRect>{legend});
  px(legend.right + 1, legend.bottom + 1) = 0x123456;  // its corner pixel
  picture->WritePixels(px);
  EXPECT_TRUE(picture->LegendAreas().empty());
  picture->ClearDrawing();  // thrown away
  EXPECT_EQ(PixelsIn(*picture, legend), drawnLegend);
  EXPECT_EQ(picture->LegendAreas(), std::vector<picture::PicRect>{legend});
  picture->WritePixels(px);
  picture->Commit();  // kept
  picture->ClearDrawing();
  EXPECT_TRUE(picture->LegendAreas().empty());
}

// A plot over a legend: the polar plot, the data table and the best-sites
// search drawn again over the legend (the signal legend at the top left)
// their first drawing left, and the interference and visual plots over the
// map's elevation legend leave the legend whole: it keeps every pixel and
// stays listed.
TEST_F(PlotLegends, PlotsDrawnOverALegendLeaveItWhole) {
  const std::string table = dir + "table.txt";
  {
    // Squares over the picture's top left quarter (0.0025 degrees a pixel).
    std::ofstream t(table, std::ios::binary);
    t << "Reikwijdte\t50.0dB\t-60.0dBm\r\n";
    for (int i = 0; i < 60; i += 3)
      for (int j = 0; j < 60; j += 3) t << 52.3 - 0.0025 * i << "\t" << 5.0 + 0.0025 * j << "\t025.0\r\n";
  }
  const auto dataTable = [&] {
    gCombSize = 3;
    return coverage::Run(coverage::DataTableInputsFromGlobals(table), *picture).ok;
  };
  const auto mapLegend = [this] { return MapLegend().right > 0; };
  const struct {
    const char* what;
    std::function<bool()> legend;  // leaves one legend on the picture
    std::function<bool()> over;    // drawn over it without a legend of its own
  } cases[] = {
      {"polar plot", [] { return PlotPolarCoverage(); }, [] { return PlotPolarCoverage(); }},
      {"data table", dataTable, dataTable},
      {"best sites", [this] { return SearchBestSites(); }, [this] { return SearchBestSites(); }},
      {"interference over the map's legend", mapLegend, [this] { return PlotInterference(); }},
      {"visual over the map's legend", mapLegend, [this] { return PlotVisual(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    picture = std::make_unique<RecordingPicture>(*this);
    gStratLegendCov = 1;
    gColorMode = 1;
    ASSERT_TRUE(c.legend());
    ASSERT_EQ(picture->LegendAreas().size(), 1u);
    const picture::PicRect legend = picture->LegendAreas()[0];
    ASSERT_GT(legend.right, legend.left + 20);
    const std::vector<QRgb> first = PixelsIn(*picture, legend);
    gStratLegendCov = 0;  // drawn again without a legend of its own
    gColorMode = 1;
    drawn.clear();
    ASSERT_TRUE(c.over());
    EXPECT_FALSE(drawn.empty());
    EXPECT_EQ(PixelsIn(*picture, legend), first);
    EXPECT_EQ(picture->LegendAreas(), std::vector<picture::PicRect>{legend});
  }
}

// The one rule of the engines' shapes: a shape whose box touches a legend
// is left out, one beside it is drawn.
TEST(LegendRule, ShapesTouchingALegendAreLeftOut) {
  picture::MemoryPicture pic(100, 60, {});
  pic.AddLegendArea({10, 10, 40, 30});
  pic.Commit();
  const auto painted = [&pic](const std::function<void()>& draw) {
    const QImage before = pic.Image();
    draw();
    const bool changed = pic.Image() != before;
    pic.ClearDrawing();
    return changed;
  };
  const struct {
    const char* what;
    std::function<void()> draw;
    bool drawn;
  } cases[] = {
      {"box over the corner", [&] { coverage::PaintBox(pic, 38, 28, 45, 35, 0xFF, true); }, false},
      {"box beside it", [&] { coverage::PaintBox(pic, 41, 10, 48, 30, 0xFF, true); }, true},
      {"sector reaching in", [&] { coverage::PaintPolygon(pic, {{45, 5}, {35, 20}, {60, 25}}, 0xFF, true); }, false},
      {"sector beside it", [&] { coverage::PaintPolygon(pic, {{45, 5}, {50, 20}, {60, 25}}, 0xFF, true); }, true},
      {"line ending on it", [&] { coverage::PaintLine(pic, {60, 30}, {40, 30}, 0xFF, 1); }, false},
      {"wide line along it", [&] { coverage::PaintLine(pic, {20, 33}, {30, 33}, 0xFF, 7); }, false},
      {"thin line along it", [&] { coverage::PaintLine(pic, {20, 33}, {30, 33}, 0xFF, 1); }, true},
  };
  for (const auto& c : cases) EXPECT_EQ(painted(c.draw), c.drawn) << c.what;
}

// The Fresnel plot paints pixels: those of a legend keep their colour, and
// the cell still counts as coloured.
TEST(LegendRule, FresnelPixelsOfALegendKeepTheirColour) {
  PixelArray px;
  ASSERT_TRUE(AllocPixelArray(px, 4, 1));
  for (int x = 1; x <= 4; ++x) px(x, 1) = 0xFFFFFF;
  FresnelMarks marks(3, 0);
  std::vector<FresnelCell> cells(4);
  for (int i = 0; i < 4; ++i) {
    cells[static_cast<size_t>(i)].index = i;
    cells[static_cast<size_t>(i)].px = i;
    cells[static_cast<size_t>(i)].py = 0;
    cells[static_cast<size_t>(i)].inBand = true;
  }
  EXPECT_EQ(ApplyFresnelRay(cells, marks, px, 0x0000FF, true, {{1, 0, 2, 0}}), 4);
  EXPECT_EQ(px(1, 1), 0xFF0000u);
  EXPECT_EQ(px(2, 1), 0xFFFFFFu);
  EXPECT_EQ(px(3, 1), 0xFFFFFFu);
  EXPECT_EQ(px(4, 1), 0xFF0000u);
}

}  // namespace
