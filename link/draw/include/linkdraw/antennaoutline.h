// The horizontal pattern of a unit's antenna as an outline around the unit's
// position on a map picture: a yellow outline with a black border, 0 dB on a
// circle of 30 (or 60) pixels and -20 dB or less at the centre, optionally
// over a darkened disc.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "draw/canvas.h"

// Where a position lies on the picture, in its pixels; false when outside.
using PicturePlacer = std::function<bool(float lon, float lat, float& x, float& y)>;

// Draws the outline of the pattern file's horizontal cut, aimed at antAz
// degrees (clockwise from up), at the position of the unit. shade non-zero
// first halves the brightness of a disc under it; large non-zero doubles the
// radius. A unit outside the picture draws nothing. The picture keeps pen
// width 1, the copy pen, a solid black fill and a yellow fore colour.
void DrawAntennaPattern(forms::Canvas& picture, const PicturePlacer& place, int16_t unit,
                        const std::string& patternFile, float antAz, int16_t shade, int16_t large);
