// Clutter of the land-cover classes: the profile is raised by the clutter
// height along the path, and a terminal standing in clutter loses the height
// gain it would have above it (ITU-R P.2108 terminal correction).
#include <algorithm>
#include <cmath>
#include <numbers>

#include "terms.h"

namespace ksvcalc {

bool IsUrbanClass(int cls) { return cls == 13 || cls == 14; }
bool IsTreeClass(int cls) { return cls >= 1 && cls <= 6; }

double PathClutterHeight(double height, double density) {
  if (!(height > 0.0) || !(density > 0.0)) return 0.0;
  return height * std::min(density, 1.0);
}

double KnifeEdgeLoss(double nu) {
  if (!(nu > kKnifeEdgeNuMin)) return 0.0;
  const double v = nu - 0.1;
  return 6.9 + 20.0 * std::log10(std::sqrt(v * v + 1.0) + v);
}

double TerminalClutterLoss(int cls, double R, double density, double h, double f__mhz) {
  if (!(R > h) || !(density > 0.0) || !(h > 0.0)) return 0.0;
  const double f__ghz = std::clamp(f__mhz / 1000.0, kClutterFreqMin__ghz, kClutterFreqMax__ghz);
  double loss;
  if (IsUrbanClass(cls) || IsTreeClass(cls)) {
    // Diffraction over the clutter edge; denser clutter means a narrower gap.
    const double ws = kClutterStreetWidth__meter / density;
    const double hDif = R - h;
    const double thetaClut__deg = std::atan(hDif / ws) * 180.0 / std::numbers::pi;
    const double Knu = 0.342 * std::sqrt(f__ghz);
    const double nu = Knu * std::sqrt(hDif * thetaClut__deg);
    loss = KnifeEdgeLoss(nu) - 6.03;
  } else {
    // Height-gain loss below the clutter top, in proportion to the cover.
    const double Kh2 = 21.8 + 6.2 * std::log10(f__ghz);
    loss = -Kh2 * std::log10(h / R) * std::min(density, 1.0);
  }
  return std::max(loss, 0.0);
}

}  // namespace ksvcalc
