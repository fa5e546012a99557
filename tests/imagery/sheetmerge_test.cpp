// The Canadian map sheet merge: sheet zips (a GeoTIFF of the sample data)
// served by a loopback server, the library and its filing, library-only
// mode, labels, Stop, and the names, addresses and cells of the walk.
#include <gtest/gtest.h>
#include <zip.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

#include "../common/memory_pictures.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/pixels.h"
#include "core/task.h"
#include "core/ui.h"
#include "download_run_fixture.h"
#include "gui_env.h"
#include "imagery/mergeops.h"
#include "imagery/sheetmerge.h"
#include "loopback_server.h"
#include "picture/target.h"
#include "platform/paths.h"
#include "platform/seams.h"
#include "web/download.h"

namespace {

namespace fs = std::filesystem;
using imagery::SheetMergeInputs;
using picture::MemoryPicture;
using picture::PicGeo;
using render::PixelOpStatus;

// Packs red into bits 16 to 23, green into 8 to 15 and blue into 0 to 7, the layout the picture's
// pixel arrays are compared against; for example, Bgr(255, 255, 0) is 0xFFFF00.
uint32_t Bgr(uint32_t r, uint32_t g, uint32_t b) { return (r << 16) | (g << 8) | b; }
const uint32_t kWhite = Bgr(255, 255, 255);

// A 1 x 1 red GIF.
const std::string kRedGif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00,"
                          "\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          43);

// A picture inside sheet 031g05 (45.25..45.5 N, 76.0..75.5 W), or across it
// and its western neighbour 031f08.
PicGeo SheetGeo(bool twoSheets = false, int16_t pictype = 2) {
  // Corners run north-west, north-east, south-east, south-west. The single-sheet box, -75.9 to
  // -75.6, stays inside 031g05's -76.0 to -75.5. With twoSheets, its western edge at -76.3 crosses
  // -76.0 into 031f08.
  PicGeo g;
  g.Pictype = pictype;
  const float west = twoSheets ? -76.3F : -75.9F;
  g.lon = {west, -75.6F, -75.6F, west};
  g.lat = {45.45F, 45.45F, 45.3F, 45.3F};
  return g;
}

// Starts all white so that any pixel a merge paints shows up as non-white in CountOf.
std::unique_ptr<MemoryPicture> WhitePicture(const PicGeo& geo, int32_t w = 160, int32_t h = 80) {
  return FilledPicture(w, h, kWhite, geo, "sheets");
}

// How many pixels of the picture are of the colour, or not of it.
int CountOf(MemoryPicture& pic, uint32_t bgr, bool equal = true) {
  // Pixel arrays are indexed from 1, so both loops run 1..Height and 1..Width. With equal false,
  // the count is of pixels that differ from the colour.
  const PixelArray px = PixelsOf(pic);
  int n = 0;
  for (int32_t y = 1; y <= px.Height(); ++y)
    for (int32_t x = 1; x <= px.Width(); ++x) n += (px(x, y) == bgr) == equal ? 1 : 0;
  return n;
}

// With KSV_SCREENSHOT_DIR set, the picture is saved there (opaque) to be looked at.
void SaveShot(MemoryPicture& pic, const std::string& name) {
  // Without the variable nothing is written, so ordinary runs leave no files behind.
  const char* shots = std::getenv("KSV_SCREENSHOT_DIR");
  if (!shots) return;
  const uint8_t alpha = gPngTransparency;
  // The global transparency is forced opaque only for this save and put back afterwards, so later
  // pictures in the same process are not affected.
  gPngTransparency = 255;
  pic.SaveTo(std::string(shots) + "/" + name);
  gPngTransparency = alpha;
}

class SheetMergeTest : public DownloadRunTest {
 protected:
  void SetUp() override {
    SetUpRun("ksv_sheetmerge");
  }

  // Serves the sheet's zip: the sample GeoTIFF and a text file beside it.
  void ServeSheet(int16_t kind, const std::string& sheet, bool withTiff = true) {
    // The zip's place under srv mirrors the path of the address built for host "h". For kind 1 and
    // "031g05" that is
    // srv/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip, so the
    // loopback server answers the real request path.
    const std::string name = sheet + ".gif";
    const std::string address = imagery::SheetAddress("h", kind, name);
    const fs::path p = dir_ / "srv" / address.substr(std::string("http://h/").size());
    fs::create_directories(p.parent_path());
    int err = 0;
    zip_t* z = zip_open(p.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    // zip_source_buffer with freep 0 does not take the bytes over, and libzip reads them only at
    // zip_close. The buffer therefore has to outlive this call, which the static storage ensures.
    static const std::string readme = "sheet " + sheet;
    zip_file_add(z, "readme.txt", zip_source_buffer(z, readme.data(), readme.size(), 0), 0);
    if (withTiff) {
      const std::string tif = std::string(KSV_TEST_DATA) + "/geotiff/craterlake-imagery-30m.tif";
      // A length of -1 adds the whole GeoTIFF under the sheet name with an upper-case .TIF ending.
      zip_file_add(z, (sheet + ".TIF").c_str(), zip_source_file(z, tif.c_str(), 0, -1), 0);
    }
    // zip_close is where the archive is actually written; a nonzero result means no zip was
    // served.
    ASSERT_EQ(zip_close(z), 0);
  }

  // As the tests use it, a save of 1 files the sheet in the library, 0 leaves the library
  // untouched, and 2 reads only the library. Port 1 stands for a host nothing listens on.
  SheetMergeInputs Inputs(int port, int16_t kind, const std::string& root, int16_t save) const {
    SheetMergeInputs in;
    in.kind = kind;
    in.libraryRoot = root;
    in.saveMode = save;
    in.sheetHost = "127.0.0.1:" + std::to_string(port);
    return in;
  }

  // Directory order is unspecified, so callers only compare against empty or one-name lists.
  std::vector<std::string> TempFiles() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_ / "tmp")) names.push_back(e.path().filename().string());
    return names;
  }

};

TEST(SheetNames, ZipsAddressesAndLibraryFiles) {
  // Kind 1 maps to the toporama geo zip and kind 2 to the canimage tif zip. Kind 0 has no zip and
  // no address, so it is never fetched.
  EXPECT_EQ(imagery::SheetZipName(1, "031g05.gif"), "toporama_031g05_geo.zip");
  EXPECT_EQ(imagery::SheetZipName(2, "031g05.gif"), "canimage_031g05_tif.zip");
  EXPECT_EQ(imagery::SheetZipName(0, "031g.gif"), "");
  EXPECT_EQ(imagery::SheetAddress("maps.example", 1, "031g05.gif"),
            "http://maps.example/pub/nrcan_rncan/raster/toporama/50k_geo_tif/031/g/toporama_031g05_geo.zip");
  EXPECT_EQ(imagery::SheetAddress("maps.example", 2, "031g05.gif"),
            "http://maps.example/pub/nrcan_rncan/image/canimage/50k/031/g/canimage_031g05_tif.zip");
  EXPECT_EQ(imagery::SheetAddress("maps.example", 0, "031g.gif"), "");
  imagery::NtsFolders f;
  // NtsSheetName fills the folder parts that SheetLibraryFile reads, so it is called again before
  // each kind. A trailing slash on the root gives the same path, and an empty root gives an empty
  // path.
  imagery::NtsSheetName(45.42, -75.7, 1, f);
  EXPECT_EQ(imagery::SheetLibraryFile("/lib", f, "031g05.gif", 1, 0), "/lib/images/b50k/03/031g05.jpg");
  EXPECT_EQ(imagery::SheetLibraryFile("/lib/", f, "031g05.gif", 1, 2), "/lib/images/b50k/03/031g05.jpg");
  EXPECT_EQ(imagery::SheetLibraryFile("", f, "031g05.gif", 1, 0), "");
  imagery::NtsSheetName(45.42, -75.7, 0, f);
  // The kind-0 sheet keeps its .gif name, while kinds 1 and 2 are filed as .jpg.
  EXPECT_EQ(imagery::SheetLibraryFile("/lib", f, "031g.gif", 0, 0), "/lib/images/b250k/03/031g.gif");
  imagery::NtsSheetName(45.42, -75.7, 2, f);
  EXPECT_EQ(imagery::SheetLibraryFile("/lib", f, "031g05.gif", 2, 1), "/lib/orthoimages/o50k/03/031g05.jpg");
}

TEST(SheetCells, TheWalkStartsAndEndsAtTheCellsOfTheCornersAndWidensNorthward) {
  PicGeo g;
  g.lon = {-100.2F, -99.1F, -99.1F, -100.2F};
  g.lat = {68.1F, 68.1F, 67.9F, 67.9F};
  // The picture spans 67.9 to 68.1 N and -100.2 to -99.1. The row at 67.75 uses 0.5-degree cells,
  // from the cell holding -100.2 (that is, -100.5) to the one holding -99.1 (-99.5), which makes
  // three cells. The row at 68.0 uses 1-degree cells -101 and -100, which makes two. That gives
  // five in all.
  const std::vector<imagery::SheetCell> cells = imagery::SheetCells(g, 1);
  // 67.75 N: 0.5-degree cells -100.5 .. -99.5; 68.0 N: 1-degree cells -101 .. -100.
  ASSERT_EQ(cells.size(), 5U);
  EXPECT_DOUBLE_EQ(cells[0].lat, 67.75);
  EXPECT_DOUBLE_EQ(cells[0].lon, -100.5);
  EXPECT_DOUBLE_EQ(cells[0].lonStep, 0.5);
  EXPECT_DOUBLE_EQ(cells[2].lon, -99.5);
  EXPECT_DOUBLE_EQ(cells[3].lat, 68.0);
  EXPECT_DOUBLE_EQ(cells[3].lon, -101);
  EXPECT_DOUBLE_EQ(cells[3].lonStep, 1);
  EXPECT_DOUBLE_EQ(cells[4].lon, -100);
  // Near 80 N the cells widen again: 2 degrees for kind 1, and 8 degrees by 1 degree for kind 0.
  g.lat = {80.1F, 80.1F, 80.05F, 80.05F};
  EXPECT_DOUBLE_EQ(imagery::SheetCells(g, 1).front().lonStep, 2);
  EXPECT_DOUBLE_EQ(imagery::SheetCells(g, 0).front().lonStep, 8);
  EXPECT_DOUBLE_EQ(imagery::SheetCells(g, 0).front().latStep, 1);
}

TEST_F(SheetMergeTest, ADownloadedSheetIsFiledInTheLibraryAndPainted) {
  for (int16_t kind : {int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(kind);
    ServeSheet(kind, "031g05");
    LoopbackServer server("http", (dir_ / "srv").string());
    ASSERT_GT(server.port(), 0);
    const fs::path lib = dir_ / ("lib" + std::to_string(kind));
    fs::create_directories(lib);
    auto pic = WhitePicture(SheetGeo());
    statuses.clear();
    // Both kinds go through the same download, unzip, filing and painting, and the output title is
    // "Toporama" either way.
    const render::PixelOpOutcome o = imagery::MergeToporamaSheets(Inputs(server.port(), kind, lib.string(), 1), *pic);
    ASSERT_EQ(o.status, PixelOpStatus::Drawn);
    EXPECT_EQ(pic->OutputTitles(), std::vector<std::string>{"Toporama"});
    const fs::path filed = kind == 1 ? lib / "images" / "b50k" / "03" / "031g05.jpg"
                                     : lib / "orthoimages" / "o50k" / "03" / "031g05.jpg";
    EXPECT_TRUE(fs::exists(filed));
    // The half-picture bar, 6400 of 12800 pixels, shows that the sample GeoTIFF was really drawn,
    // not just opened.
    EXPECT_GT(CountOf(*pic, kWhite, false), 160 * 80 / 2);
    bool fetched = false, shown = false;
    for (const std::string& s : statuses) {
      // One status is the fetching text plus the sheet file name. Another carries the sheet name
      // in upper case, as shown while painting.
      fetched = fetched || s == FetchingText() + "031g05.gif";
      shown = shown || s.find(" 031G05") != std::string::npos;
    }
    EXPECT_TRUE(fetched);
    EXPECT_TRUE(shown);
    SaveShot(*pic, "sheet_kind" + std::to_string(kind) + ".png");
    // Nothing of the download stays in the temporary folder.
    EXPECT_TRUE(TempFiles().empty()) << TempFiles().front();
  }
}

TEST_F(SheetMergeTest, WithoutFilingTheSheetIsUsedFromTheTemporaryFolder) {
  ServeSheet(1, "031g05");
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  // The first pass has a library but save 0; the second has save 1 but no library root. In both,
  // the sheet is drawn from a jpg left in tmp.
  for (auto [root, save] : {std::pair{std::string("lib"), int16_t{0}}, std::pair{std::string(""), int16_t{1}}}) {
    SCOPED_TRACE(root + " " + std::to_string(save));
    if (!root.empty()) fs::create_directories(dir_ / root);
    auto pic = WhitePicture(SheetGeo());
    const std::string r = root.empty() ? "" : (dir_ / root).string();
    EXPECT_EQ(imagery::MergeToporamaSheets(Inputs(server.port(), 1, r, save), *pic).status, PixelOpStatus::Drawn);
    EXPECT_GT(CountOf(*pic, kWhite, false), 160 * 80 / 2);
    if (!root.empty()) {
      EXPECT_TRUE(fs::is_empty(dir_ / root));
    }
    EXPECT_EQ(TempFiles(), std::vector<std::string>{"031g05.jpg"});
    // Removing the jpg lets the next pass's one-name check see only its own file.
    fs::remove(dir_ / "tmp" / "031g05.jpg");
  }
}

TEST_F(SheetMergeTest, LibraryOnlyModeUsesTheGifAndNeverDownloads) {
  // Kind 2 with a GIF in the library: taken as a geographic raster.
  const fs::path lib = dir_ / "lib";
  for (int16_t kind : {int16_t{0}, int16_t{1}, int16_t{2}}) {
    SCOPED_TRACE(kind);
    imagery::NtsFolders f;
    // The 1 x 1 red GIF is placed where the library lookup for this kind expects it, under folder,
    // subfolder and series.
    const std::string name = imagery::NtsSheetName(45.4, -75.7, kind, f);
    const fs::path gif = lib / f.folder / f.subfolder / f.series / name;
    fs::create_directories(gif.parent_path());
    std::ofstream(gif, std::ios::binary) << kRedGif;
    auto pic = WhitePicture(SheetGeo());
    // A port nothing listens on: any download would fail.
    EXPECT_EQ(imagery::MergeToporamaSheets(Inputs(1, kind, lib.string(), 2), *pic).status, PixelOpStatus::Drawn);
    // The single red pixel is stretched over all 160 x 80 pixels.
    EXPECT_EQ(CountOf(*pic, Bgr(255, 0, 0)), 160 * 80);
  }
}

TEST_F(SheetMergeTest, MissingAndBrokenSheetsStayUnpaintedAndTheWalkGoesOn) {
  ServeSheet(1, "031g05", false);  // a zip without a TIFF
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  // 031f08 is not on the server at all.
  auto pic = WhitePicture(SheetGeo(true));
  // One sheet's zip has no TIFF and the other sheet is absent. Neither failure ends the walk,
  // which still reports Drawn with the picture all white and tmp empty.
  const render::PixelOpOutcome o = imagery::MergeToporamaSheets(Inputs(server.port(), 1, "", 0), *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Drawn);
  EXPECT_EQ(CountOf(*pic, kWhite), 160 * 80);
  EXPECT_TRUE(TempFiles().empty());
  // Kind 0 is never downloaded.
  int requests = 0;
  // rfind(prefix, 0) == 0 is a starts-with test; two fetches means one per sheet of the walk.
  for (const std::string& s : statuses) requests += s.rfind(FetchingText(), 0) == 0 ? 1 : 0;
  EXPECT_EQ(requests, 2);
  statuses.clear();
  // The same two-sheet walk for kind 0 must post no fetching status at all.
  imagery::MergeToporamaSheets(Inputs(server.port(), 0, "", 0), *pic);
  for (const std::string& s : statuses) EXPECT_NE(s.rfind(FetchingText(), 0), 0U) << s;
}

TEST_F(SheetMergeTest, LabelsAreDrawnAlsoWhenEverySheetIsMissing) {
  auto pic = WhitePicture(SheetGeo(true), 200, 100);
  SheetMergeInputs in = Inputs(1, 1, "", 2);
  in.labels = true;
  // With save 2 and no library, every sheet is missing, yet labels are still drawn.
  EXPECT_EQ(imagery::MergeToporamaSheets(in, *pic).status, PixelOpStatus::Drawn);
  // Two cells inside the picture: 031f08 and 031g05, whose south-west
  // corners lie south of the picture, so the labels sit on its bottom edge.
  const PixelArray px = PixelsOf(*pic);
  int yellow = 0, yellowBottom = 0, black = 0;
  for (int32_t y = 1; y <= px.Height(); ++y)
    for (int32_t x = 1; x <= px.Width(); ++x) {
      if (px(x, y) == Bgr(255, 255, 0)) {
        ++yellow;
        // Yellow counted within the bottom 30 rows must match all the yellow, which confirms that
        // the labels clamp to the bottom edge.
        if (y > px.Height() - 30) ++yellowBottom;
      }
      if (px(x, y) == Bgr(0, 0, 0)) ++black;
    }
  EXPECT_GT(yellow, 50);
  EXPECT_EQ(yellow, yellowBottom);
  EXPECT_GT(black, 10);
  SaveShot(*pic, "sheet_labels.png");
}

TEST_F(SheetMergeTest, StopEndsTheRunWithoutTheKeepQuestion) {
  // The sheet west of 031g05, the first of the walk.
  imagery::NtsFolders f;
  // The first six characters drop the file ending, leaving the bare sheet name.
  const std::string west = imagery::NtsSheetName(45.3, -76.3, 1, f).substr(0, 6);
  ASSERT_EQ(west, "031f08");
  ServeSheet(1, west);
  ServeSheet(1, "031g05");
  LoopbackServer server("http", (dir_ / "srv").string());
  ASSERT_GT(server.port(), 0);
  auto pic = WhitePicture(SheetGeo(true));
  bool painted = false;
  // Stop is requested only while a task is running and after 031F08's painting status has
  // appeared, so the run ends mid-walk.
  onEvents = [&] {
    if (gBusy != 0 && painted) StopTask();
  };
  UiSeams ui = CurrentUiSeams();
  // The UI seams are copied and only status is replaced; the guard restores the previous seams
  // when it leaves scope.
  ui.status = [&](const std::string& t) { painted = painted || t.find(" 031F08") != std::string::npos; };
  ksv::SeamGuard<UiSeams> guard(SetUiSeams, ui);
  const render::PixelOpOutcome o = imagery::MergeToporamaSheets(Inputs(server.port(), 1, "", 0), *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Stopped);
  EXPECT_TRUE(pic->OutputTitles().empty());
  // After a stop no zip may stay in tmp, though other files are not checked.
  for (const std::string& f : TempFiles()) EXPECT_EQ(f.find(".zip"), std::string::npos) << f;
}

TEST_F(SheetMergeTest, RefusedKindsAndPictures) {
  auto pic = WhitePicture(SheetGeo());
  SheetMergeInputs in;
  // Kind 3 is outside the kinds 0 to 2 that the other tests use; it is refused with the
  // missing-source text.
  in.kind = 3;
  const render::PixelOpOutcome o = imagery::MergeToporamaSheets(in, *pic);
  EXPECT_EQ(o.status, PixelOpStatus::Refused);
  EXPECT_EQ(o.message, imagery::kMergeSourceMissingText);
  auto view3d = WhitePicture(SheetGeo(false, 4));
  // A picture of type 4 fails even with default inputs, and posts no status before failing.
  EXPECT_EQ(imagery::MergeToporamaSheets(SheetMergeInputs{}, *view3d).status, PixelOpStatus::Failed);
  EXPECT_TRUE(statuses.empty());
}

}  // namespace
