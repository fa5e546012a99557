// The network model, its queries and the station ordering.
#include <algorithm>
#include <filesystem>

#include "core/globals.h"
#include "core/grids.h"
#include "core/text.h"
#include "net_fixture.h"
#include "network/model.h"
#include "network/ordering.h"
#include "network/queries.h"
#include "network/seams.h"
#include "platform/vbnum.h"
#include "terrain/grid.h"

using ModelTest = NetTest;

// The fixture's model has 50 units, 25 systems and 25 nets. Each name is a word with its number
// right-aligned, in five places for units, four for systems and three for nets, then blanks up to
// 20, 30 and 30 characters.
TEST_F(ModelTest, DefaultNamesArePaddedNumbers) {
  ASSERT_EQ(gUnits.UBound(), 50);
  ASSERT_EQ(gSystems.UBound(), 25);
  ASSERT_EQ(gNets.UBound(), 25);
  EXPECT_EQ(gUnits(1).name, "Station    1        ");
  EXPECT_EQ(gUnits(50).name, "Station   50        ");
  EXPECT_EQ(gUnits(1).name.size(), 20u);
  EXPECT_EQ(gSystems(1).name, "Systeem   1" + std::string(19, ' '));
  EXPECT_EQ(gSystems(25).name, "Systeem  25" + std::string(19, ' '));
  EXPECT_EQ(gNets(1).name, "Net  1" + std::string(24, ' '));
  EXPECT_EQ(gNets(25).name, "Net 25" + std::string(24, ' '));
  // Re-initialising to 2000 and then 1234 units rebuilds the names, and 1234 fills four of the
  // five places.
  InitNetwork(1, 2000, 1);
  InitNetwork(1, 1234, 1);
  EXPECT_EQ(gUnits(1234).name, "Station 1234        ");
}

// 12345 takes all five places, so no blank is left between the word and the number.
TEST_F(ModelTest, FiveDigitUnitNumberHasNoBlank) {
  NetworkModel m;
  InitNetworkModel(m, 1, 12345, 1);
  EXPECT_EQ(m.units(12345).name, "Station12345        ");
}

// A second InitNetwork with the same counts still resets the current unit to 1 and every table to
// its defaults.
TEST_F(ModelTest, InitNetworkDefaults) {
  InitNetwork(3, 4, 2);
  gCurUnit = 3;
  InitNetwork(3, 4, 2);
  EXPECT_EQ(gCurUnit, 1);
  for (int n = 1; n <= 3; ++n)
    for (int u = 1; u <= 4; ++u) {
      EXPECT_EQ(gNetMember(n, u), 0);
      EXPECT_EQ(gNetSystem(n, u), 1);
      EXPECT_EQ(gNetAntHeight(n, u), 0);
    }
  for (int u = 1; u <= 4; ++u) {
    EXPECT_EQ(gUnits(u).flags, 1);
    EXPECT_EQ(gUnits(u).foreColor, 0xFFFFFF);
    EXPECT_EQ(gUnits(u).backColor, 0);
    EXPECT_EQ(GetUnitIcon(static_cast<int16_t>(u)), 1);
    EXPECT_EQ(gUnitText(u), "");
  }
  const SystemRecord& s = gSystems(2);
  EXPECT_EQ(s.txPower, 10);
  EXPECT_EQ(s.rxThreshold, -107);
  EXPECT_EQ(s.lineLoss, 0.5f);
  EXPECT_EQ(s.antGain, 2);
  EXPECT_EQ(s.antHeight, 2);
  EXPECT_EQ(gSystemAntenna(1), "");
  const NetRecord& n = gNets(3);
  EXPECT_EQ(n.topology, 256);
  EXPECT_EQ(n.fmin, 144);
  EXPECT_EQ(n.fmax, 148);
  EXPECT_EQ(n.polarization, 1);
  EXPECT_EQ(n.conductivity, 0.005f);
  EXPECT_EQ(n.climate, 5);
  EXPECT_EQ(n.pctSituations, 70);
  EXPECT_EQ(n.maxRelays, 0);
}

// A count of 0 or -1 throws std::length_error, and the model from the last good call stays with
// its 2, 3 and 4 entries.
TEST_F(ModelTest, CountsBelowOneLeaveTheModel) {
  InitNetwork(2, 3, 4);
  EXPECT_THROW(InitNetwork(0, 3, 4), std::length_error);
  EXPECT_THROW(InitNetwork(2, -1, 4), std::length_error);
  EXPECT_EQ(gNets.UBound(), 2);
  EXPECT_EQ(gUnits.UBound(), 3);
  EXPECT_EQ(gSystems.UBound(), 4);
}

// With three nets the cell (n, u) sits at flat offset (u - 1) * 3 + (n - 1): (2, 1) at 1 and (1,
// 2) at 3. Indices start at 1, and indices out of range throw.
TEST_F(ModelTest, NetIndexVariesFastest) {
  InitNetwork(3, 2, 1);
  gNetMember(2, 1) = 7;
  gNetMember(1, 2) = 9;
  EXPECT_EQ(gNetMember.data()[1], 7);
  EXPECT_EQ(gNetMember.data()[3], 9);
  EXPECT_THROW(gNetMember(4, 1), std::out_of_range);
  EXPECT_THROW(gUnits(0), std::out_of_range);
}

// SetNetDefaults resets the radio fields, such as fmin and topology, but keeps the name, maxRelays
// and the clutter percentage.
TEST_F(ModelTest, SetNetDefaultsKeepsNameRelaysAndClutter) {
  gNets(2).name = FixedText("Own", kNetNameLen);
  gNets(2).maxRelays = 7;
  gNets(2).fmin = 400;
  gNets(2).topology = 2;
  gNetClutterPct(2) = 33;
  SetNetDefaults(2);
  EXPECT_EQ(gNets(2).name, FixedText("Own", kNetNameLen));
  EXPECT_EQ(gNets(2).maxRelays, 7);
  EXPECT_EQ(gNetClutterPct(2), 33);
  EXPECT_EQ(gNets(2).fmin, 144);
  EXPECT_EQ(gNets(2).topology, 256);
  // Nets 0 and 99 lie outside 1..25 and are ignored.
  SetNetDefaults(0);
  SetNetDefaults(99);  // outside: nothing happens
}

TEST_F(ModelTest, NewNetworkAtStartAndAfter) {
  gHomeSize = 125;
  gStyle.thresholdMode = 2;
  int defaultsCalled = 0;
  // Network installs seam callbacks; here newNetworkDefaults only counts its calls.
  Network([&](NetworkSeams& s) { s.newNetworkDefaults = [&] { ++defaultsCalled; }; });
  // The start-up form sets the default file names and a 514 by 514 grid, and derives dMax from
  // gHomeSize: 125 gives 120, as in the table further down.
  NewNetwork(false);
  EXPECT_EQ(gNetFile, "default.net");
  EXPECT_EQ(gMapFile, "default.map");
  EXPECT_EQ(gElevGrid.nx(), 514);
  EXPECT_EQ(gElevGrid.ny(), 514);
  EXPECT_EQ(gStyle.dMax, 120);
  EXPECT_EQ(gStyle.thresholdMode, 2);  // kept
  EXPECT_EQ(gStyle.colorArea, 0x00FFFF);
  EXPECT_EQ(gStyle.visualColor, 0xFFFF);
  EXPECT_EQ(gStyle.dMin, 0.01f);
  EXPECT_EQ(gStyle.threshold, -107);
  EXPECT_EQ(gMap.Mapmode, 5);
  EXPECT_EQ(gMap.con, 30);
  EXPECT_EQ(gMap.bri, 70);
  EXPECT_EQ(gMap.light, 335);
  EXPECT_EQ(gMap.lat, 45.5f);
  EXPECT_EQ(gMap.lon, -73.5f);
  EXPECT_EQ(gLinkThresholds, kDefaultLinkThresholds);
  EXPECT_EQ(gCovFile, "default.cov");
  EXPECT_EQ(gCovTextFile, "default.txt");
  EXPECT_EQ(g3DParam1, 500);
  EXPECT_EQ(g3DParam2, 3);
  EXPECT_EQ(g3DParam3, 20);
  EXPECT_EQ(gCombSize, 5);
  EXPECT_EQ(defaultsCalled, 1);
  EXPECT_EQ(gLandCover.nx(), 1);

  // After start-up: the arrays are kept, the names count up.
  InitNetwork(2, 10, 10);
  gUseLandCover = true;
  for (int k = 1; k <= 3; ++k) {
    gMapInMemory = true;  // a map built for the network before
    NewNetwork(true);
    EXPECT_FALSE(gMapInMemory);  // its blank grid is never offered for saving
    std::string name = std::filesystem::path(gNetFile).filename().string();
    EXPECT_EQ(name.substr(0, 3), "net");
    EXPECT_EQ(name.substr(name.size() - 4), ".net");
  }
  EXPECT_EQ(gUnits.UBound(), 10);
  EXPECT_EQ(gLandCover.nx(), gElevGrid.nx());
  EXPECT_EQ(gElevGrid.nx(), MapAreaWidth() + 1);
  EXPECT_EQ(gRecentFiles[0], gNetFile);
}

TEST_F(ModelTest, NewNetworkNamesCountUpByOne) {
  // Each call takes the number after the last one, and the map file shares the network file's
  // stem.
  NewNetwork(true);
  std::string first = std::filesystem::path(gNetFile).filename().string();
  int k = std::stoi(first.substr(3));
  NewNetwork(true);
  EXPECT_EQ(std::filesystem::path(gNetFile).filename().string(), "net" + std::to_string(k + 1) + ".net");
  NewNetwork(true);
  EXPECT_EQ(std::filesystem::path(gNetFile).filename().string(), "net" + std::to_string(k + 2) + ".net");
  EXPECT_EQ(gMapFile, "net" + std::to_string(k + 2) + ".map");
}

// A new network's map is an all-zero grid: its statistics and colour range
// are those of that grid, never the ones of the map that was loaded before.
TEST_F(ModelTest, NewNetworkMapHasTheStatisticsOfItsEmptyGrid) {
  for (const bool afterStartup : {false, true}) {
    // Both forms are seeded with the statistics of a real map first, so any stale value would
    // show.
    gMap.hmin = 998;
    gMap.hmax = 2848;
    gMap.hmoy = 1500;
    gMap.minx = 998;
    gMap.maxx = 2848;
    NewNetwork(afterStartup);
    int16_t lowest = 0, highest = 0;
    const int16_t* cells = gElevGrid.data();
    for (int64_t i = 0; i < int64_t{gElevGrid.nx()} * gElevGrid.ny(); ++i)
      lowest = std::min(lowest, cells[i]), highest = std::max(highest, cells[i]);
    EXPECT_EQ(lowest, 0) << afterStartup;
    EXPECT_EQ(highest, 0) << afterStartup;
    EXPECT_EQ(gMap.hmin, 0) << afterStartup;
    EXPECT_EQ(gMap.hmax, 0) << afterStartup;
    EXPECT_EQ(gMap.hmoy, 0) << afterStartup;
    EXPECT_EQ(gMap.minx, 0) << afterStartup;  // the legend's range
    EXPECT_EQ(gMap.maxx, 0) << afterStartup;
  }
}

TEST_F(ModelTest, MaxDistanceFollowsHomeSize) {
  struct Case {
    float home;
    float dMax;
  } cases[] = {{50, 50}, {100, 100}, {125, 120}, {135, 140}, {4, 50}, {12345, 1000}, {20000, 1000}};
  // The cases keep home sizes within 50 to 1000 and take them to tens, with the halves 125 and 135
  // going to the even tens 120 and 140.
  for (const Case& c : cases) {
    gHomeSize = c.home;
    NewNetwork(false);
    EXPECT_EQ(gStyle.dMax, c.dMax) << c.home;
  }
}

TEST_F(ModelTest, MapAreaArithmetic) {
  MainWindowGeometry g;
  g.toolbarShown = true;
  g.toolbarHeight = 400;
  g.toolbarWidth = 12000;
  g.statusShown = false;
  g.windowHeight = 9000;
  g.twipsPerPixelY = 15;
  g.twipsPerPixelX = 15;
  // The lambda captures g by reference, so each later change to g is seen by the next MapArea
  // call.
  Network([&](NetworkSeams& s) { s.mainWindow = [&] { return g; }; });
  EXPECT_EQ(MapAreaHeight(), 506);
  EXPECT_EQ(MapAreaWidth(), 780);  // (12000 - 300) / 15
  g.statusShown = true;
  g.statusWidth = 300 + 300 * 15;   // the status bar wins: 300 -> at least 400
  g.statusTop = 3000;
  g.statusHeight = 300;
  EXPECT_EQ(MapAreaWidth(), 400);
  EXPECT_EQ(MapAreaHeight(), 200);  // (3000 - 300 - 400 - 500) / 15 = 120 -> at least 200
  g.statusTop = 5000;
  // 253.3 gives 253 here, and 500.47 gives 500 further down: only the whole part is returned in
  // both.
  EXPECT_EQ(MapAreaHeight(), 253);  // (5000 - 300 - 400 - 500) / 15 = 253.3
  g.statusTop = 9000;
  EXPECT_EQ(MapAreaHeight(), (9000 - 300 - 400 - 500) / 15);
  g.toolbarShown = false;
  g.statusShown = false;
  g.windowWidth = 300 + 300 + 15 * 500 + 7;  // 500.47 -> 500
  EXPECT_EQ(MapAreaWidth(), 500);
}

// System indices outside 1..4, here 5 and -2, become 1, and role 9 is cleared while its 0x80 bit
// stays; system 4 and role 2 are in range and left alone. The return counts the three repairs.
TEST_F(ModelTest, RepairBringsSystemsAndRolesIntoRange) {
  NetworkModel m;
  InitNetworkModel(m, 2, 3, 4);
  m.netSystem(1, 1) = 5;
  m.netSystem(2, 3) = -2;
  m.netSystem(2, 2) = 4;
  m.netMember(1, 2) = 0x80 | 9;
  m.netMember(2, 2) = 0x80 | 2;
  EXPECT_EQ(RepairModelIndices(m), 3);
  EXPECT_EQ(m.netSystem(1, 1), 1);
  EXPECT_EQ(m.netSystem(2, 3), 1);
  EXPECT_EQ(m.netSystem(2, 2), 4);
  EXPECT_EQ(m.netMember(1, 2), 0x80);
  EXPECT_EQ(m.netMember(2, 2), 0x82);
}

// --- queries ---------------------------------------------------------------

TEST_F(ModelTest, RoleNamesPerTopology) {
  // gTopology chooses the net type's name and fills all three gRoleNames, with the unused ones
  // empty.
  gTopology = 0;
  EXPECT_EQ(NetRoleNames(), "Stem");
  EXPECT_EQ(gRoleNames[0], "Commando");
  EXPECT_EQ(gRoleNames[1], "Ondergeschikt");
  EXPECT_EQ(gRoleNames[2], "Heruitzending");
  gTopology = 1;
  EXPECT_EQ(NetRoleNames(), "Ster");
  EXPECT_EQ(gRoleNames[0], "`Master`");
  EXPECT_EQ(gRoleNames[1], "`Slave`");
  EXPECT_EQ(gRoleNames[2], "");
  gTopology = 7;
  EXPECT_EQ(NetRoleNames(), "Cluster");
  EXPECT_EQ(gRoleNames[0], "Node");
  EXPECT_EQ(gRoleNames[1], "Eindstation");
  EXPECT_EQ(gRoleNames[2], "");
}

// A net or unit of 0 or past the table (net 26, unit 51) gives 0. With no per-net height the
// system's 12 is used, and any non-zero per-net height, even -1, wins. A system index outside the
// table gives 0.
TEST_F(ModelTest, AntennaHeight) {
  gSystems(3).antHeight = 12;
  gNetSystem(2, 5) = 3;
  EXPECT_EQ(UnitAntennaHeight(0, 5), 0);
  EXPECT_EQ(UnitAntennaHeight(2, 0), 0);
  EXPECT_EQ(UnitAntennaHeight(26, 5), 0);
  EXPECT_EQ(UnitAntennaHeight(2, 51), 0);
  EXPECT_EQ(UnitAntennaHeight(2, 5), 12);
  gNetAntHeight(2, 5) = 30;
  EXPECT_EQ(UnitAntennaHeight(2, 5), 30);
  gNetAntHeight(2, 5) = -1;
  EXPECT_EQ(UnitAntennaHeight(2, 5), -1);
  gNetSystem(2, 6) = 99;  // a system outside the table
  EXPECT_EQ(UnitAntennaHeight(2, 6), 0);
}

// The cases fit lineLoss + (height - system height) * extra loss: 2 + (30 - 10) * 0.05 = 3 and 2 +
// (2 - 10) * 0.05 = 1.6. A height of 0 means the system's own height, so the extra loss drops out
// and 2 remains.
TEST_F(ModelTest, LineLoss) {
  gSystems(2).lineLoss = 2;
  gSystems(2).antHeight = 10;
  gSystemExtraLoss(2) = 0.05f;
  gNetSystem(1, 1) = 2;
  gNetAntHeight(1, 1) = 30;
  EXPECT_NEAR(UnitLineLoss(1, 1), 3, 1e-6);
  gNetAntHeight(1, 1) = 2;
  EXPECT_NEAR(UnitLineLoss(1, 1), 1.6, 1e-6);
  gNetAntHeight(1, 1) = 0;
  gSystemExtraLoss(2) = 99;
  EXPECT_EQ(UnitLineLoss(1, 1), 2);
  gSystemExtraLoss(2) = 10;
  gNetAntHeight(1, 1) = 1;  // far below: never under 0
  // 2 + (1 - 10) * 10 = -88 is returned as 0; an out-of-table system or net 0 also gives 0.
  EXPECT_EQ(UnitLineLoss(1, 1), 0);
  gNetSystem(1, 2) = 77;
  EXPECT_EQ(UnitLineLoss(1, 2), 0);
  EXPECT_EQ(UnitLineLoss(0, 2), 0);
}

TEST_F(ModelTest, Bearings) {
  double ab = 0, ba = 0;
  gUnits(1).lat = 0;
  gUnits(1).lon = 0;
  gUnits(2).lat = 0;
  gUnits(2).lon = 1;
  // ab is the bearing from unit 1 to unit 2 and ba the one back; one degree east along the equator
  // gives 90 and 270.
  UnitBearings(1, 2, ab, ba);
  EXPECT_NEAR(ab, 90, 1e-9);
  EXPECT_NEAR(ba, 270, 1e-9);
  gUnits(2).lon = 0;
  UnitBearings(1, 2, ab, ba);
  // Two units at one point have no bearing, so both come back -1, as they do for a unit beyond the
  // table.
  EXPECT_EQ(ab, -1);
  EXPECT_EQ(ba, -1);
  gUnits(2).lat = 1;
  UnitBearings(1, 2, ab, ba);
  EXPECT_NEAR(ab, 0, 1e-9);
  EXPECT_NEAR(ba, 180, 1e-9);
  UnitBearings(1, 99, ab, ba);
  EXPECT_EQ(ab, -1);
  EXPECT_EQ(ba, -1);
}

TEST_F(ModelTest, ElevationAngle) {
  gUnits(1).lat = 0;
  gUnits(1).lon = 0;
  gUnits(2).lat = 0;
  gUnits(2).lon = 1;
  gNetAntHeight(1, 1) = 10;
  gNetAntHeight(1, 2) = 10;
  // Both antennas are 10 m up and one degree of the equator apart, so each looks down by half the
  // central angle, 0.5 degrees, from either end.
  EXPECT_NEAR(UnitElevationAngle(1, 1, 2), -0.5, 1e-6);
  EXPECT_NEAR(UnitElevationAngle(1, 2, 1), -0.5, 1e-6);
  gUnits(2).lon = 0;
  gNetAntHeight(1, 2) = 10;
  EXPECT_EQ(UnitElevationAngle(1, 1, 2), 0);  // same point
  EXPECT_EQ(UnitElevationAngle(1, 1, 77), 0);
  // A mast straight above: 90 degrees up.
  gUnits(2).elev = 1000;
  EXPECT_NEAR(UnitElevationAngle(1, 1, 2), 90, 1e-6);
  // 10 km due north at 45 degrees and 200 m higher, over the sphere of
  // R = 6367 km whatever the ellipsoid: c = 10 / 6367 rad and
  // atan(((R + 210) cos c - (R + 10)) / ((R + 210) sin c)) = 1.100748 degrees.
  gUnits(1).lat = 45;
  gUnits(2).lat = static_cast<float>(45 + 0.08998865951481438);
  gUnits(2).lon = 0;
  gUnits(2).elev = 200;
  const double a = gEllipsoidA, b = gEllipsoidB;
  // A sphere and a flattened ellipsoid give the same angle. The axes are put back after the loop,
  // so later tests see them unchanged.
  for (const double flattening : {0.0, 1 / 298.257223563}) {
    gEllipsoidA = 6378137;
    gEllipsoidB = 6378137 * (1 - flattening);
    EXPECT_NEAR(UnitElevationAngle(1, 1, 2), 1.100748, 1e-4) << flattening;
  }
  gEllipsoidA = a;
  gEllipsoidB = b;
}

TEST_F(ModelTest, AzimuthText) {
  const std::string deg = gDegText;
  // The angle is brought into 0..360 before formatting, but rounding comes after that, so 359.996
  // prints as 360.00 rather than 0.00.
  EXPECT_EQ(FormatAzimuth(-90), "270.00" + deg);
  EXPECT_EQ(FormatAzimuth(720), "0.00" + deg);
  EXPECT_EQ(FormatAzimuth(359.996), "360.00" + deg);
  // Two decimals with halves to the even neighbour.
  struct Case {
    double angle;
    const char* text;
  } cases[] = {{12.345, "12.34"}, {12.355, "12.36"}, {0.125, "0.12"}, {0.375, "0.38"},
               {-0.125, "359.88"}, {359.995, "360.00"}, {359.994, "359.99"}, {1e9 + 0.5, "280.50"}};
  // 0.125 and 0.375 are exact halves and go to 0.12 and 0.38; 1e9 + 0.5 is 2777777 full turns plus
  // 280.5 degrees.
  for (const Case& c : cases) EXPECT_EQ(FormatAzimuth(c.angle), c.text + deg) << c.angle;
  // The decimal separator comes from vb::SetDecimalSeparator.
  vb::SetDecimalSeparator(',');
  EXPECT_EQ(FormatAzimuth(45.5), "45,50" + deg);
}

// The icon is kept as a low byte in gUnitIcon and two high bits in bits 1 and 2 of flags, with bit
// 0 left alone. Most cases trace icon - 1: 300 gives 299 = 1 * 256 + 43. 256 instead takes high
// bits 3 and low byte 255, the pattern 1024 also gets, so 1024 reads back as 256.
TEST_F(ModelTest, IconEncoding) {
  struct Case {
    int16_t icon, high;
    uint8_t low;
  } cases[] = {{1, 0, 0}, {255, 0, 254}, {256, 3, 255}, {257, 1, 0}, {1023, 3, 254}, {300, 1, 43}};
  for (const Case& c : cases) {
    gUnits(4).flags = 1;
    SetUnitIcon(4, c.icon);
    EXPECT_EQ((gUnits(4).flags >> 1) & 3, c.high) << c.icon;
    EXPECT_EQ(gUnitIcon(4), c.low) << c.icon;
    EXPECT_EQ(gUnits(4).flags & 1, 1);
    EXPECT_EQ(GetUnitIcon(4), c.icon);
  }
  // Icon 0 reads back as 0.
  SetUnitIcon(4, 0);
  EXPECT_EQ(GetUnitIcon(4), 0);
  // Setting an icon keeps bit 0 of flags as it was, here clear.
  gUnits(5).flags = 0;
  SetUnitIcon(5, 256);
  EXPECT_EQ(GetUnitIcon(5), 256);
  EXPECT_EQ(gUnits(5).flags & 1, 0);
  SetUnitIcon(5, 1024);
  EXPECT_EQ(GetUnitIcon(5), 256);
  // Flags of -1 set every bit; GetUnitIcon then returns 1 and rewrites flags to 1. A unit beyond
  // the table reads 1 and ignores a set.
  gUnits(6).flags = -1;
  EXPECT_EQ(GetUnitIcon(6), 1);
  EXPECT_EQ(gUnits(6).flags, 1);
  EXPECT_EQ(GetUnitIcon(999), 1);
  SetUnitIcon(999, 5);  // outside: nothing
}

// A name with letters the network files cannot hold is stored with "?" in
// their place; the editors name those letters as they are typed.
TEST(NameText, LettersTheFilesCannotHold) {
  const struct {
    const char* typed;
    std::vector<std::string> lost;
    const char* warning;
  } cases[] = {
      {"Mast Noord", {}, ""},
      {"Zürich Œ €", {}, ""},
      {"Москва 1", {"М", "о", "с", "к", "в", "а"}, "Kan niet bewaard worden (wordt ?): М о с к в а"},
      {"Łódź", {"Ł", "ź"}, "Kan niet bewaard worden (wordt ?): Ł ź"},
  };
  // Accented letters, Œ and € can be stored. Cyrillic letters, Ł and ź cannot, and they are listed
  // in typing order, also after the warning's text.
  for (const auto& c : cases) {
    EXPECT_EQ(UnstorableNameChars(c.typed), c.lost) << c.typed;
    EXPECT_EQ(UnstorableNameWarning(c.typed), c.warning) << c.typed;
  }
  // FixedText stores each such letter as ?, six of them for the Cyrillic word.
  EXPECT_EQ(str::Trim(FixedText("Москва 1", kUnitNameLen)), "?????? 1");
}

TEST_F(ModelTest, SetUnitPositionTakesGridElevation) {
  gMap = MapRecord{};
  gMap.lat = 45;
  gMap.lon = 5;
  gMap.sizeKm = 10;
  // A flat 11 by 11 grid of 250 under a map around 45 N, 5 E.
  gElevGrid.Redim(11, 11, 250);
  ComputeMapCorners(gMap);
  // SetUnitPosition moves gCurUnit and calls drawUnits(u, 1) and unitMoved(u) on each call, so two
  // calls for unit 3 sum moved to 6.
  int drawn = 0, moved = 0;
  Network([&](NetworkSeams& s) { s.drawUnits = [&](int16_t u, int16_t mode) {
    EXPECT_EQ(u, 3);
    EXPECT_EQ(mode, 1);
    ++drawn;
  }; });
  Network([&](NetworkSeams& s) { s.unitMoved = [&](int16_t u) { moved += u; }; });
  gCurUnit = 3;
  SetUnitPosition(5.0f, 45.0f);
  EXPECT_EQ(gUnits(3).lon, 5.0f);
  EXPECT_EQ(gUnits(3).lat, 45.0f);
  EXPECT_NEAR(gUnits(3).elev, 250, 0.1);
  gUnits(3).elev = 2400;  // typed by hand
  SetUnitPosition(50.0f, 10.0f);  // off the map: nothing known there
  EXPECT_EQ(gUnits(3).lon, 50.0f);
  EXPECT_EQ(gUnits(3).lat, 10.0f);
  EXPECT_EQ(gUnits(3).elev, 2400);
  EXPECT_EQ(drawn, 2);
  EXPECT_EQ(moved, 6);
  // A current unit past the 50-unit table throws std::out_of_range.
  gCurUnit = 51;
  EXPECT_THROW(SetUnitPosition(1, 1), std::out_of_range);
}

// Where the tiles know nothing (no source covers the point) the unit keeps
// its elevation too.
TEST_F(ModelTest, SetUnitPositionWithoutATileKeepsTheElevation) {
  // With no source type set, no tile covers the point, so the typed 2400 stays. gSourceTypes and
  // gSrtmUse are globals, so both are put back at the end.
  const auto savedTypes = gSourceTypes;
  gSourceTypes = {0, 0, 0, 0, 0};
  gSrtmUse = 1;
  gCurUnit = 2;
  gUnits(2).elev = 2400;
  SetUnitPosition(7.0f, 46.0f);
  EXPECT_EQ(gUnits(2).lon, 7.0f);
  EXPECT_EQ(gUnits(2).elev, 2400);
  gSrtmUse = 0;
  gSourceTypes = savedTypes;
}

// --- ordering --------------------------------------------------------------

TEST_F(ModelTest, SortByName) {
  // Units named beta, Alpha, an empty name and alpha2 are sorted to Alpha, alpha2, beta and the
  // empty name last, and every per-unit table moves with its unit.
  InitNetwork(2, 4, 3);
  const char* names[] = {"beta", "Alpha", "", "alpha2"};
  for (int i = 0; i < 4; ++i) gUnits(i + 1).name = FixedText(names[i], kUnitNameLen);
  gUnitText(2) = "first";
  gUnitIcon(2) = 9;
  gNetMember(1, 2) = 0x81;
  gNetSystem(1, 2) = 3;
  gNetAntHeight(1, 2) = 12;
  gNetAntAzimuth(2, 1) = 10002;   // beta aims at Alpha
  gNetAntAzimuth(2, 3) = 10077;   // a unit outside the table stays
  gUnitFlags(4) = 1;
  gUnitCovAntenna(4) = "yagi.ant";
  gCurUnit = 4;
  gGpsUnit = 1;
  int16_t coverageUnit = 2;
  Network([&](NetworkSeams& s) {
    s.unitsRenumbered.push_back([&](const UnitRenumbering& r) { RenumberUnit(coverageUnit, r); });
  });
  int cleared = 0;
  Network([&](NetworkSeams& s) { s.clearMapOverlays = [&] { ++cleared; }; });
  // ArrangeUnits returns the map from old to new numbers: beta, unit 1, becomes 3. The aim 10002
  // at old unit 2 (Alpha) becomes 10001 and moves with beta's row to unit 3, while 10077 names no
  // unit in the table and is copied as it is.
  UnitRenumbering r = ArrangeUnits(kArrangeSort);
  // The map overlays are cleared once per arrangement.
  EXPECT_EQ(cleared, 1);
  EXPECT_EQ(str::Trim(gUnits(1).name), "Alpha");
  EXPECT_EQ(str::Trim(gUnits(2).name), "alpha2");
  EXPECT_EQ(str::Trim(gUnits(3).name), "beta");
  EXPECT_EQ(str::Trim(gUnits(4).name), "");
  EXPECT_EQ(gUnitText(1), "first");
  EXPECT_EQ(gUnitIcon(1), 9);
  EXPECT_EQ(gNetMember(1, 1), 0x81);
  EXPECT_EQ(gNetSystem(1, 1), 3);
  EXPECT_EQ(gNetAntHeight(1, 1), 12);
  EXPECT_EQ(gNetAntAzimuth(2, 3), 10001);
  EXPECT_EQ(gNetAntAzimuth(2, 4), 10077);
  EXPECT_EQ(gUnitFlags(2), 1);
  EXPECT_EQ(gUnitCovAntenna(2), "yagi.ant");
  EXPECT_EQ(gCurUnit, 2);   // alpha2 stays current
  EXPECT_EQ(gGpsUnit, 3);   // the GPS unit follows beta
  // Each unitsRenumbered callback gets r, so RenumberUnit takes coverageUnit from old unit 2,
  // Alpha, to 1.
  EXPECT_EQ(coverageUnit, 1);
  EXPECT_EQ(r[1], 3);
}

TEST_F(ModelTest, MoveDownAndUp) {
  InitNetwork(1, 5, 1);
  gCurUnit = 2;
  gUnitText(2) = "mine";
  gNetSystem(1, 2) = 1;
  gNetMember(1, 2) = 0x80;
  // kArrangeDown swaps the current unit with the next one and follows it: unit 2 goes to 3 and
  // then to 4, carrying its text and membership, while Station 3 ends up at 2.
  ArrangeUnits(kArrangeDown);
  ArrangeUnits(kArrangeDown);
  EXPECT_EQ(gCurUnit, 4);
  EXPECT_EQ(gUnitText(4), "mine");
  EXPECT_EQ(gNetMember(1, 4), 0x80);
  EXPECT_EQ(gNetMember(1, 2), 0);
  EXPECT_EQ(str::Trim(gUnits(2).name), "Station    3");
  // kArrangeUp takes it one place back, to 3.
  ArrangeUnits(kArrangeUp);
  EXPECT_EQ(gCurUnit, 3);
  EXPECT_EQ(gUnitText(3), "mine");
  // The last unit down and the first up change nothing.
  gCurUnit = 5;
  NetworkModel before = gModel;
  ArrangeUnits(kArrangeDown);
  EXPECT_TRUE(before == gModel);
  gCurUnit = 1;
  ArrangeUnits(kArrangeUp);
  EXPECT_TRUE(before == gModel);
  // An unknown code, 9, changes nothing either.
  ArrangeUnits(9);
  EXPECT_TRUE(before == gModel);
}
