// Geo-reference of pictures: between a geographic position (degrees) and a
// pixel of a picture, given the longitude and latitude of its four corners
// (1 top-left, 2 top-right, 3 bottom-right, 4 bottom-left) and its type.
//
// Type 1 (elevation map) is a north-up rectangle (lon1, lon2, lat1, lat4);
// type 2 (calibrated picture) a general quadrilateral; any other type has no
// geo-reference. Pixel x runs 0..W-1 rightwards, y 0..H-1 downwards.
#pragma once
#include <array>
#include <cstdint>

namespace picture {

// The geo-reference of one picture; index 0..3 stands for corner 1..4.
struct PicGeo {
  int16_t Pictype = 0;
  std::array<float, 4> lon{};
  std::array<float, 4> lat{};
};

// The forward mapping. True when the position lies inside the picture (up to
// a ten-thousandth of its size beyond an edge). x and y are always written:
// the extrapolated pixel (whole numbers, halves to even) also for a position
// outside, -(W-1), -(H-1) for a type without geo-reference, -1, -1 when the
// corners leave no fraction (coinciding corners). W = H = 0 asks only for the
// inside test. A longitude is first taken as its copy (plus or minus 360)
// within 180 degrees of the picture's centre (lonrule::LongitudeNear), so a
// position is placed where the Earth has it on any picture: across 180 (with
// corners beyond it) or across Greenwich (a track written 0..360).
bool CornerLonLatToXY(const std::array<float, 4>& lat, const std::array<float, 4>& lon,
                      int16_t pictype, int32_t W, int32_t H, float latitude, float longitude,
                      float& x, float& y);

// The longitude by which a picture places longitudes (its centre): the
// middle of corners 1 and 2 for type 1, the mean of the four corners for
// type 2.
double PlacingLongitude(const std::array<float, 4>& lon, int16_t pictype);

// The forward mapping of a picture of W x H pixels.
bool LonLatToPicXY(const PicGeo& geo, int32_t W, int32_t H, float longitude, float latitude,
                   float& x, float& y);

// The inverse mapping: bilinear between the four corners. True when the pixel
// lies inside (bounds included). Types other than 1 and 2 leave the outputs
// untouched and return false; so does a picture one pixel wide or high.
bool PicXYToLonLat(const PicGeo& geo, int32_t W, int32_t H, float x, float y, float& longitude,
                   float& latitude);

// The ground area of a picture in km2: the product of the ground lengths of
// its vertical centre line (middle of the top edge to middle of the bottom
// edge) and its horizontal one, each sqrt(dlat^2 + (dlon cos(mean lat))^2)
// degrees on a sphere of 6367 km, dlon reduced by 360 when it reaches 360.
double PictureScaleKm(const PicGeo& geo);

}  // namespace picture
