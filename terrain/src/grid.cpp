/*
 * Keeps the program-wide elevation and land-cover grids, map records and corners, and turns
 * longitude and latitude into grid positions. ComputeMapCorners derives gMapCorners from a
 * record's centre and size and from the grid's bounds, so it has to run after the grid is
 * dimensioned and before any lookup. Corners that span no area mean there is no map. ElevationAt
 * turns a position into a fractional column and row and reads it through a GridSampler, which
 * takes the grids as they stand when it is built.
 */
#include "terrain/grid.h"

#include <cmath>

#include "core/globals.h"
#include "core/longitude.h"
#include "core/task.h"
#include "core/text.h"
#include "terrain_internal.h"

ElevGrid gElevGrid;
LandCoverGrid gLandCover;
MapRecord gMap{};
MapRecord gMapEdit{};
MapCorners gMapCorners;
MapCorners gMapEditCorners;
std::string gMapFile;
int16_t gMapUnsaved = 0;
bool gMapInMemory = false;

using terrain_detail::IntFloor;
using terrain_detail::RoundEven;

// The view holds the grid's data pointer, not a copy, so a reader writing through it writes
// straight into the grid.
KsvGrid16 AsKsvGrid(ElevGrid& grid) {
  KsvGrid16 g;
  g.data = grid.data();
  g.nx = grid.nx();
  g.ny = grid.ny();
  return g;
}

// dLat is the map size divided by the Earth radius, in degrees. dLon scales it by columns over
// rows and by 1/cos(lat): dLat 0.09 with UBound1 200 and UBound2 100 at 60° (cos 0.5) gives
// 0.09/100*200/0.5 = 0.36. Corners 1 and 2 are north, 3 and 4 south, 1 and 4 west, 2 and 3 east.
// The result always goes to gMapCorners, whichever record is passed.
void ComputeMapCorners(MapRecord& rec) {
  if (rec.sizeKm < 0.5f) rec.sizeKm = 0.5f;
  const double dLat = static_cast<double>(rec.sizeKm) / kEarthRadius__km / kDegToRad;
  double dLon = 0;
  const int32_t u1 = gElevGrid.UBound1();
  const int32_t u2 = gElevGrid.UBound2();
  const double c = std::cos(static_cast<double>(rec.lat) * kDegToRad);
  // A grid that is not dimensioned, a single row or the pole leave dLon 0.
  if (u1 >= 0 && u2 > 0 && c != 0) {
    dLon = dLat / u2 * u1 / c;
    if (!std::isfinite(dLon)) dLon = 0;
  }
  MapCorners& m = gMapCorners;
  m.lat3 = static_cast<float>(rec.lat - dLat / 2);
  m.lat4 = m.lat3;
  m.lat1 = static_cast<float>(rec.lat + dLat / 2);
  m.lat2 = m.lat1;
  m.lon1 = static_cast<float>(rec.lon - dLon / 2);
  m.lon4 = m.lon1;
  m.lon2 = static_cast<float>(rec.lon + dLon / 2);
  m.lon3 = m.lon2;
}

bool CornersSpanArea(const MapCorners& m) { return m.lon3 != m.lon1 && m.lat1 != m.lat3; }

bool GridIsMap() { return CornersSpanArea(gMapCorners); }

std::string NoMapText() {
  return Translate("Geen verbinding, dekking of rapportwaarde wordt berekend tot een kaart over de stations "
                   "gebouwd (\"Eigenschappen kaart\", F8) of gevonden is.");
}

// Land cover is sampled only when enabled and when its row bound matches the elevation grid's.
// Bounds are captured here, so build a sampler after any resize.
GridSampler::GridSampler()
    : cells_(gElevGrid.data()),
      nx_(static_cast<size_t>(gElevGrid.UBound1() + 1)),
      u1_(gElevGrid.UBound1()),
      u2_(gElevGrid.UBound2()),
      cover_(gUseLandCover && gLandCover.UBound2() == gElevGrid.UBound2() ? &gLandCover : nullptr),
      noData_(static_cast<float>(gNoDataElev)) {}

bool GridElevationAt(float x, float y, float& h, uint8_t& cls) { return GridSampler().At(x, y, h, cls); }

bool ElevationAt(float lon, float lat, float& x, float& y, float& h, bool snap, uint8_t& cls) {
  const MapCorners& m = gMapCorners;
  if (!GridIsMap()) {
    // The blank grid is no map: no position has a height on it.
    h = static_cast<float>(gNoDataElev);
    cls = 0;
    return false;
  }
  // The copy of the longitude within 180 degrees of the map's centre: the
  // map places a position where the Earth has it, however it is written.
  const double lo = lonrule::LongitudeNear(lon, (static_cast<double>(m.lon1) + m.lon3) / 2);
  const double w = static_cast<double>(m.lon3) - m.lon1;
  const double hgt = static_cast<double>(m.lat1) - m.lat3;
  // x runs from 0 at the west edge to UBound1 at the east edge, and y from 0 at the south edge to
  // UBound2 at the north edge. A position at the map's centre gives UBound1/2, UBound2/2.
  x = static_cast<float>((lo - m.lon1) / w * gElevGrid.UBound1());
  y = static_cast<float>((lat - m.lat3) / hgt * gElevGrid.UBound2());
  if (snap) {
    x = static_cast<float>(RoundEven(x));
    y = static_cast<float>(RoundEven(y));
  }
  return GridElevationAt(x, y, h, cls);
}

bool ElevationAt(float lon, float lat, float& h) {
  float x = 0, y = 0;
  uint8_t cls = 0;
  return ElevationAt(lon, lat, x, y, h, false, cls);
}

void InstallGridTaskSizes() {
  TaskSeams seams = CurrentTaskSeams();
  // The lambdas read the bounds when they are called, so they follow later resizes of the grid.
  seams.gridColumns = [] { return gElevGrid.UBound1(); };
  seams.gridRows = [] { return gElevGrid.UBound2(); };
  SetTaskSeams(std::move(seams));
}

bool FillElevation(int16_t h) {
  BeginTask(kTaskMapStatistics);
  const int32_t u1 = gElevGrid.UBound1();
  const int32_t u2 = gElevGrid.UBound2();
  gProgressMax = static_cast<float>(u1);
  for (int32_t i = 0; i <= u1; ++i) {
    for (int32_t r = 0; r <= u2; ++r) gElevGrid(i, r) = h;
    // Progress is reported every eighth column. A zero tick or a cleared gBusy stops the fill,
    // leaves the later columns as they were, and makes the result false.
    if ((i & 7) == 0) {
      if (TaskTick(i) == 0 || gBusy == 0) break;
    }
  }
  const bool ok = gBusy != 0;
  EndTask();
  return ok;
}
