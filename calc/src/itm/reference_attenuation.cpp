// Reference attenuation A_ref: derived geometry and its warnings, the
// diffraction line, and the line-of-sight, diffraction or troposcatter range.
#include <algorithm>
#include <cmath>

#include "itm/cube_root.h"
#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

// Fills r with the derived geometry, the warning bits, the diffraction line (M_d, A_d0), the mode
// and A_ref. Mode 1 is line of sight (d < dLs), mode 2 diffraction and mode 3 troposcatter. On an
// error code it returns early, and this call then sets neither mode nor A_ref. h1, h2 and
// transmitter are used only for the diffraction context.
void ReferenceAttenuation(const ItmSetup& s, double h1, double h2, ItmResult& r,
                          TerminalTerms* transmitter) {
  const double a_e = r.a_e__meter;
  const double f = s.p.f__mhz;
  const double d = r.d__meter;
  const double dLs1 = r.dLs1__meter;
  const double dLs2 = r.dLs2__meter;
  const double dLs = dLs1 + dLs2;
  const double dL = r.dL1__meter + r.dL2__meter;
  // The summed horizon angles are bounded below by -dL / a_e.
  const double theta_e = std::max(r.theta1 + r.theta2, -dL / a_e);
  r.dLs__meter = dLs;
  r.dL__meter = dL;
  r.theta_e = theta_e;

  if (std::fabs(r.theta1) > 0.2) r.warnings |= kWarnTxHorizonAngle;
  if (std::fabs(r.theta2) > 0.2) r.warnings |= kWarnRxHorizonAngle;
  if (r.dL1__meter < 0.1 * dLs1) r.warnings |= kWarnTxHorizonNear;
  if (r.dL2__meter < 0.1 * dLs2) r.warnings |= kWarnRxHorizonNear;
  if (r.dL1__meter > 3.0 * dLs1) r.warnings |= kWarnTxHorizonFar;
  if (r.dL2__meter > 3.0 * dLs2) r.warnings |= kWarnRxHorizonFar;
  // The refractivity and earth-radius checks run after the horizon warnings are set, so an error
  // result still carries those warnings.
  if (r.N_s__n < kSurfaceRefractivityErrLow__n) {
    r.error = kErrSurfaceRefractivityLow;
    return;
  }
  if (r.N_s__n > kSurfaceRefractivityErrHigh__n) {
    r.error = kErrSurfaceRefractivityHigh;
    return;
  }
  if (r.N_s__n < kSurfaceRefractivityWarn__n) r.warnings |= kWarnSurfaceRefractivity;
  if (a_e < kEarthRadiusMin__meter || a_e > kEarthRadiusMax__meter) {
    r.error = kErrEarthRadius;
    return;
  }

  // The context is filled and prepared once here, and both DiffractionLoss calls below read it.
  DiffractionContext c{};
  c.f__mhz = f;
  c.k__per_meter = s.k__per_meter;
  c.a_e__meter = a_e;
  c.theta_e = theta_e;
  c.dL1__meter = r.dL1__meter;
  c.dL2__meter = r.dL2__meter;
  c.dL__meter = dL;
  c.he1__meter = r.he1__meter;
  c.he2__meter = r.he2__meter;
  c.h1__meter = h1;
  c.h2__meter = h2;
  c.dLs__meter = dLs;
  c.delta_h__meter = r.delta_h__meter;
  c.absZ_g = s.absZ_g;
  c.fCbrt = s.fCbrt;
  c.fInvCbrt = s.fInvCbrt;
  PrepareDiffraction(c, transmitter);

  // L_f = cbrt(a_e^2 / f), so a_e = 8.5e6 m and f = 100 give about 8970 m. The two probe distances
  // lie 10 L_f apart, at or beyond both dLs and dL + 5 L_f.
  const double L_f = CubeRoot(a_e * a_e / f);
  const double d_3 = std::max(dLs, dL + 5.0 * L_f);
  const double d_4 = d_3 + 10.0 * L_f;
  double A_3 = 0.0, A_4 = 0.0;
  // The && short-circuits, so A_4 is not computed when A_3 is undefined.
  const bool defined = DiffractionLoss(c, d_3, A_3) && DiffractionLoss(c, d_4, A_4);

  const double dMin = std::fabs(r.he1__meter - r.he2__meter) / 0.2;
  if (d < dMin) r.warnings |= kWarnPathShortHeights;
  if (d < 1000.0) r.warnings |= kWarnPathUnder1km;
  if (d > 1000000.0) r.warnings |= kWarnPathOver1000km;
  if (d > 2000000.0) r.warnings |= kWarnPathOver2000km;

  // H starts at -1 for each path. A_6 is computed first, and the H it leaves is handed on to the
  // A_5 call.
  const auto scatterPair = [&](double& A_5, double& A_6) {
    double H = -1.0;
    A_6 = ScatterLoss(dL + kScatterD6Offset__meter, s.k__per_meter, r.N_s__n, r.theta1, r.theta2,
                      theta_e, a_e, r.dL1__meter, r.dL2__meter, r.he1__meter, r.he2__meter, H);
    A_5 = ScatterLoss(dL + kScatterD5Offset__meter, s.k__per_meter, r.N_s__n, r.theta1, r.theta2,
                      theta_e, a_e, r.dL1__meter, r.dL2__meter, r.he1__meter, r.he2__meter, H);
  };

  // Even with no diffraction line, the mode is still chosen by distance. Troposcatter is picked
  // only when A_5 is at or above 1000 and d is beyond the fallback distance.
  if (!defined) {
    // Undefined smooth-earth term: the loss is taken as free space.
    r.A_ref__db = 0.0;
    if (d < dLs) {
      r.mode = 1;
    } else {
      double A_5 = 0.0, A_6 = 0.0;
      scatterPair(A_5, A_6);
      r.mode = (A_5 >= 1000.0 && d > kScatterFallbackDistance__meter) ? 3 : 2;
    }
    r.M_d__db_per_meter = 0.0;
    r.A_d0__db = 0.0;
    return;
  }

  // This is the line through (d_3, A_3) and (d_4, A_4), with its intercept at d = 0.
  const double M_d = (A_4 - A_3) / (d_4 - d_3);
  const double A_d0 = A_3 - M_d * d_3;
  r.M_d__db_per_meter = M_d;
  r.A_d0__db = A_d0;

  double A_ref;
  if (d < dLs) {
    A_ref = LineOfSightReference(c, s.Z_g, M_d, A_d0, d);
    r.mode = 1;
  } else {
    double A_5 = 0.0, A_6 = 0.0;
    scatterPair(A_5, A_6);
    double M_s, A_s0, d_x;
    // d_x is the largest of three distances: dLs, dL + 1.088 L_f fLog, and the point where the
    // scatter line through A_5 crosses the diffraction line. A_s0 makes both lines equal at d_x,
    // so A_ref is continuous where the mode changes.
    if (A_5 < 1000.0) {
      M_s = (A_6 - A_5) / 200000.0;
      d_x = std::max({dLs, dL + 1.088 * L_f * s.fLog,
                      (A_5 - A_d0 - M_s * (dL + kScatterD5Offset__meter)) / (M_d - M_s)});
      A_s0 = (M_d - M_s) * d_x + A_d0;
    } else {
      // Here the scatter line is the diffraction line itself, so mode 3 beyond d_x gives the same
      // loss as mode 2.
      M_s = M_d;
      A_s0 = A_d0;
      d_x = kScatterFallbackDistance__meter;
    }
    if (d > d_x) {
      A_ref = M_s * d + A_s0;
      r.mode = 3;
    } else {
      A_ref = M_d * d + A_d0;
      r.mode = 2;
    }
  }
  r.A_ref__db = std::max(A_ref, 0.0);
}

}  // namespace ksvcalc::itm
