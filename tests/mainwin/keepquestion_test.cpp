// The keep question of the assembled program: the demo network opened
// through the main window's File menu and closed again asks nothing when
// nothing changed, also after the windows that only show it were opened and
// closed; a change in the network brings the question, on closing and before
// the network is replaced.
#include <QApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>

#include "program_env.h"
#include "core/forms/dialogs.h"
#include "core/globals.h"
#include "core/task.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/seams.h"
#include "network/forms/frmNet.h"
#include "network/model.h"
#include "platform/seams.h"
#include "terrain/grid.h"

namespace fs = std::filesystem;

namespace {

fs::path gDir;
std::string gDemoNet;

class KeepQuestion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (gMainForm) return;
    gDir = mainwintest::PrepareProgramRun("keep");
    std::atexit([] {
      std::error_code ec;
      fs::remove_all(gDir, ec);
    });
    // The demo network and its map as shipped, in a folder of their own.
    fs::create_directories(gDir / "demo");
    for (const char* name : {"andorra.net", "andorra.map"})
      fs::copy_file(fs::path(KSV_SHIPPED_DIR) / "demo" / name, gDir / "demo" / name);
    gDemoNet = (gDir / "demo" / "andorra.net").string();
    fs::current_path(gDir);
    mainwintest::InstallDefaultAnswers();
    ASSERT_NO_FATAL_FAILURE(mainwintest::StartMainProgram());
  }

  void SetUp() override {
    ASSERT_NE(gMainForm, nullptr);
    mainwin::MainWindowSeams s = mainwin::CurrentMainWindowSeams();
    // The keep question, answered "Annuleren" so that nothing is replaced or
    // ended while it is asked.
    s.showSaveNetDialog = [this] {
      ++asked_;
      gBusy = 0;
    };
    keep_.emplace(mainwin::SetMainWindowSeams, s);
    // The open dialog of "Open netwerken" picks the demo network.
    files_.emplace(commondlg::SetDialogSeams,
                   commondlg::DialogSeams{[](const commondlg::Request&) -> std::optional<commondlg::Answer> {
                     commondlg::Answer a;
                     a.path = gDemoNet;
                     return a;
                   }});
    // Whatever an earlier test left unsaved is let go before the demo opens.
    gNetChanged = 0;
    gMapUnsaved = 0;
    gMainForm->RunCommand("mnuFileOpenNet");
    ASSERT_EQ(gNetFile, gDemoNet);
    ASSERT_EQ(gMapFile, "andorra.map");
    asked_ = 0;
  }

  // The step of closing that asks: true when the closing was cancelled.
  bool ClosingCancelled() { return gMainForm->CleanNet(); }

  int asked_ = 0;
  std::optional<ksv::SeamGuard<mainwin::MainWindowSeams>> keep_;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> files_;
};

}  // namespace

TEST_F(KeepQuestion, OpenedDemoNetworkClosesWithoutAQuestion) {
  EXPECT_EQ(gNetChanged, 0);
  EXPECT_EQ(gMapUnsaved, 0);
  EXPECT_FALSE(ClosingCancelled());
  EXPECT_EQ(asked_, 0);
  // Opened once more over itself: still nothing to keep.
  gMainForm->RunCommand("mnuFileOpenNet");
  EXPECT_EQ(asked_, 0);
  EXPECT_FALSE(ClosingCancelled());
  EXPECT_EQ(asked_, 0);
}

TEST_F(KeepQuestion, WindowsThatOnlyShowTheNetworkChangeNothing) {
  // The network properties and the map properties, each closed again
  // without a change.
  for (const char* command : {"mnuFileNet", "mnuFileMap"}) {
    SCOPED_TRACE(command);
    QTimer::singleShot(0, [] {
      for (const char* name : {"frmNet", "frmMapPro"})
        if (forms::Form* f = forms::FindForm(name)) f->Window()->close();
    });
    gMainForm->RunCommand(command);
    EXPECT_EQ(gNetChanged, 0);
    EXPECT_EQ(gMapUnsaved, 0);
  }
  EXPECT_FALSE(ClosingCancelled());
  EXPECT_EQ(asked_, 0);
}

TEST_F(KeepQuestion, ChangedNetworkIsKeptOnClosingAndBeforeItIsReplaced) {
  // The net renamed in the network properties, closed with OK.
  QTimer::singleShot(0, [] {
    auto* f = static_cast<frmNet*>(forms::FindForm("frmNet"));
    if (!f) return;
    f->Text1.SetText("Demo gewijzigd");
    f->Command1.SetValue(true);
  });
  gMainForm->RunCommand("mnuFileNet");
  EXPECT_NE(gNetChanged, 0);
  // Closing the program: confirmed, then the keep question comes; its
  // "Annuleren" keeps the program running.
  EXPECT_FALSE(gMainForm->Unload());
  EXPECT_EQ(asked_, 1);
  EXPECT_TRUE(gMainForm->ExitCancelled());
  EXPECT_TRUE(gMainForm->Visible());
  // Opening a network over it asks as well, and the cancel keeps it.
  gMainForm->RunCommand("mnuFileOpenNet");
  EXPECT_EQ(asked_, 2);
  EXPECT_NE(gNetChanged, 0);
  gNetChanged = 0;
}
