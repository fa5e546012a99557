/*
 * Computes status bar geometry: panels 1 and 2 share the room left between panel 0 and a
 * right-aligned panel 3, and the lamps, captions, progress bar and grip resize follow from fixed
 * offsets.
 */
#include "mainwin/statusbar.h"

#include <algorithm>
#include <cmath>

namespace mainwin {

StatusLayoutOut LayoutStatusBar(const StatusLayoutIn& in) {
  StatusLayoutOut out;
  const PanelRect& p0 = in.panel0;
  PanelRect p3 = in.panel3;
  // For an outer width of 10000 with panels 0 and 3 at 2000 each, half is 2930; narrower windows
  // still get at least 1000 per middle panel.
  const double half = (in.outerWidthTw - 140.0 - p0.width - p3.width) / 2.0;
  const int w = std::max(1000, static_cast<int>(std::nearbyint(half)));
  out.gripVisible = in.normalState;
  PanelRect p1{p0.left + p0.width, 30, w, 270};
  PanelRect p2{p0.left + p0.width + p1.width, 30, w, 270};
  p3.left = in.outerWidthTw - p3.width - 140;
  out.panels = {p0, p1, p2, p3};
  out.progressFrameWidth = p2.width - in.progressFrameLeft - 80;
  return out;
}

PanelRect LampRect(int i) {
  static const int lefts[3] = {370, 820, 1300};
  return {lefts[i % 3], 30, 135, 150};
}

PanelRect LampCaptionRect(int i) {
  static const int lefts[3] = {15, 585, 1065};
  return {lefts[i % 3], 0, 300, 195};
}

int ProgressBarWidth(int frameWidth, int percent) {
  // A 2000-wide frame at 37 percent gives 740.
  return static_cast<int>(std::nearbyint(frameWidth * percent / 100.0));
}

void GripResize(bool normalState, double downX, double downY, double upX, double upY,
                int& width, int& height) {
  if (!normalState) return;
  if (upX != downX) width += static_cast<int>(std::nearbyint(upX - downX));
  if (upY != downY) height += static_cast<int>(std::nearbyint(upY - downY));
}

}  // namespace mainwin
