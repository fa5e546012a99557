/*
 * Checks the status bar's geometry as plain functions of their inputs: how the panels split the
 * outer width in twips and when the grip shows, how a grip drag changes a window size, where the
 * lamps and their captions sit, and how wide the progress fill is.
 */
#include "mainwin/statusbar.h"

#include <gtest/gtest.h>

using namespace mainwin;

TEST(StatusLayout, PanelsSplitTheRestEqually) {
  StatusLayoutIn in;
  in.outerWidthTw = 12000;
  StatusLayoutOut out = LayoutStatusBar(in);
  // With 12000 twips the two middle panels share what the fixed widths leave: (12000 − 140 − 1550
  // − 240) / 2 = 5035 each. Panel 2 therefore starts at 6585 and panel 3 at 11620.
  const int w = (12000 - 140 - 1550 - 240) / 2;
  EXPECT_EQ(out.panels[1].left, 1550);
  EXPECT_EQ(out.panels[1].width, w);
  EXPECT_EQ(out.panels[2].left, 1550 + w);
  EXPECT_EQ(out.panels[2].width, w);
  EXPECT_EQ(out.panels[3].left, 12000 - 240 - 140);
  EXPECT_TRUE(out.gripVisible);
  EXPECT_EQ(out.progressFrameWidth, w - 480 - 80);
}

TEST(StatusLayout, NeverNarrowerThan1000AndGripOnlyWhenNormal) {
  StatusLayoutIn in;
  in.outerWidthTw = 2000;
  in.normalState = false;
  StatusLayoutOut out = LayoutStatusBar(in);
  EXPECT_EQ(out.panels[1].width, 1000);
  EXPECT_EQ(out.panels[2].width, 1000);
  EXPECT_FALSE(out.gripVisible);
}

TEST(StatusBar, GripResize) {
  struct Case { bool normal; double dx, dy, ux, uy; int w, h; };
  // The size changes by the pointer's travel: 50→80 adds 30 to the width and 50→20 takes 30 from
  // the height. Outside the normal state nothing changes.
  const Case cases[] = {
      {true, 100, 100, 100 - 600, 100, 9400, 8000},
      {true, 100, 100, 100, 100, 10000, 8000},
      {true, 50, 50, 80, 20, 10030, 7970},
      {false, 100, 100, 700, 700, 10000, 8000},
  };
  for (const Case& c : cases) {
    int w = 10000, h = 8000;
    GripResize(c.normal, c.dx, c.dy, c.ux, c.uy, w, h);
    EXPECT_EQ(w, c.w);
    EXPECT_EQ(h, c.h);
  }
}

TEST(StatusBar, LampGeometryAndBar) {
  EXPECT_EQ(LampRect(0).left, 370);
  EXPECT_EQ(LampRect(2).left, 1300);
  EXPECT_EQ(LampCaptionRect(1).left, 585);
  // 37 percent of 2000 is 740.
  EXPECT_EQ(ProgressBarWidth(2000, 37), 740);
  EXPECT_EQ(ProgressBarWidth(2000, 100), 2000);
}
