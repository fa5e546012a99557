// The station editor's label preview: the position code read as the editor
// reads it, and the preview's geometry.
#include "network/labelpreview.h"

#include <gtest/gtest.h>

#include "network/unitedit.h"

TEST(LabelPreview, ReadsEveryCodeAsTheEditorDoes) {
  for (int code = 0; code < 64; ++code) {
    for (int other : {0, 0x01, 0x80, 0x81}) {
      SCOPED_TRACE(code);
      const uint8_t style = static_cast<uint8_t>(other | (code << 1));
      EXPECT_EQ(static_cast<int>(LabelPlaceOf(style)), LabelPositionOf(style));
    }
  }
  EXPECT_EQ(LabelPlaceOf(0), LabelPlace::Centre);
  EXPECT_EQ(LabelPlaceOf(1 << 1), LabelPlace::Right);
  EXPECT_EQ(LabelPlaceOf(2 << 1), LabelPlace::Left);
  EXPECT_EQ(LabelPlaceOf(5 << 1), LabelPlace::Left);  // a code from a file: "Links" in the editor too
}

TEST(LabelPreview, LabelStandsAroundTheCentreLine) {
  EXPECT_DOUBLE_EQ(LabelLeft(LabelPlace::Centre, 1000, 600), 700);
  EXPECT_DOUBLE_EQ(LabelLeft(LabelPlace::Right, 1000, 600), 1000);
  EXPECT_DOUBLE_EQ(LabelLeft(LabelPlace::Left, 1000, 600), 400);
}

TEST(LabelPreview, Layout) {
  LabelPreviewIn in;
  in.boxLeft = 200;
  in.boxTop = 1000;
  in.boxWidth = 1600;
  in.boxHeight = 300;
  in.labelWidth = 800;
  in.iconCount = 89;
  // No icon: the label two box heights below the box.
  LabelPreviewOut o = LayoutLabelPreview(in);
  EXPECT_EQ(o.place, LabelPlace::Centre);
  EXPECT_DOUBLE_EQ(o.labelLeft, 600);
  EXPECT_DOUBLE_EQ(o.labelTop, 1600);
  EXPECT_FALSE(o.showIcon);
  EXPECT_FALSE(o.imageVisible);
  EXPECT_TRUE(o.labelVisible);
  EXPECT_TRUE(o.opaque);
  // An icon of 240 x 240 twips: centred under the box, the label below it.
  in.icon = 3;
  in.iconWidth = 240;
  in.iconHeight = 240;
  in.labelStyle = 2 << 1;  // left
  o = LayoutLabelPreview(in);
  EXPECT_TRUE(o.showIcon);
  EXPECT_TRUE(o.imageVisible);
  EXPECT_DOUBLE_EQ(o.imageTop, 1360);
  EXPECT_DOUBLE_EQ(o.imageLeft, 880);
  EXPECT_DOUBLE_EQ(o.labelTop, 1600);
  EXPECT_DOUBLE_EQ(o.labelLeft, 200);  // ends at the centre line 1000
  in.labelStyle = 1 << 1;               // right: starts at it
  EXPECT_DOUBLE_EQ(LayoutLabelPreview(in).labelLeft, 1000);
  // An icon number beyond the images: no picture to show, the place is kept.
  in.icon = 200;
  o = LayoutLabelPreview(in);
  EXPECT_FALSE(o.showIcon);
  EXPECT_TRUE(o.imageVisible);
}

TEST(LabelPreview, VisibilityFollowsTheBoxes) {
  struct Case {
    bool enabled, noLabel, transparent;
    int16_t icon;
    bool label, image, opaque;
  };
  const Case cases[] = {
      {true, false, false, 1, true, true, true},
      {false, false, false, 1, false, false, true},  // a disabled unit shows nothing
      {true, true, false, 1, false, true, true},     // "Geen etiket": only the icon
      {true, false, true, 0, true, false, false},
      {false, true, true, 0, false, false, false},
  };
  for (const Case& c : cases) {
    LabelPreviewIn in;
    in.enabled = c.enabled;
    in.noLabel = c.noLabel;
    in.transparent = c.transparent;
    in.icon = c.icon;
    in.iconCount = 89;
    const LabelPreviewOut o = LayoutLabelPreview(in);
    EXPECT_EQ(o.labelVisible, c.label);
    EXPECT_EQ(o.imageVisible, c.image);
    EXPECT_EQ(o.opaque, c.opaque);
  }
}
