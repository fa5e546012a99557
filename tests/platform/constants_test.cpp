#include "platform/constants.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// The formulas the folders wrote out before they shared these helpers; the
// helpers must give the very same doubles.
double OldDbmOfMicrovolts(double uv) { return 20 * std::log10(uv) - 107; }
double OldMicrovoltsOfDbm(double dbm) { return std::pow(10.0, (dbm + 107) / 20); }

TEST(Constants, OneMicrovoltIsMinus107Dbm) {
  EXPECT_EQ(DbmOfMicrovolts(1), -107);
  EXPECT_EQ(MicrovoltsOfDbm(-107), 1);
  EXPECT_EQ(kMicrovolt__dbm, -107);
  EXPECT_EQ(static_cast<double>(kMicrovoltSingle__dbm), kMicrovolt__dbm);
}

TEST(Constants, ConversionsKeepTheOldResultsExactly) {
  for (double uv : {1e-20, 0.001, 0.22387, 0.5, 1.0, 2.0, 3.1622776, 10.0, 50.12, 100.0, 2000.0, 1e6, 1e20})
    EXPECT_EQ(DbmOfMicrovolts(uv), OldDbmOfMicrovolts(uv)) << uv;
  for (double dbm : {-200.0, -147.3, -120.0, -107.0, -93.0, -73.0, -67.0, -40.9794, -10.0, 0.0, 13.5})
    EXPECT_EQ(MicrovoltsOfDbm(dbm), OldMicrovoltsOfDbm(dbm)) << dbm;
}

TEST(Constants, KnownLevels) {
  struct Case {
    double dbm, uv, tol;
  };
  for (const Case& c : {Case{-120, 0.22387, 1e-5}, Case{-93, 5.012, 1e-3}, Case{-73, 50.12, 1e-2},
                        Case{-87, 10, 1e-12}, Case{-47, 1000, 1e-9}}) {
    EXPECT_NEAR(MicrovoltsOfDbm(c.dbm), c.uv, c.tol) << c.dbm;
    EXPECT_NEAR(DbmOfMicrovolts(c.uv), c.dbm, 1e-3) << c.uv;
  }
  EXPECT_TRUE(std::isinf(DbmOfMicrovolts(0)));
}

// A level the program computes in Single keeps its Single arithmetic.
TEST(Constants, SingleLevelsStayInSingle) {
  for (float uv : {0.5f, 1.0f, 3.3f, 100.0f, 1234.5f}) {
    const float old = static_cast<float>(20 * std::log10(uv) - 107);
    EXPECT_EQ(static_cast<float>(20 * std::log10(uv) + kMicrovoltSingle__dbm), old) << uv;
  }
}

// The program's 15-digit pi and the angles derived from it are the doubles
// of the decimal texts the angle code wrote.
TEST(Constants, FifteenDigitPi) {
  EXPECT_NE(kPi15, kPi);
  EXPECT_EQ(kPi15 / 2, 1.570796326794895);
  EXPECT_EQ(3 * kPi15 / 2, 4.712388980384685);
  EXPECT_EQ(2 * kPi15, 6.28318530717958);
}

}  // namespace
