// The APRS connection over loopback: the opening bytes a peer receives, an
// APRS-IS server sending the real capture, a packet engine sending monitor
// frames, failures and switching APRS off.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <ctime>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/startup.h"
#include "core/task.h"
#include "core/ui.h"
#include "aprs_peer.h"
#include "frozen_ticks.h"
#include "free_port.h"
#include "live/aprs.h"
#include "live/gps.h"
#include "live/sockets.h"
#include "mainwin/polltimer.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/codepage.h"
#include "platform/seams.h"

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

class AprsLink : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "ksvaprslink-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    appdirs::SetProgramFolder(dir);
    InitNetworkModel(model, 1, 50, 1);
    SwapModel(model);
    saved = {gAprsHost, gAprsPort, gAprsMode, gAprsMinUnit, gAprsServerFilter, gAprsLog, gGpsStatus};
    gAprsHost = "127.0.0.1";
    gAprsMode = kAprsOn | 2;
    gAprsMinUnit = 10;
    gAprsServerFilter = "t/p";
    gAprsLog = 0;
    gGpsStatus = 0;
    gBusy = 0;
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    UiSeams ui = CurrentUiSeams();
    ui.status = [this](const std::string& t) { statuses.push_back(t); };
    ui_.emplace(SetUiSeams, ui);
    live::LiveSeams ls;
    ls.lamp = [this](int l, live::LampOp op) { lamps.push_back(l * 10 + static_cast<int>(op)); };
    ls.aprsPath = [this](const live::AprsPath& p) { paths.push_back(p); };
    ls.doEvents = [this] { ++events; };
    live_.emplace(live::SetLiveSeams, ls);
  }
  void TearDown() override {
    gAprsMode = 0;
    live::ConnectAprs();
    gAprsHost = saved.host, gAprsPort = saved.port, gAprsMode = saved.mode, gAprsMinUnit = saved.minUnit;
    gAprsServerFilter = saved.filter, gAprsLog = saved.log, gGpsStatus = saved.gps;
    live::gAprsStations.clear();
    live::gAprsNextUnit = 0;
    SwapModel(model);
    appdirs::SetProgramFolder("");
    std::filesystem::remove_all(dir);
  }
  // Receives until the peer is done and nothing is pending.
  void Drain(const Peer& peer) {
    for (int i = 0; i < 5000; ++i) {
      while (live::ReceiveAprs()) {
      }
      if (peer.done() && live::PendingBytes(live::gAprsSocket) <= 0) {
        live::ReceiveAprs();
        return;
      }
      usleep(2000);
    }
  }
  bool StatusSeen(const std::string& t) const {
    for (const std::string& s : statuses) {
      if (s == t) return true;
    }
    return false;
  }
  struct Saved {
    std::string host;
    int32_t port;
    int16_t mode, minUnit;
    std::string filter;
    int16_t log;
    int32_t gps;
  } saved{};
  std::string dir;
  NetworkModel model;
  std::vector<std::string> statuses;
  std::vector<int> lamps;
  std::vector<live::AprsPath> paths;
  int events = 0;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
};

std::string Header(const std::string& filter) {
  std::string h(36, '\0');
  h[4] = 'm';
  return h + "\r\nuser nocall pass -1 vers ksv " + kProgramVersion + filter + "\r\n";
}

TEST_F(AprsLink, OpeningBytes) {
  EXPECT_EQ(live::AprsOpeningBytes("1.0.0", ""), Header(""));
  EXPECT_EQ(live::AprsOpeningBytes("1.0.0", "r/52/5/50"), Header(" filter r/52/5/50"));
  for (const char* filter : {"t/p", ""}) {
    gAprsServerFilter = filter;
    Peer peer("");
    gAprsPort = peer.port;
    live::ConnectAprs();
    ASSERT_GE(live::gAprsSocket, 0);
    EXPECT_TRUE(StatusSeen("Poging tot verbinding 127.0.0.1..."));
    EXPECT_TRUE(StatusSeen("Luistert naar packet node"));
    Drain(peer);
    EXPECT_EQ(peer.opening(), Header(*filter ? std::string(" filter ") + filter : std::string()));
  }
  // The Rx lamp shown and lit.
  EXPECT_NE(std::find(lamps.begin(), lamps.end(), live::kLampRx * 10 + static_cast<int>(live::LampOp::kShow)),
            lamps.end());
}

TEST_F(AprsLink, TheRealCaptureThroughAnAprsIsServer) {
  const std::string capture = ReadFile(std::string(KSV_TEST_DATA) + "/aprs/aprstestdata.txt");
  ASSERT_GT(capture.size(), 100000u);
  // The server ends its lines with CR LF.
  std::string text = "# aprsc 2.0.0\r\n# logresp nocall unverified, server T2TEST\r\n";
  std::vector<std::string> lines;
  std::istringstream in(capture);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    text += line + "\r\n";
  }
  // The lines with U or T as fifth character that carry a position.
  std::set<std::string> expected;
  for (const std::string& line : lines) {
    if (line.size() < 5 || (line[4] != 'U' && line[4] != 'T')) continue;
    const std::string b = "\n" + line + "\r";
    const live::AprsReport r =
        live::ParseAprsLine(reinterpret_cast<const uint8_t*>(b.data()), static_cast<int>(b.size()) - 1);
    EXPECT_FALSE(r.monitorFrame) << line;
    if (r.accepted && r.hasPosition) expected.insert(r.source);
  }
  ASSERT_GT(expected.size(), 30u);
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  Drain(peer);
  std::set<std::string> heard;
  for (const live::AprsStation& s : live::gAprsStations) heard.insert(s.call);
  for (const std::string& call : expected) EXPECT_TRUE(heard.count(call)) << call;
  EXPECT_GT(live::gAprsStations.size(), 700u);
  // Each text well-formed, whatever bytes the capture held; with the server
  // filter every report is recorded, and none at 0 N 0 E.
  for (const live::AprsStation& s : live::gAprsStations) {
    EXPECT_TRUE(cp::IsUtf8(s.info)) << s.call;
    EXPECT_FALSE(s.lat == 0 && s.lon == 0) << s.call;
    const int32_t u = live::FindAprsStation(s.call);
    if (u > 0) {
      EXPECT_FALSE(gUnits(u).lat == 0 && gUnits(u).lon == 0) << s.call;
    }
  }
  EXPECT_TRUE(paths.empty());
}

// Poll ticks with the program's APRS step: the lines each tick decoded (one
// status text per line) until the peer is done and nothing is left. Each line
// keeps the interface thread lineTime on the clock (Timer()).
std::vector<int> AprsTicks(const Peer& peer, std::vector<std::string>& statuses, double lineTime) {
  FrozenTicks t;
  double& now = t.now;
  mainwin::PollState& s = t.s;
  int16_t mode = gAprsMode;
  s.aprsMode = &mode;
  mainwin::PollSeams h;
  h.receiveAprs = [&] {
    const size_t before = statuses.size();
    if (!live::ReceiveAprs()) return false;
    now += lineTime * static_cast<double>(statuses.size() - before);
    return true;
  };
  std::vector<int> ticks;
  int idle = 0;
  for (int i = 0; i < 20000 && idle < 3; ++i) {
    const size_t before = statuses.size();
    EXPECT_TRUE(mainwin::PollTick(s, h, now));
    const int lines = static_cast<int>(statuses.size() - before);
    if (lines > 0) ticks.push_back(lines);
    const bool rest = live::PendingBytes(live::gAprsSocket) > 0;
    idle = lines == 0 && peer.done() && !rest ? idle + 1 : 0;
    if (lines == 0) usleep(2000);
    now += 0.2;
  }
  return ticks;
}

TEST_F(AprsLink, AFloodOfNewCallSignsKeepsTheTableAndEachTickBounded) {
  // 33,000 stations, each heard once, then the first of them again.
  constexpr int kStations = 33000;
  std::string text;
  for (int i = 0; i < kStations; ++i) text += "F" + std::to_string(i) + ">APRS,TCPIP*:!5212.34N/00512.34E>\r\n";
  text += "F0>APRS,TCPIP*:!5112.34N/00412.34E>\r\n";
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  statuses.clear();
  const std::vector<int> ticks = AprsTicks(peer, statuses, 0);
  int lines = 0;
  for (const int n : ticks) {
    EXPECT_LE(n, mainwin::kDrainStepsPerTick);
    lines += n;
  }
  EXPECT_EQ(lines, kStations + 1);
  EXPECT_EQ(*std::max_element(ticks.begin(), ticks.end()), mainwin::kDrainStepsPerTick);
  // The table holds its limit: the stations heard longest ago gave way, the
  // one heard last is there with its last report.
  EXPECT_EQ(live::gAprsStations.size(), static_cast<size_t>(live::kAprsStationLimit));
  EXPECT_EQ(live::AprsStationIndex("F1"), -1);
  EXPECT_EQ(live::AprsStationIndex("F233"), -1);
  EXPECT_GE(live::AprsStationIndex("F234"), 0);
  const int32_t last = live::AprsStationIndex("F0");
  ASSERT_GE(last, 0);
  EXPECT_NEAR(live::gAprsStations[static_cast<size_t>(last)].lat, 51.2057, 1e-4);
}

TEST_F(AprsLink, AFloodOfMonitorFramesFromAPacketEngineIsTakenInBoundedTicks) {
  // 1000 monitor frames, each 0.01' further north, and frames whose data is
  // longer than a line (cut at 512 bytes: no monitor frame, no position).
  constexpr int kFrames = 1000;
  std::string text = "\r\n";  // the line before the first frame
  for (int i = 0; i < kFrames; ++i) {
    char call[8], data[96];
    std::snprintf(call, sizeof call, "E%04d", i);
    std::snprintf(data, sizeof data, " 1:Fm %s To APRS <UI pid=F0 Len=24 >\r!51%05.2fN/00400.00E-\r", call, i * 0.01);
    text += MonitorFrame(call, data);
    if (i % 100 == 0) text += MonitorFrame("LONG", " 1:Fm LONG To APRS <UI >\r!5200.00N/00500.00E-" + std::string(3000, 'x') + "\r");
  }
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  statuses.clear();
  const std::vector<int> ticks = AprsTicks(peer, statuses, 0);
  int lines = 0;
  for (const int n : ticks) {
    EXPECT_LE(n, mainwin::kDrainStepsPerTick);
    lines += n;
  }
  EXPECT_EQ(lines, kFrames);
  for (const int i : {0, 1, 499, 999}) {
    char call[8];
    std::snprintf(call, sizeof call, "E%04d", i);
    const int32_t at = live::AprsStationIndex(call);
    ASSERT_GE(at, 0) << call;
    EXPECT_NEAR(live::gAprsStations[static_cast<size_t>(at)].lat, 51 + i * 0.01 / 60, 1e-5) << call;
  }
  EXPECT_EQ(live::AprsStationIndex("LONG"), -1);
}

TEST_F(AprsLink, AFloodOfReportsFillsTheLogUpToItsLimitAndSaysSoOnce) {
  struct Limit {
    int64_t saved = live::gAprsLogLimit;
    ~Limit() { live::gAprsLogLimit = saved; }
  } limit;
  live::gAprsLogLimit = 10000;
  gAprsLog = 1;
  live::LiveSeams ls = live::CurrentLiveSeams();
  ls.localNow = [] {
    std::tm tm{};
    tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 13, tm.tm_hour = 10, tm.tm_min = 11, tm.tm_sec = 12;
    return tm;
  };
  ksv::SeamGuard now(live::SetLiveSeams, ls);
  // 2000 reports from calls of one length (each log line is as long as the
  // next).
  constexpr int kReports = 2000;
  std::string text;
  for (int i = 0; i < kReports; ++i) {
    char call[8];
    std::snprintf(call, sizeof call, "F%04d", i);
    text += std::string(call) + ">APRS,TCPIP*:!5212.34N/00512.34E>\r\n";
  }
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  statuses.clear();
  AprsTicks(peer, statuses, 0);
  EXPECT_EQ(live::gAprsStations.size(), static_cast<size_t>(kReports));

  // The file holds the first reports, whole lines only, and stops before
  // its limit; the status line said so once.
  const std::string log = ReadFile(live::AprsLogPath());
  const std::string first = "F0000\t10:11:12\t 52.20567\t 5.205667\t";
  ASSERT_EQ(log.compare(0, first.size(), first), 0) << log.substr(0, 60);
  const size_t line = log.find("\r\n") + 2;
  const size_t kept = static_cast<size_t>(live::gAprsLogLimit) / line;
  EXPECT_EQ(log.size(), kept * line);
  EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), kept);
  char last[8];
  std::snprintf(last, sizeof last, "F%04d", static_cast<int>(kept) - 1);
  EXPECT_EQ(log.compare(log.size() - line, 6, std::string(last) + "\t"), 0) << log.substr(log.size() - line);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "log vol"), 1);
  // The stations are still heard and placed.
  EXPECT_GE(live::AprsStationIndex("F1999"), 0);

  // Room again (the file moved away): the next report is written, and a
  // call sign with a CR, an LF and a TAB in it is one escaped line.
  std::filesystem::rename(live::AprsLogPath(), dir + "/old.txt");
  Peer engine(MonitorFrame("N1CALL", " 1:Fm N1CALL To APRS <UI pid=F0 Len=24 >\r!5100.00N/00400.00E-\r") +
              MonitorFrame("A\tB\rC\nD", " 1:Fm A To APRS <UI pid=F0 Len=24 >\r!5100.00N/00400.00E-\r"));
  gAprsPort = engine.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  Drain(engine);
  const std::string again = ReadFile(live::AprsLogPath());
  EXPECT_EQ(std::count(again.begin(), again.end(), '\n'), 2) << again;
  EXPECT_NE(again.find("\r\nA\\09B\\0DC\\0AD\t10:11:12\t 51\t 4\t"), std::string::npos) << again;
}

TEST_F(AprsLink, ATickEndsOnceItsTimeIsSpent) {
  std::string text;
  for (int i = 0; i < 10; ++i) text += "T" + std::to_string(i) + ">APRS,TCPIP*:!5212.34N/00512.34E>\r\n";
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  for (int i = 0; i < 500 && !peer.done(); ++i) usleep(2000);
  usleep(20000);
  statuses.clear();
  // Each line 1/64 s: the fourth ends a tick past its 50 ms.
  EXPECT_EQ(AprsTicks(peer, statuses, 1.0 / 64), (std::vector<int>{4, 4, 2}));
}

TEST_F(AprsLink, MonitorFramesFromAPacketEngine) {
  gUnits(3).name = FixedText("N0CALL-2", 20);
  gUnits(3).lat = 52.0f;
  gUnits(3).lon = 5.0f;
  const std::string via = " 1:Fm N0CALL-9 To APRS Via N0CALL-2*,WIDE2-1 <UI pid=F0 Len=24 >[12:00:00]\r";
  const std::string text = MonitorFrame("N1CALL", " 1:Fm N1CALL To APRS <UI pid=F0 Len=24 >\r!5100.00N/00400.00E-\r") +
                           MonitorFrame("N0CALL-9", via + "!5212.34N/00512.34E>test\r") +
                           MonitorFrame("N2CALL", " 1:Fm N2CALL To APRS <UI pid=F0 Len=24 >\r!5000.00N/00300.00E-\r");
  Peer peer(text);
  gAprsPort = peer.port;
  live::ConnectAprs();
  ASSERT_GE(live::gAprsSocket, 0);
  Drain(peer);
  ASSERT_EQ(paths.size(), 1u);
  EXPECT_EQ(paths[0][1].slot, 3);
  EXPECT_TRUE(paths[0][1].heard);
  EXPECT_GT(paths[0][0].slot, 0);
  EXPECT_NEAR(paths[0][0].lat, 52.2057, 1e-4);
  bool n2 = false;
  for (const live::AprsStation& s : live::gAprsStations) n2 = n2 || s.call == "N2CALL";
  EXPECT_TRUE(n2);
}

TEST_F(AprsLink, FailureAndSwitchingOff) {
  gAprsPort = FreePort(SOCK_STREAM);  // nobody listens
  live::ConnectAprs();
  EXPECT_EQ(live::gAprsSocket, -1);
  EXPECT_EQ(statuses.back(), "Onmogelijk te vebinden met Packet node");
  EXPECT_FALSE(live::ReceiveAprs());
  // A host that cannot be found fails the same way.
  gAprsHost = "no-such-host.invalid";
  live::ConnectAprs();
  EXPECT_EQ(statuses.back(), "Onmogelijk te vebinden met Packet node");
  // Switched off: no attempt, no message, the Rx lamp closed.
  statuses.clear();
  lamps.clear();
  gAprsMode = 2;
  live::ConnectAprs();
  EXPECT_TRUE(statuses.empty());
  EXPECT_EQ(lamps, std::vector<int>{live::kLampRx * 10 + static_cast<int>(live::LampOp::kClose)});
  // The counter is prepared on every call.
  EXPECT_EQ(live::gAprsNextUnit, 10);
}

}  // namespace
