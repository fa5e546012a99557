// Range rings: circles of equal ground distance around units or the map
// cursor, with radials every 22.5 degrees and distance labels, built from
// great-circle destination points so they follow the earth's curvature on
// any picture. Draws on a picture::PictureTarget; no widgets.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/optionbits.h"

namespace picture {
class PictureTarget;
}

namespace render {

// A distance unit of the ring and scale dialogs (codes 1 to 5).
struct DistanceUnit {
  double metres = 1;   // metres per unit
  std::string suffix;  // the label suffix ("km")
};
// 1 "Meter", 2 "Kilometer", 3 "Zeemijl", 4 "Voet", 5 "Mijl"; any other code
// counts as metres with an empty suffix.
DistanceUnit DistanceUnitOf(int16_t code);

// One centre of rings with its colours.
struct RingCentre {
  float lon = 0, lat = 0;
  int32_t ringColour = 0;
  int32_t labelColour = 0;
};

// The contrast of a colour: each of red, green and blue 255 where the
// colour's channel is below 128, else 0.
int32_t ContrastColour(int32_t rgb);

// The centres as the current unit chooses them: 0 the map cursor (ring
// colour `colour`, labels in its contrast colour); a unit number that unit;
// -1 every unit whose selection bit is set. Around a unit the rings take its
// background colour and the labels its foreground colour, or the ring colour
// when labels are transparent.
std::vector<RingCentre> RangeRingCentres(int16_t curUnit, float cursorLon, float cursorLat,
                                         int32_t colour, int16_t options);

struct RangeRingInputs {
  int16_t unitCode = 2;          // distance unit of step and maximum
  float step = 10;               // ring step in that unit
  float maximum = 0;             // largest ring in that unit; 0 or less: none
  int16_t options = kRingLabels | kRingCircles;  // kRing... bits
  std::vector<RingCentre> centres;
  std::string fontName;          // the small interface font
  double fontSize = 8;
  int32_t charset = 0;
};

// What a drawing of rings came to.
struct RangeRingOutcome {
  std::string failure;              // why nothing was drawn (a zero step)
  bool stopped = false;             // the user stopped: no output choice
  bool offered = false;             // the result was offered to keep
  std::vector<double> ringMetres;   // the ring distances of the first drawn centre
  std::vector<std::string> labels;  // their labels ("10km")
  int32_t centresDrawn = 0;
};

// Why a step cannot be drawn ("" when it can): a step of 0 never advances.
std::string RangeRingStepProblem(float step);

// The farthest-corner reach in metres of a centre on a picture: the flat-earth
// distance to the farthest corner of the picture's extent.
double RangeRingReach(const picture::PictureTarget& target, double lon, double lat);

// Draws the rings into the target (a picture with a geo-reference of type 1
// or 2) as a long task, then offers the result to keep ("ringen"). A
// negative step draws only the centre dots.
RangeRingOutcome DrawRangeRings(const RangeRingInputs& in, picture::PictureTarget& target);

}  // namespace render
