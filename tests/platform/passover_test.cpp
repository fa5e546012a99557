// Failures passed over are said on standard error with their place, never
// swallowed: through PassOver and from inside a catch block.
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/passover.h"

namespace {

TEST(PassOver, RunsToItsEndOrSaysWhatFailed) {
  testing::internal::CaptureStderr();
  EXPECT_TRUE(ksv::PassOver("here", [] {}));
  EXPECT_FALSE(ksv::PassOver("list", [] { throw std::out_of_range("index 7"); }));
  EXPECT_FALSE(ksv::PassOver("box", [] { throw 42; }));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "list: passed over: index 7\nbox: passed over: unknown failure\n");
}

TEST(PassOver, ACatchBlockSaysTheFailureItHandles) {
  testing::internal::CaptureStderr();
  int after = 0;
  for (int i = 0; i < 2; ++i) {
    try {
      if (i == 0) throw std::runtime_error("no caption");
      throw "text";
    } catch (...) {
      ksv::ReportPassedOver("frmX::Form_Load");
    }
    ++after;  // the handler goes on
  }
  EXPECT_EQ(after, 2);
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "frmX::Form_Load: passed over: no caption\nfrmX::Form_Load: passed over: unknown failure\n");
}

}  // namespace
