// The link parameters of a pair of units in a net, the propagation call over
// the current profile, the link budget of a transmitter toward a receiver and
// the field strength a receiver needs.
//
// A link computation runs, in this order: the profile (ExtractGridProfile or
// the great-circle sampler, which also set the bearings), the two end heights
// of gProfile set to the units' ground elevations, SetLinkParameters,
// CalcPathLoss; then the results are read. The parameter and result block
// gLink (declared in terrain/profile.h) and the values below are module-level
// and shared by every link and coverage computation.
#pragma once
#include <cstdint>
#include <string>

#include "core/ui.h"
#include "terrain/profile.h"

// Link result values, written by SetLinkParameters.
extern double gElevAngleAB;    // elevation angle A toward B, degrees
extern double gElevAngleBA;    // B toward A
extern double gAntGainA;       // gain of A's antenna toward B, dBi (pattern + nominal)
extern double gAntGainB;       // gain of B's antenna toward A, dBi
extern double gNominalGainAB;  // system gain A to B with the nominal antenna gains, dB
extern double gNominalGainBA;
extern double gGainAB;         // system gain A to B with gAntGainA and gAntGainB, dB
extern double gGainBA;

// Whether the link budget of a pair could be computed: both units have a
// system in the net and no antenna pattern file of theirs is invalid. When
// not, reason says why (translated) and the system gains are not to be
// trusted: no verdict may be drawn from them.
struct LinkBudgetState {
  bool ok = true;
  std::string reason;
  bool operator==(const LinkBudgetState&) const = default;
};
// The state of the last SetLinkParameters.
extern LinkBudgetState gLinkBudget;
// What a window shows in place of a verdict: "Geen linkbudget: " and the
// reason (translated); empty when the budget is ok.
std::string NoLinkBudgetText(const LinkBudgetState& state);

// Why the budget of the pair in the net cannot be computed (the first reason
// found: a net outside the table, a unit without a system in the net, an
// invalid antenna pattern file of A's, then of B's system), or ok.
LinkBudgetState CheckLinkBudget(int16_t unitA, int16_t unitB, int16_t net);

// Fills gLink (all inputs but ModelMode, PointsWanted, Urban and Forest) from
// the net record and the two units' systems, antenna heights and pattern
// gains, and the link result values; returns gLinkBudget. Every step runs
// even when an earlier one failed (a unit without a system in the net, a net
// outside the table); what a failed step would have set keeps the value of
// the previous link, and a gain whose parts are not all known is not
// changed. gLinkBudget then says why the budget is not to be used.
LinkBudgetState SetLinkParameters(int16_t unitA, int16_t unitB, int16_t net);

// What the propagation call gave.
struct PathLossResult {
  double margin__db = 0;  // Min(gGainAB, gGainBA) - LossTotal: the weaker direction's reserve
  bool failed = false;    // the call failed; LossTotal is then 1000 dB
  std::string error;      // why it failed (library or function missing, the model's code)
  UserMessage message;    // for the user when it failed: PathLossFailureText, exclamation icon
};

// Calls LRnew of the calculation library over the current profile for the
// net. endOnly = 0 asks for the loss to every point as well (gProfileLoss,
// index 3 + i), endOnly > 0 for the whole-path loss alone. Sets Urban or
// Forest from the net's clutter percentage when the statistics mode asks for
// it, and marks antenna heights at or above the fixed-elevation threshold for
// the call only. SetLinkParameters must have run for the same pair. A failing
// call (library or function missing, or a model error code) shows no message:
// it is returned, so that a loop reports it once (PathLossFailureNotice).
PathLossResult CalcPathLoss(int16_t net, int16_t endOnly);
// The same call on a caller's own link block and profile buffers (each of
// kProfileSize elements), which lets several threads run it at once: it
// reads only the net table, the clutter tables and the fixed-elevation
// threshold besides its arguments.
PathLossResult CalcPathLossOn(KsvLinkParams& link, double* profile, double* profileLoss,
                              uint8_t* profileCover, int16_t net, int16_t endOnly);

// "DLL fout", a line break and "berekenng onmogelijk" (translated).
std::string PathLossFailureText();
// Shows the failure message once: the first failed result handed to Note
// shows its message (and writes its reason to standard error); later ones
// do nothing. One notice per task or per window action.
class PathLossFailureNotice {
 public:
  void Note(const PathLossResult& r);
  bool Shown() const { return shown_; }

 private:
  bool shown_ = false;
};

// A transmitter's EIRP and two display levels relative to a receiver's
// threshold, for the coverage engines.
struct LinkBudgetRecord {
  float Eirp = 0;         // dBm
  float RxGain = 0;       // receiving system's nominal antenna gain, dBi
  float RxLineLoss = 0;   // dB
  float RxThreshold = 0;  // dBm
  float MarginLow = 0;    // first display level, dB above the receiver threshold
  float MarginHigh = 0;   // second display level, dB above the receiver threshold
};

// Display units of the two levels of LinkBudget.
enum LevelUnit : int16_t {
  kLevelSUnits = 0,
  kLevelDbm = 1,
  kLevelMicrovolt = 2,  // already converted to dBm by the caller
  kLevelDbuvPerM = 3,
};

// Fills rec for A transmitting to B (B to A when reverse is not 0). The
// levels are in levelUnit; useSecond = 0 leaves levelHigh unused (the second
// margin is then half an S-unit above the first). S-units use the S-meter
// scale of the band of freqMHz (gSU1/gSU2 below 30 MHz, gSU3/gSU4 above);
// dBuV/m use gLink.FreqMHz. A net, unit or system outside the tables throws
// std::out_of_range.
void LinkBudget(LinkBudgetRecord& rec, int16_t unitA, int16_t unitB, int16_t net, int16_t levelUnit,
                int32_t useSecond, int16_t reverse, float levelLow, float levelHigh, float freqMHz);

// The field strength in dBuV/m at unit B's receiver threshold in the net,
// with B's antenna gain toward A (gAntGainB) and gLink.FreqMHz: line loss +
// threshold - gAntGainB + 77.21 + 20 log10(f). Adding a level in dB above the
// threshold gives the field strength of that level. Throws std::out_of_range
// for a net, unit or system outside the tables.
double RequiredFieldStrength(int16_t net, int16_t unitB);

// A received level in dBm as a voltage across 50 ohm: MicrovoltsOfDbm
// (platform/constants.h).
