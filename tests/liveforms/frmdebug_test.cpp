// The multicast channel monitor: one window at most, its channel lines, its
// placement kept between openings.
#include "live/forms/frmDebug.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include "live_window_fixture.h"

namespace {

class MonitorWindow : public LiveWindow {
 protected:
  void TearDown() override {
    LiveWindow::TearDown();
    gMonitorOpen = false;
  }
  static frmDebug* Shown() { return dynamic_cast<frmDebug*>(forms::FindForm("frmDebug")); }
};

TEST_F(MonitorWindow, ChannelLinesAndCounts) {
  ShowMonitor(nullptr);
  frmDebug* f = Shown();
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(gMonitorOpen);
  EXPECT_EQ(f->Caption(), "Multicast kanaalsmonitor");
  ASSERT_EQ(f->List1.ListCount(), 6);
  EXPECT_EQ(f->List1.List(0), "");
  EXPECT_EQ(f->List1.List(5), "0005");
  MonitorChange(3, "0003 004°52'12.3\"O 52°21'45.6\"N Peer ");
  MonitorChange(3, "0003 004°52'12.4\"O 52°21'45.6\"N Peer ");
  MonitorChange(0, "$GPRMC,x ");
  MonitorChange(6, "0006 beyond ");
  MonitorChange(-1, "x");
  EXPECT_EQ(f->List1.List(3), "0003 004°52'12.4\"O 52°21'45.6\"N Peer 2");
  EXPECT_EQ(f->List1.List(0), "$GPRMC,x 1");
  EXPECT_EQ(f->List1.ListCount(), 6);
  // A second command shows no second monitor.
  ShowMonitor(nullptr);
  int monitors = 0;
  for (forms::Form* w : forms::Forms()) monitors += w->Name() == "frmDebug";
  EXPECT_EQ(monitors, 1);
  EXPECT_TRUE(formcheck::LooksRight(*f));
  Screenshot(*f, "multicast_monitor.png");
}

TEST_F(MonitorWindow, PlacementKeptBetweenOpenings) {
  ShowMonitor(nullptr);
  Shown()->Move(600, 900, 7500, 3300);
  forms::DoEvents();
  Shown()->Unload();
  forms::DoEvents();
  EXPECT_FALSE(gMonitorOpen);
  EXPECT_EQ(GetSettingValue("DebugWidth", ""), "7500");
  ShowMonitor(nullptr);
  forms::DoEvents();
  EXPECT_EQ(Shown()->Left(), 600);
  EXPECT_EQ(Shown()->Width(), 7500);
  // The list follows the window's size.
  EXPECT_NEAR(Shown()->List1.Width(), Shown()->ScaleWidth() - 200, 15);  // whole pixels
  Shown()->Unload();
  forms::DoEvents();
  // A saved width of 0 or a negative left is passed over.
  for (const auto& [key, value] : {std::pair{"DebugWidth", "0"}, std::pair{"DebugLeft", "-15"}}) {
    SaveSettingValue("DebugLeft", "600");
    SaveSettingValue("DebugWidth", "7500");
    SaveSettingValue(key, value);
    ShowMonitor(nullptr);
    forms::DoEvents();
    EXPECT_NE(Shown()->Width(), 7500 * (std::string(key) == "DebugWidth")) << key;
    EXPECT_NE(Shown()->Left(), 600) << key;
    Shown()->Unload();
    forms::DoEvents();
  }
}

// A main window with a menu bar and a toolbar over its child area.
class frmMainStub : public forms::MDIForm {
 public:
  frmMainStub() : MDIForm("frmMain") {
    SetCaption("Kestavo");
    Picture1.SetAlign(forms::vbAlignTop);
    Picture1.SetHeight(450);
    Picture1.SetBackColor(forms::RGB(200, 200, 230));
  }
  forms::Menu mnuFile{*this, "mnuFile", "&Bestand"};
  forms::Menu mnuOpen{mnuFile, "mnuOpen", "&Openen"};
  forms::PictureBox Picture1{*this, "Picture1"};
};

TEST_F(MonitorWindow, FirstOpensOverTheMapsClearOfTheMenuBarAndToolbar) {
  auto* main = forms::New<frmMainStub>();
  main->Move(1500, 1200, 18000, 10500);
  main->Show();
  forms::DoEvents();
  ShowMonitor(main);
  frmDebug* f = Shown();
  ASSERT_NE(f, nullptr);
  forms::DoEvents();
  // Below the toolbar: the top of its frame lies in the child area.
  EXPECT_GE(f->Top(), main->ChildAreaTop());
  EXPECT_GE(f->Left(), main->ChildAreaLeft());
  EXPECT_GT(main->ChildAreaTop(), main->Top() + main->Picture1.Height());
  if (const char* dir = std::getenv("KSV_SCREENSHOT_DIR")) {
    // Both windows as a desktop shows them: the main window with its menu
    // bar, toolbar and child area where they are, its title bar above them;
    // the monitor's frame, title bar included, where its Left and Top say.
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QImage shot(screen.size(), QImage::Format_RGB32);
    shot.fill(QColor(40, 40, 40));
    QPainter p(&shot);
    const QImage mainShot = formcheck::WithTitleBar(*main);
    const QPoint mainInside = main->Window()->mapToGlobal(QPoint(0, 0));
    p.drawImage(mainInside - QPoint((mainShot.width() - main->Window()->width()) / 2,
                                    mainShot.height() - main->Window()->height() -
                                        (mainShot.width() - main->Window()->width()) / 2),
                mainShot);
    p.drawImage(QPoint(int(f->Left() / 15), int(f->Top() / 15)), formcheck::WithTitleBar(*f));
    p.end();
    shot.save(QString::fromStdString(std::string(dir) + "/multicast_monitor_placement.png"));
  }
  f->Unload();
  forms::DoEvents();
  main->Unload();
  forms::DoEvents();
}

TEST_F(MonitorWindow, ChangesBeforeTheWindowLoadedAreIgnored) {
  MonitorChange(1, "x");  // no monitor: nothing happens
  EXPECT_EQ(Shown(), nullptr);
}

}  // namespace
