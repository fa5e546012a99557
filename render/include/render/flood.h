// The flood picture: the area water would cover when it rises from one grid
// cell, tinted into the elevation map picture (one pixel per grid cell:
// picture row lastRow - j shows grid row j). The region grows from the seed
// through the eight neighbours of every flooded cell: with a height of zero
// or more every cell at or below the seed's ground plus the height floods;
// with a negative height only cells at exactly the seed's own height (a lake
// surface) do.
#pragma once
#include <cstdint>
#include <string>

#include "picture/target.h"
#include "render/pixelops.h"
#include "terrain/grid.h"

namespace render {

inline constexpr const char* kFloodNotNumberText = "De hoogte is geen getal";
// The caption the result is offered under.
inline constexpr const char* kFloodTitleText = "kleur";

struct FloodInputs {
  const ElevGrid* grid = nullptr;  // the map's heights (gElevGrid)
  int32_t rgb = 0xFF0000;          // flood colour, red in the lowest byte
  float height__m = 1;             // above the seed's ground; negative: equal heights
  int16_t action = 0;              // 0 copy, 1 add (half-and-half), 2 multiply
  int32_t seedCol = 0, seedRow = 0;  // the cursor cell; clamped into the grid
};

// The height typed in the dialog; "" when it is a number, else the message.
std::string FloodHeightFromText(const std::string& text, float& height__m);

// The flooded cells as a flag grid of the grid's shape (1 flooded), with the
// seed clamped into the grid. Empty for an empty grid.
Grid2D<uint8_t> FloodRegion(const ElevGrid& grid, int32_t seedCol, int32_t seedRow, float height__m);

// Paints the region as task 18 on a copy of the target's clean picture: the
// seed's pixel in the flood colour itself, every other flooded cell by the
// action; writes it back and offers it under "kleur". A height that is not
// a number is refused with its message.
PixelOpOutcome DrawFlood(const FloodInputs& in, picture::PictureTarget& target);

}  // namespace render
