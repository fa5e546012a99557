// The ksvned program itself, started as a separate process under the
// offscreen platform.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/process.h"

namespace fs = std::filesystem;

TEST(KsvnedProgram, WithoutTheCalculationLibraryItShowsTheMessageAndEnds) {
  const fs::path dir = fs::temp_directory_path() / ("ksv_ksvned_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  ::setenv("KSV_HOME", dir.c_str(), 1);
  ::setenv("KSV_REGISTRY", (dir / "registry.ini").c_str(), 1);
  ::setenv("KSV_CALC_LIB", (dir / "no-such-library.so").c_str(), 1);
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  // The message box of the offscreen platform answers at once; the program
  // then ends with a failure code and never shows its main window.
  EXPECT_EQ(proc::RunAndWait(KSV_BIN_DIR "/ksvned", {}), 1);
  fs::remove_all(dir);
}
