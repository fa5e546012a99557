// The APRS options window offscreen: what it opens with, the host list and
// its order, the ports and the range filter it applies, the first unit APRS
// may take over, the heard stations, clearing them and the log replay.
#include "live/forms/frmAPRS.h"

#include <fstream>

#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/ui.h"
#include "forms/constants.h"
#include "free_port.h"
#include "live/aprs.h"
#include "live_window_fixture.h"
#include "terrain/grid.h"
#include "common/message_boxes.h"

namespace {

class AprsWindow : public LiveWindow {
 protected:
  void SetUp() override {
    LiveWindow::SetUp();
    saved_ = {gAprsHost, gAprsPort, gAprsMode, gAprsMinUnit, gAprsServerFilter, gAprsLog};
    gAprsHost = "127.0.0.1";
    gAprsPort = FreePort(SOCK_STREAM);  // nobody listens
    gAprsMode = kAprsPathDisplay;
    gAprsMinUnit = 3;
    gAprsServerFilter = "t/p";
    gAprsLog = 0;
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    ForgetAprsWindowMemory();
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int, const std::string&) {
      questions.push_back(text);
      return answer;
    };
    boxes_.emplace(SetUiSeams, ui);
  }
  void TearDown() override {
    if (forms::Form* f = forms::FindForm("frmAPRS")) f->Unload();
    forms::DoEvents();
    gAprsMode = 0;
    live::ConnectAprs();
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    ForgetAprsWindowMemory();
    gAprsHost = saved_.host, gAprsPort = saved_.port, gAprsMode = saved_.mode, gAprsMinUnit = saved_.minUnit;
    gAprsServerFilter = saved_.filter, gAprsLog = saved_.log;
    boxes_.reset();
    LiveWindow::TearDown();
  }
  static frmAPRS& Open() {
    frmAPRS& f = forms::Default<frmAPRS>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  static std::vector<bool> Ticks(const frmAPRS& f) {
    std::vector<bool> t;
    for (int i = 0; i < f.List2.ListCount(); ++i) t.push_back(f.List2.Selected(i));
    return t;
  }
  static std::vector<std::string> Hosts(const frmAPRS& f) {
    std::vector<std::string> h;
    for (int i = 0; i < f.Combo1.ListCount(); ++i) h.push_back(f.Combo1.List(i));
    return h;
  }
  void Apply(frmAPRS& f, const std::string& host, const std::string& port) {
    f.Combo1.SetText(host);
    f.Text2.SetText(port);
    f.Command1.Click();
    forms::DoEvents();
  }
  struct Saved {
    std::string host;
    int32_t port;
    int16_t mode, minUnit;
    std::string filter;
    int16_t log;
  } saved_{};
  int answer = vbNo;
  std::vector<std::string> questions;
  std::optional<ksv::SeamGuard<UiSeams>> boxes_;
};

TEST_F(AprsWindow, OpensWithTheSettings) {
  live::RecordAprsStation("N0CALL-9", 52.2f, 5.2f, 1, "52 12 N/5 12 E\r\nKS:N0CALL-9 aan APRS via WIDE1-1\r\n!5212.34N/00512.34E>test & more\r");
  frmAPRS& f = Open();
  EXPECT_EQ(f.Caption(), "APRS opties");
  EXPECT_EQ(f.Combo1.ListCount(), 0);  // no host list stored yet
  EXPECT_EQ(f.Combo1.Text(), "127.0.0.1");
  EXPECT_EQ(f.Text2.Text(), std::to_string(gAprsPort));
  EXPECT_EQ(f.Check1.Value(), 0);
  EXPECT_EQ(f.Check4.Value(), 1);
  EXPECT_EQ(f.Text1.Text(), "t/p");
  EXPECT_FALSE(f.List1.Enabled());
  EXPECT_FALSE(f.Combo1.Enabled());
  EXPECT_EQ(f.List2.ListCount(), 5);
  EXPECT_EQ(f.List2.List(0), gUnits(1).name);  // as stored, blanks kept
  EXPECT_EQ(Ticks(f), (std::vector<bool>{false, false, true, true, true}));
  EXPECT_EQ(frmAPRS::FirstUnitChoice(), 3);
  EXPECT_EQ(f.Label5.Caption(), " 1 Invoegingen");
  f.Check1.SetValue(1);
  EXPECT_TRUE(f.List1.Enabled());
  EXPECT_TRUE(f.Combo1.Enabled());
  f.List1.SetListIndex(0);
  f.List1.Click();
  EXPECT_NE(f.Label5.Caption().find("test && more"), std::string::npos);
  // "Toepassen" and "Annuleren" stay whole under a desktop title bar.
  EXPECT_TRUE(formcheck::LooksRight(f, {.desktopFrame = true}));
  Screenshot(f, "aprs_options.png");
}

TEST_F(AprsWindow, CounterWithNoStationAndTheFirstUnitChoice) {
  frmAPRS& f = Open();
  EXPECT_EQ(f.Label5.Caption(), " 0 Invoegingen");
  // Any click on a box, ticking or clearing, makes that unit the first one.
  f.List2.SetSelected(3, false);
  EXPECT_EQ(Ticks(f), (std::vector<bool>{false, false, false, true, true}));
  EXPECT_EQ(frmAPRS::FirstUnitChoice(), 4);
  f.List2.SetSelected(1, true);
  EXPECT_EQ(Ticks(f), (std::vector<bool>{false, true, true, true, true}));
  EXPECT_EQ(frmAPRS::FirstUnitChoice(), 2);
}

TEST_F(AprsWindow, ApplyingHostsPortsAndTheFirstUnit) {
  frmAPRS& f = Open();
  f.Check1.SetValue(1);
  f.List2.SetSelected(3, false);  // a click on a ticked box
  struct Case {
    const char* host;
    const char* port;
    int32_t applied;
  } cases[] = {{" a.invalid ", "80.5", 80}, {"b.invalid", "801x", 801}, {"c.invalid", "", 0}};
  for (const Case& c : cases) {
    Apply(f, c.host, c.port);
    EXPECT_EQ(gAprsPort, c.applied) << c.port;
  }
  EXPECT_EQ(gAprsHost, "c.invalid");
  EXPECT_EQ(gAprsMode, kAprsOn | kAprsPathDisplay);
  EXPECT_EQ(gAprsMinUnit, 4);
  EXPECT_EQ(live::gAprsSocket, -1);
  EXPECT_EQ(gStatusText, "Onmogelijk te vebinden met Packet node");
  EXPECT_EQ(Hosts(f), (std::vector<std::string>{"c.invalid", "b.invalid", "a.invalid"}));
  // A pair already in the list keeps its place; a sixth drops the fifth.
  Apply(f, "a.invalid", "80");
  EXPECT_EQ(Hosts(f), (std::vector<std::string>{"c.invalid", "b.invalid", "a.invalid"}));
  for (const char* h : {"d.invalid", "e.invalid", "f.invalid"}) Apply(f, h, "1");
  EXPECT_EQ(Hosts(f), (std::vector<std::string>{"f.invalid", "e.invalid", "d.invalid", "c.invalid", "b.invalid"}));
  // Choosing a host shows its port.
  f.Combo1.SetListIndex(4);
  f.Combo1.Click();
  EXPECT_EQ(f.Text2.Text(), "801");
  // The list is there at the next opening.
  f.Unload();
  forms::DoEvents();
  frmAPRS& g = Open();
  EXPECT_EQ(Hosts(g).size(), 5u);
}

TEST_F(AprsWindow, ApplyingWithAprsOffAndTheRangeFilter) {
  frmAPRS& f = Open();
  gMap.lat = 0.5f;
  gMap.lon = -0.25f;
  gMap.sizeKm = 10.5f;
  f.Command8.Click();
  EXPECT_EQ(f.Text1.Text(), "r/.5/-.25/11");
  f.Check3.SetValue(1);
  Apply(f, "other.invalid", "99");
  EXPECT_EQ(gAprsServerFilter, "r/.5/-.25/11");
  EXPECT_EQ(gAprsLog, 1);
  EXPECT_EQ(gAprsMode, kAprsPathDisplay);
  EXPECT_EQ(gAprsHost, "127.0.0.1");  // host and port stay with APRS off
  EXPECT_NE(gAprsPort, 99);
  EXPECT_EQ(f.Combo1.ListCount(), 0);
  f.Command7.Click();
  EXPECT_EQ(f.Text1.Text(), "t/p");
}

TEST_F(AprsWindow, MovingAStationOntoAUnitAndClearing) {
  live::RecordAprsStation("N0CALL-9", 52.5f, 5.5f, 33, "info");
  gUnits(2).flags = 7;
  gUnits(4).locked = 255;
  frmAPRS& f = Open();
  f.Check1.SetValue(1);
  f.List1.SetListIndex(0);
  f.List2.SetListIndex(1);
  f.Command2.Click();
  EXPECT_EQ(gUnits(2).name, FixedText("N0CALL-9", 20));
  EXPECT_EQ(gUnitIcon(2), 33);
  EXPECT_EQ(gUnits(2).flags, 1);
  EXPECT_EQ(gUnits(2).lat, 52.5f);
  EXPECT_EQ(f.List2.List(1), "N0CALL-9");
  // "Wissen" asks first; No leaves everything.
  gUnits(3).lat = gUnits(4).lat = gUnits(5).lat = 1;
  f.Command4.Click();
  ASSERT_EQ(questions.size(), 1u);
  EXPECT_EQ(live::gAprsStations.size(), 1u);
  answer = vbYes;
  f.Command4.Click();
  EXPECT_TRUE(live::gAprsStations.empty());
  EXPECT_EQ(gUnits(3).lat, 0);
  EXPECT_EQ(gUnits(4).lat, 1);  // locked
  EXPECT_EQ(gUnits(5).name, std::string(20, ' '));
  EXPECT_EQ(gUnits(2).name, FixedText("N0CALL-9", 20));  // below the first APRS unit
  EXPECT_EQ(f.Label5.Caption(), " 0 Invoegingen");
}

TEST_F(AprsWindow, LogReplayThroughLezen) {
  const std::string path = dir_.file("APRS_log.txt");
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\nN1CALL\t10:00:00\t 51.5\t 4.5\t-1\r\n";
  frmAPRS& f = Open();
  f.List2.SetSelected(3, false);
  // Cancelled: nothing happens, the window stays.
  dialogAnswer.clear();
  f.Command6.Click();
  forms::DoEvents();
  ASSERT_NE(forms::FindForm("frmAPRS"), nullptr);
  ASSERT_EQ(requests.size(), 1u);
  dialogAnswer = path;
  f.Command6.Click();
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmAPRS"), nullptr);
  EXPECT_EQ(gAprsMinUnit, 4);
  EXPECT_EQ(gUnits(4).name, FixedText("N0CALL", 20));
  EXPECT_EQ(gUnitIcon(4), 12);
  EXPECT_EQ(gUnits(5).name, FixedText("N1CALL", 20));
  EXPECT_EQ(gBusy, 0);
  EXPECT_GE(overlaysCleared, 1);
}

// A log with a line longer than the reader takes: the lines before it are
// applied and a message names the file and the line.
TEST_F(AprsWindow, ALogLineTooLongIsNamedAfterTheReplay) {
  const std::string path = dir_.file("APRS_log.txt");
  std::ofstream(path, std::ios::binary) << "N0CALL\t10:00:00\t 52.5\t 5.5\t 12\r\n"
                                        << std::string(kMaxTextLineBytes + 1, 'N');
  testmsg::MessageBoxes boxes;
  frmAPRS& f = Open();
  f.List2.SetSelected(3, false);
  dialogAnswer = path;
  f.Command6.Click();
  forms::DoEvents();
  EXPECT_EQ(gUnits(4).name, FixedText("N0CALL", 20));
  EXPECT_EQ(boxes, (std::vector<std::string>{LineTooLongText(path, 2, kMaxTextLineBytes)}));
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
