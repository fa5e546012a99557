// Coverage data tables: the header's span, data lines and the colour rules.
#include "coverage/datatable.h"

#include <gtest/gtest.h>

namespace {

TEST(CoverageTable, HeaderSpan) {
  // The span is the number after a tab, ending in lower-case dB. A comma separator is accepted,
  // while zero, negative or upper-case DB give no span.
  EXPECT_EQ(CoverageTableSpan("Reikwijdte\t50.0dB"), 50.0);
  EXPECT_EQ(CoverageTableSpan("Reikwijdte\t50,0dB"), 50.0);
  EXPECT_FALSE(CoverageTableSpan("Reikwijdte 50.0dB"));  // searched whole: the d of the label
  EXPECT_FALSE(CoverageTableSpan("Reikwijdte\t50.0DB"));
  EXPECT_FALSE(CoverageTableSpan("Reikwijdte\t0.0dB"));
  EXPECT_FALSE(CoverageTableSpan("Reikwijdte\t-5dB"));
  EXPECT_FALSE(CoverageTableSpan(""));
}

TEST(CoverageTable, DataLinesAndTitles) {
  CoverageTableRow row;
  EXPECT_FALSE(ParseCoverageTableRow("Latitude\tLongitude\tdB", row));
  EXPECT_FALSE(ParseCoverageTableRow("", row));
  // Latitude may use a comma. "025.5 3" gives the value 25.5 and unit 3.
  ASSERT_TRUE(ParseCoverageTableRow("52,5\t5.25\t025.5 3", row));
  EXPECT_EQ(row.lat, 52.5);
  EXPECT_EQ(row.lon, 5.25);
  EXPECT_EQ(row.value, 25.5);
  EXPECT_EQ(row.unit, 3);
  // A missing value reads as 0.
  ASSERT_TRUE(ParseCoverageTableRow("-1\t2", row));  // short lines read as far as they go
  EXPECT_EQ(row.lon, 2);
  EXPECT_EQ(row.value, 0);
}

TEST(CoverageTable, SquareAroundThePoint) {
  // The centre is rounded and half the size is taken off in whole pixels: 100.4 becomes 100 − 2 =
  // 98, and 200.6 becomes 201 − 2 = 199.
  const TableSquare s = CoverageTableSquare(100.4, 200.6, 5);
  EXPECT_EQ(s.x, 98);
  EXPECT_EQ(s.y, 199);
}

TableColours Rainbow(int16_t bits) {
  TableColours c;
  c.bits = bits;
  c.colorMode = 1;
  // The twelve colours are 1000 to 1011, so a result shows which position was picked.
  for (int i = 0; i < 12; ++i) c.signalColors.push_back(1000 + i);
  return c;
}

TEST(CoverageTable, RainbowEntries) {
  struct Case {
    double v;
    int16_t bits;
    std::optional<int32_t> colour;
  };
  // Over a span of 50, value 0 gives 1001, 25 gives 1006, and 50 and above give 1011, while
  // negatives give 1000. Bit 0x80 leaves negatives uncoloured, and bit 0x400 leaves 50 uncoloured
  // but not 49.9.
  for (const Case& c : {Case{0, 0, 1001}, Case{25, 0, 1006}, Case{50, 0, 1011}, Case{-3, 0, 1000},
                        Case{-3, 0x80, std::nullopt}, Case{50, 0x400, std::nullopt}, Case{49.9, 0x400, 1010},
                        Case{500, 0, 1011}}) {
    CoverageTableRow row;
    row.value = c.v;
    EXPECT_EQ(CoverageTableColour(row, 50, Rainbow(c.bits)), c.colour) << c.v << " " << c.bits;
  }
  TableColours empty = Rainbow(0);
  empty.signalColors.clear();
  // With no colours there is nothing to pick.
  EXPECT_FALSE(CoverageTableColour(CoverageTableRow{}, 50, empty));
}

TEST(CoverageTable, SingleBestStationAndNetworkStyle) {
  TableColours c;
  c.single = 77;
  CoverageTableRow row;
  row.value = 10;
  // A single colour covers values from 0 up to the span. Below 0, or above the span with the upper
  // limit set, there is none.
  EXPECT_EQ(CoverageTableColour(row, 50, c), 77);
  row.value = -1;
  EXPECT_FALSE(CoverageTableColour(row, 50, c));
  row.value = 60;
  c.bits = kCombSavUpperLimit;
  EXPECT_FALSE(CoverageTableColour(row, 50, c));

  c.bits = kCombSavBestServer;
  c.unitColors = {11, 22};
  row.value = 10;
  // Units 0 and 3 fall outside the two unit colours, while unit 2 takes the second colour, 22.
  for (int unit : {0, 3}) {
    row.unit = unit;
    EXPECT_FALSE(CoverageTableColour(row, 50, c)) << unit;
  }
  row.unit = 2;
  EXPECT_EQ(CoverageTableColour(row, 50, c), 22);

  c.bits = kCombSavNetStyle;
  c.linkThresholds = {kLinkThresholdOn | 40, kLinkThresholdOn | 60, kLinkThresholdOn | 70};  // levels -10 and 10 dB
  struct Case {
    double v;
    std::optional<int32_t> colour;
  };
  // Value 10 gives green, 0 gives cyan and -10 gives 0x0000FF.
  for (const Case& k : {Case{10, 0x00FF00}, Case{0, 0x00FFFF}, Case{-10, 0x0000FF}}) {
    row.value = k.v;
    EXPECT_EQ(CoverageTableColour(row, 50, c), k.colour) << k.v;
  }
  // Clearing the third threshold's on flag leaves value 20 without a colour.
  c.linkThresholds[2] = 70;  // green off
  row.value = 20;
  EXPECT_FALSE(CoverageTableColour(row, 50, c));
}

}  // namespace
