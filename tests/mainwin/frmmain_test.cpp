// The main program in one process under the offscreen platform: start-up,
// a task with progress, pause and Stop, the toolbar, the routing table, the
// toolbar chooser, the timer and the close sequence.
#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrl>

#include <map>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "program_env.h"
#include "common/skipping_clock.h"
#include "core/calcbind.h"
#include "core/globals.h"
#include "core/recent.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "core/forms/dialogs.h"
#include "core/forms/frmConversion.h"
#include "core/forms/frmSplash.h"
#include "core/forms/msgbox.h"
#include "forms/formcheck.h"
#include "forms/msgbox.h"
#include "mainwin/commands.h"
#include "mainwin/help.h"
#include "mainwin/forms/frmHelp.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/frmMenu.h"
#include "mainwin/forms/program.h"
#include "mainwin/forms/seams.h"
#include "mainwin/menutable.h"
#include "mainwin/toolbar.h"
#include "platform/appdirs.h"
#include "platform/process.h"
#include "platform/registry.h"
#include "platform/seams.h"
#include "terrain/forms/frmData.h"
#include "terrain/grid.h"
#include "terrain/mapfile.h"
#include "terrain/maphistory.h"
#include "network/model.h"
#include "network/netio.h"
#include "network/seams.h"
#include "updater/update.h"

namespace fs = std::filesystem;
using namespace mainwin;

namespace {
fs::path gDir;
std::vector<std::string> gMessages;
int gAnswer = vbYes;
// Common dialogs asked of the test's answerer, which cancels them all (no
// real dialog may ever open).
int gDialogsAsked = 0;
commondlg::DialogSeams CountingCanceller() {
  return {[](const commondlg::Request&) -> std::optional<commondlg::Answer> {
    ++gDialogsAsked;
    return std::nullopt;
  }};
}

// The suite's message boxes: recorded and answered with gAnswer.
forms::MessageBoxSeams RecordingMessageBoxes() {
  return {[](const std::string& text, int, const std::string&) {
    gMessages.push_back(text);
    return gAnswer;
  }};
}

// Programs the window asked to start; nothing is ever really started.
struct StartRequest {
  std::string program;
  std::vector<std::string> args;
};
std::vector<StartRequest> gStarted;
proc::ProcessSeams RecordingProcesses() {
  proc::ProcessSeams s;
  s.start = [](const std::string& program, const std::vector<std::string>& args) {
    gStarted.push_back({program, args});
    return true;
  };
  s.openDocument = [](const std::string& what) {
    gStarted.push_back({"(open)", {what}});
    return true;
  };
  s.runAndWait = [](const std::string& program, const std::vector<std::string>& args) {
    gStarted.push_back({program, args});
    return 0;
  };
  return s;
}

// The main window's placement stored before start-up, and what the window
// showed right after it (twips: left, top, width, height).
const double kStoredPlacement[4] = {1500, 1200, 9000, 6990};  // whole pixels
double gShownPlacement[4] = {};

void Shot(const std::string& name) {
  const char* dir = std::getenv("KSV_SCREENSHOT_DIR");
  if (!dir || !gMainForm) return;
  gMainForm->Window()->grab().save(QString::fromStdString(std::string(dir) + "/" + name + ".png"));
}

// The program's own installs, as its start-up makes them, for the whole suite.
void InstallAnswerers() {
  forms::SetMessageBoxSeams(RecordingMessageBoxes());
  InstallMessageBoxPresenter();
  // No dialog may wait for a user: unanswered ones are cancelled.
  commondlg::SetDialogSeams(CountingCanceller());
}

// The main window as the start-up left it, taken at once: the tests change
// the window afterwards.
struct StartUpView {
  std::vector<std::string> messages;
  bool startupDone = false, splashShown = false, splashLoaded = false, visible = false;
  int timerInterval = 0;
  bool stopEnabled = false, gridChecked = false, mapPrevEnabled = false, mapNextEnabled = false;
  bool button0 = false, button3 = false, stopButton = false, landCoverLabel = false;
  std::string label1, label2, netFile;
};
StartUpView gStartUp;

// Runs the program's start-up from nothing recorded: no settings, no recent
// network, no message shown yet.
void StartProgram() {
  std::filesystem::remove(gDir / "registry.ini");
  // The placement a previous run saved.
  const char* keys[4] = {"MainLeft", "MainTop", "MainWidth", "MainHeight"};
  for (int i = 0; i < 4; ++i) SaveSettingValue(keys[i], std::to_string(int(kStoredPlacement[i])));
  gMessages.clear();
  gAnswer = vbYes;
  gDialogsAsked = 0;
  for (auto& f : gRecentFiles) f.clear();
  InstallAnswerers();
  ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  frmMain& m = *gMainForm;
  gStartUp = {gMessages,
              gStartupDone,
              gSplashShown,
              forms::FindForm("frmSplash") != nullptr,
              m.Visible(),
              m.Timer1.Interval(),
              m.mnuStop.Enabled(),
              m.mnuViewGrid.Checked(),
              m.mnuFileMapPrev.Enabled(),
              m.mnuFileMapNext.Enabled(),
              m.Image1[0].Visible(),
              m.Image1[3].Visible(),
              m.Image1[kStopButton].Visible(),
              m.Label4.Visible(),
              m.Label1.Caption(),
              m.Label2.Caption(),
              gNetFile};
  for (int i = 0; i < 5; ++i) forms::DoEvents();
  gShownPlacement[0] = m.Left();
  gShownPlacement[1] = m.Top();
  gShownPlacement[2] = m.Width();
  gShownPlacement[3] = m.Height();
  Shot("main_window");
}
}  // namespace

class MainProgram : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    gDir = mainwintest::PrepareProgramRun("frmmain");
    // Unit icon files: one that fits, one too large.
    fs::create_directories(gDir / "prog" / "icon");
    QImage small(16, 16, QImage::Format_ARGB32), large(48, 48, QImage::Format_ARGB32);
    small.fill(Qt::red);
    large.fill(Qt::blue);
    small.save(QString::fromStdString((gDir / "prog" / "icon" / "car.ico").string()), "ICO");
    large.save(QString::fromStdString((gDir / "prog" / "big.ico").string()), "ICO");
  }
  static void TearDownTestSuite() { fs::remove_all(gDir); }
  // Every test finds the program running (the close sequence ends it: the
  // next test starts it anew) and the answerers in place.
  void SetUp() override {
    forms::DoEvents();  // a main window that was closed is deleted now
    if (!gMainForm || !gMainForm->IsLoaded()) StartProgram();
    ASSERT_NE(gMainForm, nullptr);
    gAnswer = vbYes;
    InstallAnswerers();
    gStarted.clear();
    // No save offer waits for a user: the program's save dialog is replaced
    // by "Neen" (nothing saved, nothing cancelled); tests that look at the
    // offer install their own on top.
    MainWindowSeams s = CurrentMainWindowSeams();
    s.showSaveNetDialog = [] {};
    saveOffer_.emplace(SetMainWindowSeams, s);
  }
  // Nothing the window starts is really started.
  ksv::SeamGuard<proc::ProcessSeams> processes_{proc::SetProcessSeams, RecordingProcesses()};
  std::optional<ksv::SeamGuard<MainWindowSeams>> saveOffer_;
};

TEST_F(MainProgram, StartUpShowsTheMainWindow) {
  const StartUpView& v = gStartUp;
  EXPECT_TRUE(v.messages.empty());
  EXPECT_TRUE(v.startupDone);
  EXPECT_FALSE(v.splashShown);
  EXPECT_FALSE(v.splashLoaded);
  EXPECT_TRUE(v.visible);
  EXPECT_EQ(v.timerInterval, 200);
  EXPECT_EQ(gMainForm->menu[1].Caption(), "&Bestand");
  EXPECT_EQ(gMainForm->menu[3].Caption(), "&Zicht");
  EXPECT_EQ(gMainForm->mnuCorners.Caption(), "Hoekcoördinaten");
  EXPECT_FALSE(v.stopEnabled);
  EXPECT_TRUE(v.gridChecked);
  EXPECT_FALSE(v.mapPrevEnabled);  // no map history yet
  EXPECT_FALSE(v.mapNextEnabled);
  // The default toolbar choice: button 0 shown, 3 not, Stop hidden when idle.
  EXPECT_TRUE(v.button0);
  EXPECT_FALSE(v.button3);
  EXPECT_FALSE(v.stopButton);
  EXPECT_TRUE(v.landCoverLabel);
  // The cursor read-out at the map centre (its position: the wiring test).
  EXPECT_NE(v.label1, "Klaar");
  EXPECT_FALSE(v.label1.empty());
  EXPECT_EQ(v.label2, "Gestopt door gebruiker");  // the empty task
  EXPECT_EQ(v.netFile, "Default.net");  // LastProject replaces the default network's name
}

TEST_F(MainProgram, TheWindowOpensWithThePlacementThePreviousRunSaved) {
  // The close sequence saves the outer size: the next start must give the
  // window that same outer size, or it grows by its frame at every run.
  for (int i = 0; i < 4; ++i) EXPECT_DOUBLE_EQ(gShownPlacement[i], kStoredPlacement[i]) << i;
}

TEST_F(MainProgram, StatusLampsKeepClearOfTheirCaptions) {
  frmMain& m = *gMainForm;
  for (int i = 0; i < 3; ++i) {
    QLabel* caption = qobject_cast<QLabel*>(m.Label3[i].Widget());
    ASSERT_NE(caption, nullptr);
    const int textRight = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
    const QRect lamp = m.Shape2[i].Widget()->geometry();
    EXPECT_GE(lamp.left() - textRight, 3) << m.Label3[i].Caption();
    if (i < 2) {
      EXPECT_GE(m.Label3[i + 1].Widget()->x() - lamp.right(), 3) << i;
    }
  }
}

TEST_F(MainProgram, UnitIconFilesOfFittingSizeAreAdded) {
  if (!fs::exists(gDir / "prog" / "icon" / "car.ico")) GTEST_SKIP() << "no icon writer";
  EXPECT_EQ(gMainForm->ImgIcons.UBound(), 89);
  EXPECT_EQ(gMainForm->ImgIcons[89].Picture().width(), 16);
  EXPECT_EQ(gMainForm->ImgIcons[7].Picture().width(), 32);  // built-in large icon
}

TEST_F(MainProgram, MenuBarShowsEveryTopLevelMenu) {
  QMenuBar* bar = gMainForm->MenuBar();
  ASSERT_NE(bar, nullptr);
  QStringList titles;
  for (QAction* a : bar->actions())
    if (a->isVisible()) titles << a->text();
  EXPECT_EQ(titles.join("|").toStdString(), "&Bestand|B&ewerken|&Zicht|&Tools|&Opties|&Venster|&Help|&Stop");
  if (std::getenv("KSV_SCREENSHOT_DIR"))
    for (int i = 1; i <= 7; ++i)
      if (QMenu* m = gMainForm->menu[i].DropDown()) {
        m->adjustSize();
        m->grab().save(QString::fromStdString(std::string(std::getenv("KSV_SCREENSHOT_DIR")) + "/menu" +
                                              std::to_string(i) + ".png"));
      }
}

TEST_F(MainProgram, UnwiredCommandsAreDisabledAndRegisteringEnablesThem) {
  // The GPS options command, taken out for the test and put back at its end.
  const CommandHandler gps = FindCommand("mnuGPS");
  RegisterCommand("mnuGPS", {});
  EXPECT_FALSE(gMainForm->CommandWired("mnuGPS"));
  EXPECT_FALSE(gMainForm->mnuGPS.Enabled());
  EXPECT_TRUE(gMainForm->mnuFileExit.Enabled());
  EXPECT_TRUE(gMainForm->mnuTool.Enabled());
  int ran = 0;
  RegisterCommand("mnuGPS", [&] { ++ran; });
  EXPECT_TRUE(gMainForm->mnuGPS.Enabled());
  gMainForm->Label3_DblClick(0);  // the GPS lamp caption runs the GPS options
  EXPECT_EQ(ran, 1);
  RegisterCommand("mnuGPS", {});
  EXPECT_FALSE(gMainForm->mnuGPS.Enabled());
  // Design-disabled items stay disabled when their handler arrives (the
  // picture windows route this one; it is enabled once a world map file is
  // found).
  const CommandHandler swap = FindCommand("mnuSwapWmap");
  RegisterCommand("mnuSwapWmap", {});
  EXPECT_FALSE(gMainForm->CommandWired("mnuSwapWmap"));
  RegisterCommand("mnuSwapWmap", [&] { ++ran; });
  EXPECT_FALSE(gMainForm->mnuSwapWmap.Enabled());
  RegisterCommand("mnuSwapWmap", swap);
  const auto unwired = gMainForm->UnwiredCommands();
  EXPECT_NE(std::find(unwired.begin(), unwired.end(), "mnuGPS"), unwired.end());
  EXPECT_EQ(std::find(unwired.begin(), unwired.end(), "mnuFileExit"), unwired.end());
  // The terrain analyses and the report, with their toolbar buttons.
  for (const char* c : {"mnuHorizon", "mnuHaat", "mnuReport"}) {
    EXPECT_EQ(std::find(unwired.begin(), unwired.end(), c), unwired.end()) << c;
    EXPECT_TRUE(gMainForm->CommandWired(c)) << c;
  }
  RegisterCommand("mnuGPS", gps);
  EXPECT_EQ(gMainForm->mnuGPS.Enabled(), static_cast<bool>(gps));
}

TEST_F(MainProgram, RecentFilesFollowTheList) {
  for (auto& f : gRecentFiles) f.clear();
  RefreshRecentFiles();
  EXPECT_FALSE(gMainForm->mnuFileMRU[3].Visible());  // nothing recent yet
  std::string p = "  /Data/My.NET ";
  AddRecentFile(p);
  EXPECT_EQ(p, "/Data/My.NET");  // trimmed, in its own case
  EXPECT_EQ(gMainForm->mnuFileMRU[0].Caption(), "&1 My.NET");
  EXPECT_TRUE(gMainForm->mnuFileMRU[0].Visible());
  EXPECT_FALSE(gMainForm->mnuFileMRU[1].Visible());
  // The entry equal to the network in memory (in any case) does nothing.
  gNetFile = "/data/my.net";
  gMainForm->loadprevious(0);
  EXPECT_EQ(gNetFile, "/data/my.net");
  for (auto& f : gRecentFiles) f.clear();
  RefreshRecentFiles();
  EXPECT_FALSE(gMainForm->mnuFileMRU[0].Visible());
}

TEST_F(MainProgram, TaskWithProgressPauseAndStop) {
  frmMain& m = *gMainForm;
  BeginTask(kTaskDraw2D);
  EXPECT_EQ(gBusy, 1);
  EXPECT_FALSE(m.menu[1].Enabled());
  EXPECT_TRUE(m.mnuStop.Enabled());
  EXPECT_FALSE(m.Image1[0].Visible());
  EXPECT_TRUE(m.Image1[kStopButton].Visible());
  EXPECT_FALSE(m.Label4.Visible());
  EXPECT_EQ(m.Label2.Caption(), "Teken 2D afbeelding...");
  gProgressMax = 200;
  SetProgress(74);
  EXPECT_EQ(m.Label1.Caption(), "37%");
  EXPECT_TRUE(m.Shape1[1].Visible());
  EXPECT_NEAR(m.Shape1[0].Width(), m.Shape1[1].Width() * 0.37, 20);
  Shot("task_running");
  // A click on another button does nothing while the task runs.
  int ran = 0;
  RegisterCommand("mnuFileNewNet", [&] { ++ran; });
  m.Image1_MouseDown(0, 1, 0, 2, 2);
  m.Image1_MouseUp(0, 1, 0, 2, 2);
  EXPECT_EQ(ran, 0);
  RegisterCommand("mnuFileNewNet", {});
  // Pause, then Stop from the toolbar ends the wait.
  gPauseMode = true;
  QTimer::singleShot(300, [&] {
    m.Image1_MouseDown(kStopButton, 1, 0, 4, 4);
    m.Image1_MouseUp(kStopButton, 1, 0, 4, 4);
  });
  BusyCheckpoint(true);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(TaskTick(8), 0);
  EndTask();
  EXPECT_EQ(m.Label2.Caption(), "Gestopt door gebruiker");
  EXPECT_EQ(m.Label1.Caption(), "Klaar");
  EXPECT_FALSE(m.Shape1[1].Visible());
  EXPECT_TRUE(m.menu[1].Enabled());
  EXPECT_FALSE(m.mnuStop.Enabled());
  EXPECT_TRUE(m.Image1[0].Visible());
  EXPECT_FALSE(m.Image1[kStopButton].Visible());
}

TEST_F(MainProgram, TaskRunToItsEnd) {
  BeginTask(kTaskMapStatistics);
  for (int i = 0; i < 20; ++i) ASSERT_EQ(TaskTick(i), 1);
  EndTask();
  EXPECT_EQ(gMainForm->Label2.Caption(), "Beëindigd");
  EXPECT_EQ(gBusy, 0);
}

TEST_F(MainProgram, StopMenuStopsTheTask) {
  BeginTask(kTaskCoverage);
  gMainForm->mnuStop.Click();
  EXPECT_EQ(gBusy, 0);
  EndTask();
}

TEST_F(MainProgram, TimerDarkensLampsAndViewMenuTogglesBars) {
  frmMain& m = *gMainForm;
  m.Shape2[1].SetFillColor(static_cast<int32_t>(kLampLit));
  gLampOffTimes[1] = 0.001;  // long past
  m.Timer1.Fire();
  EXPECT_EQ(m.Shape2[1].FillColor(), static_cast<int32_t>(kLampDark));
  EXPECT_EQ(gLampOffTimes[1], 0);
  m.mnuViewStatusBar.Click();
  EXPECT_FALSE(m.Picture2.Visible());
  EXPECT_FALSE(m.mnuViewStatusBar.Checked());
  m.mnuViewStatusBar.Click();
  EXPECT_TRUE(m.Picture2.Visible());
  m.mnuViewToolbar.Click();
  EXPECT_FALSE(m.Picture1.Visible());
  m.mnuViewToolbar.Click();
  EXPECT_TRUE(m.Picture1.Visible());
  // Button 33 only switches the grid read-out on; the menu item toggles it.
  m.mnuViewGrid.SetChecked(true);
  for (int i = 0; i < 2; ++i) {
    m.Image1_MouseDown(33, 1, 0, 2, 2);
    m.Image1_MouseUp(33, 1, 0, 2, 2);
  }
  EXPECT_TRUE(m.mnuViewGrid.Checked());
  m.mnuViewGrid.Click();
  EXPECT_FALSE(m.mnuViewGrid.Checked());
  m.mnuViewGrid.Click();
}

TEST_F(MainProgram, ToolbarChooserAppliesOnClose) {
  const auto shown = gToolbarShown;
  gToolbarShown = ParseActBut(kDefaultActBut);  // the chooser opens on the default choice
  frmMenu& c = forms::Default<frmMenu>();
  ASSERT_TRUE(c.Check1.Exists(62));
  ASSERT_TRUE(c.Check1.Exists(63));
  EXPECT_FALSE(c.Check1.Exists(64));
  EXPECT_EQ(c.Check1[63].Caption(), "Stoffering");
  // Three columns of 23, 23 and 18 fit the widened window.
  EXPECT_EQ(c.Check1[23].Top(), c.Check1[0].Top());
  EXPECT_EQ(c.Check1[46].Top(), c.Check1[0].Top());
  EXPECT_GT(c.Width(), 10005);
  EXPECT_LT(c.Width(), 14000);
  EXPECT_EQ(c.Check1[0].Caption(), "Nieuwe netwerken");
  EXPECT_EQ(c.Check1[3].Value(), 0);
  // No caption is cut off, the longest included.
  for (auto& [i, box] : c.Check1) {
    EXPECT_GE(box->Widget()->width(), box->Widget()->sizeHint().width()) << box->Caption();
  }
  for (auto& [i, box] : c.Check1) {
    EXPECT_LT(box->Widget()->geometry().right(), c.Window()->width()) << box->Caption();
  }
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    c.Show();
    c.Window()->grab().save(QString::fromStdString(std::string(dir) + "/chooser.png"));
  }
  c.Check1[3].SetValue(1);
  c.Check1[63].SetValue(0);
  c.Unload();
  EXPECT_TRUE(gToolbarShown[3]);
  EXPECT_FALSE(gToolbarShown[kLandCoverSlot]);
  gMainForm->MDIForm_Resize();
  EXPECT_TRUE(gMainForm->Image1[3].Visible());
  EXPECT_FALSE(gMainForm->Label4.Visible());
  gToolbarShown = shown;
  gMainForm->MDIForm_Resize();
}

TEST_F(MainProgram, LandCoverLabelSwitchesLandCover) {
  gToolbarShown[kLandCoverSlot] = true;
  const bool before = gUseLandCover;
  gMainForm->Label4.Click();
  EXPECT_EQ(gUseLandCover, !before);
  gMainForm->Label4.Click();
  EXPECT_EQ(gUseLandCover, before);
}

TEST_F(MainProgram, DataOptionsOkShowsTheLandCoverChoiceAtOnce) {
  // The data options are a modal window: its loop must run. After a test in
  // which the program asked the application to quit, Qt runs no further
  // event loop in this process.
  QEventLoop probe;
  QTimer::singleShot(0, &probe, [&probe] { probe.exit(7); });
  if (probe.exec() != 7) GTEST_SKIP() << "no event loop runs after the application was asked to quit";
  frmMain& m = *gMainForm;
  const auto shown = gToolbarShown;
  const bool useBefore = gUseLandCover;
  const std::string fileBefore = gLandCoverFile;
  m.SetWindowState(forms::vbNormal);  // a minimised window lays out nothing
  gToolbarShown[kLandCoverSlot] = true;
  gUseLandCover = true;
  m.MDIForm_Resize();
  forms::DoEvents();
  ASSERT_TRUE(m.Label4.Visible());
  const int32_t inUse = m.Label4.BackColor();
  ASSERT_EQ(inUse, forms::RGB(160, 255, 160));
  const double left = m.Left(), top = m.Top(), width = m.Width(), height = m.Height();
  // "Insluiten hoogte landdekking" unticked, then OK, in the modal window.
  bool answered = false;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmData");
    if (!f) return;
    auto& d = static_cast<frmData&>(*f);
    d.Check2.SetValue(0);
    d.Command1.Click();
    answered = true;
  });
  m.mnuData.Click();
  ASSERT_TRUE(answered);
  EXPECT_EQ(forms::FindForm("frmData"), nullptr);
  EXPECT_FALSE(gUseLandCover);
  // The indicator changed colour without the window being resized.
  EXPECT_NE(m.Label4.BackColor(), inUse);
  EXPECT_EQ(m.Label4.BackColor(), forms::RGB(255, 160, 140));
  EXPECT_TRUE(m.Label4.Visible());
  EXPECT_EQ(m.Left(), left);
  EXPECT_EQ(m.Top(), top);
  EXPECT_EQ(m.Width(), width);
  EXPECT_EQ(m.Height(), height);
  Shot("data_options_land_cover_off");
  gUseLandCover = useBefore;
  gLandCoverFile = fileBefore;
  gToolbarShown = shown;
  m.MDIForm_Resize();
}

TEST_F(MainProgram, HoverFramePressAndReleaseOutside) {
  frmMain& m = *gMainForm;
  m.SetWindowState(forms::vbNormal);
  m.Move(300, 300, 15000, 9000);
  m.MDIForm_Resize();
  int ran = 0;
  const int dialogs = gDialogsAsked;
  // The program's own command comes back afterwards: later tests find every
  // menu command wired.
  const CommandHandler programs = FindCommand("mnuFileUnit");
  RegisterCommand("mnuFileUnit", [&] { ++ran; });
  const int l0 = m.ButtonLeft()[4], t0 = m.ButtonTop()[4];
  const int l1 = m.ButtonLeft()[5];
  // Over button 4, then straight on to button 5: one frame, button 4 back home.
  m.Picture1_MouseMove(0, 0, l0 + 2, t0 + 2);
  EXPECT_EQ(m.HotButton(), 4);
  EXPECT_TRUE(m.Line2[0].Visible());
  m.Picture1_MouseMove(0, 0, l1 + 2, t0 + 2);
  EXPECT_EQ(m.HotButton(), 5);
  EXPECT_EQ(m.Image1[4].Left(), l0);
  EXPECT_EQ(m.Line2[0].X1(), l1 - 3);
  // Pressed look: the image moves one pixel.
  m.Image1_MouseDown(5, 1, 0, 2, 2);
  EXPECT_EQ(m.Image1[5].Left(), l1 + 1);
  // Released far outside: nothing runs, the frame goes.
  m.Image1_MouseUp(5, 1, 0, 40, 2);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(m.Line2[0].Visible());
  EXPECT_EQ(m.Image1[5].Left(), l1);
  // A press and release on the button runs its command.
  m.Image1_MouseDown(5, 1, 0, 2, 2);
  m.Image1_MouseUp(5, 1, 0, 17, 17);
  EXPECT_EQ(ran, 1);
  // A click in the button's margin on the strip runs it too.
  m.Picture1_MouseDown(1, 0, l1 - 2, t0 + 2);
  m.Picture1_MouseUp(1, 0, l1 - 2, t0 + 2);
  EXPECT_EQ(ran, 2);
  RegisterCommand("mnuFileUnit", programs);
  EXPECT_EQ(gDialogsAsked, dialogs);  // no other command ran and asked for a file
}

TEST_F(MainProgram, NarrowWindowWrapsTheToolbarAndGripResizes) {
  frmMain& m = *gMainForm;
  m.Move(300, 300, 15000, 9000);
  m.MDIForm_Resize();
  const double oneRow = m.Picture1.Height();
  m.SetWidth(3000);
  m.MDIForm_Resize();
  EXPECT_GT(m.Picture1.Height(), oneRow);
  m.Move(300, 300, 15000, 9000);
  m.MDIForm_Resize();
  EXPECT_EQ(m.Picture1.Height(), oneRow);
  EXPECT_TRUE(m.Picture3[3].Visible());
  m.Picture3_MouseDown(3, 1, 0, 100, 100);
  m.Picture3_MouseUp(3, 1, 0, 100 - 600, 100);
  EXPECT_NEAR(m.Width(), 14400, 30);
  m.Picture3_MouseDown(3, 1, 0, 100, 100);
  m.Picture3_MouseUp(3, 1, 0, 100, 100);
  EXPECT_NEAR(m.Width(), 14400, 30);
}

TEST_F(MainProgram, FileCommandsAskAndHandOver) {
  using commondlg::Answer;
  using commondlg::Request;
  std::vector<Request> asked;
  std::string answer;
  ksv::SeamGuard asking(commondlg::SetDialogSeams,
                        commondlg::DialogSeams{[&](const Request& r) -> std::optional<Answer> {
                          asked.push_back(r);
                          if (answer.empty()) return std::nullopt;
                          Answer a;
                          a.path = answer;
                          return a;
                        }});
  // Save network as, for a CSV set in a folder whose name holds a dot.
  gNetFile = "/data/v1.2/My.CSV";
  gMainForm->mnuFileSaveNet_Click();
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].folder + asked[0].proposedName, "/data/v1.2/My");  // as spelled
  ASSERT_EQ(asked[0].filters.size(), 2u);
  EXPECT_EQ(asked[0].filters[0].first, "Netwerkbestand (CSV)");
  EXPECT_EQ(asked[0].filters[0].second, "*.csv");
  EXPECT_EQ(asked[0].defaultExtension, "csv");
  // Open network: the composed description.
  gMainForm->mnuFileOpenNet_Click();
  EXPECT_EQ(asked.back().filters[0].first, "Netwerkbestand (NET CSV)");
  EXPECT_EQ(asked.back().filters[0].second, "*.net;*.csv");
  // Open map: a name that is not a map is cleared even when cancelled; a
  // file that does not load gives the message with the path.
  gMapFile = "/x/picture.bmp";
  gMainForm->mnuFileOpenMap_Click();
  EXPECT_EQ(gMapFile, "");
  gMessages.clear();
  answer = (gDir / "missing.map").string();
  gMainForm->mnuFileOpenMap_Click();
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], "Fout bij het laden \r\n" + answer);
  gNetFile = "Default.net";
}

// A map opened with land cover on but no land-cover tile anywhere: the map
// is loaded, and the message says that its land cover is missing.
TEST_F(MainProgram, OpenMapWithoutLandCoverTilesSaysSo) {
  using commondlg::Answer;
  using commondlg::Request;
  const std::string path = (gDir / "bare.map").string();
  const std::string mapBefore = gMapFile;
  const auto historyBefore = gMapHistory;
  const auto historyPosBefore = gMapHistoryPos;
  const auto gridBefore = gElevGrid;
  const bool useBefore = gUseLandCover;
  const std::string fileBefore = gLandCoverFile;
  const int16_t internetBefore = gLcvInternet;
  gElevGrid.Redim(50, 50, 120);
  gLandCover.Redim(1, 1);
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  ASSERT_TRUE(SaveMapFile(path));
  fs::create_directories(gDir / "no-tiles");
  gUseLandCover = true;
  gLandCoverFile = (gDir / "no-tiles").string() + "/";
  gLcvInternet = 2;
  ksv::SeamGuard asking(commondlg::SetDialogSeams, commondlg::DialogSeams{[&](const Request&) -> std::optional<Answer> {
                          Answer a;
                          a.path = path;
                          return a;
                        }});
  gMessages.clear();
  gMainForm->mnuFileOpenMap_Click();
  ASSERT_EQ(gMessages.size(), 1u);
  const std::string loaded = path + "\r\nBreedte= 50\r\nHoogte= 50\r\nHoogtegegevens succesvol geladen\r\n";
  EXPECT_EQ(gMessages[0].substr(0, loaded.size()), loaded);
  EXPECT_NE(gMessages[0].find("\r\nGeen stoffering: "), std::string::npos) << gMessages[0];
  // The status line says so too.
  EXPECT_EQ(gStatusText.rfind("Geen stoffering: ", 0), 0u) << gStatusText;
  Shot("open_map_without_land_cover");
  gUseLandCover = useBefore;
  gLandCoverFile = fileBefore;
  gLcvInternet = internetBefore;
  gLandCover.Redim(1, 1);
  gElevGrid = gridBefore;
  gMapFile = mapBefore;
  gMapHistory = historyBefore;
  gMapHistoryPos = historyPosBefore;
  fs::remove(path);
}

TEST_F(MainProgram, OpenMapReportsTheGridSize) {
  using commondlg::Answer;
  using commondlg::Request;
  const std::string path = (gDir / "square.map").string();
  const std::string mapBefore = gMapFile;
  const auto historyBefore = gMapHistory;
  const auto historyPosBefore = gMapHistoryPos;
  const auto gridBefore = gElevGrid;
  gElevGrid.Redim(514, 514, 120);
  ComputeMapCorners(gMap);  // a map held: only a map is saved
  ASSERT_TRUE(SaveMapFile(path));
  gElevGrid.Redim(3, 3);
  ksv::SeamGuard asking(commondlg::SetDialogSeams, commondlg::DialogSeams{[&](const Request&) -> std::optional<Answer> {
                          Answer a;
                          a.path = path;
                          return a;
                        }});
  gMessages.clear();
  // The map alone: no land-cover build, which would look for tiles on the
  // internet and report what it found.
  const bool useBefore = gUseLandCover;
  gUseLandCover = false;
  gMainForm->mnuFileOpenMap_Click();
  gUseLandCover = useBefore;
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], path + "\r\nBreedte= 514\r\nHoogte= 514\r\nHoogtegegevens succesvol geladen");
  EXPECT_EQ(gElevGrid.nx(), 514);
  gElevGrid = gridBefore;
  gMapFile = mapBefore;
  gMapHistory = historyBefore;
  gMapHistoryPos = historyPosBefore;
  fs::remove(path);
}

TEST_F(MainProgram, MetricConversionOpensModeless) {
  gUnitSystem = 2;
  gMainForm->mnuMetric.Click();  // free calculator: the window takes -1 at its load
  forms::Form* f = forms::FindForm("frmConversion");
  ASSERT_NE(f, nullptr);
  // Loaded as the free calculator (-1): the switch button shows, first kind.
  EXPECT_EQ(gUnitSystem, 0);
  EXPECT_TRUE(forms::Default<frmConversion>().Command3.Visible());
  EXPECT_TRUE(f->Visible());  // Click came back while the window is open: modeless
  f->Unload();
}

TEST_F(MainProgram, TimerOnlyAnimatesTheSplashWhileItIsShown) {
  frmSplash& sp = forms::Default<frmSplash>();
  ASSERT_TRUE(gSplashShown);
  const std::string dots = sp.Label2.Caption();
  SetStatus("Bezig");
  gLampOffTimes[0] = 0.001;
  gMainForm->Timer1.Fire();
  EXPECT_EQ(sp.Label2.Caption(), dots + ".");
  EXPECT_EQ(sp.Label1.Caption(), "Bezig");
  EXPECT_EQ(gLampOffTimes[0], 0.001);  // nothing else ran
  sp.Unload();
  EXPECT_FALSE(gSplashShown);
  gMainForm->Timer1.Fire();
  EXPECT_EQ(gLampOffTimes[0], 0);
}

TEST_F(MainProgram, RecentNetworkOpensThroughCleanNet) {
  const std::string path = (gDir / "prog" / "two.net").string();
  ASSERT_TRUE(SaveNetwork(path));
  std::string p = path;
  AddRecentFile(p);
  gNetFile = "other.net";
  gMainForm->mnuFileMRU[0].Click();
  EXPECT_EQ(gNetFile, p);
}

TEST_F(MainProgram, CancelInTheSaveOfferKeepsEverything) {
  MainWindowSeams s = CurrentMainWindowSeams();
  int offered = 0;
  s.showSaveNetDialog = [&] {
    ++offered;
    gBusy = 0;  // "Annuleren"
  };
  std::optional<ksv::SeamGuard<MainWindowSeams>> guard;
  guard.emplace(SetMainWindowSeams, s);
  gNetChanged = 1;
  EXPECT_TRUE(gMainForm->CleanNet());
  EXPECT_EQ(offered, 1);
  gAnswer = vbYes;
  EXPECT_FALSE(gMainForm->Unload());
  EXPECT_EQ(offered, 2);
  EXPECT_TRUE(gMainForm->ExitCancelled());
  EXPECT_EQ(gMainForm->Timer1.Interval(), 200);  // the timer goes on
  EXPECT_TRUE(gMainForm->Visible());
  guard.reset();
  gNetChanged = 0;
  EXPECT_FALSE(gMainForm->CleanNet());  // nothing to save: no offer
  EXPECT_EQ(offered, 2);
}

namespace {
// A stand-in for a picture window: new (unsaved) unless told otherwise.
class frmPic : public forms::Form {
 public:
  frmPic() : Form("frmPic") { SetMDIChild(true); }
  bool isNew = true;
};
}  // namespace

namespace {
// The letters of the menu bar's menus, each with the captions that use it.
std::map<QChar, QStringList> MenuLetters(QMenuBar* bar) {
  std::map<QChar, QStringList> letters;
  for (QAction* a : bar->actions()) {
    if (!a->isVisible()) continue;
    const QKeySequence key = QKeySequence::mnemonic(a->text());
    if (!key.isEmpty()) letters[key.toString().back().toUpper()] << a->text();
  }
  return letters;
}
}  // namespace

// Alt and a letter opens one menu of the main window's bar, also while a
// picture window is the active child (it has no menu bar of its own, so the
// main window's is the one that shows): Alt+B opens "Bestand".
TEST_F(MainProgram, AltAndALetterOpensOneMenu) {
  QMenuBar* bar = gMainForm->MenuBar();
  ASSERT_NE(bar, nullptr);
  auto* pic = forms::New<frmPic>();
  pic->Show();
  forms::FormRef<frmPic> picRef(pic);
  forms::DoEvents();
  ASSERT_EQ(pic->MenuBar()->actions().size(), 0);
  QWidget* top = gMainForm->Window()->window();
  top->activateWindow();
  for (int i = 0; i < 5; ++i) forms::DoEvents();
  for (const auto& [letter, captions] : MenuLetters(bar))
    EXPECT_EQ(captions.size(), 1) << "Alt+" << QString(letter).toStdString() << ": "
                                  << captions.join(", ").toStdString();
  QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : pic->Window();
  QTest::keyClick(target, Qt::Key_B, Qt::AltModifier);
  forms::DoEvents();
  QAction* opened = bar->activeAction();
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(opened->text().toStdString(), "&Bestand");
  if (opened->menu()) opened->menu()->hide();
  forms::DoEvents();
  if (picRef) picRef->Unload();
}

TEST_F(MainProgram, RecentEntryOfTheOpenNetworkOrEmptyDoesNothing) {
  MainWindowSeams s = CurrentMainWindowSeams();
  int offered = 0;
  s.showSaveNetDialog = [&] { ++offered; };
  ksv::SeamGuard guard(SetMainWindowSeams, s);
  for (auto& f : gRecentFiles) f.clear();
  gRecentFiles[0] = "/nets/open.net";
  gNetFile = "/nets/open.net";
  gNetChanged = 1;
  for (int i : {0, 1, 7, -1, 8}) {
    SCOPED_TRACE(i);
    gMainForm->loadprevious(i);
    EXPECT_EQ(offered, 0);
    EXPECT_EQ(gNetFile, "/nets/open.net");
  }
  gNetChanged = 0;
  gRecentFiles[0].clear();
}

TEST_F(MainProgram, ARecentNetworkThatIsNotThereIsSaidBeforeAnythingIsAskedOrClosed) {
  MainWindowSeams s = CurrentMainWindowSeams();
  int offered = 0;
  s.showSaveNetDialog = [&] { ++offered; };
  ksv::SeamGuard guard(SetMainWindowSeams, s);
  const std::string kept = (gDir / "prog" / "kept.net").string();
  ASSERT_TRUE(SaveNetwork(kept));
  // A network saved once and deleted since, and a new network that was
  // never saved (it has its name in the list but no file).
  const std::string deleted = (gDir / "prog" / "Verwijderd.net").string();
  ASSERT_TRUE(SaveNetwork(deleted));
  fs::remove(deleted);
  const std::string neverSaved = (gDir / "prog" / "net1.net").string();
  for (const std::string& gone : {deleted, neverSaved}) {
    SCOPED_TRACE(gone);
    for (auto& f : gRecentFiles) f.clear();
    gRecentFiles[0] = gone;
    gRecentFiles[1] = kept;
    RefreshRecentFiles();
    gNetFile = (gDir / "prog" / "open.net").string();
    gNetChanged = 1;  // a save question would come first if anything were closed
    auto* other = forms::New<frmPic>();
    other->Show();
    forms::FormRef<frmPic> otherRef(other);
    gMessages.clear();
    gMainForm->mnuFileMRU[0].Click();
    forms::DoEvents();
    ASSERT_EQ(gMessages.size(), 1u);
    EXPECT_EQ(gMessages[0], "Bestand niet gevonden: " + gone);
    EXPECT_EQ(offered, 0);  // nothing asked
    EXPECT_TRUE(otherRef);  // nothing closed
    EXPECT_EQ(gNetFile, (gDir / "prog" / "open.net").string());
    // The entry leaves the list, its menu and the stored list.
    EXPECT_EQ(gRecentFiles[0], kept);
    EXPECT_EQ(gRecentFiles[1], "");
    EXPECT_EQ(gMainForm->mnuFileMRU[0].Caption(), "&1 kept.net");
    EXPECT_FALSE(gMainForm->mnuFileMRU[1].Visible());
    EXPECT_EQ(GetSettingValue("Previous0", ""), kept);
    EXPECT_EQ(GetSettingValue("Previous1", "-"), "");
    if (otherRef) otherRef->Unload();
  }
  // The entry that is there still opens.
  gNetChanged = 0;
  gMainForm->mnuFileMRU[0].Click();
  EXPECT_EQ(gNetFile, kept);
  for (auto& f : gRecentFiles) f.clear();
  RefreshRecentFiles();
}

TEST_F(MainProgram, CleanNetCountsNewPicturesButNotTheWorldMap) {
  MainWindowSeams s = CurrentMainWindowSeams();
  int offered = 0;
  s.showSaveNetDialog = [&] {
    ++offered;
    gBusy = 0;  // "Annuleren"
  };
  s.pictureIsNew = [](forms::Form& f) { return static_cast<frmPic&>(f).isNew; };
  ksv::SeamGuard guard(SetMainWindowSeams, s);
  gNetChanged = 0;
  gMapUnsaved = 0;
  struct Case { const char* caption; bool isNew; bool offer; };
  const Case cases[] = {
      {"Kaart 1", true, true},
      {"Kaart 1", false, false},
      {nullptr, true, false},  // the world map is never offered
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption ? c.caption : "world map");
    frmPic* p = forms::New<frmPic>();
    p->SetCaption(c.caption ? c.caption : gWorldMapTitle);
    p->isNew = c.isNew;
    p->Show();
    offered = 0;
    gNetChanged = 0;
    EXPECT_EQ(gMainForm->CleanNet(), c.offer);  // cancelled in the offer
    EXPECT_EQ(offered, c.offer ? 1 : 0);
    EXPECT_EQ(gNetChanged != 0, c.isNew && c.caption);
    if (c.offer) {
      EXPECT_EQ(forms::FindForm("frmPic"), p);  // cancel keeps the window
      p->Unload();
    } else {
      forms::DoEvents();
      EXPECT_EQ(forms::FindForm("frmPic"), nullptr);  // every other window closed
    }
    forms::DoEvents();
  }
  gNetChanged = 0;
}

TEST_F(MainProgram, CloseBeforeStartUpHasFinishedIsRefusedSilently) {
  gStartupDone = false;
  gMessages.clear();
  EXPECT_FALSE(gMainForm->Unload());
  EXPECT_TRUE(gMessages.empty());
  EXPECT_TRUE(gMainForm->ExitCancelled());
  gStartupDone = true;
}

TEST_F(MainProgram, NetworkReachesTheWindowAndTheClipboard) {
  const NetworkSeams& network = CurrentNetworkSeams();
  ASSERT_TRUE(network.setClipboardText && network.getClipboardText);
  network.setClipboardText("52.1\t5.2");
  EXPECT_EQ(network.getClipboardText(), "52.1\t5.2");
  ASSERT_TRUE(network.mainWindow);
  const MainWindowGeometry g = network.mainWindow();
  EXPECT_TRUE(g.toolbarShown);
  EXPECT_TRUE(g.statusShown);
  EXPECT_EQ(g.statusHeight, 300);
  EXPECT_GT(MapAreaWidth(), 0);
}

TEST_F(MainProgram, MapHistoryEnablesItsCommands) {
  frmMain& m = *gMainForm;
  // The window as before any map (an earlier test may have loaded one): no
  // history, both commands off, both buttons without their arrows.
  ResetMapHistory();
  UpdateMapHistory(1);
  m.mnuFileMapPrev.SetEnabled(false);
  m.mnuFileMapNext.SetEnabled(false);
  const QImage before = m.Image1[9].Picture();
  UpdateMapHistory(0);
  UpdateMapHistory(0);
  EXPECT_TRUE(m.mnuFileMapPrev.Enabled());
  EXPECT_TRUE(m.mnuFileMapNext.Enabled());
  EXPECT_NE(m.Image1[9].Picture(), before);  // "previous" is available now
  m.mnuFileMapPrev.Click();
  EXPECT_EQ(gMapHistoryPos, 1);
  ResetMapHistory();
}

namespace {
// A stand-in for a tool window that opening a menu closes.
class frmLink : public forms::Form {
 public:
  frmLink() : Form("frmLink") {}
};
}  // namespace

TEST_F(MainProgram, OpeningAMenuOrMinimisingClosesTheToolWindows) {
  forms::New<frmLink>()->Show(forms::vbModeless, gMainForm);
  ASSERT_NE(forms::FindForm("frmLink"), nullptr);
  gMainForm->menu[1].Click();  // the File menu opens
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmLink"), nullptr);
  forms::New<frmLink>()->Show(forms::vbModeless, gMainForm);
  gMainForm->SetWindowState(forms::vbMinimized);
  gMainForm->MDIForm_Resize();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmLink"), nullptr);
  gMainForm->SetWindowState(forms::vbNormal);
  gMainForm->MDIForm_Resize();
}

namespace {
// A child window of the main window.
class frmChild : public forms::Form {
 public:
  frmChild() : Form("frmChild") { SetMDIChild(true); }
};
}  // namespace

TEST_F(MainProgram, WindowMenuListsTheChildWindows) {
  frmChild* a = forms::New<frmChild>();
  frmChild* b = forms::New<frmChild>();
  frmChild* hidden = forms::New<frmChild>();
  a->SetCaption("Kaart een");
  b->SetCaption("Kaart twee");
  hidden->Load();
  a->Show();
  b->Show();
  forms::DoEvents();
  gMainForm->menu[6].Click();  // the Window menu opens
  auto& list = gMainForm->mnuWindowList;
  ASSERT_TRUE(list.Exists(0));
  EXPECT_EQ(list[0].Caption(), "-");
  ASSERT_EQ(list.UBound(), 2);  // the hidden window is not listed
  EXPECT_EQ(list[1].Caption(), "&1 Kaart een");
  EXPECT_EQ(list[2].Caption(), "&2 Kaart twee");
  EXPECT_FALSE(list[1].Checked());
  EXPECT_TRUE(list[2].Checked());  // the active one
  list[1].Click();
  forms::DoEvents();
  EXPECT_EQ(gMainForm->ActiveForm(), a);
  // Opened again, the list follows the windows.
  b->Unload();
  forms::DoEvents();
  gMainForm->menu[6].Click();
  ASSERT_EQ(gMainForm->mnuWindowList.UBound(), 1);
  EXPECT_EQ(gMainForm->mnuWindowList[1].Caption(), "&1 Kaart een");
  EXPECT_TRUE(gMainForm->mnuWindowList[1].Checked());
  a->Unload();
  hidden->Unload();
  forms::DoEvents();
  gMainForm->menu[6].Click();
  EXPECT_FALSE(gMainForm->mnuWindowList.Exists(0));  // no child window: no separator either
}

TEST_F(MainProgram, LanguageSwitchAsksAndNoKeepsTheLanguage) {
  gMessages.clear();
  gMainForm->mnuLanguage_Click(gLanguageIndex);  // the current language: nothing
  EXPECT_TRUE(gMessages.empty());
  gAnswer = vbNo;
  gMainForm->mnuLanguage_Click(gLanguageIndex + 1);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_NE(gMessages[0].find("** Must close and re-open the program **"), std::string::npos);
  EXPECT_NE(gMainForm, nullptr);
  gAnswer = vbYes;
}

TEST_F(MainProgram, LanguageSwitchRefusedAtTheCloseQuestionKeepsTheLanguage) {
  // Yes to the switch, No to "Ben je zeker ...": the window stays and the
  // stored language is not touched.
  reg::SaveSetting(kLanguageApp, kSettingsSection, "LangueIndex", "1");
  std::vector<int> answers = {vbYes, vbNo};
  ksv::SeamGuard answering(forms::SetMessageBoxSeams,
                           forms::MessageBoxSeams{[&](const std::string& text, int, const std::string&) {
                             gMessages.push_back(text);
                             const int a = answers.empty() ? vbNo : answers.front();
                             if (!answers.empty()) answers.erase(answers.begin());
                             return a;
                           }});
  gMessages.clear();
  gMainForm->mnuLanguage_Click(gLanguageIndex + 1);
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[1], "Ben je zeker het programma te beëindigen ");
  EXPECT_TRUE(gMainForm->ExitCancelled());
  EXPECT_NE(gMainForm, nullptr);
  EXPECT_EQ(reg::GetSetting(kLanguageApp, kSettingsSection, "LangueIndex", ""), "1");
}

TEST_F(MainProgram, LanguageSwitchStoresTheLanguageAndStartsTheProgramAgain) {
  // Yes to the switch and to "Ben je zeker ...": the window closes, the new
  // language is stored and the program is asked to start again, without
  // arguments, from the folder of the executable.
  SkippingClock clock;
  reg::SaveSetting(kLanguageApp, kSettingsSection, "LangueIndex", "1");
  gAnswer = vbYes;
  gMessages.clear();
  const int16_t next = static_cast<int16_t>(gLanguageIndex + 1);
  gMainForm->mnuLanguage_Click(next);
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_TRUE(gMainForm == nullptr || !gMainForm->IsLoaded());
  EXPECT_GE(clock.skipped(), 2.0);
  EXPECT_EQ(reg::GetSetting(kLanguageApp, kSettingsSection, "LangueIndex", ""), std::to_string(next));
  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].program, appdirs::ExeFolder() + "/ksvned");
  EXPECT_TRUE(gStarted[0].args.empty());
  reg::SaveSetting(kLanguageApp, kSettingsSection, "LangueIndex", "1");
  // The switch asked the application to quit, after which Qt runs no event
  // loop in this process. An application loop that ends at once clears that,
  // so the tests after this one can run modal windows again.
  QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
  QCoreApplication::exec();
}

// A settings store that is there but cannot be read is left alone by the
// close sequence, and the user hears that the settings were not saved.
TEST_F(MainProgram, CloseSequenceSaysWhenTheSettingsCannotBeSaved) {
  SkippingClock clock;
  const fs::path store = gDir / "registry.ini";
  fs::remove(store);
  fs::create_directory(store);  // in the way of the store: it cannot be read
  gAnswer = vbYes;
  gMessages.clear();
  ASSERT_TRUE(gMainForm->Unload());
  EXPECT_TRUE(fs::is_directory(store));
  fs::remove(store);
  ASSERT_EQ(gMessages.size(), 2u);
  EXPECT_EQ(gMessages[0], "Ben je zeker het programma te beëindigen ");
  EXPECT_EQ(gMessages[1],
            "De instellingen kunnen niet gelezen worden en worden niet overschreven: " + store.string());
}

TEST_F(MainProgram, PathViewerIsStartedFromTheExecutableFolder) {
  gMainForm->mnuKSpath_Click();
  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].program, appdirs::ExeFolder() + "/kspathned");
  EXPECT_TRUE(gStarted[0].args.empty());
}

TEST_F(MainProgram, UnattendedMessagesTakeTheDefaultButton) {
  ksv::SeamGuard restore(forms::SetMessageBoxSeams, forms::CurrentMessageBoxSeams());
  AnswerMessagesUnattended();
  EXPECT_EQ(MsgBoxU("?", vbYesNo | vbQuestion), vbYes);
  EXPECT_EQ(MsgBoxU("?", vbYesNoCancel | vbDefaultButton3), vbCancel);
}

TEST_F(MainProgram, CloseWhileBusyOnlyStopsAndNoKeepsTheWindow) {
  gBusy = 7;
  EXPECT_FALSE(gMainForm->Unload());
  EXPECT_EQ(gBusy, 0);
  EXPECT_TRUE(gMainForm->ExitCancelled());
  gMessages.clear();
  gAnswer = vbNo;
  SaveSettingValue("ActBut", "unchanged");
  EXPECT_FALSE(gMainForm->Unload());
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_EQ(gMessages[0], "Ben je zeker het programma te beëindigen ");
  EXPECT_EQ(GetSettingValue("ActBut", ""), "unchanged");
  EXPECT_NE(gMainForm, nullptr);
}

TEST_F(MainProgram, CloseSequenceSavesTheSettings) {
  SkippingClock clock;
  gAnswer = vbYes;
  gMessages.clear();
  gHomeLat = 52.25f;
  gRecentFiles[0] = "/data/a.net";
  gToolbarShown.fill(true);
  gToolbarShown[5] = false;
  gMainForm->mnuViewAutoRedraw.SetChecked(true);
  ASSERT_TRUE(gMainForm->Unload());
  EXPECT_EQ(gMessages.size(), 1u);
  std::string act(64, '1');
  act[5] = '0';
  EXPECT_EQ(GetSettingValue("ActBut", ""), act);
  EXPECT_EQ(GetSettingValue("Previous0", "x"), "/data/a.net");
  EXPECT_EQ(GetSettingValue("Previous7", "x"), "");
  EXPECT_EQ(GetSettingValue("NetAutoRedraw", ""), "True");
  EXPECT_FALSE(GetSettingValue("HomeLat", "").empty());
  EXPECT_FALSE(GetSettingValue("MainWidth", "").empty());
  EXPECT_FALSE(GetSettingValue("GPSstatus", "").empty());
  // The hidden window waits its two seconds before it goes.
  EXPECT_GE(clock.skipped(), 2.0);
}

// Every command of the menu tree has its handler: none is greyed for want of
// one.
TEST_F(MainProgram, EveryMenuCommandIsWired) {
  EXPECT_EQ(gMainForm->UnwiredCommands(), std::vector<std::string>{});
  for (forms::Menu* m : {&gMainForm->mnuHelpContents, &gMainForm->mnuHelpSearch, &gMainForm->mnuDonate})
    EXPECT_TRUE(m->Enabled()) << m->Name();
}

// "Inhoud" opens the help window at the manual's contents page, "Zoek" at its
// search; a search lists the pages holding the words, best first, and shows
// the first of them.
TEST_F(MainProgram, HelpWindowAtItsContentsAndAtASearch) {
  const std::string shots = std::getenv("KSV_SCREENSHOT_DIR") ? std::getenv("KSV_SCREENSHOT_DIR") : "";
  ASSERT_EQ(fs::path(gHelpFile).filename(), "index.html");
  gMessages.clear();
  gMainForm->mnuHelpContents.Click();
  frmHelp* help = dynamic_cast<frmHelp*>(forms::FindForm("frmHelp"));
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->Visible());
  EXPECT_EQ(help->Browser1.Current(), gHelpFile);
  ASSERT_GE(help->List1.ListCount(), 9);
  EXPECT_EQ(help->List1.List(0), "Kestavo - Inhoud");
  EXPECT_EQ(help->List1.List(4), "De radioverbinding");
  for (int i = 0; i < 5; ++i) forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(*help));
  if (!shots.empty()) help->Window()->grab().save(QString::fromStdString(shots + "/help_contents.png"));
  // Choosing a page in the list opens it; a link between pages is followed
  // in the window, a link out of the manual goes to the user's browser.
  help->List1.SetListIndex(7);
  EXPECT_EQ(fs::path(help->Browser1.Current()).filename(), "live.html");
  emit help->Browser1.Browser()->anchorClicked(QUrl("kaarten.html"));
  EXPECT_EQ(fs::path(help->Browser1.Current()).filename(), "kaarten.html");
  emit help->Browser1.Browser()->anchorClicked(QUrl("https://example.org/meer.html"));
  EXPECT_EQ(fs::path(help->Browser1.Current()).filename(), "kaarten.html");
  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].args, std::vector<std::string>{"https://example.org/meer.html"});
  {
    // No browser to show it: the user is told which address.
    proc::ProcessSeams failing = RecordingProcesses();
    failing.openDocument = [](const std::string&) { return false; };
    ksv::SeamGuard guard(proc::SetProcessSeams, failing);
    gMessages.clear();
    emit help->Browser1.Browser()->anchorClicked(QUrl("https://example.org/weg.html"));
    EXPECT_EQ(gMessages, std::vector<std::string>{"Kan niet openen: https://example.org/weg.html"});
    EXPECT_EQ(fs::path(help->Browser1.Current()).filename(), "kaarten.html");
    gMessages.clear();
  }

  gMainForm->mnuHelpSearch.Click();
  ASSERT_EQ(forms::FindForm("frmHelp"), help);  // the one window
  EXPECT_EQ(help->Text1.Text(), "");
  EXPECT_EQ(help->List1.ListCount(), 0);
  help->Text1.SetText("antenne hoogte");
  help->Command1.Click();
  ASSERT_GE(help->List1.ListCount(), 2);
  EXPECT_EQ(help->List1.ListIndex(), 0);
  const int firstPage = help->Listed()[0];
  EXPECT_EQ(fs::path(help->Browser1.Current()).filename(), help->Pages()[firstPage].file);
  EXPECT_NE(help->Label2.Caption().find("gevonden"), std::string::npos);
  for (int i = 0; i < 5; ++i) forms::DoEvents();
  EXPECT_TRUE(formcheck::LooksRight(*help));
  if (!shots.empty()) help->Window()->grab().save(QString::fromStdString(shots + "/help_search.png"));
  help->Text1.SetText("xyzzy");
  help->Command1.Click();
  EXPECT_EQ(help->List1.ListCount(), 0);
  EXPECT_EQ(help->Label2.Caption(), "Geen pagina gevonden.");
  // "Inhoud" in the window goes back to the contents.
  help->Command2.Click();
  EXPECT_EQ(help->Browser1.Current(), gHelpFile);
  EXPECT_TRUE(gMessages.empty());
  // A help file that cannot be read: a message, no window.
  help->Unload();
  forms::DoEvents();
  const std::string saved = gHelpFile;
  gHelpFile = (gDir / "geen-help" / "index.html").string();
  gMainForm->mnuHelpContents.Click();
  gHelpFile = saved;
  EXPECT_EQ(forms::FindForm("frmHelp"), nullptr);
  ASSERT_EQ(gMessages.size(), 1u);
  EXPECT_NE(gMessages[0].find("geen-help"), std::string::npos);
}

// "** Donate **": without an address it says there is none; with one it
// minimises the main window and opens the page.
TEST_F(MainProgram, DonateOpensThePageOfItsSetting) {
  gMessages.clear();
  SaveSettingValue(kDonateSetting, "");
  gMainForm->mnuDonate.Click();
  EXPECT_EQ(gMessages, std::vector<std::string>{"Er is geen donatiepagina ingesteld."});
  EXPECT_TRUE(gStarted.empty());
  EXPECT_NE(gMainForm->WindowState(), forms::vbMinimized);
  SaveSettingValue(kDonateSetting, " https://example.org/doneer ");
  gMainForm->mnuDonate.Click();
  ASSERT_EQ(gStarted.size(), 1u);
  EXPECT_EQ(gStarted[0].program, "(open)");
  EXPECT_EQ(gStarted[0].args, std::vector<std::string>{"https://example.org/doneer"});
  EXPECT_EQ(gMainForm->WindowState(), forms::vbMinimized);
  gMainForm->SetWindowState(forms::vbNormal);
  SaveSettingValue(kDonateSetting, "");
  EXPECT_EQ(gMessages.size(), 1u);
}

// The help menu's version check is wired; with no site in the internet
// options it says so and asks nothing of the network.
TEST_F(MainProgram, HelpMenuVersionCheckWithoutASite) {
  ASSERT_TRUE(gMainForm->CommandWired("mnuHelpCheck"));
  EXPECT_TRUE(gMainForm->mnuHelpCheck.Enabled());
  const bool site1 = gWwwSite1, site2 = gWwwSite2;
  gWwwSite1 = gWwwSite2 = false;
  gMessages.clear();
  gMainForm->mnuHelpCheck.Click();
  gWwwSite1 = site1;
  gWwwSite2 = site2;
  EXPECT_EQ(gMessages, std::vector<std::string>{"Geen site gedefinieerd in internet opties"});
  EXPECT_TRUE(gStarted.empty());
  EXPECT_TRUE(gMainForm->IsLoaded());
  // The start-up's check goes the same way, except in a batch job, where
  // nobody could answer its question.
  StartupSeams h;
  WireVersionCheck(h);
  EXPECT_TRUE(h.checkForUpdate);
  EXPECT_TRUE(ProgramSeamsFor("").checkForUpdate);
  EXPECT_FALSE(ProgramSeamsFor((gDir / "kaart job.txt").string()).checkForUpdate);
  EXPECT_TRUE(ProgramSeamsFor((gDir / "net.net").string()).checkForUpdate);
}

// Before the updater starts, the main window closes through its exit
// question: No keeps the window and the program running, Yes closes it.
TEST_F(MainProgram, UpdateClosesTheMainWindowOnlyAfterYesToTheExitQuestion) {
  const updater::UpdateCheckSeams seams = updater::CurrentUpdateCheckSeams();
  ASSERT_TRUE(seams.closeMainWindow);
  gAnswer = vbNo;
  gMessages.clear();
  EXPECT_FALSE(seams.closeMainWindow());
  EXPECT_EQ(gMessages, std::vector<std::string>{"Ben je zeker het programma te beëindigen "});
  ASSERT_NE(gMainForm, nullptr);
  EXPECT_TRUE(gMainForm->IsLoaded());
  SkippingClock clock;
  gAnswer = vbYes;
  EXPECT_TRUE(seams.closeMainWindow());
  EXPECT_TRUE(gMainForm == nullptr || !gMainForm->IsLoaded());
}
