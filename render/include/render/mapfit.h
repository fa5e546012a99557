// Relating the map in memory to the pictures and the network: the map that
// would cover a picture (or its selection) or the units, and the highest or
// lowest elevation of the map within a picture or its selection.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

struct NetworkModel;

namespace picture {
class PictureTarget;
}

namespace render {

// The centre, pixel size and north-south extent the map properties dialog
// is filled with for a new map. cols and rows are 0 when the proposal
// leaves the dialog's pixel size as it is.
struct MapProposal {
  float lon = 0;
  float lat = 0;
  int32_t cols = 0;
  int32_t rows = 0;
  double sizeKm = 0;
};

// The size in km as the dialog shows it ("0.00").
std::string MapSizeText(double km);

// The map over the picture's selection rectangle or, without one, the whole
// picture: the centre is the mean of the four corners, the size in pixels
// the selection's (or picture's), the extent the span of the corner
// latitudes. Nothing for a picture without a geo-reference (type 1 or 2) or
// without latitude extent.
std::optional<MapProposal> ProposeMapForPicture(const picture::PictureTarget& pic);

// The map over the placed (longitude or latitude not 0), enabled units that
// are members of a visible net, or over all placed, enabled units when none
// is: centred on their bounding box, holding its north-south span and its
// east-west span in the shape of the current grid (gridCols x gridRows
// upper bounds), at least 0.01 degrees, with a margin of 10 %. The east-west
// span is the smallest span of longitude holding the units, taken around the
// Earth (units across 180 or Greenwich, written either way), and the centre
// is written within -180 .. 180.
MapProposal ProposeMapForUnits(const NetworkModel& m, int32_t gridCols, int32_t gridRows);

// The highest (or lowest) grid point of the map in memory within the
// picture's selection, or the whole picture without one: the first of equal
// values westward, then southward. Nothing when the picture has no
// geo-reference or no corner of the area lies on the grid.
struct ExtremeSpot {
  float lon = 0;
  float lat = 0;
  int32_t column = 0;
  int32_t row = 0;
  int16_t elevation = 0;
};
std::optional<ExtremeSpot> FindExtremeElevation(const picture::PictureTarget& pic, bool lowest);

// What the height search says when it finds nothing.
std::string NoExtremeFoundText();

}  // namespace render
