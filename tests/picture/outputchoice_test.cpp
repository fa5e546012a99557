#include "picture/outputchoice.h"

#include <gtest/gtest.h>

using namespace picture;

TEST(KeepChoice, SettingIsRangeChecked) {
  const std::pair<const char*, int16_t> cases[] = {{"0", 0}, {"1", 1}, {"2", 2}, {"3", 3}, {"2.4", 2}, {"2,6", 3},
                                                   {"7", 0}, {"-1", 0}, {"", 0}, {"x", 0}, {"99999999", 0}};
  for (auto [text, want] : cases) EXPECT_EQ(KeepChoiceFromSetting(text), want) << text;
}

TEST(KeepChoice, DiscardIsNeverPreselected) {
  EXPECT_EQ(KeepChoiceOnOpen(3), 0);
  EXPECT_EQ(KeepChoiceOnOpen(2), 2);
  EXPECT_EQ(KeepChoiceOnOpen(7), 0);
  EXPECT_EQ(KeepChoiceOnOpen(-2), 0);
  EXPECT_EQ(KeepAnswerOf(1), KeepAnswer::NewPicture);
  EXPECT_EQ(KeepAnswerOf(9), KeepAnswer::Discard);
}

TEST(KeepChoice, QuestionOnlyWhileATaskRuns) {
  EXPECT_FALSE(DecideKeep(0, false).ask);
  EXPECT_FALSE(DecideKeep(0, false).answer);
  EXPECT_FALSE(DecideKeep(0, true).answer);
  EXPECT_EQ(DecideKeep(1, true).answer, KeepAnswer::Commit);
  EXPECT_TRUE(DecideKeep(3, false).ask);
}

TEST(OverlayPng, Names) {
  EXPECT_EQ(OverlayPngName("c:\\maps\\holland.map.bmp"), "W_holland.png");
  EXPECT_EQ(OverlayPngName("/maps/Holland.map.bmp"), "W_Holland.png");
  EXPECT_EQ(OverlayPngName("kaart"), "W_kaart.png");
}

TEST(KeepChoice, Caption) { EXPECT_EQ(KeepCaption("dekking"), "Bewaren dekking in afbeelding?"); }
