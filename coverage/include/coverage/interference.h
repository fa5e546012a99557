// The computing half of the interference coverage: a wanted transmitter and a
// second one on the same channel (an interferer, or a simulcast partner judged
// by the delay between the two arrivals) received by a mobile unit in every
// cell of the picture. The levels of a cell are computed without module-level
// state, so that the cells run on several threads and give what one thread
// gives.
#pragma once
#include <cstdint>
#include <string>

#include "ksvcalc32/ksvcalc32.h"
#include "network/model.h"

// Inputs of the interference engine besides gCovUnitA (wanted transmitter),
// gCovUnitB (mobile), gCovNet, gIntfSI (least S/I, dB), gCovThresholdFrom,
// gStyle.colorArea, gCombSize, gCombSav and gCovSelectionOnly.
extern int16_t gIntfUnit;   // second transmitter (setting "IntfUnit", default 3)
extern int32_t gIntfColor;  // RGB where the S/I is not met (setting "IntfColor", default red)
extern float gIntfAD;       // largest acceptable delay between the arrivals, s; 0 no delay analysis
extern int32_t gIntfADcol;  // RGB where the S/I is not met but the delay is acceptable (default yellow)
extern float gIntfTO1;      // start time of the wanted transmitter, s
extern float gIntfTO2;      // start time of the second transmitter, s

// The speed of the radio waves, m/s: times become path lengths.
inline constexpr double kWaveSpeed__mps = 299792458.0;

// The earth's radius in m at a latitude (degrees) on the ellipsoid with half
// axes a and b: 1 / sqrt((cos(lat) / a)^2 + (sin(lat) / b)^2).
double LocalEarthRadius(double latDeg, double a, double b);

// One transmitter, taken once before the cells.
struct InterferenceTx {
  UnitRecord unit;         // the transmitter
  KsvLinkParams link{};    // after SetLinkParameters(transmitter, mobile, net)
  int16_t net = 0;
  float gain = 0;          // nominal system gain toward the mobile, dB
  double centreDistanceM = 0;  // earth's centre to the antenna: ground + radius + antenna height
  double startM = 0;       // start time as a path length, m
  float antAzimuth = 0, antTilt = 0;
  int16_t slot = 0;        // antenna pattern slot
};

// What one transmitter gives at a cell.
struct Arrival {
  bool evaluated = false;  // a profile could be made
  float level = 0;         // dB above the mobile's receiver threshold
  double pathM = 0;        // arrival path length with the start time, m (asked for only)
  bool failed = false;     // the propagation call failed
  std::string error;
};
// The arrival from tx at a mobile at (lon, lat): the profile, one
// propagation call, the antenna gain toward the mobile and, when withPath,
// the path length over an earth of radius earthR.
Arrival ComputeArrival(const InterferenceTx& tx, const UnitRecord& mobile, float lon, float lat,
                       double earthR, bool withPath);

// The colours of the plot and its rule.
struct InterferenceColours {
  float minLevel = 0;      // least level, dB above the receiver threshold
  float si = 10;           // least S/I, dB
  bool delay = false;      // delay analysis
  double windowM = 0;      // acceptable delay as a path length, m
  int32_t met = 0;         // S/I met
  int32_t notMet = 0;      // S/I not met
  int32_t delayOk = 0;     // S/I not met, delay acceptable
};
struct InterferencePaint {
  bool paint = false;
  int32_t rgb = 0;
};
// The colour of a cell from the two arrivals: without delay analysis only
// the wanted transmitter may dominate, with it either one may.
InterferencePaint InterferenceCellColour(const InterferenceColours& c, const Arrival& wanted,
                                         const Arrival& second);
