// Line-of-sight range: two-ray/rough-earth loss blended with the extended
// diffraction line, fitted as A_o + k_1 d + k_2 ln(d).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/log10.h"

namespace ksvcalc::itm {

namespace {

double Dim(double x, double y) { return x > y ? x - y : 0.0; }

double TwoRayRoughEarth(const DiffractionContext& c, const std::complex<double>& Z_g, double M_d,
                        double A_d0, double x) {
  const double hsum = c.he1__meter + c.he2__meter;
  const double sin_psi = hsum / std::sqrt(x * x + hsum * hsum);
  // (sin psi - Z_g) / (sin psi + Z_g) with Z_g = a + j b, written out:
  // ((sin^2 psi - a^2 - b^2) - j 2 b sin psi) / ((sin psi + a)^2 + b^2).
  const double a = Z_g.real(), b = Z_g.imag();
  const double sa = sin_psi + a;
  const double den = sa * sa + b * b;
  const double rough =
      Exp(-std::min(10.0, c.k__per_meter * SigmaH(TerrainDeltaH(c.delta_h__meter, x)) * sin_psi));
  std::complex<double> R((sin_psi * sin_psi - a * a - b * b) / den * rough,
                         -2.0 * b * sin_psi / den * rough);
  const double q = std::norm(R);
  if (q < 0.25 || q < sin_psi) R = R * std::sqrt(sin_psi / q);
  double phi = 2.0 * c.k__per_meter * c.he1__meter * c.he2__meter / x;
  const double halfPi = std::numbers::pi / 2.0;
  if (phi > halfPi) phi = std::numbers::pi - halfPi * halfPi / phi;
  const std::complex<double> direct(std::cos(phi), -std::sin(phi));
  const double A_t = -10.0 * Log10(std::norm(direct + R));
  const double A_dx = M_d * x + A_d0;
  const double w = 1.0 / (1.0 + c.f__mhz * c.delta_h__meter / std::max(10000.0, c.dLs__meter));
  return w * A_t + (1.0 - w) * A_dx;
}

}  // namespace

double LineOfSightReference(const DiffractionContext& c, const std::complex<double>& Z_g,
                            double M_d, double A_d0, double d) {
  const double dLs = c.dLs__meter;
  const double dL = c.dL__meter;
  const double A_Ls = dLs * M_d + A_d0;
  double d_0 = 0.04 * c.f__mhz * c.he1__meter * c.he2__meter;
  double d_1;
  if (A_d0 >= 0.0) {
    d_0 = std::min(d_0, 0.5 * dL);
    d_1 = d_0 + 0.25 * (dL - d_0);
  } else {
    d_1 = std::max(-A_d0 / M_d, 0.25 * dL);
  }
  const double A_1 = TwoRayRoughEarth(c, Z_g, M_d, A_d0, d_1);
  bool flag = false;
  double k_1 = 0.0, k_2 = 0.0;
  if (d_0 < d_1) {
    const double A_0 = TwoRayRoughEarth(c, Z_g, M_d, A_d0, d_0);
    const double q = Log(dLs / d_0);
    k_2 = std::max(0.0, ((dLs - d_0) * (A_1 - A_0) - (d_1 - d_0) * (A_Ls - A_0)) /
                            ((dLs - d_0) * Log(d_1 / d_0) - (d_1 - d_0) * q));
    flag = (A_d0 > 0.0) || (k_2 > 0.0);
    if (flag) {
      k_1 = (A_Ls - A_0 - k_2 * q) / (dLs - d_0);
      if (k_1 < 0.0) {
        k_1 = 0.0;
        k_2 = Dim(A_Ls, A_0) / q;
        if (k_2 == 0.0) k_1 = M_d;
      }
    }
  }
  if (!flag) {
    k_1 = Dim(A_Ls, A_1) / (dLs - d_1);
    k_2 = 0.0;
    if (k_1 == 0.0) k_1 = M_d;
  }
  // A_o + k_1 d + k_2 ln d with A_o = A_Ls - k_1 dLs - k_2 ln dLs, one
  // logarithm fewer.
  return A_Ls + k_1 * (d - dLs) + k_2 * Log(d / dLs);
}

}  // namespace ksvcalc::itm
