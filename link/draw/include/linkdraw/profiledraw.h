// The profile picture of a radio link, drawn on a canvas of the drawing
// layer: the terrain over the curved earth with clutter and land-cover
// markers, the sky, both antennas, the first three Fresnel zones, the path
// coloured by the margin toward each point, the direct ray and, beyond the
// horizon, the two diffraction rays.
#pragma once
#include <cstdint>
#include <functional>

#include "draw/imagecanvas.h"
#include "link/linkprofile.h"

// What the profile drawing calls outside itself. Every member is optional.
struct ProfileDrawSeams {
  // Clears the picture before drawing (a picture window repaints its stored
  // picture). Default: the canvas's own clear.
  std::function<void(forms::ImageCanvas& picture)> clear;
  // Shows the link on the map pictures in the colour of its last point.
  // Default: nothing.
  std::function<void(int16_t unitA, int16_t unitB, int32_t colour)> drawLinkOnPictures;
};
ProfileDrawSeams SetProfileDrawSeams(ProfileDrawSeams seams);
const ProfileDrawSeams& CurrentProfileDrawSeams();

// The colours of the drawing.
inline constexpr int32_t kProfileEarthColour = forms::RGB(130, 80, 50);
inline constexpr int32_t kProfileGroundColour = forms::RGB(200, 140, 70);
inline constexpr int32_t kProfileClutterColour = forms::RGB(120, 120, 120);
inline constexpr int32_t kProfileSkyColour = forms::RGB(160, 190, 205);
inline constexpr int32_t kProfileFresnelColour = forms::RGB(233, 233, 233);
inline constexpr int32_t kProfileAntennaColour = forms::RGB(128, 0, 128);
// The colour of a path point by the palette index of PathColourIndex.
int32_t PaletteColour(int16_t index);

// Computes the link (ComputeLinkProfile) and draws its profile over the whole
// picture, in pixels. Returns what the computation gave: n <= 1 leaves the
// picture only cleared. A failed propagation call draws the path in the
// colours of a 1000 dB loss and is returned for the caller to show once.
// Without a net, or without a link budget (gLinkBudget), no margin is known:
// the path and the rays are drawn black.
LinkProfileResult DrawLinkProfile(forms::ImageCanvas& picture, int16_t unitA, int16_t unitB, int16_t net);
