// The icon picker, driven offscreen with the program's own unit icons: the
// opening size, the unit's icon selected, arrow keys, clicks and cell 0
// storing at once, Escape keeping the choice, a narrow window scrolling by
// whole rows, and an icon number from a file that lies outside the grid.
#include <QTimer>

#include "dialogs_fixture.h"
#include "program_icons.h"
#include "mainwin/forms/icons.h"
#include "network/forms/frmIcon.h"
#include "network/icongrid.h"
#include "network/model.h"
#include "network/queries.h"

namespace {

class IconPickerTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    InstallSeams(WithProgramIcons());
    gCurUnit = 2;
    gUnits(2).name = FixedText("Mast Noord", kUnitNameLen);
    SetUnitIcon(2, 5);
  }
  frmIcon& Open() {
    frmIcon& f = forms::Default<frmIcon>();
    f.Show();
    forms::DoEvents();
    return f;
  }
  // The frame's place in the grid picture, in pixels.
  static std::pair<double, double> Frame(frmIcon& f) { return {f.Shape1.Left(), f.Shape1.Top()}; }
};

TEST_F(IconPickerTest, OpensOnTheUnitsIcon) {
  frmIcon& f = Open();
  EXPECT_EQ(f.Caption(), "Icoon van " + gUnits(2).name);
  EXPECT_EQ(f.IconCount(), 89);
  const int cols = IconGridOpeningColumns(static_cast<int>(forms::Screen::Width() / 15),
                                          static_cast<int>(forms::Screen::Height() / 15), 89);
  if (cols > 0) {
    EXPECT_EQ(f.Columns(), cols);
    EXPECT_FALSE(f.VScroll1.Visible());
  }
  EXPECT_EQ(f.Selected(), 5);
  EXPECT_EQ(Frame(f), std::make_pair(f.Grid().cellX[5] - 1.0, f.Grid().cellY[5] - 1.0));
  EXPECT_EQ(f.Shape1.BorderColor(), forms::RGB(255, 0, 0));
  Screenshot(f, "frmIcon");
}

TEST_F(IconPickerTest, KeysAndClicksStoreAtOnce) {
  frmIcon& f = Open();
  QWidget* w = f.Picture1.Widget();
  PressKey(w, Qt::Key_Right);
  EXPECT_EQ(GetUnitIcon(2), 6);
  PressKey(w, Qt::Key_Down);
  EXPECT_EQ(GetUnitIcon(2), 6 + f.Columns());
  PressKey(w, Qt::Key_Up);
  PressKey(w, Qt::Key_Up);  // beyond the first row: nothing
  EXPECT_EQ(GetUnitIcon(2), 6);
  for (int i = 0; i < 10; ++i) PressKey(w, Qt::Key_Left);
  EXPECT_EQ(GetUnitIcon(2), 0);  // cell 0: no icon
  // A click in the second row, second column.
  f.Picture1.MouseDown(1, 0, 33 + 10, 33 + 10);
  EXPECT_EQ(GetUnitIcon(2), f.Columns() + 1);
  // Right in the last cell stays there.
  f.mIcon(89);
  PressKey(w, Qt::Key_Right);
  EXPECT_EQ(GetUnitIcon(2), 89);
  // Escape closes and keeps the choice.
  PressKey(w, Qt::Key_Escape);
  forms::DoEvents();
  EXPECT_EQ(forms::FindForm("frmIcon"), nullptr);
  EXPECT_EQ(GetUnitIcon(2), 89);
}

TEST_F(IconPickerTest, NarrowWindowScrollsByRows) {
  frmIcon& f = Open();
  f.Move(f.Left(), f.Top(), 3000, 3000);
  forms::DoEvents();
  const int cols = f.Columns();
  EXPECT_LT(cols, 12);
  EXPECT_TRUE(f.VScroll1.Visible());
  f.VScroll1.SetValue(1);
  EXPECT_DOUBLE_EQ(f.Picture1.Top(), -33 * 15.0);
  // Every cell stays reachable in a very narrow window.
  f.Move(f.Left(), f.Top(), 600, 3000);
  forms::DoEvents();
  EXPECT_GE(f.Columns(), 1);
  f.mIcon(89);
  EXPECT_EQ(GetUnitIcon(2), 89);
}

TEST_F(IconPickerTest, AnIconNumberOutsideTheGridIsNotSelected) {
  SetUnitIcon(2, 300);
  frmIcon& f = Open();
  EXPECT_EQ(GetUnitIcon(2), 300);  // kept until a cell is chosen
  f.mIcon(-1);
  f.mIcon(90);
  EXPECT_EQ(GetUnitIcon(2), 300);
}

TEST_F(IconPickerTest, ShownModallyFromTheEditor) {
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmIcon*>(forms::FindForm("frmIcon"));
    if (!f) return;
    f->mIcon(12);
    PressKey(f->Picture1.Widget(), Qt::Key_Return);
  });
  EXPECT_EQ(ShowIconPicker(nullptr), 12);
  EXPECT_EQ(GetUnitIcon(2), 12);
}

}  // namespace
