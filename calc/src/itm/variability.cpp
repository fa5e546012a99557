// Time, location and situation variability: standard normal deviates,
// effective distance, climate curves, and their combination.
#include <cmath>

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

// A rational approximation to the deviate exceeded with probability q, for q in (0, 1). q is
// folded into the lower half, T = sqrt(-2 ln x) is computed, and the sign is flipped above one
// half. q = 0.1 gives T ≈ 2.146 and z ≈ +1.282; q = 0.5 gives z ≈ 0.
double InverseComplementaryNormal(double q) {
  const double x = q <= 0.5 ? q : 1.0 - q;
  const double T = std::sqrt(-2.0 * Log(x));
  const double zeta = ((0.010328 * T + 0.802853) * T + 2.515516) /
                      (((0.001308 * T + 0.189269) * T + 1.432788) * T + 1.0);
  double z = T - zeta;
  if (q > 0.5) z = -z;
  return z;
}

namespace {

// Each array holds one coefficient per climate and is indexed by climate - 1 (0..6).
struct CurveParams {
  double c1[7], c2[7], x1[7], x2[7], x3[7];
};

constexpr CurveParams kMedian{{-9.67, -0.62, 1.26, -9.21, -0.62, -0.39, 3.15},
                              {12.7, 9.19, 15.5, 9.05, 9.19, 2.86, 857.9},
                              {144900, 228900, 262600, 84100, 228900, 141700, 2222000},
                              {190300, 205200, 185200, 101100, 205200, 315900, 164800},
                              {133800, 143600, 99800, 98600, 143600, 167400, 116300}};
constexpr CurveParams kTimeMinus{{2.13, 2.66, 6.11, 1.98, 2.68, 6.86, 8.51},
                                 {159.5, 7.67, 6.65, 13.11, 7.16, 10.38, 169.8},
                                 {762200, 100400, 138200, 139100, 93700, 187800, 609800},
                                 {123600, 172500, 242200, 132700, 186800, 169600, 119900},
                                 {94500, 136400, 178600, 193500, 133500, 108900, 106600}};
constexpr CurveParams kTimePlus{{2.11, 6.87, 10.08, 3.68, 4.75, 8.58, 8.43},
                                {102.3, 15.53, 9.60, 159.3, 8.12, 13.97, 8.19},
                                {636900, 138700, 165300, 464400, 93200, 216000, 136200},
                                {134800, 143700, 225700, 93100, 135900, 152000, 188500},
                                {95600, 98600, 129700, 94200, 113400, 122700, 122900}};
// Wherever the second coefficient is 0, the factor equals the first coefficient at every
// frequency.
constexpr double kGm1[7] = {1.0, 1.0, 1.0, 1.0, 0.92, 1.0, 1.0};
constexpr double kGm2[7] = {0.0, 0.0, 0.0, 0.0, 0.25, 0.0, 0.0};
constexpr double kGm3[7] = {0.0, 0.0, 0.0, 0.0, 1.77, 0.0, 0.0};
constexpr double kGp1[7] = {1.0, 0.93, 1.0, 0.93, 0.93, 1.0, 1.0};
constexpr double kGp2[7] = {0.0, 0.31, 0.0, 0.19, 0.31, 0.0, 0.0};
constexpr double kGp3[7] = {0.0, 2.00, 0.0, 1.79, 2.00, 0.0, 0.0};
// Per climate, these set where the upper time curve starts to be damped (kZD) and the limit it
// tends to (kCD times the curve).
constexpr double kCD[7] = {1.224, 0.801, 1.380, 1.000, 1.224, 1.518, 1.518};
constexpr double kZD[7] = {1.282, 2.161, 1.282, 20.0, 1.282, 1.282, 1.282};

// Cv is (c1 + c2 / (1 + u²)) · v² / (1 + v²). It is 0 at d_e = 0 and tends to c1 as d_e grows.
double Cv(const CurveParams& p, int c, double d_e) {
  const double u = (d_e - p.x2[c]) / p.x3[c];
  const double v = d_e / p.x1[c];
  return (p.c1[c] + p.c2[c] / (1.0 + u * u)) * (v * v) / (1.0 + v * v);
}

}  // namespace

// climate must be 1..7, since it indexes the seven-entry tables.
void FrequencyFactors(int climate, double k, double& gMinus, double& gPlus) {
  const int c = climate - 1;
  const double q_f = Log(0.133 * k);
  gMinus = kGm1[c] + kGm2[c] / ((kGm3[c] * q_f) * (kGm3[c] * q_f) + 1.0);
  gPlus = kGp1[c] + kGp2[c] / ((kGp3[c] * q_f) * (kGp3[c] * q_f) + 1.0);
}

// r must already hold d, he1, he2 and delta_h. Only V_med, Y_R and Y_S are written.
void Variability(const ItmSetup& s, ItmResult& r) {
  const int c = s.p.climate - 1;
  const double k = s.k__per_meter;
  const double d = r.d__meter;
  const double d_ex = std::sqrt(2.0 * kEffectiveDistanceHeight__meter * r.he1__meter) +
                      std::sqrt(2.0 * kEffectiveDistanceHeight__meter * r.he2__meter) +
                      s.dexFreqTerm__meter;
  // Below d_ex the distance is scaled linearly onto the reference; beyond d_ex the excess is added
  // to the reference. Both branches give the reference at d = d_ex.
  const double d_e = d < d_ex ? kEffectiveDistanceRef__meter * d / d_ex
                              : kEffectiveDistanceRef__meter + d - d_ex;

  const double V_med = Cv(kMedian, c, d_e);
  // 8 dB at d_e = 0, falling towards 5 dB.
  const double sigma_S = s.elimSituation ? 0.0 : 5.0 + 3.0 * Exp(-d_e / 100000.0);
  const double kdh = k * TerrainDeltaH(r.delta_h__meter, d);
  // kdh = 13 gives 5 dB; large kdh tends to 10 dB.
  const double sigma_L = s.elimLocation ? 0.0 : 10.0 * kdh / (kdh + 13.0);
  const double Y_L = sigma_L * s.z_L;

  // Below the median of time the lower curve, above it the upper one (each
  // taken only where it is used).
  const double z_T = s.z_T;
  double sigma_T;
  if (z_T < 0.0) {
    sigma_T = Cv(kTimeMinus, c, d_e) * s.gMinus;
  } else {
    const double sigma_Tp = Cv(kTimePlus, c, d_e) * s.gPlus;
    if (z_T <= kZD[c]) {
      sigma_T = sigma_Tp;
    } else {
      const double sigma_TD = kCD[c] * sigma_Tp;
      const double t_D = (sigma_Tp - sigma_TD) * kZD[c];
      // At z_T = kZD this equals sigma_Tp, so the curve is continuous. As z_T grows it tends to
      // sigma_TD.
      sigma_T = sigma_TD + t_D / z_T;
    }
  }
  const double Y_T = sigma_T * z_T;

  const double z_S = s.z_S;
  const double Y_st = sigma_S * sigma_S + Y_T * Y_T / (7.8 + z_S * z_S) + Y_L * Y_L / (24.0 + z_S * z_S);
  double Y_R, Y_S;
  // md here is 0..3, with the elimination tens already removed, and picks how the spreads split
  // between Y_R and Y_S.
  switch (s.md) {
    case 0:
      Y_R = 0.0;
      Y_S = std::sqrt(sigma_T * sigma_T + sigma_L * sigma_L + Y_st) * z_S;
      break;
    case 1:
      Y_R = Y_T;
      Y_S = std::sqrt(sigma_L * sigma_L + Y_st) * z_S;
      break;
    case 2:
      Y_R = std::sqrt(sigma_T * sigma_T + sigma_L * sigma_L) * z_T;
      Y_S = std::sqrt(Y_st) * z_S;
      break;
    default:
      Y_R = Y_T + Y_L;
      Y_S = std::sqrt(Y_st) * z_S;
      break;
  }
  r.V_med__db = V_med;
  r.Y_R__db = Y_R;
  r.Y_S__db = Y_S;
}

}  // namespace ksvcalc::itm
