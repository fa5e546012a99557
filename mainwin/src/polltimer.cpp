#include "mainwin/polltimer.h"

#include "core/helpers.h"
#include "core/nmeasentence.h"
#include "platform/passover.h"

#include <iostream>
#include <utility>

double gLampOffTimes[3] = {0, 0, 0};
double gPicLabelShownAt = 0;

namespace mainwin {

void CatchUp(double& e, double p, double t) {
  e += p;
  if (t > e) e = t + p;
}

namespace {
// Fallback storage until the GPS subsystem binds its own.
double gFallbackGpsTimes[3] = {0, 0, 0};
bool gFallbackLinkRefresh = false;

template <typename T>
T Get(const T* p) { return p ? *p : T{}; }

void DrawTracked(PollState& s, const PollSeams& h) {
  const int32_t st = Get(s.gpsStatus);
  if ((st & kGpsRedrawTimed) == 0 && Get(s.busy) == 0 && Get(s.gpsUnit) > 0 && h.drawUnits)
    h.drawUnits(Get(s.gpsUnit), (st & kGpsDrawMode2) ? 2 : 1);
}

// The shortest replayed line that can carry a sentence: the parser takes a
// line without its last four characters (the two checksum digits and the
// last two of the last field).
constexpr size_t kReplayCutChars = 4;

// A line whose sentence is an RMC or GGA of any talker, read as every
// reader of sentences reads it (in either letter case, from its "$"), ends
// a replay step.
bool EndsReplayStep(const std::string& line) {
  const std::string type = NmeaSentenceType(NmeaSentenceOf(line));
  return type == "RMC" || type == "GGA";
}
PollSeams& InstalledPoll() {
  static PollSeams seams;
  return seams;
}
}  // namespace

int DrainBounded(const std::function<bool()>& step, const std::function<void()>& doEvents) {
  if (!step) return 0;
  const double start = Timer();
  int done = 0;
  while (done < kDrainStepsPerTick) {
    const double elapsed = Timer() - start;
    if (elapsed < 0 || elapsed >= kDrainTimePerTick__s) break;
    if (!step()) break;
    ++done;
    if (doEvents) doEvents();
  }
  return done;
}

PollSeams SetPollSeams(PollSeams seams) { return std::exchange(InstalledPoll(), std::move(seams)); }

const PollSeams& CurrentPollSeams() { return InstalledPoll(); }

bool PollTick(PollState& s, const PollSeams& h, double t) {
  double* times = s.gpsTimes ? s.gpsTimes : gFallbackGpsTimes;
  bool* linkRefresh = s.linkRefresh ? s.linkRefresh : &gFallbackLinkRefresh;
  double* lamps = s.lampOffTimes ? s.lampOffTimes : gLampOffTimes;
  double* picLabel = s.picLabelShownAt ? s.picLabelShownAt : &gPicLabelShownAt;

  if (s.inTick) return true;
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(s.inTick);
  // The splash window only.
  if (h.splashShown && h.splashShown()) {
    if (h.splashAnimate) h.splashAnimate();
    return true;
  }
  try {
    // The clock wrapped at midnight.
    if (t < s.previousClock) {
      for (int i = 0; i < 3; ++i) {
        lamps[i] = t;
        times[i] = t;
      }
    }
    // Lamps off a second after they were lit.
    for (int i = 0; i < 3; ++i) {
      if (lamps[i] > 0 && t > lamps[i]) {
        if (h.setLampColor) h.setLampColor(i, kLampDark);
        lamps[i] = 0;
      }
    }
    // The clock of this tick, for the next midnight check.
    s.previousClock = t;
    // Picture information labels.
    if (*picLabel > 0 && (t - *picLabel > 20.0 || *picLabel - t > 20.0)) {
      if (h.hidePicLabels) h.hidePicLabels();
      *picLabel = 0;
    }
    // GPS: replay of a log, or live input and position sharing.
    if (Get(s.gpsStatus) & kGpsReplay) {
      const float play = Get(s.gpsPlay);
      if (play > 0 && t > times[2]) {
        CatchUp(times[2], play, t);
        // One line a step, up to and including the next position sentence;
        // a tick takes at most the drain bound of lines, and a due tick cut
        // short goes on at the next tick.
        bool ended = false;  // a position sentence was played, or the file ended
        const auto step = [&] {
          std::string line;
          if ((h.replayAtEnd && h.replayAtEnd()) || !h.readReplayLine || !h.readReplayLine(line)) {
            ended = true;
            return false;
          }
          // A line too short to carry a sentence (an empty or damaged line of
          // the log) is passed over; the replay goes on with the next one.
          if (line.size() < kReplayCutChars) {
            if (!s.shortReplayLineReported) {
              std::cerr << "polling timer: passed over: GPS log line shorter than " << kReplayCutChars
                        << " characters\n";
              s.shortReplayLineReported = true;
            }
            return true;
          }
          if (h.parseNmeaSentence) h.parseNmeaSentence(line);
          DrawTracked(s, h);
          ended = EndsReplayStep(line);
          return !ended;
        };
        DrainBounded(step, nullptr);
        if (!ended) times[2] = t;
        if (!h.replayAtEnd || h.replayAtEnd()) {
          if (s.gpsStatus) *s.gpsStatus -= kGpsReplay;
          if (h.closeReplayFile) h.closeReplayFile();
          s.shortReplayLineReported = false;
        }
      }
    } else {
      // The GPS sentences of this tick (events wait until they are read),
      // then the tracked unit drawn once at its last fix.
      if (DrainBounded(h.readGpsInput, nullptr) > 0) DrawTracked(s, h);
      DrainBounded(h.processGpsUdp, h.doEvents);
      const float tx = Get(s.gpsTx);
      if (tx > 0 && t > times[0] && (Get(s.gpsStatus) & kGpsSendOwn)) {
        CatchUp(times[0], tx, t);
        if (Get(s.gpsUnit) > 0 && h.sendUnitPositionUdp) h.sendUnitPositionUdp(Get(s.gpsUnit));
      }
    }
    // Timed redraw.
    const float draw = Get(s.gpsDraw);
    if (draw > 0 && t > times[1] && Get(s.busy) == 0 && (Get(s.gpsStatus) & kGpsRedrawTimed)) {
      CatchUp(times[1], draw, t);
      if (*linkRefresh) {
        if (h.drawNetworks) h.drawNetworks(0);
        if (h.linkWindowShown && h.linkWindowShown() && h.refreshLinkWindow) h.refreshLinkWindow();
        *linkRefresh = false;
      }
    }
    // APRS.
    if (Get(s.busy) == 0 && (Get(s.aprsMode) & kAprsOn) && h.receiveAprs) {
      DrainBounded(h.receiveAprs, h.doEvents);
    }
    // Idle tile files.
    if (h.closeIdleTileFiles) h.closeIdleTileFiles(t);
  } catch (...) {
    ksv::ReportPassedOver("polling timer");
    return false;
  }
  return true;
}

}  // namespace mainwin
