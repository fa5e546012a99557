// What the coverage engines draw on a picture target: their cells, sectors
// and lines, kept clear of the legends; the legend and a unit's antenna
// pattern outline.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "picture/target.h"

namespace coverage {

// A plot leaves the legends on the picture whole. Every engine that paints
// cells, sectors or lines over a picture paints them through the functions
// below, which leave out a shape whose box touches one of the picture's
// legend boxes (LegendAreas): the legend stays readable under the plot, and
// the cells beside it are painted as before. ClearOfLegends is the rule
// itself, for the box from (x0, y0) to (x1, y1), both corners inside, in any
// order; an engine that paints a pixel array asks it for each pixel.
bool ClearOfLegends(const std::vector<picture::PicRect>& legends, int32_t x0, int32_t y0, int32_t x1,
                    int32_t y1);
// FillBox, FillPolygon (the box around its points) and DrawLine (the box
// around its ends, widened by half the pen) of the target when clear.
void PaintBox(picture::PictureTarget& target, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t rgb,
              bool copyPen);
void PaintPolygon(picture::PictureTarget& target, const std::vector<picture::PicPoint>& pts, int32_t rgb,
                  bool copyPen);
void PaintLine(picture::PictureTarget& target, picture::PicPoint a, picture::PicPoint b, int32_t rgb,
               int32_t width);

// The legend of kind gColorMode on the target (render/legend.h); a failure is
// passed over.
void DrawLegend(picture::PictureTarget& target);

// The pattern outline of a unit's antenna at its stored position on the
// target; shade darkens a disc under it first, large doubles its radius.
void DrawAntennaPattern(picture::PictureTarget& target, int16_t unit, const std::string& file,
                        float azimuth, bool shade, bool large);

}  // namespace coverage
