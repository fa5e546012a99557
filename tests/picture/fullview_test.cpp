// The full-screen view's placing, keys and drags.
#include <gtest/gtest.h>

#include "picture/fullview.h"

namespace {

using picture::FullViewKey;

// Key codes for FullViewKeyDown, whose third argument is a modifier value; the tests treat any
// nonzero one (1, 2 or 4) as held.
constexpr int kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kEscape = 27, kEnter = 13, kA = 65, kShift = 16;

// Centring: (1920 - 400) / 2 = 760 and (1080 - 300) / 2 = 390. With neither axis pannable, arrows
// still report Moved but leave the position alone, and a drag changes nothing.
TEST(FullView, ASmallPictureIsCentredAndStays) {
  picture::FullViewState s = picture::CentreFullView(1920, 1080, 400, 300);
  EXPECT_EQ(s.left, 760);
  EXPECT_EQ(s.top, 390);
  EXPECT_FALSE(s.panX);
  EXPECT_FALSE(s.panY);
  for (int key : {kLeft, kUp, kRight, kDown}) EXPECT_EQ(picture::FullViewKeyDown(s, key, 0), FullViewKey::Moved);
  picture::FullViewDrag(s, -100, 50);
  EXPECT_EQ(s.left, 760);
  EXPECT_EQ(s.top, 390);
}

// A width of 1400 on 1000 gives left = -200 and sideways panning only. Right shifts the picture 10
// pixels left, or 1 pixel with a modifier. Down leaves top at (800 - 600) / 2 = 100, and left
// stays within [-400, 0].
TEST(FullView, AWidePictureMovesOnlySideways) {
  picture::FullViewState s = picture::CentreFullView(1000, 800, 1400, 600);
  EXPECT_EQ(s.left, -200);
  EXPECT_TRUE(s.panX);
  EXPECT_FALSE(s.panY);
  picture::FullViewKeyDown(s, kRight, 0);
  EXPECT_EQ(s.left, -210);
  picture::FullViewKeyDown(s, kRight, 1);  // Shift: one pixel
  EXPECT_EQ(s.left, -211);
  picture::FullViewKeyDown(s, kLeft, 2);
  EXPECT_EQ(s.left, -210);
  picture::FullViewKeyDown(s, kDown, 0);
  EXPECT_EQ(s.top, 100);
  // A drag beyond the hidden part stops at the picture's edge.
  picture::FullViewDrag(s, -1000, 0);
  EXPECT_EQ(s.left, 1000 - 1400);
  picture::FullViewDrag(s, 5000, 0);
  EXPECT_EQ(s.left, 0);
  for (int i = 0; i < 100; ++i) picture::FullViewKeyDown(s, kLeft, 0);
  EXPECT_EQ(s.left, 0);
}

// Every non-arrow key closes the view unless a modifier is held, and then it is ignored, the Shift
// key itself included.
TEST(FullView, OtherKeysCloseUnlessAModifierIsHeld) {
  picture::FullViewState s = picture::CentreFullView(1000, 800, 100, 100);
  struct Case {
    int key, shift;
    FullViewKey result;
  } cases[] = {{kEscape, 0, FullViewKey::Close}, {kEnter, 0, FullViewKey::Close}, {kA, 0, FullViewKey::Close},
               {kA, 1, FullViewKey::Ignored},    {kA, 4, FullViewKey::Ignored},   {kShift, 1, FullViewKey::Ignored}};
  for (const Case& c : cases) EXPECT_EQ(picture::FullViewKeyDown(s, c.key, c.shift), c.result) << c.key;
}

}  // namespace
