// The one 3-D view of the program: the user's view parameters, the projection
// derived from them, and the restoring of a 3-D picture's own view.
//
// A grid point is addressed as in gElevGrid: x the column (0 on the west edge,
// growing eastward), y the row (0 on the SOUTH edge, growing northward), both
// possibly fractional; heights are metres above sea level. Screen points are
// pixels of the 3-D picture, x to the right and y downward.
//
// Every caller that changes a parameter (or the grid size) calls Set3DParams
// before it projects: the derived values are valid only after it.
#pragma once
#include <cstdint>

#include "picture/target.h"

// --- View parameters (one block, saved and restored together) ----------------
// Relief exaggeration: a factor on every height (0.001 .. 10).
extern float g3DAmplx;
// Tilt of the line of sight from the vertical in degrees: 0 looks straight
// down (map view), 89 almost horizontal (0 .. 89).
extern float g3DPhi;
// Azimuth of the viewing direction in degrees, clockwise from north (0 .. 359).
extern float g3DTheta;
// Distance of the eye from the view centre, in grid cells (200 .. 3000).
extern float g3DDisto;
// Depth factor: larger values flatten the depth at the same scale
// (1 .. 5).
extern float g3DAper;
// Size of the map in km (0.1 .. 4000).
extern float g3DSize;
// Screen pixel where the view centre is drawn.
extern float g3DOfx;
extern float g3DOfy;
// Size in pixels of the 3-D picture to draw.
extern int16_t g3DPicWidth;
extern int16_t g3DPicHeight;
// Base height in metres: heights are measured from it.
extern float g3DHmoy;

// Whether the next 3-D drawing makes a new picture window (true: opened from
// a 2-D map picture's properties) or redraws the active 3-D picture (false).
extern bool g3DFromPic;

// --- Derived transform (written by Set3DParams; read by ProjectGridPoint) ------
extern float g3DCosTheta, g3DSinTheta;
extern float g3DUpX, g3DUpY, g3DUpZ;
extern float g3DDepthX, g3DDepthY, g3DDepthZ;
extern float g3DFocal, g3DEyeDist;
// Grid cells per metre of height.
extern float g3DHeightScale;
extern float g3DBaseHeight;
extern float g3DScreenX0, g3DScreenY0;
// Grid column and row of the view centre.
extern float g3DCentreX, g3DCentreY;

namespace imagery {

// The eleven view parameters as one block, in their order.
struct View3DParams {
  float amplx = 1, phi = 40, theta = 10, disto = 850, aper = 1, size = 10, ofx = 0, ofy = 0;
  int16_t picWidth = 0, picHeight = 0;
  float hmoy = 0;
  bool operator==(const View3DParams&) const = default;
};

// The parameter block as it stands, and putting one back (no recomputation:
// call Set3DParams after).
View3DParams Saved3DParams();
void Load3DParams(const View3DParams& p);

// Bounds of the clamped parameters.
inline constexpr float kAmplxMin = 0.001f, kAmplxMax = 10;
inline constexpr float kPhiMin = 0, kPhiMax = 89;
inline constexpr float kThetaMin = 0, kThetaMax = 359;
inline constexpr float kDistoMin = 200, kDistoMax = 3000;
inline constexpr float kAperMin = 1, kAperMax = 5;
inline constexpr float kSizeMin = 0.1f, kSizeMax = 4000;

// The view a 3-D picture (Pictype 3) was drawn with, as its window keeps it
// (properties amplx .. hmoy), with its corners 1 (top-left) and 4
// (bottom-left) and the longitude of corner 2.
struct Picture3DView {
  int16_t pictype = 0;
  float lon1 = 0, lat1 = 0, lon2 = 0, lat4 = 0;
  float amplx = 0, phi = 0, theta = 0, disto = 0, aper = 0, size = 0, ofx = 0, ofy = 0;
  float w3 = 0, h3 = 0, q3 = 0, hmoy = 0;
};

// The grid part of the derived transform for a grid whose highest column and
// row index are ub1 and ub2 (Set3DParams takes gElevGrid's): the view centre
// and the height scale.
void Use3DGrid(int32_t ub1, int32_t ub2);

}  // namespace imagery

// Mode 0: the defaults (every parameter but g3DHmoy; the picture size is the
// map area of the main window). Any other mode clamps the six clamped
// parameters. Both then compute the derived transform from the parameters and
// the present bounds of gElevGrid.
void Set3DParams(int16_t mode);

// The screen point of grid point (x, y) at height z metres. True when it lies
// in front of the eye (point written); False leaves point untouched.
bool ProjectGridPoint(float x, float y, float z, picture::PicPoint& point);

// The pixel (x, y) of a position with a height (metres above sea level) in a
// 3-D picture: loads the picture's own view into the 3-D view state (which
// stays so) and projects. False for a picture that is not 3-D, a position
// outside its corners or one behind the eye; x and y are then untouched.
bool Restore3DParams(const imagery::Picture3DView& pic, float lon, float lat, float height, float& x,
                     float& y);
