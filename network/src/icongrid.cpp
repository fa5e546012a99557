// The icon picker's grid.
#include "network/icongrid.h"

#include <algorithm>

#include "platform/vbnum.h"

// Lays out n icons plus a leading cell 0 in square cells of kIconCell, picks an opening column
// count to suit the screen's shape, and maps cells to paint origins, points to cells and arrow
// keys to cells. IconPaintOrigin reads the cellX and cellY that LayoutIconGrid fills for indices 0
// to n; IconCellAt and IconCellAfterKey return -1 when no cell fits.
int IconGridOpeningRows(int cols, int n) { return cols > 0 ? n / cols + 2 : 0; }

int IconGridOpeningColumns(int sw, int sh, int n) {
  if (sw <= 0 || sh <= 0) return 0;
  const int maxColumns = static_cast<int>(vb::RoundHalfEven(sw / static_cast<double>(kIconCell) - 1));
  const int maxRows = static_cast<int>(vb::RoundHalfEven(sh / static_cast<double>(kIconCell) - 2));
  // Takes the fewest columns, from 5 up, whose rows fit the screen's height-to-width shape: with
  // sh/sw 0.75 and n 40, 8 columns give 7 rows against 6, while 9 give 6 against 6.75.
  for (int cols = 5; cols <= maxColumns; ++cols) {
    const int rows = IconGridOpeningRows(cols, n);
    if (rows <= cols * static_cast<double>(sh) / sw && rows <= maxRows) return cols;
  }
  return 0;
}

IconGridLayout LayoutIconGrid(int width, int n) {
  IconGridLayout g;
  n = std::max(n, 0);
  g.columns = std::max(1, width / kIconCell);
  // Rounds the n+1 cells up to whole rows.
  g.rows = (n + 1 + g.columns - 1) / g.columns;
  g.height = g.rows * kIconCell + 2;
  g.cellX.assign(static_cast<size_t>(n) + 1, 0);
  g.cellY.assign(static_cast<size_t>(n) + 1, 0);
  g.cellX[0] = 1;
  g.cellY[0] = 1;
  for (int j = 1; j <= n; ++j) {
    const int row = j / g.columns, col = j % g.columns;
    g.cellX[static_cast<size_t>(j)] = kIconCell * col + (row == 0 ? 1 : 0);
    g.cellY[static_cast<size_t>(j)] = 1 + kIconCell * row;
  }
  return g;
}

void IconPaintOrigin(const IconGridLayout& g, int j, int iconWidth, int& x, int& y) {
  x = g.cellX.at(static_cast<size_t>(j));
  y = g.cellY.at(static_cast<size_t>(j));
  if (iconWidth <= 18) {
    x += 8;
    y += 8;
  }
}

int IconCellAt(const IconGridLayout& g, int n, double x, double y) {
  const int px = static_cast<int>(vb::RoundHalfEven(x - 1));
  const int py = static_cast<int>(vb::RoundHalfEven(y - 1));
  // Only the column is clamped, so a point below the last cell gives -1.
  const int col = std::max(0, std::min(g.columns - 1, px / kIconCell));
  const int row = std::max(0, py / kIconCell);
  const int cell = row * g.columns + col;
  return cell >= 0 && cell <= n ? cell : -1;
}

int IconCellAfterKey(int selected, int keyCode, int columns, int n) {
  int next = -1;
  switch (keyCode) {
    case 37: next = std::max(0, selected - 1); break;
    case 39: next = std::min(n, selected + 1); break;
    // Up and down give -1 rather than clamping when they leave the grid.
    case 38: next = selected - columns; break;
    case 40: next = selected + columns; break;
    default: return -1;
  }
  return next >= 0 && next <= n ? next : -1;
}
