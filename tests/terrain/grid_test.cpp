// The terrain model: map corners, positions on the grid, grid sampling, fill.
#include <cmath>
#include <new>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/task.h"
#include "platform/memory.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "terrain/seams.h"
#include "terrain_fixture.h"

namespace {

class GridTest : public TerrainTest {};

struct CornerCase {
  double lat, lon;
  float sizeKm;
  int nx, ny;
  double latSpan, lonSpan;  // expected, degrees
};

TEST_F(GridTest, CornersFromCentreSizeAndGridShape) {
  const CornerCase cases[] = {
      {45, 0, 50, 400, 400, 0.449943, 0.636316},
      {45, 0, 50, 400, 200, 0.449943, 1.275829},  // 399/199 times the latitude span / cos 45
      {0, 10, 100, 101, 101, 0.899886, 0.899886},
      {-60, -73, 20, 11, 21, 0.179977, 0.179977 / 20 * 10 / 0.5},
  };
  for (const CornerCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lat << " " << c.sizeKm << " " << c.nx << "x" << c.ny);
    SetMap(c.lat, c.lon, c.sizeKm, c.nx, c.ny);
    const MapCorners& m = gMapCorners;
    EXPECT_NEAR(m.lat1 - m.lat3, c.latSpan, 2e-5);
    EXPECT_NEAR(m.lon3 - m.lon1, c.lonSpan, 2e-5);
    EXPECT_EQ(m.lat1, m.lat2);
    EXPECT_EQ(m.lat3, m.lat4);
    EXPECT_EQ(m.lon1, m.lon4);
    EXPECT_EQ(m.lon2, m.lon3);
    EXPECT_NEAR((m.lat1 + m.lat3) / 2, c.lat, 1e-5);
    EXPECT_NEAR((m.lon1 + m.lon3) / 2, c.lon, 1e-5);
  }
}

TEST_F(GridTest, SizeBelowHalfKilometreIsRaised) {
  SetMap(45, 0, 0.3f, 400, 400);
  EXPECT_EQ(gMap.sizeKm, 0.5f);
  EXPECT_NEAR(gMapCorners.lat1 - gMapCorners.lat3, 0.5 / 6367 / 0.017453292519943278, 5e-6);
}

TEST_F(GridTest, CornersWithoutUsableGridKeepCentreLongitude) {
  gMap = MapRecord{};
  gMap.lat = 10;
  gMap.lon = 20;
  gMap.sizeKm = 10;
  gElevGrid.Redim(0, 0);  // not dimensioned
  gMapCorners.city = 7;
  ComputeMapCorners(gMap);
  EXPECT_EQ(gMapCorners.lon1, 20.0f);
  EXPECT_EQ(gMapCorners.lon3, 20.0f);
  EXPECT_GT(gMapCorners.lat1, gMapCorners.lat3);
  EXPECT_EQ(gMapCorners.city, 7);  // untouched
  gElevGrid.Redim(10, 1);  // a single row
  ComputeMapCorners(gMap);
  EXPECT_EQ(gMapCorners.lon1, 20.0f);
}

TEST_F(GridTest, ElevationAtGridPositionsAndEdges) {
  SetMap(45, 10, 10, 11, 6);
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r < 6; ++r) gElevGrid(c, r) = static_cast<int16_t>(100 * r + c);
  const MapCorners m = gMapCorners;
  float x = -1, y = -1, h = 0;
  uint8_t cls = 9;
  // North-east corner: the last node, on the grid.
  EXPECT_TRUE(ElevationAt(m.lon3, m.lat1, x, y, h, false, cls));
  EXPECT_NEAR(x, 10, 1e-3);
  EXPECT_NEAR(y, 5, 1e-3);
  EXPECT_NEAR(h, 510, 0.05);
  EXPECT_EQ(cls, 0);
  // South-west corner: node (0, 0), row 0 is the south edge.
  EXPECT_TRUE(ElevationAt(m.lon1, m.lat3, x, y, h, false, cls));
  EXPECT_NEAR(h, 0, 0.05);
  // Half way between nodes: bilinear, to 0.1 m.
  const float lon = m.lon1 + (m.lon3 - m.lon1) * 2.5f / 10;
  const float lat = m.lat3 + (m.lat1 - m.lat3) * 1.5f / 5;
  EXPECT_TRUE(ElevationAt(lon, lat, x, y, h, false, cls));
  EXPECT_NEAR(h, 152.5, 0.06);
  // West of the west edge and south of the south edge: off the grid.
  gNoDataElev = -9999;
  EXPECT_FALSE(ElevationAt(m.lon1 - 0.0001f, m.lat3 + 0.001f, x, y, h, false, cls));
  EXPECT_EQ(h, -9999.0f);
  EXPECT_FALSE(ElevationAt(m.lon1 + 0.001f, m.lat3 - 0.0001f, x, y, h, false, cls));
  // Less than one node spacing beyond the east edge still counts (edge nodes).
  const float dx = (m.lon3 - m.lon1) / 10;
  EXPECT_TRUE(ElevationAt(m.lon3 + dx * 0.5f, m.lat3, x, y, h, false, cls));
  EXPECT_NEAR(h, 10, 0.05);
  EXPECT_FALSE(ElevationAt(m.lon3 + dx * 1.01f, m.lat3, x, y, h, false, cls));
}

TEST_F(GridTest, SnapRoundsHalvesToTheEvenNode) {
  gElevGrid.Redim(11, 6);
  for (int c = 0; c < 11; ++c)
    for (int r = 0; r < 6; ++r) gElevGrid(c, r) = static_cast<int16_t>(100 * r + c);
  gMapCorners = MapCorners{0, 10, 10, 0, 5, 5, 0, 0, 0};  // one degree per node
  struct {
    float lon, lat, x, y, h;
  } cases[] = {{2.5f, 1.5f, 2, 2, 202}, {3.5f, 2.5f, 4, 2, 204}, {2.4f, 0.6f, 2, 1, 102}};
  for (auto& c : cases) {
    float x = 0, y = 0, h = 0;
    uint8_t cls = 0;
    EXPECT_TRUE(ElevationAt(c.lon, c.lat, x, y, h, true, cls));
    EXPECT_EQ(x, c.x);
    EXPECT_EQ(y, c.y);
    EXPECT_EQ(h, c.h);
  }
}

// A longitude and the same plus or minus 360 are one place on every map:
// across Greenwich (a track written 0..360), across 180 with the east edge
// beyond 180 or the west edge beyond -180. A longitude written within 180 of
// the map's centre is placed to the last bit as it always was. A map more
// than 180 degrees wide places by its centre: a position more than 180
// degrees east of its west edge is still on it.
TEST_F(GridTest, ElevationAtPlacesEveryCopyOfALongitudeAlike) {
  struct Case {
    const char* what;
    double centre;  // the map's centre longitude
    float lon;      // as written
    double placed;  // where the map has it
    int columns = 101;
    float sizeKm = 100;
  };
  const Case cases[] = {
      {"across Greenwich, written 0..360", 0, 359.9f, -0.1},
      {"across Greenwich, written -180..180", 0, -0.1f, -0.1},
      {"across Greenwich, east of it", 0, 0.1f, 0.1},
      {"east edge beyond 180, written west of 180", 179.8, -179.9f, 180.1},
      {"east edge beyond 180, written east of 180", 179.8, 180.1f, 180.1},
      {"west edge beyond -180, written east of 180", -179.8, 179.9f, -180.1},
      {"west edge beyond -180, written west of -180", -179.8, -180.1f, -180.1},
      {"an ordinary map", 10, 10.1f, 10.1},
      // 270 degrees wide: 235 east of the west edge is 100 east of the centre.
      {"a map wider than 180 degrees, far east of its west edge", 0, 100, 100, 201, 15000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetMap(0, c.centre, c.sizeKm, c.columns, 101);
    for (int col = 0; col < c.columns; ++col)
      for (int r = 0; r < 101; ++r) gElevGrid(col, r) = static_cast<int16_t>(col);
    const MapCorners& m = gMapCorners;
    const double w = static_cast<double>(m.lon3) - m.lon1;
    float x = 0, y = 0, h = 0;
    uint8_t cls = 0;
    EXPECT_TRUE(ElevationAt(c.lon, 0, x, y, h, false, cls));
    const int last = c.columns - 1;
    EXPECT_NEAR(x, (c.placed - m.lon1) / w * last, 0.01);
    EXPECT_NEAR(h, x, 0.06);  // the grid's heights count its columns
    if (std::fabs(c.lon - c.centre) <= 180) {
      EXPECT_EQ(x, static_cast<float>((static_cast<double>(c.lon) - m.lon1) / w * last));  // as it always was
    }
  }
}

// Corners that span no area are no map: the blank grid's (no corners at
// all), a grid of no width (a single column, a map on a pole: latitude only)
// and one of no height (longitude only). No position has a height on it, not
// even the grid position the caller passed: no 0 m stands in.
TEST_F(GridTest, MapWithoutExtentGivesNoHeight) {
  struct Case {
    const char* what;
    MapCorners corners;
    float lon, lat;  // a position on the corners' line
  };
  const Case cases[] = {
      {"the blank grid", MapCorners{}, 0, 0},
      {"latitude only", MapCorners{5, 5, 5, 5, 52, 52, 51, 51, 0}, 5, 51.5f},
      {"longitude only", MapCorners{4, 6, 6, 4, 51, 51, 51, 51, 0}, 5, 51},
  };
  gElevGrid.Redim(5, 5, 17);
  gNoDataElev = -500;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gMapCorners = c.corners;
    EXPECT_FALSE(CornersSpanArea(c.corners));
    EXPECT_FALSE(GridIsMap());
    float x = 1.25f, y = 2.75f, h = 0;
    uint8_t cls = 3;
    EXPECT_FALSE(ElevationAt(c.lon, c.lat, x, y, h, false, cls));
    EXPECT_EQ(x, 1.25f);
    EXPECT_EQ(y, 2.75f);
    EXPECT_EQ(h, -500);
    EXPECT_EQ(cls, 0);
    EXPECT_FALSE(ElevationAt(c.lon, c.lat, h));
  }
  gNoDataElev = 0;
}

TEST_F(GridTest, LandCoverClassOnlyWhenInUseAndShaped) {
  gElevGrid.Redim(4, 3);
  gLandCover.Redim(4, 3);
  gLandCover(2, 1) = 7;
  float h = 0;
  uint8_t cls = 0;
  gUseLandCover = false;
  EXPECT_TRUE(GridElevationAt(2.3f, 1.6f, h, cls));
  EXPECT_EQ(cls, 0);
  gUseLandCover = true;
  EXPECT_TRUE(GridElevationAt(2.3f, 1.6f, h, cls));
  EXPECT_EQ(cls, 7);
  gLandCover.Redim(1, 1);  // land cover off shape
  EXPECT_TRUE(GridElevationAt(2.3f, 1.6f, h, cls));
  EXPECT_EQ(cls, 0);
}

TEST_F(GridTest, GridElevationAtRejectsOutsideAndNaN) {
  gElevGrid.Redim(3, 3, 50);
  gNoDataElev = -1;
  float h = 0;
  uint8_t cls = 3;
  const float bad[][2] = {{-0.01f, 1}, {1, -0.5f}, {3, 1}, {1, 3.2f}, {NAN, 1}, {1, INFINITY}};
  for (auto& p : bad) {
    EXPECT_FALSE(GridElevationAt(p[0], p[1], h, cls)) << p[0] << "," << p[1];
    EXPECT_EQ(h, -1.0f);
    EXPECT_EQ(cls, 0);
  }
  EXPECT_TRUE(GridElevationAt(2.9f, 2.9f, h, cls));
  EXPECT_EQ(h, 50.0f);
}

TEST_F(GridTest, FillElevationRunsToTheEnd) {
  gElevGrid.Redim(30, 7);
  EXPECT_TRUE(FillElevation(-9999));
  for (int c = 0; c < 30; ++c)
    for (int r = 0; r < 7; ++r) ASSERT_EQ(gElevGrid(c, r), -9999);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(GridTest, FillElevationStopTakesEffectAtTheNextEighthColumn) {
  gElevGrid.Redim(40, 5, 3);
  // Stop is pressed while columns 9 to 16 are being filled.
  Install(SetEventLoopSeams, WithEvents([] {
            if (gBusy != 0 && gElevGrid(9, 0) == 77) gBusy = 0;
          }));
  EXPECT_FALSE(FillElevation(77));
  for (int c = 0; c < 40; ++c) EXPECT_EQ(gElevGrid(c, 4), c <= 16 ? 77 : 3) << c;
}

TEST_F(GridTest, TaskTotalsFollowTheGrid) {
  Install(SetTaskSeams, CurrentTaskSeams());  // put back at the end of the test
  InstallGridTaskSizes();
  gElevGrid.Redim(120, 80);
  BeginTask(kTaskMapStatistics);
  EXPECT_EQ(gProgressMax, 119);
  BeginTask(kTaskImportGtopo30);
  EXPECT_EQ(gProgressMax, 79);
  EndTask();
}

// A machine with room for blocks of at most `limit` bytes.
ksv::MemorySeams MemoryOf(size_t limit) {
  ksv::MemorySeams m;
  m.mayAllocate = [limit](size_t bytes) { return bytes <= limit; };
  return m;
}

// A value whose copies fail at will, as an allocation does.
struct Fragile {
  static inline bool fail = false;
  int16_t v = 5;
  Fragile() = default;
  Fragile(const Fragile& o) : v(o.v) {
    if (fail) throw std::bad_alloc();
  }
  Fragile& operator=(const Fragile&) = default;
};

TEST_F(GridTest, AGridThatCannotBeHadStaysAsItWas) {
  Grid2D<Fragile> g;
  g.Redim(4, 3);
  g(3, 2).v = 77;
  Fragile::fail = true;
  EXPECT_THROW(g.Redim(400, 300), std::bad_alloc);
  EXPECT_FALSE(g.TryRedim(400, 300));
  Fragile::fail = false;
  EXPECT_EQ(g.nx(), 4);
  EXPECT_EQ(g.ny(), 3);
  EXPECT_EQ(g(3, 2).v, 77);

  // The memory check refuses before anything is allocated.
  gElevGrid.Redim(40, 30);
  gElevGrid(3, 4) = 77;
  Install(ksv::SetMemorySeams, MemoryOf(100u << 20));
  EXPECT_FALSE(gElevGrid.TryRedim(12000, 9000));
  EXPECT_EQ(gElevGrid.nx(), 40);
  EXPECT_EQ(gElevGrid.ny(), 30);
  EXPECT_EQ(gElevGrid(3, 4), 77);
  // Within the limit the grid is taken anew, all the fill.
  EXPECT_TRUE(gElevGrid.TryRedim(1000, 500, int16_t{-9}));
  EXPECT_EQ(gElevGrid.UBound1(), 999);
  EXPECT_EQ(gElevGrid(3, 4), -9);
}

TEST_F(GridTest, ABuildWithoutRoomForItsGridChangesNothing) {
  SetMap(45, 0, 50, 40, 30);
  gElevGrid(3, 4) = 77;
  gMapUnsaved = 0;
  gBusy = 0;
  gSourceTypes = {1, 0, 0, 0, 0};
  Install(ksv::SetMemorySeams, MemoryOf(100u << 20));
  const MapBuildResult built = BuildMapFromSources(12000, 9000, false);
  EXPECT_FALSE(built);
  EXPECT_EQ(built.error, "Onvoldoende geheugen voor een kaart van 12000 x 9000");
  EXPECT_EQ(built.style, vbExclamation);
  EXPECT_EQ(gElevGrid.nx(), 40);
  EXPECT_EQ(gElevGrid(3, 4), 77);
  EXPECT_EQ(gMapUnsaved, 0);
  EXPECT_EQ(gBusy, 0);
  // Taken beforehand, the grid becomes the map's.
  ElevGrid grid;
  ASSERT_TRUE(AllocateMapGrid(grid, 50, 20));
  gSourceTypes = {0, 0, 0, 0, 0};
  ASSERT_TRUE(BuildMapFromSources(std::move(grid), false));
  EXPECT_EQ(gElevGrid.nx(), 50);
  EXPECT_EQ(gElevGrid(3, 4), 0);
  EXPECT_EQ(gMapUnsaved, -1);
}

TEST_F(GridTest, KsvGridViewIsColumnFastest) {
  gElevGrid.Redim(3, 2);
  gElevGrid(2, 1) = 42;
  KsvGrid16 g = AsKsvGrid(gElevGrid);
  EXPECT_EQ(g.nx, 3);
  EXPECT_EQ(g.ny, 2);
  EXPECT_EQ(g.data[2 + 1 * 3], 42);
}

}  // namespace

namespace {

class MapHistoryTest : public TerrainTest {
 protected:
  void SetUp() override {
    TerrainTest::SetUp();
    ResetMapHistory();
    TerrainSeams history = CurrentTerrainSeams();
    history.enableMapHistoryCommands = [this] { ++enabled; };
    history.setMapHistoryButtons = [this](int p, int n) { prevImage = p, nextImage = n; };
    history.openMapDialog = [this](const std::string& c, const MapHistoryEntry& e) {
      captions.push_back(c);
      shown = e;
    };
    Install(SetTerrainSeams, history);
  }
  void TearDown() override {
    ResetMapHistory();
    TerrainTest::TearDown();
  }
  void AddMap(float lat, const std::string& file) {
    gMap.lat = lat;
    gMap.lon = 2 * lat;
    gMap.sizeKm = 10;
    gElevGrid.Redim(30, 20);
    gMapFile = file;
    UpdateMapHistory(0);
  }
  int enabled = 0, prevImage = -1, nextImage = -1;
  std::vector<std::string> captions;
  MapHistoryEntry shown;
};

TEST_F(MapHistoryTest, OneEntry) {
  AddMap(1, "d:\\maps\\alps.map");
  EXPECT_EQ(enabled, 1);
  UpdateMapHistory(1);
  EXPECT_EQ(gMapHistoryPos, 1);
  ASSERT_EQ(captions.size(), 1u);
  EXPECT_EQ(captions[0], "Kaart#1 ..\\alps.map Eigenschappen");
  EXPECT_EQ(prevImage, 2);
  EXPECT_EQ(nextImage, 3);
  EXPECT_EQ(shown.cols, 30);
  EXPECT_EQ(shown.rows, 20);
}

TEST_F(MapHistoryTest, NewEntryGoesAfterTheLast) {
  AddMap(1, "a.map");
  AddMap(2, "b.map");
  AddMap(3, "c.map");
  UpdateMapHistory(1);
  UpdateMapHistory(1);
  EXPECT_EQ(gMapHistoryPos, 1);
  EXPECT_EQ(shown.fileName, "a.map");
  EXPECT_EQ(prevImage, 2);
  EXPECT_EQ(nextImage, 1);
  UpdateMapHistory(2);
  EXPECT_EQ(gMapHistoryPos, 2);
  EXPECT_EQ(prevImage, 0);
  AddMap(4, "d.map");
  EXPECT_EQ(gMapHistory.size(), 4u);
  EXPECT_EQ(gMapHistoryPos, 4);
  EXPECT_EQ(enabled, 1);
  EXPECT_EQ(nextImage, 3);
}

TEST_F(MapHistoryTest, LoadingAMapFileAddsIt) {
  gElevGrid.Redim(5, 4);
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  gMapFile = "";
  // The map file test covers the format; here only the history step.
  const std::string path = dir + "h.map";
  ASSERT_TRUE(SaveMapFile(path));
  ASSERT_TRUE(LoadMapFile(path));
  ASSERT_EQ(gMapHistory.size(), 1u);
  EXPECT_EQ(gMapHistory[0].fileName, "h.map");
  EXPECT_EQ(gMapHistory[0].cols, 5);
}

TEST_F(GridTest, SrtmFolderWarning) {
  const struct {
    const char* source;
    const char* local;
    int16_t internet;
    bool warn;
  } cases[] = {
      {"d:\\srtm\\", "d:\\srtm\\", 1, false},
      {"d:\\srtm", "d:\\srtm\\", 1, false},  // the folder chosen, not its parent
      {"d:\\srtm", "d:\\srtm", 1, false},
      {"/data/srtm", "/data/SRTM/", 1, false},
      {"/data/srtm", "/data/", 1, true},       // the parent is another folder
      {"/data/srtm/tiles", "/data/srtm", 1, true},
      {"D:\\SRTM\\", "d:\\srtm\\", 1, false},
      {"e:\\tiles\\", "d:\\srtm\\", 2, false},  // local files only
      {"e:\\tiles\\", "", 0, false},            // temporary folder, mode 0
      {"e:\\tiles\\", "", 1, true},
  };
  for (auto& c : cases) {
    gSourceTypes = {1, 0, 0, 0, 0};
    gSourcePaths = {c.source, "", "", "", ""};
    gSrtmLocalPath = c.local;
    gSrtmInternet = c.internet;
    const SrtmFolderCheck k = CheckSrtmFolders();
    EXPECT_EQ(k.Warn(), c.warn) << c.source << " " << c.local;
  }
  gSourceTypes = {1, 0, 1, 0, 3};
  gSourcePaths = {"d:\\a\\", "", "d:\\b\\", "", "d:\\c\\"};
  gSrtmLocalPath = "d:\\dl\\";
  gSrtmInternet = 1;
  EXPECT_EQ(CheckSrtmFolders().Message("Opties - Internet - SRTM\r\n"),
            "Opties - Internet - SRTM\r\nd:\\a\\\r\nd:\\b\\\r\n<>\r\nd:\\dl\\");
  // The folders are named as they are spelled: on a file system that tells
  // case "kaarten/andorra" is another folder than "Kaarten/Andorra".
  gSourceTypes = {1, 0, 0, 0, 0};
  // A folder browser gives a folder without a trailing separator: the
  // warning names that folder, not its parent.
  for (const char* source : {"/data/Kaarten/Andorra/", "/data/Kaarten/Andorra", " /data/Kaarten/Andorra "}) {
    gSourcePaths = {source, "", "", "", ""};
    gSrtmLocalPath = "/data/SRTM";
    EXPECT_EQ(CheckSrtmFolders().Message("Opties - Internet - SRTM\r\n"),
              "Opties - Internet - SRTM\r\n/data/Kaarten/Andorra/\r\n<>\r\n/data/SRTM/")
        << source;
  }
}

}  // namespace

TEST_F(GridTest, UnitGroundFollowsTheNewMap) {
  // A map of 10 x 10 nodes around 45 N 10 E whose every node holds `map` m.
  struct Case {
    float stored, map, expected;
    bool onMap;
    int16_t noData = 0;
  } cases[] = {
      {0, -3, -3, true},      // at sea level before, below it on the map
      {120, 95, 120, true},   // stored higher than the map: kept
      {80, 95, 95, true},     // lower than the map: raised
      {-5, -3, -3, true},     // a stored negative height is raised too
      {0, 40, 40, true},
      {0, -3, 0, false},      // off the map: left alone
      {0, -3, -3, true, -9999},        // covered by a source: followed
      {0, -9999, 0, false, -9999},     // no source covered it: left alone
      {120, -9999, 120, false, -9999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.stored << " on " << c.map);
    SetMap(45, 10, 10, 10, 10);
    gElevGrid.Fill(static_cast<int16_t>(c.map));
    gNoDataElev = c.noData;
    float ground = c.stored;
    const float lon = c.onMap ? 10.01f : 11.0f;
    EXPECT_EQ(AdjustGroundToMap(lon, 45.01f, ground), c.onMap);
    EXPECT_EQ(ground, c.expected);
  }
  gNoDataElev = 0;
}
