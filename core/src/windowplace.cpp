/*
 * Places a new window inset from the work area's corner and moves it left or up to fit the screen,
 * but never above the area's top.
 */
#include "core/windowplace.h"

#include <algorithm>

namespace windowplace {

Position FirstPosition(double areaLeft, double areaTop, double width, double height, double screenWidth,
                       double screenHeight) {
  Position p{areaLeft + kFirstInset, areaTop + kFirstInset};
  if (p.left + width > screenWidth) p.left = std::max(0.0, screenWidth - width);
  if (p.top + height > screenHeight) p.top = std::max(areaTop, screenHeight - height);
  return p;
}

}  // namespace windowplace
