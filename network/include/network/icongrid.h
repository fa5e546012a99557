// The icon picker's grid: cells of 33 x 33 pixels, cell 0 blank (no icon),
// cell j showing icon image j - 1, laid out row by row. Everything in pixels.
#pragma once
#include <cstdint>
#include <vector>

inline constexpr int kIconCell = 33;

// The column count the picker opens with on a screen of the given size (in
// pixels) for n icon images: the first count from 5 up for which the rows
// (n / cols + 2) fit the screen's aspect and its height; 0 when none fits
// (the window is then maximised).
int IconGridOpeningColumns(int screenWidthPx, int screenHeightPx, int n);
// The rows that cols columns need at opening (n / cols + 2).
int IconGridOpeningRows(int cols, int n);

// The grid for a picture of the given width: columns (at least 1, so every
// cell stays reachable in a very narrow window), rows, the picture's height
// and the origin of each cell 0..n. A small icon (18 pixels wide or less) is
// painted 8 pixels right of and below its origin.
struct IconGridLayout {
  int columns = 1;
  int rows = 1;
  int height = 0;
  std::vector<int> cellX, cellY;
};
IconGridLayout LayoutIconGrid(int pictureWidthPx, int n);
// Where an icon of the given width is painted in cell j.
void IconPaintOrigin(const IconGridLayout& g, int j, int iconWidth, int& x, int& y);
// The cell under a point of the grid picture; -1 right of the last cell.
int IconCellAt(const IconGridLayout& g, int n, double x, double y);

// The cell that a key moves to from the selected one (Left, Right, Up, Down
// key codes 37, 39, 38, 40); -1 for a move that leaves the grid or another
// key.
int IconCellAfterKey(int selected, int keyCode, int columns, int n);
