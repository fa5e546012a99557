/*
 * Proposes a map centre and size from a picture, its selection or a network's units, and finds the
 * lowest or highest elevation under a picture. Only pictures of type 1 or 2 are used. For a
 * picture, the corner coordinates, or the selection's corners converted from pixels, give the
 * centre as their mean and the size from their latitude span. For units, the size also widens to
 * the grid's shape. The extreme search maps the corners to elevation-grid cells and scans the cell
 * rectangle they span.
 */
#include "render/mapfit.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "core/longitude.h"
#include "core/optionbits.h"
#include "core/text.h"
#include "network/model.h"
#include "picture/target.h"
#include "platform/constants.h"
#include "platform/vbnum.h"
#include "render/unitmarks.h"
#include "terrain/extreme.h"
#include "terrain/grid.h"

namespace render {

namespace {
// A north-south extent in degrees as km on the mean earth sphere.
double ExtentKm(double degrees) { return degrees * kDegToRad * kEarthRadius__km; }

constexpr double kUnitsMinExtent = 0.01;  // degrees
constexpr double kUnitsMargin = 1.1;
}  // namespace

std::string MapSizeText(double km) { return vb::Format(km, "0.00"); }

std::optional<MapProposal> ProposeMapForPicture(const picture::PictureTarget& pic) {
  const picture::PicGeo geo = pic.Geo();
  if (geo.Pictype != 1 && geo.Pictype != 2) return std::nullopt;
  int32_t w = 0, h = 0;
  if (!pic.PicSize(w, h)) return std::nullopt;
  MapProposal p;
  std::array<float, 4> lon = geo.lon, lat = geo.lat;
  if (const auto sel = pic.SelectionRect()) {
    p.cols = sel->right - sel->left;
    p.rows = sel->bottom - sel->top;
    const float L = static_cast<float>(sel->left), T = static_cast<float>(sel->top);
    // The selection's right and bottom are exclusive, so its last pixel is one before each.
    const float R = L + static_cast<float>(p.cols) - 1, B = T + static_cast<float>(p.rows) - 1;
    const float xs[4] = {L, R, R, L}, ys[4] = {T, T, B, B};
    for (int k = 0; k < 4; ++k) picture::PicXYToLonLat(geo, w, h, xs[k], ys[k], lon[k], lat[k]);
  } else {
    p.cols = w;
    p.rows = h;
  }
  p.lon = (lon[0] + lon[1] + lon[2] + lon[3]) / 4;
  p.lat = (lat[0] + lat[1] + lat[2] + lat[3]) / 4;
  const auto [lo, hi] = std::minmax_element(lat.begin(), lat.end());
  const double extent = static_cast<double>(*hi) - *lo;
  // A latitude extent of zero, or NaN, gives no proposal.
  if (!(extent > 0)) return std::nullopt;
  p.sizeKm = ExtentKm(extent);
  return p;
}

MapProposal ProposeMapForUnits(const NetworkModel& m, int32_t gridCols, int32_t gridRows) {
  double lonMax = -180, lonMin = 180, latMax = -90, latMin = 90;
  std::vector<double> lons;
  auto widen = [&](bool onlyMembers) {
    bool any = false;
    for (int16_t u = 1; u <= m.UnitCount(); ++u) {
      const UnitRecord& r = m.units(u);
      // Units at exactly 0,0 are skipped.
      if (r.lon == 0 && r.lat == 0) continue;
      if (!UnitShown(m, u, onlyMembers)) continue;
      lons.push_back(r.lon);
      latMax = std::max<double>(latMax, r.lat);
      latMin = std::min<double>(latMin, r.lat);
      any = true;
    }
    return any;
  };
  // Members only at first; if none qualify, every shown unit.
  if (!widen(true)) widen(false);
  // The span of longitude is the smallest one holding the units, taken
  // around the Earth: units across 180 or Greenwich get the small map over
  // them however their longitudes are written.
  if (const auto span = lonrule::SmallestLongitudeSpan(lons)) {
    lonMin = span->west;
    lonMax = span->east;
  }
  MapProposal p;
  p.lon = static_cast<float>(lonrule::LongitudeWithin180((lonMax + lonMin) / 2));
  p.lat = static_cast<float>((latMax + latMin) / 2);
  // At least 0.01 degrees, then widened for the grid shape: 2 degrees of longitude at latitude 50
  // (cos 0.643) on a 400×300 grid gives 2·0.643/400·300 ≈ 0.96. A 10% margin is added after that.
  double extent = std::max(latMax - latMin, kUnitsMinExtent);
  if (gridCols > 0 && gridRows > 0)
    extent = std::max(extent, (lonMax - lonMin) * std::cos(p.lat * kDegToRad) / gridCols * gridRows);
  p.sizeKm = ExtentKm(extent * kUnitsMargin);
  return p;
}

// No result for other picture types, an unknown picture size, an empty grid, or no corner on the
// grid.
std::optional<ExtremeSpot> FindExtremeElevation(const picture::PictureTarget& pic, bool lowest) {
  const picture::PicGeo geo = pic.Geo();
  if (geo.Pictype != 1 && geo.Pictype != 2) return std::nullopt;
  int32_t W = 0, H = 0;
  if (!pic.PicSize(W, H) || gElevGrid.Empty()) return std::nullopt;
  int32_t x1 = 0, y1 = 0, x2 = W - 1, y2 = H - 1;
  if (const auto sel = pic.SelectionRect()) {
    // Selection corners are held to the picture.
    auto cx = [&](int32_t v) { return std::min(W - 1, std::max(0, v)); };
    auto cy = [&](int32_t v) { return std::min(H - 1, std::max(0, v)); };
    x1 = cx(sel->left);
    y1 = cy(sel->top);
    x2 = cx(sel->right);
    y2 = cy(sel->bottom);
  }
  const int32_t cmax = gElevGrid.UBound1(), rmax = gElevGrid.UBound2();
  int32_t c0 = cmax, r0 = rmax, c1 = 0, r1 = 0;
  bool onGrid = false;
  const int32_t xs[4] = {x1, x1, x2, x2}, ys[4] = {y1, y2, y1, y2};
  for (int k = 0; k < 4; ++k) {
    float lon = 0, lat = 0, gx = 0, gy = 0, h = 0;
    uint8_t cls = 0;
    picture::PicXYToLonLat(geo, W, H, static_cast<float>(xs[k]), static_cast<float>(ys[k]), lon, lat);
    // Corners off the elevation grid are skipped; the others bound the cell rectangle.
    if (!ElevationAt(lon, lat, gx, gy, h, true, cls)) continue;
    const int32_t c = static_cast<int32_t>(gx), r = static_cast<int32_t>(gy);
    c0 = std::min(c0, c);
    c1 = std::max(c1, c);
    r0 = std::min(r0, r);
    r1 = std::max(r1, r);
    onGrid = true;
  }
  if (!onGrid) return std::nullopt;
  c0 = std::max(c0, 0);
  r0 = std::max(r0, 0);
  c1 = std::min(c1, cmax);
  r1 = std::min(r1, rmax);
  // Starts beyond any int16 value so the first cell is always taken; on a tie the first cell found
  // is kept, scanning column by column.
  double best = lowest ? 1e10 : -1e10;
  ExtremeSpot s;
  for (int32_t i = c0; i <= c1; ++i)
    for (int32_t j = r0; j <= r1; ++j) {
      const int16_t v = gElevGrid(i, j);
      if (lowest ? v < best : v > best) {
        best = v;
        s.column = i;
        s.row = j;
        s.elevation = v;
      }
    }
  GridNodeLonLat(gMapCorners, gElevGrid, s.column, s.row, s.lon, s.lat);
  return s;
}

std::string NoExtremeFoundText() { return Translate("Geen kaarthoogte gevonden binnen de afbeelding of de selektie"); }

}  // namespace render
