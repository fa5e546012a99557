// The range plot of a radio link, drawn on a canvas of the drawing layer: the
// margin left at every point of the path of the last link computation,
// against the network's link thresholds, and the point where the link runs
// out of range.
#pragma once
#include <cstdint>

#include "draw/imagecanvas.h"
#include "link/range.h"

// The colours of the plot.
inline constexpr int32_t kRangeGoodColour = forms::RGB(0, 255, 0);
inline constexpr int32_t kRangeMarginalColour = forms::RGB(255, 255, 0);
inline constexpr int32_t kRangeFailedColour = forms::RGB(255, 0, 0);
inline constexpr int32_t kRangeBandColour = forms::RGB(128, 128, 128);
inline constexpr int32_t kRangeZeroLineColour = forms::RGB(255, 255, 0);
int32_t MarginColour(MarginClass c);

// What the plot gave.
struct RangePlot {
  bool drawn = false;  // the last computation had per-point losses
  // The first point whose margin fell below the lower link threshold, n when
  // none did; 0 when nothing was drawn.
  int16_t range = 0;
  // Where profile point p lies across the picture: point0__px + p * pointStep__px
  // pixels from its left edge.
  double point0__px = 0;
  double pointStep__px = 0;
};

// Clears the picture. A link whose budget is not known (gLinkBudget) gets
// the reason printed and no plot. Then, when the profile has a point and the last
// computation left per-point losses (the loss of point 2 is not 0), draws the
// margins at points 1 .. n of the link in net between unitA and unitB from
// gProfileLoss (nothing is recomputed): points -0.05 n .. 1.05 n across, the
// nominal gain A to B at the top and a quarter of it below 0 dB at the
// bottom; the band between the link thresholds in grey; the zero-margin line
// in yellow with "Ontvanger gevoeligheid" at its left end; the curve two
// pixels wide from the nominal gain at point 0, in the colour of each margin
// class. The picture keeps that scale, with pen width 1. A nominal gain of 0
// (or not a number) leaves no height for the margins: the range is found and
// the points placed, nothing is drawn.
RangePlot DrawRangePlot(forms::ImageCanvas& picture, int16_t net, int16_t unitA, int16_t unitB);
