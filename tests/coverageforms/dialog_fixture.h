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

// Every picture window unloaded, with no task running, no current picture
// and the keep question back.
inline void CloseEveryPictureWindow() {
  gBusy = 0;
  for (frmPic* w : PictureWindows()) w->Unload();
  forms::DoEvents();
  gPic = nullptr;
  gNoKeepQuestion = false;
}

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
    CloseEveryPictureWindow();
    windows_.reset();
  }

  // Units 1 and 2 share net 3 besides net 1, and net 3 is the stored one.
  void ShareNetThree() {
    JoinNet(3, 1, 1);
    JoinNet(3, 2, 1);
    gCovNet = 3;
  }
  // A dialog with the centre and mobile lists and the net list (polar,
  // Fresnel) as it opens after ShareNetThree: the six units, units 1 and 2
  // chosen, their two nets listed with the stored net 3 chosen, and the
  // button that plots enabled.
  template <typename Dialog>
  static void ExpectTheStoredUnitsAndNet(Dialog& f) {
    ASSERT_EQ(f.Combo2[0].ListCount(), 6);
    EXPECT_EQ(f.Combo2[0].List(0), "Unit 1");
    EXPECT_EQ(f.CentreUnit(), 1);
    EXPECT_EQ(f.MobileUnit(), 2);
    ASSERT_EQ(f.Combo3.ListCount(), 2);
    EXPECT_EQ(f.Combo3.ListIndex(), 1);
    EXPECT_EQ(f.NetOfItem()[1], 3);
    EXPECT_TRUE(f.Command1.Enabled());
  }

  // Installed by the tests that open picture windows.
  std::optional<ksv::SeamGuard<PictureWindowSeams>> windows_;

 private:
  std::string oldSettings_;
};
