#include "core/ui.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace {

// Without a presenter nobody can answer: the box takes its default button,
// so that an unattended run never answers "Yes" where the default is "No".
TEST(MsgBoxWithoutPresenter, AnswersTheDefaultButton) {
  MsgBoxPresenter old = SetMsgBoxPresenter({});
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
  SetMsgBoxPresenter(old);
}

TEST(MsgBoxWithPresenter, CaptionIsTheProgramTitle) {
  std::string caption;
  MsgBoxPresenter old = SetMsgBoxPresenter([&](const std::string&, int, const std::string& t) {
    caption = t;
    return vbNo;
  });
  gTitle = "Kestavo";
  EXPECT_EQ(MsgBoxU("Zeker?", vbYesNo), vbNo);
  EXPECT_EQ(caption, "Kestavo");
  MsgBoxU("x", vbOKOnly, "Anders");
  EXPECT_EQ(caption, "Anders");
  SetMsgBoxPresenter(old);
}

TEST(StatusLine, KeepsTheTrimmedText) {
  std::string shown;
  StatusPresenter old = SetStatusPresenter([&](const std::string& t) { shown = t; });
  SetStatus("  Verwerken stoffering gegevens... ");
  EXPECT_EQ(gStatusText, "Verwerken stoffering gegevens...");
  EXPECT_EQ(shown, gStatusText);
  SetStatusPresenter(old);
}

}  // namespace
