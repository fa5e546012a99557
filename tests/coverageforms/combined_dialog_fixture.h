// The combined stores' network under the coverage dialogs: a settings file
// and an antenna folder of the test's own, the folder holding two empty
// patterns ("yagi.ant" and "dipool.ant"); both paths are as they were at the
// end. With the closing of a dialog and its picture windows, a look at a
// dialog, and file and colour dialogs that answer as the test says.
#pragma once
#include <QImage>
#include <QWidget>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "../common/test_files.h"
#include "combined_stores.h"
#include "core/forms/dialogs.h"
#include "core/settings.h"
#include "forms/formcheck.h"
#include "forms/forms.h"
#include "link/antenna.h"
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"

class CombinedDialogTest : public CombinedStores {
 protected:
  void SetUp() override {
    CombinedStores::SetUp();
    settings_ = gSettingsPath;
    gSettingsPath = Path("ksv.ini");
    antennas_ = gAntennaFolder;
    gAntennaFolder = dir_.string() + "/";
    WriteBytes(Path("yagi.ant"), "");
    WriteBytes(Path("dipool.ant"), "");
  }
  void TearDown() override {
    gAntennaFolder = antennas_;
    gSettingsPath = settings_;
    CombinedStores::TearDown();
  }

  // After a check of what the test left shown: the dialog (by its form
  // name) and every picture window unloaded, no current picture.
  static void CloseDialogAndPictures(const char* dialog) {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    if (forms::Form* f = forms::FindForm(dialog)) f->Unload();
    for (frmPic* w : PictureWindows()) w->Unload();
    forms::DoEvents();
    gPic = nullptr;
  }

  // Checks the dialog as the user sees it; saves its picture when
  // KSV_SCREENSHOTS names a folder.
  static void Shot(forms::Form& f, const std::string& name) {
    if (f.Visible()) EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    const QImage img = f.Window()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    if (const char* folder = std::getenv("KSV_SCREENSHOTS"))
      img.save(QString::fromStdString(std::string(folder) + "/" + name));
  }

  // File and colour dialogs that note each request in `requests` and answer
  // with `answer` as the path (no answer while it is empty) and blue.
  commondlg::DialogSeams RecordingDialogs() {
    commondlg::DialogSeams d;
    d.answer = [this](const commondlg::Request& r) -> std::optional<commondlg::Answer> {
      requests.push_back(r);
      if (answer.empty()) return std::nullopt;
      commondlg::Answer a;
      a.path = answer;
      a.color = 0x0000FF;
      return a;
    };
    return d;
  }

  std::vector<commondlg::Request> requests;
  std::string answer;

 private:
  std::string settings_, antennas_;
};
