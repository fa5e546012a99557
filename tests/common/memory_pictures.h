// Pictures in memory for the drawing tests: one of a single colour,
// committed as its clean picture, and the pixels a picture holds.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>

#include "core/pixels.h"
#include "picture/target.h"

// A picture of w x h pixels of one colour (0xBBGGRR), committed as its clean
// picture.
inline std::unique_ptr<picture::MemoryPicture> FilledPicture(int32_t w, int32_t h, uint32_t bgr,
                                                             const picture::PicGeo& geo,
                                                             const std::string& caption = "") {
  auto pic = std::make_unique<picture::MemoryPicture>(w, h, geo, caption);
  PixelArray px;
  EXPECT_TRUE(AllocPixelArray(px, w, h));
  for (int32_t y = 1; y <= h; ++y)
    for (int32_t x = 1; x <= w; ++x) px(x, y) = bgr;
  pic->WritePixels(px);
  pic->Commit();
  return pic;
}

// The pixels the picture holds now.
inline PixelArray PixelsOf(picture::MemoryPicture& pic) {
  PixelArray px;
  EXPECT_TRUE(pic.ReadPixels(px));
  return px;
}
