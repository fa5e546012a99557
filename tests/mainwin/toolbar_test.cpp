#include "mainwin/toolbar.h"

#include <gtest/gtest.h>

#include <set>

using namespace mainwin;

TEST(ActBut, DefaultShowsTheListedButtons) {
  ToolbarChoice c = ParseActBut(kDefaultActBut);
  const std::set<int> shown = {0, 1, 2, 4, 5, 8, 11, 12, 13, 14, 16, 18, 19, 21, 27, 29, 31,
                               32, 33, 34, 35, 37, 39, 42, 43, 53, 55, 61, 62};
  for (int k = 0; k < 63; ++k) EXPECT_EQ(c[k], shown.count(k) == 1) << k;
  EXPECT_TRUE(c[kStopButton]);
  EXPECT_TRUE(c[kLandCoverSlot]);
}

TEST(ActBut, WrongLengthGivesTheDefault) {
  const ToolbarChoice def = ParseActBut(kDefaultActBut);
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
  EXPECT_EQ(l[0], 4);
  EXPECT_EQ(t[0], 5);
  EXPECT_EQ(l[1], 27);
  // Separator before button 6: x = 3 + 6*23 = 141, +2 -> 143, button at 143 + 5 + 1.
  ASSERT_EQ(out.separators.size(), 8u);
  EXPECT_EQ(out.separators[0].x1, 143);
  EXPECT_EQ(out.separators[0].y1, 2);
  EXPECT_EQ(out.separators[0].y2, 22);
  EXPECT_EQ(l[6], 149);
  EXPECT_EQ(out.stripHeightTw, 26 * 15);
  EXPECT_FALSE(out.visible[kStopButton]);
  EXPECT_TRUE(out.visible[0]);
  EXPECT_TRUE(out.labelVisible);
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
  EXPECT_EQ(busy.stripHeightTw, idle.stripHeightTw);
  in.busy = -1;
  ToolbarLayoutOut neg = LayoutToolbar(in, l, t);
  for (int k = 0; k < kButtonCount; ++k) EXPECT_FALSE(neg.visible[k]);
}

TEST(ToolbarLayout, HiddenGroupLeavesSeparatorsSevenApart) {
  std::array<int, kButtonCount> l{}, t{};
  ToolbarLayoutIn in = WideIn();
  for (int k = 6; k <= 10; ++k) in.shown[k] = false;
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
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
  ToolbarLayoutOut out = LayoutToolbar(in, l, t);
  EXPECT_EQ(out.labelLeft, 1);
  EXPECT_EQ(out.stripHeightTw, (4 + 21 + 22) * 15);
  in.useLandCover = false;
  EXPECT_EQ(LayoutToolbar(in, l, t).labelBackColor, 255u | (160u << 8) | (140u << 16));
}

TEST(ToolbarHit, ZonesAndPriority) {
  std::array<int, kButtonCount> l{}, t{};
  l[0] = 4; t[0] = 5;
  l[1] = 27; t[1] = 5;
  struct Case { int x, y, want; };
  const Case cases[] = {
      {4, 5, 0}, {1, 5, 0}, {0, 5, -1}, {23, 5, 0}, {24, 5, 1},
      {10, 3, 0}, {10, 2, -1}, {10, 23, 0}, {10, 24, -1}, {100, 5, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(ToolbarHitTest(c.x, c.y, l, t), c.want) << c.x << "," << c.y;
  std::array<bool, kButtonCount> vis{};
  vis[1] = true;
  EXPECT_EQ(ToolbarHitTest(10, 5, l, t, &vis), -1);  // hidden button skipped
}

TEST(ToolbarHover, ToleranceAndFrame) {
  EXPECT_TRUE(PointerOnButton(-2, -2, 16, 16));
  EXPECT_TRUE(PointerOnButton(17, 17, 16, 16));
  EXPECT_FALSE(PointerOnButton(-3, 0, 16, 16));
  EXPECT_FALSE(PointerOnButton(0, 18, 16, 16));
  HoverFrame up = ComputeHoverFrame(10, 20, 16, 16, false);
  EXPECT_EQ(up.imageLeft, 10);
  EXPECT_EQ(up.lines[0].x1, 7);     // left edge
  EXPECT_EQ(up.lines[0].y2, 39);
  EXPECT_EQ(up.lines[1].y1, 17);    // top edge
  EXPECT_EQ(up.lines[2].x1, 29);    // right edge
  EXPECT_EQ(up.lines[3].y1, 39);    // bottom edge
  HoverFrame down = ComputeHoverFrame(10, 20, 16, 16, true);
  EXPECT_EQ(down.imageLeft, 11);
  EXPECT_EQ(down.imageTop, 21);
  EXPECT_EQ(down.lines[0].x1, 29);  // roles swapped: right edge first
  EXPECT_EQ(down.lines[2].x1, 7);
}

TEST(Chooser, ThreeColumnsOf23_23_18) {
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
  EXPECT_EQ(ChooserGroupColor(0), 220u * 256 + 220u * 65536 + 255u);
  EXPECT_EQ(ChooserGroupColor(63), 200u + 255u * 256 + 200u * 65536);
}

// Every button: its tool tip exactly as designed, the command it runs and
// whether a separator stands before it.
TEST(ToolbarButtons, TableInOrder) {
  struct Row { const char* tip; const char* command; int index; bool sep; };
  const Row rows[kButtonCount] = {
      {"Nieuwe netwerken", "mnuFileNewNet", -1, false},
      {"Open netwerken", "mnuFileOpenNet", -1, false},
      {"Bewaar netwerken", "mnuFileSaveAll", -1, false},
      {"Netwerken opslaan als...", "mnuFileSaveNet", -1, false},
      {"Netwerk eigenschappen", "mnuFileNet", -1, false},
      {"Eigenschappen stations", "mnuFileUnit", -1, false},
      {"Open kaart", "mnuFileOpenMap", -1, true},
      {"Kaart opslaan als...", "mnuFileSaveMap", -1, false},
      {"Eigenschappen kaart", "mnuFileMap", -1, false},
      {"Vorige kaart", "mnuFileMapPrev", -1, false},
      {"Volgende kaart", "mnuFileMapNext", -1, false},
      {"Nieuwe afbeelding", "mnuFileNewPic", -1, true},
      {"Open afbeelding", "mnuFileOpenPic", -1, false},
      {"Afbeelding opslaan als...", "mnuFileSavePic", -1, false},
      {"Eigenschappen afbeelding", "mnuFilePic", -1, false},
      {"Afdrukken", "mnuFilePrint", -1, true},
      {"Kopiëren", "mnuEditCopy", -1, true},
      {"plakkenken", "mnuEditPaste", -1, false},
      {"Plakken als nieuwe afbeelding", "mnuEditPasteNew", -1, false},
      {"Voeg afbeeldingen samen...", "mnuEditMerge", -1, false},
      {"Raster tekenen", "mnuGRll", -1, false},
      {"Ringen tekenen", "mnuCircle", -1, false},
      {"Objecten tekenen", "mnuObjects", 5, false},
      {"Draaien/Uitrekken", "mnuRot", -1, false},
      {"Overstroming", "mnuFlood", -1, false},
      {"Gelaagdheid (Stratificatie)", "mnuStrat", -1, false},
      {"Hoogtelijnen", "mnuContour", -1, false},
      {"Forceer grijswaarden", "mnuGrey", -1, false},
      {"Schaduw", "mnuShadow", -1, false},
      {"Afstandenschaal", "mnuPicScale", -1, false},
      {"Hoekcoördinaen", "mnuCorners", -1, false},
      {"Pas kaart aan afbeelding/selektie aan", "mnuFixmap", -1, false},
      {"Kaart aanpassen aan stations", "mnuFitMapUnits", -1, false},
      {"Hoogteraster", "mnuViewGrid", -1, true},
      {"Wereldkaart", "mnuViewWorld", -1, false},
      {"Vind hoogste grondhoogte", "mnuPeak", -1, false},
      {"Vind laagste grondhoogte", "mnuLow", -1, false},
      {"Toon netwerken", "mnuShowNet", 0, false},
      {"Toon stations", "mnuShowNet", 1, false},
      {"Netwerken verbergen", "mnuViewHideNet", -1, false},
      {"Vlucht bekijken", "mnuViewFlight", -1, false},
      {"Volledig scherm", "mnuViewFull", -1, false},
      {"Radiolink", "mnuRadioLink", -1, true},
      {"Polaire radiodekking", "mnuCov", 0, false},
      {"Cartesiaanse radiodekking", "mnuCov", 1, false},
      {"Interferentie radiodekking", "mnuCov", 2, false},
      {"Fresnel Radiodekking", "mnuCov", 3, false},
      {"Vind beste locatie", "mnuCov", 5, false},
      {"Radiodekking langs route", "mnuCov", 6, false},
      {"Visuele dekking", "mnuVisualCoverage", -1, false},
      {"Optischehorizon", "mnuHorizon", -1, false},
      {"ARDF", "mnuFox", -1, false},
      {"HAAT", "mnuHaat", -1, false},
      {"Netwerk beheer", "mnuManager", -1, false},
      {"Object bewerken", "mnuObject", -1, false},
      {"Antennediagram", "mnuAntenna", -1, false},
      {"Netwerk rapport", "mnuReport", -1, false},
      {"Multicast monitot", "mnuMonitor", -1, false},
      {"Metrische conversie", "mnuMetric", -1, false},
      {"GPS opties", "mnuGPS", -1, true},
      {"APRS opties", "mnuAPRS", -1, false},
      {"Internetopties", "mnuPreferences", -1, false},
      {"Gegevensopties", "mnuData", -1, false},
      {"Stop", "mnuStop", -1, true},
  };
  const auto& b = ToolbarButtons();
  for (int k = 0; k < kButtonCount; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(b[k].toolTip, rows[k].tip);
    EXPECT_EQ(b[k].command, rows[k].command);
    EXPECT_EQ(b[k].commandIndex, rows[k].index);
    EXPECT_EQ(b[k].separatorBefore, rows[k].sep);
  }
}
