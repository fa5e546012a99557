#include "picture/windowfit.h"

#include <algorithm>

namespace picture {

PicWindowSize FitPicWindow(int32_t areaW, int32_t areaH, int32_t frameW, int32_t frameH, int32_t picW,
                           int32_t picH, int32_t barW, int32_t barH) {
  PicWindowSize s;
  // A bar along one side takes room from the other, which may then need its
  // own: a few rounds settle both.
  for (int round = 0; round < 3; ++round) {
    s.hBar = picW + frameW + (s.vBar ? barW : 0) > areaW;
    s.vBar = picH + frameH + (s.hBar ? barH : 0) > areaH;
  }
  s.width = std::max(1, std::min(areaW, picW + frameW + (s.vBar ? barW : 0)));
  s.height = std::max(1, std::min(areaH, picH + frameH + (s.hBar ? barH : 0)));
  return s;
}

}  // namespace picture
