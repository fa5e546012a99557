// The live inputs end to end: NMEA logs through a loopback TCP server and a
// pseudo-terminal, position sharing over loopback, the GPS log and its replay
// through the main timer's steps with an injected clock.
#include "live/gps.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <pty.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "another_user.h"
#include "free_port.h"
#include "frozen_ticks.h"

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <optional>
#include <random>
#include <fstream>
#include <iostream>
#include <sstream>
#include <thread>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/optionbits.h"
#include "core/ui.h"
#include "live/datagram.h"
#include "live/nmea.h"
#include "live/sockets.h"
#include "nmea_sentences.h"
#include "nmea_streams.h"
#include "mainwin/polltimer.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "platform/seams.h"

namespace fs = std::filesystem;

namespace {

std::string ReadFile(const std::string& path) {
  std::ifstream f(path, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

// The last fix of a log as the source would give it.
live::NmeaFix LastFix(const std::string& text, bool gga) {
  live::NmeaFix last;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    const size_t star = line.find('*');
    if (line.empty() || line[0] != '$' || star == std::string::npos) continue;
    const live::NmeaFix f = live::ReadNmeaFix(line.substr(0, star), gga);
    if (f.valid) last = f;
  }
  return last;
}

// A one-shot TCP server on 127.0.0.1 that sends a text in chunks and closes.
class NmeaServer {
 public:
  // held: the text waits until Release.
  explicit NmeaServer(std::string text, bool held = false) : text_(std::move(text)), held_(held) {
    fd_ = BoundLoopbackSocket(SOCK_STREAM, port);
    listen(fd_, 1);
    thread_ = std::thread([this] {
      const int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      for (int i = 0; i < 5000 && held_; ++i) usleep(1000);
      for (size_t p = 0; p < text_.size(); p += 700) {
        const std::string chunk = text_.substr(p, 700);
        if (send(c, chunk.data(), chunk.size(), MSG_NOSIGNAL) < 0) break;
      }
      close(c);
      done_ = true;
    });
  }
  ~NmeaServer() {
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  bool done() const { return done_; }
  void Release() { held_ = false; }
  int port = 0;

 private:
  std::string text_;
  std::atomic<bool> held_{false};
  int fd_ = -1;
  std::thread thread_;
  std::atomic<bool> done_{false};
};

// "$" + body + "*" + its checksum + CR LF.
std::string Sentence(const std::string& body) {
  unsigned x = 0;
  for (const char c : body) x ^= static_cast<unsigned char>(c);
  char sum[3];
  std::snprintf(sum, sizeof sum, "%02X", x);
  return "$" + body + "*" + sum + "\r\n";
}

class LiveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = ::testing::TempDir() + "ksvlive-XXXXXX";
    ASSERT_NE(mkdtemp(dir.data()), nullptr);
    appdirs::SetProgramFolder(dir);
    InitNetworkModel(model, 1, 5, 1);
    SwapModel(model);
    saved = {gGpsStatus, gGpsUnit, gGpsSerial, gGpsSpeed, gGpsLog, gGpsUdp, gGpsPort, gLocalGpsHost, gLocalGpsPort};
    gGpsStatus = 0;
    gGpsUnit = 2;
    gGpsLog = "GPS.TXT";
    live::gGpsUdpAllowed.clear();
    live::gGpsTimeText.clear();
    live::gLinkRefresh = false;
    UiSeams ui = CurrentUiSeams();
    ui.status = [this](const std::string& t) { statuses.push_back(t); };
    ui_.emplace(SetUiSeams, ui);
    live::LiveSeams ls;
    ls.lamp = [this](int l, live::LampOp op) { lamps.push_back(l * 10 + static_cast<int>(op)); };
    ls.localNow = [] {
      std::tm tm{};
      tm.tm_year = 126, tm.tm_mon = 11, tm.tm_mday = 13, tm.tm_hour = 10, tm.tm_min = 11, tm.tm_sec = 12;
      return tm;
    };
    ls.monitorOpen = [this] { return monitorOpen; };
    ls.monitorChange = [this](int ch, const std::string& t) { monitor.push_back(std::to_string(ch) + "|" + t); };
    live_.emplace(live::SetLiveSeams, ls);
  }
  void TearDown() override {
    gGpsStatus = 0;
    live::StartStopGps();
    live::gGpsSerialDevice.clear();
    live::gGpsUdpAllowed.clear();
    gGpsStatus = saved.status;
    gGpsUnit = saved.unit;
    gGpsSerial = saved.serial;
    gGpsSpeed = saved.speed;
    gGpsLog = saved.log;
    gGpsUdp = saved.udp;
    gGpsPort = saved.port;
    gLocalGpsHost = saved.host;
    gLocalGpsPort = saved.hostPort;
    SwapModel(model);
    appdirs::SetProgramFolder("");
    std::error_code ec;
    fs::remove_all(dir, ec);
  }
  bool StatusSeen(const std::string& t) const {
    for (const std::string& s : statuses) {
      if (s.find(t) != std::string::npos) return true;
    }
    return false;
  }
  // Reads the live source, sentence by sentence, until the server is done
  // and nothing is pending.
  void Drain(const NmeaServer& server) {
    for (int i = 0; i < 4000; ++i) {
      while (live::ReadGpsInput()) {
      }
      if (server.done() && live::PendingBytes(live::gGpsTcpSocket) <= 0) {
        while (live::ReadGpsInput()) {
        }
        return;
      }
      usleep(2000);
    }
  }

  struct Saved {
    int32_t status;
    int16_t unit, serial, speed;
    std::string log, udp;
    int32_t port;
    std::string host;
    int32_t hostPort;
  } saved{};
  std::string dir;
  NetworkModel model;
  std::vector<std::string> statuses, monitor;
  std::vector<int> lamps;
  bool monitorOpen = false;
  std::optional<ksv::SeamGuard<UiSeams>> ui_;
  std::optional<ksv::SeamGuard<live::LiveSeams>> live_;
};

const char* const kLogs[] = {"gpsbabel_reference_track.nmea", "bundg_zeus_9.log"};

// The main window's timer wired to the real GPS replay, one replay step a
// second, as the program wires it.
struct ReplayTimer {
  int16_t busy = 0;
  float play = 1;
  double offTimes[3] = {0, 0, 0};
  double label = 0;
  mainwin::PollState s;
  mainwin::PollSeams h;
  ReplayTimer() {
    s.busy = &busy;
    s.gpsStatus = &gGpsStatus;
    s.gpsUnit = &gGpsUnit;
    s.gpsPlay = &play;
    s.gpsTimes = live::gGpsTimes;
    s.linkRefresh = &live::gLinkRefresh;
    s.lampOffTimes = offTimes;
    s.picLabelShownAt = &label;
    h.replayAtEnd = live::ReplayAtEnd;
    h.readReplayLine = live::ReadReplayLine;
    h.closeReplayFile = live::CloseGpsLogFile;
    h.parseNmeaSentence = [](const std::string& l) { live::ParseReplayedLine(l); };
  }
  ReplayTimer(const ReplayTimer&) = delete;
  ReplayTimer& operator=(const ReplayTimer&) = delete;
};

TEST_F(LiveTest, NmeaLogsOverTcpEndAtTheirLastFix) {
  for (const char* name : kLogs) {
    for (const bool gga : {false, true}) {
      const std::string text = ReadFile(std::string(KSV_TEST_DATA) + "/nmea/" + name);
      ASSERT_FALSE(text.empty()) << name;
      const live::NmeaFix last = LastFix(text, gga);
      ASSERT_TRUE(last.valid);
      gUnits(2) = UnitRecord{};
      const UnitRecord other = gUnits(1);
      NmeaServer server(text);
      gLocalGpsHost = " 127.0.0.1 ";
      gLocalGpsPort = server.port;
      gGpsStatus = kGpsLiveInput | kGpsTcpSource | kGpsUseChecksum | (gga ? kGpsUseGga : 0);
      live::StartStopGps();
      ASSERT_GE(live::gGpsTcpSocket, 0) << name;
      Drain(server);
      EXPECT_FLOAT_EQ(gUnits(2).lon, last.lon) << name << gga;
      EXPECT_FLOAT_EQ(gUnits(2).lat, last.lat) << name << gga;
      EXPECT_EQ(gUnits(2).flags & 1, 1);
      EXPECT_EQ(live::gGpsTimeText, last.timeText);
      EXPECT_TRUE(live::gLinkRefresh);
      EXPECT_EQ(gUnits(1), other);
      gGpsStatus = 0;
      live::StartStopGps();
      EXPECT_EQ(live::gGpsTcpSocket, -1);
    }
  }
}

TEST_F(LiveTest, NmeaLogOverAPseudoTerminal) {
  const std::string text = ReadFile(std::string(KSV_TEST_DATA) + "/nmea/bundg_zeus_9.log");
  const live::NmeaFix last = LastFix(text, false);
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  live::gGpsSerialDevice = name;
  gGpsSerial = 1;
  gGpsSpeed = 4800;
  gGpsStatus = kGpsLiveInput | kGpsUseChecksum;
  live::StartStopGps();
  ASSERT_GE(live::gComPort, 0);
  // The master side never blocks: write what fits, read, until all went
  // through and the line has stayed empty for a while.
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  for (int idle = 0, i = 0; idle < 100 && i < 100000; ++i) {
    if (written < text.size()) {
      const ssize_t n = write(master, text.data() + written, std::min<size_t>(512, text.size() - written));
      if (n > 0) written += static_cast<size_t>(n);
    }
    while (live::ReadGpsInput()) {
    }
    idle = written == text.size() && live::PendingBytes(live::gComPort) == 0 ? idle + 1 : 0;
    usleep(500);
  }
  ASSERT_EQ(written, text.size());
  while (live::ReadGpsInput()) {
  }
  EXPECT_FLOAT_EQ(gUnits(2).lon, last.lon);
  EXPECT_FLOAT_EQ(gUnits(2).lat, last.lat);
  live::CloseComPort();
  EXPECT_EQ(live::gComPort, -1);
  close(slave);
  close(master);
}

TEST_F(LiveTest, ASerialFloodIsReadAtMost4096BytesACall) {
  // 1000 fixes written as fast as the pseudo-terminal takes them: no call
  // takes more than 4096 bytes, each hands over one sentence, and every fix
  // arrives as it was sent, also those split between two reads.
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  live::gGpsSerialDevice = name;
  gGpsSerial = 1;
  gGpsSpeed = 9600;
  gGpsStatus = kGpsLiveInput | kGpsUseChecksum;
  live::StartStopGps();
  ASSERT_GE(live::gComPort, 0);
  constexpr int kFixes = 1000;
  std::string text;
  for (int i = 0; i < kFixes; ++i) {
    char body[80];
    std::snprintf(body, sizeof body, "GPRMC,120000,A,50%06.3f,N,00400.000,E,0,0,010124,,", i * 0.001);
    text += Sentence(body);
  }
  fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
  size_t written = 0;
  int fixes = 0, most = 0;
  for (int idle = 0, i = 0; idle < 50 && i < 20000; ++i) {
    if (written < text.size()) {
      const ssize_t n = write(master, text.data() + written, text.size() - written);
      if (n > 0) written += static_cast<size_t>(n);
    }
    for (bool sentence = true; sentence;) {
      const int before = live::PendingBytes(live::gComPort);
      sentence = live::ReadGpsInput();
      most = std::max(most, before - live::PendingBytes(live::gComPort));
      if (!sentence) break;
      EXPECT_NEAR(gUnits(2).lat, 50 + fixes * 0.001 / 60, 5e-6) << fixes;
      ++fixes;
    }
    idle = written == text.size() && live::PendingBytes(live::gComPort) == 0 ? idle + 1 : 0;
    usleep(200);
  }
  ASSERT_EQ(written, text.size());
  EXPECT_EQ(fixes, kFixes);
  EXPECT_GT(most, 0);
  EXPECT_LE(most, static_cast<int>(live::kGpsReadChunk));
  live::CloseComPort();
  close(slave);
  close(master);
}

TEST_F(LiveTest, SerialPortOutOfRangeOpensNothing) {
  gGpsSerial = 0;
  gGpsSpeed = 4800;
  gGpsStatus = kGpsLiveInput;
  live::StartStopGps();
  EXPECT_EQ(live::gComPort, -1);
  EXPECT_FALSE(live::ReadGpsInput());
}

TEST_F(LiveTest, TcpConnectFailureIsReported) {
  for (const std::string host : {"127.0.0.1", "no-such-host.invalid", ""}) {
    statuses.clear();
    gLocalGpsHost = host;
    gLocalGpsPort = FreePort(SOCK_STREAM);
    gGpsStatus = kGpsLiveInput | kGpsTcpSource;
    live::StartStopGps();
    EXPECT_EQ(live::gGpsTcpSocket, -1) << host;
    EXPECT_TRUE(StatusSeen("GPS verbindingsfout")) << host;
  }
}

TEST_F(LiveTest, AFloodOfSentencesIsReadInBoundedStepsAndDecodedAcrossReads) {
  struct Limit {
    int64_t saved = live::gGpsLogLimit;
    ~Limit() { live::gGpsLogLimit = saved; }
  } limit;
  live::gGpsLogLimit = 10000;
  // Noise without a sentence, an endless sentence without its "*", one with
  // a wrong checksum, then 1200 fixes, each 0.001' further north and east.
  constexpr int kFixes = 1200;
  std::string text = std::string(6000, 'N') + "$GPRMC," + std::string(9000, 'A') + "\r\n" +
                     "$GPRMC,120000,A,4000.000,N,00300.000,E,0,0,010124,,*00\r\n";
  std::vector<std::string> bodies;
  for (int i = 0; i < kFixes; ++i) {
    char body[80];
    std::snprintf(body, sizeof body, "GPRMC,120000,A,50%06.3f,N,004%06.3f,E,0,0,010124,,", i * 0.001, i * 0.001);
    bodies.push_back(body);
    text += Sentence(body);
  }
  NmeaServer server(text, true);
  gLocalGpsHost = "127.0.0.1";
  gLocalGpsPort = server.port;
  gGpsStatus = kGpsLiveInput | kGpsTcpSource | kGpsUseChecksum | kGpsLogOn;
  live::StartStopGps();
  ASSERT_GE(live::gGpsTcpSocket, 0);
  const int room = 4 << 20;  // the whole flood waits in the socket
  setsockopt(live::gGpsTcpSocket, SOL_SOCKET, SO_RCVBUF, &room, sizeof room);
  server.Release();
  for (int i = 0; i < 2000 && live::PendingBytes(live::gGpsTcpSocket) < static_cast<int>(text.size()); ++i)
    usleep(1000);
  ASSERT_EQ(live::PendingBytes(live::gGpsTcpSocket), static_cast<int>(text.size()));

  // The main timer's ticks on a frozen clock.
  FrozenTicks t;
  double& now = t.now;
  mainwin::PollState& s = t.s;
  s.gpsStatus = &gGpsStatus;
  s.gpsUnit = &gGpsUnit;
  mainwin::PollSeams h;
  std::vector<int> reads;  // bytes each call took from the socket
  int fixes = 0, taken = 0, draws = 0;
  h.readGpsInput = [&] {
    const int before = live::PendingBytes(live::gGpsTcpSocket);
    const bool sentence = live::ReadGpsInput();
    const int read = before - live::PendingBytes(live::gGpsTcpSocket);
    if (read > 0) reads.push_back(read);
    if (sentence) {
      // Every fix as it was sent, also those split between two reads.
      EXPECT_LT(fixes, kFixes);
      EXPECT_NEAR(gUnits(2).lat, 50 + fixes * 0.001 / 60, 5e-6) << fixes;
      EXPECT_NEAR(gUnits(2).lon, 4 + fixes * 0.001 / 60, 5e-6) << fixes;
      ++fixes;
      ++taken;
    }
    return sentence;
  };
  h.drawUnits = [&](int unit, int mode) {
    EXPECT_EQ(unit, 2);
    EXPECT_EQ(mode, 1);
    ++draws;
  };
  std::vector<int> ticks;
  for (int i = 0, idle = 0; i < 200 && idle < 3; ++i) {
    taken = 0;
    EXPECT_TRUE(mainwin::PollTick(s, h, now));
    if (taken > 0) ticks.push_back(taken);
    idle = taken == 0 && live::PendingBytes(live::gGpsTcpSocket) == 0 ? idle + 1 : 0;
    now += 0.2;
  }
  // At most 256 sentences a tick, drawn once a tick; at most 4096 bytes a
  // read, each read taking all it may.
  EXPECT_EQ(ticks, (std::vector<int>{256, 256, 256, 256, 176}));
  EXPECT_EQ(draws, 5);
  EXPECT_EQ(fixes, kFixes);
  ASSERT_EQ(reads.size(), (text.size() + live::kGpsReadChunk - 1) / live::kGpsReadChunk);
  for (size_t i = 0; i + 1 < reads.size(); ++i) EXPECT_EQ(reads[i], 4096) << i;
  EXPECT_EQ(reads.back(), static_cast<int>(text.size() - (reads.size() - 1) * live::kGpsReadChunk));

  // The GPS log holds its opening line and the first fixes, whole lines up
  // to its limit, and said "log vol" once.
  gGpsStatus = 0;
  live::StartStopGps();
  const std::string log = ReadFile(dir + "/GPS.TXT");
  const std::string opening = "Start log 10:11:12 13-12-2026\r\n";
  const size_t line = bodies[0].size() + 5;  // "$", the checksum digits, CR LF
  const size_t kept = (10000 - opening.size()) / line;
  ASSERT_EQ(log.size(), opening.size() + kept * line);
  EXPECT_EQ(log.compare(0, opening.size(), opening), 0);
  const std::string last = Sentence(bodies[kept - 1]);
  EXPECT_EQ(log.substr(log.size() - line), last.substr(0, last.size() - 5) + last.substr(last.size() - 4));
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "log vol"), 1);
}

// Logging started on a log whose last line has no line end (written by
// another tool, or cut short): "Start log" begins a line of its own, so the
// last sentence still gives its fix when the log is replayed.
TEST_F(LiveTest, StartLogBeginsALineOfItsOwn) {
  const std::string rmc = Sent("GPRMC,120000,A,5200.000,N,00400.000,E,0,0,010124,,");
  struct Case {
    std::string before;  // the log as it was
    std::string end;     // what comes between it and "Start log"
  };
  const Case cases[] = {{"", ""},           {rmc, "\r\n"},        {rmc + "\r\n", ""},
                        {rmc + "\n", ""},   {rmc + "\r", "\n"},     {"Start log 10:00:00 13-12-2026", "\r\n"}};
  gGpsLog = dir + "/GPS.TXT";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.before);
    std::ofstream(gGpsLog, std::ios::binary | std::ios::trunc) << c.before;
    gGpsStatus = kGpsLogOn;
    EXPECT_EQ(live::StartStopGps(), "");
    gGpsStatus = 0;
    live::StartStopGps();
    EXPECT_EQ(ReadFile(gGpsLog), c.before + c.end + "Start log 10:11:12 13-12-2026\r\n");
    // Read back by the replay: the sentence gives its fix.
    gUnits(2) = UnitRecord{};
    gGpsStatus = kGpsReplay;
    ASSERT_EQ(live::StartStopGps(), "");
    int fixes = 0;
    for (std::string line; live::ReadReplayLine(line);) fixes += live::ParseReplayedLine(line) ? 1 : 0;
    EXPECT_EQ(fixes, c.before.rfind(rmc, 0) == 0 ? 1 : 0);
    gGpsStatus = 0;
    live::StartStopGps();
  }
}

TEST_F(LiveTest, GpsLogWrittenAndReplayedByTheTimer) {
  const std::string rmc1 = "$GPRMC,120000,A,5200.000,N,00400.000,E,0,0,010124,,*", rmc2 =
                                                                                       "$GPRMC,120001,A,5201.000,N,00401.000,E,0,0,010124,,*";
  auto sum = [](const std::string& s) {
    unsigned x = 0;
    for (size_t i = 1; i + 1 < s.size(); ++i) x ^= static_cast<unsigned char>(s[i]);
    char b[3];
    std::snprintf(b, sizeof b, "%02X", x);
    return std::string(b);
  };
  const std::string gga = "$GPGGA,120002,5300.000,N,00500.000,E,1,08,0.9,1,M,1,M,,*";
  const std::string feed = rmc1 + sum(rmc1) + "\r\n" + "$GPGSV,1,1,0*00\r\n" + gga + sum(gga) + "\r\n" + rmc2 +
                           sum(rmc2) + "\r\n";
  NmeaServer server(feed);
  gLocalGpsHost = "127.0.0.1";
  gLocalGpsPort = server.port;
  gGpsStatus = kGpsLiveInput | kGpsTcpSource | kGpsLogOn | kGpsUseChecksum;
  live::StartStopGps();
  Drain(server);
  gGpsStatus = 0;
  live::StartStopGps();
  const std::string logged = ReadFile(dir + "/GPS.TXT");
  const std::string r1 = rmc1.substr(0, rmc1.size() - 1) + sum(rmc1);
  const std::string r2 = rmc2.substr(0, rmc2.size() - 1) + sum(rmc2);
  EXPECT_EQ(logged, "Start log 10:11:12 13-12-2026\r\n" + r1 + "\r\n" + r2 + "\r\n");

  // Replay: one fix per interval, through the timer's replay step.
  gUnits(2) = UnitRecord{};
  gGpsStatus = kGpsReplay;
  live::StartStopGps();
  ReplayTimer timer;
  mainwin::PollState& s = timer.s;
  mainwin::PollSeams& h = timer.h;
  std::vector<std::string> draws;
  h.drawUnits = [&](int u, int m) { draws.push_back(std::to_string(u) + "/" + std::to_string(m)); };
  double t = 100;
  EXPECT_TRUE(mainwin::PollTick(s, h, t));
  EXPECT_NEAR(gUnits(2).lat, 52.0f, 1e-5);
  EXPECT_TRUE(gGpsStatus & kGpsReplay);
  EXPECT_TRUE(mainwin::PollTick(s, h, t + 0.5));  // not due yet
  EXPECT_NEAR(gUnits(2).lat, 52.0f, 1e-5);
  EXPECT_TRUE(mainwin::PollTick(s, h, t + 1.1));
  EXPECT_NEAR(gUnits(2).lat, 52.0f + 1.0f / 60, 1e-5);
  EXPECT_FALSE(gGpsStatus & kGpsReplay);  // the end of the file ends the replay
  EXPECT_TRUE(live::ReplayAtEnd());
}

// A receiver of any talker, sending its sentences over TCP: in each mode
// the unit takes every fix of that sentence type (the long GGA of the MTK
// and SkyTraq chips among them) and ends at the last one; what a reader
// refuses moves nothing.
TEST_F(LiveTest, AReceiverOfAnyTalkerMovesItsUnit) {
  std::string feed;
  for (const RealSentence& c : RealSentences()) feed += std::string(c.sentence) + "\r\n";
  for (const bool gga : {false, true}) {
    const char type = gga ? 'G' : 'R';
    int expected = 0;
    const RealSentence* last = nullptr;
    for (const RealSentence& c : RealSentences()) {
      if (!c.fix || c.type != type) continue;
      ++expected;
      last = &c;
    }
    ASSERT_NE(last, nullptr);
    gUnits(2) = UnitRecord{};
    statuses.clear();
    NmeaServer server(feed);
    gLocalGpsHost = "127.0.0.1";
    gLocalGpsPort = server.port;
    gGpsStatus = kGpsLiveInput | kGpsTcpSource | kGpsUseChecksum | (gga ? kGpsUseGga : 0);
    live::StartStopGps();
    ASSERT_GE(live::gGpsTcpSocket, 0);
    Drain(server);
    EXPECT_EQ(static_cast<int>(statuses.size()), expected) << "gga " << gga;  // one status line a fix
    EXPECT_NEAR(gUnits(2).lat, last->lat, 1e-5) << last->what;
    EXPECT_NEAR(gUnits(2).lon, last->lon, 1e-5) << last->what;
    gGpsStatus = 0;
    live::StartStopGps();
  }
}

// A log of sentences as receivers send them, replayed line by line in each
// mode: a line whose checksum does not match, or whose fields are garbled,
// moves nothing.
TEST_F(LiveTest, ReplayedSentencesAsReceiversSendThem) {
  gGpsLog = dir + "/GPS.TXT";
  for (const bool gga : {false, true}) {
    for (const RealSentence& c : RealSentences()) {
      std::ofstream(gGpsLog, std::ios::binary) << "Start log 10:00:00 13-12-2026\r\n" << c.sentence << "\r\n";
      gUnits(2) = UnitRecord{};
      gGpsStatus = kGpsReplay | (gga ? kGpsUseGga : 0);
      EXPECT_EQ(live::StartStopGps(), "");
      std::string line;
      int taken = 0;
      while (live::ReadReplayLine(line)) taken += live::ParseReplayedLine(line) ? 1 : 0;
      const bool expected = c.fix && c.type == (gga ? 'G' : 'R');
      EXPECT_EQ(taken, expected ? 1 : 0) << c.what << " gga " << gga;
      EXPECT_NEAR(gUnits(2).lat, expected ? c.lat : 0, 1e-5) << c.what;
      EXPECT_NEAR(gUnits(2).lon, expected ? c.lon : 0, 1e-5) << c.what;
      live::CloseGpsLogFile();
    }
  }
}

// The fixes a path gave against those of the table, in order.
void ExpectFixes(const std::vector<StreamFix>& got, const std::vector<StreamFix>& want, const std::string& where) {
  ASSERT_EQ(got.size(), want.size()) << where;
  for (size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].lat, want[i].lat, 1e-5) << where << ", fix " << i;
    EXPECT_NEAR(got[i].lon, want[i].lon, 1e-5) << where << ", fix " << i;
  }
}

// Streams as real set-ups deliver them (a multiplexer's AIS lines between
// the GPS sentences, a sentence cut by a line end, a receiver's own
// sentence types, CR-only line ends, the program's own log): the local GPS
// over TCP, checksums checked and not, and the same bytes replayed as the
// GPS log give the fixes of the table, in order, and no other.
TEST_F(LiveTest, StreamsGiveTheirFixesOnTheLiveAndReplayPaths) {
  std::vector<StreamFix> seen;
  UiSeams ui = CurrentUiSeams();
  ui.status = [&](const std::string& t) {
    // Each fix shows its time on the status line once the unit stands on it.
    if (t.find("UTC") != std::string::npos) seen.push_back({gUnits(2).lat, gUnits(2).lon});
  };
  ksv::SeamGuard fixes(SetUiSeams, ui);
  gGpsLog = dir + "/GPS.TXT";
  for (const NmeaStream& s : NmeaStreams()) {
    for (const int m : {0, 1}) {
      const std::string mode = m ? " (GGA)" : " (RMC)";
      for (const bool checked : {true, false}) {
        seen.clear();
        gUnits(2) = UnitRecord{};
        NmeaServer server(s.bytes);
        gLocalGpsHost = "127.0.0.1";
        gLocalGpsPort = server.port;
        gGpsStatus = kGpsLiveInput | kGpsTcpSource | (checked ? kGpsUseChecksum : 0) | (m ? kGpsUseGga : 0);
        live::StartStopGps();
        ASSERT_GE(live::gGpsTcpSocket, 0);
        Drain(server);
        gGpsStatus = 0;
        live::StartStopGps();
        ExpectFixes(seen, checked ? s.live[m] : s.liveUnchecked[m],
                    s.what + mode + (checked ? ", live" : ", live unchecked"));
      }
      seen.clear();
      gUnits(2) = UnitRecord{};
      std::ofstream(gGpsLog, std::ios::binary) << s.bytes;
      gGpsStatus = kGpsReplay | (m ? kGpsUseGga : 0);
      ASSERT_EQ(live::StartStopGps(), "");
      std::string line;
      while (live::ReadReplayLine(line)) live::ParseReplayedLine(line);
      ExpectFixes(seen, s.replay[m], s.what + mode + ", replay");
      gGpsStatus = 0;
      live::StartStopGps();
    }
  }
}

// The streams replayed as the GPS log by the main timer's replay step (the
// CR-only log among them, a lower-case log, tag blocks): one fix a due tick,
// every one of them, and the replay ends with the file. A tick ends at an
// RMC or GGA line however it is written, so no two fixes play in one tick.
TEST_F(LiveTest, StreamsReplayOneFixATickThroughTheTimer) {
  bool crOnlySeen = false;
  gGpsLog = dir + "/GPS.TXT";
  for (const NmeaStream& stream : NmeaStreams()) {
    crOnlySeen = crOnlySeen || stream.what == "a log with CR-only line ends";
    for (const int m : {0, 1}) {
      SCOPED_TRACE(stream.what + (m ? " (GGA)" : " (RMC)"));
      std::ofstream(gGpsLog, std::ios::binary) << stream.bytes;
      gGpsStatus = kGpsReplay | (m ? kGpsUseGga : 0);
      ASSERT_EQ(live::StartStopGps(), "");
      ReplayTimer timer;
      mainwin::PollState& s = timer.s;
      mainwin::PollSeams& h = timer.h;
      // A tick that ends at a line of the other type moves nothing: the
      // places the unit stood on, one after the other.
      std::vector<StreamFix> seen;
      gUnits(2) = UnitRecord{};
      for (int tick = 0; tick < 400 && (gGpsStatus & kGpsReplay); ++tick) {
        EXPECT_TRUE(mainwin::PollTick(s, h, 100 + 1.1 * tick));
        const StreamFix at{gUnits(2).lat, gUnits(2).lon};
        if (at.lat != 0 && (seen.empty() || seen.back().lat != at.lat || seen.back().lon != at.lon))
          seen.push_back(at);
      }
      EXPECT_EQ(gGpsStatus & kGpsReplay, 0);  // ended with the file
      ExpectFixes(seen, stream.replay[m], "timer replay");
      gGpsStatus = 0;
      live::StartStopGps();
    }
  }
  EXPECT_TRUE(crOnlySeen);
}

// A named pipe or a folder where the log to replay should be is refused at
// once (opening a pipe would wait for a writer), and the refusal names it.
TEST_F(LiveTest, NeitherTheReplayNorTheLogOpensANamedPipe) {
  const std::string pipe = dir + "/pipe.txt", folder = dir + "/folder.txt";
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  fs::create_directory(folder);
  for (const int mode : {kGpsReplay, kGpsLogOn}) {
    for (const std::string& path : {pipe, folder}) {
      SCOPED_TRACE(path + (mode == kGpsReplay ? " replayed" : " logged"));
      gGpsLog = path;
      gGpsStatus = mode;
      // Should the opening wait for the other end of the pipe, it comes
      // after 5 s: the test then fails instead of hanging.
      std::atomic<bool> returned{false}, rescued{false};
      std::thread watchdog([&] {
        for (int i = 0; i < 500 && !returned; ++i) usleep(10000);
        if (returned || path != pipe) return;
        rescued = true;
        const int fd = open(pipe.c_str(), mode == kGpsReplay ? O_WRONLY : O_RDONLY);
        if (fd >= 0) close(fd);
      });
      const std::string refusal = live::StartStopGps();
      returned = true;
      watchdog.join();
      EXPECT_FALSE(rescued);
      EXPECT_EQ(refusal, NotAFileText(path));
      if (mode == kGpsReplay) {
        EXPECT_TRUE(live::ReplayAtEnd());
      }
      gGpsStatus = 0;
      live::StartStopGps();
    }
  }
}

// A log that is an ordinary file, or none yet, but cannot be opened is
// said too: no permission to read or write it, its folder missing or a file
// where its folder should be. A missing log to replay stays silent.
TEST_F(LiveTest, ALogThatCannotBeOpenedIsSaid) {
  ASSERT_EQ(::chmod(dir.c_str(), 0755), 0);  // reachable by the other user
  std::ofstream(dir + "/locked.txt") << "Start log 10:00:00 13-12-2026\r\n";
  std::ofstream(dir + "/readonly.txt") << "Start log 10:00:00 13-12-2026\r\n";
  std::ofstream(dir + "/plain.txt") << "x";
  std::ofstream(dir + "/GPS.TXT") << "";
  ASSERT_EQ(::chmod((dir + "/GPS.TXT").c_str(), 0666), 0);  // the other user may write this one
  ASSERT_EQ(::chmod((dir + "/locked.txt").c_str(), 0), 0);
  ASSERT_EQ(::chmod((dir + "/readonly.txt").c_str(), 0444), 0);
  struct Case {
    int mode;
    std::string path;
    std::string refusal;
    bool opened;
  };
  const Case cases[] = {
      {kGpsLogOn, dir + "/absent/GPS.TXT", "Kan niet schrijven naar " + dir + "/absent/GPS.TXT (map bestaat niet)", false},
      {kGpsLogOn, dir + "/plain.txt/GPS.TXT", "Kan niet schrijven naar " + dir + "/plain.txt/GPS.TXT (map bestaat niet)",
       false},
      {kGpsLogOn, dir + "/readonly.txt", "Kan niet schrijven naar " + dir + "/readonly.txt (alleen-lezen)", false},
      {kGpsLogOn, dir + "/GPS.TXT", "", true},
      {kGpsReplay, dir + "/locked.txt", "Kan niet lezen van " + dir + "/locked.txt", false},
      {kGpsReplay, dir + "/readonly.txt", "", true},
      {kGpsReplay, dir + "/absent/GPS.TXT", "", false},  // nothing to replay, without a word
      {kGpsReplay, dir + "/none.txt", "", false},
  };
  const bool permissions = AsAnotherUser::Possible();
  if (!permissions) std::cout << "[   NOTE   ] files without permission are open to this user here: not tried\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path + (c.mode == kGpsReplay ? " replayed" : " logged"));
    const bool permissionRow =
        (c.path == dir + "/readonly.txt" && c.mode == kGpsLogOn) || c.path == dir + "/locked.txt";
    if (!permissions && permissionRow) continue;
    gGpsLog = c.path;
    gGpsStatus = c.mode;
    std::string refusal;
    {
      AsAnotherUser user;
      refusal = live::StartStopGps();
    }
    EXPECT_EQ(refusal, c.refusal);
    if (c.mode == kGpsReplay) {
      EXPECT_EQ(!live::ReplayAtEnd(), c.opened);
    }
    gGpsStatus = 0;
    live::StartStopGps();
  }
  EXPECT_EQ(ReadFile(dir + "/GPS.TXT"), "Start log 10:11:12 13-12-2026\r\n");
  EXPECT_EQ(ReadFile(dir + "/readonly.txt"), "Start log 10:00:00 13-12-2026\r\n");
}

TEST_F(LiveTest, ReplayOfAMissingLogDoesNothing) {
  gGpsLog = dir + "/none.txt";
  gGpsStatus = kGpsReplay;
  EXPECT_EQ(live::StartStopGps(), "");  // without a word
  EXPECT_TRUE(live::ReplayAtEnd());
  std::string line;
  EXPECT_FALSE(live::ReadReplayLine(line));
}

// A GPS log line longer than the limit ends the replay: the lines before it
// are read, then the file is closed and the status line names it and the line.
TEST_F(LiveTest, ReplayEndsAtALineLongerThanTheLimit) {
  gGpsLog = dir + "/GPS.TXT";
  const std::string atLimit(kMaxTextLineBytes, '$');
  {
    std::ofstream out(gGpsLog, std::ios::binary);
    out << "Start log\r\n" << atLimit << "\r\n" << std::string(size_t{2} << 20, '$');
  }
  gGpsStatus = kGpsReplay;
  live::StartStopGps();
  std::string line;
  ASSERT_TRUE(live::ReadReplayLine(line));
  EXPECT_EQ(line, "Start log");
  ASSERT_TRUE(live::ReadReplayLine(line));
  EXPECT_EQ(line, atLimit);
  EXPECT_FALSE(live::ReadReplayLine(line));
  EXPECT_TRUE(line.empty());
  EXPECT_TRUE(live::ReplayAtEnd());
  ASSERT_FALSE(statuses.empty());
  EXPECT_EQ(statuses.back(), LineTooLongText(live::GpsLogPath(), 3, kMaxTextLineBytes));
  EXPECT_FALSE(live::ReadReplayLine(line));
}

// Sharing over loopback: a second socket plays the peer.
class SharingTest : public LiveTest {
 protected:
  void Open(const std::string& dest) {
    gGpsPort = FreePort(SOCK_DGRAM);
    gGpsUdp = dest;
    gGpsStatus = kGpsShareUdp | kGpsSendOwn | kGpsRecordAll;
    live::StartStopGps();
    peer = live::OpenUdpSocket(0);
  }
  void TearDown() override {
    live::CloseHandle(peer);
    LiveTest::TearDown();
  }
  bool Process() {
    for (int i = 0; i < 500; ++i) {
      if (live::ProcessGpsUdp()) return true;
      usleep(2000);
    }
    return false;
  }
  int peer = -1;
};

TEST_F(SharingTest, ReceivedDatagramsAppliedOrRefused) {
  Open("127.0.0.1");
  ASSERT_GE(live::gUdpSocket, 0);
  EXPECT_TRUE(StatusSeen("Geen toegang tot groep. Unicast al in gebruik."));
  gUnits(4).locked = 255;
  monitorOpen = true;
  struct Case {
    int unit;
    bool applied;
    std::string name = "Peer";   // the bytes sent
    std::string shown = "Peer";  // the unit's name without its padding
  };
  // A name with control bytes is applied with a blank for each of them: the
  // peer's position still counts, and nothing shown, drawn or saved carries them.
  const Case cases[] = {Case{1, true},  Case{0, false}, Case{6, false}, Case{2, false}, Case{4, false},
                        Case{3, true, std::string("P\0e\r\ne\x1B\x7Fr\x81\t", 11), "P e  e  r"}};
  for (const Case& c : cases) {
    monitor.clear();
    const UnitRecord before = gUnits(c.unit >= 1 && c.unit <= 5 ? c.unit : 1);
    std::string d = live::EncodePositionDatagram(c.unit, 4.5f, 52.25f, "", "");
    d.replace(32, 20, (c.name + std::string(20, ' ')).substr(0, 20));  // the name field's bytes
    ASSERT_TRUE(live::SendDatagram(peer, d, 0x7F000001, gGpsPort));
    ASSERT_TRUE(Process()) << c.unit;
    ASSERT_EQ(monitor.size(), 1u);
    const std::string& text = monitor[0];
    EXPECT_EQ(text.substr(0, 2), std::to_string(c.unit) + "|");
    EXPECT_EQ(text.substr(text.size() - 2), c.applied ? "  " : "* ") << c.unit;
    if (c.applied) {
      EXPECT_NEAR(gUnits(c.unit).lon, 4.5f, 1e-4);
      EXPECT_NEAR(gUnits(c.unit).lat, 52.25f, 1e-4);
      EXPECT_EQ(gUnits(c.unit).name, c.shown + std::string(20 - c.shown.size(), ' '));
      EXPECT_EQ(gUnits(c.unit).flags & 1, 1);
    } else if (c.unit >= 1 && c.unit <= 5) {
      EXPECT_EQ(gUnits(c.unit), before);
    }
  }
  // A "$" text only lights the lamp and is shown on channel 0.
  monitor.clear();
  ASSERT_TRUE(live::SendDatagram(peer, "$GPRMC,x", 0x7F000001, gGpsPort));
  ASSERT_TRUE(Process());
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(monitor[0].substr(0, 10), "0|$GPRMC,x");
  EXPECT_FALSE(live::ProcessGpsUdp());
  // Every line went to today's multicast log.
  const std::string log = ReadFile(dir + "/" + live::MulticastLogName(gUnits(2).name, 2026, 12, 13));
  EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), std::ssize(cases) + 1);
  // With the monitor closed the status line shows the sender.
  monitorOpen = false;
  ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(3, 1, 1, "", ""), 0x7F000001, gGpsPort));
  ASSERT_TRUE(Process());
  EXPECT_TRUE(StatusSeen("UDP Rx [127.000.000.001]10:11:12"));
}

// Runs poll ticks with the program's sharing step until one takes nothing;
// the datagrams each tick took. Every datagram costs stepTime on the clock
// (Timer()) of the interface thread.
std::vector<int> SharingTicks(double stepTime, int maxTicks = 50) {
  FrozenTicks t;
  double& now = t.now;
  mainwin::PollState& s = t.s;
  s.gpsStatus = &gGpsStatus;
  int taken = 0;
  mainwin::PollSeams h;
  h.processGpsUdp = [&] {
    if (!live::ProcessGpsUdp()) return false;
    ++taken;
    now += stepTime;
    return true;
  };
  std::vector<int> ticks;
  for (int i = 0; i < maxTicks; ++i) {
    taken = 0;
    EXPECT_TRUE(mainwin::PollTick(s, h, now));
    if (taken == 0) break;
    ticks.push_back(taken);
    now += 0.2;
  }
  return ticks;
}

TEST_F(SharingTest, AFloodIsTakenInBoundedTicksAndMovesOnlyWhatWasSent) {
  Open("127.0.0.1");
  ASSERT_GE(live::gUdpSocket, 0);
  const int buffer = 4 << 20;  // room for the whole flood in the socket
  setsockopt(live::gUdpSocket, SOL_SOCKET, SO_RCVBUF, &buffer, sizeof buffer);
  monitorOpen = true;
  for (int u = 1; u <= 5; ++u) {
    gUnits(u).lon = static_cast<float>(u);
    gUnits(u).lat = 50;
  }
  const std::vector<UnitRecord> before = {gUnits(1), gUnits(2), gUnits(3), gUnits(4), gUnits(5)};
  // Empty, the largest, short, random and off-the-globe datagrams, then
  // valid ones for unit 1.
  std::vector<std::string> flood = {"", std::string(65507, '7'), "0003", "0004\t", "0005\r\n0005\t\r\n", "9E99"};
  std::mt19937 random(7);
  for (int i = 0; i < 40; ++i) {
    std::string d(1 + random() % 300, '\0');
    for (char& c : d) c = static_cast<char>(random());
    flood.push_back(d);
  }
  std::string far = live::EncodePositionDatagram(3, 4.5f, 52.25f, "Far", "");
  far.replace(19, 2, "95");  // latitude 95
  flood.push_back(far);
  far = live::EncodePositionDatagram(4, 4.5f, 52.25f, "Far", "");
  far.replace(5, 3, "190");  // longitude 190
  flood.push_back(far);
  const size_t odd = flood.size();
  for (int i = 0; i < 300; ++i) flood.push_back(live::EncodePositionDatagram(1, 4.5f, 52.25f, "Peer", ""));
  for (const std::string& d : flood) ASSERT_TRUE(live::SendDatagram(peer, d, 0x7F000001, gGpsPort)) << d.size();
  usleep(50000);

  // At most 256 datagrams a tick, the rest in the next ones.
  const std::vector<int> ticks = SharingTicks(0);
  ASSERT_EQ(ticks.size(), 2u);
  EXPECT_EQ(ticks[0], mainwin::kDrainStepsPerTick);
  EXPECT_EQ(static_cast<size_t>(ticks[0] + ticks[1]), flood.size());
  // Only unit 1 moved, to where it was sent; every odd datagram refused.
  EXPECT_NEAR(gUnits(1).lon, 4.5f, 1e-4);
  EXPECT_NEAR(gUnits(1).lat, 52.25f, 1e-4);
  for (int u = 2; u <= 5; ++u) EXPECT_EQ(gUnits(u), before[static_cast<size_t>(u - 1)]) << u;
  ASSERT_EQ(monitor.size(), flood.size());
  for (size_t i = 0; i < odd; ++i) {
    if (monitor[i].rfind("0|$", 0) == 0) continue;  // a "$" text carries no result
    EXPECT_EQ(monitor[i].substr(monitor[i].size() - 2), "* ") << i;
  }
  // One log line per datagram, whatever bytes it held.
  const std::string log = ReadFile(live::MulticastLogPath());
  EXPECT_EQ(static_cast<size_t>(std::count(log.begin(), log.end(), '\n')), flood.size());
  EXPECT_EQ(std::count(log.begin(), log.end(), '\r'), std::count(log.begin(), log.end(), '\n'));

  // Datagrams that each keep the interface thread 1/64 s: four a tick
  // (the fourth ends past 50 ms on the clock).
  for (int i = 0; i < 10; ++i)
    ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(1, 4, 52, "P", ""), 0x7F000001, gGpsPort));
  usleep(50000);
  EXPECT_EQ(SharingTicks(1.0 / 64), (std::vector<int>{4, 4, 2}));
}

TEST_F(SharingTest, TheDaysLogStopsAtItsLimitAndSaysSoOnce) {
  Open("127.0.0.1");
  ASSERT_GE(live::gUdpSocket, 0);
  struct Limit {
    int64_t saved = live::gMulticastLogLimit;
    ~Limit() { live::gMulticastLogLimit = saved; }
  } limit;
  live::gMulticastLogLimit = 1000;
  for (int i = 0; i < 30; ++i) {
    ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(1, 4, 52, "P\r\n", ""), 0x7F000001, gGpsPort));
    ASSERT_TRUE(Process());
  }
  const uintmax_t size = fs::file_size(live::MulticastLogPath());
  EXPECT_LE(size, 1000u);
  EXPECT_GT(size, 800u);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), "log vol"), 1);
  // The positions are still taken.
  EXPECT_NEAR(gUnits(1).lat, 52, 1e-4);
}

// A day's log that cannot take a line (read-only, whoever runs the program)
// is left as it is and the status line says why, once; the positions are
// still taken. Once a line of it is written again, the next refusal is said
// again.
TEST_F(SharingTest, AReadOnlyDaysLogIsKeptAndSaidOnce) {
  Open("127.0.0.1");
  ASSERT_GE(live::gUdpSocket, 0);
  const std::string log = live::MulticastLogPath();
  const std::string refused = "Kan niet schrijven naar " + log + " (alleen-lezen)";
  {
    std::ofstream(log, std::ios::binary) << "old\r\n";
  }
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(1, 4, 52 + i, "P", ""), 0x7F000001, gGpsPort));
    ASSERT_TRUE(Process());
  }
  EXPECT_EQ(ReadFile(log), "old\r\n");
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), refused), 1);
  EXPECT_NEAR(gUnits(1).lat, 54, 1e-4);
  ASSERT_EQ(::chmod(log.c_str(), 0644), 0);
  ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(1, 4, 51, "P", ""), 0x7F000001, gGpsPort));
  ASSERT_TRUE(Process());
  EXPECT_GT(ReadFile(log).size(), 5u);
  ASSERT_EQ(::chmod(log.c_str(), 0444), 0);
  ASSERT_TRUE(live::SendDatagram(peer, live::EncodePositionDatagram(1, 4, 50, "P", ""), 0x7F000001, gGpsPort));
  ASSERT_TRUE(Process());
  ::chmod(log.c_str(), 0644);
  EXPECT_EQ(std::count(statuses.begin(), statuses.end(), refused), 2);
}

TEST_F(SharingTest, OwnDatagramsSentToThePeer) {
  Open("127.0.0.1");
  ASSERT_GE(live::gUdpSocket, 0);
  // Our datagrams go to 127.0.0.1 at the shared port: that is our own socket.
  gUnits(3).lon = 4.5f;
  gUnits(3).lat = 52.25f;
  live::gGpsTimeText = "12:00:01";
  live::SendUnitPositionUdp(3);
  live::SendUnitPositionUdp(0);   // no unit: nothing sent
  live::SendUnitPositionUdp(99);
  monitorOpen = true;
  ASSERT_TRUE(Process());
  ASSERT_EQ(monitor.size(), 1u);
  EXPECT_EQ(monitor[0].substr(0, 6), "3|0003");
  EXPECT_NE(monitor[0].find("12:00:01"), std::string::npos);
  EXPECT_FALSE(live::ProcessGpsUdp());
}

TEST_F(SharingTest, UnresolvedHostOpensNoSocket) {
  Open("no-such-host.invalid");
  EXPECT_EQ(live::gUdpSocket, -1);
  EXPECT_TRUE(StatusSeen("Opzoeken van no-such-host.invalid...Fout!"));
}

TEST_F(SharingTest, MulticastGroupOverLoopback) {
  Open("239.255.77.77");
  ASSERT_GE(live::gUdpSocket, 0);
  if (StatusSeen("Geen toegang tot groep")) GTEST_SKIP() << "this host lets no socket join a multicast group";
  gUnits(3).lon = 4.5f;
  live::SendUnitPositionUdp(3);
  monitorOpen = true;
  if (!Process()) GTEST_SKIP() << "the kernel routes no multicast back to this host here";
  EXPECT_EQ(monitor[0].substr(0, 6), "3|0003");
}

TEST_F(SharingTest, BroadcastSocket) {
  Open("127.255.255.255");
  ASSERT_GE(live::gUdpSocket, 0);
  EXPECT_FALSE(StatusSeen("Geen toegang tot groep"));
  live::SendUnitPositionUdp(3);
  monitorOpen = true;
  if (!Process()) GTEST_SKIP() << "the kernel routes no broadcast to loopback here";
  EXPECT_EQ(monitor[0].substr(0, 6), "3|0003");
}

TEST_F(LiveTest, AllowedSenders) {
  live::gGroupAddress = 0;
  EXPECT_TRUE(live::SenderAllowed(0x7F000001));
  EXPECT_TRUE(live::SenderAllowed(0x7F000102));
  EXPECT_FALSE(live::SenderAllowed(0x08080808));
  live::gGpsUdpAllowed = "1.2.3.4, 8.8.8.8;9.9.9.9";
  EXPECT_TRUE(live::SenderAllowed(0x08080808));
  live::gGpsUdpAllowed.clear();
  live::gGroupAddress = 0x08080808;  // the unicast peer
  EXPECT_TRUE(live::SenderAllowed(0x08080808));
  live::gGroupAddress = 0xEFFF4D4D;  // a group is no peer
  EXPECT_FALSE(live::SenderAllowed(0xEFFF4D4D));
  live::gGroupAddress = 0;
}

}  // namespace
