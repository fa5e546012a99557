// Canadian map sheet names: the worked examples, the edges of the range and
// of the cells, and the folders of each level.
#include <gtest/gtest.h>

#include <string>

#include "imagery/ntssheets.h"

namespace {

using imagery::NtsFolders;
using imagery::NtsSheetName;

TEST(NtsSheetName, WorkedExamples) {
  struct Case {
    double lat, lon;
    int level;
    const char* name;
    const char* series;
  };
  for (const Case& c : {Case{45.42, -75.70, 0, "031g.gif", "03"}, Case{45.42, -75.70, 1, "031g05.gif", "03"},
                        Case{45.42, -75.70, 2, "031g05.gif", "03"}, Case{45.0, -76.0, 1, "031g04.gif", "03"},
                        Case{49.25, -123.1, 1, "092g06.gif", "09"}, Case{60.7, -135.05, 1, "105d11.gif", "10"},
                        Case{70.2, -105.3, 1, "077e02.gif", "07"}, Case{81.5, -80.0, 0, "340d.gif", "34"}}) {
    NtsFolders f;
    EXPECT_EQ(NtsSheetName(c.lat, c.lon, c.level, f), c.name) << c.lat << " " << c.lon << " " << c.level;
    EXPECT_EQ(f.series, c.series) << c.lat << " " << c.lon;
  }
}

TEST(NtsSheetName, TheLevelChoosesTheFolders) {
  struct Case {
    int level;
    const char* folder;
    const char* subfolder;
  };
  for (const Case& c : {Case{-3, "images", "b250k"}, Case{0, "images", "b250k"}, Case{1, "images", "b50k"},
                        Case{2, "orthoimages", "o50k"}, Case{7, "orthoimages", "o50k"}}) {
    NtsFolders f;
    const std::string name = NtsSheetName(45.42, -75.70, c.level, f);
    EXPECT_EQ(name.substr(0, 4), "031g");
    EXPECT_EQ(f.folder, c.folder) << c.level;
    EXPECT_EQ(f.subfolder, c.subfolder) << c.level;
  }
}

TEST(NtsSheetName, OutsideTheRangeOrTheSeriesGivesNothingAndKeepsTheFolders) {
  for (auto [lat, lon] : {std::pair{47.5, -52.7}, std::pair{89.01, -80.0}, std::pair{39.99, -80.0},
                          std::pair{50.0, -142.01}, std::pair{86.0, -80.0}, std::pair{82.0, -54.0},
                          std::pair{82.0, -110.0}}) {
    NtsFolders f{"a", "b", "c"};
    EXPECT_EQ(NtsSheetName(lat, lon, 1, f), "") << lat << " " << lon;
    EXPECT_EQ(f.folder, "a");
    EXPECT_EQ(f.subfolder, "b");
    EXPECT_EQ(f.series, "c");
  }
}

TEST(NtsSheetName, TheEdgesOfTheRangeAreInside) {
  NtsFolders f;
  EXPECT_EQ(NtsSheetName(40, -53, 0, f), "000c.gif");
  EXPECT_EQ(NtsSheetName(40, -142, 0, f).substr(0, 3), "110");
}

TEST(NtsSheetName, SouthAndWestEdgesNameTheSheetNorthAndEastTheNeighbour) {
  NtsFolders f;
  // Sheet 031g05 spans 45.25..45.5 N and 76.0..75.5 W.
  EXPECT_EQ(NtsSheetName(45.25, -76.0, 1, f), "031g05.gif");
  EXPECT_EQ(NtsSheetName(45.5, -76.0, 1, f), "031g12.gif");   // its north edge: the sheet north
  EXPECT_EQ(NtsSheetName(45.25, -75.5, 1, f), "031g06.gif");  // its east meridian: the sheet east
}

TEST(NtsSheetName, EightAreasAndWiderSheetsFrom68North) {
  NtsFolders f;
  EXPECT_EQ(NtsSheetName(67.99, -104.0, 0, f), "066m.gif");  // 16-cell table below 68 N
  EXPECT_EQ(NtsSheetName(68.0, -104.0, 0, f), "067b.gif");   // 8-cell table from 68 N
  // 1:50 000 columns are 1 degree wide there: 103.1 and 103.9 W share a
  // sheet, 102.9 W lies in the next one.
  EXPECT_EQ(NtsSheetName(68.1, -103.1, 1, f), NtsSheetName(68.1, -103.9, 1, f));
  EXPECT_NE(NtsSheetName(68.1, -103.1, 1, f), NtsSheetName(68.1, -102.9, 1, f));
}

}  // namespace
