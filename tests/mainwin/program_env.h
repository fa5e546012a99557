// A private program folder, settings area and the real calculation library
// for a test binary that starts the whole main program.
#pragma once
#include <QApplication>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/calcbind.h"
#include "platform/appdirs.h"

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

}  // namespace mainwintest
