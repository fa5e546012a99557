// Strata: the cells of the elevation map picture whose height lies in a band
// coloured in one colour, solid or as a tint (each byte ANDed with the
// colour's: white becomes the colour, black stays black). Only the cells in
// the selection when one is shown.
#pragma once
#include <cstdint>

#include "picture/target.h"
#include "render/pixelops.h"
#include "terrain/grid.h"

namespace render {

// The caption the result is offered under.
inline constexpr const char* kStrataTitleText = "kleuren";

struct StrataInputs {
  const ElevGrid* grid = nullptr;  // the map's heights (gElevGrid)
  float min__m = 1, max__m = 1;    // the band, both included
  int32_t rgb = 0;                 // red in the lowest byte
  bool solid = false;              // the solid bit of the display style (kStyleAreaSolid)
};

// Colours the band as task 18 on a copy of the target's clean picture,
// writes it back and offers it under "kleuren".
PixelOpOutcome DrawStrata(const StrataInputs& in, picture::PictureTarget& target);

}  // namespace render
