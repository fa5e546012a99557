/*
 * Computes the link budget between two units of a network and runs the path-loss model for the
 * current profile. SetLinkParameters checks the link with CheckLinkBudget, fills the gain globals
 * and copies the net's radio settings into gLink. CalcPathLoss then runs the model on the shared
 * profile buffers and gives the margin against the weaker direction. LinkBudget and
 * RequiredFieldStrength use these results to convert user levels into dB margins. Any table lookup
 * that throws std::out_of_range skips only its own step, so results from earlier links can stay in
 * the globals.
 */
#include "link/pathloss.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <optional>
#include <stdexcept>

#include "core/calcbind.h"
#include "core/globals.h"
#include "core/text.h"
#include "core/ui.h"
#include "link/antenna.h"
#include "link/constants.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/strings.h"
#include "platform/vbnum.h"
#include "terrain/landcover.h"
#include "terrain/profile.h"

// The elevation angles from A toward B and from B toward A, in degrees, from UnitElevationAngle.
double gElevAngleAB = 0;
double gElevAngleBA = 0;
double gAntGainA = 0;
double gAntGainB = 0;
// The nominal gains use only each system's own antenna gain. gGainAB and gGainBA also add the
// pattern gain at the link's azimuth and elevation. Each is the path loss a direction can stand
// before the receiver falls below its threshold.
double gNominalGainAB = 0;
double gNominalGainBA = 0;
double gGainAB = 0;
double gGainBA = 0;
// The result of the last CheckLinkBudget made by SetLinkParameters; the read-out tests its ok flag
// before showing levels.
LinkBudgetState gLinkBudget;

namespace {

// Runs one step of a computation whose steps are independent: a table index
// out of range skips the step, and what it would have set stays as it was.
template <class F>
void Step(F&& f) {
  // Only std::out_of_range is caught and logged to std::cerr; any other exception reaches the
  // caller.
  try {
    f();
  } catch (const std::out_of_range& e) {
    std::cerr << "link parameters: step passed over: " << e.what() << '\n';
  }
}

// Transmitter power in dBm, with 0 W taken as 1E-12 W.
double PowerDbm(float watts) {
  // For example, 5 W gives 10*log10(5)+30, about 37.0 dBm.
  return 10 * std::log10(std::max(linkc::kMinPower__w, static_cast<double>(watts))) + 30;
}

// The system record that the net assigns to a unit; the two lookups can throw, so callers run it
// inside Step.
const SystemRecord& UnitSystem(int16_t net, int16_t unit) { return gSystems(gNetSystem(net, unit)); }

}  // namespace

// Checks in a fixed order and returns at the first fault, with its reason: the net, then both
// units' systems, then both antenna files. When nothing fails, the default state is returned
// unchanged.
LinkBudgetState CheckLinkBudget(int16_t unitA, int16_t unitB, int16_t net) {
  LinkBudgetState st;
  const auto fail = [&st](std::string reason) {
    st.ok = false;
    st.reason = std::move(reason);
    return st;
  };
  if (!gNets.InRange(net)) return fail(Translate("Geen netwerk ") + std::to_string(net));
  for (const int16_t u : {unitA, unitB}) {
    // A unit passes only when it has a slot in the net and that slot points to an existing system.
    const bool hasSystem = gNetSystem.InRange(net, u) && gSystems.InRange(gNetSystem(net, u));
    if (!hasSystem) {
      // The reason names the unit by its trimmed name, or by its number when the unit index is out
      // of range.
      const std::string name = gUnits.InRange(u) ? str::Trim(gUnits(u).name) : std::to_string(u);
      return fail(Translate("Geen systeem in het netwerk voor ") + name);
    }
  }
  for (const int16_t u : {unitA, unitB}) {
    std::string fault;
    // A lookup that throws here leaves fault empty, so the unit counts as having no antenna-file
    // fault.
    Step([&] { fault = UnitAntennaFileFault(net, u); });
    if (!fault.empty()) return fail(fault);
  }
  return st;
}

// Empty for a usable budget, so a caller can show the result without testing ok first.
std::string NoLinkBudgetText(const LinkBudgetState& state) {
  return state.ok ? std::string() : Translate("Geen linkbudget: ") + state.reason;
}

// Must run before CalcPathLoss, LinkBudget's field-strength case and the read-out, because those
// read the gains, the heights, the frequency and gLink.StatMode set here. gLinkBudget is replaced
// even when the check fails, but the later steps still run.
LinkBudgetState SetLinkParameters(int16_t unitA, int16_t unitB, int16_t net) {
  gLinkBudget = CheckLinkBudget(unitA, unitB, net);
  // Each part is known only when its step ran; a sum of parts is set only
  // when every part is known, so a failed step never mixes the previous
  // link's values into this one's.
  std::optional<double> nomA, nomB, antA, antB, baseAB, baseBA;
  Step([&] { nomA = UnitSystem(net, unitA).antGain; });
  Step([&] { nomB = UnitSystem(net, unitB).antGain; });
  // The elevation angles are set outside Step, and the antenna-gain steps below read them.
  gElevAngleAB = UnitElevationAngle(net, unitA, unitB);
  gElevAngleBA = UnitElevationAngle(net, unitB, unitA);
  if (nomA) {
    Step([&] {
      // The pattern gain toward B at the link's azimuth and elevation, added to the nominal gain.
      antA = UnitAntennaGain(net, unitA, static_cast<float>(gAzimuthAB), static_cast<float>(gElevAngleAB)) + *nomA;
    });
  }
  if (nomB) {
    Step([&] {
      antB = UnitAntennaGain(net, unitB, static_cast<float>(gAzimuthBA), static_cast<float>(gElevAngleBA)) + *nomB;
    });
  }
  if (antA) gAntGainA = *antA;
  if (antB) gAntGainB = *antB;
  Step([&] {
    // Transmit power in dBm, minus both line losses, minus B's receive threshold. For example, 10
    // W (40 dBm) with losses of 2 and 3 dB and a threshold of -110 dBm gives 145 dB. Adding gains
    // of 6 and 3 dBi then gives gGainAB = 154 dB.
    baseAB = PowerDbm(UnitSystem(net, unitA).txPower) - UnitLineLoss(net, unitA) - UnitLineLoss(net, unitB) -
             UnitSystem(net, unitB).rxThreshold;
  });
  Step([&] {
    baseBA = PowerDbm(UnitSystem(net, unitB).txPower) - UnitLineLoss(net, unitB) - UnitLineLoss(net, unitA) -
             UnitSystem(net, unitA).rxThreshold;
  });
  if (baseAB && nomA && nomB) gNominalGainAB = *baseAB + *nomA + *nomB;
  if (baseBA && nomA && nomB) gNominalGainBA = *baseBA + *nomA + *nomB;
  if (baseAB && antA && antB) gGainAB = *baseAB + *antA + *antB;
  if (baseBA && antA && antB) gGainBA = *baseBA + *antA + *antB;

  Step([&] {
    const NetRecord& r = gNets(net);
    gLink.Refractivity = r.refractivity;
    gLink.Polarization = r.polarization;
    gLink.Permittivity = r.permittivity;
    gLink.Conductivity = r.conductivity;
    gLink.Climate = r.climate;
  });
  Step([&] {
    // A hundreds digit of 1 or 2 in statMode makes CalcPathLossOn fill Urban or Forest. Taking the
    // mode modulo 100 drops that digit. For example, 105 stays 105 only with a clutter share and
    // no land cover; otherwise it becomes 5.
    const int16_t mode = gNets(net).statMode;
    // The net's urban or forest share reaches the model only without
    // land-cover classes.
    gLink.StatMode = gNetClutterPct(net) > 0 && !gUseLandCover ? mode : vb::Mod(mode, 100);
  });
  // Antenna heights are looked up outside Step, so a lookup that throws here is not caught.
  gLink.HeightA = UnitAntennaHeight(net, unitA);
  gLink.HeightB = UnitAntennaHeight(net, unitB);
  Step([&] {
    const NetRecord& r = gNets(net);
    gLink.PctTime = r.pctTime;
    gLink.PctLocations = r.pctLocations;
    gLink.PctSituations = r.pctSituations;
  });
  Step([&] {
    const NetRecord& r = gNets(net);
    // The centre of the net's band. For example, fmin 144 and fmax 146 give 145 MHz.
    gLink.FreqMHz = (static_cast<double>(r.fmin) + r.fmax) * 0.5;
  });
  return gLinkBudget;
}

// Runs the model on caller-owned buffers laid out as ExtractGridProfileInto writes them. The
// margin uses gGainAB and gGainBA from the last SetLinkParameters.
PathLossResult CalcPathLossOn(KsvLinkParams& link, double* profile, double* profileLoss,
                              uint8_t* profileCover, int16_t net, int16_t endOnly) {
  PathLossResult r;
  // With endOnly the model is asked for profile[1], the interval count; with 0 it is asked for 0.
  link.PointsWanted = endOnly > 0 ? vb::CLng(profile[1]) : 0;
  // Urban and Forest are cleared first, so a mode other than 1xx or 2xx leaves both at zero.
  link.Urban = 0;
  link.Forest = 0;
  Step([&] {
    switch (link.StatMode / 100) {
      case 1:
        link.Urban = gNetClutterPct(net);
        break;
      case 2:
        link.Forest = gNetClutterPct(net);
        break;
      default:
        break;
    }
  });
  const bool fixedMark = gFixElevThreshold > 0;
  if (fixedMark) {
    // Heights at or above the threshold are raised by kFixedElevationMark for the model call only.
    // The matching block after the call lowers them again, so gLink keeps its own heights.
    if (static_cast<float>(link.HeightA) >= gFixElevThreshold) link.HeightA += linkc::kFixedElevationMark;
    if (static_cast<float>(link.HeightB) >= gFixElevThreshold) link.HeightB += linkc::kFixedElevationMark;
  }
  try {
    const int32_t code = ksvcalc::LRnew(profile, profileLoss, gClutterHeight.data(),
                                        gClutterCoef.data(), profileCover, &link);
    if (code != 0) {
      r.failed = true;
      // A nonzero code marks failure but keeps the LossTotal that LRnew left. Only a CalcMissing
      // exception forces kFailedLoss__db.
      r.error = "LRnew: code " + std::to_string(code);
    }
  } catch (const ksvcalc::CalcMissing& e) {
    r.failed = true;
    r.error = e.what();
    link.LossTotal = linkc::kFailedLoss__db;
  }
  if (r.failed) r.message = UserMessage{PathLossFailureText(), vbExclamation};
  if (fixedMark) {
    if (link.HeightA > linkc::kFixedElevationMark - 1) link.HeightA -= linkc::kFixedElevationMark;
    if (link.HeightB > linkc::kFixedElevationMark - 1) link.HeightB -= linkc::kFixedElevationMark;
  }
  // The margin is taken against the weaker direction. It is computed even after a failure, from
  // whatever LossTotal holds.
  r.margin__db = std::min(gGainAB, gGainBA) - link.LossTotal;
  return r;
}

PathLossResult CalcPathLoss(int16_t net, int16_t endOnly) {
  return CalcPathLossOn(gLink, gProfile.data(), gProfileLoss.data(), gProfileCover.data(), net,
                        endOnly);
}

std::string PathLossFailureText() { return Translate("DLL fout") + "\r\n" + Translate("berekenng onmogelijk"); }

// Reports a failure only the first time per notice object; shown_ is never reset here.
void PathLossFailureNotice::Note(const PathLossResult& r) {
  if (!r.failed || shown_) return;
  shown_ = true;
  std::cerr << "propagation call failed: " << r.error << '\n';
  ShowMessages({r.message});
}

// Fills rec for the direction given by reverse and turns the user's low and high levels into
// margins above the receiver threshold. The unit of the levels is chosen by levelUnit.
void LinkBudget(LinkBudgetRecord& rec, int16_t unitA, int16_t unitB, int16_t net, int16_t levelUnit,
                int32_t useSecond, int16_t reverse, float levelLow, float levelHigh, float freqMHz) {
  const int16_t tx = reverse != 0 ? unitB : unitA;
  const int16_t rx = reverse != 0 ? unitA : unitB;
  const SystemRecord& sysT = UnitSystem(net, tx);
  const SystemRecord& sysR = UnitSystem(net, rx);
  // EIRP in dBm: transmit power minus the transmitter's line loss plus its nominal antenna gain.
  rec.Eirp = static_cast<float>(PowerDbm(sysT.txPower) - UnitLineLoss(net, tx) + sysT.antGain);
  rec.RxGain = sysR.antGain;
  rec.RxLineLoss = UnitLineLoss(net, rx);
  rec.RxThreshold = sysR.rxThreshold;
  switch (levelUnit) {
    case kLevelSUnits: {
      // Below 30 MHz the HF pair gSU1/gSU2 is used, otherwise gSU3/gSU4; a zero step counts as 6
      // dB.
      const bool low = freqMHz < 30;
      const double s9 = low ? gSU1 : gSU3;
      double step = low ? gSU2 : gSU4;
      if (step == 0) step = 6;
      // S1 in dB above the receiver threshold; at the threshold without an
      // absolute S9 level.
      const double base = s9 == 0 ? 0 : DbmOfMicrovolts(s9) - 8 * step - rec.RxThreshold;
      // A level above 9 counts as dB above S9.
      const double marginLow = levelLow > 9 ? 8 * step + base + levelLow - 5 : base - step / 2 + (levelLow - 1) * step;
      // Without a second level, the high margin is half a step above the low one. For example,
      // step 6, no absolute S9 and S5 give marginLow = 0 - 3 + 4*6 = 21 and marginHigh = 24. S9+20
      // gives 48 + 20 - 5 = 63.
      double marginHigh;
      if (useSecond == 0)
        marginHigh = marginLow + step / 2;
      else if (levelHigh > 9)
        marginHigh = 8 * step + base + levelHigh + 5;
      else
        marginHigh = base + step / 2 + (levelHigh - 1) * step;
      rec.MarginLow = static_cast<float>(marginLow);
      rec.MarginHigh = static_cast<float>(marginHigh);
      break;
    }
    case kLevelDbuvPerM: {
      // The frequency comes from gLink.FreqMHz, set by SetLinkParameters, not from the freqMHz
      // argument. The receive antenna gain and line loss move the threshold to a field strength at
      // the antenna.
      const double k = 20 * std::log10(gLink.FreqMHz) + linkc::kFieldStrengthConst__db + rec.RxThreshold -
                       rec.RxGain + rec.RxLineLoss;
      rec.MarginLow = static_cast<float>(levelLow - k);
      rec.MarginHigh = static_cast<float>(levelHigh - k);
      break;
    }
    default:
      // For any other unit, the levels are taken as dBm and compared directly with the threshold.
      rec.MarginLow = levelLow - rec.RxThreshold;
      rec.MarginHigh = levelHigh - rec.RxThreshold;
      break;
  }
}

// Uses gAntGainB, so the field strength reflects B's pattern gain at the link angles from the last
// SetLinkParameters.
double RequiredFieldStrength(int16_t net, int16_t unitB) {
  return UnitLineLoss(net, unitB) + UnitSystem(net, unitB).rxThreshold - gAntGainB +
         linkc::kFieldStrengthConst__db + 20 * std::log10(gLink.FreqMHz);
}
