// Shared set-up of the network window tests: a private folder made current
// with the settings file in it, a small network, message boxes and file
// dialogs answered by the test, the seams emptied, every window unloaded at
// the end, and screenshots into one folder beside the binaries.
#pragma once
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/forms/dialogs.h"
#include "forms/form.h"
#include "core/ui.h"
#include "network/forms/editorseams.h"
#include "network/seams.h"
#include "platform/seams.h"

class DialogTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Answers of the message boxes (default: the default button) and of the
  // file dialogs (default: cancel); what they were asked is recorded.
  std::function<int(const std::string& text, int style)> answerMessage;
  std::function<std::optional<std::string>(const commondlg::Request&)> answerFile;
  std::vector<std::string> messages;
  std::vector<commondlg::Request> fileRequests;

  // A key pressed with the focus in the widget (the form sees it first when
  // it previews keys).
  static void PressKey(QWidget* target, int qtKey);
  // Saves the window's picture as <name>.png in the screenshot folder.
  static void Screenshot(forms::Form& f, const std::string& name);

  // Installs the windows' seams for the rest of the test.
  void InstallSeams(const NetEditorSeams& s) {
    seams.reset();
    seams.emplace(SetNetEditorSeams, s);
  }

  std::string dir;  // with a closing "/"
  std::optional<ksv::SeamGuard<NetEditorSeams>> seams;
  std::optional<ksv::SeamGuard<NetworkSeams>> networkSeams;
  std::optional<ksv::SeamGuard<UiSeams>> uiSeams;
  std::optional<ksv::SeamGuard<commondlg::DialogSeams>> dialogSeams;

 private:
  std::string oldCwd_;
};

// A stand-in for a picture window: a form of the picture window's name.
class FakePicture : public forms::Form {
 public:
  FakePicture() : Form("frmPic") {}
};
