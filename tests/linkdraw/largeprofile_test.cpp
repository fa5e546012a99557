// The large profile picture of a link: the profile over the whole picture with
// the unit names, the cursor line and the read-out box on it.
#include "linkdraw/largeprofile.h"

#include <gtest/gtest.h>

#include <optional>

#include "../draw/gui_env.h"
#include "fake_calc.h"
#include "link/antenna.h"
#include "link/linkprofile.h"
#include "flat_link_fixture.h"
#include "link_fixture.h"
#include "linkdraw/profiledraw.h"
#include "network/model.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

namespace {

class LargeProfile : public FlatLinkTest {
 protected:
  LargeProfile() : FlatLinkTest(100, 2) {}
  // The number of pixels of a colour in a rectangle (both corners included).
  static int Count(const forms::ImageCanvas& c, int x0, int y0, int x1, int y1, int32_t colour) {
    int k = 0;
    for (int x = std::max(0, x0); x <= std::min(c.PixelWidth() - 1, x1); ++x)
      for (int y = std::max(0, y0); y <= std::min(c.PixelHeight() - 1, y1); ++y)
        if (c.Point(x, y) == colour) ++k;
    return k;
  }
  // A read-out box of one colour with a frame of another.
  static QImage Box(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(qRgb(255, 255, 225));
    for (int x = 0; x < w; ++x) img.setPixel(x, 0, qRgb(1, 2, 3));
    return img;
  }
};

TEST_F(LargeProfile, NamesCursorAndReadOutOverTheProfile) {
  forms::ImageCanvas c(800, 260, forms::vbWhite);
  LargeProfileMarks marks;
  marks.nameA = "Alpha";
  marks.nameB = "Bravo";
  marks.cursorPoint = 20;
  marks.readOut = Box(300, 40);
  const LinkProfileResult r = DrawLargeLinkProfile(c, 1, 2, 1, marks);
  ASSERT_EQ(r.n, 80);
  EXPECT_EQ(c.ScaleMode(), forms::vbPixels);
  // The profile fills the picture: sky at the top corners.
  EXPECT_EQ(c.Point(2, 60), kProfileSkyColour);
  // The read-out box centred at the top, at its own size.
  EXPECT_EQ(c.Point(250, 0), forms::RGB(1, 2, 3));
  EXPECT_EQ(c.Point(549, 0), forms::RGB(1, 2, 3));
  EXPECT_EQ(c.Point(249, 0), kProfileSkyColour);
  EXPECT_EQ(c.Point(550, 0), kProfileSkyColour);
  EXPECT_EQ(c.Point(400, 39), forms::RGB(255, 255, 225));
  // The names in black in the two top corners, outside the box.
  const double line = c.TextHeight("Alpha");
  EXPECT_GT(Count(c, 5, 5, 5 + static_cast<int>(c.TextWidth("Alpha")), 5 + static_cast<int>(line), forms::vbBlack), 5);
  const int bLeft = 800 - static_cast<int>(c.TextWidth("Bravo")) - 5;
  EXPECT_GT(Count(c, bLeft, 5, 794, 5 + static_cast<int>(line), forms::vbBlack), 5);
  EXPECT_EQ(Count(c, 5, 0, 240, 4, forms::vbBlack), 0);
  // The cursor: a dotted blue line at point 20 from twice the name line's
  // foot down to the bottom edge.
  const int x = static_cast<int>(ProfileX(20) + 0.5f);
  const int top = static_cast<int>(2 * (5 + line));
  const int blue = Count(c, x - 1, top, x + 1, 259, kLargeProfileCursorColour);
  EXPECT_GT(blue, (259 - top) / 4);
  EXPECT_LT(blue, 259 - top);  // dotted
  EXPECT_EQ(Count(c, x - 1, 0, x + 1, top - 2, kLargeProfileCursorColour), 0);
  EXPECT_EQ(c.DrawStyle(), forms::vbSolid);
}

TEST_F(LargeProfile, NoCursorNoLineAndNoReadOutNoBox) {
  forms::ImageCanvas c(600, 200);
  LargeProfileMarks marks;
  marks.nameA = "A";
  marks.nameB = "B";
  ASSERT_EQ(DrawLargeLinkProfile(c, 1, 2, 1, marks).n, 80);
  EXPECT_EQ(Count(c, 0, 0, 599, 199, kLargeProfileCursorColour), 0);
  EXPECT_EQ(c.Point(300, 0), kProfileSkyColour);
}

TEST_F(LargeProfile, WithoutAProfileTheBackgroundAndTheNamesStay) {
  PlaceUnit(2, 12, 45.25, 0);  // off the map
  forms::ImageCanvas c(400, 150, forms::vbWhite);
  LargeProfileMarks marks;
  marks.nameA = "Alpha";
  marks.nameB = "Bravo";
  marks.cursorPoint = 3;
  EXPECT_LE(DrawLargeLinkProfile(c, 1, 2, 1, marks).n, 1);
  EXPECT_EQ(c.Point(200, 140), kLargeProfileBackColour);
  EXPECT_GT(Count(c, 0, 0, 399, 40, forms::vbBlack), 5);
  EXPECT_EQ(Count(c, 0, 0, 399, 149, kLargeProfileCursorColour), 0);
}

TEST(LargeProfileCursor, PlacedUnlessWithinOnePointOfTheReceiver) {
  struct Case {
    double point, n;
    bool placed;
  };
  for (const Case c : {Case{80, 80, false}, Case{79, 80, false}, Case{81, 80, false}, Case{78.9, 80, true},
                       Case{0, 80, true}, Case{40, 80, true}}) {
    EXPECT_EQ(LargeProfileCursorPlaced(c.point, c.n), c.placed) << c.point;
  }
}

}  // namespace
