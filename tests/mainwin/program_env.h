// A private program folder, settings area and the real calculation library
// for a test binary that starts the whole main program; the start itself and
// the answers of a user who takes every default.
#pragma once
#include <QApplication>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/calcbind.h"
#include "core/forms/dialogs.h"
#include "core/forms/msgbox.h"
#include "core/startup.h"
#include "forms/msgbox.h"
#include "mainwin/forms/frmMain.h"
#include "mainwin/forms/program.h"
#include "platform/appdirs.h"
#include "platform/seams.h"

namespace mainwintest {

// Creates the one QApplication, an empty folder <temp>/ksv_<tag>_<pid> with
// a "prog" program folder in it, points the settings area and the
// calculation library there, and returns the folder.
inline std::filesystem::path PrepareProgramRun(const std::string& tag) {
  namespace fs = std::filesystem;
  static int argc = 1;
  static char name[] = "ksvned_test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  const fs::path dir = fs::temp_directory_path() / ("ksv_" + tag + "_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "prog");
  appdirs::SetProgramFolder((dir / "prog").string());
  ::setenv("KSV_REGISTRY", (dir / "registry.ini").c_str(), 1);
  ::setenv("KSV_CALC_LIB", KSV_BIN_DIR "/libksvcalc32.so", 1);
  ksvcalc::ResetCalcBinding();
  return dir;
}

// Every message box answered with its default button (through the
// program's presenter) and every file dialog cancelled.
inline void InstallDefaultAnswers() {
  forms::SetMessageBoxSeams({[](const std::string&, int style, const std::string&) {
    return forms::DefaultButtonResult(style);
  }});
  InstallMessageBoxPresenter();
  commondlg::SetDialogSeams(
      {[](const commondlg::Request&) -> std::optional<commondlg::Answer> { return std::nullopt; }});
}

// Starts the main program on the command line without the start-up waits;
// a fatal failure when it does not come up with its main window.
inline void StartMainProgram(const std::string& commandLine = "") {
  StartupSeams h = MainProgramSeams();
  h.wait = [](double) {};
  ksv::SeamGuard startup(SetStartupSeams, h);
  ASSERT_EQ(Main(commandLine), StartupResult::Running);
  ASSERT_NE(gMainForm, nullptr);
}

}  // namespace mainwintest
