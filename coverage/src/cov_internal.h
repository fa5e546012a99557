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
  return ProfileElevationAngleOn(profile, link.HeightA, link.HeightB, i, false);
}

}  // namespace covinternal
