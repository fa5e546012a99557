// Grid systems: UTM and MGRS texts both ways, the row-letter offset, user
// grid definition files.
#include "core/grids.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/appdirs.h"
#include "temp_dir.h"

namespace {

class GridsTest : public ::testing::Test {
 protected:
  void SetUp() override { SetGridSystem("UTM"); }
  void TearDown() override {
    appdirs::SetProgramFolder("");
    SetGridSystem("QRA");
  }
};

struct FormatCase {
  double lon, lat;
  const char* utm;
  const char* mgrs;
};

TEST_F(GridsTest, FormatsUtmAndMgrsTexts) {
  const FormatCase cases[] = {
      {4.9, 52.37, "31 E629352 N5803891", "31U FJ 29352 03891"},
      {151.2, -33.87, "56 E333511 S6250800", "56H LT 33511 50800"},
      {3, 0, "31 E500000 N0000000", "31N EL 00000 00000"},
      {9, 0, "32 E500000 N0000000", "32N NR 00000 00000"},
      {15, 80.5, nullptr, "33X WV 00000 37394"},
  };
  for (const auto& c : cases) {
    if (c.utm) {
      SetGridSystem("UTM");
      EXPECT_EQ(FormatUtmRef(c.lon, c.lat), c.utm) << c.lon << "," << c.lat;
    }
    SetGridSystem("MGRS");
    EXPECT_EQ(FormatUtmRef(c.lon, c.lat), c.mgrs) << c.lon << "," << c.lat;
  }
}

TEST_F(GridsTest, ProjectionLeavesZoneEastingNorthing) {
  LatLonToUtm(4.9, 52.37, -1);
  EXPECT_EQ(gUtmZone, 31);
  EXPECT_EQ(gUtmEasting, 629352);
  EXPECT_EQ(gUtmNorthing, 5803891);
  LatLonToUtm(151.2, -33.87, -1);
  EXPECT_EQ(gUtmNorthing, 6250800 - 10000000);
  // A forced zone: the same point in the next zone west.
  LatLonToUtm(4.9, 52.37, 30);
  EXPECT_EQ(gUtmZone, 30);
  EXPECT_GT(gUtmEasting, 900000);
  LatLonToUtm(4.9, 52.37, 30.5);  // rounded half to even: 30
  EXPECT_EQ(gUtmZone, 30);
}

TEST_F(GridsTest, RowOffsetZeroGivesOtherRowLetters) {
  TempDir dir;
  dir.write("GEOSYS.DAT", "Raster nul\r\n6378137\r\n6356752.314\r\n0\r\n");
  appdirs::SetProgramFolder(dir.path());
  SetGridSystem("GEOSYS.DAT");
  EXPECT_EQ(gGridSystem, "Raster nul");
  EXPECT_EQ(gMgrsRowOffset, 0);
  EXPECT_EQ(FormatUtmRef(4.9, 52.37), "31U FU 29352 03891");
  EXPECT_EQ(FormatUtmRef(3, 0), "31N EA 00000 00000");
  EXPECT_EQ(FormatUtmRef(9, 0), "32N NF 00000 00000");
}

struct ParseCase {
  const char* system;
  const char* text;
  bool valid;
  float lon, lat;
};

TEST_F(GridsTest, ParsesReferences) {
  const ParseCase cases[] = {
      {"UTM", "31 E629352 N5803891", true, 4.89999f, 52.37001f},
      {"UTM", "31 e629352 n5803891", true, 4.89999f, 52.37001f},
      {"MGRS", "31U FJ 29352 03891", true, 4.89999f, 52.37001f},
      {"MGRS", "31ufj2935203891", true, 4.89999f, 52.37001f},
      {"UTM", "31 E500000 N0000000", true, 2.99999f, 0.00001f},
      {"UTM", "56 E333511 S6250800", true, 151.2f, -33.87f},
      {"MGRS", "56H LT 33511 50800", true, 151.2f, -33.87f},
      {"MGRS", "33X WV 00000 37394", true, 15.0f, 80.5f},  // 10 rows above the band base
      {"UTM", "31U 629352 5803891", false, 0, 0},     // no E before the easting
      {"UTM", "31 E629352 5803891", false, 0, 0},     // neither N nor S
      {"UTM", "99999 E629352 N5803891", false, 0, 0}, // zone too large for the number
      {"MGRS", "31A FJ 29352 03891", false, 0, 0},    // band below C
      {"MGRS", "31Y FJ 29352 03891", false, 0, 0},    // band above X
      {"MGRS", "61U FJ 29352 03891", false, 0, 0},    // zone above 60
      {"MGRS", "U FJ 29352 03891", false, 0, 0},      // no zone
      {"MGRS", "31UFJ", false, 0, 0},                 // no digits
      {"MGRS", "31UFJ12345678901", false, 0, 0},      // m = 6
      {"MGRS", "", false, 0, 0},
      {"UTM", "", false, 0, 0},
      {"UTM", "31 E9999999 N5803891", false, 0, 0},   // outside its zone
  };
  for (const auto& c : cases) {
    SetGridSystem(c.system);
    float lon = -999, lat = -999;
    const bool ok = ParseGridRef(c.text, lon, lat);
    EXPECT_EQ(ok, c.valid) << c.system << " " << c.text;
    if (c.valid && ok) {
      EXPECT_NEAR(lon, c.lon, 2e-5) << c.text;
      EXPECT_NEAR(lat, c.lat, 2e-5) << c.text;
    } else {
      EXPECT_EQ(lon, -999);  // untouched
      EXPECT_EQ(lat, -999);
    }
  }
}

// UTM references: the zone (with or without its band letter), "E" and the
// easting's digits, "N" or "S" and the northing's digits. A number form no
// reference has (an exponent, text after the northing) and a place outside
// the zones' latitudes (80 S to 84 N) are refused.
TEST_F(GridsTest, UtmReferencesAreReadOnlyInTheirOwnForm) {
  const ParseCase cases[] = {
      {"UTM", "31 E629352 N5803891", true, 4.89999f, 52.37001f},
      {"UTM", "31U E629352 N5803891", true, 4.89999f, 52.37001f},
      {"UTM", "31u e629352 n5803891", true, 4.89999f, 52.37001f},
      {"UTM", "031 E0629352 N05803891", true, 4.89999f, 52.37001f},
      {"UTM", "31N E500000 N0000000", true, 2.99999f, 0.00001f},
      {"UTM", "31E E500000 N0000000", true, 2.99999f, 0.00001f},  // band E: the letter before "E"
      {"UTM", "56H E333511 S6250800", true, 151.2f, -33.87f},
      {"UTM", "1E5E5S2034", false, 0, 0},             // an exponent: 90 S
      {"UTM", "1E5E5S2034 31 E629352", false, 0, 0},
      {"UTM", "31 E6.29352E5 N5803891", false, 0, 0},  // an exponent in the easting
      {"UTM", "31 E629352 N5.803891E6", false, 0, 0},  // and in the northing
      {"UTM", "31 E629352 N5803891 X", false, 0, 0},   // text after the northing
      {"UTM", "31 E629352 N5803891E2", false, 0, 0},
      {"UTM", "31 E N5803891", false, 0, 0},           // no easting
      {"UTM", "31 E629352 N", false, 0, 0},            // no northing
      {"UTM", "31Z E629352 N5803891", false, 0, 0},    // no band letter
      {"UTM", "31B E629352 N5803891", false, 0, 0},
      {"UTM", "31UU E629352 N5803891", false, 0, 0},
      {"UTM", "0 E500000 N0000000", false, 0, 0},      // zones are 1 to 60
      {"UTM", "61 E500000 N0000000", false, 0, 0},
      {"UTM", "31 E500000 N9400000", false, 0, 0},     // about 84.7 N
      {"UTM", "31 E500000 S0890000", false, 0, 0},     // about 82 S
      {"UTM", "1 E500000 S0000001", false, 0, 0},      // the south pole
  };
  for (const auto& c : cases) {
    SetGridSystem(c.system);
    float lon = -999, lat = -999;
    const bool ok = ParseGridRef(c.text, lon, lat);
    EXPECT_EQ(ok, c.valid) << c.text << " " << lon << "," << lat;
    if (c.valid && ok) {
      EXPECT_NEAR(lon, c.lon, 2e-5) << c.text;
      EXPECT_NEAR(lat, c.lat, 2e-5) << c.text;
    } else if (!c.valid) {
      EXPECT_EQ(lon, -999) << c.text;  // untouched
      EXPECT_EQ(lat, -999) << c.text;
    }
  }
}

// Every UTM reference of a place the zones cover reads back, up to their
// edges at 80 S and 84 N; beyond them the reference is refused.
TEST_F(GridsTest, UtmRoundTripsBetweenTheZonesEdges) {
  SetGridSystem("UTM");
  for (double lat : {-80.0, -79.99, -45.5, 0.0, 52.37, 79.99, 80.5, 83.99, 84.0}) {
    for (double lon = -177.35; lon < 180; lon += 11.7) {
      const std::string t = FormatUtmRef(lon, lat);
      float plon = 0, plat = 0;
      ASSERT_TRUE(ParseGridRef(t, plon, plat)) << t << " " << lon << "," << lat;
      EXPECT_NEAR(plon, lon, 1e-4) << t;
      EXPECT_NEAR(plat, lat, 1e-4) << t;
    }
  }
  for (double lat : {-80.01, -85.0, 84.01, 89.0}) {
    const std::string t = FormatUtmRef(4.9, lat);
    float plon = -999, plat = -999;
    EXPECT_FALSE(ParseGridRef(t, plon, plat)) << t << " " << lat;
    EXPECT_EQ(plat, -999);
  }
}

// An MGRS reference of the band C whose row lies south of 80 S names no place
// a zone covers; the same square further north does.
TEST_F(GridsTest, MgrsReferencesSouthOfTheBandsAreRefused) {
  SetGridSystem("MGRS");
  const std::string t = FormatUtmRef(3, -79.95);
  ASSERT_EQ(t.substr(0, 3), "31C") << t;
  float lon = -999, lat = -999;
  ASSERT_TRUE(ParseGridRef(t, lon, lat)) << t;
  EXPECT_NEAR(lat, -79.95, 1e-4);
  const std::string south = t.substr(0, t.size() - 5) + "00000";
  lon = lat = -999;
  EXPECT_FALSE(ParseGridRef(south, lon, lat)) << south;
  EXPECT_EQ(lat, -999);
}

TEST_F(GridsTest, ShortDigitGroupsArePaddedOnTheRight) {
  SetGridSystem("MGRS");
  float lon3 = 0, lat3 = 0, lonFull = 0, latFull = 0;
  ASSERT_TRUE(ParseGridRef("31U FL 123 456", lon3, lat3));
  ASSERT_TRUE(ParseGridRef("31U FL 12300 45600", lonFull, latFull));
  EXPECT_FLOAT_EQ(lon3, lonFull);
  EXPECT_FLOAT_EQ(lat3, latFull);
}

TEST_F(GridsTest, OddDigitCountsRoundTheGroupLength) {
  SetGridSystem("MGRS");
  // Seven digits: m = 4 (3.5 rounds to 4). The easting group is the four
  // characters starting eight before the end ("J123", no number: 0), the
  // northing group the last four ("4567").
  float a = 0, b = 0, c = 0, d = 0;
  ASSERT_TRUE(ParseGridRef("31UFJ1234567", a, b));
  ASSERT_TRUE(ParseGridRef("31UFJ00004567", c, d));
  EXPECT_FLOAT_EQ(a, c);
  EXPECT_FLOAT_EQ(b, d);
  // Five digits: m = 2 (2.5 rounds to 2): easting "23", northing "45".
  float e = 0, f = 0, g = 0, h = 0;
  ASSERT_TRUE(ParseGridRef("31UFJ12345", e, f));
  ASSERT_TRUE(ParseGridRef("31UFJ2345", g, h));
  EXPECT_FLOAT_EQ(e, g);
  EXPECT_FLOAT_EQ(f, h);
}

TEST_F(GridsTest, MgrsRoundTripsOverTheGlobe) {
  SetGridSystem("MGRS");
  for (double lat = -79.5; lat < 72; lat += 7.3) {
    for (double lon = -177.35; lon < 180; lon += 11.7) {
      std::string t = FormatUtmRef(lon, lat);
      float plon = 0, plat = 0;
      ASSERT_TRUE(ParseGridRef(t, plon, plat)) << t << " " << lon << "," << lat;
      EXPECT_NEAR(plon, lon, 1e-4) << t;
      EXPECT_NEAR(plat, lat, 1e-4) << t;
    }
  }
}

// The distance in metres between two positions a few metres apart (a
// sphere of the earth's mean radius is close enough at that scale).
double MetresApart(double lon1, double lat1, double lon2, double lat2) {
  double dLon = lon2 - lon1;
  if (dLon > 180) dLon -= 360;
  if (dLon < -180) dLon += 360;
  const double metresPerDegree = 6371000.0 * 3.14159265358979323846 / 180;
  const double east = dLon * std::cos(lat1 * 3.14159265358979323846 / 180) * metresPerDegree;
  const double north = (lat2 - lat1) * metresPerDegree;
  return std::sqrt(east * east + north * north);
}

// What the program shows it reads back: the UTM and the MGRS reference of a
// position read as a place within 3 m of it. Empty when the reference shown
// reads back within 3 m; otherwise what went wrong (the reference refused, or
// read back too far away), which the caller expects to be empty.
std::string ReadBackError(const char* system, double lon, double lat) {
  SetGridSystem(system);
  const std::string text = FormatUtmRef(lon, lat);
  float plon = -999, plat = -999;
  if (!ParseGridRef(text, plon, plat)) return std::string(system) + " " + text + " is refused";
  const double apart = MetresApart(lon, lat, plon, plat);
  if (!(apart <= 3)) return std::string(system) + " " + text + " reads back " + std::to_string(apart) + " m away";
  return {};
}

// Positions on the zones' edge meridians and in the band X, and 180 E,
// each with what the program shows for it.
TEST_F(GridsTest, ReferencesOnZoneAndBandEdgesReadBack) {
  const FormatCase cases[] = {
      {0, 51.4779, "31 E291682 N5707240", "31U BH 91682 07240"},  // Greenwich: the west edge of zone 31
      {6, 52, "32 E294071 N5765288", "32U KN 94071 65288"},
      {-180, 0, "01 E166022 N0000000", "01N AL 66022 00000"},
      {180, 0, "60 E833978 N0000000", "60N ZR 33978 00000"},     // zone 60, not 61
      {180, 52, "60 E705929 N5765288", "60U YN 05929 65288"},
      {9, 81.5, "32 E500000 N9049016", "32X NF 00000 49016"},    // rows of the band X beyond its tenth
      {15, 83.99, "33 E500000 N9326977", "33X WD 00000 26977"},
      {3, 84, "31 E500000 N9328094", "31X ED 00000 28094"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << "," << c.lat);
    SetGridSystem("UTM");
    EXPECT_EQ(FormatUtmRef(c.lon, c.lat), c.utm);
    LatLonToUtm(c.lon, c.lat, -1);
    EXPECT_GE(gUtmZone, 1);
    EXPECT_LE(gUtmZone, 60);
    SetGridSystem("MGRS");
    EXPECT_EQ(FormatUtmRef(c.lon, c.lat), c.mgrs);
    for (const char* system : {"UTM", "MGRS"}) EXPECT_EQ(ReadBackError(system, c.lon, c.lat), "");
  }
  // Texts a user saw in the window, read back where they were shown.
  const ParseCase shown[] = {
      {"MGRS", "32U KN 94071 65288", true, 6.0f, 52.0f},
      {"MGRS", "32X NE 18425 37553", true, 10.0f, 80.5f},
      {"UTM", "31 E291682 N5707240", true, 0.0f, 51.4779f},
      {"UTM", "1 E291682 N5707220", true, -180.0f, 51.47772f},  // a hair west of 180 W: 180 E
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.text);
    SetGridSystem(c.system);
    float lon = -999, lat = -999;
    ASSERT_TRUE(ParseGridRef(c.text, lon, lat));
    EXPECT_LE(MetresApart(c.lon, c.lat, lon, lat), 3);
    EXPECT_GE(lon, -180.0f);
    EXPECT_LT(lon, 180.0f);
  }
}

// A sweep over the globe the zones cover: positions from a fixed-seed
// generator, every zone edge meridian from 80 S to 84 N, and every band edge
// along the meridians three degrees apart. Each UTM and MGRS reference the
// program shows reads back within 3 m.
TEST_F(GridsTest, EveryReferenceShownReadsBackWithinThreeMetres) {
  std::vector<std::pair<double, double>> positions;
  std::mt19937 generator(20240315);
  const auto unit = [&generator] { return generator() / 4294967296.0; };
  for (int i = 0; i < 4000; ++i) positions.emplace_back(-180 + 360 * unit(), -80 + 164 * unit());
  for (int edge = -180; edge <= 180; edge += 6)
    for (double lat = -80; lat <= 84; lat += 0.25) {
      positions.emplace_back(edge, lat);
      positions.emplace_back(edge - 1e-7, lat);  // a hair west, in the zone before
    }
  for (int band = -80; band <= 72; band += 8)
    for (int lon = -180; lon <= 180; lon += 3)
      for (double lat : {band - 1e-7, static_cast<double>(band), band + 1e-7}) positions.emplace_back(lon, lat);
  for (int lon = -180; lon <= 180; lon += 3) positions.emplace_back(lon, 84);
  int failures = 0;
  for (const auto& [lon, lat] : positions) {
    if (lon < -180 || lat < -80 || lat > 84) continue;
    for (const char* system : {"UTM", "MGRS"}) {
      const std::string error = ReadBackError(system, lon, lat);
      if (!error.empty() && ++failures <= 10) ADD_FAILURE() << lon << "," << lat << ": " << error;
    }
  }
  EXPECT_EQ(failures, 0);
}

TEST_F(GridsTest, MissingDefinitionFileSelectsQra) {
  TempDir dir;
  appdirs::SetProgramFolder(dir.path());
  std::string name = "NOPE.DAT";
  SetGridSystem(name);
  EXPECT_EQ(gGridSystem, "QRA");
  EXPECT_DOUBLE_EQ(gEllipsoidA, 6378137);
  EXPECT_DOUBLE_EQ(gEllipsoidB, 6356752.314);
  std::string empty;
  SetGridSystem(empty);
  EXPECT_EQ(empty, "QRA");
  EXPECT_EQ(gGridSystem, "QRA");
}

struct DefinitionCase {
  const char* line4;
  bool valid;
  int16_t row;
  double offE, offN;
};

TEST_F(GridsTest, ReadsTheOffsetLine) {
  const DefinitionCase cases[] = {
      {"0\t100\t-200", true, 0, 100, -200},
      {"10\t5\t3", true, 10, 5, 3},
      {"12", true, 12, 0, 0},
      {"10\t5", true, 10, 0, 0},
      {"2,5", true, 2, 0, 0},               // comma as point; 2.5 rounds half to even
      {"3,5\t1,5\t-2,25", true, 4, 1.5, -2.25},
      {"x\t5\t3", false, 0, 0, 0},
      {"abc", false, 0, 0, 0},
  };
  for (const auto& c : cases) {
    TempDir dir;
    dir.write("GEOSYS.DAT", std::string("Eigen raster\n6377397,155\n6356078.963\n") + c.line4 + "\n");
    appdirs::SetProgramFolder(dir.path());
    std::string name = "GEOSYS.DAT";
    SetGridSystem(name);
    if (c.valid) {
      EXPECT_EQ(gGridSystem, "Eigen raster") << c.line4;
      EXPECT_EQ(gMgrsRowOffset, c.row) << c.line4;
      EXPECT_DOUBLE_EQ(gGridOffsetE, c.offE) << c.line4;
      EXPECT_DOUBLE_EQ(gGridOffsetN, c.offN) << c.line4;
    } else {
      EXPECT_EQ(gGridSystem, "QRA") << c.line4;
    }
    // Axes read before the failure stay.
    EXPECT_DOUBLE_EQ(gEllipsoidA, 6377397.155);
    EXPECT_DOUBLE_EQ(gEllipsoidB, 6356078.963);
    EXPECT_DOUBLE_EQ(gEccentricity2, (gEllipsoidA * gEllipsoidA - gEllipsoidB * gEllipsoidB) /
                                         (gEllipsoidA * gEllipsoidA));
  }
  // Choosing UTM afterwards resets the offsets and the row offset.
  SetGridSystem("UTM");
  EXPECT_EQ(gMgrsRowOffset, 10);
  EXPECT_EQ(gGridOffsetE, 0);
  EXPECT_EQ(gGridOffsetN, 0);
  EXPECT_EQ(gEllipsoidA, 6378137);
}

TEST_F(GridsTest, ShortDefinitionFileSelectsQraButKeepsWhatWasRead) {
  TempDir dir;
  dir.write("G.DAT", "Kort\n6377000\n");
  appdirs::SetProgramFolder(dir.path());
  SetGridSystem("G.DAT");
  EXPECT_EQ(gGridSystem, "QRA");
  EXPECT_DOUBLE_EQ(gEllipsoidA, 6377000);
  EXPECT_DOUBLE_EQ(gEllipsoidB, 6356752.314);
}

TEST_F(GridsTest, UserGridOffsetsShiftBothWays) {
  TempDir dir;
  dir.write("GEOSYS.DAT", "Verschoven\n6378137\n6356752.314\n10\t100\t-200\n");
  appdirs::SetProgramFolder(dir.path());
  SetGridSystem("GEOSYS.DAT");
  LatLonToUtm(4.9, 52.37, -1);
  EXPECT_EQ(gUtmEasting, 629352 + 100);
  EXPECT_EQ(gUtmNorthing, 5803891 - 200);
  std::string t = FormatUtmRef(4.9, 52.37);
  EXPECT_EQ(t, "31U FJ 29452 03691");
  float lon = 0, lat = 0;
  ASSERT_TRUE(ParseGridRef(t, lon, lat));
  EXPECT_NEAR(lon, 4.89999f, 2e-5);
  EXPECT_NEAR(lat, 52.37001f, 2e-5);
}

// Positions and zones from damaged files or peers: not a number, infinite,
// far beyond the earth. There is no projection (zone, easting and northing 0)
// and no text, never an undefined conversion.
TEST_F(GridsTest, PositionsWithoutAProjectionGiveNoText) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double lon, lat, zone;
  } cases[] = {
      {nan, 52, -1},   {inf, 52, -1},  {-inf, 52, -1}, {1e300, 52, -1}, {-1e300, 52, -1}, {4.9, nan, -1},
      {4.9, inf, -1},  {4.9, -inf, -1}, {4.9, 1e300, -1}, {4.9, 52, nan}, {4.9, 52, inf},  {4.9, 52, -inf},
      {4.9, 52, 1e300}, {4.9, 52, 3e9}, {4.9, 52, -2147483649.0}, {-12884902077.0, 52, -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat << " " << c.zone);
    gUtmZone = gUtmEasting = gUtmNorthing = 7;
    EXPECT_FALSE(LatLonToUtm(c.lon, c.lat, c.zone));
    EXPECT_EQ(gUtmZone, 0);
    EXPECT_EQ(gUtmEasting, 0);
    EXPECT_EQ(gUtmNorthing, 0);
    if (c.zone == -1) {
      for (const char* system : {"UTM", "MGRS"}) {
        SetGridSystem(system);
        EXPECT_EQ(FormatUtmRef(c.lon, c.lat), "") << system;
      }
    }
  }
  // The zone at the very bottom of the 32-bit range still projects (the
  // longitude lies on its central meridian); its MGRS letters are worked out
  // without overflowing past it.
  const double lon = 6.0 * -2147483648.0 - 183;
  ASSERT_TRUE(LatLonToUtm(lon, 0, -1));
  EXPECT_EQ(gUtmZone, -2147483647 - 1);
  EXPECT_EQ(gUtmEasting, 500000);
  SetGridSystem("MGRS");
  EXPECT_EQ(FormatUtmRef(lon, 0).rfind("-2147483648", 0), 0u) << FormatUtmRef(lon, 0);
  // A forced zone at the top of the range: the easting is far beyond it.
  EXPECT_FALSE(LatLonToUtm(4.9, 52.37, 2147483647.0));
}

// A grid definition whose axes are infinite or absurd: no text either way,
// and MGRS texts read as invalid.
TEST_F(GridsTest, AbsurdEllipsoidGivesNoTexts) {
  for (const char* b : {"1e400", "1e300", "-1e300"}) {
    SCOPED_TRACE(b);
    TempDir dir;
    dir.write("GEOSYS.DAT", std::string("Kapot\n6378137\n") + b + "\n10\n");
    appdirs::SetProgramFolder(dir.path());
    SetGridSystem("GEOSYS.DAT");
    ASSERT_EQ(gGridSystem, "Kapot");
    EXPECT_EQ(FormatUtmRef(4.9, 52.37), "");
    float lon = 1, lat = 2;
    EXPECT_FALSE(ParseGridRef("31U FJ 29352 03891", lon, lat));
    EXPECT_EQ(lon, 1.0f);
    EXPECT_EQ(lat, 2.0f);
  }
}

TEST_F(GridsTest, DerivedConstantsOfWgs84) {
  SetGridSystem("UTM");
  EXPECT_NEAR(gEccentricity2, 0.00669438, 1e-8);
  EXPECT_NEAR(gEllipsoidN, 0.0016792204, 1e-9);
  EXPECT_NEAR(gArcA, 6367449.146, 1e-3);
}

}  // namespace
