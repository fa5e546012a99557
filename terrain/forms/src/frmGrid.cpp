// The elevation grid window.
#include "terrain/forms/frmGrid.h"

#include <QImage>
#include <QWidget>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <string>
#include <utility>

#include "core/forms/wintext.h"
#include "core/postext.h"
#include "forms/constants.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "picture/georef.h"
#include "terrain/grid.h"

// Kept across loads of the window: SetExpanded writes it, Form_Load applies it again, and
// ShowPosition reads it to decide whether the magnifier is refreshed.
bool gGridExpanded = false;
// Set from the window's position on every unload. A saved left of exactly 0 counts as no saved
// place, so Form_Load then puts the window near the bottom-right of the screen.
double gGridWindowLeft = 0, gGridWindowTop = 0;

namespace {
// Hooks installed by SetGridWindowSeams. Each one may be empty and is tested before it is called.
GridWindowSeams gSeams;

// The magnifier: its side in pixels, the square copied from the picture, and
// the least time between two copies.
constexpr int kMagnifierSide = 151;
// Each copied pixel is drawn 3 x 3, so 50 pixels fill 150 of the 151 pixels, and the last row and
// column stay white.
constexpr int kCopiedSquare = 50;
constexpr auto kMagnifierInterval = std::chrono::milliseconds(250);
// The zero time point means nothing has been copied yet, so the next ShowPosition copies at once.
std::chrono::steady_clock::time_point gMagnifierLast{};

// Whole numbers the program's way: halves to the even one.
int32_t RoundEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// The longitude of a grid column and the latitude of a grid row of the map.
float ColumnLon(int32_t column) {
  // Linear from lon1 at column 0 to lon2 at column UBound1. With UBound1 = 100, column 50 is the
  // midpoint. The max with 1 keeps a one-column grid from dividing by zero.
  const int32_t last = std::max(1, gElevGrid.UBound1());
  return static_cast<float>(gMapCorners.lon1 + (gMapCorners.lon2 - gMapCorners.lon1) * column / last);
}
float RowLat(int32_t row) {
  // Row 0 is lat3 (the bottom edge) and the last row is lat2, so row numbers grow northward.
  const int32_t last = std::max(1, gElevGrid.UBound2());
  return static_cast<float>(gMapCorners.lat3 + (gMapCorners.lat2 - gMapCorners.lat3) * row / last);
}
}  // namespace

// Returns the hooks that were replaced, so the caller can put them back.
GridWindowSeams SetGridWindowSeams(GridWindowSeams seams) { return std::exchange(gSeams, std::move(seams)); }
const GridWindowSeams& CurrentGridWindowSeams() { return gSeams; }

void ResetGridMagnifierClock() { gMagnifierLast = {}; }

frmGrid::frmGrid() : Form("frmGrid") {
  SetCaption("Hoogteraster (m)");
  SetBorderStyle(4);
  SetKeyPreview(true);
  // A read-out beside the map: shown by a map click, it leaves the keys with
  // the window that had them.
  if (QWidget* w = Window()) w->setAttribute(Qt::WA_ShowWithoutActivating, true);
  Frame1.Move(60, 0, 3900, 1800);
  for (int i = 0; i < 25; ++i) {
    // Label i sits in column i % 5 and row i / 5 of a 5 x 5 block, so label 12 is the centre node
    // and is coloured red.
    Label1[i].Move(60 + (i % 5) * 760, 180 + (i / 5) * 300, 720, 255);
    Label1[i].SetAlignment(2);
    Label1[i].SetCaption("-");
  }
  Label1[12].SetForeColor(forms::vbRed);
  Label2.Move(60, 1860, 3900, 255);
  Label4.Move(60, 2130, 2800, 255);
  Command1.SetCaption(">");
  Command1.Move(3480, 2100, 480, 315);
  Command2.SetCaption("+");
  Command2.Move(2940, 2100, 480, 315);
  Move(0, 0, 4140, 2900);
  Label1.OnEach([this](forms::Label& c, int i) { c.Click = [this, i] { Label1_Click(i); }; });
  Command1.Click = [this] { Command1_Click(); };
  Command2.Click = [this] { Command2_Click(); };
}

void frmGrid::Form_Load() {
  TranslateForm(*this);
  Picture1.SetScaleMode(3);
  Picture1.SetBorderStyle(0);
  const double side = kMagnifierSide * forms::Screen::TwipsPerPixelX();
  // The 151-pixel side is converted to twips and centred in 2500 twips; the top is held at 0 or
  // more.
  Picture1.Move(4080, std::max(0.0, (2500 - side) / 2), side, side);
  Picture1.SetVisible(false);
  // The crosshair runs through pixel 76 in both directions, in the pixel scale set above.
  Line1.SetEnds(76, 0, 76, 150);
  Line2.SetEnds(0, 76, 150, 76);
  if (gGridExpanded) SetExpanded(true);
  if (gGridWindowLeft != 0) {
    Move(gGridWindowLeft, gGridWindowTop);
  } else {
    Move(0.97 * forms::Screen::Width() - Width(), 0.95 * forms::Screen::Height() - Height());
  }
}

void frmGrid::SetExpanded(bool on) {
  gGridExpanded = on;
  Command1.SetCaption(on ? "<" : ">");
  Picture1.SetVisible(on);
  // The border is the outer width minus the inner width. The inner width reaches past the picture
  // plus 2 pixels when expanded, or to Frame1's right edge when not.
  const double border = Width() - ScaleWidth();
  const double inner = on ? Picture1.Left() + Picture1.Width() + 2 * forms::Screen::TwipsPerPixelX()
                          : Frame1.Left() + Frame1.Width();
  SetWidth(inner + border);
  if (on) {
    // Clearing the clock lets the magnifier draw immediately instead of waiting out the interval.
    ResetGridMagnifierClock();
    ShowPosition(gCursorLon, gCursorLat);
  }
}

void frmGrid::ShowPosition(float lon, float lat) {
  float x = 0, y = 0, h = 0;
  uint8_t cls = 0;
  // x and y come back as fractional grid coordinates and are used below as column and row; h and
  // cls are not used here.
  ElevationAt(lon, lat, x, y, h, false, cls);
  // The blank grid is no map: no node around the position has a height.
  const bool map = GridIsMap();
  for (int k = -2; k <= 2; ++k) {
    for (int j = -2; j <= 2; ++j) {
      // The top label row is k = -2, which gives row y + 2 (northward). For example, x = 10.4, y =
      // 20.6, k = -2, j = 1 gives column 11, row 23, shown in label 3.
      const int32_t column = RoundEven(x + j), row = RoundEven(y - k);
      std::string text = "-";
      if (map && column >= 0 && row >= 0 && column <= gElevGrid.UBound1() && row <= gElevGrid.UBound2())
        text = std::to_string(gElevGrid(column, row));
      Label1[5 * (k + 2) + (j + 2)].SetCaption(text);
    }
  }
  FormatLatDms(lat);
  FormatLonDms(lon);
  Label2.SetCaption(gLatText + "  " + gLonText);
  Label4.SetCaption(FormatLocator(lon, lat));
  if (!gGridExpanded) return;
  const auto now = std::chrono::steady_clock::now();
  // Skips the copy when less than 250 ms has passed since the last one, unless nothing has been
  // copied yet.
  if (gMagnifierLast != std::chrono::steady_clock::time_point{} && now - gMagnifierLast < kMagnifierInterval)
    return;
  gMagnifierLast = now;
  const auto& pictures = CurrentPictureFormsSeams();
  forms::Form* active = pictures.activeChild ? pictures.activeChild() : nullptr;
  frmPic* pic = nullptr;
  // The active child is used only if it is one of the picture windows.
  for (frmPic* w : PictureWindows())
    if (w == active) pic = w;
  if (!pic) return;
  QImage view(kMagnifierSide, kMagnifierSide, QImage::Format_RGB32);
  view.fill(Qt::white);
  float px = 0, py = 0;
  // When the position cannot be placed on the picture, the view stays plain white.
  if (picture::LonLatToPicXY(pic->Geo(), pic->PicWidth(), pic->PicHeight(), lon, lat, px, py)) {
    // Each picture pixel of the square becomes 3 x 3; what lies outside the
    // picture keeps the cleared background.
    const QImage source = pic->Picture1.Image();
    // The square's top-left corner is 25 pixels up and to the left of the position; xx / 3 and yy
    // / 3 map each output pixel back to its source pixel.
    const int left = static_cast<int>(px) - kCopiedSquare / 2, top = static_cast<int>(py) - kCopiedSquare / 2;
    for (int yy = 0; yy < 3 * kCopiedSquare; ++yy)
      for (int xx = 0; xx < 3 * kCopiedSquare; ++xx)
        if (source.valid(left + xx / 3, top + yy / 3)) view.setPixel(xx, yy, source.pixel(left + xx / 3, top + yy / 3));
  }
  Picture1.SetPicture(view);
}

void frmGrid::Command1_Click() { SetExpanded(!gGridExpanded); }

void frmGrid::Command2_Click() { ShowCursorInfo(gMap.lon, gMap.lat, true); }

void frmGrid::Label1_Click(int Index) {
  // Index % 5 - 2 gives the column offset and 2 - Index / 5 the row offset. Label 0 gives column
  // gCursorX - 2 and row gCursorY + 2, both clamped into the grid.
  const int32_t column = std::clamp(gCursorX + Index % 5 - 2, 0, gElevGrid.UBound1());
  const int32_t row = std::clamp(gCursorY - Index / 5 + 2, 0, gElevGrid.UBound2());
  ShowCursorInfo(ColumnLon(column), RowLat(row), true);
}

void frmGrid::Form_KeyDown(int& KeyCode, int Shift) {
  // The hook sees the key first and gets KeyCode by reference, so it can change the key that is
  // handled below.
  if (gSeams.switchWindowKeys) gSeams.switchWindowKeys(KeyCode, Shift);
  switch (KeyCode) {
    case forms::vbKeyEscape: Unload(); break;
    case forms::vbKeyLeft:
    case forms::vbKeyRight: {
      const int32_t step = KeyCode == forms::vbKeyLeft ? -1 : 1;
      const int32_t column = std::clamp(gCursorX + step, 0, gElevGrid.UBound1());
      ShowCursorInfo(ColumnLon(column), gCursorLat, true);
      break;
    }
    case forms::vbKeyUp:
    case forms::vbKeyDown: {
      // Up raises the row because rows grow northward.
      const int32_t step = KeyCode == forms::vbKeyUp ? 1 : -1;
      const int32_t row = std::clamp(gCursorY + step, 0, gElevGrid.UBound2());
      ShowCursorInfo(gCursorLon, RowLat(row), true);
      break;
    }
    default: break;
  }
}

void frmGrid::Form_QueryUnload(int&, int UnloadMode) {
  gGridWindowLeft = Left();
  gGridWindowTop = Top();
  // The hook runs only when the window is closed from its control menu.
  if (UnloadMode == forms::vbFormControlMenu && gSeams.closedByUser) gSeams.closedByUser();
}

void UpdateGridWindow(float lon, float lat) {
  frmGrid& f = forms::Default<frmGrid>();
  // The position is filled in before the window is shown, so it never appears with old values.
  f.ShowPosition(lon, lat);
  if (!f.Visible()) f.Show(forms::vbModeless, forms::MDIForm::Instance());
}
