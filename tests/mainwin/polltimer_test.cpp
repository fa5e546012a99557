#include "mainwin/polltimer.h"

#include "core/helpers.h"
#include "platform/seams.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

using namespace mainwin;

namespace {
struct Fixture {
  int16_t busy = 0;
  int32_t gpsStatus = 0;
  int16_t gpsUnit = 0;
  float gpsTx = 0, gpsDraw = 0, gpsPlay = 0;
  int16_t aprsMode = 0;
  double gpsTimes[3] = {0, 0, 0};
  bool linkRefresh = false;
  double lamps[3] = {0, 0, 0};
  double picLabel = 0;
  PollState s;
  PollSeams h;
  std::vector<std::string> log;
  std::deque<std::string> replay;
  bool replayOpen = false;

  Fixture() {
    s.busy = &busy; s.gpsStatus = &gpsStatus; s.gpsUnit = &gpsUnit;
    s.gpsTx = &gpsTx; s.gpsDraw = &gpsDraw; s.gpsPlay = &gpsPlay; s.aprsMode = &aprsMode;
    s.gpsTimes = gpsTimes; s.linkRefresh = &linkRefresh; s.lampOffTimes = lamps;
    s.picLabelShownAt = &picLabel;
    h.setLampColor = [this](int i, uint32_t c) { log.push_back("lamp" + std::to_string(i) + "=" + std::to_string(c)); };
    h.hidePicLabels = [this] { log.push_back("hidelabels"); };
    h.sendUnitPositionUdp = [this](int u) { log.push_back("send" + std::to_string(u)); };
    h.drawUnits = [this](int u, int m) { log.push_back("draw" + std::to_string(u) + "/" + std::to_string(m)); };
    h.drawNetworks = [this](int w) { log.push_back("nets" + std::to_string(w)); };
    // The line reaches the NMEA reader whole; like the reader, the log keeps
    // it without the four characters the parser does not use.
    h.parseNmeaSentence = [this](const std::string& l) {
      EXPECT_GE(l.size(), 4u);
      log.push_back("parse:" + l.substr(0, l.size() - 4));
    };
    h.replayAtEnd = [this] { return replay.empty(); };
    h.readReplayLine = [this](std::string& l) {
      if (replay.empty()) return false;
      l = replay.front(); replay.pop_front(); return true;
    };
    h.closeReplayFile = [this] { log.push_back("close"); };
    h.closeIdleTileFiles = [this](double) { log.push_back("tiles"); };
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (auto& l : log) n += (l == what);
    return n;
  }
};
}  // namespace

TEST(PollTimer, SplashOnlyAnimates) {
  Fixture f;
  int anim = 0;
  f.h.splashShown = [] { return true; };
  f.h.splashAnimate = [&] { ++anim; };
  f.gpsStatus = kGpsSendOwn; f.gpsTx = 1; f.gpsUnit = 1;
  f.h.readGpsInput = [&] { f.log.push_back("gps"); return false; };
  EXPECT_TRUE(PollTick(f.s, f.h, 100));
  EXPECT_EQ(anim, 1);
  EXPECT_TRUE(f.log.empty());
}

TEST(PollTimer, LampGoesDarkAfterMidnight) {
  Fixture f;
  f.lamps[0] = 86399.8 + 1;  // lit at 23:59:59.8
  PollTick(f.s, f.h, 86399.9);
  EXPECT_EQ(f.lamps[0], 86400.8);
  PollTick(f.s, f.h, 0.1);   // first tick after midnight: entries become t
  PollTick(f.s, f.h, 0.3);   // and go dark at the next
  EXPECT_EQ(f.lamps[0], 0);
  EXPECT_EQ(f.Count("lamp0=" + std::to_string(kLampDark)), 1);
}

TEST(PollTimer, CatchUpSendsOnceAfterAStall) {
  Fixture f;
  f.gpsStatus = kGpsSendOwn; f.gpsTx = 60; f.gpsUnit = 3;
  PollTick(f.s, f.h, 1000);           // entry 0: due at once
  EXPECT_EQ(f.Count("send3"), 1);
  EXPECT_EQ(f.gpsTimes[0], 1060);
  PollTick(f.s, f.h, 1000 + 300);     // five minutes without ticks
  EXPECT_EQ(f.Count("send3"), 2);
  EXPECT_EQ(f.gpsTimes[0], 1360);
  PollTick(f.s, f.h, 1359);
  EXPECT_EQ(f.Count("send3"), 2);
  PollTick(f.s, f.h, 1360.1);
  EXPECT_EQ(f.Count("send3"), 3);
}

TEST(PollTimer, PeriodZeroSwitchesStepOff) {
  Fixture f;
  f.gpsStatus = kGpsSendOwn | kGpsRedrawTimed; f.gpsUnit = 1; f.linkRefresh = true;
  PollTick(f.s, f.h, 500);
  EXPECT_EQ(f.Count("send1"), 0);
  EXPECT_EQ(f.Count("nets0"), 0);
}

TEST(PollTimer, ReplayReadsUpToNextPositionSentenceThenEnds) {
  Fixture f;
  f.gpsStatus = kGpsReplay; f.gpsPlay = 2; f.gpsUnit = 1;
  f.h.processGpsUdp = [&] { f.log.push_back("udp"); return false; };
  f.replay = {"$GPGSV,x*11\r\n\r\n", "$GPRMC,a*22\r\n\r\n", "$GPGGA,b*33\r\n\r\n", "$GPXXX*44\r\n\r\n"};
  // Each line as read carries four characters that the parser does not get.
  PollTick(f.s, f.h, 10);
  EXPECT_EQ(f.log[0], "parse:$GPGSV,x*11");
  EXPECT_EQ(f.log[2], "parse:$GPRMC,a*22");
  EXPECT_EQ(f.Count("udp"), 0);       // no UDP while replaying
  PollTick(f.s, f.h, 11);             // not due yet
  EXPECT_EQ(f.Count("parse:$GPGGA,b*33"), 0);
  PollTick(f.s, f.h, 12.1);
  EXPECT_EQ(f.Count("parse:$GPGGA,b*33"), 1);
  EXPECT_EQ(f.gpsStatus & kGpsReplay, kGpsReplay);
  PollTick(f.s, f.h, 14.2);           // last line, then the end
  EXPECT_EQ(f.gpsStatus & kGpsReplay, 0);
  EXPECT_EQ(f.Count("close"), 1);
  PollTick(f.s, f.h, 16.3);
  EXPECT_EQ(f.Count("udp"), 1);       // the live branch resumes
}

TEST(PollTimer, ReplayStepsEndAtPositionSentencesOfAnyTalker) {
  Fixture f;
  f.gpsStatus = kGpsReplay; f.gpsPlay = 2; f.gpsUnit = 1;
  f.replay = {"$GNGSA,x*11\r\n\r\n", "$GNRMC,a*22\r\n\r\n", "$PGRMC,c*55\r\n\r\n", "$GNGGAH,e*77\r\n\r\n",
              "$GNRMCH,f*11\r\n\r\n", "$BDGGA,b*33\r\n\r\n", "$GPGSV,d*66\r\n\r\n",
              // Lower case, a tag block and a byte order mark before the "$".
              "$gngga,g*77\r\n\r\n", "\\s:r1*4A\\$GPRMC,h*11\r\n\r\n", "\xEF\xBB\xBF$GNRMC,i*22\r\n\r\n",
              "$gpgsv,j*33\r\n\r\n"};
  PollTick(f.s, f.h, 10);
  EXPECT_EQ(f.log,
            (std::vector<std::string>{"parse:$GNGSA,x*11", "draw1/1", "parse:$GNRMC,a*22", "draw1/1", "tiles"}));
  f.log.clear();
  PollTick(f.s, f.h, 12.1);  // a proprietary sentence or a receiver's own type does not end the step
  EXPECT_EQ(f.Count("parse:$PGRMC,c*55"), 1);
  EXPECT_EQ(f.Count("parse:$GNGGAH,e*77"), 1);
  EXPECT_EQ(f.Count("parse:$GNRMCH,f*11"), 1);
  EXPECT_EQ(f.Count("parse:$BDGGA,b*33"), 1);
  EXPECT_EQ(f.Count("parse:$GPGSV,d*66"), 0);
  // A sentence in lower case, or behind a tag block or a byte order mark,
  // ends its step as every reader of sentences finds it.
  const std::vector<std::string> steps[] = {{"parse:$GPGSV,d*66", "parse:$gngga,g*77"},
                                            {"parse:\\s:r1*4A\\$GPRMC,h*11"},
                                            {"parse:\xEF\xBB\xBF$GNRMC,i*22"},
                                            {"parse:$gpgsv,j*33"}};
  double t = 14.2;
  for (const std::vector<std::string>& step : steps) {
    f.log.clear();
    PollTick(f.s, f.h, t);
    t += 2.1;
    std::vector<std::string> parsed;
    for (const std::string& l : f.log) {
      if (l.rfind("parse:", 0) == 0) parsed.push_back(l);
    }
    EXPECT_EQ(parsed, step);
  }
}

TEST(PollTimer, AFailingStepEndsTheTick) {
  Fixture f;
  f.gpsStatus = kGpsReplay; f.gpsPlay = 2;
  f.replay = {"$GPRMC,a*22\r\n\r\n"};
  f.h.parseNmeaSentence = [](const std::string&) { throw std::runtime_error("parser failed"); };
  EXPECT_FALSE(PollTick(f.s, f.h, 10));
  EXPECT_EQ(f.Count("tiles"), 0);
  EXPECT_FALSE(f.s.inTick);
}

TEST(PollTimer, TrackedUnitNotDrawnDuringTaskOrInRedrawMode) {
  struct Case { int16_t busy; int32_t status; int draws; const char* want; };
  const Case cases[] = {
      {0, 0, 1, "draw2/1"}, {0, kGpsDrawMode2, 1, "draw2/2"},
      {5, 0, 0, ""}, {0, kGpsRedrawTimed, 0, ""},
  };
  for (const Case& c : cases) {
    Fixture f;
    f.busy = c.busy; f.gpsStatus = c.status; f.gpsUnit = 2;
    f.h.readGpsInput = [] { return true; };
    PollTick(f.s, f.h, 10);
    int n = 0;
    for (auto& l : f.log) n += l.rfind("draw", 0) == 0;
    EXPECT_EQ(n, c.draws);
    if (c.draws) {
      EXPECT_EQ(f.Count(c.want), 1);
    }
  }
}

TEST(PollTimer, TimedRedrawAndAprsOnlyWhenIdle) {
  Fixture f;
  f.gpsStatus = kGpsRedrawTimed; f.gpsDraw = 10; f.linkRefresh = true; f.aprsMode = 1;
  int aprs = 3, events = 0, refresh = 0;
  f.h.receiveAprs = [&] { return aprs-- > 0; };
  f.h.doEvents = [&] { ++events; };
  f.h.linkWindowShown = [] { return true; };
  f.h.refreshLinkWindow = [&] { ++refresh; };
  f.busy = 4;
  PollTick(f.s, f.h, 100);
  EXPECT_EQ(f.Count("nets0"), 0);
  EXPECT_EQ(aprs, 3);
  f.busy = 0;
  PollTick(f.s, f.h, 100.2);
  EXPECT_EQ(f.Count("nets0"), 1);
  EXPECT_EQ(refresh, 1);
  EXPECT_FALSE(f.linkRefresh);
  EXPECT_EQ(events, 3);
}

TEST(PollTimer, PictureLabelsHiddenAfter20s) {
  Fixture f;
  f.picLabel = 100;
  PollTick(f.s, f.h, 119.9);
  EXPECT_EQ(f.Count("hidelabels"), 0);
  PollTick(f.s, f.h, 120.1);
  EXPECT_EQ(f.Count("hidelabels"), 1);
  EXPECT_EQ(f.picLabel, 0);
}

TEST(PollTimer, EventsOfADrainLoopNeverStartAnotherTick) {
  Fixture f;
  f.gpsStatus = kGpsShareUdp;
  int datagrams = 3, reads = 0;
  f.h.readGpsInput = [&] { ++reads; return false; };
  f.h.processGpsUdp = [&] { return datagrams-- > 0; };
  f.h.doEvents = [&] { EXPECT_TRUE(PollTick(f.s, f.h, 100.1)); };  // the timer fires inside
  EXPECT_TRUE(PollTick(f.s, f.h, 100));
  EXPECT_EQ(reads, 1);
  EXPECT_FALSE(f.s.inTick);
  PollTick(f.s, f.h, 100.2);
  EXPECT_EQ(reads, 2);
}

TEST(PollTimer, ShortReplayLinesArePassedOverAndTheTickGoesOn) {
  // Empty, short and damaged lines between the sentences: none of them ends
  // the tick, the position sentence behind them is still replayed in the same
  // step and the later steps of the tick run.
  for (const std::string bad : {"", "$", "ab\r", "\x01\x02\x03"}) {
    Fixture f;
    f.gpsStatus = kGpsReplay; f.gpsPlay = 2; f.gpsUnit = 1;
    f.replay = {"$GPGSV,x*11", bad, bad, "$GPRMC,a*22", "$GPRMC,b*33"};
    for (std::string& l : f.replay) {
      if (l[0] == '$' && l.size() > 3) l += "\r\n\r\n";  // four characters the parser does not get
    }
    EXPECT_TRUE(PollTick(f.s, f.h, 10)) << bad.size();
    EXPECT_EQ(f.Count("parse:$GPGSV,x*11"), 1);
    EXPECT_EQ(f.Count("parse:$GPRMC,a*22"), 1);
    EXPECT_EQ(f.Count("parse:$GPRMC,b*33"), 0);
    EXPECT_EQ(f.Count("tiles"), 1);   // the rest of the tick ran
    EXPECT_EQ(f.Count("draw1/1"), 2); // a passed-over line draws nothing
    EXPECT_EQ(f.gpsStatus & kGpsReplay, kGpsReplay);
    EXPECT_TRUE(PollTick(f.s, f.h, 12.1));
    EXPECT_EQ(f.Count("parse:$GPRMC,b*33"), 1);
    EXPECT_EQ(f.gpsStatus & kGpsReplay, 0);
  }
  // A log that ends in a short line still ends the replay.
  Fixture f;
  f.gpsStatus = kGpsReplay; f.gpsPlay = 2;
  f.replay = {"$GPRMC,a*22\r\n\r\n", ""};
  EXPECT_TRUE(PollTick(f.s, f.h, 10));
  EXPECT_TRUE(PollTick(f.s, f.h, 12.1));
  EXPECT_EQ(f.gpsStatus & kGpsReplay, 0);
  EXPECT_EQ(f.Count("close"), 1);
  EXPECT_FALSE(f.s.shortReplayLineReported);
}

TEST(PollTimer, AReplayRunWithoutPositionsIsSpreadOverTicks) {
  // 600 lines without a position before the next $GPRMC: a due tick takes
  // at most the drain bound of lines, the ticks after it go on at once until
  // the sentence is played, then the replay waits for its interval again.
  Fixture f;
  f.gpsStatus = kGpsReplay; f.gpsPlay = 2; f.gpsUnit = 1;
  for (int i = 0; i < 600; ++i) f.replay.push_back("$GPGSV,x*11\r\n\r\n");
  f.replay.push_back("$GPRMC,a*22\r\n\r\n");
  f.replay.push_back("$GPRMC,b*33\r\n\r\n");
  std::vector<int> lines;
  for (const double t : {10.0, 10.2, 10.4, 10.6, 12.3}) {
    const size_t before = f.replay.size();
    EXPECT_TRUE(PollTick(f.s, f.h, t));
    lines.push_back(static_cast<int>(before - f.replay.size()));
  }
  EXPECT_EQ(lines, (std::vector<int>{kDrainStepsPerTick, kDrainStepsPerTick, 600 - 2 * kDrainStepsPerTick + 1, 0, 1}));
  EXPECT_EQ(f.Count("parse:$GPRMC,a*22"), 1);
  EXPECT_EQ(f.Count("parse:$GPRMC,b*33"), 1);
  EXPECT_EQ(f.gpsStatus & kGpsReplay, 0);
}

TEST(PollTimer, DrainLoopsStopAtTheirStepsOrTimeForTheTick) {
  // A step that always has work: each one takes `cost` seconds on the clock.
  struct Case {
    double start, cost;
    int steps;
  } cases[] = {
      {100, 0, kDrainStepsPerTick},           // a frozen clock: the step bound
      {100, 1.0 / 64, 4},                     // 4/64 s passes the 50 ms
      {100, 1.0, 1},                          // one slow step ends the tick
      {86399.99, 1.0 / 64, 1},                // the clock wraps at midnight
  };
  for (const Case& c : cases) {
    double now = c.start;
    EventLoopSeams loop = CurrentEventLoopSeams();
    loop.timer = [&] { return now; };
    ksv::SeamGuard clock(SetEventLoopSeams, loop);
    int steps = 0, events = 0;
    const auto step = [&] {
      ++steps;
      now += c.cost;
      if (now >= 86400) now -= 86400;
      return true;
    };
    EXPECT_EQ(DrainBounded(step, [&] { ++events; }), c.steps) << c.cost;
    EXPECT_EQ(steps, c.steps);
    EXPECT_EQ(events, c.steps);
    if (c.start > 86000) continue;
    // Through a tick: the GPS, the UDP and the APRS drain each get their own
    // budget.
    Fixture f;
    f.gpsStatus = kGpsShareUdp; f.aprsMode = 1;
    int gps = 0, udp = 0, aprs = 0;
    now = c.start;
    f.h.readGpsInput = [&] { ++gps; return step(); };
    f.h.processGpsUdp = [&] { ++udp; return step(); };
    f.h.receiveAprs = [&] { ++aprs; return step(); };
    PollTick(f.s, f.h, 10);
    EXPECT_EQ(gps, c.steps) << c.cost;
    EXPECT_EQ(udp, c.steps) << c.cost;
    EXPECT_EQ(aprs, c.steps) << c.cost;
  }
  // A step without work ends the loop at once.
  EXPECT_EQ(DrainBounded([] { return false; }, nullptr), 0);
  EXPECT_EQ(DrainBounded(nullptr, nullptr), 0);
}
