// Land-cover classes as colours over a picture: the colour raster of the
// class grid of the current map or of one one-degree cell of the land-cover
// files, the cells a picture spans, and the merge of a raster into the
// picture's pixels through its four geo-referenced corners.
//
// A colour raster is a PixelArray in the picture's pixel order (red in bits
// 16..23, blue in bits 0..7), column 1 at the west, row 1 at the north.
#pragma once
#include <cstdint>

#include "core/pixels.h"

// The colour of a class in the picture's pixel order (white for 15 and above).
uint32_t LandCoverPixel(uint8_t cls);

// Row i (1..h) of the class-grid raster of w x h pixels: element (j, i) is
// the colour of gLandCover(j - 1, h - i). The raster must be w x h already.
// False when the grid does not reach that far (nothing is written then).
// anyClass becomes true when a class other than 0 and 15 was met.
bool LandCoverGridRow(PixelArray& raster, int32_t i, bool& anyClass);

// Fills the raster with the class colours of the one-degree cell whose
// south-west corner is (lat, lon), read from the world image or from the
// cell's tile (found by the tile-folder rule beside gLandCoverFile, or in the
// temporary folder when no land-cover file is set): n x n colours, n being
// the cells per degree + 1. gLandCoverFile is put back. False when the file
// is missing, does not cover the cell or is too short (the raster may then
// hold part of the cell).
bool LandCoverTileColors(PixelArray& raster, int16_t lat, int16_t lon);

// The one-degree cells a picture with the four corners spans: the floors of
// the smallest and largest corner latitudes and longitudes.
struct LandCoverCells {
  int32_t latMin = 0, latMax = 0, lonMin = 0, lonMax = 0;
  int32_t Count() const { return (latMax - latMin + 1) * (lonMax - lonMin + 1); }
};
// Corners 1 north-west, 2 north-east, 3 south-east, 4 south-west.
struct PictureCorners {
  float lon[4] = {0, 0, 0, 0};
  float lat[4] = {0, 0, 0, 0};
};
LandCoverCells LandCoverCellsOf(const PictureCorners& corners);

// Merges a raster into the pixels: the picture's corners (north-west,
// north-east, south-east, south-west) lie at the given 0-based source
// positions; nearest source pixel, white an ordinary colour, the mode and
// gMergeFactor1/gMergeFactor2 as the resampler takes them. Pixels whose
// source position falls outside the raster keep their colour.
void MergeLandCoverRaster(PixelArray& pixels, const PixelArray& raster, const float sx[4], const float sy[4],
                          int16_t mode);
// The same for the raster of the cell (lat, lon) of LandCoverTileColors:
// the source positions follow from the picture's corners.
void MergeLandCoverCell(PixelArray& pixels, const PixelArray& raster, const PictureCorners& corners, int16_t lat,
                        int16_t lon, int16_t mode);
