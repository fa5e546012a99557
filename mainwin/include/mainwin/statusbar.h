// The status bar of the main window as logic: the panel layout (twips), the
// lamp geometry and the size grip.
#pragma once
#include <array>

namespace mainwin {

struct PanelRect { int left, top, width, height; };

struct StatusLayoutIn {
  int outerWidthTw = 0;
  bool normalState = true;    // not maximised
  PanelRect panel0{0, 30, 1550, 270};
  PanelRect panel3{0, 40, 240, 240};
  int progressFrameLeft = 480;   // Shape1(1).Left inside panel 1
};

struct StatusLayoutOut {
  std::array<PanelRect, 4> panels;
  bool gripVisible = true;
  int progressFrameWidth = 0;    // Shape1(1).Width
};

StatusLayoutOut LayoutStatusBar(const StatusLayoutIn& in);

// Lamp i (0 GPS, 1 Tx, 2 Rx) and its caption, twips inside panel 0.
PanelRect LampRect(int i);
PanelRect LampCaptionRect(int i);
constexpr const char* kLampCaptions[3] = {"GPS", "Tx", "Rx"};

// Width of the progress bar for a percentage.
int ProgressBarWidth(int frameWidth, int percent);

// The size grip: the window's new width and height after a drag that went
// down at (downX, downY) and up at (upX, upY) (twips). Only in the normal
// state; otherwise the size stays.
void GripResize(bool normalState, double downX, double downY, double upX, double upY,
                int& width, int& height);

}  // namespace mainwin
