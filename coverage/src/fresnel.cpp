// The computing half of the Fresnel clearance coverage and the reading and
// storing of its dialog.
#include "coverage/fresnel.h"

#include <algorithm>
#include <cmath>

#include "core/globals.h"
#include "core/helpers.h"
#include "core/settings.h"
#include "core/text.h"
#include "coverage/polar.h"
#include "coverage/targetdraw.h"
#include "link/linkprofile.h"
#include "network/model.h"
#include "network/queries.h"
#include "platform/vbnum.h"
#include "pool/pool.h"
#include "terrain/grid.h"
#include "terrain/profile.h"

// These defaults match the ones ReadFresnelSettings passes for settings that were never stored.
float gFresnelMin = 0.55f;
float gFresnelMax = 1.05f;

namespace {

// Under the default rounding mode, halves round to even: 2.5 becomes 2 and 3.5 becomes 4.
int32_t RoundHalfEven(double v) { return static_cast<int32_t>(std::nearbyint(v)); }

// A typed number in the user's format; a text that is none counts as 0.
double Typed(const std::string& text) { return vb::ParseLocaleNumber(text).value_or(0); }

}  // namespace

coverage::FresnelInputs coverage::FresnelInputsFromGlobals() {
  FresnelInputs in;
  in.centre = gCovUnitA;
  in.mobile = gCovUnitB;
  in.net = gCovNet;
  in.style = gStyle;
  in.bandMin = gFresnelMin;
  in.bandMax = gFresnelMax;
  in.options = gCombSav;
  return in;
}

FresnelPlanResult FresnelPlanFor(float xc, float yc) {
  return FresnelPlanFor(coverage::FresnelInputsFromGlobals(), xc, yc);
}

FresnelPlanResult FresnelPlanFor(const coverage::FresnelInputs& in, float xc, float yc) {
  FresnelPlanResult r;
  FresnelPlan& p = r.plan;
  p.xc = xc;
  p.yc = yc;
  // nx and ny are the grid's upper bounds. cellKm is the map size divided by ny; for example, 100
  // km over 400 gives 0.25 km per cell.
  p.nx = gElevGrid.UBound1();
  p.ny = gElevGrid.UBound2();
  if (p.nx < 1 || p.ny < 1 || !(gMap.sizeKm > 0)) {
    r.failure = Translate("Geen kaart geladen");
    return r;
  }
  p.cellKm = static_cast<double>(gMap.sizeKm) / p.ny;
  p.dMin = in.style.dMin;
  p.dMax = in.style.dMax;
  p.aztMin = in.style.aztMin;
  p.aztMax = in.style.aztMax;
  p.bandMin = in.bandMin;
  p.bandMax = in.bandMax;
  // For a net out of range, the bulge factor and frequency keep their plan defaults.
  if (gNets.InRange(in.net)) {
    const NetRecord& net = gNets(in.net);
    p.bulgeFactor = EarthBulgeFactor(net.refractivity);
    p.freqMHz = (static_cast<double>(net.fmin) + net.fmax) / 2;
  }
  // The centre height is absolute (antenna plus ground). The mobile height is the antenna height
  // alone, because ComputeFresnelRay adds the terrain at each point.
  if (gUnits.InRange(in.centre)) p.heightA = UnitAntennaHeight(in.net, in.centre) + gUnits(in.centre).elev;
  p.heightB = UnitAntennaHeight(in.net, in.mobile);
  return r;
}

// Passes 1 to 4 walk the top row left to right, the right column downwards, the bottom row right
// to left and the left column upwards, each one cell inside the edge. Any other pass gives no
// targets.
std::vector<CovPoint> FresnelPassTargets(int32_t pass, int32_t nx, int32_t ny) {
  std::vector<CovPoint> t;
  CovPoint at, step;
  int32_t count = 0;
  switch (pass) {
    case 1: at = {1, 1}, step = {1, 0}, count = nx - 1; break;
    case 2: at = {nx - 1, 1}, step = {0, 1}, count = ny - 1; break;
    case 3: at = {nx - 1, ny - 1}, step = {-1, 0}, count = nx - 1; break;
    case 4: at = {1, ny - 1}, step = {0, -1}, count = ny - 1; break;
    default: return t;
  }
  for (int32_t i = 0; i < count; ++i) t.push_back({at.x + i * step.x, at.y + i * step.y});
  return t;
}

float FresnelAzimuth(float xc, float yc, float X, float Y) {
  double a = AngleDeg(static_cast<double>(X) - xc, static_cast<double>(Y) - yc) + 90;
  if (a >= 360) a -= 360;
  return static_cast<float>(a);
}

// When min is above max, the sector wraps through north: 300 to 60 accepts 350 and 10. Equal
// bounds accept nothing.
bool FresnelInSector(float a, float aztMin, float aztMax) {
  if (aztMin > aztMax) return a >= aztMin || a < aztMax;
  if (aztMin < aztMax) return a >= aztMin && a <= aztMax;
  return false;
}

FresnelMarks::FresnelMarks(int32_t nxUpper, int32_t nyUpper)
    : nx(std::max(0, nxUpper)), ny(std::max(0, nyUpper)),
      mark(static_cast<size_t>(nx + 1) * static_cast<size_t>(ny + 1), 0) {}

// Cells are stored row by row with nx+1 cells per row, since nx and ny are upper bounds; positions
// outside the grid give -1.
int32_t FresnelMarks::IndexIn(int32_t nx, int32_t ny, int32_t cx, int32_t cy) {
  if (cx < 0 || cy < 0 || cx > nx || cy > ny) return -1;
  return cx + cy * (nx + 1);
}

std::vector<FresnelCell> ComputeFresnelRay(const FresnelPlan& plan, CovPoint target, const FresnelMarks* marks) {
  std::vector<FresnelCell> cells;
  const double ex = static_cast<double>(target.x) - plan.xc, ey = static_cast<double>(target.y) - plan.yc;
  if (!FresnelInSector(FresnelAzimuth(plan.xc, plan.yc, static_cast<float>(target.x), static_cast<float>(target.y)),
                       plan.aztMin, plan.aztMax))
    return cells;
  // W is the ray's length in cells. steps is capped by dMax in cells; for example, 10 km at 0.25
  // km per cell allows 40 steps.
  const int32_t W = RoundHalfEven(std::sqrt(ex * ex + ey * ey));
  if (W <= 0 || !(plan.cellKm > 0)) return cells;
  const double dx = ex / W, dy = ey / W;
  const int32_t steps = RoundHalfEven(std::min<double>(W, plan.dMax / plan.cellKm));
  if (steps < 1) return cells;
  std::vector<float> profile(static_cast<size_t>(steps) + 1, 0.f);
  for (int32_t n = 0; n <= steps; ++n) {
    const double x = plan.xc + n * dx, y = plan.yc + n * dy;
    float h = 0;
    uint8_t cls = 0;
    // The y value is flipped (ny - y) before the grid is read.
    GridElevationAt(static_cast<float>(x), static_cast<float>(plan.ny - y), h, cls);
    profile[static_cast<size_t>(n)] = h;
    const double D = n * plan.cellKm;
    // Points outside the distance band, or at the centre, are skipped, but their terrain stays in
    // the profile for the points further out.
    if (D < plan.dMin || D > plan.dMax || !(D > 0)) continue;
    FresnelCell c;
    c.px = RoundHalfEven(x);
    c.py = RoundHalfEven(y);
    c.index = FresnelMarks::IndexIn(plan.nx, plan.ny, c.px, c.py);
    if (c.index < 0) continue;
    // marks is only read here, so parallel rays can share it; already decided cells are skipped.
    if (marks && marks->mark[static_cast<size_t>(c.index)] != 0) continue;
    // The line of sight from the centre antenna to the mobile antenna here,
    // against the bulged terrain, in first Fresnel radii.
    const double hB = plan.heightB + profile[static_cast<size_t>(n)];
    double worst = kFresnelNoPoint;
    // Each intermediate point's clearance (line of sight minus terrain and earth bulge) is divided
    // by the first Fresnel radius, and the smallest result is kept. With n equal to 1 there are no
    // intermediate points and worst stays kFresnelNoPoint.
    for (int32_t j = 1; j < n; ++j) {
      const double t = static_cast<double>(j) / n;
      const double h = plan.heightA + j * (hB - plan.heightA) / n - profile[static_cast<size_t>(j)] -
                       EarthBulge(t, D, plan.bulgeFactor);
      worst = std::min(worst, h / FirstFresnelRadius(t, D, plan.freqMHz));
    }
    c.worst = static_cast<float>(worst);
    // Both band bounds are inclusive.
    c.inBand = !(c.worst < plan.bandMin || c.worst > plan.bandMax);
    cells.push_back(c);
  }
  return cells;
}

std::vector<std::vector<FresnelCell>> ComputeFresnelRays(const FresnelPlan& plan, const std::vector<CovPoint>& targets,
                                                         int32_t first, int32_t last, const FresnelMarks& marks) {
  // count drops to 0 when last is below first, and each worker writes only its own slot of out.
  const int32_t count = std::max(0, last - first + 1);
  std::vector<std::vector<FresnelCell>> out(static_cast<size_t>(count));
  pool::ParallelFor(
      0, static_cast<size_t>(count),
      [&](size_t j) { out[j] = ComputeFresnelRay(plan, targets[static_cast<size_t>(first) + j], &marks); },
      CoverageThreadCount());
  return out;
}

int32_t ApplyFresnelRay(const std::vector<FresnelCell>& cells, FresnelMarks& marks, PixelArray& pixels, int32_t rgb,
                        bool solid, const std::vector<picture::PicRect>& legends) {
  // Solid mode replaces the colour and keeps the alpha byte. Otherwise the pixel is ANDed with the
  // colour, so it can only darken.
  const uint32_t bgr = static_cast<uint32_t>(SwapRgbBgr(rgb)) & 0xFFFFFFu;
  int32_t coloured = 0;
  for (const FresnelCell& c : cells) {
    uint8_t& m = marks.mark[static_cast<size_t>(c.index)];
    // The first ray to reach a cell decides it. Out-of-band cells are marked 2 and never coloured.
    // In-band cells are marked 1 and counted even when they fall off the picture or under a
    // legend.
    if (m != 0) continue;
    if (!c.inBand) {
      m = 2;
      continue;
    }
    if (c.px >= 0 && c.py >= 0 && c.px < pixels.Width() && c.py < pixels.Height() &&
        coverage::ClearOfLegends(legends, c.px, c.py, c.px, c.py)) {
      // The pixel array is addressed one higher than the cell on both axes.
      uint32_t& p = pixels(c.px + 1, c.py + 1);
      p = solid ? (p & 0xFF000000u) | bgr : p & (bgr | 0xFF000000u);
    }
    m = 1;
    ++coloured;
  }
  return coloured;
}

// --- The dialog ------------------------------------------------------------------

void ReadFresnelSettings() {
  ReadSettingNumber("FresnelMin", "0.55", gFresnelMin);
  ReadSettingNumber("FresnelMax", "1.05", gFresnelMax);
}

bool StoreFresnelChoice(const FresnelDialogChoice& c) {
  // The choice is refused, and nothing stored, when no net is selected, a unit is unset, both
  // units are the same or the net number is below 1.
  if (!c.netSelected || c.centre < 1 || c.mobile < 1 || c.centre == c.mobile) return false;
  if (c.net < 1) return false;
  gCovUnitA = c.centre;
  gCovUnitB = c.mobile;
  gCovNet = c.net;
  gStyle.colorArea = c.color;
  const double lo = Typed(c.minText), hi = Typed(c.maxText);
  // The smaller entry, but at least -1000, becomes the minimum; the maximum is at least that
  // minimum and at most 1000. Entries "2" and "0.5" give 0.5 for both.
  gFresnelMin = static_cast<float>(MaxV(-1000.0, MinV(lo, hi)));
  gFresnelMax = static_cast<float>(MaxV(static_cast<double>(gFresnelMin), MinV(1000.0, hi)));
  // Azimuths are only clamped to 0..360 and never swapped, since a minimum above the maximum means
  // a sector through north.
  gStyle.aztMin = static_cast<float>(MaxV(0.0, MinV(360.0, Typed(c.aztMinText))));
  gStyle.aztMax = static_cast<float>(MaxV(0.0, MinV(360.0, Typed(c.aztMaxText))));
  const double dLo = Typed(c.dMinText), dHi = Typed(c.dMaxText);
  // The minimum distance is at least 0.001, and the maximum is kept between that minimum and 1000.
  gStyle.dMin = static_cast<float>(MaxV(0.001, MinV(dLo, dHi)));
  gStyle.dMax = static_cast<float>(MaxV(static_cast<double>(gStyle.dMin), MinV(1000.0, dHi)));
  // Only the band bounds go to the stored settings; the rest stays in the globals.
  SaveSettingValue("FresnelMin", vb::CStrSingle(gFresnelMin));
  SaveSettingValue("FresnelMax", vb::CStrSingle(gFresnelMax));
  return true;
}
