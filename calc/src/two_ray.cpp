// Two-ray model of a line-of-sight path: the direct ray and the ray reflected
// by the ground plane (Fresnel reflection coefficient of the ground, reduced
// by the rough-surface factor of Ament).
#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>

#include "itm/exp_log.h"
#include "terms.h"

namespace ksvcalc {

double TwoRayLoss(double he1, double he2, double d, double f__mhz, double epsilon, double sigma,
                  int pol, double sigmaH, bool interference) {
  if (!(d > 0.0) || !(he1 > 0.0) || !(he2 > 0.0)) return 0.0;
  const double lambda = kSpeedOfLight__m_mhz / f__mhz;
  const double k = 2.0 * std::numbers::pi / lambda;
  const double rDirect = std::hypot(d, he1 - he2);
  const double rReflected = std::hypot(d, he1 + he2);
  const double pathDiff = 4.0 * he1 * he2 / (rDirect + rReflected);
  const double phase = k * pathDiff;
  if (!interference && phase >= std::numbers::pi) return 0.0;

  const double sinPsi = (he1 + he2) / rReflected;
  const double cos2Psi = 1.0 - sinPsi * sinPsi;
  const std::complex<double> eps_c(epsilon, -kConductivityFactorTwoRay * sigma / f__mhz);
  const std::complex<double> root = std::sqrt(eps_c - cos2Psi);
  std::complex<double> gamma = pol == 1 ? (eps_c * sinPsi - root) / (eps_c * sinPsi + root)
                                        : (sinPsi - root) / (sinPsi + root);
  const double g = k * sigmaH * sinPsi;
  gamma *= itm::Exp(-2.0 * g * g);
  const std::complex<double> sum = 1.0 + gamma * std::polar(1.0, -phase) * (rDirect / rReflected);
  const double loss = -20.0 * std::log10(std::max(std::abs(sum), 1e-5));
  if (!interference) return std::max(loss, 0.0);
  return loss;
}

}  // namespace ksvcalc
