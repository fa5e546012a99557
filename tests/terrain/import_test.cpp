// The importers: SRTM (local, zipped, downloaded, sub-tiles, voids), GTOPO30
// and DTED through the calculation library, GLOBE, BIL, and the slot loop.
#include <zip.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/unzip.h"
#include "core/task.h"
#include "ksvcalc32/tiles/dted.h"
#include "terrain/bil.h"
#include "terrain/globe.h"
#include "terrain/grid.h"
#include "terrain/gtopo_dted.h"
#include "terrain/pointreaders.h"
#include "terrain/srtm.h"
#include "terrain_fixture.h"

namespace {

namespace fs = std::filesystem;

class ImportTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    gSrtmInternet = 2;
  }
};

void MakeZip(const std::string& path, const std::vector<std::pair<std::string, std::string>>& entries) {
  MakeDirs(fs::path(path).parent_path());
  int err = 0;
  zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
  ASSERT_NE(z, nullptr);
  for (auto& e : entries) {
    zip_source_t* s = zip_source_buffer(z, e.second.data(), e.second.size(), 0);
    ASSERT_GE(zip_file_add(z, e.first.c_str(), s, ZIP_FL_OVERWRITE), 0);
  }
  ASSERT_EQ(zip_close(z), 0);
}

int FilesIn(const std::string& folder) {
  int n = 0;
  for (auto& e : fs::recursive_directory_iterator(folder)) n += e.is_regular_file();
  return n;
}

// Latitude/longitude of grid node (column gx, row gy from the south).
double NodeLon(int gx) {
  return gMapCorners.lon1 + (static_cast<double>(gMapCorners.lon3) - gMapCorners.lon1) * gx / gElevGrid.UBound1();
}
double NodeLat(int gy) {
  return gMapCorners.lat3 + (static_cast<double>(gMapCorners.lat1) - gMapCorners.lat3) * gy / gElevGrid.UBound2();
}

// The value the SRTM import must put at node (gx, gy): the tile read by the
// direct point reader at the node's own longitude and latitude.
bool ExpectedSrtm(int gx, int gy, const std::string& folder, float& h, bool* filled = nullptr) {
  return ReadSrtmHeight(NodeLat(gy), NodeLon(gx), h, folder, filled);
}

// Bilinear value of a raster at a fractional sample position (row, col; 0 at
// the first sample), straight from its samples; false when the position lies
// outside the raster or one of the four samples is a void (at or below
// voidAt).
bool Bilinear(const std::function<int(int r, int c)>& sample, int rows, int cols, double row, double col,
              int voidAt, double& value) {
  const double slack = 1e-6;
  if (row < -slack || col < -slack || row > rows - 1 + slack || col > cols - 1 + slack) return false;
  row = std::clamp(row, 0.0, rows - 1.0);
  col = std::clamp(col, 0.0, cols - 1.0);
  const int r = std::min(static_cast<int>(row), rows - 2), k = std::min(static_cast<int>(col), cols - 2);
  const double fr = row - r, fk = col - k;
  const int s00 = sample(r, k), s01 = sample(r, k + 1), s10 = sample(r + 1, k), s11 = sample(r + 1, k + 1);
  if (s00 <= voidAt || s01 <= voidAt || s10 <= voidAt || s11 <= voidAt) return false;
  value = ((1 - fk) * s00 + fk * s01) * (1 - fr) + fr * ((1 - fk) * s10 + fk * s11);
  return true;
}

// Sample (r, c) of big-endian 16-bit rows of `cols` samples.
int BigEndianSample(const std::string& bytes, int cols, int r, int c) {
  const size_t i = 2 * (static_cast<size_t>(r) * cols + c);
  return static_cast<int16_t>((static_cast<unsigned char>(bytes[i]) << 8) | static_cast<unsigned char>(bytes[i + 1]));
}

// Writes a rectangle of samples into a (sparse) tile file of the given length
// and row length; value(r, c) for tile row r and column c.
void WriteTileWindow(const std::string& path, long long length, int rowSamples, bool bigEndian, int rowFrom,
                     int rowTo, int colFrom, int colTo, const std::function<int(int r, int c)>& value) {
  if (!fs::exists(path)) {
    MakeDirs(fs::path(path).parent_path());
    { std::ofstream f(path, std::ios::binary); }
    fs::resize_file(path, length);
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  std::string run;
  for (int r = rowFrom; r <= rowTo; ++r) {
    run.clear();
    for (int k = colFrom; k <= colTo; ++k) {
      const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(value(r, k)));
      run += static_cast<char>(bigEndian ? u >> 8 : u & 0xFF);
      run += static_cast<char>(bigEndian ? u & 0xFF : u >> 8);
    }
    f.seekp(2LL * rowSamples * r + 2LL * colFrom);
    f.write(run.data(), static_cast<std::streamsize>(run.size()));
  }
}

// The real calculation library bound for the life of the guard; the binding
// of the fixture (no library named) is put back however the test ends.
class RealCalcLibrary {
 public:
  RealCalcLibrary() {
    setenv("KSV_CALC_LIB", REALCALC, 1);
    ksvcalc::ResetCalcBinding();
  }
  ~RealCalcLibrary() {
    unsetenv("KSV_CALC_LIB");
    ksvcalc::ResetCalcBinding();
  }
  RealCalcLibrary(const RealCalcLibrary&) = delete;
  RealCalcLibrary& operator=(const RealCalcLibrary&) = delete;
};

// What a node must hold: the height h, the preset, or either (not judged).
enum class Expect { kHeight, kPreset, kEither };

// --- names, counts, placement ---

TEST(SrtmNames, TileNamesAndCounts) {
  const struct {
    int lat, lon;
    const char* name;
  } names[] = {{45, -73, "N45W073"}, {-1, 10, "S01E010"}, {10, 181, "N10W179"}, {0, 0, "N00E000"},
               {-90, -180, "S90W180"}, {89, 179, "N89E179"}, {38, -115, "N38W115"}, {5, -181, "N05E179"}};
  for (auto& n : names) EXPECT_EQ(SrtmTileName(n.lat, n.lon), n.name);
  // A map inside one tile; four tiles; a map reaching 90 N stops at row 89.
  EXPECT_EQ(SrtmTileCount(45.6, 45.2, -73.8, -73.1), 1);
  EXPECT_EQ(SrtmTileCount(39.2, 38.7, -114.6, -113.9), 4);
  EXPECT_EQ(SrtmTileCount(90.0, 88.5, 10.2, 12.7), 2 * 3);
  EXPECT_EQ(SrtmTileCount(-89.5, -90.0, 0.5, 0.7), 1);
}

TEST_F(ImportTest, SingleTileMapShowsOneOfOne) {
  SetMap(38.5, -114.5, 10, 50, 50);
  std::vector<std::string> statuses;
  {
    ksv::SeamGuard guard(SetUiSeams, WithStatus([&](const std::string& s) { statuses.push_back(s); }));
    EXPECT_TRUE(ImportSrtm(DataPath("srtm3"), false));
  }
  EXPECT_EQ(gTileTotal, 1);
  bool seen = false;
  for (auto& s : statuses) seen = seen || s == "Verwerken SRTM gegevens... 1/1";
  EXPECT_TRUE(seen);
}

// --- real tiles ---

TEST_F(ImportTest, MapFromRealTilesMatchesTheTiles) {
  // Across the four Great Basin tiles every node holds the tiles' height at
  // its place, the nodes next to a void the height of the void-filled tile,
  // as the point reader reads it; no node keeps the no-data preset.
  gMap = MapRecord{};
  gMap.lat = 39.0f;
  gMap.lon = -114.0f;
  gMap.sizeKm = 60;
  gNoDataElev = -9999;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {DataPath("srtm3"), "", "", "", ""};
  const MapBuildResult built = BuildMapFromSources(201, 151, false);
  ASSERT_TRUE(built);
  EXPECT_TRUE(messages.empty());
  int compared = 0, voids = 0;
  double sumAbs = 0;
  for (int gx = 0; gx <= 200; gx += 5)
    for (int gy = 0; gy <= 150; gy += 5) {
      float h = 0;
      bool filled = false;
      ASSERT_TRUE(ExpectedSrtm(gx, gy, DataPath("srtm3"), h, &filled)) << gx << "," << gy;
      EXPECT_NEAR(gElevGrid(gx, gy), h, 0.51) << gx << "," << gy;
      if (filled) {
        ++voids;
        continue;
      }
      sumAbs += std::fabs(gElevGrid(gx, gy) - h);
      ++compared;
    }
  EXPECT_GT(compared, 1000);
  EXPECT_GT(voids, 0);
  EXPECT_LT(sumAbs / compared, 0.3);
  long long preset = 0;
  for (size_t i = 0; i < gElevGrid.size(); ++i) preset += gElevGrid.data()[i] == -9999;
  EXPECT_EQ(preset, 0);
  EXPECT_GT(built.voidsFilled, voids);
  // Statistics over the built grid (the stand-in library computes them).
  int hi = -32768;
  for (size_t i = 0; i < gElevGrid.size(); ++i) hi = std::max<int>(hi, gElevGrid.data()[i]);
  EXPECT_GT(hi, 3000);
}

TEST_F(ImportTest, ZippedTilesAreUnpackedPlacedAndRemoved) {
  gMap = MapRecord{};
  gMap.lat = 42.0f;
  gMap.lon = 1.5f;
  gMap.sizeKm = 30;
  gElevGrid.Redim(120, 100);
  ASSERT_TRUE(ImportSrtm(DataPath("srtm3"), false));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(FilesIn(gTempFolder), 0);  // the unpacked tiles were deleted
  // Compare with reads of the tiles unpacked apart.
  MakeDirs(dir + "ref");
  ASSERT_TRUE(UnzipArchive(DataPath("srtm3/N42E001.hgt.zip"), dir + "ref").ok);
  ASSERT_TRUE(UnzipArchive(DataPath("srtm3/N41E001.hgt.zip"), dir + "ref").ok);
  int compared = 0;
  for (int gx = 0; gx < 120; gx += 7)
    for (int gy = 0; gy < 100; gy += 7) {
      float h = 0;
      if (!ExpectedSrtm(gx, gy, dir + "ref", h)) continue;
      EXPECT_NEAR(gElevGrid(gx, gy), h, 0.51);
      ++compared;
    }
  EXPECT_GT(compared, 150);
}

TEST_F(ImportTest, OneArcSecondZippedTile) {
  // The southern half of N48W125 holds data; its northern half is void (and
  // would be filled from the valid samples).
  gMap = MapRecord{};
  gMap.lat = 48.3f;
  gMap.lon = -124.4f;
  gMap.sizeKm = 20;
  gNoDataElev = -9999;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {DataPath("srtm1"), "", "", "", ""};
  ASSERT_TRUE(BuildMapFromSources(150, 150, false));
  EXPECT_EQ(FilesIn(gTempFolder), 0);
  MakeDirs(dir + "ref");
  ASSERT_TRUE(UnzipArchive(DataPath("srtm1/N48W125.hgt.zip"), dir + "ref").ok);
  int compared = 0, filledNodes = 0;
  for (int gx = 0; gx < 150; gx += 4)
    for (int gy = 0; gy < 150; gy += 4) {
      float h = 0;
      bool filled = false;
      ASSERT_TRUE(ExpectedSrtm(gx, gy, dir + "ref", h, &filled)) << gx << "," << gy;
      EXPECT_NEAR(gElevGrid(gx, gy), h, 0.51) << gx << "," << gy;
      ++(filled ? filledNodes : compared);
    }
  EXPECT_GT(compared, 500);
}

TEST_F(ImportTest, DamagedArchiveSaysWhatFailed) {
  WriteBytes(dir + "src/N10E010.hgt.zip", "PK this is not an archive");
  SetMap(10.5, 10.5, 10, 20, 20);
  gElevGrid.Redim(20, 20, 5);
  const SrtmImportResult r = ImportSrtm(dir + "src", false);
  EXPECT_FALSE(r);
  EXPECT_TRUE(messages.empty());  // the caller shows the reason
  EXPECT_EQ(r.error.rfind("SRTM archief kan niet uitgepakt worden\r\n", 0), 0u) << r.error;
  EXPECT_EQ(r.error.find("UNZIP32.DLL"), std::string::npos) << r.error;
  EXPECT_NE(r.error.find("N10E010.hgt.zip"), std::string::npos) << r.error;
  EXPECT_EQ(r.style, 16);
  EXPECT_EQ(gElevGrid(10, 10), 5);
  // The map build hands the same reason on.
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {dir + "src", "", "", "", ""};
  const MapBuildResult built = BuildMapFromSources(20, 20, false);
  EXPECT_FALSE(built);
  EXPECT_EQ(built.error, r.error);
  EXPECT_TRUE(messages.empty());
}

// --- fixtures ---

TEST_F(ImportTest, SubTilesRefineTheTileInOrder) {
  const std::string f = dir + "sub/";
  WriteBytes(f + "N10E010.hgt", MakeHgt(1201, [](int, int) { return 100; }));
  WriteBytes(f + "N10E010P22.hgt", MakeHgt(1201, [](int, int) { return 200; }));
  WriteBytes(f + "N10/N10E010T55.hgt", MakeHgt(1201, [](int, int) { return 300; }));
  SetMap(10.5, 10.5, 100, 91, 91);
  ASSERT_TRUE(ImportSrtm(f, false));
  auto at = [&](double lat, double lon) {
    float x = 0, y = 0, h = 0;
    uint8_t c = 0;
    ElevationAt(static_cast<float>(lon), static_cast<float>(lat), x, y, h, true, c);
    return h;
  };
  EXPECT_EQ(at(10.5, 10.5), 300);                 // T55: the centre ninth
  EXPECT_EQ(at(10.5 + 1.0 / 9, 10.5), 200);       // inside P22, outside T55
  EXPECT_EQ(at(10.5 - 1.2 / 9, 10.5 + 1.2 / 9), 200);
  EXPECT_EQ(at(10.1, 10.1), 100);                 // the tile alone
  EXPECT_EQ(at(10.9, 10.2), 100);
}

TEST_F(ImportTest, VoidsAreFilledAndShortFilesPlaceNothing) {
  // A tile with one void sample in its middle: filled from the 50 m around it.
  WriteBytes(dir + "v/N20E020.hgt", MakeHgt(1201, [](int r, int c) { return r == 600 && c == 600 ? -32768 : 50; }));
  std::string shortTile = MakeHgt(1201, [](int, int) { return 70; });
  shortTile.pop_back();  // 2,884,801 bytes
  WriteBytes(dir + "v/N20E021.hgt", shortTile);
  gMap = MapRecord{};
  gMap.lat = 20.5f;
  gMap.lon = 21.0f;
  gMap.sizeKm = 0.5f;  // a tiny map around the void? no: use a wider one below
  gMap.sizeKm = 100;
  gElevGrid.Redim(2401, 1201, -7);
  ASSERT_TRUE(ImportSrtm(dir + "v", false));
  EXPECT_TRUE(messages.empty());  // the short tile exists: no message
  int placed = 0, westCells = 0;
  for (int gx = 0; gx < 2401; ++gx)
    for (int gy = 0; gy < 1201; ++gy) {
      if (NodeLon(gx) < 20.999) {
        ++westCells;
        ASSERT_NE(gElevGrid(gx, gy), -7) << gx << "," << gy;
        if (gElevGrid(gx, gy) == 50) ++placed;
      } else if (NodeLon(gx) > 21.001) {
        ASSERT_EQ(gElevGrid(gx, gy), -7) << "the short file placed something";
      }
    }
  EXPECT_EQ(placed, westCells);
}

TEST_F(ImportTest, MissingTileAbortRetryIgnore) {
  SetMap(30.5, 30.5, 10, 20, 20);
  gElevGrid.Redim(20, 20, 9);
  // Abort: the import ends as stopped.
  answers = {vbAbort};
  EXPECT_FALSE(ImportSrtm(dir + "empty", false));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("SRTM bestand niet gevonden"), std::string::npos);
  // The folder and the tile as they are spelled, never folded to lower case.
  EXPECT_NE(messages[0].find(dir + "empty"), std::string::npos) << messages[0];
  EXPECT_NE(messages[0].find("N30E030"), std::string::npos) << messages[0];
  // Ignore: goes on, result True, cells unchanged.
  messages.clear();
  answers = {vbIgnore};
  EXPECT_TRUE(ImportSrtm(dir + "empty", false));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(gElevGrid(5, 5), 9);
  // Skip missing tiles: no message.
  messages.clear();
  gIgnoreMissing = true;
  EXPECT_TRUE(ImportSrtm(dir + "empty", false));
  EXPECT_TRUE(messages.empty());
  // Retry after the file was copied into the folder: placed.
  gIgnoreMissing = false;
  Install(SetUiSeams, WithMessageBox([this](const std::string& text, int, const std::string&) {
            messages.push_back(text);
            WriteBytes(dir + "empty/N30E030.hgt", MakeHgt(1201, [](int, int) { return 444; }));
            return static_cast<int>(vbRetry);
          }));
  messages.clear();
  EXPECT_TRUE(ImportSrtm(dir + "empty", false));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(gElevGrid(10, 10), 444);
}

TEST_F(ImportTest, SrtmSubfolderIsSearchedOnlyWhenItHoldsFiles) {
  WriteBytes(dir + "a/srtm/N30E030.hgt", MakeHgt(1201, [](int, int) { return 1; }));
  WriteBytes(dir + "b/srtm/N30/N30E030.hgt", MakeHgt(1201, [](int, int) { return 2; }));
  WriteBytes(dir + "b/N30E030.hgt", MakeHgt(1201, [](int, int) { return 3; }));
  SetMap(30.5, 30.5, 10, 20, 20);
  EXPECT_TRUE(ImportSrtm(dir + "a", false));
  EXPECT_EQ(gElevGrid(10, 10), 1);
  EXPECT_TRUE(ImportSrtm(dir + "b", false));  // only latitude folders below srtm
  EXPECT_EQ(gElevGrid(10, 10), 3);
}

TEST_F(ImportTest, DownloadModes) {
  // The mirror is a local folder: the download engine copies local paths.
  MakeZip(dir + "mirror/N30E030.hgt.zip", {{"N30E030.hgt", MakeHgt(1201, [](int, int) { return 555; })}});
  gSrtmInternetPath = dir + "mirror";
  SetMap(30.5, 30.5, 10, 20, 20);
  // Mode 2: local files only, no download, the missing-tile message.
  gSrtmInternet = 2;
  answers = {vbIgnore};
  EXPECT_TRUE(ImportSrtm(dir + "src", true));
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(gElevGrid(10, 10), 0);
  // Mode 0: downloaded into the temporary folder, placed, deleted.
  messages.clear();
  gSrtmInternet = 0;
  EXPECT_TRUE(ImportSrtm(dir + "src", true));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gElevGrid(10, 10), 555);
  EXPECT_EQ(FilesIn(gTempFolder), 0);
  // Mode 1: kept in the download folder (its latitude subfolder when present).
  gSrtmInternet = 1;
  gSrtmLocalPath = dir + "keep/";
  MakeDirs(dir + "keep/N30");
  gElevGrid.Redim(20, 20);
  EXPECT_TRUE(ImportSrtm(dir + "keep/", true));
  EXPECT_EQ(gElevGrid(10, 10), 555);
  EXPECT_TRUE(fs::exists(dir + "keep/N30/N30E030.hgt"));
  EXPECT_EQ(FilesIn(gTempFolder), 0);
  // Mode 1 with a source folder other than the download folder: no download.
  gElevGrid.Redim(20, 20);
  gIgnoreMissing = true;
  EXPECT_TRUE(ImportSrtm(dir + "other/", true));
  EXPECT_EQ(gElevGrid(10, 10), 0);
}

TEST_F(ImportTest, MapAcrossTheAntimeridian) {
  WriteBytes(dir + "am/N10E179.hgt", MakeHgt(1201, [](int, int) { return 1; }));
  WriteBytes(dir + "am/N10W180.hgt", MakeHgt(1201, [](int, int) { return 2; }));
  SetMap(10.5, 179.95, 40, 80, 40);
  ASSERT_GT(gMapCorners.lon3, 180);
  ASSERT_TRUE(ImportSrtm(dir + "am", false));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gTileTotal, 2);
  for (int gx = 0; gx < 80; ++gx) {
    const double lon = NodeLon(gx);
    if (lon < 179.99) {
      EXPECT_EQ(gElevGrid(gx, 20), 1) << lon;
    }
    if (lon > 180.01) {
      EXPECT_EQ(gElevGrid(gx, 20), 2) << lon;
    }
  }
}

TEST_F(ImportTest, IdleTimerDuringTheImportLeavesTheTileOpen) {
  WriteBytes(dir + "s/N30E030.hgt", MakeHgt(1201, [](int, int) { return 1; }));
  SetMap(30.5, 30.5, 50, 100, 100);
  // The main window's timer runs between events, far beyond 5 s of idle.
  Install(SetEventLoopSeams, WithEvents([] { CloseIdleTileFiles(Timer() + 100); }));
  ASSERT_TRUE(ImportSrtm(dir + "s", false));
  for (int gx = 0; gx < 100; ++gx)
    for (int gy = 0; gy < 100; ++gy) ASSERT_EQ(gElevGrid(gx, gy), 1) << gx << "," << gy;
}

TEST_F(ImportTest, StopDuringTheImportReturnsFalse) {
  WriteBytes(dir + "s/N30E030.hgt", MakeHgt(1201, [](int, int) { return 1; }));
  SetMap(30.5, 30.5, 50, 100, 100);
  // Stop is pressed once the import has written the middle of the grid.
  Install(SetEventLoopSeams, WithEvents([&] {
            if (gElevGrid(50, 50) == 1) gBusy = 0;
          }));
  EXPECT_FALSE(ImportSrtm(dir + "s", false));
  EXPECT_EQ(gBusy, 0);
}

// --- GTOPO30 and DTED ---

class CalcImportTest : public ImportTest {
 protected:
  void SetUp() override {
    ImportTest::SetUp();
    setenv("KSV_CALC_LIB", FAKECALC, 1);
    setenv("KSV_FAKE_CALC_LOG", (dir + "calls.log").c_str(), 1);
    ksvcalc::ResetCalcBinding();
  }
  void TearDown() override {
    unsetenv("KSV_CALC_LIB");
    unsetenv("KSV_FAKE_CALC_LOG");
    ksvcalc::ResetCalcBinding();
    ImportTest::TearDown();
  }
  std::vector<std::vector<std::string>> Calls() {
    std::vector<std::vector<std::string>> out;
    std::istringstream in(ReadBytes(dir + "calls.log"));
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> f;
      std::stringstream ls(line);
      std::string part;
      while (std::getline(ls, part, '|')) f.push_back(part);
      out.push_back(f);
    }
    return out;
  }
};

TEST(Gtopo30Names, TileNames) {
  const struct {
    int west, north;
    const char* name;
  } cases[] = {{-20, 90, "W020N90"}, {20, 40, "E020N40"}, {-60, -10, "W060S10"},
               {0, -60, "W000S60"}, {120, -60, "E120S60"}, {180, 90, "W180N90"}, {-180, 40, "W180N40"}};
  for (auto& c : cases) EXPECT_EQ(Gtopo30TileName(c.west, c.north), c.name);
}

TEST_F(CalcImportTest, Gtopo30TilesAndArguments) {
  // A map whose north edge lies on 40 N exactly starts in the band of 40.
  gElevGrid.Redim(101, 101);
  gMapCorners = MapCorners{-30, -10, -10, -30, 40, 40, 20, 20, 0};
  auto calls = Gtopo30Calls(dir + "g");
  ASSERT_EQ(calls.size(), 2u);  // 60 W .. 20 W and 20 W .. 20 E
  EXPECT_EQ(calls[0].path, dir + "g\\W060N40\\W060N40.dem");
  EXPECT_EQ(calls[1].path, dir + "g\\W020N40\\W020N40.dem");
  EXPECT_DOUBLE_EQ(calls[1].colOffset, 50);
  EXPECT_DOUBLE_EQ(calls[0].colOffset, std::nearbyint((-60.0 + 30) * 100 / 20));
  EXPECT_DOUBLE_EQ(calls[0].rowOffset, 0);
  EXPECT_DOUBLE_EQ(calls[0].cellWidth, 20.0 / 100 * 120);
  EXPECT_DOUBLE_EQ(calls[0].cellHeight, 20.0 / 100 * 120);
  // Inside the southern band: 60 degree tiles; the east edge on a boundary
  // does not request the next tile.
  gMapCorners = MapCorners{-180, 180, 180, -180, -65, -65, -80, -80, 0};
  calls = Gtopo30Calls(dir);
  ASSERT_EQ(calls.size(), 6u);
  const char* names[] = {"W180S60", "W120S60", "W060S60", "W000S60", "E060S60", "E120S60"};
  for (int i = 0; i < 6; ++i) {
    EXPECT_NE(calls[i].path.find(std::string(names[i]) + "\\" + names[i] + ".dem"), std::string::npos);
    EXPECT_EQ(calls[i].southern, 1);
  }
  // Across a band boundary: both bands, north first.
  gMapCorners = MapCorners{-5, 5, 5, -5, 42, 42, 38, 38, 0};
  calls = Gtopo30Calls(dir);
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_NE(calls[0].path.find("W020N90"), std::string::npos);
  EXPECT_NE(calls[1].path.find("W020N40"), std::string::npos);
  EXPECT_DOUBLE_EQ(calls[0].rowOffset, (42.0 - 90) * 100 / 4);
  // Tile edges between grid columns and rows: the offsets are their exact
  // fractional grid positions, not rounded.
  gMapCorners = MapCorners{-1.37f, -0.21f, -0.21f, -1.37f, 53.61f, 53.61f, 52.93f, 52.93f, 0};
  calls = Gtopo30Calls(dir);
  ASSERT_EQ(calls.size(), 1u);
  const MapCorners& m = gMapCorners;
  EXPECT_DOUBLE_EQ(calls[0].colOffset, (-20.0 - m.lon1) * 100 / (static_cast<double>(m.lon3) - m.lon1));
  EXPECT_DOUBLE_EQ(calls[0].rowOffset, (static_cast<double>(m.lat1) - 90) * 100 / (static_cast<double>(m.lat1) - m.lat3));
  EXPECT_NE(calls[0].colOffset, std::nearbyint(calls[0].colOffset));
  EXPECT_NE(calls[0].rowOffset, std::nearbyint(calls[0].rowOffset));
}

TEST_F(CalcImportTest, Gtopo30ImportCallsTheReaderAndReportsMissingTiles) {
  gMap = MapRecord{};
  gMap.lat = 53;
  gMap.lon = -1;
  gMap.sizeKm = 50;
  gElevGrid.Redim(100, 100);
  WriteBytes(dir + "g/W020N90/W020N90.DEM", "x");
  EXPECT_TRUE(ImportGtopo30(dir + "g"));
  EXPECT_TRUE(messages.empty());
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], "gettopo30");
  EXPECT_EQ(calls[0][1], dir + "g/W020N90/W020N90.DEM");
  EXPECT_EQ(calls[0][6], "0");
  EXPECT_EQ(calls[0][7], "100x100");
  // A missing tile: Abort stops the import.
  answers = {vbAbort};
  EXPECT_FALSE(ImportGtopo30(dir + "none"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("GTOPO30 bestand niet gevonden"), std::string::npos);
  EXPECT_NE(messages[0].find("W020N90"), std::string::npos);  // as spelled
}

TEST_F(CalcImportTest, DtedCellPathsAndForms) {
  gElevGrid.Redim(101, 101);
  gMapCorners = MapCorners{6, 7, 7, 6, 1, 1, 0, 0, 0};
  const struct {
    std::string folder;
    std::string base;
  } folders[] = {{"C", "C:\\dted\\E006\\N00.DT"},
                 {"d:\\data\\", "d:\\data\\dted\\E006\\N00.DT"},
                 {"d:\\data\\DTED\\", "d:\\data\\dted\\E006\\N00.DT"},
                 {"d:\\data\\dted", "d:\\data\\dted\\E006\\N00.DT"}};
  for (auto& f : folders) {
    const DtedCall c = DtedCellCall(f.folder, 6, 0);
    EXPECT_EQ(c.basePath, f.base) << f.folder;
  }
  const DtedCall c = DtedCellCall("d:\\x", 6, 0);
  EXPECT_EQ(c.compactPath, "d:\\x\\dted\\E0060000\\N000000.DT1");
  EXPECT_EQ(c.colOffset, 0);
  EXPECT_EQ(c.rowOffset, 0);
  EXPECT_FLOAT_EQ(c.xScale, 1 * 1200.0f / 100);
  EXPECT_FLOAT_EQ(c.yScale, 1 * 1200.0f / 100);
  // Southern cells: 50 S .. 49 S has 1200 samples, 51 S .. 50 S 600.
  gMapCorners = MapCorners{0, 1, 1, 0, -49, -49, -51, -51, 0};
  EXPECT_FLOAT_EQ(DtedCellCall("xy", 0, -50).xScale, 1 * 1200.0f / 100);
  EXPECT_FLOAT_EQ(DtedCellCall("xy", 0, -51).xScale, 1 * 600.0f / 100);
  EXPECT_EQ(DtedCellCall("xy", 0, -51).basePath, "xy\\dted\\E000\\S51.DT");
  EXPECT_EQ(DtedCellCall("xy", 0, -50).rowOffset, 50);
}

TEST_F(CalcImportTest, DtedImportChoosesTheFirstFormPresent) {
  gMap = MapRecord{};
  gMap.lat = 0.5f;
  gMap.lon = 6.5f;
  gMap.sizeKm = 20;
  gElevGrid.Redim(50, 50);
  WriteBytes(dir + "d/dted/E0060000/N000000.DT1", "compact");
  EXPECT_TRUE(ImportDted(dir + "d"));
  auto calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][0], "getdted");
  // The compact form, in the fraction form that carries the exact edges.
  EXPECT_TRUE(ksvtiles::dted::IsFractionForm(std::stoi(calls[0][2])));
  EXPECT_TRUE(ksvtiles::dted::IsCompactForm(std::stoi(calls[0][2])));
  WriteBytes(dir + "d/dted/E006/N00.DT1", "standard");
  WriteBytes(dir + "d/dted/E006/N00.DT0", "level 0");
  fs::remove(dir + "calls.log");
  EXPECT_TRUE(ImportDted(dir + "d\\DTED\\"));
  calls = Calls();
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0][1], dir + "d/dted/E006/N00.DT1");
  EXPECT_TRUE(ksvtiles::dted::IsFractionForm(std::stoi(calls[0][2])));
  EXPECT_FALSE(ksvtiles::dted::IsCompactForm(std::stoi(calls[0][2])));
  EXPECT_EQ(gTileTotal, 1);
  // Missing: the message names the three levels.
  answers = {vbIgnore};
  EXPECT_TRUE(ImportDted(dir + "nothing"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("DTED bestand niet gevonden"), std::string::npos);
  EXPECT_NE(messages[0].find("N00.DT0/1/2"), std::string::npos);  // as spelled
}

// --- GLOBE ---

TEST(GlobeNames, TileLetters) {
  EXPECT_EQ(GlobeTileLetter(0, 0), 'A');
  EXPECT_EQ(GlobeTileLetter(0, 3), 'D');
  EXPECT_EQ(GlobeTileLetter(1, 2), 'G');
  EXPECT_EQ(GlobeTileLetter(2, 2), 'K');
  EXPECT_EQ(GlobeTileLetter(3, 3), 'P');
  EXPECT_EQ(GlobeTileLetter(1, 4), 'E');  // 180 E wraps to column 0
}

void WriteGlobeTile(const std::string& path, long long length, int rowFrom, int rowTo, int colFrom,
                    int colTo, int value) {
  WriteTileWindow(path, length, 10800, false, rowFrom, rowTo, colFrom, colTo, [value](int, int) { return value; });
}

TEST_F(ImportTest, GlobeTilePlacedWithOceanLeftAlone) {
  // Tile A (50 N .. 90 N, 180 W .. 90 W), 4800 rows; a block of 1000 m around
  // 60 N 150 W, and an ocean sample inside it.
  const std::string f = dir + "globe/";
  WriteGlobeTile(f + "a10g", 10800LL * 4800 * 2, 3400, 3800, 3400, 3800, 1000);
  WriteGlobeTile(f + "a10g", 10800LL * 4800 * 2, 3600, 3600, 3600, 3600, -500);
  WriteBytes(f + "a10g.hdr", "not the tile");
  SetMap(60, -150, 50, 60, 60);
  gElevGrid.Redim(60, 60, -3);
  ASSERT_TRUE(ImportGlobe(f));
  EXPECT_TRUE(messages.empty());
  int kept = 0;
  for (int gx = 0; gx < 60; ++gx)
    for (int gy = 0; gy < 60; ++gy) {
      if (gElevGrid(gx, gy) == -3) ++kept;
      else EXPECT_EQ(gElevGrid(gx, gy), 1000);
    }
  EXPECT_GE(kept, 1);   // next to the ocean sample
  EXPECT_LE(kept, 16);
}

TEST_F(ImportTest, GlobeTileWritesTheFirstColumnBeyondItsEastEdge) {
  // Tile A ends at 90 W; tile B is missing (skipped without asking).
  WriteGlobeTile(dir + "edge/a10g", 10800LL * 4800 * 2, 3500, 3700, 10700, 10799, 700);
  gIgnoreMissing = true;
  SetMap(60, -90, 50, 21, 21);  // columns about 0.045 degree apart
  gElevGrid.Redim(21, 21, -3);
  ASSERT_TRUE(ImportGlobe(dir + "edge"));
  int beyond = 0;
  for (int gx = 0; gx < 21; ++gx) {
    const double lon = NodeLon(gx);
    if (lon < -90.05) {
      EXPECT_EQ(gElevGrid(gx, 10), 700) << lon;
    }
    if (lon > -89.9) {
      EXPECT_EQ(gElevGrid(gx, 10), -3) << lon;
    }
    if (lon >= -90 && gElevGrid(gx, 10) == 700) ++beyond;
  }
  EXPECT_GE(beyond, 1);
  EXPECT_LE(beyond, 2);
}

TEST_F(ImportTest, GlobeShortTileAndMissingTile) {
  WriteGlobeTile(dir + "short/A10G", 99999999, 0, 0, 0, 0, 5);
  SetMap(60, -150, 50, 20, 20);
  gElevGrid.Redim(20, 20, -3);
  EXPECT_TRUE(ImportGlobe(dir + "short"));
  EXPECT_TRUE(messages.empty());
  EXPECT_EQ(gElevGrid(10, 10), -3);
  answers = {vbAbort};
  EXPECT_FALSE(ImportGlobe(dir + "none"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("GLOBE bestand niet gevonden"), std::string::npos);
  EXPECT_NE(messages[0].find("A*"), std::string::npos);
}

// --- BIL ---

TEST(BilHeaderTest, KeysValuesAndRejections) {
  BilHeader h = ParseBilHeader("NROWS 5\r\nncols   5\nCELLSIZE 0.5\nXLLCENTER 10\nYLLCENTER 20\nNBITS 32\nlast line");
  EXPECT_EQ(h.nrows, 5);
  EXPECT_EQ(h.ncols, 5);
  EXPECT_EQ(h.cellsize, 0.5);
  EXPECT_EQ(h.xllcenter, 10);
  EXPECT_EQ(h.nbits, 32);
  EXPECT_FALSE(h.rejected);
  EXPECT_FALSE(BilHeaderIncomplete(h));
  // A TAB separates a key from its value as a blank does (it used to be
  // dropped, the key then ignored and the header taken as incomplete).
  h = ParseBilHeader("NROWS\t1201\nNCOLS 1201\nCELLSIZE 1\nXLLCENTER 1\nYLLCENTER 1\n");
  EXPECT_EQ(h.nrows, 1201);
  EXPECT_FALSE(BilHeaderIncomplete(h));
  h = ParseBilHeader("NROWS\t5\r\nncols \t 5\nCELLSIZE\t\t0.5\t\nXLLCENTER\t10\nYLLCENTER\t20\nNBITS\t32");
  EXPECT_EQ(h.nrows, 5);
  EXPECT_EQ(h.ncols, 5);
  EXPECT_EQ(h.cellsize, 0.5);
  EXPECT_EQ(h.xllcenter, 10);
  EXPECT_EQ(h.yllcenter, 20);
  EXPECT_EQ(h.nbits, 32);
  EXPECT_FALSE(BilHeaderIncomplete(h));
  h = ParseBilHeader("NROWS 3\nNCOLS 3\nCELLSIZE 1\nXLLCORNER 5\nYLLCORNER 5\n");
  EXPECT_TRUE(BilHeaderIncomplete(h));
  h = ParseBilHeader("NROWS 3\nNCOLS 3\nCELLSIZE 1\nXLLCENTER 0\nYLLCENTER 0\n");
  EXPECT_TRUE(BilHeaderIncomplete(h));
  for (const char* bad : {"BYTEORDER M\n", "LAYOUT BIP\n", "NBANDS 3\n", "NROWS 3\nBYTEORDER M",
                          "NROWS 3\r\nBYTE_ORDER MSBFIRST\r", "NROWS 3\nNBANDS 3", "BYTEORDER\tM\n",
                          "LAYOUT\tBIP\n", "NBANDS\t3"})
    EXPECT_TRUE(ParseBilHeader(bad).rejected) << bad;
  for (const char* ok : {"BYTEORDER I\n", "byteorder lsbfirst\n", "LAYOUT bil\n", "NBANDS 1\n", "NROWS 3\nBYTEORDER I",
                         "BYTEORDER\tI\n", "LAYOUT\tBIL\r\nNBANDS\t1\r\n"})
    EXPECT_FALSE(ParseBilHeader(ok).rejected) << ok;
  // A world file's six lines, with every line end tools write, the last
  // line with or without its own.
  for (const char* world : {"0.25\r\n0\r\n0\r\n-0.5\r\n 10.0\r\n20.0\r\n", "0.25\n0\n0\n-0.5\n10.0\n20.0\n",
                            "0.25\n0\n0\n-0.5\n10.0\n20.0", "0.25\r\n0\r\n0\r\n-0.5\r\n10.0\r\n20.0"}) {
    SCOPED_TRACE(world);
    BilGeo g;
    EXPECT_TRUE(ParseBilWorldFile(world, g));
    EXPECT_EQ(g.xStep, 0.25);
    EXPECT_EQ(g.yStep, -0.5);
    EXPECT_EQ(g.x0, 10);
    EXPECT_EQ(g.y0, 20);
  }
  BilGeo five;
  EXPECT_FALSE(ParseBilWorldFile("0.25\n0\n0\n-0.5\n10.0\n", five));  // the sixth line missing
}

std::string Raster16(int cols, int rows, const std::function<int(int c, int r)>& v) {
  std::string b;
  for (int r = 0; r < rows; ++r)
    for (int c = 0; c < cols; ++c) {
      const uint16_t u = static_cast<uint16_t>(static_cast<int16_t>(v(c, r)));
      b += static_cast<char>(u & 0xFF);
      b += static_cast<char>(u >> 8);
    }
  return b;
}

TEST_F(ImportTest, BilRastersFromHeaderOrWorldFile) {
  // A 16-bit 21 x 21 raster, 0.01 degree, lower-left sample centre 10.0 E 20.0 N;
  // value = 100 + column; one void.
  const std::string f = dir + "bil/";
  WriteBytes(f + "a.bil", Raster16(21, 21, [](int c, int r) { return r == 3 && c == 3 ? -9999 : 100 + c; }));
  WriteBytes(f + "a.hdr", "NROWS 21\nNCOLS 21\nCELLSIZE 0.01\nXLLCENTER 10.0\nYLLCENTER 20.0\nNBITS 32\n");
  // An 8-bit raster further east, georeferenced by its world file; 0 is data.
  std::string r8(11 * 11, '\0');
  WriteBytes(f + "sub.d/b.bil", r8);
  WriteBytes(f + "sub.d/b.hdr", "NROWS 11\nNCOLS 11\nNBITS 8\n");
  WriteBytes(f + "sub.d/b.blw", "0.01\n0\n0\n-0.01\n10.25\n20.2\n");
  // Ignored: capital suffix, no header, a rejected byte order (which is
  // said).
  WriteBytes(f + "c.BIL", Raster16(21, 21, [](int, int) { return 7; }));
  WriteBytes(f + "d.bil", Raster16(21, 21, [](int, int) { return 7; }));
  WriteBytes(f + "e.bil", Raster16(21, 21, [](int, int) { return 7; }));
  WriteBytes(f + "e.hdr", "BYTEORDER M\nNROWS 21\nNCOLS 21\nCELLSIZE 0.01\nXLLCENTER 10.0\nYLLCENTER 20.0\n");
  gMap = MapRecord{};
  gElevGrid.Redim(41, 41, -1);
  // The corners are what the import recomputes from gMap.
  gMap.lat = 20.1f;
  gMap.lon = 10.2f;
  gMap.sizeKm = static_cast<float>(0.4 * 6367 * 0.017453292519943278);
  ASSERT_TRUE(ImportBil(f));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], BilRefusalsText({f + "e.bil: bytevolgorde M (big-endian) wordt niet gelezen"}));
  int fromA = 0, fromB = 0;
  for (int gx = 0; gx < 41; ++gx)
    for (int gy = 0; gy < 41; ++gy) {
      const double lon = NodeLon(gx), lat = NodeLat(gy);
      const int v = gElevGrid(gx, gy);
      if (lon > 10.001 && lon < 10.199 && lat > 20.001 && lat < 20.199 &&
          !(std::fabs(lon - 10.03) < 0.011 && std::fabs(lat - 20.17) < 0.011)) {
        EXPECT_NEAR(v, 100 + (lon - 10.0) / 0.01, 0.51) << lon << " " << lat;
        ++fromA;
      }
      if (lon > 10.251 && lon < 10.349 && lat > 20.101 && lat < 20.199) {
        EXPECT_EQ(v, 0) << lon << " " << lat;
        ++fromB;
      }
      EXPECT_NE(v, 7);
    }
  EXPECT_GT(fromA, 50);
  EXPECT_GT(fromB, 10);
}

// The byte order as headers write it (BYTEORDER or BYTE_ORDER; I or
// LSBFIRST little-endian, in any letter case): a little-endian raster is
// read; one in any other order gives no heights, and the import says so once,
// naming each file and its order.
TEST_F(ImportTest, BilByteOrdersReadOrSaid) {
  struct Case {
    const char* line;
    const char* said;  // the refusal after "<path>: ", or nullptr when read
  };
  const Case cases[] = {
      {"BYTEORDER I", nullptr},
      {"byteorder i", nullptr},
      {"BYTE_ORDER I", nullptr},
      {"BYTEORDER LSBFIRST", nullptr},
      {"BYTE_ORDER lsbfirst", nullptr},
      {"", nullptr},
      {"BYTEORDER M", "bytevolgorde M (big-endian) wordt niet gelezen"},
      {"BYTE_ORDER M", "bytevolgorde M (big-endian) wordt niet gelezen"},
      {"BYTEORDER MSBFIRST", "bytevolgorde MSBFIRST (big-endian) wordt niet gelezen"},
      {"BYTEORDER VAX", "bytevolgorde VAX wordt niet gelezen"},
      {"BYTEORDER ABCDEFGHIJKLMNOPQRSTUVWXYZ", "bytevolgorde ABCDEFGHIJKLMNOP... wordt niet gelezen"},
      {"BYTEORDER\tI", nullptr},
      {"byte_order \t lsbfirst\t", nullptr},
      {"BYTEORDER\tM", "bytevolgorde M (big-endian) wordt niet gelezen"},
      {"BYTE_ORDER\tMSBFIRST", "bytevolgorde MSBFIRST (big-endian) wordt niet gelezen"},
  };
  // The byte order line first, or as the header's last bytes with no line
  // end after it (with CR LF line ends before it, or LF only), or after a
  // shape whose keys and values a TAB separates.
  const std::string shape = "NROWS 21\nNCOLS 21\nCELLSIZE 0.01\nXLLCENTER 10.0\nYLLCENTER 20.0\n";
  const std::string shapeCrLf = "NROWS 21\r\nNCOLS 21\r\nCELLSIZE 0.01\r\nXLLCENTER 10.0\r\nYLLCENTER 20.0\r\n";
  const std::string shapeTab = "NROWS\t21\r\nNCOLS\t21\r\nCELLSIZE\t0.01\r\nXLLCENTER\t10.0\r\nYLLCENTER\t20.0\r\n";
  const std::function<std::string(const std::string&)> headers[] = {
      [&](const std::string& line) { return line + "\n" + shape; },
      [&](const std::string& line) { return shape + line; },
      [&](const std::string& line) { return shapeCrLf + line; },
      [&](const std::string& line) { return shapeTab + line + "\n"; },
  };
  const int forms = static_cast<int>(std::size(headers));
  int n = 0;
  for (const Case& c : cases) {
    for (const auto& header : headers) {
      SCOPED_TRACE(testing::Message() << c.line << " in header form " << n % forms);
      const std::string f = dir + "bilorder" + std::to_string(n++) + "/";
      WriteBytes(f + "a.bil", Raster16(21, 21, [](int, int) { return 123; }));
      WriteBytes(f + "a.hdr", header(c.line));
      SetMap(20.1, 10.1, static_cast<float>(0.16 * 6367 * 0.017453292519943278), 11, 11);
      gElevGrid.Redim(11, 11, -1);
      messages.clear();
      ASSERT_TRUE(ImportBil(f));
      int placed = 0;
      for (int gx = 0; gx < 11; ++gx)
        for (int gy = 0; gy < 11; ++gy) placed += gElevGrid(gx, gy) == 123;
      if (c.said == nullptr) {
        EXPECT_GT(placed, 50);
        EXPECT_TRUE(messages.empty());
      } else {
        EXPECT_EQ(placed, 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], f + "a.bil: " + c.said + "\n" +
                                   "Alleen BIL-rasters in little-endian bytevolgorde (BYTEORDER I) geven hoogten.");
      }
    }
  }
  // Another layout or band count refuses the raster silently, whatever its
  // byte order: the byte order is not what stands in the way.
  for (const char* other : {"LAYOUT BIP", "NBANDS 3"}) {
    const BilHeader h = ParseBilHeader(std::string("BYTEORDER M\n") + other + "\n");
    EXPECT_TRUE(h.rejected) << other;
    EXPECT_EQ(h.unreadByteOrder, "") << other;
  }
  // Many refused rasters: ten named, the rest counted.
  std::vector<std::string> many;
  for (int k = 0; k < 12; ++k) many.push_back("r" + std::to_string(k));
  const std::string text = BilRefusalsText(many);
  EXPECT_NE(text.find("r9\n... (2 meer)\n"), std::string::npos) << text;
  EXPECT_EQ(text.find("r10"), std::string::npos);
}

// A world file whose last line has no line end places its raster where the
// same file with line ends does (before, its sixth line was lost and the
// raster was put at latitude 0, leaving the map without it).
TEST_F(ImportTest, AWorldFileWithoutAFinalLineEndPlacesItsRaster) {
  std::vector<std::vector<float>> grids;
  for (const char* world : {"0.01\n0\n0\n-0.01\n10.25\n20.2\n", "0.01\n0\n0\n-0.01\n10.25\n20.2",
                            "0.01\r\n0\r\n0\r\n-0.01\r\n10.25\r\n20.2"}) {
    SCOPED_TRACE(world);
    const std::string f = dir + "blw" + std::to_string(grids.size()) + "/";
    WriteBytes(f + "b.bil", std::string(11 * 11, '\5'));
    WriteBytes(f + "b.hdr", "NROWS 11\nNCOLS 11\nNBITS 8\n");
    WriteBytes(f + "b.blw", world);
    gMap = MapRecord{};
    gElevGrid.Redim(41, 41, -1);
    gMap.lat = 20.1f;
    gMap.lon = 10.2f;
    gMap.sizeKm = static_cast<float>(0.4 * 6367 * 0.017453292519943278);
    ImportBil(f);
    int fromB = 0;
    for (size_t i = 0; i < gElevGrid.size(); ++i) fromB += gElevGrid.data()[i] == 5;
    EXPECT_GT(fromB, 10);
    grids.emplace_back(gElevGrid.data(), gElevGrid.data() + gElevGrid.size());
  }
  EXPECT_EQ(grids[1], grids[0]);
  EXPECT_EQ(grids[2], grids[0]);
}

// A raster is read only within what its shape allows: its samples and, as
// the sample width is told from the length, less than one more sample each.
// A longer one is skipped unread (and said on standard error).
TEST_F(ImportTest, ABilRasterLongerThanItsShapeAllowsIsSkipped) {
  const size_t cells = 11 * 11;
  for (const size_t extra : {cells, cells - 1}) {
    SCOPED_TRACE(extra);
    const std::string f = dir + "bilx" + std::to_string(extra) + "/";
    WriteBytes(f + "b.bil", std::string(cells, '\5') + std::string(extra, '\0'));
    WriteBytes(f + "b.hdr", "NROWS 11\nNCOLS 11\nNBITS 8\n");
    WriteBytes(f + "b.blw", "0.01\n0\n0\n-0.01\n10.25\n20.2\n");
    gMap = MapRecord{};
    gElevGrid.Redim(41, 41, -1);
    gMap.lat = 20.1f;
    gMap.lon = 10.2f;
    gMap.sizeKm = static_cast<float>(0.4 * 6367 * 0.017453292519943278);
    testing::internal::CaptureStderr();
    ImportBil(f);
    const std::string said = testing::internal::GetCapturedStderr();
    int fromB = 0;
    for (int gx = 0; gx < 41; ++gx)
      for (int gy = 0; gy < 41; ++gy) fromB += gElevGrid(gx, gy) == 5;
    if (extra == cells) {
      EXPECT_EQ(fromB, 0);
      EXPECT_NE(said.find("Bestand te groot: "), std::string::npos) << said;
    } else {
      EXPECT_GT(fromB, 10);
      EXPECT_EQ(said.find("Bestand te groot: "), std::string::npos) << said;
    }
  }
}

TEST_F(ImportTest, BilFloatRasterWithVoids) {
  // 32-bit floats, 6 x 6, 0.1 degree; a void of -9999 in one corner, filled.
  std::string r;
  for (int row = 0; row < 6; ++row)
    for (int c = 0; c < 6; ++c) {
      const float v = row == 5 && c == 0 ? -9999.0f : 10.25f * c;
      r.append(reinterpret_cast<const char*>(&v), 4);
    }
  WriteBytes(dir + "f/x.bil", r);
  WriteBytes(dir + "f/x.hdr", "NROWS 6\nNCOLS 6\nCELLSIZE 0.1\nXLLCENTER 5.0\nYLLCENTER 5.0\n");
  SetMap(5.25, 5.25, static_cast<float>(0.5 * 6367 * 0.017453292519943278), 11, 11);
  gElevGrid.Redim(11, 11, -1);
  ASSERT_TRUE(ImportBil(dir + "f"));
  for (int gx = 0; gx < 11; ++gx)
    for (int gy = 0; gy < 11; ++gy) {
      const double lon = NodeLon(gx), lat = NodeLat(gy);
      if (lon < 5.001 || lon > 5.499 || lat < 5.001 || lat > 5.499) continue;
      // Next to the void the raster is filled from the samples around it
      // (10.25 per column along the row): the same heights, up to the
      // corner, which sees only three directions.
      if (lon < 5.099 && lat < 5.099) {
        EXPECT_NEAR(gElevGrid(gx, gy), 102.5 * (lon - 5.0), 2.0) << lon << " " << lat;
      } else {
        EXPECT_NEAR(gElevGrid(gx, gy), 102.5 * (lon - 5.0), 0.51) << lon << " " << lat;
      }
    }
}

TEST_F(ImportTest, BilHeadersThatDoNotFitTheRasterAreSkipped) {
  // A small raster whose header or world file claims far more samples than it
  // holds, or values a 16-bit grid cannot take: nothing is read beyond the
  // raster, no crash, and the raster leaves the grid as it was.
  struct BadBil {
    const char* what;
    std::string header;
    std::string world;  // empty: none
    std::string raster;
  };
  const std::string r16 = Raster16(6, 6, [](int c, int) { return 100 + c; });
  std::string big;
  for (int i = 0; i < 36; ++i) {
    const float v = i == 20 ? 1.0e6f : 50.0f;
    big.append(reinterpret_cast<const char*>(&v), 4);
  }
  const std::string world = "0.1\n0\n0\n-0.1\n5.0\n5.5\n";
  const BadBil cases[] = {
      {"rows and columns whose product overflows", "NROWS 3000000000\nNCOLS 3000000000\nNBITS 16\n",
       world, r16},
      {"more columns than the file holds", "NROWS 6\nNCOLS 4000000000\nNBITS 16\n", world, r16},
      {"columns beyond any whole number", "NROWS 6\nNCOLS 1e300\nNBITS 16\n", world, r16},
      {"a float height beyond 16 bits", "NROWS 6\nNCOLS 6\nCELLSIZE 0.1\nXLLCENTER 5.0\nYLLCENTER 5.0\n",
       "", big},
  };
  for (const BadBil& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string f = dir + "badbil/";
    std::filesystem::remove_all(f);
    WriteBytes(f + "x.bil", c.raster);
    WriteBytes(f + "x.hdr", c.header);
    if (!c.world.empty()) WriteBytes(f + "x.blw", c.world);
    SetMap(5.25, 5.25, static_cast<float>(0.5 * 6367 * 0.017453292519943278), 11, 11);
    gElevGrid.Redim(11, 11, -1);
    ASSERT_TRUE(ImportBil(f));
    if (c.world.empty()) {
      // The height that does not fit ends the raster where it is met (grid
      // row 3, from the south): the rows below keep what was written, no
      // cell holds a clipped value, and the rows above stay as they were.
      for (int gy = 0; gy <= 10; ++gy)
        for (int gx = 0; gx <= 10; ++gx) {
          ASSERT_LT(gElevGrid(gx, gy), 30000) << gx << "," << gy;
          if (gy >= 4) {
            ASSERT_EQ(gElevGrid(gx, gy), -1) << gx << "," << gy;
          }
        }
      EXPECT_EQ(gElevGrid(5, 1), 50);
    } else {
      for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], -1) << i;
    }
  }
}

// --- tiles at their true place: maps whose edges fall between grid columns ---

// A height that is linear in the position, so that bilinear resampling
// reproduces it exactly: value = a * (sample row) + b * (sample column) + c.
struct Ramp {
  double a, b, c;
  int at(double row, double col) const { return static_cast<int>(std::lround(a * row + b * col + c)); }
  double exact(double row, double col) const { return a * row + b * col + c; }
};

// Every node against the expected height at its own position, within the
// rounding to whole metres. Counts the nodes compared with a height.
int CompareNodes(const std::function<Expect(double lat, double lon, double& h)>& expected, int16_t preset,
                 double tolerance = 0.51) {
  int compared = 0;
  for (int gx = 0; gx <= gElevGrid.UBound1(); ++gx)
    for (int gy = 0; gy <= gElevGrid.UBound2(); ++gy) {
      double h = 0;
      const Expect e = expected(NodeLat(gy), NodeLon(gx), h);
      if (e == Expect::kEither) continue;
      if (e == Expect::kPreset) {
        EXPECT_EQ(gElevGrid(gx, gy), preset) << "node " << gx << "," << gy;
        continue;
      }
      EXPECT_NEAR(gElevGrid(gx, gy), h, tolerance) << "node " << gx << "," << gy;
      ++compared;
    }
  return compared;
}

TEST_F(ImportTest, SrtmTilesAndSubTilesAtTheirTruePlace) {
  // Four tiles around 30 N 31 E holding one plane over the whole block (so
  // their shared edges agree), a P and a T sub-tile of N30E030 holding other
  // planes. The map's edges lie between grid columns and rows of every tile.
  const std::string f = dir + "ramp/";
  const Ramp plane{2, 3, 100};  // rows from 31 N, columns from 29 E, in 3" steps
  for (int lat = 29; lat <= 30; ++lat)
    for (int lon = 29; lon <= 31; ++lon)
      WriteBytes(f + SrtmTileName(lat, lon) + ".hgt", MakeHgt(1201, [&](int r, int c) {
                   return plane.at((30 - lat) * 1200 + r, (lon - 29) * 1200 + c);
                 }));
  const Ramp p22{-1, 2, 9000}, t57{4, -1, 2000};  // rows and columns of the sub-tile
  WriteBytes(f + "N30E030P22.hgt", MakeHgt(1201, [&](int r, int c) { return p22.at(r, c); }));
  WriteBytes(f + "N30/N30E030T57.hgt", MakeHgt(1201, [&](int r, int c) { return t57.at(r, c); }));
  SetMap(30.2137, 30.9613, 137.3f, 311, 257);
  gElevGrid.Redim(311, 257, -7);
  ASSERT_TRUE(ImportSrtm(f, false));
  EXPECT_TRUE(messages.empty());
  const double k = 1e-6;  // degrees: nodes this close to a sub-tile's edge may take either side
  int inP = 0, inT = 0, seams = 0;
  const int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        // T57: row 5 from the south, column 7 from the west, 1/9 degree.
        const double tS = 30 + 4 / 9.0, tW = 30 + 6 / 9.0, pS = 30 + 1 / 3.0, pW = 30 + 1 / 3.0;
        const bool edgeT = std::fabs(lat - tS) < k || std::fabs(lat - tS - 1 / 9.0) < k ||
                           std::fabs(lon - tW) < k || std::fabs(lon - tW - 1 / 9.0) < k;
        const bool edgeP = std::fabs(lat - pS) < k || std::fabs(lat - pS - 1 / 3.0) < k ||
                           std::fabs(lon - pW) < k || std::fabs(lon - pW - 1 / 3.0) < k;
        if (edgeT || edgeP) return Expect::kEither;
        if (lat > tS && lat < tS + 1 / 9.0 && lon > tW && lon < tW + 1 / 9.0) {
          ++inT;
          h = t57.exact((tS + 1 / 9.0 - lat) * 9 * 1200, (lon - tW) * 9 * 1200);
        } else if (lat > pS && lat < pS + 1 / 3.0 && lon > pW && lon < pW + 1 / 3.0) {
          ++inP;
          h = p22.exact((pS + 1 / 3.0 - lat) * 3 * 1200, (lon - pW) * 3 * 1200);
        } else {
          h = plane.exact((31 - lat) * 1200, (lon - 29) * 1200);
        }
        if (std::fabs(lon - 30) < 0.01 || std::fabs(lon - 31) < 0.01 || std::fabs(lat - 30) < 0.01) ++seams;
        return Expect::kHeight;
      },
      -7);
  EXPECT_EQ(compared, 311 * 257);  // no node lost on a seam or an edge
  EXPECT_GT(inT, 400);
  EXPECT_GT(inP, 2000);
  EXPECT_GT(seams, 500);
}

TEST_F(ImportTest, RealSrtmTileAtItsTruePlace) {
  // N38W115 on a map centred at an odd position inside it; the nodes next to
  // a void are filled (none keeps the preset).
  const std::string bytes = ReadBytes(DataPath("srtm3/N38W115.hgt"));
  ASSERT_EQ(bytes.size(), 2884802u);
  SetMap(38.5377, -114.3861, 47.3f, 223, 197);
  gElevGrid.Redim(223, 197, -9999);
  ASSERT_TRUE(ImportSrtm(DataPath("srtm3"), false));
  EXPECT_TRUE(messages.empty());
  const auto sample = [&](int r, int c) { return BigEndianSample(bytes, 1201, r, c); };
  int nextToVoid = 0;
  const int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        if (Bilinear(sample, 1201, 1201, (39 - lat) * 1200, (lon + 115) * 1200, -1000, h)) return Expect::kHeight;
        ++nextToVoid;
        return Expect::kEither;
      },
      -9999);
  EXPECT_GT(compared, 223 * 197 * 9 / 10);
  EXPECT_GT(nextToVoid, 0);
  for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_GT(gElevGrid.data()[i], 1000) << i;
}

// GLOBE tile B (50 N .. 90 N, 90 W .. 0), little-endian, 4800 rows.
const long long kGlobeTileB = 10800LL * 4800 * 2;

TEST_F(ImportTest, GlobeTileAtItsTruePlace) {
  // A plane in a window of tile B around 53 N 1 W; samples are cell centres.
  const Ramp plane{2, 3, 10};
  WriteTileWindow(dir + "globe/b10g", kGlobeTileB, 10800, false, 4300, 4560, 10500, 10799,
                  [&](int r, int c) { return plane.at(r - 4300, c - 10500); });
  SetMap(53.2113, -1.1371, 61.7f, 151, 131);
  gElevGrid.Redim(151, 131, -3);
  ASSERT_TRUE(ImportGlobe(dir + "globe"));
  EXPECT_TRUE(messages.empty());
  const int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        h = plane.exact((90 - lat) * 120 - 0.5 - 4300, (lon + 90) * 120 - 0.5 - 10500);
        return Expect::kHeight;
      },
      -3);
  EXPECT_EQ(compared, 151 * 131);
}

TEST_F(ImportTest, RealGtopo30CutOutInAGlobeTileAtItsTruePlace) {
  // The 2 x 2 degree cut-out (52 N .. 54 N, 2 W .. 0) at its place in tile B,
  // byte-swapped to the tile's order; sea cells (-9999) keep the preset.
  const std::string cut = ReadBytes(DataPath("gtopo30/W002N52.DEM"));
  ASSERT_EQ(cut.size(), 115200u);
  const auto sample = [&](int r, int c) { return BigEndianSample(cut, 240, r, c); };
  WriteTileWindow(dir + "globe/b10g", kGlobeTileB, 10800, false, 4320, 4559, 10560, 10799,
                  [&](int r, int c) { return sample(r - 4320, c - 10560); });
  SetMap(53.2113, -1.1371, 61.7f, 151, 131);
  gElevGrid.Redim(151, 131, -3);
  ASSERT_TRUE(ImportGlobe(dir + "globe"));
  const int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        return Bilinear(sample, 240, 240, (54 - lat) * 120 - 0.5, (lon + 2) * 120 - 0.5, -500, h) ? Expect::kHeight : Expect::kPreset;
      },
      -3);
  EXPECT_GT(compared, 151 * 131 * 9 / 10);
}

TEST_F(ImportTest, GlobeEdgesOfATileOnAMapBetweenColumns) {
  // Tile A ends at 90 W, tile B begins there; the map's nodes fall between
  // the tiles' sample columns. Nodes west of the seam come from A, east of it
  // from B, none is lost, and none east of the seam takes A's value unless
  // it is the first one past A's edge (which B then overwrites).
  WriteTileWindow(dir + "seam/a10g", kGlobeTileB, 10800, false, 3500, 3700, 10700, 10799,
                  [](int, int) { return 700; });
  WriteTileWindow(dir + "seam/b10g", kGlobeTileB, 10800, false, 3500, 3700, 0, 100,
                  [](int, int) { return 900; });
  SetMap(60.0123, -90.0171, 50, 23, 21);
  gElevGrid.Redim(23, 21, -3);
  ASSERT_TRUE(ImportGlobe(dir + "seam"));
  for (int gx = 0; gx < 23; ++gx) {
    const double lon = NodeLon(gx);
    EXPECT_EQ(gElevGrid(gx, 10), lon < -90 ? 700 : 900) << lon;
  }
}

TEST_F(ImportTest, BilRastersAtTheirTruePlace) {
  // A plane raster and the real cut-out (52 N .. 54 N, 2 W .. 0, little-endian
  // here), each on a map whose nodes fall between the raster's samples.
  const Ramp plane{2, 3, 10};
  WriteBytes(dir + "bilr/p.bil", Raster16(301, 251, [&](int c, int r) { return plane.at(r, c); }));
  WriteBytes(dir + "bilr/p.hdr",
             "NROWS 251\nNCOLS 301\nCELLSIZE 0.0083333333333333\nXLLCENTER 30.0041666666667\n"
             "YLLCENTER 20.0041666666667\n");
  SetMap(21.0321, 31.2417, 39.1f, 133, 117);
  gElevGrid.Redim(133, 117, -3);
  ASSERT_TRUE(ImportBil(dir + "bilr"));
  const double y0 = 20.0041666666667 + 0.0083333333333333 * 250;  // first row's centre
  int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        h = plane.exact((y0 - lat) * 120, (lon - 30.0041666666667) * 120);
        return Expect::kHeight;
      },
      -3);
  EXPECT_EQ(compared, 133 * 117);

  const std::string cut = ReadBytes(DataPath("gtopo30/W002N52.DEM"));
  ASSERT_EQ(cut.size(), 115200u);
  const auto sample = [&](int r, int c) { return BigEndianSample(cut, 240, r, c); };
  WriteBytes(dir + "bilc/w.bil", Raster16(240, 240, [&](int c, int r) { return sample(r, c); }));
  WriteBytes(dir + "bilc/w.hdr",
             "NROWS 240\nNCOLS 240\nCELLSIZE 0.00833333333333\nXLLCENTER -1.99583333333333\n"
             "YLLCENTER 52.0041666666667\n");
  SetMap(53.2113, -1.1371, 61.7f, 151, 131);
  gElevGrid.Redim(151, 131, -3);
  ASSERT_TRUE(ImportBil(dir + "bilc"));
  compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        return Bilinear(sample, 240, 240, (53.99583333333333 - lat) * 120, (lon + 1.99583333333333) * 120,
                        -1000, h) ? Expect::kHeight : Expect::kPreset;
      },
      -3);
  EXPECT_GT(compared, 151 * 131 * 9 / 10);
}

// --- the slot loop ---

TEST_F(ImportTest, HigherSlotWinsWhereItHasData) {
  // Slot 0: a BIL raster of 50 m over the whole area; slot 4: an SRTM tile
  // with a void block. The SRTM voids keep the BIL values.
  const std::string b = dir + "bil/";
  WriteBytes(b + "all.bil", Raster16(201, 201, [](int, int) { return 50; }));
  WriteBytes(b + "all.hdr", "NROWS 201\nNCOLS 201\nCELLSIZE 0.01\nXLLCENTER 29.0\nYLLCENTER 29.0\n");
  WriteBytes(dir + "srtm/N30E030.hgt",
             MakeHgt(1201, [](int r, int c) { return r >= 500 && r < 700 && c >= 500 && c < 700 ? -32768 : 900; }));
  gMap = MapRecord{};
  gMap.lat = 30.5f;
  gMap.lon = 30.5f;
  gMap.sizeKm = 80;
  gNoDataElev = -9999;
  gSourceTypes = {5, 0, 0, 0, 1};
  gSourcePaths = {b, "", "", "", dir + "srtm"};
  ASSERT_TRUE(BuildMapFromSources(60, 60, false));
  float x, y, h;
  uint8_t c;
  ElevationAt(30.5f, 30.5f, x, y, h, true, c);
  EXPECT_EQ(h, 50);  // SRTM void: the BIL value stays
  ElevationAt(30.2f, 30.8f, x, y, h, true, c);
  EXPECT_EQ(h, 900);
  setenv("KSV_CALC_LIB", FAKECALC, 1);
  ksvcalc::ResetCalcBinding();
  ComputeMapStatistics();
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(gMap.hmax, 900);
  EXPECT_EQ(gMap.hmin, 50);
  EXPECT_EQ(gMap.minx, gMap.hmin);
  EXPECT_EQ(gMap.maxx, gMap.hmax);
}

TEST_F(ImportTest, NoDataPresetAndEmptyStatistics) {
  gMap = MapRecord{};
  gMap.lat = 5;
  gMap.lon = 5;
  gMap.sizeKm = 10;
  gNoDataElev = -9999;
  gIgnoreMissing = true;
  gSourceTypes = {1, 0, 0, 0, 0};
  gSourcePaths = {dir + "nothing", "", "", "", ""};
  ASSERT_TRUE(BuildMapFromSources(30, 20, false));
  EXPECT_EQ(gElevGrid(0, 0), -9999);
  EXPECT_EQ(gElevGrid(29, 19), -9999);
  EXPECT_EQ(gMapUnsaved, -1);
  setenv("KSV_CALC_LIB", FAKECALC, 1);
  ksvcalc::ResetCalcBinding();
  ComputeMapStatistics();
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(gMap.hmin, -9999);
  EXPECT_EQ(gMap.hmax, -9999);
}

}  // namespace

namespace {

// GTOPO30 tile W020N90 (40 x 50 degrees, 4800 x 6000 big-endian samples, no
// header), through the real calculation library, on a map whose nodes fall
// between the tile's samples: a plane, and the real cut-out at its place.
TEST_F(ImportTest, Gtopo30TileAtItsTruePlace) {
  setenv("KSV_CALC_LIB", REALCALC, 1);
  ksvcalc::ResetCalcBinding();
  const long long length = 4800LL * 6000 * 2;
  const std::string tile = dir + "g/W020N90/W020N90.dem";
  const Ramp plane{2, 3, 10};
  WriteTileWindow(tile, length, 4800, true, 4300, 4560, 2100, 2430,
                  [&](int r, int c) { return plane.at(r - 4300, c - 2100); });
  SetMap(53.2113, -1.1371, 61.7f, 151, 131);
  gElevGrid.Redim(151, 131, -3);
  bool ok = ImportGtopo30(dir + "g");
  EXPECT_TRUE(messages.empty());
  int compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        h = plane.exact((90 - lat) * 120 - 0.5 - 4300, (lon + 20) * 120 - 0.5 - 2100);
        return Expect::kHeight;
      },
      -3);
  EXPECT_EQ(compared, 151 * 131);

  // The cut-out (52 N .. 54 N, 2 W .. 0) in its place; a node next to a sea
  // cell keeps the preset unless the sea cell carries no weight, so those are
  // not judged.
  const std::string cut = ReadBytes(DataPath("gtopo30/W002N52.DEM"));
  ASSERT_EQ(cut.size(), 115200u);
  const auto sample = [&](int r, int c) { return BigEndianSample(cut, 240, r, c); };
  WriteTileWindow(tile, length, 4800, true, 4320, 4559, 2160, 2399,
                  [&](int r, int c) { return sample(r - 4320, c - 2160); });
  gElevGrid.Redim(151, 131, -3);
  ok = ImportGtopo30(dir + "g") && ok;
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  ASSERT_TRUE(ok);
  compared = CompareNodes(
      [&](double lat, double lon, double& h) {
        return Bilinear(sample, 240, 240, (54 - lat) * 120 - 0.5, (lon + 2) * 120 - 0.5, -9999, h)
                   ? Expect::kHeight
                   : Expect::kEither;
      },
      -3);
  EXPECT_GT(compared, 151 * 131 * 9 / 10);
}

// One table of GTOPO30 tiles and their headers, each run through the map
// import (the calculation library's reader) and through the point reader that
// profiles, the cursor read-out and track import use (ReadDemHeight): the two
// give the same height at every node, for any byte order, shape, cell size
// and no-data value the header gives, and the tile's own heights (a plane of
// 100 m and more; a byte order misread gives thousands of metres). Where the
// map takes nothing (beyond a cut-out, next to no-data) the point reader gives
// no height. A header that cannot be read is said by the import, naming the
// tile, and gives no height to either.
TEST_F(ImportTest, Gtopo30HeadersGiveTheMapAndThePointReaderTheSameHeights) {
  const RealCalcLibrary realCalc;
  const std::string full = "LAYOUT BIL\nNROWS 6000\nNCOLS 4800\nNBANDS 1\nNBITS 16\nNODATA -9999\n"
                           "XDIM 0.00833333333333\nYDIM 0.00833333333333\n";
  const std::string southern = "NROWS 3600\r\nNCOLS 7200\r\nNBITS 16\r\nXDIM 0.00833333333333\r\n"
                               "YDIM 0.00833333333333\r\n";
  struct Case {
    const char* name;
    bool south;          // tile W000S60 (7200 x 3600 without a header), else W020N40
    std::string header;  // empty: no header file
    int rows, cols;      // the tile's shape
    bool bigEndian;
    double cell;         // sample spacing in 30" units
    int noData;          // a sample of this value stands in the tile; -1: none
    bool readable;
  };
  const Case cases[] = {
      {"no header", false, "", 6000, 4800, true, 1, -1, true},
      {"M", false, "BYTEORDER M\n" + full, 6000, 4800, true, 1, -1, true},
      {"I", false, "BYTEORDER I\n" + full, 6000, 4800, false, 1, -1, true},
      {"I as the last line without LF", false, full + "byte_order lsbfirst", 6000, 4800, false, 1, -1, true},
      {"TAB between key and value", false,
       "BYTEORDER\tI\r\nNROWS\t6000\r\nNCOLS \t 4800\r\nNBITS\t16\r\nXDIM\t0.00833333333333\r\n", 6000, 4800, false,
       1, -1, true},
      {"Antarctic, no header", true, "", 3600, 7200, true, 1, -1, true},
      {"Antarctic, I", true, "BYTEORDER I\r\n" + southern, 3600, 7200, false, 1, -1, true},
      {"Antarctic, M", true, "BYTEORDER M\r\n" + southern, 3600, 7200, true, 1, -1, true},
      {"NODATA -500", false, "BYTEORDER I\nNODATA -500\n", 6000, 4800, false, 1, -500, true},
      {"-500 without NODATA is a height", false, "BYTEORDER I\n", 6000, 4800, false, 1, -500, true},
      {"cut-out of 60 x 60", false, "BYTEORDER I\nNROWS 60\nNCOLS 60\n", 60, 60, false, 1, -1, true},
      {"cut-out of 1' cells", false, "BYTEORDER I\nNROWS 30\nNCOLS 30\nXDIM 0.0166666666666667\nYDIM 0.0166666666666667",
       30, 30, false, 2, -1, true},
      {"NROWS not a number", false, "BYTEORDER I\nNROWS abc\n", 6000, 4800, false, 1, -1, false},
      {"XDIM infinite", false, "XDIM inf\n", 6000, 4800, true, 1, -1, false},
      {"NBITS 8", false, "NBITS 8\n", 6000, 4800, true, 1, -1, false},
      {"larger than a header can be", false, "BYTEORDER M\n" + std::string(70000, ' ') + "\n", 6000, 4800, true, 1,
       -1, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string folder = dir + "gh" + std::to_string(n++) + "/";
    const int north = c.south ? -60 : 40, west = c.south ? 0 : -20;
    const std::string name = c.south ? "W000S60" : "W020N40";
    // A map of about 20 km around a point half a degree into the tile: a
    // quarter of it lies on the cut-outs of 30' a side.
    SetMap(north - 0.5, west + 0.5, 20, 31, 29);
    gElevGrid.Redim(31, 29, -3);
    // The plane of samples under the map (and the one no-data sample).
    const int r0 = 40, c0 = 40;
    const auto plane = [&](int r, int k) { return 100 + (r - r0) + 2 * (k - c0); };
    const auto sampleRow = [&](double lat) { return (north - lat) * 120 / c.cell - 0.5; };
    const auto sampleCol = [&](double lon) { return (lon - west) * 120 / c.cell - 0.5; };
    const int rFrom = std::max(0, static_cast<int>(sampleRow(gMapCorners.lat1)) - 1);
    const int rTo = std::min(c.rows - 1, static_cast<int>(sampleRow(gMapCorners.lat3)) + 2);
    const int kFrom = std::max(0, static_cast<int>(sampleCol(gMapCorners.lon1)) - 1);
    const int kTo = std::min(c.cols - 1, static_cast<int>(sampleCol(gMapCorners.lon3)) + 2);
    const int noDataRow = static_cast<int>(sampleRow(north - 0.5)), noDataCol = static_cast<int>(sampleCol(west + 0.5));
    const std::string tile = folder + name + "/" + name + ".dem";
    const auto sample = [&](int r, int k) {
      return c.noData != -1 && r == noDataRow && k == noDataCol ? c.noData : plane(r, k);
    };
    WriteTileWindow(tile, 2LL * c.rows * c.cols, c.cols, c.bigEndian, rFrom, rTo, kFrom, kTo, sample);
    if (!c.header.empty()) WriteBytes(folder + name + "/" + name + ".HDR", c.header);
    messages.clear();
    ASSERT_TRUE(ImportGtopo30(folder));
    if (c.readable) {
      EXPECT_TRUE(messages.empty());
    } else {
      ASSERT_EQ(messages.size(), 1u);
      EXPECT_NE(messages[0].find(name + ".dem"), std::string::npos) << messages[0];
      EXPECT_NE(messages[0].find("Het bestand kan niet gelezen worden"), std::string::npos) << messages[0];
    }
    int written = 0, beside = 0;
    for (int gx = 0; gx < 31; ++gx)
      for (int gy = 0; gy < 29; ++gy) {
        SCOPED_TRACE(testing::Message() << "node " << gx << "," << gy);
        const double lat = NodeLat(gy), lon = NodeLon(gx);
        float h = 0;
        const bool point = ReadDemHeight(lat, lon, h, folder);
        const int v = gElevGrid(gx, gy);
        if (v == -3) {
          EXPECT_FALSE(point) << h;
          ++beside;
          continue;
        }
        EXPECT_TRUE(point) << v;
        if (!point) continue;
        EXPECT_LE(std::fabs(v - h), 0.5f) << h;
        double expected = 0;
        ASSERT_TRUE(Bilinear(sample, c.rows, c.cols, std::clamp(sampleRow(lat), 0.0, c.rows - 1.0),
                             std::clamp(sampleCol(lon), 0.0, c.cols - 1.0), -1000, expected));
        EXPECT_NEAR(h, expected, 1e-3);
        ++written;
      }
    if (!c.readable) {
      EXPECT_EQ(written, 0);
    } else if (c.rows < 100) {
      EXPECT_GT(written, 31 * 29 / 5);
      EXPECT_GT(beside, 31 * 29 / 2);
    } else {
      EXPECT_EQ(written + beside, 31 * 29);
      EXPECT_EQ(beside, c.noData == -500 && !c.header.empty() && c.header.find("NODATA") != std::string::npos ? 4 : 0);
    }
  }
}

// --- one void rule for every source ---

// A level-0 DTED cell (121 x 121, 30") whose south-west corner is (la, lo);
// value(x, y) for longitude line x and sample y from the south.
std::string MakeDtedCell0(int la, int lo, const std::function<int(int x, int y)>& value) {
  char uhl[81];
  std::snprintf(uhl, sizeof uhl, "UHL1%03d0000%c%03d0000%c03000300%s%04d%04d0", std::abs(lo), lo < 0 ? 'W' : 'E',
                std::abs(la), la < 0 ? 'S' : 'N', "0008U              ", 121, 121);
  std::string b(3428, ' ');
  b.replace(0, 56, uhl, 56);
  for (int x = 0; x < 121; ++x) {
    std::string rec(254, '\0');
    rec[0] = static_cast<char>(0xAA);
    for (int y = 0; y < 121; ++y) {
      const int v = value(x, y), m = std::abs(v);
      rec[8 + 2 * y] = static_cast<char>(((m >> 8) & 0x7F) | (v < 0 ? 0x80 : 0));
      rec[9 + 2 * y] = static_cast<char>(m & 0xFF);
    }
    b += rec;
  }
  return b;
}

// Every source under one void rule: a tile that holds 40 around one sample,
// which holds `special`. A sample at or below -1000 m or at the format's own
// void is never taken as a height: the formats with voids (SRTM, DTED, BIL)
// fill it from the samples around it (40), the sea of GTOPO30 and GLOBE
// leaves every node whose weighted samples include it as it was (never the
// nearest sample); a node whose weight on it vanishes (on a neighbouring
// sample line) takes the others; -999 m is a height like any.
TEST_F(ImportTest, OneVoidRuleInEveryImporter) {
  struct Source {
    const char* name;
    bool fills;
    int ownVoid;
    double lat, lon;  // the special sample's position
    float sizeKm;     // about eleven samples north to south
    // The node's position in the tile's samples (first axis, second axis),
    // the special sample at (100, 100) of a window of 40.
    std::function<void(double lat, double lon, double& a, double& b)> position;
    std::function<bool(const std::string& folder, int special)> import;
  };
  const std::vector<Source> sources = {
      {"SRTM", true, -32768, 10.5, 10.5, 1.0f,
       [](double lat, double lon, double& a, double& b) {
         a = (11 - lat) * 1200 - 500;
         b = (lon - 10) * 1200 - 500;
       },
       [](const std::string& f, int special) {
         WriteBytes(f + "N10E010.hgt", MakeHgt(1201, [&](int r, int c) { return r == 600 && c == 600 ? special : 40; }));
         return ImportSrtm(f, false).ok;
       }},
      {"DTED", true, -32767, 10.5, 10.5, 10.0f,
       [](double lat, double lon, double& a, double& b) {
         a = (lon - 10) * 120 + 40;
         b = (lat - 10) * 120 + 40;
       },
       [](const std::string& f, int special) {
         WriteBytes(f + "dted/E010/N10.DT0",
                    MakeDtedCell0(10, 10, [&](int x, int y) { return x == 60 && y == 60 ? std::max(special, -32767) : 40; }));
         return ImportDted(f);
       }},
      {"GTOPO30", false, -9999, 90 - 3600.5 / 120, -20 + 2400.5 / 120, 10.0f,
       [](double lat, double lon, double& a, double& b) {
         a = (90 - lat) * 120 - 0.5 - 3500;
         b = (lon + 20) * 120 - 0.5 - 2300;
       },
       [](const std::string& f, int special) {
         WriteTileWindow(f + "W020N90/W020N90.dem", 4800LL * 6000 * 2, 4800, true, 3580, 3620, 2380, 2420,
                         [&](int r, int c) { return r == 3600 && c == 2400 ? special : 40; });
         return ImportGtopo30(f);
       }},
      {"GLOBE", false, -500, 90 - 3600.5 / 120, -180 + 3600.5 / 120, 10.0f,
       [](double lat, double lon, double& a, double& b) {
         a = (90 - lat) * 120 - 0.5 - 3500;
         b = (lon + 180) * 120 - 0.5 - 3500;
       },
       [](const std::string& f, int special) {
         WriteTileWindow(f + "a10g", 10800LL * 4800 * 2, 10800, false, 3580, 3620, 3580, 3620,
                         [&](int r, int c) { return r == 3600 && c == 3600 ? special : 40; });
         return ImportGlobe(f);
       }},
      {"BIL", true, -9999, 20.1, 10.1, 6.0f,
       [](double lat, double lon, double& a, double& b) {
         a = (20.2 - lat) / 0.005 + 80;
         b = (lon - 10.0) / 0.005 + 80;
       },
       [](const std::string& f, int special) {
         WriteBytes(f + "a.bil", Raster16(41, 41, [&](int c, int r) { return r == 20 && c == 20 ? special : 40; }));
         WriteBytes(f + "a.hdr", "NROWS 41\nNCOLS 41\nCELLSIZE 0.005\nXLLCENTER 10.0\nYLLCENTER 20.0\n");
         return ImportBil(f);
       }},
  };
  setenv("KSV_CALC_LIB", REALCALC, 1);
  ksvcalc::ResetCalcBinding();
  for (const Source& src : sources) {
    for (int special : {-1500, -1000, src.ownVoid, -999, 0, 700}) {
      SCOPED_TRACE(testing::Message() << src.name << " " << special);
      const bool isVoid = special <= -1000 || special == src.ownVoid;
      const std::string f = dir + src.name + std::to_string(special + 40000) + "/";
      MakeDirs(f);
      // About two nodes a sample, off the sample lines.
      SetMap(src.lat + 0.00011 * src.sizeKm, src.lon - 0.00007 * src.sizeKm, src.sizeKm, 23, 23);
      gElevGrid.Redim(23, 23, -7);
      ASSERT_TRUE(src.import(f, special));
      int kept = 0;
      for (int gx = 0; gx < 23; ++gx)
        for (int gy = 0; gy < 23; ++gy) {
          double a = 0, b = 0;
          src.position(NodeLat(gy), NodeLon(gx), a, b);
          ASSERT_TRUE(a > 2 && b > 2 && a < 198 && b < 198) << "the map stays inside the window";
          const double fa = a - std::floor(a), fb = b - std::floor(b);
          // The special sample's weight at this node.
          const double wa = std::floor(a) == 100 ? 1 - fa : (std::floor(a) == 99 ? fa : 0);
          const double wb = std::floor(b) == 100 ? 1 - fb : (std::floor(b) == 99 ? fb : 0);
          const double w = wa * wb;
          const int got = gElevGrid(gx, gy);
          if (!isVoid) {
            ASSERT_NEAR(got, 40 + w * (special - 40), 0.51) << gx << "," << gy;
          } else if (w > 1e-3) {
            ASSERT_EQ(got, src.fills ? 40 : -7) << gx << "," << gy;
            ++kept;
          } else if (w == 0) {
            ASSERT_EQ(got, 40) << gx << "," << gy;
          }
        }
      if (isVoid) {
        EXPECT_GE(kept, 1);
        EXPECT_LE(kept, 25);
      }
    }
  }
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  EXPECT_TRUE(messages.empty());
}

// Tiles the calculation library refuses (a GTOPO30 header with an infinite
// cell size, a file that is no DTED cell): the user is told which file, the
// grid keeps what it had, and a DTED cell still comes from the next file form.
TEST_F(ImportTest, UnreadableTilesAreReportedAndLeaveTheMapAlone) {
  setenv("KSV_CALC_LIB", REALCALC, 1);
  ksvcalc::ResetCalcBinding();
  WriteBytes(dir + "g/W020N90/W020N90.dem", ReadBytes(DataPath("gtopo30/W002N52.DEM")));
  for (const char* line : {"XDIM inf", "XDIM nan", "YDIM 1e300", "XDIM 0"}) {
    SCOPED_TRACE(line);
    WriteBytes(dir + "g/W020N90/W020N90.HDR",
               std::string("BYTEORDER M\r\nNROWS 240\r\nNCOLS 240\r\nNBITS 16\r\n") + line + "\r\n");
    messages.clear();
    SetMap(53, -1, 50, 40, 40);
    gElevGrid.Redim(40, 40, -3);
    EXPECT_TRUE(ImportGtopo30(dir + "g"));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].find("W020N90.dem"), std::string::npos) << messages[0];
    EXPECT_NE(messages[0].find("Het bestand kan niet gelezen worden"), std::string::npos) << messages[0];
    for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], -3) << i;
  }
  // DTED: a level-2 file that is no cell, and a good level-0 cell beside it.
  WriteBytes(dir + "d/dted/E010/N10.DT2", std::string(5000, 'x'));
  messages.clear();
  SetMap(10.5, 10.5, 5, 20, 20);
  gElevGrid.Redim(20, 20, -3);
  EXPECT_TRUE(ImportDted(dir + "d"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("N10.DT2"), std::string::npos) << messages[0];
  for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], -3) << i;
  WriteBytes(dir + "d/dted/E010/N10.DT0", MakeDtedCell0(10, 10, [](int, int) { return 55; }));
  messages.clear();
  EXPECT_TRUE(ImportDted(dir + "d"));
  EXPECT_EQ(messages.size(), 1u);
  for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], 55) << i;
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
}

// Sample (longitude line x, sample y from the south) of a real DTED cell of
// `lat` samples a line, straight from its bytes.
int DtedCellSample(const std::string& cell, int lat, int x, int y) {
  const size_t o = 3428 + static_cast<size_t>(x) * (12 + 2 * lat) + 8 + 2 * static_cast<size_t>(y);
  const int m = ((static_cast<unsigned char>(cell[o]) & 0x7F) << 8) | static_cast<unsigned char>(cell[o + 1]);
  return (static_cast<unsigned char>(cell[o]) & 0x80) ? -m : m;
}

// A map built from a real DTED cell through the calculation library: every
// node holds the cell's bilinear height at the node's own longitude and
// latitude (within 1 m), wherever the cell's edges fall between the grid's
// columns and rows. Whole-number offsets put the cell up to one node west and
// south of its place, hundreds of metres off on a steep coast.
TEST_F(ImportTest, RealDtedCellsAtTheirTruePlace) {
  setenv("KSV_CALC_LIB", REALCALC, 1);
  ksvcalc::ResetCalcBinding();
  const struct {
    const char* file;
    const char* placed;
    int la, lo, side;  // the cell's south-west corner, samples a line
    float lat, lon, sizeKm;
    int nx, ny;
  } cases[] = {
      // Southern Ontario, level 0: the map inside the cell.
      {"dted/n43.dt0", "d/dted/W080/N43.DT0", 43, -80, 121, 43.5f, -79.5f, 40, 61, 41},
      // Sao Tome, level 1 (sea, voids and a steep island): the map inside.
      {"dted/n00_e006_3arc_v2.dt1", "d/dted/E006/N00.DT1", 0, 6, 1201, 0.27f, 6.58f, 25, 97, 83},
      // The same cell with its south and west edges between grid rows and
      // columns inside the map (nothing lies beyond them).
      {"dted/n00_e006_3arc_v2.dt1", "d/dted/E006/N00.DT1", 0, 6, 1201, 0.05f, 6.03f, 20, 53, 47},
  };
  gIgnoreMissing = true;
  int allNextToVoid = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file + std::string(" ") + std::to_string(c.lat) + " " + std::to_string(c.lon));
    fs::remove_all(dir + "d");
    const std::string cell = ReadBytes(DataPath(c.file));
    WriteBytes(dir + c.placed, cell);
    gMap = MapRecord{};
    gMap.lat = c.lat;
    gMap.lon = c.lon;
    gMap.sizeKm = c.sizeKm;
    gElevGrid.Redim(c.nx, c.ny, -9999);
    ASSERT_TRUE(ImportDted(dir + "d"));
    const DtedCall call = DtedCellCall(dir + "d", c.lo, c.la);
    EXPECT_NE(call.colEdge, std::floor(call.colEdge)) << "the cell's west edge lies between two columns";
    const auto sample = [&](int y, int x) { return DtedCellSample(cell, c.side, x, y); };
    int compared = 0, outside = 0, nextToVoid = 0;
    for (int gx = 0; gx < c.nx; ++gx)
      for (int gy = 0; gy < c.ny; ++gy) {
        const double lat = NodeLat(gy), lon = NodeLon(gx);
        const double y = (lat - c.la) * (c.side - 1), x = (lon - c.lo) * (c.side - 1);
        if (y < -1e-6 || x < -1e-6) {
          ASSERT_EQ(gElevGrid(gx, gy), -9999) << "outside the cell: " << gx << "," << gy;
          ++outside;
          continue;
        }
        double h = 0;
        if (!Bilinear(sample, c.side, c.side, y, x, -1000, h)) {
          // Next to a void: the cell's filled height, as the point reader
          // reads it.
          float direct = 0;
          bool filled = false;
          ASSERT_TRUE(ReadDtedHeight(lat, lon, direct, dir + "d", &filled)) << "node " << gx << "," << gy;
          EXPECT_TRUE(filled) << "node " << gx << "," << gy;
          ASSERT_NEAR(gElevGrid(gx, gy), direct, 1.0) << "node " << gx << "," << gy;
          ++nextToVoid;
          continue;
        }
        ASSERT_NEAR(gElevGrid(gx, gy), h, 1.0) << "node " << gx << "," << gy;
        // The point reader reads the same cell at the same place.
        float direct = 0;
        ASSERT_TRUE(ReadDtedHeight(lat, lon, direct, dir + "d"));
        ASSERT_NEAR(direct, h, 0.01) << "node " << gx << "," << gy;
        ++compared;
      }
    EXPECT_GT(compared, c.nx * c.ny * 8 / 10 - outside);
    allNextToVoid += nextToVoid;
    gDtedCache.Close();
  }
  EXPECT_GT(allNextToVoid, 0);
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  EXPECT_TRUE(messages.empty());
}

// --- voids that no source fills ---

// A map built from one source slot and no-data -9999.
MapBuildResult BuildFrom(int type, const std::string& folder, double lat, double lon, float sizeKm, int nodes) {
  gMap = MapRecord{};
  gMap.lat = static_cast<float>(lat);
  gMap.lon = static_cast<float>(lon);
  gMap.sizeKm = sizeKm;
  gNoDataElev = -9999;
  gSourceTypes = {static_cast<int16_t>(type), 0, 0, 0, 0};
  gSourcePaths = {folder, "", "", "", ""};
  return BuildMapFromSources(nodes, nodes, false);
}

// A void block inside a slope, at a tile's edge and in its corner: every
// node the tile covers gets a height between the valid heights around the
// block (inside the slope the slope's own height), the point reader reads
// the same, the build counts the nodes it filled, and the nodes beyond the
// tile, which no source covers, keep the no-data elevation.
TEST_F(ImportTest, VoidBlocksInASlopeAreFilledBetweenTheirNeighbours) {
  const Ramp plane{-1, 2, 1000};  // rows from 21 N, columns from 20 E
  const struct {
    const char* what;
    int r0, r1, c0, c1;  // the void block, inclusive
    double lat, lon;     // the map's centre
    bool inside;         // the block lies inside the tile: the slope is exact
  } cases[] = {
      {"inside", 400, 459, 300, 379, 21 - 430 / 1200.0, 20 + 340 / 1200.0, true},
      {"on the north edge", 0, 30, 600, 640, 20.99713, 20.5173, false},
      {"in the south-east corner", 1170, 1200, 1180, 1200, 20.00137, 20.99871, false},
  };
  gIgnoreMissing = true;
  for (const auto& k : cases) {
    SCOPED_TRACE(k.what);
    const std::string f = dir + "slope" + std::to_string(k.r0) + "/";
    WriteBytes(f + "N20E020.hgt", MakeHgt(1201, [&](int r, int c) {
                 return r >= k.r0 && r <= k.r1 && c >= k.c0 && c <= k.c1 ? -32768 : plane.at(r, c);
               }));
    int lo = 1 << 20, hi = -(1 << 20);
    for (int r = k.r0 - 1; r <= k.r1 + 1; ++r)
      for (int c = k.c0 - 1; c <= k.c1 + 1; ++c)
        if (r >= 0 && c >= 0 && r <= 1200 && c <= 1200 && !(r >= k.r0 && r <= k.r1 && c >= k.c0 && c <= k.c1)) {
          lo = std::min(lo, plane.at(r, c));
          hi = std::max(hi, plane.at(r, c));
        }
    const MapBuildResult built = BuildFrom(1, f, k.lat, k.lon, 6, 61);
    ASSERT_TRUE(built);
    int filledNodes = 0, beyond = 0;
    for (int gx = 0; gx < 61; ++gx)
      for (int gy = 0; gy < 61; ++gy) {
        SCOPED_TRACE(testing::Message() << gx << "," << gy);
        const double lat = NodeLat(gy), lon = NodeLon(gx);
        const int got = gElevGrid(gx, gy);
        if (lat < 20 - 1e-9 || lat > 21 + 1e-9 || lon < 20 - 1e-9 || lon > 21 + 1e-9) {
          ASSERT_EQ(got, -9999);
          ++beyond;
          continue;
        }
        float direct = 0;
        bool filled = false;
        ASSERT_TRUE(ReadSrtmHeight(lat, lon, direct, f, &filled));
        ASSERT_NEAR(got, direct, 0.51);
        const double exact = plane.exact((21 - lat) * 1200, (lon - 20) * 1200);
        if (!filled) {
          ASSERT_NEAR(got, exact, 0.51);
          continue;
        }
        ++filledNodes;
        ASSERT_GE(got, lo);
        ASSERT_LE(got, hi);
        if (k.inside) {
          ASSERT_NEAR(got, exact, 1.01);
        }
      }
    EXPECT_GT(filledNodes, 100);
    // The build and the point reader judge a node whose weight on a void is
    // next to nothing each by its own rounding.
    EXPECT_NEAR(built.voidsFilled, filledNodes, filledNodes / 50 + 2);
    EXPECT_EQ(beyond > 0, !k.inside);
    gHgtCache.Close();
  }
  EXPECT_TRUE(messages.empty());
}

// The transmitter on Wheeler Peak: the tile has voids right beside the
// summit (north and east of it), so at some cell sizes the nodes around the
// peak touch them. The map centred on the peak reads the summit's height
// there (the bilinear height of the four samples around it, 3956.6 m).
TEST_F(ImportTest, WheelerPeakStandsOnItsSummitAtEveryCellSize) {
  const double lat = 38.9858, lon = -114.3142;
  const std::string tile = ReadBytes(DataPath("srtm3/N38W115.hgt"));
  const double row = (39 - lat) * 1200, col = (lon + 115) * 1200;
  double summit = 0;
  ASSERT_TRUE(Bilinear([&](int r, int c) { return BigEndianSample(tile, 1201, r, c); }, 1201, 1201, row, col,
                       -1000, summit));
  EXPECT_NEAR(summit, 3956.6, 0.1);
  int voidsBeside = 0;
  for (int r = 15; r <= 18; ++r)
    for (int c = 822; c <= 826; ++c) voidsBeside += BigEndianSample(tile, 1201, r, c) == -32768;
  EXPECT_GT(voidsBeside, 3);
  for (int cell__m : {60, 90, 100}) {
    SCOPED_TRACE(cell__m);
    const float sizeKm = 20;
    const int nodes = static_cast<int>(sizeKm * 1000 / cell__m) + 1;
    gNoDataElev = 0;
    gMap = MapRecord{};
    gMap.lat = static_cast<float>(lat);
    gMap.lon = static_cast<float>(lon);
    gMap.sizeKm = sizeKm;
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {DataPath("srtm3"), "", "", "", ""};
    ASSERT_TRUE(BuildMapFromSources(nodes, nodes, false));
    float h = 0;
    ASSERT_TRUE(ElevationAt(gMap.lon, gMap.lat, h));
    EXPECT_NEAR(h, summit, 30);
    // Off the centre too: nowhere on the summit ridge a pit.
    float x = 0, y = 0;
    uint8_t cls = 0;
    for (double d : {-0.002, 0.0, 0.002})
      for (double e : {-0.002, 0.0, 0.002}) {
        ASSERT_TRUE(ElevationAt(static_cast<float>(lon + e), static_cast<float>(lat + d), x, y, h, false, cls));
        EXPECT_GT(h, 3500) << d << " " << e;
      }
  }
}

// A tile that is all void gives nothing: its cells keep the no-data
// elevation, or take a lower slot's data; the point reader gives no height.
TEST_F(ImportTest, ATileThatIsAllVoidGivesNothing) {
  WriteBytes(dir + "void/N20E020.hgt", MakeHgt(1201, [](int, int) { return -32768; }));
  MapBuildResult built = BuildFrom(1, dir + "void", 20.5, 20.5, 10, 31);
  ASSERT_TRUE(built);
  EXPECT_EQ(built.voidsFilled, 0);
  for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], -9999) << i;
  float h = 0;
  bool filled = true;
  EXPECT_FALSE(ReadSrtmHeight(20.5, 20.5, h, dir + "void", &filled));
  EXPECT_FALSE(filled);
  // A BIL raster of 50 m below it.
  WriteBytes(dir + "bil/all.bil", Raster16(101, 101, [](int, int) { return 50; }));
  WriteBytes(dir + "bil/all.hdr", "NROWS 101\nNCOLS 101\nCELLSIZE 0.01\nXLLCENTER 20.0\nYLLCENTER 20.0\n");
  gSourceTypes = {5, 0, 0, 0, 1};
  gSourcePaths = {dir + "bil", "", "", "", dir + "void"};
  built = BuildMapFromSources(31, 31, false);
  ASSERT_TRUE(built);
  EXPECT_EQ(built.voidsFilled, 0);
  for (size_t i = 0; i < gElevGrid.size(); ++i) ASSERT_EQ(gElevGrid.data()[i], 50) << i;
  gSourceTypes = {1, 0, 0, 0, 1};
  gSourcePaths = {dir + "void", "", "", "", dir + "void"};
  EXPECT_EQ(SourceElevationAt(20.5, 20.5, h), -1);
  EXPECT_EQ(h, -9999.0f);
}

// Where the source of a higher slot has a void, a lower slot's data stands,
// whatever the two formats; only without it is the void filled (from the
// higher source's 900 m around it). GTOPO30 and DTED go through the
// calculation library.
TEST_F(ImportTest, LowerSlotDataWinsOverTheFill) {
  // Every source covers 45 N .. 46 N, 10 E .. 11 E with a void block over
  // 45.45 .. 45.55 N, 10.45 .. 10.55 E (or, below, 777 m everywhere).
  const auto inBlock = [](double lat, double lon) {
    return lat > 45.45 - 1e-9 && lat < 45.55 + 1e-9 && lon > 10.45 - 1e-9 && lon < 10.55 + 1e-9;
  };
  const auto height = [&](bool holed, double lat, double lon) {
    return holed ? (inBlock(lat, lon) ? -32767 : 900) : 777;
  };
  struct Format {
    const char* name;
    int type;
    std::function<void(const std::string& folder, bool holed)> write;
  };
  const std::vector<Format> formats = {
      {"SRTM", 1,
       [&](const std::string& f, bool holed) {
         WriteBytes(f + "N45E010.hgt", MakeHgt(1201, [&](int r, int c) {
                      const int v = height(holed, 46 - r / 1200.0, 10 + c / 1200.0);
                      return v == -32767 ? -32768 : v;
                    }));
       }},
      {"DTED", 2,
       [&](const std::string& f, bool holed) {
         WriteBytes(f + "dted/E010/N45.DT0",
                    MakeDtedCell0(45, 10, [&](int x, int y) { return height(holed, 45 + y / 120.0, 10 + x / 120.0); }));
       }},
      {"GTOPO30", 3,
       [&](const std::string& f, bool holed) {
         // Rows 5280 .. 5400 and columns 3600 .. 3720 of W020N90 hold the square.
         WriteTileWindow(f + "W020N90/W020N90.dem", 4800LL * 6000 * 2, 4800, true, 5270, 5410, 3590, 3730,
                         [&](int r, int c) {
                           const int v = height(holed, 90 - (r + 0.5) / 120, -20 + (c + 0.5) / 120);
                           return v == -32767 ? -9999 : v;
                         });
       }},
      {"BIL", 5,
       [&](const std::string& f, bool holed) {
         WriteBytes(f + "a.bil", Raster16(101, 101, [&](int c, int r) {
                      const int v = height(holed, 46 - r * 0.01, 10 + c * 0.01);
                      return v == -32767 ? -9999 : v;
                    }));
         WriteBytes(f + "a.hdr", "NROWS 101\nNCOLS 101\nCELLSIZE 0.01\nXLLCENTER 10.0\nYLLCENTER 45.0\n");
       }},
  };
  setenv("KSV_CALC_LIB", REALCALC, 1);
  ksvcalc::ResetCalcBinding();
  const struct {
    int upper, lower;  // indexes into formats; lower -1: none
  } pairs[] = {{0, 2}, {0, 1}, {1, 3}, {3, 0}, {0, -1}, {1, -1}, {3, -1}};
  for (const auto& p : pairs) {
    const Format& up = formats[p.upper];
    SCOPED_TRACE(std::string(up.name) + " over " + (p.lower >= 0 ? formats[p.lower].name : "nothing"));
    const std::string fu = dir + "u" + std::to_string(p.upper) + "/";
    const std::string fl = dir + "l" + std::to_string(p.lower) + "/";
    up.write(fu, true);
    gMap = MapRecord{};
    gMap.lat = 45.5013f;
    gMap.lon = 10.4987f;
    gMap.sizeKm = 20;
    gNoDataElev = -9999;
    gSourceTypes = {0, 0, 0, 0, static_cast<int16_t>(up.type)};
    gSourcePaths = {"", "", "", "", fu};
    if (p.lower >= 0) {
      formats[p.lower].write(fl, false);
      gSourceTypes[0] = static_cast<int16_t>(formats[p.lower].type);
      gSourcePaths[0] = fl;
    }
    const MapBuildResult built = BuildMapFromSources(41, 41, false);
    ASSERT_TRUE(built);
    int under = 0, around = 0;
    for (int gx = 0; gx < 41; ++gx)
      for (int gy = 0; gy < 41; ++gy) {
        const double lat = NodeLat(gy), lon = NodeLon(gx);
        const int got = gElevGrid(gx, gy);
        // Inside the block by more than a sample of the coarsest source.
        if (lat > 45.47 && lat < 45.53 && lon > 10.47 && lon < 10.53) {
          ASSERT_EQ(got, p.lower >= 0 ? 777 : 900) << gx << "," << gy;
          ++under;
        } else if (!inBlock(lat, lon) && (lat < 45.43 || lat > 45.57 || lon < 10.43 || lon > 10.57)) {
          ASSERT_EQ(got, 900) << gx << "," << gy;
          ++around;
        }
      }
    EXPECT_GT(under, 30);
    EXPECT_GT(around, 100);
    if (p.lower >= 0) {
      EXPECT_EQ(built.voidsFilled, 0);
    } else {
      EXPECT_GE(built.voidsFilled, under);
    }
    gHgtCache.Close();
    gDtedCache.Close();
    gDemCache.Close();
  }
  unsetenv("KSV_CALC_LIB");
  ksvcalc::ResetCalcBinding();
  EXPECT_TRUE(messages.empty());
}

}  // namespace
