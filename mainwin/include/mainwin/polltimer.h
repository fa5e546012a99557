// The polling loop of the main program: one tick of the main window's timer
// (every 200 ms). The order of the steps, their periods, conditions and the
// catch-up rule live here; every call into another subsystem (GPS, UDP,
// APRS, network drawing, tile caches, the splash and picture windows) is a
// member of PollSeams that the owning subsystem fills. An empty member is a
// step that is not available yet and is passed over.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "core/optionbits.h"
#include "platform/constants.h"

// Clock readings (seconds since midnight) at which the GPS, Tx and Rx lamps
// go dark again; 0 = dark.
extern double gLampOffTimes[3];
// Clock reading at which a unit information label was shown on the picture
// windows; 0 = none shown.
extern double gPicLabelShownAt;

namespace mainwin {

// The lamp colours (kLampLit, kLampDark, kLampClosed) are in
// platform/constants.h.

// The GPS status bits the tick reads (kGpsReplay, kGpsSendOwn,
// kGpsRedrawTimed, kGpsDrawMode2) are in core/optionbits.h.

// What a tick calls in other subsystems. The subsystems install their members
// (copy CurrentPollSeams, fill in, SetPollSeams); the main window adds its own
// (splash, lamps, picture labels, events) to the installed set for each tick.
struct PollSeams {
  // The splash window.
  std::function<bool()> splashShown;
  std::function<void()> splashAnimate;
  // A lamp's fill colour.
  std::function<void(int lamp, uint32_t rgb)> setLampColor;
  // Hide Label1 of every picture window.
  std::function<void()> hidePicLabels;
  // GPS replay: the GPS file (file number 4). readReplayLine gives false
  // when no file is open or it is at its end.
  std::function<bool()> replayAtEnd;
  std::function<bool(std::string& line)> readReplayLine;
  std::function<void()> closeReplayFile;
  // A line of the GPS file as read (without its line end, at least four
  // characters): the NMEA reader checks and cuts it before it parses it.
  std::function<void(const std::string& line)> parseNmeaSentence;
  // GPS live input (true: a sentence was read; called again while it says
  // so) and position sharing.
  std::function<bool()> readGpsInput;
  std::function<bool()> processGpsUdp;
  std::function<void(int unit)> sendUnitPositionUdp;
  std::function<void(int unit, int mode)> drawUnits;
  // Timed redraw of the networks and the radio link.
  std::function<void(int what)> drawNetworks;
  std::function<bool()> linkWindowShown;
  std::function<void()> refreshLinkWindow;   // frmLink.menu2_Click(1)
  // APRS lines received.
  std::function<bool()> receiveAprs;
  // Close the cached tile files idle for more than 5 s at clock t.
  std::function<void(double t)> closeIdleTileFiles;
  // Pending events between the calls of the drain loops.
  std::function<void()> doEvents;
  // The GPS input binds its gGpsTimes and gLinkRefresh here (null: the tick
  // keeps values of its own).
  double* gpsTimes = nullptr;
  bool* linkRefresh = nullptr;
};
// Installs a set and returns the one it replaces.
PollSeams SetPollSeams(PollSeams seams);
// The installed set.
const PollSeams& CurrentPollSeams();

// The state a tick reads and writes; the main window binds it to the
// program's globals, tests to their own variables.
struct PollState {
  int16_t* busy = nullptr;          // gBusy
  int32_t* gpsStatus = nullptr;     // gGpsStatus
  int16_t* gpsUnit = nullptr;       // gGpsUnit
  float* gpsTx = nullptr;           // gGpsTx
  float* gpsDraw = nullptr;         // gGpsDraw
  float* gpsPlay = nullptr;         // gGpsPlay
  int16_t* aprsMode = nullptr;      // gAprsMode
  double* gpsTimes = nullptr;       // gGpsTimes: send, redraw, replay
  bool* linkRefresh = nullptr;      // gLinkRefresh
  double* lampOffTimes = gLampOffTimes;
  double* picLabelShownAt = &gPicLabelShownAt;
  double previousClock = 0;         // kept from one tick to the next
  bool inTick = false;              // a tick is running (its drain loops let events run)
  bool shortReplayLineReported = false;  // a short line of this replay was reported
};

// The most work a tick gives each drain loop (the GPS sentences, the UDP
// datagrams, the APRS lines): calls of its step, and time on the clock (Timer()). What is left
// waits for the next tick, so the window keeps answering under a flood.
inline constexpr int kDrainStepsPerTick = 256;
inline constexpr double kDrainTimePerTick__s = 0.05;
// Runs step while it reports work, at most kDrainStepsPerTick times and while
// less than kDrainTimePerTick__s has passed on the clock since the first call
// (a clock that went back, at midnight, ends the loop too); doEvents (may be
// empty) runs after each call that did work. Returns the number of such calls.
int DrainBounded(const std::function<bool()>& step, const std::function<void()>& doEvents);

// The catch-up rule for a due entry e with period p at clock t.
void CatchUp(double& e, double p, double t);

// Runs one tick at clock t with the given seams. Returns false when a step
// failed (the rest of the tick is then skipped, as a failing tick does). A
// tick that starts while another runs on the same state (from the events a
// drain loop lets run) does nothing.
bool PollTick(PollState& s, const PollSeams& h, double t);

}  // namespace mainwin
