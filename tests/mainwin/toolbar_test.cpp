/*
 * Checks how the toolbar works. ParseActBut reads a 64-character string of shown buttons and
 * FormatActBut writes it back. LayoutToolbar lays the strip out in pixels from an inner width in
 * twips, at 15 twips a pixel; it returns a struct and fills two caller arrays of lefts and tops
 * only for the buttons it places. The tests also cover the hit and hover zones, the chooser grid,
 * and whether the button table agrees with the menu table and the text layer.
 */
#include "mainwin/toolbar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/text.h"
#include "mainwin/menutable.h"

using namespace mainwin;

TEST(ActBut, DefaultIsAWellFormedChoice) {
  const std::string def = kDefaultActBut;
  // The default must be exactly 64 characters of 0 and 1, one per slot. Parsed, it shows Stop and
  // the land-cover slot.
  ASSERT_EQ(def.size(), 64u);
  EXPECT_EQ(def.find_first_not_of("01"), std::string::npos);
  ToolbarChoice c = ParseActBut(kDefaultActBut);
  EXPECT_TRUE(c[kStopButton]);
  EXPECT_TRUE(c[kLandCoverSlot]);
}

TEST(ActBut, WrongLengthGivesTheDefault) {
  const ToolbarChoice def = ParseActBut(kDefaultActBut);
  // An empty string, or one a character short or long, gives the parsed default as a whole.
  for (size_t n : {0u, 63u, 65u}) EXPECT_EQ(ParseActBut(std::string(n, '0')), def) << n;
}

TEST(ActBut, DigitsHideLettersKeep) {
  std::string s(64, '0');
  s[5] = 'x';   // a letter leaves button 5 shown
  s[6] = '2';   // another digit hides
  s[63] = '1';  // the land-cover label
  ToolbarChoice c = ParseActBut(s);
  EXPECT_TRUE(c[5]);
  EXPECT_FALSE(c[6]);
  EXPECT_FALSE(c[0]);
  // Stop comes out shown whatever its character.
  EXPECT_TRUE(c[kStopButton]);
  EXPECT_TRUE(c[kLandCoverSlot]);
}

TEST(ActBut, RoundTrip) {
  for (const std::string& s : {std::string(kDefaultActBut), std::string(64, '0'), std::string(64, '1'),
                              std::string("0101010101010101010101010101010101010101010101010101010101010101")})
    EXPECT_EQ(FormatActBut(ParseActBut(s)), s);
}

namespace {
ToolbarLayoutIn WideIn() {
  ToolbarLayoutIn in;
  // 45000 twips is 3000 pixels, enough for every button in one row.
  in.innerWidthTw = 3000 * 15;
  in.shown = ParseActBut(std::string(64, '1'));
  in.labelWidthPx = 60;
  in.labelHeightPx = 13;
  return in;
}
}  // namespace

TEST(ToolbarLayout, OneRowPositionsAndSeparators) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
  // Buttons start at left 4 and top 5 and step 23 pixels across.
  EXPECT_EQ(l[0], 4);
  EXPECT_EQ(t[0], 5);
  EXPECT_EQ(l[1], 27);
  // Separator before button 6: x = 3 + 6*23 = 141, +2 -> 143, button at 143 + 5 + 1.
  ASSERT_EQ(out.separators.size(), 8u);
  EXPECT_EQ(out.separators[0].x1, 143);
  EXPECT_EQ(out.separators[0].y1, 2);
  EXPECT_EQ(out.separators[0].y2, 22);
  EXPECT_EQ(l[6], 149);
  // A single row makes a strip 26 pixels tall, which is 390 twips.
  EXPECT_EQ(out.stripHeightTw, 26 * 15);
  // While idle Stop is hidden; while busy it is the only button shown.
  EXPECT_FALSE(out.visible[kStopButton]);
  EXPECT_TRUE(out.visible[0]);
  EXPECT_TRUE(out.labelVisible);
  // Colours pack red in the low byte. With useLandCover at its default, the label's back is light
  // green (160, 255, 160).
  EXPECT_EQ(out.labelBackColor, 160u | (255u << 8) | (160u << 16));
}

TEST(ToolbarLayout, NarrowWindowWraps) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  in.innerWidthTw = 100 * 15;  // room for four buttons a row
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
  EXPECT_EQ(t[0], 5);
  EXPECT_EQ(l[4], 1);   // second row starts at left 1
  EXPECT_EQ(t[4], 26);  // 21 px lower
  EXPECT_GT(out.stripHeightTw, 26 * 15);
  // Each further row adds 21 pixels below the first row's 26.
  EXPECT_EQ((out.stripHeightTw / 15 - 26) % 21, 0);
}

TEST(ToolbarLayout, BusyShowsOnlyStopAndNegativeHidesAll) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  ToolbarLayoutOut idle = LayoutToolbar(in, l, t);
  in.busy = 3;
  ToolbarLayoutOut busy = LayoutToolbar(in, l, t);
  for (int k = 0; k < 63; ++k) EXPECT_FALSE(busy.visible[k]);
  EXPECT_TRUE(busy.visible[kStopButton]);
  EXPECT_FALSE(busy.labelVisible);
  // Being busy hides the other buttons and the label, but the strip keeps its idle height.
  EXPECT_EQ(busy.stripHeightTw, idle.stripHeightTw);
  // Any negative busy value hides Stop as well.
  in.busy = -1;
  ToolbarLayoutOut neg = LayoutToolbar(in, l, t);
  for (int k = 0; k < kButtonCount; ++k) EXPECT_FALSE(neg.visible[k]);
}

TEST(ToolbarLayout, HiddenGroupLeavesSeparatorsSevenApart) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  for (int k = 6; k <= 10; ++k) in.shown[k] = false;
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
  // With buttons 6 to 10 hidden, the second separator comes straight after the first; a separator
  // takes 7 pixels.
  EXPECT_EQ(out.separators[1].x1 - out.separators[0].x1, 7);
  EXPECT_EQ(l[6], 0);  // never placed keeps its value
}

TEST(ToolbarLayout, LabelMovesToItsOwnRow) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  in.shown = ParseActBut(std::string(64, '0'));
  in.shown[kLandCoverSlot] = true;
  // Only separators and Stop: x ends at 3 + 8*7 + 23 = 82.
  in.innerWidthTw = 120 * 15;
  in.labelWidthPx = 60;
  // The row ends at 82 pixels, and 82 + 60 is more than 120. So the label starts its own row at
  // left 1, and the strip grows to 4 + 21 + 22 = 47 pixels.
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
  EXPECT_EQ(out.labelLeft, 1);
  EXPECT_EQ(out.stripHeightTw, (4 + 21 + 22) * 15);
  in.useLandCover = false;
  // Without land cover, the label's back turns light red (255, 160, 140).
  EXPECT_EQ(LayoutToolbar(in, l, t).labelBackColor, 255u | (160u << 8) | (140u << 16));
}

TEST(ToolbarHit, ZonesAndPriority) {
  std::array<int, kButtonCount> l{}, t{};
  l[0] = 4; t[0] = 5;
  l[1] = 27; t[1] = 5;
  struct Case { int x, y, want; };
  // A button's zone runs from 3 pixels left of its left edge to 19 pixels right of it, and from 2
  // pixels above its top to 18 below. For button 0 at (4, 5) that is x 1..23 and y 3..23, so x =
  // 24 already belongs to button 1 at 27.
  const Case cases[] = {
      {4, 5, 0}, {1, 5, 0}, {0, 5, -1}, {23, 5, 0}, {24, 5, 1},
      {10, 3, 0}, {10, 2, -1}, {10, 23, 0}, {10, 24, -1}, {100, 5, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolbarHitTest(c.x, c.y, l, t), c.want) << c.x << "," << c.y;
  std::array<bool, kButtonCount> vis{};
  vis[1] = true;
  // When a visibility array is given, only the buttons marked in it can be hit; without one, every
  // button can.
  EXPECT_EQ(ToolbarHitTest(10, 5, l, t, &vis), -1);  // hidden button skipped
}

TEST(ToolbarHover, ToleranceAndFrame) {
  // For a 16-pixel image the pointer counts on the button from −2 to 17 on each axis.
  EXPECT_TRUE(PointerOnButton(-2, -2, 16, 16));
  EXPECT_TRUE(PointerOnButton(17, 17, 16, 16));
  EXPECT_FALSE(PointerOnButton(-3, 0, 16, 16));
  EXPECT_FALSE(PointerOnButton(0, 18, 16, 16));
  // The frame lines lie 3 pixels outside the image: 10 − 3 = 7 and 10 + 16 + 3 = 29 across, 20 − 3
  // = 17 and 20 + 16 + 3 = 39 down.
  HoverFrame up = ComputeHoverFrame(10, 20, 16, 16, false);
  EXPECT_EQ(up.imageLeft, 10);
  EXPECT_EQ(up.lines[0].x1, 7);     // left edge
  EXPECT_EQ(up.lines[0].y2, 39);
  EXPECT_EQ(up.lines[1].y1, 17);    // top edge
  EXPECT_EQ(up.lines[2].x1, 29);    // right edge
  EXPECT_EQ(up.lines[3].y1, 39);    // bottom edge
  // When pressed, the image moves one pixel right and down, and the left and right lines trade
  // places in the list.
  HoverFrame down = ComputeHoverFrame(10, 20, 16, 16, true);
  EXPECT_EQ(down.imageLeft, 11);
  EXPECT_EQ(down.imageTop, 21);
  EXPECT_EQ(down.lines[0].x1, 29);  // roles swapped: right edge first
  EXPECT_EQ(down.lines[2].x1, 7);
}

TEST(Chooser, ThreeColumnsOf23_23_18) {
  // 7110 twips is 474 pixels. Rows step 20 pixels down from top 8, so cell 22 is at 8 + 22 × 20 =
  // 448. Columns step 250 pixels from image left 2, and the third column holds cells 46 to 63.
  auto cells = ChooserLayout(7110 / 15);
  ASSERT_EQ(cells.size(), 64u);
  EXPECT_EQ(cells[0].imageLeft, 2);
  EXPECT_EQ(cells[0].top, 8);
  EXPECT_EQ(cells[0].checkLeft, 22);
  EXPECT_EQ(cells[22].top, 448);
  EXPECT_EQ(cells[23].top, 8);
  EXPECT_EQ(cells[23].imageLeft, 252);
  EXPECT_EQ(cells[46].imageLeft, 502);
  EXPECT_EQ(cells[63].imageLeft, 502);
  EXPECT_EQ(cells[63].top, 8 + 17 * 20);
  // Red is packed in the low byte: the first group's colour is pale red and the last group's is
  // pale green.
  EXPECT_EQ(ChooserGroupColor(0), 220u * 256 + 220u * 65536 + 255u);
  EXPECT_EQ(ChooserGroupColor(63), 200u + 255u * 256 + 200u * 65536);
}

// The button table is data; these tests hold it to the rules the strip and
// the menu rely on, whatever the buttons are.

TEST(ToolbarButtons, EveryButtonRunsADistinctMenuCommand) {
  // Each button's command and index must name a menu entry, and no two buttons may share a command
  // key.
  std::set<std::string> seen;
  for (const ButtonDef& b : ToolbarButtons()) {
    const std::string key = CommandKey(b.command, b.commandIndex);
    ASSERT_NE(FindMenu(b.command, b.commandIndex), nullptr) << key;
    EXPECT_TRUE(seen.insert(key).second) << key;
  }
}

TEST(ToolbarButtons, ToolTipsResolveInTheTextLayerAndDiffer) {
  // Each tooltip must translate to non-empty text, and no two buttons may share a tooltip.
  std::set<std::string> seen;
  for (const ButtonDef& b : ToolbarButtons()) {
    EXPECT_FALSE(Translate(b.toolTip).empty()) << b.command;
    EXPECT_TRUE(seen.insert(std::string(b.toolTip)).second) << b.toolTip;
  }
}

TEST(ToolbarButtons, StopIsTheLastButtonAndTheStripStartsWithAButton) {
  const auto& b = ToolbarButtons();
  EXPECT_EQ(kStopButton, kButtonCount - 1);
  EXPECT_EQ(CommandKey(b[kStopButton].command, b[kStopButton].commandIndex), "mnuStop");
  EXPECT_FALSE(b[0].separatorBefore);
}
