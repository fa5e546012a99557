// Message boxes: the answerer is asked first; without one, on the offscreen
// platform, the default button of the style is taken without blocking.
#include <gtest/gtest.h>

#include <optional>

#include "forms/constants.h"
#include "forms/msgbox.h"
#include "platform/seams.h"
#include "qt_env.h"

namespace {

// In these cases a default button past the style's own buttons gives the last of them: OK for OK
// only, No for Yes/No; icon bits leave the answer alone.
TEST(FormsMsgBox, DefaultButtonOfEachStyle) {
  struct Case {
    int style;
    int result;
  };
  // Style 0 has one button, so it gives OK.
  const Case cases[] = {
      {0, forms::kIdOK},
      {forms::kMbOKCancel, forms::kIdOK},
      {forms::kMbOKCancel | forms::kMbDefaultButton2, forms::kIdCancel},
      {forms::kMbAbortRetryIgnore | forms::kMbDefaultButton3, forms::kIdIgnore},
      {forms::kMbYesNoCancel | forms::kMbQuestion, forms::kIdYes},
      {forms::kMbYesNoCancel | forms::kMbDefaultButton3, forms::kIdCancel},
      {forms::kMbYesNo | forms::kMbDefaultButton2 | forms::kMbExclamation, forms::kIdNo},
      {forms::kMbRetryCancel | forms::kMbCritical, forms::kIdRetry},
      {forms::kMbOKOnly | forms::kMbDefaultButton3, forms::kIdOK},  // no third button
      {forms::kMbYesNo | forms::kMbDefaultButton3, forms::kIdNo},
  };
  for (const auto& c : cases) EXPECT_EQ(forms::DefaultButtonResult(c.style), c.result) << c.style;
}

TEST(FormsMsgBox, AnswererComesFirst) {
  std::string seenText, seenTitle;
  int seenStyle = -1;
  // Each guard puts the earlier seams back when it goes out of scope; the later guard ends first,
  // so the answerer comes back before it is removed too.
  std::optional<ksv::SeamGuard<forms::MessageBoxSeams>> answering;
  answering.emplace(forms::SetMessageBoxSeams,
                    forms::MessageBoxSeams{[&](const std::string& t, int s, const std::string& title) {
                      seenText = t;
                      seenStyle = s;
                      seenTitle = title;
                      return forms::kIdNo;
                    }});
  // The answerer sees text, style and title as passed, and its answer is the result.
  EXPECT_EQ(forms::ShowMessageBox("Ben je zeker?", 36, "Kestavo"), forms::kIdNo);
  EXPECT_EQ(seenText, "Ben je zeker?");
  EXPECT_EQ(seenStyle, 36);
  EXPECT_EQ(seenTitle, "Kestavo");
  // Without an answerer the offscreen platform takes the default button.
  ksv::SeamGuard none(forms::SetMessageBoxSeams, forms::MessageBoxSeams{});
  EXPECT_EQ(forms::ShowMessageBox("x", forms::kMbYesNo | forms::kMbDefaultButton2, "t"), forms::kIdNo);
}

}  // namespace
