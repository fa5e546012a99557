// The unit description editor, driven offscreen: the caption, the caret at
// the end, "OK" storing the text as typed, and "Annuleren", Escape and the
// close box leaving it.
#include <QTimer>

#include "dialogs_fixture.h"
#include "network/forms/frmUnitTag.h"
#include "network/model.h"

namespace {

class UnitTagTest : public DialogTest {
 protected:
  void SetUp() override {
    DialogTest::SetUp();
    gCurUnit = 3;
    gUnits(3).name = FixedText("  Toren Oost", kUnitNameLen);
    gUnitText(3) = "eerste regel\r\ntweede regel\r\nderde";
  }
};

TEST_F(UnitTagTest, OpensWithTheDescription) {
  frmUnitTag& f = forms::Default<frmUnitTag>();
  f.Show();
  forms::DoEvents();
  EXPECT_EQ(f.Caption(), "Gedetailleerde beschrijving van Toren Oost");
  EXPECT_EQ(f.Text1.Text(), gUnitText(3));
  EXPECT_EQ(f.Text1.SelLength(), 0);
  EXPECT_EQ(f.Text1.SelStart(), 31);  // after the last character (a line break counts one)
  EXPECT_FALSE(f.Command1.Default());
  EXPECT_TRUE(f.Command2.Cancel());
  Screenshot(f, "frmUnitTag");
  f.Command1.SetValue(true);  // OK without changes
  EXPECT_EQ(gUnitText(3), "eerste regel\r\ntweede regel\r\nderde");
}

TEST_F(UnitTagTest, OkStoresWhatWasTyped) {
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmUnitTag*>(forms::FindForm("frmUnitTag"));
    if (!f) return;
    PressKey(f->Text1.Widget(), Qt::Key_Return);  // a new line, the dialog stays
    f->Text1.SetSelText("vierde");
    EXPECT_TRUE(f->IsLoaded());
    f->Command1.SetValue(true);
  });
  EXPECT_TRUE(ShowUnitDescription(nullptr));
  EXPECT_EQ(gUnitText(3), "eerste regel\r\ntweede regel\r\nderde\r\nvierde");
  // An emptied box stores an empty description.
  QTimer::singleShot(0, [&] {
    auto* f = static_cast<frmUnitTag*>(forms::FindForm("frmUnitTag"));
    if (!f) return;
    f->Text1.SetText("");
    f->Command1.SetValue(true);
  });
  EXPECT_TRUE(ShowUnitDescription(nullptr));
  EXPECT_EQ(gUnitText(3), "");
}

TEST_F(UnitTagTest, CancelEscapeAndCloseBoxLeaveTheDescription) {
  for (const char* how : {"Annuleren", "Escape", "close box"}) {
    SCOPED_TRACE(how);
    QTimer::singleShot(0, [&, how] {
      auto* f = static_cast<frmUnitTag*>(forms::FindForm("frmUnitTag"));
      if (!f) return;
      f->Text1.SetText("changed");
      const std::string h = how;
      if (h == "Annuleren")
        f->Command2.SetValue(true);
      else if (h == "Escape")
        PressKey(f->Text1.Widget(), Qt::Key_Escape);
      else
        f->Window()->close();
    });
    EXPECT_FALSE(ShowUnitDescription(nullptr));
    EXPECT_EQ(gUnitText(3), "eerste regel\r\ntweede regel\r\nderde");
    EXPECT_EQ(forms::FindForm("frmUnitTag"), nullptr);
  }
}

TEST_F(UnitTagTest, AUnitOutsideTheTableIsLeftAlone) {
  gCurUnit = 99;
  frmUnitTag& f = forms::Default<frmUnitTag>();
  EXPECT_EQ(f.Caption(), "Gedetailleerde beschrijving van ");
  EXPECT_EQ(f.Text1.Text(), "");
  f.Text1.SetText("x");
  f.Command1.SetValue(true);
  EXPECT_EQ(gUnitText(3), "eerste regel\r\ntweede regel\r\nderde");
}

}  // namespace
