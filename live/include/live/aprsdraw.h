// The digipeater path of an APRS report drawn on a picture: a circle for the
// heard station and each digipeater found, joined in path order. Light green
// marks the stations that repeated the report (the heard station when none
// is marked), light yellow the others.
#pragma once
#include "live/aprs.h"
#include "picture/target.h"

namespace live {

// Circle radius and colours of the path display (picture pixels, RGB as
// stored by the canvas: red in the low byte).
inline constexpr double kAprsPathRadius = 25;
inline constexpr int32_t kAprsPathHeard = 0x80FF80;  // RGB(128,255,128)
inline constexpr int32_t kAprsPathOther = 0x80FFFF;  // RGB(255,255,128)

// Draws the path on one picture when the path display is switched on
// (gAprsMode value 2). The picture's earlier drawing is cleared before the
// first point that lies on it; points without a position or off the picture
// break the chain of lines. True when a point was drawn.
bool DrawAprsPath(const AprsPath& path, picture::PictureTarget& pic);

}  // namespace live
