// The link details text.
#include "link/details.h"

#include <gtest/gtest.h>

#include <optional>

#include "core/globals.h"
#include "core/text.h"
#include "fake_calc.h"
#include "link/antenna.h"
#include "link/geomag.h"
#include "link_fixture.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/seams.h"
#include "terrain/profile.h"

namespace {

// Fixture: two named units in one net and a finished link written straight into the globals that
// ComposeLinkDetails reads. The geomagnetic date is pinned as well. Each test starts from these
// values and changes only what it checks.
class Details : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ResetAntennaCache();
    GeoMagSeams s;
    // The date is pinned to 2026.5 so that the declination, and with it any magnetic azimuth, is
    // the same on every run.
    s.today = [] { return 2026.5; };
    // The guard holds the replaced seams for the life of the test. TearDown resets it before the
    // base fixture tears down.
    geomag_.emplace(SetGeoMagSeams, s);
    PlaceUnit(1, 5.0, 52.0, 10);
    PlaceUnit(2, 5.2, 52.1, 20);
    // The names are padded to kUnitNameLen, but the text shows them trimmed as "Alpha" and "Beta".
    gUnits(1).name = FixedText("Alpha", kUnitNameLen);
    gUnits(2).name = FixedText("Beta", kUnitNameLen);
    JoinNet(1, 1, 1);
    JoinNet(1, 2, 2);
    // Empty antenna names keep the antenna remark off both system-gain lines;
    // AntennaTextsAndWarning sets one to make it appear.
    gSystemAntenna(1) = "";
    gSystemAntenna(2) = "";
    // A computed link, as the profile computation leaves it.
    gProfile[1] = 100;
    gProfile[2] = 123;
    // Shown as "12.3 km (7.6 miles)": 12.3 km times about 0.621 is 7.64, rounded to one decimal.
    gLinkDistance = 12.3;
    gAzimuthAB = 45;
    gAzimuthBA = 225.5;
    // Shown with four decimals, so -0.12345 becomes -0.1235.
    gElevAngleAB = -0.12345;
    gElevAngleBA = 0.05;
    // The terrain-variation line is the maximum minus the minimum: 45.5 - 3 = 42.5 m.
    gProfileMinElev = 3;
    gProfileMaxElev = 45.5f;
    // The worst reception uses the smaller of the two gains: min(150, 148) - LossTotal 120 = 28.0
    // dB over the signal needed.
    gGainAB = 150;
    gGainBA = 148;
    gAntGainA = 2;
    gAntGainB = 6.5;
    // Printed as "0.6F1 bij 4.3km": the clearance with one decimal, and the 4.25 km rounded to one
    // decimal.
    gWorstClearance = 0.6f;
    gWorstClearanceKm = 4.25f;
    gLink = KsvLinkParams{};
    gLink.FreqMHz = 146;
    gLink.StatMode = 1;
    gLink.PctTime = 50;
    gLink.PctLocations = 60;
    gLink.PctSituations = 70;
    gLink.ModelMode = 0;
    // The statistics term is what the named losses leave of the total: 120 - 97.5 - 10 - 2 - 1 =
    // 9.5 dB.
    gLink.LossTotal = 120;
    gLink.LossFreeSpace = 97.5;
    gLink.LossObstruction = 10;
    gLink.Urban = 2;
    gLink.Forest = 1;
    gLink.LosFlag = 1;
    // Horizon distances are in metres. Together they make 10 km against the 12.3 km path;
    // PropagationModes shows where the cut lies.
    gLink.HorizonDistA = 5000;
    gLink.HorizonDistB = 5000;
  }
  void TearDown() override {
    geomag_.reset();
    ResetAntennaCache();
    LinkTest::TearDown();
  }
  std::optional<ksv::SeamGuard<GeoMagSeams>> geomag_;
};

TEST_F(Details, TheWholeText) {
  ComposeLinkDetails(1, 2, 1);
  EXPECT_EQ(gLinkLines[0],
            " Afstand tussen Alpha en Beta is 12.3 km (7.6 miles)\r\n Azimuth Werkelijke Noorden = 45.00\xC2\xB0"
            ", Hoogtehoek = -0.1235\xC2\xB0");
  EXPECT_EQ(gLinkLines[1], " Variatie in terreinhoogte is 42.5 m");
  EXPECT_EQ(gLinkLines[2], " Propagatiemode is zichtlijn, minimum afstand 0.6F1 bij 4.3km");
  EXPECT_EQ(gLinkLines[3],
            " Gemiddelde frequentie is 146.000 MHz\r\n "
            "Vrije ruimte= 97.5 dB, Obstruktie= 10.0 dB TR, Stedelijk = 2.0 dB, Bos = 1.0 dB, Statistieken = 9.5 dB"
            "\r\n Totaal propagatieverlies is 120.0 dB"
            "\r\n Systeemwinst van Alpha tot Beta is 150.0 dB"
            "\r\n Systeemwinst van Beta tot Alpha is 148.0 dB"
            "\r\n Slechtste ontvangst is 28.0 dB over de noodzakelijk signaal voor verbinding"
            "\r\n 50.000% van de tijd, 70.000% van de situaties");
  EXPECT_EQ(gLossTerms[1], "Obstruktie= 10.0 dB TR");
  EXPECT_EQ(gLossTerms[4], "Statistieken = 9.5 dB");
}

TEST_F(Details, MagneticAzimuthFromTheModelInTheProgramFolder) {
  WriteBytes(dir + "WMM2025.COF", ReadBytes(std::string(KSV_SHIPPED_DIR) + "/WMM2025.COF"));
  // An azimuth of 1 degree minus an eastward declination of about 2 goes below zero, so the text
  // has to wrap it near 360; the last check shows that -1 formats as 359.00.
  gAzimuthAB = 1;
  ComposeLinkDetails(1, 2, 1);
  // Same call, position and pinned date as for unit 1, so the expected string uses the very
  // declination the details used.
  const double d = GeoMagGetDecNow(52.0, 5.0, 10);
  ASSERT_LT(d, 1000);
  EXPECT_GT(d, 1);  // the Netherlands in 2026: a little over 2 degrees east
  EXPECT_LT(d, 4);
  const std::string expected = ",Azimuth Magnetische Noorden = " + FormatAzimuth(1 - d) + ", Hoogtehoek";
  EXPECT_NE(gLinkLines[0].find(expected), std::string::npos) << gLinkLines[0];
  EXPECT_EQ(FormatAzimuth(1 - 2.0), "359.00\xC2\xB0");
}

TEST_F(Details, WorstReception) {
  const struct {
    double lossTotal;  // margin = 148 - loss
    const char* text;
  } cases[] = {
      {148.4, "Slechtste ontvangst komt overeen met noodzakelijk"},
      {148.6, "Slechtste ontvangst is 0.6 dB onder de noodzakelijk"},
      {147.5, "Slechtste ontvangst komt overeen met noodzakelijk"},  // 0.5 rounds to 0
      {146.5, "Slechtste ontvangst is 1.5 dB over de noodzakelijk"},
      {200, "Slechtste ontvangst is 52.0 dB onder de noodzakelijk"},
  };
  // Per case, the sign of the margin picks "over" or "onder", and a margin that rounds to zero
  // reads "komt overeen". For example, 148.6 gives -0.6, which is "0.6 dB onder"; 200 gives -52,
  // which is "52.0 dB onder".
  for (const auto& c : cases) {
    gLink.LossTotal = c.lossTotal;
    ComposeLinkDetails(1, 2, 1);
    EXPECT_NE(gLinkLines[3].find(c.text), std::string::npos) << c.lossTotal << ": " << gLinkLines[3];
  }
}

TEST_F(Details, Statistics) {
  const struct {
    int32_t statMode;
    const char* tail;
  } cases[] = {
      {0, "\r\n 70.000% van de situaties"},
      {1, "\r\n 50.000% van de tijd, 70.000% van de situaties"},
      {2, "\r\n 50.000% van de tijd, 70.000% van de situaties"},
      {3, "\r\n 50.000% van de tijd, 60.000% van de locaties, 70.000% van de situaties"},
      {103, "\r\n 50.000% van de tijd, 60.000% van de locaties, 70.000% van de situaties"},
      {200, "\r\n 70.000% van de situaties"},
  };
  // Only the tail is compared. Mode 0 lists situations only, modes 1 and 2 add time, and mode 3
  // adds locations as well. 103 gives the same tail as 3, and 200 the same as 0.
  for (const auto& c : cases) {
    gLink.StatMode = c.statMode;
    ComposeLinkDetails(1, 2, 1);
    const std::string& l = gLinkLines[3];
    ASSERT_GE(l.size(), std::string(c.tail).size());
    EXPECT_EQ(l.substr(l.size() - std::string(c.tail).size()), c.tail) << c.statMode;
  }
}

TEST_F(Details, ModelTagsAndModes) {
  const struct {
    int32_t modelMode, losFlag;
    float clearance;
    const char* term;
    bool interference;
  } cases[] = {
      {0, 1, 0.5f, "Obstruktie= 10.0 dB TR", false},   {1, 1, 0.5f, "Obstruktie= 10.0 dB TRI", true},
      {0, 0, -0.5f, "Obstruktie= 10.0 dB Mix", false}, {1, 0, -0.99f, "Obstruktie= 10.0 dB Mix", true},
      {0, 0, -1, "Obstruktie= 10.0 dB ITM", false},    {1, 1, -3, "Obstruktie= 10.0 dB ITM", true},
      {2, 1, 0.5f, "Obstruktie= 10.0 dB", false},      {3, 0, -3, "Obstruktie= 10.0 dB", false},
  };
  for (const auto& c : cases) {
    gLink.ModelMode = c.modelMode;
    gLink.LosFlag = c.losFlag;
    gWorstClearance = c.clearance;
    ComposeLinkDetails(1, 2, 1);
    EXPECT_EQ(gLossTerms[1], c.term) << c.modelMode << " " << c.losFlag << " " << c.clearance;
    EXPECT_EQ(gLinkLines[3].find(" (interferentiemode (optimistisch))") != std::string::npos, c.interference);
  }
  // A negative loss is rounded to one decimal: -2.25 prints as -2.3. The 18-character prefix keeps
  // the check independent of the tag.
  gLink.LossObstruction = -2.25;
  ComposeLinkDetails(1, 2, 1);
  EXPECT_EQ(gLossTerms[1].substr(0, 18), "Obstruktie= -2.3 d");
}

TEST_F(Details, PropagationModes) {
  gLink.LosFlag = 0;
  // The clearance is printed without its sign: -2.5 reads "2.5F1".
  gWorstClearance = -2.5f;
  const struct {
    int32_t scatter;
    double horizons;  // HorizonDistA + B; the path is 12.3 km, 90 % is 11.07 km
    const char* mode;
  } cases[] = {
      {0, 11000, " Propagatiemode is buiging, dubbele horizon, 2.5F1 bij 4.3km"},
      {0, 11100, " Propagatiemode is buiging enkelvoudige opstruktie, 2.5F1 bij 4.3km"},
      {1, 5000, " Propagatiemode is verstrooiing, dubbele horizon, 2.5F1 bij 4.3km"},
  };
  for (const auto& c : cases) {
    gLink.ScatterFlag = c.scatter;
    // The sum is split evenly. 11000 m is 11 km, below 11.07, so the text says double horizon;
    // 11100 m is above it, so the text says single obstruction. With ScatterFlag 1 and 5 km the
    // text says scattering.
    gLink.HorizonDistA = c.horizons / 2;
    gLink.HorizonDistB = c.horizons / 2;
    ComposeLinkDetails(1, 2, 1);
    EXPECT_EQ(gLinkLines[2], c.mode);
  }
}

TEST_F(Details, AntennaTextsAndWarning) {
  // Only unit 2 gets an antenna, so its remark lands on the B-to-A line with gAzimuthBA 225.5,
  // gElevAngleBA 0.05 and gAntGainB 6.5. The trailing space of the name shows up before "bij", and
  // the A-to-B line runs straight into the next sub-line.
  gSystemAntenna(2) = "yagi.ant ";
  gLink.WarningCode = 0;
  ComposeLinkDetails(1, 2, 1);
  EXPECT_NE(gLinkLines[3].find("\r\n Systeemwinst van Alpha tot Beta is 150.0 dB\r\n Systeemwinst van Beta"),
            std::string::npos);
  EXPECT_NE(gLinkLines[3].find("Systeemwinst van Beta tot Alpha is 148.0 dB ( yagi.ant bij 225.5 \xC2\xB0" "0.05"
                               "\xC2\xB0 winst = 6.5 dBi )\r\n Slechtste"),
            std::string::npos)
      << gLinkLines[3];
  EXPECT_EQ(gLinkLines[3].find("Waarschuwing"), std::string::npos);
  // A non-zero code adds a last sub-line with the code in decimal: 0x8001 is 32769. Code 0 adds no
  // such line.
  gLink.WarningCode = 0x8001;
  ComposeLinkDetails(1, 2, 1);
  const std::string tail = "\r\n Waarschuwing 32769";
  EXPECT_EQ(gLinkLines[3].substr(gLinkLines[3].size() - tail.size()), tail);
}

TEST_F(Details, WithoutACommonNet) {
  // The lines are filled first so the test can show that net 0 overwrites all four lines, while
  // gLossTerms is left as it was.
  gLinkLines = {"a", "b", "c", "d"};
  gLossTerms[0] = "kept";
  ComposeLinkDetails(1, 2, 0);
  EXPECT_EQ(gLinkLines[0], " Onmogelijk details weer te geven");
  EXPECT_EQ(gLinkLines[1] + gLinkLines[2] + gLinkLines[3], "");
  EXPECT_EQ(gLossTerms[0], "kept");
}

TEST_F(Details, ABadSystemStopsWhereItStands) {
  gNetSystem(1, 2) = 17;
  gLinkLines[3] = "old";
  ComposeLinkDetails(1, 2, 1);
  EXPECT_EQ(gLinkLines[0].substr(0, 16), " Afstand tussen ");
  // Line 3 holds the frequency and the loss terms, but no system gains.
  EXPECT_NE(gLinkLines[3].find("Totaal propagatieverlies"), std::string::npos);
  EXPECT_EQ(gLinkLines[3].find("Systeemwinst"), std::string::npos);
}

// A link whose budget is not known: no system gains and no verdict on the
// worst reception, the reason in their place; the rest of the text stays.
TEST_F(Details, NoBudgetNoVerdict) {
  // A budget marked not known carries its reason. The reason takes the place of both gain lines
  // and of the verdict, and the statistics sub-line still follows it.
  gLinkBudget = LinkBudgetState{false, "Geen systeem in het netwerk voor Beta"};
  ComposeLinkDetails(1, 2, 1);
  EXPECT_NE(gLinkLines[3].find("Totaal propagatieverlies is 120.0 dB\r\n Geen linkbudget: Geen systeem in het "
                               "netwerk voor Beta\r\n 50.000% van de tijd"),
            std::string::npos)
      << gLinkLines[3];
  EXPECT_EQ(gLinkLines[3].find("Systeemwinst"), std::string::npos);
  EXPECT_EQ(gLinkLines[3].find("Slechtste ontvangst"), std::string::npos);
  EXPECT_EQ(gLinkLines[0].substr(0, 16), " Afstand tussen ");
}

// The whole road: profile on the map, link through the stand-in library,
// details from what it left.
TEST_F(Details, LinkDetailsComputesFirst) {
  FakeCalc fake;
  // FakeCalc is opened before LinkDetails computes and closed at the end of the test.
  ASSERT_TRUE(fake.Open());
  // The map bounds, 4.9 to 5.3 and 51.9 to 52.2, frame both units of the fixture, so a profile can
  // be drawn between them.
  SetMap(4.9f, 5.3f, 51.9f, 52.2f, 101, 101, 33.4f);
  gLinkLines = {"a", "b", "c", "d"};
  // LinkDetails builds the profile, computes the link and then composes the texts; n is the number
  // of profile points.
  LinkProfileResult r = LinkDetails(1, 2, 1);
  EXPECT_GT(r.n, 1);
  EXPECT_TRUE(r.computed);
  EXPECT_EQ(gLink.LossTotal, 120);
  EXPECT_NE(gLinkLines[3].find("Totaal propagatieverlies is 120.0 dB"), std::string::npos);
  // No profile: the texts stay.
  PlaceUnit(2, 9, 52, 0);
  gLinkLines = {"a", "b", "c", "d"};
  r = LinkDetails(1, 2, 1);
  EXPECT_EQ(r.n, 0);
  EXPECT_EQ(gLinkLines[0], "a");
  fake.Close();
}

}  // namespace
