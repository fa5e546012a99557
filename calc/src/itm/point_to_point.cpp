// One point-to-point computation over a profile, in the model's order:
// heights, mean elevation, initialization, profile analysis, reference
// attenuation, free-space loss and variability. The steps are also run one
// at a time over several paths (the per-point losses).
#include <algorithm>
#include <cmath>

#include "itm/itm.h"
#include "itm/log10.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

namespace {

// The analysed stretch of the profile analysis, from the horizon distances
// (before the effective heights replace them on line-of-sight paths).
void AnalysedStretch(double h1, double h2, const ItmResult& r, double& d_a, double& d_b) {
  // The stretch starts at the smaller of 15 h1 and a tenth of the transmitter's horizon distance.
  // For example, h1 = 10 m and dL1 = 5000 m give min(150, 500) = 150 m. The stretch ends the same
  // distance short of d, measured from the receiver side.
  d_a = std::min(kHorizonHeightFactor * h1, kHorizonFraction * r.dL1__meter);
  d_b = r.d__meter - std::min(kHorizonHeightFactor * h2, kHorizonFraction * r.dL2__meter);
}

}  // namespace

// The function leaves non-negative values unchanged and, for negative ones, has slope 1 at 0 and
// tends to x / 10. For example, x = -10 gives -10 * 39 / 129 ≈ -3.02.
double SoftLimit(double x) { return x >= 0.0 ? x : x * (29.0 - x) / (29.0 - 10.0 * x); }

bool PathStart(const ItmSetup& s, const ItmTerrain& t, double h1, double h2,
               const ProfileTables& tables, ItmResult& r) {
  // Resetting r clears the previous path's values when the caller reuses r. Height errors are
  // checked first, so they take precedence over the setup's error.
  r = ItmResult{};
  r.error = ValidateHeights(h1, h2, r.warnings);
  r.warnings |= s.warnings;
  if (r.error != 0) return false;
  if (s.error != 0) {
    r.error = s.error;
    return false;
  }
  // Mean elevation and initialization.
  r.h_sys__meter = MeanElevation(t, &tables);
  r.N_s__n = SurfaceRefractivity(s.p.N_0__n, r.h_sys__meter);
  // The clamp bounds are the same limits that otherwise end in a surface refractivity error.
  if (s.clampSurfaceRefractivity) {
    const double clamped = std::min(std::max(r.N_s__n, kSurfaceRefractivityErrLow__n),
                                    kSurfaceRefractivityErrHigh__n);
    if (clamped != r.N_s__n) {
      r.N_s__n = clamped;
      r.nsClamped = true;
    }
  }
  r.gamma_e__per_meter = EffectiveCurvature(r.N_s__n);
  r.a_e__meter = 1.0 / r.gamma_e__per_meter;
  // The profile has np intervals of xi, so np = 100 and xi = 30 m give d = 3000 m.
  r.d__meter = static_cast<double>(t.np) * t.xi__meter;
  return true;
}

void PathHorizons(const ItmTerrain& t, double h1, double h2, const ProfileTables& tables,
                  PathHints* hints, ItmResult& r) {
  FindHorizons(t, h1, h2, r.a_e__meter, &tables, r.theta1, r.theta2, r.dL1__meter, r.dL2__meter,
               hints != nullptr ? &hints->horizons : nullptr);
}

void PathIrregularity(const ItmTerrain& t, double h1, double h2, ItmResult& r) {
  double d_a = 0.0, d_b = 0.0;
  AnalysedStretch(h1, h2, r, d_a, d_b);
  r.delta_h__meter = TerrainIrregularity(t, d_a, d_b);
}

void PathIrregularityStart(const ItmTerrain& t, double h1, double h2, const ItmResult& r,
                           DeltaHWork& work) {
  double d_a = 0.0, d_b = 0.0;
  AnalysedStretch(h1, h2, r, d_a, d_b);
  DeltaHStart(t, d_a, d_b, VectorWidth::kWidest, work);
}

void PathHeights(const ItmTerrain& t, double h1, double h2, const ProfileTables& tables,
                 PathHints* hints, ItmResult& r) {
  double d_a = 0.0, d_b = 0.0;
  AnalysedStretch(h1, h2, r, d_a, d_b);
  EffectiveHeights(t, tables, h1, h2, r.a_e__meter, d_a, d_b, r,
                   hints != nullptr ? &hints->transmitterFit : nullptr);
}

void PathVariability(const ItmSetup& s, ItmResult& r) {
  // The distance is taken in km to match the 32.45 + 20 log10 f constant, so d = 10000 m adds 20
  // dB.
  r.A_fs__db = s.freeSpaceBase__db + 20.0 * Log10(r.d__meter / 1000.0);
  Variability(s, r);
  r.A__db = r.A_fs__db + SoftLimit(r.A_ref__db - r.V_med__db - r.Y_R__db - r.Y_S__db);
}

ItmResult PointToPoint(const ItmSetup& s, const ItmTerrain& t, double h1, double h2,
                       const ProfileTables* tables, PathHints* hints) {
  if (tables == nullptr) {
    // The thread's table storage is rebuilt on every call without tables, so it never serves a
    // different profile.
    thread_local ProfileTables local;
    local.Build(t);
    tables = &local;
  }
  ItmResult r;
  if (!PathStart(s, t, h1, h2, *tables, r)) return r;
  PathHorizons(t, h1, h2, *tables, hints, r);
  PathIrregularity(t, h1, h2, r);
  PathHeights(t, h1, h2, *tables, hints, r);
  ReferenceAttenuation(s, h1, h2, r, hints != nullptr ? &hints->transmitter : nullptr);
  // When reference attenuation fails, the error is returned with A__db still 0.
  if (r.error != 0) return r;
  PathVariability(s, r);
  return r;
}

}  // namespace ksvcalc::itm
