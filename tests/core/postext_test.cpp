// Position texts: locators, degree texts with their independent rounding,
// locator decoding.
#include "core/postext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "core/globals.h"
#include "core/grids.h"
#include "core/text.h"
#include "platform/vbnum.h"

namespace {

// Each test starts with the hemisphere letters N, Z, O and W, the degree sign and a '.' separator,
// so the expected texts below can be written out in full. The grid system is QRA, so FormatLocator
// returns a locator rather than a grid reference.
class PosTextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gHemNorth = "N";
    gHemSouth = "Z";
    gHemEast = "O";
    gHemWest = "W";
    gDegText = "\xC2\xB0";  // the degree sign
    // The separator is saved before it is changed, so TearDown can put back whatever the process
    // had.
    sep_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    SetGridSystem("QRA");
  }
  void TearDown() override { vb::SetDecimalSeparator(sep_); }
  char sep_ = '.';
};

TEST_F(PosTextTest, Locators) {
  // Longitudes wrap by a turn: 200 gives the same field as -160 (BK) and -181 the same as 179
  // (RJ). Latitudes of 89 and 89.5 both land in JR08AX.
  struct Case {
    float lon, lat;
    const char* loc;
  } cases[] = {
      {4.9f, 52.37f, "JO22KI"},   {0, 0, "JJ00AA"},        {-74, 40.7f, "FN30AQ"},
      {151.2f, -33.87f, "QF56OD"}, {200, 10, "BK00AA"},     {0, 89, "JR08AX"},
      {0, 89.5f, "JR08AX"},        {10, -90, "JA51AA"},     {-180, -89, "AA01AA"},
      {179.99f, 89, "RR98XX"},     {-181, 0, "RJ90MA"},
  };
  for (const auto& c : cases) EXPECT_EQ(FormatLocator(c.lon, c.lat), c.loc) << c.lon << "," << c.lat;
}

// Under UTM or MGRS, FormatLocator returns a grid reference instead; for UTM it is exactly
// FormatUtmRef's text.
TEST_F(PosTextTest, LocatorWithGridSystemGivesGridReference) {
  SetGridSystem("UTM");
  EXPECT_EQ(FormatLocator(4.9f, 52.37f), FormatUtmRef(4.9f, 52.37f));
  SetGridSystem("MGRS");
  EXPECT_EQ(FormatLocator(4.9f, 52.37f).substr(0, 6), "31U FJ");
  SetGridSystem("QRA");
}

// Builds an expected degree text: degrees, the degree sign, minutes and ', seconds and ", then the
// hemisphere letter set in SetUp.
std::string Parts(const char* deg, const char* min, const char* sec, const char* hem) {
  return std::string(deg) + "\xC2\xB0" + min + "'" + sec + "\"" + hem;
}

TEST_F(PosTextTest, DegreeTexts) {
  // The whole-second text and the tenths text are rounded separately. For -0.0001 degrees, 0.36
  // seconds rounds to 00 in the whole text and to 00.4 in the tenths text. The sign only survives
  // where the rounded value is not zero, so the hemisphere is N in one and Z in the other.
  struct Case {
    bool lat;
    float v;
    std::string whole, tenths;
  } cases[] = {
      {true, 52.37f, Parts("52", "22", "12", "N"), Parts("52", "22", "12.0", "N")},
      {false, 4.9f, Parts("004", "54", "00", "O"), Parts("004", "54", "00.0", "O")},
      {false, -74, Parts("074", "00", "00", "W"), Parts("074", "00", "00.0", "W")},
      {true, -33.87f, Parts("33", "52", "12", "Z"), Parts("33", "52", "12.0", "Z")},
      {false, 200, Parts("160", "00", "00", "W"), Parts("160", "00", "00.0", "W")},
      {true, -90, Parts("90", "00", "00", "Z"), Parts("90", "00", "00.0", "Z")},
      {true, -95, Parts("90", "00", "00", "Z"), Parts("90", "00", "00.0", "Z")},
      {true, 59.99999f, Parts("60", "00", "00", "N"), Parts("60", "00", "00.0", "N")},
      {true, -0.0001f, Parts("00", "00", "00", "N"), Parts("00", "00", "00.4", "Z")},
      {false, 179.999f, Parts("179", "59", "56", "O"), Parts("179", "59", "56.4", "O")},
      {false, 180, Parts("180", "00", "00", "W"), Parts("180", "00", "00.0", "W")},
  };
  // The formatter's return value is checked first; the tenths text that the same call stored in
  // gLatText or gLonText is read after it.
  for (const auto& c : cases) {
    if (c.lat) {
      EXPECT_EQ(FormatLatDms(c.v), c.whole) << c.v;
      EXPECT_EQ(gLatText, c.tenths) << c.v;
    } else {
      EXPECT_EQ(FormatLonDms(c.v), c.whole) << c.v;
      EXPECT_EQ(gLonText, c.tenths) << c.v;
    }
  }
}

// Lengths count characters, so the two-byte degree sign counts once: 52°22'12"N is 10. The tenths
// text adds ".0" to make 12, and longitudes have one more degree digit.
TEST_F(PosTextTest, TextLengthsInCharacters) {
  EXPECT_EQ(postext::CharCount(FormatLatDms(52.37f)), 10u);
  EXPECT_EQ(postext::CharCount(gLatText), 12u);
  EXPECT_EQ(postext::CharCount(FormatLonDms(4.9f)), 11u);
  EXPECT_EQ(postext::CharCount(gLonText), 13u);
}

TEST_F(PosTextTest, TenthsTextUsesTheLocaleSeparator) {
  vb::SetDecimalSeparator(',');
  FormatLatDms(52.37f);
  EXPECT_EQ(gLatText, Parts("52", "22", "12,0", "N"));
}

// Decoding gives the centre of the subsquare. For JO22KI: 0 + 4 + 10 * 5/60 + 2.5/60 = 4.875.
// Blanks and lower case are accepted, a missing subsquare reads as AA, and letters past R are
// clamped to R.
TEST_F(PosTextTest, DecodesLocators) {
  struct Case {
    const char* text;
    float lon, lat;
  } cases[] = {
      {"jo22ki", 4.875f, 52.3541667f},
      {"  JO22KI ", 4.875f, 52.3541667f},
      {"JO22", 4.0416667f, 52.0208333f},
      {"ZZ", 160.0416667f, 80.0208333f},  // clamped to RR
      {"", -179.9583333f, -89.9791667f},
      {"FN30AQ", -73.9583333f, 40.6875f},
  };
  for (const auto& c : cases) {
    float lon = 0, lat = 0;
    DecodeLocator(c.text, lon, lat);
    EXPECT_NEAR(lon, c.lon, 1e-5) << c.text;
    EXPECT_NEAR(lat, c.lat, 1e-5) << c.text;
  }
}

TEST_F(PosTextTest, LocatorRoundTripsThroughItsCentre) {
  for (float lat = -88.7f; lat < 89; lat += 3.3f) {
    for (float lon = -179.3f; lon < 180; lon += 7.1f) {
      std::string loc = FormatLocator(lon, lat);
      float clon = 0, clat = 0;
      DecodeLocator(loc, clon, clat);
      EXPECT_EQ(FormatLocator(clon, clat), loc);
      EXPECT_NEAR(clon, lon, 5.0 / 120 + 1e-4);
      EXPECT_NEAR(clat, lat, 2.5 / 120 + 1e-4);
    }
  }
}

// Positions that are not numbers, infinite or far beyond a turn: no locator
// and no degree texts (the formatters' trapped-error result), never an
// undefined conversion; with a grid system, no grid reference.
TEST_F(PosTextTest, DamagedPositionsGiveEmptyTexts) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const struct {
    float lon, lat;
  } cases[] = {{nan, 52}, {4.9f, nan}, {inf, 52}, {-inf, 52}, {4.9f, inf}, {4.9f, -inf},
               {1e30f, 52}, {-1e30f, 52}, {3e38f, -3e38f}, {4.3e10f, 52}};
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.lon << " " << c.lat);
    SetGridSystem("QRA");
    // Only a NaN latitude spoils the locator; any other latitude, even an infinite one, is
    // clamped. A longitude must also stay below 1e9 in size.
    const bool latOk = !(c.lat != c.lat);  // latitudes are clamped to -90 .. 90
    EXPECT_EQ(FormatLocator(c.lon, c.lat).empty(), !(latOk && std::fabs(c.lon) < 1e9f));
    SetGridSystem("UTM");
    EXPECT_EQ(FormatLocator(c.lon, c.lat), "");
    // The texts are filled with "old" first, so an empty result proves the formatter cleared them.
    gLonText = "old";
    const bool lonOk = c.lon == 4.9f;
    EXPECT_EQ(FormatLonDms(c.lon).empty(), !lonOk);
    EXPECT_EQ(gLonText.empty(), !lonOk);
  }
  gLatText = "old";
  EXPECT_EQ(FormatLatDms(nan), "");
  EXPECT_EQ(gLatText, "");
  // Infinite latitudes are clamped to the poles.
  EXPECT_EQ(FormatLatDms(inf), "90" + gDegText + "00'00\"N");
  EXPECT_EQ(FormatLatDms(-inf), "90" + gDegText + "00'00\"Z");
}

// Positions are 1-based and counted in characters. Position 4 yields both bytes of the degree
// sign, and a start past the end yields an empty text.
TEST_F(PosTextTest, MidCountsCharacters) {
  const std::string t = "004\xC2\xB0" "54'00.0\"O";
  EXPECT_EQ(postext::MidChars(t, 1, 3), "004");
  EXPECT_EQ(postext::MidChars(t, 4, 1), "\xC2\xB0");
  EXPECT_EQ(postext::MidChars(t, 5, 2), "54");
  EXPECT_EQ(postext::MidChars(t, 8, 4), "00.0");
  EXPECT_EQ(postext::MidChars(t, 13, 1), "O");
  EXPECT_EQ(postext::MidChars(t, 20, 3), "");
}

}  // namespace
