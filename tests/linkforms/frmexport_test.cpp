// The export target dialog driven offscreen: the destination and resolution
// it opens with, what "OK" hands back, Escape leaving the answer alone, and
// the modal showing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "../coreforms/qt_app.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "forms/constants.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "link/exporttarget.h"
#include "link_fixture.h"
#include "linkforms/frmExport.h"
#include "terrain/profile.h"

namespace {

// Each test gets a settings file in its own folder, a gProfileLimit of 0 and a profile of 121
// points; the old settings path and limit go back in TearDown because "OK" writes both.
class ExportDialog : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    // Saved before being overwritten so that TearDown can restore them; without this, a limit or
    // settings path written by one test would carry into the next.
    savedSettings_ = gSettingsPath;
    savedLimit_ = gProfileLimit;
    gSettingsPath = dir + "ksv.ini";
    gProfileLimit = 0;
    gProfile[1] = 120;  // 121 points
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    // A dialog a test left loaded is unloaded here, so the next Default<frmExport>() builds a new
    // form that reads the settings and gProfileLimit again.
    if (forms::FindForm("frmExport")) forms::Default<frmExport>().Unload();
    forms::DoEvents();
    gSettingsPath = savedSettings_;
    gProfileLimit = savedLimit_;
    LinkTest::TearDown();
  }
  // Gives the index of the first checked destination option, or -1 when none of the three is
  // checked, which is what a stored value outside 0..2 leads to.
  static int ChosenDestination(frmExport& f) {
    for (int i = 0; i < 3; ++i)
      if (f.Option1[i].Value()) return i;
    return -1;
  }
  // Escape pressed on the window; the form sees it before its controls.
  static void Escape(frmExport& f) {
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(f.Window(), &press);
  }

 private:
  std::string savedSettings_;
  int16_t savedLimit_ = 0;
};

}  // namespace

// The dialog is opened twice: first with nothing stored and a limit of 0, then with destination 2
// stored and a limit of 250, which selects the second resolution option and makes the text field
// editable.
TEST_F(ExportDialog, OpensWithTheStoredDestinationAndTheProfilesOwnPoints) {
  frmExport& f = forms::Default<frmExport>();
  EXPECT_EQ(f.Caption(), "Exporteer pad profiel");
  EXPECT_EQ(ChosenDestination(f), 0);  // the path viewer by default
  EXPECT_EQ(f.Destination(), kExportPathViewer);
  EXPECT_EQ(f.Option1[0].Caption(), "KSpath");
  EXPECT_EQ(f.Option1[1].Caption(), "Notepad");
  EXPECT_EQ(f.Option1[2].Caption(), "Google Earth");
  EXPECT_EQ(f.Option2[0].Caption(), "Origineel (121)");
  EXPECT_TRUE(f.Option2[0].Value());
  EXPECT_EQ(f.Text1.Text(), "121");
  EXPECT_FALSE(f.Text1.Enabled());
  f.Unload();

  SaveSettingValue("pflExport", "2");
  gProfileLimit = 250;
  frmExport& g = forms::Default<frmExport>();
  EXPECT_EQ(ChosenDestination(g), 2);
  EXPECT_EQ(g.Destination(), kExportGlobe);
  EXPECT_TRUE(g.Option2[1].Value());
  EXPECT_EQ(g.Text1.Text(), "250");
  EXPECT_TRUE(g.Text1.Enabled());
}

TEST_F(ExportDialog, AStoredDestinationThatNamesNoOptionChoosesNone) {
  // Each of these stored values names no option, so no option is checked; "OK" then reports
  // kExportCancelled and leaves the stored value exactly as it was.
  for (const char* stored : {"3", "-1", "abc"}) {
    SaveSettingValue("pflExport", stored);
    frmExport& f = forms::Default<frmExport>();
    EXPECT_EQ(ChosenDestination(f), -1) << stored;
    // Cleared before "OK" so that the check reads only what this press wrote.
    gBusy = 0;
    f.Command1.SetValue(true);  // "OK"
    EXPECT_EQ(gBusy, kExportCancelled) << stored;
    EXPECT_EQ(GetSettingValue("pflExport", ""), stored);
  }
}

TEST_F(ExportDialog, OkHandsBackTheDestinationAndTheRecords) {
  // Each row holds the destination option, whether the own points are kept, the typed resolution,
  // and the expected gBusy and gProfileLimit. Typed 2500 gives 2000, 2 gives 3, 12.5 gives 12 and
  // "veel" gives 3; with the own points chosen the limit becomes 0 whatever is typed.
  const struct {
    int option;
    bool own;
    const char* text;
    int16_t busy;
    int16_t limit;
  } cases[] = {
      {0, false, "2500", kExportPathViewer, 2000},
      {1, false, "2", kExportTextEditor, 3},
      {2, false, "12.5", kExportGlobe, 12},
      {0, false, "veel", kExportPathViewer, 3},
      {1, true, "500", kExportTextEditor, 0},
  };
  for (const auto& c : cases) {
    frmExport& f = forms::Default<frmExport>();
    f.Option1[c.option].SetValue(true);
    f.Option2[c.own ? 0 : 1].SetValue(true);
    EXPECT_EQ(f.Text1.Enabled(), !c.own);
    f.Text1.SetText(c.text);
    gBusy = 0;
    // "OK" unloads the form, so each pass of the loop opens a new one.
    f.Command1.SetValue(true);
    EXPECT_FALSE(f.IsLoaded());
    EXPECT_EQ(gBusy, c.busy) << c.text;
    EXPECT_EQ(gProfileLimit, c.limit) << c.text;
    EXPECT_EQ(GetSettingValue("pflExport", ""), std::to_string(c.option));
    gBusy = 0;
  }
  // "Origineel" and "OK": the next opening shows the profile's own points.
  frmExport& f = forms::Default<frmExport>();
  EXPECT_TRUE(f.Option2[0].Value());
  EXPECT_EQ(f.Text1.Text(), "121");
  EXPECT_FALSE(f.Text1.Enabled());
}

// Escape closes the dialog without an answer, so gBusy stays 0 and the limit stays 40. The click
// on the third destination is already stored as "2", though, and the reopened dialog starts on it.
TEST_F(ExportDialog, EscapeLeavesTheAnswerButKeepsTheClickedDestination) {
  gProfileLimit = 40;
  frmExport& f = forms::Default<frmExport>();
  f.Option1[2].SetValue(true);
  f.Option2[1].SetValue(true);
  f.Text1.SetText("700");
  Escape(f);
  EXPECT_FALSE(f.IsLoaded());
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(gProfileLimit, 40);
  EXPECT_EQ(GetSettingValue("pflExport", ""), "2");
  EXPECT_EQ(ChosenDestination(forms::Default<frmExport>()), 2);
}

// ShowExportDialog shows the form modally and returns only once it closes. The zero-delay timer
// fires inside that modal loop: it checks the form, saves a picture to KSV_SCREENSHOT_DIR or the
// test folder, chooses the second destination and presses "OK".
TEST_F(ExportDialog, ShownModallyAndLookedAt) {
  bool seen = false;
  QTimer::singleShot(0, [this, &seen] {
    auto* f = static_cast<frmExport*>(forms::FindForm("frmExport"));
    // If the form is not visible yet the lambda does nothing, and the check on seen then reports
    // it.
    if (!f || !f->Visible()) return;
    seen = true;
    const char* out = std::getenv("KSV_SCREENSHOT_DIR");
    const std::string folder = out ? out : dir;
    EXPECT_TRUE(formcheck::LooksRight(*f));
    EXPECT_TRUE(f->Window()->grab().save(QString::fromStdString(folder + "/export_dialog.png")));
    f->Option1[1].SetValue(true);
    f->Command1.SetValue(true);
  });
  gBusy = 0;
  ShowExportDialog(nullptr);
  EXPECT_TRUE(seen);
  EXPECT_EQ(gBusy, kExportTextEditor);
  // Cleared so that the answer does not reach the fixture's TearDown or the next test.
  gBusy = 0;
}
