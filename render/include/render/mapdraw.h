// The map drawing's part without windows: the palette as the calculation
// library takes it, the rendering of the elevation grid into a bitmap file,
// and the order of the object overlays of a fresh map.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace render {

// The twelve palette colours split into red, green and blue components.
struct PaletteComponents {
  std::array<int16_t, 12> red{}, green{}, blue{};
};
PaletteComponents SplitPalette(const std::array<int32_t, 12>& colors);

enum class MapRender {
  Drawn,    // the bitmap file holds the map
  NoFile,   // stopped through the progress callback, or unable to draw
  Failed,   // the calculation library could not be called
};
// Renders gElevGrid with gMap, the elevation palette (blended unless
// gElevLayered is positive) and gContourStep into a BMP file at bmpPath
// (deleted first), north-west corner at the top left, one pixel per cell.
// Whatever the library writes into the map record is kept in gMap.
MapRender RenderMapBitmap(const std::string& bmpPath);

// One pass of the object overlays: a file pattern of the object folder,
// drawn filled (mode 1) or as lines (mode 0).
struct ObjectPass {
  std::string pattern;
  int16_t mode = 0;
};
// For each digit 0..9 the filled "F<d>*.plt" then the lines "L<d>*.plt";
// the label files "*.dat" follow separately (after the progress mark).
std::vector<ObjectPass> MapObjectPasses();
inline constexpr const char* kLabelFilePattern = "*.dat";

}  // namespace render
