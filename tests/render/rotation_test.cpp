// A picture turned into a new one: the turned frame with the old picture
// merged into it by geographic position.
#include <gtest/gtest.h>

#include "core/task.h"
#include "picture/reshape.h"
#include "picture/target.h"
#include "render/merge.h"
#include "gui_env.h"

namespace {

const picture::PicGeo kDutch{2, {5.0f, 6.0f, 6.0f, 5.0f}, {52.5f, 52.5f, 52.0f, 52.0f}};

class TurnedPicture : public testing::Test {
 protected:
  // 40 x 30, four quadrants: red NW, green NE, blue SE, black SW.
  void SetUp() override {
    src.FillBox(0, 0, 19, 14, 0x0000FF, true);
    src.FillBox(20, 0, 39, 14, 0x00FF00, true);
    src.FillBox(20, 15, 39, 29, 0xFF0000, true);
    src.FillBox(0, 15, 19, 29, 0x000000, true);
    src.Commit();
  }
  picture::MemoryPicture src{40, 30, kDutch, "bron"};
  static QRgb At(const picture::MemoryPicture& p, int x, int y) { return p.Image().pixel(x, y) & 0xFFFFFF; }
};

TEST_F(TurnedPicture, AQuarterTurnTurnsThePixels) {
  const picture::FrameResult r = picture::RotateFrame(src.Geo(), 40, 30, 90, 1);
  ASSERT_TRUE(r);
  picture::MemoryPicture dst(r.frame->width, r.frame->height, r.frame->geo, "gedraaid");
  ASSERT_EQ(render::MergeIntoPicture(src, dst, {}).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(gBusy, 0);  // the task frame is closed again
  // Clockwise: black (SW) comes upper left, red (NW) upper right, green
  // lower right and blue lower left.
  EXPECT_EQ(At(dst, 3, 3), 0x000000u);
  EXPECT_EQ(At(dst, 26, 3), 0xFF0000u);
  EXPECT_EQ(At(dst, 26, 36), 0x00FF00u);
  EXPECT_EQ(At(dst, 3, 36), 0x0000FFu);
}

TEST_F(TurnedPicture, PartsOutsideTheSourceStayWhite) {
  const picture::FrameResult r = picture::RotateFrame(src.Geo(), 40, 30, 45, 1);
  ASSERT_TRUE(r);
  picture::MemoryPicture dst(r.frame->width, r.frame->height, r.frame->geo, "gedraaid");
  ASSERT_EQ(render::MergeIntoPicture(src, dst, {}).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(At(dst, 0, 0), 0xFFFFFFu);
  EXPECT_EQ(At(dst, r.frame->width - 1, r.frame->height - 1), 0xFFFFFFu);
  EXPECT_NE(At(dst, r.frame->width / 2, r.frame->height / 2), 0xFFFFFFu);
}

TEST_F(TurnedPicture, WithoutSourcePixelsTheNewPictureStaysWhite) {
  picture::MemoryPicture empty(0, 0, kDutch, "leeg");
  picture::MemoryPicture dst(40, 30, kDutch, "doel");
  EXPECT_NE(render::MergeIntoPicture(empty, dst, {}).status, render::PixelOpStatus::Drawn);
  EXPECT_EQ(At(dst, 5, 5), 0xFFFFFFu);
  EXPECT_EQ(gBusy, 0);
}

}  // namespace
