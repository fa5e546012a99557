// The full-screen view of a picture: one picture pixel per screen pixel,
// centred on the screen; a picture larger than the screen pans with the
// arrow keys (10 pixels, 1 with Shift, Ctrl or Alt) or a drag, never leaving
// a gap at the screen's edge. Any other key without a modifier closes it.
#pragma once
#include <cstdint>

namespace picture {

struct FullViewState {
  int32_t left = 0, top = 0;  // the picture's place on the screen
  bool panX = false, panY = false;
  int32_t screenW = 0, screenH = 0, picW = 0, picH = 0;
};

// Centres a picture on a screen of the given size.
FullViewState CentreFullView(int32_t screenW, int32_t screenH, int32_t picW, int32_t picH);

enum class FullViewKey { Moved, Ignored, Close };
// A key with the shift state (1 Shift, 2 Ctrl, 4 Alt).
FullViewKey FullViewKeyDown(FullViewState& s, int keyCode, int shift);

// A drag of dx, dy screen pixels, applied when the button comes up.
void FullViewDrag(FullViewState& s, int32_t dx, int32_t dy);

}  // namespace picture
