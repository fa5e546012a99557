// The coverage fixture for the coverage dialogs and the windows over it: a
// settings file of the test's own and the names the lists show ("Net 1" ..
// "Net 3", "Unit 1" .. "Unit 6" padded as stored); the settings path is as
// it was at the end.
#pragma once
#include <optional>
#include <string>

#include "core/settings.h"
#include "core/task.h"
#include "coverage_fixture.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "network/model.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"
#include "platform/seams.h"

class CoverageDialogTest : public CoverageTest {
 protected:
  void SetUp() override {
    CoverageTest::SetUp();
    oldSettings_ = gSettingsPath;
    gSettingsPath = dir + "ksv.ini";
    for (int n = 1; n <= 3; ++n) gNets(n).name = "Net " + std::to_string(n);
    for (int u = 1; u <= 6; ++u) gUnits(u).name = "Unit " + std::to_string(u) + "           ";
  }
  void TearDown() override {
    gSettingsPath = oldSettings_;
    CoverageTest::TearDown();
  }
  // After a check of what the test left shown: the dialog (by its form
  // name) and every picture window unloaded, no task, no current picture,
  // the keep question back and the picture windows' seams removed.
  void CloseDialogAndPictures(const char* dialog) {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::Form* f = forms::FindForm(dialog)) f->Unload();
    gBusy = 0;
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
    gNoKeepQuestion = false;
    windows_.reset();
  }

  // Installed by the tests that open picture windows.
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;

 private:
  std::string oldSettings_;
};
