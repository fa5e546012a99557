/*
 * The full-screen picture view is centred once by CentreFullView and then panned by arrow keys or
 * by dragging, with both changing the shared FullViewState offsets in place. Panning works only
 * along an axis where the picture is larger than the screen. On that axis the offset stays between
 * screen-minus-picture and 0, so no screen edge is ever left uncovered.
 */
#include "picture/fullview.h"

#include <algorithm>

namespace picture {

namespace {
constexpr int kKeyLeft = 37, kKeyUp = 38, kKeyRight = 39, kKeyDown = 40;
constexpr int kKeyShift = 16, kKeyControl = 17, kKeyAlt = 18;
constexpr int32_t kStep = 10, kFineStep = 1;

// Limits v to [window - picture, 0]. For example, window 800 and picture 1000 give -200..0, so
// -250 becomes -200 and 30 becomes 0.
int32_t Clamp(int32_t v, int32_t window, int32_t picture) { return std::min(0, std::max(window - picture, v)); }
}  // namespace

FullViewState CentreFullView(int32_t screenW, int32_t screenH, int32_t picW, int32_t picH) {
  FullViewState s;
  s.screenW = screenW;
  s.screenH = screenH;
  s.picW = picW;
  s.picH = picH;
  // Half the leftover room. A picture larger than the screen gets a negative offset, for example
  // screen 800 and picture 1000 give -100, which also switches panning on for that axis.
  s.left = (screenW - picW) / 2;
  s.top = (screenH - picH) / 2;
  s.panX = s.left < 0;
  s.panY = s.top < 0;
  return s;
}

FullViewKey FullViewKeyDown(FullViewState& s, int keyCode, int shift) {
  // Any of the low three modifier bits switches to the fine step of 1 instead of 10.
  const int32_t step = (shift & 7) ? kFineStep : kStep;
  switch (keyCode) {
    case kKeyLeft:
      // A larger offset moves the picture right. The cap at 0 keeps its left edge from coming
      // inside the screen.
      if (s.panX) s.left = std::min(0, s.left + step);
      // Arrow keys report Moved even when the axis cannot pan.
      return FullViewKey::Moved;
    case kKeyUp:
      if (s.panY) s.top = std::min(0, s.top + step);
      return FullViewKey::Moved;
    case kKeyRight:
      // The floor screenW - picW keeps the picture's right edge at or beyond the screen's right
      // edge.
      if (s.panX) s.left = std::max(s.screenW - s.picW, s.left - step);
      return FullViewKey::Moved;
    case kKeyDown:
      if (s.panY) s.top = std::max(s.screenH - s.picH, s.top - step);
      return FullViewKey::Moved;
    case kKeyShift:
    case kKeyControl:
    case kKeyAlt:
      return FullViewKey::Ignored;  // a modifier pressed alone
    default:
      // Any other key closes the view, unless a modifier bit is held with it.
      return (shift & 7) ? FullViewKey::Ignored : FullViewKey::Close;
  }
}

// The drag deltas are added directly and then clamped, with the same limits as key panning.
void FullViewDrag(FullViewState& s, int32_t dx, int32_t dy) {
  if (s.panX) s.left = Clamp(s.left + dx, s.screenW, s.picW);
  if (s.panY) s.top = Clamp(s.top + dy, s.screenH, s.picH);
}

}  // namespace picture
