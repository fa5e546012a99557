/*
 * Checks the small decisions around keeping a task's output: the choice a dialog opens with, how a
 * choice number becomes a KeepAnswer, when DecideKeep asks, and the overlay file name and question
 * caption built from text.
 */
#include "picture/outputchoice.h"

#include <gtest/gtest.h>

#include "core/task.h"

using namespace picture;

// Choice 3 opens as 0, and any other value passes through unchanged, even outside the table.
// KeepAnswerOf turns an unknown number such as 9 into Discard.
TEST(KeepChoice, DiscardIsNeverPreselected) {
  EXPECT_EQ(KeepChoiceOnOpen(3), 0);
  EXPECT_EQ(KeepChoiceOnOpen(2), 2);
  EXPECT_EQ(KeepChoiceOnOpen(0), 0);
  // Outside the table: kept, so the dialog selects nothing and OK discards.
  EXPECT_EQ(KeepChoiceOnOpen(7), 7);
  EXPECT_EQ(KeepChoiceOnOpen(-2), -2);
  EXPECT_EQ(KeepAnswerOf(1), KeepAnswer::NewPicture);
  EXPECT_EQ(KeepAnswerOf(9), KeepAnswer::Discard);
}

// With no task running nothing is asked and the answer is the zero value. Draw2D with true commits
// directly, and Coverage with false asks.
TEST(KeepChoice, QuestionOnlyWhileATaskRuns) {
  EXPECT_FALSE(DecideKeep(kTaskNone, false).ask);
  EXPECT_FALSE(DecideKeep(kTaskNone, false).answer);
  EXPECT_FALSE(DecideKeep(kTaskNone, true).answer);
  EXPECT_EQ(DecideKeep(kTaskDraw2D, true).answer, KeepAnswer::Commit);
  EXPECT_TRUE(DecideKeep(kTaskCoverage, false).ask);
}

TEST(OverlayPng, Names) {
  // The folder (after either slash) and everything from the first dot are dropped, the case is
  // kept, and W_ and .png are added.
  EXPECT_EQ(OverlayPngName("c:\\maps\\holland.map.bmp"), "W_holland.png");
  EXPECT_EQ(OverlayPngName("/maps/Holland.map.bmp"), "W_Holland.png");
  EXPECT_EQ(OverlayPngName("kaart"), "W_kaart.png");
}

TEST(KeepChoice, Caption) { EXPECT_EQ(KeepCaption("dekking"), "Bewaren dekking in afbeelding?"); }
