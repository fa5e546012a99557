// The first place of a window that has no place of its own: inside the main
// window's child area, clear of the menu bar and toolbar, on the screen.
#include "core/windowplace.h"

#include <gtest/gtest.h>

namespace {

TEST(WindowPlace, FirstPlaceIsClearOfTheMenuBarAndToolbarAndOnTheScreen) {
  struct Case {
    const char* what;
    double areaLeft, areaTop, width, height;
    double left, top;
  };
  // A 1600 x 1000 pixel screen in twips.
  const double sw = 24000, sh = 15000;
  const Case cases[] = {
      {"maximised main window", 0, 900, 7200, 4800, 240, 1140},
      {"main window in the middle", 4000, 3000, 5000, 2900, 4240, 3240},
      {"too far right: moved left", 20000, 900, 9600, 8400, 14400, 1140},
      {"too low: moved up to the area's top at most", 0, 9000, 8400, 8400, 240, 9000},
      {"too low: moved up", 0, 900, 8400, 14000, 240, 1000},
      {"wider than the screen: at its left edge", 0, 900, 30000, 4800, 0, 1140},
  };
  for (const Case& c : cases) {
    const windowplace::Position p = windowplace::FirstPosition(c.areaLeft, c.areaTop, c.width, c.height, sw, sh);
    EXPECT_EQ(p.left, c.left) << c.what;
    EXPECT_EQ(p.top, c.top) << c.what;
    EXPECT_GE(p.top, c.areaTop) << c.what << ": never over the toolbar";
  }
}

}  // namespace
