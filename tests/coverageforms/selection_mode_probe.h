// The "Mode" frame of the coverage dialogs that can work inside a picture's
// selection: opened over a picture with a selection shown, "Selektie" is
// enabled and chosen and gCovSelectionOnly is set; choosing the whole picture
// clears it again.
#pragma once
#include <gtest/gtest.h>

#include "coverage/engines.h"  // gCovSelectionOnly
#include "picture/forms/frmPic.h"
#include "picture/forms/picwindows.h"

// `open` opens the dialog and returns it (its Option3 array is the frame).
template <typename Open>
void ExpectSelectionChosenAtOpening(Open open) {
  frmPic* pic = OpenPicWindow("", -1, true);
  ASSERT_NE(pic, nullptr);
  pic->Shape2.SetVisible(true);
  gPic = pic;
  auto& f = open();
  EXPECT_TRUE(f.Option3[1].Enabled());
  EXPECT_TRUE(f.Option3[1].Value());
  EXPECT_NE(gCovSelectionOnly, 0);
  f.Option3[0].SetValue(true);
  EXPECT_EQ(gCovSelectionOnly, 0);
}
