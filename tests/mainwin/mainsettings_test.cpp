// The main window's own settings: the placement read at load (with the
// screen check) and everything the close sequence writes, in its order and
// in its text forms, seen in the settings file.
#include "mainwin/mainsettings.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "common/decimal_separator.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/text.h"
#include "mainwin/toolbar.h"
#include "platform/appdirs.h"

namespace fs = std::filesystem;
using namespace mainwin;

namespace {

class MainSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("ksv_mainsettings_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    ::setenv("KSV_REGISTRY", (dir_ / "registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir_.string());
    gTitle = "Kestavo";
    gSettingsPath = (dir_ / "ksv.ini").string();
    // A settings file of more than a few bytes is kept and added to.
    std::ofstream(gSettingsPath, std::ios::binary) << "First\tline";
  }
  void TearDown() override {
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    ::unsetenv("KSV_REGISTRY");
    fs::remove_all(dir_);
  }
  // The keys of the settings file in file order (the seeded line excluded).
  std::vector<std::string> Keys() const {
    std::ifstream in(gSettingsPath, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    std::vector<std::string> keys;
    std::string line;
    std::istringstream lines(ss.str());
    while (std::getline(lines, line)) {
      const std::string key = line.substr(0, line.find('\t'));
      if (key != "First") keys.push_back(key);
    }
    return keys;
  }
  fs::path dir_;
};

constexpr double kScreenW = 1920 * 15, kScreenH = 1080 * 15;

TEST_F(MainSettings, PlacementIsCheckedAgainstTheScreen) {
  struct Case {
    const char *left, *top, *width, *height;  // nullptr: not stored
    bool valid;
  };
  const Case cases[] = {
      {nullptr, nullptr, nullptr, nullptr, true},  // nothing stored: the default, normal
      {"200", "300", "9000", "7000", true},
      {"0", "0", "1", "1", true},
      {"0", "0", "0", "0", false},                 // what a close while maximised leaves
      {"200", "16200", "9000", "7000", false},     // top at the screen's bottom edge
      {"200", "16199", "9000", "7000", true},
      {"200", "999999", "9000", "7000", false},    // far below the screen
      {"200", "300", "9000", "16200", true},       // the height is not held against the screen either
      {"200", "300", "9000", "16199", true},
      {"28800", "300", "9000", "7000", false},     // left at the screen's right edge
      {"28799", "300", "9000", "7000", true},
      {"-15", "300", "9000", "7000", false},
      {"200", "-1", "9000", "7000", false},
      {"200", "300", "0", "7000", false},
      {"200", "300", "9000", "0", false},
      {"200", "300", "99999", "7000", true},       // the width is not held against the screen
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.left ? c.left : "-") + "," + (c.top ? c.top : "-") + "," +
                 (c.width ? c.width : "-") + "," + (c.height ? c.height : "-"));
    SetUp();
    if (c.left) SaveSettingValue("MainLeft", c.left);
    if (c.top) SaveSettingValue("MainTop", c.top);
    if (c.width) SaveSettingValue("MainWidth", c.width);
    if (c.height) SaveSettingValue("MainHeight", c.height);
    const Placement p = ReadPlacement(kScreenW, kScreenH);
    if (c.valid) {
      EXPECT_EQ(p.childState, 0);
      if (c.left) {
        EXPECT_EQ(p.left, std::stod(c.left));
        EXPECT_EQ(p.top, std::stod(c.top));
        EXPECT_EQ(p.width, std::stod(c.width));
        EXPECT_EQ(p.height, std::stod(c.height));
      }
    } else {
      EXPECT_EQ(p.childState, 2);
    }
    if (!c.left || !c.valid) {
      EXPECT_EQ(p.left, 1000);
      EXPECT_EQ(p.top, 1000);
      EXPECT_EQ(p.width, 6500);
      EXPECT_EQ(p.height, 6500);
    }
    TearDown();
  }
}

TEST_F(MainSettings, PlacementWrittenOnlyInTheNormalState) {
  struct Case { int state; const char* want[4]; };
  const Case cases[] = {
      {0, {"1234", "567", "8901", "6543"}},
      {1, {"0", "0", "0", "0"}},  // minimised
      {2, {"0", "0", "0", "0"}},  // maximised
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.state);
    SavePlacement(c.state, 1234, 567, 8901, 6543);
    EXPECT_EQ(GetSettingValue("MainLeft", "?"), c.want[0]);
    EXPECT_EQ(GetSettingValue("MainTop", "?"), c.want[1]);
    EXPECT_EQ(GetSettingValue("MainWidth", "?"), c.want[2]);
    EXPECT_EQ(GetSettingValue("MainHeight", "?"), c.want[3]);
  }
  // The next start after a close while maximised opens maximised.
  EXPECT_EQ(ReadPlacement(kScreenW, kScreenH).childState, 2);
}

TEST_F(MainSettings, ExitSettingsInTheirOrderAndForms) {
  const std::vector<std::string> order = {
      "UnitFontSize", "DrawFontName", "DrawFontSize", "DrawFontBold", "DrawFontItalic", "DrawTransparent",
      "DrawObject", "AdrgDrive", "ObjectDrive", "Def_h1", "Def_h2", "GPSstatus", "GPSserial", "GPSspeed",
      "GPSunit", "GPSlog", "GPSudp", "GPSport", "GPSTTL", "GPStx", "GPSdraw", "GPSplay", "LocalGPSHost",
      "LocalGPSport", "AprsHost", "AprsPort", "AprsMode", "AprsMinUnit", "AprsServerFilter", "AprsLog",
      "ColorFile", "ColorFile2", "PngTransparency", "PngWhiteTrans", "PngOptPallette", "KeepChoice",
      "UnitShowIfMember", "NetHeight", "SU1", "SU2", "SU3", "SU4", "HomeLat", "HomeLon", "HomeSize", "CombSav",
      "UseLandCover", "WmapMode", "RadioSysIndex", "SetSlave", "NetAutoRedraw", "StratLegend",
      "StratLegendCov", "RainbowNbCol"};
  gDrawFontBold = true;
  gDrawFontItalic = false;
  gUnitShowIfMember = -1;
  gPngTransparency = 200;
  gGpsStatus = 0x128;
  gHomeLat = 52.25f;
  gDefHeight1 = 2.5f;
  gAprsServerFilter = "t/p";
  SaveExitSettings(true);
  EXPECT_EQ(Keys(), order);
  EXPECT_EQ(GetSettingValue("DrawFontBold", ""), "True");
  EXPECT_EQ(GetSettingValue("DrawFontItalic", ""), "False");
  EXPECT_EQ(GetSettingValue("UnitShowIfMember", ""), "-1");
  EXPECT_EQ(GetSettingValue("PngTransparency", ""), "200");
  EXPECT_EQ(GetSettingValue("GPSstatus", ""), "296");
  EXPECT_EQ(GetSettingValue("HomeLat", ""), "52.25");
  EXPECT_EQ(GetSettingValue("Def_h1", ""), "2.5");
  EXPECT_EQ(GetSettingValue("AprsServerFilter", ""), "t/p");
  EXPECT_EQ(GetSettingValue("NetAutoRedraw", ""), "True");
  SaveExitSettings(false);
  EXPECT_EQ(GetSettingValue("NetAutoRedraw", ""), "False");
  EXPECT_EQ(Keys(), order);  // rewritten in place
}

// Every variable that the exit settings write and start-up reads, as text.
std::map<std::string, std::string> ExitVariables() {
  const auto n = [](double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", v);
    return std::string(buf);
  };
  return {{"UnitFontSize", n(gUnitFontSize)},   {"DrawFontName", gDrawFontName},
          {"DrawFontSize", n(gDrawFontSize)},   {"DrawFontBold", n(gDrawFontBold)},
          {"DrawFontItalic", n(gDrawFontItalic)}, {"DrawTransparent", n(gDrawTransparent)},
          {"DrawObject", n(gDrawObject)},       {"AdrgDrive", gAdrgDrive},
          {"ObjectDrive", gObjectDrive},        {"Def_h1", n(gDefHeight1)},
          {"Def_h2", n(gDefHeight2)},           {"GPSstatus", n(gGpsStatus)},
          {"GPSserial", n(gGpsSerial)},         {"GPSspeed", n(gGpsSpeed)},
          {"GPSunit", n(gGpsUnit)},             {"GPSlog", gGpsLog},
          {"GPSudp", gGpsUdp},                  {"GPSport", n(gGpsPort)},
          {"GPSTTL", n(gGpsTtl)},               {"GPStx", n(gGpsTx)},
          {"GPSdraw", n(gGpsDraw)},             {"GPSplay", n(gGpsPlay)},
          {"LocalGPSHost", gLocalGpsHost},      {"LocalGPSport", n(gLocalGpsPort)},
          {"AprsHost", gAprsHost},              {"AprsPort", n(gAprsPort)},
          {"AprsMode", n(gAprsMode)},           {"AprsMinUnit", n(gAprsMinUnit)},
          {"AprsServerFilter", gAprsServerFilter}, {"AprsLog", n(gAprsLog)},
          {"ColorFile", gColorFile},            {"ColorFile2", gColorFile2},
          {"PngTransparency", n(gPngTransparency)}, {"PngWhiteTrans", n(gPngWhiteTrans)},
          {"PngOptPallette", n(gPngOptPalette)}, {"KeepChoice", n(gKeepChoice)},
          {"UnitShowIfMember", n(gUnitShowIfMember)}, {"NetHeight", n(gNetHeight)},
          {"SU1", n(gSU1)},                     {"SU2", n(gSU2)},
          {"SU3", n(gSU3)},                     {"SU4", n(gSU4)},
          {"HomeLat", n(gHomeLat)},             {"HomeLon", n(gHomeLon)},
          {"HomeSize", n(gHomeSize)},           {"CombSav", n(gCombSav)},
          {"UseLandCover", n(gUseLandCover)},   {"WmapMode", n(gWorldMapMode)},
          {"RadioSysIndex", n(gRadioSysIndex)}, {"SetSlave", n(gSetSlave)},
          {"StratLegend", n(gStratLegend)},     {"StratLegendCov", n(gStratLegendCov)},
          {"RainbowNbCol", n(gRainbowCount)}};
}

// What the exit settings write reads back at the next start as it was: the
// Singles are written in the user's number format ("2,5" where the comma is
// the decimal separator) and read back under either separator. Those read as
// whole numbers in the user's format (the home position and the default
// antenna heights) read back under the separator that wrote them.
TEST_F(MainSettings, ExitSettingsReadBackAtTheNextStartInEitherNumberFormat) {
  const std::set<std::string> userFormatOnly = {"HomeLat", "HomeLon", "HomeSize", "Def_h1", "Def_h2"};
  struct ResetAtEnd {
    ~ResetAtEnd() { ResetStartupSettingVariables(); }
  } resetAtEnd;
  for (char written : {'.', ','}) {
    for (char reading : {'.', ','}) {
      SCOPED_TRACE(std::string("written with ") + written + ", read with " + reading);
      ResetStartupSettingVariables();
      gUnitFontSize = 2;
      gDrawFontName = "Arial";
      gDrawFontSize = 10;
      gDrawFontBold = false;
      gDrawFontItalic = true;
      gDrawTransparent = false;
      gDrawObject = false;
      gAdrgDrive = "D:\\adrg";
      gObjectDrive = "D:\\objects";
      gDefHeight1 = 2.5f;
      gDefHeight2 = 10.25f;
      gGpsStatus = 0x128;
      gGpsSerial = 3;
      gGpsSpeed = 9600;
      gGpsUnit = 4;
      gGpsLog = "gps.log";
      gGpsUdp = "239.1.2.3";
      gGpsPort = 3600;
      gGpsTtl = 2;
      gGpsTx = 0.5f;    // a send interval under a second
      gGpsDraw = 7.75f;
      gGpsPlay = 2.5f;  // a replay interval
      gLocalGpsHost = "10.0.0.2";
      gLocalGpsPort = 2223;
      gAprsHost = "aprs.local";
      gAprsPort = 14580;
      gAprsMode = 3;
      gAprsMinUnit = 12;
      gAprsServerFilter = "r/52/5/50";
      gAprsLog = 1;
      gColorFile = "c1.dat";
      gColorFile2 = "c2.dat";
      gPngTransparency = 200;
      gPngWhiteTrans = false;
      gPngOptPalette = true;
      gKeepChoice = 2;
      gUnitShowIfMember = -1;
      gNetHeight = 1500.5f;
      gSU1 = 0.5f;  // not 0, which means relative to the receiver's sensitivity
      gSU2 = 4.5f;
      gSU3 = 0.25f;
      gSU4 = 3.5f;
      gHomeLat = 52.375f;
      gHomeLon = -4.625f;
      gHomeSize = 12.5f;
      gCombSav = 96;
      gUseLandCover = false;
      gWorldMapMode = 2;
      gRadioSysIndex = 3;
      gSetSlave = true;
      gStratLegend = 2;
      gStratLegendCov = 3;
      gRainbowCount = 10;
      std::map<std::string, std::string> want = ExitVariables();
      {
        const DecimalSeparatorGuard guard(written);
        ASSERT_EQ(SaveExitSettings(false), "");
      }
      EXPECT_EQ(GetSettingValue("GPSplay", ""), written == ',' ? "2,5" : "2.5");
      ResetStartupSettingVariables();
      {
        const DecimalSeparatorGuard guard(reading);
        ReadStartupSettings();
      }
      std::map<std::string, std::string> got = ExitVariables();
      if (written != reading) {
        for (const std::string& key : userFormatOnly) {
          want.erase(key);
          got.erase(key);
        }
      }
      EXPECT_EQ(got, want);
    }
  }
}

// Each saver says when its settings could not be stored: empty when all
// were, else the message of the first failure for the close sequence to show.
TEST_F(MainSettings, SaversReturnTheFirstFailure) {
  EXPECT_EQ(SavePlacement(0, 1, 2, 3, 4), "");
  EXPECT_EQ(SaveExitSettings(true), "");
  EXPECT_EQ(SaveRecentFiles(), "");
  EXPECT_EQ(SaveToolbarChoice(), "");
  gSettingsPath = (dir_ / "folder").string();
  fs::create_directories(gSettingsPath);  // no file can be written here
  const std::string failure = "De instellingen kunnen niet bewaard worden: " + gSettingsPath + " (een map staat op die plaats)";
  EXPECT_EQ(SavePlacement(0, 1, 2, 3, 4), failure);
  EXPECT_EQ(SavePlacement(2, 1, 2, 3, 4), failure);
  EXPECT_EQ(SaveExitSettings(true), failure);
  EXPECT_EQ(SaveRecentFiles(), failure);
  EXPECT_EQ(SaveToolbarChoice(), failure);
}

TEST_F(MainSettings, RecentFilesAndToolbarChoiceAfterTheSettings) {
  for (auto& f : gRecentFiles) f.clear();
  gRecentFiles[1] = "C:\\nets\\b.net";
  gToolbarShown.fill(false);
  gToolbarShown[0] = true;
  gToolbarShown[kLandCoverSlot] = true;
  SaveRecentFiles();
  SaveToolbarChoice();
  const std::vector<std::string> want = {"Previous0", "Previous1", "Previous2", "Previous3", "Previous4",
                                         "Previous5", "Previous6", "Previous7", "ActBut"};
  EXPECT_EQ(Keys(), want);  // empty slots are written too
  EXPECT_EQ(GetSettingValue("Previous1", ""), "C:\\nets\\b.net");
  EXPECT_EQ(GetSettingValue("Previous0", "x"), "");
  std::string act(64, '0');
  act[0] = '1';
  act[63] = '1';  // the land-cover label, Stop skipped
  EXPECT_EQ(GetSettingValue("ActBut", ""), act);
  // Read back at the next start: the same choice, Stop always shown.
  const ToolbarChoice back = ParseActBut(act);
  EXPECT_TRUE(back[0]);
  EXPECT_FALSE(back[1]);
  EXPECT_TRUE(back[kStopButton]);
  EXPECT_TRUE(back[kLandCoverSlot]);
  gToolbarShown.fill(true);
}

}  // namespace
