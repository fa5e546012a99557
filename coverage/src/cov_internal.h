// Helpers shared by the engines' sources.
#pragma once
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "core/globals.h"
#include "core/task.h"
#include "core/text.h"
#include "coverage/engines.h"
#include "coverage/polar.h"
#include "picture/target.h"
#include "terrain/grid.h"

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

// The start of a plot on its picture: the map's mode remembered for the map
// dialog, the picture brought forward without its overlays, the grey map
// offered and the coverage task begun.
inline void BeginPlot(const CoveragePlotSeams& sm, picture::PictureTarget& target) {
  gMapEdit.Mapmode = gMap.Mapmode;
  target.BringForward();
  if (sm.clearOverlays) sm.clearOverlays();
  OfferGreyMap(target);
  BeginTask(kTaskCoverage);
}

// The number of the last radial of a plot around a point (the progress
// bar's end); -1 with the failure when the style's angle step is not above 0.
inline int32_t LastRadial(const CoverageStyle& style, std::string& failure) {
  if (!(style.aztInc > 0)) failure = Translate("De hoekstap moet groter dan 0 zijn");
  const int32_t n = failure.empty() ? PolarRadialCount(style.aztMin, style.aztMax, style.aztInc) : -1;
  gProgressMax = static_cast<float>(n);
  return n;
}

// After radial i of a plot is drawn: every tenth a progress tick with the
// drawing shown. False when the user has stopped the plot.
inline bool RadialDone(int32_t i, picture::PictureTarget& target) {
  if (i % 10 == 0) {
    TaskTick(i);
    target.ShowDrawing();
    if (gBusy == 0) return false;
  }
  BusyCheckpoint(false);
  return true;
}

}  // namespace covinternal
