// Troposcatter loss at distance x, with the frequency-gain value H carried
// between the two calls of one path.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "itm/exp_log.h"
#include "itm/itm.h"
#include "itm/log10.h"
#include "itm/itm_constants.h"

namespace ksvcalc::itm {

namespace {

// Hc returns 10 log10(1 + a_i / r^4 + b_i / r^2). H0 uses rows 1 to 5 only.
double Hc(int i, double r) {
  static constexpr double a[6] = {0.0, 25.0, 80.0, 177.0, 395.0, 705.0};
  static constexpr double b[6] = {0.0, 24.0, 45.0, 68.0, 80.0, 105.0};
  const double r2 = r * r;
  return 10.0 * Log10(1.0 + a[i] / (r2 * r2) + b[i] / r2);
}

double H0(double r, double eta) {
  // eta is clamped to [1, 5] and interpolated between rows. For example, eta 2.3 gives 0.7 Hc(2) +
  // 0.3 Hc(3), and eta 5 has frac 0, so no row 6 is read.
  eta = std::min(std::max(eta, 1.0), 5.0);
  const int i = static_cast<int>(std::trunc(eta));
  const double frac = eta - i;
  double h = Hc(i, r);
  if (frac != 0.0) h = (1.0 - frac) * h + frac * Hc(i + 1, r);
  return h;
}

double Fs(double v) {
  if (v <= 10000.0) return 133.4 + 0.332e-3 * v - 10.0 * Log10(v);
  if (v <= 70000.0) return 104.6 + 0.212e-3 * v - 2.5 * Log10(v);
  return 71.8 + 0.157e-3 * v + 5.0 * Log10(v);
}

}  // namespace

double ScatterLoss(double x, double k, double N_s, double theta1, double theta2, double theta_e,
                   double a_e, double dL1, double dL2, double he1, double he2, double& H) {
  const double sqrt2 = std::numbers::sqrt2;
  const auto sixth = [](double v) {
    const double v2 = v * v;
    return v2 * v2 * v2;
  };
  // A carried H above 15 is reused as is. A freshly computed H_0 above 15 is replaced by the
  // carried H when that is nonnegative. The first call's -1 therefore keeps its computed value.
  const double H_in = H;
  double H_0;
  if (H_in > 15.0) {
    H_0 = H_in;
  } else {
    double ad = dL1 - dL2;
    double rr = he2 / he1;
    // The terms are swapped so that ad is nonnegative and rr stays paired with it.
    if (ad < 0.0) {
      ad = -ad;
      rr = 1.0 / rr;
    }
    const double th_s = theta1 + theta2 + x / a_e;
    const double r_1 = 2.0 * k * th_s * he1;
    const double r_2 = 2.0 * k * th_s * he2;
    // This return leaves H as it was passed in.
    if (r_1 < 0.2 && r_2 < 0.2) return kScatterNoResult__db;
    double s = (x - ad) / (x + ad);
    const double q = std::min(std::max(0.1, rr / s), 10.0);
    s = std::max(0.1, s);
    const double h_0 = (x - ad) * (x + ad) * th_s * 0.25 / x;
    const double eta_s =
        (h_0 / 1755.6) *
        (1.0 + (0.031 - 2.32e-3 * N_s + 5.67e-6 * N_s * N_s) *
                   Exp(-sixth(std::min(1.7, h_0 / 8000.0))));
    const double H_00 = (H0(r_1, eta_s) + H0(r_2, eta_s)) / 2.0;
    const double DH =
        std::min(H_00, 6.0 * (0.6 - Log10(std::max(eta_s, 1.0))) * Log10(s) * Log10(q));
    H_0 = std::max(H_00 + DH, 0.0);
    // For eta_s below 1, H_0 is blended with a term in r_1 and r_2, weighted by eta_s.
    if (eta_s < 1.0) {
      const double g = (1.0 + sqrt2 / r_1) * (1.0 + sqrt2 / r_2);
      H_0 = eta_s * H_0 + (1.0 - eta_s) * 10.0 * Log10(g * g * (r_1 + r_2) / (r_1 + r_2 + 2.0 * sqrt2));
    }
    if (H_0 > 15.0 && H_in >= 0.0) H_0 = H_in;
  }
  H = H_0;
  const double th = x / a_e + theta_e;
  return Fs(th * x) + 10.0 * Log10(k * kWaveNumberDivisor__mhz_meter * th * th * th * th) -
         0.1 * (N_s - 301.0) * Exp(-th * x / 40000.0) + H_0;
}

}  // namespace ksvcalc::itm
