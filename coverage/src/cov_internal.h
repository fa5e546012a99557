// Helpers shared by the engines' sources.
#pragma once
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "coverage/engines.h"
#include "picture/target.h"

#include "ksvcalc32/ksvcalc32.h"
#include "link/constants.h"
#include "link/profile.h"

namespace covinternal {

// The elevation angle from antenna A toward point i of a profile buffer.
inline double ElevationAngleOn(const double* profile, const KsvLinkParams& link, int32_t i) {
  return ProfileElevationAngleOn(profile, link.HeightA, link.HeightB, i, false);
}

// A message of a plot for the user through the plot seams; without a window
// it goes to standard error, named after the plot.
inline void ReportToUser(const CoveragePlotSeams& sm, const char* plot, const std::string& text) {
  if (sm.showMessage) sm.showMessage(text);
  else std::cerr << plot << ": " << text << '\n';
}

// The picture the entry points without arguments plot on: the seams' current
// target, else `none`, a picture of no size (nothing to draw on, as without a
// picture window).
inline picture::PictureTarget& CurrentTargetOr(picture::MemoryPicture& none) {
  const CoveragePlotSeams& sm = CurrentCoveragePlotSeams();
  picture::PictureTarget* t = sm.currentTarget ? sm.currentTarget() : nullptr;
  return t ? *t : none;
}

}  // namespace covinternal
