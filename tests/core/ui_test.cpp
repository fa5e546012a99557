#include "core/ui.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/text.h"
#include "platform/seams.h"

namespace {

// Without a presenter nobody can answer: the box takes its default button,
// so that an unattended run never answers "Yes" where the default is "No".
TEST(MsgBoxWithoutPresenter, AnswersTheDefaultButton) {
  ksv::SeamGuard none(SetUiSeams, UiSeams{});
  const struct { int style; int result; } cases[] = {
      {vbOKOnly, vbOK},
      {vbOKOnly | vbDefaultButton2, vbOK},  // no second button
      {vbOKCancel, vbOK},
      {vbOKCancel | vbDefaultButton2, vbCancel},
      {vbAbortRetryIgnore | vbDefaultButton3, vbIgnore},
      {vbYesNo | vbQuestion, vbYes},
      {vbYesNo | vbQuestion | vbDefaultButton2, vbNo},
      {vbYesNo | vbDefaultButton3, vbNo},  // beyond the set: its last button
      {vbYesNoCancel | vbDefaultButton3, vbCancel},
      {vbRetryCancel | vbCritical | vbDefaultButton2, vbCancel},
  };
  for (const auto& c : cases) EXPECT_EQ(MsgBoxU("Zeker?", c.style), c.result) << c.style;
}

TEST(MsgBoxWithPresenter, CaptionIsTheProgramTitle) {
  std::string caption;
  UiSeams seams = CurrentUiSeams();
  seams.msgBox = [&](const std::string&, int, const std::string& t) {
    caption = t;
    return vbNo;
  };
  ksv::SeamGuard guard(SetUiSeams, seams);
  gTitle = "Kestavo";
  EXPECT_EQ(MsgBoxU("Zeker?", vbYesNo), vbNo);
  EXPECT_EQ(caption, "Kestavo");
  MsgBoxU("x", vbOKOnly, "Anders");
  EXPECT_EQ(caption, "Anders");
}

TEST(StatusLine, KeepsTheTrimmedText) {
  std::string shown;
  UiSeams seams = CurrentUiSeams();
  seams.status = [&](const std::string& t) { shown = t; };
  ksv::SeamGuard guard(SetUiSeams, seams);
  SetStatus("  Verwerken stoffering gegevens... ");
  EXPECT_EQ(gStatusText, "Verwerken stoffering gegevens...");
  EXPECT_EQ(shown, gStatusText);
}

// A guard installs its set for its scope only; nested guards unwind in order.
TEST(SeamGuard, PutsThePreviousSetBack) {
  std::vector<std::string> shown;
  UiSeams outer;
  outer.status = [&](const std::string& t) { shown.push_back("outer:" + t); };
  UiSeams inner;
  inner.status = [&](const std::string& t) { shown.push_back("inner:" + t); };
  const bool installedBefore = static_cast<bool>(CurrentUiSeams().status);
  {
    ksv::SeamGuard a(SetUiSeams, outer);
    SetStatus("1");
    {
      ksv::SeamGuard b(SetUiSeams, inner);
      SetStatus("2");
    }
    SetStatus("3");
  }
  EXPECT_EQ(shown, (std::vector<std::string>{"outer:1", "inner:2", "outer:3"}));
  EXPECT_EQ(static_cast<bool>(CurrentUiSeams().status), installedBefore);
}

}  // namespace
