/*
 * Tests how the calc library binding loads the library named by KSV_CALC_LIB, or found in the
 * executable's folder, and reports its version. ProbeCalcLibrary gives whether the version
 * function was called, its answer, and an error text; ok() holds only for answer 37. A missing
 * library or function throws CalcMissing at each call rather than at load. The fixture resets the
 * binding around each test so no test inherits a loaded library.
 */
#include "core/calcbind.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

class CalcBinding : public ::testing::Test {
 protected:
  // The variable is set before ResetCalcBinding, so the next probe loads from the new path.
  void Use(const char* path) {
    ::setenv("KSV_CALC_LIB", path, 1);
    ksvcalc::ResetCalcBinding();
  }
  // Unsetting the variable lets later tests fall back to searching the executable's folder.
  void TearDown() override {
    ksvcalc::ResetCalcBinding();
    ::unsetenv("KSV_CALC_LIB");
  }
};

TEST_F(CalcBinding, MissingLibrary) {
  Use("/nonexistent/folder/libksvcalc32.so");
  const ksvcalc::CalcProbe p = ksvcalc::ProbeCalcLibrary();
  EXPECT_FALSE(p.called);
  EXPECT_FALSE(p.ok());
  EXPECT_EQ(p.answer, 0);
  EXPECT_FALSE(p.error.empty());
  // The message sets the probe's answer against 37: v0 here, where nothing answered.
  EXPECT_EQ(ksvcalc::CalcVersionMessage(p.answer), "KSVCALC32.DLL ontbreekt\r\nv0 <> v37");
  // Every function fails where it is called, and again at the next call.
  KsvLinkParams link{};
  EXPECT_THROW(ksvcalc::LRnew(nullptr, nullptr, nullptr, nullptr, nullptr, &link),
               ksvcalc::CalcMissing);
  EXPECT_THROW(ksvcalc::callback(0), ksvcalc::CalcMissing);
  EXPECT_FALSE(ksvcalc::RegisterProgressCallback(nullptr));
  EXPECT_EQ(ksvcalc::LoadedLibraryPath(), "");
}

TEST_F(CalcBinding, OlderLibraryAnswers36) {
  Use(KSV_FAKE_CALC);
  const ksvcalc::CalcProbe p = ksvcalc::ProbeCalcLibrary();
  EXPECT_TRUE(p.called);
  EXPECT_EQ(p.answer, 36);
  EXPECT_FALSE(p.ok());
  EXPECT_EQ(ksvcalc::CalcVersionMessage(p.answer), "KSVCALC32.DLL ontbreekt\r\nv36 <> v37");
  EXPECT_EQ(ksvcalc::LoadedLibraryPath(), KSV_FAKE_CALC);
  // The library loads, but functions it lacks fail at their call.
  KsvMapRecord map{};
  KsvGrid16 grid{};
  try {
    ksvcalc::getmapstat(&map, &grid, 0);
    FAIL() << "getmapstat should be missing";
  } catch (const ksvcalc::CalcMissing& e) {
    // The exception's text names the function that is absent.
    EXPECT_NE(std::string(e.what()).find("getmapstat"), std::string::npos) << e.what();
  }
  EXPECT_EQ(ksvcalc::callback(0), 36);  // what is there still works
  EXPECT_TRUE(ksvcalc::RegisterProgressCallback([](int32_t) { return int32_t{1}; }));
}

TEST_F(CalcBinding, CurrentLibraryAnswers37) {
  Use(KSV_REAL_CALC);
  const ksvcalc::CalcProbe p = ksvcalc::ProbeCalcLibrary();
  EXPECT_TRUE(p.called) << p.error;
  EXPECT_EQ(p.answer, 37);
  EXPECT_TRUE(p.ok());
}

TEST_F(CalcBinding, ExecutableFolderIsSearchedWithoutTheVariable) {
  // The test programs and the library are built into the same folder.
  ::unsetenv("KSV_CALC_LIB");
  // The reset drops any binding left by an earlier probe, so the search runs afresh.
  ksvcalc::ResetCalcBinding();
  EXPECT_EQ(ksvcalc::ProbeCalcLibrary().answer, 37);
  EXPECT_NE(ksvcalc::LoadedLibraryPath().find("libksvcalc32.so"), std::string::npos);
}

}  // namespace
