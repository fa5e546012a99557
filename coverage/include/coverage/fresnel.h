// The Fresnel clearance coverage: where a mobile unit anywhere on the map
// would see the centre unit with a worst first-Fresnel-zone clearance (the
// height of the line of sight over the bulged terrain, in first Fresnel
// radii) inside a chosen band. Only terrain, earth curvature and the first
// zone take part, no propagation model.
//
// The computing half works on the map grid and needs no window: the rays from
// the centre to every edge point of the grid, the clearance of each cell they
// cross, and the decision per cell, taken by the first ray (in edge order)
// that reaches it. The rays run on CoverageThreadCount() threads and are
// applied on the calling thread in ray order, so the marks and the painted
// pixels are the same as with one thread. The engine, coverage::Run with
// FresnelInputs, paints the result into the pixels of a picture target;
// PlotFresnelCoverage (engines.h) runs it on the current picture.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/pixels.h"
#include "core/ui.h"
#include "coverage/engines.h"
#include "network/model.h"

// The clearance band (settings FresnelMin, FresnelMax): places whose worst
// ratio lies within [gFresnelMin, gFresnelMax] are coloured.
extern float gFresnelMin;
extern float gFresnelMax;
// Bit kCombSavOpaque of gCombSav: paint the colour as it is; clear: AND it
// into the map.
// The worst ratio of a path without an intermediate point (the first step of
// a ray): above any band the dialog allows.
inline constexpr float kFresnelNoPoint = 1e19f;

namespace coverage {

// Everything the Fresnel plot is drawn with.
struct FresnelInputs {
  int16_t centre = 0;       // gCovUnitA
  int16_t mobile = 0;       // gCovUnitB
  int16_t net = 0;          // gCovNet
  CoverageStyle style;      // colorArea, aztMin, aztMax, dMin, dMax
  float bandMin = 0.55f;    // gFresnelMin
  float bandMax = 1.05f;    // gFresnelMax
  int16_t options = 0;      // gCombSav: kCombSavOpaque
};
// The inputs as the dialog leaves them in the globals.
FresnelInputs FresnelInputsFromGlobals();

// The Fresnel plot on a picture's pixels. Incomplete inputs or a centre
// outside the picture: nothing happens; a picture without pixels draws
// nothing and is no success.
CoverageOutcome Run(const FresnelInputs& in, picture::PictureTarget& target);
}  // namespace coverage

// Everything the rays need, taken once before they run. Pixel (x, y) of the
// picture is grid column x and row ny - y.
struct FresnelPlan {
  float xc = 0, yc = 0;      // centre unit's pixel
  int32_t nx = 0, ny = 0;    // upper indexes of the grid
  double cellKm = 0;         // s: map size / ny
  float dMin = 0, dMax = 0;  // distances plotted, km
  float aztMin = 0, aztMax = 0;
  double bulgeFactor = 0;    // EarthBulgeFactor of the net's refractivity
  double freqMHz = 0;        // middle of the net's band
  double heightA = 0;        // centre antenna, m above sea level
  double heightB = 0;        // mobile antenna, m above ground
  float bandMin = 0, bandMax = 0;
};

// The plan of the inputs (with gElevGrid and gMap) for a centre at pixel
// (xc, yc); without inputs those of the globals. Empty failure when it can
// be used; otherwise why not.
struct FresnelPlanResult {
  FresnelPlan plan;
  std::string failure;
};
FresnelPlanResult FresnelPlanFor(const coverage::FresnelInputs& in, float xc, float yc);
FresnelPlanResult FresnelPlanFor(float xc, float yc);

// The target points of pass 1..4 (top, right, bottom, left edge), in pixels.
std::vector<CovPoint> FresnelPassTargets(int32_t pass, int32_t nx, int32_t ny);
// Azimuth of the ray toward (X, Y), degrees clockwise from north (up).
float FresnelAzimuth(float xc, float yc, float X, float Y);
// Whether a ray at azimuth a is traced: a sector through north when min >
// max, none when they are equal.
bool FresnelInSector(float a, float aztMin, float aztMax);

// The marks of the grid cells: 0 not yet decided, 1 coloured, 2 decided and
// not coloured; one per cell (0..nx, 0..ny), x fastest.
struct FresnelMarks {
  int32_t nx = 0, ny = 0;
  std::vector<uint8_t> mark;
  explicit FresnelMarks(int32_t nxUpper = 0, int32_t nyUpper = 0);
  // Index of cell (cx, cy) of a grid of upper indexes nx, ny; -1 outside.
  static int32_t IndexIn(int32_t nx, int32_t ny, int32_t cx, int32_t cy);
};

// One cell a ray may decide: the cell, the pixel, the worst ratio of the
// path to it, and whether that lies in the band.
struct FresnelCell {
  int32_t index = 0;  // into FresnelMarks::mark
  int32_t px = 0, py = 0;
  float worst = kFresnelNoPoint;
  bool inBand = false;
};
// The cells of one ray toward (X, Y) within the distance range, in step
// order, leaving out cells already decided in marks (nullptr: none left out).
// No cells when the ray lies outside the sector or has no length.
std::vector<FresnelCell> ComputeFresnelRay(const FresnelPlan& plan, CovPoint target,
                                           const FresnelMarks* marks);
// The rays toward targets first..last, on CoverageThreadCount() threads.
std::vector<std::vector<FresnelCell>> ComputeFresnelRays(const FresnelPlan& plan,
                                                         const std::vector<CovPoint>& targets,
                                                         int32_t first, int32_t last,
                                                         const FresnelMarks& marks);
// Decides the cells of one ray that are still open, painting the coloured
// ones into the 1-based pixel array (pixels outside it are left): solid
// replaces the pixel by rgb (red in the lowest byte), else its red, green and
// blue are ANDed with rgb's. The pixels of the legends (ClearOfLegends of
// coverage/targetdraw.h) are left as they are. Returns the number of cells
// coloured.
int32_t ApplyFresnelRay(const std::vector<FresnelCell>& cells, FresnelMarks& marks, PixelArray& pixels,
                        int32_t rgb, bool solid, const std::vector<picture::PicRect>& legends = {});

// --- The dialog's reading and storing ------------------------------------------

// The settings FresnelMin (default 0.55) and FresnelMax (default 1.05); a
// text that is no number leaves its variable as it was.
void ReadFresnelSettings();

// The dialog's controls as "Teken" reads them.
struct FresnelDialogChoice {
  int16_t centre = 0;        // list index + 1
  int16_t mobile = 0;
  bool netSelected = false;  // the net list has a selection
  int16_t net = 0;           // the net behind it; 0 for "no common net"
  int32_t color = 0;
  std::string minText, maxText;        // band
  std::string aztMinText, aztMaxText;  // sector
  std::string dMinText, dMaxText;      // distances
};
// Stores the choice into gCovUnitA, gCovUnitB, gCovNet, gStyle (colour,
// sector, distances) and the band with its settings, clamped as the dialog
// clamps; False (nothing stored) when no pair of units with a common net was
// chosen: then the dialog stays open.
bool StoreFresnelChoice(const FresnelDialogChoice& c);
