// The distance scale: a white bar with a black outline in one corner of a
// picture, as long as a chosen ground distance, with that distance as its
// label. The proposal of a distance that suits the picture's scale, and the
// drawing on a picture::PictureTarget; no widgets.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace picture {
class PictureTarget;
}

namespace render {

// The ground length in km of the 50 pixels across the picture's centre
// (25 pixels either side); nothing when the picture has no usable
// geo-reference there.
std::optional<double> ScaleGroundKmOf50Pixels(const picture::PictureTarget& target);

// The unit and distance the scale dialog opens with.
struct ScaleProposal {
  int16_t unitCode = 2;  // distance unit code (1 metres .. 5 miles)
  double distance = 1;   // in that unit
};
// For 50 pixels spanning km50: with a stored unit below 3 the unit is chosen
// anew (metres below 0.75 km, else kilometres) and the distance is the first
// of 1, 2, 5 .. 2000 above one and a half times the 50 pixels (5000 when none
// is); otherwise the stored unit with the stored distance rounded to a whole
// number (halves to even).
ScaleProposal ProposeScale(double km50, int16_t storedUnit, std::string_view storedValue);

// A typed distance kept within 0.0001 .. 100000; a text that is not a number
// counts as 0 (and so as 0.0001).
double ScaleDistanceFromText(std::string_view text);

struct ScaleBarInputs {
  int16_t unitCode = 2;
  double distance = 1;     // in the unit
  int16_t corner = 4;      // 1 top left, 2 top right, 3 bottom left, 4 bottom right
  double pixelsPerKm = 0;  // 50 / ScaleGroundKmOf50Pixels; 0 without a geo-reference
  std::string fontName;    // the small interface font
  double fontSize = 8;
  int32_t charset = 0;
};

// Where the bar went: its box from (left, top) to (right, bottom), both
// included, and its label.
struct ScaleBarOutcome {
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  std::string label;
};

// Clears the picture's drawings that were not kept, draws the bar in its
// corner and offers the result to keep ("Legenda opnieuw tekenen").
ScaleBarOutcome DrawScaleBar(const ScaleBarInputs& in, picture::PictureTarget& target);

}  // namespace render
