// The shaded 3-D picture of a whole antenna pattern: a closed surface whose
// distance from the centre toward every direction is the radius the polar
// diagram gives that direction's gain. Seen straight along one axis without
// foreshortening, from above (north up, east right) or from the side (zenith
// up, azimuth 0 to the right, 270 toward the viewer). Facets are filled in
// shades of the plot colour, brighter toward the viewer, and painted from the
// far side to the near side; the rings, spokes and direction labels lie in the
// plane through the centre, between the far and the near half.
#pragma once
#include <cstdint>

#include "draw/canvas.h"

// What the 3-D picture shows; the same values as the polar diagram.
struct PatternView3D {
  int16_t slot = 0;              // pattern slot (LoadAntennaPattern)
  int32_t plotColor = 0;         // base colour of the facets
  int32_t gridColor = 0;         // rings, spokes and labels
  float nominalGain = 0;         // dBi added to the pattern's relative gain
  float scaleDb = 20;            // dB from the outer ring to the centre
  float antAzimuth = 0;          // azimuth of the antenna's main direction
  float antTilt = 0;             // elevation angle of its main direction
  float markAzimuth = -1;        // azimuth of the marked direction, negative: none
  bool sideView = false;         // seen from the side instead of from above
  bool grid = true;              // rings and spokes
  bool labels = true;            // the four direction labels
};

// The rows of the mesh: elevation angles (degrees) -90 .. 90 in steps of 1,
// each with columns 0 .. 360; column 360 closes the ring.
inline constexpr int kPatternMeshRows = 181;
inline constexpr int kPatternMeshColumns = 361;

// Clears the picture to its background and draws the view over its whole
// width: the centre is (W/2, W/2) with W the width in pixels, also on a picture
// that is not square. Sets gPatternPicWidth to W. Works in pixels through the
// picture's device context; its scale is left as it is (labels are placed
// through it). Afterwards the picture has pen width 1, the copy pen, a solid
// pen and a solid fill.
void DrawPattern3D(forms::Canvas& picture, const PatternView3D& view);
