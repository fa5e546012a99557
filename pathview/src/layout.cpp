/*
 * Decides which scroll bars a picture needs and how much of it stays visible. Giving room to one
 * bar can make the other necessary, so the loop repeats until the picture fits or is cut to the
 * area left. hMax and vMax are the resulting scroll ranges.
 */
#include "pathview/layout.h"

namespace pathview {

ScrollLayout ArrangeScrollBars(int clientW, int clientH, int picW, int picH, int hBarHeight, int vBarWidth) {
  ScrollLayout s;
  int W = clientW, H = clientH;
  s.visibleWidth = picW;
  s.visibleHeight = picH;
  while (W < s.visibleWidth || H < s.visibleHeight) {
    if (W < s.visibleWidth) {
      s.visibleWidth = W;
      if (!s.horizontal) {
        s.horizontal = true;
        H -= hBarHeight;
      }
    }
    if (H < s.visibleHeight) {
      s.visibleHeight = H;
      if (!s.vertical) {
        s.vertical = true;
        W -= vBarWidth;
      }
    }
  }
  s.hMax = picW - s.visibleWidth;
  s.vMax = picH - s.visibleHeight;
  return s;
}

}  // namespace pathview
