// Horizon search: the elevation angle and distance of each terminal's radio
// horizon over the profile, with earth curvature.
#include "itm/itm.h"

namespace ksvcalc::itm {

void TxHorizonCache::Build(const ItmTerrain& t, double h1__meter) {
  const double z_tx = t.z[0] + h1__meter;
  s__meter.assign(t.np > 0 ? t.np : 1, 0.0);
  slope.assign(t.np > 0 ? t.np : 1, 0.0);
  double s = 0.0;
  for (int j = 1; j < t.np; ++j) {
    s += t.xi__meter;  // accumulated by repeated addition
    s__meter[j] = s;
    slope[j] = (t.z[j] - z_tx) / s;
  }
}

void FindHorizons(const ItmTerrain& t, double h1__meter, double h2__meter, double a_e__meter,
                  const TxHorizonCache* txCache, double& theta1, double& theta2, double& dL1,
                  double& dL2) {
  const int np = t.np;
  const double xi = t.xi__meter;
  const double d = np * xi;
  const double z_tx = t.z[0] + h1__meter;
  const double z_rx = t.z[np] + h2__meter;
  theta1 = (z_rx - z_tx) / d - d / (2.0 * a_e__meter);
  theta2 = (z_tx - z_rx) / d - d / (2.0 * a_e__meter);
  dL1 = d;
  dL2 = d;
  double s = 0.0;
  double tr = d;
  for (int j = 1; j < np; ++j) {
    double elTx;
    if (txCache != nullptr) {
      s = txCache->s__meter[j];
      elTx = txCache->slope[j] - s / (2.0 * a_e__meter);
    } else {
      s += xi;
      elTx = (t.z[j] - z_tx) / s - s / (2.0 * a_e__meter);
    }
    tr -= xi;
    const double elRx = (t.z[j] - z_rx) / tr - tr / (2.0 * a_e__meter);
    if (elTx > theta1) {
      theta1 = elTx;
      dL1 = s;
    }
    if (elRx > theta2) {
      theta2 = elRx;
      dL2 = tr;
    }
  }
}

}  // namespace ksvcalc::itm
