#include "core/task.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

#include "core/calcbind.h"
#include "core/helpers.h"
#include "core/text.h"
#include "core/ui.h"
#include "platform/seams.h"

namespace {

// A window side that records what the frame asks of it, a fake clock and a
// sleeper that only counts.
class TaskFrame : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_CALC_LIB", "/nonexistent/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    ResetTaskState();
    gTitle = "Kestavo";
    gStatusText.clear();
    EventLoopSeams loop;
    loop.timer = [this] { return now; };
    loop.sleep = [this](int ms) {
      sleeps.push_back(ms);
      if (onSleep) onSleep();
    };
    loop.doEvents = [this] {
      ++events;
      if (onEvents) onEvents();
    };
    loopGuard.emplace(SetEventLoopSeams, loop);
    TaskSeams ui;
    ui.clearOverlays = [this] { log.push_back("clear"); };
    ui.lockInterface = [this] { log.push_back("lock"); };
    ui.unlockInterface = [this] { log.push_back("unlock"); };
    ui.progressVisible = [this] { return barShown; };
    ui.showProgress = [this](int p) { drawn.push_back(p); };
    ui.hideProgress = [this] { log.push_back("hide"); };
    ui.showProgressLabel = [this](const std::string& l) { label = l; };
    ui.refreshPicture = [this] { log.push_back("refresh"); };
    ui.closeDownload = [this] { log.push_back("close"); };
    ui.layoutMainWindow = [this] { log.push_back("layout"); };
    ui.gridColumns = [] { return 99; };
    ui.gridRows = [] { return 49; };
    ui.unitsUpperBound = [] { return 50; };
    taskGuard.emplace(SetTaskSeams, ui);
  }
  void TearDown() override {
    loopGuard.reset();
    taskGuard.reset();
    ResetTaskState();
    ksvcalc::ResetCalcBinding();
    ::unsetenv("KSV_CALC_LIB");
  }

  double now = 1000.0;
  bool barShown = true;
  int events = 0;
  std::function<void()> onEvents;
  std::function<void()> onSleep;
  std::vector<int> sleeps;
  std::vector<int> drawn;
  std::vector<std::string> log;
  std::string label = "unchanged";
  std::optional<ksv::SeamGuard<EventLoopSeams>> loopGuard;
  std::optional<ksv::SeamGuard<TaskSeams>> taskGuard;
};

// --- SetProgress --------------------------------------------------------------------

TEST_F(TaskFrame, SetProgressScalesAndLimits) {
  struct C {
    float max, value;
    int percent;
  };
  const C cases[] = {
      {0, 0.5f, 50},      // no total: the value is a fraction
      {0, 0.00001f, 1},   // below 1 % still shows 1 %
      {200, 50, 25},
      {200, 500, 100},    // above the total
      {200, 0.0001f, 1},
      {8, 1, 12},         // 12.5 % -> halves to even
      {8, 3, 38},         // 37.5 %
      // Computed in Single: these land on (or just below) a half there, where
      // a Double would land on the other side of it.
      {40, 23, 58},       // 57.5 % -> 58
      {200, 59, 29},      // 29.4999981 % -> 29
      {200, 109, 54},     // 54.5 % -> 54
  };
  for (const auto& c : cases) {
    ResetTaskState();
    drawn.clear();
    gProgressMax = c.max;
    SetProgress(c.value);
    ASSERT_EQ(drawn.size(), 1u) << c.value;
    EXPECT_EQ(drawn[0], c.percent) << c.max << " " << c.value;
  }
}

TEST_F(TaskFrame, SetProgressZeroHidesAndLeavesTheLabel) {
  SetProgress(0);
  SetProgress(-3);
  EXPECT_EQ(log, (std::vector<std::string>{"hide", "hide"}));
  EXPECT_TRUE(drawn.empty());
  EXPECT_EQ(label, "unchanged");
}

TEST_F(TaskFrame, SetProgressRedrawsOnChangeOrAfterHalfASecond) {
  gProgressMax = 100;
  SetProgress(10);   // drawn
  SetProgress(10);   // same percentage, same moment: not drawn
  now += 0.4;
  SetProgress(10);   // still within 0.5 s
  SetProgress(11);   // changed: drawn at once
  now += 0.6;
  SetProgress(11);   // unchanged, but 0.5 s have passed
  EXPECT_EQ(drawn, (std::vector<int>{10, 11, 11}));
}

TEST_F(TaskFrame, SetProgressDrawsOnlyWithTheStatusBarShown) {
  barShown = false;
  SetProgress(0.5f);
  EXPECT_TRUE(drawn.empty());
}

// --- TaskTick ---------------------------------------------------------------------

TEST_F(TaskFrame, TaskTickUpdatesOnEveryEighthCount) {
  gBusy = 11;
  gProgressMax = 1000;
  const std::pair<int32_t, bool> cases[] = {{8, true},  {9, false}, {0, true},  {-8, true},
                                            {-9, false}, {16, true}, {100, false}, {104, true}};
  for (const auto& [n, updates] : cases) {
    drawn.clear();
    log.clear();
    now += 1.0;  // so an unchanged percentage would be drawn again
    events = 0;
    TaskTick(n);
    // A count of 0 or below reaches SetProgress as well, which hides the bar.
    EXPECT_EQ(!drawn.empty() || !log.empty(), updates) << n;
    EXPECT_EQ(!log.empty(), updates && n <= 0) << n;
    EXPECT_GE(events, 1) << n;  // it always yields
  }
}

TEST_F(TaskFrame, TaskTickResult) {
  for (int16_t code = 1; code <= 20; ++code) {
    gBusy = code;
    EXPECT_EQ(TaskTick(9), 1) << code;
  }
  gBusy = 0;
  EXPECT_EQ(TaskTick(9), 0);
  gBusy = -1;
  EXPECT_EQ(TaskTick(9), -1);
}

TEST_F(TaskFrame, ProgressValuePerTaskCode) {
  // (code, gDrawCount, gTileTotal, gProgressMax, count) -> percentage drawn
  struct C {
    int16_t code;
    int32_t drawCount, tileTotal;
    float max;
    int32_t n;
    int percent;
  };
  const C cases[] = {
      {1, 0, 0, 49, 24, 49},       // the count itself
      {5, 3, 0, 10, 8, 30},        // tiles done
      {6, 2, 4, 4, 48, 62},        // 2 + 48/99 of 4 tiles
      {6, 0, 4, 4, 0, 1},          // at least 0.001
      {9, 1, 0, 200, 40, 70},      // 40 + 200*1*0.5 of 200
      {14, 3, 4, 4, 8, 75},        // several tiles: the tiles done
      {14, 0, 1, 1, 24, 49},       // one tile: its rows
      {20, 0, 0, 50, 40, 80},
  };
  for (const auto& c : cases) {
    ResetTaskState();
    drawn.clear();
    gBusy = c.code;
    gDrawCount = c.drawCount;
    gTileTotal = c.tileTotal;
    gProgressMax = c.max;
    TaskTick(c.n);
    ASSERT_EQ(drawn.size(), 1u) << c.code;
    EXPECT_EQ(drawn[0], c.percent) << c.code;
  }
}

TEST_F(TaskFrame, StereoTaskRefreshesThePicture) {
  gBusy = 12;
  gProgressMax = 49;
  TaskTick(16);
  EXPECT_EQ(log, (std::vector<std::string>{"refresh"}));
}

// --- BeginTask and EndTask -------------------------------------------------------------

TEST_F(TaskFrame, BeginTaskTotalsAndTexts) {
  struct C {
    int16_t code;
    float total;  // -1: unchanged
    const char* status;
  };
  const C cases[] = {
      {1, 49, "Teken 2D afbeelding..."},
      {2, 49, "Verwerken GTOPO30 gegevens..."},
      {3, 512, "Openen kaartenbestand..."},
      {4, 99, "Uitvoeren kaartstatistieken..."},
      {5, 49, "Verwerken stoffering gegevens..."},
      {6, 7, "Verwerken DTED gegevens..."},
      {7, 99 * 49, "Tekent 3D kaart..."},
      {9, -1, "Tekent panorama..."},
      {10, -1, "Samenvoegen afbeeldingen..."},  // the merge sets its total
      {11, -1, "Berekent radiodekking..."},
      {12, 49, "Tekent 2D stereografische afbeelding..."},
      {14, 7, "Verwerken SRTM gegevens..."},
      {15, -1, "Converteert naar grijswaarden..."},  // the conversion sets its total
      {16, 49, "Verwerken GLOBE gegevens..."},
      {17, 49, "Verwerken BIL gegevens..."},
      {18, 49, "Past 2D afbeelding aan..."},
      {19, 100, "Bestand van internet halen..."},
      {20, 50, "Verwerken hoogte gegevens en berekenen netwerk verbindingen..."},
      {0, -1, "before"},
      {8, -1, "before"},
      {13, -1, "before"},
      {25, -1, "before"},
  };
  for (const auto& c : cases) {
    ResetTaskState();
    gTileTotal = 7;
    gProgressMax = 1234;
    SetStatus("before");
    BeginTask(c.code);
    EXPECT_EQ(gBusy, c.code);
    EXPECT_FLOAT_EQ(gProgressMax, c.total < 0 ? 1234 : c.total) << c.code;
    EXPECT_EQ(gStatusText, c.status) << c.code;
  }
}

TEST_F(TaskFrame, BeginTaskEntersTheBusyState) {
  gPauseMode = gSlowMode = true;
  gDrawCount = 5;
  BeginTask(kTaskDraw2D);
  EXPECT_EQ(gBusy, 1);
  EXPECT_EQ(gDrawCount, 0);  // reset: no task was running
  EXPECT_FALSE(gPauseMode);
  EXPECT_FALSE(gSlowMode);
  EXPECT_EQ(log, (std::vector<std::string>{"clear", "lock"}));
  EXPECT_EQ(drawn, (std::vector<int>{1}));  // the bar at 1 %
  EXPECT_GE(events, 100);
  // Again while running: keeps the overlays and the count, replaces the code.
  log.clear();
  gDrawCount = 3;
  BeginTask(kTaskMergePictures);
  EXPECT_EQ(gBusy, 10);
  EXPECT_EQ(gDrawCount, 3);
  EXPECT_EQ(log, (std::vector<std::string>{"lock"}));
}

TEST_F(TaskFrame, CoverageTaskKeepsTheOverlays) {
  BeginTask(kTaskCoverage);
  EXPECT_EQ(log, (std::vector<std::string>{"lock"}));
}

TEST_F(TaskFrame, EndTaskAfterTheWorkIsDone) {
  BeginTask(kTaskDraw2D);
  log.clear();
  EndTask();
  EXPECT_EQ(gStatusText, "Beëindigd");
  EXPECT_EQ(label, "Klaar");
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(log, (std::vector<std::string>{"unlock", "hide", "hide", "close", "layout"}));
}

TEST_F(TaskFrame, EndTaskAfterStop) {
  BeginTask(kTaskMapStatistics);
  StopTask();
  EXPECT_EQ(TaskTick(8), 0);
  EndTask();
  EXPECT_EQ(gStatusText, "Gestopt door gebruiker");
  EXPECT_EQ(label, "Klaar");
}

TEST_F(TaskFrame, EmptyTaskAtStartUp) {
  gBusy = 1;  // start-up marks itself busy
  BeginTask(kTaskNone);
  EndTask();
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Gestopt door gebruiker");
}

TEST_F(TaskFrame, FrameWorksWithoutAnyWindow) {
  ksv::SeamGuard noWindow(SetTaskSeams, TaskSeams{});
  BeginTask(kTaskDraw3D);
  EXPECT_FLOAT_EQ(gProgressMax, 0);  // no grid known: total unchanged
  EXPECT_EQ(TaskTick(8), 1);
  EndTask();
  EXPECT_EQ(gBusy, 0);
}

// --- BusyCheckpoint ------------------------------------------------------------------

TEST_F(TaskFrame, CheckpointWhileIdleClearsPause) {
  gPauseMode = true;
  BusyCheckpoint(true);
  EXPECT_FALSE(gPauseMode);
  EXPECT_TRUE(sleeps.empty());
}

TEST_F(TaskFrame, CheckpointShowsTheModes) {
  gBusy = 1;
  SetStatus("Teken 2D afbeelding...");
  BusyCheckpoint(false);  // no mode on: nothing
  EXPECT_EQ(gStatusText, "Teken 2D afbeelding...");
  BusyCheckpoint(true);
  EXPECT_EQ(gStatusText, "Kestavo normaal");
  gSlowMode = true;
  BusyCheckpoint(false);
  EXPECT_EQ(gStatusText, "Kestavo traag");
  EXPECT_EQ(sleeps, (std::vector<int>{10}));
}

TEST_F(TaskFrame, PauseWaitsInStepsUntilResumedOrStopped) {
  gBusy = 1;
  gPauseMode = true;
  int steps = 0;
  onSleep = [&] {
    if (++steps == 3) gPauseMode = false;  // Space again
  };
  BusyCheckpoint(false);
  EXPECT_EQ(sleeps, (std::vector<int>{100, 100, 100}));
  EXPECT_EQ(gStatusText, "Kestavo normaal pause");
  // Stop during a pause ends the wait at the next step.
  sleeps.clear();
  gPauseMode = true;
  gSlowMode = true;
  onSleep = [&] { StopTask(); };
  EXPECT_EQ(TaskTick(1), 0);
  EXPECT_EQ(sleeps, (std::vector<int>{100, 10}));
  EXPECT_EQ(gStatusText, "Kestavo traag pause");
}

// --- The calculation library's progress function ------------------------------------

TEST_F(TaskFrame, BeginTaskRegistersTaskTickWithTheLibrary) {
  ::setenv("KSV_CALC_LIB", KSV_FAKE_CALC, 1);
  ksvcalc::ResetCalcBinding();
  void* lib = dlopen(KSV_FAKE_CALC, RTLD_NOW);
  ASSERT_NE(lib, nullptr);
  auto tick = reinterpret_cast<int32_t (*)(int32_t)>(dlsym(lib, "fake_tick"));
  ASSERT_NE(tick, nullptr);
  BeginTask(kTaskDraw2D);
  EXPECT_EQ(tick(3), 1);  // the library's loop goes on
  StopTask();
  EXPECT_EQ(tick(4), 0);  // and stops once the user stopped the task
  EndTask();
  dlclose(lib);
}

TEST_F(TaskFrame, MissingLibraryIsPassedOver) {
  BeginTask(kTaskOpenMapFile);  // KSV_CALC_LIB points nowhere
  EXPECT_EQ(gBusy, 3);
  EndTask();
}

}  // namespace
