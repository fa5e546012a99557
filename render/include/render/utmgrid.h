// The UTM grid: easting and northing lines of the zone of the picture's
// centre at 100 m, 1 km, 10 km or a typed spacing, drawn as straight parallel
// lines through one linear mapping measured around the centre (exact there,
// approximate towards the edges). Warns when the picture reaches into a
// neighbouring zone and tells the azimuth of grid north at the centre. Draws
// on a picture::PictureTarget; no widgets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picture {
class PictureTarget;
}

namespace render {

// The spacing in metres of a spacing index (0 100 m, 1 1 km, 2 10 km, 3 the
// other spacing kept within 1 .. 1000000 m).
double UtmGridSpacing(int16_t index, float other);
// The widest picture (east minus west, degrees) the index accepts: less than
// 2 x index + 1 degrees.
double UtmGridWidestPicture(int16_t index);
// The most lines the grid draws in either direction: as many as the 100 m
// grid draws on a square picture of its widest accepted width on the equator.
int64_t UtmGridMostLines();

// The typed "Andere (m)" spacing: its number in the user's format, or
// nothing when the text is not a number.
std::optional<float> UtmOtherSpacingFromText(std::string_view text);

struct UtmGridInputs {
  int16_t index = 2;   // spacing index 0 to 3
  int32_t colour = 0;  // grid colour
  float other = 0;     // the other spacing in metres (index 3)
};

struct UtmGridOutcome {
  std::string failure;         // why no grid was drawn (also shown to the user)
  bool adjacentZone = false;   // west and east edge lie in different zones
  double azimuthDeg = 0;       // grid north at the centre, clockwise from true north
  std::string message;         // the closing message shown
  int64_t eastings = 0, northings = 0;  // lines drawn in each direction
  bool stopped = false;
  bool offered = false;
};

// Clears the picture's drawings that were not kept and draws the grid on a
// picture of type 1 or 2 as a long task: messages through MsgBoxU, then the
// result offered to keep ("UTM raster").
UtmGridOutcome DrawUtmGrid(const UtmGridInputs& in, picture::PictureTarget& target);

}  // namespace render
