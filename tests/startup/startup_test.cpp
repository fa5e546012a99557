#include "core/startup.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/grids.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/startup_settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "common/skipping_clock.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "updater/update.h"

namespace fs = std::filesystem;
using namespace startup;

TEST(StartupSteps, ElevationThreshold) {
  struct Case { const char* text; float want; };
  const Case cases[] = {
      {"12.5 m\r\nsecond line 99", 12.5f}, {"-3", -3.f}, {"abc", 0.f}, {"", 0.f}, {"  40\n", 40.f},
  };
  for (const Case& c : cases) EXPECT_FLOAT_EQ(ParseElevationThreshold(c.text), c.want) << c.text;
}

TEST(StartupSteps, TileHosts) {
  struct Case { const char* text; bool exists; const char* osm; const char* l2; const char* l4; };
  const Case cases[] = {
      {"", false, kDefaultOsmHost, "", ""},
      {"tiles.example.org\r\nve.example\r\nskip\r\ngoogle.example\r\n", true, "tiles.example.org",
       "ve.example", "google.example"},
      {"'tiles.example.org\r\n'x\r\n", true, kDefaultOsmHost, "", ""},
      {"nodothost\r\n", true, kDefaultOsmHost, "", ""},
      {"  a.b  \r\n 'quoted\r\n", true, "a.b", "'quoted", ""},
      {"a.b\r\n\r\n\r\n'c\r\nextra.line\r\n", true, "a.b", "", ""},
  };
  for (const Case& c : cases) {
    TileHosts h = ParseTileHosts(c.text, c.exists);
    EXPECT_EQ(h.osmHost, c.osm) << c.text;
    EXPECT_EQ(h.mapLink2, c.l2) << c.text;
    EXPECT_EQ(h.mapLink4, c.l4) << c.text;
  }
}

TEST(StartupSteps, CommandLineDispatch) {
  struct Case { const char* cmd; const char* last; OpenKind kind; const char* path; bool fromCmd; };
  const Case cases[] = {
      {"\"/home/a b/my net.net\"", "Default.net", OpenKind::Network, "/home/a b/my net.net", true},
      {"x.CSV", "", OpenKind::Network, "x.CSV", true},
      {"C:\\jobs\\run.TXT", "", OpenKind::BatchJob, "C:\\jobs\\run.TXT", true},
      {"map.bmp", "", OpenKind::Picture, "map.bmp", true},
      {"C:\\Prog\\ksvned.EXE", "Default.net", OpenKind::Network, "Default.net", false},
      {"", "Default.net", OpenKind::Network, "Default.net", false},
      {"", "", OpenKind::Nothing, "", false},
      {"   ", "  last.net ", OpenKind::Network, "last.net", false},
  };
  for (const Case& c : cases) {
    StartupFile f = ChooseStartupFile(c.cmd, c.last);
    EXPECT_EQ(f.kind, c.kind) << c.cmd;
    EXPECT_EQ(f.path, c.path) << c.cmd;
    EXPECT_EQ(f.fromCommandLine, c.fromCmd) << c.cmd;
  }
}

TEST(StartupSteps, AntennaFolderOrTheProgramFolder) {
  const fs::path prog = fs::temp_directory_path() / ("ksv_antenna_" + std::to_string(::getpid()));
  fs::remove_all(prog);
  fs::create_directories(prog);
  EXPECT_EQ(AntennaFolder(prog.string()), prog.string() + "/");
  fs::create_directories(prog / "antenna");
  EXPECT_EQ(AntennaFolder(prog.string()), (prog / "antenna").string() + "/");
  fs::remove_all(prog);
}

TEST(StartupSteps, SignalColours) {
  const int want[10][3] = {{100, 100, 255}, {100, 220, 255}, {100, 255, 255}, {100, 255, 192},
                           {100, 255, 100}, {100, 255, 100}, {192, 255, 100}, {255, 255, 100},
                           {255, 220, 100}, {255, 100, 100}};
  auto c = DefaultSignalColors();
  EXPECT_EQ(c[0], 0xFFFFFF);
  EXPECT_EQ(c[11], 255 | (50 << 8) | (90 << 16));
  for (int i = 1; i <= 10; ++i)
    EXPECT_EQ(c[i], want[i - 1][0] | (want[i - 1][1] << 8) | (want[i - 1][2] << 16)) << i;
}

namespace {
class StartupRun : public ::testing::Test {
 protected:
  fs::path dir;
  std::vector<std::string> calls;
  std::vector<std::string> messages;
  std::vector<int> styles;
  StartupSeams hooks;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  // Main with the test's seams installed for its run.
  StartupResult RunMain(const std::string& commandLine) {
    ksv::SeamGuard guard(SetStartupSeams, hooks);
    return Main(commandLine);
  }

  void SetUp() override {
    dir = fs::temp_directory_path() / ("ksv_startup_" + std::to_string(::getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir / "prog");
    appdirs::SetProgramFolder((dir / "prog").string());
    ::setenv("KSV_REGISTRY", (dir / "registry.ini").c_str(), 1);
    ::setenv("KSV_CALC_LIB", FAKECALC37, 1);
    ksvcalc::ResetCalcBinding();
    ResetStartupSettingVariables();
    textlayer::ResetTextLayer();
    ResetTaskState();
    gSettingsPath.clear();
    gBatchJobFile.clear();
    gStartupDone = false;  // an earlier run of Main may have finished its start-up
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& t, int style, const std::string&) {
      messages.push_back(t);
      styles.push_back(style);
      return static_cast<int>(vbOK);
    };
    ui_.emplace(SetUiSeams, ui);
    auto rec = [this](const char* what) { return [this, what] { calls.push_back(what); }; };
    hooks.showSplash = rec("showSplash");
    hooks.unloadSplash = rec("unloadSplash");
    hooks.createMainWindow = rec("createMainWindow");
    hooks.startPollTimer = rec("startPollTimer");
    hooks.enableMainWindow = [this](bool on) { calls.push_back(on ? "enable" : "disable"); };
    hooks.wait = [](double) {};
    hooks.endProgram = rec("endProgram");
    hooks.newNetwork = [this](int16_t m) { calls.push_back("newNetwork" + std::to_string(m)); };
    hooks.openNetwork = [this](const std::string& p) { calls.push_back("openNetwork:" + p); };
    hooks.openPicWindow = [this](const std::string& p) { calls.push_back("openPic:" + p); };
    hooks.runJobFile = [this](const std::string& p) { calls.push_back("runJob:" + p); };
    hooks.loadColorFile = [this](const std::string&, int16_t m) { calls.push_back("colors" + std::to_string(m)); };
  }
  void TearDown() override {
    ui_.reset();
    fs::remove_all(dir);
  }
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / "prog" / name, std::ios::binary) << bytes;
  }
  size_t Index(const std::string& what) {
    for (size_t i = 0; i < calls.size(); ++i)
      if (calls[i] == what) return i;
    return std::string::npos;
  }
};
}  // namespace

// Without a wait of its own the start-up waits through WaitSeconds: a second
// for the splash and a second for the main window to settle.
TEST_F(StartupRun, TheRealWaitsRunWithoutAWaitSeam) {
  hooks.wait = nullptr;
  SkippingClock clock;
  EXPECT_EQ(RunMain(""), StartupResult::Running);
  EXPECT_NEAR(clock.skipped(), 2.0, 0.2);
}

TEST_F(StartupRun, MissingLibraryShowsTheMessageAndEnds) {
  ::setenv("KSV_CALC_LIB", (dir / "nothing.so").c_str(), 1);
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(RunMain(""), StartupResult::LibraryMissing);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "KSVCALC32.DLL ontbreekt\r\nv0 <> v37");
  EXPECT_EQ(styles[0], vbExclamation);
  EXPECT_EQ(Index("createMainWindow"), std::string::npos);
  EXPECT_NE(Index("endProgram"), std::string::npos);
  EXPECT_FALSE(gStartupDone);
}

TEST_F(StartupRun, WrongVersionShowsItsNumber) {
  ::setenv("KSV_CALC_LIB", FAKECALC36, 1);
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(RunMain(""), StartupResult::LibraryMissing);
  ASSERT_EQ(messages.size(), 1u);
  EXPECT_EQ(messages[0], "KSVCALC32.DLL ontbreekt\r\nv36 <> v37");
}

TEST_F(StartupRun, FullSequence) {
  Write("ksv.ini", "GPSstatus\t2\r\nLastProject\tmy.net\r\nUserAgent\t");
  Write("covlog.txt", "old log");
  Write("fix_elev_thr.dat", "150 m\r\n");
  Write("Map_Link.txt", "osm.example.net\r\n'off\r\n\r\ngoogle.example\r\n");
  EXPECT_EQ(RunMain(""), StartupResult::Running);
  EXPECT_TRUE(messages.empty());
  EXPECT_TRUE(gStartupDone);
  EXPECT_EQ(gBusy, 0);
  EXPECT_FALSE(fs::exists(dir / "prog" / "covlog.txt"));
  EXPECT_FLOAT_EQ(gFixElevThreshold, 150);
  EXPECT_FALSE(gAppId.empty());
  EXPECT_EQ(GetSettingValue("AppId", ""), gAppId);
  EXPECT_EQ(gOsmHost, "osm.example.net");
  EXPECT_EQ(gMapLink2, "");
  EXPECT_EQ(gMapLink4, "google.example");
  EXPECT_EQ(gGpsStatus, 0);
  EXPECT_EQ(gSignalColors, DefaultSignalColors());
  EXPECT_EQ(gGridSystem, "QRA");
  EXPECT_EQ(gHemSouth, "Z");
  EXPECT_EQ(gHemEast, "O");
  EXPECT_EQ(gWorldMapTitle, "Wereldkaart");
  EXPECT_EQ(gAntennaFolder.back(), '/');
  EXPECT_EQ(gMergeFactor1, 1.0f);
  // Order of the window steps and the seams.
  EXPECT_LT(Index("showSplash"), Index("createMainWindow"));
  EXPECT_LT(Index("createMainWindow"), Index("startPollTimer"));
  EXPECT_LT(Index("startPollTimer"), Index("newNetwork0"));
  EXPECT_LT(Index("newNetwork0"), Index("openNetwork:my.net"));
  EXPECT_LT(Index("openNetwork:my.net"), Index("colors1"));
  EXPECT_LT(Index("colors1"), Index("unloadSplash"));
  EXPECT_EQ(calls.back(), "enable");
}

// A settings file too large to read is said once, at the start of the run
// (a window run shows it in a message box; a batch run's boxes write it to
// standard error), not first when a save fails at exit. The run goes on
// with defaults and the file is left as it was. (The file is sparse.)
TEST_F(StartupRun, ASettingsFileOverItsBoundIsSaidOnceAtStart) {
  Write("ksv.ini", "LastProject\tmy.net\r\nHomeSize\t75\r\n");
  const unsigned long long size = reg::kStoreMaxBytes + 1;
  ASSERT_EQ(::truncate((dir / "prog" / "ksv.ini").c_str(), static_cast<off_t>(size)), 0);
  // A batch run, and a window run with nothing on the command line: that one
  // opens the last project, which the store would name, so what it opens
  // shows whether the store was read.
  for (const std::string commandLine : {"\"/tmp/a job/run.TXT\"", ""}) {
    SCOPED_TRACE(commandLine);
    // Each run from the state a process starts in.
    messages.clear();
    styles.clear();
    calls.clear();
    ResetStartupSettingVariables();
    ResetTaskState();
    gSettingsPath.clear();
    gBatchJobFile.clear();
    gStartupDone = false;
    gHomeSize = 0;
    EXPECT_EQ(RunMain(commandLine), StartupResult::Running);
    EXPECT_EQ(messages.size(), 1u);
    messages.resize(1);
    styles.resize(1);
    EXPECT_EQ(messages[0], "De instellingen kunnen niet gelezen worden en worden niet overschreven: Bestand te groot: " +
                               (dir / "prog" / "ksv.ini").string() + " (" + std::to_string(size) +
                               " bytes, ten hoogste " + std::to_string(reg::kStoreMaxBytes) + " bytes)");
    EXPECT_EQ(styles[0], vbExclamation);
    EXPECT_LT(Index("showSplash"), Index("createMainWindow"));
    EXPECT_EQ(Index("openNetwork:my.net"), std::string::npos);
    // The defaults: a new map of 50 km, not the 75 the store holds.
    EXPECT_FLOAT_EQ(gHomeSize, 50);
    if (commandLine.empty()) {
      EXPECT_NE(Index("openNetwork:Default.net"), std::string::npos);
      EXPECT_EQ(Index("runJob:/tmp/a job/run.TXT"), std::string::npos);
    } else {
      EXPECT_NE(Index("runJob:/tmp/a job/run.TXT"), std::string::npos);
    }
    EXPECT_EQ(static_cast<unsigned long long>(fs::file_size(dir / "prog" / "ksv.ini")), size);
  }
}

TEST_F(StartupRun, LanguageComesFromTheRegistryEvenWithASettingsFile) {
  reg::SaveSetting("Kestavo", "Settings", "LangueIndex", "2.6 x");
  Write("ksv.ini", "LangueIndex\t5\r\nHomeSize\t75\r\n");
  gLanguageIndex = 0;
  EXPECT_EQ(RunMain(""), StartupResult::Running);
  EXPECT_EQ(gLanguageIndex, 3);  // leading number, nearest whole number
  gLanguageIndex = 1;
}

TEST_F(StartupRun, AnExistingAppIdIsKept) {
  Write("ksv.ini", "AppId\tABC123\r\nx\ty");
  RunMain("");
  EXPECT_EQ(gAppId, "ABC123");
}

TEST_F(StartupRun, BatchJobRunsAfterTheWindowIsEnabled) {
  RunMain("\"/tmp/a job/run.TXT\"");
  const size_t job = Index("runJob:/tmp/a job/run.TXT");
  ASSERT_NE(job, std::string::npos);
  EXPECT_EQ(job, calls.size() - 1);
  EXPECT_LT(Index("unloadSplash"), job);
  EXPECT_EQ(calls[job - 1], "enable");
  EXPECT_EQ(Index("openNetwork:Default.net"), std::string::npos);
}

TEST_F(StartupRun, PictureOnTheCommandLine) {
  RunMain("/maps/a.bmp");
  EXPECT_NE(Index("openPic:/maps/a.bmp"), std::string::npos);
  EXPECT_TRUE(gNetFile.empty());
}

TEST_F(StartupRun, NetworkOpensWithTheWindowEnabledAroundIt) {
  RunMain("x.net");
  const size_t open = Index("openNetwork:x.net");
  ASSERT_NE(open, std::string::npos);
  EXPECT_EQ(calls[open - 1], "enable");
  EXPECT_EQ(calls[open + 1], "disable");
}

TEST(OtherPrograms, PathViewerAndUpdaterStartAndEnd) {
  // The path viewer and the updater are window programs that run until their
  // user closes them; their windows are driven by the tests of pathviewforms
  // and updaterforms. One updater runs at a time: while another holds the
  // lock, a new one ends at once.
  ASSERT_TRUE(fs::exists(std::string(KSV_BIN_DIR) + "/kspathned"));
  const std::string path = std::string(KSV_BIN_DIR) + "/ksUpdatened_";
  ASSERT_TRUE(fs::exists(path)) << path;
  // The lock lives in the temporary folder: a private one for this test and
  // the updater it starts, so that other runs of the tests hold their own.
  char tmpl[] = "/tmp/ksv-updlock-XXXXXX";
  ASSERT_NE(::mkdtemp(tmpl), nullptr);
  const char* before = std::getenv("TMPDIR");
  const std::string saved = before ? before : "";
  ::setenv("TMPDIR", tmpl, 1);
  {
    const auto held = updater::TryUpdaterLock(TempFolder());
    EXPECT_NE(held, nullptr);
    if (held) EXPECT_EQ(proc::RunAndWait(path, {"ned"}), 0);
  }
  if (before) {
    ::setenv("TMPDIR", saved.c_str(), 1);
  } else {
    ::unsetenv("TMPDIR");
  }
  std::error_code ec;
  fs::remove_all(tmpl, ec);
}
