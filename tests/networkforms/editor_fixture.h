// Shared set-up of the editor window tests: a private program folder and
// settings file, the user's number format with ".", a small network, the
// editors' seams replaced by recording fakes, and message boxes recorded.
#pragma once
#include <QPixmap>
#include <QWidget>

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../coreforms/qt_app.h"  // one QApplication, message boxes that never wait
#include "core/globals.h"
#include "core/settings.h"
#include "core/task.h"
#include "core/text.h"
#include "core/ui.h"
#include "forms/form.h"
#include "forms/formcheck.h"
#include "network/forms/editorseams.h"
#include "network/model.h"
#include "network/netedit.h"
#include "network/seams.h"
#include "platform/appdirs.h"
#include "platform/seams.h"
#include "platform/vbnum.h"

class EditorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/ksv_editors_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir = std::string(tmpl) + "/";
    appdirs::SetProgramFolder(dir);
    gSettingsPath = dir + "ksv.ini";
    oldSeparator_ = vb::DecimalSeparator();
    vb::SetDecimalSeparator('.');
    UiSeams ui = CurrentUiSeams();
    ui.msgBox = [this](const std::string& text, int style, const std::string&) {
      messages.push_back(text);
      return style == vbYesNo || style == (vbYesNo | vbQuestion) ? answer : static_cast<int>(vbOK);
    };
    ui_ = std::make_unique<ksv::SeamGuard<UiSeams>>(SetUiSeams, ui);
    NetworkSeams network;
    network.drawUnits = [this](int16_t unit, int16_t mode) { drawn.push_back({unit, mode}); };
    network_ = std::make_unique<ksv::SeamGuard<NetworkSeams>>(SetNetworkSeams, network);
    NetEditorSeams s;
    s.clearPictures = [this] { ++cleared; };
    s.antennaFiles = [] { return std::vector<std::string>{"omni.ant", "yagi.ant", "dipool.ant"}; };
    s.showAntennaViewer = [this](const AntennaView& v, forms::Form&) { views.push_back(v); };
    seams_ = std::make_unique<ksv::SeamGuard<NetEditorSeams>>(SetNetEditorSeams, s);
    if (gDegText.empty()) gDegText = "°";
    if (gMicroVoltText.empty()) gMicroVoltText = "µV";
    InitNetwork(5, 6, 4);
    gCurNet = 1;
    gCurUnit = 1;
    gNetEditTab = gNetEditUnit = gNetEditSystem = 0;
    gRadioSysIndex = 0;
    gLinkThresholds = kDefaultLinkThresholds;
    LinkModelSelector() = 0;
    gNetChanged = 0;
    gSetSlave = false;
    gUseLandCover = false;
    gUnitShowIfMember = 0;
    gUnitFontSize = 1;
    gStyle = CoverageStyle{};
    gBusy = 0;
  }
  void TearDown() override {
    EXPECT_TRUE(formcheck::AllShownFormsLookRight());  // what the test left shown
    for (forms::Form* f : std::vector<forms::Form*>(forms::Forms())) f->Unload();
    forms::DoEvents();
    seams_.reset();
    network_.reset();
    ui_.reset();
    appdirs::SetProgramFolder("");
    gSettingsPath.clear();
    vb::SetDecimalSeparator(oldSeparator_);
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  // Checks the window as the user sees it (texts that fit, controls inside,
  // disabled ones drawn disabled) and saves a picture for a look by eye.
  static void Shot(forms::Form& f, const std::string& name) {
    f.Show();
    forms::DoEvents();
    EXPECT_TRUE(formcheck::LooksRight(f)) << name;
    const std::filesystem::path shots = std::filesystem::path(KSV_BIN_DIR) / ".." / "networkforms-shots";
    std::filesystem::create_directories(shots);
    const QPixmap shot = f.Window()->grab();
    ASSERT_FALSE(shot.isNull());
    EXPECT_TRUE(shot.save(QString::fromStdString((shots / (name + ".png")).string())));
  }

  std::string dir;
  std::vector<std::string> messages;
  int answer = vbYes;
  int cleared = 0;
  std::vector<std::pair<int16_t, int16_t>> drawn;
  std::vector<AntennaView> views;

 private:
  std::unique_ptr<ksv::SeamGuard<UiSeams>> ui_;
  std::unique_ptr<ksv::SeamGuard<NetworkSeams>> network_;
  std::unique_ptr<ksv::SeamGuard<NetEditorSeams>> seams_;
  char oldSeparator_ = '.';
};
