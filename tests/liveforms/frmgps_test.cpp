// The GPS options window: what it opens with, what OK, "Speel terug",
// "Annuleren" and Esc store or leave, the two source panels, the file
// dialogs and the multicast log replay of "Lezen".
#include "live/forms/frmGPS.h"

#include <sys/stat.h>

#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "live_window_fixture.h"
#include "platform/vbnum.h"
#include "common/message_boxes.h"
#include "another_user.h"

namespace {

class GpsWindow : public LiveWindow {
 protected:
  void SetUp() override {
    LiveWindow::SetUp();
    gGpsStatus = kGpsShareUdp | kGpsUseGga | kGpsUseChecksum;
    gGpsSerial = 2;
    gGpsSpeed = 9600;
    gGpsUnit = 3;
    gGpsLog = "GPS.TXT";
    gGpsUdp = "239.1.2.3";
    gGpsPort = 3500;
    gGpsTtl = 1;
    gGpsTx = 60;
    gGpsDraw = 10;
    gGpsPlay = 0.5f;
    gLocalGpsHost = "127.0.0.1";
    gLocalGpsPort = 2222;
  }
  void TearDown() override {
    vb::SetDecimalSeparator(separator_);
    LiveWindow::TearDown();
  }
  static frmGPS& Open() {
    frmGPS& f = forms::Default<frmGPS>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  char separator_ = vb::DecimalSeparator();
};

TEST_F(GpsWindow, OpensWithTheSettings) {
  vb::SetDecimalSeparator(',');  // numbers still show as they are read back
  frmGPS& f = Open();
  EXPECT_EQ(f.Caption(), "GPS opties");
  EXPECT_EQ(f.Check3.Value(), 1);
  EXPECT_EQ(f.Check7.Value(), 1);
  EXPECT_EQ(f.Check1.Value(), 0);
  EXPECT_TRUE(f.Option2[1].Value());
  EXPECT_TRUE(f.Option3[0].Value());
  EXPECT_TRUE(f.Option1[1].Value());
  EXPECT_EQ(f.Text1.Text(), "2");
  EXPECT_EQ(f.Text3.Text(), "239.1.2.3");
  EXPECT_EQ(f.Text9.Text(), "0.5");
  EXPECT_EQ(f.Text6.Text(), "60");
  EXPECT_EQ(f.Text10.Text(), "2222");
  ASSERT_EQ(f.Combo1.ListCount(), 6);
  EXPECT_EQ(f.Combo1.List(0), "Geen");
  EXPECT_EQ(f.Combo1.List(2), "Station 2");
  EXPECT_EQ(f.Combo1.ListIndex(), 3);
  // The serial panel is shown, the TCP panel lies hidden on the same place.
  EXPECT_TRUE(f.Frame5.Visible());
  EXPECT_FALSE(f.Frame8.Visible());
  EXPECT_EQ(f.Frame5.Left(), f.Frame8.Left());
  EXPECT_EQ(f.Frame5.Top(), f.Frame8.Top());
  EXPECT_TRUE(formcheck::LooksRight(f));
  Screenshot(f, "gps_options_serial.png");
  f.Option3[1].SetValue(true);
  EXPECT_FALSE(f.Frame5.Visible());
  EXPECT_TRUE(f.Frame8.Visible());
  EXPECT_TRUE(formcheck::LooksRight(f));
  Screenshot(f, "gps_options_tcp.png");
}

TEST_F(GpsWindow, CancelAndEscapeLeaveEverything) {
  gGpsUnit = 9;  // beyond the units: clamped even when cancelled
  for (const bool escape : {false, true}) {
    const int32_t status = gGpsStatus;
    frmGPS& f = Open();
    EXPECT_EQ(gGpsUnit, 5);
    f.Text4.SetText("70000");
    f.Check1.SetValue(1);
    if (escape) {
      int key = forms::vbKeyEscape;
      f.Form_KeyDown(key, 0);
    } else {
      f.Command3.Click();
    }
    forms::DoEvents();
    EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
    EXPECT_EQ(gGpsPort, 3500);
    EXPECT_EQ(gGpsStatus, status);
    EXPECT_TRUE(lamps.empty());  // nothing restarted
  }
}

TEST_F(GpsWindow, OkStoresClampedAndRestartsTheInput) {
  frmGPS& f = Open();
  f.Text4.SetText("70000");
  f.Text5.SetText("40");
  f.Text6.SetText("1");
  f.Text9.SetText("0,5");
  f.Text2.SetText("  gps.local  ");
  f.Option3[1].SetValue(true);
  f.Option1[0].SetValue(true);
  f.Combo1.SetListIndex(4);
  f.Check3.SetValue(0);
  f.Command1.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
  EXPECT_EQ(gGpsPort, 65535);
  EXPECT_EQ(gGpsTtl, 31);
  EXPECT_EQ(gGpsTx, 2);
  EXPECT_FLOAT_EQ(gGpsPlay, 0.2f);
  EXPECT_EQ(gLocalGpsHost, "gps.local");
  EXPECT_EQ(gGpsSpeed, 4800);
  EXPECT_EQ(gGpsUnit, 4);
  EXPECT_EQ(gGpsStatus, kGpsTcpSource | kGpsUseGga | kGpsUseChecksum);
  EXPECT_FALSE(lamps.empty());  // the inputs were stopped and started again
  EXPECT_EQ(overlaysCleared, 0);
}

TEST_F(GpsWindow, ReplayThenOkReturnsToLiveInput) {
  std::ofstream(dir_.file("GPS.TXT"), std::ios::binary) << "Start log 10:00:00 13-12-2026\r\n";
  Open().Command2.Click();
  forms::DoEvents();
  EXPECT_EQ(gGpsStatus & kGpsReplay, kGpsReplay);
  EXPECT_FALSE(live::ReplayAtEnd());  // the log is open for the timer's replay
  frmGPS& f = Open();
  f.Check1.SetValue(1);
  f.Command1.Click();
  forms::DoEvents();
  EXPECT_EQ(gGpsStatus & kGpsReplay, 0);
  EXPECT_EQ(gGpsStatus & kGpsLiveInput, kGpsLiveInput);
  EXPECT_TRUE(live::ReplayAtEnd());
}

// "Speel terug" on a log that is a named pipe: nothing waits for a writer,
// the window closes and a message names the file.
TEST_F(GpsWindow, ReplayOfANamedPipeIsRefusedWithAMessage) {
  ASSERT_EQ(::mkfifo(dir_.file("GPS.TXT").c_str(), 0600), 0);
  testmsg::MessageBoxes boxes;
  Open().Command2.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
  EXPECT_TRUE(live::ReplayAtEnd());
  EXPECT_EQ(boxes, (std::vector<std::string>{NotAFileText(live::GpsLogPath())}));
}

// OK with the log ticked, and "Speel terug", on a log that cannot be opened:
// the window closes and a message box names the file (a named pipe or a
// folder at its path, its folder missing, no permission) with its own
// reason (another user's file is no read-only one); a log that can be opened
// says nothing.
TEST_F(GpsWindow, ALogThatCannotBeOpenedIsSaidWhenTheWindowCloses) {
  ASSERT_EQ(::chmod(dir_.path().c_str(), 0755), 0);  // reachable by the other user
  ASSERT_EQ(::mkfifo(dir_.file("pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(::mkdir(dir_.file("folder.txt").c_str(), 0755), 0);
  std::ofstream(dir_.file("readonly.txt")) << "Start log 10:00:00 13-12-2026\r\n";
  std::ofstream(dir_.file("locked.txt")) << "Start log 10:00:00 13-12-2026\r\n";
  std::ofstream(dir_.file("open.txt")) << "";
  std::ofstream(dir_.file("others.txt")) << "Start log 10:00:00 13-12-2026\r\n";
  ASSERT_EQ(::chmod(dir_.file("others.txt").c_str(), 0644), 0);  // this user's, not the other's
  ASSERT_EQ(::chmod(dir_.file("readonly.txt").c_str(), 0444), 0);
  ASSERT_EQ(::chmod(dir_.file("locked.txt").c_str(), 0), 0);
  ASSERT_EQ(::chmod(dir_.file("open.txt").c_str(), 0666), 0);
  struct Case {
    std::string path;
    bool replay;  // "Speel terug", else OK with the log ticked
    std::string box;
  };
  const Case cases[] = {
      {dir_.file("pipe.txt"), false, NotAFileText(dir_.file("pipe.txt"))},
      {dir_.file("folder.txt"), false, NotAFileText(dir_.file("folder.txt"))},
      {dir_.file("absent/GPS.TXT"), false, "Kan niet schrijven naar " + dir_.file("absent/GPS.TXT") + " (map bestaat niet)"},
      {dir_.file("readonly.txt"), false, "Kan niet schrijven naar " + dir_.file("readonly.txt") + " (alleen-lezen)"},
      {dir_.file("others.txt"), false, "Kan niet schrijven naar " + dir_.file("others.txt") + " (geen toegang)"},
      {dir_.file("open.txt"), false, ""},
      {dir_.file("folder.txt"), true, NotAFileText(dir_.file("folder.txt"))},
      {dir_.file("locked.txt"), true, "Kan niet lezen van " + dir_.file("locked.txt")},
      {dir_.file("readonly.txt"), true, ""},
  };
  const bool permissions = AsAnotherUser::Possible();
  if (!permissions) std::cout << "[   NOTE   ] files without permission are open to this user here: not tried\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.replay ? " replayed" : " logged"));
    const bool permissionRow = (c.path == dir_.file("readonly.txt") && !c.replay) ||
                               c.path == dir_.file("locked.txt") || c.path == dir_.file("others.txt");
    if (!permissions && permissionRow) continue;
    testmsg::MessageBoxes boxes;
    frmGPS& f = Open();
    f.Text8.SetText(c.path);
    f.Check5.SetValue(1);
    {
      AsAnotherUser user;
      (c.replay ? f.Command2 : f.Command1).Click();
    }
    forms::DoEvents();
    EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
    EXPECT_EQ(gGpsLog, c.path);
    EXPECT_EQ(boxes, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
    gGpsStatus = 0;
    live::StartStopGps();
  }
  std::ifstream logged(dir_.file("open.txt"), std::ios::binary);
  std::string first;
  std::getline(logged, first);
  EXPECT_EQ(first.rfind("Start log ", 0), 0u) << first;
  std::ifstream others(dir_.file("others.txt"), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(others), {}), "Start log 10:00:00 13-12-2026\r\n");
}

TEST_F(GpsWindow, DrawingTheTrackClearsTheOverlays) {
  frmGPS& f = Open();
  f.Check8.SetValue(1);
  f.Command1.Click();
  forms::DoEvents();
  EXPECT_EQ(overlaysCleared, 1);
  EXPECT_EQ(gGpsStatus & kGpsDrawMode2, kGpsDrawMode2);
  Open().Command2.Click();
  forms::DoEvents();
  EXPECT_EQ(overlaysCleared, 2);
}

TEST_F(GpsWindow, BrowsingForTheLog) {
  frmGPS& f = Open();
  dialogAnswer = "/data/track.txt";
  f.Command4.Click();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].defaultExtension, "gps.txt");
  EXPECT_EQ(f.Text8.Text(), "/data/track.txt");
  dialogAnswer.clear();  // cancelled: the text stays
  f.Command4.Click();
  EXPECT_EQ(f.Text8.Text(), "/data/track.txt");
}

TEST_F(GpsWindow, ReadingAMulticastLog) {
  // A cancelled dialog closes the window and plays nothing.
  Open().Command5.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
  EXPECT_TRUE(drawn.empty());
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].defaultExtension, "txt");
  // A chosen log is played after the window closed, its settings not applied.
  std::ofstream(dir_.file("log.txt"), std::ios::binary) << "0001\t004°52'12.3\"O\t52°21'45.6\"N\tx\r\n";
  dialogAnswer = dir_.file("log.txt");
  frmGPS& f = Open();
  f.Text4.SetText("1234");
  f.Command5.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmGPS"), nullptr);
  EXPECT_EQ(gGpsPort, 3500);
  EXPECT_EQ(drawn, (std::vector<int>{0}));
  EXPECT_NEAR(gUnits(1).lat, 52 + 21 / 60.0 + 45.6 / 3600.0, 1e-5);  // the tenths of a second kept
}

// A log with a line longer than the reader takes: the lines before it are
// played and a message names the file and the line.
TEST_F(GpsWindow, AMulticastLogLineTooLongIsNamed) {
  std::ofstream(dir_.file("log.txt"), std::ios::binary) << "0001\t004°52'12.3\"O\t52°21'45.6\"N\tx\r\n"
                                                        << std::string(kMaxTextLineBytes + 1, '\t');
  testmsg::MessageBoxes boxes;
  dialogAnswer = dir_.file("log.txt");
  Open().Command5.Click();
  forms::DoEvents();
  EXPECT_NEAR(gUnits(1).lat, 52 + 21 / 60.0 + 45.6 / 3600.0, 1e-5);  // the tenths of a second kept
  EXPECT_EQ(boxes, (std::vector<std::string>{LineTooLongText(dir_.file("log.txt"), 2, kMaxTextLineBytes)}));
}

}  // namespace
