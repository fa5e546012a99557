// The network windows reached from the main window of the assembled program,
// started once per process under the offscreen platform: the save dialog from
// its command and from the save offer, the new-network command with its size
// dialog, the manager, and the icons the network windows show.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "program_env.h"
#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/globals.h"
#include "core/settings.h"
#include "core/startup.h"
#include "core/task.h"
#include "forms/msgbox.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "mainwin/forms/seams.h"
#include "network/forms/frmIcon.h"
#include "network/forms/frmNewNet.h"
#include "network/forms/frmSaveNet.h"
#include "network/forms/frmUnit.h"
#include "network/forms/frmUnitEx.h"
#include "network/forms/frmUnitTag.h"
#include "network/queries.h"
#include "network/forms/editorseams.h"
#include "platform/seams.h"
#include "network/model.h"
#include "platform/appdirs.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

fs::path gDir;

// The program runs once for the whole process (its main window is never
// closed between tests, also not between repeated runs).
class ProgramWiring : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (gMainForm) return;
    gDir = mainwintest::PrepareProgramRun("netwindows");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(gDir, ec);
    });
    fs::current_path(gDir);
    // The program's own installs, for the whole process.
    mainwintest::InstallDefaultAnswers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  }
};

}  // namespace

// The network windows reached from the main window: the save dialog from its
// command and from the save offer, the new-network command with its size
// dialog, the manager, and the icons the network windows show.
TEST_F(ProgramWiring, NetworkWindowsAreWired) {
  for (const char* key : {"mnuFileSaveAll", "mnuFileNewNet", "mnuManager"}) EXPECT_TRUE(gMainForm->CommandWired(key)) << key;
  EXPECT_TRUE(mainwin::CurrentMainWindowSeams().showSaveNetDialog);
  const NetEditorSeams& s = CurrentNetEditorSeams();
  for (bool wired : {bool(s.showDescriptionEditor), bool(s.showIconPicker), bool(s.showStationImport),
                     bool(s.drawLabelPreview), bool(s.pictureIsNew), bool(s.savePicGo), bool(s.savePicMain)})
    EXPECT_TRUE(wired);
  ASSERT_TRUE(s.unitIcons);
  const std::vector<QImage> icons = s.unitIcons();
  ASSERT_GE(icons.size(), 89u);
  EXPECT_EQ(icons[0].width(), 16);
  EXPECT_EQ(icons[7].width(), 32);
  bool drawn = false;  // real pictures, not blank squares
  for (int y = 0; y < icons[0].height(); ++y)
    for (int x = 0; x < icons[0].width(); ++x) drawn = drawn || qAlpha(icons[0].pixel(x, y)) != 0;
  EXPECT_TRUE(drawn);
}

TEST_F(ProgramWiring, SaveCommandAndSaveOfferShowTheSaveDialog) {
  int shown = 0;
  auto answer = [&](bool cancel) {
    QTimer::singleShot(0, [&, cancel] {
      auto* f = static_cast<frmSaveNet*>(forms::FindForm("frmSaveNet"));
      if (!f) return;
      ++shown;
      (cancel ? f->Command3 : f->Command2).SetValue(true);
    });
  };
  answer(false);
  gMainForm->RunCommand("mnuFileSaveAll");
  EXPECT_EQ(shown, 1);
  // The offer before the network is replaced: a cancel there keeps it.
  gNetChanged = -1;
  answer(true);
  EXPECT_TRUE(gMainForm->CleanNet());
  EXPECT_EQ(shown, 2);
  answer(false);  // "Neen": go on without saving
  EXPECT_FALSE(gMainForm->CleanNet());
  EXPECT_EQ(shown, 3);
  gNetChanged = 0;
}

TEST_F(ProgramWiring, NewNetworkCommandTakesTheChosenSizes) {
  gNetChanged = 0;
  gMapUnsaved = 0;
  const std::string before = gNetFile;
  const int16_t units = gUnits.UBound();
  // Escape in the size dialog: no new network.
  QTimer::singleShot(0, [] {
    if (forms::Form* f = forms::FindForm("frmNewNet")) f->Window()->close();
  });
  gMainForm->RunCommand("mnuFileNewNet");
  EXPECT_EQ(gNetFile, before);
  EXPECT_EQ(gUnits.UBound(), units);
  // OK with 60 units: a new network of that size under a new name.
  QTimer::singleShot(0, [] {
    auto* f = static_cast<frmNewNet*>(forms::FindForm("frmNewNet"));
    if (!f) return;
    f->Text2.SetText("60");
    f->Command1.SetValue(true);
  });
  gMainForm->RunCommand("mnuFileNewNet");
  EXPECT_EQ(gUnits.UBound(), 60);
  EXPECT_NE(gNetFile, before);
  EXPECT_EQ(gBusy, 0);
  EXPECT_EQ(GetSettingValue("NbUnit", ""), "60");
}

TEST_F(ProgramWiring, ManagerCommandShowsTheManager) {
  bool shown = false;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmManager");
    if (!f) return;
    shown = f->Visible() && f->Owner() == gMainForm;
    f->Window()->close();
  });
  gMainForm->RunCommand("mnuManager");
  EXPECT_TRUE(shown);
}

// The station editor opens the icon picker, the description editor and the
// station import through its seams, and shows the label preview.
TEST_F(ProgramWiring, StationEditorOpensTheIconAndDescriptionWindows) {
  gCurUnit = 1;
  SetUnitIcon(1, 0);
  gUnitText(1) = "";
  frmUnit& editor = forms::Default<frmUnit>();
  editor.Show();
  forms::DoEvents();
  QTimer::singleShot(0, [] {
    auto* f = static_cast<frmIcon*>(forms::FindForm("frmIcon"));
    if (!f) return;
    f->mIcon(4);
    f->Unload();
  });
  editor.Command20.SetValue(true);  // "+" of the style frame
  EXPECT_EQ(GetUnitIcon(1), 4);
  EXPECT_EQ(editor.Label4.Caption(), "Voorbeeld");
  EXPECT_TRUE(editor.Image1.Visible());
  {
    const fs::path shots = fs::path(KSV_BIN_DIR) / ".." / "networkforms-shots";
    fs::create_directories(shots);
    EXPECT_TRUE(editor.Window()->grab().save(QString::fromStdString((shots / "frmUnit_preview.png").string())));
  }
  QTimer::singleShot(0, [] {
    auto* f = static_cast<frmUnitTag*>(forms::FindForm("frmUnitTag"));
    if (!f) return;
    f->Text1.SetText("op het dak");
    f->Command1.SetValue(true);
  });
  editor.Command19.SetValue(true);  // "+" beside the name
  EXPECT_EQ(gUnitText(1), "op het dak");
  bool imported = false;
  QTimer::singleShot(0, [&] {
    forms::Form* f = forms::FindForm("frmUnitEx");
    if (!f) return;
    imported = f->Visible() && f->Owner() == &editor;
    f->Unload();
  });
  editor.Command13.SetValue(true);  // "Importeren"
  EXPECT_TRUE(imported);
  editor.Unload();
  forms::DoEvents();
}
