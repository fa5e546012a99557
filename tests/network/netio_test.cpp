// Opening and saving a network: dispatch, derived names, the files that are
// not read, atomic saves, the map-area proposal and the map path rule.
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>

#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/ui.h"
#include "net_fixture.h"
#include "network/csvset.h"
#include "network/model.h"
#include "network/netfile.h"
#include "network/netio.h"
#include "network/queries.h"
#include "network/savenet.h"
#include "network/seams.h"
#include "platform/codepage.h"
#include "platform/paths.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"

namespace fs = std::filesystem;

namespace {

// The caller's part: the network operation itself shows nothing; what it
// returns is shown afterwards, in order, as the windows do.
bool Open(const std::string& path) {
  NetworkFileResult r = OpenNetwork(path);
  ShowMessages(r.messages);
  return r.ok;
}
bool Save(const std::string& path) {
  NetworkFileResult r = SaveNetwork(path);
  ShowMessages(r.messages);
  return r.ok;
}

class NetIoTest : public NetTest {
 protected:
  void SetUp() override {
    NetTest::SetUp();
    Network([&](NetworkSeams& s) { s.showCsvSeparatorDialog = [] { gNetSaveType = ","; }; });
    gNetFile = "current.net";
  }
  // Two units on the Andorra tile in a network saved as kopie.net into a
  // folder of its own, naming the map "andorra.map" that is not there.
  void SaveAndorraNetworkIn(const std::string& folder) {
    fs::create_directories(folder);
    InitNetwork(1, 2, 1);
    gUnits(1).lon = 1.5f;
    gUnits(1).lat = 42.5f;
    gUnits(2).lon = 1.6f;
    gUnits(2).lat = 42.6f;
    gMapFile = "andorra.map";
    ASSERT_TRUE(Save(folder + "kopie.net"));
  }
  // The state that a file which is not read must leave alone.
  void ExpectUntouched(const NetworkModel& model) {
    EXPECT_TRUE(gModel == model);
    EXPECT_EQ(gNetFile, "current.net");
    EXPECT_EQ(GetSettingValue("LastProject", "none"), "none");
    EXPECT_EQ(gRecentFiles[0], "");
    EXPECT_EQ(gNetChanged, 0);
  }
};

}  // namespace

TEST_F(NetIoTest, SaveAndOpenBinary) {
  gUnits(3).name = FixedText("Saved", kUnitNameLen);
  gUnits(3).lat = 50;
  gUnits(3).lon = 4;
  gNetChanged = -1;
  ASSERT_TRUE(Save(dir + "Net1.net"));
  EXPECT_EQ(gNetChanged, 0);
  EXPECT_EQ(gStatusText, "Net1.net werd opgeslagen");  // the name as spelled, never folded
  EXPECT_EQ(GetSettingValue("LastProject", ""), dir + "Net1.net");
  EXPECT_EQ(gRecentFiles[0], dir + "Net1.net");
  EXPECT_EQ(gCovFile, dir + "Net1.cov");
  EXPECT_TRUE(messages.empty());

  const NetworkModel saved = gModel;
  InitNetwork(2, 2, 2);
  gNetChanged = -1;
  std::vector<std::string> opened;
  Network([&](NetworkSeams& s) { s.openPicture = [&](const std::string& p) { opened.push_back(p); }; });
  int drawn = 0;
  Network([&](NetworkSeams& s) { s.drawNetworks = [&] { ++drawn; }; });
  ASSERT_TRUE(Open(dir + "net1.NET"));  // found without regard to case
  EXPECT_TRUE(gModel == saved);
  EXPECT_EQ(gNetFile, dir + "Net1.net");  // kept as the file system spells it
  EXPECT_EQ(gNetChanged, 0);
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(messages.empty());
}

TEST_F(NetIoTest, SaveTwiceWritesTheWholeFileAnew) {
  ASSERT_TRUE(Save(dir + "n.net"));
  const std::string first = ReadBytes(dir + "n.net");
  InitNetwork(1, 1, 1);
  ASSERT_TRUE(Save(dir + "n.net"));
  const std::string second = ReadBytes(dir + "n.net");
  EXPECT_LT(second.size(), first.size());
  std::string err;
  EXPECT_EQ(second, EncodeNetFile(gModel, [] {
              NetFileExtras x;
              x.style = gStyle;
              x.mapFile = gMapFile;
              x.thresholds = gLinkThresholds;
              return x;
            }()));
}

// A save that cannot write the whole file (here: a file-size limit, which
// holds for every user) leaves the old file as it was.
TEST_F(NetIoTest, FailedSaveKeepsTheOldFile) {
  ASSERT_TRUE(Save(dir + "keep.net"));
  const std::string old = ReadBytes(dir + "keep.net");
  ASSERT_GT(old.size(), 1000u);
  InitNetwork(1, 1, 1);
  messages.clear();
  styles.clear();
  gNetFile = "other.net";
  gNetChanged = -1;
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 100;
  setrlimit(RLIMIT_FSIZE, &small);
  const bool ok = Save(dir + "keep.net");
  setrlimit(RLIMIT_FSIZE, &saved);
  signal(SIGXFSZ, SIG_DFL);
  EXPECT_FALSE(ok);
  EXPECT_EQ(ReadBytes(dir + "keep.net"), old);
  EXPECT_EQ(gNetFile, "other.net");
  EXPECT_EQ(gNetChanged, -1);
  ASSERT_EQ(messages.size(), 2u);
  EXPECT_EQ(styles[0], vbCritical);
  EXPECT_EQ(messages[1], "Onmogelijk om op te slagen " + dir + "keep.net");
  EXPECT_EQ(styles[1], vbExclamation);
  // No temporary file is left behind.
  int files = 0;
  for (const auto& e : fs::directory_iterator(dir))
    if (e.is_regular_file() && e.path().filename() != "ksv.ini.lock") ++files;
  EXPECT_EQ(files, 2);  // keep.net and the settings file (beside its lock file)
}

TEST_F(NetIoTest, SaveWithAnotherExtension) {
  const NetworkModel before = gModel;
  EXPECT_FALSE(Save("x.txt"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "Onmogelijk om op te slagen x.txt");
  EXPECT_EQ(styles[0], vbExclamation);
  EXPECT_FALSE(Exists(dir + "x.txt"));
  EXPECT_EQ(gNetFile, "current.net");
}

TEST_F(NetIoTest, CsvSaveSetsTheLowerCaseExtension) {
  ASSERT_TRUE(Save(dir + "Net1.CSV"));
  EXPECT_TRUE(Exists(dir + "Net1.CSV"));
  EXPECT_TRUE(Exists(dir + "Net1_Network.csv"));
  EXPECT_TRUE(Exists(dir + "Net1_NetData.csv"));
  EXPECT_EQ(GetSettingValue("LastProject", ""), dir + "Net1.csv");
  // The set opens again as a network.
  gUnits(5).lat = 1;
  gUnits(5).lon = 2;
  ASSERT_TRUE(Save(dir + "Net1.CSV"));
  const NetworkModel saved = gModel;
  InitNetwork(3, 3, 3);
  gNetFile = "current.net";
  ASSERT_TRUE(Open("\"" + dir + "Net1.CSV\""));
  EXPECT_EQ(gNetFile, dir + "Net1.CSV");
  EXPECT_TRUE(gModel.units == saved.units);
  EXPECT_EQ(gModel.NetCount(), 25);
  // A cancelled separator dialog: nothing happens at all.
  Network([&](NetworkSeams& s) { s.showCsvSeparatorDialog = [] { gNetSaveType.clear(); }; });
  gNetFile = "current.net";
  gBusy = 1;
  messages.clear();
  EXPECT_FALSE(Save(dir + "other.csv"));
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(messages.empty());
  EXPECT_FALSE(Exists(dir + "other.csv"));
  EXPECT_EQ(gNetFile, "current.net");
}

TEST_F(NetIoTest, MissingFileOpensNothingSilently) {
  const NetworkModel before = gModel;
  gNetChanged = -1;
  EXPECT_FALSE(Open(dir + "absent.net"));
  ExpectUntouched(before);
  EXPECT_TRUE(messages.empty());
}

TEST_F(NetIoTest, NewerVersionIsNotOpened) {
  WriteBytes(dir + "v5.net", LeF32(5000) + std::string(100, '\0'));
  const NetworkModel before = gModel;
  EXPECT_FALSE(Open(dir + "v5.net"));
  ExpectUntouched(before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(styles[0], vbCritical);
}

TEST_F(NetIoTest, UnknownExtensionIsNotOpened) {
  WriteBytes(dir + "a.abc", "whatever");
  const NetworkModel before = gModel;
  EXPECT_FALSE(Open(dir + "a.abc"));
  ExpectUntouched(before);
  EXPECT_EQ(messages.size(), 1u);
  // A path without a three-letter extension is passed over silently.
  messages.clear();
  WriteBytes(dir + "noext", "x");
  EXPECT_FALSE(Open(dir + "noext"));
  EXPECT_TRUE(messages.empty());
}

TEST_F(NetIoTest, StoppedCsvIsNotOpened) {
  WriteBytes(dir + "s.csv", "\"Kestavo\"\r\n\"$Net\"\r\n");
  const NetworkModel before = gModel;
  EXPECT_FALSE(Open(dir + "s.csv"));
  ExpectUntouched(before);
  EXPECT_EQ(messages.size(), 1u);
}

// A spreadsheet's own CSV file holds no network set: it is not opened, so
// a later save cannot write the network over it.
TEST_F(NetIoTest, PlainCsvIsNotOpened) {
  const std::string sheet = "Name,Lat,Lon\r\nMast,52.1,5.2\r\n";
  WriteBytes(dir + "sheet.csv", sheet);
  const NetworkModel before = gModel;
  EXPECT_FALSE(Open(dir + "sheet.csv"));
  ExpectUntouched(before);
  EXPECT_EQ(messages.size(), 1u);
  EXPECT_EQ(ReadBytes(dir + "sheet.csv"), sheet);
}

TEST_F(NetIoTest, DamagedNetIsNotOpened) {
  WriteBytes(dir + "d.net", LeF32(4000) + LeI16(3) + LeI16(3000) + LeI16(1));
  const NetworkModel before = gModel;
  EXPECT_FALSE(Open(dir + "d.net"));
  ExpectUntouched(before);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_NE(messages[0].find("buiten de grenzen"), std::string::npos);
}

TEST_F(NetIoTest, DriveLetterPathAndDerivedNames) {
  paths::SetDriveRoot('C', dir);
  fs::create_directories(dir + "nets");
  InitNetwork(1, 2, 1);
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "nets/test.net", err));
  ASSERT_TRUE(Open("C:\\Nets\\Test.NET"));
  // The drive and separators as given, the names as the file system spells them.
  EXPECT_EQ(gNetFile, "C:\\nets\\test.net");
  EXPECT_EQ(gCovFile, "C:\\nets\\test.cov");
  EXPECT_EQ(gCovTextFile, "C:\\nets\\test.txt");
  EXPECT_EQ(gObjectDrive, "C:\\nets\\");
  EXPECT_EQ(fs::current_path().string() + "/", dir + "nets/");
  paths::SetDriveRoot('C', "/");
}

TEST_F(NetIoTest, ObjectFolderInsideTheProgramFolder) {
  fs::create_directories(dir + "object");
  gNetFile = dir + "inside.net";
  SetDerivedNetNames(true);
  EXPECT_EQ(gObjectDrive, dir + "object/");
  gNetFile = "/elsewhere/x.net";
  SetDerivedNetNames(true);
  EXPECT_EQ(gObjectDrive, "/elsewhere/");
  // Opening and saving take the network's own folder.
  ASSERT_TRUE(Save(dir + "inside.net"));
  EXPECT_EQ(gObjectDrive, dir);
  gObjectDrive.clear();
  ASSERT_TRUE(Open(dir + "inside.net"));
  EXPECT_EQ(gObjectDrive, dir);
}

TEST_F(NetIoTest, MapAreaProposalAndMapPathRule) {
  InitNetwork(1, 3, 1);
  gUnits(1).lon = 4;
  gUnits(1).lat = 50;
  gUnits(2).lon = 6;
  gUnits(2).lat = 52;
  gUnits(3).lon = 0;  // left out
  gUnits(3).lat = 10;
  gMapFile = "c:\\windows\\system.ini";
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "area.net", err));
  gMapFile = "keep.map";
  ScreenGeometry sg;
  sg.width = 1280 * 15;
  sg.height = 1024 * 15;
  Network([&](NetworkSeams& s) { s.screen = [&] { return sg; }; });
  ASSERT_TRUE(Open(dir + "area.net"));
  EXPECT_NEAR(gMap.lon, 5, 1e-6);
  EXPECT_NEAR(gMap.lat, 51, 1e-6);
  EXPECT_NEAR(gMap.sizeKm, 240, 1e-3);
  EXPECT_EQ(gElevGrid.nx(), 1280);
  EXPECT_EQ(gElevGrid.ny(), 1024);
  // The file's map path is kept as read, although it names no map file:
  // a map is never saved over it (SaveMapFile refuses such a path).
  EXPECT_EQ(gMapFile, "c:\\windows\\system.ini");
  EXPECT_TRUE(IsMapFilePath("C:\\Maps\\A.MAP "));
  EXPECT_FALSE(IsMapFilePath("bitmap"));
  EXPECT_FALSE(IsMapFilePath("x.map.txt"));

  InitNetwork(1, 2, 1);
  MapProposal mp;
  EXPECT_FALSE(ProposeMapArea(0.8, mp));
  gUnits(1).lon = 10;
  gUnits(1).lat = 20;
  ASSERT_TRUE(ProposeMapArea(0.8, mp));
  EXPECT_EQ(mp.lon, 10);
  EXPECT_EQ(mp.sizeKm, 0);
}

// The map proposed over units across 180 or Greenwich is the smallest span
// of longitude that holds them, however they are written: both writings of
// one network give the same centre (written within -180 .. 180) and size.
// All at latitude 45.5, for a screen of aspect 0.8.
TEST_F(NetIoTest, TheMapProposedOverUnitsAcross180OrGreenwichIsTheSmallOne) {
  struct Case {
    const char* what;
    float lons[2][3];  // one network written two ways
    double centre, sizeKm;
  };
  const Case cases[] = {
      {"across 180", {{179.95f, -179.8f, -179.0f}, {179.95f, 180.2f, 181.0f}}, -179.525, 70.65},
      {"at Greenwich", {{359.95f, 0.2f, 1.0f}, {-0.05f, 0.2f, 1.0f}}, 0.475, 70.65},
  };
  for (const Case& c : cases) {
    for (const auto& lons : c.lons) {
      SCOPED_TRACE(testing::Message() << c.what << ": " << lons[0] << " " << lons[1] << " " << lons[2]);
      InitNetwork(1, 3, 1);
      for (int16_t u = 1; u <= 3; ++u) {
        gUnits(u).lon = lons[u - 1];
        gUnits(u).lat = 45.5f;
      }
      MapProposal mp;
      ASSERT_TRUE(ProposeMapArea(0.8, mp));
      EXPECT_NEAR(mp.lon, c.centre, 1e-4);
      EXPECT_EQ(mp.lat, 45.5);
      EXPECT_NEAR(mp.sizeKm, c.sizeKm, 0.01);
    }
  }
}

// Units that neither cross 180 nor are written beyond it keep the map they
// were always proposed, to the last bit (values as the least..greatest rule
// gives).
TEST_F(NetIoTest, UnitsThatDoNotCross180KeepTheProposedMapToTheLastBit) {
  struct Case {
    const char* what;
    float lons[2], lats[2];
    double lon, lat, sizeKm;
  };
  const Case cases[] = {
      {"Andorra", {1.5f, 1.6f}, {42.5f, 42.6f}, 1.550000011920929, 42.549999237060547, 11.99981689453125},
      {"west of Greenwich", {-73.6f, -73.5f}, {45.5f, 45.7f}, -73.549999237060547, 45.600000381469727,
       24.000091552734375},
      {"across Greenwich", {-0.05f, 1.0f}, {45.5f, 45.5f}, 0.47499999962747097, 45.5, 70.651653891557956},
      {"up to 180", {179.5f, 179.95f}, {-17, -16}, 179.72499847412109, -16.5, 120},
      {"from -180", {-179.9f, -179.2f}, {65, 66}, -179.54999542236328, 65.5, 120},
      {"160 degrees wide", {-100, 60}, {10, 50}, -20, 30, 13302.150202128982},
      {"half the Earth apart", {-90, 90}, {1, 2}, 0, 1.5, 17274.078575577631},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InitNetwork(1, 2, 1);
    for (int16_t u = 1; u <= 2; ++u) {
      gUnits(u).lon = c.lons[u - 1];
      gUnits(u).lat = c.lats[u - 1];
    }
    MapProposal mp;
    ASSERT_TRUE(ProposeMapArea(0.8, mp));
    EXPECT_EQ(mp.lon, c.lon);
    EXPECT_EQ(mp.lat, c.lat);
    EXPECT_EQ(mp.sizeKm, c.sizeKm);
  }
}

// A network across 180 opened without a map of its own is given the small
// map over its units, not one round the whole Earth.
TEST_F(NetIoTest, ANetworkAcross180OpensOnTheSmallMapOverItsUnits) {
  InitNetwork(1, 3, 1);
  const float lons[] = {179.95f, -179.8f, -179.0f};
  for (int16_t u = 1; u <= 3; ++u) {
    gUnits(u).lon = lons[u - 1];
    gUnits(u).lat = 45.5f;
  }
  gMapFile.clear();
  ASSERT_TRUE(Save(dir + "across180.net"));
  ScreenGeometry sg;
  sg.width = 1280 * 15;
  sg.height = 1024 * 15;
  Network([&](NetworkSeams& s) { s.screen = [&] { return sg; }; });
  gMap = MapRecord{};
  ASSERT_TRUE(Open(dir + "across180.net"));
  EXPECT_NEAR(gMap.lon, -179.525, 1e-4);
  EXPECT_NEAR(gMap.lat, 45.5, 1e-6);
  EXPECT_NEAR(gMap.sizeKm, 70.65, 0.01);
}

// A network may name a map whose name does not end in ".map": the name
// survives opening and saving in both formats, and no map is written to it.
TEST_F(NetIoTest, MapNameOfAnyExtensionIsKeptButNeverWritten) {
  WriteBytes(dir + "gebied.kaart", "no map");
  for (const char* ext : {".net", ".csv"}) {
    SCOPED_TRACE(ext);
    gMapFile = "gebied.kaart";
    ASSERT_TRUE(SaveNetwork(dir + "first" + ext));
    gMapFile.clear();
    ASSERT_TRUE(OpenNetwork(dir + "first" + ext));
    EXPECT_EQ(gMapFile, "gebied.kaart");
    ASSERT_TRUE(SaveNetwork(dir + "second" + ext));
    gMapFile = "other.map";
    ASSERT_TRUE(OpenNetwork(dir + "second" + ext));
    EXPECT_EQ(gMapFile, "gebied.kaart");
  }
  EXPECT_TRUE(messages.empty());
  gElevGrid.Redim(2, 2);
  EXPECT_FALSE(SaveMapFile(gMapFile));
  EXPECT_EQ(ReadBytes(dir + "gebied.kaart"), "no map");
  EXPECT_EQ(gMapFile, "gebied.kaart");
}

TEST_F(NetIoTest, PicturesOfTheNetworkAreReopened) {
  Network([&](NetworkSeams& s) {
    s.openPictureFiles = [] { return std::vector<std::string>{"One.bmp", "two.png"}; };
  });
  std::string err;
  ASSERT_TRUE(WriteNetFile(dir + "p.net", err));
  std::vector<std::string> opened;
  Network([&](NetworkSeams& s) { s.openPicture = [&](const std::string& p) {
    EXPECT_NE(gBusy, 0);
    opened.push_back(p);
  }; });
  int focused = 0;
  Network([&](NetworkSeams& s) { s.focusFirstPicture = [&] { ++focused; }; });
  ASSERT_TRUE(Open(dir + "p.net"));
  EXPECT_EQ(opened, (std::vector<std::string>{"one.bmp", "two.png"}));
  EXPECT_EQ(focused, 1);
  EXPECT_EQ(gBusy, 0);
}

// The messages come back as values: nothing is shown by the operation itself.
TEST_F(NetIoTest, FailuresAreReturnedNotShown) {
  WriteBytes(dir + "a.abc", "x");
  NetworkFileResult opened = OpenNetwork(dir + "a.abc");
  EXPECT_FALSE(opened);
  ASSERT_EQ(opened.messages.size(), 1u);
  EXPECT_EQ(opened.messages[0].style, vbCritical);
  NetworkFileResult saved = SaveNetwork("x.txt");
  EXPECT_FALSE(saved);
  const std::vector<UserMessage> expected{{"Onmogelijk om op te slagen x.txt", vbExclamation}};
  EXPECT_EQ(saved.messages, expected);
  EXPECT_TRUE(messages.empty());
}

// A network whose map is found nowhere (saved into another folder, its map
// named without a folder) opens on a grid of zeros and says so at once: the
// map's name as the network gives it, each place it was looked for, and that
// nothing is computed until a map is built or found. Once the map is where
// the program looks, the network opens on it without a word.
TEST_F(NetIoTest, AMapFoundNowhereIsSaid) {
  const std::string elsewhere = dir + "elders/";
  fs::create_directories(elsewhere);
  gMapFile = "andorra.map";
  ASSERT_TRUE(Save(elsewhere + "kopie.net"));
  gElevGrid.Redim(3, 2);
  gElevGrid(1, 1) = 1200;
  ASSERT_TRUE(Open(elsewhere + "kopie.net"));
  EXPECT_EQ(gMapFile, "andorra.map");
  EXPECT_EQ(gElevGrid(1, 1), 0);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(styles, std::vector<int>{vbExclamation});
  EXPECT_EQ(messages[0], "Kaart niet gevonden: andorra.map\r\nGezocht als:\r\n" + elsewhere + "andorra.map\r\n" + dir +
                             "andorra.map\r\nGeen verbinding, dekking of rapportwaarde wordt berekend tot een "
                             "kaart over de stations gebouwd (\"Eigenschappen kaart\", F8) of gevonden is.");

  // The map in the program folder: found there, nothing said.
  gElevGrid.Redim(3, 2);
  gElevGrid(1, 1) = 1200;
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  ASSERT_TRUE(SaveMapFile(dir + "andorra.map"));
  gElevGrid.Redim(1, 1);
  gMapFile = "andorra.map";
  messages.clear();
  styles.clear();
  ASSERT_TRUE(Open(elsewhere + "kopie.net"));
  EXPECT_EQ(gElevGrid(1, 1), 1200);
  EXPECT_TRUE(messages.empty()) << messages[0];
}

// A network named by a path relative to the working folder (a bare name from
// the command line, a last project or recent entry kept so, a typed name) is
// the file that path names from the working folder at the moment it is
// opened: the network keeps that folder for its map, its last-project and
// recent-file entries and its saves, whatever folder is current afterwards.
TEST_F(NetIoTest, ARelativePathNamesTheFileFromTheWorkingFolder) {
  const std::string demo = dir + "demo/";
  fs::create_directories(demo);
  gElevGrid.Redim(3, 2);
  gElevGrid(1, 1) = 1200;
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  ASSERT_TRUE(SaveMapFile(demo + "andorra.map"));
  gMapFile = "andorra.map";
  ASSERT_TRUE(Save(demo + "andorra.net"));
  struct Case {
    const char* from;  // working folder below dir
    const char* given;
  };
  const Case cases[] = {{"demo", "andorra.net"},          {"demo", "./andorra.net"},
                        {"demo", "\"andorra.net\""},       {"demo", "../demo/andorra.net"},
                        {"", "demo/andorra.net"},          {"", "demo/./andorra.net"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.from) + " | " + c.given);
    fs::current_path(dir + c.from);
    gElevGrid.Redim(1, 1);
    gMapFile.clear();
    gRecentFiles[0].clear();
    messages.clear();
    ASSERT_TRUE(Open(c.given));
    EXPECT_EQ(gNetFile, demo + "andorra.net");
    EXPECT_EQ(GetSettingValue("LastProject", ""), demo + "andorra.net");
    EXPECT_EQ(gRecentFiles[0], demo + "andorra.net");
    EXPECT_EQ(fs::current_path().string() + "/", demo);
    EXPECT_EQ(gMapFile, "andorra.map");  // as the network names it
    EXPECT_EQ(gElevGrid(1, 1), 1200);
    EXPECT_TRUE(messages.empty()) << messages[0];
    // Saved under its own name, the network goes into its own folder.
    fs::current_path(dir);
    ASSERT_TRUE(Save(gNetFile));
    EXPECT_FALSE(Exists(dir + "andorra.net"));
  }
}

// A relative path through a symbolic link names the network the system
// opens by it: "link/../x.net", with link a symbolic link to real/sub, is
// real/x.net (also when the link's own folder holds another x.net), kept by
// that whole path.
TEST_F(NetIoTest, ARelativePathThroughASymbolicLinkOpensTheFileTheSystemOpens) {
  fs::create_directories(dir + "a");
  fs::create_directories(dir + "real/sub");
  fs::create_directory_symlink(dir + "real/sub", dir + "a/link");
  gElevGrid.Redim(3, 2);
  gElevGrid(1, 1) = 1200;
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  ASSERT_TRUE(SaveMapFile(dir + "real/andorra.map"));
  ASSERT_TRUE(SaveMapFile(dir + "a/andorra.map"));
  gMapFile = "andorra.map";
  gUnits(1).name = FixedText("Echt", kUnitNameLen);
  ASSERT_TRUE(Save(dir + "real/x.net"));
  const std::string real = fs::canonical(dir + "real/x.net").string();
  for (const bool other : {false, true}) {
    SCOPED_TRACE(other ? "another x.net beside the link" : "no x.net beside the link");
    if (other) {
      gUnits(1).name = FixedText("Ander", kUnitNameLen);
      ASSERT_TRUE(Save(dir + "a/x.net"));
    }
    fs::current_path(dir + "a");
    gUnits(1).name = FixedText("", kUnitNameLen);
    messages.clear();
    ASSERT_TRUE(Open("link/../x.net"));
    EXPECT_EQ(gNetFile, real);
    EXPECT_EQ(GetSettingValue("LastProject", ""), real);
    EXPECT_EQ(gUnits(1).name, FixedText("Echt", kUnitNameLen));
    EXPECT_TRUE(messages.empty()) << messages[0];
  }
  fs::current_path(dir);
}

// The blank grid of a network whose map was found nowhere is no map, even
// after another map was loaded in the same run: it has no corners (no link is
// computed on it), it is not held (the save list leaves it out, so exit and
// "Netwerken opslaan" write no map), and the network saved again keeps the
// map name it had.
TEST_F(NetIoTest, AMapFoundNowhereIsNeitherComputedOnNorSaved) {
  const std::string elsewhere = dir + "elders/";
  ASSERT_NO_FATAL_FAILURE(SaveAndorraNetworkIn(elsewhere));
  const std::string netBytes = ReadBytes(elsewhere + "kopie.net");
  // A map over the units loaded before.
  gElevGrid.Redim(30, 30);
  gMap.lon = 1.55f;
  gMap.lat = 42.55f;
  gMap.sizeKm = 40;
  ComputeMapCorners(gMap);
  ASSERT_TRUE(SaveMapFile(dir + "voorheen.map"));
  ASSERT_TRUE(LoadMapFile(dir + "voorheen.map"));
  ASSERT_TRUE(gMapInMemory);
  ASSERT_GT(gMapCorners.lon2 - gMapCorners.lon1, 0);

  ASSERT_TRUE(Open(elsewhere + "kopie.net"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(gMapInMemory);
  EXPECT_EQ(gMapUnsaved, 0);
  EXPECT_EQ(gMapCorners.lon1, 0);
  EXPECT_EQ(gMapCorners.lon2, 0);
  EXPECT_EQ(gMapCorners.lat1, 0);
  EXPECT_EQ(gMapCorners.lat3, 0);
  const std::vector<SaveEntry> list =
      SaveListEntries(gNetFile, gMapFile, gMapInMemory, gMapUnsaved != 0, {}, [](const std::string& p) {
        return FileExists(p);
      });
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FALSE(list[1].listed);
  EXPECT_FALSE(list[1].ticked);
  ASSERT_TRUE(Save(gNetFile));
  EXPECT_EQ(ReadBytes(elsewhere + "kopie.net"), netBytes);
  EXPECT_FALSE(Exists(elsewhere + "andorra.map"));
  EXPECT_FALSE(Exists(dir + "andorra.map"));
}

// On the blank grid of a network whose map was found nowhere, a position has
// no height, even where the map held before had one: a unit moved there
// keeps the elevation it has (typed by hand, say), and the network saved
// and opened again still has it; no 0 m stands in for the missing map.
TEST_F(NetIoTest, AMapFoundNowhereGivesNoPositionAHeight) {
  const std::string elsewhere = dir + "elders/";
  ASSERT_NO_FATAL_FAILURE(SaveAndorraNetworkIn(elsewhere));
  // A map over the units, 900 m everywhere, held before.
  gElevGrid.Redim(30, 30, 900);
  gMap.lon = 1.55f;
  gMap.lat = 42.55f;
  gMap.sizeKm = 40;
  ComputeMapCorners(gMap);
  gMapInMemory = true;
  float h = 0;
  ASSERT_TRUE(ElevationAt(1.55f, 42.55f, h));

  ASSERT_TRUE(Open(elsewhere + "kopie.net"));
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_FALSE(ElevationAt(1.55f, 42.55f, h));
  EXPECT_FALSE(ElevationAt(0, 0, h));
  gCurUnit = 1;
  gUnits(1).elev = 1234;
  SetUnitPosition(1.55f, 42.55f);
  EXPECT_EQ(gUnits(1).lon, 1.55f);
  EXPECT_EQ(gUnits(1).elev, 1234);
  ASSERT_TRUE(Save(gNetFile));
  gUnits(1).elev = 0;
  ASSERT_TRUE(Open(elsewhere + "kopie.net"));
  EXPECT_EQ(gUnits(1).lon, 1.55f);
  EXPECT_EQ(gUnits(1).elev, 1234);
}
