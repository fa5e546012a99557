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
  const int ja = static_cast<int>(ia);
  const int jb = static_cast<int>(ib);
  const double L = ib - ia;
  const double x = -0.5 * L;
  const double centre = ib + x;
  double a = 0.5 * (y[ja] + y[jb]);
  double b = 0.5 * (y[ja] - y[jb]) * x;
  // The inner points with weight 1, at x = j - centre, summed in four
  // independent parts.
  double as[4] = {0.0, 0.0, 0.0, 0.0}, bs[4] = {0.0, 0.0, 0.0, 0.0};
  int j = ja + 1;
  for (; j + 3 < jb; j += 4) {
    for (int k = 0; k < 4; ++k) {
      as[k] += y[j + k];
      bs[k] += y[j + k] * (j + k - centre);
    }
  }
  for (; j < jb; ++j) {
    as[0] += y[j];
    bs[0] += y[j] * (j - centre);
  }
  a += (as[0] + as[1]) + (as[2] + as[3]);
  b += (bs[0] + bs[1]) + (bs[2] + bs[3]);
  a /= L;
  b = b * 12.0 / ((L * L + 2.0) * L);
  yStart = a - b * centre;
  yEnd = a + b * (xn - centre);
}

}  // namespace ksvcalc::itm
