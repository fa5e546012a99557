// The size a picture window takes to show its picture: the picture whole
// where the area allows, with the scroll bars it needs where it does not.
#pragma once
#include <cstdint>

namespace picture {

struct PicWindowSize {
  int32_t width = 0, height = 0;  // outer size, pixels
  bool hBar = false, vBar = false;  // the scroll bars the window shows
};

// The outer size of a window with a frame of frameW x frameH pixels (its
// borders and title bar) that shows a picture of picW x picH pixels, inside
// an area of areaW x areaH pixels: the picture and the frame where they fit;
// a side cut to the area's gets a scroll bar (barH high along the bottom,
// barW wide along the right), and the other side grows by it as far as the
// area allows, so that the picture's other side still shows whole.
PicWindowSize FitPicWindow(int32_t areaW, int32_t areaH, int32_t frameW, int32_t frameH, int32_t picW,
                           int32_t picH, int32_t barW, int32_t barH);

}  // namespace picture
