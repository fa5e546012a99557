// Where a window that has no place of its own first opens: over the maps,
// clear of the main window's menu bar and toolbar. Placement is in twips of
// the screen.
#pragma once

namespace windowplace {

struct Position {
  double left = 0, top = 0;
};

// The step in from the child area's corner.
inline constexpr double kFirstInset = 240;

// Inside the main window's child area, whose top-left corner on the screen
// is (areaLeft, areaTop), kFirstInset in from that corner, so the window
// covers neither the menu bar nor the toolbar. Moved left or up to stay on
// the screen, but never above the child area's top nor left of the screen.
Position FirstPosition(double areaLeft, double areaTop, double width, double height, double screenWidth,
                       double screenHeight);

}  // namespace windowplace
