// Comparison with a golden file of tests/analysis/golden. When they differ
// the text made is left beside the test's temporary files for a look.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "common/test_files.h"

namespace analysistest {

inline void ExpectGolden(const std::string& made, const std::string& name) {
  const std::string golden = ReadBytes(std::string(KSV_ANALYSIS_GOLDEN) + "/" + name);
  if (made != golden) {
    WriteBytes(::testing::TempDir() + "actual_" + name, made);
    ADD_FAILURE() << name << " differs; made text in " << ::testing::TempDir() << "actual_" << name;
  }
}

}  // namespace analysistest
