// The overlays of the ring, grid and scale dialogs drawn on the current
// picture window (gPic): short adapters that take the program's state (the
// current unit, the map cursor, the interface font) into the drawing's
// inputs.
#pragma once
#include <cstdint>

// The colour the ring, grid and contour dialogs share (setting ContourCol),
// and what it is before anything was chosen: RGB(200, 180, 160).
inline constexpr int32_t kOverlayDefaultColour = 200 | (180 << 8) | (160 << 16);
int32_t OverlayColourSetting();

// Range rings on gPic around the centres the current unit chooses: unit
// code, step and maximum in that unit, kRing... options, the colour around
// the cursor.
void DrawRangeRings(int16_t unitCode, float step, int16_t options, int32_t colour, float maximum);

// The grid of a grid choice (GRDindex) on gPic: a graticule or locator grid
// with the label flags, or a UTM grid with the other spacing.
void DrawGridOnPicture(int16_t choice, int32_t colour, int16_t flags, float other);
