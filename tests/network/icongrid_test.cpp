// The icon picker's grid: the opening size, cell origins, hit test and keys.
#include "network/icongrid.h"

#include <gtest/gtest.h>

TEST(IconGrid, OpeningColumns) {
  struct Case {
    int w, h, cols, rows;
  };
  const Case cases[] = {
      {1024, 768, 12, 9}, {1920, 1080, 15, 7}, {1080, 1920, 8, 13}, {320, 240, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.w);
    const int cols = IconGridOpeningColumns(c.w, c.h, 89);
    EXPECT_EQ(cols, c.cols);
    if (cols) {
      EXPECT_EQ(IconGridOpeningRows(cols, 89), c.rows);
    }
  }
  EXPECT_EQ(IconGridOpeningColumns(0, 0, 89), 0);
}

TEST(IconGrid, CellOrigins) {
  const IconGridLayout g = LayoutIconGrid(12 * 33 + 4, 89);
  EXPECT_EQ(g.columns, 12);
  EXPECT_EQ(g.rows, 8);
  EXPECT_EQ(g.height, 8 * 33 + 2);
  EXPECT_EQ(g.cellX[0], 1);
  EXPECT_EQ(g.cellY[0], 1);
  int x = 0, y = 0;
  IconPaintOrigin(g, 1, 16, x, y);
  EXPECT_EQ(x, 42);
  EXPECT_EQ(y, 9);
  IconPaintOrigin(g, 1, 32, x, y);
  EXPECT_EQ(x, 34);
  EXPECT_EQ(y, 1);
  EXPECT_EQ(g.cellX[12], 0);
  EXPECT_EQ(g.cellY[12], 34);
  // A very narrow window still has one column, so every cell is reachable.
  const IconGridLayout thin = LayoutIconGrid(10, 89);
  EXPECT_EQ(thin.columns, 1);
  EXPECT_EQ(thin.rows, 90);
}

TEST(IconGrid, CellUnderThePointer) {
  const IconGridLayout g = LayoutIconGrid(12 * 33 + 4, 89);
  EXPECT_EQ(IconCellAt(g, 89, 5, 5), 0);
  EXPECT_EQ(IconCellAt(g, 89, 40, 10), 1);
  EXPECT_EQ(IconCellAt(g, 89, 1000, 10), 11);   // right of the grid: last column
  EXPECT_EQ(IconCellAt(g, 89, 10, 40), 12);
  EXPECT_EQ(IconCellAt(g, 89, 5 * 33 + 5, 7 * 33 + 5), 89);  // the last cell
  EXPECT_EQ(IconCellAt(g, 89, 10 * 33 + 5, 7 * 33 + 5), -1);  // right of the last cell of the last row
  EXPECT_EQ(IconCellAt(g, 89, -50, -50), 0);
}

TEST(IconGrid, Keys) {
  struct Case {
    int from, key, to;
  };
  const Case cases[] = {
      {0, 37, 0},  {5, 37, 4},   {89, 39, 89}, {5, 39, 6},  {5, 38, -1}, {20, 38, 8},
      {80, 40, -1}, {70, 40, 82}, {5, 65, -1},
  };
  for (const Case& c : cases) EXPECT_EQ(IconCellAfterKey(c.from, c.key, 12, 89), c.to) << c.from << " " << c.key;
}
