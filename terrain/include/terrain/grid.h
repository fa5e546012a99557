// The terrain model of the one map in memory: the elevation grid, the
// land-cover grid of the same shape, the map record that describes the area
// and its drawing, and the map's four corners.
//
// Grid convention (everything in the program relies on it):
//  - first index = column, 0 on the west edge, growing eastward;
//  - second index = row, 0 on the SOUTH edge, growing northward;
//  - the outermost nodes lie on the map edges, so the node spacing is
//    extent / (nx - 1) and extent / (ny - 1);
//  - storage is column-fastest: value(col, row) = data[col + row * nx].
#pragma once
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "ksvcalc32/ksvcalc32.h"
#include "platform/constants.h"  // kDegToRad with kEarthRadius__km
#include "platform/memory.h"

// A two-dimensional array (0 To nx - 1, 0 To ny - 1) in column-fastest order.
// An array that was never dimensioned has nx = ny = 0 and upper bounds -1.
template <class T>
class Grid2D {
 public:
  Grid2D() = default;
  // Re-dimensions to nx by ny; every value becomes 0 (or fill). The size
  // changes only once the values exist: when the memory cannot be had the
  // allocation's exception leaves the array as it was.
  void Redim(int32_t nx, int32_t ny, T fill = T{}) {
    if (nx < 0) nx = 0;
    if (ny < 0) ny = 0;
    data_.assign(static_cast<size_t>(nx) * static_cast<size_t>(ny), fill);
    nx_ = nx;
    ny_ = ny;
  }
  // Redim for sizes the machine may not have (a new map): false, with the
  // array as it was, when the memory check refuses the block or the
  // allocation fails.
  bool TryRedim(int32_t nx, int32_t ny, T fill = T{}) {
    const size_t count = static_cast<size_t>(std::max(nx, 0)) * static_cast<size_t>(std::max(ny, 0));
    if (count > data_.max_size() || !ksv::MayAllocate(count * sizeof(T))) return false;
    try {
      Grid2D fresh;
      fresh.Redim(nx, ny, fill);
      swap(fresh);
    } catch (const std::bad_alloc&) {
      return false;
    }
    return true;
  }
  int32_t nx() const { return nx_; }
  int32_t ny() const { return ny_; }
  // UBound(a, 1) and UBound(a, 2).
  int32_t UBound1() const { return nx_ - 1; }
  int32_t UBound2() const { return ny_ - 1; }
  bool Empty() const { return data_.empty(); }
  bool InBounds(int32_t col, int32_t row) const {
    return col >= 0 && row >= 0 && col < nx_ && row < ny_;
  }
  T& operator()(int32_t col, int32_t row) {
    return data_[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(nx_)];
  }
  const T& operator()(int32_t col, int32_t row) const {
    return data_[static_cast<size_t>(col) + static_cast<size_t>(row) * static_cast<size_t>(nx_)];
  }
  T* data() { return data_.data(); }
  const T* data() const { return data_.data(); }
  size_t size() const { return data_.size(); }
  void Fill(T v) { std::fill(data_.begin(), data_.end(), v); }
  void swap(Grid2D& o) noexcept {
    std::swap(nx_, o.nx_);
    std::swap(ny_, o.ny_);
    data_.swap(o.data_);
  }
  bool operator==(const Grid2D& o) const {
    return nx_ == o.nx_ && ny_ == o.ny_ && data_ == o.data_;
  }

 private:
  int32_t nx_ = 0;
  int32_t ny_ = 0;
  std::vector<T> data_;
};

using ElevGrid = Grid2D<int16_t>;
using LandCoverGrid = Grid2D<uint8_t>;

// The elevation grid of the current map, whole metres.
extern ElevGrid gElevGrid;
// The land-cover class of each cell (0..14 classes, 15 no data), the same
// shape as gElevGrid while land cover is in use, else 1 x 1. Filled by the
// land-cover loading or read from a map file.
extern LandCoverGrid gLandCover;

// The grid as the calculation library takes it (no copy; valid while the grid
// is not re-dimensioned).
KsvGrid16 AsKsvGrid(ElevGrid& grid);

// The map record: the in-memory form is the calculation library's 56-byte
// layout, so it can be handed to getmapstat and fastdraw as it is. The file
// form (50 bytes) is written member by member by the map file.
using MapRecord = KsvMapRecord;

// The four corners of a map: 1 north-west, then clockwise (2 north-east,
// 3 south-east, 4 south-west); city: draw the cities overlay.
struct MapCorners {
  float lon1 = 0, lon2 = 0, lon3 = 0, lon4 = 0;
  float lat1 = 0, lat2 = 0, lat3 = 0, lat4 = 0;
  int16_t city = 0;
};

extern MapRecord gMap;              // the map in memory
extern MapRecord gMapEdit;          // the proposed map of the map properties dialog
extern MapCorners gMapCorners;      // corners of gMap
extern MapCorners gMapEditCorners;  // corners of gMapEdit (size preview)
extern std::string gMapFile;        // path of the current map file
extern int16_t gMapUnsaved;         // True (-1) after a build, or a failed load over a held map
// A map is held: loaded, built or changed since start-up and not given up
// since (an opened network starts on a blank grid). Only a held map is offered
// for saving; the blank grid of a network whose map was not found never is.
extern bool gMapInMemory;

// Mean earth radius of the corner computation and the great-circle helpers, km.
inline constexpr double kEarthRadius__km = 6367.0;

// Corners of the map described by rec with the shape of the current
// gElevGrid, written into gMapCorners (whatever record is passed). Raises
// rec.sizeKm to 0.5 when smaller. Steps that cannot be computed (grid not
// dimensioned, a single row, the pole) leave their result 0.
void ComputeMapCorners(MapRecord& rec);

// Whether the grid is a map: its corners span an area. The blank grid of a
// network whose map was not found, and that of a new network, has no corners
// until a map is loaded or built: no position has a height on it, and no
// command computes corners for it.
bool GridIsMap();
// Whether corners span an area (those of gMapCorners: GridIsMap).
bool CornersSpanArea(const MapCorners& corners);
// What a command that needs a map says while the grid is none: "Geen
// verbinding, dekking of rapportwaarde wordt berekend tot een kaart over de
// stations gebouwd ("Eigenschappen kaart", F8) of gevonden is."
std::string NoMapText();

// Grid position, elevation and land-cover class of a longitude/latitude on the
// current map. x and y (fractional column and row, row 0 south) are returned in
// any case on a map, and left as passed on the blank grid (no map: False, no
// height); snap rounds them to whole nodes (halves to even). True when the
// position lies on the grid; h is then the bilinear elevation to 0.1 m. The
// longitude is placed as its copy within 180 degrees of the map's centre
// (lonrule::LongitudeNear): 359.9 on a map across Greenwich, -179.5 on one
// whose east edge lies beyond 180.
bool ElevationAt(float lon, float lat, float& x, float& y, float& h, bool snap, uint8_t& cls);
// Convenience form for callers that need only the elevation.
bool ElevationAt(float lon, float lat, float& h);

// Elevation and class at a fractional grid position. h = gNoDataElev and
// cls = 0 to begin with; False when Int(x) or Int(y) lies outside the grid.
bool GridElevationAt(float x, float y, float& h, uint8_t& cls);

// GridElevationAt for many positions of one map: the grid, the land cover and
// the settings are looked up once (a profile reads hundreds of positions per
// path, the coverage engines millions of paths). Same results; the grids must
// not change while it is in use.
class GridSampler {
 public:
  GridSampler();
  bool At(float x, float y, float& h, uint8_t& cls) const {
    h = noData_;
    cls = 0;
    if (!std::isfinite(x) || !std::isfinite(y)) return false;
    const double fxFloor = std::floor(static_cast<double>(x));
    const double fyFloor = std::floor(static_cast<double>(y));
    if (fxFloor < 0 || fyFloor < 0 || fxFloor > u1_ || fyFloor > u2_) return false;
    const int32_t ix = static_cast<int32_t>(fxFloor);
    const int32_t iy = static_cast<int32_t>(fyFloor);
    if (cover_ && cover_->InBounds(ix, iy)) cls = (*cover_)(ix, iy);
    const double fx = x - fxFloor;
    const double fy = y - fyFloor;
    const int32_t ix1 = std::min(ix + 1, u1_);
    const int32_t iy1 = std::min(iy + 1, u2_);
    const int16_t* r0 = cells_ + static_cast<size_t>(iy) * nx_;
    const int16_t* r1 = cells_ + static_cast<size_t>(iy1) * nx_;
    const double v = fy * (fx * r1[ix1] + (1 - fx) * r1[ix]) + (1 - fy) * (fx * r0[ix1] + (1 - fx) * r0[ix]);
    h = static_cast<float>(std::nearbyint(v * 10) / 10);
    return true;
  }

 private:
  const int16_t* cells_;
  size_t nx_;
  int32_t u1_, u2_;
  const LandCoverGrid* cover_;  // null without land cover
  float noData_;
};

// Hands the task frame the grid sizes it scales progress by (highest column
// and row index of gElevGrid). The main window calls it after installing its task seams.
void InstallGridTaskSizes();

// Sets every cell of gElevGrid to h inside the long-task frame (code 4);
// True when it ran to the end, False when stopped.
bool FillElevation(int16_t h);

// The map-building steps that need no window: re-dimension the grid, preset
// the no-data elevation and run the importer of each of the five source slots
// (gSourceTypes / gSourcePaths, slot 0 first, so a higher slot wins where both
// have data). Where a source has a void, a lower slot's data stands; a void
// that no source fills gets the height of the source's void-filled samples
// (SRTM, DTED and BIL); nodes that no source covers keep the no-data
// elevation. downloadAllowed is handed to the SRTM importer. Not ok when the
// fill or an importer was stopped or failed (the state reached stays); error
// is then the message the caller shows (in the given message-box style), or
// empty when there is none to show. voidsFilled counts the nodes whose height
// is a filled void.
struct MapBuildResult {
  bool ok = false;
  std::string error;
  int style = 0;
  long long voidsFilled = 0;
  explicit operator bool() const { return ok; }
};
MapBuildResult BuildMapFromSources(int32_t nx, int32_t ny, bool srtmDownloadAllowed);
// The status line that tells how many nodes of a built map are filled voids.
std::string VoidsFilledStatus(long long voidsFilled);

// The same build on a grid the caller took beforehand (AllocateMapGrid), so
// that it can refuse a size before anything of the map in memory changes.
MapBuildResult BuildMapFromSources(ElevGrid grid, bool srtmDownloadAllowed);

// The nx by ny grid of a new map (all 0) in grid, taken apart from the map in
// memory. Not ok when the memory cannot be had: error is then
// MapMemoryMessage (style: vbExclamation) and grid is as it was.
MapBuildResult AllocateMapGrid(ElevGrid& grid, int32_t nx, int32_t ny);
// "Onvoldoende geheugen voor een kaart van <nx> x <ny>": a map of that size
// does not fit in the memory there is.
std::string MapMemoryMessage(int32_t nx, int32_t ny);

// Whether the SRTM sources of the slots use the SRTM download folder (the
// folder gSrtmLocalPath names): the build warns when an SRTM source exists,
// downloads are on (gSrtmInternet not 2) and none uses it. A folder is the
// one its path names, with or without a trailing separator ("/data/srtm" and
// "/data/srtm/" are the same folder, never its parent "/data/").
struct SrtmFolderCheck {
  bool srtmSource = false;          // some slot is of type SRTM
  bool downloadFolderUsed = false;  // downloads may go into a source folder
  std::vector<std::string> otherFolders;  // source folders that differ (in any case), as spelled
  std::string downloadFolder;       // the folder of gSrtmLocalPath, as spelled
  bool Warn() const;
  // head, then each other folder and a line break, then "<>", a line break
  // and the download folder.
  std::string Message(const std::string& head) const;
};
SrtmFolderCheck CheckSrtmFolders();

// The unit step of the build (build option 1): a unit's stored ground
// elevation follows the new map at its position. When the position lies on
// the map (True), a ground of 0 takes a height below sea level, and then the
// ground becomes the larger of itself and the map height. Off the map the
// ground is left alone, and so it is where a grid node around the position
// holds the no-data elevation (no source covered it; False then too). The
// caller passes over position-locked units.
bool AdjustGroundToMap(float lon, float lat, float& ground);

// The map statistics step of the build: hmin/hmax/hmoy through the
// calculation library, both set to the no-data elevation when nothing was
// found, then minx = hmin and maxx = hmax.
void ComputeMapStatistics();
