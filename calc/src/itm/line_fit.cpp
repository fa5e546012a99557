// Weighted least-squares line (trapezoid weights) over a window of an array;
// returns the line's values at both ends of the whole array. Over the profile
// the sums may come from the profile tables' running sums.
#include <algorithm>
#include <cmath>

#include "itm/itm.h"

namespace ksvcalc::itm {

namespace {

// The window [xa, xb] as whole indices ia < ib (when the array allows).
void Window(int N, double delta, double xa, double xb, double& ia, double& ib) {
  const double xn = N;
  ia = std::trunc(std::max(xa / delta, 0.0));
  ib = xn - std::trunc(std::max(xn - xb / delta, 0.0));
  if (ib <= ia) {
    ia = std::max(ia - 1.0, 0.0);
    ib = xn - std::max(xn - (ib + 1.0), 0.0);
  }
}

}  // namespace

void LineFit(const double* y, int N, double delta, double xa, double xb, double& yStart,
             double& yEnd) {
  const double xn = N;
  double ia = 0.0, ib = 0.0;
  Window(N, delta, xa, xb, ia, ib);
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

void ProfileLineFit(const ItmTerrain& t, const ProfileTables& tab, double xa, double xb,
                    double& yStart, double& yEnd) {
  const int N = t.np;
  double ia = 0.0, ib = 0.0;
  Window(N, t.xi__meter, xa, xb, ia, ib);
  const int ja = static_cast<int>(ia);
  const int jb = static_cast<int>(ib);
  // The inner points ja + 1 .. jb - 1 never include the profile's end, whose
  // height differs between a profile and its shortened ones. Sums from the
  // start of the profile lose to cancellation only what a window far from
  // the start would feel; such windows are summed directly.
  if (jb - ja < 2 || ja > jb - ja) {
    LineFit(t.z, N, t.xi__meter, xa, xb, yStart, yEnd);
    return;
  }
  const double L = ib - ia;
  const double centre = ib - 0.5 * L;
  const double inner = (tab.sum[jb] - tab.sum[ja + 1]) + (tab.sumLo[jb] - tab.sumLo[ja + 1]);
  const double innerJ =
      (tab.weighted[jb] - tab.weighted[ja + 1]) + (tab.weightedLo[jb] - tab.weightedLo[ja + 1]);
  double a = 0.5 * (t.z[ja] + t.z[jb]) + inner;
  double b = 0.5 * (t.z[ja] - t.z[jb]) * (-0.5 * L) + (innerJ - centre * inner);
  a /= L;
  b = b * 12.0 / ((L * L + 2.0) * L);
  yStart = a - b * centre;
  yEnd = a + b * (N - centre);
}

double ProfileLineFitStart(const ItmTerrain& t, const ProfileTables& tab, double xa, double xb,
                           FitStart* kept) {
  double ia = 0.0, ib = 0.0;
  Window(t.np, t.xi__meter, xa, xb, ia, ib);
  // The start value depends on the window's ends and the heights within it
  // alone; short of the profile's end those are every shortened profile's.
  const bool beforeEnd = ib < t.np;
  if (kept != nullptr && beforeEnd && kept->ia == ia && kept->ib == ib) return kept->yStart;
  double yStart = 0.0, unused = 0.0;
  ProfileLineFit(t, tab, xa, xb, yStart, unused);
  if (kept != nullptr && beforeEnd) *kept = FitStart{ia, ib, yStart};
  return yStart;
}

}  // namespace ksvcalc::itm
