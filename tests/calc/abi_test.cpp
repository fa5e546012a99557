// The library's entry points as the program binds them: version probe,
// progress callback, record layouts, the imagery functions that answer 0
// without touching their outputs, and per-point losses that never stop on the
// progress callback.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstring>

#include "calc_lib.h"

static_assert(sizeof(KsvLinkParams) == 208);
static_assert(offsetof(KsvLinkParams, HeightA) == 44);
static_assert(offsetof(KsvLinkParams, LossTotal) == 92);
static_assert(offsetof(KsvLinkParams, Urban) == 180);
static_assert(offsetof(KsvLinkParams, ScatterFlag) == 204);
static_assert(sizeof(KsvMapRecord) == 56);
static_assert(offsetof(KsvMapRecord, hmin) == 40);
static_assert(offsetof(KsvMapRecord, spareChar) == 53);

namespace {

TEST(CalcAbi, VersionProbeAnswers37) { EXPECT_EQ(calctest::Lib().callback(0), 37); }

TEST(CalcAbi, OnlyTheInterfaceIsExported) {
  for (const char* hidden : {"ReportProgress", "_ZN7ksvcalc14ReportProgressEi", "PointToPoint"})
    EXPECT_EQ(dlsym(calctest::Lib().handle, hidden), nullptr) << hidden;
}

TEST(CalcAbi, TheChartReaderWithoutAFileAnswersZeroAndTouchesNothing) {
  std::vector<int32_t> out(16, 0x654321);
  KsvPixels32 dst{out.data(), 4, 4};
  EXPECT_EQ(calctest::Lib().getadrg("/nonexistent", &dst, 0, 0, 0, 1.0f, 1.0f), 0);
  for (int32_t v : out) EXPECT_EQ(v, 0x654321);
}

int32_t gCalls = 0;
int32_t StopAlways(int32_t) {
  ++gCalls;
  return 0;
}
int32_t GoOn(int32_t) { return 1; }

// The link window computes per-point losses outside any task, where the task
// frame's callback answers 0: a propagation call must not take that as a stop.
TEST(CalcAbi, PerPointLossesIgnoreAnIdleProgressCallback) {
  std::vector<double> z(2001);
  for (size_t j = 0; j < z.size(); ++j) z[j] = 100.0 + 50.0 * std::sin(j * 0.01);
  calctest::Buffers b(z, 30.0);
  KsvLinkParams link = calctest::DefaultLink(400.0);
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&StopAlways));
  gCalls = 0;
  const int32_t code = b.Call(link);
  calctest::Lib().callback(reinterpret_cast<intptr_t>(&GoOn));
  EXPECT_EQ(code, 0);
  EXPECT_EQ(gCalls, 0);
  EXPECT_LT(link.LossTotal, 1000.0);
  EXPECT_EQ(b.loss[3 + 2000], link.LossTotal);
  for (int i = 1; i <= 2000; ++i) {
    ASSERT_TRUE(std::isfinite(b.loss[3 + i]));
    ASSERT_LT(b.loss[3 + i], 1000.0) << i;
  }
}

TEST(CalcAbi, WholePathOnlyLeavesTheLossBufferAlone) {
  std::vector<double> z(101, 10.0);
  calctest::Buffers b(z, 100.0);
  for (double& v : b.loss) v = -7.0;
  KsvLinkParams link = calctest::DefaultLink();
  link.PointsWanted = 100;
  ASSERT_EQ(b.Call(link), 0);
  for (double v : b.loss) ASSERT_EQ(v, -7.0);
}

}  // namespace
