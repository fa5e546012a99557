// Input validation and the profile-independent preparation of one model run.
#include <cmath>

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

// The transmitter height is checked before the receiver's, and each warning before its error. A
// transmitter outside the hard limits returns at once, so the receiver gets neither check; a
// warning bit set before an error return stays in `warnings`.
int ValidateHeights(double h1__meter, double h2__meter, int& warnings) {
  if (h1__meter < kHeightWarnLow__meter || h1__meter > kHeightWarnHigh__meter) warnings |= kWarnTxHeight;
  if (h1__meter < kHeightMin__meter || h1__meter > kHeightMax__meter) return kErrTxHeight;
  if (h2__meter < kHeightWarnLow__meter || h2__meter > kHeightWarnHigh__meter) warnings |= kWarnRxHeight;
  if (h2__meter < kHeightMin__meter || h2__meter > kHeightMax__meter) return kErrRxHeight;
  return 0;
}

namespace {

// The tens digit selects eliminations and the units digit the mode. For example, 23 passes (tens
// 2, units 3) and 41 fails. The `mdvar >= 0` test is needed because a negative value has
// non-positive digits that would pass both digit tests.
bool ValidVariabilityMode(int mdvar) {
  const int units = mdvar % 10;
  const int tens = mdvar / 10;
  return mdvar >= 0 && units <= 3 && tens <= 3;
}

// The checks run in a fixed order and the first failure's code is returned. The frequency warning
// is set even when the same frequency then fails. The percentages must lie strictly inside (0,
// 100) because they become q in InverseComplementaryNormal, which takes the log of q or 1 - q.
int ValidateParams(const ItmParams& p, int& warnings) {
  if (p.climate < 1 || p.climate > 7) return kErrClimate;
  if (p.N_0__n < kRefractivityMin__n || p.N_0__n > kRefractivityMax__n) return kErrRefractivity;
  if (p.f__mhz < kFreqWarnLow__mhz || p.f__mhz > kFreqWarnHigh__mhz) warnings |= kWarnFrequency;
  if (p.f__mhz < kFreqMin__mhz || p.f__mhz > kFreqMax__mhz) return kErrFrequency;
  if (p.pol != 0 && p.pol != 1) return kErrPolarization;
  if (p.epsilon < 1.0) return kErrEpsilon;
  if (p.sigma__s_per_m <= 0.0) return kErrSigma;
  if (!ValidVariabilityMode(p.mdvar)) return kErrVariabilityMode;
  if (p.situation__pct <= 0.0 || p.situation__pct >= 100.0) return kErrSituation;
  if (p.time__pct <= 0.0 || p.time__pct >= 100.0) return kErrTime;
  if (p.location__pct <= 0.0 || p.location__pct >= 100.0) return kErrLocation;
  return 0;
}

}  // namespace

// On any error the set-up is returned with only p, error and warnings filled, so callers must test
// `error` before using the other fields.
ItmSetup PrepareSetup(const ItmParams& params) {
  ItmSetup s;
  s.p = params;
  s.error = ValidateParams(params, s.warnings);
  if (s.error != 0) return s;
  s.k__per_meter = params.f__mhz / kWaveNumberDivisor__mhz_meter;
  s.Z_g = GroundImpedance(params.f__mhz, params.epsilon, params.sigma__s_per_m, params.pol);
  // Ground impedance check: with the principal square root it fails exactly
  // for epsilon = 1 with horizontal polarization.
  if (params.epsilon == 1.0 && params.pol == 0) {
    s.error = kErrGroundImpedance;
    return s;
  }
  // The ground impedance is rejected unless its real part exceeds the magnitude of its imaginary
  // part.
  if (s.Z_g.real() <= std::fabs(s.Z_g.imag())) {
    s.error = kErrGroundImpedance;
    return s;
  }
  // Variability deviates and mode substitution.
  double zT = InverseComplementaryNormal(params.time__pct / 100.0);
  double zL = InverseComplementaryNormal(params.location__pct / 100.0);
  const double zS = InverseComplementaryNormal(params.situation__pct / 100.0);
  // For example, mdvar 12 sets elimLocation and leaves md 2, so zL takes zT's value below. mdvar
  // 23 sets elimSituation and leaves md 3, and no substitution follows.
  int md = params.mdvar;
  s.elimSituation = md >= 20;
  if (s.elimSituation) md -= 20;
  s.elimLocation = md >= 10;
  if (s.elimLocation) md -= 10;
  switch (md) {
    case 0: zT = zS; zL = zS; break;
    case 1: zL = zS; break;
    case 2: zL = zT; break;
    default: break;
  }
  // The warning tests the deviates after substitution.
  if (std::fabs(zT) > kDeviateWarnLimit || std::fabs(zL) > kDeviateWarnLimit ||
      std::fabs(zS) > kDeviateWarnLimit)
    s.warnings |= kWarnDeviate;
  s.md = md;
  s.z_T = zT;
  s.z_L = zL;
  s.z_S = zS;
  // These frequency-only terms are computed once here so each path run reuses them.
  s.dexFreqTerm__meter = std::cbrt(kEffectiveDistanceFreqTerm / s.k__per_meter);
  s.absZ_g = std::abs(s.Z_g);
  s.fCbrt = std::cbrt(params.f__mhz);
  s.fInvCbrt = std::pow(params.f__mhz, -1.0 / 3.0);
  s.fLog = Log(params.f__mhz);
  // This is the frequency part of the free-space loss formula with f in MHz and distance in km;
  // 100 MHz gives 72.45 dB.
  s.freeSpaceBase__db = 32.45 + 20.0 * std::log10(params.f__mhz);
  FrequencyFactors(params.climate, s.k__per_meter, s.gMinus, s.gPlus);
  return s;
}

}  // namespace ksvcalc::itm
