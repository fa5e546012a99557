// Weighted least-squares line (trapezoid weights) over a window of an array;
// returns the line's values at both ends of the whole array.
#include <algorithm>
#include <cmath>

#include "itm/itm.h"

namespace ksvcalc::itm {

void LineFit(const double* y, int N, double delta, double xa, double xb, double& yStart,
             double& yEnd) {
  const double xn = N;
  double ia = std::trunc(std::max(xa / delta, 0.0));
  double ib = xn - std::trunc(std::max(xn - xb / delta, 0.0));
  if (ib <= ia) {
    ia = std::max(ia - 1.0, 0.0);
    ib = xn - std::max(xn - (ib + 1.0), 0.0);
  }
  int ja = static_cast<int>(ia);
  const int jb = static_cast<int>(ib);
  const double L = ib - ia;
  double x = -0.5 * L;
  const double centre = ib + x;
  double a = 0.5 * (y[ja] + y[jb]);
  double b = 0.5 * (y[ja] - y[jb]) * x;
  const int intervals = jb - ja;
  for (int i = 2; i <= intervals; ++i) {
    ++ja;
    x += 1.0;
    a += y[ja];
    b += y[ja] * x;
  }
  a /= L;
  b = b * 12.0 / ((L * L + 2.0) * L);
  yStart = a - b * centre;
  yEnd = a + b * (xn - centre);
}

}  // namespace ksvcalc::itm
