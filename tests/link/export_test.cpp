// The path-profile text file of a link: its exact contents for a small
// profile with and without a common net, the too-short profile, and the file
// written in the 8-bit code page.
#include "link/export.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "core/globals.h"
#include "core/text.h"
#include "link_fixture.h"
#include "network/model.h"
#include "platform/vbnum.h"
#include "terrain/profile.h"

namespace {

class ProfileText : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    savedLimit_ = gProfileLimit;
    savedProduct_ = gProductLine;
    gProfileLimit = 0;
    gProductLine = "Kestavo voor Windows";
    PlaceUnit(1, 5.0, 52.0, 12);
    PlaceUnit(2, 5.01, 52.0, 7.5);
    gUnits(1).name = "Toren               ";
    gUnits(2).name = "Mast Zuid           ";
    gLink.HeightA = 10;
    gLink.HeightB = 2.5;
    gLink.FreqMHz = 145.5;
    gLink.Refractivity = 301;
    // Three intervals of 250 m; the ends are replaced by the ground elevations.
    gProfile[1] = 3;
    gProfile[2] = 250;
    const double heights[4] = {99, 14.25, -1.5, 99};
    const double losses[4] = {0, 80.25, -3, 101.5};
    for (int i = 0; i < 4; ++i) {
      gProfile[i + 3] = heights[i];
      gProfileLoss[i + 3] = losses[i];
    }
  }
  void TearDown() override {
    gProfileLimit = savedLimit_;
    gProductLine = savedProduct_;
    LinkTest::TearDown();
  }

 private:
  int16_t savedLimit_ = 0;
  std::string savedProduct_;
};

const char* const kHead =
    "Kestavo voor Windows\r\n"
    "Versie 1.0\r\n"
    "** Gegevens aan de linkerzijde **\r\n"
    " Naam\r\n"
    " Antennehoogte (m)\r\n"
    "** Gegevens aan de rechterzijde **\r\n"
    " Naam\r\n"
    " Antennehoogte (m)\r\n"
    "** Verbindingsgegevens **\r\n"
    " Frequentie (GHz)\r\n"
    " Aardkrommings factor\r\n"
    "** Pad profiel **\r\n"
    " Registreert: Afstand(km) Hoogte(m) Kleur(0-15) Hoogte(m) Padverlies(dB) [ Geog.Breedte(°) Geogr.Lengte(°) "
    "Xmap Ymap RadiosignaalHoogte(m) Vrije ruimte(m) EersteFresnel(m) Ratio ]\r\n"
    "Start\r\n"
    "Toren\r\n"
    "10.000\r\n"
    "Mast Zuid\r\n"
    "2.500\r\n";

const char* const kPoints =
    "0000.000\t0012.0\t 0 \t 0 \t000.0\r\n"
    "0000.250\t0014.3\t 0 \t 0 \t080.3\r\n"
    "0000.500\t-0001.5\t 0 \t 0 \t000.0\r\n"
    "0000.750\t0007.5\t 0 \t 0 \t101.5\r\n";

}  // namespace

TEST_F(ProfileText, WithACommonNetTheFrequencyAndKFactor) {
  const std::string text = ComposeProfileText(1, 2, 1);
  EXPECT_EQ(text, std::string(kHead) + "0.145500\r\n" + "1.333316759\r\n" + kPoints);
  EXPECT_EQ(gProfile[3], 12);
  EXPECT_EQ(gProfile[6], 7.5);
}

TEST_F(ProfileText, WithoutANetTheBlankFramedZeroAndStandardK) {
  EXPECT_EQ(ComposeProfileText(1, 2, 0), std::string(kHead) + " 0 \r\n" + "1.333\r\n" + kPoints);
}

TEST_F(ProfileText, TooShortProfileWritesNothing) {
  gProfile[1] = 2;
  const std::string path = dir + "short.txt";
  EXPECT_FALSE(ExportProfileText(path, 1, 2, 1));
  EXPECT_FALSE(std::filesystem::exists(path));
  EXPECT_EQ(gProfile[3], 99);  // left as it was
}

TEST_F(ProfileText, FileIsInTheEightBitCodePageAndReplacesAnOldOne) {
  const std::string path = dir + "link.txt";
  { std::ofstream(path) << "old"; }
  ASSERT_TRUE(ExportProfileText(path, 1, 2, 0));
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes.find("old"), std::string::npos);
  EXPECT_NE(bytes.find("Breedte(\xB0)"), std::string::npos);  // the degree sign as one byte
  EXPECT_NE(bytes.find("\r\nStart\r\nToren\r\n"), std::string::npos);
  std::error_code ec;
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp", ec));
}

TEST_F(ProfileText, UnitOutsideTheTableIsAFailureWithoutAFile) {
  const std::string path = dir + "bad.txt";
  EXPECT_FALSE(ExportProfileText(path, 1, 999, 0));
  EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(ProfileText, AskedResolutionGivesOneExtendedLinePerStep) {
  gProfileLimit = 4;
  const std::string text = ComposeProfileText(1, 2, 0);
  const size_t start = text.find("1.333\r\n");
  ASSERT_NE(start, std::string::npos);
  const std::string points = text.substr(start + 7);
  size_t lines = 0;
  for (char c : points) lines += c == '\n';
  EXPECT_EQ(lines, 5u) << points;
  EXPECT_EQ(points.rfind("0000.0000\t", 0), 0u) << points;  // the first point at A
}
