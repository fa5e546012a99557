// The icon picker "Icoon van <unit>": every unit icon in a grid of 33-pixel
// cells (cell 0 blank for no icon), a red frame round the chosen cell. Each
// cell chosen, by mouse or arrow key, is stored at once as the icon of
// gCurUnit; Enter, Escape, a double click and the close box close the window
// and keep the last choice.
#pragma once
#include <QImage>

#include <cstdint>
#include <vector>

#include "forms/controls.h"
#include "forms/form.h"
#include "forms/picturebox.h"
#include "network/icongrid.h"

class frmIcon : public forms::Form {
 public:
  frmIcon();

  forms::PictureBox Picture1{*this, "Picture1"};
  forms::Shape Shape1{Picture1, "Shape1"};
  forms::VScrollBar VScroll1{*this, "VScroll1"};

  // Selects cell i and gives the unit that icon; numbers outside 0..n are
  // passed over.
  void mIcon(int16_t i);

  void Form_Load() override;
  void Form_Resize() override;
  void Form_KeyDown(int& KeyCode, int Shift) override;
  void Picture1_MouseDown(int Button, int Shift, double X, double Y);
  void Picture1_DblClick();
  void VScroll1_Change();

  int Columns() const { return mGrid.columns; }
  int16_t Selected() const;
  const IconGridLayout& Grid() const { return mGrid; }
  int IconCount() const { return static_cast<int>(mIcons.size()); }

 private:
  void DrawIconGrid();
  std::vector<QImage> mIcons;
  IconGridLayout mGrid;
  bool mDrawing = false;
};

// Shows the picker modally for gCurUnit with the given owner (the station
// editor, whose window icon it takes) and returns the unit's icon number
// after it closed.
int16_t ShowIconPicker(forms::Form* owner);
