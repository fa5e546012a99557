// Diffraction: knife-edge part, smooth-earth part (three-radii method with
// the height-gain function) and their roughness-weighted blend.
#include <algorithm>
#include <cmath>

#include "itm/cube_root.h"
#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/log10.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

// Grows from delta_h times (1 - kDeltaHAsymptote) at x = 0 toward delta_h as x becomes large
// against kDeltaHScale__meter.
double TerrainDeltaH(double delta_h, double x) {
  return delta_h * (1.0 - kDeltaHAsymptote * Exp(-x / kDeltaHScale__meter));
}

// For v = 16, v^(1/4) = 2 and the result is 0.78 * 16 * e^-1, about 4.59.
double SigmaH(double v) { return 0.78 * v * Exp(-0.5 * std::sqrt(std::sqrt(v))); }  // v^(1/4)

namespace {

double Fn(double v) {
  // The two branches nearly meet at 5.76: about 20.569 here and 20.557 from the logarithm.
  if (v < 5.76) return 6.02 + 9.11 * std::sqrt(v) - 1.27 * v;
  return 12.953 + 10.0 * Log10(v);
}

double Fh(double X, double K) {
  if (X < 200.0) {
    const double w = -Log(K);
    // With K very small or X w^3 large, the K-free form is used; the 17.372 ln X term is added
    // only for X > 1, where it is positive.
    if (K < 1e-5 || X * w * w * w > 5495.0) {
      double fh = -117.0;
      if (X > 1.0) fh += 17.372 * Log(X);
      return fh;
    }
    return 2.5e-5 * X * X / K - 8.686 * w - 15.0;
  }
  const double lnX = Log(X);
  double fh = 0.05751 * X - 4.343 * lnX;
  // Blends toward the small-X form: w is about 0.986 at X = 200 and about 0.0012 at X = 2000.
  if (X < 2000.0) {
    const double w = 0.0134 * X * Exp(-0.005 * X);
    fh = (1.0 - w) * fh + w * (17.372 * lnX - 117.0);
  }
  return fh;
}

double KnifeEdge(const DiffractionContext& c, double x) {
  // D is the distance beyond both horizons, and th is the total bending angle; each side of the
  // knife edge adds its own Fn.
  const double D = x - c.dL__meter;
  const double th = c.theta_e + x / c.a_e__meter;
  const double nu1 = kInvFourPi * c.k__per_meter * th * th * c.dL1__meter * D / (D + c.dL1__meter);
  const double nu2 = kInvFourPi * c.k__per_meter * th * th * c.dL2__meter * D / (D + c.dL2__meter);
  return Fn(nu1) + Fn(nu2);
}

// The terminal i (1 or 2) of the three-radii method: its radius factor C,
// the ground term K and the height-gain argument X.
void TerminalRadius(const DiffractionContext& c, double dL, double he, double& K, double& X) {
  // a is the radius that gives dL = sqrt(2 a he).
  const double a = 0.5 * dL * dL / he;
  const double C = CubeRoot((4.0 / 3.0) * kEarthRadiusActual__meter / a);
  K = 0.017778 * C * c.fInvCbrt / c.absZ_g;
  const double B = 1.607 - K;
  X = B * C * C * c.fCbrt * (dL / 1000.0);
}

// Returns false when X_0 <= 0 (the smooth-earth term is undefined).
bool SmoothEarth(const DiffractionContext& c, double x, double& A) {
  const double th = c.theta_e + x / c.a_e__meter;
  const double a0 = (x - c.dL__meter) / (x / c.a_e__meter + c.theta_e);
  const double dk0 = a0 * th / 1000.0;
  const double C0 = CubeRoot((4.0 / 3.0) * kEarthRadiusActual__meter / a0);
  const double K0 = 0.017778 * C0 * c.fInvCbrt / c.absZ_g;
  const double B0 = 1.607 - K0;
  const double X0 = B0 * C0 * C0 * c.fCbrt * dk0 + c.X1 + c.X2;
  // The negated test also rejects NaN.
  if (!(X0 > 0.0)) return false;
  const double G = 0.05751 * X0 - 10.0 * Log10(X0);
  A = G - c.Fh1 - c.Fh2 - 20.0;
  return true;
}

}  // namespace

void PrepareDiffraction(DiffractionContext& c, TerminalTerms* transmitter) {
  // The transmitter terms are reused only when dL and he match the cached values exactly;
  // otherwise they are computed and written back to the cache.
  if (transmitter != nullptr && transmitter->dL__meter == c.dL1__meter &&
      transmitter->he__meter == c.he1__meter) {
    c.K1 = transmitter->K;
    c.X1 = transmitter->X;
    c.Fh1 = transmitter->Fh;
  } else {
    TerminalRadius(c, c.dL1__meter, c.he1__meter, c.K1, c.X1);
    c.Fh1 = Fh(c.X1, c.K1);
    if (transmitter != nullptr)
      *transmitter = TerminalTerms{c.dL1__meter, c.he1__meter, c.K1, c.X1, c.Fh1};
  }
  TerminalRadius(c, c.dL2__meter, c.he2__meter, c.K2, c.X2);
  c.Fh2 = Fh(c.X2, c.K2);
  // This term is capped at 15.
  c.A_fo = std::min(15.0, 5.0 * Log10(1.0 + 1e-5 * c.h1__meter * c.h2__meter * c.f__mhz *
                                                      SigmaH(TerrainDeltaH(c.delta_h__meter, c.dLs__meter))));
  const double Q = c.h1__meter * c.h2__meter + kPointToPointQ;
  const double q_k = c.he1__meter * c.he2__meter - c.h1__meter * c.h2__meter;
  // When the effective heights equal the actual ones, q_k is 0 and the factor is 1.
  c.heightFactor = std::sqrt(1.0 + q_k / Q);
}

bool DiffractionLoss(const DiffractionContext& c, double x, double& A) {
  double Ase = 0.0;
  // Reads Fh1, Fh2, X1, X2, A_fo and heightFactor, so PrepareDiffraction must run first.
  if (!SmoothEarth(c, x, Ase)) return false;
  const double Ak = KnifeEdge(c, x);
  const double V = (c.heightFactor + (c.theta_e * c.a_e__meter + c.dL__meter) / x) *
                   std::min(TerrainDeltaH(c.delta_h__meter, x) * c.f__mhz / kWaveNumberDivisor__mhz_meter,
                            kDiffractionVMax);
  // At V = 0, w = 1 and the loss is purely smooth-earth; rougher terrain or higher frequency moves
  // weight to the knife-edge term.
  const double w = 25.1 / (25.1 + std::sqrt(V));
  A = w * Ase + (1.0 - w) * Ak + c.A_fo;
  return true;
}

}  // namespace ksvcalc::itm
