// Shadow relief and grey scale on a picture.
//
// Shadow relief darkens the pixels of the elevation map picture (one pixel
// per grid cell, picture row r showing grid row lastRow - r) that lie in the
// terrain's shadow for a light from an azimuth at an elevation angle. The
// grid is swept along rays of light in a frame turned to the azimuth, every
// 0.707 cell, with the heights interpolated bilinearly and lowered for the
// earth's curvature; a point lower than the light's horizon so far along its
// ray is in shadow.
#pragma once
#include <cstdint>

#include "picture/target.h"
#include "render/pixelops.h"
#include "terrain/grid.h"

namespace render {

// The captions the results are offered under.
inline constexpr const char* kShadowTitleText = "schaduw";
inline constexpr const char* kGreyTitleText = "grijswaarden";

struct ShadowInputs {
  const ElevGrid* grid = nullptr;  // the map's heights (gElevGrid)
  float mapSize__km = 0;           // the map's size (gMap), across lastRow cells
  float lightAzimuth__deg = 0;     // clockwise from north, where the light comes from
  double elevation__deg = 15;      // light elevation angle
  double reduction__pct = 30;      // darkening of shadowed pixels; 100 black, limited to 0..100
};

// The shadow mask: 1 for a cell in shadow, indexed (column, picture row).
Grid2D<uint8_t> ShadowMask(const ShadowInputs& in);

// Darkens the shadowed pixels as task 1 on a copy of the target's clean
// picture, writes it back and offers it under "schaduw". A stop (checked at
// most once a second) leaves the picture as it was.
PixelOpOutcome DrawShadowRelief(const ShadowInputs& in, picture::PictureTarget& target);

// The grey of a pixel: the mean of its three channels, rounded halves to even.
uint32_t GreyPixel(uint32_t pixel);

// Turns the target's clean picture grey as task 15, writes it back and
// offers it under "grijswaarden". The caller gives the picture drawing mode
// 0 (grey) when the result stays.
PixelOpOutcome GreyScalePicture(picture::PictureTarget& target);

}  // namespace render
