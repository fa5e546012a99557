// What the coverage engines draw on a picture target beside their own shapes:
// the legend and a unit's antenna pattern outline.
#pragma once
#include <cstdint>
#include <string>

#include "picture/target.h"

namespace coverage {

// The legend of kind gColorMode on the target (render/legend.h); a failure is
// passed over.
void DrawLegend(picture::PictureTarget& target);

// The pattern outline of a unit's antenna at its stored position on the
// target; shade darkens a disc under it first, large doubles its radius.
void DrawAntennaPattern(picture::PictureTarget& target, int16_t unit, const std::string& file,
                        float azimuth, bool shade, bool large);

}  // namespace coverage
