// The lamps as the live inputs drive them, the poll timer's start and stop,
// and the multicast log replay as a long task with an injected clock.
#include <gtest/gtest.h>

#include <sys/socket.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/task.h"
#include "core/ui.h"
#include "free_port.h"
#include "live/datagram.h"
#include "live/gps.h"
#include "live/lamps.h"
#include "live/sockets.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/constants.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

TEST(Lamps, EachOperation) {
  struct Case {
    live::LampOp op;
    double offBefore;
    std::optional<uint32_t> color;
    std::optional<bool> visible;
    std::optional<double> offAfter;
  };
  const double now = 100;
  const Case cases[] = {
      {live::LampOp::kShow, 0, std::nullopt, true, std::nullopt},
      {live::LampOp::kLight, 0, kLampLit, std::nullopt, 101},
      {live::LampOp::kLight, 100.8, kLampLit, std::nullopt, 101},
      // The short pulse never cuts a longer lit time short.
      {live::LampOp::kLightBrief, 0, kLampLit, std::nullopt, 100.2},
      {live::LampOp::kLightBrief, 99.5, kLampLit, std::nullopt, 100.2},
      {live::LampOp::kLightBrief, 100.9, kLampLit, std::nullopt, std::nullopt},
      // Closed lamps forget their off time: the timer never turns them idle.
      {live::LampOp::kClose, 100.9, kLampClosed, false, 0},
      {live::LampOp::kHideKeep, 100.9, kLampClosed, std::nullopt, 0},
  };
  for (const Case& c : cases) {
    const live::LampChange ch = live::LampOpChange(c.op, now, c.offBefore);
    EXPECT_EQ(ch.color, c.color) << static_cast<int>(c.op);
    EXPECT_EQ(ch.lampVisible, c.visible) << static_cast<int>(c.op);
    EXPECT_EQ(ch.captionVisible, c.visible) << static_cast<int>(c.op);
    ASSERT_EQ(ch.offTime.has_value(), c.offAfter.has_value()) << static_cast<int>(c.op);
    if (c.offAfter) {
      EXPECT_NEAR(*ch.offTime, *c.offAfter, 1e-9);
    }
  }
}

TEST(PollTimerSwitch, StartsAt200msAndStopsWithTheSockets) {
  std::vector<int> intervals;
  live::LiveSeams seams = live::CurrentLiveSeams();
  seams.setPollInterval = [&](int ms) { intervals.push_back(ms); };
  ksv::SeamGuard guard(live::SetLiveSeams, seams);
  live::StartPollTimer();
  live::StartSockets();
  live::StartSockets();
  EXPECT_EQ(live::gSocketsStarted, 1);
  live::StopSockets();
  EXPECT_EQ(intervals, (std::vector<int>{200, 0}));
  EXPECT_LT(live::gSocketsStarted, 1);
  live::StartSockets();  // a later start starts the library again
  EXPECT_EQ(live::gSocketsStarted, 1);
  live::StopSockets();
}

// The multicast log replay over a five-unit network. The clock moves only in
// the waits: each sleep of the wait loop is a quarter of a second.
class McReplay : public ::testing::Test {
 protected:
  void SetUp() override {
    ::setenv("KSV_CALC_LIB", "/nonexistent/libksvcalc32.so", 1);
    ksvcalc::ResetCalcBinding();
    ResetTaskState();
    dir = ::testing::TempDir() + "ksvmcreplay-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    appdirs::SetProgramFolder(dir);
    InitNetworkModel(model, 1, 5, 1);
    SwapModel(model);
    for (int u = 1; u <= 5; ++u) gUnits(u).name = "Unit " + std::to_string(u) + std::string(14, ' ');
    savedStatus = gGpsStatus;
    savedUnit = gGpsUnit;
    savedUdp = gGpsUdp;
    savedPort = gGpsPort;
    savedEast = gHemEast;
    savedNorth = gHemNorth;
    gHemEast = "O";
    gHemNorth = "N";
    gGpsStatus = 0;
    gGpsUnit = 2;
    EventLoopSeams loop;
    loop.timer = [this] { return now; };
    loop.sleep = [this](int) { now += 0.25; };
    loop.doEvents = [this] {
      ++events;
      if (onEvents) onEvents();
    };
    loop_.emplace(SetEventLoopSeams, loop);
    UiSeams ui;
    ui.status = [this](const std::string& t) { statuses.push_back(t); };
    ui_.emplace(SetUiSeams, ui);
    live::LiveSeams ls;
    ls.drawUnits = [this](int u, int m) { log.push_back("unit" + std::to_string(u) + "/" + std::to_string(m)); };
    ls.drawNetworks = [this](int m) { log.push_back("nets" + std::to_string(m) + "@" + std::to_string(now)); };
    live_.emplace(live::SetLiveSeams, ls);
  }
  void TearDown() override {
    gGpsStatus = 0;
    live::StartStopGps();
    gGpsStatus = savedStatus;
    gGpsUnit = savedUnit;
    gGpsUdp = savedUdp;
    gGpsPort = savedPort;
    gHemEast = savedEast;
    gHemNorth = savedNorth;
    SwapModel(model);
    appdirs::SetProgramFolder("");
    ResetTaskState();
    ksvcalc::ResetCalcBinding();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  // A line of the log as the receiver writes it.
  static std::string Line(int unit, float lon, float lat, const std::string& name = "Peer") {
    return live::ReceivedPositionLine(live::EncodePositionDatagram(unit, lon, lat, name, "12:00:00"), "12:00:01",
                                      0x7F000001, "12:00:02") +
           " ";
  }
  std::string Write(const std::string& text) {
    const std::string path = dir + "/log.txt";
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const std::string& l : log) n += l.rfind(what, 0) == 0;
    return n;
  }

  std::string dir;
  NetworkModel model;
  double now = 1000;
  int events = 0;
  std::function<void()> onEvents;
  std::vector<std::string> log, statuses;
  int32_t savedStatus = 0;
  int16_t savedUnit = 0;
  std::string savedUdp;
  int32_t savedPort = 0;
  std::string savedEast, savedNorth;
  std::optional<ksv::SeamGuard<EventLoopSeams>> loop_;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
};

TEST_F(McReplay, RecordsMoveUnitsAndAreSent) {
  // Our own sharing socket at a free loopback port receives what we send.
  gGpsUdp = "127.0.0.1";
  gGpsPort = FreePort(SOCK_DGRAM);
  gGpsStatus = kGpsSendOwn;
  live::StartStopGps();
  ASSERT_GE(live::gUdpSocket, 0);
  gUnits(4).locked = 255;
  gUnits(5).flags = 0;
  const UnitRecord locked = gUnits(4);
  const std::string path =
      Write(Line(3, 4.87f, 52.3627f) + "\r\n" + Line(2, -1.5f, -33.25f) + "\r\n" +  // the own GPS unit too
            Line(0, 1, 1) + "\r\n" + Line(6, 1, 1) + "\r\n" + Line(1, 0, 0) + "\r\n" +  // skipped
            "\r\n" + Line(4, 9, 9) + "\r\n" + Line(5, 7.5f, 45.5f) + "\r\n");
  live::ReplayGpsLog(path);
  EXPECT_NEAR(gUnits(3).lon, 4.87f, 1.0 / 3600);
  EXPECT_NEAR(gUnits(3).lat, 52.3627f, 1.0 / 3600);
  EXPECT_NEAR(gUnits(2).lon, -1.5f, 1.0 / 3600);
  EXPECT_NEAR(gUnits(2).lat, -33.25f, 1.0 / 3600);
  EXPECT_NEAR(gUnits(5).lon, 7.5f, 1.0 / 3600);  // after the empty line
  EXPECT_EQ(gUnits(1).lon, 0);
  EXPECT_EQ(gUnits(4), locked);
  // Names and enabled flags stay.
  EXPECT_EQ(gUnits(3).name, "Unit 3" + std::string(14, ' '));
  EXPECT_EQ(gUnits(5).flags, 0);
  // Every unit a track dot, the networks once at the end.
  EXPECT_EQ(log, (std::vector<std::string>{"unit3/2", "unit2/2", "unit5/2", "nets0@1000.000000"}));
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Beëindigd");
  // Each applied record went out over the sharing socket.
  std::vector<int> sent;
  for (std::string l; !(l = live::ReceiveUdpLine()).empty();) {
    const auto p = live::DecodePositionLine(l);
    ASSERT_TRUE(p);
    sent.push_back(p->unit);
  }
  EXPECT_EQ(sent, (std::vector<int>{3, 2, 5}));
}

TEST_F(McReplay, ALogWrittenByTheReceiverReplaysWhatWasReceived) {
  // Lines as the receiver logs them: control bytes and a "\" in a name, and
  // a record off the globe (refused when it came in).
  std::string far = live::EncodePositionDatagram(4, 5, 51, "Far", "12:00:00");
  far.replace(19, 2, "95");
  const std::vector<std::string> lines = {Line(3, 4.87f, 52.3627f, "Ab\r\nC\\0D\x01"),
                                          live::ReceivedPositionLine(far, "12:00:01", 0x7F000001, "12:00:02") + "*",
                                          Line(5, 7.5f, 45.5f, "Q\n")};
  gGpsStatus = kGpsRecordAll;
  for (const std::string& l : lines) live::LogUdpLine(l);
  gGpsStatus = 0;
  // One line each, read back as it was received.
  std::ifstream in(live::MulticastLogPath(), std::ios::binary);
  std::vector<std::string> read;
  for (std::string l; std::getline(in, l);) {
    ASSERT_FALSE(l.empty());
    EXPECT_EQ(l.back(), '\r');
    l.pop_back();
    read.push_back(live::UnescapeLogText(l));
  }
  EXPECT_EQ(read, lines);
  live::ReplayGpsLog(live::MulticastLogPath());
  EXPECT_NEAR(gUnits(3).lon, 4.87f, 1.0 / 3600);
  EXPECT_NEAR(gUnits(5).lat, 45.5f, 1.0 / 3600);
  EXPECT_EQ(gUnits(4).lat, 0);  // never moved off the globe
  EXPECT_EQ(Count("unit"), 2);
}

// Position texts as peers send them (the wire's letters O and N, E from a
// peer of another language, lower case, west and south, tenths of a
// second), read by the live receiver and by the replay of the log that
// holds them: the replay gives the position the live path gave.
TEST_F(McReplay, PositionTextsReplayWhereTheLivePathPutThem) {
  const std::string deg = "\xC2\xB0";
  struct Case {
    const char* what;
    std::string lon, lat;
    double wantLon, wantLat;
  };
  const Case cases[] = {
      {"the wire's letters", "004" + deg + "52'12.3\"O", "52" + deg + "21'45.6\"N", 4.8700833, 52.3626667},
      {"a peer writing E", "004" + deg + "52'12.3\"E", "52" + deg + "21'45.6\"N", 4.8700833, 52.3626667},
      {"lower case", "004" + deg + "52'12.3\"e", "52" + deg + "21'45.6\"n", 4.8700833, 52.3626667},
      {"lower-case o", "120" + deg + "00'00.9\"o", "00" + deg + "00'00.9\"N", 120.00025, 0.00025},
      {"west and south", "073" + deg + "59'02.4\"W", "40" + deg + "44'54.4\"Z", -73.984, -40.7484444},
      {"south as S", "018" + deg + "25'21.0\"O", "33" + deg + "55'30.0\"S", 18.4225, -33.925},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string datagram = "0003\t" + cp::ToCp1252(c.lon) + "\t" + cp::ToCp1252(c.lat) + "\t" +
                                 cp::ToFixedField("Peer", 20) + "\t12:00:00\t";
    const std::string line = live::ReceivedPositionLine(datagram, "12:00:01", 0x7F000001, "12:00:02");
    const std::optional<live::WirePosition> received = live::DecodePositionLine(line);
    ASSERT_TRUE(received);
    EXPECT_TRUE(received->lettersFound);
    EXPECT_NEAR(received->lon, c.wantLon, 1e-5);
    EXPECT_NEAR(received->lat, c.wantLat, 1e-5);
    gUnits(3) = UnitRecord{};
    live::ReplayGpsLog(Write(live::EscapeLogText(line + " ") + "\r\n"));
    EXPECT_FLOAT_EQ(gUnits(3).lon, received->lon);
    EXPECT_FLOAT_EQ(gUnits(3).lat, received->lat);
  }
}

// The log's lines end at CR LF as the receiver writes them, and at LF or
// CR alone as other tools save them: every line is a record.
TEST_F(McReplay, EveryLineEndEndsARecord) {
  for (const std::string end : {"\r\n", "\n", "\r"}) {
    SCOPED_TRACE(static_cast<int>(end.back()));
    for (const int u : {1, 3, 5}) gUnits(u) = UnitRecord{};
    log.clear();
    live::ReplayGpsLog(Write(Line(1, 4, 52) + end + "delay\t1" + end + Line(3, 5, 51) + end + Line(5, 6, 50) + end));
    EXPECT_NEAR(gUnits(1).lon, 4, 1e-4);
    EXPECT_NEAR(gUnits(3).lon, 5, 1e-4);
    EXPECT_NEAR(gUnits(5).lon, 6, 1e-4);
    EXPECT_NEAR(gUnits(5).lat, 50, 1e-4);
    EXPECT_EQ(Count("nets-1"), 1);  // the delay line read as one
  }
}

TEST_F(McReplay, DelayLinesPauseAndStopTheTrackDots) {
  const std::string path = Write(Line(1, 4, 52) + "\r\n" + "delay\t0\r\n" + "DeLaY\t5\r\n" + "delay\t30\r\n" +
                                 "delay\tx\r\n" + Line(3, 5, 51) + "\r\n");
  live::ReplayGpsLog(path);
  EXPECT_EQ(log, (std::vector<std::string>{"unit1/2", "nets-1@1000.000000", "nets-1@1001.000000",
                                           "nets-1@1006.000000", "nets-1@1016.000000", "nets0@1017.000000"}));
  EXPECT_NEAR(gUnits(3).lon, 5, 1e-4);  // moved, but no track dot after a delay line
}

TEST_F(McReplay, StopByTheUserEndsTheReplay) {
  const std::string path = Write(Line(1, 4, 52) + "\r\n" + Line(3, 5, 51) + "\r\n");
  onEvents = [&] {
    if (gUnits(1).lon != 0) StopTask();
  };
  live::ReplayGpsLog(path);
  EXPECT_NEAR(gUnits(1).lon, 4, 1e-4);
  EXPECT_EQ(gUnits(3).lon, 0);
  EXPECT_EQ(Count("nets"), 0);
  EXPECT_EQ(gBusy, 0);
}

TEST_F(McReplay, AMissingLogEndsTheTaskAtOnce) {
  live::ReplayGpsLog(dir + "/none.txt");
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gStatusText, "Beëindigd");
}

TEST_F(McReplay, ALineLongerThanTheLimitEndsTheReplayWithItsMessage) {
  const std::string path = Write(Line(1, 4, 52) + "\r\n" + std::string(size_t{3} << 20, '\t'));
  EXPECT_EQ(live::ReplayGpsLog(path), LineTooLongText(path, 2, kMaxTextLineBytes));
  EXPECT_NEAR(gUnits(1).lon, 4, 1e-4);
  EXPECT_EQ(gBusy, 0);
  const std::string whole = Write(Line(1, 5, 52) + "\r\n");
  EXPECT_EQ(live::ReplayGpsLog(whole), "");
}

TEST_F(McReplay, EventsOfTheReplayNeverStartASecondOne) {
  const std::string path = Write(Line(1, 4, 52) + "\r\n" + Line(3, 5, 51) + "\r\n");
  int nested = 0;
  onEvents = [&] {
    ++nested;
    const size_t before = log.size();
    live::ReplayGpsLog(path);  // a second start from the events of the first
    EXPECT_EQ(log.size(), before);
  };
  live::ReplayGpsLog(path);
  EXPECT_GE(nested, 2);
  EXPECT_EQ(Count("unit"), 2);
  EXPECT_EQ(Count("nets0"), 1);
}

}  // namespace
