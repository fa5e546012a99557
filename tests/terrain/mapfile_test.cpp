// The map file: byte layout, round trips, damaged files, load and save.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <random>

#include "core/globals.h"
#include "platform/codepage.h"
#include "platform/memory.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"
#include "terrain_fixture.h"

namespace {

namespace fs = std::filesystem;

class MapFileTest : public TerrainTest {
 protected:
  // A map in memory with distinctive values everywhere.
  // The map made stands for one built: it is held.
  void MakeMap(int nx, int ny, bool landCover) {
    gMapInMemory = true;
    gMap = MapRecord{};
    gMap.lon = -114.25f;
    gMap.lat = 38.75f;
    gMap.sizeKm = 40;
    gMap.Mapmode = 5;
    gMap.con = 30;
    gMap.bri = 70;
    gMap.minx = 1400;
    gMap.maxx = 3959;
    gMap.light = 335;
    gMap.c1 = 3;
    gMap.adjust = 5;
    gMap.hmin = 1401;
    gMap.hmax = 3958;
    gMap.hmoy = 2001.5f;
    gMap.spareByte = 0xAB;
    gMap.spareChar = 'Q';
    gElevGrid.Redim(nx, ny);
    std::mt19937 gen(nx * 31 + ny);
    std::uniform_int_distribution<int> d(-32768, 32767);
    for (size_t i = 0; i < gElevGrid.size(); ++i) gElevGrid.data()[i] = static_cast<int16_t>(d(gen));
    ComputeMapCorners(gMap);
    gMapCorners.city = -1;
    if (landCover) {
      gLandCover.Redim(nx, ny);
      for (size_t i = 0; i < gLandCover.size(); ++i) gLandCover.data()[i] = static_cast<uint8_t>(i % 16);
    } else {
      gLandCover.Redim(1, 1);
    }
  }
};

int32_t I32At(const std::string& b, size_t o) {
  int32_t v;
  std::memcpy(&v, b.data() + o, 4);
  return v;
}
float F32At(const std::string& b, size_t o) {
  float v;
  std::memcpy(&v, b.data() + o, 4);
  return v;
}
int16_t I16At(const std::string& b, size_t o) {
  int16_t v;
  std::memcpy(&v, b.data() + o, 2);
  return v;
}

TEST_F(MapFileTest, LayoutOfTheFile) {
  MakeMap(3, 2, true);
  gElevGrid(0, 0) = 11;   // south-west
  gElevGrid(2, 0) = 22;   // south-east
  gElevGrid(0, 1) = -33;  // north-west
  const std::string b = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  ASSERT_EQ(b.size(), 96u + 12 + 8 + 6);
  EXPECT_EQ(b.substr(0, 4), std::string("\x00\x40\x9C\x45", 4));  // Single 5000.0
  EXPECT_EQ(F32At(b, 0), 5000.0f);
  EXPECT_EQ(I32At(b, 4), 3);
  EXPECT_EQ(I32At(b, 8), 2);
  EXPECT_EQ(F32At(b, 12), gMap.lon);
  EXPECT_EQ(F32At(b, 16), gMap.lat);
  EXPECT_EQ(F32At(b, 20), gMap.sizeKm);
  EXPECT_EQ(I16At(b, 24), 5);          // Mapmode
  EXPECT_EQ(F32At(b, 26), 30.0f);      // con
  EXPECT_EQ(F32At(b, 30), 70.0f);      // bri
  EXPECT_EQ(F32At(b, 42), 335.0f);     // light
  EXPECT_EQ(static_cast<uint8_t>(b[46]), 3);     // c1
  EXPECT_EQ(static_cast<uint8_t>(b[47]), 5);     // adjust
  EXPECT_EQ(F32At(b, 56), 2001.5f);    // hmoy
  EXPECT_EQ(static_cast<uint8_t>(b[60]), 0xAB);  // spareByte
  EXPECT_EQ(b[61], 'Q');                         // spareChar
  EXPECT_EQ(F32At(b, 62), gMapCorners.lon1);
  EXPECT_EQ(F32At(b, 62 + 16), gMapCorners.lat1);
  EXPECT_EQ(I16At(b, 94), -1);         // city
  EXPECT_EQ(I16At(b, 96), 11);         // row 0 (south) first, column 0 first
  EXPECT_EQ(I16At(b, 100), 22);
  EXPECT_EQ(I16At(b, 102), -33);
  EXPECT_EQ(I32At(b, 108), 3);
  EXPECT_EQ(I32At(b, 112), 2);
}

TEST_F(MapFileTest, FileSizesWithAndWithoutLandCover) {
  MakeMap(400, 400, true);
  EXPECT_EQ(EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover).size(), 480104u);
  gLandCover.Redim(1, 1);
  EXPECT_EQ(EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover).size(), 320105u);
}

TEST_F(MapFileTest, SavedAndLoadedMapIsByteIdentical) {
  for (bool cover : {true, false}) {
    SCOPED_TRACE(cover);
    MakeMap(123, 77, cover);
    const MapRecord rec = gMap;
    const MapCorners corners = gMapCorners;
    const ElevGrid elev = gElevGrid;
    const std::string first = dir + "first.map", second = dir + "second.map";
    ASSERT_TRUE(SaveMapFile(first));
    EXPECT_EQ(gMapFile, first);
    EXPECT_EQ(gMapUnsaved, 0);
    EXPECT_EQ(gStatusText, "first.map is opgeslagen");
    // Scramble memory, then load.
    gElevGrid.Redim(5, 5);
    gMap = MapRecord{};
    gMapCorners = MapCorners{};
    gLandCover.Redim(1, 1);
    gMapUnsaved = -1;
    ASSERT_TRUE(LoadMapFile(first));
    EXPECT_EQ(gMapUnsaved, 0);
    EXPECT_TRUE(gElevGrid == elev);
    EXPECT_EQ(std::memcmp(&gMap, &rec, sizeof rec), 0);
    EXPECT_EQ(gMapCorners.lon1, corners.lon1);
    EXPECT_EQ(gMapCorners.lat3, corners.lat3);
    EXPECT_EQ(gMapCorners.city, corners.city);
    EXPECT_EQ(gLandCover.nx(), cover ? 123 : 1);
    ASSERT_TRUE(SaveMapFile(second));
    EXPECT_EQ(ReadBytes(first), ReadBytes(second));
  }
}

TEST_F(MapFileTest, FileWithoutLandCoverBlockLoads) {
  MakeMap(10, 10, false);
  std::string b = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  b.resize(96 + 200);  // the land-cover block missing altogether
  WriteBytes(dir + "bare.map", b);
  gLandCover.Redim(2, 2, 4);
  EXPECT_TRUE(LoadMapFile(dir + "bare.map"));
  EXPECT_EQ(gLandCover.nx(), 2);  // left as it was
  EXPECT_EQ(gElevGrid.nx(), 10);
  EXPECT_TRUE(messages.empty());
}

// A map file whose corners span no area (saved from a grid that had none,
// or spanning latitude only or longitude only) is a map all the same: it
// takes the corners of its map record, so that its positions have heights.
TEST_F(MapFileTest, FileWithoutCornersTakesThoseOfItsRecord) {
  MakeMap(10, 10, false);
  const MapCorners corners = gMapCorners;
  const struct {
    const char* what;
    MapCorners inFile;
  } cases[] = {
      {"none", MapCorners{}},
      {"latitude only", MapCorners{-114.25f, -114.25f, -114.25f, -114.25f, 38.9f, 38.9f, 38.6f, 38.6f, 0}},
      {"longitude only", MapCorners{-114.4f, -114.1f, -114.1f, -114.4f, 38.75f, 38.75f, 38.75f, 38.75f, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(dir + "hoekloos.map", EncodeMapFile(gMap, c.inFile, gElevGrid, gLandCover));
    gMapCorners = MapCorners{};
    ASSERT_TRUE(LoadMapFile(dir + "hoekloos.map"));
    EXPECT_TRUE(GridIsMap());
    EXPECT_EQ(gMapCorners.lon1, corners.lon1);
    EXPECT_EQ(gMapCorners.lon3, corners.lon3);
    EXPECT_EQ(gMapCorners.lat1, corners.lat1);
    EXPECT_EQ(gMapCorners.lat3, corners.lat3);
    float h = 0;
    EXPECT_TRUE(ElevationAt(gMap.lon, gMap.lat, h));
  }
}

TEST_F(MapFileTest, LandCoverOffFileReadWithLandCoverOn) {
  MakeMap(12, 9, false);  // written with the 1 x 1 block
  ASSERT_TRUE(SaveMapFile(dir + "off.map"));
  gUseLandCover = true;
  gLcvInternet = 2;  // local land-cover files only: none exist
  gLandCoverFile = dir + "lcv\\";
  gLandCover.Redim(1, 1);
  const MapFileResult loaded = LoadMapFile(dir + "off.map");
  ASSERT_TRUE(loaded);
  gUseLandCover = false;
  // The block was skipped and the land cover built for the map instead.
  EXPECT_EQ(gLandCover.nx(), 12);
  EXPECT_EQ(gLandCover.ny(), 9);
  EXPECT_EQ(gLandCover(5, 5), 15);  // no land-cover data
  // No tile was found: the map is loaded, its land cover is said to be missing.
  EXPECT_TRUE(loaded.error.empty());
  EXPECT_EQ(loaded.landCoverError.rfind("Geen stoffering: ", 0), 0u) << loaded.landCoverError;
}

TEST_F(MapFileTest, TrailingBytesAfterTheBlocksAreIgnored) {
  MakeMap(9, 7, true);
  const LandCoverGrid cover = gLandCover;
  std::string b = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  b += std::string(3000000, 'x');
  WriteBytes(dir + "long.map", b);
  gLandCover.Redim(1, 1);
  ASSERT_TRUE(LoadMapFile(dir + "long.map"));
  EXPECT_TRUE(gLandCover == cover);
}

TEST_F(MapFileTest, ShortLandCoverBlockIsNotTaken) {
  MakeMap(10, 10, true);
  std::string b = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  b.resize(b.size() - 1);
  MapFileData d;
  std::string error;
  ASSERT_TRUE(DecodeMapFile(b, d, error));
  EXPECT_FALSE(d.hasCoverBlock);
}

struct BadFile {
  const char* what;
  std::function<void(std::string&)> damage;
  const char* reason;  // part of the message
};

TEST_F(MapFileTest, DamagedFilesGiveAMessageAndKeepTheMap) {
  MakeMap(20, 10, false);
  const std::string good = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  auto setI32 = [](std::string& b, size_t o, int32_t v) { std::memcpy(b.data() + o, &v, 4); };
  const BadFile cases[] = {
      {"nx zero", [&](std::string& b) { setI32(b, 4, 0); }, "rastergrootte"},
      {"ny negative", [&](std::string& b) { setI32(b, 8, -5); }, "rastergrootte"},
      {"nx huge", [&](std::string& b) { setI32(b, 4, 2000000000); }, "rastergrootte"},
      {"ny beyond the limit", [&](std::string& b) { setI32(b, 8, 9001); }, "rastergrootte"},
      {"grid larger than the file", [&](std::string& b) { setI32(b, 8, 4000); }, "te kort"},
      {"truncated grid", [&](std::string& b) { b.resize(96 + 399); }, "te kort"},
      {"truncated header", [&](std::string& b) { b.resize(60); }, "te kort"},
      {"only the magic and nx", [&](std::string& b) { b.resize(8); }, "te kort"},
  };
  // The map in memory that must survive.
  MakeMap(7, 5, false);
  const ElevGrid keep = gElevGrid;
  const MapRecord keepRec = gMap;
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.what);
    std::string b = good;
    c.damage(b);
    const std::string path = dir + "bad.map";
    WriteBytes(path, b);
    messages.clear();
    const MapFileResult r = LoadMapFile(path);
    EXPECT_FALSE(r);
    EXPECT_TRUE(messages.empty());  // the caller shows the reason
    EXPECT_EQ(r.error.rfind(path + "\n", 0), 0u) << r.error;
    EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
    EXPECT_TRUE(gElevGrid == keep);
    EXPECT_EQ(std::memcmp(&gMap, &keepRec, sizeof keepRec), 0);
    EXPECT_EQ(gMapUnsaved, -1);
  }
}

// A pipe or a folder named like a map is never opened (a pipe would make the
// opening wait for a writer for ever): it cannot be read, and says so.
TEST_F(MapFileTest, APipeOrAFolderNamedLikeAMapIsNeverOpened) {
  MakeMap(7, 5, false);
  const ElevGrid keep = gElevGrid;
  ASSERT_EQ(::mkfifo((dir + "pipe.map").c_str(), 0600), 0);
  fs::create_directory(dir + "folder.map");
  for (const std::string& path : {dir + "pipe.map", dir + "folder.map"}) {
    const MapFileResult r = LoadMapFile(path);
    EXPECT_FALSE(r);
    EXPECT_EQ(r.error, path + "\nHet bestand kan niet gelezen worden");
    EXPECT_TRUE(gElevGrid == keep);
  }
}

TEST_F(MapFileTest, AMapTheMemoryCannotHoldGivesTheReasonAndKeepsTheMap) {
  MakeMap(20, 10, false);
  const std::string good = EncodeMapFile(gMap, gMapCorners, gElevGrid, gLandCover);
  WriteBytes(dir + "big.map", good);
  MakeMap(7, 5, false);
  const ElevGrid keep = gElevGrid;
  // Room for 300 bytes: neither the file's 400 bytes of grid nor the grid.
  ksv::MemorySeams small;
  small.mayAllocate = [](size_t bytes) { return bytes <= 300; };
  Install(ksv::SetMemorySeams, small);
  const MapFileResult r = LoadMapFile(dir + "big.map");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, dir + "big.map\nOnvoldoende geheugen voor een kaart van 20 x 10");
  EXPECT_TRUE(gElevGrid == keep);
  MapFileData d;
  std::string error;
  EXPECT_FALSE(DecodeMapFile(good, d, error));
  EXPECT_EQ(error, "Onvoldoende geheugen voor een kaart van 20 x 10");
}

TEST_F(MapFileTest, WrongMagicFailsSilently) {
  MakeMap(7, 5, false);
  const ElevGrid keep = gElevGrid;
  for (const std::string& content : {std::string("hello, this is no map"), std::string("ab")}) {
    WriteBytes(dir + "text.map", content);
    const MapFileResult r = LoadMapFile(dir + "text.map");
    EXPECT_FALSE(r);
    EXPECT_TRUE(r.error.empty());
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(gElevGrid == keep);
  }
  EXPECT_EQ(gStatusText, "Beëindigd");
}

TEST_F(MapFileTest, OnlyNamesEndingInMapAreRead) {
  MakeMap(4, 4, false);
  ASSERT_TRUE(SaveMapFile(dir + "real.map"));
  fs::copy_file(dir + "real.map", dir + "real.dat");
  fs::copy_file(dir + "real.map", dir + "heatmap");
  gMapUnsaved = 5;
  gStatusText = "unchanged";
  EXPECT_FALSE(LoadMapFile(dir + "real.dat"));
  EXPECT_EQ(gMapUnsaved, 5);
  EXPECT_EQ(gStatusText, "unchanged");
  // A name without a dot whose last letters are m, a, p passes the test.
  EXPECT_TRUE(LoadMapFile(dir + "heatmap"));
}

// A map found without regard to case is kept and shown as the file system
// spells it: on a file system that tells case "kaarten/andorra" names
// another folder than "Kaarten/Andorra".
TEST_F(MapFileTest, QuotedPathInAnotherCaseIsKeptAsTheFileSystemSpellsIt) {
  MakeMap(6, 6, false);
  MakeDirs(dir + "Kaarten/Andorra");
  ASSERT_TRUE(SaveMapFile(dir + "Kaarten/Andorra/Alps.MAP"));
  for (const std::string given : {"\"" + dir + "kaarten/andorra/ALPS.map\"", dir + "KAARTEN/Andorra/alps.map  "}) {
    gMapFile.clear();
    EXPECT_TRUE(LoadMapFile(given)) << given;
    EXPECT_EQ(gMapFile, dir + "Kaarten/Andorra/Alps.MAP") << given;
  }
}

TEST_F(MapFileTest, MapFoundBesideTheNetworkFile) {
  MakeMap(6, 6, false);
  MakeDirs(dir + "moved");
  ASSERT_TRUE(SaveMapFile(dir + "moved/area.map"));
  gNetFile = dir + "moved/project.net";
  EXPECT_TRUE(LoadMapFile(dir + "gone/area.map"));
  EXPECT_EQ(gMapFile, dir + "moved/area.map");
  gNetFile = dir + "elsewhere/project.net";
  EXPECT_FALSE(LoadMapFile(dir + "gone/area.map"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(MapFileTest, SaveReplacesTheOldFileWithoutLeftovers) {
  MakeMap(8, 8, false);
  WriteBytes(dir + "over.map", "old contents");
  ASSERT_TRUE(SaveMapFile(dir + "over.map"));
  EXPECT_EQ(ReadBytes(dir + "over.map").size(), 96u + 128 + 9);
  int files = 0;
  for (auto& e : fs::directory_iterator(dir)) files += e.is_regular_file();
  EXPECT_EQ(files, 1);
}

TEST_F(MapFileTest, FailedSaveKeepsOldFileAndState) {
  MakeMap(8, 8, false);
  gMapFile = "before.map";
  gMapUnsaved = -1;
  MakeDirs(dir + "taken.map");  // a folder where the file should go
  const MapFileResult taken = SaveMapFile(dir + "taken.map");
  EXPECT_FALSE(taken);
  EXPECT_EQ(taken.error, "Kan het kaartbestand niet schrijven: " + dir + "taken.map (een map staat op die plaats)");
  EXPECT_EQ(SaveMapFile(dir + "no/such/folder/x.map").error,
            "Kan het kaartbestand niet schrijven: " + dir + "no/such/folder/x.map (map bestaat niet)");
  EXPECT_TRUE(messages.empty());  // the caller shows the errors
  EXPECT_EQ(gMapFile, "before.map");
  EXPECT_EQ(gMapUnsaved, -1);
  EXPECT_TRUE(fs::is_directory(dir + "taken.map"));
}

// A map is written only to a name ending in ".map": any other file that a
// network names as its map stays as it is.
TEST_F(MapFileTest, SaveWritesOnlyToAMapName) {
  MakeMap(8, 8, false);
  gMapFile = "before.map";
  for (const char* name : {"gebied.kaart", "system.ini", "bitmap", "x.map.txt", "map"}) {
    WriteBytes(dir + name, "keep");
    messages.clear();
    const MapFileResult r = SaveMapFile(dir + name);
    EXPECT_FALSE(r) << name;
    EXPECT_EQ(ReadBytes(dir + name), "keep") << name;
    EXPECT_TRUE(messages.empty()) << name;  // the caller shows the error
    EXPECT_EQ(r.error, "Kan het kaartbestand niet schrijven: " + dir + name);
  }
  EXPECT_EQ(gMapFile, "before.map");
  EXPECT_TRUE(SaveMapFile(dir + "Gebied.MAP"));
  EXPECT_TRUE(IsMapFilePath(" a.Map "));
  EXPECT_FALSE(IsMapFilePath(".ma"));
  EXPECT_FALSE(IsMapFilePath("   "));
}

TEST_F(MapFileTest, RecordAndCornerCodecsRoundTrip) {
  MakeMap(3, 3, false);
  const std::string r = EncodeMapRecord(gMap);
  ASSERT_EQ(r.size(), 50u);
  MapRecord back{};
  ASSERT_TRUE(DecodeMapRecord(r, back));
  EXPECT_EQ(EncodeMapRecord(back), r);
  EXPECT_FALSE(DecodeMapRecord(r.substr(0, 49), back));
  const std::string c = EncodeMapCorners(gMapCorners);
  ASSERT_EQ(c.size(), 34u);
  MapCorners cb;
  ASSERT_TRUE(DecodeMapCorners(c, cb));
  EXPECT_EQ(EncodeMapCorners(cb), c);
  EXPECT_FALSE(DecodeMapCorners(c.substr(0, 33), cb));
}

}  // namespace

TEST_F(MapFileTest, SavingWithoutAMapGivesTheReason) {
  gElevGrid = ElevGrid{};
  const MapFileResult r = SaveMapFile(dir + "none.map");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "Er is geen kaart in het geheugen");
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(fs::exists(dir + "none.map"));
}

// The blank grid of a network whose map was not found (dimensioned, all
// zeros, no corners) is no map: nothing is written, not even over the
// missing map's own name, and the map in memory stays as it was.
TEST_F(MapFileTest, TheBlankGridIsNoMapToSave) {
  MakeMap(12, 9, false);
  ASSERT_TRUE(SaveMapFile(dir + "held.map"));  // a map held is saved
  ASSERT_EQ(NoMapToSaveText(), "");
  gElevGrid.Redim(30, 20);
  gMapCorners = MapCorners{};
  gMapFile = dir + "andorra.map";
  gStatusText.clear();
  EXPECT_EQ(NoMapToSaveText(), "Er is geen kaart in het geheugen");
  const MapFileResult r = SaveMapFile(dir + "andorra.map");
  EXPECT_FALSE(r);
  EXPECT_EQ(r.error, "Er is geen kaart in het geheugen");
  EXPECT_FALSE(fs::exists(dir + "andorra.map"));
  EXPECT_EQ(gMapFile, dir + "andorra.map");
  EXPECT_EQ(gStatusText, "");
}
