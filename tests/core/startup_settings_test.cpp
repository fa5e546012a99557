/*
 * Checks that reading the startup settings fills the program's global variables, with every
 * parameterized test run twice: once against a settings file and once against the registry store.
 * The fixture's SetUp points KSV_REGISTRY at a file in a temp folder, sets the program folder, the
 * decimal separator and the title, and resets all setting variables. In File mode it then writes
 * ksv.ini and sets gSettingsPath; in Registry mode it leaves gSettingsPath empty. The table tests
 * go through EachCase, which stores one key per row and reads everything on a freshly set-up
 * store. The last test needs no store and covers how the recent-file list is kept.
 */
#include "core/startup_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "core/globals.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/text.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "platform/vbnum.h"
#include "temp_dir.h"

namespace {

// The test parameter: File sets gSettingsPath to ksv.ini in the temp folder, Registry leaves it
// empty.
enum class Store { File, Registry };

class StartupSettings : public ::testing::TestWithParam<Store> {
 protected:
  void SetUp() override {
    ::setenv("KSV_REGISTRY", dir.file("registry.ini").c_str(), 1);
    appdirs::SetProgramFolder(dir.path());
    // Most tables assume '.' as the separator; LocaleDecimalComma switches to ',' and TearDown
    // puts '.' back.
    vb::SetDecimalSeparator('.');
    // LanguageIndexAlwaysFromTheRegistry later changes the title to show that the registry
    // application name does not follow it.
    gTitle = "Kestavo";
    // Reset before the store is chosen, so a value seen after a read came from the read or from
    // the reset state, not from an earlier test.
    ResetStartupSettingVariables();
    if (GetParam() == Store::File) {
      // The file is not empty: it holds an entry under a key that no setting reads, and the read
      // must pass over it.
      dir.write("ksv.ini", "Unrelated\tvalue");
      gSettingsPath = dir.file("ksv.ini");
    } else {
      // An empty settings path is what selects the registry store for the reads that follow.
      gSettingsPath.clear();
    }
  }
  // Undoes each change SetUp made, including the environment variable. The unparameterized
  // RecentFileList test relies on the reset variables as well.
  void TearDown() override {
    gSettingsPath.clear();
    appdirs::SetProgramFolder("");
    vb::SetDecimalSeparator('.');
    ::unsetenv("KSV_REGISTRY");
    ResetStartupSettingVariables();
  }
  // Stores the settings and reads them all.
  void Read(const std::vector<std::pair<std::string, std::string>>& stored) {
    // Each value is saved through the store SetUp chose, and only then are all settings read in
    // one pass.
    for (const auto& [k, v] : stored) SaveSettingValue(k, v);
    ReadStartupSettings();
  }
  // Builds the default paths the read places in the program folder, joined with '/'.
  std::string InProgramFolder(const char* name) { return dir.path() + "/" + name; }
  // Runs each case on a fresh store: its one setting stored, all settings read.
  template <class Case, size_t N, class Check>
  void EachCase(const Case (&cases)[N], Check check) {
    for (const Case& c : cases) {
      // A whole table runs inside one test, so EachCase calls SetUp and TearDown itself. Each row
      // therefore starts from reset variables and a rewritten store, apart from the calls gtest
      // makes around the test.
      SetUp();
      Read({{c.key, c.stored}});
      // The check sees the variables as the single read left them.
      check(c);
      TearDown();
    }
  }

  TempDir dir;
};

// The third argument names the instances, so each test shows up once with a File suffix and once
// with a Registry suffix.
INSTANTIATE_TEST_SUITE_P(BothStores, StartupSettings,
                         ::testing::Values(Store::File, Store::Registry),
                         [](const auto& info) {
                           return info.param == Store::File ? "File" : "Registry";
                         });

TEST_P(StartupSettings, EmptyStoreGivesTheDefaults) {
  // Before any read, the coordinate setting already gives "QRA".
  ResetStartupSettingVariables();
  EXPECT_EQ(ReadCoordinateSetting(), "QRA");
  Read({});
  EXPECT_EQ(gAppId, "");
  EXPECT_FLOAT_EQ(gHomeLat, 45.5f);
  EXPECT_FLOAT_EQ(gHomeLon, -73.5f);
  EXPECT_FLOAT_EQ(gHomeSize, 50.0f);
  EXPECT_EQ(gCursorLabel, 61);
  EXPECT_EQ(gLandCoverFile, "");
  EXPECT_TRUE(gUseLandCover);
  EXPECT_TRUE(gLandCoverIcon);
  // Unlike the font name, file defaults are full paths built on the program folder set in SetUp.
  EXPECT_EQ(gLandHeightFile, InProgramFolder("landheight.dat"));
  EXPECT_EQ(gNetFile, "Default.net");
  EXPECT_EQ(gAdrgDrive, "C");
  EXPECT_EQ(gObjectDrive, "C");
  EXPECT_EQ(gOpenStreetMapPath, "");
  EXPECT_EQ(gOpenStreetMapSave, 0);
  EXPECT_EQ(gNationalMapPath, "");
  EXPECT_EQ(gNationalMapSave, 0);
  EXPECT_EQ(gToporamaPath, "");
  EXPECT_EQ(gToporamaSave, 0);
  EXPECT_EQ(gToporamaGrid, 0);
  EXPECT_EQ(gVirtualEarthPath, "");
  EXPECT_EQ(gVirtualEarthSave, 0);
  EXPECT_EQ(gGoogleMapPath, "");
  EXPECT_EQ(gGoogleMapSave, 0);
  EXPECT_EQ(gUnitFontSize, 0);
  EXPECT_EQ(gSrtmInternetPath, "");
  EXPECT_EQ(gSrtmLocalPath, "");
  EXPECT_EQ(gSrtmInternet, 1);
  EXPECT_EQ(gLcvInternetPath, "");
  EXPECT_EQ(gLcvLocalPath, "");
  EXPECT_EQ(gLcvInternet, 1);
  EXPECT_EQ(gWorldMapMode, 1);
  EXPECT_EQ(gDrawFontName, "MS Sans Serif");
  EXPECT_EQ(gDrawFontSize, 8);
  EXPECT_TRUE(gDrawFontBold);
  EXPECT_FALSE(gDrawFontItalic);
  EXPECT_TRUE(gDrawTransparent);
  EXPECT_TRUE(gDrawObject);
  EXPECT_FLOAT_EQ(gDefHeight1, 2.0f);
  EXPECT_FLOAT_EQ(gDefHeight2, 2.0f);
  EXPECT_EQ(gMaxProfilePoints, 2000);
  EXPECT_EQ(gProfileLimit, 2000);
  EXPECT_EQ(gColorFile, InProgramFolder("colors.dat"));
  EXPECT_EQ(gColorFile2, InProgramFolder("colors.dat"));
  EXPECT_EQ(gPngTransparency, 255);
  EXPECT_TRUE(gPngWhiteTrans);
  EXPECT_FALSE(gPngOptPalette);
  EXPECT_TRUE(gWwwSite1);
  EXPECT_TRUE(gWwwSite2);
  EXPECT_FALSE(gWwwStart);
  EXPECT_EQ(gSrtmUse, 0);
  EXPECT_EQ(gNoDataElev, 0);
  EXPECT_EQ(gProxyName, "");
  EXPECT_EQ(gProxyFlag, 3);
  EXPECT_EQ(gUserAgent, "Mozilla/5.0 (compatible: Kestavo)");
  EXPECT_EQ(gRadioSysIndex, 0);
  EXPECT_FALSE(gSetSlave);
  // The merge folder defaults to the program folder itself, with no file name added.
  EXPECT_EQ(gMergePath, dir.path());
  EXPECT_EQ(gMergeFilter, "*.png");
  // Only the first data source defaults to type 1; all five source paths default to drive "C".
  EXPECT_EQ(gSourceTypes, (std::array<int16_t, 5>{1, 0, 0, 0, 0}));
  EXPECT_EQ(gSourcePaths, (std::array<std::string, 5>{"C", "C", "C", "C", "C"}));
  EXPECT_FALSE(gIgnoreMissing);
  // With no Previous keys stored, all eight recent-file slots stay empty.
  EXPECT_EQ(gRecentFiles, (std::array<std::string, 8>{}));
  EXPECT_EQ(gGpsStatus, 0);
  EXPECT_EQ(gGpsSerial, 1);
  EXPECT_EQ(gGpsSpeed, 4800);
  EXPECT_EQ(gGpsUnit, 0);
  EXPECT_EQ(gGpsLog, "GPS.TXT");
  EXPECT_EQ(gGpsUdp, "231.31.31.31");
  EXPECT_EQ(gGpsPort, 3500);
  EXPECT_EQ(gGpsTtl, 1);
  EXPECT_FLOAT_EQ(gGpsTx, 60.0f);
  EXPECT_FLOAT_EQ(gGpsDraw, 10.0f);
  EXPECT_FLOAT_EQ(gGpsPlay, 2.0f);
  EXPECT_EQ(gLocalGpsHost, "127.0.0.1");
  EXPECT_EQ(gLocalGpsPort, 2222);
  EXPECT_EQ(gAprsHost, "127.0.0.1");
  EXPECT_EQ(gAprsPort, 8000);
  EXPECT_EQ(gAprsMode, 2);
  EXPECT_EQ(gAprsMinUnit, 10);
  EXPECT_EQ(gAprsServerFilter, "t/p");
  EXPECT_EQ(gAprsLog, 0);
  EXPECT_EQ(gStratLegend, 1);
  EXPECT_EQ(gStratLegendCov, 2);
  EXPECT_EQ(gRainbowCount, 12);
  EXPECT_EQ(gCombSize, 5);
  EXPECT_EQ(gKeepChoice, 0);
  EXPECT_EQ(gUnitShowIfMember, 0);
  EXPECT_FLOAT_EQ(gNetHeight, 2000.0f);
  EXPECT_FLOAT_EQ(gSU1, 0.0f);
  EXPECT_FLOAT_EQ(gSU2, 6.0f);
  EXPECT_FLOAT_EQ(gSU3, 0.0f);
  EXPECT_FLOAT_EQ(gSU4, 3.0f);
  EXPECT_EQ(gCombSav, 32);
  EXPECT_FLOAT_EQ(gMergeFactor1, 1.0f);
  EXPECT_FLOAT_EQ(gMergeFactor2, 1.0f);
}

// One stored setting and the value its variable must hold after the read.
template <class T, class V>
struct SettingCase {
  // Setting name as saved; lookup ignores case, as TruthTable's DRAWFONTBOLD and DataSource rows
  // show.
  const char* key;
  const char* stored;
  T expected;
  // Points at the global that is checked; TextTable uses nullptr for a setting read through a
  // function instead.
  const V* variable;
};

// Integer settings: stored text -> value read.
struct IntCase {
  const char* key;
  const char* stored;
  int32_t expected;
  // Untyped because the checked globals differ in width; the check lambda below picks the width
  // for each variable.
  const void* variable;
};

TEST_P(StartupSettings, ConversionTable) {
  // Rows grouped by how the text is converted. "1.5" -> 2 and "0.5" -> 0 round half to even;
  // "1abc" -> 1 takes the leading number. A value that overflows keeps the reset value 0. The
  // MaxPflPts rows fit limit = count + 1, held between 3 and 2000: "100" -> 101, "1999" -> 2000,
  // "0" -> 3. GPSspeed accepts only what fits an Int16: "32767.5" rounds to 32768 and is dropped.
  // The "&H3" row is read as 3.
  const IntCase cases[] = {
      // Clamped settings.
      {"OpenStreetMapSave", "7", 2, &gOpenStreetMapSave},
      {"OpenStreetMapSave", "-1", 0, &gOpenStreetMapSave},
      {"OpenStreetMapSave", "1.5", 2, &gOpenStreetMapSave},  // halves to even
      {"OpenStreetMapSave", "0.5", 0, &gOpenStreetMapSave},
      {"OpenStreetMapSave", "word", 0, &gOpenStreetMapSave},
      {"OpenStreetMapSave", "1abc", 1, &gOpenStreetMapSave},
      {"ToporamaGrid", "5", 1, &gToporamaGrid},
      {"RainbowNbCol", "20", 12, &gRainbowCount},
      {"RainbowNbCol", "1", 3, &gRainbowCount},
      {"KeepChoice", "7", 3, &gKeepChoice},
      {"KeepChoice", "-2", 0, &gKeepChoice},
      {"PngTransparency", "0", 1, &gPngTransparency},
      {"PngTransparency", "300", 255, &gPngTransparency},
      {"SRTMinternet", "", 0, &gSrtmInternet},
      // A number too large for any type is an overflow: the variable stays.
      {"OpenStreetMapSave", "1e999", 0, &gOpenStreetMapSave},
      {"RainbowNbCol", "-1e999", 0, &gRainbowCount},
      {"LCVinternet", " 2 ", 2, &gLcvInternet},
      // Profile points and their limit.
      {"MaxPflPts", "5000", 2000, &gProfileLimit},
      {"MaxPflPts", "0", 3, &gProfileLimit},
      {"MaxPflPts", "1999", 2000, &gProfileLimit},
      {"MaxPflPts", "100", 101, &gProfileLimit},
      {"MaxPflPts", "-50", 3, &gProfileLimit},
      // Cursor label fix-up.
      {"CursLabel", "1", 57, &gCursorLabel},
      {"CursLabel", "32", 32, &gCursorLabel},
      {"CursLabel", "0", 56, &gCursorLabel},
      {"CursLabel", "2.5", 58, &gCursorLabel},  // locale number, halves to even -> 2
      // Leading-number settings.
      {"GPSstatus", "6", 4, &gGpsStatus},
      {"GPSstatus", "2", 0, &gGpsStatus},
      {"GPSstatus", "3", 1, &gGpsStatus},
      {"GPSspeed", "9600", 9600, &gGpsSpeed},
      {"GPSspeed", "40000", 0, &gGpsSpeed},  // no Int16: unchanged
      {"GPSspeed", "19200 baud", 19200, &gGpsSpeed},
      {"GPSspeed", "32767", 32767, &gGpsSpeed},
      {"GPSspeed", "32768", 0, &gGpsSpeed},
      {"GPSspeed", "32767.5", 0, &gGpsSpeed},  // rounds to 32768
      {"GPSspeed", "115200", 0, &gGpsSpeed},
      {"GPSspeed", "96 00", 9600, &gGpsSpeed},  // blanks inside are skipped
      {"GPSserial", "-32768.5", -32768, &gGpsSerial},  // halves to even
      {"GPSTTL", "\t3\n", 3, &gGpsTtl},
      {"AprsPort", "80 00", 8000, &gAprsPort},
      {"AprsMode", "&H3", 3, &gAprsMode},
      {"UnitShowIfMember", "-1", -1, &gUnitShowIfMember},
      {"CombSav", "96abc", 96, &gCombSav},
      {"LocalGPSport", "2.5e3", 2500, &gLocalGpsPort},
      {"GPSport", "", 0, &gGpsPort},
      {"GPSport", "  4000", 4000, &gGpsPort},
      {"AprsPort", "1e3", 1000, &gAprsPort},
      {"RadioSysIndex", "2.5", 2, &gRadioSysIndex},
      {"RadioSysIndex", "3.5", 4, &gRadioSysIndex},
      {"DATASOURCE0", "3", 3, &gSourceTypes[0]},
      {"DATASOURCE3", "5", 5, &gSourceTypes[3]},
      {"datasource0", "", 0, &gSourceTypes[0]},
      // Locale-number settings.
      {"mapNoData", "-32768", -32768, &gNoDataElev},
      {"mapNoData", "-40000", 0, &gNoDataElev},  // does not fit: unchanged
      {"UnitFontSize", "x", 0, &gUnitFontSize},
      {"ProxyFlag", "1", 1, &gProxyFlag},
      {"ProxyFlag", "", 0, &gProxyFlag},
  };
  EachCase(cases, [](const IntCase& c) {
    int32_t got = 0;
    // gPngTransparency is read by name, not through the pointer. The next branch lists the int32_t
    // globals, and every other row is read as int16_t. A new row for a 32-bit variable must be
    // added to that list, or it is read with the wrong width.
    if (c.variable == &gPngTransparency)
      got = gPngTransparency;
    else if (c.variable == &gGpsStatus || c.variable == &gGpsPort || c.variable == &gAprsPort ||
             c.variable == &gLocalGpsPort)
      got = *static_cast<const int32_t*>(c.variable);
    else
      got = *static_cast<const int16_t*>(c.variable);
    // The failure message names the key and the stored text, so a failing row can be found in the
    // table.
    EXPECT_EQ(got, c.expected) << c.key << " = \"" << c.stored << "\"";
  });
}

using FloatCase = SettingCase<float, float>;

// Two kinds of number. A locale number (HomeLat, HomeSize) must be the whole text, with no blanks
// inside, so "51.25x" and "1 5" leave the variable as it was. A leading number (GPStx, NetHeight,
// SU1, GPSdraw) skips blanks, stops at the first letter and takes a comma as a separator: "1,5e1"
// -> 15, "-12,5m" -> -12.5. Any value outside the Single range is dropped.
TEST_P(StartupSettings, NumberTable) {
  const FloatCase cases[] = {
      {"HomeLat", "word", 0.0f, &gHomeLat},  // unchanged: the map is centred at 0
      {"HomeLat", "51.25", 51.25f, &gHomeLat},
      {"HomeLat", "51.25x", 0.0f, &gHomeLat},  // not a whole number text
      {"HomeSize", "", 0.0f, &gHomeSize},
      {"HomeSize", " 12 ", 12.0f, &gHomeSize},
      {"HomeSize", "1e40", 0.0f, &gHomeSize},  // no Single
      {"GPStx", "word", 0.0f, &gGpsTx},
      {"GPStx", "30.5s", 30.5f, &gGpsTx},
      {"NetHeight", "-12.5", -12.5f, &gNetHeight},
      {"SU2", "4,5", 4.5f, &gSU2},  // a decimal comma, as the exit settings write it there
      {"GPSplay", "2,5", 2.5f, &gGpsPlay},
      {"SU1", "0,5", 0.5f, &gSU1},
      {"GPSdraw", "1,5e1", 15.0f, &gGpsDraw},
      {"NetHeight", "-12,5m", -12.5f, &gNetHeight},
      {"Def_h1", "10", 10.0f, &gDefHeight1},
      {"HomeLat", "1 5", 0.0f, &gHomeLat},    // a locale number has no blanks inside
      {"GPStx", "1 5", 15.0f, &gGpsTx},       // the leading number skips them
      {"NetHeight", "1e39", 0.0f, &gNetHeight},  // no Single: unchanged
      {"SU1", "-3.4028235e38", -3.4028235e38f, &gSU1},
  };
  EachCase(cases, [](const FloatCase& c) {
    // An expected 0 where the text fails is the value ResetStartupSettingVariables left. It is not
    // the default, which the read uses only for a key that is missing.
    EXPECT_FLOAT_EQ(*c.variable, c.expected) << c.key << " = \"" << c.stored << "\"";
  });
}

using TextCase = SettingCase<const char*, std::string>;

// Stored empty text does not mean the same for every key: DrawFontName stays empty, while
// UserAgent falls back to its default.
TEST_P(StartupSettings, TextTable) {
  const TextCase cases[] = {
      {"DrawFontName", "", "", &gDrawFontName},  // stored empty: empty, not the default
      {"DrawFontName", "Arial", "Arial", &gDrawFontName},
      {"UserAgent", "", "Mozilla/5.0 (compatible: Kestavo)", &gUserAgent},
      {"UserAgent", "Agent/1", "Agent/1", &gUserAgent},
      {"AprsServerFilter", "r/51/4/50", "r/51/4/50", &gAprsServerFilter},
      {"LastProject", "C:\\Nets\\Alps.net", "C:\\Nets\\Alps.net", &gNetFile},
      {"drv2", "D:\\srtm", "D:\\srtm", &gSourcePaths[2]},
      {"Coor", "UTM", "UTM", nullptr},
  };
  EachCase(cases, [](const TextCase& c) {
    // The row with no variable ("Coor") is checked through ReadCoordinateSetting.
    const std::string got = c.variable ? *c.variable : ReadCoordinateSetting();
    EXPECT_EQ(got, c.expected) << c.key << " = \"" << c.stored << "\"";
  });
}

using TruthCase = SettingCase<bool, bool>;

// True for "TRUE", "True", "-1" and "2"; false for "0" and "False" in any case. Text that is not a
// truth value, even empty, leaves the reset value, which for UseLandCover is false.
TEST_P(StartupSettings, TruthTable) {
  const TruthCase cases[] = {
      {"DrawFontBold", "False", false, &gDrawFontBold},  // same key as DrawFontbold
      {"DRAWFONTBOLD", "false", false, &gDrawFontBold},
      {"DrawFontItalic", "TRUE", true, &gDrawFontItalic},
      {"DrawFontItalic", "-1", true, &gDrawFontItalic},
      {"DrawFontItalic", "2", true, &gDrawFontItalic},
      {"UseLandCover", "0", false, &gUseLandCover},
      {"UseLandCover", "maybe", false, &gUseLandCover},  // unchanged from its initial False
      {"UseLandCover", "", false, &gUseLandCover},
      {"WWWstart", "-1", true, &gWwwStart},
      {"WWWsite1", "0", false, &gWwwSite1},
      {"IGNMIS", "True", true, &gIgnoreMissing},
  };
  EachCase(cases, [](const TruthCase& c) {
    EXPECT_EQ(*c.variable, c.expected) << c.key << " = \"" << c.stored << "\"";
  });
}

// The values are set after SetUp's reset. A failed conversion must keep these exact values, not
// the defaults.
TEST_P(StartupSettings, UnchangedMeansThePreviousValue) {
  gHomeLat = 12.0f;
  gGpsSpeed = 1200;
  Read({{"HomeLat", "north"}, {"GPSspeed", "99999"}});
  EXPECT_FLOAT_EQ(gHomeLat, 12.0f);
  EXPECT_EQ(gGpsSpeed, 1200);
}

TEST_P(StartupSettings, LocaleDecimalComma) {
  vb::SetDecimalSeparator(',');
  Read({});
  // The read passes its defaults in the current locale's form, so they still convert with ',' as
  // the separator.
  EXPECT_FLOAT_EQ(gHomeLat, 45.5f);  // default passed as "45,5"
  EXPECT_FLOAT_EQ(gHomeLon, -73.5f);
  // Reset between reads, so a value that fails to convert shows up as 0.
  ResetStartupSettingVariables();
  Read({{"HomeLat", "51,75"}, {"HomeLon", "4.5"}});
  EXPECT_FLOAT_EQ(gHomeLat, 51.75f);
  EXPECT_FLOAT_EQ(gHomeLon, 0.0f);  // "." is no decimal separator here
  // The leading-number settings read either separator: what the exit
  // settings write here, and what they wrote with a point.
  ResetStartupSettingVariables();
  // OpenStreetMapSave "1,5" becomes 1.5, which rounds half to even to 2.
  Read({{"GPSplay", "2,5"}, {"GPStx", "0.5"}, {"SU1", "0,5"}, {"NetHeight", "1500.5"}, {"OpenStreetMapSave", "1,5"}});
  EXPECT_FLOAT_EQ(gGpsPlay, 2.5f);
  EXPECT_FLOAT_EQ(gGpsTx, 0.5f);
  EXPECT_FLOAT_EQ(gSU1, 0.5f);
  EXPECT_FLOAT_EQ(gNetHeight, 1500.5f);
  EXPECT_EQ(gOpenStreetMapSave, 2);  // clamped settings too; halves to even
}

// Previous1 names a missing file and is skipped, and Previous8 is never added. The remaining files
// reach the menu in the order c, b, a: each one added goes to the top, so reading from slot 7 down
// to 0 leaves a.net first, as it was saved.
TEST_P(StartupSettings, RecentFilesOnlyExistingOnesInSavedOrder) {
  dir.write("a.net", "");
  dir.write("b.net", "");
  dir.write("c.net", "");
  // The menus follow every file added: the caption of item 0 shows the order.
  std::vector<std::string> seen;
  RecentFilesSeams menus;
  // Records the caption each time item 0 is shown, so seen lists the files in the order they were
  // added.
  menus.setMenuItem = [&](int i, bool visible, const std::string& caption) {
    if (i == 0 && visible) seen.push_back(caption);
  };
  // The guard keeps the recording menus in place for the read below.
  ksv::SeamGuard guard(SetRecentFilesSeams, menus);
  Read({{"Previous0", dir.file("a.net")},
        {"Previous1", dir.file("gone.net")},
        {"Previous2", dir.file("b.net")},
        {"Previous7", dir.file("c.net")},
        {"Previous8", dir.file("a.net")}});
  EXPECT_EQ(seen, (std::vector<std::string>{"&1 c.net", "&1 b.net", "&1 a.net"}));
}

// Without recording menus, the list itself is checked: the saved order is kept and unused slots
// stay empty.
TEST_P(StartupSettings, RecentFilesDefaultListKeepsSavedOrder) {
  dir.write("a.net", "");
  dir.write("b.net", "");
  Read({{"Previous0", dir.file("a.net")}, {"Previous1", dir.file("b.net")}});
  EXPECT_EQ(gRecentFiles[0], dir.file("a.net"));
  EXPECT_EQ(gRecentFiles[1], dir.file("b.net"));
  EXPECT_EQ(gRecentFiles[2], "");
}

TEST_P(StartupSettings, GroupsCallTheLandCoverSteps) {
  std::vector<std::string> order;
  SaveSettingValue("LandCoverFile", "world.img");
  // The first callback runs first, after LandCoverFile has been read; the second sees
  // gLandCoverIcon still at its true default.
  ReadHomeSettings([&] { order.push_back("check " + gLandCoverFile); },
                   [&] { order.push_back(gLandCoverIcon ? "tables icon" : "tables"); });
  EXPECT_EQ(order, (std::vector<std::string>{"check world.img", "tables icon"}));
  EXPECT_EQ(gLandHeightFile, InProgramFolder("landheight.dat"));
}

TEST_P(StartupSettings, LanguageIndexAlwaysFromTheRegistry) {
  // In Registry mode this save goes to the registry itself, so the file-only check below is
  // skipped for that store.
  SaveSettingValue("LangueIndex", "5");  // in the settings store: no effect in file mode
  gLanguageIndex = 0;
  if (GetParam() == Store::File) {
    ReadLanguageIndexSetting();
    EXPECT_EQ(gLanguageIndex, 1);  // default
  }
  // Stored under the fixed name "Kestavo" and section "Settings". "3 (English)" is read as its
  // leading number 3, and "2.5" rounds half to even to 2.
  reg::SaveSetting("Kestavo", "Settings", "LangueIndex", "3 (English)");
  gTitle = "Du Dozu";  // the application name is fixed, whatever the title
  ReadLanguageIndexSetting();
  EXPECT_EQ(gLanguageIndex, 3);
  reg::SaveSetting("Kestavo", "Settings", "LangueIndex", "2.5");
  ReadLanguageIndexSetting();
  EXPECT_EQ(gLanguageIndex, 2);
}

// --- The recent-file list -------------------------------------------------------------

TEST(RecentFileList, RememberRecentFile) {
  // Not part of the parameterized fixture, so this test resets the variables itself at its start
  // and its end.
  ResetStartupSettingVariables();
  std::string p = "  C:\\Nets\\Alps.NET ";
  RememberRecentFile(p);
  // The caller's string is changed in place: it is trimmed but keeps its letter case.
  EXPECT_EQ(p, "C:\\Nets\\Alps.NET");  // the caller's text too, trimmed, in its own case
  for (int i = 0; i < 8; ++i) {
    std::string q = "/n/f" + std::to_string(i) + ".net";
    // Adding eight more files moves Alps.NET past the eighth slot, so it drops off the list.
    RememberRecentFile(q);
  }
  EXPECT_EQ(gRecentFiles[0], "/n/f7.net");
  EXPECT_EQ(gRecentFiles[7], "/n/f0.net");  // alps.net dropped off the end
  // The same file name moves to the top, the others close up.
  std::string again = "/other/F3.net";
  // Matched by file name alone, ignoring case and folder. The new path takes slot 0 and the old f3
  // entry goes; entries below it close up, so f2 moves to slot 5 and f0 stays in slot 7.
  RememberRecentFile(again);
  EXPECT_EQ(gRecentFiles[0], "/other/F3.net");
  EXPECT_EQ(gRecentFiles[1], "/n/f7.net");
  EXPECT_EQ(gRecentFiles[4], "/n/f4.net");
  EXPECT_EQ(gRecentFiles[5], "/n/f2.net");
  EXPECT_EQ(gRecentFiles[7], "/n/f0.net");
  ResetStartupSettingVariables();
}

}  // namespace
