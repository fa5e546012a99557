// The size a picture window takes for its picture inside the main window.
#include <gtest/gtest.h>

#include "picture/windowfit.h"

namespace {

TEST(PicWindowFit, ThePictureWholeWhereTheAreaAllowsAndItsScrollBarsWhereNot) {
  struct Case {
    const char* name;
    int areaW, areaH, picW, picH;
    int width, height;
    bool hBar, vBar;
  } cases[] = {
      // Frame 10 x 30, bars 17 pixels.
      {"fits", 1600, 900, 300, 300, 310, 330, false, false},
      {"fits exactly", 310, 330, 300, 300, 310, 330, false, false},
      // A large link profile wider than the main window: as wide as the
      // area, taller by the bar along its bottom, the picture's height whole.
      {"too wide", 1100, 620, 1520, 427, 1100, 474, true, false},
      {"too tall", 1100, 620, 400, 900, 427, 620, false, true},
      {"too large", 1100, 620, 1520, 900, 1100, 620, true, true},
      // Cut in width, the bar then leaves too little height: both bars.
      {"the bar makes it too tall", 1100, 470, 1520, 427, 1100, 470, true, true},
      {"the bar makes it too wide", 420, 620, 400, 900, 420, 620, true, true},
      {"no room at all", 0, 0, 300, 300, 1, 1, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const picture::PicWindowSize s = picture::FitPicWindow(c.areaW, c.areaH, 10, 30, c.picW, c.picH, 17, 17);
    EXPECT_EQ(s.width, c.width);
    EXPECT_EQ(s.height, c.height);
    EXPECT_EQ(s.hBar, c.hBar);
    EXPECT_EQ(s.vBar, c.vBar);
  }
}

}  // namespace
