// The small preview of a coverage display style: a made-up coverage blob of
// 72 random radials and 12 bands over a grey shaded-relief terrain, filled
// solid or see-through in one colour, the rainbow colours or the network
// style's red, yellow and green, with the contour line. It reads no
// elevation data and writes nothing the engines read.
#pragma once
#include <QImage>
#include <array>
#include <cstdint>
#include <functional>

#include "draw/canvas.h"

// The side of the preview box in pixels.
inline constexpr int kStylePreviewSide = 73;

// The fixed terrain picture behind the blob (kStylePreviewSide square, grey).
const QImage& StylePreviewBackground();

struct StylePreviewStyle {
  bool fill = false;          // the area is filled
  bool contour = false;       // the contour line is drawn
  bool solid = false;         // copy pen; else ANDed into the terrain
  bool networkStyle = false;  // red, yellow, green bands
  bool rainbow = false;       // the signal colours
  int32_t areaColor = 0;
  int32_t contourColor = 0;
  std::array<int32_t, 12> signalColors{};
  int16_t rainbowCount = 12;  // colours in use
};

// The colour of band 0 (outermost) .. 11 of the fill.
int32_t StylePreviewBandColor(const StylePreviewStyle& s, int band);

// Draws the preview on a canvas of kStylePreviewSide pixels in pixel scale:
// clears it to the terrain picture and draws the blob. random() gives a
// uniform number in [0, 1) per radial; empty: a generator of its own.
void DrawStylePreview(forms::Canvas& canvas, const StylePreviewStyle& s,
                      const std::function<double()>& random = {});
