// Printing a picture on one page: caption, orientation, size and preview.
#include <gtest/gtest.h>

#include "picture/printlayout.h"

namespace {

// An A4 page less margins, in twips: 11000 x 15800 portrait.
constexpr double kW = 11000, kH = 15800;

TEST(PrintCaption, LinesAsTicked) {
  struct Case {
    bool one, two;
    const char* text;
  } cases[] = {{true, true, "kaart.bmp\r\nbron.map"}, {true, false, "kaart.bmp"}, {false, true, "\r\nbron.map"},
               {false, false, ""}};
  for (const Case& c : cases) EXPECT_EQ(picture::PrintCaption(c.one, "kaart.bmp", c.two, "bron.map"), c.text);
}

TEST(LayoutPrintPage, OrientationAndSize) {
  struct Case {
    double proportion, text;
    int orientation;
    double width, height;
  } cases[] = {
      // Twice as wide as high: landscape, filling the width.
      {2.0, 500, 2, kH, kH / 2},
      // Tall and narrow: portrait, filling the height less the caption.
      {0.5, 500, 1, (kH - 500) / 2, kH - 500},
      // No caption: the whole height.
      {0.5, 0, 1, kH / 2, kH},
      // Square: wider than the portrait page's room, so landscape, filling
      // its height less the caption.
      {1.0, 500, 2, kW - 500, kW - 500},
      // Just narrow enough for portrait.
      {kW / (kH - 500), 500, 1, kW, kH - 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.proportion);
    const picture::PrintLayout l = picture::LayoutPrintPage(c.proportion, kW, kH, kH, kW, c.text);
    EXPECT_EQ(l.orientation, c.orientation);
    EXPECT_DOUBLE_EQ(l.width, c.width);
    EXPECT_DOUBLE_EQ(l.height, c.height);
    EXPECT_DOUBLE_EQ(l.captionTop, c.height);  // directly under the picture
  }
}

TEST(LayoutPrintPreview, ProportionalAndCentred) {
  // A wide picture takes the list's width; a tall one the designed height.
  picture::PreviewBox b = picture::LayoutPrintPreview(2.0, 10, 300, 40, 240, 180);
  EXPECT_EQ(b.width, 300);
  EXPECT_EQ(b.height, 151);
  EXPECT_EQ(b.left, 10);
  EXPECT_EQ(b.top, 40 + (200 - 151) / 2);
  b = picture::LayoutPrintPreview(0.5, 10, 300, 40, 240, 180);
  EXPECT_EQ(b.width, 91);
  EXPECT_EQ(b.height, 180);
  EXPECT_EQ(b.left, 10 + (300 - 91) / 2);
}

}  // namespace
