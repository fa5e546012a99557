// Where the path viewer's scroll bars go: the picture is never smaller than
// kMinPictureWidth x kMinPictureHeight, and a window smaller than it shows a
// bar in that direction; a bar taking room can make the other one needed too.
#pragma once

namespace pathview {

inline constexpr int kMinPictureWidth = 400;
inline constexpr int kMinPictureHeight = 200;

struct ScrollLayout {
  bool horizontal = false, vertical = false;  // bars shown
  int visibleWidth = 0, visibleHeight = 0;    // of the picture
  int hMax = 0, vMax = 0;                     // scroll ranges
  bool Corner() const { return horizontal && vertical; }
};

// For a client area of clientW x clientH, a picture of picW x picH and bars of
// the given thickness.
ScrollLayout ArrangeScrollBars(int clientW, int clientH, int picW, int picH, int hBarHeight, int vBarWidth);

}  // namespace pathview
