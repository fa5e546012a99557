// The computing half of the interference coverage: a wanted transmitter and a
// second one on the same channel (an interferer, or a simulcast partner judged
// by the delay between the two arrivals) received by a mobile unit in every
// cell of the picture. The levels of a cell are computed without module-level
// state, so that the cells run on several threads and give what one thread
// gives.
#pragma once
#include <cstdint>
#include <string>

#include "coverage/engines.h"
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

namespace coverage {

// One transmitter of the plot as the user chose it.
struct InterferenceTxInputs {
  int16_t unit = 0;
  std::string antenna;  // coverage antenna pattern file (gUnitCovAntenna); "" the system's
  float azimuth = 0;    // of that antenna, degrees (gUnitCovAzimuth)
  float tilt = 0;       // degrees (gUnitCovTilt)
  bool outline = false; // draw its pattern outline afterwards (gUnitFlags bit 1)
  float startS = 0;     // start time, s (gIntfTO1, gIntfTO2)
};

// Everything the interference plot is drawn with: the wanted transmitter
// (tx[0]) and the second one (tx[1]), the mobile and the net, the least S/I,
// the delay window and the colours.
struct InterferenceInputs {
  InterferenceTxInputs tx[2];
  int16_t mobile = 0;
  int16_t net = 0;
  float si = 0;             // least S/I, dB
  float thresholdFrom = 0;  // least level, unit of style.thresholdMode
  float thresholdTo = 0;
  CoverageStyle style;      // colorArea: S/I met
  int32_t colorNotMet = 0;
  float delayS = 0;         // acceptable delay, s; 0 no delay analysis
  int32_t colorDelayOk = 0;
  int16_t cellSize = 1;     // pixels
  int16_t options = 0;      // gCombSav: 8 no shade, 16 small outline, 128 opaque cells
  bool selectionOnly = false;
};
// The inputs as the dialog and the batch runner leave them in the globals.
InterferenceInputs InterferenceInputsFromGlobals();

// The interference plot on a picture. Unusable units, a mobile that is one of
// the transmitters or a transmitter off the map: nothing happens.
CoverageOutcome Run(const InterferenceInputs& in, picture::PictureTarget& target);
}  // namespace coverage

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
