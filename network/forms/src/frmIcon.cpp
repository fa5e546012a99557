// The icon picker.
#include "network/forms/frmIcon.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>

#include "core/forms/wintext.h"
#include "core/text.h"
#include "formhelpers.h"
#include "network/forms/editorseams.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/vbnum.h"

using netforms::Skip;

namespace {
// The chosen cell; kept between showings (a unit whose icon number lies
// outside the grid leaves it where it was).
int16_t gSelectedCell = 0;
// Divides twips into pixels: a screen 19200 twips wide gives 1280 pixels.
constexpr double kTwips = 15;  // twips per pixel of the window layer

// The icon laid on the grid's white ground, so its transparent parts show
// the ground.
QImage OnGround(const QImage& icon) {
  // An RGB32 target has no alpha, so after the white fill the icon is blended onto white and its
  // transparent parts come out white.
  QImage out(icon.size(), QImage::Format_RGB32);
  out.fill(Qt::white);
  QPainter p(&out);
  p.drawImage(0, 0, icon);
  return out;
}
}  // namespace

frmIcon::frmIcon() : Form("frmIcon") {
  SetCaption("Icoon van ");
  SetStartUpPosition(1);
  SetKeyPreview(true);
  Move(0, 0, 6600, 5000);
  Picture1.SetBorderStyle(0);
  Picture1.SetScaleMode(forms::vbPixels);
  Picture1.SetAutoRedraw(true);
  Picture1.SetBackColor(forms::RGB(255, 255, 255));
  Picture1.Move(0, 0, 6000, 4000);
  Shape1.SetBorderColor(forms::RGB(255, 0, 0));
  Shape1.SetBorderWidth(3);
  Shape1.Move(0, 0, 34, 34);
  VScroll1.SetVisible(false);
  VScroll1.SetWidth(255);
  Picture1.MouseDown = [this](int B, int S, double X, double Y) { Picture1_MouseDown(B, S, X, Y); };
  Picture1.DblClick = [this] { Picture1_DblClick(); };
  VScroll1.Change = [this] { VScroll1_Change(); };
}

int16_t frmIcon::Selected() const { return gSelectedCell; }

void frmIcon::Form_Load() {
  TranslateForm(*this);
  Skip([&] {
    const NetEditorSeams& s = CurrentNetEditorSeams();
    // Without a unitIcons seam the list stays empty and the grid holds only the blank cell 0.
    mIcons = s.unitIcons ? s.unitIcons() : std::vector<QImage>{};
  });
  const int n = static_cast<int>(mIcons.size());
  Skip([&] {
    const int sw = static_cast<int>(forms::Screen::Width() / kTwips);
    const int sh = static_cast<int>(forms::Screen::Height() / kTwips);
    // A positive column count means the grid fits on the screen and the window is sized to it;
    // otherwise the window is maximised.
    const int cols = IconGridOpeningColumns(sw, sh, n);
    if (cols > 0) {
      const int rows = IconGridOpeningRows(cols, n);
      // Width of the client area in twips: the cells plus 4 pixels, plus the scroll bar; with 5
      // columns of 33 pixels that is (165 + 4) * 15 + 255 = 2790.
      const double innerW = (cols * kIconCell + 4) * kTwips + VScroll1.Width();
      const double innerH = (rows * kIconCell + 4) * kTwips;
      // The window's own area (its client) takes the grid; the frame comes on top.
      QWidget* w = Window();
      // Outer size minus client size gives the frame; with no native window the frame counts as 0.
      const double frameW = w ? Width() - w->width() * kTwips : 0;
      const double frameH = w ? Height() - w->height() * kTwips : 0;
      Move(Left(), Top(), innerW + frameW, innerH + frameH);
      DrawIconGrid();
    } else {
      SetWindowState(forms::vbMaximized);
    }
  });
  Skip([&] {
    std::string name = gUnits.InRange(gCurUnit) ? gUnits(gCurUnit).name : std::string();
    SetCaptionU(this, Translate("Icoon van ") + name);
  });
}

void frmIcon::Form_Resize() { DrawIconGrid(); }

void frmIcon::DrawIconGrid() {
  // A draw asked for while one is running returns at once, so nested Resize calls cannot redraw
  // half-built state.
  if (mDrawing) return;
  mDrawing = true;
  const int n = static_cast<int>(mIcons.size());
  Skip([&] {
    const double innerW = ScaleWidth(), innerH = ScaleHeight();
    const double picW = std::max(0.0, innerW - VScroll1.Width());
    // The picture width is rounded half-even from twips to whole pixels before the layout is
    // computed.
    const int widthPx = static_cast<int>(vb::RoundHalfEven(picW / kTwips));
    mGrid = LayoutIconGrid(widthPx, n);
    Picture1.Move(0, 0, picW, mGrid.height * kTwips);
    Picture1.Cls();
    for (int k = 0; k < n; ++k) {
      int x = 0, y = 0;
      // Icon k goes to cell k + 1, because cell 0 is the blank cell for no icon.
      IconPaintOrigin(mGrid, k + 1, mIcons[static_cast<size_t>(k)].width(), x, y);
      Picture1.PaintPicture(OnGround(mIcons[static_cast<size_t>(k)]), x, y);
    }
    if (Picture1.Height() > innerH) {
      VScroll1.Move(picW, 0, VScroll1.Width(), innerH);
      VScroll1.SetMin(0);
      // The scroll range is the hidden height in cells, rounded, plus one: 6000 twips of picture
      // in 4000 of client gives 2000 / 15 / 33 ≈ 4.04, so Max is 5.
      VScroll1.SetMax(static_cast<int>(vb::RoundHalfEven((Picture1.Height() - innerH) / kTwips / kIconCell + 1)));
      VScroll1.SetVisible(true);
    } else {
      VScroll1.SetVisible(false);
      // When everything fits the scroll value is set back to 0, so the picture's top is not left
      // shifted.
      if (VScroll1.Value() != 0) VScroll1.SetValue(0);
    }
    // Each scroll step moves the picture up by one whole cell.
    Picture1.SetTop(-kIconCell * kTwips * VScroll1.Value());
  });
  // Re-selects the unit's icon so the frame moves to that cell's new position after a re-layout;
  // this also stores the icon again.
  Skip([&] { mIcon(GetUnitIcon(gCurUnit)); });
  mDrawing = false;
}

void frmIcon::mIcon(int16_t i) {
  const int n = static_cast<int>(mIcons.size());
  // Rejects numbers outside 0..n and cells the current layout has no position for, such as before
  // the first layout.
  if (i < 0 || i > n || static_cast<size_t>(i) >= mGrid.cellX.size()) return;
  // The frame starts one pixel above and left of the cell so its 34-pixel square encloses it.
  Skip([&] { Shape1.Move(mGrid.cellX[static_cast<size_t>(i)] - 1, mGrid.cellY[static_cast<size_t>(i)] - 1); });
  gSelectedCell = i;
  // The cell is recorded before the unit is changed, so a failing SetUnitIcon still leaves the
  // frame and the selection on the new cell.
  Skip([&] { SetUnitIcon(gCurUnit, i); });
}

void frmIcon::Form_KeyDown(int& KeyCode, int) {
  switch (KeyCode) {
    case forms::vbKeyReturn:
    case forms::vbKeyEscape:
      // Setting KeyCode to 0 swallows the key so no control on the form also acts on it.
      KeyCode = 0;
      Unload();
      return;
    case forms::vbKeyLeft:
    case forms::vbKeyRight:
    case forms::vbKeyUp:
    case forms::vbKeyDown: {
      const int next = IconCellAfterKey(gSelectedCell, KeyCode, mGrid.columns, static_cast<int>(mIcons.size()));
      KeyCode = 0;
      // A negative result from IconCellAfterKey means the key leads to no other cell.
      if (next >= 0) mIcon(static_cast<int16_t>(next));
      return;
    }
    default:
      return;
  }
}

void frmIcon::Picture1_MouseDown(int, int, double X, double Y) {
  const int cell = IconCellAt(mGrid, static_cast<int>(mIcons.size()), X, Y);
  // A negative cell means the click fell outside every cell.
  if (cell >= 0) mIcon(static_cast<int16_t>(cell));
}

void frmIcon::Picture1_DblClick() { Unload(); }

void frmIcon::VScroll1_Change() {
  Skip([&] { Picture1.SetTop(-kIconCell * kTwips * VScroll1.Value()); });
}

int16_t ShowIconPicker(forms::Form* owner) {
  frmIcon& f = forms::Default<frmIcon>();
  Skip([&] {
    if (owner && !owner->Window()->windowIcon().isNull())
      f.SetIcon(owner->Window()->windowIcon().pixmap(32).toImage());
  });
  f.Show(forms::vbModal, owner);
  int16_t icon = 0;
  // The unit's icon is read after the window has closed; if reading it throws, 0 is returned.
  Skip([&] { icon = GetUnitIcon(gCurUnit); });
  return icon;
}
