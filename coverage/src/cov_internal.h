// Helpers shared by the engines' sources.
#pragma once
#include <cmath>
#include <cstdint>

#include "ksvcalc32/ksvcalc32.h"
#include "link/constants.h"
#include "link/profile.h"

namespace covinternal {

// The elevation angle from antenna A toward point i of a profile buffer.
inline double ElevationAngleOn(const double* profile, const KsvLinkParams& link, int32_t i) {
  const double n = profile[1];
  if (!(i <= n) || i <= 0 || 3 + i >= kProfileSize) return 0;
  const double R = linkc::kProfileEarthRadius__m;
  const double theta = i * profile[2] / R;
  const double a = R + profile[3] + link.HeightA;
  const double b = R + profile[3 + i] + link.HeightB;
  const double d = std::sqrt(b * b + a * a - 2 * a * b * std::cos(theta));
  if (!(d > 0)) return 0;
  const double s = b * (std::sin(theta) / d);
  const double q = (a * a + d * d - b * b) / 2 / a / d;
  const double angle = AngleRad(q, s) / linkc::kDegToRad - 90;
  return std::isfinite(angle) ? angle : 0;
}

}  // namespace covinternal
